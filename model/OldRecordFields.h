#pragma once
// Field offsets of the older panel-family record layouts that projects of earlier versions
// hold. They describe files already written, so they are frozen: a change to the current
// layouts (model/*Fields.h) never moves them. The converters read the older records through
// these names only, and check with static_assert each place where they rely on the current
// layout still matching an older one.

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

// A field of an older layout: the current field it holds (NotKept for none), at the older
// layout's own offset and size. The offsets are literal: they describe files already
// written, never the current layout.
struct OldField {
    const RecordField* Now;
    std::size_t Offset;
    std::size_t Size;
};

// True when the fields, in order, cover an older record of `size` bytes end to end.
constexpr bool CoversLayout(std::span<const OldField> fields, std::size_t size)
{
    return FieldsCoverLayout(fields.data(), fields.size(), size);
}

// Whether a field is a reserved block: a field added to the current layout takes its bytes
// from the block's front, so an older record's block keeps its tail in place.
inline bool IsReservedBlock(const RecordField& field)
{
    return field.Type == FieldType::Bytes && std::string_view(field.Caption) == "Reserved";
}

// Copies an older record's field into its current field. A field of the same size is copied
// whole; a different size refuses the conversion (the layouts no longer agree), except for a
// reserved block, whose tail keeps its place before the fields that follow.
[[nodiscard]] inline bool CopyOldField(RecordBuffer& out, const RecordBuffer& old, const OldField& field)
{
    if (field.Now == &NotKept)
        return old.fits(field.Offset, field.Size);
    const RecordField& now = *field.Now;
    if (!IsReservedBlock(now))
        return field.Size == now.Size && copyRecordBytes(out, now.Offset, old, field.Offset, field.Size);
    const std::size_t kept = std::min(field.Size, now.Size);
    return copyRecordBytes(out, now.End() - kept, old, field.Offset + field.Size - kept, kept);
}

// Every field of an older layout, each to its current field's own place: a field added to
// the current layout moves none of them onto another, and the fields the older layout lacks
// stay as the new record has them. The field `except` is converted by the caller (a value that
// widens).
[[nodiscard]] inline bool CopyOldFields(RecordBuffer& out, const RecordBuffer& old, std::span<const OldField> fields,
                   const RecordField* except = nullptr)
{
    for (const OldField& field : fields)
        if ((!except || field.Now != except) && !CopyOldField(out, old, field))
            return false;
    return true;
}

// Whether an older layout holds any byte of the current field `field` (which may be a part of a
// current block, as each tone is of the tones' block).
constexpr bool HoldsField(std::span<const OldField> fields, const RecordField& field)
{
    for (const OldField& old : fields)
        if (old.Now != &NotKept && old.Now->Offset < field.End() && field.Offset < old.Now->End())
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
// defaults (`entries`: the record's `All`, and any list of parts of its blocks that the check
// reads, such as its `PutBackOnOpen`), then every older field goes to its own place.
template <class... Entries>
[[nodiscard]] bool ConvertOldRecord(RecordBuffer& out, const RecordBuffer& old, std::span<const OldField> fields,
                                    const RecordField* except, const Entries&... entries)
{
    (SetLackedDefaults(out, fields, std::span<const RecordField* const>(entries)), ...);
    return CopyOldFields(out, old, fields, except);
}

// The runs of fields several older layouts share, joined into one layout.
template <std::size_t... N>
constexpr std::array<OldField, (N + ...)> JoinFields(const std::array<OldField, N>&... runs)
{
    std::array<OldField, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(runs.begin(), runs.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return all;
}

// True when every field named is one of the current record's fields (`all`), each at most once
// (checked by the tests: the compiler cannot compare these addresses in a constant expression).
constexpr bool NamesCurrentFields(std::span<const OldField> fields, std::span<const RecordField* const> all)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].Now == &NotKept)
            continue;
        bool found = false;
        for (const RecordField* field : all)
            found = found || field == fields[i].Now;
        if (!found)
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
inline constexpr std::size_t CommonBlock = 155;
inline constexpr std::size_t SounderPattern = 147;   // int16, used otherwise by 809 and 823
inline constexpr std::size_t EventMasks = 155;
inline constexpr std::size_t EventMaskTableBytes = 128;
namespace F = NodeField;
// The fields before the word at 147, which 809 and 823 did not use as the sounder pattern.
inline constexpr std::array<OldField, 15> FirstFields{{
    {&F::OwnNumber, 0, 2},        {&F::Name, 2, 16},            {&F::LocationText, 18, 41},
    {&F::NetworkAddress, 59, 2},  {&F::Protocol, 61, 1},        {&F::Modified, 62, 8},
    {&F::OldDayNightTimes, 70, 56}, {&F::CalibrationHour, 126, 2}, {&F::CalibrationMinute, 128, 2},
    {&F::DefaultVolume, 130, 2},  {&F::SoundersDelayed, 132, 2}, {&F::RingingMode, 134, 2},
    {&F::Level2Code, 136, 5},     {&F::Level3Code, 141, 5},     {&F::IntrinsicallySafe, 146, 1},
}};
inline constexpr std::array<OldField, 1> Pattern{{{&F::SounderPattern, SounderPattern, 2}}};
inline constexpr std::array<OldField, 1> NoPattern{{{&NotKept, SounderPattern, 2}}};
// The three counts and the five event mask tables.
inline constexpr std::array<OldField, 4> CountsAndMasks{{
    {&F::LoopCount, 149, 2}, {&F::IOModuleCount, 151, 2}, {&F::PointsInUse, 153, 2}, {&F::EventMasks, EventMasks, 640},
}};
// 838 and 1102 hold the current record's fields from the tones to the modem byte in place.
inline constexpr std::array<OldField, 9> TonesToModem{{
    {&F::FireTone, 795, 2},         {&F::OtherTones, 797, 12},    {&F::Deleted, 809, 1},
    {&F::ModemNumber, 810, 17},     {&F::FirstZoneLed, 827, 2},   {&F::ZoneIndicatorSetting, 829, 2},
    {&F::FirstLoopNumber, 831, 2},  {&F::AlarmVerification, 833, 2}, {&F::ModemFitted, 835, 1},
}};
} // namespace Node

// 169 bytes: no event mask tables.
namespace Node169 {
inline constexpr std::size_t Deleted = 155;          // byte, then five int16 and three bytes
inline constexpr std::size_t TailBytes = 14;         // Deleted .. LoopsOffset
static_assert(Deleted + TailBytes == OldLayout::Node169);
} // namespace Node169

// 681 bytes: four event mask tables.
namespace Node681 {
inline constexpr std::size_t Deleted = 667;
inline constexpr std::size_t TailBytes = 14;
static_assert(Node::EventMasks + 4 * Node::EventMaskTableBytes == Deleted);
static_assert(Deleted + TailBytes == OldLayout::Node681);
} // namespace Node681

// 809 bytes: five event mask tables.
namespace Node809 {
inline constexpr std::size_t Deleted = 795;          // byte
inline constexpr std::size_t FirstZoneLed = 798;     // uint16
inline constexpr std::size_t ZoneIndicatorSetting = 800; // uint16
inline constexpr std::size_t LoopsOffset = 808;      // byte
static_assert(Node::EventMasks + 5 * Node::EventMaskTableBytes == Deleted);
static_assert(LoopsOffset + 1 == OldLayout::Node809);
namespace F = NodeField;
// The word at 147 was not yet the sounder pattern, and the words and bytes between the
// indicator settings and the loops offset are not taken over.
inline constexpr auto Fields = JoinFields(Node::FirstFields, Node::NoPattern, Node::CountsAndMasks,
                                          std::array<OldField, 6>{{
    {&F::Deleted, Deleted, 1},  {&NotKept, 796, 2},   {&F::FirstZoneLed, FirstZoneLed, 2},
    {&F::ZoneIndicatorSetting, ZoneIndicatorSetting, 2},       {&NotKept, 802, 6}, {&F::LoopsOffset, LoopsOffset, 1},
}});
static_assert(CoversLayout(Fields, OldLayout::Node809));
} // namespace Node809

// 823 bytes: five tables, then the seven tones.
namespace Node823 {
inline constexpr std::size_t FireTone = 795;         // 7 x int16
inline constexpr std::size_t ToneCount = 7;
inline constexpr std::size_t Deleted = 809;          // byte
inline constexpr std::size_t FirstZoneLed = 812;     // uint16
inline constexpr std::size_t ZoneIndicatorSetting = 814; // uint16
static_assert(Node::EventMasks + 5 * Node::EventMaskTableBytes == FireTone);
static_assert(FireTone + 2 * ToneCount == Deleted);
namespace F = NodeField;
// As 809, with the seven tones before the deleted byte; the last byte is not the loops offset.
inline constexpr auto Fields = JoinFields(Node::FirstFields, Node::NoPattern, Node::CountsAndMasks,
                                          std::array<OldField, 7>{{
    {&F::FireTone, FireTone, 2}, {&F::OtherTones, 797, 12}, {&F::Deleted, Deleted, 1},      {&NotKept, 810, 2},
    {&F::FirstZoneLed, FirstZoneLed, 2}, {&F::ZoneIndicatorSetting, ZoneIndicatorSetting, 2}, {&NotKept, 816, 7},
}});
static_assert(CoversLayout(Fields, OldLayout::Node823));
} // namespace Node823

// 838 bytes: the current record's first 836 bytes, then graphics and the loops offset.
namespace Node838 {
inline constexpr std::size_t SharedBytes = 836;      // up to and with the modem byte
inline constexpr std::size_t GraphicsFitted = 836;   // byte
inline constexpr std::size_t LoopsOffset = 837;      // byte
static_assert(LoopsOffset + 1 == OldLayout::Node838);
namespace F = NodeField;
inline constexpr auto Fields = JoinFields(Node::FirstFields, Node::Pattern, Node::CountsAndMasks, Node::TonesToModem,
                                          std::array<OldField, 2>{{
    {&F::GraphicsFitted, GraphicsFitted, 1}, {&F::LoopsOffset, LoopsOffset, 1},
}});
static_assert(CoversLayout(Fields, OldLayout::Node838));
} // namespace Node838

// 1102 bytes: the current record's first 969 bytes; no dialer formats.
namespace Node1102 {
inline constexpr std::size_t SharedBytes = 969;
inline constexpr std::size_t VirtualNodeHost = 993;  // int32, then two int32 class-B nodes
inline constexpr std::size_t VirtualNodeBytes = 12;
inline constexpr std::size_t Reserved64 = 1010;     // string[64]
inline constexpr std::size_t Reserved16 = 1075;     // string[16]
inline constexpr std::size_t AcFailDelay = 1092;    // uint16
static_assert(Reserved64 + 65 == Reserved16 && Reserved16 + 17 == AcFailDelay);
static_assert(AcFailDelay + 2 + 8 == OldLayout::Node1102);
namespace F = NodeField;
// The 24 bytes after the dialer accounts, the five after the class-B nodes and the last eight
// are not taken over.
inline constexpr auto Fields = JoinFields(Node::FirstFields, Node::Pattern, Node::CountsAndMasks, Node::TonesToModem,
                                          std::array<OldField, 15>{{
    {&F::DialerFitted, 836, 1},         {&F::GraphicsFitted, 837, 1},      {&F::LoopsOffset, 838, 1},
    {&F::DialerPhones, 839, 100},       {&F::DialerLineMonitoring, 939, 2}, {&F::DialerAccounts, 941, 28},
    {&NotKept, 969, 24},                {&F::VirtualNodeHost, VirtualNodeHost, 4}, {&F::ClassBFirst, 997, 4},
    {&F::ClassBLast, 1001, 4},          {&NotKept, 1005, 5},                {&F::Reserved64, Reserved64, 65},
    {&F::Reserved16, Reserved16, 17},   {&F::AcFailDelay, AcFailDelay, 2},  {&NotKept, 1094, 8},
}});
static_assert(CoversLayout(Fields, OldLayout::Node1102));
} // namespace Node1102

// 51 bytes: the current loop record's first 51.
namespace Loop51 {
namespace F = LoopField;
inline constexpr OldField Fields[] = {
    {&F::OwnNumber, 0, 2}, {&F::NodeRecord, 2, 2}, {&F::LoopNumber, 4, 2}, {&F::Name, 6, 41},
    {&F::DeviceCount, 47, 2}, {&F::Protocol, 49, 1}, {&F::Deleted, 50, 1},
};
static_assert(CoversLayout(Fields, OldLayout::Loop51));
} // namespace Loop51

// 29 bytes: a 16-bit first sub-device.
namespace Device29 {
inline constexpr std::size_t SharedBytes = 8;        // own index .. catalog type
inline constexpr std::size_t FirstSubDevice = 8;     // uint16
inline constexpr std::size_t HasBaseSounder = 10;    // byte, then link, deleted, reserved
inline constexpr std::size_t TailBytes = 19;
static_assert(HasBaseSounder + TailBytes == OldLayout::Device29);
namespace F = DeviceField;
// The first sub-device is 16-bit here and widens (not a byte copy): it is converted by number.
inline constexpr OldField Fields[] = {
    {&F::OwnNumber, 0, 2},         {&F::LoopRecord, 2, 2},        {&F::CatalogType, 4, 2},
    {&F::Address, 6, 2},           {&F::FirstSubDevice, FirstSubDevice, 2}, {&F::HasBaseSounder, HasBaseSounder, 1},
    {&F::BaseSounderIndex, 11, 2}, {&F::Deleted, 13, 1},          {&F::Reserved, 14, 15},
};
static_assert(CoversLayout(Fields, OldLayout::Device29));
} // namespace Device29

// 103 bytes: no follows Alert, technical alarm or security bytes. Every field it has, in its
// order; a field of the current layout not listed here is one this layout lacks.
namespace SubDev103 {
namespace F = SubDevField;
inline constexpr std::size_t FollowsEvacuate = 63;   // byte
inline constexpr OldField Fields[] = {
    {&F::OwnIndex, 0, 4},          {&F::DeviceIndex, 4, 2},       {&F::Zone, 6, 2},
    {&F::SubAddress, 8, 2},        {&F::LocationText, 10, 41},    {&F::Kind, 51, 2},
    {&F::InputAction, 53, 2},      {&F::ActionMessage, 55, 2},    {&F::InputDelay, 57, 2},
    {&F::LedFlash, 59, 1},         {&F::Latching, 60, 1},         {&F::BypassOrDelayed, 61, 1},
    {&F::ShowPreAlarm, 62, 1},     {&F::FollowsEvacuate, FollowsEvacuate, 1}, {&F::FollowsFire, 64, 1},
    {&F::Silenceable, 65, 1},      {&F::FollowsPreAlarm, 66, 1},  {&F::FollowsFault, 67, 1},
    {&F::Pulsed, 68, 1},           {&F::PulseTime, 69, 2},        {&F::FirstStageDelay, 71, 4},
    {&F::SecondStageDelay, 75, 4}, {&F::DaySensitivity, 79, 2},   {&F::NightSensitivity, 81, 2},
    {&F::DayMode, 83, 2},          {&F::NightMode, 85, 2},        {&F::ExtraOption, 87, 2},
    {&F::Deleted, 89, 1},          {&F::OutputType, 90, 2},       {&F::DeviceVariant, 92, 2},
    {&F::Reserved, 94, 6},         {&F::LinkFlag, 100, 1},        {&F::DayNightSwitching, 101, 1},
    {&F::Resettable, 102, 1},
};
static_assert(CoversLayout(Fields, OldLayout::SubDev103));
} // namespace SubDev103

// 23 bytes: no module type.
namespace IOMod23 {
namespace F = IOModField;
inline constexpr OldField Fields[] = {
    {&F::OwnNumber, 0, 2}, {&F::NodeNumber, 2, 2}, {&F::Name, 4, 16}, {&F::IOAddress, 20, 2}, {&F::Deleted, 22, 1},
};
static_assert(CoversLayout(Fields, OldLayout::IOMod23));
} // namespace IOMod23

// The older I/O channel and local-I/O records share their first 63 bytes with the current
// ones; the three newer follows bytes come after them.
namespace IO {
inline constexpr std::size_t SharedBytes = 63;
inline constexpr std::size_t FollowsEvacuate = 58;   // byte
} // namespace IO

// 88 bytes.
namespace IOChan88 {
namespace F = IOChanField;
// The three newer follows bytes come after the first 63; byte 85 is not taken over (the
// not-fitted byte starts at 0).
inline constexpr OldField Fields[] = {
    {&F::OwnNumber, 0, 2},         {&F::ModuleNumber, 2, 2},     {&F::Zone, 4, 2},
    {&F::Name, 6, 41},             {&F::ChannelNumber, 47, 2},   {&F::Direction, 49, 1},
    {&F::InputAction, 50, 2},      {&F::ActionMessage, 52, 2},   {&F::InputDelay, 54, 2},
    {&F::Latching, 56, 1},         {&F::BypassOutputDelays, 57, 1}, {&F::FollowsEvacuate, IO::FollowsEvacuate, 1},
    {&F::FollowsFire, 59, 1},      {&F::Silenceable, 60, 1},     {&F::FollowsPreAlarm, 61, 1},
    {&F::FollowsFault, 62, 1},     {&F::Reserved66, 63, 3},      {&F::FirstStageDelay, 66, 4},
    {&F::SecondStageDelay, 70, 4}, {&F::Reserved77, 74, 1},      {&F::MimicLedMode, 75, 2},
    {&F::OutputType, 77, 2},       {&F::Reserved82, 79, 6},      {&NotKept, 85, 1},
    {&F::RepeaterFitted, 86, 1},   {&F::Reserved90, 87, 1},
};
static_assert(CoversLayout(Fields, OldLayout::IOChan88));
} // namespace IOChan88

// 90 bytes.
namespace LIO90 {
inline constexpr std::size_t ActionMessage = 52;     // int16
namespace F = LIOField;
inline constexpr OldField Fields[] = {
    {&F::OwnNumber, 0, 2},          {&F::NodeNumber, 2, 2},        {&F::Zone, 4, 2},
    {&F::Text, 6, 41},              {&F::ChannelType, 47, 2},      {&F::Direction, 49, 1},
    {&F::InputAction, 50, 2},       {&F::ActionMessage, ActionMessage, 2}, {&F::InputDelay, 54, 2},
    {&F::Latching, 56, 1},          {&F::BypassOutputDelays, 57, 1}, {&F::FollowsEvacuate, IO::FollowsEvacuate, 1},
    {&F::FollowsFire, 59, 1},       {&F::Silenceable, 60, 1},      {&F::FollowsPreAlarm, 61, 1},
    {&F::FollowsFault, 62, 1},      {&F::Reserved66, 63, 3},       {&F::FirstStageDelay, 66, 4},
    {&F::SecondStageDelay, 70, 4},  {&F::OutputMode, 74, 2},       {&F::Reserved79, 76, 3},
    {&F::OutputType, 79, 2},        {&F::Reserved84, 81, 2},       {&F::ZoneIndicator, 83, 2},
    {&F::ZoneIndicator2, 85, 2},    {&F::AcFailureReport, 87, 1},  {&F::Reserved91, 88, 1},
    {&F::Resettable, 89, 1},
};
static_assert(CoversLayout(Fields, OldLayout::LIO90));
} // namespace LIO90

} // namespace corvex::OldFields
