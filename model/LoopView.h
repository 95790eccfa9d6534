#pragma once
// The accessors of a loop record: the view that reads a loop's fields and the setters that write
// them on a staged value's bytes. Apart from the table (model/VLoop.h), so that a field read or
// set by a new accessor rebuilds the files that read or set loop fields, not every file that
// counts, adds or looks up loops or reaches the devices through them. Each accessor goes through
// the field's entry (model/LoopFields.h).

#include <cstdint>
#include <string>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one loop record read from bytes the view does not own (a record held by value).
class LoopView {
public:
    explicit LoopView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    LoopView(const LoopView&) = delete;
    LoopView& operator=(const LoopView&) = delete;

    const RecordBuffer& Bytes() const { return *m_bytes; }
    uint16_t GetOwnNumber() const;
    uint16_t GetNodeNumber() const;
    int16_t GetLoopNumber() const;
    std::string GetName() const;
    int16_t GetDeviceCount() const;
    char GetProtocol() const;
    float GetSounderCurrent() const;
    bool IsDeleted() const;
    // Highest device address and most devices for the loop's protocol letter.
    int32_t MaxAddress() const;
    int32_t MaxDevices() const;

private:
    const RecordBuffer* m_bytes;
};

// A loop record held by value (what TLoop::at answers and Write stores).
using LoopRecord = RecordValue<LoopView>;

// The loop fields that the rooms set on a staged record value's bytes (value.Edit()), stored
// whole by TLoop::Write.
struct LoopSetters {
    static void SetSounderCurrent(RecordBuffer& bytes, float v);
    static void SetDeviceCount(RecordBuffer& bytes, int16_t v);
    // The loop's protocol letter (GetProtocol reads it).
    static void SetProtocol(RecordBuffer& bytes, char v);
};

} // namespace corvex
