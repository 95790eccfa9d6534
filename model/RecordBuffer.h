#pragma once
// One fixed-size record held as its raw bytes. Fields are read and written at their
// offsets, little-endian, so bytes that no accessor names survive a read and write-back
// untouched.

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/RecordBytes.h"

namespace corvex {

class RecordBuffer {
public:
    RecordBuffer() = default;
    explicit RecordBuffer(std::size_t size) : m_bytes(size, 0) {}
    // A copy of bytes seen elsewhere (a record of a table, for staging an edit).
    explicit RecordBuffer(RecordBytes bytes) : m_bytes(bytes.bytes()) {}
    // The bytes as a read-only view (valid while this buffer keeps its size).
    operator RecordBytes() const { return RecordBytes(m_bytes.data(), m_bytes.size()); }

    std::size_t size() const { return m_bytes.size(); }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    void resize(std::size_t size) { m_bytes.assign(size, 0); }
    void clear() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0}); }
    bool operator==(const RecordBuffer& other) const = default;

    uint8_t getByte(std::size_t offset) const { return view().getByte(offset); }
    void setByte(std::size_t offset, uint8_t value);
    char getChar(std::size_t offset) const { return static_cast<char>(getByte(offset)); }
    void setChar(std::size_t offset, char value) { setByte(offset, static_cast<uint8_t>(value)); }
    bool getBool(std::size_t offset) const { return getByte(offset) != 0; }
    void setBool(std::size_t offset, bool value) { setByte(offset, value ? 1 : 0); }

    int16_t getInt16(std::size_t offset) const { return view().getInt16(offset); }
    void setInt16(std::size_t offset, int16_t value) { setUInt16(offset, static_cast<uint16_t>(value)); }
    uint16_t getUInt16(std::size_t offset) const { return view().getUInt16(offset); }
    void setUInt16(std::size_t offset, uint16_t value) { setUnsigned(offset, 2, value); }
    int32_t getInt32(std::size_t offset) const { return view().getInt32(offset); }
    void setInt32(std::size_t offset, int32_t value) { setUnsigned(offset, 4, static_cast<uint32_t>(value)); }
    uint32_t getUInt32(std::size_t offset) const { return view().getUInt32(offset); }
    void setUInt32(std::size_t offset, uint32_t value) { setUnsigned(offset, 4, value); }
    int64_t getInt64(std::size_t offset) const { return view().getInt64(offset); }
    void setInt64(std::size_t offset, int64_t value) { setUnsigned(offset, 8, static_cast<uint64_t>(value)); }

    // IEEE single and double precision, little-endian.
    float getSingle(std::size_t offset) const { return view().getSingle(offset); }
    void setSingle(std::size_t offset, float value);
    double getDouble(std::size_t offset) const { return view().getDouble(offset); }
    void setDouble(std::size_t offset, double value);

    // A length-prefixed text of `capacity` characters taking capacity + 1 bytes. A stored
    // length byte above the capacity is clamped on read; a longer value is cut on write and
    // the unused tail is cleared.
    std::string getString(std::size_t offset, std::size_t capacity) const { return view().getString(offset, capacity); }
    void setString(std::size_t offset, std::size_t capacity, const std::string& value);

    // A stored time: days since 1899-12-30 as a double (the fraction is the time of day).
    double getTime(std::size_t offset) const { return getDouble(offset); }
    void setTime(std::size_t offset, double dayCount) { setDouble(offset, dayCount); }

    // Raw copy of a byte range, for fields that are arrays of bytes.
    std::vector<uint8_t> getBytes(std::size_t offset, std::size_t count) const { return view().getBytes(offset, count); }
    void setBytes(std::size_t offset, const std::vector<uint8_t>& values);

    bool fits(std::size_t offset, std::size_t width) const
    {
        return offset <= m_bytes.size() && width <= m_bytes.size() - offset;
    }

private:
    RecordBytes view() const { return RecordBytes(m_bytes.data(), m_bytes.size()); }

    void setUnsigned(std::size_t offset, std::size_t width, uint64_t value)
    {
        assert(fits(offset, width));
        if (!fits(offset, width))
            return;
        uint8_t* at = m_bytes.data() + offset;
        if constexpr (std::endian::native == std::endian::little) {
            switch (width) {
            case 2: return store(at, static_cast<uint16_t>(value));
            case 4: return store(at, static_cast<uint32_t>(value));
            case 8: return store(at, value);
            default: break;
            }
        }
        for (std::size_t i = 0; i < width; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    template <class T>
    static void store(uint8_t* at, T value)
    {
        std::memcpy(at, &value, sizeof value);
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace corvex
