/*
 * Tests two kinds of point-editor helpers. The first is the write-back in ApplyChangedFields,
 * which compares a before and an after PointFields snapshot and writes only the differing fields
 * into a RecordBuffer, returning how many it wrote. The second is the pure mappings between the
 * panel's codes and the editor's list indices, channel edit contexts and description texts. Each
 * write-back case builds fresh copies of storedRecord() and compares whole byte arrays, so bytes
 * outside the written fields must come through unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "editors/PointEdit.h"
#include "model/ContactMonitorModes.h"
#include "model/RecordBuffer.h"
#include "model/VProto.h"

namespace corvex {
namespace {

// A record with a text whose bytes behind its end are not zero, as older files hold them.
RecordBuffer storedRecord()
{
    // The text field starts at 7 and holds 10 bytes, ending at 16. Bytes 13 to 16 lie inside it
    // behind "Lobby", and byte 17 lies between it and the int16 at 18.
    RecordBuffer record(32);
    record.setByte(0, 1);
    record.setInt16(1, 130);
    record.setSingle(3, 2.25f);
    record.setString(7, 10, "Lobby");
    for (std::size_t i = 13; i < 18; ++i)
        record.setByte(i, 0xAA);
    record.setInt16(18, 7);
    return record;
}

// What the editor showed for storedRecord(): a 130 s delay no list holds reads back as -10,
// a 2.25 min delay shows "0".
PointFields shownFields()
{
    // Same offsets as storedRecord(), but -10 and 0.0 stand where the record holds 130 and 2.25,
    // so this before snapshot differs from the stored bytes.
    PointFields shown;
    shown.byte(0, 1);
    shown.int16(1, -10);
    shown.single(3, 0.0f);
    shown.text(7, 10, "Lobby");
    shown.int16(18, 7);
    return shown;
}

TEST(PointEditWriteBack, OnlyFieldsTheUserChangedAreWritten)
{
    // change edits the after snapshot, expect applies the same write to a second stored copy, and
    // changed is the count ApplyChangedFields must return.
    struct Case {
        const char* name;
        void (*change)(PointFields&);
        void (*expect)(RecordBuffer&);
        int32_t changed;
    };
    const Case cases[] = {
        // The 130 s delay and the 2.25 min delay the lists cannot show are kept too.
        {"nothing changed keeps every byte", [](PointFields&) {}, [](RecordBuffer&) {}, 0},
        {"a picked delay is written", [](PointFields& v) { v.int16(1, 20); },
         [](RecordBuffer& r) { r.setInt16(1, 20); }, 1},
        {"a changed box is written", [](PointFields& v) { v.byte(0, 0); }, [](RecordBuffer& r) { r.setByte(0, 0); },
         1},
        {"a real picked from the list", [](PointFields& v) { v.single(3, 1.5f); },
         [](RecordBuffer& r) { r.setSingle(3, 1.5f); }, 1},
        {"a changed text is written whole", [](PointFields& v) { v.text(7, 10, "Hall"); },
         [](RecordBuffer& r) { r.setString(7, 10, "Hall"); }, 1},
        {"a text is cut to its capacity", [](PointFields& v) { v.text(7, 10, "Plant room east wing"); },
         [](RecordBuffer& r) { r.setString(7, 10, "Plant room"); }, 1},
        {"a value changed back to the stored one writes nothing", [](PointFields& v) { v.int16(18, 7); },
         [](RecordBuffer&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for every case keep one case's writes from reaching the next.
        RecordBuffer record = storedRecord();
        RecordBuffer expected = storedRecord();
        PointFields after = shownFields();
        c.change(after);
        c.expect(expected);
        // Only fields where after differs from before are written. So the 0xAA bytes, the 130 and
        // the 2.25 survive whenever their shown values were not touched.
        EXPECT_EQ(ApplyChangedFields(record, shownFields(), after), c.changed);
        EXPECT_EQ(record.bytes(), expected.bytes());
    }
}

TEST(PointEditWriteBack, FieldsTheEditorDidNotShowAreWrittenAndTheLastValueWins)
{
    RecordBuffer record = storedRecord();
    PointFields after = shownFields();
    // Offset 18 is set twice in after, and offset 20 is absent from before.
    after.int16(18, 9); // a second value of one field replaces the first
    after.int16(18, 5);
    // 40000 exceeds 32767, so the stored value becomes INT16_MAX.
    after.int16(20, 40000); // out of int16 range: clamped
    PointFields before = shownFields();
    // Two writes: offset 18 goes from 7 to 5, and offset 20 has no before value.
    EXPECT_EQ(ApplyChangedFields(record, before, after), 2);
    EXPECT_EQ(record.getInt16(18), 5);
    EXPECT_EQ(record.getInt16(20), INT16_MAX);
    // shownFields() has 5 entries; the repeat at 18 replaces its entry, and offset 20 adds one,
    // giving 6.
    EXPECT_EQ(after.values().size(), 6u);

    // Reals compare bit for bit: a stored NaN shown as NaN is kept, -0 against 0 is a change.
    RecordBuffer reals(8);
    reals.setSingle(0, std::numeric_limits<float>::quiet_NaN());
    PointFields nan;
    nan.single(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ApplyChangedFields(reals, nan, nan), 0);
    PointFields zero, negativeZero;
    zero.single(4, 0.0f);
    negativeZero.single(4, -0.0f);
    // 0.0f and -0.0f differ only in the sign bit, so the write happens and the sign bit is set.
    EXPECT_EQ(ApplyChangedFields(reals, zero, negativeZero), 1);
    EXPECT_TRUE(std::signbit(reals.getSingle(4)));
}

TEST(PointEditMappings, ContactMonitorModesRoundTrip)
{
    // The panel's codes of the listed modes, each at its place in the editor's list.
    const std::pair<int32_t, std::string_view> listed[] = {
        {1, "Fire"}, {3, "Pre-Alarm"}, {2, "Trouble"}, {4, "Supervisory"}, {6, "Auxiliary"}};
    ASSERT_EQ(std::size(ContactMonitorModes), std::size(listed));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(listed)); ++i) {
        SCOPED_TRACE(listed[i].second);
        EXPECT_EQ(ContactMonitorModes[i].Code, listed[i].first);
        EXPECT_EQ(ContactMonitorModes[i].Caption, listed[i].second);
        EXPECT_EQ(ContactMonitorModeIndex(listed[i].first), i);
        EXPECT_EQ(ContactMonitorModeCode(i), listed[i].first);
    }
    // A mode the list has no entry for shows as the first entry; no index means no mode.
    EXPECT_EQ(ContactMonitorModeIndex(5), 0);
    EXPECT_EQ(ContactMonitorModeIndex(-1), 0);
    EXPECT_FALSE(ContactMonitorModeCode(-1).has_value());
    EXPECT_FALSE(ContactMonitorModeCode(5).has_value());
    // Code 6 is a listed mode code yet not a contact monitor code.
    EXPECT_TRUE(IsContactMonitorCode(26));
    EXPECT_TRUE(IsContactMonitorCode(253));
    EXPECT_FALSE(IsContactMonitorCode(6));
}

TEST(PointEditMappings, SinglePanelActionsRoundTrip)
{
    // Code 4 sits at index 5, after the transparent and disablement codes.
    const int32_t functions[] = {1, 2, 3, TransparentFunctionCode, DisablementFunctionCode, 4};
    for (int32_t index = 0; index < 6; ++index) {
        EXPECT_EQ(SinglePanelActionCode(index), functions[index]);
        EXPECT_EQ(SinglePanelActionIndex(functions[index]), index);
    }
    // Unlike ContactMonitorModeIndex, an unknown code gives -1 rather than 0.
    EXPECT_EQ(SinglePanelActionIndex(5), -1);
    EXPECT_EQ(SinglePanelActionIndex(0), -1);
    EXPECT_FALSE(SinglePanelActionCode(-1).has_value());
    EXPECT_FALSE(SinglePanelActionCode(6).has_value());
}

TEST(PointEditMappings, ChannelContextsDescriptionsAndZoneBoards)
{
    // Only channel 1 with true gives context 1; channels 0, 16 and 17 all give 2.
    EXPECT_EQ(IOChannelEditContext(1, true), 1);
    EXPECT_EQ(IOChannelEditContext(1, false), 2);
    EXPECT_EQ(IOChannelEditContext(16, true), 2);
    EXPECT_EQ(IOChannelEditContext(0, false), 2);
    EXPECT_EQ(IOChannelEditContext(17, true), 2);

    // On the zone board the opening channels are not simply the odd ones: 6 opens and 7 does not.
    for (const int32_t closed : {2, 4, 7, 8, 10, 12, 14, 16})
        EXPECT_FALSE(IOChannelOpens(ZoneBoardModuleType, closed)) << closed;
    for (const int32_t open : {1, 3, 5, 6, 9, 11, 13, 15})
        EXPECT_TRUE(IOChannelOpens(ZoneBoardModuleType, open)) << open;
    EXPECT_TRUE(IOChannelOpens(1, 4));

    struct Case {
        int32_t type, channel, address;
        std::optional<std::string> text;
    };
    // Channels 0 and 17 give no text for type 1, and neither do types 3 and 6 for the channels
    // tried here.
    const Case cases[] = {
        {7, 5, 21, "Mimic - 21"},
        {8, 2, 1, "Mimic - Lamp"},
        {2, 10, 1, "Mimic - Lamp"},
        {1, 3, 1, "Mimic  Channel  3"},
        {5, 3, 1, "Sounder 02"},
        {5, 9, 1, "Detection Zone 01 - Fire"},
        {4, 2, 1, "Mimic - Relay 2"},
        {3, 10, 1, std::nullopt},
        {1, 0, 1, std::nullopt},
        {1, 17, 1, std::nullopt},
        {6, 1, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IOChannelDescription(c.type, "Mimic", "Lamp", c.channel, c.address), c.text)
            << c.type << "/" << c.channel;
    // The address is padded to three digits and the point number to two.
    EXPECT_EQ(LoopPointDescription("Photo", 7, 2), "Photo at Address 007.02");
    EXPECT_TRUE(InTypeSet(TypeSet::UModePanel, 93));
    EXPECT_TRUE(InTypeSet(TypeSet::UModePanel, 102));
    EXPECT_FALSE(InTypeSet(TypeSet::UModePanel, 84));
    EXPECT_TRUE(LocalIOHasLedColour(22));
    EXPECT_FALSE(LocalIOHasLedColour(14));
}

} // namespace
} // namespace corvex
