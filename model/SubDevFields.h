#pragma once
// The layout of a sub-device record: its size and the byte offset of every field. Apart from the
// sub-device table (model/VSubDev.h) so that adding a field rebuilds only the files that read
// sub-device fields by offset.

#include <cstddef>

namespace corvex {

// Sub-device record, 106 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t SubDevRecordSize = 106;

namespace SubDevField {
inline constexpr std::size_t OwnIndex = 0;          // int32, own index in the table
inline constexpr std::size_t DeviceIndex = 4;       // uint16, index of the owning device
inline constexpr std::size_t Zone = 6;              // int16
inline constexpr std::size_t SubAddress = 8;        // int16, 0..16
inline constexpr std::size_t LocationText = 10;     // string[40], length byte first
inline constexpr std::size_t Kind = 51;             // int16, 0 none .. 7 sounder
inline constexpr std::size_t InputAction = 53;      // int16, 1-based input function
inline constexpr std::size_t ActionMessage = 55;    // int16, action, or action + 7 above 12
inline constexpr std::size_t InputDelay = 57;       // int16, seconds
inline constexpr std::size_t LedFlash = 59;         // byte
inline constexpr std::size_t Latching = 60;         // byte
inline constexpr std::size_t BypassOrDelayed = 61;  // byte: inputs bypass delays, outputs delayed
inline constexpr std::size_t ShowPreAlarm = 62;     // byte
inline constexpr std::size_t FollowsEvacuate = 63;  // byte
inline constexpr std::size_t FollowsFire = 64;      // byte
inline constexpr std::size_t Silenceable = 65;      // byte
inline constexpr std::size_t FollowsPreAlarm = 66;  // byte
inline constexpr std::size_t FollowsFault = 67;     // byte
inline constexpr std::size_t FollowsAlert = 68;     // byte
inline constexpr std::size_t FollowsTechAlarm = 69; // byte
inline constexpr std::size_t FollowsSecurity = 70;  // byte
inline constexpr std::size_t Pulsed = 71;           // byte
inline constexpr std::size_t PulseTime = 72;        // int16, seconds
inline constexpr std::size_t FirstStageDelay = 74;  // single, minutes
inline constexpr std::size_t SecondStageDelay = 78; // single, minutes
inline constexpr std::size_t DaySensitivity = 82;   // int16
inline constexpr std::size_t NightSensitivity = 84; // int16
inline constexpr std::size_t DayMode = 86;          // int16: sensors day mode; sounders volume
inline constexpr std::size_t NightMode = 88;        // int16
inline constexpr std::size_t ExtraOption = 90;      // int16, 0..16
inline constexpr std::size_t Deleted = 92;          // byte
inline constexpr std::size_t DeviceVariant = 93;    // int16, 0..2
inline constexpr std::size_t OutputType = 95;       // int16
inline constexpr std::size_t Reserved = 97;         // 3 x int16
inline constexpr std::size_t LinkFlag = 103;        // byte
inline constexpr std::size_t DayNightSwitching = 104; // byte
inline constexpr std::size_t Resettable = 105;      // byte
inline constexpr std::size_t LocationTextCapacity = 40;
} // namespace SubDevField

static_assert(SubDevField::Resettable + 1 == SubDevRecordSize);
static_assert(SubDevField::LocationText + SubDevField::LocationTextCapacity + 1 == SubDevField::Kind);

} // namespace corvex
