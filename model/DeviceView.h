#pragma once
// The accessors of a device record: the view that reads a device's fields and the setters that
// write them on a staged value's bytes. Apart from the table (model/VDevice.h), so that a field
// read or set by a new accessor rebuilds the files that read or set device fields, not every
// file that counts, adds, finds or deletes devices. Each accessor goes through the field's
// entry (model/DeviceFields.h).

#include <cstdint>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one device record read from bytes the view does not own: a record held by value,
// or a record where it lies in the table (DeviceRef, valid until the table changes).
class DeviceView {
public:
    explicit DeviceView(const RecordBuffer* bytes) : m_buffer(bytes) {}
    explicit DeviceView(RecordBytes bytes) : m_bytes(bytes) {}
    DeviceView(const DeviceView&) = delete;
    DeviceView& operator=(const DeviceView&) = delete;

    RecordBytes Bytes() const { return m_buffer ? RecordBytes(*m_buffer) : m_bytes; }
    uint16_t GetOwnNumber() const;
    uint16_t GetLoopRecord() const;
    int16_t GetCatalogType() const;
    int16_t GetAddress() const;
    int32_t GetFirstSubDevice() const;
    bool GetHasBaseSounder() const;
    uint16_t GetBaseSounderIndex() const;
    bool IsDeleted() const;

private:
    const RecordBuffer* m_buffer = nullptr;
    RecordBytes m_bytes;
};

// A device record held by value.
using DeviceRecord = RecordValue<DeviceView>;
// A live device record where it lies in the table, valid until the table changes; a
// DeviceRecord takes a copy of it for staging an edit.
using DeviceRef = RecordRef<DeviceView>;

// The device fields that the rooms set on a staged record value's bytes (value.Edit()), stored
// whole by TDevice::Write.
struct DeviceSetters {
    static void SetLoopRecord(RecordBuffer& bytes, uint16_t v);
    static void SetAddress(RecordBuffer& bytes, int16_t v);
    static void SetHasBaseSounder(RecordBuffer& bytes, bool v);
    static void SetBaseSounderIndex(RecordBuffer& bytes, uint16_t v);
};

} // namespace corvex
