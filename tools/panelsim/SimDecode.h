#pragma once
// The simulated panel's side of the set commands that configure it: each payload is read
// field by field, by position, into the panel's decoded configuration (SimConfig). Written
// from the panel's record layouts alone, never with the program's encoders.

#include <cstdint>
#include <vector>

#include "tools/panelsim/SimPanel.h"

namespace corvex::sim {

enum class SetOutcome {
    NotConfiguration, // not a configuration command: the caller handles it
    Taken,            // decoded and stored
    Refused,          // wrong length, an unreadable field, or not in program mode
};

// The panel's protocol version as a number (0 when its text is not one).
double PanelProtocolVersion(const SimPanel& panel);
// Whether the command is one of the configuration records decoded here.
bool IsConfigurationCommand(int32_t command);
SetOutcome DecodeSetCommand(SimPanel& panel, int32_t command, const Bytes& data);

// Rebuilds every panel's decoded configuration from the set commands it took, in order (a
// state file keeps the commands, not the decoded form). Program mode ends as it was.
void ReplayConfiguration(SimNetwork& network, const std::vector<struct SimRequest>& setCommands);

} // namespace corvex::sim
