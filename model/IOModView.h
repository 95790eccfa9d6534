#pragma once
// The accessors of an I/O module record: the view that reads a module's fields and the setters
// that write them on a staged value's bytes. Apart from the table (model/VIOMod.h), so that a
// field read or set by a new accessor rebuilds the files that read or set module fields, not
// every file that counts, adds or looks up modules. Each accessor goes through the field's entry
// (model/IOModFields.h).

#include <cstdint>
#include <string>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one module record read from bytes the view does not own (a record held by value).
class IOModuleView {
public:
    explicit IOModuleView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    IOModuleView(const IOModuleView&) = delete;
    IOModuleView& operator=(const IOModuleView&) = delete;

    const RecordBuffer& Bytes() const { return *m_bytes; }
    uint16_t GetOwnNumber() const;
    uint16_t GetNodeNumber() const;
    std::string GetModuleName() const;
    int16_t GetIOAddress() const;
    int16_t GetModuleType() const;
    // A module is live while its deleted byte is 0.
    bool IsDeleted() const;

private:
    const RecordBuffer* m_bytes;
};

// A module record held by value (what TIOModule::at answers and Write stores).
using IOModuleRecord = RecordValue<IOModuleView>;

// The module's fields set on a staged record value's bytes (value.Edit()), stored whole by
// TIOModule::Write or UpdateModule.
struct IOModuleSetters {
    static void SetModuleName(RecordBuffer& bytes, const std::string& v);
    static void SetIOAddress(RecordBuffer& bytes, int16_t v);
    static void SetModuleType(RecordBuffer& bytes, int16_t v);
};

} // namespace corvex
