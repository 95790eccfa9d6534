#pragma once
// Disablements ("Disab.vdb", 66432-byte records): loop points, I/O channels, whole loops,
// zones and panel I/O points disabled while a cause is met. Loop-point lists are 64-bit:
// each slot holds a sub-device record number sign-extended, so an empty slot is -1 in both
// halves.

#include <cstddef>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t DisableRecordSize = 66432;
// The deleted byte every entry has, which the table reads for its counts and deletions.
inline constexpr std::size_t DisableDeletedOffset = 66403;

// The record, its byte layout and the accessors of its fields: model/DisableFields.h.
class DisableRecord;

// The table's steps that need the whole record are compiled once, in model/VDisable.cpp.
extern template class CEEntryTable<DisableRecord, DisableRecordSize, DisableDeletedOffset>;

class TDisable final : public CEEntryTable<DisableRecord, DisableRecordSize, DisableDeletedOffset> {
};

} // namespace corvex
