/*
 * Reads and writes a record's number and text fields through their RecordField entry, and words
 * values for the lines that report them. ReadNumber is the one decoding that range checks such as
 * FirstLeavingOut test against a StoredRange. ReadSingle and NumberText fall back on it for the
 * types they do not handle themselves. Text and byte fields read as 0 or empty and are never
 * written as numbers.
 */
#include "model/RecordField.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace corvex {

int32_t ReadNumber(RecordBytes record, const RecordField& field)
{
    switch (field.Type) {
    case FieldType::Byte: return record.getByte(field.Offset);
    case FieldType::Int16: return record.getInt16(field.Offset);
    case FieldType::UInt16: return record.getUInt16(field.Offset);
    case FieldType::Int32: return record.getInt32(field.Offset);
    case FieldType::Single: {
        const float value = record.getSingle(field.Offset);
        // The upper bound uses >= because float(INT32_MAX) rounds up to 2^31, which would overflow
        // the cast. A value in range is cut toward zero: 2.7 reads as 2 and -2.7 reads as -2.
        if (!std::isfinite(value) || value < static_cast<float>(std::numeric_limits<int32_t>::min())
            || value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
            return 0;
        return static_cast<int32_t>(value);
    }
    case FieldType::Double: {
        // With Scale 10, a stored 0.1 gives 1.0 and reads as 1, but a stored 2.05 gives 20.5 and
        // reads as UncountedNumber. Out of range, an unscaled field reads 0 and a scaled one reads
        // UncountedNumber.
        const double value = record.getDouble(field.Offset) * field.Scale;
        const double whole = std::round(value);
        if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<int32_t>::min())
            || value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return field.Scale == 1 ? 0 : UncountedNumber;
        if (field.Scale == 1)
            return static_cast<int32_t>(value);
        return std::fabs(value - whole) < 1e-6 ? static_cast<int32_t>(whole) : UncountedNumber;
    }
    case FieldType::Text:
    case FieldType::Bytes: break;
    }
    return 0;
}

void WriteNumber(RecordBuffer& record, const RecordField& field, int32_t value)
{
    switch (field.Type) {
    // The narrowing casts wrap a value the type cannot hold (300 stores 44 in a byte), so the
    // caller must check the range first.
    case FieldType::Byte: record.setByte(field.Offset, static_cast<uint8_t>(value)); break;
    case FieldType::Int16: record.setInt16(field.Offset, static_cast<int16_t>(value)); break;
    case FieldType::UInt16: record.setUInt16(field.Offset, static_cast<uint16_t>(value)); break;
    case FieldType::Int32: record.setInt32(field.Offset, value); break;
    case FieldType::Single: record.setSingle(field.Offset, static_cast<float>(value)); break;
    // This is the inverse of ReadNumber's scaling: 1 with Scale 10 stores 0.1.
    case FieldType::Double: record.setDouble(field.Offset, static_cast<double>(value) / field.Scale); break;
    case FieldType::Text:
    case FieldType::Bytes: break;
    }
}

float ReadSingle(RecordBytes record, const RecordField& field)
{
    return field.Type == FieldType::Single ? record.getSingle(field.Offset)
                                           : static_cast<float>(ReadNumber(record, field));
}

namespace {
std::string fractionText(double value)
{
    // %g gives at most six significant digits, so 0.5 becomes "0.5" and 2.0 becomes "2".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

std::string NumberText(RecordBytes record, const RecordField& field)
{
    switch (field.Type) {
    case FieldType::Single: return fractionText(record.getSingle(field.Offset));
    case FieldType::Double: return fractionText(record.getDouble(field.Offset));
    default: return std::to_string(ReadNumber(record, field));
    }
}

std::string CountText(const RecordField& field, int32_t number)
{
    return field.Scale == 1 ? std::to_string(number) : fractionText(static_cast<double>(number) / field.Scale);
}

std::string ReadText(RecordBytes record, const RecordField& field)
{
    return field.Type == FieldType::Text ? record.getString(field.Offset, field.TextCapacity()) : std::string();
}

void WriteText(RecordBuffer& record, const RecordField& field, const std::string& value)
{
    if (field.Type == FieldType::Text)
        record.setString(field.Offset, field.TextCapacity(), value);
}

std::string FieldInWords(const RecordField& field)
{
    std::string words = "the ";
    // The cast to unsigned char keeps tolower defined for caption bytes above 127.
    for (const char* c = field.Caption; *c; ++c)
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return words;
}

const RecordField* FirstLeavingOut(RecordBytes record, std::span<const RecordField* const> fields)
{
    // Fields that put their value back are skipped, and the first failing field in list order is
    // the one reported.
    for (const RecordField* field : fields)
        if (LeavesRecordOut(*field) && !field->Range.Holds(ReadNumber(record, *field)))
            return field;
    return nullptr;
}

std::string PutBackWords(const StoredRange& range, int32_t to)
{
    std::string words = std::to_string(to);
    // The note is added only when -1 is one of the range's listed codes; a plain range that holds
    // -1 reads just "-1".
    if (to == -1 && !range.Only.empty() && range.Holds(to))
        words += " (none chosen: the entry is not sent to a panel until one is chosen in its wizard)";
    return words;
}

} // namespace corvex
