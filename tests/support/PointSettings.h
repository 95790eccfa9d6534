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
namespace SubDevPlace {
extern const std::size_t DayMode;
extern const std::size_t DaySensitivity;
extern const std::size_t Deleted;
extern const std::size_t InputAction;
extern const std::size_t Kind;
extern const std::size_t LedFlash;
extern const std::size_t LocationText;
extern const std::size_t NightMode;
extern const std::size_t NightSensitivity;
extern const std::size_t Zone;
} // namespace SubDevPlace
namespace NodePlace {
extern const std::size_t CalibrationHour;
extern const std::size_t CalibrationMinute;
extern const std::size_t DayNightHours;
extern const std::size_t DefaultVolume;
extern const std::size_t EventMasks;
extern const std::size_t FireTone;
extern const std::size_t FirstZoneLed;
extern const std::size_t IOModuleCount;
extern const std::size_t Level2Code;
extern const std::size_t Level3Code;
extern const std::size_t OldDayNightTimes;
extern const std::size_t RingingMode;
extern const std::size_t SoundersDelayed;
} // namespace NodePlace
namespace DevicePlace {
extern const std::size_t CatalogType;
extern const std::size_t OwnNumber;
} // namespace DevicePlace
namespace IOChanPlace {
extern const std::size_t BypassOutputDelays;
extern const std::size_t ChannelNumber;
extern const std::size_t Direction;
extern const std::size_t Latching;
extern const std::size_t MimicLedMode;
extern const std::size_t Name;
extern const std::size_t SecondStageDelay;
extern const std::size_t Zone;
} // namespace IOChanPlace
namespace LIOPlace {
extern const std::size_t FirstStageDelay;
extern const std::size_t InputAction;
extern const std::size_t InputDelay;
extern const std::size_t Latching;
extern const std::size_t NodeNumber;
extern const std::size_t OutputType;
extern const std::size_t SecondStageDelay;
extern const std::size_t Silenceable;
extern const std::size_t Text;
extern const std::size_t Zone;
} // namespace LIOPlace
namespace IOPointPlace {
extern const std::size_t BypassOutputDelays;
extern const std::size_t Latching;
} // namespace IOPointPlace
// Each record's size, for a record built whole in a test.
namespace NodePlace {
extern const std::size_t RecordSize;
}
namespace SubDevPlace {
extern const std::size_t RecordSize;
}
namespace LIOPlace {
extern const std::size_t RecordSize;
}
namespace IOChanPlace {
extern const std::size_t RecordSize;
}
namespace NodePlace {
extern const std::size_t ClassBFirst;
extern const std::size_t DelaysActiveOnInit;
extern const std::size_t IntrinsicallySafe;
extern const std::size_t LoopCount;
extern const std::size_t ModemFitted;
extern const std::size_t OemVirtualNode;
extern const std::size_t OtherTones;
extern const std::size_t VirtualNodeHost;
extern const std::size_t ZoneIndicatorSetting;
} // namespace NodePlace
namespace SubDevPlace {
extern const std::size_t FollowsFault;
extern const std::size_t Latching;
extern const std::size_t Silenceable;
} // namespace SubDevPlace
namespace NodePlace {
extern const std::size_t DialerFitted;
extern const std::size_t DialerLineMonitoring;
extern const std::size_t DialerPhoneCapacity;
extern const std::size_t DialerPhones;
extern const std::size_t NetworkAddress;
extern const std::size_t OwnNumber;
extern const std::size_t PointsInUse;
extern const std::size_t Protocol;
} // namespace NodePlace
namespace SubDevPlace {
extern const std::size_t DeviceIndex;
extern const std::size_t InputDelay;
extern const std::size_t LocationTextCapacity;
extern const std::size_t OwnIndex;
extern const std::size_t SubAddress;
} // namespace SubDevPlace
namespace LIOPlace {
extern const std::size_t ActionMessage;
} // namespace LIOPlace
namespace IOPointPlace {
extern const std::size_t ActionMessage;
extern const std::size_t InputAction;
} // namespace IOPointPlace
namespace DevicePlace {
extern const std::size_t FirstSubDevice;
} // namespace DevicePlace
namespace LoopPlace {
extern const std::size_t DeviceCount;
} // namespace LoopPlace
namespace NodePlace {
extern const std::size_t AlarmVerification;
extern const std::size_t CodeCapacity;
// The fields an open puts back into their range.
extern const std::span<const RecordField* const> PutBackOnOpen;
extern const std::size_t StandbyHours;
} // namespace NodePlace
namespace SubDevPlace {
extern const std::size_t ActionMessage;
} // namespace SubDevPlace

} // namespace corvex::testing
