#include "model/RecordFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

bool writeFully(int fd, const uint8_t* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

bool readFully(int fd, uint8_t* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

} // namespace

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::create(const std::string& path, std::size_t recordSize)
{
    close();
    if (recordSize == 0)
        return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return false;
    m_path = path;
    m_recordSize = recordSize;
    return true;
}

bool RecordFile::open(const std::string& path, std::size_t recordSize)
{
    close();
    if (recordSize == 0)
        return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        return false;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        return false;
    }
    m_path = path;
    m_recordSize = recordSize;
    return true;
}

bool RecordFile::openWhole(const std::string& path, std::size_t recordSize, int64_t maxRecords)
{
    if (!open(path, recordSize))
        return false;
    const int64_t records = count();
    if (records < 0 || records > maxRecords || hasPartialRecord()) {
        close();
        return false;
    }
    return true;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_recordSize = 0;
}

int64_t RecordFile::byteSize() const
{
    if (m_fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

int64_t RecordFile::count() const
{
    const int64_t size = byteSize();
    if (size < 0)
        return -1;
    return size / static_cast<int64_t>(m_recordSize);
}

bool RecordFile::hasPartialRecord() const
{
    const int64_t size = byteSize();
    return size > 0 && size % static_cast<int64_t>(m_recordSize) != 0;
}

bool RecordFile::read(int64_t n, RecordBuffer& buffer) const
{
    if (m_fd < 0 || n < 0 || n >= count())
        return false;
    if (buffer.size() != m_recordSize)
        buffer.resize(m_recordSize);
    return readFully(m_fd, buffer.data(), m_recordSize, static_cast<off_t>(n) * static_cast<off_t>(m_recordSize));
}

bool RecordFile::write(int64_t n, const RecordBuffer& buffer)
{
    if (m_fd < 0 || n < 0 || buffer.size() != m_recordSize)
        return false;
    const int64_t records = count();
    if (records < 0 || n > records)
        return false;
    return writeFully(m_fd, buffer.data(), m_recordSize, static_cast<off_t>(n) * static_cast<off_t>(m_recordSize));
}

int64_t RecordFile::append(const RecordBuffer& buffer)
{
    const int64_t n = count();
    if (n < 0)
        return -1;
    if (hasPartialRecord() && !truncate(n))
        return -1;
    return write(n, buffer) ? n : -1;
}

bool RecordFile::truncate(int64_t records)
{
    if (m_fd < 0 || records < 0)
        return false;
    return ::ftruncate(m_fd, static_cast<off_t>(records) * static_cast<off_t>(m_recordSize)) == 0;
}

bool RecordFile::sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

std::string temporaryPathBeside(const std::string& path)
{
    return path + ".tmp";
}

bool replaceFileAtomically(const std::string& tempPath, const std::string& path)
{
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        std::remove(tempPath.c_str());
        return false;
    }
    return true;
}

} // namespace corvex
