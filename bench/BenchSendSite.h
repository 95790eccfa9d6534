#pragma once
// The largest site's cause-and-effect records made ready to send, for the benchmarks that
// send it.
// Compiled once (bench/BenchSites.cpp): a benchmark that includes this header reads no record field.

#include "model/VNetwork.h"

namespace corvex::bench {

// Cause logic, output type and group numbers as the wizards set them (a new record holds -1,
// which no header field can carry).
void GiveEntriesTheirSettings(TNetwork& network);

} // namespace corvex::bench
