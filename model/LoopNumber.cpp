/*
 * Turns a loop record number into the number shown to the user by adding the loop's number within
 * its panel to the panel's first loop number.
 */
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include <optional>

namespace corvex {

int32_t DisplayLoopNumber(const TNetwork& network, int32_t loop)
{
    const TNetNode* nodes = network.Nodes.get();
    const std::optional<LoopRecord> record = nodes && nodes->Loops ? nodes->Loops->at(loop) : std::nullopt;
    // A missing node table, loop table or loop record yields 0.
    if (!record)
        return 0;
    // A panel with no identity record counts its loops from 0.
    int32_t first = 0;
    if (const std::optional<NodeIdentityRecord> panel = nodes->IdentityAt(record->GetNodeNumber()))
        first = panel->GetFirstLoopNumber();
    // Both read as 16-bit numbers: the sum fits.
    return static_cast<int32_t>(DisplayLoopNumber(record->GetLoopNumber(), first));
}

} // namespace corvex
