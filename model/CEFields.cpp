/*
 * Reads and writes one number of a cause-and-effect record by its byte width, and puts back judged
 * numbers that fall outside their ranges. Both PutBackCEValues overloads skip any field without a
 * caption and any value its range holds. They overwrite the others and return one line per change.
 * The overload given a held record may keep that record's value; the other always uses the
 * default.
 */
#include "model/CEFields.h"

#include "model/RecordBuffer.h"

namespace corvex {

int32_t ReadCEValue(const RecordBuffer& record, const CEValueField& field)
{
    switch (field.Size) {
    case 1: return record.getByte(field.Offset);
    case 2: return record.getInt16(field.Offset);
    // Any size other than 1 or 2 is read as four bytes.
    default: return record.getInt32(field.Offset);
    }
}

void WriteCEValue(RecordBuffer& record, const CEValueField& field, int32_t value)
{
    switch (field.Size) {
    // The casts narrow the value to the field's width before it is stored.
    case 1: record.setByte(field.Offset, static_cast<uint8_t>(value)); break;
    case 2: record.setInt16(field.Offset, static_cast<int16_t>(value)); break;
    default: record.setInt32(field.Offset, value); break;
    }
}

CEValueBack CEHeldOrDefault(const CEValueField& field, const RecordBuffer& held)
{
    // A held record too short to reach the field, such as the empty one of a record the read adds,
    // gives the default. So does a held value outside the range.
    if (held.size() >= field.Offset + field.Size)
        if (const int32_t value = ReadCEValue(held, field); field.Range.Holds(value))
            return {value, "the value the project held"};
    return {field.Default, "the default"};
}

std::vector<std::string> PutBackCEValues(RecordBuffer& record, std::span<const CEValueField* const> fields,
                                         const RecordBuffer& held)
{
    std::vector<std::string> lines;
    for (const CEValueField* field : fields) {
        const int32_t value = ReadCEValue(record, *field);
        // A field without a caption is never judged, so its value stays as it is.
        if (!field->Judged() || field->Range.Holds(value))
            continue;
        const CEValueBack back = CEHeldOrDefault(*field, held);
        WriteCEValue(record, *field, back.To);
        lines.push_back(std::string(field->Caption) + " " + std::to_string(value) + " put back to " +
                        PutBackWords(field->Range, back.To) + ", " + back.Why);
    }
    return lines;
}

std::vector<std::string> PutBackCEValues(RecordBuffer& record, std::span<const CEValueField* const> fields)
{
    std::vector<std::string> lines;
    for (const CEValueField* field : fields) {
        const int32_t value = ReadCEValue(record, *field);
        if (!field->Judged() || field->Range.Holds(value))
            continue;
        WriteCEValue(record, *field, field->Default);
        lines.push_back(std::string(field->Caption) + " " + std::to_string(value) + " put back to " +
                        PutBackWords(field->Range, field->Default));
    }
    return lines;
}

} // namespace corvex
