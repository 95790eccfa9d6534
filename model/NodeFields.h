#pragma once
// The panel ("node") record described once: every field's offset, type, size and caption,
// and, where the project holds one, the range it keeps and the value the open's full check
// puts back. Apart from the panel table (model/VNetNode.h) so that adding a field rebuilds
// only the files that read panel fields. A field converts to its offset, so code that reads
// raw bytes at a field (getInt16(NodeField::CalibrationHour)) keeps reading it where the
// description says; the panel window's bound boxes (editors/NodeBoundFields.cpp), the open's
// full check and the read-back take the range and caption from here.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "model/RecordField.h"

namespace corvex {

// Panel record, 1155 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t NodeRecordSize = 1155;

namespace NodeField {
using T = FieldType;
inline constexpr int32_t Int16Max = std::numeric_limits<int16_t>::max();
// Where the zone indicators start: none, or the zone of the first LED of each board layout.
inline constexpr int32_t FirstZoneLedCodes[] = {0, 16, 48, 96};
// Which zones the indicators show: each block of 16 zones, by its first zone less one.
inline constexpr int32_t ZoneIndicatorBlocks = 32;
inline constexpr std::array<int32_t, ZoneIndicatorBlocks> ZoneIndicatorCodes = [] {
    std::array<int32_t, ZoneIndicatorBlocks> codes{};
    for (int32_t i = 0; i < ZoneIndicatorBlocks; ++i)
        codes[static_cast<std::size_t>(i)] = 16 * i;
    return codes;
}();

inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"};
inline constexpr RecordField Name{2, T::Text, 16, "Name"};                  // string[15]
inline constexpr RecordField LocationText{18, T::Text, 41, "Panel Text"};   // string[40]
inline constexpr RecordField NetworkAddress{59, T::Int16, {1, 64}, 1, "Address"};
inline constexpr RecordField Protocol{61, T::Byte, Open::Letter, "Loop Protocol"};        // the type letter
inline constexpr RecordField Modified{62, T::Double, Open::Stamp, "Modified"}; // day count
// 7 days (Sunday first) x 4 int16: day start hour, start minute, end hour, end minute.
inline constexpr RecordField OldDayNightTimes{70, T::Bytes, 56, "Panel Day/Night Times"};
inline constexpr RecordField CalibrationHour{126, T::Int16, {0, 23}, 7, "Calibration Hour"};
// The panels calibrate on the hour (the send writes "00"); older files hold up to 30.
inline constexpr RecordField CalibrationMinute{128, T::Int16, {0, 30}, 0, "Calibration Minute"};
// A single-panel project keeps 0 here for the panel's own default level.
inline constexpr std::array<int32_t, 50> SinglePanelVolumeCodes = [] {
    std::array<int32_t, 50> codes{0};
    for (int32_t i = 1; i < 50; ++i)
        codes[static_cast<std::size_t>(i)] = 49 + i;
    return codes;
}();
inline constexpr SinglePanelMeaning SinglePanelDefaultVolume{{0, 98, SinglePanelVolumeCodes}, 85,
                                                             "a level of 50 to 98 db(A), or 0 for the panel's own"};
inline constexpr RecordField DefaultVolume =
    InSinglePanel({130, T::Int16, {50, 98}, 85, "Default db(A)"}, SinglePanelDefaultVolume);
// A single-panel project keeps its sounder delay here: 0 not delayed, 1 delayed.
inline constexpr SinglePanelMeaning SinglePanelSoundersDelayed{{0, 1}, 1, "whether the sounders are delayed (0 or 1)"};
inline constexpr RecordField SoundersDelayed =
    InSinglePanel({132, T::Int16, {1, Int16Max}, 1, "Panel Sounders Delayed"}, SinglePanelSoundersDelayed);
inline constexpr RecordField RingingMode{134, T::Int16, {0, 3}, 0, "Default Ringing Mode"};
inline constexpr RecordField Level2Code{136, T::Text, 5, "Access Level 2 Code"}; // string[4]
inline constexpr RecordField Level3Code{141, T::Text, 5, "Access Level 3 Code"}; // string[4]
// Each character of the two access codes is a digit of this range (the panel's keys).
inline constexpr StoredRange AccessCodeDigit{1, 4};
inline constexpr RecordField IntrinsicallySafe{146, T::Byte, Open::Flag, "Intrinsically Safe"};
inline constexpr RecordField SounderPattern{147, T::Int16, Open::Computed, "Sounder Pattern"};
inline constexpr RecordField LoopCount{149, T::Int16, {0, 99}, 0, "Number Of Loops"};
inline constexpr RecordField IOModuleCount{151, T::Int16, Open::Count, "I/O Modules"};
inline constexpr RecordField PointsInUse{153, T::Int16, Open::Count, "Total Devices"};
// 5 response groups x 64 uint16, one per panel address (address 1 first); a group is 128 bytes.
inline constexpr RecordField EventMasks{155, T::Bytes, 640, "Network Interface"};
// The fire tone, then six more (OtherTones), each a tone number from 1; ToneAt reads any.
// The loop sounders' tone list holds 51 tones (7 where the panel's sounders take the short list,
// 3 in a Zephra project: those narrower lists are the tone windows' own).
inline constexpr int32_t SounderToneCount = 51;
// A single-panel project keeps the number of its global delay here (0 for half a minute, then
// 1 to 10 for 1 to 10 minutes), not a tone.
inline constexpr int32_t SinglePanelDelayChoices = 11;
inline constexpr SinglePanelMeaning SinglePanelGlobalDelay{{0, SinglePanelDelayChoices - 1}, 0,
                                                           "the number of the global delay (0 to 10)"};
inline constexpr RecordField FireTone =
    InSinglePanel({795, T::Int16, {1, SounderToneCount}, 1, "Fire (Def. Ring)"}, SinglePanelGlobalDelay);
// 6 x int16: Evacuate, Alert, Pre Alarm, Technical Alarm, Fault, Security.
inline constexpr RecordField OtherTones{797, T::Bytes, 12, "Loop Sounder Tones"};
inline constexpr RecordField Deleted{809, T::Byte, Open::Flag, "Deleted"};
inline constexpr RecordField ModemNumber{810, T::Text, 17, "Phone Number"}; // string[16]
inline constexpr RecordField FirstZoneLed{827, T::UInt16, CodesRange(FirstZoneLedCodes), 0, "Zone of first LED indicator"};
inline constexpr RecordField ZoneIndicatorSetting{829, T::UInt16, {0, 16 * (ZoneIndicatorBlocks - 1), ZoneIndicatorCodes},
                                                        0, "Zone Indicators"};
inline constexpr RecordField FirstLoopNumber{831, T::Int16, Open::Computed, "First Loop Number"};
// A new panel's 1 is kept as it is; any other value outside the range is put back.
// New and converted panels hold a verification of 1, which the checks keep as it is.
inline constexpr int32_t NewPanelAlarmVerification = 1;
// The field holds that 1 or a verification of 5 to 60 seconds.
inline constexpr std::array<int32_t, 57> AlarmVerificationCodes = [] {
    std::array<int32_t, 57> codes{NewPanelAlarmVerification};
    for (int32_t i = 1; i < 57; ++i)
        codes[static_cast<std::size_t>(i)] = 4 + i;
    return codes;
}();
inline constexpr RecordField AlarmVerification{833, T::Int16, {NewPanelAlarmVerification, 60, AlarmVerificationCodes}, 5,
                                               "Alarm Verification"};
inline constexpr RecordField ModemFitted{835, T::Byte, Open::Flag, "Panel Modem"};
inline constexpr RecordField DialerFitted{836, T::Byte, Open::Flag, "Dialer"};
inline constexpr RecordField GraphicsFitted{837, T::Byte, Open::Flag, "Graphics System"};
inline constexpr RecordField LoopsOffset{838, T::Byte, Open::Flag, "Loops are Offset"};
// 4 x string[24] (25 bytes each).
inline constexpr RecordField DialerPhones{839, T::Bytes, 100, "Dialer Phone Numbers"};
inline constexpr RecordField DialerLineMonitoring{939, T::Bytes, 2, "Dialer Line Monitoring"};
// 4 x string[6] (7 bytes each).
inline constexpr RecordField DialerAccounts{941, T::Bytes, 28, "Dialer Accounts"};
inline constexpr RecordField DialerFormats{969, T::Bytes, 4, "Dialer Formats"}; // a byte per account
inline constexpr RecordField OemVirtualNode{973, T::Byte, Open::Flag, "OEM Virtual Node"};
inline constexpr RecordField DelaysActiveOnInit{974, T::Byte, Open::Flag, "Delays active on Initialisation"};
inline constexpr RecordField HideDelayDisablement{975, T::Byte, Open::Flag, "Hide Disablement Event for active delays"};
inline constexpr RecordField Reserved17{976, T::Bytes, 17, "Reserved"};
inline constexpr RecordField VirtualNodeHost{993, T::Int32, Open::RecordLink, "Virtual Node Host"};
inline constexpr RecordField ClassBFirst{997, T::Int32, {0, 64}, 0, "First Node"};   // a panel address, 0 none
inline constexpr RecordField ClassBLast{1001, T::Int32, {0, 64}, 0, "Last Node"};   // a panel address, 0 none
inline constexpr RecordField AnyTwoBypassDelays{1005, T::Byte, Open::Flag, "Any 2 devices to bypass OP delays"};
inline constexpr RecordField DisplayInvert{1006, T::Byte, Open::Flag, "Display Invert"};
inline constexpr RecordField ResoundAlarm{1007, T::Byte, Open::Flag, "Resound alarm if fire in zone"};
inline constexpr RecordField DialerBackup{1008, T::Byte, Open::Flag, "Dialer Backup"};
inline constexpr RecordField Reserved64{1009, T::Bytes, 65, "Reserved"}; // string[64]
inline constexpr RecordField Reserved16{1074, T::Bytes, 17, "Reserved"}; // string[16]
inline constexpr RecordField AcFailDelay{1091, T::UInt16, Open::Kept, "AC Fail Delay"};
// 0, or 0.1 on a Vireo panel (IsVireoMarker reads it), counted in tenths.
inline constexpr int32_t VireoMarkerCodes[] = {0, 1};
inline constexpr RecordField VireoMarker = Counting({1093, T::Double, CodesRange(VireoMarkerCodes), 0, "Vireo Marker"}, 10);
// 7 days x 3 bytes: a bit per hour of day mode, hour 0 the lowest bit of the first byte.
inline constexpr RecordField DayNightHours{1101, T::Bytes, 21, "Panel Day/Night Hours"};
inline constexpr RecordField StandbyHours{1122, T::Int32, {6, 72}, 24, "Standby Period"};
inline constexpr RecordField QuiescentAuxLoad{1126, T::Int32, {0, 10000}, 0, "Quiescent Auxiliary Load"};
inline constexpr RecordField AlarmAuxLoad{1130, T::Int32, {0, 10000}, 0, "Alarm Auxiliary Load"};
inline constexpr RecordField DialerTestHours{1134, T::Int32, Open::Kept, "Dialer Test Hours"};
inline constexpr RecordField DialerTestMinutes{1138, T::Int32, Open::Kept, "Dialer Test Minutes"};
inline constexpr RecordField DialerMode{1142, T::Int32, Open::Kept, "Dialer Mode"};
inline constexpr RecordField BatteryStale{1146, T::Byte, Open::Flag, "Battery Stale"};
inline constexpr RecordField CachedQuiescent{1147, T::Single, Open::Computed, "Quiescent Current"};
inline constexpr RecordField CachedAlarm{1151, T::Single, Open::Computed, "Alarm Current"};

// Characters the text fields hold after their length byte.
inline constexpr std::size_t NameCapacity = Name.TextCapacity();
inline constexpr std::size_t TextCapacity = LocationText.TextCapacity();
inline constexpr std::size_t CodeCapacity = Level2Code.TextCapacity();
inline constexpr std::size_t PhoneCapacity = ModemNumber.TextCapacity();
inline constexpr std::size_t DialerPhoneCapacity = 24;
inline constexpr std::size_t DialerAccountCapacity = 6;
static_assert(DialerPhones.Size == 4 * (DialerPhoneCapacity + 1));
static_assert(DialerAccounts.Size == 4 * (DialerAccountCapacity + 1));

// The ringing mode that only a panel of protocol 4.9 on knows (RingingMode: 0 common, 1 zonal,
// 2 two stage, 3 hotel).
inline constexpr int16_t HotelRingingMode = 3;

// The event masks: for each of the response groups, one uint16 for each panel address
// 1..EventMaskPeers (address 1 first).
inline constexpr int32_t EventMaskGroups = 5;
inline constexpr int32_t EventMaskPeers = 64;
static_assert(EventMasks.Size == EventMaskGroups * EventMaskPeers * 2);
// Where group `group`'s mask for panel address `peer` is kept.
constexpr std::size_t EventMaskAt(int32_t group, int32_t peer)
{
    return EventMasks.Offset + (static_cast<std::size_t>(group) * EventMaskPeers + static_cast<std::size_t>(peer - 1)) * 2;
}

// The six tones after the fire tone, in the order they are stored.
inline constexpr const char* OtherToneCaptions[6] = {"Evacuate", "Alert", "Pre Alarm", "Technical Alarm", "Fault",
                                                     "Security"};
// Tone `tone` of the seven (0 the fire tone, 1..6 OtherTones in order), held as the fire tone is.
constexpr RecordField ToneAt(std::size_t tone)
{
    if (tone == 0)
        return FireTone;
    return {FireTone.Offset + 2 * tone, T::Int16, FireTone.Range, FireTone.Default, OtherToneCaptions[(tone - 1) % 6]};
}
static_assert(ToneAt(1).Offset == OtherTones.Offset && ToneAt(6).End() == OtherTones.End());

// One of the 28 day/night times: day 0..6 (Sunday first), the four times of a day in the order
// they are stored. TimeOfDayAt(n) is the n-th of the 28 in stored order.
enum class DayTimePart : std::size_t { StartHour, StartMinute, EndHour, EndMinute };
// Each time by its day and part, for the lines that name a value put back.
inline constexpr const char* DayTimeCaptions[28] = {
    "Sunday Day Start Hour",    "Sunday Day Start Minute",    "Sunday Night Start Hour",    "Sunday Night Start Minute",
    "Monday Day Start Hour",    "Monday Day Start Minute",    "Monday Night Start Hour",    "Monday Night Start Minute",
    "Tuesday Day Start Hour",   "Tuesday Day Start Minute",   "Tuesday Night Start Hour",   "Tuesday Night Start Minute",
    "Wednesday Day Start Hour", "Wednesday Day Start Minute", "Wednesday Night Start Hour", "Wednesday Night Start Minute",
    "Thursday Day Start Hour",  "Thursday Day Start Minute",  "Thursday Night Start Hour",  "Thursday Night Start Minute",
    "Friday Day Start Hour",    "Friday Day Start Minute",    "Friday Night Start Hour",    "Friday Night Start Minute",
    "Saturday Day Start Hour",  "Saturday Day Start Minute",  "Saturday Night Start Hour",  "Saturday Night Start Minute",
};
// An hour of the day and a minute of the hour; a new panel's day runs from 8:00 to 18:00.
inline constexpr StoredRange DayTimeHours{0, 23};
inline constexpr StoredRange DayTimeMinutes{0, 59};
inline constexpr int32_t NewPanelDayStartHour = 8;
inline constexpr int32_t NewPanelNightStartHour = 18;
constexpr RecordField TimeOfDayAt(std::size_t n)
{
    const bool hour = n % 2 == 0;
    const int32_t fallback = n % 4 == 0 ? NewPanelDayStartHour : n % 4 == 2 ? NewPanelNightStartHour : 0;
    return {OldDayNightTimes.Offset + 2 * n, T::Int16, hour ? DayTimeHours : DayTimeMinutes, fallback,
            DayTimeCaptions[n % 28]};
}
// The number of day `day`'s time `part` among the 28 (what TimeOfDayAt and the panel view's
// GetTimeOfDay take).
constexpr int32_t DayTimeNumber(int32_t day, DayTimePart part)
{
    return 4 * day + static_cast<int32_t>(part);
}
constexpr RecordField DayTimeAt(std::size_t day, DayTimePart part)
{
    return TimeOfDayAt(static_cast<std::size_t>(DayTimeNumber(static_cast<int32_t>(day), part)));
}
static_assert(DayTimeAt(0, DayTimePart::StartHour).Offset == OldDayNightTimes.Offset &&
              DayTimeAt(6, DayTimePart::EndMinute).End() == OldDayNightTimes.End());

// The 28 times as entries of their own, for lists of fields.
inline constexpr std::array<RecordField, 28> DayTimes = [] {
    std::array<RecordField, 28> times{TimeOfDayAt(0), TimeOfDayAt(1), TimeOfDayAt(2), TimeOfDayAt(3),
                                      TimeOfDayAt(4), TimeOfDayAt(5), TimeOfDayAt(6), TimeOfDayAt(7),
                                      TimeOfDayAt(8), TimeOfDayAt(9), TimeOfDayAt(10), TimeOfDayAt(11),
                                      TimeOfDayAt(12), TimeOfDayAt(13), TimeOfDayAt(14), TimeOfDayAt(15),
                                      TimeOfDayAt(16), TimeOfDayAt(17), TimeOfDayAt(18), TimeOfDayAt(19),
                                      TimeOfDayAt(20), TimeOfDayAt(21), TimeOfDayAt(22), TimeOfDayAt(23),
                                      TimeOfDayAt(24), TimeOfDayAt(25), TimeOfDayAt(26), TimeOfDayAt(27)};
    return times;
}();
// The dialer's line monitoring (a flag per line) and its four accounts' formats (a byte each,
// which the program keeps as read: it neither shows, edits nor sends them).
inline constexpr RecordField DialerLineMonitoringAt[2] = {
    {DialerLineMonitoring.Offset, T::Byte, Open::Flag, "Dialer Line Monitoring"},
    {DialerLineMonitoring.Offset + 1, T::Byte, Open::Flag, "Dialer Line Monitoring"},
};
inline constexpr RecordField DialerFormatAt[4] = {
    {DialerFormats.Offset, T::Byte, Open::Kept, "Dialer Format"},
    {DialerFormats.Offset + 1, T::Byte, Open::Kept, "Dialer Format"},
    {DialerFormats.Offset + 2, T::Byte, Open::Kept, "Dialer Format"},
    {DialerFormats.Offset + 3, T::Byte, Open::Kept, "Dialer Format"},
};
static_assert(DialerLineMonitoringAt[1].End() == DialerLineMonitoring.End() && DialerFormatAt[3].End() == DialerFormats.End());

// The seven tones as entries of their own, for lists of fields.
inline constexpr RecordField Tones[7] = {ToneAt(0), ToneAt(1), ToneAt(2), ToneAt(3), ToneAt(4), ToneAt(5), ToneAt(6)};

// The values of a panel taken from outside that the open's full check puts back to their
// default when outside their range. The alarm verification is not among them: a new panel's
// 1, outside its range, is kept (the check puts back any other value outside it).
inline constexpr const RecordField* PutBackOnOpen[] = {
    &CalibrationHour, &CalibrationMinute, &RingingMode, &DefaultVolume, &SoundersDelayed, &StandbyHours,
    &Tones[0],        &Tones[1],          &Tones[2],    &Tones[3],      &Tones[4],        &Tones[5],
    &Tones[6],
};

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {
    &OwnNumber,          &Name,              &LocationText,    &NetworkAddress,     &Protocol,
    &Modified,
    &DayTimes[0],  &DayTimes[1],  &DayTimes[2],  &DayTimes[3],  &DayTimes[4],  &DayTimes[5],  &DayTimes[6],
    &DayTimes[7],  &DayTimes[8],  &DayTimes[9],  &DayTimes[10], &DayTimes[11], &DayTimes[12], &DayTimes[13],
    &DayTimes[14], &DayTimes[15], &DayTimes[16], &DayTimes[17], &DayTimes[18], &DayTimes[19], &DayTimes[20],
    &DayTimes[21], &DayTimes[22], &DayTimes[23], &DayTimes[24], &DayTimes[25], &DayTimes[26], &DayTimes[27],
    &CalibrationHour, &CalibrationMinute,  &DefaultVolume,
    &SoundersDelayed,    &RingingMode,       &Level2Code,      &Level3Code,         &IntrinsicallySafe,
    &SounderPattern,     &LoopCount,         &IOModuleCount,   &PointsInUse,        &EventMasks,
    &FireTone,           &Tones[1], &Tones[2], &Tones[3], &Tones[4], &Tones[5], &Tones[6],     &Deleted,         &ModemNumber,        &FirstZoneLed,
    &ZoneIndicatorSetting, &FirstLoopNumber, &AlarmVerification, &ModemFitted,      &DialerFitted,
    &GraphicsFitted,     &LoopsOffset,       &DialerPhones,
    &DialerLineMonitoringAt[0], &DialerLineMonitoringAt[1], &DialerAccounts,
    &DialerFormatAt[0], &DialerFormatAt[1], &DialerFormatAt[2], &DialerFormatAt[3], &OemVirtualNode,    &DelaysActiveOnInit, &HideDelayDisablement, &Reserved17,
    &VirtualNodeHost,    &ClassBFirst,       &ClassBLast,      &AnyTwoBypassDelays, &DisplayInvert,
    &ResoundAlarm,       &DialerBackup,      &Reserved64,      &Reserved16,         &AcFailDelay,
    &VireoMarker,        &DayNightHours,     &StandbyHours,    &QuiescentAuxLoad,   &AlarmAuxLoad,
    &DialerTestHours,    &DialerTestMinutes, &DialerMode,      &BatteryStale,       &CachedQuiescent,
    &CachedAlarm,
};
} // namespace NodeField

static_assert(FieldsCoverRecord(NodeField::All, NodeRecordSize), "the panel fields must cover the record end to end");

// The Vireo marker, a double: 0.1 marks a Vireo panel. Its older stored form is 1.0, and the
// marking once kept a whole part before the 0.1; anything else (0 included) marks none. Every
// reader asks this, the marking writes VireoMarkerValue, and the open puts back any other value.
inline constexpr double VireoMarkerValue = 0.1;
inline bool IsVireoMarker(double marker)
{
    if (!std::isfinite(marker) || marker <= 0.0)
        return false;
    return marker == 1.0 || std::fabs(marker - std::floor(marker) - VireoMarkerValue) < 1e-9;
}
// Whether a panel record carries the marker: the one reading every reader of a record makes.
inline bool IsVireoMarker(RecordBytes panel)
{
    return panel.fits(NodeField::VireoMarker.Offset, NodeField::VireoMarker.Size) &&
           IsVireoMarker(panel.getDouble(NodeField::VireoMarker));
}

} // namespace corvex
