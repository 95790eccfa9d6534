#pragma once
// A record held by value, read through its table's view: what a function receives in place of
// a table whose current record some caller chose. A view (IOChannelView, LocalIOView,
// NodeView, SubDeviceView) names a record's fields over bytes it does not own; the table reads
// its current record through the same view, so each accessor is written once.

#include <utility>

#include "model/RecordBuffer.h"

namespace corvex {

template <typename View>
class RecordValue : public View {
public:
    // The view is bound to the bytes this value owns (only their address is taken here).
    explicit RecordValue(RecordBuffer bytes) : View(&m_bytes), m_bytes(std::move(bytes)) {}
    RecordValue(const RecordValue& other) : View(&m_bytes), m_bytes(other.m_bytes) {}
    RecordValue& operator=(const RecordValue& other)
    {
        m_bytes = other.m_bytes;
        return *this;
    }

    // The bytes, for staging an edit that the table's Write(n, value) stores whole (field
    // offsets in the record's layout header).
    RecordBuffer& Edit() { return m_bytes; }

private:
    RecordBuffer m_bytes;
};

} // namespace corvex
