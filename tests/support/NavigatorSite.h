#pragma once
// A site for the navigator and content-list tests: the small site with every cause-and-effect
// entry given the input and output counts its lists hold (so the navigator keeps them as they
// are), a modem and a dialer, and one entry of each kind the navigator repairs or drops.

#include <cstdint>

#include "support/SiteBuilder.h"

namespace corvex::testing {

// Sets the input and output counts of every live action, disablement, test mode, group, area
// and mode-change header from the filled slots of its lists (the counts a wizard keeps).
void SetCECountsFromLists(TNetwork& network);

struct NavigatorSite {
    BuiltSite site;
    int32_t actionWithoutEffects = -1;   // repaired: zone 1 becomes its effect
    int32_t disablementWithoutCauses = -1; // deleted
    int32_t absentTestMode = -1;         // no lists but absent count 2: kept, captioned with it
};

// BuildSmallSite, a zone to test for its test mode, SetCECountsFromLists, a modem on the first
// panel and a dialer on the second, and the three entries named in NavigatorSite.
NavigatorSite BuildNavigatorSite(TNetwork& network);

} // namespace corvex::testing
