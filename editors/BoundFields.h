#pragma once
// The number fields of a sub-address that the device editor shows each in a spin box of its
// own, bound through the field's description (model/SubDevFields.h): the editor creates the
// box from the entry (caption, range, step, unit), loads it from the record, lets it take only
// the field's range, and saves it into the record when the point it shows is one the entry is
// for. A number field shown in the editor is one entry here.

#include <cstdint>
#include <span>

namespace corvex {

struct RecordField;

// The editor page that holds the box.
enum class BoundPage { Output };

struct BoundField {
    const RecordField* Field;
    BoundPage Page;
    // Whether a point of the catalog type and sub-address kind has the field.
    bool (*Shown)(int32_t catalogType, int32_t kind);
    int32_t Step;
    const char* Unit;
    const char* ObjectName; // the spin box's
};

std::span<const BoundField> DeviceEditorFields();

} // namespace corvex
