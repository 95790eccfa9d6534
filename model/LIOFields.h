#pragma once
// The layout of a local I/O record (a panel's own inputs and outputs): its size and the byte
// offset of every field. Apart from the local I/O table (model/VLocalIO.h) so that adding a
// field rebuilds only the files that read local I/O fields by offset.

#include <cstddef>
#include <cstdint>

namespace corvex {

inline constexpr std::size_t LIORecordSize = 93;
// Channel types 0..9 are inputs, 10..24 outputs.
inline constexpr int32_t LIOChannelTypeCount = 25;
inline constexpr int32_t LIOFirstOutputType = 10;

// Byte layout of a local-I/O record (little-endian, fields packed end to end).
namespace LIOField {
inline constexpr std::size_t OwnNumber = 0;           // uint16
inline constexpr std::size_t NodeNumber = 2;          // uint16
inline constexpr std::size_t Zone = 4;                // int16
inline constexpr std::size_t Text = 6;                // string[40]: length byte + 40
inline constexpr std::size_t TextCapacity = 40;
inline constexpr std::size_t ChannelType = 47;        // int16, 0..24
inline constexpr std::size_t Direction = 49;          // byte: 0 input, 1 output
inline constexpr std::size_t InputAction = 50;        // int16, input function number
inline constexpr std::size_t ActionMessage = 52;      // int16
inline constexpr std::size_t InputDelay = 54;         // int16, seconds
inline constexpr std::size_t Latching = 56;           // byte
inline constexpr std::size_t BypassOutputDelays = 57; // byte
inline constexpr std::size_t FollowsEvacuate = 58;    // byte
inline constexpr std::size_t FollowsFire = 59;        // byte (default ringing mode)
inline constexpr std::size_t Silenceable = 60;        // byte
inline constexpr std::size_t FollowsPreAlarm = 61;    // byte (pulse on a single panel)
inline constexpr std::size_t FollowsFault = 62;       // byte
inline constexpr std::size_t FollowsAlert = 63;       // byte
inline constexpr std::size_t FollowsTechAlarm = 64;   // byte
inline constexpr std::size_t FollowsSecurity = 65;    // byte
inline constexpr std::size_t FirstStageDelay = 69;    // single, minutes
inline constexpr std::size_t SecondStageDelay = 73;   // single, minutes
inline constexpr std::size_t OutputMode = 77;         // int16 (1 for LED outputs)
inline constexpr std::size_t OutputType = 82;         // int16: 0 Normal, 1 Extinguishant
inline constexpr std::size_t ZoneIndicator = 86;      // int16
inline constexpr std::size_t ZoneIndicator2 = 88;     // int16
inline constexpr std::size_t AcFailureReport = 90;    // byte
inline constexpr std::size_t Resettable = 92;         // byte
} // namespace LIOField

static_assert(LIOField::Resettable + 1 == LIORecordSize);
static_assert(LIOField::Text + LIOField::TextCapacity + 1 == LIOField::ChannelType);

} // namespace corvex
