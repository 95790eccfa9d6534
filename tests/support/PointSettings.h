#pragma once
// Settings a test gives one sub-device record, each stored whole by record number: the tests
// that set a point up through these need not read the record's field entries, so a field added
// to the record does not rebuild them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/RecordBuffer.h"
#include "model/RecordField.h"

namespace corvex {
class TSubDevice;
class TDevice;
} // namespace corvex

namespace corvex::testing {

// The input's function (the record's 1-based input action). False when there is no record n.
bool SetPointFunction(TSubDevice& points, int32_t point, int32_t function);
// An output made extinguishant: output type 1, following Fire.
bool MakePointExtinguishant(TSubDevice& points, int32_t point);
// A sensor's day and night sensitivities.
bool SetPointSensitivities(TSubDevice& points, int32_t point, int16_t day, int16_t night);
// The record with the fields that name the record itself (its own index and its device's)
// cleared: its settings alone, to compare the settings of two points.
RecordBuffer PointSettingsOnly(RecordBuffer record);

// A device record's own number as stored (a damaged file may store another than its index),
// and its catalog type. False when there is no live device n.
bool SetDeviceOwnNumber(TDevice& devices, int32_t device, uint16_t number);
bool SetDeviceCatalogType(TDevice& devices, int32_t device, int16_t type);

// Where the panel records' fields lie, for the tests that read or write a record's bytes
// themselves: looked up when the test runs, so that those tests compile without the records'
// field entries.
extern const std::size_t PointRecordSize; // a sub-device's, for a record built whole
namespace SubDevFieldAt {
extern const RecordField ActionMessage, BypassOrDelayed, DayMode, DayNightSwitching, DaySensitivity, Deleted,
    DeviceIndex, ExtraOption, FirstStageDelay, FollowsAlert, FollowsEvacuate, FollowsFault, FollowsFire,
    FollowsPreAlarm, InputAction, InputDelay, Kind, Latching, LedFlash, LocationText, NightMode, NightSensitivity,
    OutputType, OwnIndex, PulseTime, Pulsed, SecondStageDelay, ShowPreAlarm, Silenceable, SubAddress, Zone;
extern const std::size_t LocationTextCapacity;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
extern const RecordField AlarmVerification, CalibrationHour, CalibrationMinute, ClassBFirst, DayNightHours,
    DefaultVolume, DelaysActiveOnInit, DialerFitted, DialerLineMonitoring, DialerPhones, EventMasks, FireTone,
    FirstZoneLed, IntrinsicallySafe, IOModuleCount, Level2Code, Level3Code, LoopCount, ModemFitted, NetworkAddress,
    OemVirtualNode, OldDayNightTimes, OtherTones, OwnNumber, PointsInUse, Protocol, RingingMode, SoundersDelayed,
    StandbyHours, VirtualNodeHost, ZoneIndicatorSetting;
extern const std::size_t RecordSize, CodeCapacity, DialerPhoneCapacity;
// The fields an open puts back into their range.
extern const std::span<const RecordField* const> PutBackOnOpen;
} // namespace NodeFieldAt
namespace DeviceFieldAt {
extern const RecordField CatalogType, FirstSubDevice, OwnNumber;
} // namespace DeviceFieldAt
namespace LoopFieldAt {
extern const RecordField DeviceCount;
} // namespace LoopFieldAt
namespace IOChanFieldAt {
extern const RecordField BypassOutputDelays, ChannelNumber, Direction, FirstStageDelay, Latching, MimicLedMode, Name,
    SecondStageDelay, Zone;
extern const std::size_t RecordSize;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
extern const RecordField ActionMessage, FirstStageDelay, InputAction, InputDelay, Latching, NodeNumber, OutputMode,
    OutputType, SecondStageDelay, Silenceable, Text, Zone;
extern const std::size_t RecordSize;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
extern const RecordField ActionMessage, BypassOutputDelays, InputAction, Latching;
} // namespace IOPointFieldAt

} // namespace corvex::testing
