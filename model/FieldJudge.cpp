#include "model/FieldJudge.h"

namespace corvex {

std::optional<JudgedRange> RangeInContext(const RecordField& field, const JudgeContext& context)
{
    if (!field.IsNumber() || !field.RangeDeclared)
        return std::nullopt;
    if (field.Use != PointUse::Any && context.Point != PointUse::Any && field.Use != context.Point)
        return std::nullopt;
    if (context.SinglePanel && field.SinglePanel)
        return JudgedRange{field.SinglePanel->Range, field.SinglePanel->Default};
    return JudgedRange{field.Range, field.Default};
}

std::vector<RefusedValue> ValuesRefused(RecordBytes record, std::span<const RecordField* const> fields,
                                        const JudgeContext& context)
{
    std::vector<RefusedValue> refused;
    for (const RecordField* field : fields) {
        const std::optional<JudgedRange> judged = RangeInContext(*field, context);
        if (!judged || field->End() > record.size())
            continue;
        const int32_t value = ReadNumber(record, *field);
        if (!judged->Range.Holds(value))
            refused.push_back({field, value, *judged, NumberText(record, *field)});
    }
    return refused;
}

std::vector<PutBackValue> PutBackRefused(RecordBuffer& record, std::span<const RecordField* const> fields,
                                         const JudgeContext& context, const FallbackOf& fallback)
{
    std::vector<PutBackValue> put;
    for (const RefusedValue& value : ValuesRefused(record, fields, context)) {
        if (LeavesRecordOut(*value.Field))
            continue;
        const std::optional<int32_t> to = fallback ? fallback(*value.Field, value.Value) : std::nullopt;
        if (to == value.Value)
            continue;
        WriteNumber(record, *value.Field, to.value_or(value.Judged.Default));
        put.push_back({value.Field, value.Value, ReadNumber(record, *value.Field), value.Judged.Range, value.Shown});
    }
    return put;
}

std::string PutBackLine(const PutBackValue& value)
{
    const std::string to = value.Field->Scale == 1 ? PutBackWords(value.Range, value.To) : CountText(*value.Field, value.To);
    return std::string(value.Field->Caption) + " " + value.Shown + " put back to " + to;
}

std::string RangeInWords(const StoredRange& range)
{
    constexpr RecordField wholeNumbers{0, FieldType::Int32, ""};
    return RangeInWords(range, wholeNumbers);
}

std::string RangeInWords(const StoredRange& range, const RecordField& field)
{
    if (range.Only.empty())
        return CountText(field, range.Lo) + " to " + CountText(field, range.Hi);
    std::string words;
    for (std::size_t i = 0; i < range.Only.size(); ++i) {
        if (i > 0)
            words += i + 1 == range.Only.size() ? " or " : ", ";
        words += CountText(field, range.Only[i]);
    }
    return words;
}

} // namespace corvex
