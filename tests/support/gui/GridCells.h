#pragma once
// A grid's cells as a person reaches them.

class QLineEdit;
class QTableWidget;

namespace corvex::testing {

// Double-clicks the cell (a click, then the double click, as a person's arrives) and answers
// the shown cell editor of the grid; null when none opened.
QLineEdit* DoubleClickCell(QTableWidget& grid, int row, int column);

} // namespace corvex::testing
