/*
 * Finds where Tab or Shift+Tab lands in a table view and, at either end, moves the focus out of
 * the view instead. TabLeavesGridAtItsEnd reads the key and finds the table, either the receiver
 * or one whose viewport holds it. It asks CellTabReaches whether any later or earlier cell takes
 * the cursor. Only when none does, it calls LeaveGrid, which resends the key with the view's own
 * Tab handling briefly off.
 */
#include "widgets/GridTab.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QModelIndex>
#include <QTableView>

namespace corvex {

QModelIndex CellTabReaches(const QTableView& grid, const QModelIndex& from, bool forward)
{
    const QAbstractItemModel* model = grid.model();
    if (!model || !from.isValid())
        return {};
    const QHeaderView& rows = *grid.verticalHeader();
    const QHeaderView& columns = *grid.horizontalHeader();
    const int rowCount = model->rowCount(grid.rootIndex());
    const int columnCount = model->columnCount(grid.rootIndex());
    // The walk runs in visual order, so moved rows and columns are followed as shown; each step
    // maps back to logical indices for the hidden checks and the flags.
    int row = rows.visualIndex(from.row());
    int column = columns.visualIndex(from.column());
    const int step = forward ? 1 : -1;
    // The count bounds the walk at one pass over all cells. For example, going forward from the
    // last column of row 2, the column wraps to 0 and the row becomes 3; going past the last row
    // gives an invalid index.
    for (int cells = rowCount * columnCount; cells > 0; --cells) {
        column += step;
        if (column >= columnCount) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = columnCount - 1;
            --row;
        }
        if (row < 0 || row >= rowCount)
            return {};
        const int logicalRow = rows.logicalIndex(row);
        const int logicalColumn = columns.logicalIndex(column);
        if (grid.isRowHidden(logicalRow) || grid.isColumnHidden(logicalColumn))
            continue;
        const QModelIndex cell = model->index(logicalRow, logicalColumn, grid.rootIndex());
        const Qt::ItemFlags flags = model->flags(cell);
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable))
            return cell;
    }
    return {};
}

void LeaveGrid(QAbstractItemView& grid, bool forward)
{
    // A focused editor inside the grid first hands the focus back to the grid, so the resent Tab
    // starts from the grid itself.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != &grid && grid.isAncestorOf(focus))
        grid.setFocus(Qt::OtherFocusReason);
    // The grid's own Tab off for the one key: the toolkit then moves the focus along the window.
    const bool tabs = grid.tabKeyNavigation();
    grid.setTabKeyNavigation(false);
    QKeyEvent key(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(&grid, &key);
    grid.setTabKeyNavigation(tabs);
}

bool TabLeavesGridAtItsEnd(QObject& receiver, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    bool forward = true;
    if (key.key() == Qt::Key_Tab && held == Qt::NoModifier)
        forward = true;
    else if ((key.key() == Qt::Key_Backtab && (held == Qt::NoModifier || held == Qt::ShiftModifier))
             || (key.key() == Qt::Key_Tab && held == Qt::ShiftModifier))
        forward = false;
    else
        return false;
    // The grid itself, or the grid a cell's editor stands in.
    QTableView* grid = qobject_cast<QTableView*>(&receiver);
    auto* widget = qobject_cast<QWidget*>(&receiver);
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; !grid && up; up = up->parentWidget())
        if (auto* view = qobject_cast<QTableView*>(up); view && view->viewport()->isAncestorOf(widget))
            grid = view;
    // A grid without Tab navigation, or a disabled one, leaves Tab to the toolkit.
    if (!grid || !grid->tabKeyNavigation() || !grid->isEnabled())
        return false;
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid() || CellTabReaches(*grid, at, forward).isValid())
        return false;
    LeaveGrid(*grid, forward);
    return true;
}

} // namespace corvex
