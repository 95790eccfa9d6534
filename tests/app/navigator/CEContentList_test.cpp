// Content lists of the cause-and-effect folder, its entries and their inputs and outputs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/navigator/ContentList.h"
#include "model/IOPointView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ContentRows.h"
#include "support/ListSite.h"
#include "support/LocalPoints.h"
#include "support/ModuleChannels.h"
#include "support/NavigatorSiteTest.h"
#include "support/PointSettings.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Builds a navigator key from a kind letter and a record number, so key('K', 3) gives "K3". The
// expected rows below use it for keys whose record numbers are known only at run time.
std::string key(char letter, int64_t record)
{
    return std::string(1, letter) + std::to_string(record);
}

// Tests the content lists the navigator shows under the cause-and-effect folder. Each test calls
// build() first, because the record fields hold -1 until it runs and the entries refer to them.
class CEContentListTest : public NavigatorSiteTest {
protected:
    // The navigator site and names of the items the entries below refer to.
    void build()
    {
        // buildSite() must run before the lookups below. Each at() throws std::out_of_range if the
        // site holds fewer sub-devices, channels or local points than the index used.
        buildSite();
        heat = site.site.subDevices.at(1);   // Main Panel, loop 1, address 2
        annexe = site.site.subDevices.at(5); // Annexe, loop 1, address 1
        // In the expected rows the two channels read "Module Channel  01" and "Module Channel
        // 02", and the two panel points read "Fault Input (FLT)" and "Reset Input (RES)".
        channel1 = site.site.channels.at(0);
        channel2 = site.site.channels.at(1);
        point0 = site.site.localIO.at(0);
        point1 = site.site.localIO.at(1);
    }
    // An action whose lists hold one item of each kind.
    int32_t addLobbyAction()
    {
        // This uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros return void
        // on failure and this helper returns the record number. A failed edit still lets the test
        // go on and fail on its rows.
        const int32_t action = AddEmptyAction(network, "Lobby");
        EXPECT_TRUE(EditEntryBytes(*network.Actions, action, [&](RecordBuffer& b) {
            // List slots hold doubles, so record numbers are converted. A slot of -1 is empty and
            // gives no row.
            SetListSlots(b, ActionFieldAt::InLoopPoints, {double(heat)});
            SetListSlots(b, ActionFieldAt::InPanelIO, {double(point0)});
            SetListSlots(b, ActionFieldAt::InIOChannels, {double(channel1)});
            // Zone 7 of the panel at address 2, an empty slot, zone 5 of every panel.
            SetListSlots(b, ActionFieldAt::InZones, {2 * 512 + 7, -1, 5});
            SetListSlots(b, ActionFieldAt::OutLoopPoints, {double(annexe)});
            SetListSlots(b, ActionFieldAt::OutIOChannels, {double(channel2)});
            // 1 * 512 + 1 is 513 and shows only as "Zone 001". Likewise the cause slot 2 * 512 + 7
            // = 1031 shows only as "Zone 007", and the plain 5 shows as "Zone 005".
            SetListSlots(b, ActionFieldAt::OutZones, {1 * 512 + 1});
            SetListSlots(b, ActionFieldAt::OutPanelIO, {double(point1)});
            // Group 0 is the site's "Stairs" group, which shows as the "~0" row of the cause list.
            b.setInt32(ActionFieldAt::Group, 0);
            // Day 2 at 07:30 gives the start row "Start Time - Monday 07:30". A day of 0 drops
            // that row.
            b.setInt32(ActionFieldAt::StartDay, 2);
            b.setInt32(ActionFieldAt::StartHour, 7);
            b.setInt32(ActionFieldAt::StartMinute, 30);
            // Operator 2 shows as "OR" on the cause side, and output type 2 shows as "Continuous"
            // on the effect side.
            b.setInt16(ActionFieldAt::Operator, 2);
            b.setInt16(ActionFieldAt::OutputType, 2);
            // Device type 3 gives "Heat Sensors Only" in the cause-side zone rows. Effect-side
            // zone rows show no such text.
            b.setInt32(ActionFieldAt::InDeviceType, 3);
        }));
        return action;
    }
    // Record numbers of the referenced items, filled by build(). Each is -1 before it runs.
    int32_t heat = -1, annexe = -1, channel1 = -1, channel2 = -1, point0 = -1, point1 = -1;
};

// Expected column strings read as caption/width. Expected rows read as the key, the first-column
// text, a per-row number, and the other column texts joined by ';'. The folder "J0" lists actions,
// disablements, test modes, groups and mode changes, with no area row.
TEST_F(CEContentListTest, FolderListsEveryEntryButAreas)
{
    build();
    const ContentView view = RefreshContentView(network, "J0", true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Type/150", "Name/300"}));
    EXPECT_EQ(RowLines(view), (std::vector<std::string>{
                                  "G0 | Action | 13 | Evacuate all",
                                  "G1 | Action | 13 | No effects",
                                  "F0 | Disablement | 14 | Night works",
                                  "F1 | Disablement | 14 | No causes",
                                  "g0 | Test Mode | 20 | Weekly test",
                                  "g1 | Test Mode | 20 | Panel absent",
                                  "y0 | Group | 54 | Stairs",
                                  "10 | Mode | 59 | Day mode",
                              }));
}

TEST_F(CEContentListTest, EntriesShowTheirHalves)
{
    build();
    const int32_t lobby = addLobbyAction();
    // Operator 8 is set on an action here; the row gives no operator text and -1 in the number
    // field.
    const int32_t notAction = AddEmptyAction(network, "Not an action operator");
    ASSERT_TRUE(EditEntryBytes(*network.Actions, notAction, [](RecordBuffer& b) {
        b.setInt16(ActionFieldAt::Operator, 8);
    }));
    // Operator 4 shows as "Coincidence" on the disablement's cause row.
    ASSERT_TRUE(EditEntryBytes(*network.Disablements, 0, [](RecordBuffer& b) { b.setInt16(DisableFieldAt::Operator, 4); }));
    // Operator 1 gives "AND". Audible 1 and the call-point flag give "Audible" and "Call Points
    // included in Test" on the effect row.
    ASSERT_TRUE(EditEntryBytes(*network.Tests, 0, [](RecordBuffer& b) {
        b.setInt16(TestFieldAt::Operator, 1);
        b.setInt16(TestFieldAt::Audible, 1);
        b.setByte(TestFieldAt::IncludeCallPoints, 1);
    }));
    // Operator 7 gives no operator text and -1. Audible 0 gives "Silent", and with the call-point
    // flag left unset the row reads "Call Points NOT included in Test".
    ASSERT_TRUE(EditEntryBytes(*network.Tests, 1, [](RecordBuffer& b) {
        b.setInt16(TestFieldAt::Operator, 7);
        b.setInt16(TestFieldAt::Audible, 0);
    }));
    ASSERT_TRUE(EditEntryBytes(*network.Groups, 0, [](RecordBuffer& b) { b.setInt16(GroupFieldAt::Operator, 8); }));
    // A duration of 2 hours 15 minutes shows as "2 Hr 15 Min" on the mode change's only row.
    ASSERT_TRUE(SetModeHeaderFields(*network.ModeChanges, 0, {.DurationHours = 2, .DurationMinutes = 15}));

    const std::vector<std::string> entryColumns = {"C & E/80", "Type/100", "Description/300"};
    // Each case opens one entry key and expects its columns and rows. An action "G" opens to cause
    // "K" and effect "P", a disablement "F" to "U" and "Y", and a test mode "g" to "h" and "l". A
    // group "y" opens to a cause "z" alone, an area "x" to "*" and "^", and a mode change "1" to a
    // single row.
    struct Case {
        std::string key;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
    } cases[] = {
        {key('G', lobby), entryColumns,
         {key('K', lobby) + " | Cause | 15 | OR;The inputs used to cause the Action",
          key('P', lobby) + " | Effect | 19 | Continuous;The outputs operated by the Action"}},
        // NOT belongs to groups: an action with it shows no operator.
        {key('G', notAction), entryColumns,
         {key('K', notAction) + " | Cause | -1 | The inputs used to cause the Action",
          key('P', notAction) + " | Effect | -1 | The outputs operated by the Action"}},
        {"F0", entryColumns,
         {"U0 | Cause | 17 | Coincidence;The inputs used to cause the Disablement",
          "Y0 | Effect | 14 | Disable;The outputs isolated by the Disablement"}},
        {"g0", {"C & E/80", "Type/100", "Description/300", "Call Points/250"},
         {"h0 | Cause | 16 | AND;The inputs used to start the Test Mode",
          "l0 | Effect | 22 | Audible;The areas put into Test Mode;Call Points included in Test"}},
        {"g1", {"C & E/80", "Type/100", "Description/300", "Call Points/250"},
         {"h1 | Cause | -1 | The inputs used to start the Test Mode",
          "l1 | Effect | 21 | Silent;The areas put into Test Mode;Call Points NOT included in Test"}},
        {"y0", entryColumns, {"z0 | Cause | 62 | NOT;The inputs used to cause the Group"}},
        {"x0", {"Area Name/150", "Type/300"},
         {"*0 | Area Inputs | 55 | The inputs used to cause the Action",
          "^0 | Area Outputs | 56 | The outputs operated by the Area"}},
        {"10", {"Item/140", "Total Inputs /120", "Duration/120"},
         {"10 | Sensor Mode Change | 60 | 1;2 Hr 15 Min"}},
    };
    // SCOPED_TRACE adds the case key to any failure message, so a failing row can be traced to its
    // entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ContentView view = RefreshContentView(network, c.key, true);
        EXPECT_EQ(ColumnLines(view), c.columns);
        EXPECT_EQ(RowLines(view), c.rows);
    }
}

TEST_F(CEContentListTest, ActionCauseAndEffectRows)
{
    build();
    const int32_t lobby = addLobbyAction();
    // A cause row gives the caption, panel, item text and operator in that order. The heat
    // sensor's caption carries its loop, its address 002.00 and its device type.
    const std::string loopPoint = key('L', heat) + " | Loop 1 002.00 RJM/RJW | 7 | 01 - Main Panel;Kitchen;OR";
    const std::string channel = key('M', channel1) + " | Module Channel  01 | 3 | 01 - Main Panel;New I/0 Channel 01;OR";
    const std::string point = key('O', point0) + " | Fault Input (FLT) | 23 | 01 - Main Panel;;OR";
    const std::string group = "~0 | Stairs | 54 | ";
    // The start row has no panel or text and is keyed by the action's record with '9'.
    const std::string start = key('9', lobby) + " | Start Time - Monday 07:30 | 64 | ;;OR";

    // Rows come out as loop point, channel, panel point, group, zones, then start. "Zone 005" from
    // slot 2 comes before "Zone 007" from slot 0, and the empty slot 1 gives nothing.
    ContentView view = RefreshContentView(network, key('K', lobby), true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Input/200", "Panel/150", "Text/200", "Operator/100"}));
    // Zone slots show the zone part of their code and are keyed by slot + 1.
    EXPECT_EQ(RowLines(view), (std::vector<std::string>{loopPoint, channel, point, group,
                                                        "N3 | Zone 005 | 24 | Heat Sensors Only;;OR",
                                                        "N1 | Zone 007 | 24 | Heat Sensors Only;;OR", start}));

    // A zone range stands for the zones, whatever the zone list holds; "Any two in zone" widens
    // the operator column; a start day of 0 gives no start row.
    ASSERT_TRUE(EditEntryBytes(*network.Actions, lobby, [](RecordBuffer& b) {
        b.setInt32(ActionFieldAt::InZoneFirst, 5);
        b.setInt32(ActionFieldAt::InZoneLast, 12);
        b.setInt16(ActionFieldAt::Operator, 16);
        b.setInt32(ActionFieldAt::StartDay, 0);
    }));
    // With the range set, one unkeyed "Zones 005 - 012" row replaces both zone rows.
    view = RefreshContentView(network, key('K', lobby), true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Input/200", "Panel/150", "Text/200", "Operator/140"}));
    const std::string any2 = "Coincidence by device";
    EXPECT_EQ(RowLines(view),
              (std::vector<std::string>{
                  key('L', heat) + " | Loop 1 002.00 RJM/RJW | 7 | 01 - Main Panel;Kitchen;" + any2,
                  key('M', channel1) + " | Module Channel  01 | 3 | 01 - Main Panel;New I/0 Channel 01;" + any2,
                  key('O', point0) + " | Fault Input (FLT) | 23 | 01 - Main Panel;;" + any2, group,
                  " | Zones 005 - 012 | 24 | Heat Sensors Only;;" + any2}));

    // Effect rows end with the output type rather than an operator, and their zone row carries no
    // device-type text.
    view = RefreshContentView(network, key('P', lobby), true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Output/200", "Panel/150", "Text/200", "Output Type/100"}));
    EXPECT_EQ(RowLines(view),
              (std::vector<std::string>{
                  key('Q', annexe) + " | Loop 1 001.00 D Ion | 7 | 02 - Annexe;Annexe hall;Continuous",
                  key('R', channel2) + " | Module Channel  02 | 3 | 01 - Main Panel;New I/0 Channel 02;Continuous",
                  key('T', point1) + " | Reset Input (RES) | 23 | 01 - Main Panel;;Continuous",
                  "S1 | Zone 001 | 24 | ;;Continuous"}));
    // An output zone range 3 to 4 replaces the single zone row. The list keeps 4 rows, with "(Any
    // Device)" as the range's text.
    ASSERT_TRUE(EditEntryBytes(*network.Actions, lobby, [](RecordBuffer& b) {
        b.setInt32(ActionFieldAt::OutZoneFirst, 3);
        b.setInt32(ActionFieldAt::OutZoneLast, 4);
    }));
    // Only the last row and the row count are checked here.
    view = RefreshContentView(network, key('P', lobby), false);
    EXPECT_EQ(RowLines(view).back(), " | Zones 003 - 004 | 24 | (Any Device);;Continuous");
    EXPECT_EQ(view.Rows.size(), 4u);
}

TEST_F(CEContentListTest, ListsOfTheOtherKinds)
{
    build();
    const int32_t loop = 0; // Main Panel's loop 1
    // The disablement fills every cause and effect list once. Operator 1 gives "AND", and day 8 at
    // 22:05 gives "Start Time - Every Day 22:05", which heads a disablement's cause list rather
    // than ending it.
    const int32_t shutdown = AddEmptyDisablement(network, "Shutdown");
    ASSERT_TRUE(EditEntryBytes(*network.Disablements, shutdown, [&](RecordBuffer& b) {
        SetListSlots(b, DisableFieldAt::InLoopPoints, {double(heat)});
        SetListSlots(b, DisableFieldAt::InIOChannels, {double(channel1)});
        SetListSlots(b, DisableFieldAt::InPanelIO, {double(point0)});
        SetListSlots(b, DisableFieldAt::DisLoopInputs, {double(heat)});
        SetListSlots(b, DisableFieldAt::DisLoopOutputs, {double(annexe)});
        SetListSlots(b, DisableFieldAt::DisIOInputs, {double(channel1)});
        SetListSlots(b, DisableFieldAt::DisIOOutputs, {double(channel2)});
        SetListSlots(b, DisableFieldAt::DisLoops, {double(loop)});
        // Slots 3, empty and 12 give rows keyed "e1" and "e3". The key is the slot index plus one,
        // and the empty slot is skipped.
        SetListSlots(b, DisableFieldAt::DisZones, {3.0, -1.0, 12.0});
        SetListSlots(b, DisableFieldAt::DisPanelIO, {double(point1)});
        b.setInt16(DisableFieldAt::Operator, 1);
        b.setInt32(DisableFieldAt::StartDay, 8);
        b.setInt32(DisableFieldAt::StartHour, 22);
        b.setInt32(DisableFieldAt::StartMinute, 5);
    }));
    // Operator 2 gives "OR" on the test's inputs. The empty first zone slot is skipped, so zone 4
    // from slot 1 is keyed "m2" and shows ";Audible".
    const int32_t test = AddEmptyTest(network, "Zones");
    ASSERT_TRUE(EditEntryBytes(*network.Tests, test, [&](RecordBuffer& b) {
        SetListSlots(b, TestFieldAt::InLoopPoints, {double(heat)});
        SetListSlots(b, TestFieldAt::InIOChannels, {double(channel1)});
        SetListSlots(b, TestFieldAt::InPanelIO, {double(point0)});
        SetListSlots(b, TestFieldAt::TestZones, {-1.0, 4.0});
        b.setInt16(TestFieldAt::Operator, 2);
        b.setInt16(TestFieldAt::Audible, 1);
    }));
    // Operator 8 gives "NOT" on every group cause row. The zone slot 9 shows as "Zone 009", keyed
    // "=1".
    const int32_t group = AddEmptyGroup(network, "Landing");
    ASSERT_TRUE(EditEntryBytes(*network.Groups, group, [&](RecordBuffer& b) {
        SetListSlots(b, GroupFieldAt::InLoopPoints, {double(heat)});
        SetListSlots(b, GroupFieldAt::InIOChannels, {double(channel1)});
        SetListSlots(b, GroupFieldAt::InPanelIO, {double(point0)});
        SetListSlots(b, GroupFieldAt::InZones, {9});
        b.setInt16(GroupFieldAt::Operator, 8);
    }));
    // The area lists group "Landing" among its inputs. Its output rows show "March" as their last
    // text.
    const int32_t area = AddEmptyArea(network, "Hall");
    ASSERT_TRUE(EditEntryBytes(*network.Areas, area, [&](RecordBuffer& b) {
        SetListSlots(b, AreaFieldAt::InLoopPoints, {double(heat)});
        SetListSlots(b, AreaFieldAt::InPanelIO, {double(point0)});
        SetListSlots(b, AreaFieldAt::InIOChannels, {double(channel1)});
        SetListSlots(b, AreaFieldAt::InGroups, {double(group)});
        SetListSlots(b, AreaFieldAt::OutLoopPoints, {double(annexe)});
        SetListSlots(b, AreaFieldAt::OutPanelIO, {double(point1)});
        SetListSlots(b, AreaFieldAt::OutIOChannels, {double(channel2)});
        b.setInt16(AreaFieldAt::Operator, 2);
        b.setInt16(AreaFieldAt::HoldInputFailSafe, 3);
    }));
    const int32_t mode = AddEmptyModeChange(network, "Cleaning");
    // A mode change's input lists live in its header record, which is edited through
    // EditModeHeaderBytes rather than EditEntryBytes.
    ASSERT_TRUE(EditModeHeaderBytes(*network.ModeChanges, mode, [&](RecordBuffer& header) {
        SetListSlots(header, ModeHeaderFieldAt::InLoopPoints, {double(heat)});
        SetListSlots(header, ModeHeaderFieldAt::InIOChannels, {double(channel1)});
        SetListSlots(header, ModeHeaderFieldAt::InPanelIO, {double(point0)});
        SetListSlots(header, ModeHeaderFieldAt::InZones, {6.0});
    }));
    // Operator 4 gives "Coincidence". Day 1 at hour 6 gives "Start Time - Sunday 06:00", which
    // comes last in the cause list, keyed '8'.
    ASSERT_TRUE(SetModeHeaderFields(*network.ModeChanges, mode, {.Operator = 4, .StartDay = 1, .StartHour = 6}));

    const std::string mainPanel = "01 - Main Panel";
    // The row builders take the key letter of the list being checked and the operator or output
    // text that ends each row.
    auto heatRow = [&](char letter, const std::string& text) {
        return key(letter, heat) + " | Loop 1 002.00 RJM/RJW | 7 | " + mainPanel + ";Kitchen;" + text;
    };
    auto annexeRow = [&](char letter, const std::string& text) {
        return key(letter, annexe) + " | Loop 1 001.00 D Ion | 7 | 02 - Annexe;Annexe hall;" + text;
    };
    // This prefixes a single "0" to the channel number, so it fits only channels 1 to 9.
    auto channelRow = [&](char letter, int32_t channel, int32_t number, const std::string& text) {
        return key(letter, channel) + " | Module Channel  0" + std::to_string(number) + " | 3 | " + mainPanel
               + ";New I/0 Channel 0" + std::to_string(number) + ";" + text;
    };
    auto pointRow = [&](char letter, int32_t point, const std::string& name, const std::string& text) {
        return key(letter, point) + " | " + name + " | 23 | " + mainPanel + ";;" + text;
    };
    const std::string fault = "Fault Input (FLT)";
    const std::string reset = "Reset Input (RES)";
    // Each case pairs a list key with its expected rows; columns are not checked here. In the area
    // input case, captions sort as "Fault…", "Landing", "Loop 1…", "Module…", which is why the
    // point row comes first.
    struct Case {
        std::string key;
        std::vector<std::string> rows;
    } cases[] = {
        {key('U', shutdown),
         {key('9', shutdown) + " | Start Time - Every Day 22:05 | 64 | ;;AND", heatRow('V', "AND"),
          channelRow('W', channel1, 1, "AND"), pointRow('X', point0, fault, "AND")}},
        {key('Y', shutdown),
         {heatRow('Z', "Disable"), annexeRow('a', "Disable"), channelRow('b', channel1, 1, "Disable"),
          channelRow('c', channel2, 2, "Disable"), key('d', loop) + " | Loop 1 | 2 | " + mainPanel + ";;Disable",
          "e1 | Zone 003 | 24 | ;;Disable", "e3 | Zone 012 | 24 | ;;Disable",
          pointRow('f', point1, reset, "Disable")}},
        {key('h', test), {heatRow('i', "OR"), channelRow('j', channel1, 1, "OR"), pointRow('k', point0, fault, "OR")}},
        {key('l', test), {"m2 | Zone 004 | 24 | ;Audible"}},
        {key('z', group),
         {heatRow('+', "NOT"), channelRow('-', channel1, 1, "NOT"), pointRow('_', point0, fault, "NOT"),
          "=1 | Zone 009 | 24 | ;;NOT"}},
        // One letter for every row of an area's lists: they sort by caption.
        {key('*', area),
         {pointRow('*', point0, fault, "OR"), key('*', group) + " | Landing | 54 | ", heatRow('*', "OR"),
          channelRow('*', channel1, 1, "OR")}},
        {key('^', area),
         {annexeRow('^', "March"), channelRow('^', channel2, 2, "March"), pointRow('^', point1, reset, "March")}},
        {key('2', mode),
         {heatRow('4', "Coincidence"), channelRow('5', channel1, 1, "Coincidence"),
          pointRow('7', point0, fault, "Coincidence"), "61 | Zone 006 | 24 | ;;Coincidence",
          key('8', mode) + " | Start Time - Sunday 06:00 | 64 | ;;Coincidence"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RowLines(RefreshContentView(network, c.key, true)), c.rows);
    }
}

TEST_F(CEContentListTest, SensorRangeRows)
{
    build();
    // Each AddSensorRange call passes the panel address, a 0 that shows as 1 in the Loop column,
    // the first and last address, then the day mode and value and the night mode and value. In the
    // first call, 10 to 14 gives 14 - 10 + 1 = 5 devices, 150 and 200 show as 1.5 and 2, and modes
    // 1 and 2 show as "Photo" and "Heat". A last address of 0 gives a single device named by its
    // type, at "2.0", with mode 0 as "Multi" and 75 as 0.75.
    const int32_t mode = AddEmptyModeChange(network, "Night");
    // A range of five devices on the 'H' panel at address 1; one device there; one on the
    // 'A' panel at address 2, whose modes are numbered and whose values are not shown.
    ASSERT_GE(AddSensorRange(network, mode, 1, 0, 10, 14, 1, 150, 2, 200), 0);
    ASSERT_GE(AddSensorRange(network, mode, 1, 0, 2, 0, 0, 75, 0, 300), 0);
    ASSERT_GE(AddSensorRange(network, mode, 2, 0, 1, 1, 3, 500, 5, 600), 0);
    const ContentView view = RefreshContentView(network, key('3', mode), true);
    EXPECT_EQ(ColumnLines(view),
              (std::vector<std::string>{"Type/185", "Address / Range/100", "Node/50", "Loop/50", "Day Mode/60",
                                        "Day Value/60", "Night Mode/70", "Night Value/70"}));
    EXPECT_EQ(RowLines(view), (std::vector<std::string>{
                                  " | Address / Range (5 Devices) | 60 | Addresses 10 - 14;1;1;Photo;1.5;Heat;2",
                                  " | RJM/RJW Heat Sensor | 7 | 2.0;1;1;Multi;0.75;Multi;3",
                                  " | Ionisation Monitor Discovery | 7 | 1.0;2;1;Mode 3;;Mode 5;",
                              }));
    // A mode change without ranges lists nothing.
    EXPECT_TRUE(RefreshContentView(network, key('3', AddEmptyModeChange(network, "Empty")), true).Rows.empty());
}

// A one-device range names the live device at its address on its loop, whatever record number
// that device's record stores for itself (another device's, or none).
TEST_F(CEContentListTest, ARangeRowNamesTheDeviceAtItsAddress)
{
    build();
    TDevice& devices = *network.Nodes->Loops->Devices;
    const std::optional<SubDeviceRef> heatPoint = devices.SubDevices->at(heat);
    ASSERT_TRUE(heatPoint);
    // The heat sensor's device record must differ from record 0, or a row naming record 0 would
    // pass for the wrong reason.
    const int32_t heatDevice = heatPoint->GetDeviceIndex();
    ASSERT_NE(heatDevice, 0); // record 0 is the photo sensor at address 1
    const int32_t mode = AddEmptyModeChange(network, "Night");
    ASSERT_GE(AddSensorRange(network, mode, 1, 0, 2, 0, 0, 75, 0, 300), 0);
    // Stored 0 points at the photo sensor's record and 60000 at no record. Both must still yield
    // the heat sensor at address 2.
    for (const uint16_t stored : {uint16_t{0}, uint16_t{60000}}) {
        SCOPED_TRACE(stored);
        // This overwrites the number the device record stores for itself. The expected row still
        // follows the device's address.
        ASSERT_TRUE(SetDeviceOwnNumber(devices, heatDevice, stored));
        EXPECT_EQ(RowLines(RefreshContentView(network, key('3', mode), true)),
                  (std::vector<std::string>{" | RJM/RJW Heat Sensor | 7 | 2.0;1;1;Multi;0.75;Multi;3"}));
    }
}

TEST_F(CEContentListTest, OutOfRangeStoredValuesShowQuestionMarks)
{
    build();
    // There are two messages, so the message index -3 set below falls outside the list.
    network.ActionMessages = {"M0", "M1"};
    // 5e9 exceeds the int32 range of about 2.1e9. The row key still shows all ten digits,
    // "V5000000000".
    const double huge = 5'000'000'000.0;
    const int32_t action = AddEmptyAction(network, "Damaged");
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [](RecordBuffer& b) {
        // Record numbers past the ends of the lists show "?" captions and panels. The loop point's
        // number field becomes 6 instead of 7.
        SetListSlots(b, ActionFieldAt::InLoopPoints, {999999});
        SetListSlots(b, ActionFieldAt::InIOChannels, {99999});
        SetListSlots(b, ActionFieldAt::InPanelIO, {99999});
        SetListSlots(b, ActionFieldAt::InZones, {3});
        // Group 9999, device type 99 and day 42 give "~9999 | ?", a "?" zone text and "Start Time
        // - ? 00:00".
        b.setInt32(ActionFieldAt::Group, 9999);
        b.setInt32(ActionFieldAt::InDeviceType, 99);
        b.setInt32(ActionFieldAt::StartDay, 42);
        b.setInt16(ActionFieldAt::Operator, 2);
    }));
    const int32_t disablement = AddEmptyDisablement(network, "Damaged");
    ASSERT_TRUE(EditEntryBytes(*network.Disablements, disablement, [&](RecordBuffer& b) {
        // The disablement's operator is left unset, so its cause row ends with an empty operator
        // text.
        SetListSlots(b, DisableFieldAt::InLoopPoints, {huge});
        SetListSlots(b, DisableFieldAt::DisLoops, {4000});
        // NaN gives no row, and 1e300 shows as "Zone ?" keyed "e2". 2.0 shows as "Zone 002" keyed
        // "e3" and is listed first.
        SetListSlots(b, DisableFieldAt::DisZones, {std::numeric_limits<double>::quiet_NaN(), 1e300, 2.0});
    }));
    const int32_t mode = AddEmptyModeChange(network, "Damaged");
    ASSERT_GE(AddSensorRange(network, mode, 1, 0, 2, 0, 77, 0, -4, 0), 0); // modes without names
    ASSERT_GE(AddSensorRange(network, mode, 60, 0, 9, 0), 0);              // no panel at address 60

    // A device of a catalog type without a row, a panel I/O point of a channel type without a
    // name, a channel with an unknown function and a negative message, a zone board channel
    // numbered past the board, a sub-address with a function past the names.
    TDevice& devices = *network.Nodes->Loops->Devices;
    // Catalog type 999 makes record 1's row in list "C0" read "?" with -1. It also ends the heat
    // point's caption in "?".
    ASSERT_TRUE(SetDeviceCatalogType(devices, 1, 999));
    TLocalIO& points = *network.Nodes->LocalIO;
    // Channel type 77 gives the point's own row a "?" caption.
    ASSERT_TRUE(EditLocalPoint(points, point0, [](RecordBuffer& b) { LocalIOSetters::SetLioChannelType(b, 77); }));
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    // Function 99 and message -3 give the two "?" texts of the channel's own row.
    ASSERT_TRUE(EditChannel(channels, channel1, [](RecordBuffer& b) {
        IOPointEdit::SetInputAction(b, 99);
        IOPointEdit::SetActionMessage(b, -3);
    }));
    // This adds a zone board to panel 0. Its channel 1 is then renumbered to 40, which shows as
    // the caption "40 - ?".
    const int32_t zoneBoard = AddModule(network, site.site.panels.at(0), 5, 20, "Zones");
    const int32_t zoneChannel = ChannelRecord(network, zoneBoard, 1);
    ASSERT_TRUE(
        EditChannel(channels, zoneChannel, [](RecordBuffer& b) { IOChannelSetters::SetChannelNumber(b, 40); }));
    // Sub-address record 35 gets function 20, and its row "E35" below shows "?" in that place.
    TSubDevice& subs = *devices.SubDevices;
    // An input of the multi I/O unit.
    ASSERT_TRUE(SetPointFunction(subs, 35, 20));

    // Each case names a list whose rows must still be built. "C0" lists four devices at addresses
    // 001 to 004.
    struct Case {
        std::string key;
        std::vector<std::string> rows;
    } cases[] = {
        {key('K', action),
         {"L999999 | ? | 6 | ?;;OR", "M99999 | ? | 3 | ?;;OR", "O99999 | ? | 23 | ?;;OR", "~9999 | ? | 54 | ",
          "N1 | Zone 003 | 24 | ?;;OR", key('9', action) + " | Start Time - ? 00:00 | 64 | ;;OR"}},
        {key('U', disablement), {"V5000000000 | ? | 6 | ?;;"}},
        {key('Y', disablement),
         {"d4000 | ? | 27 | ?;;Disable", "e3 | Zone 002 | 24 | ;;Disable", "e2 | Zone ? | 24 | ;;Disable"}},
        {key('3', mode),
         {" | ? | 7 | 2.0;1;1;?;0;?;0", " | ? | 7 | 9.0;60;1;Multi;0;Multi;0"}},
        {"C0", {"D0 | 001 | 11 | RNK/RNW Photo Sensor;1;Reception", "D1 | 002 | -1 | ?;1;Kitchen",
                "D2 | 003 | 6 | TEXU Multi I/O Unit;2;Plant room",
                "D3 | 004 | 6 | QSX-Z/QSX-DZM Zone Controller;2;Lobby"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RowLines(RefreshContentView(network, c.key, true)), c.rows);
    }

    // Rows of the items themselves.
    EXPECT_EQ(RowLines(RefreshContentView(network, key('p', point0), true)).front(),
              key('p', point0) + " | ? | 39 | ;None;Fault;M1;0 Seconds;No");
    EXPECT_EQ(RowLines(RefreshContentView(network, key('I', channel1), true)).front(),
              key('I', channel1) + " | 01 - Channel  | 40 | New I/0 Channel 01;Input;None;?;?;0 Seconds;No");
    EXPECT_EQ(Captions(RefreshContentView(network, key('I', zoneChannel), true)).front(), "40 - ?");
    EXPECT_EQ(RowLines(RefreshContentView(network, "E35", true)).front(),
              "E35 | 01 - Sub Addr | 45 | Input;;2;?;M1;0 Seconds;No");
    // The loop point of the device without a catalog row.
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [&](RecordBuffer& b) {
        SetListSlots(b, ActionFieldAt::InLoopPoints, {double(heat)});
    }));
    EXPECT_EQ(RowLines(RefreshContentView(network, key('K', action), true)).front(),
              key('L', heat) + " | Loop 1 002.00 ? | 7 | 01 - Main Panel;Kitchen;OR");
    // The unknown values above show "?" without posting any message to the host.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CEContentListTest, EntryWithAGoneDeviceWarnsOncePerRefresh)
{
    build();
    // The zone controller's three points, then its device is deleted.
    TDevice& devices = *network.Nodes->Loops->Devices;
    // The action uses points 51 to 53, whose device, record 3, is then deleted.
    const int32_t action = AddEmptyAction(network, "Stale");
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [](RecordBuffer& b) {
        SetListSlots(b, ActionFieldAt::InLoopPoints, {51, 52, 53});
        b.setInt16(ActionFieldAt::Operator, 1);
    }));
    // After this, the points' rows show "?" captions and panels with 6 as their number.
    ASSERT_TRUE(devices.MarkDeleted(3));

    // Each of the two refreshes posts exactly one error, though three rows are stale. The message
    // count therefore equals the refresh number, 1 and then 2.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        SCOPED_TRACE(refresh);
        const ContentView view = RefreshContentView(network, key('K', action), true);
        // The first point still shows its text "Lobby", and all three rows keep the action's
        // "AND".
        EXPECT_EQ(RowLines(view), (std::vector<std::string>{"L51 | ? | 6 | ?;Lobby;AND", "L52 | ? | 6 | ?;;AND",
                                                            "L53 | ? | 6 | ?;;AND"}));
        // ASSERT stops this pass before back() can be read on a list that is too short.
        ASSERT_EQ(host.messages.size(), static_cast<std::size_t>(refresh));
        EXPECT_EQ(host.messages.back().kind, MessageKind::Error);
        EXPECT_EQ(host.messages.back().text, InvalidCEEntryText);
    }
}

} // namespace
