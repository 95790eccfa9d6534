#pragma once
// Field offsets of the older panel-family record layouts that projects of earlier versions
// hold. They describe files already written, so they are frozen: a change to the current
// layouts (model/*Fields.h) never moves them. The converters read the older records through
// these names only, and check with static_assert each place where they rely on the current
// layout still matching an older one.

#include <cstddef>

#include "model/ConvertRecords.h"
#include "model/RecordField.h"
#include "model/SubDevFields.h"

namespace corvex::OldFields {

// Every older panel layout begins with the same 155 bytes (names, address, protocol, codes,
// sounder pattern, counts); the event mask tables (64 uint16 each) follow them.
namespace Node {
inline constexpr std::size_t CommonBlock = 155;
inline constexpr std::size_t SounderPattern = 147;   // int16, used otherwise by 809 and 823
inline constexpr std::size_t EventMasks = 155;
inline constexpr std::size_t EventMaskTableBytes = 128;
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
} // namespace Node823

// 838 bytes: the current record's first 836 bytes, then graphics and the loops offset.
namespace Node838 {
inline constexpr std::size_t SharedBytes = 836;      // up to and with the modem byte
inline constexpr std::size_t GraphicsFitted = 836;   // byte
inline constexpr std::size_t LoopsOffset = 837;      // byte
static_assert(LoopsOffset + 1 == OldLayout::Node838);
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
} // namespace Node1102

// 51 bytes: the current loop record's first 51.
namespace Loop51 {
inline constexpr std::size_t SharedBytes = 51;
} // namespace Loop51

// 29 bytes: a 16-bit first sub-device.
namespace Device29 {
inline constexpr std::size_t SharedBytes = 8;        // own index .. catalog type
inline constexpr std::size_t FirstSubDevice = 8;     // uint16
inline constexpr std::size_t HasBaseSounder = 10;    // byte, then link, deleted, reserved
inline constexpr std::size_t TailBytes = 19;
static_assert(HasBaseSounder + TailBytes == OldLayout::Device29);
} // namespace Device29

// A field of an older layout: the current field it holds, at the older layout's own offset
// and size.
struct OldField {
    const RecordField* Now;
    std::size_t Offset;
    std::size_t Size;
};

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
// The fields cover the older record end to end.
constexpr bool Packed()
{
    std::size_t at = 0;
    for (const OldField& field : Fields) {
        if (field.Offset != at)
            return false;
        at += field.Size;
    }
    return at == OldLayout::SubDev103;
}
static_assert(Packed());
} // namespace SubDev103

// 23 bytes: no module type.
namespace IOMod23 {
inline constexpr std::size_t SharedBytes = 22;
inline constexpr std::size_t Deleted = 22;           // byte
} // namespace IOMod23

// The older I/O channel and local-I/O records share their first 63 bytes with the current
// ones; the three newer follows bytes come after them.
namespace IO {
inline constexpr std::size_t SharedBytes = 63;
inline constexpr std::size_t FollowsEvacuate = 58;   // byte
} // namespace IO

// 88 bytes.
namespace IOChan88 {
inline constexpr std::size_t AfterFollows = 63;      // reserved, stage delays, mimic LED, output type
inline constexpr std::size_t AfterFollowsBytes = 22;
inline constexpr std::size_t RepeaterFitted = 86;    // 2 bytes; 85 is not read
static_assert(RepeaterFitted + 2 == OldLayout::IOChan88);
} // namespace IOChan88

// 90 bytes.
namespace LIO90 {
inline constexpr std::size_t ActionMessage = 52;     // int16
inline constexpr std::size_t AfterFollows = 63;
inline constexpr std::size_t AfterFollowsBytes = 27;
static_assert(AfterFollows + AfterFollowsBytes == OldLayout::LIO90);
} // namespace LIO90

} // namespace corvex::OldFields
