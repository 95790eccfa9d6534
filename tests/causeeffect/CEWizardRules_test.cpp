// Rules of the cause-and-effect wizards without a window: the count against its limits, the
// "Next >" rules, names, the fill rules of the action wizard and the action record mapping.

#include <gtest/gtest.h>

#include <algorithm>

#include "causeeffect/ActionWizardRules.h"
#include "causeeffect/CEWizardRules.h"
#include "model/ActionFields.h"
#include "model/FixedLabels.h"
#include "model/ModelHost.h"
#include "model/NodeIdentityView.h"
#include "model/OwnerIndex.h"
#include "model/VAction.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "support/ListSite.h"
#include "support/ModelProjectTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// ---- The count -------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    // Count added to Total before any step is looked at; in "io 512" a fixed 1 plus 512 gives 513.
    int32_t fixed;
    std::vector<CECountStep> steps;
    // Optional project-wide step; the cases show it decides Passed and Message but never adds to
    // Total ("project 2001" still totals 5).
    std::optional<CECountStep> project;
    bool passed;
    // Sum reached when the count stopped, including the failing step's own count but no later
    // step.
    int32_t total;
    std::string message;
};

TEST(CEWizardCount, EachListAtItsLimitAndOneAbove)
{
    const std::string loop = "Loop inputs allowed per configuration";
    // Each step is {count, limit, label}. A count equal to its limit passes and one above fails
    // with "A maximum of <limit> <label>". An empty label fails just as well but with an empty
    // message: in "second group is silent", 3 + 2 = 5 fails on the 1-limit step.
    const std::vector<CountCase> cases = {
        {"loop 2000", 0, {{2000, 2000, loop}}, {}, true, 2000, ""},
        {"loop 2001", 0, {{2001, 2000, loop}}, {}, false, 2001, "A maximum of 2000 Loop inputs allowed per configuration"},
        {"io 512", 1, {{0, 2000, loop}, {512, 512, "I/O Channel inputs allowed per configuration"}}, {}, true, 513, ""},
        {"io 513", 0, {{0, 2000, loop}, {513, 512, "I/O Channel inputs allowed per configuration"}}, {}, false, 513,
         "A maximum of 512 I/O Channel inputs allowed per configuration"},
        {"zones 501", 0, {{501, 500, "input Zones allowed"}}, {}, false, 501, "A maximum of 500 input Zones allowed"},
        {"panel 641", 0, {{641, 640, "Panel inputs allowed per configuration"}}, {}, false, 641,
         "A maximum of 640 Panel inputs allowed per configuration"},
        {"second group is silent", 0, {{3, 2000, loop}, {2, 1, ""}}, {}, false, 5, ""},
        // A failed step ends the count: later lists are not added.
        {"later steps not reached", 0, {{2001, 2000, loop}, {7, 512, "x"}}, {}, false, 2001,
         "A maximum of 2000 Loop inputs allowed per configuration"},
        {"project 2000", 0, {{5, 2000, loop}}, CECountStep{2000, 2000, "Panel inputs allowed per configuration"}, true, 5, ""},
        {"project 2001", 0, {{5, 2000, loop}}, CECountStep{2001, 2000, "Panel inputs allowed per configuration"}, false, 5,
         "A maximum of 2000 Panel inputs allowed per configuration"},
    };
    // Every case runs through the same call, so a change to the check order shows up as a wrong
    // Total or Message under the case's name.
    for (const CountCase& c : cases) {
        const CECountResult result = CountAgainstLimits(c.fixed, c.steps, c.project);
        EXPECT_EQ(result.Passed, c.passed) << c.name;
        EXPECT_EQ(result.Total, c.total) << c.name;
        EXPECT_EQ(result.Message, c.message) << c.name;
    }
    // The entry's own count is taken out of the project total once.
    EXPECT_EQ(ProjectTotalWith(1990, 10, 10), 1990);
    // With the entry moving from its stored 10 to 21, 1990 - 10 + 21 = 2001, one past the 2000
    // limit; the same entry at 10 leaves 1990 unchanged.
    EXPECT_EQ(ProjectTotalWith(1990, 10, 21), 2001);
}

// Or needs one input, And and Coincidence need two, and None is never enough, however many inputs
// there are. AnyTwoInZone passes with two inputs or with one input and one zone.
TEST(CEWizardCount, NextByOperatorAndOutputType)
{
    struct Case {
        CEOperatorChoice choice;
        int32_t inputs, zones;
        bool next;
    } cases[] = {{CEOperatorChoice::None, 5, 0, false},        {CEOperatorChoice::Or, 1, 0, true},
                 {CEOperatorChoice::Or, 0, 0, false},          {CEOperatorChoice::And, 1, 0, false},
                 {CEOperatorChoice::And, 2, 0, true},          {CEOperatorChoice::Coincidence, 1, 0, false},
                 {CEOperatorChoice::Coincidence, 2, 0, true},  {CEOperatorChoice::AnyTwoInZone, 1, 0, false},
                 {CEOperatorChoice::AnyTwoInZone, 1, 1, true}, {CEOperatorChoice::AnyTwoInZone, 2, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CauseNextEnabled(c.choice, c.inputs, c.zones), c.next) << int(c.choice) << " " << c.inputs;
    // The effect page needs at least one item and the flag set; either missing keeps Next
    // disabled.
    EXPECT_FALSE(EffectNextEnabled(0, true));
    EXPECT_FALSE(EffectNextEnabled(3, false));
    EXPECT_TRUE(EffectNextEnabled(1, true));
}

TEST(CEWizardRules, StoredOrderIsKeptForLoadedKeys)
{
    // Ticked keys that were already stored keep their stored order (9, 3, 7), and a newly ticked
    // key (5) goes after them.
    EXPECT_EQ(TickedKeysInStoredOrder({9, 3, 7}, {3, 5, 7, 9}), (std::vector<int32_t>{9, 3, 7, 5}));
    // Stored keys that are no longer ticked are dropped.
    EXPECT_EQ(TickedKeysInStoredOrder({9, 3, 7}, {7}), (std::vector<int32_t>{7}));
    // A key stored twice comes back once.
    EXPECT_EQ(TickedKeysInStoredOrder({4, 4}, {4}), (std::vector<int32_t>{4}));
    // With nothing stored, the ticked keys keep the order they were given in.
    EXPECT_EQ(TickedKeysInStoredOrder({}, {2, 1}), (std::vector<int32_t>{2, 1}));
}

// ---- Fill rules ------------------------------------------------------------------------------

TEST(ActionFillRules, PanelIOPoints)
{
    // Each context differs from the default in one field only, so each case shows what that field
    // changes.
    PanelIOContext plain;
    PanelIOContext lite;
    lite.Lite = true;
    PanelIOContext second;
    second.Vireo = true;
    PanelIOContext repeater;
    // The context named repeater is the one whose protocol letter is '0'.
    repeater.Protocol = '0';
    PanelIOContext single;
    single.SinglePanel = true;
    struct Case {
        const char* name;
        PanelIOContext panel;
        int32_t type;
        bool output;
        int32_t function;
        bool offered;
    } cases[] = {
        {"plain output", plain, 3, true, 0, true},
        {"plain input", plain, 3, false, 1, true},
        {"disablement input", plain, 3, false, DisablementFunctionCode, false},
        {"test-mode input", plain, 3, false, TestModeFunctionCode, false},
        {"function above 12", plain, 3, false, 13, false},
        {"lite channel on lite", lite, 8, true, 0, true},
        {"non-lite channel on lite", lite, 3, true, 0, false},
        {"Vireo panel ignores lite", PanelIOContext{true, true, false, 'H'}, 3, true, 0, IsVireoLocalIOChannel(3)},
        {"Vireo panel without channel", second, 5, true, 0, false},
        {"Vireo panel with channel", second, 0, true, 0, true},
        {"repeater output 14", repeater, 14, true, 0, true},
        {"repeater output 3", repeater, 3, true, 0, false},
        {"repeater input 8", repeater, 8, false, 0, true},
        {"repeater input 3", repeater, 3, false, 0, false},
        {"single output 23", single, 23, true, 0, true},
        {"single output 24", single, 24, true, 0, false},
    };
    // Inputs are refused for the disablement and test-mode functions and for functions above 12. A
    // lite panel offers only its own channel types, and a set Vireo flag overrides that list. The
    // '0' and single-panel contexts go by channel type: output 14 but not 3, input 8 but not 3,
    // single output 23 but not 24.
    for (const Case& c : cases)
        EXPECT_EQ(PanelIOOffered(c.panel, c.type, c.output, c.function), c.offered) << c.name;
    // On a single panel the item text comes from SinglePanelIONames.
    EXPECT_EQ(PanelIOItemText(single, 0), SinglePanelIONames(0));
    // An index outside the names, 99 or negative, gives "?".
    EXPECT_EQ(PanelIOItemText(plain, 99), "?");
    EXPECT_EQ(PanelIOItemText(plain, -1), "?");
}

// Each case is checked twice: whether the channel is offered and what text it shows. Each module
// type has its own channel limits for outputs and inputs, for example type 2 allows outputs up to
// 4 and inputs up to 8. On type 3, inputs 15 and 16 show as "01" and "02", while channel 14 shows
// "00" and is not offered. Type 2 shows no text at all.
TEST(ActionFillRules, IOChannelsByModuleType)
{
    struct Case {
        int32_t type, address, channel;
        bool output;
        bool offered;
        const char* text;
    } cases[] = {
        {2, 1, 4, true, true, ""},     {2, 1, 5, true, false, ""},     {2, 1, 8, false, true, ""},
        {2, 1, 9, false, false, ""},   {3, 1, 8, true, true, "08"},    {3, 1, 1, false, false, "01"},
        {3, 1, 15, false, true, "01"}, {3, 1, 16, false, true, "02"},  {3, 1, 14, false, false, "00"},
        {5, 1, 6, true, true, "06"},   {5, 1, 7, true, false, "07"},   {5, 1, 9, false, true, "09"},
        {5, 1, 10, false, false, "10"}, {6, 1, 1, true, false, "01"},  {7, 32, 6, false, true, "198"},
        {7, 32, 7, false, false, "199"}, {7, 31, 7, false, true, "183"}, {7, 32, 16, true, true, "208"},
        {8, 1, 8, true, true, "08"},   {8, 1, 9, true, false, "09"},   {8, 1, 1, false, false, "01"},
        {9, 1, 16, false, true, "16"},
    };
    // On type 7 the text depends on the address: consecutive addresses are 16 apart (31/7 is
    // "183", 32/7 is "199"). The input limit also moves, since 32/7 is refused but 31/7 is
    // offered.
    for (const Case& c : cases) {
        EXPECT_EQ(IOChannelOffered(c.type, c.address, c.channel, c.output, 1), c.offered)
            << c.type << "/" << c.address << "/" << c.channel << (c.output ? " out" : " in");
        EXPECT_EQ(IOChannelText(c.type, c.address, c.channel), c.text) << c.type << "/" << c.channel;
    }
    // The function filter applies only to inputs. Disablement and 14 refuse the input, while an
    // output with the disablement function is still offered.
    EXPECT_FALSE(IOChannelOffered(9, 1, 1, false, DisablementFunctionCode));
    EXPECT_FALSE(IOChannelOffered(9, 1, 1, false, 14));
    EXPECT_TRUE(IOChannelOffered(9, 1, 1, true, DisablementFunctionCode));
}

TEST(ActionFillRules, LoopPointsByKindAndFunction)
{
    // Kinds 2 to 5 are inputs and 6 and 7 are outputs. Kinds 0 and 1 are neither, and the loop
    // covers all eight.
    for (int32_t kind = 0; kind <= 7; ++kind) {
        EXPECT_EQ(LoopPointIsInput(kind, 1), kind >= 2 && kind <= 5) << kind;
        EXPECT_EQ(LoopPointIsOutput(kind), kind == 6 || kind == 7) << kind;
    }
    EXPECT_FALSE(LoopPointIsInput(3, DisablementFunctionCode));
    EXPECT_FALSE(LoopPointIsInput(3, TestModeFunctionCode));
    // Unlike panel I/O, where functions above 12 are refused, a loop input with function 13 is
    // still offered.
    EXPECT_TRUE(LoopPointIsInput(3, 13));
    // Fixed-width columns with zero padding: kind 3 becomes "03", point 7.1 becomes "007.01".
    EXPECT_EQ(LoopRowCaption(3, 2, 7, 1, 12), "    03        Loop 2       007.01           12");
    // Loop 10 sorts before loop 2: the rows sort by their text.
    EXPECT_LT(LoopRowCaption(1, 10, 1, 0, 1), LoopRowCaption(1, 2, 1, 0, 1));
}

// A code is zone + 512 × node. It decodes only when the zone part is from 1 to the limit, so 0,
// -1, 501, 3×512 and 3×512+501 are refused. For example, 1543 = 3×512 + 7 gives {7, 3}.
TEST(ActionFillRules, ZoneCodes)
{
    struct Case {
        int32_t code;
        bool zone;
        ZoneTick tick;
    } cases[] = {{0, false, {}},          {-1, false, {}},         {7, true, {7, 0}},    {500, true, {500, 0}},
                 {501, false, {}},        {1543, true, {7, 3}},    {3 * 512, false, {}}, {3 * 512 + 501, false, {}},
                 {63 * 512 + 500, true, {500, 63}}};
    for (const Case& c : cases) {
        ZoneTick tick;
        EXPECT_EQ(DecodeZoneCode(c.code, 500, tick), c.zone) << c.code;
        if (c.zone) {
            EXPECT_EQ(tick, c.tick) << c.code;
            // Encoding is the exact inverse for every code that decodes.
            EXPECT_EQ(EncodeZoneCode(tick), c.code);
        }
    }
    ZoneTick tick;
    // The second argument is the zone limit: 17 is refused under a limit of 16 even though 500
    // would allow it.
    EXPECT_FALSE(DecodeZoneCode(17, 16, tick));
}

// ---- With a network --------------------------------------------------------------------------

class ActionRulesSite : public ModelProjectTest {
protected:
    // An ASSERT failure inside createProject only returns from that helper. The HasFatalFailure
    // check is what stops SetUp from building a site on a project that was never made.
    void SetUp() override
    {
        ModelProjectTest::SetUp();
        createProject();
        if (HasFatalFailure())
            return;
        site = BuildSmallSite(network);
    }
    // Record keys of the built panels and sub-devices, which tests pick by index.
    BuiltSite site;
};

TEST_F(ActionRulesSite, ListsCarryRecordKeysAndSortLoopRows)
{
    // The second argument turns the location text column on; the third is left off in every call
    // here.
    const ActionListRows rows = FillActionListRows(network, true, false);
    ASSERT_TRUE(rows.HasPanel);
    ASSERT_FALSE(rows.LoopInputs.empty());
    ASSERT_FALSE(rows.LoopOutputs.empty());
    // Loop rows must sort by their first cell's text, with the record key breaking ties between
    // equal texts.
    for (const auto* list : {&rows.LoopInputs, &rows.LoopOutputs})
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end(), [](const CEListRow& a, const CEListRow& b) {
            return a.Cells[0] != b.Cells[0] ? a.Cells[0] < b.Cells[0] : a.Key < b.Key;
        }));
    // The site's first detector is offered as a cause under its sub-device record.
    const int32_t detector = site.subDevices.at(0);
    EXPECT_TRUE(std::any_of(rows.LoopInputs.begin(), rows.LoopInputs.end(),
                            [&](const CEListRow& r) { return r.Key == detector; }));
    EXPECT_FALSE(rows.InputKinds.empty());
    // The small site has exactly one group, and its name sits in the second cell.
    ASSERT_EQ(rows.Groups.size(), 1u);
    EXPECT_EQ(rows.Groups[0].Cells[1], "Stairs");
    // The location text column is empty when the option is off.
    const ActionListRows bare = FillActionListRows(network, false, false);
    for (const CEListRow& row : bare.LoopInputs)
        EXPECT_EQ(row.Cells[2], "");
    // The repeater panel ('L' here has no loops; its panel I/O follows the plain rules).
    EXPECT_FALSE(rows.LocalIOOutputs.empty());
}

TEST_F(ActionRulesSite, ZonePanelsLeaveOutPanelsWithoutPointsAndAddress64)
{
    // Addresses come back as text in panel order.
    EXPECT_EQ(ZonePanelAddresses(network), (std::vector<std::string>{"1", "2", "3"}));
    // Moving the third panel to network address 64 removes it from the zone panels, while the
    // others stay.
    ASSERT_TRUE(network.Nodes->UpdateNode(site.panels.at(2),
                                          [](RecordBuffer& b) { NodeIdentitySetters::SetNetworkAddress(b, 64); }));
    EXPECT_EQ(ZonePanelAddresses(network), (std::vector<std::string>{"1", "2"}));
}

// The third argument is the key of the entry being edited, which is left out of the search; -1
// leaves none out. Matching ignores case.
TEST_F(ActionRulesSite, NamesAreUniqueWithoutRegardToCase)
{
    const int32_t other = AddEmptyAction(network, "Stair Lobby");
    const int32_t own = AddEmptyAction(network, "Mine");
    TVAction& actions = *network.Actions;
    EXPECT_TRUE(ActionNameExists(actions, "STAIR LOBBY", own));
    EXPECT_FALSE(ActionNameExists(actions, "stair lobby", other));
    EXPECT_TRUE(ActionNameExists(actions, "mine", -1));
    auto other_ = [&](const std::string& n) { return ActionNameExists(actions, n, own); };
    auto any = [&](const std::string& n) { return ActionNameExists(actions, n, -1); };
    // A clash with another entry gets "(1)" appended, while an unchanged own name comes back as it
    // is.
    EXPECT_EQ(UniqueEditedName("stair lobby", other_, any), std::optional<std::string>("stair lobby(1)"));
    EXPECT_EQ(UniqueEditedName("Mine", other_, any), std::optional<std::string>("Mine"));
    const std::string long38(38, 'x');
    AddEmptyAction(network, long38);
    // A taken name of 38 or 40 characters gets no replacement: nullopt.
    EXPECT_EQ(UniqueEditedName(long38, other_, any), std::nullopt);
    const std::string long40(40, 'y');
    AddEmptyAction(network, long40);
    EXPECT_EQ(UniqueEditedName(long40, other_, any), std::nullopt);
}

TEST_F(ActionRulesSite, RecordRoundTripsThroughTheState)
{
    TVAction& actions = *network.Actions;
    const int32_t action = AddEmptyAction(network, "Full");
    ActionWizardState state;
    // 1999 loop points in descending order, so the round trip also shows the stored order is kept
    // and not sorted.
    for (int32_t i = 0; i < 1999; ++i)
        state.InLoopPoints.push_back(1999 - i);
    state.InIOChannels = {5, 2, 9};
    state.InZones = {true, {{7, 3}, {5, 0}, {500, 63}}};
    state.InPanelIO = {4, 1};
    state.OutLoopPoints = {8, 2};
    state.OutIOChannels = {1};
    state.OutZones = {false, {{9, 0}}};
    state.OutPanelIO = {11};
    state.Operator = CEOperatorAnyTwoInZoneNoCallPoints;
    state.OutputType = 1;
    state.Group = 0;
    state.Schedule.StartDay = 3;
    state.Schedule.StartHour = 6;
    state.Schedule.StartMinute = 45;
    state.Schedule.DurationHours = 2;
    state.Schedule.DurationMinutes = 15;
    state.Schedule.DelayHours = 1;
    state.Schedule.DelayMinutes = 5;
    state.Tone = 4;
    state.InDeviceType = 2;
    std::optional<ActionRecord> staged = actions.at(action);
    ASSERT_TRUE(staged);
    FillActionRecord(state, *staged);
    // 1999 loop points, 3 channels, 3 zones and 2 panel points, plus two further counts not taken
    // from these lists.
    EXPECT_EQ(staged->GetInputCount(), 1999 + 3 + 3 + 2 + 1 + 1);
    EXPECT_EQ(staged->GetOutputCount(), 2 + 1 + 1 + 1);
    // Zone ticks are encoded in order: {7, 3} is 3×512 + 7 = 1543. Slot 3, past the three ticks,
    // is empty (-1).
    EXPECT_EQ(staged->GetInZones(0), 1543);
    EXPECT_EQ(staged->GetInZones(2), 63 * 512 + 500);
    EXPECT_EQ(staged->GetInZones(3), -1);
    ASSERT_TRUE(actions.Write(action, *staged));
    std::optional<ActionRecord> reread = actions.at(action);
    ASSERT_TRUE(reread);
    const RecordBuffer stored = reread->Bytes();
    // Read back with a zone limit of 500, so {500, 63} survives decoding.
    ActionWizardState read = ActionStateFromRecord(*reread, 500);
    // The name read back comes from the record, while the filled state never had one, so it is
    // cleared before comparing.
    read.Name.clear();
    EXPECT_EQ(read, state);
    FillActionRecord(read, *reread);
    // Filling the record from the read state must reproduce the stored bytes exactly.
    EXPECT_TRUE(reread->Bytes() == stored);

    // A zone range writes no zones and counts one input.
    state.InZoneFirst = 4;
    state.InZoneLast = 9;
    FillActionRecord(state, *reread);
    EXPECT_EQ(reread->GetInZones(0), -1);
    // The range replaces the three zone ticks with one input: 2009 - 3 + 1.
    EXPECT_EQ(reread->GetInputCount(), 1999 + 3 + 1 + 2 + 1 + 1);
}

TEST_F(ActionRulesSite, BadZoneCodesAreSkippedOnLoad)
{
    TVAction& actions = *network.Actions;
    const int32_t action = AddEmptyAction(network, "Bad zones");
    ASSERT_TRUE(EditEntry(actions, action, [](RecordBuffer& b) {
        // Zone slots holding codes out of range, with a zone part of 0, or with a zone part above
        // 500.
        SetListSlots(b, ActionField::InZones, {-31000, 0, 3 * 512, 3 * 512 + 510, 1543, 9, 777});
    }));
    const std::optional<ActionRecord> stored = actions.at(action);
    ASSERT_TRUE(stored);
    const ActionWizardState state = ActionStateFromRecord(*stored, 500);
    EXPECT_TRUE(state.InZones.ByNode);
    // Bad codes are skipped and good ones keep their order: 1543 gives {7, 3}, 9 gives {9, 0}, and
    // 777 = 512 + 265 gives {265, 1}.
    EXPECT_EQ(state.InZones.Ticks, (std::vector<ZoneTick>{{7, 3}, {9, 0}, {265, 1}}));
}

} // namespace
