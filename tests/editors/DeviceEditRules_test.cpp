/*
 * Pins the device editor's rules, each a plain function called with fixed inputs and checked
 * against expected results, so no test needs a window or shared state. The EN54 table starts every
 * case from callPoint, overrides the device type, sets both sensitivity texts to 55 and then
 * applies one change, so each case isolates a single condition. The volume test checks each list
 * in both directions: every listed code maps to its index and back.
 */
#include <gtest/gtest.h>

#include "editors/DeviceEditRules.h"

namespace corvex {
namespace {

// Whole values drop the point ("70"), and 0.1 prints as 0.1, not as the longer digits of its
// binary value; CommaToPoint replaces every comma, not only the first.
TEST(DeviceEditRulesNumbers, FloatToStrIsShortestWithPoint)
{
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_EQ(FloatToStr(0.45), "0.45");
    EXPECT_EQ(FloatToStr(70), "70");
    EXPECT_EQ(FloatToStr(0.1), "0.1");
    EXPECT_EQ(CommaToPoint("2,5,0"), "2.5.0");
}

// ---- EN54 -------------------------------------------------------------------------------

En54State callPoint()
{
    // A compliant call point of type 0: Fire, latching, message 1, bypass on, no delay.
    En54State s;
    s.DeviceType = 0;
    s.Bypass = true;
    s.ActionMessage = 1;
    s.Action = 0;
    // The sensitivity texts are left unset here; the table loop sets both to 55 before each case's
    // change.
    s.InputDelayText = "0";
    return s;
}

TEST(EditRulesEn54, EachSetWarnsOnlyOnItsOwnCondition)
{
    // type replaces callPoint's DeviceType before change runs, and warns is the expected result of
    // En54WarningShown.
    struct Case {
        const char* name;
        int32_t type;
        std::function<void(En54State&)> change;
        bool warns;
    };
    // Several rows make the same change on two types, so each rule is shown to hold only for its
    // own set of types: unchecking bypass warns on type 0 but not on type 1, and a non-Fire action
    // warns on type 61 but not on type 5. An empty input delay text does not warn, while "10"
    // does.
    const std::vector<Case> cases = {
        {"compliant call point", 0, [](En54State&) {}, false},
        {"bypass unchecked", 0, [](En54State& s) { s.Bypass = false; }, true},
        {"bypass unchecked, type outside the bypass set", 1, [](En54State& s) { s.Bypass = false; }, false},
        {"message not entry 1", 1, [](En54State& s) { s.ActionMessage = 2; }, true},
        {"no message selected", 1, [](En54State& s) { s.ActionMessage = -1; }, true},
        {"action not Fire", 61, [](En54State& s) { s.Action = 1; }, true},
        {"action not Fire outside the Fire set", 5, [](En54State& s) { s.Action = 1; }, false},
        {"input delay 10", 135, [](En54State& s) { s.InputDelayText = "10"; }, true},
        {"no input delay selected", 135, [](En54State& s) { s.InputDelayText = ""; }, false},
        {"threshold day not 55", 34, [](En54State& s) { s.DaySensText = "50"; s.NightSensText = "55"; }, true},
        {"threshold both 55", 34, [](En54State& s) { s.DaySensText = "55"; s.NightSensText = "55"; }, false},
        {"non-latching Fire on any type", 5, [](En54State& s) { s.NonLatching = true; }, true},
        {"output page active", 0, [](En54State& s) { s.Bypass = false; s.OutputPageActive = true; }, false},
        // The delay-free set replaces every other rule.
        {"type 86 bypass, no delay", 86, [](En54State& s) { s.ActionMessage = 5; s.NonLatching = true; }, false},
        {"type 86 delay 10", 86, [](En54State& s) { s.InputDelayText = "10"; }, true},
        {"type 94 bypass unchecked", 94, [](En54State& s) { s.Bypass = false; }, true},
    };
    for (const Case& c : cases) {
        En54State s = callPoint();
        s.DeviceType = c.type;
        // With both thresholds at 55 the threshold rule stays quiet unless a case changes them, as
        // "threshold day not 55" does with 50.
        s.DaySensText = s.NightSensText = "55";
        c.change(s);
        EXPECT_EQ(En54WarningShown(s), c.warns) << c.name;
    }
}

TEST(EditRulesEn54, SinglePanelUsesItsOwnRules)
{
    // With SinglePanel set, the network conditions such as an unchecked bypass are ignored. Action
    // 4 warns on type 3 but not on type 5, where day/night mode warns instead. An active output
    // page silences the warning here too.
    En54State s;
    s.SinglePanel = true;
    s.DeviceType = 3;
    s.SinglePanelAction = 0;
    s.Bypass = false; // the network rules do not apply
    EXPECT_FALSE(En54WarningShown(s));
    s.SinglePanelAction = 4;
    EXPECT_TRUE(En54WarningShown(s));
    s.DeviceType = 5;
    EXPECT_FALSE(En54WarningShown(s));
    s.DayNightMode = true;
    EXPECT_TRUE(En54WarningShown(s));
    s.OutputPageActive = true;
    EXPECT_FALSE(En54WarningShown(s));
}

// ---- Zone -------------------------------------------------------------------------------

TEST(DeviceEditRulesZone, CheckZonePassesOnlyAZoneOfTheRange)
{
    struct Case {
        const char* text;
        bool strict;
        int32_t zoneCount;
        bool passed;
    };
    // Empty text fails only when strict. Zero passes, and the upper bound is zoneCount inclusive:
    // 500 passes and 501 fails, and with 16 zones 16 passes and 17 fails. Negative, non-numeric
    // and over-large text fails.
    const std::vector<Case> cases = {
        {"", true, 500, false},    {"", false, 500, true},   {"-3", false, 500, false}, {"0", true, 500, true},
        {"500", true, 500, true},  {"501", true, 500, false}, {"17", true, 16, false},  {"16", true, 16, true},
        {"abc", false, 500, false}, {"99999999999", true, 500, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckZoneText(c.text, c.strict, c.zoneCount).Passed, c.passed) << c.text;
}

// ---- Input action -----------------------------------------------------------------------

TEST(DeviceEditRulesAction, ActionSelectsItsMessageEntry)
{
    // Actions 0 to 8 select entry action + 1, actions 9 to 11 select entry 0, actions 12 and 16
    // select action + 8 (20 and 24), and no action (-1) selects no entry.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 1}, {3, 4}, {8, 9}, {9, 0}, {10, 0},
                                                            {11, 0}, {12, 20}, {16, 24}, {-1, -1}};
    for (const auto& [action, message] : cases)
        EXPECT_EQ(ActionMessageForAction(action), message) << action;
}

TEST(DeviceEditRulesAction, InputTypeClampsTheAction)
{
    // With the flag off, action 12 falls back to 0 and 5 is kept. With it on, 5 is raised to 12,
    // and 14 is kept.
    EXPECT_EQ(ClampActionForInputType(12, false, 17), 0);
    EXPECT_EQ(ClampActionForInputType(5, false, 17), 5);
    EXPECT_EQ(ClampActionForInputType(5, true, 17), 12);
    // After the show-time cut the list ends at index 11.
    EXPECT_EQ(ClampActionForInputType(5, true, 12), 11);
    EXPECT_EQ(ClampActionForInputType(14, true, 17), 14);
}

TEST(DeviceEditRulesAction, WhereUsedRunsOnDisablementAndTestModeChanges)
{
    // A change to 10 or from 11 needs the where-used pass; no change (10 to 10), or a change
    // between other actions such as 0 and 4, does not.
    EXPECT_TRUE(ActionChangeNeedsWhereUsed(0, 10));
    EXPECT_TRUE(ActionChangeNeedsWhereUsed(11, 0));
    EXPECT_FALSE(ActionChangeNeedsWhereUsed(10, 10));
    EXPECT_FALSE(ActionChangeNeedsWhereUsed(0, 4));
}

TEST(DeviceEditRulesAction, InputModulesTurnAckResetIntoTransparent)
{
    // Actions 7, 8 and 9 all become 9 with message 0, and action 10 also sets message 0. Action 2
    // passes unchanged, with no message value at all.
    for (int32_t action : {7, 8, 9}) {
        const InputModuleAction r = InputModuleActionRule(action);
        EXPECT_EQ(r.Action, 9);
        EXPECT_EQ(r.Message, 0);
    }
    EXPECT_EQ(InputModuleActionRule(10).Message, 0);
    EXPECT_FALSE(InputModuleActionRule(2).Message.has_value());
    EXPECT_EQ(InputModuleActionRule(2).Action, 2);
}

// ---- Sensitivity ------------------------------------------------------------------------

TEST(DeviceEditRulesSensitivity, TextToStoredValueIsDecimalExact)
{
    // Values are stored in hundredths, with a comma read as a point, and empty or non-numeric text
    // gives 0. Exact halves round to the even hundredth: 0.125 gives 12, 0.135 gives 14 and 0.575
    // gives 58. 0.1251 is past the half and gives 13, and the sign is kept.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"0.29", 29}, {"2,5", 250}, {"2.5", 250}, {"", 0}, {"abc", 0}, {"55", 5500},
        {"0.125", 12}, {"0.135", 14}, {"0.1251", 13}, {"-1.5", -150}, {"0.575", 58},
    };
    for (const auto& [text, stored] : cases)
        EXPECT_EQ(SensitivityToStored(text), stored) << text;
}

TEST(DeviceEditRulesSensitivity, RangeCheckWithLabelFallback)
{
    EXPECT_EQ(CheckSensitivity("2.5", false, 1, 5, "", "").Verdict, SensitivityVerdict::Ok);
    // Empty or unparsable text gives an invalid-sensitivity message, and the flag chooses "day" or
    // "night".
    const SensitivityCheck invalidDay = CheckSensitivity("", false, 1, 5, "", "");
    EXPECT_EQ(invalidDay.Message, "Invalid day sensitivity");
    EXPECT_EQ(CheckSensitivity("x", true, 1, 5, "", "").Message, "Invalid night sensitivity");
    // Equal stored limits: the range comes from the labels.
    const SensitivityCheck range = CheckSensitivity("0.5", false, 0, 0, "0.1", "0.45");
    EXPECT_EQ(range.Verdict, SensitivityVerdict::OutOfRange);
    // The message is pinned exactly, with two spaces after "between"; 0.5 lies past the 0.45
    // label.
    EXPECT_EQ(range.Message, "Sensitivity to be between  0.1 && 0.45");
    // Labels written with commas are read as points, so 0.2 lies inside 0.1 to 0.45.
    EXPECT_EQ(CheckSensitivity("0.2", false, 0, 0, "0,1", "0,45").Verdict, SensitivityVerdict::Ok);
    // Distinct stored limits print as whole numbers, and 71 lies past 70.
    EXPECT_EQ(CheckSensitivity("71", false, 25, 70, "", "").Message, "Sensitivity to be between  25 && 70");
}

// ---- Delays -----------------------------------------------------------------------------

TEST(DeviceEditRulesDelays, OnlyExactHalfMinutesMap)
{
    // An exact half-minute from 0.5 to 10 maps to index minutes × 2 (0.5 gives 1, 10 gives 20).
    // Other values, such as 2.25 or 10.5, fall to 0, the same as 0.
    EXPECT_EQ(DelayIndex(0.5f), 1);
    EXPECT_EQ(DelayIndex(2.25f), 0);
    EXPECT_EQ(DelayIndex(10.0f), 20);
    EXPECT_EQ(DelayIndex(10.5f), 0);
    EXPECT_EQ(DelayIndex(0.0f), 0);
    const auto entries = StageDelayEntries();
    // There are 21 entries: index 0, then 0.5 to 10.0 in half-minute steps, each written with one
    // decimal.
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries[1], "0.5");
    EXPECT_EQ(entries[2], "1.0");
    EXPECT_EQ(entries[20], "10.0");
}

TEST(DeviceEditRulesDelays, TenMinuteSum)
{
    // Only a sum past ten minutes counts: 6.0 + 4.5 = 10.5 exceeds the limit, 5.5 + 4.5 = 10.0
    // does not, and comma texts read the same as point texts. An empty stage with 10.0 does not
    // exceed it.
    EXPECT_TRUE(StageDelaysExceedLimit("6.0", "4.5"));
    EXPECT_TRUE(StageDelaysExceedLimit("6,0", "4,5"));
    EXPECT_FALSE(StageDelaysExceedLimit("5.5", "4.5"));
    EXPECT_FALSE(StageDelaysExceedLimit("", "10.0"));
    // Argument 0 lists "0" and "0.5", 7 lists "0" and "7", and 11 lists only "0".
    EXPECT_EQ(SinglePanelDelayEntries(0), (std::vector<std::string>{"0", "0.5"}));
    EXPECT_EQ(SinglePanelDelayEntries(7), (std::vector<std::string>{"0", "7"}));
    EXPECT_EQ(SinglePanelDelayEntries(11), (std::vector<std::string>{"0"}));
}

// ---- Sounder volume ---------------------------------------------------------------------

TEST(DeviceEditRulesVolume, ListsMapCodesBothWays)
{
    struct Case {
        bool single;
        int32_t type;
        char protocol;
        VolumeListKind kind;
    };
    const std::vector<Case> kinds = {{false, 5, 'A', VolumeListKind::ProtocolA},
                                     {true, 5, 'H', VolumeListKind::SinglePanel},
                                     {false, 129, 'H', VolumeListKind::LowVolumes},
                                     {false, 114, 'H', VolumeListKind::HighOutput},
                                     {false, 5, 'H', VolumeListKind::Other}};
    for (const Case& c : kinds) {
        ASSERT_EQ(VolumeListFor(c.single, c.type, c.protocol), c.kind);
        const auto entries = VolumeEntries(c.kind, 60);
        // Every listed code selects its own entry and reads back as itself.
        for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
            // Entries beginning "(Def.)" are skipped in the round trip; the default's code is
            // checked on its own below.
            if (entries[static_cast<std::size_t>(i)].rfind("(Def.)", 0) == 0)
                continue;
            const int32_t code = VolumeCodeOfIndex(c.kind, i);
            EXPECT_EQ(VolumeIndexOfCode(c.kind, code), i) << static_cast<int>(c.kind) << " " << i;
        }
        // 77 is a code in none of these lists, so every lookup answers -1.
        EXPECT_EQ(VolumeIndexOfCode(c.kind, 77), -1) << static_cast<int>(c.kind);
    }
    // The default entry.
    EXPECT_EQ(VolumeEntries(VolumeListKind::Other, 60).back(), "(Def.) 70");
    EXPECT_EQ(VolumeEntries(VolumeListKind::SinglePanel, 60).back(), "(Def.) 60");
    // In the Other list code 0 is the default entry at index 10, read back from index 10 as 0; in
    // LowVolumes it sits at index 13. In SinglePanel, index 2 and code 81 map to each other.
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::Other, 0), 10);
    EXPECT_EQ(VolumeCodeOfIndex(VolumeListKind::Other, 10), 0);
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::LowVolumes, 0), 13);
    EXPECT_EQ(VolumeCodeOfIndex(VolumeListKind::SinglePanel, 2), 81);
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::SinglePanel, 81), 2);
    // Type 114 answers 3 without a selection; code 0 selects index 3.
    EXPECT_EQ(VolumeCodeOfIndex(VolumeListKind::HighOutput, -1), 3);
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::HighOutput, 0), 3);
    // Protocol A uses steps: code 0 is step 4.
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::ProtocolA, 0), 3);
    EXPECT_EQ(VolumeIndexOfCode(VolumeListKind::ProtocolA, 8), -1);
    EXPECT_EQ(VolumeCodeOfIndex(VolumeListKind::ProtocolA, -1), 0);
}

// ---- Powered output module --------------------------------------------------------------

TEST(DeviceEditRulesPom, WordsBothWays)
{
    // The first flag sets bit 0, and the second adds bit 1 only when the first is set, so (false,
    // true) gives 0.
    EXPECT_EQ(PomOutputFlags(false, true), 0);
    EXPECT_EQ(PomOutputFlags(true, false), 1);
    EXPECT_EQ(PomOutputFlags(true, true), 3);

    // A one-shot duration keeps the index in Second, with First 0 and Third 1. A timed duration
    // sets First to 15 and Third to 0. PomDurationIndex reads the index back, given the list's
    // size.
    const PomDurationWords shot = PomDurationToWords(true, 7);
    EXPECT_EQ(shot.First, 0);
    EXPECT_EQ(shot.Second, 7);
    EXPECT_EQ(shot.Third, 1);
    EXPECT_EQ(PomDurationIndex(shot, 256), 7);
    const PomDurationWords timed = PomDurationToWords(false, 3);
    EXPECT_EQ(timed.First, 15);
    EXPECT_EQ(timed.Third, 0);
    EXPECT_EQ(PomDurationIndex(timed, 7), 3);
    // Out-of-range stored values never reach past a list.
    EXPECT_EQ(PomDurationIndex({0, 300, 1}, 256), 0);
    // A one-shot value past its list falls back to index 0, while a timed one answers -1.
    EXPECT_EQ(PomDurationIndex({100, 0, 0}, 7), -1);
    // The one-shot shut-down list runs from "20ms" at index 1 to "5100ms" at index 255, 255 × 20;
    // the timed list ends at "30 Min".
    EXPECT_EQ(PomShutDownEntries(true).size(), 256u);
    EXPECT_EQ(PomShutDownEntries(true)[1], "20ms");
    EXPECT_EQ(PomShutDownEntries(true).back(), "5100ms");
    EXPECT_EQ(PomShutDownEntries(false).back(), "30 Min");
    EXPECT_EQ(PomCurrentLimitEntries().size(), 16u);
}

// ---- Single-panel outputs ---------------------------------------------------------------

TEST(DeviceEditRulesSinglePanel, ResettableAndSilenceableExcludeEachOther)
{
    // Ticking Resettable clears Silenceable. Unticking it with DefRingMode on brings Silenceable
    // back and hides the note. With no box ticked, Resettable stays off and the note shows; with
    // Evacuatable ticked, Resettable is set.
    SinglePanelOutputBoxes b;
    b.Silenceable = true;
    b.Resettable = true; // "Resettable" just ticked
    b = ApplySinglePanelOutputRule(b, true);
    EXPECT_TRUE(b.Resettable);
    EXPECT_FALSE(b.Silenceable);

    b.Resettable = false; // unticked with Def. Ring Mode on: the other box comes back
    b.DefRingMode = true;
    b = ApplySinglePanelOutputRule(b, true);
    EXPECT_TRUE(b.Silenceable);
    EXPECT_FALSE(b.NoteShown);

    SinglePanelOutputBoxes none;
    none = ApplySinglePanelOutputRule(none, false);
    EXPECT_FALSE(none.Resettable);
    EXPECT_TRUE(none.NoteShown);

    SinglePanelOutputBoxes evac;
    evac.Evacuatable = true;
    evac = ApplySinglePanelOutputRule(evac, false);
    EXPECT_TRUE(evac.Resettable);
}

} // namespace
} // namespace corvex
