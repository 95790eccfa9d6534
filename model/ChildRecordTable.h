#pragma once
// A file of fixed-size records that carry no deleted byte and belong to a parent through a
// 16-bit parent number (a module's channels, a panel's local I/O points), with an index of
// records by parent. A record is reached by its number: there is no current record. Every
// change is written at once.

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

    // Creates the file empty. False on a file error.
    bool CreateFile(const std::string& path);
    // Opens an existing file. A file that ends in a partial record is damaged and refused.
    bool OpenFile(const std::string& path);
    void CloseFile();

    // After the file was rewritten underneath (a read-back that is undone): the index of records
    // by parent is built again when next asked.
    void Reload();

    // Record numbers of the parent's records in file order (a walk reads each by number).
    // Empty for a parent number a record cannot hold.
    std::vector<int32_t> OfParent(int32_t parent);

    bool IsOpen() const;
    // Number of records, -1 when the file is not open.
    int64_t RecordCount() const;

protected:
    // Records of `recordSize` bytes whose parent number (uint16) stands at `parentField`.
    ChildRecordTable(std::size_t recordSize, std::size_t parentField);

    // Every change to the file's records goes through these two, which keep the index of
    // records by parent current.
    bool writeRecord(int64_t n, const RecordBuffer& rec);
    bool truncateRecords(int64_t records);
    // Record n's bytes; false when n is not a record.
    bool readAt(int32_t n, RecordBuffer& into) const;
    // Writes a whole staged record n; false when n is not a record or the size differs.
    bool writeAt(int32_t n, const RecordBuffer& rec);

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;

private:
    // The parent number stored in record n, or -1 when it cannot be read.
    int32_t parentAt(int64_t n) const;

    std::size_t m_recordSize;
    std::size_t m_parentField;
    // Held through a pointer so that units that use the table need not see the index.
    std::unique_ptr<OwnerIndex> m_byParent;
};

} // namespace corvex
