// Converters of the action, disablement and test-mode tables from the record layouts of
// earlier versions, and the rescaling of the zone values that one of those layouts stored as
// fractions. Every converter rewrites the file whole (convertRecordFile); a new record starts
// zero-filled, so fields an older layout lacks are 0 unless set here.

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/ConvertRecords.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// Entries of the loop-point lists of every layout.
constexpr int32_t LoopPointEntries = 2001;
// Zone lists of the older layouts hold 101 or 501 entries; the current ones 501.
constexpr int32_t ShortZoneList = 101;
constexpr int32_t LongZoneList = 501;
// Own number and name, where every layout has them.
constexpr std::size_t NumberAndName = 43;
static_assert(CEEntryRecord::NameOffset + CENameCapacity + 1 == NumberAndName);
// The five int16 settings every kind carries before its unread int16 and deleted byte.
constexpr std::size_t FiveSettingsBytes = 10;

// A 64-bit loop-point entry as a 32-bit one. Record numbers fit 32 bits; an entry that does
// not is damage and becomes empty rather than wrapping onto another record.
int32_t loopPointEntry(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(value);
}

// A zone entry stored as a double, truncated toward zero to the int16 of the current list.
// A value no int16 holds (damage, not a number) becomes empty.
int16_t zoneEntry(double value)
{
    if (!std::isfinite(value))
        return -1;
    const double whole = std::trunc(value);
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return -1;
    return static_cast<int16_t>(whole);
}

void copyLoopPoints(RecordBuffer& out, const CEListField& to, const RecordBuffer& old, std::size_t from)
{
    for (int32_t i = 0; i < LoopPointEntries; ++i)
        out.setInt32(to.SlotOffset(i), loopPointEntry(old.getInt64(from + 8 * static_cast<std::size_t>(i))));
}

[[nodiscard]] bool copyList(RecordBuffer& out, const CEListField& to, const RecordBuffer& old, std::size_t from)
{
    return copyRecordBytes(out, to.Offset, old, from, to.ByteSize());
}

// Double zone lists: the entries the older list holds, then empty (-1.0) entries.
[[nodiscard]] bool copyDoubleZones(RecordBuffer& out, const CEListField& to, const RecordBuffer& old,
                                   std::size_t from, int32_t entries)
{
    if (!copyRecordBytes(out, to.Offset, old, from, 8 * static_cast<std::size_t>(entries)))
        return false;
    for (int32_t i = entries; i < to.Slots; ++i)
        out.setDouble(to.SlotOffset(i), -1.0);
    return true;
}

// ---- Actions ----

struct OldActionLayout {
    std::size_t size;
    int32_t zoneEntries;
    std::size_t inZones, inPanelIO, outLoopPoints, outIOChannels, outZones, outPanelIO, settings, deleted;
};
constexpr std::size_t OldInLoopPoints = 43;
constexpr std::size_t OldInIOChannels = 16051;
// The cause zone list is followed by 400 more doubles in the larger layout: its lists hold
// 501 entries like the current ones.
constexpr OldActionLayout Action44924{OldLayout::Action44924, ShortZoneList, 18103, 18911, 23479, 39487, 41539,
                                      42347, 44911, 44923};
constexpr OldActionLayout Action51324{OldLayout::Action51324, LongZoneList, 18103, 22111, 26679, 42687, 44739,
                                      48747, 51311, 51323};

void copyActionZones(RecordBuffer& out, const CEListField& to, const RecordBuffer& old, std::size_t from,
                     int32_t entries)
{
    for (int32_t i = 0; i < to.Slots; ++i)
        out.setInt16(to.SlotOffset(i),
                     i < entries ? zoneEntry(old.getDouble(from + 8 * static_cast<std::size_t>(i))) : int16_t{-1});
}

bool convertAction(const OldActionLayout& layout, const RecordBuffer& old, RecordBuffer& out)
{
    if (!old.fits(0, layout.size))
        return false;
    if (!copyRecordBytes(out, 0, old, 0, NumberAndName) ||
        !copyList(out, ActionField::InIOChannels, old, OldInIOChannels) ||
        !copyList(out, ActionField::InPanelIO, old, layout.inPanelIO) ||
        !copyList(out, ActionField::OutIOChannels, old, layout.outIOChannels) ||
        !copyList(out, ActionField::OutPanelIO, old, layout.outPanelIO) ||
        !copyRecordBytes(out, ActionField::InputCount, old, layout.settings, FiveSettingsBytes))
        return false;
    copyLoopPoints(out, ActionField::InLoopPoints, old, OldInLoopPoints);
    copyActionZones(out, ActionField::InZones, old, layout.inZones, layout.zoneEntries);
    // No older layout has the two reserved lists; they are empty as in a new action.
    ceClearList(out, ActionField::Reserved1);
    ceClearList(out, ActionField::Reserved2);
    copyLoopPoints(out, ActionField::OutLoopPoints, old, layout.outLoopPoints);
    copyActionZones(out, ActionField::OutZones, old, layout.outZones, layout.zoneEntries);
    out.setByte(ActionField::Deleted, old.getByte(layout.deleted));
    out.setInt32(ActionField::Group, -1);
    out.setInt32(ActionField::Tone, 1);
    return true;
}

bool convertActions(const std::string& path, const OldActionLayout& layout)
{
    return convertRecordFile(path, layout.size, ActionRecordSize, CEMaxRecordCount,
                             [&](const RecordBuffer& old, RecordBuffer& out) { return convertAction(layout, old, out); });
}

// ---- Disablements ----

// Number, name and every list up to the disabled zones sit where the current record has them.
constexpr std::size_t DisableSharedBytes = 59819;
static_assert(DisableField::DisZones.Offset == DisableSharedBytes);

struct OldDisableLayout {
    std::size_t size;
    int32_t zoneEntries;
    std::size_t panelIO, settings, deleted;
};
constexpr OldDisableLayout Disable63204{OldLayout::Disable63204, ShortZoneList, 60627, 63191, 63203};
constexpr OldDisableLayout Disable66404{OldLayout::Disable66404, LongZoneList, 63827, 66391, 66403};

bool convertDisablements(const std::string& path, const OldDisableLayout& layout)
{
    return convertRecordFile(path, layout.size, DisableRecordSize, CEMaxRecordCount,
                             [&](const RecordBuffer& old, RecordBuffer& out) {
                                 if (!copyRecordBytes(out, 0, old, 0, DisableSharedBytes) ||
                                     !copyDoubleZones(out, DisableField::DisZones, old, DisableSharedBytes,
                                                      layout.zoneEntries) ||
                                     !copyList(out, DisableField::DisPanelIO, old, layout.panelIO) ||
                                     !copyRecordBytes(out, DisableField::InputCount, old, layout.settings,
                                                      FiveSettingsBytes) ||
                                     !copyRecordBytes(out, DisableField::Deleted, old, layout.deleted, 1))
                                     return false;
                                 return true;
                             });
}

// ---- Test modes ----

// Number, name and every list up to the test zones sit where the current record has them.
constexpr std::size_t TestSharedBytes = 22671;
static_assert(TestField::TestZones.Offset == TestSharedBytes);

struct OldTestLayout {
    std::size_t size;
    int32_t zoneEntries;
    std::size_t loops, settings, includeCallPoints, deleted;
};
constexpr OldTestLayout Test24521{OldLayout::Test24521, ShortZoneList, 23479, 24507, 24519, 24520};
constexpr OldTestLayout Test27721{OldLayout::Test27721, LongZoneList, 26679, 27707, 27719, 27720};

bool convertTests(const std::string& path, const OldTestLayout& layout)
{
    return convertRecordFile(path, layout.size, TestRecordSize, CEMaxRecordCount,
                             [&](const RecordBuffer& old, RecordBuffer& out) {
                                 return copyRecordBytes(out, 0, old, 0, TestSharedBytes) &&
                                        copyDoubleZones(out, TestField::TestZones, old, TestSharedBytes,
                                                        layout.zoneEntries) &&
                                        copyList(out, TestField::TestLoops, old, layout.loops) &&
                                        copyRecordBytes(out, TestField::InputCount, old, layout.settings,
                                                        FiveSettingsBytes) &&
                                        copyRecordBytes(out, TestField::IncludeCallPoints, old,
                                                        layout.includeCallPoints, 1) &&
                                        copyRecordBytes(out, TestField::Deleted, old, layout.deleted, 1);
                             });
}

// ---- Zone fractions ----

// The layout that stored zones as fractions (zone 7 as 2.07): the fractional part times 100,
// rounded, is the zone. Rounding matters: 2.07 - 2 is 0.0699999..., which truncation would
// turn into zone 6.
double zoneFromFraction(double value)
{
    if (!std::isfinite(value))
        return value;
    return std::round((value - std::trunc(value)) * 100.0);
}

// Rescales, in every live record of a file of `recordSize`-byte records, the zone lists that
// start at `lists` (101 doubles each), up to the first empty entry.
bool scaleZoneFractions(const std::string& path, std::size_t recordSize, std::size_t deleted,
                        std::initializer_list<std::size_t> lists)
{
    return convertRecordFile(path, recordSize, recordSize, CEMaxRecordCount,
                             [&](const RecordBuffer& old, RecordBuffer& out) {
                                 if (!copyRecordBytes(out, 0, old, 0, recordSize) || !old.fits(deleted, 1))
                                     return false;
                                 if (old.getByte(deleted) != 0)
                                     return true;
                                 for (const std::size_t list : lists)
                                     for (int32_t i = 0; i < ShortZoneList; ++i) {
                                         const std::size_t at = list + 8 * static_cast<std::size_t>(i);
                                         const double value = old.getDouble(at);
                                         if (value == -1.0)
                                             break;
                                         out.setDouble(at, zoneFromFraction(value));
                                     }
                                 return true;
                             });
}

} // namespace

bool TVAction::ConvertFrom44924(const std::string& path) { return convertActions(path, Action44924); }
bool TVAction::ConvertFrom51324(const std::string& path) { return convertActions(path, Action51324); }
bool TVAction::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, Action44924.size, Action44924.deleted, {Action44924.inZones, Action44924.outZones});
}

bool TDisable::ConvertFrom63204(const std::string& path) { return convertDisablements(path, Disable63204); }
bool TDisable::ConvertFrom66404(const std::string& path) { return convertDisablements(path, Disable66404); }
bool TDisable::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, Disable63204.size, Disable63204.deleted, {DisableSharedBytes});
}

bool TTest::ConvertFrom24521(const std::string& path) { return convertTests(path, Test24521); }
bool TTest::ConvertFrom27721(const std::string& path) { return convertTests(path, Test27721); }
bool TTest::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, Test24521.size, Test24521.deleted, {TestSharedBytes});
}

} // namespace corvex
