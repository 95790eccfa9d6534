#pragma once
// A site as years of edits leave it, written byte by byte from the record layouts rather than
// through the tables: the files of a flushed, closed configuration are rewritten in place so
// that the cause-and-effect tables hold deleted records between the live ones (some still
// carrying what they held, some emptied), every live entry's name has another length from 1
// to 40 characters, and every location text has a length from 0 to 40 with the remnants of a
// longer former text behind it. What the header counts (the live entries) does not change,
// so the result is a project that opens like any other.
// Compiled once (bench/BenchSites.cpp): a benchmark that includes this header reads no record field.

#include "model/VNetwork.h"

namespace corvex::bench {

// Rewrites the files of a flushed configuration that is no longer open.
bool RegrowSiteFiles(const TNetwork& network);

} // namespace corvex::bench
