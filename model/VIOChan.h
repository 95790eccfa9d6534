#pragma once
// The channels of the panels' I/O modules: exactly 16 per module, one 91-byte record per
// channel in "IOChan.vdb". The table is a cursor over the file; every change is written at
// once. Channel records carry no deleted byte and are reached through their module.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/IOPointTable.h"
#include "model/RecordValue.h"

namespace corvex {

// The file, cursor and buffer (CreateFile, OpenFile, Read, WriteCurrent, ...) are those of
// ChildRecordTable, the parent being the module; the point settings from the direction to the
// second stage delay are IOPointTable's.
// The fields of one channel record (the point settings: IOPointView).
class IOChannelView : public IOPointView {
public:
    using IOPointView::IOPointView;

    uint16_t GetModuleNumber() const;
    int16_t GetZone() const;
    std::string GetChannelName() const;
    int16_t GetChannelNumber() const;
    // Channel 1 of a type-9 mimic module keeps the common mimic address in the second
    // stage delay's place.
    float GetMimicAddress() const { return GetSecondStageDelay(); }
    int16_t GetMimicLedMode() const;
    int16_t GetOutputType() const;
    uint8_t GetNotFitted() const;
    uint8_t GetRepeaterFitted() const;
};

// A channel record held by value.
using IOChannelRecord = RecordValue<IOChannelView>;

class TIOChannel : public IOPointTable, public IOChannelView {
public:
    TIOChannel();

    // The cursor (ChildRecordTable).
    using ChildRecordTable::Buffer;
    using ChildRecordTable::CurrentRecord;
    using ChildRecordTable::Read;
    using ChildRecordTable::WriteCurrent;

    // Appends a channel record, cleared but for its own number, module, name (cut to 40
    // characters), zone and channel number, and makes it current. False, with the file
    // and cursor unchanged, on a file error or a module number a record cannot hold.
    bool Add(int32_t module, const std::string& name, int32_t channel, int32_t zone);
    // The module's first channel record, scanning from record 0. The cursor is unchanged
    // when there is none.
    bool FindFirst(int32_t module);
    // The module's next channel record after the current one. At the end of the file the
    // cursor stays on the last record and the answer is false.
    bool FindNext(int32_t module);
    // The module's channel record with that channel number (first in file order). The
    // cursor is unchanged when there is none.
    bool Find(int32_t module, int32_t channel);

    // Rewrites a file of 88-byte channel records in the current layout
    // (ConvertPanelTables.cpp); false when it cannot be read or written.
    static bool ConvertFrom88(const std::string& ioChanPath);

    // Makes the module's channel an input, or an output, with the defaults of the module
    // type and writes it. False when the channel is not found or cannot be written;
    // InitOutput does nothing (false) for module types that have no outputs.
    bool InitInput(int32_t moduleType, int32_t module, int32_t channel);
    bool InitOutput(int32_t moduleType, int32_t module, int32_t channel);
    // Sets all 16 channels of the module of the current channel record from the module
    // type's template (directions, defaults, not-fitted marks, names).
    bool ApplyModuleTemplate(int32_t moduleType);
    // Finds the channel and stores its name (first 40 characters) and zone; a zone
    // outside 0..500 is stored as 0.
    bool SetNameAndZone(int32_t module, int32_t channel, int32_t zone, const std::string& name);

    // The name a zone board (type 5) gives its channel 1..16, long or short form; empty
    // for other numbers (callers keep the text they had).
    static std::string ZoneBoardChannelName(int32_t channel, bool longForm);

    // The current record by value, for a function that reads a channel.
    IOChannelRecord Record() const { return IOChannelRecord(m_buffer); }
    // Channel record n by value, the cursor not moved; none when n is not a record.
    std::optional<IOChannelRecord> at(int32_t n) const;
    // Stores a staged channel record whole as record n (the cursor's copy follows).
    bool Write(int32_t n, const IOChannelRecord& record) { return writeAt(n, record.Bytes()); }
    // The module's channel records in file order, the cursor not moved.
    std::vector<int32_t> OfModule(int32_t module) { return OfParent(module); }
    // The number of the module's channel record with that channel number (first in file
    // order), the cursor not moved; none when there is none.
    std::optional<int32_t> ChannelOf(int32_t module, int32_t channel);

    // Setters of the current record (its fields are read through IOChannelView).
    void SetZone(int16_t v);
    void SetChannelName(const std::string& v) { SetChannelName(m_buffer, v); }
    // The same field of a staged record value's bytes (value.Edit()).
    static void SetChannelName(RecordBuffer& bytes, const std::string& v);
    void SetMimicAddress(float v) { SetSecondStageDelay(v); }
    void SetMimicLedMode(int16_t v);
    void SetRepeaterFitted(uint8_t v);

private:
    friend class TIOModule;
    // Cuts the file back to `records` records and puts the cursor back; the module table
    // uses it to take back a module whose channels could not all be added.
    void restore(int64_t records, int32_t current, const RecordBuffer& buffer);
    // Finds the module's channel without moving the cursor; -1 when there is none.
    int64_t locate(int32_t module, int32_t channel, RecordBuffer& rec) const;
};

} // namespace corvex
