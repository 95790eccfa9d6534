#pragma once
// The I/O module types by name, as the module records, the templates (VIOMod.h) and the
// panel's replies number them, and what a panel reports of each type when it is read back; and
// the output types of the outputs (local outputs, module channels, loop points).

#include <cstdint>

namespace corvex {

// A panel answers type 0 for a module address where it has no module.
inline constexpr int32_t NoModuleType = 0;
inline constexpr int32_t PlainModuleType = 1;
inline constexpr int32_t NacModuleType = 2;
inline constexpr int32_t SounderBoardModuleType = 3;
inline constexpr int32_t RelayBoardModuleType = 4;
inline constexpr int32_t ZoneBoardModuleType = 5;
inline constexpr int32_t RepeaterModuleType = 6;
// "Marquell Device": a panel's modules of this type are deleted together.
inline constexpr int32_t MarquellModuleType = 7;
inline constexpr int32_t Mimic8ModuleType = 8;
inline constexpr int32_t Mimic16ModuleType = 9;
inline constexpr int32_t ExtinguishantModuleType = 32;
// Module types run from 1 to this.
inline constexpr int32_t IOModuleTypeMax = 32;

// The mimics, 8 and 16 zones: channel 1 carries the mimic's common address and LED mode.
constexpr bool IsMimicModuleType(int32_t moduleType)
{
    return moduleType == Mimic8ModuleType || moduleType == Mimic16ModuleType;
}

// The zone board's channels that carry the lines it monitors itself: never listed, opened or
// offered, and given input defaults when the board is added.
inline constexpr int32_t ZoneBoardMonitoredChannels[] = {2, 4, 7, 8, 10, 12, 14, 16};
constexpr bool IsZoneBoardMonitoredChannel(int32_t channel)
{
    for (const int32_t monitored : ZoneBoardMonitoredChannels)
        if (channel == monitored)
            return true;
    return false;
}
// The zone board's inputs cause and effect may use as causes.
constexpr bool IsZoneBoardCauseChannel(int32_t channel)
{
    return channel == 6 || channel == 9 || channel == 11 || channel == 13 || channel == 15;
}

// The channels a panel reports of a module when it is read back: none of a repeater module
// (its channels are the repeaters, read with the panel), the eight relays of a relay board,
// all sixteen of any other type.
constexpr int32_t ReadBackChannelCount(int32_t moduleType)
{
    return moduleType == RepeaterModuleType ? 0 : moduleType == RelayBoardModuleType ? 8 : 16;
}

// An output's type, as its record and the panel's record text keep it. An extinguishant output's
// delays travel as whole seconds, not scaled from minutes, and its follow flags in other places
// of the text than a normal output's.
inline constexpr int32_t NormalOutputType = 0;
inline constexpr int32_t ExtinguishantOutputType = 1;

} // namespace corvex
