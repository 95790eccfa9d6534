// One command, every hand, on the desktop's own platform and through the X server: for each
// selection command and each kind of row (the navigator's item with the focus there, a row of
// the content list with the focus in the list, and a row still selected in the list with the
// focus moved back to the navigator, where the command is the navigator's item's), the right
// button's pop-up item chosen by a click, the menu bar's item reached by Alt, the arrows and
// Return, the tool bar's button clicked and the short cut typed show one state and one reason,
// and lead to one outcome. Where the command can act every hand brings the same window or
// question; where it is greyed the hand rests on it with the reason in the status bar (the
// arrows light the greyed item), says that reason and changes nothing. An outcome is what the
// hand brought, each thing once: a window shown again or a key's repeat is the same outcome, not
// a second one.

#include "app/shell/QrMain.h"
#include "desktop/XDesktop.h"
#include "model/ItemKinds.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/CommandHands.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/QueuedInput.h"
#include "widgets/ShowModal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// A kind of row: the navigator's item of treeLetter whose caption holds treeCaption, the focus
// left in the navigator; or the first row of rowLetter in that item's content list, the focus in
// the list, or (fromNavigator) moved back to the navigator by its pop-up, opened on the item and
// closed with Escape, the row still selected.
struct DeskHandsRow {
    const char* name;
    char treeLetter;
    const char* treeCaption;
    char rowLetter; // 0: the navigator's item itself
    bool fromNavigator = false;
};

// Whether the row's commands are given from the content list (its pop-up, the focus there).
bool deskHandsInList(const DeskHandsRow& row)
{
    return row.rowLetter && !row.fromNavigator;
}

// The navigator's rows come first: a row given from the navigator shows and brings what its
// navigator's item alone does (Delete from the navigator's pop-up deleted the list's row).
const DeskHandsRow DeskHandsRows[] = {
    {"the site in the navigator", KindLetter::Site, "", 0},
    {"a panel in the navigator", KindLetter::Panel, "Main Panel", 0},
    {"a panel row of the site's list", KindLetter::Site, "", KindLetter::Panel},
    {"a loop in the navigator", KindLetter::Loop, "Loop 1", 0},
    {"a loop row of a panel's list", KindLetter::Panel, "Main Panel", KindLetter::Loop},
    {"a device in the navigator", KindLetter::Device, "", 0},
    {"a device row of a loop's list", KindLetter::Loop, "Loop 1", KindLetter::Device},
    {"a point row of a device's list", KindLetter::Device, "", KindLetter::SubDevice},
    {"an I/O module in the navigator", KindLetter::IOModule, "", 0},
    {"an I/O module row of a panel's list", KindLetter::Panel, "Main Panel", KindLetter::IOModule},
    {"a channel row of a module's list", KindLetter::IOModule, "", KindLetter::IOChannel},
    {"a panel I/O point row of its folder's list", KindLetter::PanelIOFolder, "", KindLetter::PanelIOPoint},
    {"a cause and effect in the navigator", KindLetter::Action, "", 0},
    {"a cause and effect row of its folder's list", KindLetter::CEFolder, "", KindLetter::Action},
    {"a zone row of a cause's list", KindLetter::ActionCause, "", KindLetter::ActionInZone},
    {"a loop point row of a cause's list", KindLetter::ActionCause, "", KindLetter::ActionInLoopPoint},
    {"a channel row of a cause's list", KindLetter::ActionCause, "", KindLetter::ActionInIOChannel},
    {"a panel row selected, the site's pop-up in the navigator", KindLetter::Site, "", KindLetter::Panel, true},
    {"a loop row selected, its panel's pop-up in the navigator", KindLetter::Panel, "Main Panel", KindLetter::Loop,
     true},
    {"a device row selected, its loop's pop-up in the navigator", KindLetter::Loop, "Loop 1", KindLetter::Device, true},
    {"a point row selected, its device's pop-up in the navigator", KindLetter::Device, "", KindLetter::SubDevice, true},
};

QTreeWidgetItem* deskHandsListRow(TfrmMain& window, char letter)
{
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (ItemKeyLetter(RowKeyOf(window.ListView->topLevelItem(i))) == letter)
            return window.ListView->topLevelItem(i);
    return nullptr;
}

std::string deskHandsListKeys(TfrmMain& window)
{
    std::string keys;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        keys += RowKeyOf(window.ListView->topLevelItem(i)) + " ";
    return keys;
}

// A real left click on the row, scrolled into sight first.
void deskHandsLeftClick(QTreeWidget& view, QTreeWidgetItem* item)
{
    view.scrollToItem(item);
    XClick(view.viewport(), view.visualItemRect(item).center());
}

// Whether the row is selected as the table wants it, the focus on its side.
bool deskHandsSelected(TfrmMain& window, const DeskHandsRow& row, const QTreeWidgetItem* node)
{
    if (!node || window.TreeView->currentItem() != node || !window.isActiveWindow())
        return false;
    if (!row.rowLetter)
        return window.TreeView->hasFocus();
    const QList<QTreeWidgetItem*> selected = window.ListView->selectedItems();
    return (row.fromNavigator ? window.TreeView->hasFocus() : window.ListView->hasFocus()) && selected.size() == 1 &&
           ItemKeyLetter(RowKeyOf(selected.front())) == row.rowLetter;
}

void deskHandsCloseMenus();

// The focus back in the navigator as a user moves it there without clicking another item away
// from the list's row: the navigator's pop-up opened on its item and closed with Escape. The
// button is pressed off the item's middle, where the pop-up's hand presses next, or the two
// presses would be one double click, which opens no pop-up.
bool deskHandsFocusNavigator(TfrmMain& window, QTreeWidgetItem* node)
{
    window.TreeView->scrollToItem(node);
    const QRect on = window.TreeView->visualItemRect(node);
    XClick(window.TreeView->viewport(), QPoint(on.left() + on.width() / 5, on.center().y()), Qt::RightButton);
    if (!WaitUntil([&] { return ShownMenu() == window.mnuPopTreeView; })) {
        ADD_FAILURE() << "the right button opened no pop-up in the navigator";
        deskHandsCloseMenus();
        return false;
    }
    deskHandsCloseMenus();
    return WaitUntil([&] { return !ShownMenu() && window.TreeView->hasFocus(); });
}

// Selects the row with the left button, as a user does, unless it is selected so already.
bool deskHandsSelect(TfrmMain& window, const DeskHandsRow& row)
{
    QTreeWidgetItem* node = NavigatorItemOf(window, row.treeLetter, QString::fromLatin1(row.treeCaption));
    if (!node) {
        ADD_FAILURE() << "no navigator item " << row.treeLetter;
        return false;
    }
    if (deskHandsSelected(window, row, node))
        return true;
    deskHandsLeftClick(*window.TreeView, node);
    if (!WaitUntil([&] { return window.TreeView->currentItem() == node && window.TreeView->hasFocus(); })) {
        ADD_FAILURE() << "the click did not select the navigator's item";
        return false;
    }
    if (!row.rowLetter)
        return true;
    if (!WaitUntil([&] { return deskHandsListRow(window, row.rowLetter) != nullptr; })) {
        ADD_FAILURE() << "no row " << row.rowLetter << " in the list: " << deskHandsListKeys(window);
        return false;
    }
    deskHandsLeftClick(*window.ListView, deskHandsListRow(window, row.rowLetter));
    if (row.fromNavigator && (!WaitUntil([&] { return window.ListView->hasFocus(); }) ||
                              !deskHandsFocusNavigator(window, node))) {
        ADD_FAILURE() << "the focus did not go back to the navigator";
        return false;
    }
    const bool selected = WaitUntil([&] { return deskHandsSelected(window, row, node); });
    EXPECT_TRUE(selected) << "the click did not select the list's row";
    return selected;
}

void deskHandsCloseMenus()
{
    for (int i = 0; i < 4 && ShownMenu(); ++i) {
        QMenu* open = ShownMenu();
        XKeyClick(Qt::Key_Escape);
        WaitUntil([open] { return ShownMenu() != open; });
    }
}

// One hand's state: enabled, and greyed its reason.
struct DeskHandState {
    std::string hand;
    bool enabled = false;
    QString why;
};

DeskHandState deskHandsStateOf(const char* hand, const QAction* item)
{
    return {hand, item->isEnabled(), item->isEnabled() ? QString() : item->statusTip()};
}

// What a hand brought, each thing once.
struct DeskHandOutcome {
    std::set<std::string> windows; // each window opened, by its class and title
    std::set<QString> questions;
    std::set<QString> messages;
    std::string change; // what changed in the project, empty for nothing
    bool operator==(const DeskHandOutcome&) const = default;
    bool empty() const { return windows.empty() && questions.empty() && messages.empty() && change.empty(); }
};

std::string deskHandsDescribe(const DeskHandOutcome& outcome)
{
    std::string text = outcome.change.empty() ? "nothing changed" : "changed: " + outcome.change;
    for (const std::string& window : outcome.windows)
        text += ", window " + window;
    for (const QString& question : outcome.questions)
        text += ", asked \"" + question.toStdString() + "\"";
    for (const QString& message : outcome.messages)
        text += ", said \"" + message.toStdString() + "\"";
    return text;
}

// A failed comparison names what each hand brought.
void PrintTo(const DeskHandOutcome& outcome, std::ostream* out)
{
    *out << deskHandsDescribe(outcome);
}

// What a change to the project shows: the save it asks for and the list's rows, counted by kind.
struct DeskHandsShape {
    bool modified = false;
    std::map<std::string, int> counts;
};

DeskHandsShape deskHandsShapeOf(TfrmMain& window)
{
    DeskHandsShape shape;
    shape.modified = window.actSave->isEnabled();
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        ++shape.counts[std::string(1, ItemKeyLetter(RowKeyOf(window.ListView->topLevelItem(i))))];
    return shape;
}

std::string deskHandsChange(const DeskHandsShape& before, const DeskHandsShape& after)
{
    std::string change = after.modified && !before.modified ? "modified" : "";
    std::map<std::string, int> counts = before.counts;
    for (const auto& [kind, count] : after.counts)
        counts[kind] -= count;
    for (const auto& [kind, fewer] : counts)
        if (fewer != 0)
            change += " list rows " + kind + " " + std::to_string(-fewer);
    return change;
}

// Runs the hand (false: it found nothing to reach) and gathers what it brought once it brought
// anything; each window it opened is closed at once, each question answered No.
bool deskHandsRun(MainWindowBench& bench, TfrmMain& window, const std::function<bool()>& hand, DeskHandOutcome& outcome)
{
    bench.prompts.clear();
    bench.prompts.unscriptedAnswer = PromptAnswer::No;
    const DeskHandsShape before = deskHandsShapeOf(window);
    {
        const ModalHookOverride hook([&outcome](QDialog& dialog) {
            outcome.windows.insert(std::string(dialog.metaObject()->className()) + " \"" +
                                   dialog.windowTitle().toStdString() + "\"");
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        });
        if (!hand())
            return false;
        const bool answered = WaitUntil([&] {
            RunQueuedCalls();
            return !outcome.windows.empty() || !bench.prompts.shown.empty() ||
                   !deskHandsChange(before, deskHandsShapeOf(window)).empty();
        });
        EXPECT_TRUE(answered) << "the hand brought nothing: no window, no question, no word, no change";
        RunQueuedCalls();
    }
    for (const ScriptedPrompts::Shown& shown : bench.prompts.shown)
        (shown.kind == ScriptedPrompts::Kind::Message ? outcome.messages : outcome.questions).insert(shown.text);
    deskHandsCloseMenus();
    outcome.change = deskHandsChange(before, deskHandsShapeOf(window));
    return true;
}

// Waits until the status bar shows why (a greyed command's reason, where the hand rests).
void deskHandsExpectStatus(TfrmMain& window, const QString& why, const char* where)
{
    EXPECT_TRUE(WaitUntil([&] { return window.StatusText(0) == why; }))
        << where << ": the status bar says \"" << window.StatusText(0).toStdString() << "\", not \""
        << why.toStdString() << "\"";
}

// The pointer rests away from every command first, so that it enters the next one afresh.
void deskHandsPointAway(TfrmMain& window)
{
    XPointAt(window.statusBar(), QPoint(window.statusBar()->width() / 2, window.statusBar()->height() / 2));
}

// The pop-up's menu (itself or a submenu) that holds item.
QMenu* deskHandsHolder(QMenu* popUp, QAction* item)
{
    for (QObject* holder : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && (menu == popUp || menu->parent() == popUp))
            return menu;
    return nullptr;
}

// The right button on the selected row (its release chooses nothing), then the item clicked,
// its submenu opened by a click first; greyed, the pointer rests on it before. False where the
// pop-up does not show the item (a command this kind's pop-up does not offer).
bool deskHandsByPopUp(TfrmMain& window, const DeskHandsRow& row, QAction* item, std::vector<DeskHandState>& states)
{
    const bool inList = deskHandsInList(row);
    QTreeWidget* view = inList ? window.ListView : window.TreeView;
    QTreeWidgetItem* at = inList ? view->selectedItems().value(0) : view->currentItem();
    if (!at) {
        ADD_FAILURE() << "nothing selected to right-click";
        return false;
    }
    view->scrollToItem(at);
    XClick(view->viewport(), view->visualItemRect(at).center(), Qt::RightButton);
    QMenu* popUp = inList ? window.pmnuList : window.mnuPopTreeView;
    if (!WaitUntil([&] { return ShownMenu() == popUp; })) {
        ADD_FAILURE() << "the right button opened no pop-up";
        deskHandsCloseMenus();
        return false;
    }
    RunQueuedCalls();
    QMenu* holder = deskHandsHolder(popUp, item);
    if (!holder || !item->isVisible() || (holder != popUp && !holder->menuAction()->isVisible())) {
        deskHandsCloseMenus();
        return false;
    }
    states.push_back(deskHandsStateOf("pop-up", item));
    if (holder != popUp) {
        XClick(popUp, popUp->actionGeometry(holder->menuAction()).center());
        if (!WaitUntil([&] { return ShownMenu() == holder; })) {
            ADD_FAILURE() << "the submenu did not open";
            deskHandsCloseMenus();
            return false;
        }
    }
    const QPoint on = holder->actionGeometry(item).center();
    if (!item->isEnabled()) {
        XPointAt(holder, on);
        deskHandsExpectStatus(window, item->statusTip(), "the pop-up's item");
    }
    XClick(holder, on);
    return true;
}

// The menu bar's menu that holds item, and the letter Alt opens it with.
QMenu* deskHandsTopMenu(TfrmMain& window, QAction* item, Qt::Key& letter)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (!top->menu() || !top->menu()->actions().contains(item))
            continue;
        const QString text = top->text();
        const qsizetype mark = text.indexOf(QLatin1Char('&'));
        const QChar marked = mark >= 0 && mark + 1 < text.size() ? text.at(mark + 1).toUpper() : QChar();
        letter = marked >= QLatin1Char('A') && marked <= QLatin1Char('Z')
                     ? static_cast<Qt::Key>(Qt::Key_A + (marked.unicode() - 'A'))
                     : Qt::Key_unknown;
        return top->menu();
    }
    return nullptr;
}

// Alt and the menu's letter open the menu, Down walks to the item, which is lit there, greyed or
// not, with its reason in the status bar; Return chooses it.
bool deskHandsByMenuBar(TfrmMain& window, QAction* item)
{
    Qt::Key letter = Qt::Key_unknown;
    QMenu* menu = deskHandsTopMenu(window, item, letter);
    if (!menu || letter == Qt::Key_unknown) {
        ADD_FAILURE() << "no menu of the menu bar holds the item, or its title has no letter";
        return false;
    }
    XKeyClick(letter, Qt::AltModifier);
    if (!WaitUntil([&] { return ShownMenu() == menu; })) {
        ADD_FAILURE() << "Alt and the letter opened no menu";
        deskHandsCloseMenus();
        return false;
    }
    for (int step = 0; step <= menu->actions().size() && menu->activeAction() != item; ++step)
        XKeyClick(Qt::Key_Down);
    if (menu->activeAction() != item) {
        ADD_FAILURE() << "the arrows never lit the item";
        deskHandsCloseMenus();
        return false;
    }
    if (!item->isEnabled())
        deskHandsExpectStatus(window, item->statusTip(), "the menu's item lit by the arrows");
    XKeyClick(Qt::Key_Return);
    return true;
}

// The tool bar's button clicked; greyed, the pointer rests on it before.
bool deskHandsByToolBar(TfrmMain& window, QAction* action, std::vector<DeskHandState>& states)
{
    auto* button = qobject_cast<QToolButton*>(window.tlbMain->widgetForAction(action));
    if (!button || !button->isVisible()) {
        ADD_FAILURE() << "the tool bar shows no button";
        return false;
    }
    states.push_back({"tool bar", button->isEnabled(), button->isEnabled() ? QString() : button->statusTip()});
    if (!button->isEnabled()) {
        states.push_back({"tool bar's tip", false, button->toolTip()});
        deskHandsPointAway(window);
        XPointAt(button, button->rect().center());
        deskHandsExpectStatus(window, button->statusTip(), "the tool bar's button");
    }
    XClick(button, button->rect().center());
    deskHandsPointAway(window);
    return true;
}

bool deskHandsByKey(QAction* action)
{
    const QKeyCombination key = action->shortcut()[0];
    XKeyClick(key.key(), key.keyboardModifiers());
    return true;
}

// The suite's one window, shown on the test's own X server with the keys' repeat off, kept for
// every case.
struct DeskHandsDesk {
    NoKeyRepeat noRepeat;
    MainWindowBench bench;
    TfrmMain* window = nullptr;
    std::string project;

    // The project as saved again, after a hand changed it, so that the next hand starts where
    // this one did.
    void reopen()
    {
        window->SetModified(false);
        window->CloseProject();
        window->OpenProject(project, false);
        window->activateWindow();
        EXPECT_TRUE(WaitUntil([this] { return window->isActiveWindow() && window->TreeView->topLevelItemCount() > 0; }))
            << "the project did not open again";
    }
};

class CommandHandsOnDesktop : public ::testing::Test {
protected:
    static void TearDownTestSuite() { s_desk.reset(); }

    static DeskHandsDesk* desk()
    {
        if (!s_desk) {
            s_desk = std::make_unique<DeskHandsDesk>();
            MainWindowBench& bench = s_desk->bench;
            s_desk->project = bench.makeProject("Site.qsn", [](TNetwork& network) {
                BuildSmallSite(network);
                SetCECountsFromLists(network);
            });
            TfrmMain& window = bench.openProject(s_desk->project);
            window.resize(1200, 760);
            if (!ShowActive(window))
                return nullptr;
            s_desk->window = &window;
        }
        return s_desk->window ? s_desk.get() : nullptr;
    }

    static inline std::unique_ptr<DeskHandsDesk> s_desk;
};

} // namespace

TEST_F(CommandHandsOnDesktop, EveryHandOfACommandOnEveryKindOfRowShowsOneStateAndLeadsToOneOutcome)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    DeskHandsDesk* shown = desk();
    ASSERT_NE(shown, nullptr) << "the main window was not shown";
    MainWindowBench& bench = shown->bench;
    TfrmMain& window = *shown->window;
    bool greyedMet = false;
    bool enabledMet = false;
    // What each command showed and brought on each navigator's item alone.
    std::map<std::string, std::pair<DeskHandState, DeskHandOutcome>> onNavigatorItem;
    for (const DeskHandsRow& row : DeskHandsRows) {
        for (const HandsCommand& command : HandsCommands) {
            SCOPED_TRACE(std::string(row.name) + ": " + command.name);
            std::vector<DeskHandState> states;
            std::vector<std::pair<std::string, DeskHandOutcome>> outcomes;
            const auto hand = [&](const char* name, const std::function<bool()>& reach) {
                if (!deskHandsSelect(window, row))
                    return;
                DeskHandOutcome outcome;
                if (deskHandsRun(bench, window, reach, outcome))
                    outcomes.emplace_back(name, outcome);
                if (!outcome.change.empty())
                    shown->reopen();
            };
            if (!deskHandsSelect(window, row))
                continue;
            QAction* menuItem = window.*command.menuItem;
            states.push_back(deskHandsStateOf("menu", menuItem));
            if (QAction* TfrmMain::*popUp = deskHandsInList(row) ? command.listPopUp : command.treePopUp)
                hand("pop-up", [&] { return deskHandsByPopUp(window, row, window.*popUp, states); });
            hand("menu bar", [&] { return deskHandsByMenuBar(window, menuItem); });
            if (command.toolButton)
                hand("tool bar", [&] { return deskHandsByToolBar(window, window.*command.toolButton, states); });
            if (command.keyed)
                hand("short cut", [&] {
                    states.push_back(deskHandsStateOf("key's action", window.*command.keyed));
                    return deskHandsByKey(window.*command.keyed);
                });
            ExpectHandsAgree(states);
            const DeskHandState& first = states.front();
            greyedMet = greyedMet || !first.enabled;
            enabledMet = enabledMet || first.enabled;
            ASSERT_FALSE(outcomes.empty());
            for (const auto& [name, outcome] : outcomes) {
                if (first.enabled) {
                    EXPECT_FALSE(outcome.empty()) << name << ": enabled, it did nothing";
                    EXPECT_EQ(outcome, outcomes.front().second)
                        << name << ": " << deskHandsDescribe(outcome) << "; the " << outcomes.front().first << ": "
                        << deskHandsDescribe(outcomes.front().second);
                } else {
                    DeskHandOutcome says;
                    says.messages.insert(first.why);
                    EXPECT_EQ(outcome, says) << name << ": " << deskHandsDescribe(outcome);
                }
            }
            const std::string item = std::string(1, row.treeLetter) + row.treeCaption + " / " + command.name;
            if (!row.rowLetter)
                onNavigatorItem[item] = {first, outcomes.front().second};
            if (!row.fromNavigator)
                continue;
            const auto alone = onNavigatorItem.find(item);
            ASSERT_NE(alone, onNavigatorItem.end()) << "the table has no row of the navigator's item alone";
            EXPECT_EQ(first.enabled, alone->second.first.enabled) << "against the navigator's item alone";
            EXPECT_EQ(first.why.toStdString(), alone->second.first.why.toStdString()) << "against the navigator's item alone";
            EXPECT_EQ(outcomes.front().second, alone->second.second)
                << deskHandsDescribe(outcomes.front().second)
                << "; the navigator's item alone: " << deskHandsDescribe(alone->second.second);
        }
    }
    EXPECT_TRUE(greyedMet);
    EXPECT_TRUE(enabledMet);
}
