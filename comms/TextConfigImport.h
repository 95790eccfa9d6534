#pragma once
// Reads a single panel's text configuration file (one value or one record per line, fields
// separated by "~", in the single panel's own codes) into a new single-panel project.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "model/VNetNode.h"

namespace corvex {

class TNetwork;
struct SinglePanelPlace;

struct TextImportResult {
    bool Ok = false;
    int32_t Line = 0;       // the line the import stopped at (1-based) when it failed
    std::string Reason;     // why, in a few words
    // What the project's check put back in what was read, one line a value.
    std::vector<std::string> Checked;
};

// The longest line a record of the file can make; a longer one is not a configuration file.
inline constexpr std::size_t TextConfigMaxLine = 1024;

// Fills an open, empty single-panel configuration from the file's lines. On failure the
// configuration holds what was written so far; the caller throws the project away.
TextImportResult ImportTextConfigLines(TNetwork& network, std::istream& in);

// The line parsers of the panel's settings, on a staged copy of the panel's record that the
// caller stores; false when the line is in error (the record is then unchanged).
bool ParseDelayLine(NodeRecord& panel, const std::string& line);
bool ParseDayTimesLine(NodeRecord& panel, const std::string& line);
bool ParseVolumeLine(NodeRecord& panel, const std::string& line);
// Location text and fitted flag of repeater `channel` (1..16) of the panel's I/O module.
bool ParseRepeaterLine(const SinglePanelPlace& place, int32_t channel, const std::string& line);

} // namespace corvex
