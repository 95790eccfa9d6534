#include "editors/PanelNumbers.h"

#include <algorithm>
#include <array>
#include <map>

#include "model/NodeFields.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"

namespace corvex {

namespace {

std::vector<int32_t> liveAddresses(TNetNode& nodes)
{
    std::vector<int32_t> addresses;
    if (nodes.IsOpen() && nodes.First()) {
        do
            addresses.push_back(nodes.GetNetworkAddress());
        while (nodes.Next(nodes.CurrentRecord()));
    }
    return addresses;
}

bool isLoopPanel(char protocol)
{
    return protocol == 'A' || protocol == 'H' || protocol == 'U';
}

} // namespace

std::vector<std::string> FreePanelNumbers(TNetNode& nodes, int32_t currentNode)
{
    std::array<bool, 65> used{};
    for (int32_t address : liveAddresses(nodes))
        if (address >= 1 && address <= 64)
            used[static_cast<std::size_t>(address)] = true;
    nodes.Read(currentNode);
    std::vector<std::string> free;
    for (int32_t a = 1; a <= 64; ++a)
        if (!used[static_cast<std::size_t>(a)])
            free.push_back(std::to_string(a));
    return free;
}

std::vector<int32_t> SortedPanelNumbers(TNetNode& nodes)
{
    std::vector<int32_t> addresses = liveAddresses(nodes);
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

void RenumberNetworkLoops(TNetNode& nodes)
{
    const int32_t remembered = nodes.CurrentRecord();
    struct Panel {
        int32_t record;
        bool offset;
        bool loopPanel;
    };
    std::map<int32_t, Panel> byAddress;
    if (nodes.IsOpen() && nodes.First()) {
        do {
            const int32_t address = nodes.GetNetworkAddress();
            if (address < 1 || address > 64 || byAddress.count(address))
                continue;
            const bool loopPanel = isLoopPanel(nodes.GetProtocol());
            const bool offset = !loopPanel || nodes.Buffer().getByte(NodeField::LoopsOffset) != 0;
            byAddress[address] = {nodes.CurrentRecord(), offset, loopPanel};
        } while (nodes.Next(nodes.CurrentRecord()));
    }
    auto firstLoopPanel = std::find_if(byAddress.begin(), byAddress.end(), [](const auto& p) { return p.second.loopPanel; });
    if (firstLoopPanel != byAddress.end()) {
        Panel& lowest = firstLoopPanel->second;
        if (nodes.Read(lowest.record) && nodes.Buffer().getByte(NodeField::LoopsOffset) != 0) {
            nodes.Buffer().setByte(NodeField::LoopsOffset, 0);
            nodes.WriteCurrent();
        }
        lowest.offset = false;
    }
    int32_t running = 0;
    int32_t previousCount = 0;
    for (const auto& [address, panel] : byAddress) {
        if (!nodes.Read(panel.record))
            continue;
        const int32_t first = panel.offset ? running + previousCount : 0;
        running = first;
        if (nodes.Buffer().getInt16(NodeField::FirstLoopNumber) != first) {
            nodes.Buffer().setInt16(NodeField::FirstLoopNumber, static_cast<int16_t>(first));
            nodes.WriteCurrent();
        }
        previousCount = std::max<int32_t>(0, nodes.GetLoopCount());
    }
    nodes.Read(remembered);
}

int32_t MoveSensorRanges(TCEMode& modes, int32_t oldAddress, int32_t newAddress)
{
    if (!modes.IsOpen() || oldAddress == newAddress)
        return 0;
    int32_t moved = 0;
    for (bool header = modes.First(); header; header = modes.Next()) {
        const int32_t number = modes.CurrentHeader();
        for (bool range = modes.FirstSensorRange(number); range;
             range = modes.NextSensorRange(number, modes.CurrentRange())) {
            if (modes.RangeBuffer.GetNode() != oldAddress)
                continue;
            modes.RangeBuffer.SetNode(newAddress);
            if (!modes.WriteCurrent(1))
                return -1;
            ++moved;
        }
    }
    return moved;
}

} // namespace corvex
