#pragma once
// The local I/O record (a panel's own inputs and outputs) described once: its size and every
// field's offset, type, range and caption. Apart from the local I/O table (model/VLocalIO.h)
// so that adding a field rebuilds only the files that read local I/O fields. The open's full
// check and the read-back take the ranges they apply from here (PutBackOnOpen).

#include <cstddef>
#include <cstdint>
#include <limits>

#include "model/IOPointFields.h"
#include "model/IOPointNumbers.h"
#include "model/RecordField.h"

namespace corvex {

inline constexpr std::size_t LIORecordSize = 93;

// Byte layout of a local-I/O record (little-endian, fields packed end to end).
namespace LIOField {
using T = FieldType;
// The shared point settings (Direction, Latching .. FollowsSecurity, the stage delays) are the
// entries of IOPointField; the input action, action message and input delay are this record's.
using namespace IOPointField;
inline constexpr int32_t Int16Min = std::numeric_limits<int16_t>::min();

inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"};
inline constexpr RecordField NodeNumber{2, T::UInt16, Open::RecordLink, "Panel"};
// A panel's own points take the zones its modules' channels take.
inline constexpr RecordField Zone{4, T::Int16, IOPointZones, 0, "Zone"};
inline constexpr RecordField Text{6, T::Text, 41, "Location Text"};
inline constexpr std::size_t TextCapacity = Text.TextCapacity();
// Says what the point is (an input, an output, which one).
inline constexpr RecordField ChannelType =
    NamingTheRecord({47, T::Int16, {0, LIOChannelTypeCount - 1}, 0, "Channel Type"});
// The full check sets a value outside the range of these three back to the default: for the
// input action and the action message, the input type's own default action.
// Only an input reads them: an output holds what it was made with (an action of 0).
inline constexpr RecordField InputAction = ForInputs({50, T::Int16, {1, 25}, 1, "Input Action"}); // input function number
inline constexpr RecordField ActionMessage = ForInputs({52, T::Int16, {Int16Min, 20}, 1, "Action Message"});
inline constexpr RecordField InputDelay = ForInputs({54, T::Int16, {0, 120}, 0, "Input Delay"}); // seconds
// An output's mode (its LED colour where it has one); the full check puts a mode outside the
// range back to the output type's own (LIOOutputModeDefault).
inline constexpr RecordField OutputMode = ForOutputs({77, T::Int16, {0, 3}, 0, "Output Mode"});
inline constexpr RecordField Reserved79{79, T::Bytes, 3, "Reserved"};
inline constexpr RecordField OutputType = ForOutputs({82, T::Int16, OutputTypes, 0, "Output Type"}); // 0 Normal, 1 Extinguishant
inline constexpr RecordField Reserved84{84, T::Bytes, 2, "Reserved"};
inline constexpr RecordField ZoneIndicator{86, T::Int16, Open::Choice, "Zone Indicator"};
inline constexpr RecordField ZoneIndicator2{88, T::Int16, Open::Choice, "Zone Indicator 2"};
inline constexpr RecordField AcFailureReport{90, T::Byte, Open::Flag, "AC Failure Report"};
inline constexpr RecordField Reserved91{91, T::Bytes, 1, "Reserved"};
inline constexpr RecordField Resettable{92, T::Byte, Open::Flag, "Resettable"};

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {
    &OwnNumber,        &NodeNumber,      &Zone,          &Text,             &ChannelType,   &Direction,
    &InputAction,      &ActionMessage,   &InputDelay,    &Latching,         &BypassOutputDelays,
    &FollowsEvacuate,  &FollowsFire,     &Silenceable,   &FollowsPreAlarm,  &FollowsFault,  &FollowsAlert,
    &FollowsTechAlarm, &FollowsSecurity, &Reserved66,    &ReportFailureDelay, &FirstStageDelay, &SecondStageDelay,
    &OutputMode,       &Reserved79,      &OutputType,    &Reserved84,       &ZoneIndicator, &ZoneIndicator2,
    &AcFailureReport,  &Reserved91,      &Resettable,
};

// The values of a local input taken from outside that the open's full check puts back when
// outside their range; the read-back puts them back as the open does, each with a line, so that
// what a transfer stores opens again unchanged.
inline constexpr const RecordField* PutBackOnOpen[] = {&InputAction, &ActionMessage, &InputDelay, &OutputType};
static_assert(PutBackEvery(PutBackOnOpen));
} // namespace LIOField

static_assert(FieldsCoverRecord(LIOField::All, LIORecordSize), "the local I/O fields must cover the record end to end");

} // namespace corvex
