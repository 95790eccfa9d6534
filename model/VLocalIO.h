#pragma once
// The panel's local I/O points: 25 fixed inputs and outputs on each panel's main board,
// one 93-byte record per point in "LIO.vdb", reached by record number; every change is
// written at once. There is no deleted byte: a panel's points are reached only
// through the panel's node record number.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/ChildRecordTable.h"
#include "model/RecordValue.h"

namespace corvex {

// A local-I/O record's accessors (LocalIOView, LocalIOSetters) are model/LIOView.h, which only
// the files that read or set a point's fields include: an accessor added there rebuilds those,
// not every user of the table. The table hands out and stores the record by value.
class LocalIOView;
using LocalIORecord = RecordValue<LocalIOView>;

// The table reaches a record only by its number: a point is read with at(n), its edit staged
// on that copy and stored whole with Write(n, value). It keeps no current record for a caller
// to read (the file and its index by panel are those of ChildRecordTable).
class TLocalIO : public ChildRecordTable {
public:
    TLocalIO();

    // Appends the record of channel type 0..24 for the panel with the defaults of the type.
    // networkType 1 is a single-panel configuration. The option flag has no effect. False,
    // with the file unchanged, on a file error, a type outside 0..24 or a node number that a
    // record cannot hold.
    bool AddDefault(int32_t channelType, int32_t node, uint8_t networkType, bool vireo, bool option);

    // Local-I/O record n by value; none when n is not a record.
    std::optional<LocalIORecord> at(int32_t n) const;
    // Stores a staged record whole as record n.
    bool Write(int32_t n, const LocalIORecord& record);
    // The panel's local-I/O records in file order.
    std::vector<int32_t> OfNode(int32_t node) { return OfParent(node); }
    // The number of the panel's record of that channel type (first in file order); none when
    // the panel has no such point.
    std::optional<int32_t> PointOf(int32_t node, int32_t channelType);
    // That record by value.
    std::optional<LocalIORecord> PointRecordOf(int32_t node, int32_t channelType);
};

} // namespace corvex
