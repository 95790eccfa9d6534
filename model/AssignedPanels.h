#pragma once
// Virtual nodes: a panel marked as a virtual node is assigned to a real panel of the
// network. The restart command tells each panel the whole pairing in a 64-byte table.

#include <cstdint>
#include <vector>

namespace corvex {

class TNetwork;

// One pair: the virtual node's own network address, then the panel it is assigned to.
struct TOEMNodesAssignedPanels {
    int32_t VirtualNode = 0;
    int32_t AssignedPanel = 0;
    bool operator==(const TOEMNodesAssignedPanels&) const = default;
};

// Every live node whose virtual-node mark is set, in table order, each read by its number.
std::vector<TOEMNodesAssignedPanels> BuildAssignedPanelList(TNetwork& network);

// Where the command layer gets the assigned-panel list from. The panel settings window
// serves it once it exists; until then BuildAssignedPanelList over the node records does.
class AssignedPanelSource {
public:
    virtual ~AssignedPanelSource() = default;
    virtual std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels(TNetwork* network) = 0;
};

// The rule above; no network gives an empty list.
AssignedPanelSource& NodeRecordAssignedPanels();

// The restart table: byte (assigned panel - 1) := the virtual node's address. Pairs with an
// address outside 1..64 are left out.
std::vector<uint8_t> AssignedPanelTable(const std::vector<TOEMNodesAssignedPanels>& panels);

} // namespace corvex
