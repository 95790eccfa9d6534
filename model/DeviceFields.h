#pragma once
// The device record's fields, described once: offset, type, range and caption of each (see
// model/RecordField.h). Apart from the device table (model/VDevice.h) so that a field added here
// rebuilds only the files that read fields by their entries.

#include "model/RecordField.h"
#include "model/VDevice.h"
#include "model/VProto.h"

namespace corvex {

namespace DeviceField {
using T = FieldType;
inline constexpr RecordField OwnNumber{0, T::UInt16, Open::OwnNumber, "Own Number"}; // equals the index in the table
inline constexpr RecordField LoopRecord{2, T::UInt16, Open::RecordLink, "Loop"};      // record number of the loop
// Says what the device is: a type outside the catalog refuses the open (code 7, "Device Type
// Invalid").
inline constexpr RecordField CatalogType = NamingTheRecord({4, T::Int16, {0, DeviceTemplateCount - 1}, 0, "Device Type"});
inline constexpr RecordField Address{6, T::Int16, Open::Place, "Address"};                  // loop address
inline constexpr RecordField FirstSubDevice{8, T::Int32, Open::RecordLink, "First Sub-Address"}; // index of sub-address 0's record
inline constexpr RecordField HasBaseSounder{12, T::Byte, Open::Flag, "Base Sounder"};      // 1: carries a base sounder
inline constexpr RecordField BaseSounderIndex{13, T::UInt16, Open::RecordLink, "Base Sounder Device"}; // index of the base-sounder device
inline constexpr RecordField Deleted{15, T::Byte, Open::Flag, "Deleted"};
inline constexpr RecordField Reserved{16, T::Bytes, 15, "Reserved"};

// Every field of the record once, in record order.
inline constexpr const RecordField* All[] = {&OwnNumber,      &LoopRecord,     &CatalogType,
                                             &Address,        &FirstSubDevice, &HasBaseSounder,
                                             &BaseSounderIndex, &Deleted,      &Reserved};
} // namespace DeviceField

static_assert(FieldsCoverRecord(DeviceField::All, DeviceRecordSize),
              "the device fields must cover the record end to end");

} // namespace corvex
