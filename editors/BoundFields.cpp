#include "editors/BoundFields.h"

#include "model/SubDevFields.h"

namespace corvex {

namespace {

constexpr BoundField Fields[] = {
    {&SubDevField::SounderOffTimeout, BoundPage::Output, [](int32_t type, int32_t) { return type == 114; }, 5,
     "Minutes", "speSounderOff"},
};

// The editor's values hold bytes, int16 words and singles; a spin box holds an int.
constexpr bool boundFieldsAreSpinBoxNumbers()
{
    for (const BoundField& bound : Fields) {
        const FieldType type = bound.Field->Type;
        if (type != FieldType::Byte && type != FieldType::Int16 && type != FieldType::Single)
            return false;
    }
    return true;
}
static_assert(boundFieldsAreSpinBoxNumbers());

} // namespace

std::span<const BoundField> DeviceEditorFields()
{
    return Fields;
}

} // namespace corvex
