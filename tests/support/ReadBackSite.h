#pragma once
// Simulated panels whose configuration (SimConfig) is filled in code, answering the
// read-back queries from it, and a project to read them into.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/PanelSimSite.h"

namespace corvex::testing {

// The panel code the catalog resolves to `type` on a loop of that protocol letter.
int32_t PanelCodeOf(int32_t type, char protocol);

// The readable panel of ReadableSimPanel (support/PanelSimSite.h).
sim::SimPanel ConfiguredSimPanel(int32_t address, const std::string& protocolVersion = "4.9");

// The small site made ready to send whole: I/O modules of types 2, 5 and 4 on its main panel,
// and cause logic, output types and group number as the wizards set them (a new record
// holds -1, which no panel takes). False when a record could not be written.
bool PrepareSmallSiteForSending(TNetwork& network, const BuiltSite& site);

// Empties every cause-and-effect list slot from `keep` on (the small site repeats its few
// references up to the last slot): a lighter site that still holds every reference.
void ThinCauseAndEffectLists(TNetwork& network, int32_t keep);

// Marks action `action` as naming items the project does not hold (its absent count 1), so
// that a send leaves it out. False when it is not a live action or cannot be written.
bool MarkActionAbsent(TNetwork& network, int32_t action);

// Everything a read-back may change, to compare before and after: the table and header
// files, the devices and sub-devices held in memory, the action messages and the node count,
// and the records the panel tables answer (nodes, loops, I/O modules, channels, local I/O),
// which must follow their files.
struct ProjectBytes {
    std::map<std::string, std::string> files;
    std::vector<int64_t> tableCounts;
    std::vector<std::vector<uint8_t>> devices;
    std::vector<std::vector<uint8_t>> subDevices;
    std::vector<std::string> messages;
    int32_t nodeCount = 0;
    bool operator==(const ProjectBytes&) const = default;
};
ProjectBytes TakeProjectBytes(TNetwork& network);

// An empty configuration, or the small site, open in a private folder.
struct ReadBackProject {
    explicit ReadBackProject(bool smallSite);
    ~ReadBackProject();
    ReadBackProject(const ReadBackProject&) = delete;
    ReadBackProject& operator=(const ReadBackProject&) = delete;
    // Writes the header and every table as a save does; false when a write failed.
    bool Save();
    // Closes the project and opens it again with the open's full check: what the open answers
    // (0: nothing found).
    int32_t Reopen();
    // Saved, then opened again with the full check, which finds nothing and changes no byte.
    bool SaveAndReopenUnchanged();
    TempDir dir;
    TNetwork network;
    BuiltSite site;
    bool created = false;
};

} // namespace corvex::testing
