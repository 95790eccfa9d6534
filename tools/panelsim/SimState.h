#pragma once
// The panelsim program's state file: the panels and the set commands they have taken, as
// text ("key value" lines, bytes in hexadecimal), so a run can stop and go on later.

#include <optional>
#include <string>
#include <vector>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

std::string SaveStateText(const SimNetwork& network, const std::vector<SimRequest>& setCommands);
// Nothing when the text is not a state file; a line it does not know makes it not one.
struct SimState {
    SimNetwork Network;
    std::vector<SimRequest> SetCommands;
};
std::optional<SimState> LoadStateText(const std::string& text);

// Written through a temporary file renamed over the target.
bool SaveStateFile(const std::string& path, const SimNetwork& network, const std::vector<SimRequest>& setCommands);
std::optional<SimState> LoadStateFile(const std::string& path);

} // namespace corvex::sim
