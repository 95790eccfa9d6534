// Adding one item to an entry from the pop-up menus: which list each handler takes an item
// into, the refusal texts, and where in a list the value goes.

#include <gtest/gtest.h>

#include "causeeffect/CEAddRules.h"
#include "model/SiteWalk.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VProto.h"
#include "model/VTest.h"
#include "support/CESettings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

using H = CEAddHandler;
// Short names for the two function codes keep each case on one line. The table shows FnDis is what
// makes a loop point or local I/O a disablement input, and FnTest what makes it a test input.
constexpr int32_t FnDis = DisablementFunctionCode;
constexpr int32_t FnTest = TestModeFunctionCode;

// Each row goes through DecideCEAdd once. An accepted row names the offset of the list the item
// goes into, and a refused row names the exact refusal text. For example, ActionInput with 'E',
// kind 2 and function 0 goes to InLoopPoints, while the same letter with kind 3 and FnDis is
// refused.
TEST(CEAddRules, EachHandlerTakesItsItemsOrRefuses)
{
    // The five fields from letter to catalog are passed to DecideCEAdd in this order as the item's
    // description.
    struct Case {
        H handler;
        char letter;
        int32_t kind, function;
        bool output;
        int32_t catalog;
        std::size_t list; // the list's offset; 0 when refused
        const char* refusal;
    } cases[] = {
        {H::ActionInput, 'E', 2, 0, false, 1, ActionFieldAt::InLoopPoints.Offset, ""},
        {H::ActionInput, 'D', 5, 0, false, 1, ActionFieldAt::InLoopPoints.Offset, ""},
        {H::ActionInput, 'E', 3, FnDis, false, 1, 0, "Must be an Action Input to Add it to a Cause and Effect"},
        {H::ActionInput, 'E', 6, 0, false, 1, 0, "Must be an Action Input to Add it to a Cause and Effect"},
        {H::ActionInput, 'I', 0, 0, false, 0, ActionFieldAt::InIOChannels.Offset, ""},
        {H::ActionInput, 'I', 0, 0, true, 0, 0, "Must be an Action Input to Add it to a Cause and Effect"},
        {H::ActionInput, 'p', 0, FnTest, false, 0, 0, "Must be an Action Input to Add it to a Cause and Effect"},
        {H::ActionInput, 'C', 0, 0, false, 0, 0, "Can not Add that to a Cause and Effect"},
        {H::ActionOutput, 'E', 7, 0, false, 1, ActionFieldAt::OutLoopPoints.Offset, ""},
        {H::ActionOutput, 'E', 4, 0, false, 1, ActionFieldAt::OutLoopPoints.Offset, ""},
        {H::ActionOutput, 'E', 2, 0, false, 1, 0, "Must be an Action Output to Add it to a Cause and Effect"},
        {H::ActionOutput, 'D', 6, 0, false, 19, 0, "This device can not be added to cause and effects in this manner."},
        {H::ActionOutput, 'E', 6, 0, false, 105, 0, "This device can not be added to cause and effects in this manner."},
        {H::ActionOutput, 'p', 0, 0, true, 0, ActionFieldAt::OutPanelIO.Offset, ""},
        {H::ActionOutput, 'C', 0, 0, false, 0, 0, "Can not Add that to a Cause and Effect"},
        {H::DisablementInput, 'E', 3, FnDis, false, 1, DisableFieldAt::InLoopPoints.Offset, ""},
        {H::DisablementInput, 'E', 3, 0, false, 1, 0, "Device Must be a Disablement Input to Add it to a Cause and Effect"},
        {H::DisablementInput, 'I', 0, FnDis, true, 0, 0, "I/O Channel Must be a Disablement Input to Add it to a Cause and Effect"},
        {H::DisablementInput, 'p', 0, FnDis, false, 0, DisableFieldAt::InPanelIO.Offset, ""},
        {H::DisablementInput, 'p', 0, 0, false, 0, 0, "Local I/O item Must be a Disablement Input to Add it to a Cause and Effect"},
        {H::DisablementOutput, 'C', 0, 0, false, 0, DisableFieldAt::DisLoops.Offset, ""},
        {H::DisablementOutput, 'E', 6, FnDis, false, 1, DisableFieldAt::DisLoopOutputs.Offset, ""},
        {H::DisablementOutput, 'E', 2, 0, false, 1, DisableFieldAt::DisLoopInputs.Offset, ""},
        {H::DisablementOutput, 'E', 2, FnTest, false, 1, 0, "Can not Add that to a Disablement Cause and Effect"},
        {H::DisablementOutput, 'I', 0, 0, true, 0, DisableFieldAt::DisIOOutputs.Offset, ""},
        {H::DisablementOutput, 'I', 0, 0, false, 0, DisableFieldAt::DisIOInputs.Offset, ""},
        {H::DisablementOutput, 'I', 0, FnDis, false, 0, 0, "Can not Add that to a Disablement Cause and Effect"},
        {H::DisablementOutput, 'p', 0, FnDis, true, 0, DisableFieldAt::DisPanelIO.Offset, ""},
        {H::TestInput, 'E', 5, FnTest, false, 1, TestFieldAt::InLoopPoints.Offset, ""},
        {H::TestInput, 'E', 7, FnTest, false, 1, 0, "Device Must be a Test Input to Add it to a Cause and Effect"},
        {H::TestInput, 'I', 0, FnTest, false, 0, TestFieldAt::InIOChannels.Offset, ""},
        {H::TestInput, 'p', 0, FnTest, true, 0, 0, "Local I/O Must be a Test Input to Add it to a Cause and Effect"},
        {H::TestInput, 'C', 0, 0, false, 0, 0, "Cannot Add that to a Test Cause and Effect"},
    };
    for (const Case& c : cases) {
        const CEAddDecision d = DecideCEAdd(c.handler, {c.letter, c.kind, c.function, c.output, c.catalog});
        // The trace names the letter, kind and expected refusal, so a failing row can be found in
        // the table.
        SCOPED_TRACE(std::string(1, c.letter) + " kind " + std::to_string(c.kind) + " " + c.refusal);
        // Acceptance is read from the expected offset, so 0 can only mean refusal here.
        EXPECT_EQ(d.Accepted, c.list != 0);
        if (c.list != 0)
            EXPECT_EQ(d.List.Offset, c.list);
        else
            EXPECT_EQ(d.Refusal, c.refusal);
    }
    // The shorter item lists leave the later fields at their defaults. An action input point is on
    // the cause side, and a loop ('C') added as a disablement output is not.
    EXPECT_TRUE(DecideCEAdd(H::ActionInput, {'E', 2}).Cause);
    EXPECT_FALSE(DecideCEAdd(H::DisablementOutput, {'C'}).Cause);
    // The duplicate text differs by what is added: a device gets the Test Mode text, and an I/O
    // channel gets the general one.
    EXPECT_EQ(DecideCEAdd(H::TestInput, {'E', 2, FnTest}).Duplicate, "Device already present in the Test Mode");
    EXPECT_EQ(DecideCEAdd(H::TestInput, {'I', 0, FnTest}).Duplicate, "Already present in the Cause and Effect");
}

TEST(CEAddRules, PlacementLooksEverywhereFirstAndNeverUsesTheSpareSlot)
{
    // Every slot, the spare one included, starts at -1. PlaceListValue treats -1 as free, as the
    // gap at slot 0 shows.
    const CEListField list = DisableFieldAt::DisLoops; // 256 usable slots and the spare one
    RecordBuffer bytes(DisableRecordSize);
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        WriteIntegerSlot(bytes, list, slot, -1);
    // A gap, then the value: refused as a duplicate.
    WriteIntegerSlot(bytes, list, 1, 42);
    // 42 sits at slot 1 behind a free slot 0, yet it is still found. The whole list is searched
    // for the value before any free slot is taken, so slot 0 stays -1.
    EXPECT_EQ(PlaceListValue(bytes, list, 42), CEPlaceResult::Duplicate);
    EXPECT_EQ(ReadIntegerSlot(bytes, list, 0), -1);
    // Another value fills the gap.
    EXPECT_EQ(PlaceListValue(bytes, list, 7), CEPlaceResult::Added);
    // A new value goes into the first free slot, here slot 0.
    EXPECT_EQ(ReadIntegerSlot(bytes, list, 0), 7);
    // A full list: unchanged, the spare slot untouched.
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot)
        WriteIntegerSlot(bytes, list, slot, 1000 + slot);
    // A copy of the full buffer, so the refusal can be shown to change no byte at all.
    const RecordBuffer full = bytes;
    EXPECT_EQ(PlaceListValue(bytes, list, 5), CEPlaceResult::Full);
    EXPECT_TRUE(bytes == full);
    // The spare slot, at index UsableSlots, still holds -1. A full list is reported as Full rather
    // than spilling into it.
    EXPECT_EQ(ReadIntegerSlot(bytes, list, list.UsableSlots()), -1);
    // 64-bit lists store the value sign-extended.
    const CEListField wide = DisableFieldAt::DisLoopInputs;
    // The wide list's slots were filled with -1 like the narrow one.
    for (int32_t slot = 0; slot < wide.Slots; ++slot)
        WriteIntegerSlot(bytes, wide, slot, -1);
    EXPECT_EQ(PlaceListValue(bytes, wide, 3), CEPlaceResult::Added);
    // Reading all 64 bits checks that the upper half was rewritten by the placement, not left over
    // from the -1.
    EXPECT_EQ(bytes.getInt64(wide.SlotOffset(0)), 3);
}

} // namespace
