#include "support/CESettings.h"

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VTest.h"
#include "support/CEEntries.h"

namespace corvex::testing {

namespace {

// Writes `values` from slot 0 through `set`; false when one does not fit.
template <class Value, class Set>
bool setSlots(const std::vector<Value>& values, Set set)
{
    bool all = true;
    for (std::size_t slot = 0; slot < values.size(); ++slot)
        all = set(static_cast<int32_t>(slot), values[slot]) && all;
    return all;
}

template <class Value, class Set>
void setValue(const std::optional<Value>& value, Set set)
{
    if (value)
        set(*value);
}

} // namespace

bool SetActionFields(TVAction& actions, int32_t action, const ActionSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(actions, action, [&](ActionRecord& r) {
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int32_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InZones, [&](int32_t n, int16_t v) { return r.SetInZones(n, v); }) && fits;
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.OutputType, [&](int16_t v) { r.SetOutputType(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        setValue(s.Group, [&](int32_t v) { r.SetGroup(v); });
        setValue(s.InZoneFirst, [&](int32_t v) { r.SetInZoneFirst(v); });
        setValue(s.InZoneLast, [&](int32_t v) { r.SetInZoneLast(v); });
        setValue(s.InDeviceType, [&](int32_t v) { r.SetInDeviceType(v); });
        setValue(s.OutZoneFirst, [&](int32_t v) { r.SetOutZoneFirst(v); });
        setValue(s.OutZoneLast, [&](int32_t v) { r.SetOutZoneLast(v); });
    });
    return stored && fits;
}

bool SetDisableFields(TDisable& disablements, int32_t disablement, const DisableSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(disablements, disablement, [&](DisableRecord& r) {
        fits = setSlots(s.DisLoops, [&](int32_t n, int32_t v) { return r.SetDisLoops(n, v); }) && fits;
        fits = setSlots(s.DisLoopInputs, [&](int32_t n, int64_t v) { return r.SetDisLoopInputs(n, v); }) && fits;
        fits = setSlots(s.DisZones, [&](int32_t n, double v) { return r.SetDisZones(n, v); }) && fits;
    });
    return stored && fits;
}

bool SetTestFields(TTest& tests, int32_t test, const TestSettings& s)
{
    return StoreEditedEntry(tests, test, [&](TestRecord& r) { setValue(s.Audible, [&](int16_t v) { r.SetAudible(v); }); });
}

} // namespace corvex::testing
