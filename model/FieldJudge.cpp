#include "model/FieldJudge.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "model/IOModuleTypes.h"
#include "model/SubDevFields.h"
#include "model/SubDeviceTemplates.h"
#include "model/VProto.h"

namespace corvex {

namespace {

namespace S = SubDevField;

// A point's sensitivities, modes and delays go to the panel as three digits each.
constexpr int32_t WireDigitsMax = 999;
constexpr int32_t StoredWordMax = std::numeric_limits<int16_t>::max();
// A mode word the editors leave at "none chosen" (-1) is sent as mode 0.
constexpr int32_t NoModeChosen = -1;
constexpr int32_t BaseKind = 4;
constexpr int32_t SounderKind = 7;

// The fields of a loop point whose unit and values change with what the point is.
constexpr const RecordField* ByWhatThePointIs[] = {&S::FirstStageDelay,  &S::SecondStageDelay, &S::DaySensitivity,
                                                  &S::NightSensitivity, &S::DayMode,          &S::NightMode};
bool judgedByThePoint(const RecordField& field)
{
    return std::find(std::begin(ByWhatThePointIs), std::end(ByWhatThePointIs), &field) != std::end(ByWhatThePointIs);
}

constexpr JudgedRange upTo(int32_t hi, int32_t fallback = 0)
{
    return {{0, hi}, fallback};
}

// The stored sensitivity the wire's three digits carry in `mode`: the panel's units times the
// type's scale. An `A` device's sensitivity goes in hundreds, so every stored word fits.
int32_t sensitivityOnTheWire(const LoopPointIs& point, int32_t mode)
{
    if (DeviceTemplateOf(point.CatalogType).Protocol == 'A')
        return StoredWordMax;
    const int64_t carried = int64_t{WireDigitsMax} * SensitivityScale(point.CatalogType, mode);
    return static_cast<int32_t>(std::min<int64_t>(carried, StoredWordMax));
}

// A sensor's sensitivity: within its type's window in its mode, else what the wire carries;
// put back to the type's new-device value.
JudgedRange sensorSensitivity(const LoopPointIs& point, bool day)
{
    const std::optional<SensitivityWindow> window =
        StoredSensitivityWindow(point.CatalogType, point.DayMode, point.NightMode);
    if (window)
        return day ? JudgedRange{{window->DayLo, window->DayHi}, window->Day}
                   : JudgedRange{{window->NightLo, window->NightHi}, window->Night};
    const JudgedRange wire = upTo(sensitivityOnTheWire(point, day ? point.DayMode : point.NightMode));
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(point.CatalogType);
    const int32_t created = tmpl && !tmpl->settings.empty()
                                ? (day ? tmpl->settings.front().daySensitivity : tmpl->settings.front().nightSensitivity)
                                : 0;
    return {wire.Range, wire.Range.Holds(created) ? created : 0};
}

JudgedRange sensitivityRange(const LoopPointIs& point, bool day)
{
    if (point.Kind == BaseKind)
        return upTo(0);
    if (point.Kind == S::SensorKind)
        return sensorSensitivity(point, day);
    // The high-output sounder keeps its sounder-off time in the day sensitivity word.
    if (point.Kind == SounderKind && day && InTypeSet(TypeSet::HighOutputSounder, point.CatalogType))
        return {S::SounderOffTimeout.Range, S::SounderOffTimeout.Default};
    return upTo(sensitivityOnTheWire(point, day ? point.DayMode : point.NightMode));
}

JudgedRange modeRange(const LoopPointIs& point, bool day)
{
    if (point.Kind == BaseKind)
        return upTo(0);
    if (point.Kind == SounderKind && day && ModeWordIsVolume(point.CatalogType))
        return {CodesRange(SounderVolumeCodes), 0};
    // The multi-sensor keeps one of its three modes (multi, optical, heat) in each mode word.
    if (point.CatalogType == MultiSensorCatalogType)
        return upTo(MultiSensorModeCount - 1);
    return {{NoModeChosen, WireDigitsMax - ModeWireOffset(point.CatalogType)}, 0};
}

// An output's stage delays go as seconds (a normal output) or as whole units (any other output
// type), three digits each; the record keeps minutes.
constexpr int32_t SecondsPerMinute = 60;
std::optional<JudgedRange> delayRange(const LoopPointIs& point)
{
    if (S::TakesInputDelay(point.Kind) || InTypeSet(TypeSet::InputDelayBase, point.CatalogType))
        return std::nullopt;
    return upTo(point.OutputType == NormalOutputType ? WireDigitsMax / SecondsPerMinute : WireDigitsMax);
}

} // namespace

LoopPointIs LoopPointOf(RecordBytes point, int32_t catalogType)
{
    if (point.size() < SubDevRecordSize)
        return {0, catalogType, 0, 0, 0};
    return {ReadNumber(point, S::Kind), catalogType, ReadNumber(point, S::DayMode), ReadNumber(point, S::NightMode),
            ReadNumber(point, S::OutputType)};
}

std::optional<JudgedRange> LoopPointRange(const RecordField& field, const LoopPointIs& point)
{
    if (&field == &S::DaySensitivity || &field == &S::NightSensitivity)
        return sensitivityRange(point, &field == &S::DaySensitivity);
    if (&field == &S::DayMode || &field == &S::NightMode)
        return modeRange(point, &field == &S::DayMode);
    if (&field == &S::FirstStageDelay || &field == &S::SecondStageDelay)
        return delayRange(point);
    return std::nullopt;
}

std::optional<JudgedRange> RangeInContext(const RecordField& field, const JudgeContext& context)
{
    if (context.LoopPoint && judgedByThePoint(field))
        return LoopPointRange(field, *context.LoopPoint);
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
        std::optional<int32_t> to = fallback ? fallback(*value.Field, value.Value) : std::nullopt;
        if (to == value.Value)
            continue;
        // A fallback the range does not hold cannot stand in: the default does.
        if (to && !value.Judged.Range.Holds(*to))
            to.reset();
        WriteNumber(record, *value.Field, to.value_or(value.Judged.Default));
        put.push_back({value.Field, value.Value, ReadNumber(record, *value.Field), value.Judged.Range, value.Shown});
    }
    return put;
}

namespace {

// A sub-address's fields but its sensitivities, which are judged in the modes these leave.
const std::vector<const RecordField*>& judgedBeforeSensitivities()
{
    static const std::vector<const RecordField*> fields = [] {
        std::vector<const RecordField*> all(std::begin(S::All), std::end(S::All));
        std::erase_if(all, [](const RecordField* f) { return f == &S::DaySensitivity || f == &S::NightSensitivity; });
        return all;
    }();
    return fields;
}
constexpr const RecordField* Sensitivities[] = {&S::DaySensitivity, &S::NightSensitivity};
constexpr const RecordField* StageDelays[] = {&S::FirstStageDelay, &S::SecondStageDelay};

// A normal output's stage delay goes as its whole seconds in three digits, the record keeping
// minutes with their fraction: a delay of whole minutes inside the range can still be too long
// for the wire (16.9 minutes is 1,014 seconds). Such a delay, as a refused value.
std::optional<RefusedValue> delayPastTheWire(RecordBytes point, const RecordField& field, const LoopPointIs& is)
{
    const std::optional<JudgedRange> range = delayRange(is);
    if (!range || is.OutputType != NormalOutputType || point.size() < field.End() ||
        !range->Range.Holds(ReadNumber(point, field)))
        return std::nullopt;
    const double seconds = static_cast<double>(ReadSingle(point, field)) * SecondsPerMinute;
    if (!std::isfinite(seconds) || std::floor(seconds) <= WireDigitsMax)
        return std::nullopt;
    return RefusedValue{&field, ReadNumber(point, field), *range, NumberText(point, field)};
}

} // namespace

std::vector<PutBackValue> PutBackLoopPoint(RecordBuffer& point, int32_t catalogType, bool singlePanel,
                                           const FallbackOf& fallback)
{
    JudgeContext context{singlePanel, PointUse::Any, LoopPointOf(point, catalogType)};
    std::vector<PutBackValue> put = PutBackRefused(point, judgedBeforeSensitivities(), context, fallback);
    context.LoopPoint = LoopPointOf(point, catalogType);
    for (const PutBackValue& value : PutBackRefused(point, Sensitivities, context, fallback))
        put.push_back(value);
    for (const RecordField* delay : StageDelays)
        if (const std::optional<RefusedValue> over = delayPastTheWire(point, *delay, *context.LoopPoint)) {
            const int32_t to = over->Judged.Default;
            WriteNumber(point, *delay, to);
            put.push_back({delay, over->Value, to, over->Judged.Range, over->Shown});
        }
    std::stable_sort(put.begin(), put.end(),
                     [](const PutBackValue& a, const PutBackValue& b) { return a.Field->Offset < b.Field->Offset; });
    return put;
}

std::vector<RefusedValue> LoopPointValuesRefused(RecordBytes point, int32_t catalogType, bool singlePanel)
{
    const LoopPointIs is = LoopPointOf(point, catalogType);
    std::vector<RefusedValue> refused = ValuesRefused(point, S::All, JudgeContext{singlePanel, PointUse::Any, is});
    for (const RecordField* delay : StageDelays)
        if (const std::optional<RefusedValue> over = delayPastTheWire(point, *delay, is))
            refused.push_back(*over);
    return refused;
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
