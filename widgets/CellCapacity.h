#pragma once
// A grid cell editor of a text with a capacity takes no more than that many characters:
// further keys are refused and the editor stays open with the text it has, as a line edit
// of that capacity behaves. (Stored texts are one byte a character.)
//
// Enter in a cell editor ends the edit after the editor has handled the key. The item views
// queue that end with the bare editor pointer, so an editor closed and deleted meanwhile (the
// cursor moved to another cell, which closes it at once) would be used after it is gone.
// CellEditorDelegate queues it guarded instead: an editor that is no longer the open one is
// left alone. Every grid delegate of the program derives from it.

#include <QPointer>
#include <QStyledItemDelegate>

#include <map>

class QLineEdit;
class QWidget;

namespace corvex {

// Gives a cell editor (a line edit; other editors are left alone) its capacity; 0: none.
void LimitCellEditor(QWidget* editor, int capacity);

// The plain cell editor that keeps track of its open line edit and ends an edit on Enter
// only while that editor is still open.
class CellEditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The line edit open in the grid, or null.
    QLineEdit* openEditor() const { return m_open; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<QLineEdit> m_open;
};

// The plain cell editor with a capacity for some columns.
class CapacityDelegate : public CellEditorDelegate {
public:
    // capacities: column to capacity.
    CapacityDelegate(std::map<int, int> capacities, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::map<int, int> m_capacities;
};

} // namespace corvex
