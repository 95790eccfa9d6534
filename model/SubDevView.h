#pragma once
// The accessors of a sub-device record: the view that reads a sub-address's fields and the
// setters that write them on a staged value's bytes. Apart from the table (model/VSubDev.h), so
// that a field read or set by a new accessor rebuilds the files that read or set sub-device
// fields, not every file that counts, adds or looks up sub-addresses. Fields no accessor names
// are read and written through their entries (model/SubDevFields.h).

#include <cstdint>
#include <string>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one sub-device record read from bytes the view does not own: a record held by value
// or a record where it lies in the table (SubDeviceRef, valid until the table changes).
class SubDeviceView {
public:
    explicit SubDeviceView(const RecordBuffer* bytes) : m_buffer(bytes) {}
    explicit SubDeviceView(RecordBytes bytes) : m_bytes(bytes) {}
    SubDeviceView(const SubDeviceView&) = delete;
    SubDeviceView& operator=(const SubDeviceView&) = delete;

    // The record's bytes, for fields no accessor names (offsets in model/SubDevFields.h).
    RecordBytes Bytes() const { return m_buffer ? RecordBytes(*m_buffer) : m_bytes; }
    int16_t GetZone() const;
    int16_t GetSubAddress() const;
    std::string GetLocationText() const;
    int16_t GetKind() const;
    // An input's function (1-based) and an output's type.
    int16_t GetInputAction() const;
    int16_t GetOutputType() const;
    // A sensor's modes and sensitivities by day and by night (a sounder's volume is its day mode).
    int16_t GetDayMode() const;
    int16_t GetNightMode() const;
    int16_t GetDaySensitivity() const;
    int16_t GetNightSensitivity() const;
    // The signals an output follows.
    bool FollowsTechAlarm() const;
    bool FollowsFire() const;
    bool FollowsEvacuate() const;
    bool FollowsAlert() const;
    bool FollowsPreAlarm() const;
    int32_t GetOwnIndex() const;
    int32_t GetDeviceIndex() const;
    bool IsDeleted() const;

private:
    const RecordBuffer* m_buffer = nullptr;
    RecordBytes m_bytes;
};

// A sub-device record held by value.
using SubDeviceRecord = RecordValue<SubDeviceView>;
// A sub-device record where it lies in the table, valid until the table changes; a
// SubDeviceRecord takes a copy of it for staging an edit.
using SubDeviceRef = RecordRef<SubDeviceView>;

// The sub-device fields that the rooms set on a staged record value's bytes (value.Edit()),
// stored whole by TSubDevice::Write; every other field through SubDevField.
struct SubDeviceSetters {
    static void SetZone(RecordBuffer& bytes, int16_t v);
    static void SetLocationText(RecordBuffer& bytes, const std::string& v);
    static void SetKind(RecordBuffer& bytes, int16_t v);
    // The fields the view reads that the transfers, the editors and the managers set.
    static void SetInputAction(RecordBuffer& bytes, int16_t v);
    static void SetOutputType(RecordBuffer& bytes, int16_t v);
    static void SetDayMode(RecordBuffer& bytes, int16_t v);
    static void SetNightMode(RecordBuffer& bytes, int16_t v);
    static void SetDaySensitivity(RecordBuffer& bytes, int16_t v);
    static void SetNightSensitivity(RecordBuffer& bytes, int16_t v);
};

} // namespace corvex
