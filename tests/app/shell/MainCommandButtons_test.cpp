// The main window's command buttons against the selection, as the user meets them: each kind of
// selection made with the mouse in the navigator and the list, then every button looked at and
// pressed. An enabled button acts (opens its window or asks its question); a greyed one opens
// nothing and says, once, the reason its tip shows, and its command reached all the same (a short
// cut pressed before the update) says what it needs instead of passing over the press.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/QueuedInput.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/ShowModal.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QDialog>
#include <QEnterEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string buttonRowKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

// The first navigator item of the letter whose caption contains `caption` (any, when empty).
std::string treeKey(TfrmMain& window, char letter, const QString& caption = {})
{
    ExpandEveryItem(*window.TreeView);
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < window.TreeView->topLevelItemCount(); ++i)
        todo.push_back(window.TreeView->topLevelItem(i));
    for (std::size_t at = 0; at < todo.size(); ++at) {
        QTreeWidgetItem* item = todo[at];
        const std::string key = buttonRowKeyOf(item);
        if (ItemKeyLetter(key) == letter && (caption.isEmpty() || item->text(0).contains(caption)))
            return key;
        for (int i = 0; i < item->childCount(); ++i)
            todo.push_back(item->child(i));
    }
    return {};
}

void clickOn(QTreeWidget& view, QTreeWidgetItem* item, Qt::KeyboardModifiers keys = {})
{
    view.scrollToItem(item);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, keys, view.visualItemRect(item).center());
}

// The navigator item clicked, then `rows` rows of the list with the letter clicked from the
// `skip`+1st on (the first alone, the next with Ctrl held), as the user picks them.
void select(TfrmMain& window, const std::string& key, char rowLetter, int skip, int rows)
{
    QTreeWidgetItem* item = window.TreeItemOfKey(key);
    ASSERT_NE(item, nullptr) << key;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    clickOn(*window.TreeView, item);
    ASSERT_EQ(window.SelectedTreeKey(), key);
    int picked = 0;
    for (int i = 0; i < window.ListView->topLevelItemCount() && picked < rows; ++i) {
        QTreeWidgetItem* row = window.ListView->topLevelItem(i);
        if (ItemKeyLetter(buttonRowKeyOf(row)) != rowLetter || skip-- > 0)
            continue;
        clickOn(*window.ListView, row, picked == 0 ? Qt::NoModifier : Qt::ControlModifier);
        ++picked;
    }
    ASSERT_EQ(picked, rows) << "rows of " << rowLetter << " in the list of " << key;
}

struct Button {
    const char* name;
    QAction* TfrmMain::*item;
    void (TfrmMain::*command)();
    const char* menuItem; // its twin in the menu bar, which the keyboard reaches (the tool bar it does not)
    const char* hint;     // its own tip, where the rules do not word it
};

// The buttons of the tool bar that act on the selection, with the handler each runs.
const Button Buttons[] = {
    // New and Edit Settings: their items take the text of what they would add or edit.
    {"New", &TfrmMain::cmdNew, &TfrmMain::actNewItemExecute, nullptr, nullptr},
    {"Edit", &TfrmMain::cmdEdit, &TfrmMain::actEditExecute, nullptr, nullptr},
    {"Change", &TfrmMain::cmdChange, &TfrmMain::actChangeDevTypeExecute, "Change Device Type...", "Change Device Type"},
    {"Delete", &TfrmMain::cmdDelete, &TfrmMain::actDeleteExecute, "Delete", "Delete selected item"},
    {"Q Config", &TfrmMain::cmdQConfig, &TfrmMain::actQuickConfigExecute, "Quick Config...", "Quick Config"},
    {"Zone Mgr", &TfrmMain::cmdZones, &TfrmMain::mnuZoneManagerClick, "Zone Manager...", "Zone Manager"},
    {"Sens Mgr", &TfrmMain::cmdSensMgr, &TfrmMain::mnuSensClick, "Sensitivity Manager...", "Sensitivity Manager"},
    {"Loop Mgr", &TfrmMain::cmdLoopMgr, &TfrmMain::cmdLoopMgrClick, "Loop Manager...", "Loop Manager"},
    {"Pre View", &TfrmMain::cmdPrint, &TfrmMain::actPrintExecute, "Print/Pre View Panel", "Print/Pre View"},
};

// The shown item of the menu bar (in any of its menus) whose text, without its letter and short
// cut, is `text`.
QAction* menuBarItem(TfrmMain& window, const QString& text)
{
    std::vector<QMenu*> menus;
    for (QAction* top : window.menuBar()->actions())
        if (top->isVisible() && top->menu())
            menus.push_back(top->menu());
    for (std::size_t at = 0; at < menus.size(); ++at)
        for (QAction* item : menus[at]->actions()) {
            if (!item->isVisible())
                continue;
            if (item->menu())
                menus.push_back(item->menu());
            else if (WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0)) == text)
                return item;
        }
    return nullptr;
}

// One selection and what each button of Buttons does there, in their order: 'a' enabled and
// acts (opens its window or asks); 'b' enabled, and says what in the item blocks it (a panel that
// still has modules); '-' greyed; 'x' greyed, and its command reached all the same says why.
struct Selection {
    const char* name;
    char letter;
    QString caption;  // of the navigator item (any of the letter when empty)
    char rowLetter;   // of the list rows then clicked
    int skip;         // rows of the letter passed over
    int rows;
    const char* buttons;
};

// What a press brought: windows shown, questions asked, messages said.
struct Outcome {
    int windows = 0;
    int questions = 0;
    std::vector<QString> messages;
};

Outcome press(MainWindowBench& bench, const std::function<void()>& act)
{
    Outcome outcome;
    bench.prompts.clear();
    bench.prompts.unscriptedAnswer = PromptAnswer::No;
    {
        const ModalHookOverride hook([&outcome](QDialog& dialog) {
            ++outcome.windows;
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        });
        act();
        RunQueuedCalls();
    }
    for (const ScriptedPrompts::Shown& shown : bench.prompts.shown)
        if (shown.kind == ScriptedPrompts::Kind::Message)
            outcome.messages.push_back(shown.text);
        else
            ++outcome.questions;
    return outcome;
}

void checkButtons(MainWindowBench& bench, TfrmMain& window, const std::string& key, const Selection& selection)
{
    const std::string expected = selection.buttons;
    ASSERT_EQ(expected.size(), std::size(Buttons));
    for (std::size_t b = 0; b < std::size(Buttons); ++b) {
        const Button& button = Buttons[b];
        SCOPED_TRACE(button.name);
        select(window, key, selection.rowLetter, selection.skip, selection.rows);
        if (::testing::Test::HasFatalFailure())
            return;
        QAction* item = window.*button.item;
        auto* widget = qobject_cast<QToolButton*>(window.tlbMain->widgetForAction(item));
        ASSERT_NE(widget, nullptr);
        const bool enabled = expected[b] == 'a' || expected[b] == 'b';
        EXPECT_EQ(widget->isEnabled(), enabled);
        // Greyed for having nothing to act on, its tip and status text say what to select (checked
        // against the words the command says below); otherwise it shows its own tip.
        const QString shownTip = widget->toolTip();
        if (button.hint && enabled) {
            EXPECT_EQ(shownTip, QString::fromLatin1(button.hint));
            EXPECT_EQ(widget->statusTip(), QString::fromLatin1(button.hint));
        }
        QAction* twin = button.menuItem ? menuBarItem(window, QString::fromLatin1(button.menuItem)) : nullptr;
        EXPECT_TRUE(twin || !button.menuItem) << "no item " << button.menuItem << " in the menus: the keyboard cannot reach it";
        if (twin) {
            EXPECT_EQ(twin->isEnabled(), enabled) << "its menu item " << button.menuItem;
            // Chosen from the menu it acts as the button does.
            if (enabled && expected[b] == 'a') {
                const Outcome chosen = press(bench, [&] { twin->trigger(); });
                EXPECT_GT(chosen.windows + chosen.questions, 0) << "its menu item did nothing";
                select(window, key, selection.rowLetter, selection.skip, selection.rows);
            }
        }
        const Outcome pressed = press(bench, [&] { QTest::mouseClick(widget, Qt::LeftButton); });
        if (expected[b] == 'b') {
            EXPECT_EQ(pressed.windows + pressed.questions, 0);
            EXPECT_EQ(pressed.messages.size(), 1u) << "enabled, and pressed it did not say what blocks it";
            continue;
        }
        if (enabled) {
            EXPECT_GT(pressed.windows + pressed.questions, 0) << "enabled, and pressed it did nothing";
            EXPECT_TRUE(pressed.messages.empty()) << "enabled, and pressed it said: "
                                                  << (pressed.messages.empty() ? "" : pressed.messages[0].toStdString());
            continue;
        }
        EXPECT_EQ(pressed.windows + pressed.questions, 0) << "greyed, and pressed it acted";
        EXPECT_EQ(pressed.messages, std::vector<QString>{widget->statusTip()}) << "greyed, and pressed it did not say why";
        // Greyed, it says why: its tip and status text are more than its name.
        const QString name = WithoutMnemonic(item->text()).remove(QStringLiteral("..."));
        for (const QString& said : {shownTip, widget->statusTip()}) {
            EXPECT_TRUE(said.startsWith(name) || said.contains(QLatin1Char(' '))) << said.toStdString();
            EXPECT_GT(said.size(), name.size() + 10) << "greyed, it says only \"" << said.toStdString() << "\"";
        }
        if (expected[b] != 'x')
            continue;
        // Reached all the same: refused with what it needs, nothing opened.
        select(window, key, selection.rowLetter, selection.skip, selection.rows);
        const Outcome reached = press(bench, [&] { (window.*button.command)(); });
        EXPECT_EQ(reached.windows + reached.questions, 0);
        EXPECT_EQ(reached.messages.size(), 1u) << "reached, it said nothing";
        if (!reached.messages.empty()) {
            EXPECT_FALSE(reached.messages[0].isEmpty());
            EXPECT_EQ(shownTip, reached.messages[0]) << "greyed, its tip did not say why";
            EXPECT_EQ(widget->statusTip(), reached.messages[0]) << "greyed, its status text did not say why";
            if (twin) {
                EXPECT_EQ(twin->statusTip(), reached.messages[0]) << "its menu item did not say why";
            }
        }
    }
}

class MainCommandButtonsTest : public ::testing::Test {
protected:
    MainWindowBench bench;
};

} // namespace

// The rows of the list are clicked, which gives the list the focus: Edit Settings then acts on
// the row, greyed on a loop row (no settings of its own), on for a device row.
//                                         New Edit Change Delete QConf Zones Sens LoopMgr PreView
TEST_F(MainCommandButtonsTest, EachButtonIsEnabledExactlyWhenItsCommandCanActOnTheSelection)
{
    // The small site with a device at address 5 of the first loop that no cause and effect
    // names, so that it may be deleted and changed.
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn", [](TNetwork& network) {
        const BuiltSite site = BuildSmallSite(network);
        SetCECountsFromLists(network);
        const int32_t panel = site.panels.front();
        network.Nodes->AddDevice(panel, network.Nodes->Loops->OfNode(panel).front(), 4, 5, 1, "Spare");
    }));
    window.resize(1200, 800);
    const Selection table[] = {
        {"the site", 'A', {}, 0, 0, 0, "aa-xaaa-a"},
        {"a panel with modules", 'B', QStringLiteral("Main Panel"), 0, 0, 0, "aa-baaa-a"},
        {"a repeater panel", 'B', QStringLiteral("Repeater"), 0, 0, 0, "-a-axxa-a"},
        {"a loop row of a panel", 'B', QStringLiteral("Main Panel"), 'C', 0, 1, "ax-xaaaaa"},
        {"a loop with devices", 'C', QStringLiteral("Loop 1"), 0, 0, 0, "a-xxaaaaa"},
        {"a loop without devices", 'C', QStringLiteral("Loop 2"), 0, 0, 0, "a-xxaaaxa"},
        {"one device row of a loop", 'C', QStringLiteral("Loop 1"), 'D', 4, 1, "aaaaaaaaa"},
        {"two device rows of a loop", 'C', QStringLiteral("Loop 1"), 'D', 3, 2, "aaxxaaaaa"},
        {"a device", 'D', QStringLiteral("005"), 0, 0, 0, "-aaaaaa-a"},
        {"a device's point row", 'D', QStringLiteral("005"), 'E', 0, 1, "-axxaaa-a"},
        {"an I/O module", 'H', {}, 0, 0, 0, "-axaaaa-a"},
        {"a cause and effect", 'G', {}, 0, 0, 0, "aaxaaaa-a"},
        {"a panel's I/O folder", 'o', {}, 0, 0, 0, "-a--aaa-a"},
        {"the cause-and-effect folder", 'J', {}, 0, 0, 0, "aa--aaa-a"},
    };
    for (const Selection& selection : table) {
        SCOPED_TRACE(selection.name);
        const std::string key = treeKey(window, selection.letter, selection.caption);
        ASSERT_FALSE(key.empty());
        checkButtons(bench, window, key, selection);
    }
}

// A site without panels: nothing to configure, manage zones of or report on yet.
TEST_F(MainCommandButtonsTest, ASiteWithoutPanelsOffersOnlyWhatCanAct)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Empty.qsn", [](TNetwork&) {}));
    window.resize(1200, 800);
    checkButtons(bench, window, treeKey(window, 'A'), {"the empty site", 'A', {}, 0, 0, 0, "aa-xxxa-x"});
}

// The buttons follow the project as well as the selection: a device placed on an empty loop from
// the palette (a double click, the loop still selected) makes the Loop Manager able to act there.
TEST_F(MainCommandButtonsTest, ADeviceAddedToAnEmptyLoopEnablesItsLoopManager)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1000, 800);
    window.pnlAddbar->setFixedHeight(TfrmMain::AddBarHeight);
    const std::string loop = treeKey(window, 'C', QStringLiteral("Loop 2"));
    select(window, loop, 0, 0, 0);
    EXPECT_FALSE(window.cmdLoopMgr->isEnabled());
    QListWidgetItem* entry = nullptr;
    for (int i = 0; i < window.lstAdd->count() && !entry; ++i)
        if (window.lstAdd->item(i)->data(Qt::UserRole).toString().startsWith(QStringLiteral("!D")))
            entry = window.lstAdd->item(i);
    ASSERT_NE(entry, nullptr);
    window.lstAdd->scrollToItem(entry);
    QApplication::processEvents();
    window.lstAdd->setCurrentItem(entry);
    const QRect at = window.lstAdd->visualItemRect(entry);
    QTest::mouseClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_EQ(window.SelectedTreeKey(), loop);
    ASSERT_GT(window.ListView->topLevelItemCount(), 0) << "no device was placed";
    EXPECT_TRUE(window.cmdLoopMgr->isEnabled());
    const Outcome pressed = press(bench, [&] {
        QTest::mouseClick(window.tlbMain->widgetForAction(window.cmdLoopMgr), Qt::LeftButton);
    });
    EXPECT_EQ(pressed.windows, 1);
}

// A greyed command's key is not passed over in silence: with two device rows selected, Delete
// and Ctrl+X say why Delete cannot act, once each and after the key; the status bar says it as
// the pointer rests on the greyed button.
TEST_F(MainCommandButtonsTest, AGreyedCommandsKeySaysWhyItCannotAct)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1200, 800);
    window.show();
    select(window, treeKey(window, 'C', QStringLiteral("Loop 1")), 'D', 0, 2);
    ASSERT_FALSE(window.actDelete->isEnabled());
    const QString why = window.actDelete->statusTip();
    ASSERT_NE(why, QStringLiteral("Delete selected item"));
    window.ListView->setFocus();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Delete), QKeyCombination(Qt::ControlModifier, Qt::Key_X)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const Outcome pressed = press(bench, [&] {
            QTest::keyClick(window.ListView, key.key(), key.keyboardModifiers());
            EXPECT_TRUE(bench.prompts.shown.empty()) << "the message opened inside the key's own handler";
            RunQueuedCalls();
        });
        EXPECT_EQ(pressed.windows + pressed.questions, 0);
        ASSERT_EQ(pressed.messages.size(), 1u);
        EXPECT_EQ(pressed.messages[0], why);
    }
    QWidget* button = window.tlbMain->widgetForAction(window.cmdDelete);
    QTest::mouseMove(button);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(window.StatusPanels[0]->text(), why);

    // One row again: Delete acts, and the tips are the button's own once more.
    select(window, treeKey(window, 'C', QStringLiteral("Loop 1")), 'D', 0, 1);
    EXPECT_TRUE(window.actDelete->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Delete selected item"));
}

namespace {

// A command of the menus or a tool bar as the user meets it, greyed: its words (the menu item's
// status text, the button's tip and status text) and its name without its letter or dots.
struct Greyed {
    QString where;
    QString name;
    std::vector<QString> said;
};

std::vector<Greyed> greyedCommands(TfrmMain& window)
{
    std::vector<Greyed> found;
    const auto nameOf = [](const QAction* item) {
        return WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0)).remove(QStringLiteral("...")).trimmed();
    };
    std::vector<std::pair<QMenu*, QString>> menus;
    for (QAction* top : window.menuBar()->actions())
        if (top->isVisible() && top->menu())
            menus.emplace_back(top->menu(), nameOf(top));
    for (std::size_t at = 0; at < menus.size(); ++at) {
        const auto [menu, path] = menus[at];
        for (QAction* item : menu->actions()) {
            if (!item->isVisible() || item->isSeparator() || item->text().isEmpty())
                continue;
            const QString where = path + QStringLiteral(" > ") + nameOf(item);
            if (item->menu() && item->isEnabled())
                menus.emplace_back(item->menu(), where);
            else if (!item->isEnabled())
                found.push_back({where, nameOf(item), {item->statusTip()}});
        }
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(&window))
            continue;
        for (QAction* item : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item));
            if (!button || !item->isVisible() || button->isEnabled())
                continue;
            found.push_back({bar->windowTitle() + QStringLiteral(" bar > ") + nameOf(item), nameOf(item),
                             {button->toolTip(), button->statusTip()}});
        }
    }
    return found;
}

} // namespace

// Every greyed command of the menus and the tool bars says why it cannot act, in its status text
// and, on a tool bar, its tip: with no project open, that no project is open; where the project's
// state greys it (Save with nothing changed), that state; else what is selected. The rows are
// the kinds of selection of the buttons' table; Save greyed on the site was told "not for the
// site selected", and the menus' greyed items said only their names.
TEST_F(MainCommandButtonsTest, EveryGreyedCommandOfTheMenusAndToolBarsSaysWhy)
{
    const QString nothingToSave = QStringLiteral("Save: nothing has changed since the project was last saved");
    const QString noDialUp = QStringLiteral("Dial: a lite project has no dial-up connection");
    bool lite = false;
    const auto check = [&](TfrmMain& window, const char* situation, bool open) {
        const std::vector<Greyed> greyed = greyedCommands(window);
        EXPECT_FALSE(greyed.empty()) << situation;
        for (const Greyed& g : greyed) {
            SCOPED_TRACE(std::string(situation) + ": " + g.where.toStdString());
            for (const QString& said : g.said) {
                EXPECT_TRUE(said != g.name && said.size() > 15) << "greyed, it says only \"" << said.toStdString() << "\"";
                EXPECT_EQ(said.contains(QLatin1String("no project is open"), Qt::CaseInsensitive), !open)
                    << said.toStdString();
                if (open && g.name == QLatin1String("Save")) {
                    EXPECT_EQ(said, nothingToSave);
                }
                if (g.name.startsWith(QLatin1String("Dial"))) {
                    EXPECT_EQ(said == noDialUp, lite) << said.toStdString();
                }
            }
        }
        return greyed;
    };
    {
        TfrmMain& window = bench.window();
        window.show();
        check(window, "no project open", false);
    }
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn", [](TNetwork& network) {
        BuildSmallSite(network);
        SetCECountsFromLists(network);
    }));
    window.resize(1200, 800);
    const std::pair<const char*, std::pair<char, QString>> kinds[] = {
        {"the site", {'A', {}}},
        {"a panel", {'B', QStringLiteral("Main Panel")}},
        {"a repeater panel", {'B', QStringLiteral("Repeater")}},
        {"a loop", {'C', QStringLiteral("Loop 1")}},
        {"a loop without devices", {'C', QStringLiteral("Loop 2")}},
        {"a device", {'D', {}}},
        {"an I/O module", {'H', {}}},
        {"a cause and effect", {'G', {}}},
        {"a panel's I/O folder", {'o', {}}},
        {"the cause-and-effect folder", {'J', {}}},
    };
    bool saveSeen = false;
    for (const auto& [situation, kind] : kinds) {
        const std::string key = treeKey(window, kind.first, kind.second);
        ASSERT_FALSE(key.empty()) << situation;
        select(window, key, 0, 0, 0);
        ASSERT_FALSE(window.Project().IsModified());
        for (const Greyed& g : check(window, situation, true))
            saveSeen = saveSeen || g.name == QLatin1String("Save");
    }
    EXPECT_TRUE(saveSeen) << "Save, nothing changed, was not greyed";
    // A lite project: Dial is greyed for the project's kind, whatever is selected.
    window.CloseProject();
    window.NewProject(bench.projectPath("Lite.qsn"), true);
    ASSERT_TRUE(window.GetNetwork().LiteProject());
    lite = true;
    select(window, treeKey(window, 'A'), 0, 0, 0);
    bool dialSeen = false;
    for (const Greyed& g : check(window, "a lite project", true))
        dialSeen = dialSeen || g.name.startsWith(QLatin1String("Dial"));
    EXPECT_TRUE(dialSeen) << "Dial was not greyed in a lite project";
    window.CloseProject();
    window.OpenProject(bench.makeProject("Changed.qsn"), false);
    lite = false;
    // Changed, Save acts and shows its own words again.
    window.SetModified(true);
    ASSERT_TRUE(window.actSave->isEnabled());
    auto* save = qobject_cast<QToolButton*>(window.tlbMain->widgetForAction(window.cmdSave));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save the current project"));
}

namespace {

// The menus as the user opens them: the menu bar's shown menus and the shown submenus they hold,
// and the content list's and navigator's pop-ups.
std::vector<QMenu*> openableMenus(TfrmMain& window)
{
    // The pop-ups open on the navigator and the list, which take no click with no project open.
    std::vector<QMenu*> menus;
    if (window.TreeView->isEnabled())
        menus = {window.pmnuList, window.mnuPopTreeView};
    for (QAction* top : window.menuBar()->actions())
        if (top->isVisible() && top->menu())
            menus.push_back(top->menu());
    for (std::size_t at = 0; at < menus.size(); ++at)
        for (QAction* item : menus[at]->actions())
            if (item->isVisible() && item->isEnabled() && item->menu())
                menus.push_back(item->menu());
    return menus;
}

// The menu opened and Down pressed from its top until the item is the active one, as a keyboard
// user moves; false when the keys never stop on it.
bool arrowTo(QMenu& menu, QAction* item)
{
    menu.popup(QPoint(20, 20));
    for (qsizetype i = 0; i <= menu.actions().size() && menu.activeAction() != item; ++i)
        QTest::keyClick(&menu, Qt::Key_Down);
    return menu.activeAction() == item;
}

// Every greyed item of every menu a user opens in the situation: the pointer resting on it shows
// its reason as a tip and in the status bar; Down stops on it and lights it; Return on it closes
// the menu and, once the key has returned, says the same reason, as a click on it does. Returns
// the items met, by their names.
std::vector<QString> checkGreyedItems(MainWindowBench& bench, TfrmMain& window)
{
    std::vector<QString> met;
    for (QMenu* menu : openableMenus(window)) {
        for (QAction* item : menu->actions()) {
            if (!item->isVisible() || item->isSeparator() || item->menu() || item->isEnabled())
                continue;
            const QString name = WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0));
            SCOPED_TRACE((menu->title() + QStringLiteral(" > ") + name).toStdString());
            met.push_back(name);
            const QString why = item->statusTip();
            EXPECT_GT(why.size(), name.size() + 10) << "it says only \"" << why.toStdString() << "\"";
            // The pointer.
            menu->popup(QPoint(20, 20));
            const QPoint at = menu->actionGeometry(item).center();
            window.StatusPanels[0]->clear();
            for (int step = 0; step < 8; ++step)
                QTest::mouseMove(menu, at + QPoint(step % 2, 0));
            QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
            QApplication::sendEvent(menu, &help);
            EXPECT_EQ(QToolTip::text(), why) << "no tip on the pointer";
            EXPECT_EQ(window.StatusPanels[0]->text(), why) << "no status text on the pointer";
            QToolTip::hideText();
            menu->close();
            // A reason names the item without its letter mark ("Full &Contract" was shown so).
            const QString marked = item->text().section(QLatin1Char('\t'), 0, 0).remove(QStringLiteral("..."));
            if (marked != WithoutMnemonic(marked)) {
                EXPECT_FALSE(why.contains(marked)) << "the reason shows the letter mark: " << why.toStdString();
            }
            // The keys stop on it, and it is lit there as an enabled item is, not only named in the
            // status bar.
            menu->popup(QPoint(20, 20));
            menu->setActiveAction(nullptr);
            const QImage unlit = menu->grab(menu->actionGeometry(item)).toImage();
            EXPECT_TRUE(arrowTo(*menu, item)) << "the arrow keys pass over it";
            if (menu->activeAction() != item) {
                menu->close();
                continue;
            }
            EXPECT_NE(menu->grab(menu->actionGeometry(item)).toImage(), unlit) << "the keys' item is not lit";
            const Outcome chosen = press(bench, [&] {
                QTest::keyClick(menu, Qt::Key_Return);
                EXPECT_FALSE(menu->isVisible()) << "Return left the menu open";
                EXPECT_TRUE(bench.prompts.shown.empty()) << "the message opened inside the menu's key";
                RunQueuedCalls();
            });
            EXPECT_EQ(chosen.windows + chosen.questions, 0);
            EXPECT_EQ(chosen.messages.size(), 1u) << "Return on it said nothing";
            if (!chosen.messages.empty()) {
                EXPECT_EQ(chosen.messages[0], why);
            }
            // A click on it says the same.
            menu->popup(QPoint(20, 20));
            const Outcome clicked = press(bench, [&] {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                RunQueuedCalls();
            });
            EXPECT_FALSE(menu->isVisible()) << "the click left the menu open";
            EXPECT_EQ(clicked.messages, std::vector<QString>{why}) << "a click on it said nothing";
            menu->close();
        }
    }
    return met;
}

} // namespace

// A greyed menu item is met where the user is: the pointer shows why, the arrow keys stop on it and
// Return says why, in every menu and pop-up, with no project, on the site, and on a loop row of a
// panel's list (where the list's Edit Settings and Where Used have nothing to act on). Before, a
// greyed item showed nothing on the pointer and the arrow keys skipped it.
TEST_F(MainCommandButtonsTest, EveryGreyedMenuItemSaysWhyToThePointerAndTheKeys)
{
    {
        TfrmMain& window = bench.window();
        window.show();
        EXPECT_FALSE(checkGreyedItems(bench, window).empty());
    }
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1200, 800);
    window.show();
    select(window, treeKey(window, 'A'), 0, 0, 0);
    std::vector<QString> met = checkGreyedItems(bench, window);
    for (const char* name : {"Change Device Type...", "Loop Manager..."})
        EXPECT_NE(std::find(met.begin(), met.end(), QString::fromLatin1(name)), met.end()) << name << " was not greyed";
    // A loop with nothing below it: nothing to expand or contract.
    select(window, treeKey(window, 'C', QStringLiteral("Loop 2")), 0, 0, 0);
    met = checkGreyedItems(bench, window);
    for (const char* name : {"Full Expand", "Full Contract"})
        EXPECT_NE(std::find(met.begin(), met.end(), QString::fromLatin1(name)), met.end()) << name << " was not greyed";
    select(window, treeKey(window, 'B', QStringLiteral("Main Panel")), 'C', 0, 1);
    met = checkGreyedItems(bench, window);
    EXPECT_FALSE(window.mnuPopEditSettings->isEnabled()) << "Edit Settings on a loop row";
    EXPECT_FALSE(window.mnuPopListWhereUsed->isEnabled()) << "Where Used on a loop row";
    EXPECT_FALSE(window.mnuWhereUsed->isEnabled()) << "Explore's Where Used on a loop row";
}

// The content list pop-up's Edit Settings and Where Used act on the row selected there: on for a
// row they act on, greyed with the reason for one they do not (a loop of a panel's list, which
// opened nothing and searched nothing, in silence).
TEST_F(MainCommandButtonsTest, TheListsEditSettingsAndWhereUsedFollowTheRowSelected)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1200, 800);
    window.show();
    struct Row {
        const char* name;
        char letter;
        QString caption;
        char rowLetter;
        bool edits;
        bool whereUsed;
    };
    const Row rows[] = {
        {"a loop row of a panel", 'B', QStringLiteral("Main Panel"), 'C', false, false},
        {"a device row of a loop", 'C', QStringLiteral("Loop 1"), 'D', true, true},
        {"a loop, no row", 'C', QStringLiteral("Loop 1"), 0, true, false},
        {"a device, no row", 'D', {}, 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select(window, treeKey(window, row.letter, row.caption), row.rowLetter, 0, row.rowLetter ? 1 : 0);
        // The pop-up as the right button opens it on the list.
        QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), window.ListView->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(window.ListView->viewport(), &context);
        EXPECT_TRUE(window.pmnuList->isVisible());
        EXPECT_EQ(window.mnuPopEditSettings->isEnabled(), row.edits && window.actEdit->isEnabled());
        EXPECT_EQ(window.mnuPopListWhereUsed->isEnabled(), row.whereUsed);
        EXPECT_EQ(window.mnuWhereUsed->isEnabled(), row.whereUsed);
        for (QAction* item : {window.mnuPopEditSettings, window.mnuPopListWhereUsed})
            if (!item->isEnabled()) {
                EXPECT_TRUE(item->statusTip().contains(QLatin1String("loop"))
                            || item->statusTip().contains(QLatin1String("Select")))
                    << item->statusTip().toStdString();
            }
        window.pmnuList->close();
    }
}

// A greyed command's short cut is not silent either: Ctrl+S with nothing changed says there is
// nothing to save, once and after the key, as every other greyed command of the window with a
// key says its reason.
TEST_F(MainCommandButtonsTest, EveryGreyedCommandsShortCutSaysWhy)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn"));
    window.resize(1200, 800);
    window.show();
    select(window, treeKey(window, 'A'), 0, 0, 0);
    ASSERT_FALSE(window.actSave->isEnabled());
    bool saveMet = false;
    for (QAction* action : window.actions()) {
        if (action->isEnabled() || action->shortcut().isEmpty() || !action->isVisible())
            continue;
        const QKeyCombination key = action->shortcut()[0];
        SCOPED_TRACE(action->shortcut().toString().toStdString());
        saveMet = saveMet || action == window.actSave;
        window.TreeView->setFocus();
        const Outcome pressed = press(bench, [&] {
            QTest::keyClick(window.TreeView, key.key(), key.keyboardModifiers());
            EXPECT_TRUE(bench.prompts.shown.empty()) << "the message opened inside the key's own handler";
            RunQueuedCalls();
        });
        EXPECT_EQ(pressed.windows + pressed.questions, 0);
        ASSERT_EQ(pressed.messages.size(), 1u) << "the key said nothing";
        EXPECT_EQ(pressed.messages[0], action->statusTip());
    }
    EXPECT_TRUE(saveMet);
}
