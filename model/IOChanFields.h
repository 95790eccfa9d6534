#pragma once
// The I/O channel record described once: its size, the channels a module has and every field's
// offset, type, range and caption. Apart from the channel table (model/VIOChan.h) so that adding
// a field rebuilds only the files that read channel fields. The open's full check and the
// read-back take the ranges they apply from here (PutBackOnOpen).

#include <cstddef>
#include <cstdint>
#include <limits>

#include "model/IOChannelCount.h"
#include "model/IOPointFields.h"
#include "model/IOPointNumbers.h"
#include "model/RecordField.h"

namespace corvex {

inline constexpr std::size_t IOChanRecordSize = 91;

// Byte layout of an I/O channel record (little-endian, fields packed end to end).
namespace IOChanField {
using T = FieldType;
// The shared point settings (Direction, Latching .. FollowsSecurity, the stage delays) are the
// entries of IOPointField; the input action, action message and input delay are this record's.
using namespace IOPointField;
inline constexpr int32_t Int16Min = std::numeric_limits<int16_t>::min();

inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"};
inline constexpr RecordField ModuleNumber{2, T::UInt16, Open::RecordLink, "Module"};
inline constexpr RecordField Zone{4, T::Int16, IOPointZones, 0, "Zone"};
inline constexpr RecordField Name{6, T::Text, 41, "Location Text"};
inline constexpr std::size_t NameCapacity = Name.TextCapacity();
// Which of its module's channels the record is: no other number can stand in for it.
inline constexpr RecordField ChannelNumber = NamingTheRecord({47, T::Int16, {1, IOChannelsPerModule}, 1, "Channel"}); // 1..16
// The full check sets a value above the range of these two back to the default.
inline constexpr RecordField InputAction{50, T::Int16, {Int16Min, 25}, 1, "Input Action"}; // input function number
inline constexpr RecordField ActionMessage{52, T::Int16, {Int16Min, 20}, 1, "Action Message"};
inline constexpr RecordField InputDelay{54, T::Int16, {0, 120}, 0, "Input Delay"}; // seconds, as a local input's
// On channel 1 of a 16-zone mimic module (type 9) the second stage delay holds the common
// mimic address.
inline constexpr RecordField Reserved77{77, T::Bytes, 1, "Reserved"};
inline constexpr RecordField MimicLedMode{78, T::Int16, Open::Choice, "Mimic LED Mode"}; // 1-based choice, 0 not set
inline constexpr RecordField OutputType{80, T::Int16, OutputTypes, 0, "Output Type"}; // 0 normal, 1 extinguishant
inline constexpr RecordField Reserved82{82, T::Bytes, 6, "Reserved"};
inline constexpr RecordField NotFitted{88, T::Byte, Open::Flag, "Not Fitted"};
inline constexpr RecordField RepeaterFitted{89, T::Byte, Open::Flag, "Repeater Fitted"};
inline constexpr RecordField Reserved90{90, T::Bytes, 1, "Reserved"};

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {
    &OwnNumber,       &ModuleNumber,  &Zone,            &Name,             &ChannelNumber, &Direction,
    &InputAction,     &ActionMessage, &InputDelay,      &Latching,         &BypassOutputDelays,
    &FollowsEvacuate, &FollowsFire,   &Silenceable,     &FollowsPreAlarm,  &FollowsFault,  &FollowsAlert,
    &FollowsTechAlarm, &FollowsSecurity, &Reserved66,   &ReportFailureDelay, &FirstStageDelay, &SecondStageDelay,
    &Reserved77,      &MimicLedMode,  &OutputType,      &Reserved82,       &NotFitted,     &RepeaterFitted,
    &Reserved90,
};

// The values of a channel taken from outside that the open's full check puts back to their
// default when outside their range; the read-back puts them back as the open does, each with
// a line, so that what a transfer stores opens again unchanged.
inline constexpr const RecordField* PutBackOnOpen[] = {&InputAction, &ActionMessage, &InputDelay, &OutputType};
static_assert(PutBackEvery(PutBackOnOpen));
} // namespace IOChanField

static_assert(FieldsCoverRecord(IOChanField::All, IOChanRecordSize),
              "the I/O channel fields must cover the record end to end");

} // namespace corvex
