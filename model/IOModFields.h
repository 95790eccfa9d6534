#pragma once
// The layout of an I/O module record: its size and the byte offset of every field. Apart from
// the module table (model/VIOMod.h) so that adding a field rebuilds only the files that read
// module fields by offset.

#include <cstddef>
#include <cstdint>

namespace corvex {

inline constexpr std::size_t IOModRecordSize = 25;

// Byte layout of an I/O module record (little-endian, fields packed end to end).
namespace IOModField {
inline constexpr std::size_t OwnNumber = 0;    // uint16
inline constexpr std::size_t NodeNumber = 2;   // uint16
inline constexpr std::size_t Name = 4;         // string[15]: length byte + 15
inline constexpr std::size_t NameCapacity = 15;
inline constexpr std::size_t IOAddress = 20;   // int16
inline constexpr std::size_t ModuleType = 22;  // int16
inline constexpr std::size_t Deleted = 24;     // byte
} // namespace IOModField

static_assert(IOModField::Deleted + 1 == IOModRecordSize);
static_assert(IOModField::Name + IOModField::NameCapacity + 1 == IOModField::IOAddress);

} // namespace corvex
