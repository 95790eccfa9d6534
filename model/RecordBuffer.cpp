/*
 * Out-of-line writers of RecordBuffer. Each one checks that its bytes lie inside the record: a
 * checked build asserts, and otherwise the record is left as it was. Singles and doubles are
 * stored as their bit patterns through the unsigned writer, so RecordBytes reads them back
 * unchanged.
 */
#include "model/RecordBuffer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace corvex {

void RecordBuffer::setByte(std::size_t offset, uint8_t value)
{
    assert(fits(offset, 1));
    if (fits(offset, 1))
        m_bytes[offset] = value;
}

void RecordBuffer::setSingle(std::size_t offset, float value)
{
    setUInt32(offset, std::bit_cast<uint32_t>(value));
}

void RecordBuffer::setDouble(std::size_t offset, double value)
{
    setUnsigned(offset, 8, std::bit_cast<uint64_t>(value));
}

void RecordBuffer::setString(std::size_t offset, std::size_t capacity, const std::string& value)
{
    assert(fits(offset, capacity + 1) && capacity <= 255);
    if (!fits(offset, capacity + 1))
        return;
    // With capacity 10, "abc" stores a length of 3, its three bytes and seven zeros, and a
    // 12-character value stores a length of 10 and its first ten characters.
    const std::size_t length = std::min(value.size(), capacity);
    m_bytes[offset] = static_cast<uint8_t>(length);
    std::memcpy(m_bytes.data() + offset + 1, value.data(), length);
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + capacity), uint8_t{0});
}

void RecordBuffer::setBytes(std::size_t offset, const std::vector<uint8_t>& values)
{
    assert(fits(offset, values.size()));
    if (!fits(offset, values.size()))
        return;
    std::copy(values.begin(), values.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace corvex
