#pragma once
// The one judgement of a record's numbers by their fields' declarations (model/RecordField.h),
// which the open's full check, the gate every read-back and import passes, and the send's check
// before a panel enters program mode all make: a value its field's range does not hold is put
// back (by the open and the gate) or refused (by the send). What the record is decides which
// fields are judged and by which range: a field only inputs read is not judged on an output,
// a word a single-panel project uses for something else is judged by that, and a loop point's
// numbers whose meaning changes with what the point is are judged by its kind and type
// (LoopPointRange). Plain C++.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/RecordField.h"

namespace corvex {

// A range a field holds in a context, and the value that goes back in its place.
struct JudgedRange {
    StoredRange Range;
    int32_t Default;
};

// What a loop point (a sub-address record) is, for its numbers whose unit and values change
// with it (Open::ByType): its sub type, its device's catalog type, the modes its
// sensitivities are judged in and the output type its delays are sent in.
struct LoopPointIs {
    int32_t Kind = 0;
    int32_t CatalogType = -1;
    int32_t DayMode = 0;
    int32_t NightMode = 0;
    int32_t OutputType = 0;
};
// The loop point a sub-address record is, on a device of `catalogType`.
LoopPointIs LoopPointOf(RecordBytes point, int32_t catalogType);

// What the judgement knows of a record beyond its bytes.
struct JudgeContext {
    bool SinglePanel = false;
    // For a point record: whether it is an input or an output (Any for other records).
    PointUse Point = PointUse::Any;
    // For a sub-address record: what the point is, which judges its fields that change with it.
    std::optional<LoopPointIs> LoopPoint{};
};

// The range a sub-address field that changes with the point (Open::ByType) holds on `point`,
// and the value that goes back in its place; nothing where the point's kind neither uses nor
// sends the field (an input's stage delays: it sends its input delay in their place). Every
// sub type 0..7 is judged here, for the open, the gate of every read-back and import, and the
// send alike (RangeInContext asks it where the context names the point).
std::optional<JudgedRange> LoopPointRange(const RecordField& field, const LoopPointIs& point);

// The range `field` holds in `context`, and the value that goes back in its place; nothing
// when the field is not judged there (not a number, open by its declaration and not a loop
// point's field judged by what the point is, or a field of the other kind of point).
std::optional<JudgedRange> RangeInContext(const RecordField& field, const JudgeContext& context);

// A value of a record that its field's declaration refuses.
struct RefusedValue {
    const RecordField* Field;
    int32_t Value;
    JudgedRange Judged;
    // The value as the record stores it, for a line ("2" for a marker counted in tenths).
    std::string Shown;
};
std::vector<RefusedValue> ValuesRefused(RecordBytes record, std::span<const RecordField* const> fields,
                                        const JudgeContext& context);

// A value put back: the field, the value it held and the value it holds now.
struct PutBackValue {
    const RecordField* Field;
    int32_t From;
    int32_t To;
    StoredRange Range;
    // The value it held, as the record stored it.
    std::string Shown;
};
// Puts every refused value of a field that may be put back (not one that says what the record
// is) back to `fallback(field, value)` where that answers one (the value itself keeps it), else
// the field's default in the context; what it put back, in field order.
using FallbackOf = std::function<std::optional<int32_t>(const RecordField&, int32_t value)>;
std::vector<PutBackValue> PutBackRefused(RecordBuffer& record, std::span<const RecordField* const> fields,
                                         const JudgeContext& context, const FallbackOf& fallback = {});
// A sub-address record's values judged by what the point is (LoopPointOf, on a device of
// `catalogType`). The modes and every other field are put back first, then the sensitivities
// in the modes as they now stand: a sensitivity is judged by the window of the mode it is sent
// in. `fallback` as for PutBackRefused.
std::vector<PutBackValue> PutBackLoopPoint(RecordBuffer& point, int32_t catalogType, bool singlePanel,
                                           const FallbackOf& fallback = {});
// The values of a sub-address record that the send refuses, judged as PutBackLoopPoint judges.
std::vector<RefusedValue> LoopPointValuesRefused(RecordBytes point, int32_t catalogType, bool singlePanel);

// The line of a list for one value put back, after its place: "Zone 600 put back to 0".
std::string PutBackLine(const PutBackValue& value);

// A range in words: "1 to 25", "0, 16, 48 or 96".
std::string RangeInWords(const StoredRange& range);
// The same in the unit `field` stores ("0 or 0.1" for a marker counted in tenths).
std::string RangeInWords(const StoredRange& range, const RecordField& field);

} // namespace corvex
