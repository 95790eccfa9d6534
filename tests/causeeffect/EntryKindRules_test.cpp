// What the group, area and mode-change wizards offer and how their records map: one table of
// row rules per kind, the group numbers, and Load/Finish of each kind's lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "causeeffect/EntryKindRules.h"
#include "model/AreaFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/VArea.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "support/ListSite.h"
#include "support/ModelProjectTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Short local names for the two function codes the rules single out.
constexpr int32_t EntryKindRulesFnDis = DisablementFunctionCode;
constexpr int32_t EntryKindRulesFnTest = TestModeFunctionCode;
// The list value meaning the item goes into no list.
constexpr int32_t None = CENoList;

// One item of any source and the list each kind's rules give it.
struct RuleCase {
    const char* what;
    char source; // 'p' panel I/O, 'i' I/O channel, 'e' loop point
    int32_t a, b; // p: channel type, protocol letter; i: module type, channel; e: kind, unused
    bool output;
    int32_t function;
    // Checked only by the rules that look at output type, such as area outputs.
    int32_t outputType;
    int32_t expected;
};

// Builds one item of the case's source and hands it to that source's rule, returning the list it
// chose. Any source letter other than 'p' or 'i' is treated as a loop point.
int32_t apply(const CEWalkRules& rules, const RuleCase& c)
{
    switch (c.source) {
    case 'p': {
        CEPanelIOItem item;
        item.ChannelType = c.a;
        item.Panel.Protocol = static_cast<char>(c.b);
        item.Output = c.output;
        item.Function = c.function;
        item.OutputType = c.outputType;
        return rules.PanelIO(item);
    }
    // Fields in order: module type, address 1, channel, output, function, fitted (always true
    // here), output type.
    case 'i': return rules.IOChannel({c.a, 1, c.b, c.output, c.function, true, c.outputType});
    // Loop point fields are kind, function and output type; b is ignored.
    default: return rules.LoopPoint({c.a, c.function, c.outputType});
    }
}

void expectCases(const CEWalkRules& rules, std::initializer_list<RuleCase> cases)
{
    for (const RuleCase& c : cases)
        EXPECT_EQ(apply(rules, c), c.expected) << c.what;
}

// Groups take inputs only. Outputs and the disablement and test-mode functions are refused. On a
// '0' panel, types 8 and 9 pass but 10 does not. Each channel module type keeps its own input
// range, for example type 2 up to 8 and type 5 up to 9.
TEST(GroupRowRules, InputsOnlyByModuleTypeChannelTypeAndFunction)
{
    expectCases(GroupRowRules(false), {
        {"panel input, loop panel", 'p', 3, 'H', false, 0, 0, GroupPanel},
        {"panel output", 'p', 3, 'H', true, 0, 0, None},
        {"panel input programmed disablement", 'p', 3, 'H', false, EntryKindRulesFnDis, 0, None},
        {"no-loop panel type 8", 'p', 8, '0', false, 0, 0, GroupPanel},
        {"no-loop panel type 9", 'p', 9, '0', false, 0, 0, GroupPanel},
        {"no-loop panel type 10", 'p', 10, '0', false, 0, 0, None},
        {"type 2 channel 8", 'i', 2, 8, false, 0, 0, GroupIO},
        {"type 2 channel 9", 'i', 2, 9, false, 0, 0, None},
        {"type 3 channel 15", 'i', 3, 15, false, 0, 0, GroupIO},
        {"type 3 channel 1", 'i', 3, 1, false, 0, 0, None},
        {"type 5 channel 9", 'i', 5, 9, false, 0, 0, GroupIO},
        {"type 5 channel 10", 'i', 5, 10, false, 0, 0, None},
        {"type 32 channel 14", 'i', 32, 14, false, 0, 0, None},
        {"type 1 channel 12", 'i', 1, 12, false, 0, 0, GroupIO},
        {"type 1 output", 'i', 1, 12, true, 0, 0, None},
        {"channel programmed test mode", 'i', 1, 12, false, EntryKindRulesFnTest, 0, None},
        {"sensor", 'e', 2, 0, false, 0, 0, GroupLoop},
        {"input programmed test mode", 'e', 5, 0, false, EntryKindRulesFnTest, 0, None},
        {"sounder", 'e', 7, 0, false, 0, 0, None},
    });
    // With lite set, panel type 7 drops out and type 8 stays; on a '0' panel even type 20 passes.
    expectCases(GroupRowRules(true), {
        {"lite type 7", 'p', 7, 'H', false, 0, 0, None},
        {"lite type 8", 'p', 8, 'H', false, 0, 0, GroupPanel},
        {"lite type 20 without loops", 'p', 20, '0', false, 0, 0, GroupPanel},
    });
}

TEST(AreaRowRules, ExtinguishantInputsAndOutputs)
{
    // Loop detectors pass whatever their function, while call points need 13. Sounders need output
    // type 1. Panel inputs need function 14. Type-32 channel 14 passes with any function, channel
    // 13 passes with 15, and channel 12 does not. An output channel with function 13 lands in the
    // input list.
    expectCases(AreaRowRules(false, false), {
        {"detector whatever its function", 'e', 2, 0, false, 0, 0, AreaInLoop},
        {"call point, function 12", 'e', 3, 0, false, 12, 0, None},
        {"call point, function 13", 'e', 3, 0, false, 13, 0, AreaInLoop},
        {"sounder, output type 1", 'e', 7, 0, true, 0, 1, AreaOutLoop},
        {"sounder, output type 0", 'e', 7, 0, true, 0, 0, None},
        {"panel input, function 14", 'p', 3, 'H', false, 14, 0, AreaInPanel},
        {"panel input, function 3", 'p', 3, 'H', false, 3, 0, None},
        {"no-loop panel input type 10", 'p', 10, '0', false, 14, 0, None},
        {"panel output type 1", 'p', 30, 'H', true, 0, 1, AreaOutPanel},
        {"no-loop output type 24", 'p', 24, '0', true, 0, 1, AreaOutPanel},
        {"no-loop output type 16", 'p', 16, '0', true, 0, 1, None},
        {"channel 14 of type 32, any function", 'i', 32, 14, false, 0, 0, AreaInIO},
        {"channel 14 of type 32, function 15", 'i', 32, 14, false, 15, 0, AreaInIO},
        {"channel 12 of type 32, function 15", 'i', 32, 12, false, 15, 0, None},
        {"channel 13 of type 32, function 15", 'i', 32, 13, false, 15, 0, AreaInIO},
        {"type 2 output channel 4", 'i', 2, 4, true, 0, 1, AreaOutIO},
        {"type 2 output channel 5", 'i', 2, 5, true, 0, 1, None},
        {"type 5 output channel 7", 'i', 5, 7, true, 0, 1, None},
        {"normal output, function 13", 'i', 1, 3, true, 13, 0, AreaInIO},
        {"type 3 input channel 15", 'i', 3, 15, false, 13, 0, AreaInIO},
    });
    // With the single-panel flag, panel outputs stop after type 23, while a '0' panel still takes
    // type 14.
    expectCases(AreaRowRules(false, true), {
        {"single panel output type 23", 'p', 23, 'H', true, 0, 1, AreaOutPanel},
        {"single panel output type 24", 'p', 24, 'H', true, 0, 1, None},
        {"single panel, no loops, type 24", 'p', 24, '0', true, 0, 1, None},
        {"single panel, no loops, type 14", 'p', 14, '0', true, 0, 1, AreaOutPanel},
    });
    // Lite keeps panel input type 8 but drops type 7.
    expectCases(AreaRowRules(true, false), {
        {"lite input type 7", 'p', 7, 'H', false, 13, 0, None},
        {"lite input type 8", 'p', 8, 'H', false, 13, 0, AreaInPanel},
    });
}

TEST(ModeChangeRowRules, CausesNeverSensors)
{
    // Sensors are never mode causes, and neither is anything with the test-mode or disablement
    // function. Panel inputs pass with function 10 but not 11. Channel modules go by type: 32
    // passes, 4 and 6 do not.
    expectCases(ModeChangeRowRules(false), {
        {"sensor", 'e', 2, 0, false, 0, 0, None},
        {"call point", 'e', 3, 0, false, 0, 0, ModeLoop},
        {"call point programmed test mode", 'e', 3, 0, false, EntryKindRulesFnTest, 0, None},
        {"input programmed disablement", 'e', 5, 0, false, EntryKindRulesFnDis, 0, None},
        {"panel input function 10", 'p', 3, 'H', false, 10, 0, ModePanel},
        {"panel input function 11", 'p', 3, 'H', false, 11, 0, None},
        {"no-loop type 9", 'p', 9, '0', false, 0, 0, ModePanel},
        {"type 6 channel", 'i', 6, 1, false, 0, 0, None},
        {"type 32 channel", 'i', 32, 3, false, 0, 0, ModeIO},
        {"type 4 channel 9", 'i', 4, 9, false, 0, 0, None},
    });
}

TEST(GroupNumbers, OwnNumberAndTheFreeOnes)
{
    const std::vector<int32_t> used = {1, 2, 3, 4};
    GroupNumberChoice edited = GroupNumberChoices(used, 2);
    // Numbers 1 to 100 minus the four used ones, plus the own number back: 100 - 4 + 1 = 97. The
    // own number comes first, then the free ones in ascending order.
    ASSERT_EQ(edited.Numbers.size(), 97u);
    EXPECT_EQ(edited.Numbers.front(), 2);
    EXPECT_EQ(edited.Numbers[1], 5);
    EXPECT_EQ(edited.Numbers.back(), 100);
    // Selected is the index of the own number in Numbers.
    EXPECT_EQ(edited.Numbers[static_cast<std::size_t>(edited.Selected)], 2);
    for (int32_t outside : {-1, 0, 150}) {
        const GroupNumberChoice choice = GroupNumberChoices(used, outside);
        // An own number that is absent or out of range is not inserted, so the list starts at the
        // first free number and index 0 is selected.
        EXPECT_EQ(choice.Numbers.front(), 5) << outside;
        EXPECT_EQ(choice.Selected, 0) << outside;
    }
    std::vector<int32_t> all;
    for (int32_t n = 1; n <= 100; ++n)
        all.push_back(n);
    // With every number used and no own number, nothing can be selected.
    EXPECT_EQ(GroupNumberChoices(all, -1).Selected, -1);
}

// ---- Records ---------------------------------------------------------------------------

class KindRecords : public ModelProjectTest {
protected:
    void SetUp() override
    {
        ModelProjectTest::SetUp();
        // Unlike ActionRulesSite, no site is built; each test adds its own entries.
        createProject();
    }
};

TEST_F(KindRecords, GroupAreaAndModeHeaderRoundTrip)
{
    const int32_t group = AddEmptyGroup(network, "Stairs");
    ASSERT_TRUE(network.Groups->at(group));
    GroupRecord groups = *network.Groups->at(group);
    CEEntryState state;
    // 3 + 1 + 2 + 2 = 8 keys, all of which count as inputs, so the output count stays 0.
    state.Lists = {{7, 3, 9}, {1}, {500, 2}, {4, 5}};
    state.Operator = CEOperatorNot;
    state.GroupNumber = 17;
    FillGroupRecord(state, groups);
    EXPECT_EQ(groups.GetInputCount(), 8);
    EXPECT_EQ(groups.GetOutputCount(), 0);
    EXPECT_EQ(groups.GetFlags(), 2);
    const RecordBuffer stored = groups.Bytes();
    const CEEntryState read = GroupStateFromRecord(groups);
    // Group number and operator come back along with the lists.
    EXPECT_EQ(read, state);
    FillGroupRecord(read, groups);
    EXPECT_TRUE(groups.Bytes() == stored);

    const int32_t area = AddEmptyArea(network, "East");
    ASSERT_TRUE(network.Areas->at(area));
    AreaRecord areas = *network.Areas->at(area);
    areas.SetInGroups(100, 5); // the spare slot: emptied by Finish
    CEEntryState areaState;
    // The first four lists count as inputs (2 + 1 + 1 + 1 = 5) and the last three as outputs (3 +
    // 0 + 1 = 4). Key 0 counts like any other key.
    areaState.Lists = {{1, 2}, {3}, {4}, {0}, {5, 6, 7}, {}, {8}};
    areaState.HoldInputFailSafe = true;
    FillAreaRecord(areaState, areas);
    EXPECT_EQ(areas.GetInGroups(100), -1);
    EXPECT_EQ(areas.GetInputCount(), 5);
    EXPECT_EQ(areas.GetOutputCount(), 4);
    EXPECT_EQ(areas.GetHoldInputFailSafe(), 1);
    // The record's operator reads 2 after filling, although the state's Operator is not assigned
    // here.
    EXPECT_EQ(areas.GetOperator(), 2);
    const RecordBuffer storedArea = areas.Bytes();
    CEEntryState readArea = AreaStateFromRecord(areas);
    // Only the lists and the fail-safe option are compared, not the whole state.
    EXPECT_EQ(readArea.Lists, areaState.Lists);
    EXPECT_TRUE(readArea.HoldInputFailSafe);
    FillAreaRecord(readArea, areas);
    EXPECT_TRUE(areas.Bytes() == storedArea);
    EXPECT_EQ(AreaCapacityMessage(readArea), "");
    // 101 keys in the area's group list is one over the limit and produces the message.
    readArea.Lists[AreaInGroups].resize(101, 1);
    EXPECT_EQ(AreaCapacityMessage(readArea), "A maximum of 100 Groups allowed in an area");

    const int32_t header = AddEmptyModeChange(network, "Night");
    std::optional<ModeHeaderRecord> mode = network.ModeChanges->HeaderAt(header);
    ASSERT_TRUE(mode);
    CEEntryState modeState;
    // 2 + 0 + 1 + 1 = 4 inputs.
    modeState.Lists = {{12, 4}, {}, {3}, {9}};
    modeState.Operator = CEOperatorCoincidence;
    modeState.Schedule = {8, 22, 15, 6, 30, 0, 0};
    FillModeHeader(modeState, *mode);
    EXPECT_EQ(mode->GetInputCount(), 4); // the start day is not counted here
    // The third list is written to the zone slots, as a double.
    EXPECT_EQ(mode->GetInZones(0), 3.0);
    // Slot 2 lies past the keys written to the loop-point slots and reads as empty.
    EXPECT_EQ(mode->GetInLoopPoints(2), -1);
    const CEEntryState readMode = ModeStateFromHeader(*mode);
    EXPECT_EQ(readMode, modeState);
}

} // namespace
