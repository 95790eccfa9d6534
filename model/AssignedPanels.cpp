/*
 * Finds which panels are virtual nodes and which real panel each one is assigned to, then packs
 * those pairs into the restart table. BuildAssignedPanelList reads the node records, the default
 * source wraps it, and AssignedPanelTable turns any source's list into one byte per network
 * address.
 */
#include "model/AssignedPanels.h"
#include "model/NodeFields.h"

#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

std::vector<TOEMNodesAssignedPanels> BuildAssignedPanelList(TNetwork& network)
{
    std::vector<TOEMNodesAssignedPanels> list;
    TNetNode* nodes = network.Nodes.get();
    // A missing or unopened node table gives an empty list instead of reading records.
    if (!nodes || !nodes->IsOpen())
        return list;
    for (const int32_t n : nodes->LivePanels()) {
        const std::optional<NodeIdentityRecord> panel = nodes->IdentityAt(n);
        // A live number without a readable identity is skipped.
        if (!panel)
            continue;
        const RecordBuffer& record = panel->Bytes();
        if (record.getByte(NodeField::OemVirtualNode) != 0)
            list.push_back({record.getInt16(NodeField::NetworkAddress), record.getInt32(NodeField::VirtualNodeHost)});
    }
    return list;
}

namespace {

// Network addresses run 1..64; the restart table has a byte for each.
constexpr int32_t MaxNetworkAddress = NodeField::NetworkAddress.Range.Hi;

class NodeRecordSource final : public AssignedPanelSource {
public:
    std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels(TNetwork* network) override
    {
        return network ? BuildAssignedPanelList(*network) : std::vector<TOEMNodesAssignedPanels>{};
    }
};

bool inNetwork(int32_t address)
{
    return address >= 1 && address <= MaxNetworkAddress;
}

} // namespace

AssignedPanelSource& NodeRecordAssignedPanels()
{
    // One instance, built on first call, serves every caller.
    static NodeRecordSource source;
    return source;
}

std::vector<uint8_t> AssignedPanelTable(const std::vector<TOEMNodesAssignedPanels>& panels)
{
    std::vector<uint8_t> table(MaxNetworkAddress, 0);
    for (const TOEMNodesAssignedPanels& entry : panels) {
        // A pair with either address out of range is dropped, and bytes no pair names stay 0. A
        // later pair for the same assigned panel overwrites an earlier one. For example, {5, 2}
        // sets byte 1 to 5.
        if (inNetwork(entry.VirtualNode) && inNetwork(entry.AssignedPanel))
            table[static_cast<std::size_t>(entry.AssignedPanel - 1)] = static_cast<uint8_t>(entry.VirtualNode);
    }
    return table;
}

} // namespace corvex
