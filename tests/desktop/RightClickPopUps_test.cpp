// The main window's pop-ups opened by the right button on the desktop's own platform, a real
// press and release through the X server: the release of the press that opened the menu chooses
// nothing, even where it lands on a greyed item (Edit Settings on a loop), so the menu stays open
// without a word and its other items can be chosen. A greyed item clicked for itself still says
// why it cannot act.

#include "app/shell/QrMain.h"
#include "desktop/XDesktop.h"
#include "model/ItemKinds.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/QueuedInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Where the right button goes: the navigator's item, or the list's first row of rowLetter.
struct PopUpPlace {
    const char* name;
    char treeLetter;
    const char* treeCaption;
    char rowLetter; // 0: the navigator's item itself
    bool firstItemGreyed;
};

// The row under the right button and the widget it lies in; the press selects it, as a user's.
QTreeWidgetItem* rightClickRow(TfrmMain& window, const PopUpPlace& place, QTreeWidget*& view)
{
    QTreeWidgetItem* node = NavigatorItemOf(window, place.treeLetter, QString::fromLatin1(place.treeCaption));
    if (!node)
        return nullptr;
    window.TreeView->setCurrentItem(node);
    window.TreeView->scrollToItem(node);
    view = window.TreeView;
    if (!place.rowLetter)
        return node;
    view = window.ListView;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (ItemKeyLetter(RowKeyOf(window.ListView->topLevelItem(i))) == place.rowLetter)
            return window.ListView->topLevelItem(i);
    return nullptr;
}

// A real right click on the place; the pop-up it opened, or null.
QMenu* rightClickOn(TfrmMain& window, const PopUpPlace& place)
{
    QTreeWidget* view = nullptr;
    QTreeWidgetItem* row = rightClickRow(window, place, view);
    EXPECT_NE(row, nullptr) << "no row to click";
    if (!row)
        return nullptr;
    view->scrollToItem(row);
    XClick(view->viewport(), view->visualItemRect(row).center(), Qt::RightButton);
    EXPECT_TRUE(WaitUntil([] { return ShownMenu() != nullptr; })) << "no menu is open after the right click";
    RunQueuedCalls();
    return ShownMenu();
}

void closeEveryMenu()
{
    for (int i = 0; i < 4 && ShownMenu(); ++i) {
        QMenu* open = ShownMenu();
        XKeyClick(Qt::Key_Escape);
        WaitUntil([open] { return ShownMenu() != open; });
    }
}

TEST(RightClickPopUps, TheReleaseThatOpensAPopUpChoosesNothingAndItsItemsCanThenBeChosen)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    MainWindowBench bench;
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1200, 700);
    ASSERT_TRUE(ShowActive(window));
    const PopUpPlace places[] = {
        {"a loop in the navigator", KindLetter::Loop, "Loop 1", 0, true},
        {"a loop row of a panel's list", KindLetter::Panel, "Main Panel", KindLetter::Loop, true},
        {"a device row while its loop is selected", KindLetter::Loop, "Loop 1", KindLetter::Device, false},
    };
    for (const PopUpPlace& place : places) {
        SCOPED_TRACE(place.name);
        bench.prompts.clear();
        QMenu* menu = rightClickOn(window, place);
        EXPECT_TRUE(bench.prompts.shown.empty()) << "said: " << bench.prompts.last().toStdString();
        ASSERT_NE(menu, nullptr) << "the menu closed as it opened";
        ASSERT_FALSE(menu->actions().isEmpty());
        QAction* first = menu->actions().front();
        EXPECT_EQ(first->isEnabled(), !place.firstItemGreyed) << first->text().toStdString();
        // Another item is chosen by a click of its own: the loop's operations open, the list's
        // Delete answers (asks, or says why not).
        QAction* chosen = place.rowLetter ? window.mnuPopDelete : window.mnuLoopOperations->menuAction();
        ASSERT_TRUE(menu->actions().contains(chosen));
        XClick(menu, menu->actionGeometry(chosen).center());
        if (place.rowLetter) {
            EXPECT_TRUE(WaitUntil([&] {
                RunQueuedCalls();
                return !bench.prompts.shown.empty();
            })) << "Delete did not answer";
            EXPECT_FALSE(bench.prompts.last().startsWith(QLatin1String("Edit Settings")))
                << bench.prompts.last().toStdString();
        } else {
            EXPECT_TRUE(WaitUntil([&] { return ShownMenu() == window.mnuLoopOperations; }))
                << "Loop Operations did not open";
        }
        closeEveryMenu();
        if (!place.firstItemGreyed)
            continue;
        // Clicked for itself, the greyed item says why, once.
        bench.prompts.clear();
        menu = rightClickOn(window, place);
        ASSERT_NE(menu, nullptr);
        const QString why = first->statusTip();
        XClick(menu, menu->actionGeometry(first).center());
        EXPECT_TRUE(WaitUntil([&] {
            RunQueuedCalls();
            return !bench.prompts.shown.empty();
        })) << "the greyed item, clicked, said nothing";
        EXPECT_EQ(bench.prompts.texts(), std::vector<QString>{why});
        EXPECT_EQ(ShownMenu(), nullptr);
        closeEveryMenu();
    }
    window.close();
}

} // namespace
