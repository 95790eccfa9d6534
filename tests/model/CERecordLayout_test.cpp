// Record layouts of the cause-and-effect files: field offsets, defaults of new records, and
// records that survive writing, closing and reading back byte for byte.

#include <gtest/gtest.h>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VTest.h"
#include "support/ModeChanges.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <utility>
#include <unistd.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

// Makes a scratch folder under the system temp directory, named from the process id and a running
// number; it is created at once and removed with all its contents when the object is destroyed.
class TempFolder {
public:
    TempFolder()
    {
        // Counts the folders made in this process, so two folders made in one run, or even in one
        // test, never share a name.
        static int sequence = 0;
        m_path = fs::temp_directory_path() /
                 ("corvex_celayout_" + std::to_string(::getpid()) + "_" + std::to_string(sequence++));
        fs::create_directories(m_path);
    }
    ~TempFolder()
    {
        // remove_all is given an error code, so a folder that cannot be removed is left behind
        // instead of an exception leaving the destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty vector, which
// then fails the size checks that follow.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Picks the reader by width: 1, 2 and 4 bytes use the matching reader, and any other width reads 8
// bytes.
int64_t rawValue(const RecordBuffer& bytes, std::size_t offset, std::size_t width)
{
    switch (width) {
    case 1: return bytes.getByte(offset);
    case 2: return bytes.getInt16(offset);
    case 4: return bytes.getInt32(offset);
    default: return bytes.getInt64(offset);
    }
}

// Describes one expected list: the field constant, plus the offset, slot count and slot type it
// must have.
struct ListLayout {
    const char* what;
    CEListField list;
    std::size_t offset;
    int32_t slots;
    CESlotType type;
};

// Describes one expected scalar: its offset and width in bytes, and a setter that takes an int32
// and narrows it to the field's own type.
template <class Record>
struct ScalarLayout {
    const char* what;
    std::size_t offset;
    std::size_t width;
    std::function<void(Record&, int32_t)> set;
};

// Sets each scalar to its own value and finds that value, and nothing else, at the offset
// the files are read with.
template <class Record>
void expectScalarsAt(const std::vector<ScalarLayout<Record>>& rows)
{
    // The value starts at 0x1201 and rises by one per row; both of its bytes are nonzero and
    // unequal, so a 16-bit field written at a shifted offset or in the other byte order reads back
    // as a different number.
    int32_t value = 0x1201;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Record record;
        // A fresh, initialised record for each row means the comparison below sees only what this
        // one setter changed.
        record.InitRecord();
        const RecordBuffer before = record.Bytes();
        row.set(record, value);
        // A one-byte field keeps only the low byte: IncludeCallPoints, the seventh test row, is
        // set with 0x1207 and must read 0x07.
        const int64_t expected = row.width == 1 ? (value & 0xFF) : value;
        EXPECT_EQ(rawValue(record.Bytes(), row.offset, row.width), expected);
        // Counts the bytes changed outside the field's own span, which catches a setter that
        // writes too wide or at a neighbouring offset.
        int changedOutside = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            if ((i < row.offset || i >= row.offset + row.width) && before.data()[i] != record.Bytes().data()[i])
                ++changedOutside;
        EXPECT_EQ(changedOutside, 0);
        ++value;
    }
}

// Declared but never defined: each record kind supplies its own specialisation, and using a kind
// without one fails at link time.
template <class Record>
std::vector<CEListField> listsOf();
template <>
std::vector<CEListField> listsOf<GroupRecord>()
{
    return {GroupField::InLoopPoints, GroupField::InIOChannels, GroupField::InPanelIO, GroupField::InZones};
}
template <>
std::vector<CEListField> listsOf<ActionRecord>()
{
    // The reserved lists are included, so they are filled and checked like the named ones.
    return {ActionField::InLoopPoints,  ActionField::InIOChannels,  ActionField::InZones,
            ActionField::InPanelIO,     ActionField::Reserved1,     ActionField::Reserved2,
            ActionField::OutLoopPoints, ActionField::OutIOChannels, ActionField::OutZones,
            ActionField::OutPanelIO};
}
template <>
std::vector<CEListField> listsOf<DisableRecord>()
{
    return {DisableField::InLoopPoints,   DisableField::InIOChannels, DisableField::InPanelIO,
            DisableField::Reserved1,      DisableField::DisLoopInputs, DisableField::DisLoopOutputs,
            DisableField::DisIOInputs,    DisableField::DisIOOutputs,  DisableField::DisLoops,
            DisableField::DisZones,       DisableField::DisPanelIO};
}
template <>
std::vector<CEListField> listsOf<TestRecord>()
{
    return {TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO,
            TestField::Reserved1,    TestField::TestZones,    TestField::TestLoops};
}
template <>
std::vector<CEListField> listsOf<AreaRecord>()
{
    return {AreaField::InLoopPoints,  AreaField::InPanelIO,  AreaField::InIOChannels, AreaField::InGroups,
            AreaField::OutLoopPoints, AreaField::OutPanelIO, AreaField::OutIOChannels};
}
template <>
std::vector<CEListField> listsOf<ModeHeaderRecord>()
{
    return {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels, ModeHeaderField::InZones,
            ModeHeaderField::InPanelIO};
}

// Fills every slot of every list, the spare included, with a distinct value.
void fillLists(RecordBuffer& bytes, const std::vector<CEListField>& lists)
{
    // Values start at 1 and rise across every slot of every list, so no slot keeps -1, the empty
    // marker.
    int64_t value = 1;
    for (const CEListField& list : lists)
        for (int32_t slot = 0; slot < list.Slots; ++slot, ++value) {
            switch (list.Type) {
            // 16-bit slots take the value modulo 30000 to stay inside the int16 range, and double
            // slots add 0.25 so they never hold a whole number.
            case CESlotType::Int16: ceWriteSlot<int16_t>(bytes, list, slot, static_cast<int16_t>(value % 30000)); break;
            case CESlotType::Int32: ceWriteSlot<int32_t>(bytes, list, slot, static_cast<int32_t>(value)); break;
            case CESlotType::Int64: ceWriteSlot<int64_t>(bytes, list, slot, value); break;
            case CESlotType::Double: ceWriteSlot<double>(bytes, list, slot, static_cast<double>(value) + 0.25); break;
            }
        }
}

template <class Record>
void expectAllListsEmpty(const Record& record)
{
    for (const CEListField& list : listsOf<Record>())
        for (int32_t slot = 0; slot < list.Slots; ++slot) {
            // A double slot counts as empty when it reads -1.0, while integer slots are judged by
            // ceSlotFilled.
            if (list.Type == CESlotType::Double)
                ASSERT_EQ(ceReadSlot<double>(record.Bytes(), list, slot), -1.0) << list.Offset << "/" << slot;
            else
                ASSERT_FALSE(ceSlotFilled(record.Bytes(), list, slot)) << list.Offset << "/" << slot;
        }
    // Empty integer slots are -1 in every byte, 64-bit slots included.
    for (const CEListField& list : listsOf<Record>())
        if (list.Type != CESlotType::Double) {
            for (std::size_t i = list.Offset; i < list.End(); ++i)
                ASSERT_EQ(record.Bytes().data()[i], 0xFF) << i;
        }
}

} // namespace

// These are the record sizes in bytes as written to the files; each equals the end of that kind's
// last field below, for example 28000 + 4 = 28004 for an action.
TEST(CELayout, RecordSizes)
{
    EXPECT_EQ(GroupRecord::RecordSize, 14680u);
    EXPECT_EQ(ActionRecord::RecordSize, 28004u);
    EXPECT_EQ(DisableRecord::RecordSize, 66432u);
    EXPECT_EQ(TestRecord::RecordSize, 27757u);
    EXPECT_EQ(AreaRecord::RecordSize, 37604u);
    EXPECT_EQ(ModeHeaderRecord::RecordSize, 24712u);
    EXPECT_EQ(SensorRangeRecord::RecordSize, 35u);
}

TEST(CELayout, ListsAtTheirOffsets)
{
    using T = CESlotType;
    // Consecutive lists touch end to end: the group's in-points list starts at 43 and holds 2001
    // four-byte slots, ending at 43 + 8004 = 8047, where the channels list begins, and its 513
    // slots end at 10099.
    const std::vector<ListLayout> rows = {
        {"group in points", GroupField::InLoopPoints, 43, 2001, T::Int32},
        {"group in channels", GroupField::InIOChannels, 8047, 513, T::Int32},
        {"group in panel I/O", GroupField::InPanelIO, 10099, 641, T::Int32},
        {"group in zones", GroupField::InZones, 12663, 501, T::Int32},
        {"action in points", ActionField::InLoopPoints, 43, 2001, T::Int32},
        {"action in channels", ActionField::InIOChannels, 8047, 513, T::Int32},
        {"action in zones", ActionField::InZones, 10099, 501, T::Int16},
        {"action in panel I/O", ActionField::InPanelIO, 11101, 641, T::Int32},
        {"action reserved 1", ActionField::Reserved1, 13665, 257, T::Int16},
        {"action reserved 2", ActionField::Reserved2, 14179, 65, T::Int16},
        {"action out points", ActionField::OutLoopPoints, 14309, 2001, T::Int32},
        {"action out channels", ActionField::OutIOChannels, 22313, 513, T::Int32},
        {"action out zones", ActionField::OutZones, 24365, 501, T::Int16},
        {"action out panel I/O", ActionField::OutPanelIO, 25367, 641, T::Int32},
        {"disablement in points", DisableField::InLoopPoints, 43, 2001, T::Int64},
        {"disablement in channels", DisableField::InIOChannels, 16051, 513, T::Int32},
        {"disablement in panel I/O", DisableField::InPanelIO, 18103, 641, T::Int32},
        {"disablement reserved", DisableField::Reserved1, 20667, 501, T::Int32},
        {"disablement loop inputs", DisableField::DisLoopInputs, 22671, 2001, T::Int64},
        {"disablement loop outputs", DisableField::DisLoopOutputs, 38679, 2001, T::Int64},
        {"disablement I/O inputs", DisableField::DisIOInputs, 54687, 513, T::Int32},
        {"disablement I/O outputs", DisableField::DisIOOutputs, 56739, 513, T::Int32},
        {"disablement loops", DisableField::DisLoops, 58791, 257, T::Int32},
        {"disablement zones", DisableField::DisZones, 59819, 501, T::Double},
        {"disablement panel I/O", DisableField::DisPanelIO, 63827, 641, T::Int32},
        {"test in points", TestField::InLoopPoints, 43, 2001, T::Int64},
        {"test in channels", TestField::InIOChannels, 16051, 513, T::Int32},
        {"test in panel I/O", TestField::InPanelIO, 18103, 641, T::Int32},
        {"test reserved", TestField::Reserved1, 20667, 501, T::Int32},
        {"test zones", TestField::TestZones, 22671, 501, T::Double},
        {"test loops", TestField::TestLoops, 26679, 257, T::Int32},
        {"area in points", AreaField::InLoopPoints, 43, 2001, T::Int32},
        {"area in panel I/O", AreaField::InPanelIO, 8047, 641, T::Int32},
        {"area in channels", AreaField::InIOChannels, 10611, 2001, T::Int32},
        {"area in groups", AreaField::InGroups, 18615, 101, T::Int32},
        {"area out points", AreaField::OutLoopPoints, 19019, 2001, T::Int32},
        {"area out panel I/O", AreaField::OutPanelIO, 27023, 641, T::Int32},
        {"area out channels", AreaField::OutIOChannels, 29587, 2001, T::Int32},
        {"mode in points", ModeHeaderField::InLoopPoints, 80, 2001, T::Int64},
        {"mode in channels", ModeHeaderField::InIOChannels, 16088, 513, T::Int32},
        {"mode in zones", ModeHeaderField::InZones, 18140, 501, T::Double},
        {"mode in panel I/O", ModeHeaderField::InPanelIO, 22148, 641, T::Int32},
    };
    for (const ListLayout& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.list.Offset, row.offset);
        EXPECT_EQ(row.list.Slots, row.slots);
        EXPECT_EQ(row.list.Type, row.type);
    }
    // The typed accessors use those places: the spare slot of a list sits just before the
    // next field.
    ActionRecord action;
    action.InitRecord();
    // Slot 500 is the last of the 501 two-byte zone slots, so it sits at 24365 + 500 x 2 = 24365 +
    // 1000.
    EXPECT_TRUE(action.SetOutZones(500, 0x1234));
    EXPECT_EQ(action.Bytes().getInt16(24365 + 1000), 0x1234);
    // Slot 501 is refused and reads as -1, and the first panel I/O slot just after the zone list,
    // at 24365 + 1002 = 25367, stays empty, so nothing spilled over.
    EXPECT_FALSE(action.SetOutZones(501, 1));
    EXPECT_EQ(action.GetOutZones(501), -1);
    EXPECT_EQ(action.Bytes().getInt32(25367), -1);
    DisableRecord disable;
    disable.InitRecord();
    // The last of 2001 eight-byte slots lies at 38679 + 2000 x 8 = 54679 and ends at 54687, where
    // the I/O inputs list starts.
    disable.SetDisLoopOutputs(2000, -2);
    EXPECT_EQ(disable.Bytes().getInt64(38679 + 16000), -2);
    // Double slots are eight bytes each, so slot 3 sits 24 bytes into the list.
    disable.SetDisZones(3, 12.0);
    EXPECT_EQ(disable.Bytes().getDouble(59819 + 24), 12.0);
}

TEST(CELayout, ScalarsAtTheirOffsets)
{
    using G = GroupRecord;
    // The group's scalars follow its zones list, which ends at 12663 + 501 x 4 = 14667.
    expectScalarsAt<G>({
        {"InputCount", 14667, 2, [](G& r, int32_t v) { r.SetInputCount(static_cast<int16_t>(v)); }},
        {"OutputCount", 14669, 2, [](G& r, int32_t v) { r.SetOutputCount(static_cast<int16_t>(v)); }},
        {"Operator", 14671, 2, [](G& r, int32_t v) { r.SetOperator(static_cast<int16_t>(v)); }},
        {"GroupNumber", 14673, 2, [](G& r, int32_t v) { r.SetGroupNumber(static_cast<int16_t>(v)); }},
        {"Flags", 14675, 2, [](G& r, int32_t v) { r.SetFlags(static_cast<int16_t>(v)); }},
        {"AbsentCount", 14677, 2, [](G& r, int32_t v) { r.SetAbsentCount(static_cast<int16_t>(v)); }},
    });
    using A = ActionRecord;
    // The last action scalar, Reserved3, ends at 28000 + 4 = 28004, the action record's size.
    expectScalarsAt<A>({
        {"InputCount", 27931, 2, [](A& r, int32_t v) { r.SetInputCount(static_cast<int16_t>(v)); }},
        {"OutputCount", 27933, 2, [](A& r, int32_t v) { r.SetOutputCount(static_cast<int16_t>(v)); }},
        {"Operator", 27935, 2, [](A& r, int32_t v) { r.SetOperator(static_cast<int16_t>(v)); }},
        {"OutputType", 27937, 2, [](A& r, int32_t v) { r.SetOutputType(static_cast<int16_t>(v)); }},
        {"Flags", 27939, 2, [](A& r, int32_t v) { r.SetFlags(static_cast<int16_t>(v)); }},
        {"AbsentCount", 27941, 2, [](A& r, int32_t v) { r.SetAbsentCount(static_cast<int16_t>(v)); }},
        {"Group", 27944, 4, [](A& r, int32_t v) { r.SetGroup(v); }},
        {"StartDay", 27948, 4, [](A& r, int32_t v) { r.SetStartDay(v); }},
        {"StartHour", 27952, 4, [](A& r, int32_t v) { r.SetStartHour(v); }},
        {"StartMinute", 27956, 4, [](A& r, int32_t v) { r.SetStartMinute(v); }},
        {"DurationHours", 27960, 4, [](A& r, int32_t v) { r.SetDurationHours(v); }},
        {"DurationMinutes", 27964, 4, [](A& r, int32_t v) { r.SetDurationMinutes(v); }},
        {"DelayHours", 27968, 4, [](A& r, int32_t v) { r.SetDelayHours(v); }},
        {"DelayMinutes", 27972, 4, [](A& r, int32_t v) { r.SetDelayMinutes(v); }},
        {"Tone", 27976, 4, [](A& r, int32_t v) { r.SetTone(v); }},
        {"InZoneFirst", 27980, 4, [](A& r, int32_t v) { r.SetInZoneFirst(v); }},
        {"InZoneLast", 27984, 4, [](A& r, int32_t v) { r.SetInZoneLast(v); }},
        {"InDeviceType", 27988, 4, [](A& r, int32_t v) { r.SetInDeviceType(v); }},
        {"OutZoneFirst", 27992, 4, [](A& r, int32_t v) { r.SetOutZoneFirst(v); }},
        {"OutZoneLast", 27996, 4, [](A& r, int32_t v) { r.SetOutZoneLast(v); }},
        {"Reserved3", 28000, 4, [](A& r, int32_t v) { r.SetReserved3(v); }},
    });
    using D = DisableRecord;
    // The disablement's last scalar ends at 66428 + 4 = 66432, its record size.
    expectScalarsAt<D>({
        {"InputCount", 66391, 2, [](D& r, int32_t v) { r.SetInputCount(static_cast<int16_t>(v)); }},
        {"OutputCount", 66393, 2, [](D& r, int32_t v) { r.SetOutputCount(static_cast<int16_t>(v)); }},
        {"Operator", 66395, 2, [](D& r, int32_t v) { r.SetOperator(static_cast<int16_t>(v)); }},
        {"PanelOption", 66397, 2, [](D& r, int32_t v) { r.SetPanelOption(static_cast<int16_t>(v)); }},
        {"Flags", 66399, 2, [](D& r, int32_t v) { r.SetFlags(static_cast<int16_t>(v)); }},
        {"AbsentCount", 66401, 2, [](D& r, int32_t v) { r.SetAbsentCount(static_cast<int16_t>(v)); }},
        {"StartDay", 66404, 4, [](D& r, int32_t v) { r.SetStartDay(v); }},
        {"StartHour", 66408, 4, [](D& r, int32_t v) { r.SetStartHour(v); }},
        {"StartMinute", 66412, 4, [](D& r, int32_t v) { r.SetStartMinute(v); }},
        {"DurationHours", 66416, 4, [](D& r, int32_t v) { r.SetDurationHours(v); }},
        {"DurationMinutes", 66420, 4, [](D& r, int32_t v) { r.SetDurationMinutes(v); }},
        {"DelayHours", 66424, 4, [](D& r, int32_t v) { r.SetDelayHours(v); }},
        {"DelayMinutes", 66428, 4, [](D& r, int32_t v) { r.SetDelayMinutes(v); }},
    });
    using T = TestRecord;
    // The test's scalars end at 27753 + 4 = 27757, its record size, and IncludeCallPoints is the
    // only one-byte field checked here.
    expectScalarsAt<T>({
        {"InputCount", 27707, 2, [](T& r, int32_t v) { r.SetInputCount(static_cast<int16_t>(v)); }},
        {"OutputCount", 27709, 2, [](T& r, int32_t v) { r.SetOutputCount(static_cast<int16_t>(v)); }},
        {"Operator", 27711, 2, [](T& r, int32_t v) { r.SetOperator(static_cast<int16_t>(v)); }},
        {"Audible", 27713, 2, [](T& r, int32_t v) { r.SetAudible(static_cast<int16_t>(v)); }},
        {"Flags", 27715, 2, [](T& r, int32_t v) { r.SetFlags(static_cast<int16_t>(v)); }},
        {"AbsentCount", 27717, 2, [](T& r, int32_t v) { r.SetAbsentCount(static_cast<int16_t>(v)); }},
        {"IncludeCallPoints", 27719, 1, [](T& r, int32_t v) { r.SetIncludeCallPoints(static_cast<uint8_t>(v)); }},
        {"StartDay", 27721, 4, [](T& r, int32_t v) { r.SetStartDay(v); }},
        {"StartHour", 27725, 4, [](T& r, int32_t v) { r.SetStartHour(v); }},
        {"StartMinute", 27729, 4, [](T& r, int32_t v) { r.SetStartMinute(v); }},
        {"DurationHours", 27733, 4, [](T& r, int32_t v) { r.SetDurationHours(v); }},
        {"DurationMinutes", 27737, 4, [](T& r, int32_t v) { r.SetDurationMinutes(v); }},
        {"DelayHours", 27741, 4, [](T& r, int32_t v) { r.SetDelayHours(v); }},
        {"DelayMinutes", 27745, 4, [](T& r, int32_t v) { r.SetDelayMinutes(v); }},
        {"Reserved2", 27749, 4, [](T& r, int32_t v) { r.SetReserved2(v); }},
        {"Reserved3", 27753, 4, [](T& r, int32_t v) { r.SetReserved3(v); }},
    });
    using R = AreaRecord;
    expectScalarsAt<R>({
        {"InputCount", 37591, 2, [](R& r, int32_t v) { r.SetInputCount(static_cast<int16_t>(v)); }},
        {"OutputCount", 37593, 2, [](R& r, int32_t v) { r.SetOutputCount(static_cast<int16_t>(v)); }},
        {"Operator", 37595, 2, [](R& r, int32_t v) { r.SetOperator(static_cast<int16_t>(v)); }},
        {"HoldInputFailSafe", 37597, 2, [](R& r, int32_t v) { r.SetHoldInputFailSafe(static_cast<int16_t>(v)); }},
        {"Flags", 37599, 2, [](R& r, int32_t v) { r.SetFlags(static_cast<int16_t>(v)); }},
        {"AbsentCount", 37601, 2, [](R& r, int32_t v) { r.SetAbsentCount(static_cast<int16_t>(v)); }},
    });
    using M = ModeHeaderRecord;
    // The mode header's numbers lie between 43 and 80, where its first list starts (76 + 4 = 80),
    // so its numbers come before its lists, while the other kinds put their lists first, at 43.
    expectScalarsAt<M>({
        {"StartDay", 43, 4, [](M& r, int32_t v) { r.SetStartDay(v); }},
        {"StartHour", 47, 4, [](M& r, int32_t v) { r.SetStartHour(v); }},
        {"StartMinute", 51, 4, [](M& r, int32_t v) { r.SetStartMinute(v); }},
        {"DurationHours", 55, 4, [](M& r, int32_t v) { r.SetDurationHours(v); }},
        {"DurationMinutes", 59, 4, [](M& r, int32_t v) { r.SetDurationMinutes(v); }},
        {"AbsentCount", 63, 4, [](M& r, int32_t v) { r.SetAbsentCount(v); }},
        {"Operator", 68, 4, [](M& r, int32_t v) { r.SetOperator(v); }},
        {"InputCount", 72, 4, [](M& r, int32_t v) { r.SetInputCount(v); }},
        {"RangeCount", 76, 4, [](M& r, int32_t v) { r.SetRangeCount(v); }},
    });
    using S = SensorRangeRecord;
    // Sensor range fields are all four bytes wide and are checked by value only, on a record made
    // without InitRecord.
    struct RangeRow {
        const char* what;
        std::size_t offset;
        std::function<void(S&, int32_t)> set;
    };
    // Eight int32 fields run from offset 2 to 33 after the 16-bit header at 0, and the deleted
    // byte at 34 closes the record: 2 + 8 x 4 + 1 = 35.
    const std::vector<RangeRow> rangeRows = {
        {"Node", 2, [](S& r, int32_t v) { r.SetNode(v); }},
        {"Loop", 6, [](S& r, int32_t v) { r.SetLoop(v); }},
        {"FirstAddress", 10, [](S& r, int32_t v) { r.SetFirstAddress(v); }},
        {"LastAddress", 14, [](S& r, int32_t v) { r.SetLastAddress(v); }},
        {"DayMode", 18, [](S& r, int32_t v) { r.SetDayMode(v); }},
        {"DayValue", 22, [](S& r, int32_t v) { r.SetDayValue(v); }},
        {"NightMode", 26, [](S& r, int32_t v) { r.SetNightMode(v); }},
        {"NightValue", 30, [](S& r, int32_t v) { r.SetNightValue(v); }},
    };
    for (const RangeRow& row : rangeRows) {
        SCOPED_TRACE(row.what);
        S range;
        // 0x0A0B0C0D has four different bytes, so a field at a shifted offset or written in the
        // other byte order reads back as a different number.
        row.set(range, 0x0A0B0C0D);
        EXPECT_EQ(range.Bytes().getInt32(row.offset), 0x0A0B0C0D);
    }
    S range;
    range.SetHeader(-2);
    range.SetDeleted(true);
    EXPECT_EQ(range.Bytes().getInt16(0), -2);
    EXPECT_EQ(range.Bytes().getByte(34), 1);
}

// A new record of each kind, as an append makes it (the name given as the default " ").
TEST(CELayout, NewRecordDefaults)
{
    // Five tables are created empty in one scratch folder, and each gets two records, so that
    // record 1 can be compared with record 0 below.
    TempFolder folder;
    TGroup groups;
    TVAction actions;
    TDisable disables;
    TTest tests;
    TArea areas;
    ASSERT_TRUE(groups.CreateFile(folder.file("Group.vdb")));
    ASSERT_TRUE(actions.CreateFile(folder.file("Action.vdb")));
    ASSERT_TRUE(disables.CreateFile(folder.file("Disab.vdb")));
    ASSERT_TRUE(tests.CreateFile(folder.file("Test.vdb")));
    ASSERT_TRUE(areas.CreateFile(folder.file("Area.vdb")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(groups.AppendNamed(" "));
        ASSERT_TRUE(actions.AppendNamed(" "));
        ASSERT_TRUE(disables.AppendNamed(" "));
        ASSERT_TRUE(tests.AppendNamed(" "));
        ASSERT_TRUE(areas.AppendNamed(" "));
    }
    // value_or supplies a default record if the read fails, so the field checks below fail instead
    // of an empty optional being dereferenced.
    const GroupRecord group = groups.at(1).value_or(GroupRecord());
    const ActionRecord action = actions.at(1).value_or(ActionRecord());
    const DisableRecord disable = disables.at(1).value_or(DisableRecord());
    const TestRecord test = tests.at(1).value_or(TestRecord());
    const AreaRecord area = areas.at(1).value_or(AreaRecord());
    struct Common {
        const char* what;
        int16_t number;
        std::string name;
        int16_t flags, absent, op, inputs, outputs;
        bool deleted;
    };
    // These four kinds share the defaults below; the area is checked separately because its
    // operator default is 2, not -1.
    const std::vector<Common> rows = {
        {"group", group.GetNumber(), group.GetName(), group.GetFlags(), group.GetAbsentCount(),
         group.GetOperator(), group.GetInputCount(), group.GetOutputCount(), group.GetDeleted()},
        {"action", action.GetNumber(), action.GetName(), action.GetFlags(), action.GetAbsentCount(),
         action.GetOperator(), action.GetInputCount(), action.GetOutputCount(), action.GetDeleted()},
        {"disablement", disable.GetNumber(), disable.GetName(), disable.GetFlags(), disable.GetAbsentCount(),
         disable.GetOperator(), disable.GetInputCount(), disable.GetOutputCount(), disable.GetDeleted()},
        {"test", test.GetNumber(), test.GetName(), test.GetFlags(), test.GetAbsentCount(), test.GetOperator(),
         test.GetInputCount(), test.GetOutputCount(), test.GetDeleted()},
    };
    for (const Common& row : rows) {
        SCOPED_TRACE(row.what);
        // Number 1 equals the record's position as the second record appended.
        EXPECT_EQ(row.number, 1);
        EXPECT_EQ(row.name, " ");
        EXPECT_EQ(row.flags, 2);
        EXPECT_EQ(row.absent, 0);
        EXPECT_EQ(row.op, -1);
        EXPECT_EQ(row.inputs, 0);
        EXPECT_EQ(row.outputs, 0);
        EXPECT_FALSE(row.deleted);
    }
    EXPECT_EQ(group.GetGroupNumber(), -1);
    EXPECT_EQ(action.GetTone(), 1);
    EXPECT_EQ(action.GetGroup(), -1);
    EXPECT_EQ(action.GetOutputType(), -1);
    EXPECT_EQ(action.GetStartDay(), 0);
    EXPECT_EQ(action.GetInZoneFirst(), 0);
    EXPECT_EQ(action.GetReserved3(), 0);
    EXPECT_EQ(disable.GetPanelOption(), 0);
    EXPECT_EQ(test.GetAudible(), -1);
    EXPECT_EQ(test.GetIncludeCallPoints(), 0);
    EXPECT_EQ(area.GetNumber(), 1);
    EXPECT_EQ(area.GetName(), " ");
    EXPECT_EQ(area.GetOperator(), 2);
    EXPECT_EQ(area.GetFlags(), 2);
    EXPECT_EQ(area.GetHoldInputFailSafe(), 0);
    expectAllListsEmpty(group);
    expectAllListsEmpty(action);
    expectAllListsEmpty(disable);
    expectAllListsEmpty(test);
    expectAllListsEmpty(area);
    // The two records of a file differ only in their own number.
    ASSERT_TRUE(actions.at(0));
    // Record 0 holds number 0, and once set to 1 it must equal record 1 byte for byte.
    RecordBuffer first = actions.at(0)->Bytes();
    EXPECT_EQ(first.getInt16(0), 0);
    first.setInt16(0, 1);
    EXPECT_EQ(first, action.Bytes());

    TCEMode modes;
    ASSERT_TRUE(modes.CreateFiles(folder.file("ModeHdr.vdb"), folder.file("ModeDev.vdb")));
    // A 45-character name is stored cut to its first 40 characters, and the first header gets
    // index 0 and number 0.
    ASSERT_EQ(modes.AppendHeader(std::string(45, 'N')), 0);
    const ModeHeaderRecord header = modes.HeaderAt(0).value_or(ModeHeaderRecord());
    EXPECT_EQ(header.GetName(), std::string(40, 'N'));
    EXPECT_EQ(header.GetNumber(), 0);
    EXPECT_EQ(header.GetOperator(), 0);
    EXPECT_EQ(header.GetStartDay(), 0);
    expectAllListsEmpty(header);
}

namespace {

// Writes a record with every byte set (random bytes, every list slot filled, the spare slots
// too), closes the file, reopens it and reads it back.
template <class Table>
void expectFullRecordSurvives(const std::string& path)
{
    using Record = typename Table::RecordType;
    // Seeding with the record size gives each kind its own bytes, and the same bytes on every run.
    std::mt19937 random(static_cast<unsigned>(Record::RecordSize));
    RecordBuffer bytes(Record::RecordSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes.data()[i] = static_cast<uint8_t>(random());
    // The lists are filled over the random bytes, so every slot, spare ones included, holds a
    // value instead of the empty marker.
    fillLists(bytes, listsOf<Record>());
    // The deleted byte is cleared so the staged record is not marked deleted.
    bytes.setByte(Record::DeletedOffset, 0);
    {
        Table table;
        ASSERT_TRUE(table.CreateFile(path));
        // Two records are appended, so the full record goes at index 1 and record 0 stays a
        // default record beside it.
        ASSERT_EQ(table.AppendNamed(" "), 0);
        ASSERT_EQ(table.AppendNamed(" "), 1);
        Record staged;
        ASSERT_TRUE(staged.SetBytes(bytes));
        ASSERT_TRUE(table.Write(1, staged));
        bytes.setInt16(0, 1); // the own number stays the record's position
        ASSERT_TRUE(table.at(1));
        EXPECT_EQ(table.at(1)->Bytes(), bytes);
        table.CloseFile();
    }
    const std::vector<uint8_t> written = fileBytes(path);
    // The file must hold exactly two records, and the second must match the staged bytes.
    ASSERT_EQ(written.size(), 2 * Record::RecordSize);
    EXPECT_TRUE(std::equal(bytes.data(), bytes.data() + bytes.size(), written.begin() + Record::RecordSize));

    Table table;
    ASSERT_TRUE(table.OpenFile(path));
    const auto reread = table.at(1);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Bytes(), bytes);
    // Both records are written back unchanged after reopening, and the file must then match the
    // first write byte for byte.
    ASSERT_TRUE(table.Write(1, *reread));
    const auto first = table.at(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(table.Write(0, *first));
    table.CloseFile();
    EXPECT_EQ(fileBytes(path), written);
}

} // namespace

TEST(CELayout, FullRecordOfEachKindSurvivesReopening)
{
    TempFolder folder;
    {
        SCOPED_TRACE("group");
        expectFullRecordSurvives<TGroup>(folder.file("Group.vdb"));
    }
    {
        SCOPED_TRACE("action");
        expectFullRecordSurvives<TVAction>(folder.file("Action.vdb"));
    }
    {
        SCOPED_TRACE("disablement");
        expectFullRecordSurvives<TDisable>(folder.file("Disab.vdb"));
    }
    {
        SCOPED_TRACE("test");
        expectFullRecordSurvives<TTest>(folder.file("Test.vdb"));
    }
    {
        SCOPED_TRACE("area");
        expectFullRecordSurvives<TArea>(folder.file("Area.vdb"));
    }
}

TEST(CELayout, FullModeChangeSurvivesReopening)
{
    TempFolder folder;
    const std::string headers = folder.file("ModeHdr.vdb");
    const std::string ranges = folder.file("ModeDev.vdb");
    std::mt19937 random(7);
    // A mode change spans two files, one header record and one sensor range record, each random
    // apart from the fixed fields set below.
    RecordBuffer header(ModeHeaderRecordSize);
    for (std::size_t i = 0; i < header.size(); ++i)
        header.data()[i] = static_cast<uint8_t>(random());
    fillLists(header, listsOf<ModeHeaderRecord>());
    header.setByte(ModeHeaderField::Deleted, 0);
    // Number 0 matches the header's position as the first record of its file.
    header.setInt16(0, 0);
    RecordBuffer range(SensorRangeRecordSize);
    for (std::size_t i = 0; i < range.size(); ++i)
        range.data()[i] = static_cast<uint8_t>(random());
    range.setInt16(0, 0);
    // Byte 34 is the range's deleted byte, as SetDeleted showed above, and 0 leaves it unmarked.
    range.setByte(34, 0);
    {
        TCEMode modes;
        ASSERT_TRUE(modes.CreateFiles(headers, ranges));
        // A fatal assertion inside a lambda only returns from that lambda, so the test stops here
        // only when the helper itself reports false.
        ASSERT_TRUE(AddFilledHeader(modes, "x", [&](ModeHeaderRecord& h) { ASSERT_TRUE(h.SetBytes(header)); }));
        ASSERT_TRUE(AddFilledRange(modes, 0, [&](SensorRangeRecord& r) { ASSERT_TRUE(r.SetBytes(range)); }));
        modes.CloseFiles();
    }
    const std::vector<uint8_t> headerFile = fileBytes(headers);
    const std::vector<uint8_t> rangeFile = fileBytes(ranges);
    // Each file holds exactly its one record, with nothing before it or after it.
    EXPECT_EQ(headerFile, header.bytes());
    EXPECT_EQ(rangeFile, range.bytes());

    TCEMode modes;
    ASSERT_TRUE(modes.OpenFiles(headers, ranges));
    const std::optional<ModeHeaderRecord> readHeader = modes.HeaderAt(0);
    ASSERT_TRUE(readHeader);
    EXPECT_EQ(readHeader->Bytes(), header);
    // Header 0 owns exactly one range, which is record 0.
    ASSERT_EQ(modes.RangesOf(0), (std::vector<int32_t>{0}));
    const std::optional<SensorRangeRecord> readRange = modes.RangeAt(0);
    ASSERT_TRUE(readRange);
    EXPECT_EQ(readRange->Bytes(), range);
    ASSERT_TRUE(modes.WriteHeader(0, *readHeader));
    ASSERT_TRUE(modes.WriteRange(0, *readRange));
    modes.CloseFiles();
    EXPECT_EQ(fileBytes(headers), headerFile);
    EXPECT_EQ(fileBytes(ranges), rangeFile);
}

namespace {

// Every cause-and-effect record kind: its size, its name, the lists it holds and every number.
struct CEKindLayout {
    const char* kind;
    std::size_t size;
    std::size_t nameOffset; // 0: a record without a name
    // The lists the kind holds, each of which reports its offset and byte size.
    std::span<const CEListField> lists;
    // Every numeric field of the record, held by pointer.
    std::span<const CEValueField* const> numbers;
    // The numbers checked against a declared range; each one must also appear among the numbers.
    std::span<const CEValueField* const> judged;
};
// The sensor range has no name and no lists, so its numbers alone must tile all 35 bytes; the
// sensor range and the area declare no judged numbers.
const CEKindLayout CEKindLayouts[] = {
    {"action", ActionRecordSize, ActionField::Name, ActionField::Lists, ActionField::Numbers, ActionField::Judged},
    {"disablement", DisableRecordSize, DisableField::Name, DisableField::Lists, DisableField::Numbers,
     DisableField::Judged},
    {"test", TestRecordSize, TestField::Name, TestField::Lists, TestField::Numbers, TestField::Judged},
    {"group", GroupRecordSize, GroupField::Name, GroupField::Lists, GroupField::Numbers, GroupField::Judged},
    {"mode change", ModeHeaderRecordSize, ModeHeaderField::Name, ModeHeaderField::Lists, ModeHeaderField::Numbers,
     ModeHeaderField::Judged},
    {"sensor range", SensorRangeRecordSize, 0, {}, SensorRangeField::Numbers, {}},
    {"area", AreaRecordSize, AreaField::Name, AreaField::Lists, AreaField::Numbers, {}},
};

} // namespace

// Each kind's name, lists and numbers cover its record end to end, so no number is left out of
// the walk; every number is judged by a range it declares (whose default it holds) or says why it
// takes every value; and every judged number is one of the record's numbers.
TEST(CERecordLayout, EveryNumberOfEveryKindDeclaresItsRangeOrWhyItHasNone)
{
    for (const CEKindLayout& kind : CEKindLayouts) {
        SCOPED_TRACE(kind.kind);
        // Collects every span of the record as an offset and a size: the name, each list and each
        // number.
        std::vector<std::pair<std::size_t, std::size_t>> pieces; // offset, size
        if (kind.nameOffset != 0)
            pieces.emplace_back(kind.nameOffset, CENameCapacity + 1);
        for (const CEListField& list : kind.lists)
            pieces.emplace_back(list.Offset, list.ByteSize());
        for (const CEValueField* number : kind.numbers) {
            pieces.emplace_back(number->Offset, number->Size);
            SCOPED_TRACE(number->Offset);
            // Each number has either a range or a reason it takes every value, never both.
            EXPECT_TRUE(number->Judged() || number->OpenBecause);
            EXPECT_FALSE(number->Judged() && number->OpenBecause);
            EXPECT_TRUE(number->Size == 1 || number->Size == 2 || number->Size == 4);
            if (number->Judged()) {
                // A judged number's default must lie inside its own range.
                EXPECT_TRUE(number->Range.Holds(number->Default)) << number->Caption;
            }
        }
        // After sorting by offset, each span must start where the previous one ended, which
        // catches gaps and overlaps alike.
        std::sort(pieces.begin(), pieces.end());
        std::size_t at = 0;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece.first, at) << "a gap or an overlap before offset " << piece.first;
            at = piece.first + piece.second;
        }
        // The last span must end exactly at the record size, so no bytes are left uncovered at the
        // end.
        EXPECT_EQ(at, kind.size);
        // Judged numbers are compared by pointer, so each must be the same field object that is
        // listed among the numbers.
        for (const CEValueField* judged : kind.judged) {
            EXPECT_NE(std::find(kind.numbers.begin(), kind.numbers.end(), judged), kind.numbers.end())
                << judged->Caption;
        }
    }
    // An undecided number fails the same test the headers' checks apply.
    static constexpr CEValueField undecided{0, 2};
    static constexpr const CEValueField* one[] = {&undecided};
    EXPECT_FALSE(EveryNumberDecided(one));
}
