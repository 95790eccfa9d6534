#pragma once
// One definition form for the setters a table offers for its record's fields: each writes its
// field's bytes through the field's entry (model/RecordField.h), whatever the field's type, so a
// setter is one line naming its field and no setter writes at an offset of its own.

#include <concepts>
#include <cstdint>
#include <string>

#include "model/RecordField.h"

namespace corvex {

inline void WriteField(RecordBuffer& record, const RecordField& field, const std::string& value)
{
    WriteText(record, field, value);
}

inline void WriteField(RecordBuffer& record, const RecordField& field, float value)
{
    if (field.Type == FieldType::Single)
        record.setSingle(field.Offset, value);
    else
        WriteNumber(record, field, static_cast<int32_t>(value));
}

template <std::integral T>
void WriteField(RecordBuffer& record, const RecordField& field, T value)
{
    WriteNumber(record, field, static_cast<int32_t>(value));
}

} // namespace corvex

// Defines Owner::SetName(RecordBuffer&, Type), writing the field Field.
#define CORVEX_FIELD_SETTER(Owner, Name, Type, Field)                                              \
    void Owner::Set##Name(RecordBuffer& bytes, Type value) { ::corvex::WriteField(bytes, (Field), value); }
