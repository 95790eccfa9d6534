// One command, every hand: the menu bar's item, the pop-up of the side that has the focus (the
// navigator's or the content list's), the tool bar's button and the short cut show one state and
// one reason for each kind of selection, and the key does what the menu item does or says that
// reason. Edit Settings on a loop row of a panel's list was greyed with its reason in the list's
// pop-up, but enabled and silent from the tool bar, the Edit menu and Ctrl+E. Given from the
// navigator (its pop-up, or the focus there) with a row still selected in the content list, a
// command shows, says and does what it does on the navigator's item alone: Delete from the
// navigator's pop-up deleted the list's row. And no key has two owners: Ctrl+S with the menu bar
// holding the focus was ambiguous and saved nothing.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/ItemKinds.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/CommandHands.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/QueuedInput.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/ShowModal.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

void handsClick(QTreeWidget& view, QTreeWidgetItem* item)
{
    view.scrollToItem(item);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(item).center());
}

// A kind of selection: the navigator's item clicked, then the first list row of rowLetter after
// `skip` of them, and the focus left in the list (listFocus) or given back to the navigator.
struct HandsSelection {
    const char* name;
    char letter;
    const char* caption;
    char rowLetter;
    int skip;
    bool listFocus;
};

void makeSelection(TfrmMain& window, const HandsSelection& selection)
{
    QTreeWidgetItem* node = NavigatorItemOf(window, selection.letter, QString::fromLatin1(selection.caption));
    ASSERT_NE(node, nullptr);
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    handsClick(*window.TreeView, node);
    window.TreeView->setFocus();
    if (!selection.rowLetter)
        return;
    int skip = selection.skip;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = window.ListView->topLevelItem(i);
        if (ItemKeyLetter(RowKeyOf(row)) != selection.rowLetter || skip-- > 0)
            continue;
        handsClick(*window.ListView, row);
        ASSERT_TRUE(row->isSelected());
        if (!selection.listFocus)
            window.TreeView->setFocus();
        return;
    }
    FAIL() << "no row " << selection.rowLetter << " in the list";
}

// One hand's state: enabled, and greyed its reason (the status text, or a button's tip too).
struct HandState {
    std::string hand;
    bool enabled = false;
    QString why;
};

// The pop-up of the side that has the focus, opened as the right button or the menu key opens it.
QMenu* openFocusedPopUp(TfrmMain& window, bool list)
{
    QWidget* viewport = list ? window.ListView->viewport() : window.TreeView->viewport();
    QTreeWidget* view = list ? window.ListView : window.TreeView;
    QTreeWidgetItem* at = list ? view->selectedItems().value(0) : view->currentItem();
    const QPoint place = at ? view->visualItemRect(at).center() : QPoint(5, 5);
    QContextMenuEvent context(QContextMenuEvent::Mouse, place, viewport->mapToGlobal(place));
    QApplication::sendEvent(viewport, &context);
    QMenu* menu = list ? window.pmnuList : window.mnuPopTreeView;
    EXPECT_TRUE(menu->isVisible()) << "the pop-up did not open";
    return menu;
}

std::vector<HandState> handsOf(TfrmMain& window, const HandsCommand& command, bool list)
{
    std::vector<HandState> hands;
    const auto item = [&hands](const char* hand, QAction* action) {
        hands.push_back({hand, action->isEnabled(), action->isEnabled() ? QString() : action->statusTip()});
    };
    item("menu", window.*command.menuItem);
    if (command.keyed)
        item("key's action", window.*command.keyed);
    if (command.toolButton) {
        auto* button = qobject_cast<QToolButton*>(window.tlbMain->widgetForAction(window.*command.toolButton));
        EXPECT_NE(button, nullptr);
        if (button) {
            hands.push_back({"tool bar", button->isEnabled(), button->isEnabled() ? QString() : button->statusTip()});
            if (!button->isEnabled())
                hands.push_back({"tool bar's tip", false, button->toolTip()});
        }
    }
    QAction* TfrmMain::*popUpItem = list ? command.listPopUp : command.treePopUp;
    if (popUpItem) {
        QMenu* menu = openFocusedPopUp(window, list);
        QAction* inPopUp = window.*popUpItem;
        // Shown in the pop-up only for some kinds (Where Used, under Device Operations).
        bool shown = inPopUp->isVisible();
        if (auto* holder = qobject_cast<QMenu*>(inPopUp->parent()); holder && holder != menu)
            shown = shown && holder->menuAction()->isVisible();
        if (shown)
            item("pop-up", inPopUp);
        menu->close();
    }
    return hands;
}

// What a hand brought: windows shown (by class and title), questions asked, messages said.
struct HandsOutcome {
    std::vector<std::string> windows;
    std::vector<QString> questions;
    std::vector<QString> messages;
    bool operator==(const HandsOutcome&) const = default;
    bool empty() const { return windows.empty() && questions.empty() && messages.empty(); }
};

HandsOutcome handsPress(MainWindowBench& bench, const std::function<void()>& act)
{
    HandsOutcome outcome;
    bench.prompts.clear();
    bench.prompts.unscriptedAnswer = PromptAnswer::No;
    {
        const ModalHookOverride hook([&outcome](QDialog& dialog) {
            outcome.windows.push_back(std::string(dialog.metaObject()->className()) + " \"" +
                                      dialog.windowTitle().toStdString() + "\"");
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        });
        act();
        RunQueuedCalls();
    }
    for (const ScriptedPrompts::Shown& shown : bench.prompts.shown)
        (shown.kind == ScriptedPrompts::Kind::Message ? outcome.messages : outcome.questions).push_back(shown.text);
    return outcome;
}

std::string handsDescribe(const HandsOutcome& outcome)
{
    std::string text = outcome.empty() ? "nothing" : "";
    for (const std::string& window : outcome.windows)
        text += " window " + window;
    for (const QString& question : outcome.questions)
        text += " asked \"" + question.toStdString() + "\"";
    for (const QString& message : outcome.messages)
        text += " said \"" + message.toStdString() + "\"";
    return text;
}

// A failed comparison names what each brought.
void PrintTo(const HandsOutcome& outcome, std::ostream* out)
{
    *out << handsDescribe(outcome);
}

// What one command showed and brought on a kind of selection: its first hand's state, and what
// its key brought (a command without a key: its menu item).
struct HandsResult {
    bool enabled = false;
    QString why;
    HandsOutcome outcome;
};

// The navigator's item of a selection, by which its result is remembered for the command.
std::string handsItemName(const HandsSelection& selection, const HandsCommand& command)
{
    return std::string(1, selection.letter) + selection.caption + " / " + command.name;
}

class MainCommandHandsTest : public ::testing::Test {
protected:
    MainWindowBench bench;
};

} // namespace

TEST_F(MainCommandHandsTest, EveryHandOfACommandShowsOneStateAndOneReasonAndTheKeyActsAsTheMenu)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn", [](TNetwork& network) {
        BuildSmallSite(network);
        SetCECountsFromLists(network);
    }));
    window.resize(1200, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The navigator's items first: a row selected in a list with the focus back in the navigator
    // is given the command of the navigator's item alone (Delete from the navigator's pop-up
    // deleted the row selected in the list).
    const HandsSelection selections[] = {
        {"the site", KindLetter::Site, "", 0, 0, false},
        {"a panel", KindLetter::Panel, "Main Panel", 0, 0, false},
        {"a loop", KindLetter::Loop, "Loop 1", 0, 0, false},
        {"a device", KindLetter::Device, "", 0, 0, false},
        {"an I/O module", KindLetter::IOModule, "", 0, 0, false},
        {"a cause and effect", KindLetter::Action, "", 0, 0, false},
        {"a loop row of a panel's list", KindLetter::Panel, "Main Panel", KindLetter::Loop, 0, true},
        {"a device row of a loop's list", KindLetter::Loop, "Loop 1", KindLetter::Device, 0, true},
        {"a device's point row", KindLetter::Device, "", KindLetter::SubDevice, 0, true},
        {"a panel row of the site's list, the focus back in the navigator", KindLetter::Site, "", KindLetter::Panel, 0,
         false},
        {"a loop row, the focus back in the navigator", KindLetter::Panel, "Main Panel", KindLetter::Loop, 0, false},
        {"a device row, the focus back in the navigator", KindLetter::Loop, "Loop 1", KindLetter::Device, 0, false},
        {"a point row, the focus back in the navigator", KindLetter::Device, "", KindLetter::SubDevice, 0, false},
    };
    std::map<std::string, HandsResult> onNavigatorItem;
    bool greyedMet = false;
    bool enabledMet = false;
    for (const HandsSelection& selection : selections) {
        for (const HandsCommand& command : HandsCommands) {
            SCOPED_TRACE(std::string(selection.name) + ": " + command.name);
            makeSelection(window, selection);
            if (::testing::Test::HasFatalFailure())
                return;
            const std::vector<HandState> hands = handsOf(window, command, selection.listFocus);
            ASSERT_FALSE(hands.empty());
            ExpectHandsAgree(hands);
            const HandState& first = hands.front();
            greyedMet = greyedMet || !first.enabled;
            enabledMet = enabledMet || first.enabled;
            HandsResult result{first.enabled, first.why, {}};
            // The key: greyed, it says the reason once; enabled, it does what the menu item does.
            // Without a key, the menu item alone.
            const auto chosen = [&] {
                makeSelection(window, selection);
                return handsPress(bench, [&] { (window.*command.menuItem)->trigger(); });
            };
            if (command.keyed) {
                const QKeyCombination key = (window.*command.keyed)->shortcut()[0];
                QWidget* focus = selection.listFocus ? static_cast<QWidget*>(window.ListView) : window.TreeView;
                makeSelection(window, selection);
                // The window has the keyboard again after the windows the last command opened.
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                focus->setFocus();
                result.outcome = handsPress(bench, [&] { QTest::keyClick(focus, key.key(), key.keyboardModifiers()); });
                if (!first.enabled) {
                    EXPECT_TRUE(result.outcome.windows.empty() && result.outcome.questions.empty())
                        << handsDescribe(result.outcome);
                    EXPECT_EQ(result.outcome.messages, std::vector<QString>{first.why}) << handsDescribe(result.outcome);
                } else {
                    const HandsOutcome menu = chosen();
                    EXPECT_EQ(result.outcome, menu) << "the key: " << handsDescribe(result.outcome)
                                                    << "; the menu: " << handsDescribe(menu);
                    EXPECT_FALSE(result.outcome.empty()) << "enabled, the key did nothing";
                }
            } else if (first.enabled) {
                result.outcome = chosen();
            }
            const std::string item = handsItemName(selection, command);
            if (!selection.rowLetter) {
                onNavigatorItem[item] = result;
                continue;
            }
            if (selection.listFocus)
                continue;
            // Given from the navigator, the command is the navigator's item's, whatever row the
            // list keeps selected.
            const auto alone = onNavigatorItem.find(item);
            ASSERT_NE(alone, onNavigatorItem.end()) << "the table has no row of the navigator's item alone";
            EXPECT_EQ(result.enabled, alone->second.enabled) << "the navigator's item alone: " << alone->second.enabled;
            EXPECT_EQ(result.why.toStdString(), alone->second.why.toStdString());
            EXPECT_EQ(result.outcome, alone->second.outcome) << handsDescribe(result.outcome)
                                                             << "; the navigator's item alone: "
                                                             << handsDescribe(alone->second.outcome);
        }
    }
    EXPECT_TRUE(greyedMet);
    EXPECT_TRUE(enabledMet);
}

// Ctrl+S saves, once, wherever the window's focus is: in the navigator, on the menu bar (after Alt,
// where the File menu's Save item also carried the key) or on the tool bar's Save button.
TEST_F(MainCommandHandsTest, CtrlSHasOneOwnerWhereverTheFocusIs)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* saveButton = window.tlbMain->widgetForAction(window.cmdSave);
    ASSERT_NE(saveButton, nullptr);
    const std::pair<const char*, QWidget*> holders[] = {
        {"the navigator", window.TreeView}, {"the menu bar", window.menuBar()}, {"the tool bar's Save", saveButton}};
    for (const auto& [name, holder] : holders) {
        SCOPED_TRACE(name);
        window.SetModified(true);
        ASSERT_TRUE(window.actSave->isEnabled());
        holder->setFocus();
        QSignalSpy saved(window.actSave, &QAction::triggered);
        QTest::keyClick(holder, Qt::Key_S, Qt::ControlModifier);
        RunQueuedCalls();
        EXPECT_EQ(saved.count(), 1) << "Ctrl+S did not save";
    }
}
