/*
 * Builds the list of panels a dial-up session can call and turns the site's dial-in time-out
 * choice into dial, answer and idle limits.
 */
#include "comms/DialUp.h"

#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

std::vector<ModemPanel> ModemPanels(TNetwork& network)
{
    std::vector<ModemPanel> panels;
    TNetNode* nodes = network.Nodes.get();
    // A missing or closed node table gives an empty list.
    if (!nodes || !nodes->IsOpen())
        return panels;
    for (const int32_t n : nodes->LivePanels()) {
        const std::optional<NodeRecord> panel = nodes->at(n);
        if (!panel)
            continue;
        // A panel is kept only when its modem or dialer flag equals exactly 1.
        if (panel->GetModemFitted() != 1 && panel->GetDialerFitted() != 1)
            continue;
        panels.push_back({panel->GetNetworkAddress(), panel->GetName(), panel->GetModemNumber()});
    }
    return panels;
}

std::string ModemPanelCaption(const ModemPanel& panel)
{
    return std::to_string(panel.Address) + " - " + panel.Name;
}

DialTimeouts DialTimeoutsOf(int32_t choice)
{
    switch (choice) {
    case 1: return {120, 0, 120};
    case 2: return {180, 0, 180};
    case 3: return {300, 0, 300};
    // Choice 0 and any unknown choice land here, the only case that sets an answer time (120).
    default: return {120, 120, 120};
    }
}

} // namespace corvex
