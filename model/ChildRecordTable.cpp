#include "model/ChildRecordTable.h"

namespace corvex {

ChildRecordTable::ChildRecordTable(std::size_t recordSize, std::size_t parentField)
    : m_buffer(recordSize), m_recordSize(recordSize), m_parentField(parentField)
{
}

bool ChildRecordTable::CreateFile(const std::string& path)
{
    m_current = 0;
    m_buffer.resize(m_recordSize);
    return m_file.create(path, m_recordSize);
}

bool ChildRecordTable::OpenFile(const std::string& path)
{
    m_current = 0;
    m_buffer.resize(m_recordSize);
    return m_file.openWhole(path, m_recordSize, MaxRecordNumber16 + 1);
}

void ChildRecordTable::CloseFile()
{
    m_file.close();
    m_current = 0;
}

bool ChildRecordTable::Read(int32_t n)
{
    if (n < 0 || n >= m_file.count())
        return false;
    RecordBuffer rec(m_recordSize);
    if (!m_file.read(n, rec))
        return false;
    m_current = n;
    m_buffer = std::move(rec);
    return true;
}

bool ChildRecordTable::WriteCurrent()
{
    if (m_current < 0 || m_current >= m_file.count())
        return false;
    return m_file.write(m_current, m_buffer);
}

bool ChildRecordTable::scanFrom(int64_t from, int32_t parent)
{
    if (!FitsRecordNumber16(parent))
        return false;
    const int64_t n = m_file.count();
    RecordBuffer rec(m_recordSize);
    for (int64_t i = from; i < n; ++i) {
        if (!m_file.read(i, rec))
            return false;
        m_current = static_cast<int32_t>(i);
        m_buffer = rec;
        if (rec.getUInt16(m_parentField) == parent)
            return true;
    }
    return false;
}

} // namespace corvex
