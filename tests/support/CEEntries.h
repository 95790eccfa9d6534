#pragma once
// Cause-and-effect entries in tests, reached by number: a copy of live entry n is changed and
// stored whole, as the program does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

// Lets `change` edit a copy of live entry `record` (the kind's record type) and stores it
// whole. False when the entry is not live or cannot be written.
template <class Table, class Change>
bool StoreEditedEntry(Table& table, int32_t record, Change change)
{
    auto entry = table.at(record);
    if (!entry)
        return false;
    change(*entry);
    return table.Write(record, *entry);
}

// The same for every live entry in file order; false when one could not be stored.
template <class Table, class Change>
bool ChangeEveryEntry(Table& table, Change change)
{
    bool all = true;
    for (const int32_t n : table.LiveEntries())
        all = StoreEditedEntry(table, n, change) && all;
    return all;
}

// A copy of the first live entry in file order; none when no entry is live.
template <class Table>
auto FirstEntry(const Table& table) -> decltype(table.at(0))
{
    const std::vector<int32_t> live = table.LiveEntries();
    return live.empty() ? decltype(table.at(0))() : table.at(live.front());
}

// Live entry `record`'s bytes; empty when it is not live.
template <class Table>
RecordBuffer EntryBytes(const Table& table, int32_t record)
{
    const auto entry = table.at(record);
    return entry ? RecordBuffer(entry->Bytes()) : RecordBuffer();
}

} // namespace corvex
