#pragma once
// A grid's cells as a person reaches them.

#include <QPoint>

class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex::testing {

// Double-clicks the cell (a click, then the double click, as a person's arrives) and answers
// the shown cell editor of the grid; null when none opened.
QLineEdit* DoubleClickCell(QTableWidget& grid, int row, int column);

// Where a person clicks a row of a list: the middle of the part of it that shows, after
// scrolling it into view (a row wider than a narrow list shows only its first columns).
// Null when none of the row shows.
QPoint ShownRowPoint(QTreeWidget& view, QTreeWidgetItem* item);

} // namespace corvex::testing
