#pragma once
// The ranges a value taken from outside must lie in for the project to hold it. The open's
// full check (TNetwork::ValidateAndRepair) refuses a project with a device type or a
// sub-address kind outside its range and puts back the default of the others; the read-back
// from a panel and Get Loop check what a panel answers against the same entries, and leave
// out what falls outside, so that what a transfer stores always opens again.

#include "model/RecordField.h"
#include "model/VProto.h"

#include <cstdint>
#include <limits>

namespace corvex {

// A device's catalog type (check code 7, "Device Type Invalid").
inline constexpr StoredRange DeviceTypeRange{0, DeviceTemplateCount - 1};
// A sub-address's ranges are its fields' (model/SubDevFields.h: Kind, PutBackOnOpen).

// An I/O channel's input action and action message: the check sets a value above its range
// back to its default.
inline constexpr StoredRange ChannelInputActionRange{std::numeric_limits<int16_t>::min(), 25};
inline constexpr StoredRange ChannelActionMessageRange{std::numeric_limits<int16_t>::min(), 20};
// A local input's input action, action message and input delay (seconds): the check sets a
// value outside its range back to the input's default.
inline constexpr StoredRange LocalInputActionRange{1, 25};
inline constexpr StoredRange LocalInputActionMessageRange{std::numeric_limits<int16_t>::min(), 20};
inline constexpr StoredRange LocalInputDelayRange{0, 120};

} // namespace corvex
