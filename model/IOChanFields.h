#pragma once
// The layout of an I/O channel record: its size, the channels a module has and the byte offset
// of every field. Apart from the channel table (model/VIOChan.h) so that adding a field
// rebuilds only the files that read channel fields by offset.

#include <cstddef>
#include <cstdint>

namespace corvex {

inline constexpr std::size_t IOChanRecordSize = 91;
inline constexpr int32_t IOChannelsPerModule = 16;
inline constexpr int32_t IOChannelZoneMax = 500;

// Byte layout of an I/O channel record (little-endian, fields packed end to end).
namespace IOChanField {
inline constexpr std::size_t OwnNumber = 0;           // uint16
inline constexpr std::size_t ModuleNumber = 2;        // uint16
inline constexpr std::size_t Zone = 4;                // int16, 0..500
inline constexpr std::size_t Name = 6;                // string[40]: length byte + 40
inline constexpr std::size_t NameCapacity = 40;
inline constexpr std::size_t ChannelNumber = 47;      // int16, 1..16
inline constexpr std::size_t Direction = 49;          // byte: 0 input, 1 output
inline constexpr std::size_t InputAction = 50;        // int16, input function number
inline constexpr std::size_t ActionMessage = 52;      // int16
inline constexpr std::size_t InputDelay = 54;         // int16, seconds
inline constexpr std::size_t Latching = 56;           // byte
inline constexpr std::size_t BypassOutputDelays = 57; // byte
inline constexpr std::size_t FollowsEvacuate = 58;    // byte
inline constexpr std::size_t FollowsFire = 59;        // byte (default ringing mode)
inline constexpr std::size_t Silenceable = 60;        // byte
inline constexpr std::size_t FollowsPreAlarm = 61;    // byte
inline constexpr std::size_t FollowsFault = 62;       // byte
inline constexpr std::size_t FollowsAlert = 63;       // byte
inline constexpr std::size_t FollowsTechAlarm = 64;   // byte
inline constexpr std::size_t FollowsSecurity = 65;    // byte
inline constexpr std::size_t FirstStageDelay = 69;    // single, minutes
// Second stage delay in minutes; on channel 1 of a 16-zone mimic module (type 9) the
// common mimic address instead.
inline constexpr std::size_t SecondStageDelay = 73;   // single
inline constexpr std::size_t MimicLedMode = 78;       // int16, 1-based choice, 0 not set
inline constexpr std::size_t OutputType = 80;         // int16
inline constexpr std::size_t NotFitted = 88;          // byte
inline constexpr std::size_t RepeaterFitted = 89;     // byte
} // namespace IOChanField

static_assert(IOChanField::RepeaterFitted + 2 == IOChanRecordSize);
static_assert(IOChanField::Name + IOChanField::NameCapacity + 1 == IOChanField::ChannelNumber);

} // namespace corvex
