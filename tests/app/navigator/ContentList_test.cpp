/*
 * Tests RefreshContentView, which builds the list pane's columns and rows for a selected navigator
 * key, along with ListViewCompare, which orders those rows, and ColumnsNeedRebuild, which decides
 * when the columns must be replaced. The fixture extends NavigatorSiteTest: tests build a site,
 * change stored records through update callbacks, then render a view and compare it as text.
 * ColumnLines renders columns as "caption/width", and RowLines renders rows as key, caption, a
 * number and the cells joined by semicolons. ContentOptions hooks for progress and where-used
 * searches record what the listing asks for. Some tests also check side effects of listing:
 * repaired records, early ends and error messages sent to the host.
 */
#include <gtest/gtest.h>

#include "model/DeviceFields.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/VLocalIO.h"

#include "app/navigator/ContentList.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/ContentRows.h"
#include "support/NavigatorSiteTest.h"
#include "support/StrictWeakOrder.h"
#include "support/TempDir.h"

#include <set>

using namespace corvex;
using namespace corvex::testing;

namespace {

class ContentListTest : public NavigatorSiteTest {
protected:
    // Sets fields of a panel record and stores it.
    template <typename Edit>
    void editPanel(int32_t panel, Edit edit)
    {
        // UpdateNode runs the callback on the panel's record buffer and stores the result; an
        // ASSERT failure inside this void helper returns only from the helper, not from the test.
        TNetNode& nodes = *network.Nodes;
        ASSERT_TRUE(nodes.UpdateNode(panel, [&](RecordBuffer& bytes) { edit(bytes); }));
    }
    // Sets fields of a device's sub-address 0 and stores it.
    template <typename Edit>
    int32_t editFirstSubDevice(int32_t device, Edit edit)
    {
        // Returns the sub-address index, so it has to use EXPECT (ASSERT needs a void function); a
        // missing device gives -1, and the update attempted on -1 is checked by the same EXPECT.
        TDevice& devices = *network.Nodes->Loops->Devices;
        const std::optional<DeviceRef> record = devices.at(device);
        EXPECT_TRUE(record);
        const int32_t sub = record ? record->GetFirstSubDevice() : -1;
        EXPECT_TRUE(devices.SubDevices->UpdateSubDevice(sub, edit));
        return sub;
    }
};

TEST_F(ContentListTest, SiteListsPanelsByAddressThenCauseAndEffect)
{
    buildSite();
    // These fields feed panel 0's row: ringing mode 2 shows as "2 Stage", 7 and 5 become "07:05",
    // and 5 points in use show as "005/800".
    editPanel(0, [](RecordBuffer& b) {
        NodeSetters::SetRingingMode(b, 2);
        NodeSetters::SetCalibrationHour(b, 7);
        NodeSetters::SetCalibrationMinute(b, 5);
        NodeSetters::SetDefaultVolume(b, 3);
        NodeSetters::SetPointsInUse(b, 5);
        NodeSetters::SetLocationText(b, "Ground floor");
    });
    // A ringing mode outside 0..3 leaves its cell out.
    editPanel(1, [](RecordBuffer& b) { NodeSetters::SetRingingMode(b, 9); });
    // Addresses decide the order, not the records.
    editPanel(0, [](RecordBuffer& b) { NodeSetters::SetNetworkAddress(b, 5); });
    std::vector<std::string> progress;
    ContentOptions options;
    options.Progress = [&](const std::string& line) { progress.push_back(line); };

    // The true argument asks for columns as well as rows.
    const ContentView view = RefreshContentView(network, "A0", true, options);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Name/150", "Address/55", "Protocol/60", "Loops/50",
                                                       "Def. Ring/80", "Access 2/70", "Access 3/70",
                                                       "Calibration/80", "LPS Def Vol/80", "Sub Addr/80",
                                                       "Panel Text/300"}));
    // The rows are sorted by their first cell, the address, so B0 now at address 5 sorts after the
    // repeater at 4; the cause-and-effect folder row comes last.
    EXPECT_EQ(RowLines(view),
              (std::vector<std::string>{
                  "B1 | Annexe | 36 | 02;Apollo;2;4312;2314;07:00;-;001/800;",
                  "B2 | Store | 37 | 03;Rorez Vega;2;Common;4312;2314;07:00;-;001/800;",
                  "B3 | Repeater | 25 | 04;LCD;-;-;-;-;-;-;-;",
                  "B0 | Main Panel | 1 | 05;Ostara;2;2 Stage;4312;2314;07:05;3;005/800;Ground floor",
                  "J0 | Cause & Effect | 12 |",
              }));
    // Progress follows record order rather than the sorted row order and names panels by their
    // network address (panel 0 now reports 5); the repeater at address 4 reports nothing.
    EXPECT_EQ(progress, (std::vector<std::string>{"Refreshing Node - 5", "Refreshing Node - 2",
                                                  "Refreshing Node - 3"}));
    // Without the rebuild flag the columns stay as the list has them.
    EXPECT_FALSE(RefreshContentView(network, "A0", false).Columns.has_value());
}

TEST_F(ContentListTest, SinglePanelSiteRow)
{
    // Compared with the network site, this site's panel row drops the Address, Loops, Access 2 and
    // Calibration columns, and points in use count against 200 instead of 800 ("012/200").
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.prm", "", false));
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    editPanel(panel, [](RecordBuffer& b) {
        NodeSetters::SetRingingMode(b, 1);
        NodeSetters::SetPointsInUse(b, 12);
        NodeSetters::SetDefaultVolume(b, 2);
    });
    const ContentView view = RefreshContentView(network, "A0", true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Name/150", "Protocol/60", "Def. Ring/80", "Access 3/70",
                                                       "LPS Def Vol/80", "Sub Addr/80", "Panel Text/300"}));
    EXPECT_EQ(RowLines(view), (std::vector<std::string>{"B0 | Primo | 43 | Ostara;Zonal;6958;2;012/200;",
                                                    "J0 | Cause & Effect | 12 |"}));
}

// A panel I/O point is named by its own panel's type, not by the other panel's.
TEST_F(ContentListTest, APanelIOPointIsNamedByItsOwnPanelsType)
{
    buildSite();
    TNetNode& nodes = *network.Nodes;
    // The added panel must be a Vireo panel while panel 0 is not, so the same channel type
    // resolves to two different captions.
    ASSERT_TRUE(network.AddNode("Second", "A", true, false));
    const std::vector<int32_t> panels = nodes.LivePanels();
    const int32_t second = panels.back();
    ASSERT_TRUE(nodes.at(second)->IsVireoPanel());
    ASSERT_FALSE(nodes.at(0)->IsVireoPanel());
    // Returns the first panel I/O point of channel type 8 on the panel, or -1 when there is none,
    // which the ASSERT_GE below rejects.
    auto pointOfType8 = [&](int32_t panel) {
        for (const int32_t point : nodes.LocalIO->OfNode(panel))
            if (nodes.LocalIO->at(point)->GetLioChannelType() == 8)
                return point;
        return -1;
    };
    const std::pair<int32_t, const char*> cases[] = {{second, "Evacuate"}, {0, "Function 1"}};
    for (const auto& [panel, caption] : cases) {
        SCOPED_TRACE(caption);
        const int32_t point = pointOfType8(panel);
        ASSERT_GE(point, 0);
        // Lists the point on its own under its 'p' key, giving a single row whose caption is
        // checked.
        const ContentView view = RefreshContentView(network, MakeItemKey('p', point), true);
        ASSERT_EQ(view.Rows.size(), 1u);
        EXPECT_EQ(view.Rows[0].Caption, caption);
    }
}

TEST_F(ContentListTest, PanelListsLoopsWithUsageBarsThenItsParts)
{
    buildSite();
    TLoop& loops = *network.Nodes->Loops;
    // Loop 1 exactly at its sounder budget, loop 2 above it.
    for (const auto& [loop, milliamps] : {std::pair{0, 390.0f}, std::pair{1, 400.0f}}) {
        const float current = milliamps; // a lambda takes a copy, not the binding
        ASSERT_TRUE(loops.UpdateLoop(loop, [current](RecordBuffer& bytes) { LoopSetters::SetSounderCurrent(bytes, current); }));
    }
    // The four numbers show up in B1's Dialer row, joined by semicolons.
    editPanel(1, [](RecordBuffer& b) {
        for (std::size_t i = 0; i < 4; ++i)
            NodeSetters::SetDialerPhone(b, i, "0100" + std::to_string(i));
    });
    // The modem number becomes the only cell of B0's Modem row.
    editPanel(0, [](RecordBuffer& b) { NodeSetters::SetModemNumber(b, "555"); });

    struct Case {
        const char* key;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
    } cases[] = {
        {"B0",
         {"Name/150", "Details/150", "Loop Current/190", "Usage/200"},
         {"C0 | Loop 1 | 2 | 5 Devices Installed;100.0% Loop Sounder Current Used",
          "C1 | Loop 2 | 26 | 0 Devices Installed;102.6% Loop Sounder Current Used", "q0 | Modem | 28 | 555",
          "o0 | Panel I/O | 23 |", "H0 | Module | 3 |", "H1 | Module | 29 |", "H2 | Module | 29 |"}},
        {"B1",
         {"Name/150", "Details/150", "-/0"},
         {"C2 | Loop 1 | 2 | 1 Device Installed", "C3 | Loop 2 | 27 | 0 Devices Installed",
          "v1 | Dialer | 50 | 01000;01001;01002;01003", "o1 | Panel I/O | 23 |"}},
        {"B2",
         {"Name/150", "Details/150", "Radio Device Status/300"},
         {"C4 | Loop 1 | 27 | 0 Devices Installed;", // an empty loop has no radio status
          "C5 | Loop 2 | 2 | 1 Device Installed;0 Radio Devices Installed", "o2 | Panel I/O | 23 |"}},
        {"B3", {"LCD Name/150", "LCD Address/80", "LCD Location Text/300"}, {"B3 | Repeater | 25 | 04;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A panel always gets its own columns.
        const ContentView view = RefreshContentView(network, c.key, false);
        EXPECT_EQ(ColumnLines(view), c.columns);
        EXPECT_EQ(RowLines(view), c.rows);
        // Only B0 has loops with sounder usage in this site; the other panels must produce no
        // bars.
        if (std::string(c.key) != "B0") {
            EXPECT_TRUE(view.Bars.empty());
        }
    }
    // The bar value is the usage percentage cut to an integer (102.6 gives 102), and a bar turns
    // red only above 100, so exactly 100 stays plain.
    const ContentView view = RefreshContentView(network, "B0", false);
    ASSERT_EQ(view.Bars.size(), 2u);
    EXPECT_EQ(view.Bars[0].Position, 0);
    EXPECT_EQ(view.Bars[0].RowKey, "C0");
    EXPECT_EQ(view.Bars[0].Value, 100);
    EXPECT_FALSE(view.Bars[0].Red);
    EXPECT_EQ(view.Bars[1].RowKey, "C1");
    EXPECT_EQ(view.Bars[1].Value, 102);
    EXPECT_TRUE(view.Bars[1].Red);
}

TEST_F(ContentListTest, LoopListsItsDevicesUpToItsHighestAddress)
{
    buildSite();
    const std::vector<std::string> expected = {
        "D0 | 001 | 11 | RNK/RNW Photo Sensor;1;Reception", // carries the base sounder
        "D1 | 002 | 7 | RJM/RJW Heat Sensor;1;Kitchen",
        "D2 | 003 | 6 | TEXU Multi I/O Unit;2;Plant room",
        "D3 | 004 | 6 | QSX-Z/QSX-DZM Zone Controller;2;Lobby",
    };
    const ContentView view = RefreshContentView(network, "C0", true);
    // The columns are listed by address, type, zone and location, while the row caption is the
    // zero-padded address.
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Address/75", "Device Type/180", "Zone/50",
                                                       "Location Text/300"}));
    EXPECT_EQ(RowLines(view), expected); // the base sounder at 128 is not listed
    EXPECT_FALSE(view.EndedEarly);

    // Large icons choose other image indices for the same rows; the small-icon numbers are 11, 7,
    // 6 and 6.
    ContentOptions large;
    large.LargeIcons = true;
    std::vector<int32_t> images;
    for (const ContentRow& row : RefreshContentView(network, "C0", false, large).Rows)
        images.push_back(row.ImageIndex);
    EXPECT_EQ(images, (std::vector<int32_t>{11, 12, 9, 4})); // the catalog's pictures

    // A device at address 0 ends the listing; the rows before it stay.
    TDevice& devices = *network.Nodes->Loops->Devices;
    ASSERT_TRUE(devices.UpdateDevice(2, [](RecordBuffer& b) { DeviceSetters::SetAddress(b, 0); }));
    const ContentView cut = RefreshContentView(network, "C0", false);
    EXPECT_EQ(RowLines(cut), (std::vector<std::string>{expected[0], expected[1]}));
    // EndedEarly tells the caller that rows are missing, unlike the full listing above.
    EXPECT_TRUE(cut.EndedEarly);
}

TEST_F(ContentListTest, LoopListingLimitByProtocolAndProjectKind)
{
    buildSite();
    TNetNode& nodes = *network.Nodes;
    // Highest addresses on the H loop (panel 0, loop 1) and the U loop (panel 2, loop 5).
    ASSERT_TRUE(nodes.AddDevice(0, 1, 11, 127, 1, "H top"));
    ASSERT_TRUE(nodes.AddDevice(2, 5, 88, 120, 1, "U host range top"));
    ASSERT_TRUE(nodes.AddDevice(2, 5, 88, 121, 1, "U above"));
    struct Case {
        bool zephra;
        const char* loop;
        std::vector<std::string> captions;
    } cases[] = {
        {false, "C1", {"127"}},
        {true, "C1", {"127"}},
        {false, "C5", {"010", "120", "121"}},
        {true, "C5", {"010", "120"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + (c.zephra ? " in a Zephra project" : ""));
        // Each case sets the project kind itself, so the result does not depend on the previous
        // case.
        network.ConvertProjectKind(c.zephra);
        std::vector<std::string> captions;
        for (const ContentRow& row : RefreshContentView(network, c.loop, true).Rows)
            captions.push_back(row.Caption);
        EXPECT_EQ(captions, c.captions);
    }
}

TEST_F(ContentListTest, DeviceAndSubAddressRowsPerPointKind)
{
    buildSite();
    // Ten messages, so any stored message index from 0 to 9 has a name.
    network.ActionMessages = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
    // The sensitivities appear divided by 100 ("1.5;2"), the delay as "30 Seconds", latching 1 as
    // "Yes" and pre-alarm 0 as "No".
    const int32_t heat = editFirstSubDevice(1, [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::DaySensitivity, 150);
        b.setInt16(corvex::testing::SubDevFieldAt::NightSensitivity, 200);
        b.setInt16(corvex::testing::SubDevFieldAt::InputDelay, 30);
        b.setByte(corvex::testing::SubDevFieldAt::Latching, 1);
        b.setByte(corvex::testing::SubDevFieldAt::ShowPreAlarm, 0);
    });
    // Day and night modes appear as "Mode 3" and "Mode 5", and pre-alarm 1 as "Yes".
    const int32_t discovery = editFirstSubDevice(5, [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::DayMode, 3);
        b.setInt16(corvex::testing::SubDevFieldAt::NightMode, 5);
        b.setByte(corvex::testing::SubDevFieldAt::ShowPreAlarm, 1);
    });
    // The stage delays show as "1.5 Minute(s)" and "2.0 Minute(s)", and a pulsed output adds its
    // pulse time as "4 Seconds".
    const int32_t output = editFirstSubDevice(6, [](RecordBuffer& b) {
        b.setByte(corvex::testing::SubDevFieldAt::FollowsFire, 1);
        b.setByte(corvex::testing::SubDevFieldAt::FollowsEvacuate, 0);
        b.setByte(corvex::testing::SubDevFieldAt::FollowsPreAlarm, 1);
        b.setByte(corvex::testing::SubDevFieldAt::FollowsFault, 0);
        b.setByte(corvex::testing::SubDevFieldAt::Silenceable, 1);
        b.setSingle(corvex::testing::SubDevFieldAt::FirstStageDelay, 1.5f);
        b.setSingle(corvex::testing::SubDevFieldAt::SecondStageDelay, 2.0f);
        b.setInt16(corvex::testing::SubDevFieldAt::OutputType, 0);
        b.setByte(corvex::testing::SubDevFieldAt::Pulsed, 1);
        b.setInt16(corvex::testing::SubDevFieldAt::PulseTime, 4);
    });
    std::vector<std::string> searched;
    ContentOptions options;
    // Records each key searched and always reports six entries of different kinds.
    options.WhereUsed = [&](const std::string& key) {
        searched.push_back(key);
        return std::vector<std::string>{"G0", "y0", "x0", "F0", "g0", "10"};
    };
    // The reported keys appear under the where-used letters: G0 lists as s0, y0 as }0, x0 as #0,
    // F0 as t0, g0 as u0 and 10 as {0, in that order after the point's own row.
    const std::vector<std::string> whereUsed = {"s0 | Evacuate all | 13 |", "}0 | Stairs | 54 |",
                                                "#0 | East wing | 52 |",    "t0 | Night works | 14 |",
                                                "u0 | Weekly test | 20 |",  "{0 | Day mode | 59 |"};
    // Appends the where-used rows after a case's own rows.
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), whereUsed.begin(), whereUsed.end());
        return head;
    };
    const std::vector<std::string> common = {"Item/140", "Type/170", "Location Text/250", "Zone/45"};
    // Appends a point's own columns to the four common ones.
    auto plus = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = common;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const std::string e = "E";
    struct Case {
        std::string key;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
        std::vector<std::string> searched;
    } cases[] = {
        // A multi-point device: the four common columns, its points, no where-used rows.
        {"D3",
         common,
         {"E51 | 00 - Sub Addr | 10 | QSX-Z/QSX-DZM Zone Controller;Lobby;2",
          "E52 | 01 - Sub Addr | 45 | Input;;2;Fire;M1;0 Seconds;Yes",
          "E53 | 02 - Sub Addr | 45 | Input;;2;Fire;M1;0 Seconds;Yes"},
         {}},
        // A one-point device shows its point's own columns and where it is used.
        {"D1",
         plus({"Input Delay/85", "Latch/50", "Day Sens/80", "Night Sens/85", "Pre Alarm/60"}),
         with({e + std::to_string(heat) + " | 00 - Sub Addr | 45 | RJM/RJW Heat Sensor;Kitchen;1;30 Seconds;Yes;1.5;2;No"}),
         {"D1"}},
        {e + std::to_string(discovery),
         plus({"Input Delay/85", "Latch/50", "Day Sens/80", "Night Sens/85", "Pre Alarm/60"}),
         with({e + std::to_string(discovery)
               + " | 00 - Sub Addr | 45 | Ionisation Monitor Discovery;Annexe hall;3;0 Seconds;Yes;Mode 3;Mode 5;Yes"}),
         {e + std::to_string(discovery)}},
        {e + std::to_string(output),
         plus({"Def. Ring/70", "Evac/50", "Pre Al/50", "Fault/50", "Silenceable/80", "Delay Stage 1/100",
               "Delay Stage 2/100"}),
         with({e + std::to_string(output)
               + " | 00 - Sub Addr | 44 | Output;Store room;4;Yes;No;Yes;No;Yes;1.5 Minute(s);2.0 Minute(s);Yes;4 Seconds"}),
         {e + std::to_string(output)}},
    };
    // Clearing the search log each time lets the D3 case prove that a multi-point device triggers
    // no where-used search at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        searched.clear();
        const ContentView view = RefreshContentView(network, c.key, true, options);
        EXPECT_EQ(ColumnLines(view), c.columns);
        EXPECT_EQ(RowLines(view), c.rows);
        // A one-point device is searched under its device key (D1), while a sub-address key is
        // searched under itself.
        EXPECT_EQ(searched, c.searched);
    }
}

TEST_F(ContentListTest, ListingRepairsOutOfRangeInputSettings)
{
    buildSite();
    network.ActionMessages = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
    // Sub-address 1 of the multi I/O unit is an input.
    TSubDevice& subs = *network.Nodes->Loops->Devices->SubDevices;
    // Record 35 is checked to be an input (kind 5), since the repairs below apply to input
    // settings.
    ASSERT_TRUE(subs.at(35));
    ASSERT_EQ(subs.at(35)->GetKind(), 5);
    // Each value is out of range: action 30, message 15 when only ten messages exist, and delay
    // 121.
    ASSERT_TRUE(subs.UpdateSubDevice(35, [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::InputAction, 30);
        b.setInt16(corvex::testing::SubDevFieldAt::ActionMessage, 15);
        b.setInt16(corvex::testing::SubDevFieldAt::InputDelay, 121);
    }));

    const ContentView view = RefreshContentView(network, "E35", true);
    // Listing rewrote the record: action 30 became 2 ("Fault"), message 15 was clamped to the last
    // index 9 ("M9"), and delay 121 became 0.
    EXPECT_TRUE(view.RecordsRepaired);
    ASSERT_FALSE(view.Rows.empty());
    EXPECT_EQ(view.Rows[0].Cells, (std::vector<std::string>{"Input", "", "2", "Fault", "M9", "0 Seconds", "No"}));
    const RecordBuffer stored(subs.at(35)->Bytes());
    EXPECT_EQ(stored.getInt16(corvex::testing::SubDevFieldAt::InputAction), 2);
    EXPECT_EQ(stored.getInt16(corvex::testing::SubDevFieldAt::ActionMessage), 9);
    EXPECT_EQ(stored.getInt16(corvex::testing::SubDevFieldAt::InputDelay), 0);

    // Listing it again changes nothing more.
    EXPECT_FALSE(RefreshContentView(network, "E35", false).RecordsRepaired);
    EXPECT_EQ(RecordBuffer(subs.at(35)->Bytes()), stored);

    // An index past a list of two messages is clamped to the last one, and above 25 it
    // first becomes 1.
    network.ActionMessages = {"A", "B"};
    ASSERT_TRUE(subs.UpdateSubDevice(35, [](RecordBuffer& b) { b.setInt16(corvex::testing::SubDevFieldAt::ActionMessage, 30); }));
    // The view is discarded; only the repair it makes to the stored record matters here.
    RefreshContentView(network, "E35", false);
    EXPECT_EQ(subs.at(35)->Bytes().getInt16(corvex::testing::SubDevFieldAt::ActionMessage), 1);
}

TEST_F(ContentListTest, DamagedDeviceChainEndsTheListWithAMessage)
{
    buildSite();
    // Point 2 of the zone controller names another device.
    TSubDevice& subs = *network.Nodes->Loops->Devices->SubDevices;
    // Pointing a zone-controller point at device 1 breaks the chain of points that D3's listing
    // walks.
    ASSERT_TRUE(subs.UpdateSubDevice(53, [](RecordBuffer& b) { b.setUInt16(corvex::testing::SubDevFieldAt::DeviceIndex, 1); }));
    // The listing stops at the broken link, keeping the two rows before it.
    const ContentView view = RefreshContentView(network, "D3", true);
    EXPECT_TRUE(view.EndedEarly);
    EXPECT_EQ(view.Rows.size(), 2u);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().kind, MessageKind::Error);
    // The host's last message is an error whose text starts with "Memory / Data Error".
    EXPECT_EQ(host.messages.back().text.rfind("Memory / Data Error", 0), 0u);
}

// A row shows the record its key names or nothing: never the values of a record listed before
// it, when its own point or device cannot be read.
TEST_F(ContentListTest, ARecordThatCannotBeReadShowsNoOtherRecordsValues)
{
    buildSite();
    TDevice& devices = *network.Nodes->Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    // The heat sensor's link to its first point leads past the table.
    ASSERT_TRUE(devices.UpdateDevice(
        1, [&](RecordBuffer& b) { b.setInt32(DeviceField::FirstSubDevice, subs.RecordCount() + 5); }));
    const std::vector<std::string> rows = RowLines(RefreshContentView(network, "C0", true));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "D0 | 001 | 11 | RNK/RNW Photo Sensor;1;Reception");
    // The device row keeps its caption, but the cells that come from its point stay empty instead
    // of repeating D0's zone and location.
    EXPECT_EQ(rows[1], "D1 | 002 | 7 | RJM/RJW Heat Sensor;;");

    // A point whose device is gone, and a point past the table, give no row.
    const int32_t orphan = editFirstSubDevice(2, [](RecordBuffer& b) { b.setUInt16(corvex::testing::SubDevFieldAt::DeviceIndex, 65000); });
    // The second key is one past the last record, since valid indices run from 0 to RecordCount()
    // - 1.
    for (const std::string& key : {"E" + std::to_string(orphan), "E" + std::to_string(subs.RecordCount())}) {
        SCOPED_TRACE(key);
        // The table's records read last are a live device's and its point's.
        ASSERT_FALSE(RefreshContentView(network, "D0", true).Rows.empty());
        // BuildItemRows is called directly with D0 as the selection and the bad key as the row, so
        // any carried-over D0 values would show up here.
        EXPECT_TRUE(BuildItemRows(network, "D0", key, false, ContentOptions{}).Rows.empty());
    }
}

TEST_F(ContentListTest, OtherKindsAndBadKeysListNothing)
{
    buildSite();
    // An empty key, a bare number, an unknown letter, record numbers out of range and a negative
    // number all give no rows, and give no columns even when a rebuild is asked for.
    for (const char* key : {"", "0", "Z3", "D999", "B77", "C-1"}) {
        SCOPED_TRACE(key);
        const ContentView view = RefreshContentView(network, key, true);
        EXPECT_TRUE(view.Rows.empty());
        EXPECT_FALSE(view.Columns.has_value());
    }
}

// ---- Order, loop numbers and the column decision -------------------------------------------

ContentRow makeRow(const std::string& key, const std::string& caption, const std::string& cell = "")
{
    // The cell is added only when non-empty, so rows with no cells can be compared against rows
    // that have one.
    ContentRow row;
    row.Key = key;
    row.Caption = caption;
    if (!cell.empty())
        row.Cells.push_back(cell);
    return row;
}

// Builds rows for every item letter plus '?', '!' and the recent-file letter, each in four
// variants: captions differing only in case, record numbers 2 and 10 to separate textual from
// numeric order, and with or without a cell; two rows without a key are added as well.
TEST(ListViewCompareTest, IsAStrictWeakOrder)
{
    std::set<char> letters = {'?', '!', RecentFileLetter};
    for (const ItemKeyKind& kind : ItemKeyKinds())
        letters.insert(kind.Letter);
    std::vector<ContentRow> rows;
    for (const char letter : letters) {
        const std::string l(1, letter);
        rows.push_back(makeRow(l + "1", "Beta", "02"));
        rows.push_back(makeRow(l + "2", "Alpha", "01"));
        rows.push_back(makeRow(l + "10", "Alpha", "01"));
        rows.push_back(makeRow(l + "3", "alpha"));
    }
    rows.push_back(makeRow("", "Alpha"));
    rows.push_back(makeRow("", "Beta", "01"));
    // The lambda only labels rows in failure messages.
    EXPECT_TRUE(IsStrictWeakOrder<ContentRow>(rows, ListViewCompare, [](const ContentRow& r) {
        return "[" + r.Key + " '" + r.Caption + "']";
    }));
}

TEST(ListViewCompareTest, FollowsTheListsOrder)
{
    // Each pair must compare in its listed order and not in reverse, which checks both directions
    // of ListViewCompare.
    const std::pair<ContentRow, ContentRow> firstBeforeSecond[] = {
        // Panels by their first cell (the address), not by name.
        {makeRow("B7", "Zulu", "01"), makeRow("B0", "Alpha", "02")},
        {makeRow("B7", "Zulu", "64"), makeRow("J0", "Cause & Effect")},
        // Loops by caption, before the panel's other rows; modules after loops.
        {makeRow("C4", "Loop 07"), makeRow("C1", "Loop 10")},
        {makeRow("C4", "Loop 9"), makeRow("H0", "A module")},
        {makeRow("C4", "Loop 9"), makeRow("q0", "Modem")},
        {makeRow("v0", "Dialer"), makeRow("o0", "Panel I/O")},
        {makeRow("o0", "Panel I/O"), makeRow("H0", "A module")},
        // Panel I/O points by record number.
        {makeRow("p9", "Zulu"), makeRow("p10", "Alpha")},
        // Devices and sub-addresses by caption; where-used rows after the point.
        {makeRow("D3", "001"), makeRow("D0", "002")},
        {makeRow("E9", "16 - Sub Addr"), makeRow("s0", "An action")},
        // Where-used rows in the order their kinds are searched.
        {makeRow("s3", "Zulu"), makeRow("}0", "Alpha")},
        {makeRow("}3", "Zulu"), makeRow("#0", "Alpha")},
        {makeRow("#3", "Zulu"), makeRow("t0", "Alpha")},
        {makeRow("t3", "Zulu"), makeRow("u0", "Alpha")},
        {makeRow("u3", "Zulu"), makeRow("{0", "Alpha")},
        {makeRow("s1", "Alpha"), makeRow("s0", "Beta")},
        // Entries of the cause-and-effect folder: actions and disablements by their first cell.
        {makeRow("G1", "Zulu", "a"), makeRow("G0", "Alpha", "b")},
        {makeRow("G1", "Zulu"), makeRow("F0", "Alpha")},
        // Letters both lists make rank as the list's kind: a group, area or mode-change row
        // stands with the where-used rows of its kind.
        {makeRow("y3", "Alpha"), makeRow("}0", "Beta")},
        {makeRow("y3", "Zulu"), makeRow("x0", "Alpha")},
        {makeRow("#3", "Alpha"), makeRow("x0", "Beta")},
        {makeRow("u3", "Zulu"), makeRow("10", "Alpha")},
        // An entry's rows in the order its lists are made; the area folders among them.
        {makeRow("13", "Zulu"), makeRow("L0", "Alpha")},
        {makeRow("L3", "Zulu"), makeRow("Q0", "Alpha")},
        {makeRow("m3", "Zulu"), makeRow("+0", "Alpha")},
        {makeRow("*3", "Zulu"), makeRow("^0", "Alpha")},
        {makeRow("^3", "Zulu"), makeRow("40", "Alpha")},
        {makeRow("83", "Zulu"), makeRow("K0", "Alpha")},
        // Equal texts: the record number decides.
        {makeRow("D2", "005"), makeRow("D11", "005")},
        // A row without a key comes last.
        {makeRow("}9", "Zulu"), makeRow("", "Alpha")},
    };
    for (const auto& [a, b] : firstBeforeSecond) {
        SCOPED_TRACE(a.Key + " before " + b.Key);
        EXPECT_TRUE(ListViewCompare(a, b));
        EXPECT_FALSE(ListViewCompare(b, a));
    }
}

// Each case pairs the previous and next selection as a letter and a detail value; a loop always
// rebuilds, and otherwise a change of letter or of detail does.
TEST(ContentListHelpersTest, ColumnsNeedRebuild)
{
    struct Case {
        SelectionKind previous, next;
        bool rebuild;
    } cases[] = {
        {{'C', -1}, {'C', -1}, true},  // a loop always
        {{'D', 2}, {'D', 2}, false},   // a device of the same catalog kind
        {{'D', 2}, {'D', 7}, true},
        {{'E', 5}, {'E', 5}, false},
        {{'E', 5}, {'E', 6}, true},
        {{'D', 5}, {'E', 5}, true},    // a sub-address after a device
        {{'I', 0}, {'I', 0}, false},
        {{'I', 0}, {'I', 1}, true},    // a channel of the other direction
        {{'p', 0}, {'I', 0}, true},
        {{'G', -1}, {'G', -1}, false}, // a second action
        {{'G', -1}, {'F', -1}, true},  // a disablement after an action
        {{'\0', -1}, {'A', -1}, true},
    };
    // The message prints both selections as letter and detail to identify the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(ColumnsNeedRebuild(c.previous, c.next), c.rebuild)
            << c.previous.Letter << c.previous.Detail << " -> " << c.next.Letter << c.next.Detail;
}

} // namespace
