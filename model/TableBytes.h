#pragma once
// The records of a table held whole in memory (the device and sub-device tables). Opened from
// its file, a table is the file's own cached pages, seen through a private read-only mapping
// and never copied: a full sub-device table is tens of megabytes, and reading it into fresh
// memory cost a large site's open a third of its time. The first change takes the records
// into memory of the table's own; a table is written back whole, into a new file renamed over
// the old one, so the mapped file itself never changes under it. A mapped page past the end
// of its file cannot be read (the system stops the process): whatever puts a table's file back
// in place gives the table its records first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TableBytes {
public:
    TableBytes() = default;
    ~TableBytes();
    TableBytes(const TableBytes&) = delete;
    TableBytes& operator=(const TableBytes&) = delete;

    // Takes the bytes given (a table put back whole).
    TableBytes& operator=(std::vector<uint8_t>&& bytes);

    const uint8_t* data() const { return m_mapped ? m_mapped : m_owned.data(); }
    std::size_t size() const { return m_mapped ? m_mappedSize : m_owned.size(); }

    // The bytes for a change, taken into memory of the table's own first; null when there is no
    // memory for them (the table then stays as it was).
    uint8_t* changeable();
    // Room for `bytes` bytes without another allocation (the records taken into memory of the
    // table's own); false when there is no memory for it.
    bool reserve(std::size_t bytes);
    // The bytes the table holds without another allocation: none while it is the file's pages.
    std::size_t capacity() const { return m_mapped ? 0 : m_owned.capacity(); }
    // Lengthens (zeros) or cuts the table. Throws std::bad_alloc as a vector does.
    void resize(std::size_t bytes);
    // Empties the table and gives back its memory.
    void clear();

    // Counts the changes that may move or alter the bytes (each call above and load), for
    // views taken over them (RecordBytes): a view is valid while the count stays.
    const uint64_t* changes() const { return &m_changes; }

    // Opens a whole table file of fixed records; refuses a partial record and more than
    // maxRecords records, leaving the table empty. count answers the records.
    bool load(const std::string& path, std::size_t recordSize, int64_t maxRecords, int64_t& count);

private:
    bool own();

    const uint8_t* m_mapped = nullptr;
    std::size_t m_mappedSize = 0;
    std::vector<uint8_t> m_owned;
    uint64_t m_changes = 0;
};

} // namespace corvex
