/*
 * Drives the main window's quick configuration dialog and the zone, sensitivity and loop manager
 * dialogs from their menu actions, then checks what reached the project. Each test builds a site
 * through a builder function, opens it with the fixture's open, queues a ModalScript callback that
 * inspects and operates the dialog once it shows, and triggers the action. Results are read back
 * with point, which walks from the first live panel to its first loop, then to the device at an
 * address, then to one of its sub-device records. The edition block is reset after every test.
 */
#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "editors/QrLoopMgr.h"
#include "editors/QrQConf.h"
#include "editors/QrSens.h"
#include "editors/QrZones.h"
#include "model/DeviceView.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainQuickConfigTest : public ::testing::Test {
protected:
    // Resetting in TearDown keeps any edition block state set by one test from reaching the test
    // that runs after it.
    void TearDown() override { ResetEditionBlock(); }
    // Writes the built site to a project named Site.qsn, opens it in the bench's main window and
    // returns that window.
    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        const std::string project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.openProject(project);
        // Prompts raised while the project loads are dropped, so later checks on bench.prompts see
        // only the prompts raised by the test itself.
        bench.prompts.clear();
        return window;
    }
    // The first point of the device at an address of the panel's first loop.
    struct Point {
        int16_t zone;
        std::string text;
        // Stays -1 when any lookup on the way fails; otherwise it holds the sub-device record the
        // zone and text were read from.
        int32_t record = -1;
    };
    // Each step feeds the next: panel number, then loop number, then device number, then record,
    // which is the device's first sub-device plus sub. So point(window, 5, 1) reads the second
    // point of the device at address 5. Failures are reported with EXPECT rather than ASSERT,
    // because an ASSERT cannot be used in a function that returns a value. The chain then carries
    // -1 or nullopt onward, and the result is {0, empty, -1}.
    Point point(TfrmMain& window, int32_t address, int32_t sub = 0)
    {
        TNetwork& network = window.GetNetwork();
        TNetNode& nodes = *network.Nodes;
        TDevice& devices = *nodes.Loops->Devices;
        const std::vector<int32_t> panels = nodes.LivePanels();
        EXPECT_FALSE(panels.empty());
        // With no panel, -1 is passed instead of calling front() on an empty vector, and the
        // lookup is left to fail.
        const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(panels.empty() ? -1 : panels.front());
        EXPECT_TRUE(loop);
        const std::optional<int32_t> device = devices.DeviceAt(loop.value_or(-1), address);
        EXPECT_TRUE(device);
        const std::optional<DeviceRef> deviceRecord = device ? devices.at(*device) : std::nullopt;
        // A missing device gives -1, which still goes on to SubDevices->at; the EXPECT below then
        // reports the miss.
        const int32_t record = deviceRecord ? deviceRecord->GetFirstSubDevice() + sub : -1;
        const std::optional<SubDeviceRef> found = devices.SubDevices->at(record);
        EXPECT_TRUE(found);
        return found ? Point{found->GetZone(), found->GetLocationText(), record} : Point{0, {}, -1};
    }

    // Builds and opens the projects and collects the prompts the window raises.
    MainWindowBench bench;
};

// Panel H carries three devices on its first loop: type 11 at address 1 in zone 1, type 19 at
// address 5 in zone 2, and type 7 at address 128 in zone 1. The type 7 device is made the base
// sounder of the device at address 1.
void buildHPanel(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    std::vector<int32_t> loops;
    const int32_t h = AddPanel(network, "Main Panel", "H", 2, 1, &loops);
    const std::optional<int32_t> host = nodes.AddDevice(h, loops.at(0), 11, 1, 1, "Reception");
    nodes.AddDevice(h, loops.at(0), 19, 5, 2, "Plant");
    // 1 + 127 puts the sounder one above 127, the highest address the H protocol lists in quick
    // configuration, so the sounder has no row of its own in the dialog.
    const std::optional<int32_t> sounder = nodes.AddDevice(h, loops.at(0), 7, 1 + 127, 1, "Reception");
    // Both adds return an optional record number, and the host is linked only when both exist.
    if (host && sounder)
        devices.UpdateDevice(*host, [&](RecordBuffer& b) {
            DeviceSetters::SetHasBaseSounder(b, true);
            // The sounder's device record number is stored as the 16-bit index held in the host's
            // record.
            DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(*sounder));
        });
}

// Panel A has a type 28 device at address 1 in zone 3 and a type 79 status unit at address 3 in
// zone 4. The status unit has at least three points, since the second test writes to its third.
void buildAPanel(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    std::vector<int32_t> loops;
    const int32_t a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
    nodes.AddDevice(a, loops.at(0), 28, 1, 3, "Hall");
    nodes.AddDevice(a, loops.at(0), 79, 3, 4, "Status");
}

// With one panel the dialog opens directly, so exactly one modal is seen. Row 0 (address 1) gets
// zone 12 and a 50-character text, and row 1 (005.00) gets zone 30. Afterwards the text is stored
// cut to 40 characters, the partner point 005.01 takes zone 30 too, and the base sounder at 128
// takes its host's zone and text. The panel's modified stamp changes and Save becomes enabled.
TEST_F(MainQuickConfigTest, OnePanelOpensDirectlyAndTheEditsReachTheSubDevicesAndTheBaseSounder)
{
    TfrmMain& window = open(buildHPanel);
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    ASSERT_TRUE(nodes.at(panel));
    const double stampBefore = nodes.at(panel)->GetModified();
    ModalScript script;
    script.then<TfrmQConf>([](TfrmQConf& dialog) {
        EXPECT_EQ(dialog.cmbPanel->count(), 1);
        EXPECT_EQ(dialog.cmbPanel->currentText(), QStringLiteral("01 - Main Panel"));
        EXPECT_EQ(dialog.pgcQConf->tabText(0), QStringLiteral("Loop 1"));
        EXPECT_TRUE(dialog.TabShown(1));
        QTableWidget* grid = dialog.Grid(0);
        // Address 1, the two VAH points; the base sounder above the H limit is not listed.
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("001.00"));
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("005.01"));
        // Each new value is set after a get on the same cell, the order in which a grid edit runs.
        dialog.stgActiveGetEditText(0, 0, TfrmQConf::ZoneColumn);
        dialog.stgActiveSetEditText(0, 0, TfrmQConf::ZoneColumn, QStringLiteral("12"));
        dialog.stgActiveGetEditText(0, 0, TfrmQConf::TextColumn);
        dialog.stgActiveSetEditText(0, 0, TfrmQConf::TextColumn, QString(50, QLatin1Char('r')));
        dialog.stgActiveGetEditText(0, 1, TfrmQConf::ZoneColumn);
        dialog.stgActiveSetEditText(0, 1, TfrmQConf::ZoneColumn, QStringLiteral("30"));
        dialog.mnuClose->trigger();
    });
    window.actQuickConfig->trigger();
    // No dialog may appear beyond the one scripted.
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(script.titles.size(), 1u);

    EXPECT_EQ(point(window, 1).zone, 12);
    EXPECT_EQ(point(window, 1).text, std::string(40, 'r'));
    EXPECT_EQ(point(window, 5, 0).zone, 30);
    EXPECT_EQ(point(window, 5, 1).zone, 30); // the VAH partner
    // The base sounder follows its host.
    EXPECT_EQ(point(window, 128).zone, 12);
    EXPECT_EQ(point(window, 128).text, std::string(40, 'r'));
    ASSERT_TRUE(nodes.at(panel));
    EXPECT_NE(nodes.at(panel)->GetModified(), stampBefore);
    EXPECT_TRUE(window.actSave->isEnabled());
}

// The third point of the status unit is given zone 9 and its own text before the dialog opens. The
// grid lists only the unit's first point (003.00) after address 1, so setting row 1's zone to 5
// touches point 0 alone. After the close box, point 0 holds 5, point 2 keeps 9 and its text, and
// address 1 keeps zone 3.
TEST_F(MainQuickConfigTest, StatusUnitListsItsFirstPointAndUnlistedPointsKeepTheirValues)
{
    TfrmMain& window = open(buildAPanel);
    {
        // A further point of the status unit with its own zone and text.
        TNetwork& network = window.GetNetwork();
        // The write goes straight to the sub-device table, and ASSERT stops the test if the record
        // found by point(window, 3, 2) cannot be updated.
        ASSERT_TRUE(network.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(point(window, 3, 2).record,
                                                                            [](RecordBuffer& bytes) {
                                                                                SubDeviceSetters::SetZone(bytes, 9);
                                                                                SubDeviceSetters::SetLocationText(bytes, "Keep me");
                                                                            }));
    }
    ModalScript script;
    script.then<TfrmQConf>([](TfrmQConf& dialog) {
        ASSERT_EQ(dialog.Grid(0)->rowCount(), 2);
        EXPECT_EQ(dialog.Grid(0)->item(1, 0)->text(), QStringLiteral("003.00"));
        dialog.stgActiveGetEditText(0, 1, TfrmQConf::ZoneColumn);
        dialog.stgActiveSetEditText(0, 1, TfrmQConf::ZoneColumn, QStringLiteral("5"));
        dialog.reject(); // the close box: applied all the same
    });
    window.actQuickConfig->trigger();
    EXPECT_EQ(point(window, 3, 0).zone, 5);
    EXPECT_EQ(point(window, 3, 2).zone, 9);
    EXPECT_EQ(point(window, 3, 2).text, "Keep me");
    EXPECT_EQ(point(window, 1).zone, 3);
}

// Quick configuration lists a loop's devices up to the highest address of the panel's protocol,
// that one included (above it only base sounders sit, listed with their hosts).
TEST_F(MainQuickConfigTest, ListsADeviceAtEachProtocolsHighestAddress)
{
    // For each protocol, a device type to place and the highest address listed for that protocol,
    // for example 240 for U.
    struct Case {
        const char* protocol;
        int32_t type;
        int32_t highest;
    };
    const Case cases[] = {{"H", 11, 127}, {"A", 28, 126}, {"U", 83, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        // Each case writes its own project file named after the protocol: SiteH.qsn, SiteA.qsn or
        // SiteU.qsn.
        const std::string project = bench.makeProject(std::string("Site") + c.protocol + ".qsn", [&c](TNetwork& network) {
            std::vector<int32_t> loops;
            const int32_t panel = AddPanel(network, "Main Panel", c.protocol, 1, 1, &loops);
            network.Nodes->AddDevice(panel, loops.at(0), c.type, 2, 1, "Low");
            // One device sits at address 2 and one at the protocol's highest address, so both ends
            // of the range must be listed.
            network.Nodes->AddDevice(panel, loops.at(0), c.type, c.highest, 1, "Top");
        });
        TfrmMain& window = bench.openProject(project);
        QStringList listed;
        ModalScript script;
        script.then<TfrmQConf>([&listed](TfrmQConf& dialog) {
            QTableWidget* grid = dialog.Grid(0);
            for (int row = 0; row < grid->rowCount(); ++row)
                listed << grid->item(row, 0)->text() + QLatin1Char(' ') + grid->item(row, TfrmQConf::TextColumn)->text();
            dialog.mnuClose->trigger();
        });
        window.actQuickConfig->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
        // The row label pads the address to three digits and appends the point, so for A the top
        // row reads 126.00 Top.
        EXPECT_EQ(listed, (QStringList{QStringLiteral("002.00 Low"), QStringLiteral("%1.00 Top").arg(c.highest)}));
        // Closing the project before the next case lets openProject start that case on a fresh
        // site.
        window.Project().CloseProject();
    }
}

// Save is disabled first, so a dialog closed without edits must leave Save disabled and the stored
// text as built.
TEST_F(MainQuickConfigTest, UnchangedDialogWritesNothing)
{
    TfrmMain& window = open(buildHPanel);
    window.SetModified(false);
    ModalScript script;
    script.then<TfrmQConf>([](TfrmQConf& dialog) { dialog.mnuClose->trigger(); });
    window.actQuickConfig->trigger();
    EXPECT_FALSE(window.actSave->isEnabled());
    EXPECT_EQ(point(window, 1).text, "Reception");
}

// The zone list shows 501 entries, and zone 1 counts as in use because two devices were built in
// it. Leaving with Back still enables Save.
TEST_F(MainQuickConfigTest, ZoneManagerOpensOnTheProjectAndMarksItModified)
{
    TfrmMain& window = open(buildHPanel);
    window.SetModified(false);
    ModalScript script;
    script.then<TfrmZone>([](TfrmZone& dialog) {
        EXPECT_EQ(dialog.lstZone->topLevelItemCount(), 501);
        EXPECT_EQ(dialog.cmbViewPnls->itemText(0), QStringLiteral("01 - Main Panel"));
        EXPECT_TRUE(dialog.ZoneInUse(1));
        dialog.btnBack->click();
    });
    window.mnuZoneManager->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(window.actSave->isEnabled()); // marked modified even without a move
}

// The sensitivity manager is closed with OK and no change, yet Save becomes enabled.
TEST_F(MainQuickConfigTest, SensitivityManagerMarksTheProjectModified)
{
    TfrmMain& window = open(buildHPanel);
    window.SetModified(false);
    ModalScript script;
    script.then<TfrmSens>([](TfrmSens& dialog) {
        EXPECT_EQ(dialog.cmbType->count(), 4); // the Ostara families only
        dialog.cmdOK->click();
    });
    window.mnuSens->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(window.actSave->isEnabled());
}

// Selecting the tree item of the panel's first loop, keyed by C and the loop record number, makes
// the loop manager open on that loop. Its list holds three rows because the address 128 sounder
// appears there, although the quick configuration grid omits it.
TEST_F(MainQuickConfigTest, LoopManagerOpensOnTheSelectedLoop)
{
    TfrmMain& window = open(buildHPanel);
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    ASSERT_TRUE(nodes.Loops->FirstLoopOf(panel));
    const std::string key = "C" + std::to_string(*nodes.Loops->FirstLoopOf(panel));
    QTreeWidgetItem* item = window.TreeItemOfKey(key);
    ASSERT_NE(item, nullptr);
    window.TreeView->setCurrentItem(item);
    ModalScript script;
    script.then<TfrmLoops>([](TfrmLoops& dialog) {
        ASSERT_EQ(dialog.cmdLoops->count(), 1);
        EXPECT_EQ(dialog.cmdLoops->currentText(), QStringLiteral("Loop 1"));
        EXPECT_EQ(dialog.TreeList->topLevelItemCount(), 3); // address 1, the VAH and the base sounder
        dialog.cmdClose->click();
    });
    window.cmdLoopMgr->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
}

} // namespace
