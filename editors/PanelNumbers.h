#pragma once
// Panel numbers (network addresses) across the network: the free ones offered for a panel,
// the used ones in order, the network's loop numbering, and the sensor ranges that follow a
// panel to its new address.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetNode;

// "1".."64" without the address of any live panel. No cursor moves.
std::vector<std::string> FreePanelNumbers(const TNetNode& nodes);
// The network addresses of all live panels, ascending. No cursor moves.
std::vector<int32_t> SortedPanelNumbers(const TNetNode& nodes);
// Numbers the loops across the network: the loop panel (A, H, U) with the lowest address
// starts at 0; a panel whose loops are offset continues from the panel before it (panels
// without loops count as offset), any other starts again at 0. Records are written only when
// their first-loop number changes, each read and written by number (no cursor moves).
void RenumberNetworkLoops(TNetNode& nodes);

} // namespace corvex
