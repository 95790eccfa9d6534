#pragma once
// Copying an entry, without a window: the name a copy is proposed under, the case-sensitive
// name check of each kind, and the capacity checks both copy commands make.

#include <cstdint>
#include <string>

#include "model/CERecordTable.h"

namespace corvex {

class TCEMode;

// The source name, " (", the kind's entry count plus one, ")", cut to 40 characters.
std::string ProposedCopyName(const std::string& name, int32_t count);

// Whether a live entry of the table carries exactly this name (letter case counts). The
// entries are read by number: no cursor moves.
template <class Table>
bool CENameInUse(const Table& table, const std::string& name)
{
    for (const int32_t n : table.LiveEntries())
        if (const auto entry = table.at(n); entry && entry->GetName() == name)
            return true;
    return false;
}
// The same for mode-change headers, read by number: the header cursor and buffer stay.
bool ModeNameInUse(const TCEMode& modes, const std::string& name);

struct CECopyLimits {
    bool SinglePanel = false;
    char Letter = '\0';
    int32_t Entries = 0;      // the sum of kinds the command counts
    int32_t Actions = 0;
    int32_t Disablements = 0;
    int32_t EntryInputs = 0;  // of the entry to copy
    int32_t EntryOutputs = 0;
    int32_t TotalInputs = 0;  // of the project (single panel: inputs and outputs together)
    int32_t TotalOutputs = 0;
};
// True when the copy would pass a capacity limit ("This will exceed the Cause and Effect data
// limits"): 500 entries or more in a network project; in a single-panel project 40 actions,
// 24 disablements, or the entry's inputs and outputs with the total above 750; in a network
// project the entry's inputs or outputs with the project's above 2000.
bool CopyExceedsLimits(const CECopyLimits& limits);

inline constexpr const char* CECopyAbsentText = "Cannot Copy - The Cause and Effect has absent entries.";

} // namespace corvex
