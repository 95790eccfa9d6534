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

// The owners of the item of that kind letter and record number: B o q v (a panel and its
// folders), C (loop), D (device), E (sub-address), H (I/O module), I and r (channel), p (local
// I/O). None for another letter or when a record on the way is missing or deleted. No cursor
// moves.
std::optional<ItemOwners> OwnersOfItem(const TNetNode& nodes, char letter, int32_t n);

} // namespace corvex
