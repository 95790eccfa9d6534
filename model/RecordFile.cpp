#include "model/RecordFile.h"

// Reads and counts are answered from memory: each file is mapped read-only and shared, so the
// records are the system's own cached pages of the file, never copied into memory of this
// process (a large site's tables are over a hundred megabytes, which the open has just
// unpacked into the working folder: reading them again into fresh memory cost most of the
// open's system time). Every write goes to the file at once, and since the mapping shows the
// file's pages, memory holds what the file took and nothing else, so the working folder is
// current whenever the program hands a file on and a failed write is reported by the write
// that failed. Objects open on the same file share one image of it, so a write through one is
// seen by the others.
//
// A mapped page past the end of its file cannot be read (the system stops the process), so a
// read never goes past the size this process last wrote, cut or found: the tables live in the
// program's private working folder, where only these objects change them.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/mman.h>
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

// pread that goes on after an interrupting signal.
ssize_t preadRetrying(int fd, void* data, std::size_t size, off_t offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool readFully(int fd, uint8_t* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = preadRetrying(fd, data, size, offset);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool sameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The smallest mapping, and how far beyond the end of the file a mapping reaches, so that a
// growing table seldom needs a new one: twice what the file holds, at least a megabyte.
constexpr std::size_t MinimumMapping = std::size_t{1} << 20;

std::size_t mappingFor(int64_t size)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t wanted = std::max(static_cast<std::size_t>(size) * 2, MinimumMapping);
    return (wanted + page - 1) / page * page;
}

// One file as this process last wrote, cut or opened it: its size and time stamp at that
// moment (a later open that finds another stamp takes the file as it then is) and its pages.
struct FileImage {
    dev_t device = 0;
    ino_t inode = 0;
    struct stat stamp {};
    int64_t size = 0;
    // The file's pages through a read-only shared mapping that reaches beyond its end; a
    // write through any descriptor of the file shows in it at once. Null when the file could
    // not be mapped: its records are then read from the file each time.
    const uint8_t* mapped = nullptr;
    std::size_t mappedLength = 0;

    FileImage() = default;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    ~FileImage() { unmap(); }

    void unmap()
    {
        if (mapped)
            ::munmap(const_cast<uint8_t*>(mapped), mappedLength);
        mapped = nullptr;
        mappedLength = 0;
    }

    // Makes the mapping reach the file's size, mapping it anew (from fd, any descriptor of
    // the file) when it grew past it; the records are read from the file when that fails.
    void cover(int fd)
    {
        if (mapped && static_cast<std::size_t>(size) <= mappedLength)
            return;
        unmap();
        const std::size_t length = mappingFor(size);
        void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED)
            return;
        mapped = static_cast<const uint8_t*>(at);
        mappedLength = length;
    }

    // Takes the size and stamp the file has now.
    bool retake(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return false;
        stamp = info;
        size = static_cast<int64_t>(info.st_size);
        cover(fd);
        return true;
    }

    void restamp(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            stamp = info;
    }
};

using ImageKey = std::pair<dev_t, ino_t>;

// Every file open here has one image, shared by the objects open on it (found by device and
// inode, so a second path or a hard link to the same file shares it too). Each open object
// finds its image in a table beside it, which leaves the class's declaration, included
// nearly everywhere, as it was.
struct Images {
    std::mutex lock;
    std::map<ImageKey, std::weak_ptr<FileImage>> byFile;
    std::unordered_map<const RecordFile*, std::shared_ptr<FileImage>> byObject;
};

Images& images()
{
    // Never destroyed: tables held by static objects still close after the end of main.
    static Images* const all = new Images;
    return *all;
}

// The image of an open object; null when it is not open.
FileImage* imageOf(const RecordFile* file)
{
    Images& all = images();
    std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.byObject.find(file);
    return found == all.byObject.end() ? nullptr : found->second.get();
}

// Attaches the object to the image of the file open on fd, taking the file as it is when no
// object holds it yet or when it changed since this process last wrote or opened it.
bool attachImage(const RecordFile* file, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const ImageKey key{info.st_dev, info.st_ino};
    Images& all = images();
    std::lock_guard<std::mutex> guard(all.lock);
    std::shared_ptr<FileImage> image;
    if (auto found = all.byFile.find(key); found != all.byFile.end())
        image = found->second.lock();
    if (!image) {
        image = std::make_shared<FileImage>();
        image->device = info.st_dev;
        image->inode = info.st_ino;
        if (!image->retake(fd))
            return false;
        all.byFile[key] = image;
    } else if (!sameStamp(image->stamp, info) && !image->retake(fd)) {
        return false;
    }
    all.byObject[file] = std::move(image);
    return true;
}

// The file open on fd changed outside its objects: the image they share (if any) takes the
// file as it now is. False when it could not.
bool reloadImage(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    Images& all = images();
    std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.byFile.find(ImageKey{info.st_dev, info.st_ino});
    if (found == all.byFile.end())
        return true;
    const std::shared_ptr<FileImage> image = found->second.lock();
    return !image || image->retake(fd);
}

void detachImage(const RecordFile* file)
{
    Images& all = images();
    std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.byObject.find(file);
    if (found == all.byObject.end())
        return;
    const ImageKey key{found->second->device, found->second->inode};
    all.byObject.erase(found);
    if (auto shared = all.byFile.find(key); shared != all.byFile.end() && shared->second.expired())
        all.byFile.erase(shared);
}

// Writes what it can; the image keeps the file's size as the bytes that reached it make it,
// even when the rest did not.
bool writeThrough(int fd, FileImage& image, const uint8_t* data, std::size_t size, int64_t offset)
{
    const std::size_t done = writeFully(fd, data, size, static_cast<off_t>(offset));
    image.size = std::max(image.size, offset + static_cast<int64_t>(done));
    image.cover(fd);
    image.restamp(fd);
    return done == size;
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
    if (!attachImage(this, m_fd)) {
        close();
        return false;
    }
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
    if (!attachImage(this, m_fd)) {
        close();
        return false;
    }
    m_path = path;
    m_recordSize = recordSize;
    return true;
}

bool RecordFile::openWhole(const std::string& path, std::size_t recordSize, int64_t maxRecords)
{
    if (recordSize == 0 || maxRecords < 0)
        return false;
    // A file too large to be the table is refused before it is read into memory.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size > maxRecords * static_cast<int64_t>(recordSize))
        return false;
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
    detachImage(this);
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
    const FileImage* image = imageOf(this);
    return image ? image->size : -1;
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
    if (m_fd < 0 || n < 0)
        return false;
    const FileImage* image = imageOf(this);
    if (!image || n >= image->size / static_cast<int64_t>(m_recordSize))
        return false;
    if (buffer.size() != m_recordSize)
        buffer.resize(m_recordSize);
    const int64_t offset = n * static_cast<int64_t>(m_recordSize);
    if (!image->mapped)
        return readFully(m_fd, buffer.data(), m_recordSize, static_cast<off_t>(offset));
    std::memcpy(buffer.data(), image->mapped + offset, m_recordSize);
    return true;
}

bool RecordFile::readPart(int64_t n, std::size_t offset, uint8_t* out, std::size_t width) const
{
    if (m_fd < 0 || n < 0 || offset > m_recordSize || width > m_recordSize - offset)
        return false;
    const FileImage* image = imageOf(this);
    if (!image || n >= image->size / static_cast<int64_t>(m_recordSize))
        return false;
    const int64_t at = n * static_cast<int64_t>(m_recordSize) + static_cast<int64_t>(offset);
    if (!image->mapped)
        return readFully(m_fd, out, width, static_cast<off_t>(at));
    std::memcpy(out, image->mapped + at, width);
    return true;
}

bool RecordFile::write(int64_t n, const RecordBuffer& buffer)
{
    if (m_fd < 0 || n < 0 || buffer.size() != m_recordSize)
        return false;
    FileImage* image = imageOf(this);
    if (!image || n > image->size / static_cast<int64_t>(m_recordSize))
        return false;
    return writeThrough(m_fd, *image, buffer.data(), m_recordSize, n * static_cast<int64_t>(m_recordSize));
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
    FileImage* image = imageOf(this);
    if (!image)
        return false;
    const int64_t size = records * static_cast<int64_t>(m_recordSize);
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        return false;
    image->size = size;
    image->cover(m_fd);
    image->restamp(m_fd);
    return true;
}

bool RecordFile::sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool rewriteFileInPlace(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool written = writeFully(fd, bytes.data(), bytes.size(), 0) == bytes.size() &&
                         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    // Whatever reached the file, the objects open on it see the file as it now is.
    const bool reloaded = reloadImage(fd);
    return ::close(fd) == 0 && written && reloaded;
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

bool RecordFile::writeStaged(int64_t n, const RecordBuffer& record, int64_t current, RecordBuffer& copy)
{
    if (n < 0 || n >= count() || record.size() != m_recordSize || !write(n, record))
        return false;
    if (n == current)
        copy = record;
    return true;
}

void RecordFile::reload(int64_t current, RecordBuffer& copy) const
{
    RecordBuffer record(m_recordSize);
    if (current >= 0 && read(current, record))
        copy = std::move(record);
    else
        copy.clear();
}

} // namespace corvex
