#pragma once
// One definition form for the getters and setters a table offers for its record's fields: each
// reads or writes its field's bytes through the field's entry (model/RecordField.h), whatever
// the field's type, so an accessor is one line naming its field and none reads or writes at an
// offset of its own.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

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

// A date, its day count stored as a double in a field of eight bytes (a panel's last change).
inline void WriteField(RecordBuffer& record, const RecordField& field, double dayCount)
{
    if (field.Type == FieldType::Double)
        record.setTime(field.Offset, dayCount);
}

template <std::integral T>
void WriteField(RecordBuffer& record, const RecordField& field, T value)
{
    WriteNumber(record, field, static_cast<int32_t>(value));
}

// A field's value as the accessor's type holds it: a text, a date's day count, a flag (any
// byte but 0 is on), or a number as the field stores it.
template <class T>
T ReadField(RecordBytes record, const RecordField& field)
{
    if constexpr (std::is_same_v<T, std::string>)
        return ReadText(record, field);
    else if constexpr (std::is_same_v<T, double>)
        return field.Type == FieldType::Double ? record.getTime(field.Offset) : 0.0;
    else if constexpr (std::is_same_v<T, bool>)
        return ReadNumber(record, field) != 0;
    else
        return static_cast<T>(ReadNumber(record, field));
}

// Clears the fields of a record's list `all` (its fields in record order) from `first` to
// `last`, both included: every byte of each, reserved bytes too, goes to 0. Nothing is cleared
// unless both are fields of the list, `first` not after `last`.
inline void ClearFields(RecordBuffer& record, std::span<const RecordField* const> all, const RecordField& first,
                        const RecordField& last)
{
    std::size_t from = all.size(), to = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == &first)
            from = i;
        if (all[i] == &last)
            to = i;
    }
    if (from > to || to == all.size())
        return;
    for (std::size_t i = from; i <= to; ++i)
        for (std::size_t at = all[i]->Offset; at < all[i]->End(); ++at)
            record.setByte(at, 0);
}

} // namespace corvex

// Defines Owner::GetName() const, reading the field Field of the view's bytes (m_bytes).
#define CORVEX_FIELD_GETTER(Owner, Name, Type, Field)                                              \
    Type Owner::Get##Name() const { return ::corvex::ReadField<Type>(*m_bytes, (Field)); }

// Defines Owner::SetName(RecordBuffer&, Type), writing the field Field.
#define CORVEX_FIELD_SETTER(Owner, Name, Type, Field)                                              \
    void Owner::Set##Name(RecordBuffer& bytes, Type value) { ::corvex::WriteField(bytes, (Field), value); }
