/*
 * Drives the main window through its menus, keys, resizes and settings. Each test makes its own
 * MainWindowBench, which supplies the window, its stored settings, projects built from site
 * descriptions and the prompts it shows. Most tests get the window through shownWindow, sometimes
 * open a project with OpenProject, and then check widget state, or the settings written when the
 * window closes. Settings given to the bench before shownWindow are the ones the window starts
 * from. The task pane and gauge rules are checked first as pure functions over tables, then
 * through the window that applies them.
 */
#include <gtest/gtest.h>

#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrWhatNew.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/QrPrimo.h"
#include "editors/QrDevice.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/VNetwork.h"
#include "support/gui/MainWindowFixture.h"
#include "support/SiteBuilder.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/Qrinfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The window shown and its event queue run, so its layout and focus are real.
TfrmMain& shownWindow(MainWindowBench& bench)
{
    TfrmMain& window = bench.window();
    window.show();
    // Running the queue after show lets the queued show, layout and focus events finish, so a test
    // reads real geometry and focus and not the values from before the window appeared.
    QApplication::processEvents();
    return window;
}

} // namespace

TEST(TfrmMainShell, DialogsTheFirstScreenDoesNotShowAreMadeAtTheirFirstUse)
{
    MainWindowBench bench;
    bench.setSetting("Settings/BoldFonts", 1);
    TfrmMain& window = shownWindow(bench);
    ConnectionCommands& connection = window.Connection();
    // Reads IsBuilt of the eight dialogs in a fixed order, so the vectors compare slot by slot; a
    // dialog added here must go at the same place in reach too.
    const auto built = [&] {
        return std::vector<bool>{window.frmOptions.IsBuilt(), window.frmAboutBox.IsBuilt(),
                                 window.frmWhatNew.IsBuilt(), window.frmInfo.IsBuilt(),
                                 window.frmDevice.IsBuilt(),  connection.frmPC.IsBuilt(),
                                 connection.frmFlash.IsBuilt(), connection.frmPrimo.IsBuilt()};
    };
    // Showing the window must leave all eight unbuilt; a dialog built at start flips its slot
    // here.
    EXPECT_EQ(built(), std::vector<bool>(8, false)) << "the start makes none of them";

    // Reached for, each is made once, a window of the main window's as before.
    const auto reach = [&] {
        // get() builds a dialog on its first call and returns it, so this lambda both makes each
        // dialog and gives its pointer.
        return std::vector<QWidget*>{window.frmOptions.get(), window.frmAboutBox.get(), window.frmWhatNew.get(),
                                     window.frmInfo.get(),    window.frmDevice.get(),   connection.frmPC.get(),
                                     connection.frmFlash.get(), connection.frmPrimo.get()};
    };
    const std::vector<QWidget*> first = reach();
    EXPECT_EQ(built(), std::vector<bool>(8, true));
    // A second reach returns the same eight pointers, so get() builds each dialog once and hands
    // back that one afterwards.
    EXPECT_EQ(reach(), first);
    for (QWidget* dialog : first) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &window) << dialog->metaObject()->className();
        // Built on demand, a dialog stays hidden until something shows it.
        EXPECT_TRUE(dialog->isHidden()) << dialog->metaObject()->className();
    }
}

TEST(TfrmMainShell, KeysReachTheCommandsExceptWhileTypingNotes)
{
    MainWindowBench bench;
    TfrmMain& window = shownWindow(bench);
    // The spies count triggers, so each step can check exactly which command a key reached.
    QSignalSpy deleted(window.actDelete, &QAction::triggered);
    QSignalSpy edited(window.actEdit, &QAction::triggered);
    QSignalSpy added(window.mnuAddtoconfig, &QAction::triggered);
    QSignalSpy newDevices(window.actNewDevice, &QAction::triggered);
    // Enabled by hand, because the keys reach only enabled commands, as the Delete-disabled step
    // below shows.
    window.actDelete->setEnabled(true);
    window.actEdit->setEnabled(true);

    // Delete in the notes deletes a character, not the selected item.
    window.Notes().txtnotes->setEnabled(true);
    window.Notes().txtnotes->setPlainText(QStringLiteral("Panel notes"));
    window.Notes().txtnotes->setFocus();
    window.Notes().txtnotes->moveCursor(QTextCursor::Start);
    // The cursor sits at the start, so Delete removes the 'P' and leaves "anel notes", with no
    // delete command fired.
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_Delete);
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("anel notes"));
    EXPECT_EQ(deleted.count(), 0);
    // Enter there makes a new line and opens no editor.
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 0);
    // The cursor stayed at position 0, so Return puts the new line before the remaining text.
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("\nanel notes"));

    // In the navigator, Delete deletes and Enter edits.
    window.TreeView->setEnabled(true);
    window.TreeView->setFocus();
    QTest::keyClick(window.TreeView, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    QTest::keyClick(window.TreeView, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 1);
    // Enter in the navigator edits; it must not also fire the palette's add command.
    EXPECT_EQ(added.count(), 0);
    // Delete disabled: nothing.
    window.actDelete->setEnabled(false);
    QTest::keyClick(window.TreeView, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);

    // Insert with New Device disabled (no loop selected) does nothing; enabled it adds.
    QTest::keyClick(window.TreeView, Qt::Key_Insert);
    // New Device was never enabled, so the first Insert is lost; enabling it makes the next one
    // add.
    EXPECT_EQ(newDevices.count(), 0);
    window.actNewDevice->setEnabled(true);
    QTest::keyClick(window.TreeView, Qt::Key_Insert);
    EXPECT_EQ(newDevices.count(), 1);

    // Enter in the palette adds the item once and opens no editor.
    window.lstAdd->setCurrentRow(0);
    window.lstAdd->setFocus();
    QTest::keyClick(window.lstAdd, Qt::Key_Return);
    EXPECT_EQ(added.count(), 1);
    // Enter in the palette fires the add once, and edited stays at the one left by the navigator's
    // Enter.
    EXPECT_EQ(edited.count(), 1);

    // A key with Ctrl is a short cut, not one of these keys.
    window.TreeView->setFocus();
    window.actDelete->setEnabled(true);
    // FormKeyDown takes the key and the focused widget and tells whether the window handled it; a
    // plain letter falls through to the widget even with Delete enabled.
    EXPECT_FALSE(window.FormKeyDown(Qt::Key_A, window.TreeView));
}

TEST(TfrmMainShell, TheTaskPaneStaysInsideTheWindow)
{
    // One placement case: the pane's place before keeping it, the window's width and height, and
    // the left and top expected after.
    struct Case {
        TaskPanePlace pane;
        int width, height;
        int expectLeft, expectTop;
    };
    // The rightmost left allowed is the window width minus the fifth pane value minus 10, and the
    // lowest top is the window height minus the pane height, both floored at 1. For example 300
    // wide: 300 - 210 - 10 = 80; 221 wide: 221 - 220 = 1; 150 wide: -70, floored to 1; top 300
    // with 430 high in 598: 598 - 430 = 168; last case: 796 - 180 - 10 = 606.
    const Case cases[] = {
        // Fits: stays.
        {{500, 20, 210, 300, 210, false}, 796, 598, 500, 20},
        // Shrunk to 300 wide: ends 10 pixels inside the right edge.
        {{576, 1, 210, 430, 210, false}, 300, 598, 80, 1},
        // Narrower than the pane: never left of x = 1.
        {{576, 1, 210, 430, 210, false}, 150, 598, 1, 1},
        {{576, 1, 210, 430, 210, false}, 221, 598, 1, 1},
        // Too low: pulled up, never above y = 1.
        {{100, 300, 210, 430, 210, false}, 796, 598, 100, 168},
        {{100, 300, 210, 430, 210, false}, 796, 200, 100, 1},
        // The right-edge mark keeps it at the right edge even when it fits.
        {{100, 20, 210, 300, 210, true}, 796, 598, 576, 20},
        // The bevel, not the pane, decides how far in it comes.
        {{700, 20, 210, 300, 180, false}, 796, 598, 606, 20},
    };
    for (const Case& c : cases) {
        const TaskPanePlace kept = KeepTaskPaneInWindow(c.pane, c.width, c.height);
        EXPECT_EQ(kept.Left, c.expectLeft) << c.pane.Left << " in " << c.width;
        EXPECT_EQ(kept.Top, c.expectTop) << c.pane.Top << " in " << c.height;
        // Only the place changes; the width always comes back as given.
        EXPECT_EQ(kept.Width, c.pane.Width);
    }

    // The window applies it when it is resized.
    MainWindowBench bench;
    TfrmMain& window = shownWindow(bench);
    QWidget pane(&window);
    pane.setGeometry(576, 1, 210, 430);
    pane.show();
    // The window moves whatever widget frmTaskPane points to. It is set back to nullptr at the end
    // so the window keeps no pointer to the local widget once that widget is destroyed.
    window.frmTaskPane = &pane;
    window.resize(300, 598);
    QApplication::processEvents();
    // Read from window.width(), not 300, since the window may not shrink to exactly the asked
    // width; the pane still ends 10 pixels inside the right edge.
    EXPECT_EQ(pane.x(), window.width() - 210 - 10);
    EXPECT_GE(pane.x(), 1);
    window.frmTaskPane = nullptr;
}

TEST(TfrmMainShell, ANavigatorDraggedTooNarrowCountsAsHiddenButStays)
{
    MainWindowBench bench;
    TfrmMain& window = shownWindow(bench);
    EXPECT_EQ(window.NavigatorWidth(), NavigatorShortNamesWidth);
    window.mnuShowLoopNavigator->setChecked(true);

    // Exactly NavigatorMinWidth still counts as shown; only narrower turns the menu mark off.
    window.SetNavigatorWidth(NavigatorMinWidth);
    window.SplitterMoved();
    EXPECT_TRUE(window.mnuShowLoopNavigator->isChecked());

    window.SetNavigatorWidth(NavigatorMinWidth - 1);
    ASSERT_EQ(window.NavigatorWidth(), NavigatorMinWidth - 1);
    // The splitter's own signal is emitted so the connected handler runs, just as a drag would run
    // it.
    emit window.splNavigator->splitterMoved(NavigatorMinWidth - 1, 1);
    EXPECT_FALSE(window.mnuShowLoopNavigator->isChecked());
    // Too narrow only clears the mark; the panel stays on screen at the width it was dragged to.
    EXPECT_FALSE(window.pnlNavigator->isHidden());

    // Shown again from the menu it is at least 29 wide.
    window.mnuShowLoopNavigator->trigger();
    EXPECT_TRUE(window.mnuShowLoopNavigator->isChecked());
    // Triggered back on, the navigator is widened to at least NavigatorMinWidth, so it does not
    // come back too narrow to see.
    EXPECT_GE(window.NavigatorWidth(), NavigatorMinWidth);
    window.mnuShowLoopNavigator->trigger();
    EXPECT_TRUE(window.pnlNavigator->isHidden());
}

TEST(TfrmMainShell, GaugeBarsFollowTheFourthColumnOnly)
{
    // With exactly four column widths, the span starts after the first three (100 + 50 + 30 = 180)
    // and is as wide as the fourth (80); any other count gives no span.
    EXPECT_EQ(GaugeSpanOf({100, 50, 30, 80}), (GaugeSpan{180, 80}));
    EXPECT_FALSE(GaugeSpanOf({100, 50, 30}).has_value());
    EXPECT_FALSE(GaugeSpanOf({100, 50, 30, 80, 10}).has_value());
    EXPECT_FALSE(GaugeSpanOf({}).has_value());

    MainWindowBench bench;
    TfrmMain& window = shownWindow(bench);
    QProgressBar* gauge = window.Gauges[0];
    // With 3 or 5 columns GaugeSpanOf gives nothing, so a mouse move must leave the shown bar
    // where it was.
    for (int columns : {3, 5}) {
        window.ListView->setColumnCount(columns);
        for (int i = 0; i < columns; ++i)
            window.ListView->setColumnWidth(i, 60);
        gauge->setGeometry(7, 20, 11, 12);
        gauge->show();
        window.ListViewMouseMove();
        EXPECT_EQ(gauge->geometry(), QRect(7, 20, 11, 12)) << columns;
    }
    window.ListView->setColumnCount(4);
    for (int i = 0; i < 4; ++i)
        window.ListView->setColumnWidth(i, 40 + i * 10);
    window.ListViewMouseMove();
    // Widths 40, 50, 60, 70 put the bar at x = 40 + 50 + 60 = 150 and make it 70 wide, while y 20
    // and height 12 are kept from the earlier geometry.
    EXPECT_EQ(gauge->geometry(), QRect(40 + 50 + 60, 20, 70, 12));
    // A hidden bar is left alone.
    window.Gauges[1]->setGeometry(1, 2, 3, 4);
    window.ListViewMouseMove();
    EXPECT_EQ(window.Gauges[1]->geometry(), QRect(1, 2, 3, 4));
}

TEST(TfrmMainShell, ViewCommandsSwitchStylesAndLooksAndAreWrittenBack)
{
    MainWindowBench bench;
    bench.setSetting("Settings/ShowGridlines", 0);
    bench.setSetting("Settings/BoldFonts", 1);
    TfrmMain& window = shownWindow(bench);
    EXPECT_FALSE(window.GridLines());
    EXPECT_TRUE(window.TreeView->font().bold());
    EXPECT_TRUE(window.chkFontBold->isChecked());

    // Styles: one checked at a time; the icon styles show the same rows.
    window.ListView->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("row")}));
    EXPECT_EQ(window.ViewStyle(), TViewStyle::vsReport);
    window.mnuViewListicons->trigger();
    EXPECT_EQ(window.ViewStyle(), TViewStyle::vsList);
    EXPECT_TRUE(window.mnuViewListicons->isChecked());
    EXPECT_FALSE(window.mnuViewDetail->isChecked());
    // The list and icon styles swap the stack to lvwIcons, which shows the details list's rows,
    // and they differ only in the view mode.
    EXPECT_EQ(window.stkContent->currentWidget(), window.lvwIcons);
    EXPECT_EQ(window.lvwIcons->viewMode(), QListView::ListMode);
    EXPECT_EQ(window.lvwIcons->model()->rowCount(), 1);
    window.mnuLargeIcons->trigger();
    EXPECT_EQ(window.lvwIcons->viewMode(), QListView::IconMode);
    window.mnuViewSmallicons->trigger();
    EXPECT_EQ(window.ViewStyle(), TViewStyle::vsSmallIcon);
    window.mnuViewDetail->trigger();
    EXPECT_EQ(window.stkContent->currentWidget(), window.ListView);
    // These style items are hidden from the menu, yet triggering them still switches the style, as
    // above.
    EXPECT_FALSE(window.mnuLargeIcons->isVisible());
    EXPECT_FALSE(window.mnuViewSmallicons->isVisible());

    // Toggles.
    window.mnuShowGridLines->trigger();
    EXPECT_TRUE(window.GridLines());
    window.mnuShowToolBar->trigger();
    EXPECT_TRUE(window.tlbMain->isHidden());
    window.mnuShowStatusBar->trigger();
    EXPECT_TRUE(window.statusBar()->isHidden());
    // Bold started on from the setting, so this trigger turns it off for the list and the palette
    // too.
    window.chkFontBold->trigger();
    EXPECT_FALSE(window.ListView->font().bold());
    EXPECT_FALSE(window.lstAdd->font().bold());
    window.mnuShowNotesToolbar->trigger();
    EXPECT_FALSE(window.Notes().tlbnotes->isHidden());
    // Showing the notes tool bar also brings the notes page to the front.
    EXPECT_EQ(window.pgcMain->currentWidget(), window.Notes().tabNotes);

    // Opening the View menu brings the marks in line with what is shown.
    window.tlbMain->show();
    window.mnuViewClick();
    EXPECT_TRUE(window.mnuShowToolBar->isChecked());
    EXPECT_FALSE(window.mnuShowStatusBar->isChecked());
    EXPECT_TRUE(window.mnuShowGridLines->isChecked());
    EXPECT_TRUE(window.mnuShowNotesToolbar->isChecked());
    EXPECT_FALSE(window.mnuShowLongDeviceNames->isChecked());
    EXPECT_TRUE(window.actFullExpand->isVisible());

    window.close();
    // Closing writes the current looks back: grid lines on, bold off, status bar hidden, notes bar
    // shown.
    EXPECT_EQ(bench.setting("Settings/ShowGridlines").toInt(), 1);
    EXPECT_EQ(bench.setting("Settings/BoldFonts").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/ShowStatusBar").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/NotesBar").toInt(), 1);
}

TEST(TfrmMainShell, LongDeviceNamesWidenTheNavigatorAndKeepTheSelectedPlace)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = shownWindow(bench);
    window.OpenProject(project, false);
    ASSERT_NE(window.TreeItemOfKey("A0"), nullptr);
    window.mnuShowLongDeviceNames->trigger();
    EXPECT_TRUE(window.mnuShowLongDeviceNames->isChecked());
    // Long names make the navigator NavigatorLongNamesWidth wide; short names bring it back to
    // NavigatorShortNamesWidth.
    EXPECT_EQ(window.NavigatorWidth(), NavigatorLongNamesWidth);
    ASSERT_NE(window.TreeView->currentItem(), nullptr);
    EXPECT_EQ(window.TreeView->currentItem()->data(0, TfrmMain::ItemKeyRole).toString(), QStringLiteral("A0"));
    // A device keeps its place and takes the other kind of name.
    window.TreeView->setCurrentItem(window.TreeItemOfKey("D1"));
    const QString longName = window.TreeView->currentItem()->text(0);
    window.mnuShowLongDeviceNames->trigger();
    EXPECT_EQ(window.NavigatorWidth(), NavigatorShortNamesWidth);
    ASSERT_NE(window.TreeView->currentItem(), nullptr);
    // Rebuilding the names must keep the same key selected and point the tree at the rebuilt item
    // for it.
    EXPECT_EQ(window.SelectedKey(), "D1");
    EXPECT_EQ(window.TreeView->currentItem(), window.TreeItemOfKey("D1"));
    // The short name of the same device is shorter than its long one; the third trigger brings the
    // long name back unchanged.
    EXPECT_LT(window.TreeView->currentItem()->text(0).size(), longName.size());
    window.mnuShowLongDeviceNames->trigger();
    EXPECT_EQ(window.TreeView->currentItem()->text(0), longName);
    window.close();
    // Three triggers leave long names on, so the short-name setting is written as 0.
    EXPECT_EQ(bench.setting("Settings/ShortDevName").toInt(), 0);
}

TEST(TfrmMainShell, ExploreCommandsMoveThroughTheNavigator)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = shownWindow(bench);
    window.OpenProject(project, false);
    QTreeWidget& tree = *window.TreeView;
    QTreeWidgetItem* site = window.TreeItemOfKey("A0");
    QTreeWidgetItem* panel = window.TreeItemOfKey("B0");
    QTreeWidgetItem* loop = window.TreeItemOfKey("C0");
    QTreeWidgetItem* ce = window.TreeItemOfKey("J0");
    ASSERT_TRUE(site && panel && loop && ce);
    // With nodes in the tree the explore commands are on.
    EXPECT_TRUE(window.mnuExplore->isEnabled());

    // Explore Up selects the parent, and nothing above the top.
    tree.setCurrentItem(loop);
    window.mnuUp->trigger();
    EXPECT_EQ(tree.currentItem(), panel);
    EXPECT_EQ(window.SelectedKey(), "B0");
    tree.setCurrentItem(site);
    // On the top node Explore Up has no parent to go to and leaves the selection where it is.
    window.mnuUpClick();
    EXPECT_EQ(tree.currentItem(), site);

    // Full expand and contract act on the selected node and everything below it.
    window.actFullExpand->setEnabled(true);
    window.actFullExpand->trigger();
    EXPECT_TRUE(site->isExpanded());
    EXPECT_TRUE(loop->isExpanded());
    EXPECT_TRUE(ce->isExpanded());
    tree.setCurrentItem(panel);
    window.actFullContractExecute();
    EXPECT_FALSE(panel->isExpanded());
    EXPECT_FALSE(loop->isExpanded());
    // Contract works from the selected panel down: panel and loop close while the site above them
    // stays open.
    EXPECT_TRUE(site->isExpanded());

    // Explore on a device row of the loop selects the device; on a where-used row of an
    // action (listed under a one-point device) the action's node.
    auto selectRow = [&window](const QString& key) {
        window.ListView->clearSelection();
        for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
            if (window.ListView->topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString() == key) {
                window.ListView->topLevelItem(i)->setSelected(true);
                return true;
            }
        return false;
    };
    tree.setCurrentItem(loop);
    ASSERT_TRUE(selectRow(QStringLiteral("D1")));
    window.mnuExplore->trigger();
    EXPECT_EQ(tree.currentItem(), window.TreeItemOfKey("D1"));
    ASSERT_TRUE(selectRow(QStringLiteral("s0")));
    window.ExploreSelectedRow();
    // The where-used row "s0" leads to the node keyed "G0", not to the row's own key.
    EXPECT_EQ(tree.currentItem(), window.TreeItemOfKey("G0"));
    EXPECT_EQ(window.SelectedKey(), "G0");
}

TEST(TfrmMainShell, EveryMenuItemExistsAndFollowsTheProjectState)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = shownWindow(bench);

    // The whole menu table, by name and caption; the later commands' items are there too.
    const std::pair<const char*, const char*> items[] = {
        {"mnuNewConfig", "Config..."},
        {"mnuSaveAs", "Save As..."},
        {"mnuClose", "Close Current Project"},
        {"mnuOpen", "Open Network Project..."},
        {"mnuSearchforFiles", "Search for Files..."},
        {"mnuCreateEmulator", "Create Loop Emulator File..."},
        {"mnuPCConnect", "P.C. Connect..."},
        {"mnuOptions", "Options..."},
        {"mnuExit", "Exit"},
        {"actEdit", "Edit Settings..."},
        {"actChangeDevType", "Change Device Type..."},
        {"actQuickConfig", "Quick Config..."},
        {"mnuZoneManager", "Zone Manager..."},
        {"mnuSens", "Sensitivity Manager..."},
        {"mnuActionMessage", "Action Messages..."},
        {"mnuCESummary", "Cause and Effect Summary..."},
        {"mnuSiteDetails", "Site Details..."},
        {"actDelete", "Delete"},
        {"mnuUp", "Explore Up"},
        {"actFullExpand", "Full Expand"},
        {"actFullContract", "Full Contract"},
        {"mnuPopListWhereUsed", "Where Used in Cause and Effects"},
        {"mnuViewDetail", "Normal Details"},
        {"mnuViewListicons", "List Icons"},
        {"mnuTaskPane", "Show Task Pane"},
        {"mnuShowLongDeviceNames", "Show Long Device Names"},
        {"mnuShowNotesToolbar", "Show Notes Toolbar"},
        {"mnuShowToolBar", "Show Tool Bar"},
        {"mnuShowGridLines", "Show Grid Lines"},
        {"mnuShowStatusBar", "Show Status Bar"},
        {"chkFontBold", "Bold Fonts"},
        {"mnuFlash", "Flash..."},
        {"mnuSubmitCommentBugReport", "Submit Bug/Comment Report"},
        {"actHelp", "Corvex Help"},
        {"mnuWhatsNew", "Whats New?"},
        {"mnuAbout", "About..."},
    };
    for (const auto& [name, caption] : items) {
        auto* item = qobject_cast<QAction*>(window.FindControl(name));
        ASSERT_NE(item, nullptr) << name;
        // Only the text before a tab is the caption, since a tab starts the shortcut text;
        // mnemonics are dropped on both sides before comparing.
        EXPECT_EQ(WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0)),
                  WithoutMnemonic(QString::fromLatin1(caption)))
            << name;
    }
    // These items exist under their names but stay hidden from the menus.
    for (const char* hidden : {"mnuNewPanel", "mnuNewDevice", "mnuNewIOModule", "mnuNewCE", "mnuupgrade",
                               "mnuCreateLoopCalculationFile", "mnuUpdateImageList", "mnuLargeIcons",
                               "mnuViewSmallicons", "mnuShowLoopNavigator", "mnuCheckUpdates", "mnuOnlineHelp",
                               "mnuAboutOnlineHelp"})
        EXPECT_FALSE(qobject_cast<QAction*>(window.FindControl(hidden))->isVisible()) << hidden;
    EXPECT_EQ(window.actSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window.actDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(window.actEdit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(window.mnuUp->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_EQ(window.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    // The File menu's "New..." shows the New command's caption.
    EXPECT_EQ(WithoutMnemonic(window.New2->text()), WithoutMnemonic(window.actNewItem->text()));
    EXPECT_EQ(window.tlbMain->windowTitle(), QStringLiteral("Corvex - Main Tool Bar"));
    EXPECT_GE(window.tlbMain->height(), TfrmMain::ToolBarHeight);
    EXPECT_EQ(window.FindControl("noSuchItem"), nullptr);
    // An unknown name finds no control, and ApplyControl returns false for it rather than doing
    // anything.
    EXPECT_FALSE(window.ApplyControl("noSuchItem", true, true));

    // No project: the project's menus and items are hidden.
    for (const char* name : {"mnuSaveAs", "munSave", "mnuPCConnect", "mnuPrint", "mnuClose", "mnuExploreTop", "mnuView",
                             "mnuEdit", "mnuExportCEX"})
        EXPECT_FALSE(qobject_cast<QMenu*>(window.FindControl(name))
                         ? qobject_cast<QMenu*>(window.FindControl(name))->menuAction()->isVisible()
                         : qobject_cast<QAction*>(window.FindControl(name))->isVisible())
            << name;
    EXPECT_FALSE(window.actNewItem->isEnabled());
    EXPECT_FALSE(window.cmdNew->isEnabled());
    EXPECT_FALSE(window.mnuSiteDetails->isEnabled());

    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(window.mnuView->menuAction()->isVisible());
    EXPECT_TRUE(window.mnuExploreTop->menuAction()->isVisible());
    EXPECT_TRUE(window.munSave->isVisible());
    EXPECT_TRUE(window.mnuExportCEX->menuAction()->isVisible());
    EXPECT_TRUE(window.mnuSiteDetails->isEnabled());
    EXPECT_TRUE(window.actPCConnect->isEnabled());
    // A menu item that stands for an action follows its state.
    window.SetModified(true);
    // munSave and cmdSave follow actSave: on while the project is modified and off again once it
    // is saved.
    EXPECT_TRUE(window.munSave->isEnabled());
    EXPECT_TRUE(window.cmdSave->isEnabled());
    window.actSave->trigger();
    EXPECT_FALSE(window.munSave->isEnabled());
    EXPECT_FALSE(window.cmdSave->isEnabled());

    // The command state sets controls by name; sub-menus through their item.
    EXPECT_TRUE(window.ApplyControl("actNewItem", true, std::nullopt, std::nullopt, QStringLiteral("&New Panel..."),
                                    QStringLiteral("New|Add a new Panel")));
    // New2 and cmdNew take the state and caption given to actNewItem, as the File menu caption
    // check above relies on.
    EXPECT_TRUE(window.New2->isEnabled());
    EXPECT_EQ(window.New2->text(), QStringLiteral("&New Panel..."));
    EXPECT_TRUE(window.cmdNew->isEnabled());
    EXPECT_EQ(window.actNewItem->statusTip(), QStringLiteral("Add a new Panel"));
    // For a sub-menu the visibility goes to its menuAction, which hides the whole menu.
    EXPECT_TRUE(window.ApplyControl("mnuExploreTop", std::nullopt, false));
    EXPECT_FALSE(window.mnuExploreTop->menuAction()->isVisible());

    // A single-panel project has no zones, dial-up or action tools.
    window.OpenProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }), false);
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    // Opening a new project in the same window needs the command state worked out again before the
    // hidden tools are checked.
    window.UpdateCommandState();
    EXPECT_FALSE(window.cmdZones->isVisible());
    EXPECT_FALSE(window.tlbAction->isVisible());
    EXPECT_FALSE(window.mnuSens->isVisible());
    EXPECT_FALSE(window.mnuExportCEX->menuAction()->isVisible());
}

TEST(TfrmMainShell, StatusTextsAndTheMemoryErrorBox)
{
    MainWindowBench bench;
    TfrmMain& window = shownWindow(bench);
    window.ShowApplicationHint(QStringLiteral("New|Add a new Panel"));
    // Panel 0 shows the part of the hint after '|'.
    EXPECT_EQ(window.StatusText(0), QStringLiteral("Add a new Panel"));
    window.SetStatusPath(QStringLiteral("Site\\Panel 1"));
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Site\\Panel 1"));
    // An index past the status panels gives an empty string.
    EXPECT_EQ(window.StatusText(7), QString());
    EXPECT_EQ(window.StatusPanels[0]->minimumWidth(), 220);
    EXPECT_EQ(window.StatusPanels[3]->minimumWidth(), 190);
    // A long path stays inside its own panel; "Saved (Auto ON)" fits its panel.
    window.SetStatusPath(QStringLiteral("Harbour Road Depot\\Panel 01 - Main Entrance\\Loop 1\\001 - Optical Smoke Detector"));
    window.StatusPanels[2]->setText(QStringLiteral("Saved (Auto ON)"));
    window.resize(796, 598);
    QApplication::processEvents();
    window.statusBar()->layout()->activate();
    // The long path must end at or before the left edge of the next panel instead of spilling over
    // it.
    EXPECT_LE(window.StatusPanels[1]->geometry().right(), window.StatusPanels[2]->geometry().left());
    EXPECT_GE(window.StatusPanels[2]->width(),
              window.StatusPanels[2]->fontMetrics().horizontalAdvance(QStringLiteral("Saved (Auto ON)")));

    window.ShowMemoryError();
    // ShowMemoryError goes through the bench's prompts as exactly one error message.
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_TRUE(bench.prompts.last().startsWith(QStringLiteral("Memory / Data Error")));
    EXPECT_TRUE(bench.prompts.last().endsWith(QStringLiteral(
        "Corvex may be low on memory which can be increased using the options menu, or the disk may be full or write "
        "protected.")));
    EXPECT_EQ(&window.GetNetwork(), window.Network.get());
}

TEST(TfrmMainShell, ScreenshotWithASmallSiteOpen)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Hillside.qsn");
    TfrmMain& window = shownWindow(bench);
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    // The designed size, so the layout values checked below are those of the designed screen.
    window.resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
    // The site open down to the first loop, whose devices are listed.
    for (const char* key : {"A0", "B0", "B1", "J0"})
        window.TreeItemOfKey(key)->setExpanded(true);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C0"));
    window.TreeItemOfKey("C0")->setExpanded(true);
    window.TreeView->scrollToTop();
    QApplication::processEvents();
    ASSERT_GT(window.ListView->topLevelItemCount(), 1);
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        EXPECT_TRUE(window.ListView->topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString().startsWith(QLatin1Char('D')));
    // The path is built from the site, panel and loop names, each followed by a backslash.
    EXPECT_EQ(window.StatusText(1), QStringLiteral("Hillside\\Main Panel\\Loop 1\\"));

    // The designed layout: navigator 220 wide on the left, the bottom bar 200 high under the
    // content list, the tool bar at least 36 high, the five status panels.
    EXPECT_EQ(window.NavigatorWidth(), NavigatorShortNamesWidth);
    EXPECT_EQ(window.Splitter1->sizes().back(), TfrmMain::AddBarHeight);
    EXPECT_GE(window.tlbMain->height(), TfrmMain::ToolBarHeight);
    EXPECT_EQ(window.pnlmainaddbartop->text(),
              QStringLiteral("Double Click on an item to add it to the Config, or Drag and Drop to a new location"));
    EXPECT_EQ(window.pgcMain->count(), 3);
    EXPECT_EQ(window.lblNavigator->text(), QStringLiteral("Navigator"));

    // grab renders the window off screen, so the image matches the window size.
    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), window.size());
    // Saved outside the source tree, so a test run never leaves changed files behind.
    const QString file = QDir::temp().absoluteFilePath(
        QStringLiteral("main_window_shell_%1.png").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    QFile::remove(file);
    // Something is drawn: not one colour all over.
    const QRgb first = shot.pixel(0, 0);
    int differing = 0;
    // Samples every seventh pixel in both directions; more than 100 samples different from the
    // top-left one show that the window drew more than a blank fill.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            differing += shot.pixel(x, y) != first;
    EXPECT_GT(differing, 100);
}
