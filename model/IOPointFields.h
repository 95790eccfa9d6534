#pragma once
// The point settings block an I/O channel record (model/IOChanFields.h) and a local I/O record
// (model/LIOFields.h) share, from the direction to the second stage delay, described once. Both
// records name these entries as their own; the input action, action message and input delay
// hold different ranges in each, so each record has its own entries of those at these places.

#include "model/RecordField.h"

namespace corvex {

namespace IOPointField {
using T = FieldType;
// What an output type holds: 0 a normal output, 1 an extinguishant one.
inline constexpr StoredRange OutputTypes{0, 1};
inline constexpr RecordField Direction{49, T::Byte, Open::Flag, "Direction"}; // 0 input, any other output
// Read by the shared view whatever the record's range (the records' own entries hold it).
inline constexpr RecordField InputAction{50, T::Int16, Open::OwnEntries, "Input Action"}; // input function number
inline constexpr RecordField ActionMessage{52, T::Int16, Open::OwnEntries, "Action Message"};
inline constexpr RecordField InputDelay{54, T::Int16, Open::OwnEntries, "Input Delay"}; // seconds
inline constexpr RecordField Latching{56, T::Byte, Open::Flag, "Latching"};
inline constexpr RecordField BypassOutputDelays{57, T::Byte, Open::Flag, "Bypass Output Delays"};
inline constexpr RecordField FollowsEvacuate{58, T::Byte, Open::Flag, "Evacuate"};
inline constexpr RecordField FollowsFire{59, T::Byte, Open::Flag, "Fire"}; // the default ringing mode
inline constexpr RecordField Silenceable{60, T::Byte, Open::Flag, "Silenceable"};
// On a single panel's local outputs, the pulse.
inline constexpr RecordField FollowsPreAlarm{61, T::Byte, Open::Flag, "Pre-Alarm Output"};
inline constexpr RecordField FollowsFault{62, T::Byte, Open::Flag, "Fault"};
inline constexpr RecordField FollowsAlert{63, T::Byte, Open::Flag, "Alert"};
inline constexpr RecordField FollowsTechAlarm{64, T::Byte, Open::Flag, "Technical Alarm"};
inline constexpr RecordField FollowsSecurity{65, T::Byte, Open::Flag, "Security"};
inline constexpr RecordField Reserved66{66, T::Bytes, 1, "Reserved"};
// A local output's report failure delay as the short-layout panels send and take it; a channel
// keeps it 0.
inline constexpr RecordField ReportFailureDelay{67, T::Int16, Open::ByType, "Report Failure Delay"};
inline constexpr RecordField FirstStageDelay{69, T::Single, Open::ByType, "1st Delay"};  // minutes
inline constexpr RecordField SecondStageDelay{73, T::Single, Open::ByType, "2nd Delay"}; // minutes
// Every entry above, which the channel's and the local point's lists take where they have no
// entry of their own.
inline constexpr const RecordField* Shared[] = {
    &Direction,        &InputAction,     &ActionMessage, &InputDelay,      &Latching,       &BypassOutputDelays,
    &FollowsEvacuate,  &FollowsFire,     &Silenceable,   &FollowsPreAlarm, &FollowsFault,   &FollowsAlert,
    &FollowsTechAlarm, &FollowsSecurity, &Reserved66,    &ReportFailureDelay, &FirstStageDelay, &SecondStageDelay,
};
} // namespace IOPointField

} // namespace corvex
