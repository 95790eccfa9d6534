/*
 * Drives the main window's edit commands end to end and checks what each one shows, stores and
 * refuses. The fixture builds the navigator site into a project through the bench, opens it, and
 * keeps its path so `reopen` can save, close and load it again, which proves values reached the
 * table files rather than only memory. Dialogs are run by a ModalScript whose steps are used in
 * the order the dialogs appear, and messages land in the bench's prompts, so each test scripts its
 * dialogs before it triggers the command. The tests cover the key dispatcher, the site details,
 * modem and panel I/O dialogs, and the focus and selection kept around an edit.
 */
#include <gtest/gtest.h>

#include "app/navigator/CEEditTable.h"

#include "app/editing/EditCommands.h"
#include "app/navigator/EditDispatch.h"
#include "app/navigator/KindOperations.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMain.h"
#include "editors/QrEditLIO.h"
#include "editors/QrEditNet.h"
#include "editors/QrModem.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/FileSizeLimit.h"
#include "support/LocalPoints.h"
#include "support/NavigatorSite.h"
#include "support/gui/GridCells.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Reads the key stored under the main window's key role in column 0. A null item gives an empty
// string, so a top-level node's parent key comes out as "".
std::string mainEditKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

// Reads the whole file. A file that cannot be opened gives an empty array, so a before/after
// comparison would then pass on two empty arrays; the panel I/O test asserts its first read is not
// empty for that reason.
QByteArray tableFileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types into a grid cell as a person would: the cell's editor opens, its text is replaced
// key by key, and Enter ends the edit. Keys after the editor closed are not typed.
void typeIntoCell(QTableWidget& grid, int row, int column, const QString& text)
{
    // Takes the first visible line edit under the grid's viewport to be the open cell editor.
    // Hidden editors left from earlier edits are skipped.
    auto openEditor = [&grid]() -> QLineEdit* {
        for (QLineEdit* line : grid.viewport()->findChildren<QLineEdit*>())
            if (!line->isHidden())
                return line;
        return nullptr;
    };
    // Editors closed before are gone first, so the one found is this cell's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor is opened by editItem only when none is visible yet, so an editor the grid
    // already opened is not opened a second time.
    grid.setCurrentCell(row, column);
    if (!openEditor())
        grid.editItem(grid.item(row, column));
    // Held in a QPointer so the checks between keys see null once the grid deletes the editor.
    QPointer<QLineEdit> editor = openEditor();
    // An ASSERT in a void helper only returns from this helper; the calling test goes on running.
    ASSERT_TRUE(editor);
    // Selecting everything and pressing Delete empties the cell first, so the typed text replaces
    // the old value instead of being added to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // One character at a time, so a key that closes the editor stops the typing at that point.
    for (const QChar c : text) {
        if (!editor || editor->isHidden())
            return;
        QTest::keyClicks(editor, QString(c));
    }
    // Return is only sent to an editor that is still open; it is what hands the text to the cell.
    if (editor && !editor->isHidden())
        QTest::keyClick(editor, Qt::Key_Return);
}

// Each test opens its own project through `open`; `project` and `point` are shared between the
// helpers and the test body.
class MainEditTest : public ::testing::Test {
protected:
    // Runs after every test, whether it passed or failed.
    ~MainEditTest() override { ResetEditionBlock(); }

    // The optional callback runs after the navigator site is built, so it can change panels and
    // points the site already holds. The project path is kept in `project` for `reopen`.
    TfrmMain& open(const std::function<void(TNetwork&)>& extra = {})
    {
        project = bench.makeProject("Site.qsn", [extra](TNetwork& network) {
            BuildNavigatorSite(network);
            if (extra)
                extra(network);
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Saves, closes and opens the same path again, so any check that follows reads what was
    // written to the files.
    void reopen(TfrmMain& window)
    {
        window.actSaveExecute();
        window.CloseProject();
        window.OpenProject(project, false);
    }
    // Sets both the current tree item and the focus, because commands such as Enter in the window
    // act on the view that has the focus. A missing key fails the test but leaves the previous
    // selection in place.
    void select(TfrmMain& window, const std::string& key)
    {
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
        window.TreeView->setFocus();
    }
    // Edits the panel I/O folder of panel 0 from the navigator.
    void editPanelIO(TfrmMain& window)
    {
        select(window, "o0");
        window.EditTreeItem();
    }
    // Dereferences the node table and its local I/O table without checks, so a project must be
    // open.
    TLocalIO& localIO(TfrmMain& window) { return *window.GetNetwork().Nodes->LocalIO; }
    // The path of the local I/O table file, used for byte-for-byte comparisons before and after an
    // edit.
    std::string lioPath(TfrmMain& window)
    {
        return window.GetNetwork().TablePath(window.GetNetwork().LIOFileName);
    }
    // The record of panel 0's channel type.
    // Reads the first panel's point of that channel type into `point`.
    bool readChannel(TfrmMain& window, int16_t type)
    {
        // Replaces `point` on every call; when no record is found it is left empty, which is why
        // each caller asserts the result before dereferencing `point`.
        point = localIO(window).PointRecordOf(0, type);
        return point.has_value();
    }
    // Holds the last record read by readChannel and is only meaningful until the next call.
    std::optional<LocalIORecord> point;

    // Owns the main window and records every message shown, read through `prompts`.
    MainWindowBench bench;
    std::string project;
};

// ---- Dispatcher ------------------------------------------------------------------------------

TEST_F(MainEditTest, EveryNodeOfTheTreeReachesTheBranchOfItsLetter)
{
    // Each node of the tree is edited with its own key and its parent's key; the dispatch signal
    // must fire exactly once for kinds that have an Edit operation and never for the others.
    TfrmMain& window = open();
    std::vector<std::pair<std::string, std::string>> nodes; // key and parent key
    // Every item is expanded before the walk, and the walk then collects each item's key paired
    // with its parent's key.
    ExpandEveryItem(*window.TreeView);
    for (QTreeWidgetItemIterator it(window.TreeView); *it; ++it)
        nodes.emplace_back(mainEditKeyOf(*it), mainEditKeyOf((*it)->parent()));
    // More than 30 nodes shows the site was really built; an empty tree would let every later
    // check pass with nothing to test.
    ASSERT_GT(nodes.size(), 30u);

    std::vector<std::string> reached;
    // Records each key the dispatcher hands to a branch; it is cleared before every edit so one
    // edit's dispatches are counted alone.
    QObject::connect(&window, &TfrmMain::editDispatched,
                     [&reached](const QString& key, int) { reached.push_back(key.toStdString()); });
    ModalScript script; // every dialog is cancelled
    int devicePoints = 0; // loop devices, sub-addresses, channels, panel I/O points
    for (const auto& [key, parent] : nodes) {
        reached.clear();
        devicePoints += std::string("DEIp").find(key.front()) != std::string::npos;
        window.Editing().EditItem(key, parent);
        // The kind is looked up by the key's first letter as the navigator sees it; an unknown
        // letter or a kind without an Edit operation must produce no dispatch.
        const ItemKeyKind* kind = FindItemKeyKind(key.front(), KeySource::Navigator);
        const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
        if (!operations || !operations->Edit) {
            EXPECT_TRUE(reached.empty()) << key;
            continue;
        }
        ASSERT_EQ(reached.size(), 1u) << key;
        EXPECT_EQ(reached[0], key);
        // The Vireo flag of the editing object must follow the key that was just dispatched.
        EXPECT_EQ(window.Editing().IsVireoPanel(), IsVireoPanelKey(key)) << key;
    }
    // Every branch opens its dialog: the site, the four panels, the panel I/O of the three
    // panels with loops, the one modem, the three modules, every point in the device editor
    // and every cause-and-effect kind.
    std::map<QString, int> opened;
    // Counting by title makes the comparison independent of the order in which the dialogs were
    // opened.
    for (const QString& title : script.titles)
        ++opened[title];
    EXPECT_EQ(opened, (std::map<QString, int>{{QStringLiteral("Configure Site"), 1},
                                              {QStringLiteral("Configure Settings"), devicePoints},
                                              {QStringLiteral("Configure Node"), 4},
                                              {QStringLiteral("Configure Local I/O"), 3},
                                              {QStringLiteral("Modem Settings"), 1},
                                              {QStringLiteral("Configure I/O Module"), 3},
                                              {QStringLiteral("Cause and Effect Action Wizard"), 6},
                                              {QStringLiteral("Cause and Effect Disablement Wizard"), 3},
                                              {QStringLiteral("Cause and Effect Test Mode Wizard"), 3},
                                              {QStringLiteral("Group Action"), 2},
                                              {QStringLiteral("Area Wizard"), 3},
                                              {QStringLiteral("Sensor Mode Change Wizard"), 3},
                                              {QStringLiteral("Cause and Effect Useage"), 1}}));
    // The only messages are the wizards' own total checks of the small site's entries and the
    // refusal of entries with absent items.
    const std::size_t wizardWarnings = bench.prompts.shown.size();
    for (const QString& text : bench.prompts.texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("A maximum of")) || text == QString::fromLatin1(CEAbsentText))
            << text.toStdString();
    // Keys that open nothing: no branch, no message.
    reached.clear();
    // Keys with letters or forms the dispatcher does not edit, all given the site key "A0" as
    // parent.
    for (const std::string key : {"C0", "#3", "}2", "!G", "|1", "0", "42", "9", "B", "Dz"})
        window.Editing().EditItem(key, "A0");
    EXPECT_TRUE(reached.empty());
    // 33 is the sum of the fixed counts above, 1+4+3+1+3+6+3+3+2+3+3+1, plus one device dialog per
    // device key, so the unknown keys opened no dialog at all.
    EXPECT_EQ(script.titles.size(), 33u + static_cast<std::size_t>(devicePoints));
    EXPECT_EQ(bench.prompts.shown.size(), wizardWarnings);
}

TEST_F(MainEditTest, EditTreeItemSelectsTheEditedNodeAgainAfterTheNavigatorWasRebuilt)
{
    // The modem node "q0" is selected, and its dialog rebuilds the navigator while it is still
    // open.
    TfrmMain& window = open();
    select(window, "q0");
    ModalScript script;
    script.then<TfrmModem>([&window](TfrmModem& dialog) {
        // A branch that rebuilds the navigator frees every node and item the edit began with.
        window.RebuildNavigator();
        dialog.cmdOK->click();
    });
    ASSERT_TRUE(window.actEdit->isEnabled());
    // Triggered through the tree's pop-up action, which goes through EditTreeItem.
    window.mnuTreeEditSettings->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    // Compared by key, because the item selected before the edit was freed by the rebuild; the
    // window must find the node again by its key.
    EXPECT_EQ(mainEditKeyOf(window.TreeView->currentItem()), "q0");
    EXPECT_EQ(window.SelectedKey(), "q0");
}

TEST_F(MainEditTest, EditListItemKeepsTheFocusAtTheRowsPosition)
{
    TfrmMain& window = open();
    select(window, "B0");
    // At least four rows are needed so that rows 2 and 3 both exist below.
    const int rows = window.ListView->topLevelItemCount();
    ASSERT_GE(rows, 4);
    // An edit that takes rows out of the list, as a branch that refills it may.
    int takeAway = 0;
    // Runs on every dispatch and removes `takeAway` rows from the top of the list, standing in for
    // a branch that refills the list with fewer rows.
    QObject::connect(&window, &TfrmMain::editDispatched, [&window, &takeAway] {
        for (int i = 0; i < takeAway; ++i)
            delete window.ListView->takeTopLevelItem(0);
    });

    // One row fewer above the edited one: the focus goes to the row now at its place.
    QTreeWidgetItem* edited = window.ListView->topLevelItem(2);
    // Row 2 is edited and one row above it is taken away, so the row that was at index 3 moves to
    // index 2 and must get the focus.
    window.ListView->setCurrentItem(edited);
    ASSERT_EQ(window.SelectedListKey(), mainEditKeyOf(edited));
    QTreeWidgetItem* following = window.ListView->topLevelItem(3);
    takeAway = 1;
    window.EditListItem();
    EXPECT_EQ(window.ListView->currentItem(), following);
    EXPECT_EQ(window.ListView->indexOfTopLevelItem(window.ListView->currentItem()), 2);

    // The list became too short for the position: nothing more happens. (I/O modules and
    // the panel I/O refill the list themselves: the edited row is the modem's.)
    select(window, "B0");
    // Searched from the bottom for the last modem row ('q' key), stopping at row 0 if none is
    // found.
    int last = window.ListView->topLevelItemCount() - 1;
    while (last > 0 && mainEditKeyOf(window.ListView->topLevelItem(last)).front() != 'q')
        --last;
    window.ListView->setCurrentItem(window.ListView->topLevelItem(last));
    // Every row is taken away, so the remembered position no longer exists; the edit must end
    // without touching the empty list.
    takeAway = window.ListView->topLevelItemCount();
    window.EditListItem();
    EXPECT_EQ(window.ListView->topLevelItemCount(), 0);
    // No selected row: nothing is edited.
    takeAway = 0;
    // A second connection; the first one still runs but removes nothing now that `takeAway` is 0.
    int dispatched = 0;
    QObject::connect(&window, &TfrmMain::editDispatched, [&dispatched] { ++dispatched; });
    // The list is empty, so there is no selected row and no dispatch may happen.
    window.EditListItem();
    EXPECT_EQ(dispatched, 0);
}

TEST_F(MainEditTest, EditSettingsStandsInTheEditMenuAndBothPopUpMenus)
{
    TfrmMain& window = open();
    const std::pair<const char*, QMenu*> items[] = {
        {"mnuEditSettings", window.mnuEdit}, {"mnuPopEditSettings", window.pmnuList},
        {"mnuTreeEditSettings", window.mnuPopTreeView}};
    for (const auto& [name, menu] : items) {
        // Each action is looked up by name and must be one of its menu's actions; the text only
        // has to start with the label, so anything after it is allowed.
        auto* item = qobject_cast<QAction*>(window.FindControl(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(menu->actions().contains(item)) << name;
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("Edit Settings..."))) << name;
    }
    // Enter in the navigator edits the selected node; from the list's menu, the selected row.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ModalScript script;
    select(window, "q0");
    // Enter with the tree as the source edits the tree's selected node, which is the modem.
    window.FormKeyDown(Qt::Key_Return, window.TreeView);
    select(window, "B0");
    // Finds the modem row in the list of panel "B0" and makes it current.
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (mainEditKeyOf(window.ListView->topLevelItem(i)) == "q0")
            window.ListView->setCurrentItem(window.ListView->topLevelItem(i));
    ASSERT_EQ(window.SelectedListKey(), "q0");
    window.ListView->setFocus();
    ASSERT_TRUE(window.ListView->hasFocus());
    window.mnuPopEditSettings->trigger();
    // One modem dialog from Enter in the tree and one from the list's pop-up menu.
    EXPECT_EQ(script.titles, (std::vector<QString>{QStringLiteral("Modem Settings"), QStringLiteral("Modem Settings")}));
}

// ---- Site ------------------------------------------------------------------------------------

// A window made once and shown again opens with the focus on its first input, not on the
// button that closed it last time: typing goes into the name, and a blank does not press OK.
TEST_F(MainEditTest, ReusedWindowsOpenWithTheFocusOnTheirFirstInput)
{
    TfrmMain& window = open();
    ModalScript script;
    script.then<TfrmEditSite>([](TfrmEditSite& dialog) {
        // On first opening the name has the focus; clicking OK moves the focus to that button,
        // which the second opening must not keep.
        EXPECT_EQ(dialog.focusWidget(), dialog.txtName);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dialog.focusWidget(), dialog.cmdOK);
    });
    script.then<TfrmEditSite>([](TfrmEditSite& dialog) {
        ASSERT_EQ(dialog.focusWidget(), dialog.txtName);
        dialog.txtName->selectAll();
        // The space in "East Wing" would press OK if the button still had the focus; the dialog
        // staying open shows it went into the name.
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("East Wing"));
        EXPECT_FALSE(dialog.isHidden()); // the blank went into the name
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    // OK on an unchanged dialog must leave the project unmodified and the status text not
    // "Modified".
    ASSERT_FALSE(window.Project().IsModified());
    window.mnuSiteDetails->trigger();
    EXPECT_FALSE(window.Project().IsModified()) << "OK without a change";
    EXPECT_NE(window.StatusText(2), QStringLiteral("Modified"));
    window.mnuSiteDetails->trigger();
    EXPECT_EQ(window.GetNetwork().SiteName, "East Wing");
    EXPECT_TRUE(window.Project().IsModified());

    // The same for the panel I/O window, whose first input is its inputs grid.
    ModalScript more;
    // The first panel I/O opening is closed by a click, so the focus ends on Cancel; the second
    // opening checks it is back on the inputs grid.
    more.then<TfrmEditLIO>([](TfrmEditLIO& dialog) { QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton); });
    more.then<TfrmEditLIO>([](TfrmEditLIO& dialog) {
        EXPECT_EQ(dialog.focusWidget(), dialog.stg1);
        dialog.cmdCancel->click();
    });
    editPanelIO(window);
    editPanelIO(window);
    EXPECT_EQ(more.titles.size(), 2u);
}

TEST_F(MainEditTest, SiteDetailsRenameTheSiteAndSurviveSaveAndReopen)
{
    TfrmMain& window = open();
    const QString oldName = window.TreeItemOfKey("A0")->text(0);
    // Index 3 must show as "4 Minute(s)" in the dialog's combo box.
    window.GetNetwork().DialTimeoutIndex = 3;
    ModalScript script;
    script.then<TfrmEditSite>([](TfrmEditSite& dialog) {
        EXPECT_EQ(dialog.cmbDialTimeout->currentText(), QStringLiteral("4 Minute(s)"));
        EXPECT_FALSE(dialog.pnldial->isHidden());
        EXPECT_EQ(dialog.lblHeader->text(), QStringLiteral("Network Site Details"));
        dialog.txtName->clear();
        dialog.cmdOK->click(); // an empty name is Cancel
    });
    script.then<TfrmEditSite>([](TfrmEditSite& dialog) {
        dialog.txtName->setText(QStringLiteral("North Wing"));
        dialog.cmbDialTimeout->setCurrentIndex(1);
        dialog.cmdOK->click();
    });
    select(window, "G0"); // the command edits the site whatever is selected
    window.mnuSiteDetails->trigger();
    // After the empty-name OK nothing changed: the tree name, the timeout and the "Saved" status
    // are as before.
    EXPECT_EQ(window.TreeItemOfKey("A0")->text(0), oldName);
    EXPECT_EQ(window.GetNetwork().DialTimeoutIndex, 3);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved"));
    window.mnuSiteDetails->trigger();
    EXPECT_EQ(window.TreeItemOfKey("A0")->text(0), QStringLiteral("North Wing"));
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));

    // The new name and timeout index must both come back from the files.
    reopen(window);
    EXPECT_EQ(window.GetNetwork().SiteName, "North Wing");
    EXPECT_EQ(window.GetNetwork().DialTimeoutIndex, 1);
    EXPECT_EQ(window.TreeItemOfKey("A0")->text(0), QStringLiteral("North Wing"));
    EXPECT_EQ(script.titles.size(), 2u);
}

TEST_F(MainEditTest, TheDialInTimeOutIsHiddenInLiteAndSinglePanelProjects)
{
    TfrmMain& window = open();
    std::vector<bool> hidden;
    ModalScript script;
    // Records whether the dial-in panel is hidden at each of the three openings below.
    auto look = [&hidden](TfrmEditSite& dialog) { hidden.push_back(dialog.pnldial->isHidden()); };
    script.then<TfrmEditSite>(look).then<TfrmEditSite>(look).then<TfrmEditSite>(look);
    window.mnuSiteDetailsClick();
    // Switched to lite for one opening and back, so the project is a normal network project again
    // afterwards.
    window.GetNetwork().ConvertLiteKind(true);
    window.mnuSiteDetailsClick();
    window.GetNetwork().ConvertLiteKind(false);
    // The new project opens in the same window, so `window` now shows the single-panel project.
    bench.openProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }));
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    window.mnuSiteDetailsClick();
    // A single-panel project's dialog also drops "Network" from its header.
    EXPECT_EQ(window.Editing().SiteWindow().lblHeader->text(), QStringLiteral("Site Details"));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, true}));
}

// ---- Modem -----------------------------------------------------------------------------------

TEST_F(MainEditTest, ModemNumbersAreStoredAsTypedAndStampThePanel)
{
    TfrmMain& window = open();
    TNetNode& nodes = *window.GetNetwork().Nodes;
    // Both readers fetch panel 0's record afresh on every call; a missing record fails the test
    // and gives an empty number or a zero stamp.
    auto stored = [&nodes] {
        const std::optional<NodeRecord> panel = nodes.at(0);
        EXPECT_TRUE(panel);
        return panel ? panel->GetModemNumber() : std::string();
    };
    auto stamp = [&nodes] {
        const std::optional<NodeRecord> panel = nodes.at(0);
        EXPECT_TRUE(panel);
        return panel ? panel->GetModified() : 0.0;
    };
    // An old stamp, so that any new one is later.
    nodes.UpdateNode(0, [&](RecordBuffer& bytes) {
        NodeSetters::SetModified(bytes, 1000.0);
    });

    ModalScript script;
    script.then<TfrmModem>([](TfrmModem& dialog) {
        EXPECT_EQ(dialog.txtPhone->maxLength(), 16);
        // A number with a dash is refused with a warning and the dialog stays open with the text
        // unchanged.
        dialog.txtPhone->setText(QStringLiteral("0123-456"));
        dialog.cmdOK->click();
        // The warning leaves the dialog open with the number as typed.
        EXPECT_FALSE(dialog.isHidden());
        EXPECT_EQ(dialog.txtPhone->text(), QStringLiteral("0123-456"));
    });
    select(window, "q0");
    window.EditTreeItem();
    EXPECT_EQ(bench.prompts.messages(MessageKind::Warning), std::vector<QString>{QStringLiteral("Invalid Phone Number")});
    // After the refusal nothing is stored, the stamp is still 1000 and the status stays "Saved".
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(stamp(), 1000.0);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved"));

    script.then<TfrmModem>([](TfrmModem& dialog) {
        dialog.txtPhone->clear();
        // 20 characters are typed into a field of at most 16, so only "01234 567,,89 01" is
        // accepted: spaces and commas are kept as typed and the last four digits never enter the
        // field.
        QTest::keyClicks(dialog.txtPhone, QStringLiteral("01234 567,,89 012345"));
        dialog.cmdOK->click();
    });
    select(window, "q0");
    window.EditTreeItem();
    EXPECT_EQ(stored(), "01234 567,,89 01");
    EXPECT_GT(stamp(), 1000.0);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));
    // The only message so far is the earlier warning; the accepted number showed none.
    EXPECT_EQ(bench.prompts.shown.size(), 1u);

    reopen(window);
    EXPECT_EQ(stored(), "01234 567,,89 01");
    // The dialog opens with the stored number.
    script.then<TfrmModem>([](TfrmModem& dialog) { EXPECT_EQ(dialog.txtPhone->text(), QStringLiteral("01234 567,,89 01")); });
    select(window, "q0");
    window.EditTreeItem();
    EXPECT_EQ(script.titles.size(), 3u);
}

TEST_F(MainEditTest, APanelThatCannotBeReadOrWrittenEndsTheBranchOrIsReported)
{
    TfrmMain& window = open();
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ModalScript script;
    // The selected item's panel is gone by the time the edit starts: nothing opens.
    select(window, "q0");
    const QByteArray before = tableFileBytes(window.GetNetwork().TablePath(window.GetNetwork().NodeFileName));
    const std::optional<NodeRecord> live = nodes.at(0);
    ASSERT_TRUE(live);
    // A copy of panel 0 is marked deleted and written, so the edit finds its panel gone when it
    // starts.
    NodeRecord gone = *live;
    NodeSetters::SetDeleted(gone.Edit(), true);
    ASSERT_TRUE(nodes.Write(0, gone));
    window.Editing().EditItem("q0", "B0");
    window.Editing().EditItem("o0", "B0");
    // Neither the modem nor the panel I/O branch may open a dialog, scripted or not.
    EXPECT_TRUE(script.titles.empty());
    EXPECT_EQ(script.unscripted, 0);
    // Writing the saved record back must restore the node file byte for byte.
    ASSERT_TRUE(nodes.Write(0, *live));
    EXPECT_EQ(tableFileBytes(window.GetNetwork().TablePath(window.GetNetwork().NodeFileName)), before);

    // A write that fails is reported, not taken for success.
    std::optional<FileSizeLimit> full;
    // The limit is put in place just before OK, so only the write made by OK is affected; it is
    // lifted once the edit returns.
    script.then<TfrmModem>([&full](TfrmModem& dialog) {
        dialog.txtPhone->setText(QStringLiteral("123"));
        full.emplace(100);
        dialog.cmdOK->click();
    });
    select(window, "q0");
    window.EditTreeItem();
    full.reset();
    // The failed write must show this error instead of being treated as stored.
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
              std::vector<QString>{QStringLiteral("Error accessing database file\n\rThe disk may be full or write protected")});
}

// ---- Panel I/O -------------------------------------------------------------------------------

// A zone cell takes digits only, and OK names the first row whose zone is not 0 to 500 and
// stays open on it; nothing is stored as another value.
TEST_F(MainEditTest, PanelIOZonesAreKeptAsTypedAndNamedNeverCorrectedAndTextsSurviveReopen)
{
    TfrmMain& window = open();
    const double oldStamp = 1000.0;
    TNetNode& nodes = *window.GetNetwork().Nodes;
    // An old stamp on panel 0, so that a later one proves the OK wrote it.
    nodes.UpdateNode(0, [&](RecordBuffer& bytes) {
        NodeSetters::SetModified(bytes, oldStamp);
    });

    // 45 characters for an output text whose cell keeps at most 40.
    const QString long45 = QString(45, QLatin1Char('w'));
    const QString longText = QStringLiteral("Local IO location text longer than forty characters");
    std::vector<QString> shownAtOk;
    ModalScript script;
    script.then<TfrmEditLIO>([&](TfrmEditLIO& dialog) {
        EXPECT_EQ(dialog.lblName->text(), QStringLiteral("Main Panel"));
        EXPECT_FALSE(dialog.stg1->isRowHidden(5));
        EXPECT_EQ(dialog.stg1->item(8, 0)->text(), QStringLiteral("Function 1"));
        // Letters, signs and points stay as typed (once "12.5" lost its point and 125 was
        // stored): OK names each cell that holds no zone.
        const QString typed[] = {QStringLiteral("abc"), QStringLiteral("750"), QStringLiteral("-3"),
                                 QStringLiteral("12"), QStringLiteral("12.5")};
        // Rows 0 to 4 are the first five input channels; row 3 gets the only valid zone, "12".
        for (int row = 0; row < 5; ++row)
            typeIntoCell(*dialog.stg1, row, TfrmEditLIO::ZoneColumn, typed[row]);
        QApplication::processEvents();
        // Each zone cell must hold exactly what was typed, with no correction by the grid.
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(dialog.stg1->item(row, TfrmEditLIO::ZoneColumn)->text(), typed[row]) << row;
        typeIntoCell(*dialog.stg2, 3, TfrmEditLIO::TextColumn, long45);
        QApplication::processEvents(); // Enter hands the text to the grid from a queued call
        // The 45-character text was cut to 40 by the cell's editor.
        EXPECT_EQ(dialog.stg2->item(3, 1)->text(), QString(40, QLatin1Char('w')));
        // Double-click a Location Text cell and type past its capacity: the editor stays open
        // with the first 40 characters, and OK stores them.
        dialog.pgc->setCurrentWidget(dialog.tbsht1);
        QApplication::processEvents();
        QPointer<QLineEdit> editor = DoubleClickCell(*dialog.stg1, 2, TfrmEditLIO::TextColumn);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, longText);
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->isHidden());
        // The editor stops at 40 characters, so it holds "Local IO location text longer than
        // forty".
        EXPECT_EQ(editor->text(), longText.left(40));
        // OK for each cell that holds no zone: each names the row it refuses and leaves the
        // cursor on its zone.
        dialog.pgc->setCurrentWidget(dialog.tbsht2);
        // Refused rows in the order OK finds them, each given a valid zone before the next OK:
        // "abc" becomes 4, "750" becomes 75, "-3" becomes 3 and "12.5" becomes 125. Row 3 is never
        // refused.
        const std::pair<int, const char*> corrected[] = {{0, "4"}, {1, "75"}, {2, "3"}, {4, "125"}};
        for (const auto& [refused, zone] : corrected) {
            bench.prompts.clear();
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(dialog.isHidden());
            EXPECT_EQ(dialog.pgc->currentWidget(), dialog.tbsht1);
            EXPECT_EQ(dialog.stg1->currentRow(), refused);
            EXPECT_EQ(dialog.stg1->currentColumn(), TfrmEditLIO::ZoneColumn);
            // The message names the refused row by its first-column text.
            EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
                      std::vector<QString>{QStringLiteral("Zone of %1 must be a number from 0 to 500")
                                               .arg(dialog.stg1->item(refused, 0)->text())});
            // The refused cell keeps its typed text; nothing is stored as another value.
            EXPECT_EQ(dialog.stg1->item(refused, TfrmEditLIO::ZoneColumn)->text(), typed[refused]);
            shownAtOk.push_back(bench.prompts.messages(MessageKind::Error).empty()
                                    ? QString()
                                    : bench.prompts.messages(MessageKind::Error).back());
            typeIntoCell(*dialog.stg1, refused, TfrmEditLIO::ZoneColumn, QString::fromLatin1(zone));
        }
        // All zones are valid now, so this OK stores and closes.
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    editPanelIO(window);
    ASSERT_EQ(script.titles.size(), 1u);
    ASSERT_EQ(shownAtOk.size(), 4u);
    EXPECT_EQ(shownAtOk[0], QStringLiteral("Zone of Fault Input (FLT) must be a number from 0 to 500"));
    EXPECT_EQ(shownAtOk[1], QStringLiteral("Zone of Reset Input (RES) must be a number from 0 to 500"));
    // Row index equals channel type for the first five inputs, so the zones read back per type are
    // 4, 75, 3, 12 and 125.
    const int16_t expected[] = {4, 75, 3, 12, 125};
    for (int16_t type = 0; type < 5; ++type) {
        ASSERT_TRUE(readChannel(window, type));
        EXPECT_EQ(point->GetLioZone(), expected[type]) << type;
        // The dialog kept by the editing object shows the stored zones in column 2 after the save.
        EXPECT_EQ(window.Editing().PanelIOWindow().stg1->item(type, 2)->text(), QString::number(expected[type]));
    }
    // The output row edited in stg2 is read back as channel type 13, holding the 40 characters
    // that were kept.
    ASSERT_TRUE(readChannel(window, 13));
    EXPECT_EQ(point->GetLioText(), std::string(40, 'w'));
    // Channel type 2 is input row 2, whose location text was cut to 40 characters.
    ASSERT_TRUE(readChannel(window, 2));
    EXPECT_EQ(point->GetLioText(), "Local IO location text longer than forty");
    ASSERT_TRUE(nodes.at(0));
    EXPECT_GT(nodes.at(0)->GetModified(), oldStamp);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));

    reopen(window);
    ASSERT_TRUE(readChannel(window, 1));
    EXPECT_EQ(point->GetLioZone(), 75);
    ASSERT_TRUE(readChannel(window, 13));
    EXPECT_EQ(point->GetLioText(), std::string(40, 'w'));
}

TEST_F(MainEditTest, PanelIOOkWithoutChangesAndCancelKeepEveryByteAndRefreshTheList)
{
    TfrmMain& window = open();
    const QByteArray before = tableFileBytes(lioPath(window));
    ASSERT_FALSE(before.isEmpty());
    // Adds a "stale" row to the list; if it is gone afterwards and the list is not empty, the list
    // was refilled after the dialog closed.
    auto markList = [&window] { window.ListView->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("stale")})); };
    auto listRefreshed = [&window] {
        for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
            if (window.ListView->topLevelItem(i)->text(0) == QStringLiteral("stale"))
                return false;
        return window.ListView->topLevelItemCount() > 0;
    };

    ModalScript script;
    script.then<TfrmEditLIO>([](TfrmEditLIO& dialog) { dialog.cmdOK->click(); });
    script.then<TfrmEditLIO>([](TfrmEditLIO& dialog) {
        // Cells are changed directly and then cancelled, so nothing typed in the dialog may reach
        // the file.
        dialog.stg1->item(0, 1)->setText(QStringLiteral("Changed"));
        dialog.stg2->item(0, 2)->setText(QStringLiteral("77"));
        dialog.cmdCancel->click();
    });
    select(window, "o0");
    markList();
    window.EditTreeItem();
    EXPECT_TRUE(listRefreshed());
    // OK without changes writes nothing that alters the table file.
    EXPECT_EQ(tableFileBytes(lioPath(window)), before);
    select(window, "o0");
    markList();
    window.EditTreeItem();
    EXPECT_TRUE(listRefreshed());
    EXPECT_EQ(tableFileBytes(lioPath(window)), before);
    EXPECT_EQ(script.titles.size(), 2u);
}

TEST_F(MainEditTest, PanelIOOfAVireoPanelKeepsItsHiddenRows)
{
    TfrmMain& window = open([](TNetwork& network) {
        TNetNode& nodes = *network.Nodes;
        nodes.UpdateNode(0, [&](RecordBuffer& bytes) {
            // Panel 0 is marked as a Vireo panel, and channel types 5, 12 and 24 get the texts
            // "Hidden N" and zones N+100, so hidden rows can be told apart.
            NodeSetters::MarkVireoPanel(bytes);
        });
        for (const int16_t type : {5, 12, 24}) {
            const int32_t n = LocalPointNumber(*nodes.LocalIO, 0, type);
            ASSERT_TRUE(EditLocalPoint(*nodes.LocalIO, n, [type](RecordBuffer& b) {
                LocalIOSetters::SetLioText(b, "Hidden " + std::to_string(type));
                LocalIOSetters::SetLioZone(b, static_cast<int16_t>(type + 100));
            }));
        }
    });
    ModalScript script;
    script.then<TfrmEditLIO>([](TfrmEditLIO& dialog) {
        // Input rows 5 and 7 are hidden for a Vireo panel and the later rows have other names.
        EXPECT_TRUE(dialog.stg1->isRowHidden(5));
        EXPECT_TRUE(dialog.stg1->isRowHidden(7));
        EXPECT_FALSE(dialog.stg1->isRowHidden(8));
        EXPECT_EQ(dialog.stg1->item(8, 0)->text(), QStringLiteral("Evacuate"));
        EXPECT_EQ(dialog.stg1->item(9, 0)->text(), QStringLiteral("Function"));
        std::vector<QString> visibleOutputs;
        for (int row = 0; row < TfrmEditLIO::OutputRows; ++row)
            if (!dialog.stg2->isRowHidden(row))
                visibleOutputs.push_back(dialog.stg2->item(row, 0)->text());
        EXPECT_EQ(visibleOutputs, (std::vector<QString>{QStringLiteral("Sounder Circuit 1"),
                                                        QStringLiteral("Sounder Circuit 2"),
                                                        QStringLiteral("Fire Contact"), QStringLiteral("Alarm Contact"),
                                                        QStringLiteral("Fault Contact")}));
        // Hidden rows hold their records' values and are written back like the others.
        EXPECT_EQ(dialog.stg1->item(5, 1)->text(), QStringLiteral("Hidden 5"));
        // Output row 2 holds channel type 12, whose zone was set to 112.
        EXPECT_EQ(dialog.stg2->item(2, 2)->text(), QStringLiteral("112"));
        // Output row 14 is hidden but still written back; it holds channel type 24.
        dialog.stg2->item(14, 1)->setText(QStringLiteral("Rewritten"));
        typeIntoCell(*dialog.stg1, 0, TfrmEditLIO::TextColumn, QStringLiteral("Visible"));
        dialog.cmdOK->click();
    });
    editPanelIO(window);
    ASSERT_EQ(script.titles.size(), 1u);
    ASSERT_TRUE(readChannel(window, 5));
    // Hidden rows left untouched keep their text and zone after OK.
    EXPECT_EQ(point->GetLioText(), "Hidden 5");
    EXPECT_EQ(point->GetLioZone(), 105);
    ASSERT_TRUE(readChannel(window, 12));
    EXPECT_EQ(point->GetLioText(), "Hidden 12");
    ASSERT_TRUE(readChannel(window, 24));
    EXPECT_EQ(point->GetLioText(), "Rewritten");
    // The rewritten hidden row changes its text only; its zone 124 stays.
    EXPECT_EQ(point->GetLioZone(), 124);
    ASSERT_TRUE(readChannel(window, 0));
    EXPECT_EQ(point->GetLioText(), "Visible");
}

TEST_F(MainEditTest, PanelIOOpensNothingInLiteOrSinglePanelProjectsOrForAPanelWithoutLoops)
{
    int32_t repeater = -1;
    // The extra panel is the one this test edits as a panel without loops; its number is kept in
    // `repeater`.
    TfrmMain& window = open([&repeater](TNetwork& network) { repeater = AddPanel(network, "Bare", "0", 0, 9); });
    ASSERT_GE(repeater, 0);
    const QByteArray before = tableFileBytes(lioPath(window));
    ModalScript script;
    // Builds the panel I/O key and the panel key for a panel number and edits them directly, as
    // the navigator would.
    auto edit = [&window](int32_t panel) {
        const std::string panelKey = MakeItemKey('B', panel);
        window.Editing().EditItem(MakeItemKey('o', panel), panelKey);
    };
    edit(repeater);
    // Panel 0 is edited once while the project is lite, then the project is turned back.
    window.GetNetwork().ConvertLiteKind(true);
    edit(0);
    window.GetNetwork().ConvertLiteKind(false);
    // None of the refused edits may write the local I/O table.
    EXPECT_EQ(tableFileBytes(lioPath(window)), before);
    // A single-panel project's panel opens nothing either.
    const std::string networkProject = project;
    bench.openProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }));
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    const QByteArray soloBefore = tableFileBytes(lioPath(window));
    edit(0);
    // Nothing opened, scripted or not, and no message was shown.
    EXPECT_TRUE(script.titles.empty());
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_TRUE(bench.prompts.shown.empty());
    EXPECT_EQ(tableFileBytes(lioPath(window)), soloBefore);
    // The same panel in a network project does open.
    bench.openProject(networkProject);
    // With no step scripted, the dialog this edit opens is counted as unscripted, which proves it
    // opened.
    edit(0);
    EXPECT_EQ(script.unscripted, 1);
}

} // namespace
