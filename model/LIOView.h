#pragma once
// The accessors of a local I/O record: the view that reads a panel's own point's fields and the
// setters that write them on a staged value's bytes. Apart from the table (model/VLocalIO.h), so
// that a field read or set by a new accessor rebuilds the files that read or set local I/O
// fields, not every file that counts, adds or looks up a panel's points. Each accessor goes
// through the field's entry (model/LIOFields.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/IOPointView.h"
#include "model/RecordValue.h"

namespace corvex {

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

// A local-I/O record held by value (what TLocalIO::at answers and Write stores).
using LocalIORecord = RecordValue<LocalIOView>;

// The point's own fields set on a staged record value's bytes (value.Edit()), stored whole by
// TLocalIO::Write; the point settings it shares with a module's channel are IOPointEdit's.
struct LocalIOSetters {
    static void SetLioZone(RecordBuffer& bytes, int16_t v);
    static void SetLioText(RecordBuffer& bytes, const std::string& v);
    static void SetOutputMode(RecordBuffer& bytes, int16_t v);
    static void SetOwnNumber(RecordBuffer& bytes, uint16_t v);
    static void SetLioChannelType(RecordBuffer& bytes, int16_t v);
    static void SetOutputType(RecordBuffer& bytes, int16_t v);
    // The bytes the location text holds.
    static std::size_t TextCapacity();
};

} // namespace corvex
