#pragma once
// The layout of a loop record: its size and the byte offset of every field. Apart from the loop
// table (model/VLoop.h) so that adding a field rebuilds only the files that read loop fields by
// offset.

#include <cstddef>
#include <cstdint>

namespace corvex {

// Loop record, 60 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t LoopRecordSize = 60;
// Loop record numbers are 16-bit.
inline constexpr int64_t MaxLoopRecords = 65535;

namespace LoopField {
inline constexpr std::size_t OwnNumber = 0;      // uint16, equals the record's position
inline constexpr std::size_t NodeRecord = 2;     // uint16, record number of the panel
inline constexpr std::size_t LoopNumber = 4;     // int16, 0-based within the panel
inline constexpr std::size_t Name = 6;           // string[40], length byte first
inline constexpr std::size_t DeviceCount = 47;   // int16, live devices on the loop
inline constexpr std::size_t Protocol = 49;      // char, 'H', 'A' or 'U'
inline constexpr std::size_t Deleted = 50;       // byte
inline constexpr std::size_t SounderCurrent = 51; // single, cached loop-sounder mA (0: not computed)
inline constexpr std::size_t Reserved = 55;      // 5 bytes
inline constexpr std::size_t NameCapacity = 40;
} // namespace LoopField

static_assert(LoopField::Reserved + 5 == LoopRecordSize);
static_assert(LoopField::Name + LoopField::NameCapacity + 1 == LoopField::DeviceCount);

} // namespace corvex
