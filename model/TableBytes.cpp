/*
 * Holds a table's bytes in one of two forms: a private read-only mapping of its file (m_mapped,
 * m_mappedSize) or a vector of its own (m_owned), and the mapping is released whenever the vector
 * takes the bytes. data() and size() read whichever form is set, and load fills one or the other.
 * Every call that may write, grow or cut the bytes first moves mapped bytes into the vector. Each
 * such call, clear included, raises m_changes, so a view taken over the bytes can tell it is
 * stale.
 */
#include "model/TableBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// Reads exactly size bytes, looping over short reads and retrying a read cut by a signal; an end
// of file before size bytes, or any other error, answers false.
bool readAll(int fd, uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

TableBytes::~TableBytes()
{
    clear();
}

TableBytes& TableBytes::operator=(std::vector<uint8_t>&& bytes)
{
    clear();
    ++m_changes;
    m_owned = std::move(bytes);
    return *this;
}

void TableBytes::clear()
{
    ++m_changes;
    if (m_mapped)
        ::munmap(const_cast<uint8_t*>(m_mapped), m_mappedSize);
    m_mapped = nullptr;
    m_mappedSize = 0;
    m_owned.clear();
    m_owned.shrink_to_fit();
}

bool TableBytes::own()
{
    if (!m_mapped)
        return true;
    try {
        // The copy is made before the mapping is released, so when the allocation fails the table
        // is still its mapped file, unchanged.
        std::vector<uint8_t> copy(m_mapped, m_mapped + m_mappedSize);
        ::munmap(const_cast<uint8_t*>(m_mapped), m_mappedSize);
        m_mapped = nullptr;
        m_mappedSize = 0;
        m_owned = std::move(copy);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

uint8_t* TableBytes::changeable()
{
    ++m_changes;
    return own() ? m_owned.data() : nullptr;
}

bool TableBytes::reserve(std::size_t bytes)
{
    ++m_changes;
    try {
        if (m_mapped) {
            // One copy straight into the room asked for.
            std::vector<uint8_t> copy;
            copy.reserve(std::max(bytes, m_mappedSize));
            copy.assign(m_mapped, m_mapped + m_mappedSize);
            ::munmap(const_cast<uint8_t*>(m_mapped), m_mappedSize);
            m_mapped = nullptr;
            m_mappedSize = 0;
            m_owned = std::move(copy);
            return true;
        }
        m_owned.reserve(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TableBytes::resize(std::size_t bytes)
{
    ++m_changes;
    if (m_mapped && bytes <= m_mappedSize) {
        // Cut: the records kept are taken into memory of their own, the rest never are.
        std::vector<uint8_t> kept(m_mapped, m_mapped + bytes);
        clear();
        m_owned = std::move(kept);
        return;
    }
    // Growing an owned table, or one that could be taken into memory of its own, zero-fills the
    // new bytes; a failed copy out of the mapping throws as the vector would.
    if (!own())
        throw std::bad_alloc();
    m_owned.resize(bytes);
}

bool TableBytes::load(const std::string& path, std::size_t recordSize, int64_t maxRecords, int64_t& count)
{
    clear();
    count = 0;
    if (recordSize == 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    const auto size = static_cast<uint64_t>(ok ? info.st_size : 0);
    // A partial record or more records than the table may hold means a damaged file.
    ok = ok && size % recordSize == 0 && size / recordSize <= static_cast<uint64_t>(maxRecords);
    // An empty file gives an empty table and a count of 0 with no mapping, since mmap refuses a
    // length of zero.
    if (ok && size > 0) {
        void* at = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            m_mapped = static_cast<const uint8_t*>(at);
            m_mappedSize = static_cast<std::size_t>(size);
        } else {
            // A file that cannot be mapped is read into memory of the table's own.
            try {
                m_owned.resize(static_cast<std::size_t>(size));
                ok = readAll(fd, m_owned.data(), m_owned.size());
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
    }
    ::close(fd);
    if (!ok) {
        clear();
        return false;
    }
    // A 1000-byte file of 100-byte records gives count 10, while a 1050-byte file was refused
    // above; the mapping outlives the descriptor already closed.
    count = static_cast<int64_t>(size / recordSize);
    return true;
}

} // namespace corvex
