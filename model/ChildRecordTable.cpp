/*
 * Implements the parent-keyed record table by handing file work to RecordFile and keeping the
 * OwnerIndex in step with it. Every call that creates, opens, closes, reloads or truncates the
 * file drops the index. OfParent builds the index on first use. writeRecord tells the index the
 * written record's old and new parent. A file with more records than 16-bit numbers reach is
 * scanned in full instead of indexed.
 */
#include "model/ChildRecordTable.h"

#include "model/OwnerIndex.h"
#include "model/RecordFile.h"

namespace corvex {

ChildRecordTable::ChildRecordTable(std::size_t recordSize, std::size_t parentField)
    : m_file(std::make_unique<RecordFile>()), m_recordSize(recordSize),
      m_parentField(parentField), m_byParent(std::make_unique<OwnerIndex>())
{
}

ChildRecordTable::~ChildRecordTable() = default;

bool ChildRecordTable::IsOpen() const { return m_file->isOpen(); }
int64_t ChildRecordTable::RecordCount() const { return m_file->count(); }

void ChildRecordTable::Reload()
{
    m_byParent->Drop();
}

bool ChildRecordTable::CreateFile(const std::string& path)
{
    m_byParent->Drop();
    return m_file->create(path, m_recordSize);
}

bool ChildRecordTable::OpenFile(const std::string& path)
{
    m_byParent->Drop();
    return m_file->openWhole(path, m_recordSize, MaxRecordNumber16 + 1);
}

void ChildRecordTable::CloseFile()
{
    m_file->close();
    m_byParent->Drop();
}

bool ChildRecordTable::readAt(int32_t n, RecordBuffer& into) const
{
    if (n < 0 || n >= m_file->count())
        return false;
    // Reads into a local buffer so that `into` is left untouched when the read fails.
    RecordBuffer rec(m_recordSize);
    if (!m_file->read(n, rec))
        return false;
    into = std::move(rec);
    return true;
}

bool ChildRecordTable::writeAt(int32_t n, const RecordBuffer& rec)
{
    if (n < 0 || n >= m_file->count() || rec.size() != m_recordSize)
        return false;
    return writeRecord(n, rec);
}

std::vector<int32_t> ChildRecordTable::OfParent(int32_t parent)
{
    std::vector<int32_t> found;
    if (!FitsRecordNumber16(parent))
        return found;
    const int64_t n = m_file->count();
    if (n <= 0)
        return found;
    // The index only holds 16-bit record numbers, so a larger file is read record by record on
    // every call.
    if (n > MaxRecordNumber16 + 1) {
        for (int64_t i = 0; i < n; ++i)
            if (parentAt(i) == parent)
                found.push_back(static_cast<int32_t>(i));
        return found;
    }
    if (!m_byParent->Built())
        m_byParent->Build(static_cast<int32_t>(n), [this](int32_t i) { return parentAt(i); });
    return m_byParent->Of(parent);
}

int32_t ChildRecordTable::parentAt(int64_t n) const
{
    RecordBuffer rec(m_recordSize);
    // An unreadable record gives -1, which never equals a stored uint16 parent, so it is listed
    // under no parent.
    return m_file->read(n, rec) ? rec.getUInt16(m_parentField) : -1;
}

bool ChildRecordTable::writeRecord(int64_t n, const RecordBuffer& rec)
{
    // The old parent is read only for records the index already covers; -1 marks a record it has
    // not seen yet.
    const int32_t before = n < m_byParent->Covered() ? parentAt(n) : -1;
    // After a failed write the record's bytes are unknown, so the whole index is dropped and built
    // again when next asked.
    if (!m_file->write(n, rec)) {
        m_byParent->Drop();
        return false;
    }
    // A record number past the 16-bit range cannot be held by the index, so the index is dropped
    // rather than left short.
    if (!FitsRecordNumber16(n))
        m_byParent->Drop();
    else
        m_byParent->Written(static_cast<int32_t>(n), before, rec.getUInt16(m_parentField));
    return true;
}

bool ChildRecordTable::truncateRecords(int64_t records)
{
    // Dropped first so that records removed by the truncation are not left in the index.
    m_byParent->Drop();
    return m_file->truncate(records);
}

} // namespace corvex
