/*
 * Gives grid cell editors a guarded end on Enter, an accessible name built from the cell's
 * headers, and an optional per-column character limit. CellEditorDelegate creates each editor,
 * records the open line edit in m_open and clears it in destroyEditor. Its eventFilter then queues
 * the commit and close on Enter, and that queued step runs only while the editor is still the one
 * recorded. CapacityDelegate builds on that editor and then applies its column's capacity through
 * LimitCellEditor.
 */
#include "widgets/CellCapacity.h"

#include "widgets/AccessibilityHold.h"
#include "widgets/StoredTextGuard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace corvex {

void LimitCellEditor(QWidget* editor, int capacity)
{
    // A capacity of zero or less leaves the editor unlimited, and any editor that is not a line
    // edit is left untouched.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && capacity > 0)
        line->setMaxLength(capacity);
}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Only the latest line edit is recorded, so the queued end of an earlier editor no longer
        // matches and does nothing.
        m_open = line;
        HoldTextWhileEditorOpens(*line);
    }
    // A listener hears which cell they type into: its column's title and its row.
    if (editor && index.isValid()) {
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal).toString().trimmed();
        const QString row = index.model()->headerData(index.row(), Qt::Vertical).toString().trimmed();
        QString name = column.isEmpty() ? QStringLiteral("Cell") : column;
        // For example, column title "Name" with an empty row header at row index 2 gives "Name,
        // row 3"; with an empty title as well it gives "Cell, row 3".
        name += QStringLiteral(", row ") + (row.isEmpty() ? QString::number(index.row() + 1) : row);
        editor->setAccessibleName(name);
        // Every text a grid edits is stored text.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            GuardStoredText(line, column);
    }
    return editor;
}

void CellEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // The record is cleared before the base deletes the editor, so an end already queued for it
    // finds it no longer open.
    if (editor == m_open)
        m_open = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* line = qobject_cast<QLineEdit*>(object);
    if (!line || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QStyledItemDelegate::eventFilter(object, event);
    // A text its validator cannot make acceptable keeps the edit open, as the base does.
    if (const QValidator* validator = line->validator(); validator && !line->hasAcceptableInput()) {
        QString text = line->text();
        // fixup may turn the text into an acceptable one; only when it still fails does the key
        // get swallowed and the editor stay open.
        validator->fixup(text);
        line->setText(text);
        if (!line->hasAcceptableInput())
            return true;
    }
    // The editor sees the key first; the edit ends once it has, if the editor is still open.
    QMetaObject::invokeMethod(
        this,
        [this, editor = QPointer<QLineEdit>(line)] {
            if (editor && editor == m_open) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            }
        },
        Qt::QueuedConnection);
    // Returning false without calling the base lets the editor handle the key itself and keeps the
    // base's own Enter handling from running, so the queued step is the only end of the edit.
    return false;
}

CapacityDelegate::CapacityDelegate(std::map<int, int> capacities, QObject* parent)
    : CellEditorDelegate(parent), m_capacities(std::move(capacities))
{
}

QWidget* CapacityDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = CellEditorDelegate::createEditor(parent, option, index);
    // Columns missing from the map get no limit; the limit is set after the base has built and
    // named the editor.
    if (const auto capacity = m_capacities.find(index.column()); capacity != m_capacities.end())
        LimitCellEditor(editor, capacity->second);
    return editor;
}

} // namespace corvex
