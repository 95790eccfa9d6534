#include "model/ChildRecordTable.h"

#include <algorithm>

#include "model/OwnerIndex.h"
#include "model/RecordFile.h"

namespace corvex {

ChildRecordTable::ChildRecordTable(std::size_t recordSize, std::size_t parentField)
    : m_file(std::make_unique<RecordFile>()), m_buffer(recordSize), m_recordSize(recordSize),
      m_parentField(parentField), m_byParent(std::make_unique<OwnerIndex>())
{
}

ChildRecordTable::~ChildRecordTable() = default;

bool ChildRecordTable::IsOpen() const { return m_file->isOpen(); }
int64_t ChildRecordTable::RecordCount() const { return m_file->count(); }

void ChildRecordTable::Reload()
{
    m_byParent->Drop();
    if (!readAt(m_current, m_buffer))
        m_buffer.clear();
}

bool ChildRecordTable::CreateFile(const std::string& path)
{
    m_current = 0;
    m_buffer.resize(m_recordSize);
    m_byParent->Drop();
    return m_file->create(path, m_recordSize);
}

bool ChildRecordTable::OpenFile(const std::string& path)
{
    m_current = 0;
    m_buffer.resize(m_recordSize);
    m_byParent->Drop();
    return m_file->openWhole(path, m_recordSize, MaxRecordNumber16 + 1);
}

void ChildRecordTable::CloseFile()
{
    m_file->close();
    m_current = 0;
    m_byParent->Drop();
}

bool ChildRecordTable::Read(int32_t n)
{
    if (n < 0 || n >= m_file->count())
        return false;
    RecordBuffer rec(m_recordSize);
    if (!m_file->read(n, rec))
        return false;
    m_current = n;
    m_buffer = std::move(rec);
    return true;
}

bool ChildRecordTable::WriteCurrent()
{
    if (m_current < 0 || m_current >= m_file->count())
        return false;
    return writeRecord(m_current, m_buffer);
}

bool ChildRecordTable::readAt(int32_t n, RecordBuffer& into) const
{
    if (n < 0 || n >= m_file->count())
        return false;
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
    if (!writeRecord(n, rec))
        return false;
    if (n == m_current)
        m_buffer = rec;
    return true;
}

std::vector<int32_t> ChildRecordTable::OfParent(int32_t parent)
{
    std::vector<int32_t> found;
    if (!FitsRecordNumber16(parent))
        return found;
    const int64_t n = m_file->count();
    if (n <= 0)
        return found;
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
    return m_file->read(n, rec) ? rec.getUInt16(m_parentField) : -1;
}

bool ChildRecordTable::writeRecord(int64_t n, const RecordBuffer& rec)
{
    const int32_t before = n < m_byParent->Covered() ? parentAt(n) : -1;
    if (!m_file->write(n, rec)) {
        m_byParent->Drop();
        return false;
    }
    if (!FitsRecordNumber16(n))
        m_byParent->Drop();
    else
        m_byParent->Written(static_cast<int32_t>(n), before, rec.getUInt16(m_parentField));
    return true;
}

bool ChildRecordTable::truncateRecords(int64_t records)
{
    m_byParent->Drop();
    return m_file->truncate(records);
}

bool ChildRecordTable::scanFrom(int64_t from, int32_t parent)
{
    if (!FitsRecordNumber16(parent))
        return false;
    const int64_t n = m_file->count();
    if (from >= n)
        return false;
    if (!m_byParent->Built()) {
        // Records past what a 16-bit number can name are not indexed: search those directly.
        if (n > MaxRecordNumber16 + 1)
            return scanRecords(from, n, parent);
        m_byParent->Build(static_cast<int32_t>(n), [this](int32_t i) { return parentAt(i); });
    }
    // The parent's first record from `from` on; without one the cursor ends on the last record,
    // as a record-by-record search leaves it.
    const std::vector<int32_t>& own = m_byParent->Of(parent);
    const auto next = std::lower_bound(own.begin(), own.end(), from);
    const int64_t at = next != own.end() ? *next : n - 1;
    RecordBuffer rec(m_recordSize);
    if (!m_file->read(at, rec))
        return false;
    m_current = static_cast<int32_t>(at);
    m_buffer = std::move(rec);
    return next != own.end();
}

bool ChildRecordTable::scanRecords(int64_t from, int64_t n, int32_t parent)
{
    RecordBuffer rec(m_recordSize);
    for (int64_t i = from; i < n; ++i) {
        if (!m_file->read(i, rec))
            return false;
        m_current = static_cast<int32_t>(i);
        m_buffer = rec;
        if (rec.getUInt16(m_parentField) == parent)
            return true;
    }
    return false;
}

} // namespace corvex
