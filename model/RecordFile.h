#pragma once
// A file of fixed-size records without a file header. Every failure (missing file, short
// read, full disk) is reported through the result, never as an exception.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

// Records refer to each other by 16-bit record numbers: a table whose records carry such a
// number holds at most 65,536 of them.
inline constexpr int64_t MaxRecordNumber16 = 0xFFFF;
inline constexpr bool FitsRecordNumber16(int64_t n) { return n >= 0 && n <= MaxRecordNumber16; }

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Creates (or empties) the file and opens it for reading and writing.
    bool create(const std::string& path, std::size_t recordSize);
    // Opens an existing file for reading and writing.
    bool open(const std::string& path, std::size_t recordSize);
    // Opens an existing table file, refusing a damaged one: a file that ends in a partial
    // record or holds more than maxRecords records stays closed.
    bool openWhole(const std::string& path, std::size_t recordSize, int64_t maxRecords);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    std::size_t recordSize() const { return m_recordSize; }

    // Number of whole records in the file; -1 when the file is not open or cannot be sized.
    int64_t count() const;
    // True when the file ends in a partial record (a damaged or foreign file).
    bool hasPartialRecord() const;

    // Reads record n (0-based) into buffer, which is resized to the record size.
    bool read(int64_t n, RecordBuffer& buffer) const;
    // Reads `width` bytes at `offset` within record n (a flag or a name, without copying the
    // whole record). False past the file's end or the record's.
    bool readPart(int64_t n, std::size_t offset, uint8_t* out, std::size_t width) const;
    // Writes record n; n may equal count() to append. The buffer must be one record long.
    bool write(int64_t n, const RecordBuffer& buffer);
    // Writes a staged record whole over existing record n (never appends); `copy`, a table's
    // copy of its current record `current`, follows when n is that record. False on a record
    // of another size or a file error.
    bool writeStaged(int64_t n, const RecordBuffer& record, int64_t current, RecordBuffer& copy);
    // Reads record `current` again into `copy` (after the file was rewritten underneath), or
    // clears `copy` when there is no such record.
    void reload(int64_t current, RecordBuffer& copy) const;
    // Appends one record and answers its number, or -1.
    int64_t append(const RecordBuffer& buffer);
    // Cuts the file to its first `records` records.
    bool truncate(int64_t records);
    // Pushes written records to the disk.
    bool sync();

private:
    int64_t byteSize() const;

    int m_fd = -1;
    std::string m_path;
    std::size_t m_recordSize = 0;
};

// Writes `count` records produced by `fill(n, buffer)` into a temporary file beside `path`
// and renames it over `path` only when every record was written. The old file is kept on
// any failure.
template <typename Fill>
bool writeRecordFileAtomically(const std::string& path, std::size_t recordSize, int64_t count, Fill fill);

// Writes `bytes` over the file at `path` in place, keeping the file itself (the objects open
// on it keep their descriptors), and brings the image those objects share into step, so that
// their reads and counts answer the new contents at once. False when the file could not be
// written whole; the image then follows what the file holds.
bool rewriteFileInPlace(const std::string& path, const std::vector<uint8_t>& bytes);

// Lower-level helpers the template uses.
bool replaceFileAtomically(const std::string& tempPath, const std::string& path);
std::string temporaryPathBeside(const std::string& path);

template <typename Fill>
bool writeRecordFileAtomically(const std::string& path, std::size_t recordSize, int64_t count, Fill fill)
{
    const std::string tempPath = temporaryPathBeside(path);
    {
        RecordFile file;
        if (!file.create(tempPath, recordSize))
            return false;
        RecordBuffer buffer(recordSize);
        for (int64_t n = 0; n < count; ++n) {
            buffer.clear();
            if (!fill(n, buffer) || !file.write(n, buffer)) {
                file.close();
                std::remove(tempPath.c_str());
                return false;
            }
        }
        if (!file.sync()) {
            file.close();
            std::remove(tempPath.c_str());
            return false;
        }
    }
    return replaceFileAtomically(tempPath, path);
}

} // namespace corvex
