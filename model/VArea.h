#pragma once
// Areas ("Area.vdb", 37604-byte records): the inputs and groups of a protected area joined
// to the outputs that act in it.

#include <cstddef>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t AreaRecordSize = 37604;
// The deleted byte every entry has, which the table reads for its counts and deletions.
inline constexpr std::size_t AreaDeletedOffset = 37603;

// The record, its byte layout and the accessors of its fields: model/AreaFields.h.
class AreaRecord;

// The table's steps that need the whole record are compiled once, in model/VArea.cpp.
extern template class CEEntryTable<AreaRecord, AreaRecordSize, AreaDeletedOffset>;

class TArea final : public CEEntryTable<AreaRecord, AreaRecordSize, AreaDeletedOffset> {};

} // namespace corvex
