#pragma once
// Actions ("Action.vdb", 28004-byte records): outputs operated when a cause is met.

#include <cstddef>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t ActionRecordSize = 28004;
// The deleted byte every entry has, which the table reads for its counts and deletions.
inline constexpr std::size_t ActionDeletedOffset = 27943;

// The record, its byte layout and the accessors of its fields: model/ActionFields.h.
class ActionRecord;

// The table's steps that need the whole record are compiled once, in model/VAction.cpp.
extern template class CEEntryTable<ActionRecord, ActionRecordSize, ActionDeletedOffset>;

class TVAction final : public CEEntryTable<ActionRecord, ActionRecordSize, ActionDeletedOffset> {
};

} // namespace corvex
