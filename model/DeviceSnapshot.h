#pragma once
// The state of the device table and its sub-device table, taken before an Add and put back when
// the loop cannot count the new device. Only the units that take or restore one include it.

#include <cstdint>

#include "model/RecordBuffer.h"
#include "model/VDevice.h"
#include "model/VSubDev.h"

namespace corvex {

struct TDevice::Snapshot {
    int32_t count = 0;
    bool modified = false;
    TSubDevice::Snapshot subDevices;
};

} // namespace corvex
