#pragma once
// A grid cell editor of a text with a capacity takes no more than that many characters:
// further keys are refused and the editor stays open with the text it has, as a line edit
// of that capacity behaves. (Stored texts are one byte a character.)

#include <QStyledItemDelegate>

#include <map>

class QWidget;

namespace corvex {

// Gives a cell editor (a line edit; other editors are left alone) its capacity; 0: none.
void LimitCellEditor(QWidget* editor, int capacity);

// The plain cell editor with a capacity for some columns.
class CapacityDelegate : public QStyledItemDelegate {
public:
    // capacities: column to capacity.
    CapacityDelegate(std::map<int, int> capacities, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::map<int, int> m_capacities;
};

} // namespace corvex
