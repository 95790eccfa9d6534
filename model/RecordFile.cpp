#include "model/RecordFile.h"

// The file is read whole when it is opened (any table a site can hold; only a damaged or
// foreign file is too large and is then read a record at a time), and reads and counts are
// answered from memory. Every write goes to the file at once, and into memory only as far as
// the file took it, so the working folder is current whenever the program hands a file on
// and a failed write is reported by the write that failed. Objects open on the same file
// share one image of it, so a write through one is seen by the others.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// Bytes that a read or a copy fills at once need no zeros first: the table files of a large
// site are over a hundred megabytes, and filling them with zeros before reading them cost a
// quarter of the open. Growth that leaves bytes unwritten zeroes them itself.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using ImageBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Grows bytes to size, the new bytes zero (as a file reads where it grew).
void growZeroed(ImageBytes& bytes, std::size_t size)
{
    const std::size_t old = bytes.size();
    if (size <= old)
        return;
    bytes.resize(size);
    std::memset(bytes.data() + old, 0, size - old);
}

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

// Reads the whole file from its start, to its real end rather than to a size taken earlier:
// straight into a buffer of the expected size, then one probe for bytes written since.
bool readWholeFile(int fd, int64_t sizeHint, ImageBytes& bytes)
{
    try {
        bytes.clear();
        // Plain pages on purpose: asking for huge pages here made each fault wait while the
        // system compacted memory for them, slower and far less even than 4 KB faults.
        bytes.resize(static_cast<std::size_t>(std::max<int64_t>(sizeHint, 0)));
        std::size_t got = 0;
        for (;;) {
            // A full buffer is probed for one more byte before it grows, so a file that did
            // not change is read into exactly its size.
            uint8_t probe = 0;
            const bool full = got == bytes.size();
            const ssize_t n = full ? preadRetrying(fd, &probe, 1, static_cast<off_t>(got))
                                   : preadRetrying(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n < 0) {
                bytes.clear();
                return false;
            }
            if (n == 0)
                break;
            if (full) {
                bytes.resize(std::max<std::size_t>(bytes.size() * 2, 4096));
                bytes[got] = probe;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got != bytes.size()) {
            // Only a file that changed while it was read gets here.
            bytes.resize(got);
            bytes.shrink_to_fit();
        }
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

// The bytes of one file as this process last wrote or read them, with the file's size and
// time stamp at that moment: a later open that finds another stamp reads the file again.
struct FileImage {
    dev_t device = 0;
    ino_t inode = 0;
    struct stat stamp {};
    int64_t size = 0;
    // False for a file too large to hold (only a damaged or foreign one is): its records are
    // then read from the file each time.
    bool resident = true;
    ImageBytes bytes;

    void restamp(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            stamp = info;
    }
};

// The largest table of a full site is a few tens of megabytes.
constexpr int64_t ResidentLimit = int64_t{128} << 20;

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

// Attaches the object to the image of the file open on fd, reading the file when no object
// holds it yet or when it changed since this process last read or wrote it.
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
    if (!image || !sameStamp(image->stamp, info)) {
        const bool resident = static_cast<int64_t>(info.st_size) <= ResidentLimit;
        ImageBytes bytes;
        if (resident && !readWholeFile(fd, static_cast<int64_t>(info.st_size), bytes))
            return false;
        if (!image) {
            image = std::make_shared<FileImage>();
            image->device = info.st_dev;
            image->inode = info.st_ino;
            all.byFile[key] = image;
        }
        image->resident = resident;
        image->size = resident ? static_cast<int64_t>(bytes.size()) : static_cast<int64_t>(info.st_size);
        image->bytes = std::move(bytes);
        image->restamp(fd);
    }
    all.byObject[file] = std::move(image);
    return true;
}

// The file open on fd changed outside its objects: the image they share (if any) is read
// again. False when it could not be.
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
    if (!image)
        return true;
    const bool resident = static_cast<int64_t>(info.st_size) <= ResidentLimit;
    ImageBytes bytes;
    if (resident && !readWholeFile(fd, static_cast<int64_t>(info.st_size), bytes)) {
        // Memory cannot mirror the file: it is read from the file from now on.
        image->resident = false;
        image->bytes.clear();
        image->size = static_cast<int64_t>(info.st_size);
        image->restamp(fd);
        return false;
    }
    image->resident = resident;
    image->size = resident ? static_cast<int64_t>(bytes.size()) : static_cast<int64_t>(info.st_size);
    image->bytes = std::move(bytes);
    image->restamp(fd);
    return true;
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

// Writes what it can and keeps the image as the file is: the bytes that reached it, even
// when the rest did not.
bool writeThrough(int fd, FileImage& image, const uint8_t* data, std::size_t size, int64_t offset)
{
    const std::size_t done = writeFully(fd, data, size, static_cast<off_t>(offset));
    image.size = std::max(image.size, offset + static_cast<int64_t>(done));
    // Memory mirrors only what reached the file: a write that took nothing leaves the image as
    // it was (an empty image has no buffer to copy into).
    if (image.resident && done > 0) {
        ImageBytes& bytes = image.bytes;
        const auto at = static_cast<std::size_t>(offset);
        try {
            growZeroed(bytes, at);
            if (bytes.size() < at + done)
                bytes.resize(at + done);
            std::memcpy(bytes.data() + at, data, done);
        } catch (const std::bad_alloc&) {
            // Memory can no longer mirror the file: it is read from the file from now on.
            image.resident = false;
            bytes.clear();
            bytes.shrink_to_fit();
        }
    }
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
    if (!image->resident)
        return readFully(m_fd, buffer.data(), m_recordSize, static_cast<off_t>(offset));
    std::memcpy(buffer.data(), image->bytes.data() + offset, m_recordSize);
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
    if (image->resident) {
        // Cutting never needs memory; growing (zeros, as the file grows) might not get it.
        try {
            if (static_cast<std::size_t>(size) < image->bytes.size())
                image->bytes.resize(static_cast<std::size_t>(size));
            else
                growZeroed(image->bytes, static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            image->resident = false;
            image->bytes.clear();
            image->bytes.shrink_to_fit();
        }
    }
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

} // namespace corvex
