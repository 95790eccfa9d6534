#pragma once
// A contact monitor's input modes: the word a point's day and night mode fields store (the
// panel's own codes: fire 1, trouble 2, pre-alarm 3, supervisory 4, auxiliary 6; a contact
// monitor has no mode 5) and the mode's caption, in the order the device editor lists them.
// The editor's list, what it selects for a stored word and the word it stores for a choice all
// follow from this one table.

#include <cstdint>
#include <string_view>

namespace corvex {

struct ContactMonitorMode {
    int16_t Code;
    std::string_view Caption;
};

inline constexpr ContactMonitorMode ContactMonitorModes[] = {
    {1, "Fire"}, {3, "Pre-Alarm"}, {2, "Trouble"}, {4, "Supervisory"}, {6, "Auxiliary"},
};

} // namespace corvex
