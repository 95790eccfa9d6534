// The main window as a screen reader and the keyboard meet it: the way into the content view
// says nothing meaningless, the navigator, the content list and the palette say their current
// item as it changes, and the bottom bar's pages are met by Tab.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/MessageKind.h"
#include "support/gui/QueuedInput.h"
#include "support/NavigatorSite.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ScreenReader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainScreenReaderTest : public ::testing::Test {
protected:
    TfrmMain& open()
    {
        TfrmMain& window = bench.openShown("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        window.activateWindow();
        QApplication::processEvents();
        return window;
    }
    MainWindowBench bench;
};

// What a listener is told on the way from the window to a control: each container between that
// a reader names by its role ("layered pane"), with the name it has.
std::vector<std::string> spokenOnTheWay(QWidget& control)
{
    std::vector<std::string> said;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&control);
    for (QAccessibleInterface* up = face ? face->parent() : nullptr; up && up->role() != QAccessible::Window &&
                                                                     up->role() != QAccessible::Dialog;
         up = up->parent())
        if (up->role() == QAccessible::LayeredPane && up->text(QAccessible::Name).trimmed().isEmpty())
            said.push_back("an unnamed layered pane (" +
                           std::string(up->object() ? up->object()->metaObject()->className() : "?") + ")");
    return said;
}

TEST_F(MainScreenReaderTest, TheWayIntoTheViewsSaysNoNamelessLayeredPane)
{
    TfrmMain& window = open();
    for (QWidget* view : std::vector<QWidget*>{window.ListView, window.lvwIcons, window.lstAdd, window.TreeView}) {
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_EQ(spokenOnTheWay(*view), std::vector<std::string>{});
    }
}

// Each view, moved through by the keyboard, says its new current item: the focus goes to the
// item (the reader says its name) and the selection follows it.
TEST_F(MainScreenReaderTest, TheViewsSayTheirCurrentItemAsTheKeysMoveIt)
{
    TfrmMain& window = open();
    ASSERT_GT(window.TreeView->topLevelItemCount(), 0);
    window.TreeView->setCurrentItem(window.TreeView->topLevelItem(0));
    QApplication::processEvents();
    struct Case {
        const char* name;
        QAbstractItemView* view;
        Qt::Key key;
        std::function<QString()> current; // the text of the current item
    };
    const Case cases[] = {
        {"navigator", window.TreeView, Qt::Key_Down,
         [&] { return window.TreeView->currentItem() ? window.TreeView->currentItem()->text(0) : QString(); }},
        {"content list", window.ListView, Qt::Key_Down,
         [&] { return window.ListView->currentItem() ? window.ListView->currentItem()->text(0) : QString(); }},
        {"items to add", window.lstAdd, Qt::Key_Right,
         [&] { return window.lstAdd->currentItem() ? window.lstAdd->currentItem()->text() : QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.view->model()->rowCount(), 1) << "nothing to move through";
        if (c.view == window.lstAdd)
            window.pgcMain->setCurrentWidget(window.lstAdd);
        c.view->setFocus();
        c.view->setCurrentIndex(c.view->model()->index(0, 0));
        QApplication::processEvents();
        ScreenReaderListener reader;
        const QString before = c.current();
        QTest::keyClick(c.view, c.key);
        const QString now = c.current();
        ASSERT_NE(now, before) << "the key did not move the current item";
        const std::vector<HeardUpdate> focus = reader.Of(c.view, QAccessible::Focus);
        ASSERT_FALSE(focus.empty()) << "the new current item is not told";
        EXPECT_GE(focus.back().Child, 0) << "the focus is told of the view, not of its item";
        EXPECT_EQ(focus.back().ChildName.trimmed(), now.trimmed());
        EXPECT_FALSE(now.trimmed().isEmpty());
        bool selected = false;
        for (const HeardUpdate& update : reader.Heard())
            selected = selected || (update.Object == c.view && update.Child >= 0 &&
                                    (update.Type == QAccessible::Selection || update.Type == QAccessible::SelectionAdd));
        EXPECT_TRUE(selected) << "the selection of the item is not told";
    }
}

// The bottom bar's pages (Items, Notes, Web) are met by Tab: their tab bar is a stop, read as a
// list of the pages by their names.
TEST_F(MainScreenReaderTest, TabReachesTheBottomBarsPages)
{
    TfrmMain& window = open();
    QTabBar* pages = window.pgcMain->tabBar();
    window.TreeView->setFocus();
    QApplication::processEvents();
    bool reached = false;
    for (int i = 0; i < 40 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == pages;
    }
    ASSERT_TRUE(reached) << "Tab never stops on the Items, Notes and Web pages";
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pages);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PageTabList);
    ASSERT_GE(face->childCount(), 3);
    QStringList named;
    for (int i = 0; i < 3; ++i)
        named << face->child(i)->text(QAccessible::Name);
    EXPECT_EQ(named, (QStringList{QStringLiteral("Items"), QStringLiteral("Notes"), QStringLiteral("Web")}));
    EXPECT_EQ(pages->currentIndex(), 0);
    // The arrow keys turn the pages there.
    QTest::keyClick(pages, Qt::Key_Right);
    EXPECT_EQ(window.pgcMain->currentIndex(), 1);
}

// The palette is filled again for each item chosen in the navigator, with no entry current. Tab
// into it tells the list before any entry of it, as a reader follows the focus into a list: an
// entry told first (made current by the focus coming in), then the list, then the entry again
// left the reader silent until the next key.
TEST_F(MainScreenReaderTest, TabIntoThePaletteFilledAgainTellsTheListBeforeItsEntry)
{
    TfrmMain& window = open();
    window.TreeView->setFocus(Qt::TabFocusReason);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C0"));
    QApplication::processEvents();
    ASSERT_GT(window.lstAdd->count(), 1);
    QTabBar* pages = window.pgcMain->tabBar();
    pages->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ScreenReaderListener reader;
    QTest::keyClick(pages, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window.lstAdd) << "Tab from the pages does not reach the palette";
    ASSERT_NE(window.lstAdd->currentItem(), nullptr);
    const std::vector<HeardUpdate> focus = reader.Of(window.lstAdd, QAccessible::Focus);
    ASSERT_FALSE(focus.empty()) << "the palette's focus is not told";
    EXPECT_EQ(focus.front().Child, -1) << "the entry " << focus.front().ChildName.toStdString()
                                       << " is told before the list has the focus";
    std::vector<int> told;
    for (const HeardUpdate& update : focus)
        told.push_back(update.Child);
    EXPECT_LE(told.size(), 2u) << ::testing::PrintToString(told);
}

} // namespace

namespace {

// The updates that tell a reader a control was turned off or on, or shown or hidden.
std::vector<std::string> offOnAndShown(const ScreenReaderListener& reader)
{
    std::vector<std::string> told;
    for (const HeardUpdate& heard : reader.Heard()) {
        const bool offOrOn = heard.Type == QAccessible::StateChanged && heard.Changed.disabled;
        const bool shownOrHidden = heard.Type == QAccessible::ObjectShow || heard.Type == QAccessible::ObjectHide;
        if (!offOrOn && !shownOrHidden)
            continue;
        const QObject* object = heard.Object;
        const std::string name = object ? object->metaObject()->className() + std::string(" ") +
                                               object->objectName().toStdString()
                                         : std::string("?");
        if (object && qobject_cast<const QWidget*>(object) && static_cast<const QWidget*>(object)->isWindow())
            continue; // the please-wait window of the open
        // A view's scroll bar comes and goes with what the view holds.
        if (shownOrHidden && object && (qobject_cast<const QScrollBar*>(object) ||
                                        object->objectName().startsWith(QStringLiteral("qt_scrollarea_"))))
            continue;
        told.push_back((offOrOn ? "on/off " : "shown/hidden ") + name);
    }
    return told;
}

// One project opened over another: the commands, the navigator, the notes and the add bar keep
// their state through the swap. Turned off at the close and on again at the open, each told a
// reader twice (over a hundred updates in two seconds, Orca's queue flooded); a failed open
// over an open still ends with the window of no project.
TEST_F(MainScreenReaderTest, AProjectOpenedOverAnotherLeavesItsControlsAlone)
{
    const std::string second = bench.makeProject("Other.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
    const std::string broken = bench.projectPath("Broken.qsn");
    {
        std::ofstream out(broken, std::ios::binary);
        out << "not a project";
    }
    TfrmMain& window = open();
    ASSERT_TRUE(window.Project().IsOpen());
    const bool saveEnabled = window.actSave->isEnabled();
    {
        ScreenReaderListener reader;
        window.OpenProject(second, false);
        RunQueuedCalls();
        ASSERT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(offOnAndShown(reader), std::vector<std::string>{});
    }
    EXPECT_TRUE(window.TreeView->isEnabled());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("txtnotes"))->isEnabled());
    EXPECT_EQ(window.actSave->isEnabled(), saveEnabled);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Other")));

    window.OpenProject(broken, false);
    RunQueuedCalls();
    ASSERT_FALSE(window.Project().IsOpen());
    EXPECT_FALSE(bench.prompts.messages(MessageKind::Error).empty());
    EXPECT_FALSE(window.TreeView->isEnabled());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("txtnotes"))->isEnabled());
    EXPECT_FALSE(window.mnuClose->isEnabled());
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("Other")));
    EXPECT_EQ(window.ListView->headerItem()->text(0), QStringLiteral("Recent Files"));
}

} // namespace
