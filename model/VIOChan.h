#pragma once
// The channels of the panels' I/O modules: exactly 16 per module, one 91-byte record per
// channel in "IOChan.vdb", reached by record number; every change is written at once.
// Channel records carry no deleted byte and are reached through their module.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/ChildRecordTable.h"
#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// A channel record's accessors (IOChannelView, IOChannelSetters) are model/IOChanView.h, which
// only the files that read or set a channel's fields include: an accessor added there rebuilds
// those, not every user of the table. The table hands out and stores the record by value.
class IOChannelView;
using IOChannelRecord = RecordValue<IOChannelView>;

// The table reaches a channel only by its number: a channel is read with at(n), its edit
// staged on that copy and stored whole with Write(n, value). It keeps no current record for a
// caller to read (the file and its index by module are those of ChildRecordTable).
class TIOChannel : public ChildRecordTable {
public:
    TIOChannel();

    // Appends a channel record, cleared but for its own number, module, name (cut to 40
    // characters), zone and channel number. False, with the file unchanged, on a file error
    // or a module number a record cannot hold.
    bool Add(int32_t module, const std::string& name, int32_t channel, int32_t zone);

    // Makes the module's channel an input, or an output, with the defaults of the module
    // type and writes it. False when the channel is not found or cannot be written;
    // InitOutput does nothing (false) for module types that have no outputs.
    bool InitInput(int32_t moduleType, int32_t module, int32_t channel);
    bool InitOutput(int32_t moduleType, int32_t module, int32_t channel);
    // Sets all 16 channels of the module (its record number) from the module type's template
    // (directions, defaults, not-fitted marks, names). False when a channel is missing or
    // cannot be written.
    bool ApplyModuleTemplate(int32_t module, int32_t moduleType);
    // Finds the channel and stores its name (first 40 characters) and zone; a zone
    // outside 0..500 is stored as 0.
    bool StoreNameAndZone(int32_t module, int32_t channel, int32_t zone, const std::string& name);

    // The name a zone board (type 5) gives its channel 1..16, long or short form; empty
    // for other numbers (callers keep the text they had).
    static std::string ZoneBoardChannelName(int32_t channel, bool longForm);

    // Channel record n by value; none when n is not a record.
    std::optional<IOChannelRecord> at(int32_t n) const;
    // Stores a staged channel record whole as record n.
    bool Write(int32_t n, const IOChannelRecord& record);
    // The module's channel records in file order.
    std::vector<int32_t> OfModule(int32_t module) { return OfParent(module); }
    // The number of the module's channel record with that channel number (first in file
    // order); none when there is none.
    std::optional<int32_t> ChannelOf(int32_t module, int32_t channel);
    // That record by value.
    std::optional<IOChannelRecord> ChannelRecordOf(int32_t module, int32_t channel);
    // Reads the module's channel with that number, lets `edit` change a copy of its bytes and
    // stores the copy whole. False when there is no such channel or it cannot be written.
    bool UpdateChannel(int32_t module, int32_t channel, const std::function<void(RecordBuffer&)>& edit);

private:
    friend class TIOModule;
    // Cuts the file back to `records` records; the module table uses it to take back a
    // module whose channels could not all be added.
    void restore(int64_t records) { truncateRecords(records); }
};

} // namespace corvex
