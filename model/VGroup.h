#pragma once
// Groups ("Group.vdb", 14680-byte records): inputs combined under one operator, used as a
// single input by actions and areas.

#include <cstddef>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t GroupRecordSize = 14680;
// The deleted byte every entry has, which the table reads for its counts and deletions.
inline constexpr std::size_t GroupDeletedOffset = 14679;

// The record, its byte layout and the accessors of its fields: model/GroupFields.h.
class GroupRecord;

// The table's steps that need the whole record are compiled once, in model/VGroup.cpp.
extern template class CEEntryTable<GroupRecord, GroupRecordSize, GroupDeletedOffset>;

class TGroup final : public CEEntryTable<GroupRecord, GroupRecordSize, GroupDeletedOffset> {};

} // namespace corvex
