#include "model/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// Writes what it can and answers how many bytes reached the file.
std::size_t writeFully(int fd, const uint8_t* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (written == 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    return done;
}

// Reads the whole file from its start, to its real end rather than to a size taken earlier.
bool readWholeFile(int fd, int64_t sizeHint, std::vector<uint8_t>& bytes)
{
    try {
        bytes.clear();
        bytes.resize(static_cast<std::size_t>(std::max<int64_t>(sizeHint, 0)) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                bytes.clear();
                return false;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        bytes.shrink_to_fit();
        return true;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        return false;
    }
}

bool sameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

// The bytes of one file as this process last wrote or read them, with the file's size and
// time stamp at that moment: a later open that finds another stamp reads the file again.
struct RecordFile::Image {
    dev_t device = 0;
    ino_t inode = 0;
    struct stat stamp {};
    std::vector<uint8_t> bytes;

    void restamp(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            stamp = info;
    }
};

namespace {

using ImageKey = std::pair<dev_t, ino_t>;

std::mutex& imagesLock()
{
    static std::mutex lock;
    return lock;
}

template <typename Image>
std::map<ImageKey, std::weak_ptr<Image>>& images()
{
    static std::map<ImageKey, std::weak_ptr<Image>> open;
    return open;
}

} // namespace

std::shared_ptr<RecordFile::Image> RecordFile::imageOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const ImageKey key{info.st_dev, info.st_ino};
    std::lock_guard<std::mutex> guard(imagesLock());
    auto& open = images<Image>();
    std::shared_ptr<Image> image;
    if (auto found = open.find(key); found != open.end())
        image = found->second.lock();
    if (image && sameStamp(image->stamp, info))
        return image;
    // A new file, or one changed by something other than these objects since it was read.
    std::vector<uint8_t> bytes;
    if (!readWholeFile(fd, static_cast<int64_t>(info.st_size), bytes))
        return nullptr;
    if (!image) {
        image = std::make_shared<Image>();
        image->device = info.st_dev;
        image->inode = info.st_ino;
        open[key] = image;
    }
    image->bytes = std::move(bytes);
    image->restamp(fd);
    return image;
}

void RecordFile::releaseImage(std::shared_ptr<Image>& image)
{
    if (!image)
        return;
    const ImageKey key{image->device, image->inode};
    image.reset();
    std::lock_guard<std::mutex> guard(imagesLock());
    auto& open = images<Image>();
    if (auto found = open.find(key); found != open.end() && found->second.expired())
        open.erase(found);
}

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
    m_image = imageOf(m_fd);
    if (!m_image) {
        close();
        return false;
    }
    m_path = path;
    m_recordSize = recordSize;
    return true;
}

bool RecordFile::openFile(const std::string& path, std::size_t recordSize, int64_t maxBytes)
{
    close();
    if (recordSize == 0)
        return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        return false;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || (maxBytes >= 0 && info.st_size > maxBytes)) {
        close();
        return false;
    }
    m_image = imageOf(m_fd);
    if (!m_image) {
        close();
        return false;
    }
    m_path = path;
    m_recordSize = recordSize;
    return true;
}

bool RecordFile::open(const std::string& path, std::size_t recordSize)
{
    return openFile(path, recordSize, -1);
}

bool RecordFile::openWhole(const std::string& path, std::size_t recordSize, int64_t maxRecords)
{
    // A file too large to be a table is refused before it is read.
    if (recordSize == 0 || maxRecords < 0
        || !openFile(path, recordSize, maxRecords * static_cast<int64_t>(recordSize)))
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
    releaseImage(m_image);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_recordSize = 0;
}

int64_t RecordFile::byteSize() const
{
    if (m_fd < 0 || !m_image)
        return -1;
    return static_cast<int64_t>(m_image->bytes.size());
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
    std::memcpy(buffer.data(), m_image->bytes.data() + static_cast<std::size_t>(n) * m_recordSize, m_recordSize);
    return true;
}

bool RecordFile::writeBytes(const uint8_t* data, std::size_t size, int64_t offset)
{
    const std::size_t done = writeFully(m_fd, data, size, static_cast<off_t>(offset));
    // Memory keeps what the file holds: the bytes that reached it, even when the rest did not.
    std::vector<uint8_t>& bytes = m_image->bytes;
    const std::size_t at = static_cast<std::size_t>(offset);
    try {
        if (bytes.size() < at + done)
            bytes.resize(at + done);
    } catch (const std::bad_alloc&) {
        // Memory can no longer mirror the file: read it again on the next open.
        m_image->stamp = {};
        return false;
    }
    std::memcpy(bytes.data() + at, data, done);
    m_image->restamp(m_fd);
    return done == size;
}

bool RecordFile::write(int64_t n, const RecordBuffer& buffer)
{
    if (m_fd < 0 || n < 0 || buffer.size() != m_recordSize)
        return false;
    const int64_t records = count();
    if (records < 0 || n > records)
        return false;
    return writeBytes(buffer.data(), m_recordSize, n * static_cast<int64_t>(m_recordSize));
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
    const int64_t size = records * static_cast<int64_t>(m_recordSize);
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        return false;
    try {
        m_image->bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        m_image->stamp = {};
        return false;
    }
    m_image->restamp(m_fd);
    return true;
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
