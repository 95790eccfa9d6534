// The main window's delete command and its device and loop operations, driven as a user
// would: a selected row or node, the Delete key or a menu item, scripted answers.

#include <gtest/gtest.h>

#include "app/items/DeleteCommands.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMain.h"
#include "model/NodeView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <map>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string mainDeleteKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

void setList(TNetwork& network, int32_t action, const CEListField& list, const std::vector<int64_t>& values)
{
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [&](RecordBuffer& bytes) { SetListValues(bytes, list, values); }));
}

// Panel H (record 0, address 1, two loops): type 11 at 1 (an input of "Fire" beside the
// device at 2), type 12 at 2, type 11 at 3 (the only input of "Only"). Panel U (record 1,
// address 2): a Radio Expander Master at 1 (an input of "Radio"), a radio device at 2.
// An area "Wing" that uses the device at 2 as an output.
void buildSite(TNetwork& network)
{
    std::vector<int32_t> loops;
    const int32_t h = AddPanel(network, "Main", "H", 2, 1, &loops);
    TNetNode& nodes = *network.Nodes;
    nodes.AddDevice(h, loops[0], 11, 1, 1, "Hall");
    nodes.AddDevice(h, loops[0], 12, 2, 1, "Kitchen");
    nodes.AddDevice(h, loops[0], 11, 3, 1, "Store");
    const int32_t u = AddPanel(network, "Radio", "U", 1, 2, &loops);
    nodes.AddDevice(u, loops[0], 98, 1, 1, "Master");
    nodes.AddDevice(u, loops[0], 91, 2, 1, "Radio sensor");
    const int32_t p1 = PointOf(network, 0, 0);
    const int32_t p2 = PointOf(network, 1, 0);
    const int32_t p3 = PointOf(network, 2, 0);
    const int32_t master = PointOf(network, 3, 0);
    auto add = [&](const char* name, std::vector<int64_t> inputs, std::vector<int64_t> outputs) {
        const int32_t record = network.AddAction(name).value_or(-1);
        setList(network, record, ActionFieldAt::InLoopPoints, inputs);
        setList(network, record, ActionFieldAt::OutLoopPoints, outputs);
        ASSERT_TRUE(SetActionFields(*network.Actions, record,
                                    {.InputCount = static_cast<int16_t>(inputs.size()),
                                     .OutputCount = static_cast<int16_t>(outputs.size())}));
    };
    add("Fire", {p1, p2}, {p2});
    add("Only", {p3}, {p2});
    add("Radio", {master, p2}, {p2});
    network.AddArea("Wing");
}

class MainDeleteTest : public ::testing::Test {
protected:
    TfrmMain& open()
    {
        project = bench.makeProject("Site.qsn", buildSite);
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    QTreeWidgetItem* row(TfrmMain& window, const std::string& key)
    {
        for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
            if (mainDeleteKeyOf(window.ListView->topLevelItem(i)) == key)
                return window.ListView->topLevelItem(i);
        return nullptr;
    }
    // The working folder's table files and the devices held in memory.
    std::map<std::string, std::string> tables(TfrmMain& window)
    {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(window.GetNetwork().Folder))
            if (entry.path().extension() == ".vdb")
                all[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        const std::vector<uint8_t> records = window.GetNetwork().Nodes->Loops->Devices->AllRecords();
        for (std::size_t i = 0; i + DeviceRecordSize <= records.size(); i += DeviceRecordSize)
            all["device " + std::to_string(i / DeviceRecordSize)] =
                std::string(records.begin() + static_cast<std::ptrdiff_t>(i),
                            records.begin() + static_cast<std::ptrdiff_t>(i + DeviceRecordSize));
        return all;
    }
    TDevice& devices(TfrmMain& window) { return *window.GetNetwork().Nodes->Loops->Devices; }
    int32_t loopOf(TfrmMain& window, int32_t panel)
    {
        return window.GetNetwork().Nodes->Loops->FirstLoopOf(panel).value_or(-1);
    }

    MainWindowBench bench;
    std::string project;
};

TEST_F(MainDeleteTest, ADeviceRowGoesOnYesAndStaysOnNo)
{
    TfrmMain& window = open();
    const int32_t loop = loopOf(window, 0);
    SelectTreeKey(window, MakeItemKey('C', loop));
    // A device that no entry uses.
    window.GetNetwork().Nodes->AddDevice(0, loop, 12, 9, 1, "Spare");
    const int32_t spare = devices(window).RecordCount() - 1;
    window.RefreshContentView(false);
    const std::string key = MakeItemKey('D', spare);
    ASSERT_NE(row(window, key), nullptr);

    // No: nothing changes.
    row(window, key)->setSelected(true);
    window.ListView->setFocus();
    bench.prompts.answers = {PromptAnswer::No};
    const auto before = tables(window);
    QTest::keyClick(window.ListView, Qt::Key_Delete);
    ASSERT_EQ(bench.prompts.shown.size(), 1u);
    EXPECT_TRUE(bench.prompts.last().startsWith(QStringLiteral("Are you sure you want to permanently delete device\r")));
    EXPECT_TRUE(bench.prompts.last().endsWith(QStringLiteral("Address=  009")));
    EXPECT_EQ(tables(window), before);
    EXPECT_NE(row(window, key), nullptr);
    EXPECT_FALSE(window.Project().IsModified());

    // Yes: the device, its row and its node go, and the project is modified.
    ASSERT_NE(row(window, key), nullptr);
    row(window, key)->setSelected(true);
    bench.prompts.answers = {PromptAnswer::Yes};
    QTest::keyClick(window.ListView, Qt::Key_Delete);
    EXPECT_FALSE(devices(window).at(spare));
    EXPECT_EQ(row(window, key), nullptr);
    EXPECT_EQ(window.TreeItemOfKey(key), nullptr);
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(bench.unscriptedModals, 0);
}

TEST_F(MainDeleteTest, TheReportsDeleteRemovesEveryReferenceOrNone)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const int32_t p1 = PointOf(network, 0, 0);
    const int32_t p2 = PointOf(network, 1, 0);

    // The device at 1 is an input of "Fire" beside the device at 2: the report offers
    // Delete, which removes the reference and then the device.
    SelectTreeKey(window, MakeItemKey('D', 0));
    {
        ModalScript script;
        script.then<TfrmStrings>([](TfrmStrings& dialog) {
            EXPECT_FALSE(dialog.cmdRemove->isHidden());
            EXPECT_FALSE(dialog.cmdcancel->isHidden());
            EXPECT_TRUE(dialog.cmdOK->isHidden());
            EXPECT_EQ(dialog.Lines(), QStringList{QStringLiteral("Address 1.00 - Action - Fire")});
            QTest::mouseClick(dialog.cmdRemove, Qt::LeftButton);
        });
        window.actDelete->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    }
    EXPECT_FALSE(devices(window).at(0));
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ListValues(StoredBytes(*network.Actions, 0), ActionFieldAt::InLoopPoints, 2), (std::vector<int64_t>{-1, p2}));
    EXPECT_EQ(stored->InputCount, 1);
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(window.TreeItemOfKey(MakeItemKey('D', 0)), nullptr);
    // The dialog is left with Close only.
    EXPECT_TRUE(window.frmStrings->cmdRemove->isHidden());
    EXPECT_FALSE(window.frmStrings->cmdOK->isHidden());

    // The device at 3 is the only input of "Only": Delete warns and nothing changes.
    SelectTreeKey(window, MakeItemKey('D', 2));
    const auto before = tables(window);
    {
        ModalScript script;
        script.then<TfrmStrings>([](TfrmStrings& dialog) { QTest::mouseClick(dialog.cmdRemove, Qt::LeftButton); });
        window.actDelete->trigger();
    }
    EXPECT_EQ(bench.prompts.last(),
              QStringLiteral("The Device Cannot be completely deleted due to it being the last present in 1 or more "
                             "Cause and Effects."));
    EXPECT_EQ(tables(window), before);
    EXPECT_TRUE(devices(window).at(2));
    (void)p1;
}

TEST_F(MainDeleteTest, ACauseRowGoesUnlessItIsTheLastInput)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const int32_t p1 = PointOf(network, 0, 0);
    const int32_t p2 = PointOf(network, 1, 0);
    const int32_t p3 = PointOf(network, 2, 0);
    // "Fire" has two inputs: one row goes.
    SelectTreeKey(window, "K0");
    const std::string first = "L" + std::to_string(p1);
    ASSERT_NE(row(window, first), nullptr);
    // Chosen in the list, as a click there gives the list the focus: Delete acts on the row.
    window.ListView->setFocus();
    row(window, first)->setSelected(true);
    window.actDelete->trigger();
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ListValues(StoredBytes(*network.Actions, 0), ActionFieldAt::InLoopPoints, 2), (std::vector<int64_t>{-1, p2}));
    EXPECT_EQ(stored->InputCount, 1);
    EXPECT_EQ(row(window, first), nullptr);
    EXPECT_TRUE(window.Project().IsModified());

    // "Only" has one: the row stays, with the warning, and the file is unchanged.
    SelectTreeKey(window, "K1");
    const std::string only = "L" + std::to_string(p3);
    ASSERT_NE(row(window, only), nullptr);
    window.ListView->setFocus();
    row(window, only)->setSelected(true);
    const auto before = tables(window);
    window.actDelete->trigger();
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("You Cannot Delete the Last entry in a Cause and Effect"));
    EXPECT_EQ(tables(window), before);
}

TEST_F(MainDeleteTest, TheRadioMasterRuleRunsBeforeTheReport)
{
    TfrmMain& window = open();
    // The master is used by "Radio"; one radio device still needs it.
    SelectTreeKey(window, MakeItemKey('D', 3));
    const auto before = tables(window);
    ModalScript script;
    window.actDelete->trigger();
    EXPECT_TRUE(script.titles.empty());
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("You can not delete the Radio Expander Master - You must delete "
                                                   "enough Radio devices first."));
    EXPECT_EQ(tables(window), before);
    EXPECT_TRUE(devices(window).at(3));
}

TEST_F(MainDeleteTest, EntriesGoFromTheTreeAndFromTheSummary)
{
    TfrmMain& window = open();
    // The area stands at the top level; the summary's Delete finds it there.
    ASSERT_NE(window.TreeItemOfKey("x0"), nullptr);
    bench.prompts.answers = {PromptAnswer::Yes};
    window.Deletes().DeleteCEByKey("x0");
    EXPECT_EQ(window.TreeItemOfKey("x0"), nullptr);
    EXPECT_FALSE(window.GetNetwork().Areas->IsLiveAt(0));

    // An action from the tree: No keeps it, Yes deletes it.
    SelectTreeKey(window, "G1");
    bench.prompts.answers = {PromptAnswer::No};
    window.actDelete->trigger();
    EXPECT_TRUE(window.GetNetwork().Actions->IsLiveAt(1));
    bench.prompts.answers = {PromptAnswer::Yes};
    window.actDelete->trigger();
    EXPECT_FALSE(window.GetNetwork().Actions->IsLiveAt(1));
    EXPECT_EQ(window.TreeItemOfKey("G1"), nullptr);
    EXPECT_TRUE(bench.prompts.shown.back().text.startsWith(
        QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rOnly")));
}

TEST_F(MainDeleteTest, APanelGoesOnlyWithoutDevicesAndLoopsNumberOn)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    // The panel with devices refuses.
    SelectTreeKey(window, MakeItemKey('B', 0));
    const auto before = tables(window);
    window.actDelete->trigger();
    EXPECT_TRUE(bench.prompts.last().startsWith(QStringLiteral("The panel you are trying to delete still has\rdevices")));
    EXPECT_EQ(tables(window), before);

    // An empty panel goes on Yes, and the loops after it are numbered again.
    const int32_t spare = AddPanel(network, "Spare", "H", 2, 3);
    const int32_t last = AddPanel(network, "Last", "H", 1, 4);
    EditPanel(network, last, [](RecordBuffer& b) { NodeSetters::SetLoopsOffset(b, 1); });
    EditPanel(network, spare, [](RecordBuffer& b) { NodeSetters::SetLoopsOffset(b, 1); });
    window.RebuildNavigator();
    SelectTreeKey(window, MakeItemKey('B', spare));
    bench.prompts.answers = {PromptAnswer::Yes};
    window.actDelete->trigger();
    EXPECT_EQ(bench.prompts.shown.back().text, QStringLiteral("Are you sure you want to permanently delete Network Node\rSpare"));
    EXPECT_FALSE(network.Nodes->at(spare));
    EXPECT_EQ(window.TreeItemOfKey(MakeItemKey('B', spare)), nullptr);
    // Panel 2 is not offset and starts again at 0: Last follows its loops, no longer Spare's.
    ASSERT_TRUE(network.Nodes->at(1));
    const int16_t radioLoops = network.Nodes->at(1)->GetLoopCount();
    ASSERT_TRUE(network.Nodes->at(last));
    EXPECT_EQ(network.Nodes->at(last)->GetFirstLoopNumber(), radioLoops);
    EXPECT_TRUE(window.Project().IsModified());
}

TEST_F(MainDeleteTest, LoopPopUpOffersEmptyLoopsAndCopiesIntoThem)
{
    TfrmMain& window = open();
    const int32_t source = loopOf(window, 0);
    SelectTreeKey(window, MakeItemKey('C', source));
    window.mnuPopTreeViewPopup();
    ASSERT_EQ(window.mnuCopyLoopDevices->actions().size(), 1);
    QAction* entry = window.mnuCopyLoopDevices->actions().front();
    EXPECT_EQ(entry->text(), QStringLiteral("Loop 2"));
    EXPECT_EQ(window.mnuMoveLoopto->actions().size(), 1);
    const int32_t target = entry->data().toInt();
    window.CopyLoopDevices(entry);
    for (const int32_t address : {1, 2, 3})
        EXPECT_TRUE(devices(window).DeviceAt(target, address)) << address;
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('C', source));

    // Now no loop of the panel is empty: the submenu says so.
    window.mnuPopTreeViewPopup();
    EXPECT_TRUE(window.mnuMoveLoopto->actions().isEmpty());
    window.mnuMoveLooptoClick();
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("There are no empty Loops available"));
}

TEST_F(MainDeleteTest, ChangeAddressPicksFromTheFreeAddresses)
{
    TfrmMain& window = open();
    SelectTreeKey(window, MakeItemKey('D', 1));
    ModalScript script;
    script.then<TfrmSelNode>([](TfrmSelNode& dialog) {
        EXPECT_FALSE(dialog.pnlAddress->isHidden());
        // 1, 2 and 3 are taken: the list starts at 4.
        EXPECT_EQ(dialog.lstAddress->topLevelItem(0)->text(0), QStringLiteral("Address - 004"));
        dialog.lstAddress->setCurrentItem(dialog.lstAddress->topLevelItem(3));
        QTest::mouseClick(dialog.cmdok, Qt::LeftButton);
    });
    window.mnuMoveDeviceClick();
    ASSERT_TRUE(devices(window).at(1));
    EXPECT_EQ(devices(window).at(1)->GetAddress(), 7);
    QTreeWidgetItem* node = window.TreeItemOfKey(MakeItemKey('D', 1));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(0).startsWith(QStringLiteral("007")));
    EXPECT_TRUE(window.Project().IsModified());
}

} // namespace
