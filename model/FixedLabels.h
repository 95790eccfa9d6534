#pragma once
// The fixed labels, ring codes and channel names the panels know by these texts and numbers,
// and which local I/O channels each panel kind has.

#include <cstdint>
#include <string>

namespace corvex {

// ---- Fixed labels and codes ----------------------------------------------------------
std::string CaddelRepeaterLabel();
std::string RepeaterPanelName();
std::string DefaultRingLabel();
std::string EvacuateShortLabel();
int32_t IntermittentRingCode();
int32_t ContinuousRingCode();
int32_t MarchRingCode();

// ---- Name lists ----------------------------------------------------------------------
std::string DayName(int32_t day);
inline constexpr int32_t LocalIOChannelCount = 30;
std::string LocalIOChannelName(int32_t channel, bool vireo);
// Names of the panel I/O channels of a single-panel project, by channel type.
inline constexpr int32_t SinglePanelIOChannelCount = 24;
constexpr bool IsSinglePanelIOChannel(int32_t channel)
{
    return channel >= 0 && channel < SinglePanelIOChannelCount;
}
std::string SinglePanelIONames(int32_t channel);

// Panel I/O channel types with a meaning of their own: the two function inputs (the only
// inputs of a panel without loops, shown with their own picture) and the two relays.
inline constexpr int32_t Function1Channel = 8;
inline constexpr int32_t Function2Channel = 9;
inline constexpr int32_t Relay1Channel = 14;
inline constexpr int32_t Relay2Channel = 15;
// "LED 3": a network panel's channel, never a single panel's.
inline constexpr int32_t Led3Channel = 24;
constexpr bool IsFunctionInputChannel(int32_t channel)
{
    return channel == Function1Channel || channel == Function2Channel;
}

bool IsVireoLocalIOChannel(int32_t channel);
bool IsLiteLocalIOChannel(int32_t channel);
bool IsRepeaterLocalIOChannel(int32_t channel);

} // namespace corvex
