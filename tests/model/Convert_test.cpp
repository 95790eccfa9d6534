/*
 * Tests the converters that rewrite older action, disablement and test-mode files into the current
 * record layouts, and the OldCEFields tables behind them. Helpers build old records byte by byte,
 * filling known patterns at known offsets. Each file is converted, then read back raw or through
 * the tables to check that every field landed at its current offset, with lists widened, narrowed
 * or truncated as needed. Other tests cover zone-fraction scaling, refusal of files whose size
 * does not fit, and the rules each older field list must keep against the current layout.
 */
#include <gtest/gtest.h>

#include "model/OldCEFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VTest.h"
#include "model/TableConverters.h"
#include "support/OldSiteBuilder.h"
#include "support/TempDir.h"

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Builds one old-layout record: every byte OldFiller, a 16-bit number at 0, a 40-byte name at 2
// and the deleted flag at `deleted`; bytes a test leaves alone keep the filler, so a copy from the
// wrong place shows up.
RecordBuffer oldEntry(std::size_t size, int16_t number, const std::string& name, std::size_t deleted, bool isDeleted)
{
    RecordBuffer r(size);
    for (std::size_t i = 0; i < size; ++i)
        r.data()[i] = OldFiller;
    r.setInt16(0, number);
    r.setString(2, 40, name);
    r.setByte(deleted, isDeleted ? 1 : 0);
    return r;
}

// Writes `count` doubles from `offset`: the given values first, then 40 + i in the remaining
// slots, so slot 100 holds 140 unless a value covers it.
void setDoubles(RecordBuffer& r, std::size_t offset, int32_t count, const std::vector<double>& values)
{
    for (int32_t i = 0; i < count; ++i)
        r.setDouble(offset + 8 * static_cast<std::size_t>(i),
                    static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 40.0 + i);
}

// Writes base + i into `count` consecutive 32-bit slots, so a value shows which slot it came from;
// base 30 puts 670 in slot 640.
void setInt32s(RecordBuffer& r, std::size_t offset, int32_t count, int32_t base)
{
    for (int32_t i = 0; i < count; ++i)
        r.setInt32(offset + 4 * static_cast<std::size_t>(i), base + i);
}

// Five 16-bit settings at `offset`; expectSettings looks for the same five values at the converted
// offset.
void setSettings(RecordBuffer& r, std::size_t offset)
{
    const int16_t values[5] = {3, 4, 2, 1, 2};
    for (int i = 0; i < 5; ++i)
        r.setInt16(offset + 2 * static_cast<std::size_t>(i), values[i]);
}

void expectSettings(const RecordBuffer& r, std::size_t offset)
{
    const int16_t values[5] = {3, 4, 2, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.getInt16(offset + 2 * static_cast<std::size_t>(i)), values[i]) << i;
}

// Offsets of one older action layout: record size, number of zone slots, where each list starts,
// the settings block and the deleted flag, plus the converter for that size.
struct ActionLayout {
    std::size_t size;
    int32_t zones;
    std::size_t inPanelIO, outLoopPoints, outIOChannels, outZones, outPanelIO, settings, deleted;
    std::function<bool(const std::string&)> convert;
};

} // namespace

// Actions of both older layouts: loop points narrowed to 32 bits, zones truncated to whole
// numbers (all 501 where the layout holds them), every list at its current offset and the
// new settings at their defaults.
TEST(CEConvertTest, ActionsOfBothLayouts)
{
    TempDir dir;
    const std::string file = dir.file("Action.vdb");
    // Input loop points start at 43, input I/O channels at 16051 and input zones at 18103 in both
    // layouts; only the fields listed here move between the 101-zone and 501-zone sizes.
    const std::vector<ActionLayout> layouts = {
        {44924, 101, 18911, 23479, 39487, 41539, 42347, 44911, 44923, convert::TVAction::ConvertFrom44924},
        {51324, 501, 22111, 26679, 42687, 44739, 48747, 51311, 51323, convert::TVAction::ConvertFrom51324},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.size);
        RecordBuffer old = oldEntry(l.size, 0, "Sounders", l.deleted, false);
        for (int32_t i = 0; i < 2001; ++i) {
            // Loop-point slots hold 64-bit 1000 + i and 3000 + i, with the last slot, 2000, set to
            // -1.
            old.setInt64(43 + 8 * static_cast<std::size_t>(i), i == 2000 ? -1 : 1000 + i);
            old.setInt64(l.outLoopPoints + 8 * static_cast<std::size_t>(i), i == 2000 ? -1 : 3000 + i);
        }
        // A damaged entry no 32-bit record number holds.
        old.setInt64(43 + 8, int64_t{1} << 32 | 7);
        setInt32s(old, 16051, 513, 10);
        setInt32s(old, l.outIOChannels, 513, 20);
        // Input zones 3.0, 12.9, -1.0, -2.5 and 1027.0 are expected back truncated as 3, 12, -1,
        // -2 and 1027; later slots hold 40 + i.
        setDoubles(old, 18103, l.zones, {3.0, 12.9, -1.0, -2.5, 1027.0});
        setDoubles(old, l.outZones, l.zones, {5.5});
        setInt32s(old, l.inPanelIO, 641, 30);
        setInt32s(old, l.outPanelIO, 641, 40);
        setSettings(old, l.settings);
        // The 99 just after the five settings must not be carried over: the converted AbsentCount
        // is still 0.
        old.setInt16(l.settings + 10, 99);
        // A second record, marked deleted, must be converted as well.
        RecordBuffer deleted = oldEntry(l.size, 1, "Gone", l.deleted, true);
        ASSERT_TRUE(WriteRecords(file, l.size, {old, deleted}));

        ASSERT_TRUE(l.convert(file));
        TVAction actions;
        ASSERT_TRUE(actions.OpenFile(file));
        ASSERT_EQ(actions.RecordCount(), 2);
        const std::optional<ActionRecord> live = actions.at(0);
        ASSERT_TRUE(live);
        EXPECT_EQ(live->GetName(), "Sounders");
        EXPECT_EQ(live->GetInLoopPoints(0), 1000);
        EXPECT_EQ(live->GetInLoopPoints(1), -1);
        EXPECT_EQ(live->GetInLoopPoints(1999), 2999);
        EXPECT_EQ(live->GetInLoopPoints(2000), -1);
        EXPECT_EQ(live->GetOutLoopPoints(5), 3005);
        EXPECT_EQ(live->GetInIOChannels(512), 522);
        EXPECT_EQ(live->GetOutIOChannels(0), 20);
        const int16_t zones[] = {3, 12, -1, -2, 1027};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(live->GetInZones(i), zones[i]) << i;
        EXPECT_EQ(live->GetOutZones(0), 5);
        // In-zone slot 100 exists in both layouts and holds 40 + 100.
        EXPECT_EQ(live->GetInZones(100), 140);
        // Entries the older list holds are kept; the rest are empty.
        EXPECT_EQ(live->GetInZones(150), l.zones == 501 ? 190 : -1);
        EXPECT_EQ(live->GetOutZones(500), l.zones == 501 ? 540 : -1);
        EXPECT_EQ(live->GetInPanelIO(640), 670);
        EXPECT_EQ(live->GetOutPanelIO(0), 40);
        // The reserved lists have no older counterpart and are filled with -1.
        for (int32_t i = 0; i < 257; ++i)
            ASSERT_EQ(live->GetReserved1(i), -1);
        for (int32_t i = 0; i < 65; ++i)
            ASSERT_EQ(live->GetReserved2(i), -1);
        // The five settings land at InputCount; AbsentCount, Group and Tone take 0, -1 and 1, and
        // every other 32-bit word from StartDay to the record end is 0.
        expectSettings(live->Bytes(), ActionField::InputCount);
        EXPECT_EQ(live->GetAbsentCount(), 0);
        EXPECT_EQ(live->GetGroup(), -1);
        EXPECT_EQ(live->GetTone(), 1);
        for (std::size_t at = ActionField::StartDay; at < ActionRecordSize; at += 4)
            if (at != ActionField::Tone) {
                EXPECT_EQ(live->Bytes().getInt32(at), 0) << at;
            }
        // The deleted record is converted too, and stays deleted.
        EXPECT_FALSE(actions.at(1));
        // at(1) returns nothing for a deleted record, so the raw file is read to check that the
        // record was still rewritten at the new size, with its name and a Group of -1.
        const auto records = ReadRecords(file, ActionRecordSize);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_NE(records[1].getByte(ActionField::Deleted), 0);
        EXPECT_EQ(records[1].getString(ActionField::Name, 40), "Gone");
        EXPECT_EQ(records[1].getInt32(ActionField::Group), -1);
    }
}

// Disablements and test modes: a zone list of 501 entries keeps all of them (150 used stay
// 150); one of 101 entries is followed by empty entries; the lists after it come from their
// older offsets.
TEST(CEConvertTest, DisablementAndTestZonesAndLists)
{
    TempDir dir;
    const std::string file = dir.file("Table.vdb");
    // 150 zones, then empty entries.
    std::vector<double> zones150(501, -1.0);
    for (int i = 0; i < 150; ++i)
        zones150[static_cast<std::size_t>(i)] = i + 1.0;

    struct Case {
        std::size_t size;
        int32_t zones;
        std::size_t panelIO, settings, deleted;
        std::function<bool(const std::string&)> convert;
    };
    // For disablements the bytes from 43 up to 59819 must come through unchanged; zones start at
    // 59819, while panel I/O and settings sit at offsets that differ by layout.
    for (const Case& c : {Case{66404, 501, 63827, 66391, 66403, convert::TDisable::ConvertFrom66404},
                          Case{63204, 101, 60627, 63191, 63203, convert::TDisable::ConvertFrom63204}}) {
        SCOPED_TRACE(c.size);
        RecordBuffer old = oldEntry(c.size, 0, "Night", c.deleted, false);
        for (std::size_t at = 43; at < 59819; ++at)
            old.data()[at] = static_cast<uint8_t>(at * 7);
        setDoubles(old, 59819, c.zones, zones150);
        setInt32s(old, c.panelIO, 641, 50);
        setSettings(old, c.settings);
        ASSERT_TRUE(WriteRecords(file, c.size, {old}));
        ASSERT_TRUE(c.convert(file));

        const auto records = ReadRecords(file, DisableRecordSize);
        ASSERT_EQ(records.size(), 1u);
        const RecordBuffer& r = records[0];
        EXPECT_EQ(r.getBytes(0, 59819), old.getBytes(0, 59819));
        // With 101 slots setDoubles writes zones 1 to 101, so 101 are kept; with 501 slots it
        // writes 1 to 150 and -1 after them, so 150 are kept.
        int32_t kept = 0;
        for (int32_t i = 0; i < 501; ++i) {
            const double zone = r.getDouble(DisableField::DisZones.SlotOffset(i));
            if (zone > 0)
                ++kept;
            if (i < c.zones && i < 150) {
                EXPECT_EQ(zone, i + 1.0);
            } else if (i >= c.zones) {
                EXPECT_EQ(zone, -1.0) << i;
            }
        }
        EXPECT_EQ(kept, c.zones == 501 ? 150 : 101);
        // Panel I/O slot 640 holds 50 + 640.
        EXPECT_EQ(r.getInt32(DisableField::DisPanelIO.SlotOffset(640)), 690);
        expectSettings(r, DisableField::InputCount);
        EXPECT_EQ(r.getInt16(DisableField::AbsentCount), 0);
        EXPECT_EQ(r.getByte(DisableField::Deleted), 0);
        for (std::size_t at = DisableField::StartDay; at < DisableRecordSize; ++at)
            EXPECT_EQ(r.getByte(at), 0) << at;
    }

    for (const Case& c : {Case{27721, 501, 26679, 27707, 27720, convert::TTest::ConvertFrom27721},
                          Case{24521, 101, 23479, 24507, 24520, convert::TTest::ConvertFrom24521}}) {
        SCOPED_TRACE(c.size);
        // The test record is written as deleted, with the byte before the deleted flag set to 1;
        // the converted record keeps Deleted and is expected to show IncludeCallPoints as 1.
        RecordBuffer old = oldEntry(c.size, 0, "Weekly", c.deleted, true);
        for (std::size_t at = 43; at < 22671; ++at)
            old.data()[at] = static_cast<uint8_t>(at * 3);
        setDoubles(old, 22671, c.zones, zones150);
        setInt32s(old, c.panelIO, 257, 60);
        setSettings(old, c.settings);
        old.setByte(c.deleted - 1, 1);
        ASSERT_TRUE(WriteRecords(file, c.size, {old}));
        ASSERT_TRUE(c.convert(file));

        const auto records = ReadRecords(file, TestRecordSize);
        ASSERT_EQ(records.size(), 1u);
        const RecordBuffer& r = records[0];
        EXPECT_EQ(r.getBytes(0, 22671), old.getBytes(0, 22671));
        // Slot 100 holds 101 in both layouts, slots 120 and 149 are filled only in the 501 layout,
        // and slot 150 lies past the 150 zones, so it is -1 in both.
        EXPECT_EQ(r.getDouble(TestField::TestZones.SlotOffset(100)), 101.0);
        EXPECT_EQ(r.getDouble(TestField::TestZones.SlotOffset(149)), c.zones == 501 ? 150.0 : -1.0);
        EXPECT_EQ(r.getDouble(TestField::TestZones.SlotOffset(150)), -1.0);
        EXPECT_EQ(r.getDouble(TestField::TestZones.SlotOffset(120)), c.zones == 501 ? 121.0 : -1.0);
        // The 257 values written at the older panelIO offset are read back from TestLoops; slot
        // 256 holds 60 + 256.
        EXPECT_EQ(r.getInt32(TestField::TestLoops.SlotOffset(256)), 316);
        expectSettings(r, TestField::InputCount);
        EXPECT_EQ(r.getInt16(TestField::AbsentCount), 0);
        EXPECT_EQ(r.getByte(TestField::IncludeCallPoints), 1);
        EXPECT_EQ(r.getByte(TestField::Deleted), 1);
        for (std::size_t at = TestField::StartDay; at < TestRecordSize; ++at)
            EXPECT_EQ(r.getByte(at), 0) << at;
    }
}

// The layout that stored zones as fractions: each entry up to the first empty one becomes its
// fractional part times 100, rounded; deleted records are left as they are.
TEST(CEConvertTest, ZoneFractionsBecomeZoneNumbers)
{
    TempDir dir;
    const std::vector<double> stored = {2.07, 1.13, 0.5, -1.5, 4.0, -1.0, 5.05};
    // Traced: 2.07 gives 7, 1.13 gives 13, 0.5 gives 50, -1.5 gives -50 and 4.0 gives 0; -1.0 is
    // the first empty entry, so 5.05 after it is left as stored.
    const std::vector<double> scaled = {7.0, 13.0, 50.0, -50.0, 0.0, -1.0, 5.05};

    // Actions: scaled, then truncated into the current int16 lists.
    const std::string actions = dir.file("Action.vdb");
    RecordBuffer live = oldEntry(44924, 0, "Live", 44923, false);
    setDoubles(live, 18103, 101, stored);
    // Output zones 3.12 then empty: scaled to 12.
    setDoubles(live, 41539, 101, {3.12, -1.0});
    RecordBuffer gone = oldEntry(44924, 1, "Gone", 44923, true);
    setDoubles(gone, 18103, 101, stored);
    ASSERT_TRUE(WriteRecords(actions, 44924, {live, gone}));
    ASSERT_TRUE(convert::TVAction::ScaleZoneFractions(actions));
    // Scaling runs on the old layout first; the conversion then truncates the scaled doubles into
    // int16 slots.
    ASSERT_TRUE(convert::TVAction::ConvertFrom44924(actions));
    TVAction table;
    ASSERT_TRUE(table.OpenFile(actions));
    const std::optional<ActionRecord> converted = table.at(0);
    ASSERT_TRUE(converted);
    for (std::size_t i = 0; i < scaled.size(); ++i)
        EXPECT_EQ(converted->GetInZones(static_cast<int32_t>(i)), static_cast<int16_t>(std::trunc(scaled[i]))) << i;
    EXPECT_EQ(converted->GetOutZones(0), 12);
    EXPECT_FALSE(table.at(1));
    const auto records = ReadRecords(actions, ActionRecordSize);
    ASSERT_EQ(records.size(), 2u);
    // The deleted record was not scaled: its first in-zone, stored as 2.07, converts to 2.
    EXPECT_EQ(records[1].getInt16(ActionField::InZones.Offset), 2);

    // Disablements and tests keep the scaled doubles.
    struct Case {
        std::size_t size, zones, deleted;
        std::function<bool(const std::string&)> scale;
    };
    // For these kinds only scaling is checked, in place at the old size, with zones starting at
    // 59819 and at 22671.
    for (const Case& c : {Case{63204, 59819, 63203, convert::TDisable::ScaleZoneFractions},
                          Case{24521, 22671, 24520, convert::TTest::ScaleZoneFractions}}) {
        SCOPED_TRACE(c.size);
        const std::string file = dir.file("Table.vdb");
        RecordBuffer a = oldEntry(c.size, 0, "Live", c.deleted, false);
        setDoubles(a, c.zones, 101, stored);
        RecordBuffer b = oldEntry(c.size, 1, "Gone", c.deleted, true);
        setDoubles(b, c.zones, 101, stored);
        ASSERT_TRUE(WriteRecords(file, c.size, {a, b}));
        ASSERT_TRUE(c.scale(file));
        const auto records = ReadRecords(file, c.size);
        ASSERT_EQ(records.size(), 2u);
        for (std::size_t i = 0; i < scaled.size(); ++i) {
            EXPECT_EQ(records[0].getDouble(c.zones + 8 * i), scaled[i]) << i;
            EXPECT_EQ(records[1].getDouble(c.zones + 8 * i), stored[i]) << i;
        }
        // Only the zone list changed.
        RecordBuffer expected = a;
        for (std::size_t i = 0; i < scaled.size(); ++i)
            expected.setDouble(c.zones + 8 * i, scaled[i]);
        EXPECT_EQ(records[0], expected);
    }
}

// A missing file, or one that is not in the layout the converter reads, gives false and is
// left as it was; an empty file stays empty.
TEST(CEConvertTest, FilesNotInTheLayoutAreRefused)
{
    TempDir dir;
    const std::string file = dir.file("Table.vdb");
    const std::vector<std::pair<std::size_t, std::function<bool(const std::string&)>>> converters = {
        {44924, convert::TVAction::ConvertFrom44924}, {51324, convert::TVAction::ConvertFrom51324},
        {63204, convert::TDisable::ConvertFrom63204}, {66404, convert::TDisable::ConvertFrom66404},
        {24521, convert::TTest::ConvertFrom24521},    {27721, convert::TTest::ConvertFrom27721},
        {44924, convert::TVAction::ScaleZoneFractions}, {63204, convert::TDisable::ScaleZoneFractions},
        {24521, convert::TTest::ScaleZoneFractions},
    };
    for (const auto& [size, convert] : converters) {
        SCOPED_TRACE(size);
        // For a missing file the converter returns false and creates no file.
        std::filesystem::remove(file);
        EXPECT_FALSE(convert(file));
        EXPECT_FALSE(std::filesystem::exists(file));

        // A current-layout file is not one of the older ones.
        const std::string other(size + 28, 'c');
        WriteFileBytes(file, other);
        EXPECT_FALSE(convert(file));
        EXPECT_EQ(ReadFileBytes(file), other);

        // An empty file has no records to convert, so conversion succeeds and the file stays
        // empty.
        WriteFileBytes(file, "");
        EXPECT_TRUE(convert(file));
        EXPECT_EQ(ReadFileBytes(file), "");
    }
}

// Each older layout's list names every current field it fills once, and a list never holds
// more entries than the current list it becomes.
TEST(CEOldLayouts, EachOlderFieldNamesOneCurrentFieldOnce)
{
    namespace O = OldCEFields;
    const std::pair<const char*, std::span<const O::OldField>> layouts[] = {
        {"action 44924", O::Action::Fields44924},  {"action 51324", O::Action::Fields51324},
        {"disablement 63204", O::Disable::Fields63204}, {"disablement 66404", O::Disable::Fields66404},
        {"test 24521", O::Test::Fields24521},      {"test 27721", O::Test::Fields27721},
    };
    for (const auto& [name, fields] : layouts) {
        SCOPED_TRACE(name);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const O::OldField& f = fields[i];
            // A list may have fewer slots in the older layout than in the current one, never more.
            if (f.List) {
                EXPECT_LE(f.Slots, f.List->Slots) << i;
            }
            if (f.Value) {
                // A value keeps its byte size across layouts.
                EXPECT_EQ(f.Size, f.Value->Size) << i;
            }
            // Comparing each field with every earlier one checks that no current value or list is
            // filled twice.
            for (std::size_t j = 0; j < i; ++j) {
                if (f.Value) {
                    EXPECT_NE(fields[j].Value, f.Value) << i << " " << j;
                }
                if (f.List) {
                    EXPECT_NE(fields[j].List, f.List) << i << " " << j;
                }
            }
        }
    }
}

// A current layout that grew a list, moved a field or took a new one converts every older field
// into its own place: the entries a grown list lacks are empty, nothing lands beside a field;
// a value of another size, a list that shrank or a change of entry type no layout made
// refuses the conversion.
TEST(CEOldLayouts, AGrownOrMovedFieldShiftsNoByte)
{
    namespace O = OldCEFields;
    using enum CESlotType;
    // A made-up current layout: a value, a list grown from 4 to 6 entries and moved behind a
    // new value, a list narrowed from 64 to 32 bits.
    static constexpr CEValueField Count{0, 2};
    // Traced current layout: Count at 0-1, NewValue at 2-5, Grown's six int32 slots at 6-29 and
    // Points' three at 30-41, 42 bytes in all.
    static constexpr CEValueField NewValue{2, 4};
    static constexpr CEListField Grown{6, 6, Int32};
    static constexpr CEListField Points{30, 3, Int32};
    constexpr std::size_t NowSize = 42;
    // Older layout, back to back: Count at 0-1, Grown's four int32 entries at 2-17 and Points'
    // three int64 entries at 18-41; the static_assert checks CoversLayout against 42 at compile
    // time.
    static constexpr auto older = O::LayOut(std::array<O::OldField, 3>{
        {O::Value(Count, 2), O::List(Grown, 4, Int32), O::List(Points, 3, Int64)}});
    static_assert(O::CoversLayout(older, 42));

    RecordBuffer old(42);
    old.setInt16(0, 7);
    for (int i = 0; i < 4; ++i)
        old.setInt32(2 + 4 * static_cast<std::size_t>(i), 100 + i);
    old.setInt64(18, 5);
    old.setInt64(26, int64_t{1} << 40); // no 32-bit record number: damage, read as empty
    old.setInt64(34, -1);
    RecordBuffer out(NowSize);
    ASSERT_TRUE(O::CopyOldFields(out, old, older));
    EXPECT_EQ(out.getInt16(0), 7);
    // NewValue has no older field, so it keeps 0 from the fresh buffer; Grown's slots 4 and 5 are
    // -1; and Points' 2^40 and -1 both come out as -1.
    EXPECT_EQ(out.getInt32(NewValue.Offset), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out.getInt32(Grown.SlotOffset(i)), i < 4 ? 100 + i : -1) << i;
    EXPECT_EQ(out.getInt32(Points.SlotOffset(0)), 5);
    EXPECT_EQ(out.getInt32(Points.SlotOffset(1)), -1);
    EXPECT_EQ(out.getInt32(Points.SlotOffset(2)), -1);

    static constexpr CEListField Shrunk{6, 3, Int32};
    static constexpr CEListField Widened{6, 4, Int64};
    struct Refused {
        const char* what;
        O::OldField field;
    };
    // One field of an older layout at `offset` in it.
    const auto placed = [](O::OldField field, std::size_t offset) {
        field.Offset = offset;
        return field;
    };
    // Each case must make CopyOldField return false: a 2-byte field for a 4-byte value, four slots
    // for a three-slot list, int32 entries for an int64 list, and 16 bytes at offset 30 that run
    // past the 42-byte older record.
    const Refused refused[] = {
        {"a value of another size", O::Value(NewValue, 2)},
        {"a list longer than its current one", placed(O::List(Shrunk, 4, Int32), 2)},
        {"entries widened", placed(O::List(Widened, 4, Int32), 2)},
        {"a list past the older record", placed(O::List(Grown, 4, Int32), 30)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        RecordBuffer untouched(NowSize);
        EXPECT_FALSE(O::CopyOldField(untouched, old, r.field));
    }
}
