#pragma once
// Panel numbers (network addresses) across the network: the free ones offered for a panel,
// the used ones in order, the network's loop numbering, and the sensor ranges that follow a
// panel to its new address.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TCEMode;
class TNetNode;

// "1".."64" without the address of any live panel; the node cursor is put back on
// currentNode afterwards.
std::vector<std::string> FreePanelNumbers(TNetNode& nodes, int32_t currentNode);
// The network addresses of all live panels, ascending. No cursor moves.
std::vector<int32_t> SortedPanelNumbers(TNetNode& nodes);
// Numbers the loops across the network: the loop panel (A, H, U) with the lowest address
// starts at 0; a panel whose loops are offset continues from the panel before it (panels
// without loops count as offset), any other starts again at 0. Records are written only when
// their first-loop number changes. Panels are read and written by number: no cursor moves.
void RenumberNetworkLoops(TNetNode& nodes);
// Every sensor range of every mode change that names oldAddress gets newAddress. Answers the
// number of ranges moved, -1 on a write error.
int32_t MoveSensorRanges(TCEMode& modes, int32_t oldAddress, int32_t newAddress);

} // namespace corvex
