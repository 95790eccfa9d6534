/*
 * Checks ColumnFit against the view's own resizeColumnToContents: for every column, ContentsWidth
 * must equal the width the view itself would give. The cases cover rows, pictures, tree depth,
 * hidden rows, a hidden header and fonts. Each measure is taken twice on one ColumnFit, so a
 * second measurement must agree with the first. Widen is checked to raise a column to its contents
 * width but never lower it, and to leave a zero-width column alone.
 */
#include <gtest/gtest.h>

#include "widgets/ColumnFit.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>

using namespace corvex;

namespace {

// A list of three columns filled from rows of texts; the first column's cells may carry a
// picture.
std::unique_ptr<QTreeWidget> listOf(const QStringList& titles, const std::vector<QStringList>& rows,
                                    bool pictures = false)
{
    auto view = std::make_unique<QTreeWidget>();
    view->setColumnCount(static_cast<int>(titles.size()));
    view->setHeaderLabels(titles);
    view->setRootIsDecorated(false);
    // Without this the last column would stretch to fill the view, so its columnWidth would not
    // read back a contents width.
    view->header()->setStretchLastSection(false);
    // One pixmap serves every row; it becomes an icon only when pictures is set.
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    for (const QStringList& texts : rows) {
        auto* item = new QTreeWidgetItem(view.get(), texts);
        if (pictures)
            item->setIcon(0, QIcon(picture));
    }
    return view;
}

// What the view's own resizeColumnToContents gives the column.
int viewsOwnWidth(QTreeWidget& view, int column)
{
    // The width is put back afterwards, so the view is left as it was for the next ColumnFit
    // measurement.
    const int before = view.columnWidth(column);
    view.resizeColumnToContents(column);
    const int width = view.columnWidth(column);
    view.setColumnWidth(column, before);
    return width;
}

void expectSameAsTheView(QTreeWidget& view, ColumnFit& fit, const char* what)
{
    // Every column is compared, the last one included.
    for (int c = 0; c < view.columnCount(); ++c)
        EXPECT_EQ(fit.ContentsWidth(view, c), viewsOwnWidth(view, c)) << what << ", column " << c;
}

} // namespace

TEST(ColumnFit, GivesTheWidthsTheViewsOwnFitGives)
{
    const QStringList titles = {"Address", "Type", "A long column title"};
    const QString longText = QStringLiteral("Location text of some forty characters!!");
    struct Case {
        const char* what;
        std::vector<QStringList> rows;
        bool pictures;
    };
    // With no rows, only the header titles set the widths; fifty equal rows test that repeated
    // texts change nothing.
    const std::vector<Case> cases = {
        {"no rows: the titles", {}, false},
        {"cells wider than titles",
         {{"1.001", "Optical Smoke", "x"}, {"1.002", "Heat", longText}, {"1.003", "Optical Smoke", ""}},
         false},
        {"the same texts on many rows", std::vector<QStringList>(50, QStringList{"7", "Sounder", "Zone 1"}), false},
        {"pictures in the first column", {{"Panel 1", "a", "b"}, {"A longer panel caption", "c", "d"}}, true},
        {"empty cells", {{"", "", ""}, {"", "", ""}}, false},
        {"text with a line break", {{"one\ntwo lines of text", "x", "y"}}, false},
    };
    ColumnFit fit;
    for (const Case& c : cases) {
        auto view = listOf(titles, c.rows, c.pictures);
        // The second call repeats the comparison on the same ColumnFit and view, which must still
        // match.
        expectSameAsTheView(*view, fit, c.what);
        // Measured again from the kept widths: the same.
        expectSameAsTheView(*view, fit, c.what);
    }
}

TEST(ColumnFit, FollowsTheTreeHiddenRowsHiddenHeaderAndFont)
{
    auto view = listOf({"Name", "Value"}, {{"Site", "1"}, {"Other", "2"}});
    view->setRootIsDecorated(true);
    QTreeWidgetItem* site = view->topLevelItem(0);
    auto* panel = new QTreeWidgetItem(site, {"Panel with a long caption", "3"});
    auto* loop = new QTreeWidgetItem(panel, {"Loop 1 of the panel with a long caption", "4"});
    ColumnFit fit;

    // Collapsed: the children are not shown and count for nothing.
    expectSameAsTheView(*view, fit, "collapsed");
    // Kept so the expanded width can be shown to grow by the indented, longer children.
    const int collapsed = fit.ContentsWidth(*view, 0);
    site->setExpanded(true);
    panel->setExpanded(true);
    expectSameAsTheView(*view, fit, "expanded, indented");
    EXPECT_GT(fit.ContentsWidth(*view, 0), collapsed);

    // The view leaves a hidden row out of its fit, so ContentsWidth must leave it out too.
    loop->setHidden(true);
    expectSameAsTheView(*view, fit, "a hidden row");

    view->setHeaderHidden(true);
    expectSameAsTheView(*view, fit, "no header");

    // A larger font: the kept widths are not reused.
    const int before = fit.ContentsWidth(*view, 0);
    QFont larger = view->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    view->setFont(larger);
    expectSameAsTheView(*view, fit, "a larger font");
    EXPECT_GT(fit.ContentsWidth(*view, 0), before);

    // A cell with a font of its own is measured in that font.
    QFont bold = larger;
    bold.setBold(true);
    // Doubled again on top of the already doubled view font, so this one cell must be measured in
    // its own font.
    bold.setPointSizeF(larger.pointSizeF() * 2);
    view->topLevelItem(1)->setFont(1, bold);
    view->topLevelItem(1)->setText(1, QStringLiteral("A value in a large bold font"));
    expectSameAsTheView(*view, fit, "a cell's own font");
}

TEST(ColumnFit, WidensButNeverNarrowsAndLeavesHiddenColumns)
{
    auto view = listOf({"A", "B", "C"}, {{"a cell wider than its column", "b", "c"}});
    // Column 0 is narrower than its cell, column 1 wider than needed, and column 2 is zero wide;
    // only column 0 should change.
    view->setColumnWidth(0, 20);
    view->setColumnWidth(1, 400);
    view->setColumnWidth(2, 0);
    ColumnFit fit;
    const int needed = fit.ContentsWidth(*view, 0);
    ASSERT_GT(needed, 20);
    fit.Widen(*view);
    EXPECT_EQ(view->columnWidth(0), needed);
    EXPECT_EQ(view->columnWidth(1), 400);
    EXPECT_EQ(view->columnWidth(2), 0);
}
