#pragma once
// The few numbers of the I/O channel and local I/O records that code outside their field lists
// needs (the zones a point takes, the local channel types), apart from model/IOChanFields.h and
// model/LIOFields.h so that a new field of either record does not rebuild the files that only
// need these. The records' entries take their ranges from here.

#include <cstdint>

#include "model/RecordField.h"

namespace corvex {

// The zones a module's channel and a panel's own point take (both records' Zone entries).
inline constexpr StoredRange IOPointZones{0, 500};
// The highest zone a point of a panel takes.
inline constexpr int32_t IOChannelZoneMax = IOPointZones.Hi;

// A local I/O record's channel types: 0..9 are inputs, 10..24 outputs.
inline constexpr int32_t LIOChannelTypeCount = 25;
inline constexpr int32_t LIOFirstOutputType = 10;
// The outputs from this type on are LEDs.
inline constexpr int32_t LIOFirstLedOutputType = 22;

// The input action (and its action message) an input of channel type `type` (0..9) takes when
// its own is outside the range (LIOField::InputAction, ActionMessage): each type its own.
constexpr int16_t LIOInputActionDefault(int32_t type)
{
    constexpr int16_t actions[LIOFirstOutputType] = {2, 9, 6, 1, 8, 10, 10, 10, 10, 10};
    return type >= 0 && type < LIOFirstOutputType ? actions[type] : 1;
}

// The output mode an output of channel type `type` takes when its own is outside the range: the
// LED outputs take 1.
constexpr int16_t LIOOutputModeDefault(int32_t type)
{
    return type < LIOFirstLedOutputType ? 0 : 1;
}

} // namespace corvex
