#pragma once
// A grid that takes Tab from cell to cell gives it up at its ends, as a user moving on through a
// window expects: Tab at its last cell and Shift+Tab at its first move the focus on to the
// window's next or previous control, rather than round the grid again for good (only Alt letters,
// Return or Escape then left it). Every window's grids follow the rule through the keyboard
// access of the windows (KeyboardAccess.h); a grid that moves its own cursor between cells (one
// whose cells keep an editor open) asks CellTabReaches for where Tab goes.

class QAbstractItemView;
class QKeyEvent;
class QModelIndex;
class QObject;
class QTableView;

namespace corvex {

// The cell Tab (forward) or Shift+Tab reaches from `from`: the next cell in reading order, row by
// row as the grid shows them, that takes the cursor (shown, enabled and selectable); invalid at
// the grid's end.
QModelIndex CellTabReaches(const QTableView& grid, const QModelIndex& from, bool forward);

// The focus moves on from the grid to the window's next (or previous) control; a cell's open
// editor closes first, as a click elsewhere closes it, keeping what was typed.
void LeaveGrid(QAbstractItemView& grid, bool forward);

// A key at `receiver` (a grid that takes Tab from cell to cell, or a cell's editor in one): Tab
// at the grid's last cell or Shift+Tab at its first leaves the grid. True when it did.
bool TabLeavesGridAtItsEnd(QObject& receiver, const QKeyEvent& key);

} // namespace corvex
