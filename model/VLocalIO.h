#pragma once
// The panel's local I/O points: 25 fixed inputs and outputs on each panel's main board,
// one 93-byte record per point in "LIO.vdb". The table is a cursor over the file; every
// change is written at once. There is no deleted byte: a panel's points are reached only
// through the panel's node record number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/IOPointTable.h"
#include "model/RecordValue.h"

namespace corvex {

// The file, cursor and buffer (CreateFile, OpenFile, Read, WriteCurrent, ...) are those of
// ChildRecordTable, the parent being the panel; the point settings from the direction to the
// second stage delay are read through IOPointView and set through IOPointTable.
// The fields of one local-I/O record (the point settings: IOPointView).
class LocalIOView : public IOPointView {
public:
    using IOPointView::IOPointView;

    uint16_t GetOwnNumber() const;
    uint16_t GetNodeNumber() const;
    int16_t GetLioZone() const;
    std::string GetLioText() const;
    int16_t GetLioChannelType() const;
    int16_t GetOutputMode() const;
    int16_t GetOutputType() const;
};

// A local-I/O record held by value.
using LocalIORecord = RecordValue<LocalIOView>;

class TLocalIO : public IOPointTable, public LocalIOView {
public:
    TLocalIO();

    // Appends the record of channel type 0..24 for the panel with the defaults of the type
    // and makes it current. networkType 1 is a single-panel configuration. The option flag
    // has no effect. False, with the file and cursor unchanged, on a file error, a type
    // outside 0..24 or a node number that a record cannot hold.
    bool AddDefault(int32_t channelType, int32_t node, uint8_t networkType, bool secondType, bool option);

    // Rewrites a file of 90-byte local-I/O records in the current layout
    // (ConvertPanelTables.cpp); false when it cannot be read or written.
    static bool ConvertFrom90(const std::string& lioPath);
    // The panel's first record, scanning from record 0.
    bool FindFirst(int32_t node);
    // The panel's next record after the current one. At the end of the file the cursor
    // stays on the last record and the answer is false.
    bool FindNext(int32_t node);
    // The panel's record of that channel type (first in file order).
    bool Find(int32_t node, int32_t channelType);

    // The current record by value, for a function that reads a point.
    LocalIORecord Record() const { return LocalIORecord(m_buffer); }
    // Local-I/O record n by value, the cursor not moved; none when n is not a record.
    std::optional<LocalIORecord> at(int32_t n) const;
    // Stores a staged record whole as record n (the cursor's copy follows).
    bool Write(int32_t n, const LocalIORecord& record) { return writeAt(n, record.Bytes()); }
    // The panel's local-I/O records in file order, the cursor not moved.
    std::vector<int32_t> OfNode(int32_t node) { return OfParent(node); }

    // Setters of the current record (its fields are read through LocalIOView).
    void SetLioZone(int16_t v);
    void SetLioText(const std::string& v);
    void SetOutputMode(int16_t v);
};

} // namespace corvex
