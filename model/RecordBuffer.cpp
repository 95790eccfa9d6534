#include "model/RecordBuffer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace corvex {

uint8_t RecordBuffer::getByte(std::size_t offset) const
{
    assert(fits(offset, 1));
    return fits(offset, 1) ? m_bytes[offset] : 0;
}

void RecordBuffer::setByte(std::size_t offset, uint8_t value)
{
    assert(fits(offset, 1));
    if (fits(offset, 1))
        m_bytes[offset] = value;
}

float RecordBuffer::getSingle(std::size_t offset) const
{
    return std::bit_cast<float>(getUInt32(offset));
}

void RecordBuffer::setSingle(std::size_t offset, float value)
{
    setUInt32(offset, std::bit_cast<uint32_t>(value));
}

double RecordBuffer::getDouble(std::size_t offset) const
{
    return std::bit_cast<double>(getUnsigned(offset, 8));
}

void RecordBuffer::setDouble(std::size_t offset, double value)
{
    setUnsigned(offset, 8, std::bit_cast<uint64_t>(value));
}

std::string RecordBuffer::getString(std::size_t offset, std::size_t capacity) const
{
    assert(fits(offset, capacity + 1));
    if (!fits(offset, capacity + 1))
        return {};
    const std::size_t length = std::min<std::size_t>(m_bytes[offset], capacity);
    return std::string(reinterpret_cast<const char*>(m_bytes.data() + offset + 1), length);
}

void RecordBuffer::setString(std::size_t offset, std::size_t capacity, const std::string& value)
{
    assert(fits(offset, capacity + 1) && capacity <= 255);
    if (!fits(offset, capacity + 1))
        return;
    const std::size_t length = std::min(value.size(), capacity);
    m_bytes[offset] = static_cast<uint8_t>(length);
    std::memcpy(m_bytes.data() + offset + 1, value.data(), length);
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + capacity), uint8_t{0});
}

std::vector<uint8_t> RecordBuffer::getBytes(std::size_t offset, std::size_t count) const
{
    assert(fits(offset, count));
    if (!fits(offset, count))
        return std::vector<uint8_t>(count, 0);
    return std::vector<uint8_t>(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

void RecordBuffer::setBytes(std::size_t offset, const std::vector<uint8_t>& values)
{
    assert(fits(offset, values.size()));
    if (!fits(offset, values.size()))
        return;
    std::copy(values.begin(), values.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace corvex
