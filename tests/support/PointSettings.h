#pragma once
// Settings a test gives one sub-device record, each stored whole by record number: the tests
// that set a point up through these need not read the record's field entries, so a field added
// to the record does not rebuild them.

#include <cstdint>

#include "model/RecordBuffer.h"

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

} // namespace corvex::testing
