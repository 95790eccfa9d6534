#include "widgets/CellCapacity.h"

#include <QLineEdit>

namespace corvex {

void LimitCellEditor(QWidget* editor, int capacity)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && capacity > 0)
        line->setMaxLength(capacity);
}

CapacityDelegate::CapacityDelegate(std::map<int, int> capacities, QObject* parent)
    : QStyledItemDelegate(parent), m_capacities(std::move(capacities))
{
}

QWidget* CapacityDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (const auto capacity = m_capacities.find(index.column()); capacity != m_capacities.end())
        LimitCellEditor(editor, capacity->second);
    return editor;
}

} // namespace corvex
