// No command reads a record under a cursor another command left: every command that acts on
// the selection gives the same tables, byte for byte, run alone and run after each walk over
// the whole site (which moves the shared cursors while it reads, and must put them back).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include "model/ItemKinds.h"
#include "app/navigator/WhereUsed.h"
#include "app/project/ProjectFiles.h"
#include "app/shell/QrMain.h"
#include "causeeffect/CESummary.h"
#include "editors/QrDevice.h"
#include "editors/QrEdit.h"
#include "editors/QrEditLIO.h"
#include "editors/QrIOMod.h"
#include "editors/QrNode.h"
#include "model/NodeIdentityView.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "reports/LoopToolFile.h"
#include "reports/NetworkExport.h"
#include "reports/ReportWriter.h"
#include "support/PointEditSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrSelNode.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// ---- The walks over the whole site --------------------------------------------------------

class WalkExportClock final : public ExportClock {
public:
    // Returns the same moment on every call, so the loop files built in the walk never depend on
    // the wall clock.
    CalendarTime Now() override { return CalendarTime{2008, 1, 15, 12, 30, 0}; }
};

// The device of the `U` panel (address 3, second loop, address 10).
std::string storeDeviceKey(TNetwork& network)
{
    // The panel lookup gives a negative index when no panel has the address. In that case the loop
    // and device lookups are skipped and the key comes back empty, which runAfter reports through
    // EXPECT_FALSE(key.empty()).
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> loop =
        nodes.PanelOfAddress(3) >= 0 ? nodes.Loops->LoopOf(nodes.PanelOfAddress(3), 1) : std::nullopt;
    const std::optional<int32_t> device = loop ? nodes.Loops->Devices->DeviceAt(*loop, 10) : std::nullopt;
    // An empty optional at any step (panel, loop or device) yields an empty string rather than a
    // key.
    return device ? MakeItemKey('D', *device) : std::string();
}

// The small site's Main Panel (address 1): its first loop and the device at an address.
int32_t mainLoop(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    // -1 stands for both a missing panel and a panel without a first loop; callers pass it
    // straight on to DeviceAt or MakeItemKey without checking.
    return nodes.PanelOfAddress(1) >= 0 ? nodes.Loops->LoopOf(nodes.PanelOfAddress(1), 0).value_or(-1) : -1;
}
std::string mainDeviceKey(TNetwork& network, int32_t address)
{
    // An empty optional from DeviceAt gives an empty key, so a missing device shows up as the
    // empty-key expectation in runAfter.
    const std::optional<int32_t> device = network.Nodes->Loops->Devices->DeviceAt(mainLoop(network), address);
    return device ? MakeItemKey('D', *device) : std::string();
}

// Same panel-and-loop lookup as storeDeviceKey, stopping at the loop; the 'C' key is the same kind
// the loop commands below build from mainLoop.
std::string storeLoopKey(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> loop =
        nodes.PanelOfAddress(3) >= 0 ? nodes.Loops->LoopOf(nodes.PanelOfAddress(3), 1) : std::nullopt;
    return loop ? MakeItemKey('C', *loop) : std::string();
}

// A named action over the whole network; runAfter calls run after the navigator selection is made
// and before the command runs.
struct CursorWalk {
    const char* name;
    std::function<void(TNetwork&)> run;
};

// Walks[0] ("none") is the baseline run; the test skips it by address when comparing, so it must
// stay first.
const CursorWalk Walks[] = {
    {"none", [](TNetwork&) {}},
    {"report",
     [](TNetwork& network) {
         TReportSettings settings;
         // Every key ReportEntries lists for -1 goes into the settings, so the writer reads
         // through all the entries it knows.
         for (const TReportEntry& entry : ReportEntries(network, -1, settings.Captions))
             settings.Keys.push_back(entry.Key);
         // Pinning Now keeps the report's output independent of the clock; the output itself is
         // dropped with the sink.
         settings.Now = [] { return CalendarTime{}; };
         StringReportSink sink;
         TReportWriter(network, sink, settings).Write();
     }},
    {"network export",
     [](TNetwork& network) {
         // Both settings of the two flags are built, one after the other; only the reading
         // matters, so each result is discarded.
         BuildNetworkExport(network, true, false);
         BuildNetworkExport(network, false, true);
     }},
    {"loop files",
     [](TNetwork& network) {
         WalkExportClock clock;
         // Panels at addresses 1 to 3 are tried; an address without a panel gives no identity
         // record and is skipped.
         for (const int16_t address : {1, 2, 3}) {
             const int32_t node = network.Nodes->PanelOfAddress(address);
             const std::optional<NodeIdentityRecord> panel = network.Nodes->IdentityAt(node);
             if (!panel)
                 continue;
             const char protocol = panel->GetProtocol();
             // Each panel gets both kinds of loop file, for false and for true, each kind chosen
             // from the panel's own protocol.
             BuildLoopToolFile(network, node, LoopFileKindFor(protocol, 10, false), clock);
             BuildLoopToolFile(network, node, LoopFileKindFor(protocol, 10, true), clock);
         }
     }},
    {"full check", [](TNetwork& network) { network.ValidateAndRepair(false); }},
    {"where-used", [](TNetwork& network) { SearchWhereUsed(network, mainDeviceKey(network, 1)); }},
    {"search", [](TNetwork& network) { CountItemUses(network, MakeItemKey('E', 0)); }},
    {"summary",
     [](TNetwork& network) {
         std::vector<CEItemUse> items;
         // The scan fills a local vector that is then thrown away; only its passes over the
         // records count.
         ScanItemUses(network, CountAllItemUses(network), CEItemScanOptions{}, items);
     }},
    {"capacity totals", [](TNetwork& network) { ComputeCESummary(network); }},
};

// ---- The commands that act on the selection -----------------------------------------------

// Chooses the catalog type in the device dialog's list, as a click on its row does.
void chooseType(TfrmDevice& dialog, int32_t type)
{
    // Only lists visible in the dialog are searched, so a hidden list holding the same keys cannot
    // take the click.
    for (QTreeWidget* list : dialog.findChildren<QTreeWidget*>()) {
        if (!list->isVisibleTo(&dialog))
            continue;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            // Rows are matched by the decimal text of the type stored under KeyRole, not by their
            // shown label.
            if (row->data(0, TfrmDevice::KeyRole).toString() == QString::number(type)) {
                // Scrolling first keeps the row's rectangle inside the viewport, so the click
                // lands on that row.
                list->scrollToItem(row);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
                return;
            }
        }
    }
    // With no matching row the failure is recorded but the caller goes on and presses OK with
    // whatever type was current.
    ADD_FAILURE() << "no row of type " << type;
}

// Types a new location text into the device editor and presses OK.
void retypeLocation(TfrmEdit& f, const QString& text)
{
    // Selecting all first makes the typed text replace the old location instead of being appended
    // to it.
    f.cmbLocation->lineEdit()->selectAll();
    QTest::keyClicks(f.cmbLocation->lineEdit(), text);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
}

// selection computes the key from the freshly opened network. run queues its dialog handlers on
// the script before triggering the action, because the dialog opens while the trigger call is
// still running.
struct Command {
    const char* name;
    // The key to select in the navigator.
    std::function<std::string(TNetwork&)> selection;
    std::function<void(TfrmMain&, ModalScript&, ScriptedPrompts&)> run;
};

// A command's index in this array is the test parameter, and its name becomes the test name.
const Command Commands[] = {
    // The store room's device, which no entry names (a device an entry names keeps its type).
    {"Change Device Type", storeDeviceKey,
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmDevice>([](TfrmDevice& d) {
             // Type 83 is chosen from the catalog list and the dialog is confirmed.
             chooseType(d, 83);
             QTest::mouseClick(d.cmdOK, Qt::LeftButton);
         });
         window.actChangeDevType->trigger();
     }},
    {"Edit device", [](TNetwork& n) { return mainDeviceKey(n, 2); },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmEdit>([](TfrmEdit& f) { retypeLocation(f, QStringLiteral("Scullery")); });
         window.actEdit->trigger();
     }},
    {"Edit point",
     [](TNetwork& n) {
         TDevice& devices = *n.Nodes->Loops->Devices;
         // The point is sub-device 5 of the device at address 3 on the main loop; a negative
         // IndexOf gives an empty key.
         const std::optional<int32_t> device = devices.DeviceAt(mainLoop(n), 3);
         const int32_t point = device ? devices.SubDevices->IndexOf(*device, 5) : -1;
         return point >= 0 ? MakeItemKey('E', point) : std::string();
     },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmEdit>([](TfrmEdit& f) { retypeLocation(f, QStringLiteral("Boiler")); });
         window.actEdit->trigger();
     }},
    {"Edit channel",
     [](TNetwork& n) {
         TNetNode& nodes = *n.Nodes;
         const std::optional<int32_t> module =
             nodes.PanelOfAddress(1) >= 0 ? nodes.Modules->FirstModuleOf(nodes.PanelOfAddress(1)) : std::nullopt;
         // Channel 2 of the first module on panel address 1, keyed with 'I'.
         const std::optional<int32_t> channel = module ? nodes.Modules->Channels->ChannelOf(*module, 2) : std::nullopt;
         return channel ? MakeItemKey('I', *channel) : std::string();
     },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmEdit>([](TfrmEdit& f) { retypeLocation(f, QStringLiteral("Door")); });
         window.actEdit->trigger();
     }},
    {"Edit panel",
     [](TNetwork& n) { return n.Nodes->PanelOfAddress(1) >= 0 ? MakeItemKey('B', n.Nodes->PanelOfAddress(1)) : ""; },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         // The panel name is replaced with new text and the dialog is confirmed.
         script.then<TfrmNode>([](TfrmNode& f) {
             f.txtPanelName->selectAll();
             QTest::keyClicks(f.txtPanelName, QStringLiteral("Head Office"));
             QTest::mouseClick(f.cmdOK, Qt::LeftButton);
         });
         window.actEdit->trigger();
     }},
    {"Edit panel IO",
     [](TNetwork& n) { return n.Nodes->PanelOfAddress(1) >= 0 ? MakeItemKey('o', n.Nodes->PanelOfAddress(1)) : ""; },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmEditLIO>([](TfrmEditLIO& f) {
             // The window is the same one each round: a double click opens the cell's editor
             // whichever cell the last round left current.
             QTableWidget* grid = f.stg1;
             const QRect cell = grid->visualRect(grid->model()->index(0, TfrmEditLIO::TextColumn));
             // The double click opens the editor for the cell in row 0 of the text column;
             // processEvents lets it open and take focus before focusWidget is read.
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
             QApplication::processEvents();
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             // A failed ASSERT returns only from this handler, so the dialog is then left without
             // OK.
             ASSERT_NE(editor, nullptr);
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("Lobby"));
             // Return commits the edit, and processEvents lets the grid store it before OK reads
             // the table.
             QTest::keyClick(editor, Qt::Key_Return);
             QApplication::processEvents();
             QTest::mouseClick(f.cmdOK, Qt::LeftButton);
         });
         window.actEdit->trigger();
     }},
    {"Edit module",
     [](TNetwork& n) {
         TNetNode& nodes = *n.Nodes;
         const std::optional<int32_t> module =
             nodes.PanelOfAddress(1) >= 0 ? nodes.Modules->FirstModuleOf(nodes.PanelOfAddress(1)) : std::nullopt;
         return module ? MakeItemKey('H', *module) : std::string();
     },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         // The module name is replaced with "Doors" and the dialog is confirmed.
         script.then<TfrmIOModule>([](TfrmIOModule& f) {
             f.txtName->selectAll();
             QTest::keyClicks(f.txtName, QStringLiteral("Doors"));
             QTest::mouseClick(f.cmdOK, Qt::LeftButton);
         });
         window.actEdit->trigger();
     }},
    {"New device", [](TNetwork& n) { return MakeItemKey('C', mainLoop(n)); },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         // With the main loop selected, one device of type 11 is added.
         script.then<TfrmDevice>([](TfrmDevice& d) {
             chooseType(d, 11);
             QTest::mouseClick(d.cmdOK, Qt::LeftButton);
         });
         // The dialog comes back for the next device; Cancel ends the adding.
         script.then<TfrmDevice>([](TfrmDevice& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
         window.actNewDevice->trigger();
     }},
    {"Copy to next address", [](TNetwork& n) { return mainDeviceKey(n, 4); },
     [](TfrmMain& window, ModalScript&, ScriptedPrompts& prompts) {
         // Any prompt nobody scripted is answered Yes. runAfter resets the answer to Cancel before
         // each run, so this holds for this command only.
         prompts.unscriptedAnswer = PromptAnswer::Yes;
         window.mnuCopyDeviceNextAddress->trigger();
     }},
    {"Copy loop devices", [](TNetwork& n) { return MakeItemKey('C', mainLoop(n)); },
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts& prompts) {
         // The list of what the command did (or left), closed with OK.
         script.then([](QDialog& list) { list.accept(); });
         prompts.unscriptedAnswer = PromptAnswer::Yes;
         Opened(window.mnuPopTreeView); // the tree's menu fills the loop lists
         QMenu* menu = Opened(window.mnuCopyLoopDevices);
         // The command goes to the first loop in the submenu; an empty submenu fails the test here
         // instead of crashing on front().
         ASSERT_FALSE(menu->actions().isEmpty());
         menu->actions().front()->trigger();
     }},
    // The store's loop: an entry names none of its devices, so they may go.
    {"Move loop devices", storeLoopKey,
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts& prompts) {
         // The list of what the command did (or left), closed with OK.
         script.then([](QDialog& list) { list.accept(); });
         prompts.unscriptedAnswer = PromptAnswer::Yes;
         Opened(window.mnuPopTreeView); // the tree's menu fills the loop lists
         // The store loop's devices are moved to the first loop the submenu lists.
         QMenu* menu = Opened(window.mnuMoveLoopto);
         ASSERT_FALSE(menu->actions().isEmpty());
         menu->actions().front()->trigger();
     }},
    {"Clear loop", storeLoopKey,
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts& prompts) {
         // The list of what the command did (or left), closed with OK.
         script.then([](QDialog& list) { list.accept(); });
         prompts.unscriptedAnswer = PromptAnswer::Yes;
         // Clears the store loop once the prompt is answered Yes.
         window.mnuClearLoop->trigger();
     }},
    {"Change address", storeDeviceKey,
     [](TfrmMain& window, ModalScript& script, ScriptedPrompts&) {
         script.then<TfrmSelNode>([](TfrmSelNode& d) {
             // With no address offered, the handler returns before clicking, and the dialog is
             // never confirmed.
             ASSERT_GT(d.lstAddress->topLevelItemCount(), 0);
             QTreeWidgetItem* first = d.lstAddress->topLevelItem(0);
             QTest::mouseClick(d.lstAddress->viewport(), Qt::LeftButton, {},
                               d.lstAddress->visualItemRect(first).center());
             // The first address in the list is clicked and then OK is pressed.
             QTest::mouseClick(d.cmdok, Qt::LeftButton);
         });
         window.mnuMoveDevice->trigger();
     }},
    {"Delete device", storeDeviceKey,
     [](TfrmMain& window, ModalScript&, ScriptedPrompts& prompts) {
         prompts.unscriptedAnswer = PromptAnswer::Yes;
         // Deletes the store room's device once the prompt is answered Yes.
         window.actDelete->trigger();
     }},
};

// The parameter indexes Commands; each command runs as its own pair of tests.
class MainCursorWalksTest : public ::testing::TestWithParam<int> {
protected:
    // Runs when each test object is destroyed, whatever the test's outcome.
    ~MainCursorWalksTest() override { ResetEditionBlock(); }

    // A fresh copy of the project, opened.
    TfrmMain& openCopy(const std::string& original)
    {
        // Each call takes a new file name from m_round (Case0, Case1, ...), so no round opens a
        // file an earlier round changed; overwriting covers a file left from before.
        const std::string copy = bench.projectPath("Case" + std::to_string(m_round++) + ".qsn");
        std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
        // The previous round's project is closed with its modified flag cleared, so its edits are
        // not carried into the close.
        if (bench.window().Project().IsOpen()) {
            bench.window().Project().SetModified(false);
            bench.window().Project().CloseProject();
        }
        return bench.openProject(copy);
    }

    // The command on a fresh copy of the project, after the walk; the tables it leaves.
    TableSnapshot runAfter(const std::string& original, const Command& command, const CursorWalk& walk)
    {
        // Order matters: open a copy, select, walk, then command. The walk must move the shared
        // cursors after the selection is made and before the command reads it.
        TfrmMain& window = openCopy(original);
        bench.prompts.unscriptedAnswer = PromptAnswer::Cancel;
        TNetwork& network = window.GetNetwork();
        const std::string key = command.selection(network);
        EXPECT_FALSE(key.empty());
        // Expanding every item makes sure the row for the key exists in the tree before it is
        // selected.
        ExpandEveryItem(*window.TreeView);
        SelectTreeKey(window, key);
        walk.run(network);
        ModalScript script;
        command.run(window, script, bench.prompts);
        // unscripted counts dialogs no handler answered; their titles are printed to show which
        // ones.
        EXPECT_EQ(script.unscripted, 0) << ::testing::PrintToString(script.titles);
        return TakeTableSnapshot(network);
    }

    MainWindowBench bench;

private:
    // Counts openCopy calls and makes each copy's file name unique.
    int m_round = 0;
};

TEST_P(MainCursorWalksTest, ACommandOnTheSelectionWritesTheSameAfterAnyWalk)
{
    const Command& command = Commands[GetParam()];
    SCOPED_TRACE(command.name);
    const std::string original = bench.makeProject("Site.qsn");
    ASSERT_FALSE(original.empty());
    // The baseline comes from an untouched copy, before any command runs.
    const TableSnapshot before = TakeTableSnapshot(openCopy(original).GetNetwork());
    const TableSnapshot alone = runAfter(original, command, Walks[0]);
    // The command wrote something: the table sees no fault in a command that writes nothing.
    EXPECT_NE(SnapshotDifferences(before, alone), std::vector<std::string>{});
    for (const CursorWalk& walk : Walks) {
        if (&walk == &Walks[0])
            continue;
        SCOPED_TRACE(walk.name);
        // An empty difference list means the tables match the run made without a walk.
        EXPECT_EQ(SnapshotDifferences(alone, runAfter(original, command, walk)), std::vector<std::string>{});
    }
}

TEST_P(MainCursorWalksTest, WhatACommandOnTheSelectionSavesOpensAgainWithTheFullCheck)
{
    const Command& command = Commands[GetParam()];
    SCOPED_TRACE(command.name);
    const std::string original = bench.makeProject("Site.qsn");
    ASSERT_FALSE(original.empty());
    // runAfter leaves its copy open in the bench window; this test goes on with that copy.
    runAfter(original, command, Walks[0]);
    TfrmMain& window = bench.window();
    const std::string saved = window.GetNetwork().ProjectPath;
    // Setting the flag makes sure Save writes the command's changes, whatever state the command
    // left the flag in.
    window.Project().SetModified(true);
    ASSERT_EQ(window.Project().Save(), SaveOutcome::Saved);
    window.CloseProject();
    // Clearing the prompts means only prompts shown while reopening are checked below.
    bench.prompts.clear();
    window.OpenProject(saved, false);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(bench.prompts.shown.empty()) << bench.prompts.last().toStdString();
    // After reopening without any prompt, the full check must return 0.
    EXPECT_EQ(window.GetNetwork().ValidateAndRepair(false), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, MainCursorWalksTest, ::testing::Range(0, static_cast<int>(std::size(Commands))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = Commands[info.param].name;
                             // Test names accept only letters, digits and underscores, so "Change
                             // Device Type" becomes "ChangeDeviceType" and "where-used" style
                             // hyphens are removed too.
                             std::erase(name, ' ');
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
