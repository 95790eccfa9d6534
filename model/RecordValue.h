#pragma once
// A record held by value, read through its table's view: what a function receives in place of
// a table whose current record some caller chose. A view (IOChannelView, LocalIOView,
// NodeView, SubDeviceView) names a record's fields over bytes it does not own; the table reads
// its current record through the same view, so each accessor is written once.
//
// A table held in memory (devices, sub-devices) hands out a RecordRef: the view over the
// record's bytes where they lie, no copy, valid until the table changes. An edit is staged on a
// RecordValue taken from it and stored whole (Write(n, value)).

#include <cstdint>
#include <optional>
#include <utility>

#include "model/RecordBuffer.h"

namespace corvex {

template <typename View>
class RecordRef;

template <typename View>
class RecordValue : public View {
public:
    // The view is bound to the bytes this value owns (only their address is taken here).
    explicit RecordValue(RecordBuffer bytes) : View(&m_bytes), m_bytes(std::move(bytes)) {}
    RecordValue(const RecordValue& other) : View(&m_bytes), m_bytes(other.m_bytes) {}
    // A copy of a record where it lies in its table, for staging an edit.
    explicit RecordValue(const RecordRef<View>& record) : View(&m_bytes), m_bytes(record.Bytes()) {}
    RecordValue& operator=(const RecordValue& other)
    {
        m_bytes = other.m_bytes;
        return *this;
    }

    // The bytes, for staging an edit that the table's Write(n, value) stores whole (field
    // offsets in the record's layout header).
    RecordBuffer& Edit() { return m_bytes; }
    // Another copy (what a RecordRef's Copy answers, so code over either kind of table stages
    // the same way).
    RecordValue Copy() const { return *this; }

private:
    RecordBuffer m_bytes;
};

template <typename View>
class RecordRef : public View {
public:
    explicit RecordRef(RecordBytes bytes) : View(bytes) {}
    RecordRef(const RecordRef& other) : View(other.Bytes()) {}
    RecordRef& operator=(const RecordRef&) = delete;

    // A copy for staging an edit that the table's Write(n, value) stores whole.
    RecordValue<View> Copy() const { return RecordValue<View>(*this); }
};

// A copy of a record where it lies, for staging an edit or for reading on while its table
// changes; none for none. With Copy() the only ways from a view to a value: a copy is always
// asked for by name.
template <typename View>
std::optional<RecordValue<View>> CopyOf(const std::optional<RecordRef<View>>& record)
{
    return record ? std::optional<RecordValue<View>>(record->Copy()) : std::nullopt;
}

// Reads record n of `table` (its at(n): a value, or a record where it lies), lets `edit` change a
// copy of its bytes and stores the copy whole with Write(n, copy): the one way every table's
// Update...(n, edit) stages an edit. False when n is not a record or the write fails.
template <typename Table, typename Edit>
bool EditAndWrite(Table& table, int32_t n, Edit&& edit)
{
    const auto found = table.at(n);
    if (!found)
        return false;
    auto record = found->Copy();
    edit(record.Edit());
    return table.Write(n, record);
}

} // namespace corvex
