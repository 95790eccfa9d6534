#pragma once
// A site that packs tightly: sensors fill the sub-device table, and the cause-and-effect
// tables hold a few live entries followed by many deleted ones whose bytes were emptied (as a
// site whose entries were mostly deleted leaves them), so well over a hundred megabytes of
// tables pack into a few. Written byte by byte over the files of a flushed, closed
// configuration; what the header counts (the live entries) does not change.
// Compiled once (bench/BenchSites.cpp): a benchmark that includes this header reads no record field.

#include <cstddef>

#include "model/VNetwork.h"

namespace corvex::bench {

// Rewrites the files of a flushed configuration that is no longer open: its action,
// disablement and test tables padded to `entries` records each.
bool PackSiteFiles(const TNetwork& network, std::size_t entries);

} // namespace corvex::bench
