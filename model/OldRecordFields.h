#pragma once
// The fields of the older panel-family record layouts that projects of earlier versions hold.
// They describe files already written, so they are frozen: a change to the current layouts
// (model/*Fields.h) never moves them. Each list gives its fields' sizes in order and their
// offsets follow from the sizes (LayOut), so a field found missing from a list is one line
// inserted there. The converters read the older records through these lists only, and check
// with static_assert each place where they rely on the current layout still matching an older
// one.

#include <cstddef>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "model/ConvertRecords.h"
#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/RecordField.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"

namespace corvex::OldFields {

// Bytes of an older layout that no current field takes over: they are not converted.
inline constexpr RecordField NotKept{0, FieldType::Bytes, 0, "Not kept"};
// Bytes an older layout kept reserved. The list says by number where they went in the current
// record when it was frozen (ReservedTo), never by naming a current reserved block: a field
// later given some of those bytes needs no edit of a frozen list, and the conversion copies
// only the bytes the current record still reserves, so an older file's reserved byte never
// becomes a new field's value (the field takes its entry's default, as any field the older
// layout lacks).
inline constexpr RecordField ReservedThen{0, FieldType::Bytes, 0, "Reserved then"};

// A field of an older layout: the current field it holds (NotKept for none), at the older
// layout's own offset and size, never the current layout's; for reserved bytes (ReservedThen),
// where in the current record they are carried to.
struct OldField {
    const RecordField* Now;
    std::size_t Offset;
    std::size_t Size;
    std::size_t To = 0;
};

// Whether the bytes an older field holds go to a current field of their own (not reserved
// bytes, not bytes left behind).
constexpr bool NamesAField(const OldField& field)
{
    return field.Now != &NotKept && field.Now != &ReservedThen;
}

// True when the fields, in order, cover an older record of `size` bytes end to end.
constexpr bool CoversLayout(std::span<const OldField> fields, std::size_t size)
{
    return FieldsCoverLayout(fields.data(), fields.size(), size);
}

// Whether a field of a current layout is a reserved block: bytes no value names, kept as they
// are, which a field added later takes its bytes from.
inline bool IsReservedBlock(const RecordField& field)
{
    return field.Type == FieldType::Bytes && std::string_view(field.Caption) == "Reserved";
}

// Whether byte `at` of a current record whose fields are `current` (in record order) lies in
// one of its reserved blocks.
inline bool ReservedNow(std::span<const RecordField* const> current, std::size_t at)
{
    for (const RecordField* field : current)
        if (at >= field->Offset && at < field->End())
            return IsReservedBlock(*field);
    return false;
}

// Copies an older record's reserved bytes to where they went, each byte only while the current
// record (`current`) still reserves its place.
[[nodiscard]] inline bool CopyReservedBytes(RecordBuffer& out, const RecordBuffer& old, const OldField& field,
                                            std::span<const RecordField* const> current)
{
    if (!old.fits(field.Offset, field.Size) || !out.fits(field.To, field.Size))
        return false;
    for (std::size_t i = 0; i < field.Size; ++i)
        if (ReservedNow(current, field.To + i))
            out.setByte(field.To + i, old.getByte(field.Offset + i));
    return true;
}

// Copies an older record's field into its current field. A field of the same size is copied
// whole; a different size refuses the conversion (the layouts no longer agree).
[[nodiscard]] inline bool CopyOldField(RecordBuffer& out, const RecordBuffer& old, const OldField& field,
                                       std::span<const RecordField* const> current)
{
    if (field.Now == &NotKept)
        return old.fits(field.Offset, field.Size);
    if (field.Now == &ReservedThen)
        return CopyReservedBytes(out, old, field, current);
    const RecordField& now = *field.Now;
    return field.Size == now.Size && copyRecordBytes(out, now.Offset, old, field.Offset, field.Size);
}

// Every field of an older layout, each to its current field's own place, and its reserved bytes
// to the current record's reserved bytes at their place (`current`: the current record's fields
// in record order): a field added to the current layout moves none of them onto another, and
// the fields the older layout lacks stay as the new record has them. The field `except` is
// converted by the caller (a value that widens).
[[nodiscard]] inline bool CopyOldFields(RecordBuffer& out, const RecordBuffer& old, std::span<const OldField> fields,
                                        std::span<const RecordField* const> current,
                                        const RecordField* except = nullptr)
{
    for (const OldField& field : fields)
        if ((!except || field.Now != except) && !CopyOldField(out, old, field, current))
            return false;
    return true;
}

// Whether an older layout holds any byte of the current field `field` (which may be a part of a
// current block, as each tone is of the tones' block).
constexpr bool HoldsField(std::span<const OldField> fields, const RecordField& field)
{
    for (const OldField& old : fields)
        if (NamesAField(old) && old.Now->Offset < field.End() && field.Offset < old.Now->End())
            return true;
    return false;
}

// Gives each number field of `entries` that the older layout lacks its entry's default, the
// value the open's full check puts back: left at 0 where 0 is out of range, the check would put
// it back and list it as a change beside the upgrade, for a value the user never had.
inline void SetLackedDefaults(RecordBuffer& out, std::span<const OldField> fields,
                              std::span<const RecordField* const> entries)
{
    for (const RecordField* field : entries)
        if (field->IsNumber() && field->Type != FieldType::Single && !HoldsField(fields, *field))
            WriteNumber(out, *field, field->Default);
}

// An older record into a current one: the fields the older layout lacks take their entries'
// defaults (`all`: the record's every field in record order; `more`: any list of parts of its
// blocks that the check reads, such as its `PutBackOnOpen`), then every older field goes to its
// own place and the reserved bytes to the reserved bytes still there.
template <class... More>
[[nodiscard]] bool ConvertOldRecord(RecordBuffer& out, const RecordBuffer& old, std::span<const OldField> fields,
                                    const RecordField* except, std::span<const RecordField* const> all,
                                    const More&... more)
{
    SetLackedDefaults(out, fields, all);
    (SetLackedDefaults(out, fields, std::span<const RecordField* const>(more)), ...);
    return CopyOldFields(out, old, fields, all, except);
}

// A field of an older layout as the list of that layout writes it: the current field it holds
// (NotKept for none) and its size in the older record. Its offset follows from the sizes of the
// fields before it (LayOut), so a field found missing from a list is one line inserted there.
struct OldSlot {
    const RecordField* Now;
    std::size_t Size;
    std::size_t To = 0;
};

// `size` reserved bytes of an older layout, carried to byte `to` of the current record.
constexpr OldSlot ReservedTo(std::size_t to, std::size_t size)
{
    return {&ReservedThen, size, to};
}

// The runs of slots of an older layout, in order from its first byte, laid out end to end.
template <std::size_t... N>
constexpr std::array<OldField, (N + ...)> LayOut(const std::array<OldSlot, N>&... runs)
{
    std::array<OldField, (N + ...)> all{};
    std::size_t at = 0;
    std::size_t offset = 0;
    auto lay = [&](const auto& run) {
        for (const OldSlot& slot : run) {
            all[at++] = OldField{slot.Now, offset, slot.Size, slot.To};
            offset += slot.Size;
        }
    };
    (lay(runs), ...);
    return all;
}

// Where an older layout holds the current field `now` (its first byte there). The field is
// found by its place in the current record, not its address: the sanitizers' build cannot
// compare the addresses of two objects in a constant expression.
constexpr std::size_t OffsetIn(std::span<const OldField> fields, const RecordField& now)
{
    for (const OldField& field : fields)
        if (field.Now->Size != 0 && field.Now->Offset == now.Offset && field.Now->Size == now.Size)
            return field.Offset;
    throw "the older layout does not hold this field";
}

// True when every field named is one of the current record's fields (`all`) or a run of them, each at most once
// (checked by the tests: the compiler cannot compare these addresses in a constant expression).
constexpr bool NamesCurrentFields(std::span<const OldField> fields, std::span<const RecordField* const> all)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!NamesAField(fields[i]))
            continue;
        // The field itself, or a block the current record names field by field (the 28 day and
        // night times, the dialer's line flags and formats).
        bool starts = false, ends = false;
        for (const RecordField* field : all) {
            starts = starts || field == fields[i].Now || field->Offset == fields[i].Now->Offset;
            ends = ends || field == fields[i].Now || field->End() == fields[i].Now->End();
        }
        if (!starts || !ends)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (fields[j].Now == fields[i].Now)
                return false;
    }
    return true;
}

// Every older panel layout begins with the same 155 bytes (names, address, protocol, codes,
// sounder pattern, counts); the event mask tables (64 uint16 each) follow them.
namespace Node {
inline constexpr std::size_t EventMaskTableBytes = 128;
namespace F = NodeField;
// The fields before the word at 147, which 809 and 823 did not use as the sounder pattern.
inline constexpr std::array<OldSlot, 15> FirstFields{{
    {&F::OwnNumber, 2},          {&F::Name, 16},              {&F::LocationText, 41},
    {&F::NetworkAddress, 2},     {&F::Protocol, 1},           {&F::Modified, 8},
    {&F::OldDayNightTimes, 56},  {&F::CalibrationHour, 2},    {&F::CalibrationMinute, 2},
    {&F::DefaultVolume, 2},      {&F::SoundersDelayed, 2},    {&F::RingingMode, 2},
    {&F::Level2Code, 5},         {&F::Level3Code, 5},         {&F::IntrinsicallySafe, 1},
}};
inline constexpr std::array<OldSlot, 1> Pattern{{{&F::SounderPattern, 2}}};
inline constexpr std::array<OldSlot, 1> NoPattern{{{&NotKept, 2}}};
// The three counts and the five event mask tables.
inline constexpr std::array<OldSlot, 4> CountsAndMasks{{
    {&F::LoopCount, 2}, {&F::IOModuleCount, 2}, {&F::PointsInUse, 2}, {&F::EventMasks, 5 * EventMaskTableBytes},
}};
// 838 and 1102 hold the current record's fields from the tones to the modem byte in place.
inline constexpr std::array<OldSlot, 9> TonesToModem{{
    {&F::FireTone, 2},           {&F::OtherTones, 12},        {&F::Deleted, 1},
    {&F::ModemNumber, 17},       {&F::FirstZoneLed, 2},       {&F::ZoneIndicatorSetting, 2},
    {&F::FirstLoopNumber, 2},    {&F::AlarmVerification, 2},  {&F::ModemFitted, 1},
}};
// Where the older layouts hold the sounder pattern word and the event mask tables.
inline constexpr auto Common = LayOut(FirstFields, Pattern, CountsAndMasks);
inline constexpr std::size_t SounderPattern = OffsetIn(Common, F::SounderPattern); // int16, used otherwise by 809 and 823
inline constexpr std::size_t EventMasks = OffsetIn(Common, F::EventMasks);
inline constexpr std::size_t CommonBlock = EventMasks;
static_assert(SounderPattern == 147 && EventMasks == 155);
} // namespace Node

// 169 bytes: no event mask tables.
namespace Node169 {
inline constexpr std::size_t Deleted = Node::CommonBlock; // byte, then five int16 and three bytes
inline constexpr std::size_t TailBytes = 14;         // Deleted .. LoopsOffset
static_assert(Deleted + TailBytes == OldLayout::Node169);
} // namespace Node169

// 681 bytes: four event mask tables.
namespace Node681 {
inline constexpr std::size_t Deleted = Node::EventMasks + 4 * Node::EventMaskTableBytes;
inline constexpr std::size_t TailBytes = 14;
static_assert(Deleted + TailBytes == OldLayout::Node681);
} // namespace Node681

// 809 bytes: five event mask tables.
namespace Node809 {
namespace F = NodeField;
// The word at 147 was not yet the sounder pattern, and the words and bytes between the
// indicator settings and the loops offset are not taken over.
inline constexpr auto Fields = LayOut(Node::FirstFields, Node::NoPattern, Node::CountsAndMasks,
                                      std::array<OldSlot, 6>{{
    {&F::Deleted, 1},            {&NotKept, 2},               {&F::FirstZoneLed, 2},
    {&F::ZoneIndicatorSetting, 2}, {&NotKept, 6},             {&F::LoopsOffset, 1},
}});
static_assert(CoversLayout(Fields, OldLayout::Node809));
inline constexpr std::size_t Deleted = OffsetIn(Fields, F::Deleted); // byte
inline constexpr std::size_t FirstZoneLed = OffsetIn(Fields, F::FirstZoneLed); // uint16
inline constexpr std::size_t ZoneIndicatorSetting = OffsetIn(Fields, F::ZoneIndicatorSetting); // uint16
inline constexpr std::size_t LoopsOffset = OffsetIn(Fields, F::LoopsOffset); // byte
static_assert(Node::EventMasks + 5 * Node::EventMaskTableBytes == Deleted);
} // namespace Node809

// 823 bytes: five tables, then the seven tones.
namespace Node823 {
namespace F = NodeField;
// As 809, with the seven tones before the deleted byte; the last byte is not the loops offset.
inline constexpr auto Fields = LayOut(Node::FirstFields, Node::NoPattern, Node::CountsAndMasks,
                                      std::array<OldSlot, 7>{{
    {&F::FireTone, 2},           {&F::OtherTones, 12},        {&F::Deleted, 1},
    {&NotKept, 2},               {&F::FirstZoneLed, 2},       {&F::ZoneIndicatorSetting, 2},
    {&NotKept, 7},
}});
static_assert(CoversLayout(Fields, OldLayout::Node823));
inline constexpr std::size_t ToneCount = 7;          // the fire tone and six others, int16 each
static_assert(OffsetIn(Fields, F::Deleted) - OffsetIn(Fields, F::FireTone) == 2 * ToneCount);
} // namespace Node823

// 838 bytes: the current record's first 836 bytes, then graphics and the loops offset.
namespace Node838 {
namespace F = NodeField;
inline constexpr auto Fields = LayOut(Node::FirstFields, Node::Pattern, Node::CountsAndMasks, Node::TonesToModem,
                                      std::array<OldSlot, 2>{{
    {&F::GraphicsFitted, 1},     {&F::LoopsOffset, 1},
}});
static_assert(CoversLayout(Fields, OldLayout::Node838));
} // namespace Node838

// 1102 bytes: the current record's first 969 bytes; no dialer formats.
namespace Node1102 {
namespace F = NodeField;
// The 24 bytes after the dialer accounts, the five after the class-B nodes and the last eight
// are not taken over.
inline constexpr auto Fields = LayOut(Node::FirstFields, Node::Pattern, Node::CountsAndMasks, Node::TonesToModem,
                                      std::array<OldSlot, 15>{{
    {&F::DialerFitted, 1},       {&F::GraphicsFitted, 1},     {&F::LoopsOffset, 1},
    {&F::DialerPhones, 100},     {&F::DialerLineMonitoring, 2}, {&F::DialerAccounts, 28},
    {&NotKept, 24},              {&F::VirtualNodeHost, 4},    {&F::ClassBFirst, 4},
    {&F::ClassBLast, 4},         {&NotKept, 5},               ReservedTo(1009, 65),
    ReservedTo(1074, 17),        {&F::AcFailDelay, 2},        {&NotKept, 8},
}});
static_assert(CoversLayout(Fields, OldLayout::Node1102));
} // namespace Node1102

// 51 bytes: the current loop record's first 51.
namespace Loop51 {
namespace F = LoopField;
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnNumber, 2},          {&F::NodeRecord, 2},         {&F::LoopNumber, 2},
    {&F::Name, 41},              {&F::DeviceCount, 2},        {&F::Protocol, 1},
    {&F::Deleted, 1},
}));
static_assert(CoversLayout(Fields, OldLayout::Loop51));
} // namespace Loop51

// 29 bytes: a 16-bit first sub-device.
namespace Device29 {
namespace F = DeviceField;
// The first sub-device is 16-bit here and widens (not a byte copy): it is converted by number.
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnNumber, 2},          {&F::LoopRecord, 2},         {&F::CatalogType, 2},
    {&F::Address, 2},            {&F::FirstSubDevice, 2},     {&F::HasBaseSounder, 1},
    {&F::BaseSounderIndex, 2},   {&F::Deleted, 1},            ReservedTo(16, 15),
}));
static_assert(CoversLayout(Fields, OldLayout::Device29));
inline constexpr std::size_t FirstSubDevice = OffsetIn(Fields, F::FirstSubDevice); // uint16
} // namespace Device29

// 103 bytes: no follows Alert, technical alarm or security bytes. Every field it has, in its
// order; a field of the current layout not listed here is one this layout lacks.
namespace SubDev103 {
namespace F = SubDevField;
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnIndex, 4},           {&F::DeviceIndex, 2},        {&F::Zone, 2},
    {&F::SubAddress, 2},         {&F::LocationText, 41},      {&F::Kind, 2},
    {&F::InputAction, 2},        {&F::ActionMessage, 2},      {&F::InputDelay, 2},
    {&F::LedFlash, 1},           {&F::Latching, 1},           {&F::BypassOrDelayed, 1},
    {&F::ShowPreAlarm, 1},       {&F::FollowsEvacuate, 1},    {&F::FollowsFire, 1},
    {&F::Silenceable, 1},        {&F::FollowsPreAlarm, 1},    {&F::FollowsFault, 1},
    {&F::Pulsed, 1},             {&F::PulseTime, 2},          {&F::FirstStageDelay, 4},
    {&F::SecondStageDelay, 4},   {&F::DaySensitivity, 2},     {&F::NightSensitivity, 2},
    {&F::DayMode, 2},            {&F::NightMode, 2},          {&F::ExtraOption, 2},
    {&F::Deleted, 1},            {&F::OutputType, 2},         {&F::DeviceVariant, 2},
    ReservedTo(97, 6),           {&F::LinkFlag, 1},           {&F::DayNightSwitching, 1},
    {&F::Resettable, 1},
}));
static_assert(CoversLayout(Fields, OldLayout::SubDev103));
inline constexpr std::size_t FollowsEvacuate = OffsetIn(Fields, F::FollowsEvacuate); // byte
} // namespace SubDev103

// 23 bytes: no module type.
namespace IOMod23 {
namespace F = IOModField;
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnNumber, 2},          {&F::NodeNumber, 2},         {&F::Name, 16},
    {&F::IOAddress, 2},          {&F::Deleted, 1},
}));
static_assert(CoversLayout(Fields, OldLayout::IOMod23));
} // namespace IOMod23

// 88 bytes.
namespace IOChan88 {
namespace F = IOChanField;
// The three newer follows bytes come after the first 63; byte 85 is not taken over (the
// not-fitted byte starts at 0).
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnNumber, 2},          {&F::ModuleNumber, 2},       {&F::Zone, 2},
    {&F::Name, 41},              {&F::ChannelNumber, 2},      {&F::Direction, 1},
    {&F::InputAction, 2},        {&F::ActionMessage, 2},      {&F::InputDelay, 2},
    {&F::Latching, 1},           {&F::BypassOutputDelays, 1}, {&F::FollowsEvacuate, 1},
    {&F::FollowsFire, 1},        {&F::Silenceable, 1},        {&F::FollowsPreAlarm, 1},
    {&F::FollowsFault, 1},       ReservedTo(66, 1),           {&F::ReportFailureDelay, 2}, {&F::FirstStageDelay, 4},
    {&F::SecondStageDelay, 4},   ReservedTo(77, 1),           {&F::MimicLedMode, 2},
    {&F::OutputType, 2},         ReservedTo(82, 6),           {&NotKept, 1},
    {&F::RepeaterFitted, 1},     ReservedTo(90, 1),
}));
static_assert(CoversLayout(Fields, OldLayout::IOChan88));
} // namespace IOChan88

// 90 bytes.
namespace LIO90 {
namespace F = LIOField;
inline constexpr auto Fields = LayOut(std::to_array<OldSlot>({
    {&F::OwnNumber, 2},          {&F::NodeNumber, 2},         {&F::Zone, 2},
    {&F::Text, 41},              {&F::ChannelType, 2},        {&F::Direction, 1},
    {&F::InputAction, 2},        {&F::ActionMessage, 2},      {&F::InputDelay, 2},
    {&F::Latching, 1},           {&F::BypassOutputDelays, 1}, {&F::FollowsEvacuate, 1},
    {&F::FollowsFire, 1},        {&F::Silenceable, 1},        {&F::FollowsPreAlarm, 1},
    {&F::FollowsFault, 1},       ReservedTo(66, 1),           {&F::ReportFailureDelay, 2}, {&F::FirstStageDelay, 4},
    {&F::SecondStageDelay, 4},   {&F::OutputMode, 2},         ReservedTo(79, 3),
    {&F::OutputType, 2},         ReservedTo(84, 2),           {&F::ZoneIndicator, 2},
    {&F::ZoneIndicator2, 2},     {&F::AcFailureReport, 1},    ReservedTo(91, 1),
    {&F::Resettable, 1},
}));
static_assert(CoversLayout(Fields, OldLayout::LIO90));
inline constexpr std::size_t ActionMessage = OffsetIn(Fields, F::ActionMessage); // int16
} // namespace LIO90

// The older I/O channel and local-I/O records share their first 63 bytes with the current
// ones; the three newer follows bytes come after them.
namespace IO {
inline constexpr std::size_t SharedBytes = 63;
inline constexpr std::size_t FollowsEvacuate = OffsetIn(IOChan88::Fields, IOChanField::FollowsEvacuate); // byte
static_assert(FollowsEvacuate == OffsetIn(LIO90::Fields, LIOField::FollowsEvacuate));
} // namespace IO

} // namespace corvex::OldFields
