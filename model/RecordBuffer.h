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

namespace corvex {

class RecordBuffer {
public:
    RecordBuffer() = default;
    explicit RecordBuffer(std::size_t size) : m_bytes(size, 0) {}

    std::size_t size() const { return m_bytes.size(); }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    void resize(std::size_t size) { m_bytes.assign(size, 0); }
    void clear() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0}); }
    bool operator==(const RecordBuffer& other) const = default;

    uint8_t getByte(std::size_t offset) const;
    void setByte(std::size_t offset, uint8_t value);
    char getChar(std::size_t offset) const { return static_cast<char>(getByte(offset)); }
    void setChar(std::size_t offset, char value) { setByte(offset, static_cast<uint8_t>(value)); }
    bool getBool(std::size_t offset) const { return getByte(offset) != 0; }
    void setBool(std::size_t offset, bool value) { setByte(offset, value ? 1 : 0); }

    int16_t getInt16(std::size_t offset) const { return static_cast<int16_t>(getUInt16(offset)); }
    void setInt16(std::size_t offset, int16_t value) { setUInt16(offset, static_cast<uint16_t>(value)); }
    uint16_t getUInt16(std::size_t offset) const { return static_cast<uint16_t>(getUnsigned(offset, 2)); }
    void setUInt16(std::size_t offset, uint16_t value) { setUnsigned(offset, 2, value); }
    int32_t getInt32(std::size_t offset) const { return static_cast<int32_t>(getUnsigned(offset, 4)); }
    void setInt32(std::size_t offset, int32_t value) { setUnsigned(offset, 4, static_cast<uint32_t>(value)); }
    uint32_t getUInt32(std::size_t offset) const { return static_cast<uint32_t>(getUnsigned(offset, 4)); }
    void setUInt32(std::size_t offset, uint32_t value) { setUnsigned(offset, 4, value); }
    int64_t getInt64(std::size_t offset) const { return static_cast<int64_t>(getUnsigned(offset, 8)); }
    void setInt64(std::size_t offset, int64_t value) { setUnsigned(offset, 8, static_cast<uint64_t>(value)); }

    // IEEE single and double precision, little-endian.
    float getSingle(std::size_t offset) const;
    void setSingle(std::size_t offset, float value);
    double getDouble(std::size_t offset) const;
    void setDouble(std::size_t offset, double value);

    // A length-prefixed text of `capacity` characters taking capacity + 1 bytes. A stored
    // length byte above the capacity is clamped on read; a longer value is cut on write and
    // the unused tail is cleared.
    std::string getString(std::size_t offset, std::size_t capacity) const;
    void setString(std::size_t offset, std::size_t capacity, const std::string& value);

    // A stored time: days since 1899-12-30 as a double (the fraction is the time of day).
    double getTime(std::size_t offset) const { return getDouble(offset); }
    void setTime(std::size_t offset, double dayCount) { setDouble(offset, dayCount); }

    // Raw copy of a byte range, for fields that are arrays of bytes.
    std::vector<uint8_t> getBytes(std::size_t offset, std::size_t count) const;
    void setBytes(std::size_t offset, const std::vector<uint8_t>& values);

    bool fits(std::size_t offset, std::size_t width) const
    {
        return offset <= m_bytes.size() && width <= m_bytes.size() - offset;
    }

private:
    // Inline and by fixed width: an open of a large site reads tens of millions of list slots
    // through these, and a call with a byte loop per value cost a tenth of the whole open.
    uint64_t getUnsigned(std::size_t offset, std::size_t width) const
    {
        assert(fits(offset, width));
        if (!fits(offset, width))
            return 0;
        const uint8_t* at = m_bytes.data() + offset;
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
    static T load(const uint8_t* at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    template <class T>
    static void store(uint8_t* at, T value)
    {
        std::memcpy(at, &value, sizeof value);
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace corvex
