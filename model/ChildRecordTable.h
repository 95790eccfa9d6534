#pragma once
// A file of fixed-size records that carry no deleted byte and belong to a parent through a
// 16-bit parent number (a module's channels, a panel's local I/O points), with an index of
// records by parent and a cursor the derived table may offer (its bytes held in a buffer);
// every change is written at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

class OwnerIndex;
class RecordFile;

class ChildRecordTable {
public:
    ~ChildRecordTable();
    ChildRecordTable(const ChildRecordTable&) = delete;
    ChildRecordTable& operator=(const ChildRecordTable&) = delete;

    // Creates the file empty; current record 0. False on a file error.
    bool CreateFile(const std::string& path);
    // Opens an existing file; current record 0. A file that ends in a partial record is
    // damaged and refused.
    bool OpenFile(const std::string& path);
    void CloseFile();

    // After the file was rewritten underneath (a read-back that is undone): the index of records
    // by parent is built again when next asked, and the current record is read again from the
    // file, so that no buffer keeps bytes the file no longer holds.
    void Reload();

    // Record numbers of the parent's records in file order, without moving the cursor (a walk
    // reads each by number). Empty for a parent number a record cannot hold.
    std::vector<int32_t> OfParent(int32_t parent);

    bool IsOpen() const;
    // Number of records, -1 when the file is not open.
    int64_t RecordCount() const;

protected:
    // The cursor: a table that offers it to its callers makes these public (the channels);
    // the local I/O points are reached only by number.
    // Reads record n and makes it current; false (cursor unchanged) when n is not a record.
    bool Read(int32_t n);
    // Writes the buffer over the current record. False when there is no current record.
    bool WriteCurrent();
    int32_t CurrentRecord() const { return m_current; }
    RecordBuffer& Buffer() { return m_buffer; }
    const RecordBuffer& Buffer() const { return m_buffer; }

    // Records of `recordSize` bytes whose parent number (uint16) stands at `parentField`.
    ChildRecordTable(std::size_t recordSize, std::size_t parentField);

    // Scans from record `from` upwards, advancing the cursor, for the parent's next record.
    // False at the end of the file (the cursor then stays on the last record), on a read
    // error, or for a parent number a record cannot hold.
    bool scanFrom(int64_t from, int32_t parent);

    // Every change to the file's records goes through these two, which keep the index of
    // records by parent current.
    bool writeRecord(int64_t n, const RecordBuffer& rec);
    bool truncateRecords(int64_t records);
    // Record n's bytes without moving the cursor; false when n is not a record.
    bool readAt(int32_t n, RecordBuffer& into) const;
    // Writes a whole staged record n; the cursor's buffer follows when n is the current record.
    bool writeAt(int32_t n, const RecordBuffer& rec);

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
    int32_t m_current = 0;
    RecordBuffer m_buffer;

private:
    // The parent number stored in record n, or -1 when it cannot be read.
    int32_t parentAt(int64_t n) const;
    bool scanRecords(int64_t from, int64_t n, int32_t parent);

    std::size_t m_recordSize;
    std::size_t m_parentField;
    // Held through a pointer so that units that use the table need not see the index.
    std::unique_ptr<OwnerIndex> m_byParent;
};

} // namespace corvex
