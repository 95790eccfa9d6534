#pragma once
// Settings a test gives one sub-device record, each stored whole by record number: the tests
// that set a point up through these need not read the record's field entries, so a field added
// to the record does not rebuild them.

#include <cstdint>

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

// Where a point's fields lie, for the tests that read or write a point's bytes themselves:
// looked up when the test runs, so that those tests compile without the records' field entries.
extern const std::size_t PointRecordSize;
namespace SubDevFieldAt {
extern const RecordField DayMode, DaySensitivity, DeviceIndex, ExtraOption, FollowsEvacuate, InputAction, Kind,
    LedFlash, LocationText, NightMode, NightSensitivity, OwnIndex, Zone;
} // namespace SubDevFieldAt
namespace IOChanFieldAt {
extern const RecordField ChannelNumber, FirstStageDelay, Latching, Name;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
extern const RecordField OutputMode;
} // namespace LIOFieldAt
namespace DeviceFieldAt {
extern const RecordField FirstSubDevice;
} // namespace DeviceFieldAt

} // namespace corvex::testing
