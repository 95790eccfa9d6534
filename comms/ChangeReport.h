#pragma once
// The change report of a connection session: before the connection window opens, the main
// window notes the configuration's items; after it closes, the items that are not among
// those notes are listed as new. An item is identified by four values (text, key, image
// index, state index), so a device whose type alone changed is not new, while a panel whose
// protocol letter changed is.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

struct ChangeEntry {
    std::string Text;
    std::string Key; // empty when the entry has none
    int32_t ImageIndex = -1;
    int32_t StateIndex = -1;
    bool TopLevel = false;
    bool operator==(const ChangeEntry&) const = default;
};

// The snapshot, in the order the entries were taken (root, then each live, non-virtual node
// with its loops, their devices and its I/O modules, then the cause-and-effect entries).
struct ChangeSnapshot {
    std::vector<ChangeEntry> Entries;
    bool Has(const std::string& text, const std::string& key, int32_t imageIndex, int32_t stateIndex) const;
};

// Every record is read by its number.
ChangeSnapshot TakeChangeSnapshot(TNetwork& network);

// The lines of the report ("Node 3 - Name : Added", ..., "C&E - name"); empty when nothing
// is new or the snapshot is empty.
std::vector<std::string> ChangeReportLines(TNetwork& network, const ChangeSnapshot& snapshot);

inline constexpr const char* ChangeReportHeader = "New items in the Configuration :";

} // namespace corvex
