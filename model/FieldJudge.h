#pragma once
// The one judgement of a record's numbers by their fields' declarations (model/RecordField.h),
// which the open's full check, the gate every read-back and import passes, and the send's check
// before a panel enters program mode all make: a value its field's range does not hold is put
// back (by the open and the gate) or refused (by the send). What the record is decides which
// fields are judged and by which range: a field only inputs read is not judged on an output,
// and a word a single-panel project uses for something else is judged by that. Plain C++.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/RecordField.h"

namespace corvex {

// What the judgement knows of a record beyond its bytes.
struct JudgeContext {
    bool SinglePanel = false;
    // For a point record: whether it is an input or an output (Any for other records).
    PointUse Point = PointUse::Any;
};

// The range `field` holds in `context`, and the value that goes back in its place; nothing
// when the field is not judged there (not a number, open by its declaration, or a field of the
// other kind of point).
struct JudgedRange {
    StoredRange Range;
    int32_t Default;
};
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
// The line of a list for one value put back, after its place: "Zone 600 put back to 0".
std::string PutBackLine(const PutBackValue& value);

// A range in words: "1 to 25", "0, 16, 48 or 96".
std::string RangeInWords(const StoredRange& range);
// The same in the unit `field` stores ("0 or 0.1" for a marker counted in tenths).
std::string RangeInWords(const StoredRange& range, const RecordField& field);

} // namespace corvex
