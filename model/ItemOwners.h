#pragma once
// The records an item of the panel family stands under, found by number from the item's own
// record: what a command needs to know about the selected item without a cursor that some
// earlier selection left.

#include <cstdint>
#include <optional>

namespace corvex {

class TNetNode;

struct ItemOwners {
    int32_t Panel = -1;
    int32_t Loop = -1;
    int32_t Device = -1;
    int32_t SubDevice = -1; // an E item's own record, a D item's sub-address 0
    int32_t Module = -1;
    int32_t Channel = -1;
    int32_t LocalIO = -1;
};

// The owners of the item of that tree kind letter and record number, by the record the kind's
// row of the kinds table says its number names (ItemKeyKind::Record): a panel and its folders, a
// loop, a device, a sub-address, an I/O module, a channel, a panel I/O point. None for a kind kept
// in no panel's tables or when a record on the way is missing or deleted. No cursor moves.
std::optional<ItemOwners> OwnersOfItem(const TNetNode& nodes, char letter, int32_t n);

} // namespace corvex
