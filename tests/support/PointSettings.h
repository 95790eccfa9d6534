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

// The offsets of the panel records' fields the tests set or read in a record's bytes, defined
// beside the settings, so that naming one here does not make a test read the record's field
// entries.
namespace SubDevFieldAt {
extern const RecordField DayMode;
extern const RecordField DaySensitivity;
extern const RecordField Deleted;
extern const RecordField InputAction;
extern const RecordField Kind;
extern const RecordField LedFlash;
extern const RecordField LocationText;
extern const RecordField NightMode;
extern const RecordField NightSensitivity;
extern const RecordField Zone;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
extern const RecordField CalibrationHour;
extern const RecordField CalibrationMinute;
extern const RecordField DayNightHours;
extern const RecordField DefaultVolume;
extern const RecordField EventMasks;
extern const RecordField FireTone;
extern const RecordField FirstZoneLed;
extern const RecordField IOModuleCount;
extern const RecordField Level2Code;
extern const RecordField Level3Code;
extern const RecordField OldDayNightTimes;
extern const RecordField RingingMode;
extern const RecordField SoundersDelayed;
} // namespace NodeFieldAt
namespace DeviceFieldAt {
extern const RecordField CatalogType;
extern const RecordField OwnNumber;
} // namespace DeviceFieldAt
namespace IOChanFieldAt {
extern const RecordField BypassOutputDelays;
extern const RecordField ChannelNumber;
extern const RecordField Direction;
extern const RecordField Latching;
extern const RecordField MimicLedMode;
extern const RecordField Name;
extern const RecordField SecondStageDelay;
extern const RecordField Zone;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
extern const RecordField FirstStageDelay;
extern const RecordField InputAction;
extern const RecordField InputDelay;
extern const RecordField Latching;
extern const RecordField NodeNumber;
extern const RecordField OutputType;
extern const RecordField SecondStageDelay;
extern const RecordField Silenceable;
extern const RecordField Text;
extern const RecordField Zone;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
extern const RecordField BypassOutputDelays;
extern const RecordField Latching;
} // namespace IOPointFieldAt
// Each record's size, for a record built whole in a test.
extern const std::size_t PointRecordSize; // a sub-device's
namespace NodeFieldAt {
extern const std::size_t RecordSize;
}
namespace LIOFieldAt {
extern const std::size_t RecordSize;
}
namespace IOChanFieldAt {
extern const std::size_t RecordSize;
}
namespace NodeFieldAt {
extern const RecordField ClassBFirst;
extern const RecordField DelaysActiveOnInit;
extern const RecordField IntrinsicallySafe;
extern const RecordField LoopCount;
extern const RecordField ModemFitted;
extern const RecordField OemVirtualNode;
extern const RecordField OtherTones;
extern const RecordField VirtualNodeHost;
extern const RecordField ZoneIndicatorSetting;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
extern const RecordField FollowsFault;
extern const RecordField Latching;
extern const RecordField Silenceable;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
extern const RecordField DialerFitted;
extern const RecordField DialerLineMonitoring;
extern const std::size_t DialerPhoneCapacity;
extern const RecordField DialerPhones;
extern const RecordField NetworkAddress;
extern const RecordField OwnNumber;
extern const RecordField PointsInUse;
extern const RecordField Protocol;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
extern const RecordField DeviceIndex;
extern const RecordField InputDelay;
extern const std::size_t LocationTextCapacity;
extern const RecordField OwnIndex;
extern const RecordField SubAddress;
} // namespace SubDevFieldAt
namespace LIOFieldAt {
extern const RecordField ActionMessage;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
extern const RecordField ActionMessage;
extern const RecordField InputAction;
} // namespace IOPointFieldAt
namespace DeviceFieldAt {
extern const RecordField FirstSubDevice;
} // namespace DeviceFieldAt
namespace LoopFieldAt {
extern const RecordField DeviceCount;
} // namespace LoopFieldAt
namespace NodeFieldAt {
extern const RecordField AlarmVerification;
extern const std::size_t CodeCapacity;
// The fields an open puts back into their range.
extern const std::span<const RecordField* const> PutBackOnOpen;
extern const RecordField StandbyHours;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
extern const RecordField ActionMessage;
} // namespace SubDevFieldAt

} // namespace corvex::testing
