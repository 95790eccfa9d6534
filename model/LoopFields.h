#pragma once
// The loop record described once: its size and every field's offset, type and caption. Apart
// from the loop table (model/VLoop.h) so that adding a field rebuilds only the files that read
// loop fields.

#include <cstddef>
#include <cstdint>

#include "model/RecordField.h"

namespace corvex {

// Loop record, 60 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t LoopRecordSize = 60;
// Loop record numbers are 16-bit.
inline constexpr int64_t MaxLoopRecords = 65535;

namespace LoopField {
using T = FieldType;
inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"}; // equals the record's position
inline constexpr RecordField NodeRecord{2, T::UInt16, Open::RecordLink, "Panel"};     // record number of the panel
// Which of its panel's loops the record is: no other number can stand in for it.
inline constexpr RecordField LoopNumber = NamingTheRecord({4, T::Int16, {0, 98}, 0, "Loop"});       // 0-based within the panel
inline constexpr RecordField Name{6, T::Text, 41, "Name"};
inline constexpr RecordField DeviceCount{47, T::Int16, Open::Count, "Devices"}; // live devices on the loop
inline constexpr RecordField Protocol{49, T::Byte, Open::Letter, "Protocol"};    // a character: 'H', 'A' or 'U'
inline constexpr RecordField Deleted{50, T::Byte, Open::Flag, "Deleted"};
// The cached loop-sounder current in mA (0: not computed).
inline constexpr RecordField SounderCurrent{51, T::Single, Open::Computed, "Sounder Current"};
inline constexpr RecordField Reserved{55, T::Bytes, 5, "Reserved"};
inline constexpr std::size_t NameCapacity = Name.TextCapacity();

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {&OwnNumber, &NodeRecord, &LoopNumber,     &Name,    &DeviceCount,
                                             &Protocol,  &Deleted,    &SounderCurrent, &Reserved};
} // namespace LoopField

static_assert(FieldsCoverRecord(LoopField::All, LoopRecordSize), "the loop fields must cover the record end to end");

} // namespace corvex
