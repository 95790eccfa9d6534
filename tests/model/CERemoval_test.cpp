/*
 * Exercises removing loop points, zones and I/O channels from cause-and-effect entries such as
 * actions, disablements, mode changes and tests. A plan is built from a set of items and refused
 * when an entry would lose its last input or output, unless told to allow it; the plan is then
 * applied and undone, and each step is compared with a snapshot of the site. Single list slots are
 * removed by list letter, and a table checks which list a using entry's row selects. Usage reports
 * for devices, modules, groups and panels are compared line by line, and clearing a panel's dialer
 * is checked byte by byte.
 */
#include <gtest/gtest.h>

#include "model/CERemoval.h"
#include "model/DeleteRules.h"
#include "model/NodeView.h"
#include "model/VAction.h"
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
#include "model/VTest.h"
#include "support/PointSettings.h"
#include "support/DeleteSite.h"
#include "support/RepairSite.h"
#include "support/CESettings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

using Lists = std::vector<std::pair<CEListField, std::vector<int64_t>>>;

// gtest builds a new fixture for each test, so every test starts from its own DeleteSite; the
// helpers read records back from the network so assertions see what was stored.
class CERemovalTest : public ::testing::Test {
protected:
    // Raw stored bytes of action record `record`, read back from the actions table so list slots
    // and counters can be checked directly.
    RecordBuffer action(int32_t record)
    {
        return StoredBytes(*network().Actions, record);
    }
    RecordBuffer disablement(int32_t record)
    {
        return StoredBytes(*network().Disablements, record);
    }
    TNetwork& network() { return site.network; }
    // Gathers every loop point of a device into an item set, the form PlanCERemoval takes when a
    // whole device is removed.
    CEItemSet pointsOf(int32_t device)
    {
        CEItemSet items;
        for (const int32_t p : DevicePoints(network(), device))
            items.LoopPoints.insert(p);
        return items;
    }

    // Supplies panels 'H' and 'U' with Host and Unit devices, point lookup, entry builders and a
    // comparable snapshot of the whole network.
    DeleteSite site;
};

TEST_F(CERemovalTest, ADeviceWhosePointIsAnActionsLastInputLeavesEveryEntryUnchanged)
{
    const DeletePanel& h = site.panel('H');
    const int32_t p0 = site.point(h.Unit, 0);
    const int32_t p1 = site.point(h.Unit, 1);
    const int32_t other = site.point(h.Host, 0);
    // p0 is the last input of "Only"; p1 is used by an action and a disablement that keep
    // other items.
    site.addAction("Only", {{ActionFieldAt::InLoopPoints, {p0}}, {ActionFieldAt::OutLoopPoints, {other}}}, 1, 1);
    const int32_t shared = site.addAction(
        "Shared", {{ActionFieldAt::InLoopPoints, {other, p1}}, {ActionFieldAt::OutLoopPoints, {other}}}, 2, 1);
    site.addDisablement("Works", {{DisableFieldAt::InLoopPoints, {p1, other}}, {DisableFieldAt::DisLoopOutputs, {other}}},
                        2, 1);
    const auto before = site.snapshot();

    // By default an entry that would be left with no input makes the plan refused and is named in
    // RefusedEntries; applying a refused plan returns false and leaves every byte as it was.
    const CERemovalPlan plan = PlanCERemoval(network(), pointsOf(h.Unit));
    EXPECT_TRUE(plan.Found);
    EXPECT_TRUE(plan.Refused);
    EXPECT_EQ(plan.RefusedEntries, std::vector<std::string>{"Only"});
    EXPECT_FALSE(ApplyCERemoval(network(), plan));
    EXPECT_EQ(site.snapshot(), before);

    // Items that are gone already (a read-back): the entry loses its last input all the same
    // and is marked for it; the others are cleaned as usual.
    const CERemovalPlan gone = PlanCERemoval(network(), pointsOf(h.Unit), CELastEntry::Allow);
    EXPECT_FALSE(gone.Refused);
    // Only, Shared and Works each reference p0 or p1, giving three changes with Only first; only
    // Only is flagged as losing its last input, and its output stays.
    ASSERT_EQ(gone.Changes.size(), 3u);
    EXPECT_EQ(gone.Changes[0].Name, "Only");
    EXPECT_TRUE(gone.Changes[0].NoInputLeft);
    EXPECT_FALSE(gone.Changes[0].NoOutputLeft);
    EXPECT_FALSE(gone.Changes[1].NoInputLeft || gone.Changes[2].NoInputLeft);
    ASSERT_TRUE(ApplyCERemoval(network(), gone));
    // The removed slot becomes -1 instead of shifting the list, and InputCount drops from 1 to 0.
    EXPECT_EQ(ListValues(action(0), ActionFieldAt::InLoopPoints, 1), (std::vector<int64_t>{-1}));
    EXPECT_EQ(action(0).getInt16(ActionFieldAt::InputCount), 0);
    // Undo must restore every byte, so the snapshot matches the one taken before any plan.
    ASSERT_TRUE(UndoCERemoval(network(), gone));
    EXPECT_EQ(site.snapshot(), before);

    // Without the entry that would be emptied every reference goes and the counters follow.
    network().DeleteAction(0);
    const CERemovalPlan second = PlanCERemoval(network(), pointsOf(h.Unit));
    ASSERT_FALSE(second.Refused);
    ASSERT_TRUE(ApplyCERemoval(network(), second));
    const RecordBuffer a = action(shared);
    // Shared had inputs {other, p1}: p1's slot becomes -1 and InputCount goes from 2 to 1, while
    // its single output is untouched.
    EXPECT_EQ(ListValues(a, ActionFieldAt::InLoopPoints, 2), (std::vector<int64_t>{other, -1}));
    EXPECT_EQ(a.getInt16(ActionFieldAt::InputCount), 1);
    EXPECT_EQ(a.getInt16(ActionFieldAt::OutputCount), 1);
    const RecordBuffer d = disablement(0);
    // In Works p1 was the first input, so slot 0 is cleared and the input count falls from 2 to 1.
    EXPECT_EQ(ListValues(d, DisableFieldAt::InLoopPoints, 2), (std::vector<int64_t>{-1, other}));
    EXPECT_EQ(d.getInt16(DisableFieldAt::InputCount), 1);
}

TEST_F(CERemovalTest, APointInTwoSlotsOfOneListGoesWholeOrNotAtAll)
{
    const DeletePanel& h = site.panel('H');
    const int32_t p = site.point(h.Host, 0);
    const int32_t q = site.point(h.Unit, 0);
    const int32_t twice = site.addAction("Twice", {{ActionFieldAt::InLoopPoints, {p, p}}, {ActionFieldAt::OutZones, {5}}}, 2, 1);
    const auto before = site.snapshot();
    // Twice holds p in both of its two input slots, so removing p would leave no input; the whole
    // call is refused rather than clearing just one slot.
    EXPECT_EQ(RemoveCEListEntry(network(), twice, 'L', p), CERemoveResult::Refused);
    EXPECT_EQ(site.snapshot(), before);

    const int32_t three =
        site.addAction("Three", {{ActionFieldAt::InLoopPoints, {p, q, p}}, {ActionFieldAt::OutZones, {5}}}, 3, 1);
    // In Three p fills slots 0 and 2 around q; both are cleared together and InputCount goes from
    // 3 to 1, leaving q as the only input.
    EXPECT_EQ(RemoveCEListEntry(network(), three, 'L', p), CERemoveResult::Removed);
    const RecordBuffer a = action(three);
    EXPECT_EQ(ListValues(a, ActionFieldAt::InLoopPoints, 3), (std::vector<int64_t>{-1, q, -1}));
    EXPECT_EQ(a.getInt16(ActionFieldAt::InputCount), 1);
    // A letter without a list, or a value the list does not hold, changes nothing.
    EXPECT_EQ(RemoveCEListEntry(network(), three, 'n', q), CERemoveResult::NotFound);
    EXPECT_EQ(RemoveCEListEntry(network(), three, 'L', 9999), CERemoveResult::NotFound);
    EXPECT_EQ(RemoveCEListEntry(network(), 9999, 'L', q), CERemoveResult::NotFound) << "no such entry";
    // The earlier refused call left Twice's list exactly as it was added.
    EXPECT_EQ(ListValues(action(twice), ActionFieldAt::InLoopPoints, 2), (std::vector<int64_t>{p, p}));
}

TEST_F(CERemovalTest, AZoneRowClearsTheSlotItNamesNotASlotHoldingThatNumber)
{
    // Row 2 names slot 1, which holds zone code 5; slot 0 holds the value 2.
    const int32_t record =
        site.addAction("Zones", {{ActionFieldAt::InZones, {2, 5}}, {ActionFieldAt::OutZones, {7}}}, 2, 1);
    // The value after 'N' therefore selects a slot rather than being searched for; a search for 2
    // would have cleared slot 0 instead.
    EXPECT_EQ(RemoveCEListEntry(network(), record, 'N', 2), CERemoveResult::Removed);
    EXPECT_EQ(ListValues(action(record), ActionFieldAt::InZones, 2), (std::vector<int64_t>{2, -1}));
    // The output zone is the last output.
    EXPECT_EQ(RemoveCEListEntry(network(), record, 'S', 1), CERemoveResult::Refused);
    // Disablement zone lists hold doubles.
    const int32_t dis = site.addDisablement("Dis", {{DisableFieldAt::InLoopPoints, {site.point(site.panel('H').Host, 0)}},
                                                    {DisableFieldAt::DisZones, {3, 4}}},
                                            1, 2);
    // Row 1 clears DisZones slot 0, which shows that rows count from 1; the doubles are read back
    // as whole numbers, giving {-1, 4}.
    EXPECT_EQ(RemoveCEListEntry(network(), dis, 'e', 1), CERemoveResult::Removed);
    EXPECT_EQ(ListValues(disablement(dis), DisableFieldAt::DisZones, 2), (std::vector<int64_t>{-1, 4}));
}

TEST_F(CERemovalTest, ModuleChannelsGoFromEveryKindWithTheirCounters)
{
    TNetNode& nodes = *network().Nodes;
    const DeletePanel& h = site.panel('H');
    // AddIOModule returns an empty optional on failure; the new module has 16 channels, and all of
    // them go into the item set below.
    const std::optional<int32_t> moduleAdded = nodes.AddIOModule(h.Panel, "Relays", false, 1, 1);
    ASSERT_TRUE(moduleAdded);
    const int32_t module = *moduleAdded;
    const std::vector<int32_t> channels = ModuleChannels(network(), module);
    ASSERT_EQ(channels.size(), 16u);
    const int32_t keep = site.point(h.Host, 0);
    // Mode uses channel 0 plus a loop point, and Test uses channels 1 and 2 plus a loop point, so
    // removing every channel leaves each entry one input and nothing to refuse.
    const int32_t header = site.addModeChange("Mode", {{ModeHeaderFieldAt::InIOChannels, {channels[0]}},
                                                       {ModeHeaderFieldAt::InLoopPoints, {keep}}},
                                              2);
    const int32_t test = site.addTest("Test", {{TestFieldAt::InIOChannels, {channels[1], channels[2]}},
                                               {TestFieldAt::InLoopPoints, {keep}}},
                                      3);
    CEItemSet items;
    items.Channels.insert(channels.begin(), channels.end());
    const CERemovalPlan plan = PlanCERemoval(network(), items);
    ASSERT_FALSE(plan.Refused);
    // One change for the mode-change header and one for the test.
    EXPECT_EQ(plan.Changes.size(), 2u);
    ASSERT_TRUE(ApplyCERemoval(network(), plan));
    const std::optional<ModeHeaderSettings> mode = ModeHeaderFieldsOf(*network().ModeChanges, header);
    ASSERT_TRUE(mode);
    // Mode started with 2 inputs and loses one; Test started with 3 and loses two; both end at 1.
    EXPECT_EQ(mode->InputCount, 1);
    EXPECT_EQ(mode->InIOChannels[0], -1);
    const std::optional<TestSettings> kept = TestFieldsOf(*network().Tests, test);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->InputCount, 1);
    EXPECT_EQ(kept->InLoopPoints[0], keep);
}

TEST(CERemovalRules, AUsingEntryRowPicksTheListOfThePointsDirection)
{
    // Each case gives the using entry's row letter, the selected list's letter, whether the point
    // is an input and whether it is a disablement cause; expected is the list letter, or '\0'
    // where no list applies.
    struct Case {
        char row, selected;
        bool input, disablementCause;
        char expected;
    } cases[] = {
        {'s', 'E', true, false, 'L'}, {'s', 'D', false, false, 'Q'}, {'s', 'I', true, false, 'M'},
        {'s', 'I', false, false, 'R'}, {'s', 'p', true, false, 'O'}, {'s', 'p', false, false, 'T'},
        {'t', 'E', true, true, 'V'},  {'t', 'E', true, false, 'Z'}, {'t', 'E', false, false, 'a'},
        {'t', 'I', true, true, 'W'},  {'t', 'I', true, false, 'b'}, {'t', 'I', false, false, 'c'},
        {'t', 'p', true, true, 'X'},  {'t', 'p', true, false, 'f'}, {'t', 'p', false, false, 'f'},
        {'u', 'E', true, false, 'i'}, {'u', 'I', true, false, 'j'}, {'u', 'p', true, false, 'k'},
        {'u', 'E', false, false, '\0'}, {'s', 'B', true, false, '\0'},
    };
    // Only 't' rows depend on disablementCause, 't' with 'p' gives 'f' for input and output alike,
    // and a 'u' output or an 's' with 'B' gives no list; the message names the failing case among
    // the twenty.
    for (const Case& c : cases)
        EXPECT_EQ(UsingEntryListLetter(c.row, c.selected, c.input, c.disablementCause), c.expected)
            << c.row << " " << c.selected << " " << c.input << c.disablementCause;
}

// ---- Usage reports -------------------------------------------------------------------------

TEST_F(CERemovalTest, UsageReportsNameEveryEntryAndWhatBlocks)
{
    TNetNode& nodes = *network().Nodes;
    const DeletePanel& h = site.panel('H');
    const int32_t unit0 = site.point(h.Unit, 0);
    const int32_t unit2 = site.point(h.Unit, 2);
    const int32_t host0 = site.point(h.Host, 0);
    // Alarm uses unit point 0 as input and unit point 2 as output, Works disables unit point 2,
    // and Stairs groups host point 0.
    site.addAction("Alarm", {{ActionFieldAt::InLoopPoints, {unit0}}, {ActionFieldAt::OutLoopPoints, {unit2}}}, 1, 1);
    site.addDisablement("Works", {{DisableFieldAt::DisLoopInputs, {unit2}}}, 1, 1);
    site.addGroup("Stairs", {{GroupFieldAt::InLoopPoints, {host0}}});
    // Night has no lists; the sensor range added to it is what IsSensorUsed reports below.
    const int32_t header = site.addModeChange("Night", {}, 1);
    site.addSensorRange(header, 1, 0, 5, 0);

    // One line per point use: Alarm twice and Works once. By default the disablement line has no
    // space before its dash, while passing true gives the spaced form; none of these uses blocks
    // the device.
    const UsageReport unit = DeviceUsageReport(network(), h.Unit);
    EXPECT_EQ(unit.Lines, (std::vector<std::string>{"Address 10.00 - Action - Alarm", "Address 10.02 - Action - Alarm",
                                                    "Address 10.02- Disablement - Works"}));
    EXPECT_FALSE(unit.Blocked);
    EXPECT_EQ(DeviceUsageReport(network(), h.Unit, true).Lines.back(), "Address 10.02 - Disablement - Works");
    // The Host point's only use is by a group, and that use sets Blocked, unlike the action and
    // disablement uses above.
    const UsageReport host = DeviceUsageReport(network(), h.Host);
    EXPECT_EQ(host.Lines, std::vector<std::string>{"Address 5.00 - Group - Stairs"});
    EXPECT_TRUE(host.Blocked);
    // The sensor range added to Night counts as used for the same three values it was given.
    EXPECT_TRUE(network().ModeChanges->IsSensorUsed(1, 0, 5));

    // An 8-zone mimic with two 16-zone mimics pointing at it.
    const std::optional<int32_t> mimic8Added = nodes.AddIOModule(h.Panel, "Mimic", false, 8, 3);
    ASSERT_TRUE(mimic8Added);
    const int32_t mimic8 = *mimic8Added;
    for (const int32_t address : {4, 6}) {
        // The modules at addresses 4 and 6 each get channel 1's mimic address set to 3, the
        // address given to the 8-zone mimic, so both are listed as attached to it in address
        // order.
        const std::optional<int32_t> moduleAdded = nodes.AddIOModule(h.Panel, "Zones", false, 9, address);
        ASSERT_TRUE(moduleAdded);
        const int32_t module = *moduleAdded;
        ASSERT_TRUE(nodes.Modules->Channels->UpdateChannel(
            module, 1, [](RecordBuffer& b) { IOChannelSetters::SetMimicAddress(b, 3.0f); }));
    }
    EXPECT_EQ(MimicAttachmentLines(network(), mimic8), (std::vector<std::string>{"I/O Module 04", "I/O Module 06"}));

    // A channel used by a mode change shows a Mode line.
    const std::vector<int32_t> channels = ModuleChannels(network(), mimic8);
    // channels.at(2) is the mimic's third channel, which the report shows as 03.
    site.addModeChange("Day", {{ModeHeaderFieldAt::InIOChannels, {channels.at(2)}}}, 1);
    EXPECT_EQ(ModuleUsageReport(network(), {mimic8}).Lines, std::vector<std::string>{"Channel  03 - Mode - Day"});

    // A group used by two actions; a panel whose empty loop a disablement names; panel I/O in
    // a mode change.
    const int32_t group = site.addGroup("Lobby", {{GroupFieldAt::InZones, {1}}});
    for (const char* name : {"First", "Second"}) {
        const int32_t a = site.addAction(name, {{ActionFieldAt::InZones, {1}}, {ActionFieldAt::OutZones, {1}}}, 1, 1);
        // Setting each action's Group field to Lobby is what makes GroupUsageLines list both, in
        // the order they were added.
        SetActionFields(*network().Actions, a, {.Group = group});
    }
    EXPECT_EQ(GroupUsageLines(network(), group), (std::vector<std::string>{"Action - First", "Action - Second"}));
    const DeletePanel& u = site.panel('U');
    // u.Loops.at(1) is the panel's second loop, which the report shows as Loop 2.
    site.addDisablement("Loop off", {{DisableFieldAt::DisLoops, {u.Loops.at(1)}}}, 1, 1);
    EXPECT_EQ(PanelLoopDisablementLines(network(), u.Panel), std::vector<std::string>{"Disablement - Loop off - Loop 2"});
    ASSERT_FALSE(nodes.LocalIO->OfNode(u.Panel).empty());
    const int32_t lio = nodes.LocalIO->OfNode(u.Panel).front();
    site.addModeChange("Panel input", {{ModeHeaderFieldAt::InPanelIO, {lio}}}, 1);
    const std::vector<std::string> localLines = PanelLocalIOLines(network(), u.Panel);
    ASSERT_EQ(localLines.size(), 1u);
    // rfind with position 0 only checks that the line starts with the mode prefix; what follows is
    // not compared.
    EXPECT_EQ(localLines[0].rfind("Mode - Panel input - ", 0), 0u);
}

TEST_F(CERemovalTest, ADialerGoesWithoutTheSettingsThatShareItsBytes)
{
    std::optional<NodeRecord> panel = network().Nodes->at(site.panel('H').Panel);
    ASSERT_TRUE(panel);
    RecordBuffer& node = panel->Edit();
    // Bytes 939 to 992 each hold their own offset truncated to a byte, so a byte that changes or
    // stays can be told apart.
    for (std::size_t at = 939; at <= 992; ++at)
        node.setByte(at, static_cast<uint8_t>(at));
    NodeSetters::SetDialerFitted(node, 1);
    node.setString(NodeFieldAt::DialerPhones, NodeFieldAt::DialerPhoneCapacity, "0123 456");
    const RecordBuffer before = node;
    // Expected: the fitted flag and phone string are cleared, the two line-monitoring bytes read
    // 1, bytes 969 to 972 are zeroed, and bytes 973 to 992 and the first 836 bytes keep their
    // earlier values.
    ClearDialerFields(node);
    EXPECT_EQ(node.getByte(NodeFieldAt::DialerFitted), 0);
    EXPECT_EQ(node.getString(NodeFieldAt::DialerPhones, NodeFieldAt::DialerPhoneCapacity), "");
    EXPECT_EQ(node.getByte(NodeFieldAt::DialerLineMonitoring), 1);
    EXPECT_EQ(node.getByte(NodeFieldAt::DialerLineMonitoring + 1), 1);
    for (std::size_t at = 969; at <= 972; ++at)
        EXPECT_EQ(node.getByte(at), 0) << at;
    EXPECT_EQ(node.getBytes(973, 20), before.getBytes(973, 20));
    EXPECT_EQ(node.getBytes(0, 836), before.getBytes(0, 836));
}

} // namespace
