/*
 * Derives panel-number lists and the network's loop numbering from the live panels of a TNetNode.
 * Every panel is reached by its record number through at(), so no cursor moves. liveAddresses
 * gathers addresses in table order, and FreePanelNumbers and SortedPanelNumbers both work from it.
 * RenumberNetworkLoops builds its own address-keyed map, forces the lowest loop panel's offset to
 * 0, then walks the panels in ascending address and writes only the first-loop numbers that
 * change.
 */
#include "editors/PanelNumbers.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "model/NodeView.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// The live panels' addresses in table order, reached by number.
std::vector<int32_t> liveAddresses(const TNetNode& nodes)
{
    std::vector<int32_t> addresses;
    // A closed table gives an empty list, so FreePanelNumbers then offers all of 1..64 and
    // SortedPanelNumbers is empty.
    if (!nodes.IsOpen())
        return addresses;
    for (const int32_t n : nodes.LivePanels())
        if (const std::optional<NodeRecord> panel = nodes.at(n))
            addresses.push_back(panel->GetNetworkAddress());
    return addresses;
}

bool isLoopPanel(char protocol)
{
    // A protocol letter counts as a loop panel when ProtocolHas reports the HasLoops flag for it.
    return ProtocolHas(protocol, &PanelProtocol::HasLoops);
}

} // namespace

std::vector<std::string> FreePanelNumbers(const TNetNode& nodes)
{
    // Slot 0 stays unused so each address indexes its own slot; addresses outside 1..64 mark
    // nothing.
    std::array<bool, 65> used{};
    for (int32_t address : liveAddresses(nodes))
        if (address >= 1 && address <= 64)
            used[static_cast<std::size_t>(address)] = true;
    std::vector<std::string> free;
    // Ascending order: live addresses 2 and 5 give "1", "3", "4", "6" … "64".
    for (int32_t a = 1; a <= 64; ++a)
        if (!used[static_cast<std::size_t>(a)])
            free.push_back(std::to_string(a));
    return free;
}

std::vector<int32_t> SortedPanelNumbers(const TNetNode& nodes)
{
    // Unlike the other two functions, this one keeps duplicate addresses and addresses outside
    // 1..64.
    std::vector<int32_t> addresses = liveAddresses(nodes);
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

void RenumberNetworkLoops(TNetNode& nodes)
{
    // Every panel is read and written by number: no cursor moves.
    struct Panel {
        // The number passed to at() and Write for this panel.
        int32_t record;
        // Whether the panel continues the running loop number; panels without loops always do.
        bool offset;
        bool loopPanel;
    };
    // Keyed and ordered by address, so numbering follows ascending address whatever the table
    // order.
    std::map<int32_t, Panel> byAddress;
    if (nodes.IsOpen()) {
        for (const int32_t n : nodes.LivePanels()) {
            const std::optional<NodeRecord> panel = nodes.at(n);
            if (!panel)
                continue;
            const int32_t address = panel->GetNetworkAddress();
            // Only the first panel seen at an address is kept; later ones at the same address are
            // left unnumbered.
            if (address < 1 || address > 64 || byAddress.count(address))
                continue;
            const bool loopPanel = isLoopPanel(panel->GetProtocol());
            const bool offset = !loopPanel || panel->GetLoopsOffset() != 0;
            byAddress[address] = {n, offset, loopPanel};
        }
    }
    auto firstLoopPanel = std::find_if(byAddress.begin(), byAddress.end(), [](const auto& p) { return p.second.loopPanel; });
    if (firstLoopPanel != byAddress.end()) {
        Panel& lowest = firstLoopPanel->second;
        std::optional<NodeRecord> panel = nodes.at(lowest.record);
        // The stored offset is written back only when it is not already 0.
        if (panel && panel->GetLoopsOffset() != 0) {
            NodeSetters::SetLoopsOffset(panel->Edit(), 0);
            nodes.Write(lowest.record, *panel);
        }
        // Cleared in the map even when the record could not be read, so this panel always starts
        // at 0.
        lowest.offset = false;
    }
    int32_t running = 0;
    int32_t previousCount = 0;
    for (const auto& [address, entry] : byAddress) {
        std::optional<NodeRecord> panel = nodes.at(entry.record);
        if (!panel)
            continue;
        // Example: address 1 is a loop panel with 4 loops (first 0), address 2 has no loops (first
        // 0+4=4, its count 0), and address 3 is offset (first 4+0=4). A non-offset panel restarts
        // at 0, and so does the count after it.
        const int32_t first = entry.offset ? running + previousCount : 0;
        running = first;
        // Unchanged records are not written.
        if (panel->GetFirstLoopNumber() != first) {
            NodeSetters::SetFirstLoopNumber(panel->Edit(), static_cast<int16_t>(first));
            nodes.Write(entry.record, *panel);
        }
        // A negative loop count counts as 0. A skipped record leaves running and previousCount as
        // they were.
        previousCount = std::max<int32_t>(0, panel->GetLoopCount());
    }
}

} // namespace corvex
