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
inline constexpr RecordField Direction{49, T::Byte, "Direction"}; // 0 input, 1 output
// Read by the shared view whatever the record's range (the records' own entries hold it).
inline constexpr RecordField InputAction{50, T::Int16, "Input Action"}; // input function number
inline constexpr RecordField ActionMessage{52, T::Int16, "Action Message"};
inline constexpr RecordField InputDelay{54, T::Int16, "Input Delay"}; // seconds
inline constexpr RecordField Latching{56, T::Byte, "Latching"};
inline constexpr RecordField BypassOutputDelays{57, T::Byte, "Bypass Output Delays"};
inline constexpr RecordField FollowsEvacuate{58, T::Byte, "Evacuate"};
inline constexpr RecordField FollowsFire{59, T::Byte, "Fire"}; // the default ringing mode
inline constexpr RecordField Silenceable{60, T::Byte, "Silenceable"};
// On a single panel's local outputs, the pulse.
inline constexpr RecordField FollowsPreAlarm{61, T::Byte, "Pre-Alarm Output"};
inline constexpr RecordField FollowsFault{62, T::Byte, "Fault"};
inline constexpr RecordField FollowsAlert{63, T::Byte, "Alert"};
inline constexpr RecordField FollowsTechAlarm{64, T::Byte, "Technical Alarm"};
inline constexpr RecordField FollowsSecurity{65, T::Byte, "Security"};
inline constexpr RecordField Reserved66{66, T::Bytes, 1, "Reserved"};
// A local output's report failure delay as the short-layout panels send and take it; a channel
// keeps it 0.
inline constexpr RecordField ReportFailureDelay{67, T::Int16, "Report Failure Delay"};
inline constexpr RecordField FirstStageDelay{69, T::Single, "1st Delay"};  // minutes
inline constexpr RecordField SecondStageDelay{73, T::Single, "2nd Delay"}; // minutes
} // namespace IOPointField

} // namespace corvex
