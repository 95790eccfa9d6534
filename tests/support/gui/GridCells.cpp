/*
 * Reaches grid cells and list rows by mouse position. Both helpers work through the view's
 * viewport and the visual rectangle of the cell or row.
 */
#include "support/gui/GridCells.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace corvex::testing {

QLineEdit* DoubleClickCell(QTableWidget& grid, int row, int column)
{
    // Editors closed before are gone first, so the one found is this cell's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    // Takes the first line edit under the viewport that is not hidden; the deferred deletes
    // flushed above keep editors from earlier cells from being found.
    for (QLineEdit* line : grid.viewport()->findChildren<QLineEdit*>())
        if (!line->isHidden())
            return line;
    return nullptr;
}

QPoint ShownRowPoint(QTreeWidget& view, QTreeWidgetItem* item)
{
    view.scrollToItem(item);
    const QRect shown = view.visualItemRect(item).intersected(view.viewport()->rect());
    // An empty intersection means no part of the row lies inside the viewport; the default QPoint,
    // at (0,0), then answers none.
    return shown.isEmpty() ? QPoint() : shown.center();
}

} // namespace corvex::testing
