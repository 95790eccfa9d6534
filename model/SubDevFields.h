#pragma once
// The sub-device record described once: every field's offset, type, range and caption. Apart
// from the sub-device table (model/VSubDev.h) so that adding a field rebuilds only the files
// that read sub-device fields. The accessor is the field's entry (ReadNumber(record,
// SubDevField::InputDelay)); the device editor's bound controls, the network report's field
// columns, the open's full check and the read-back's leave-out take what they need from here.
// A field added takes its bytes from the front of Reserved, so the record keeps its size and
// every older layout (model/OldRecordFields.h) converts as before.

#include <cstddef>
#include <limits>

#include "model/IOPointNumbers.h"
#include "model/RecordField.h"

namespace corvex {

// Sub-device record, 106 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t SubDevRecordSize = 106;

namespace SubDevField {
using T = FieldType;
inline constexpr int32_t Int16Min = std::numeric_limits<int16_t>::min();

inline constexpr RecordField OwnIndex{0, T::Int32, Open::OwnNumber, "Own Index"};
inline constexpr RecordField DeviceIndex{4, T::UInt16, Open::RecordLink, "Device"};
// A loop point takes the zones a panel's own points and its modules' channels take.
inline constexpr RecordField Zone{6, T::Int16, IOPointZones, 0, "Zone"};
// Which of its device's points the record is: no other number can stand in for it.
inline constexpr RecordField SubAddress = NamingTheRecord({8, T::Int16, {0, 16}, 0, "Sub-Address"});
inline constexpr RecordField LocationText{10, T::Text, 41, "Text"};
// 0 none .. 7 sounder: what every other field of the point means. A kind outside the range
// refuses the open (code 13, "Sub Type Invalid") and leaves a point read back out.
inline constexpr RecordField Kind = NamingTheRecord({51, T::Int16, {0, 7}, 0, "Sub Type"});
// The full check sets a value above the range of these three back to the default, and so does
// the read-back (with a line; below 0 too, as the panels send unsigned digits).
inline constexpr RecordField InputAction{53, T::Int16, {Int16Min, 25}, 1, "Input Action"}; // 1-based
inline constexpr RecordField ActionMessage{55, T::Int16, {Int16Min, 25}, 1, "Action Message"}; // +7 above 12
inline constexpr RecordField InputDelay{57, T::Int16, {Int16Min, 120}, 0, "Input Delay"};  // seconds
inline constexpr RecordField LedFlash{59, T::Byte, Open::Flag, "LED Flash"};
inline constexpr RecordField Latching{60, T::Byte, Open::Flag, "Latching"};
// Inputs bypass the output delays; outputs are delayed.
inline constexpr RecordField BypassOrDelayed{61, T::Byte, Open::Flag, "Bypass or Delayed"};
inline constexpr RecordField ShowPreAlarm{62, T::Byte, Open::Flag, "Pre-Alarm"};
inline constexpr RecordField FollowsEvacuate{63, T::Byte, Open::Flag, "Evacuate"};
inline constexpr RecordField FollowsFire{64, T::Byte, Open::Flag, "Fire"};
inline constexpr RecordField Silenceable{65, T::Byte, Open::Flag, "Silenceable"};
inline constexpr RecordField FollowsPreAlarm{66, T::Byte, Open::Flag, "Pre-Alarm Output"};
inline constexpr RecordField FollowsFault{67, T::Byte, Open::Flag, "Fault"};
inline constexpr RecordField FollowsAlert{68, T::Byte, Open::Flag, "Alert"};
inline constexpr RecordField FollowsTechAlarm{69, T::Byte, Open::Flag, "Technical Alarm"};
inline constexpr RecordField FollowsSecurity{70, T::Byte, Open::Flag, "Security"};
inline constexpr RecordField Pulsed{71, T::Byte, Open::Flag, "Pulsed"};
// Seconds, never below 0, whatever the point is: nothing edits or sends it, the list shows it.
inline constexpr RecordField PulseTime{72, T::Int16, {0, std::numeric_limits<int16_t>::max()}, 0, "Pulse Time"};
// The stage delays, sensitivities and modes mean what the point's kind and type make them:
// LoopPointRange (model/FieldJudge.h) holds each kind's range of each, for every check.
inline constexpr RecordField FirstStageDelay{74, T::Single, Open::ByType, "1st Delay"};   // minutes
inline constexpr RecordField SecondStageDelay{78, T::Single, Open::ByType, "2nd Delay"};  // minutes
inline constexpr RecordField DaySensitivity{82, T::Int16, Open::ByType, "Day Sensitivity"};
inline constexpr RecordField NightSensitivity{84, T::Int16, Open::ByType, "Night Sensitivity"};
// Sensors: the day mode; sounders: the volume.
inline constexpr RecordField DayMode{86, T::Int16, Open::ByType, "Day Mode"};
inline constexpr RecordField NightMode{88, T::Int16, Open::ByType, "Night Mode"};
inline constexpr RecordField ExtraOption{90, T::Int16, {0, 16}, 0, "Option"};
inline constexpr RecordField Deleted{92, T::Byte, Open::Flag, "Deleted"};
inline constexpr RecordField DeviceVariant{93, T::Int16, {0, 2}, 0, "Variant"};
inline constexpr RecordField OutputType{95, T::Int16, {0, 1}, 0, "Output Type"};
inline constexpr RecordField Reserved{97, T::Bytes, 6, "Reserved"};
inline constexpr RecordField LinkFlag{103, T::Byte, Open::Flag, "Link"};
inline constexpr RecordField DayNightSwitching{104, T::Byte, Open::Flag, "Day/Night Switching"};
inline constexpr RecordField Resettable{105, T::Byte, Open::Flag, "Resettable"};

// The sounder-off time of the catalog-114 sounder, which keeps it in the day sensitivity word.
inline constexpr RecordField SounderOffTimeout{DaySensitivity.Offset, T::Int16, {0, 60}, 0, "Sounder Off Timeout"};

inline constexpr std::size_t LocationTextCapacity = LocationText.TextCapacity();

// Every field of the record once, in record order (the sounder-off time shares its word).
inline constexpr const RecordField* All[] = {
    &OwnIndex,        &DeviceIndex,      &Zone,           &SubAddress,     &LocationText,     &Kind,
    &InputAction,     &ActionMessage,    &InputDelay,     &LedFlash,       &Latching,         &BypassOrDelayed,
    &ShowPreAlarm,    &FollowsEvacuate,  &FollowsFire,    &Silenceable,    &FollowsPreAlarm,  &FollowsFault,
    &FollowsAlert,    &FollowsTechAlarm, &FollowsSecurity, &Pulsed,        &PulseTime,        &FirstStageDelay,
    &SecondStageDelay, &DaySensitivity,  &NightSensitivity, &DayMode,      &NightMode,        &ExtraOption,
    &Deleted,         &DeviceVariant,    &OutputType,     &Reserved,       &LinkFlag,         &DayNightSwitching,
    &Resettable,
};

// The point kinds (Kind) the rules below and the panel's record text tell apart.
inline constexpr int16_t SensorKind = 2;
inline constexpr int16_t CallPointKind = 3;
inline constexpr int16_t InputKind = 5;

// A sensor, call point or input point (not a base) keeps an input delay where the other kinds
// keep the two stage delays, in the record and in the panel's record text.
constexpr bool TakesInputDelay(int32_t kind)
{
    return kind == SensorKind || kind == CallPointKind || kind == InputKind;
}

// Sub-address 0 of a sensor, and of a call point or an input that has no action, raises a fire:
// its input action and action message are the fire's (FireAction) whatever came in.
inline constexpr int16_t FireAction = 1;
constexpr bool TakesFireAction(int32_t subAddress, int16_t kind, int16_t inputAction)
{
    return subAddress == 0 &&
           (kind == SensorKind || ((kind == CallPointKind || kind == InputKind) && inputAction == 0));
}

// The values of a sub-address taken from outside that the open's full check puts back to
// their default when outside their range (a kind outside, Kind.Range, refuses the open). The
// read-back puts them back as the open does, each with a line, and keeps the point.
inline constexpr const RecordField* PutBackOnOpen[] = {&Zone, &InputAction, &ActionMessage, &InputDelay, &OutputType};
static_assert(PutBackEvery(PutBackOnOpen) && LeavesRecordOut(Kind));
} // namespace SubDevField

static_assert(FieldsCoverRecord(SubDevField::All, SubDevRecordSize),
              "the sub-device fields must cover the record end to end");

} // namespace corvex
