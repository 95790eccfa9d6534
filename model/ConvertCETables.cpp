// Converters of the action, disablement and test-mode tables from the record layouts of
// earlier versions, and the rescaling of the zone values that one of those layouts stored as
// fractions. Every converter rewrites the file whole (convertRecordFile), field by field from
// the older layout's field list (model/OldCEFields.h); a new record starts zero-filled, so
// fields an older layout lacks are 0 unless set here.

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "model/CERecordTable.h"
#include "model/ConvertRecords.h"
#include "model/TableConverters.h"
#include "model/OldCEFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VTest.h"

namespace corvex {

namespace OldCEFields {

namespace {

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

// The older list's entries into the current list's first entries, changing their type where a
// layout narrowed them; false for any other change of type.
bool copyEntries(RecordBuffer& out, const CEListField& now, const RecordBuffer& old, const OldField& field)
{
    const auto oldSlot = [&](int32_t i) { return field.Offset + SlotBytes(field.Type) * static_cast<std::size_t>(i); };
    if (field.Type == now.Type)
        return copyRecordBytes(out, now.Offset, old, field.Offset, field.Size);
    if (field.Type == CESlotType::Int64 && now.Type == CESlotType::Int32) {
        for (int32_t i = 0; i < field.Slots; ++i)
            out.setInt32(now.SlotOffset(i), loopPointEntry(old.getInt64(oldSlot(i))));
        return true;
    }
    if (field.Type == CESlotType::Double && now.Type == CESlotType::Int16) {
        for (int32_t i = 0; i < field.Slots; ++i)
            out.setInt16(now.SlotOffset(i), zoneEntry(old.getDouble(oldSlot(i))));
        return true;
    }
    return false;
}

} // namespace

bool CopyOldField(RecordBuffer& out, const RecordBuffer& old, const OldField& field)
{
    if (!old.fits(field.Offset, field.Size))
        return false;
    if (field.Value) {
        const CEValueField& now = *field.Value;
        return field.Size == now.Size && copyRecordBytes(out, now.Offset, old, field.Offset, field.Size);
    }
    if (!field.List)
        return true;
    const CEListField& now = *field.List;
    if (field.Slots > now.Slots || !out.fits(now.Offset, now.ByteSize()) || !copyEntries(out, now, old, field))
        return false;
    for (int32_t i = field.Slots; i < now.Slots; ++i)
        ceClearSlot(out, now, i);
    return true;
}

} // namespace OldCEFields

namespace {

using OldCEFields::OldField;

// Rewrites a table of an older layout field by field; `defaults` then sets the fields no older
// layout has to what a new entry of the kind holds.
template <typename Defaults>
bool convertEntries(const std::string& path, std::size_t fromSize, std::size_t toSize,
                    std::span<const OldField> fields, Defaults defaults)
{
    return convertRecordFile(path, fromSize, toSize, CEMaxRecordCount, [&](const RecordBuffer& old, RecordBuffer& out) {
        if (!OldCEFields::CopyOldFields(out, old, fields))
            return false;
        defaults(out);
        return true;
    });
}

bool convertActions(const std::string& path, std::size_t fromSize, std::span<const OldField> fields)
{
    return convertEntries(path, fromSize, ActionRecordSize, fields, [](RecordBuffer& out) {
        // No older layout has the two reserved lists, the group or the tone.
        ceClearList(out, ActionField::Reserved1);
        ceClearList(out, ActionField::Reserved2);
        out.setInt32(ActionField::Group, -1);
        out.setInt32(ActionField::Tone, 1);
    });
}

const auto NoDefaults = [](RecordBuffer&) {};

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

// Entries of the zone lists in the layout that stored fractions.
constexpr int32_t FractionZoneEntries = 101;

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
                                     for (int32_t i = 0; i < FractionZoneEntries; ++i) {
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

namespace OA = OldCEFields::Action;
namespace OD = OldCEFields::Disable;
namespace OT = OldCEFields::Test;
using OldCEFields::OffsetOf;

bool convert::TVAction::ConvertFrom44924(const std::string& path)
{
    return convertActions(path, OldLayout::Action44924, OA::Fields44924);
}
bool convert::TVAction::ConvertFrom51324(const std::string& path)
{
    return convertActions(path, OldLayout::Action51324, OA::Fields51324);
}
bool convert::TVAction::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, OldLayout::Action44924, OffsetOf(OA::Fields44924, ActionField::Deleted),
                              {OffsetOf(OA::Fields44924, ActionField::InZones),
                               OffsetOf(OA::Fields44924, ActionField::OutZones)});
}

bool convert::TDisable::ConvertFrom63204(const std::string& path)
{
    return convertEntries(path, OldLayout::Disable63204, DisableRecordSize, OD::Fields63204, NoDefaults);
}
bool convert::TDisable::ConvertFrom66404(const std::string& path)
{
    return convertEntries(path, OldLayout::Disable66404, DisableRecordSize, OD::Fields66404, NoDefaults);
}
bool convert::TDisable::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, OldLayout::Disable63204, OffsetOf(OD::Fields63204, DisableField::Deleted),
                              {OffsetOf(OD::Fields63204, DisableField::DisZones)});
}

bool convert::TTest::ConvertFrom24521(const std::string& path)
{
    return convertEntries(path, OldLayout::Test24521, TestRecordSize, OT::Fields24521, NoDefaults);
}
bool convert::TTest::ConvertFrom27721(const std::string& path)
{
    return convertEntries(path, OldLayout::Test27721, TestRecordSize, OT::Fields27721, NoDefaults);
}
bool convert::TTest::ScaleZoneFractions(const std::string& path)
{
    return scaleZoneFractions(path, OldLayout::Test24521, OffsetOf(OT::Fields24521, TestField::Deleted),
                              {OffsetOf(OT::Fields24521, TestField::TestZones)});
}

} // namespace corvex
