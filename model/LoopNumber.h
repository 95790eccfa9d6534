#pragma once
// The loop number shown to the user: the loop's number on its panel (from 0) + its panel's
// first-loop number + 1. Every caption, list, report and export that names a loop takes it
// from here, so a panel whose loops start above 1 reads the same everywhere.

#include <cstdint>

namespace corvex {

class TNetwork;

// The rule itself, for callers that already hold both numbers (the report and the lists walk
// many loops and read each panel once). Computed wide: a damaged file's loop number cannot
// overflow it.
constexpr int64_t DisplayLoopNumber(int64_t loopOnPanel, int64_t firstLoop)
{
    return loopOnPanel + firstLoop + 1;
}

// The same for loop record `loop`, the loop and its panel read by number; 0 when the loop
// cannot be read, the first-loop number taken as 0 when its panel cannot.
int32_t DisplayLoopNumber(const TNetwork& network, int32_t loop);

} // namespace corvex
