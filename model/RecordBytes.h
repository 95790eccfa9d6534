#pragma once
// One fixed-size record's bytes seen where they lie (a table's memory, a record value), not
// owned: the reads of RecordBuffer, little-endian, at the fields' offsets. RecordBuffer reads
// through this, so each stored value has one decoding.
//
// A view over a table's memory is valid until the table changes: a change may move the
// table's bytes. Such a view carries the table's change count as it was when taken, and in a
// checked build every read asserts that the table has not changed since.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace corvex {

class RecordBytes {
public:
    RecordBytes() = default;
    RecordBytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Bytes of a table whose change count stands at `changes` (see above).
    RecordBytes(const uint8_t* data, std::size_t size, const uint64_t* changes)
        : m_data(data), m_size(size), m_changes(changes), m_taken(changes ? *changes : 0)
    {
    }

    std::size_t size() const { return m_size; }
    const uint8_t* data() const
    {
        assert(current());
        return m_data;
    }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(data(), data() + m_size); }
    // False once the table the bytes lie in has changed since they were taken.
    bool current() const { return !m_changes || *m_changes == m_taken; }

    uint8_t getByte(std::size_t offset) const
    {
        assert(fits(offset, 1));
        return fits(offset, 1) ? data()[offset] : 0;
    }
    char getChar(std::size_t offset) const { return static_cast<char>(getByte(offset)); }
    bool getBool(std::size_t offset) const { return getByte(offset) != 0; }
    int16_t getInt16(std::size_t offset) const { return static_cast<int16_t>(getUInt16(offset)); }
    uint16_t getUInt16(std::size_t offset) const { return static_cast<uint16_t>(getUnsigned(offset, 2)); }
    int32_t getInt32(std::size_t offset) const { return static_cast<int32_t>(getUnsigned(offset, 4)); }
    uint32_t getUInt32(std::size_t offset) const { return static_cast<uint32_t>(getUnsigned(offset, 4)); }
    int64_t getInt64(std::size_t offset) const { return static_cast<int64_t>(getUnsigned(offset, 8)); }
    // IEEE single and double precision, little-endian.
    float getSingle(std::size_t offset) const { return std::bit_cast<float>(getUInt32(offset)); }
    double getDouble(std::size_t offset) const { return std::bit_cast<double>(getUnsigned(offset, 8)); }
    // A length-prefixed text of `capacity` characters (RecordBuffer::setString); a stored
    // length byte above the capacity is clamped.
    std::string getString(std::size_t offset, std::size_t capacity) const
    {
        assert(fits(offset, capacity + 1));
        if (!fits(offset, capacity + 1))
            return {};
        const uint8_t* at = data() + offset;
        const std::size_t length = std::min<std::size_t>(at[0], capacity);
        return std::string(reinterpret_cast<const char*>(at + 1), length);
    }
    double getTime(std::size_t offset) const { return getDouble(offset); }
    std::vector<uint8_t> getBytes(std::size_t offset, std::size_t count) const
    {
        assert(fits(offset, count));
        if (!fits(offset, count))
            return std::vector<uint8_t>(count, 0);
        return std::vector<uint8_t>(data() + offset, data() + offset + count);
    }

    bool fits(std::size_t offset, std::size_t width) const { return offset <= m_size && width <= m_size - offset; }

    // Inline and by fixed width: an open of a large site reads tens of millions of list slots
    // through these, and a call with a byte loop per value cost a tenth of the whole open.
    uint64_t getUnsigned(std::size_t offset, std::size_t width) const
    {
        assert(fits(offset, width));
        if (!fits(offset, width))
            return 0;
        const uint8_t* at = data() + offset;
        if constexpr (std::endian::native == std::endian::little) {
            switch (width) {
            case 2: return load<uint16_t>(at);
            case 4: return load<uint32_t>(at);
            case 8: return load<uint64_t>(at);
            default: break;
            }
        }
        uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(at[i]) << (8 * i);
        return value;
    }

private:
    template <class T>
    static T load(const uint8_t* at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    const uint64_t* m_changes = nullptr;
    uint64_t m_taken = 0;
};

} // namespace corvex
