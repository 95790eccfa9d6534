#pragma once
// The zones each cause-and-effect entry names in its zone lists, read from the records here so
// that what lists or counts the zones in use (the zone manager) needs none of the records'
// fields.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

enum class CEZoneOwner : uint8_t { Action, Disablement, Test, Group, ModeChange };

// Visits every live entry that has zone lists, with its name and the values of its zone lists'
// slots (the spare slot too) in slot order: actions (cause zones, then effect zones: an action
// is visited once for both), disablements (the zones disabled), test modes, groups and sensor
// mode changes, each in file order. Slots of floating-point lists are truncated; an empty slot
// (-1), or one no zone number could be, reads -1.
void ForEachEntryZones(TNetwork& network,
                       const std::function<void(CEZoneOwner, const std::string&, const std::vector<int64_t>&)>& visit);

} // namespace corvex
