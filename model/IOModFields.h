#pragma once
// The I/O module record described once: its size and every field's offset, type and caption.
// Apart from the module table (model/VIOMod.h) so that adding a field rebuilds only the files
// that read module fields.

#include <cstddef>
#include <cstdint>

#include "model/IOModuleTypes.h"
#include "model/RecordField.h"

namespace corvex {

inline constexpr std::size_t IOModRecordSize = 25;

// Byte layout of an I/O module record (little-endian, fields packed end to end).
namespace IOModField {
using T = FieldType;
inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"};
inline constexpr RecordField NodeNumber{2, T::UInt16, Open::RecordLink, "Panel"};
inline constexpr RecordField Name{4, T::Text, 16, "Name"};
inline constexpr std::size_t NameCapacity = Name.TextCapacity();
inline constexpr RecordField IOAddress{20, T::Int16, Open::Place, "Address"};
inline constexpr RecordField ModuleType{22, T::Int16, {PlainModuleType, IOModuleTypeMax}, PlainModuleType, "Type"};
inline constexpr RecordField Deleted{24, T::Byte, Open::Flag, "Deleted"};

// The values of a module taken from outside that the open's full check puts back to their
// default when outside their range (a type of no module becomes a plain module, as it always has).
inline constexpr const RecordField* PutBackOnOpen[] = {&ModuleType};
static_assert(PutBackEvery(PutBackOnOpen));

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {&OwnNumber, &NodeNumber, &Name, &IOAddress, &ModuleType, &Deleted};
} // namespace IOModField

static_assert(FieldsCoverRecord(IOModField::All, IOModRecordSize),
              "the I/O module fields must cover the record end to end");

} // namespace corvex
