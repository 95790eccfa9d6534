#pragma once
// A panel's default ringing modes: the names of the codes its ringing mode field stores
// (NodeField::RingingMode, 0 to 3), by code. The panel window and the report name a mode
// from this one table. The panel window offers the first three; a stored 3
// (the hotel mode) shows there as the two-stage mode (editors/NodeRules.h, RingModeItem).

#include <cstdint>
#include <iterator>
#include <string_view>

namespace corvex {

inline constexpr std::string_view RingingModeNames[] = {"Common", "Zonal", "2 Stage", "Hotel Mode"};

// The modes the panel window offers: codes 0 up to this.
inline constexpr int32_t RingingModesOffered = 3;

// The name of a stored code; empty for a code no mode has.
constexpr std::string_view RingingModeName(int32_t code)
{
    return code >= 0 && code < static_cast<int32_t>(std::size(RingingModeNames))
               ? RingingModeNames[static_cast<std::size_t>(code)]
               : std::string_view();
}

} // namespace corvex
