#pragma once
// The I/O module record described once: its size and every field's offset, type and caption.
// Apart from the module table (model/VIOMod.h) so that adding a field rebuilds only the files
// that read module fields.

#include <cstddef>
#include <cstdint>

#include "model/RecordField.h"

namespace corvex {

inline constexpr std::size_t IOModRecordSize = 25;

// Byte layout of an I/O module record (little-endian, fields packed end to end).
namespace IOModField {
using T = FieldType;
inline constexpr RecordField OwnNumber{0, T::UInt16, "Own Number"};
inline constexpr RecordField NodeNumber{2, T::UInt16, "Panel"};
inline constexpr RecordField Name{4, T::Text, 16, "Name"};
inline constexpr std::size_t NameCapacity = Name.TextCapacity();
inline constexpr RecordField IOAddress{20, T::Int16, "Address"};
inline constexpr RecordField ModuleType{22, T::Int16, "Type"};
inline constexpr RecordField Deleted{24, T::Byte, "Deleted"};

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {&OwnNumber, &NodeNumber, &Name, &IOAddress, &ModuleType, &Deleted};
} // namespace IOModField

static_assert(FieldsCoverRecord(IOModField::All, IOModRecordSize),
              "the I/O module fields must cover the record end to end");

} // namespace corvex
