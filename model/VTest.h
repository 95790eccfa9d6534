#pragma once
// Test modes ("Test.vdb", 27757-byte records): zones put into test while a cause is met.

#include <cstddef>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t TestRecordSize = 27757;
// The deleted byte every entry has, which the table reads for its counts and deletions.
inline constexpr std::size_t TestDeletedOffset = 27720;

// The record, its byte layout and the accessors of its fields: model/TestFields.h.
class TestRecord;

// The table's steps that need the whole record are compiled once, in model/VTest.cpp.
extern template class CEEntryTable<TestRecord, TestRecordSize, TestDeletedOffset>;

class TTest final : public CEEntryTable<TestRecord, TestRecordSize, TestDeletedOffset> {
};

} // namespace corvex
