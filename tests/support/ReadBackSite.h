#pragma once
// Simulated panels whose configuration (SimConfig) is filled in code, answering the
// read-back queries from it, and a project to read them into.

#include <string>

#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "tools/panelsim/SimPanel.h"

namespace corvex::testing {

// The panel code the catalog resolves to `type` on a loop of that protocol letter.
int32_t PanelCodeOf(int32_t type, char protocol);

// A panel at `address` of protocol `protocolVersion`, configured with: settings (2 loops,
// 'H'), masks for peers 1 and 2, the ten user texts, local inputs and outputs, an I/O
// module of type 1 at address 1 with its channels, on loop 0 an optical sensor at 1 with a
// wall sounder at 3 and its base sounder at 130, on loop 1 a heat sensor at 5, and an
// action (a zone cause, a device effect) with a group.
sim::SimPanel ConfiguredSimPanel(int32_t address, const std::string& protocolVersion = "4.9");

// One point of the read-back panel: zone, kind, text and the sensor values.
sim::SimPoint SimPointOf(int32_t zone, int32_t kind, const std::string& text, int32_t day = 0, int32_t night = 0);

// The small site made ready to send whole: I/O modules of types 2, 5 and 4 on its main panel,
// and cause logic, output types and group number as the wizards set them (a new record
// holds -1, which no panel takes). False when a record could not be written.
bool PrepareSmallSiteForSending(TNetwork& network, const BuiltSite& site);

// Empties every cause-and-effect list slot from `keep` on (the small site repeats its few
// references up to the last slot): a lighter site that still holds every reference.
void ThinCauseAndEffectLists(TNetwork& network, int32_t keep);

// An empty configuration, or the small site, open in a private folder.
struct ReadBackProject {
    explicit ReadBackProject(bool smallSite);
    ~ReadBackProject();
    ReadBackProject(const ReadBackProject&) = delete;
    ReadBackProject& operator=(const ReadBackProject&) = delete;
    TempDir dir;
    TNetwork network;
    BuiltSite site;
    bool created = false;
};

} // namespace corvex::testing
