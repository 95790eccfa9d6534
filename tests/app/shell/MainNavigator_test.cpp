#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMain.h"
#include "model/ProjectKind.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/CESettings.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/GridCells.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/QrLoad.h"
#include "widgets/QrStrings.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string mainNavigatorKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

// Unfolds a folded item for a look at its children, as a user clicking its expander, and
// folds it again afterwards: the view makes a node's child items when it is first unfolded.
class Unfolded {
public:
    explicit Unfolded(QTreeWidgetItem* item) : m_item(item && !item->isExpanded() ? item : nullptr)
    {
        if (m_item)
            m_item->setExpanded(true);
    }
    ~Unfolded()
    {
        if (m_item)
            m_item->setExpanded(false);
    }
    Unfolded(const Unfolded&) = delete;
    Unfolded& operator=(const Unfolded&) = delete;

private:
    QTreeWidgetItem* m_item;
};

// Where the tree view differs from the navigator tree (key, caption and order on every
// level, each level as its parent shows it unfolded); empty when it shows the tree exactly.
std::string viewDiffers(const TfrmMain& window, QTreeWidgetItem* parent,
                        const std::vector<std::unique_ptr<NavigatorNode>>& nodes)
{
    // A folded node with children offers its expander before its child items exist.
    if (parent && !nodes.empty() && parent->childCount() == 0
        && parent->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return "no expander on " + mainNavigatorKeyOf(parent);
    const Unfolded open(parent);
    const int count = parent ? parent->childCount() : window.TreeView->topLevelItemCount();
    if (count != static_cast<int>(nodes.size()))
        return "child count below " + mainNavigatorKeyOf(parent);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : window.TreeView->topLevelItem(i);
        const NavigatorNode& node = *nodes[static_cast<std::size_t>(i)];
        if (mainNavigatorKeyOf(item) != node.Key || item->text(0).toStdString() != node.Caption)
            return "item " + mainNavigatorKeyOf(item) + " shows node " + node.Key;
        if (item->icon(0).isNull())
            return "no picture for " + node.Key;
        if (std::string below = viewDiffers(window, item, node.Children); !below.empty())
            return below;
    }
    return {};
}

// The keys of the item's children as it shows them unfolded.
std::vector<std::string> mainNavigatorChildKeys(QTreeWidgetItem* item)
{
    const Unfolded open(item);
    std::vector<std::string> keys;
    for (int i = 0; item && i < item->childCount(); ++i)
        keys.push_back(mainNavigatorKeyOf(item->child(i)));
    return keys;
}

std::vector<std::string> rowKeys(const TfrmMain& window)
{
    std::vector<std::string> keys;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        keys.push_back(mainNavigatorKeyOf(window.ListView->topLevelItem(i)));
    return keys;
}

QTreeWidgetItem* row(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (mainNavigatorKeyOf(window.ListView->topLevelItem(i)) == key)
            return window.ListView->topLevelItem(i);
    return nullptr;
}

std::vector<QString> menuTexts(const QMenu* menu)
{
    std::vector<QString> texts;
    for (const QAction* item : menu->actions())
        texts.push_back(WithoutMnemonic(item->text()));
    return texts;
}

// Records the title of the loading window each time it is shown.
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(TfrmLoad& window) : m_window(window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show)
            titles.push_back(m_window.lblload->text());
        return false;
    }
    std::vector<QString> titles;

private:
    TfrmLoad& m_window;
};

class MainNavigatorTest : public ::testing::Test {
protected:
    TfrmMain& open(bool quickLoad = false)
    {
        const std::string project =
            bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        TfrmMain& window = bench.window();
        window.resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, quickLoad);
        return window;
    }
    void select(TfrmMain& window, const std::string& key)
    {
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
        ASSERT_EQ(window.SelectedKey(), key);
    }
    // A click and then the double click, as a person's double click arrives.
    void doubleClick(QTreeWidget& view, QTreeWidgetItem* item)
    {
        const QPoint at = ShownRowPoint(view, item);
        ASSERT_FALSE(at.isNull()) << "the row does not show";
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    }

    MainWindowBench bench;
};

} // namespace

TEST_F(MainNavigatorTest, TheTreeShowsTheSiteInTheNavigatorsOrderAndSelectsIt)
{
    TfrmMain& window = open();
    ASSERT_TRUE(window.Project().IsOpen());
    // The project was repaired when it was made: this open lists nothing and changes nothing.
    EXPECT_EQ(bench.unscriptedModals, 0);
    EXPECT_FALSE(window.Project().IsModified());

    EXPECT_EQ(viewDiffers(window, nullptr, window.Tree().TopLevel()), "");
    ASSERT_EQ(window.TreeView->topLevelItemCount(), 2);
    EXPECT_EQ(mainNavigatorKeyOf(window.TreeView->topLevelItem(0)), "x0"); // an area beside the site
    QTreeWidgetItem* site = window.TreeItemOfKey("A0");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->text(0), QStringLiteral("Site"));
    EXPECT_EQ(mainNavigatorChildKeys(site), (std::vector<std::string>{"B0", "B1", "B2", "B3", "J0"}));
    EXPECT_EQ(mainNavigatorChildKeys(window.TreeItemOfKey("B0")),
              (std::vector<std::string>{"C0", "C1", "o0", "q0", "H0", "H1", "H2"}));
    EXPECT_EQ(mainNavigatorChildKeys(window.TreeItemOfKey("J0")),
              (std::vector<std::string>{"G0", "G1", "F0", "g1", "g0", "10", "y0"}));
    EXPECT_EQ(window.TreeItemOfKey("J0")->text(0), QStringLiteral("Cause & Effect"));
    EXPECT_EQ(window.TreeItemOfKey("B0")->text(0), QStringLiteral("01 - Main Panel"));
    // The site is open one level; below it everything is folded.
    EXPECT_TRUE(site->isExpanded());
    EXPECT_FALSE(window.TreeItemOfKey("B0")->isExpanded());
    EXPECT_TRUE(window.TreeView->isEnabled());

    // The site is selected: its path, its panels in the list, New makes a panel.
    EXPECT_EQ(window.TreeView->currentItem(), site);
    EXPECT_EQ(window.SelectedKey(), "A0");
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Site\\"));
    const std::vector<std::string> rows = rowKeys(window);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"B0", "B1", "B2", "B3"}));
    EXPECT_GT(window.ListView->columnCount(), 1);
    EXPECT_EQ(window.NewItemTarget(), NewTarget::NewPanel);
    EXPECT_EQ(window.actNewItem->text(), QStringLiteral("&New Panel..."));

    // The add-to menus list test modes only as inputs; disablements and actions in both.
    const std::vector<QString> inputs = menuTexts(Opened(window.mnuAddtoCEInput));
    const std::vector<QString> outputs = menuTexts(Opened(window.mnuAddtoCEOutput));
    EXPECT_EQ(inputs.back(), QStringLiteral("Weekly test"));
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), QStringLiteral("Evacuate all")), inputs.end());
    EXPECT_EQ(std::find(outputs.begin(), outputs.end(), QStringLiteral("Weekly test")), outputs.end());
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), QStringLiteral("Night works")), outputs.end());

    // Closing empties the tree, the selection and the menus.
    window.mnuCloseClick();
    EXPECT_EQ(window.TreeView->topLevelItemCount(), 0);
    EXPECT_EQ(window.SelectedKey(), "0");
    EXPECT_TRUE(Opened(window.mnuAddtoCEInput)->actions().isEmpty());
    EXPECT_FALSE(window.actNewDevice->isEnabled());
}

// The open keeps the please-wait window up while the tree is built, and the view takes the
// whole tree at once rather than a row at a time.
TEST_F(MainNavigatorTest, OpeningShowsThePleaseWaitWindowAndFillsTheViewInBulk)
{
    const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
    TfrmMain& window = bench.window();
    window.show();
    QApplication::processEvents();
    ShowRecorder loading(*window.frmLoad);
    int inserts = 0;
    bool waitShown = false;
    QString title;
    QString detail;
    QObject::connect(window.TreeView->model(), &QAbstractItemModel::rowsInserted, &window, [&] {
        ++inserts;
        waitShown = !window.frmLoad->isHidden();
        title = window.frmLoad->lblload->text();
        detail = window.frmLoad->lbl->text();
    });
    window.OpenProject(project, false);

    EXPECT_EQ(loading.titles, std::vector<QString>{QStringLiteral("Loading Project, Please Wait...")});
    EXPECT_EQ(inserts, 1) << "one insert of the top level, its children already in place";
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(title, QStringLiteral("Loading Project, Please Wait..."));
    EXPECT_FALSE(detail.isEmpty());
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_EQ(viewDiffers(window, nullptr, window.Tree().TopLevel()), "");
    EXPECT_GT(window.Tree().NodeCount(), 10);
}

// The view makes a node's child items when the node is first unfolded; the user unfolding
// with the keyboard, walking into the children, full expand and a search by key all reach
// every node all the same.
TEST_F(MainNavigatorTest, FoldedNodesShowTheirChildrenWhenTheUserUnfoldsThem)
{
    TfrmMain& window = open();
    QTreeWidgetItem* panel = window.TreeItemOfKey("B0");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isExpanded());
    EXPECT_EQ(panel->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // Select the panel, unfold it with the arrow key and step onto its first child.
    window.TreeView->setFocus();
    window.TreeView->setCurrentItem(panel);
    QTest::keyClick(window.TreeView, Qt::Key_Right);
    EXPECT_TRUE(panel->isExpanded());
    ASSERT_EQ(panel->childCount(), static_cast<int>(window.Tree().FindByKey("B0")->Children.size()));
    QTest::keyClick(window.TreeView, Qt::Key_Down);
    EXPECT_EQ(window.SelectedKey(), "C0");
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Site\\Main Panel\\Loop 1\\"));
    // A second look at the same node does not make its items twice.
    QTest::keyClick(window.TreeView, Qt::Key_Left);
    QTest::keyClick(window.TreeView, Qt::Key_Left);
    EXPECT_EQ(window.SelectedKey(), "B0");
    QTest::keyClick(window.TreeView, Qt::Key_Right);
    EXPECT_EQ(panel->childCount(), static_cast<int>(window.Tree().FindByKey("B0")->Children.size()));

    // A base sounder deep in a folded loop is found by its key with the items above it.
    QTreeWidgetItem* point = window.TreeItemOfKey("D4");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(mainNavigatorKeyOf(point->parent()->parent()), "C0");

    // Full Expand from the site's pop-up menu unfolds every node below it.
    select(window, "A0");
    window.mnuPopTreeViewPopup();
    ASSERT_TRUE(window.actFullExpand->isEnabled());
    window.actFullExpand->trigger();
    std::size_t shown = 0;
    for (QTreeWidgetItemIterator it(window.TreeItemOfKey("A0")); *it && mainNavigatorKeyOf(*it).front() != 'x'; ++it) {
        ++shown;
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << mainNavigatorKeyOf(*it);
    }
    std::size_t below = 0;
    std::vector<const NavigatorNode*> pending{window.Tree().FindByKey("A0")};
    while (!pending.empty()) {
        const NavigatorNode* node = pending.back();
        pending.pop_back();
        ++below;
        for (const auto& child : node->Children)
            pending.push_back(child.get());
    }
    EXPECT_EQ(shown, below);
}

TEST_F(MainNavigatorTest, AFoldedLoopIsFilledWhenSelectedAndListsItsDevices)
{
    TfrmMain& window = open(/*quickLoad=*/true);
    ShowRecorder loading(*window.frmLoad);
    QTreeWidgetItem* loop = window.TreeItemOfKey("C0");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->text(0), QStringLiteral("Click to Load Loop 1"));
    EXPECT_EQ(loop->childCount(), 0);
    window.TreeItemOfKey("B0")->setExpanded(true);

    select(window, "C0");
    EXPECT_EQ(loading.titles, std::vector<QString>{QStringLiteral("Loading Loop 1...")});
    EXPECT_TRUE(window.frmLoad->isHidden());
    // The same item now shows the loop's devices, in the navigator's order, and stays selected.
    EXPECT_EQ(window.TreeItemOfKey("C0"), loop);
    EXPECT_EQ(loop->text(0), QStringLiteral("Loop 1"));
    EXPECT_EQ(mainNavigatorChildKeys(loop), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
    EXPECT_EQ(mainNavigatorChildKeys(window.TreeItemOfKey("D0")), std::vector<std::string>{"D4"});
    EXPECT_EQ(viewDiffers(window, nullptr, window.Tree().TopLevel()), "");
    EXPECT_EQ(window.TreeView->currentItem(), loop);
    EXPECT_TRUE(window.TreeItemOfKey("B0")->isExpanded());

    // The list holds the loop's devices with their columns; New adds a device.
    EXPECT_EQ(rowKeys(window), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
    EXPECT_EQ(window.ListView->topLevelItem(0)->text(0).left(3), QStringLiteral("001"));
    EXPECT_FALSE(window.ListView->topLevelItem(0)->text(1).isEmpty());
    EXPECT_FALSE(window.ListView->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Site\\Main Panel\\Loop 1\\"));
    EXPECT_EQ(window.NewItemTarget(), NewTarget::NewDevice);
    EXPECT_TRUE(window.actNewDevice->isEnabled());

    // Selected again it is not loaded twice.
    select(window, "B0");
    select(window, "C0");
    EXPECT_EQ(loading.titles.size(), 1u);
    EXPECT_EQ(loop->childCount(), 4);
}

TEST_F(MainNavigatorTest, UsageBarsCoverTheLastCellOfTheirLoopRows)
{
    TfrmMain& window = open();
    select(window, "B0");
    const int last = window.ListView->columnCount() - 1;
    int shown = 0;
    for (QProgressBar* gauge : window.Gauges) {
        if (gauge->isHidden())
            continue;
        ++shown;
        // Over the last cell of a loop row.
        bool onALoopRow = false;
        for (const std::string& key : {std::string("C0"), std::string("C1")})
            if (QTreeWidgetItem* loopRow = row(window, key))
                onALoopRow |= window.ListView->visualItemRect(loopRow).top() == gauge->y();
        EXPECT_TRUE(onALoopRow);
        EXPECT_EQ(gauge->x(), window.ListView->columnViewportPosition(last));
        EXPECT_EQ(gauge->width(), window.ListView->columnWidth(last));
    }
    EXPECT_GE(shown, 1);
    // Another item hides them.
    select(window, "A0");
    for (QProgressBar* gauge : window.Gauges)
        EXPECT_TRUE(gauge->isHidden());
}

TEST_F(MainNavigatorTest, TheCommandsFollowTheSelection)
{
    TfrmMain& window = open();
    struct Case {
        const char* key;
        bool del, edit, newDevice, whereUsed;
        NewTarget target;
        bool deviceOperations;
    } cases[] = {
        {"A0", false, true, false, false, NewTarget::NewPanel, false},
        {"B0", true, true, false, false, NewTarget::NewIOModule, false},
        {"C0", false, false, true, false, NewTarget::NewDevice, false},
        {"D1", true, true, false, true, NewTarget::None, true},
        // A device's point, a panel I/O point and the cause-and-effect folder are not deleted by
        // themselves: Delete is greyed there rather than pressed for nothing.
        {"E35", false, true, false, true, NewTarget::None, true},
        {"H0", true, true, false, true, NewTarget::None, false},
        {"p0", false, true, false, true, NewTarget::None, true},
        {"J0", false, true, false, false, NewTarget::NewCE, false},
        {"G0", true, true, false, false, NewTarget::NewCE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        select(window, c.key);
        EXPECT_EQ(window.actDelete->isEnabled(), c.del);
        EXPECT_EQ(window.cmdDelete->isEnabled(), c.del); // the tool button follows its action
        EXPECT_EQ(window.actEdit->isEnabled(), c.edit);
        EXPECT_EQ(window.actNewDevice->isEnabled(), c.newDevice);
        EXPECT_EQ(window.actWhereUsed->isEnabled(), c.whereUsed);
        EXPECT_EQ(window.NewItemTarget(), c.target);
        EXPECT_EQ(window.mnuDeviceOperations->menuAction()->isVisible(), c.deviceOperations);
    }

    // A device row selected in a loop's list (the list given the focus, as a click on the row
    // gives it): Delete and Change Device Type act on it; without a row they are off again.
    select(window, "C0");
    QTreeWidgetItem* device = row(window, "D1");
    ASSERT_NE(device, nullptr);
    window.ListView->setFocus();
    device->setSelected(true);
    EXPECT_TRUE(window.actDelete->isEnabled());
    EXPECT_TRUE(window.actChangeDevType->isEnabled());
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Site\\Main Panel\\Loop 1\\002"));
    EXPECT_EQ(window.SelectedKey(), "C0"); // the navigator's selection stays
    window.ListView->clearSelection();
    EXPECT_FALSE(window.actDelete->isEnabled());
    EXPECT_FALSE(window.actChangeDevType->isEnabled());

    // A single-panel project: a panel's New adds a repeater, and the network tools go.
    bench.openProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }));
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    select(window, "B0");
    EXPECT_EQ(window.NewItemTarget(), NewTarget::NewRepeater);
    EXPECT_FALSE(window.cmdZones->isVisible());
    EXPECT_FALSE(window.actNewIOModule->isEnabled());
}

// A keyboard without a Menu key opens the navigator's pop-up by Shift+F10, on the selected
// device, and reaches what only that pop-up offers (Change Address under Device Operations).
TEST_F(MainNavigatorTest, ShiftF10OpensTheNavigatorsPopUpOnTheSelectedDevice)
{
    TfrmMain& window = open();
    select(window, "D1");
    window.activateWindow();
    window.TreeView->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), window.TreeView);
    QTest::keyClick(window.TreeView, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(window.mnuPopTreeView->isVisible()) << "Shift+F10 opened no pop-up";
    EXPECT_TRUE(window.mnuDeviceOperations->menuAction()->isVisible());
    EXPECT_EQ(window.SelectedKey(), "D1");
    window.mnuPopTreeView->hide();
}

// "Full Expand" is one action in the navigator's pop-up and in the Explore menu. A pop-up on a
// device greys it (nothing below a device); the Explore menu opened afterwards on the site
// offers it again, as a reader hears the menu, and its letter unfolds the whole site.
TEST_F(MainNavigatorTest, TheExploreMenuOffersFullExpandForTheSelectedNodeAfterAPopUpOnADevice)
{
    TfrmMain& window = open();
    select(window, "D1");
    window.activateWindow();
    window.TreeView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.TreeView, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(window.mnuPopTreeView->isVisible());
    EXPECT_FALSE(window.actFullExpand->isEnabled());
    QTest::keyClick(window.mnuPopTreeView, Qt::Key_Escape);
    ASSERT_FALSE(window.mnuPopTreeView->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), window.TreeView);
    select(window, "A0");

    QTest::keyClick(window.TreeView, Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(window.mnuExploreTop->isVisible()) << "Alt+X opened no Explore menu";
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(window.mnuExploreTop);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* item = nullptr;
    for (int i = 0; i < menu->childCount(); ++i)
        if (QAccessibleInterface* child = menu->child(i); child && HeardName(*child) == QStringLiteral("Full Expand"))
            item = child;
    ASSERT_NE(item, nullptr) << "the Explore menu names no Full Expand";
    EXPECT_FALSE(item->state().disabled) << "Full Expand is read as unavailable on the site";

    const QKeySequence letter = QKeySequence::mnemonic(window.actFullExpand->text());
    ASSERT_FALSE(letter.isEmpty()) << "Full Expand has no letter";
    QTest::keyClick(window.mnuExploreTop, static_cast<Qt::Key>(letter[0].key()));
    EXPECT_FALSE(window.mnuExploreTop->isVisible());
    for (QTreeWidgetItemIterator it(window.TreeItemOfKey("A0")); *it && mainNavigatorKeyOf(*it).front() != 'x'; ++it)
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << mainNavigatorKeyOf(*it);
}

TEST_F(MainNavigatorTest, CtrlWAndTheMenusReportWhereTheSelectedItemIsUsed)
{
    TfrmMain& window = open();
    struct Report {
        QString header;
        QStringList lines;
        bool deleteShown = true, closeShown = false, cancelShown = true;
    };
    std::vector<Report> reports;
    auto record = [&reports](TfrmStrings& dialog) {
        reports.push_back({dialog.lblMsg->text(), dialog.Lines(), dialog.cmdRemove->isVisible(),
                           dialog.cmdOK->isVisible(), dialog.cmdcancel->isVisible()});
    };
    ModalScript script;
    script.then<TfrmStrings>(record).then<TfrmStrings>(record);

    // The first point row of a multi-point device, and Ctrl+W.
    select(window, "D2");
    QTreeWidgetItem* point = row(window, "E34");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->text(0).left(2), QStringLiteral("00"));
    point->setSelected(true);
    EXPECT_EQ(window.SelectedListKey(), "E34");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.ListView->setFocus();
    QTest::keyClick(window.ListView, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].header, QStringLiteral("The selected item is used in the following Cause and Effect:-"));
    ASSERT_FALSE(reports[0].lines.isEmpty());
    EXPECT_EQ(reports[0].lines.front(), QStringLiteral("Action - Evacuate all"));
    EXPECT_FALSE(reports[0].deleteShown);
    EXPECT_TRUE(reports[0].closeShown);
    EXPECT_FALSE(reports[0].cancelShown);
    EXPECT_EQ(window.WhereUsed().WhereUsedKeys.front(), "G0");

    // The navigator's pop-up reports on the device itself, point by point.
    window.ListView->clearSelection();
    window.mnuPopTreeWhereUsed->trigger();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_FALSE(reports[1].lines.isEmpty());
    EXPECT_EQ(reports[1].lines.front(), QStringLiteral("Address 3.00 - Action - Evacuate all"));

    // With a loop selected the command is off: Ctrl+W shows nothing.
    select(window, "C0");
    QTest::keyClick(window.TreeView, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainNavigatorTest, DoubleClicksExploreOrReachTheEditDispatcher)
{
    TfrmMain& window = open();
    std::vector<std::string> edits;
    QObject::connect(&window, &TfrmMain::editDispatched, [&edits, &window](const QString& key, int) {
        const bool fromList = !window.SelectedListKey().empty();
        edits.push_back((fromList ? "list " : "tree ") + key.toStdString());
    });

    // A device row of a loop explores to the device's node.
    select(window, "C0");
    QTreeWidgetItem* device = row(window, "D1");
    ASSERT_NE(device, nullptr);
    doubleClick(*window.ListView, device);
    EXPECT_EQ(window.TreeView->currentItem(), window.TreeItemOfKey("D1"));
    EXPECT_EQ(window.SelectedKey(), "D1");
    // Its where-used row of an action explores to the action; its point row edits.
    QTreeWidgetItem* used = row(window, "s0");
    ASSERT_NE(used, nullptr);
    QTreeWidgetItem* point = nullptr;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (ItemKeyLetter(mainNavigatorKeyOf(window.ListView->topLevelItem(i))) == 'E')
            point = window.ListView->topLevelItem(i);
    ASSERT_NE(point, nullptr);
    const std::string pointKey = mainNavigatorKeyOf(point);
    doubleClick(*window.ListView, point);
    EXPECT_EQ(edits, std::vector<std::string>{"list " + pointKey});
    EXPECT_EQ(window.SelectedKey(), "D1");
    doubleClick(*window.ListView, used);
    EXPECT_EQ(window.SelectedKey(), "G0");
    EXPECT_EQ(window.TreeView->currentItem(), window.TreeItemOfKey("G0"));

    // In the navigator a device edits, a loop does not; a display-only repeater panel edits.
    edits.clear();
    select(window, "D1");
    doubleClick(*window.TreeView, window.TreeItemOfKey("D1"));
    select(window, "C0");
    doubleClick(*window.TreeView, window.TreeItemOfKey("C0"));
    select(window, "B3");
    doubleClick(*window.TreeView, window.TreeItemOfKey("B3"));
    EXPECT_EQ(edits, (std::vector<std::string>{"tree D1", "tree B3"}));
}

TEST_F(MainNavigatorTest, TheTreeViewFollowsChangesOfTheNavigatorTree)
{
    TfrmMain& window = open();
    NavigatorTree& tree = window.Tree();
    NavigatorNode* folder = tree.FindByKey("J0");
    ASSERT_NE(folder, nullptr);
    window.TreeItemOfKey("J0")->setExpanded(true);
    select(window, "G0");

    // Added at the end, then sorted into place: selection and folding stay.
    tree.AddNode(folder, "y9", "Aardvark", 54);
    EXPECT_EQ(mainNavigatorChildKeys(window.TreeItemOfKey("J0")).back(), "y9");
    tree.SortBelow(*folder);
    EXPECT_EQ(viewDiffers(window, nullptr, tree.TopLevel()), "");
    EXPECT_EQ(mainNavigatorChildKeys(window.TreeItemOfKey("J0")),
              (std::vector<std::string>{"G0", "G1", "F0", "g1", "g0", "10", "y9", "y0"}));
    EXPECT_EQ(window.TreeView->currentItem(), window.TreeItemOfKey("G0"));
    EXPECT_TRUE(window.TreeItemOfKey("J0")->isExpanded());
    tree.SetCaption(*tree.FindByKey("y9"), "Zebra");
    EXPECT_EQ(window.TreeItemOfKey("y9")->text(0), QStringLiteral("Zebra"));

    // The selected node removed: the item goes, and the selection handler runs for the item
    // that is selected then.
    select(window, "y9");
    ASSERT_TRUE(tree.RemoveChildByKey(folder, "y9"));
    EXPECT_EQ(window.TreeItemOfKey("y9"), nullptr);
    EXPECT_EQ(viewDiffers(window, nullptr, tree.TopLevel()), "");
    QApplication::processEvents();
    ASSERT_NE(window.TreeView->currentItem(), nullptr);
    EXPECT_EQ(window.SelectedKey(), mainNavigatorKeyOf(window.TreeView->currentItem()));
}

// A deep node's caption reads whole: the tree's column is as wide as its widest shown caption
// (what the view's own fit to contents gives) after a rebuild, an unfold, a fold, a new node,
// a longer name and a removal.
TEST_F(MainNavigatorTest, TheTreesColumnFitsTheCaptionsShown)
{
    TfrmMain& window = open();
    QTreeWidget& view = *window.TreeView;
    auto fits = [&](const char* after) {
        QApplication::processEvents();
        const int fitted = view.columnWidth(0);
        view.resizeColumnToContents(0); // the view's own fit, measuring every shown row
        EXPECT_EQ(fitted, view.columnWidth(0)) << after;
        view.setColumnWidth(0, fitted);
    };
    fits("the rebuild");
    QTreeWidgetItem* panel = window.TreeItemOfKey("B0");
    ASSERT_NE(panel, nullptr);
    const int folded = view.columnWidth(0);
    view.setCurrentItem(panel);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_TRUE(panel->isExpanded());
    fits("an unfold");
    window.TreeItemOfKey("C0")->setExpanded(true);
    fits("a second unfold");
    EXPECT_GT(view.columnWidth(0), folded);

    NavigatorTree& tree = window.Tree();
    NavigatorNode* loop = tree.FindByKey("C0");
    ASSERT_NE(loop, nullptr);
    tree.AddNode(loop, "y9", "A device with a name far longer than any other in this small site", 54);
    fits("a new node");
    const int withLongName = view.columnWidth(0);
    tree.SetCaption(*tree.FindByKey("y9"), "A device with a name far longer than any other in this small site, and longer");
    fits("a longer name");
    EXPECT_GT(view.columnWidth(0), withLongName);
    ASSERT_TRUE(tree.RemoveChildByKey(loop, "y9"));
    fits("a removal");
    EXPECT_LT(view.columnWidth(0), withLongName);

    QTest::keyClick(&view, Qt::Key_Left);
    view.setCurrentItem(panel);
    QTest::keyClick(&view, Qt::Key_Left);
    ASSERT_FALSE(panel->isExpanded());
    fits("a fold");
    EXPECT_EQ(view.columnWidth(0), folded);
}

TEST_F(MainNavigatorTest, AnEntryWithNeitherCauseNorEffectIsMendedInTheOneListingThatFindsIt)
{
    // A project saved with an action that has neither causes nor effects.
    const std::string project = bench.makeProject("Site.qsn");
    TfrmMain& window = bench.window();
    window.show();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    TNetwork& network = window.GetNetwork();
    const std::optional<int32_t> added = network.AddAction("Empty");
    ASSERT_TRUE(added);
    const int32_t empty = *added;
    window.SetModified(true);
    window.actSave->trigger();
    window.CloseProject();

    QStringList lines;
    ModalScript script;
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        lines = list.Lines();
        list.accept();
    });
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(lines.contains(QStringLiteral("Empty - action: zone 1 set as its cause and effect"))) << lines.join('|').toStdString();
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, empty);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->InZones.at(0), 1);
    EXPECT_EQ(stored->OutZones.at(0), 1);
    EXPECT_EQ(stored->InputCount, 1);
    EXPECT_EQ(stored->OutputCount, 1);
    // Changed at once, and the next listing has nothing left to mend.
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));
    window.mnuShowLongDeviceNames->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainNavigatorTest, OpeningASinglePanelProjectLeavesABaseSounderFlagWhoseLinkNamesRecordZero)
{
    // Device record 0 is a plain device; the next carries a base sounder, its link naming
    // record 0 as a single panel's devices may.
    int32_t carrier = -1;
    const std::string project = bench.makeProject("Mill.prm", [&carrier](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, "Mill", "A", 1, 1, &loops);
        TNetNode& nodes = *network.Nodes;
        TDevice& devices = *nodes.Loops->Devices;
        ASSERT_EQ(nodes.AddDevice(panel, loops[0], 12, 1, 1, "First"), std::optional<int32_t>(0));
        carrier = nodes.AddDevice(panel, loops[0], 11, 2, 1, "Carrier").value_or(-1);
        ASSERT_GE(carrier, 0);
        ASSERT_TRUE(devices.UpdateDevice(carrier, [](RecordBuffer& b) {
            DeviceSetters::SetHasBaseSounder(b, true);
            DeviceSetters::SetBaseSounderIndex(b, 0);
        }));
    });
    ASSERT_FALSE(project.empty());
    bench.prompts.clear();

    TfrmMain& window = bench.openProject(project);
    ASSERT_TRUE(window.Project().IsOpen());
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    const std::optional<DeviceRef> stored = devices.at(carrier);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->GetHasBaseSounder());
    EXPECT_EQ(stored->GetBaseSounderIndex(), 0);
    // Nothing was changed, so nothing was reported and nothing waits to be saved.
    EXPECT_TRUE(bench.prompts.shown.empty()) << bench.prompts.last().toStdString();
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_NE(window.TreeItemOfKey("D" + std::to_string(carrier)), nullptr);
}
