/*
 * Test helpers that write and read the fields of cause-and-effect entries through plain settings
 * structs, so tests can name fields instead of byte offsets. Each Set…Fields call edits a copy of
 * one live entry or mode header through StoreEditedEntry or StoreEditedHeader and stores it whole.
 * It writes only what the settings carry: present optional values, and list values from slot 0 up.
 * Each …FieldsOf call does the reverse and fills every field, lists with all their slots. The
 * overloads further down give each table type one non-template entry point for byte reads, byte
 * edits and record edits. The …FieldAt namespaces re-export the model's field layout constants
 * under testing names.
 */
#include "support/CESettings.h"

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VTest.h"
#include "support/CEEntries.h"
#include "support/ListSite.h"
#include "support/ModeChanges.h"

namespace corvex::testing {

namespace {

// Writes `values` from slot 0 through `set`; false when one does not fit.
template <class Value, class Set>
bool setSlots(const std::vector<Value>& values, Set set)
{
    // Starts true, so an empty list writes nothing and reports that everything fit.
    bool all = true;
    // Slots past the end of `values` are not touched and keep what the copied entry already held.
    // For example, two values on a five-slot list set slots 0 and 1 and leave slots 2 to 4 as they
    // were.
    for (std::size_t slot = 0; slot < values.size(); ++slot)
        all = set(static_cast<int32_t>(slot), values[slot]) && all;
    // The setter is called before `&& all`, so a slot that does not fit never short-circuits the
    // rest. With values {3, 7, 9} and slot 1 rejected, slots 0 and 2 are still written and the
    // result is false.
    return all;
}

// Applies `set` only when the optional holds a value. An empty optional leaves the field exactly
// as it was in the copied entry, so a settings struct can change one field and keep all the
// others.
template <class Value, class Set>
void setValue(const std::optional<Value>& value, Set set)
{
    // No result is checked here: single-value setters return nothing to report, unlike the list
    // setters in setSlots.
    if (value)
        set(*value);
}

// Every slot of `list`, the spare one too, read through `get`.
template <class Value, class Get>
std::vector<Value> slotsOf(const CEListField list, Get get)
{
    // The result always has exactly list.Slots entries, the spare slot included. Feeding it back
    // through setSlots therefore rewrites every slot of the list, not just the used ones.
    std::vector<Value> values;
    // Slot numbers are passed as int32_t to match the getters' index type; list.Slots bounds the
    // loop.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        values.push_back(get(slot));
    return values;
}

} // namespace

// Returns false when `action` is not live, when the store fails, or when any list value does not
// fit its slot. A partly fitting edit is still stored, because the write happens even when `fits`
// ends up false.
bool SetActionFields(TVAction& actions, int32_t action, const ActionSettings& s)
{
    // Captured by reference and updated inside the edit callback; it stays true when the entry is
    // not live, because the callback then never runs and `stored` alone makes the result false.
    bool fits = true;
    // The callback works on a copy from the table. Nothing reaches the table until
    // StoreEditedEntry writes that copy back after the callback returns.
    const bool stored = StoreEditedEntry(actions, action, [&](ActionRecord& r) {
        // Each list is written from its settings vector; a vector longer than the record's slots
        // makes the surplus setters fail, which turns `fits` false without stopping the other
        // fields.
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int32_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InZones, [&](int32_t n, int16_t v) { return r.SetInZones(n, v); }) && fits;
        // Single values are written only when the settings hold them; the setter's parameter type
        // fixes how the optional's value is passed to the record.
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.OutputType, [&](int16_t v) { r.SetOutputType(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        setValue(s.Group, [&](int32_t v) { r.SetGroup(v); });
        setValue(s.InZoneFirst, [&](int32_t v) { r.SetInZoneFirst(v); });
        setValue(s.InZoneLast, [&](int32_t v) { r.SetInZoneLast(v); });
        setValue(s.InDeviceType, [&](int32_t v) { r.SetInDeviceType(v); });
        setValue(s.OutZoneFirst, [&](int32_t v) { r.SetOutZoneFirst(v); });
        setValue(s.OutZoneLast, [&](int32_t v) { r.SetOutZoneLast(v); });
        fits = setSlots(s.InIOChannels, [&](int32_t n, int32_t v) { return r.SetInIOChannels(n, v); }) && fits;
        fits = setSlots(s.OutLoopPoints, [&](int32_t n, int32_t v) { return r.SetOutLoopPoints(n, v); }) && fits;
        fits = setSlots(s.OutZones, [&](int32_t n, int16_t v) { return r.SetOutZones(n, v); }) && fits;
        fits = setSlots(s.OutPanelIO, [&](int32_t n, int32_t v) { return r.SetOutPanelIO(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
        setValue(s.DurationMinutes, [&](int32_t v) { r.SetDurationMinutes(v); });
        setValue(s.Tone, [&](int32_t v) { r.SetTone(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.StartHour, [&](int32_t v) { r.SetStartHour(v); });
        setValue(s.DelayMinutes, [&](int32_t v) { r.SetDelayMinutes(v); });
        // The name goes through the record's own setter, so any length rule is the record's and is
        // not reported back here.
        setValue(s.Name, [&](const std::string& v) { r.SetName(v); });
    });
    // Both conditions are needed: `stored` alone would hide a value that was cut off, and `fits`
    // alone would hide an entry that was not live.
    return stored && fits;
}

// Same pattern as SetActionFields for disablement entries. Loop inputs, outputs and input points
// are written as int64_t, and zones as double, following the record's setters.
bool SetDisableFields(TDisable& disablements, int32_t disablement, const DisableSettings& s)
{
    // Updated by the list setters inside the callback; single values never change it.
    bool fits = true;
    const bool stored = StoreEditedEntry(disablements, disablement, [&](DisableRecord& r) {
        fits = setSlots(s.DisLoops, [&](int32_t n, int32_t v) { return r.SetDisLoops(n, v); }) && fits;
        fits = setSlots(s.DisLoopInputs, [&](int32_t n, int64_t v) { return r.SetDisLoopInputs(n, v); }) && fits;
        fits = setSlots(s.DisZones, [&](int32_t n, double v) { return r.SetDisZones(n, v); }) && fits;
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int64_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.DisLoopOutputs, [&](int32_t n, int64_t v) { return r.SetDisLoopOutputs(n, v); }) && fits;
        fits = setSlots(s.DisPanelIO, [&](int32_t n, int32_t v) { return r.SetDisPanelIO(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.PanelOption, [&](int16_t v) { r.SetPanelOption(v); });
        setValue(s.Flags, [&](int16_t v) { r.SetFlags(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
        setValue(s.DurationMinutes, [&](int32_t v) { r.SetDurationMinutes(v); });
        setValue(s.DelayHours, [&](int32_t v) { r.SetDelayHours(v); });
        setValue(s.DelayMinutes, [&](int32_t v) { r.SetDelayMinutes(v); });
    });
    // True only when the entry was live and stored and every list value fitted.
    return stored && fits;
}

// Same pattern for test entries. Audible is set as a value of its own here, apart from Flags, so a
// test can set both and have both written.
bool SetTestFields(TTest& tests, int32_t test, const TestSettings& s)
{
    // Stays true unless one of the four list writes reports a slot that does not fit.
    bool fits = true;
    const bool stored = StoreEditedEntry(tests, test, [&](TestRecord& r) {
        setValue(s.Audible, [&](int16_t v) { r.SetAudible(v); });
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int64_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InIOChannels, [&](int32_t n, int32_t v) { return r.SetInIOChannels(n, v); }) && fits;
        fits = setSlots(s.InPanelIO, [&](int32_t n, int32_t v) { return r.SetInPanelIO(n, v); }) && fits;
        fits = setSlots(s.TestZones, [&](int32_t n, double v) { return r.SetTestZones(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.Flags, [&](int16_t v) { r.SetFlags(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.StartHour, [&](int32_t v) { r.SetStartHour(v); });
        setValue(s.StartMinute, [&](int32_t v) { r.SetStartMinute(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
        setValue(s.DurationMinutes, [&](int32_t v) { r.SetDurationMinutes(v); });
        setValue(s.DelayHours, [&](int32_t v) { r.SetDelayHours(v); });
        setValue(s.DelayMinutes, [&](int32_t v) { r.SetDelayMinutes(v); });
        setValue(s.Name, [&](const std::string& v) { r.SetName(v); });
    });
    // Same combined result as the other setters.
    return stored && fits;
}

// Same pattern for group entries: two lists, five small values and the name.
bool SetGroupFields(TGroup& groups, int32_t group, const GroupSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(groups, group, [&](GroupRecord& r) {
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int32_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InZones, [&](int32_t n, int32_t v) { return r.SetInZones(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.GroupNumber, [&](int16_t v) { r.SetGroupNumber(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        setValue(s.Name, [&](const std::string& v) { r.SetName(v); });
    });
    // Same combined result as the other setters.
    return stored && fits;
}

// Same pattern for area entries. InGroups is written last, after the single values; like the other
// lists it starts at slot 0.
bool SetAreaFields(TArea& areas, int32_t area, const AreaSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(areas, area, [&](AreaRecord& r) {
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int32_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InPanelIO, [&](int32_t n, int32_t v) { return r.SetInPanelIO(n, v); }) && fits;
        fits = setSlots(s.OutLoopPoints, [&](int32_t n, int32_t v) { return r.SetOutLoopPoints(n, v); }) && fits;
        fits = setSlots(s.OutPanelIO, [&](int32_t n, int32_t v) { return r.SetOutPanelIO(n, v); }) && fits;
        fits = setSlots(s.OutIOChannels, [&](int32_t n, int32_t v) { return r.SetOutIOChannels(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.HoldInputFailSafe, [&](int16_t v) { r.SetHoldInputFailSafe(v); });
        setValue(s.Flags, [&](int16_t v) { r.SetFlags(v); });
        setValue(s.AbsentCount, [&](int16_t v) { r.SetAbsentCount(v); });
        fits = setSlots(s.InGroups, [&](int32_t n, int32_t v) { return r.SetInGroups(n, v); }) && fits;
    });
    // Same combined result as the other setters.
    return stored && fits;
}

// Works on mode headers rather than table entries, so the copy-edit-store step is
// StoreEditedHeader. All single values here take int32_t.
bool SetModeHeaderFields(TCEMode& modes, int32_t header, const ModeHeaderSettings& s)
{
    bool fits = true;
    // Same copy-then-store shape as StoreEditedEntry: the callback edits a header copy and its
    // result is stored.
    const bool stored = StoreEditedHeader(modes, header, [&](ModeHeaderRecord& r) {
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int64_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        fits = setSlots(s.InIOChannels, [&](int32_t n, int32_t v) { return r.SetInIOChannels(n, v); }) && fits;
        fits = setSlots(s.InZones, [&](int32_t n, double v) { return r.SetInZones(n, v); }) && fits;
        setValue(s.InputCount, [&](int32_t v) { r.SetInputCount(v); });
        setValue(s.Operator, [&](int32_t v) { r.SetOperator(v); });
        setValue(s.AbsentCount, [&](int32_t v) { r.SetAbsentCount(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.StartHour, [&](int32_t v) { r.SetStartHour(v); });
        setValue(s.StartMinute, [&](int32_t v) { r.SetStartMinute(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
        setValue(s.DurationMinutes, [&](int32_t v) { r.SetDurationMinutes(v); });
        setValue(s.RangeCount, [&](int32_t v) { r.SetRangeCount(v); });
    });
    // False when the header is not live, the store fails or a list value does not fit.
    return stored && fits;
}

// Reads every field of live entry `action` into a settings struct with all optionals present. None
// when the entry is not live.
std::optional<ActionSettings> ActionFieldsOf(const TVAction& actions, int32_t action)
{
    // A copy of the entry, so reading it cannot change the table.
    const std::optional<ActionRecord> found = actions.at(action);
    if (!found)
        return std::nullopt;
    const ActionRecord& r = *found;
    ActionSettings s;
    // The list size comes from the field description, not from any count field in the record, so
    // unused and spare slots are read as well.
    s.InLoopPoints = slotsOf<int32_t>(ActionField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.InZones = slotsOf<int16_t>(ActionField::InZones, [&](int32_t n) { return r.GetInZones(n); });
    // Each optional is set, so passing the result straight to SetActionFields rewrites every field
    // with its current value.
    s.Operator = r.GetOperator();
    s.OutputType = r.GetOutputType();
    s.AbsentCount = r.GetAbsentCount();
    s.Group = r.GetGroup();
    s.InZoneFirst = r.GetInZoneFirst();
    s.InZoneLast = r.GetInZoneLast();
    s.InDeviceType = r.GetInDeviceType();
    s.OutZoneFirst = r.GetOutZoneFirst();
    s.OutZoneLast = r.GetOutZoneLast();
    s.InIOChannels = slotsOf<int32_t>(ActionField::InIOChannels, [&](int32_t n) { return r.GetInIOChannels(n); });
    s.OutLoopPoints = slotsOf<int32_t>(ActionField::OutLoopPoints, [&](int32_t n) { return r.GetOutLoopPoints(n); });
    s.OutZones = slotsOf<int16_t>(ActionField::OutZones, [&](int32_t n) { return r.GetOutZones(n); });
    s.OutPanelIO = slotsOf<int32_t>(ActionField::OutPanelIO, [&](int32_t n) { return r.GetOutPanelIO(n); });
    s.InputCount = r.GetInputCount();
    s.OutputCount = r.GetOutputCount();
    s.DurationHours = r.GetDurationHours();
    s.DurationMinutes = r.GetDurationMinutes();
    s.Tone = r.GetTone();
    s.StartDay = r.GetStartDay();
    s.StartHour = r.GetStartHour();
    s.DelayMinutes = r.GetDelayMinutes();
    s.Name = r.GetName();
    return s;
}

// Reads a disablement entry the same way, including PanelOption and Flags, which the setter also
// handles. None when the entry is not live.
std::optional<DisableSettings> DisableFieldsOf(const TDisable& disablements, int32_t disablement)
{
    const std::optional<DisableRecord> found = disablements.at(disablement);
    if (!found)
        return std::nullopt;
    const DisableRecord& r = *found;
    DisableSettings s;
    // The element type given to slotsOf must match the getter's return type; DisZones reads
    // doubles and the loop lists read int64_t.
    s.DisLoops = slotsOf<int32_t>(DisableField::DisLoops, [&](int32_t n) { return r.GetDisLoops(n); });
    s.DisLoopInputs = slotsOf<int64_t>(DisableField::DisLoopInputs, [&](int32_t n) { return r.GetDisLoopInputs(n); });
    s.DisZones = slotsOf<double>(DisableField::DisZones, [&](int32_t n) { return r.GetDisZones(n); });
    s.InLoopPoints = slotsOf<int64_t>(DisableField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.DisLoopOutputs = slotsOf<int64_t>(DisableField::DisLoopOutputs, [&](int32_t n) { return r.GetDisLoopOutputs(n); });
    s.DisPanelIO = slotsOf<int32_t>(DisableField::DisPanelIO, [&](int32_t n) { return r.GetDisPanelIO(n); });
    s.InputCount = r.GetInputCount();
    s.Operator = r.GetOperator();
    s.OutputCount = r.GetOutputCount();
    s.PanelOption = r.GetPanelOption();
    s.StartDay = r.GetStartDay();
    s.Flags = r.GetFlags();
    s.AbsentCount = r.GetAbsentCount();
    s.DurationHours = r.GetDurationHours();
    s.DurationMinutes = r.GetDurationMinutes();
    s.DelayHours = r.GetDelayHours();
    s.DelayMinutes = r.GetDelayMinutes();
    return s;
}

// Reads a test entry. Audible and Flags are read separately, mirroring SetTestFields. None when
// the entry is not live.
std::optional<TestSettings> TestFieldsOf(const TTest& tests, int32_t test)
{
    const std::optional<TestRecord> found = tests.at(test);
    if (!found)
        return std::nullopt;
    const TestRecord& r = *found;
    TestSettings s;
    s.Audible = r.GetAudible();
    s.InLoopPoints = slotsOf<int64_t>(TestField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.InIOChannels = slotsOf<int32_t>(TestField::InIOChannels, [&](int32_t n) { return r.GetInIOChannels(n); });
    s.InPanelIO = slotsOf<int32_t>(TestField::InPanelIO, [&](int32_t n) { return r.GetInPanelIO(n); });
    s.TestZones = slotsOf<double>(TestField::TestZones, [&](int32_t n) { return r.GetTestZones(n); });
    s.InputCount = r.GetInputCount();
    s.Operator = r.GetOperator();
    s.Flags = r.GetFlags();
    s.AbsentCount = r.GetAbsentCount();
    s.StartDay = r.GetStartDay();
    s.StartHour = r.GetStartHour();
    s.StartMinute = r.GetStartMinute();
    s.DurationHours = r.GetDurationHours();
    s.DurationMinutes = r.GetDurationMinutes();
    s.DelayHours = r.GetDelayHours();
    s.DelayMinutes = r.GetDelayMinutes();
    s.Name = r.GetName();
    return s;
}

// Reads a group entry's two lists, small values and name. None when the entry is not live.
std::optional<GroupSettings> GroupFieldsOf(const TGroup& groups, int32_t group)
{
    const std::optional<GroupRecord> found = groups.at(group);
    if (!found)
        return std::nullopt;
    const GroupRecord& r = *found;
    GroupSettings s;
    s.InLoopPoints = slotsOf<int32_t>(GroupField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.InZones = slotsOf<int32_t>(GroupField::InZones, [&](int32_t n) { return r.GetInZones(n); });
    s.InputCount = r.GetInputCount();
    s.Operator = r.GetOperator();
    s.OutputCount = r.GetOutputCount();
    s.GroupNumber = r.GetGroupNumber();
    s.AbsentCount = r.GetAbsentCount();
    s.Name = r.GetName();
    return s;
}

// Reads an area entry, InGroups included. None when the entry is not live.
std::optional<AreaSettings> AreaFieldsOf(const TArea& areas, int32_t area)
{
    const std::optional<AreaRecord> found = areas.at(area);
    if (!found)
        return std::nullopt;
    const AreaRecord& r = *found;
    AreaSettings s;
    s.InLoopPoints = slotsOf<int32_t>(AreaField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.InPanelIO = slotsOf<int32_t>(AreaField::InPanelIO, [&](int32_t n) { return r.GetInPanelIO(n); });
    s.OutLoopPoints = slotsOf<int32_t>(AreaField::OutLoopPoints, [&](int32_t n) { return r.GetOutLoopPoints(n); });
    s.OutPanelIO = slotsOf<int32_t>(AreaField::OutPanelIO, [&](int32_t n) { return r.GetOutPanelIO(n); });
    s.OutIOChannels = slotsOf<int32_t>(AreaField::OutIOChannels, [&](int32_t n) { return r.GetOutIOChannels(n); });
    s.InputCount = r.GetInputCount();
    s.Operator = r.GetOperator();
    s.OutputCount = r.GetOutputCount();
    s.HoldInputFailSafe = r.GetHoldInputFailSafe();
    s.Flags = r.GetFlags();
    s.AbsentCount = r.GetAbsentCount();
    s.InGroups = slotsOf<int32_t>(AreaField::InGroups, [&](int32_t n) { return r.GetInGroups(n); });
    return s;
}

// Reads a mode header found through HeaderAt, with every slot of its three lists. None when the
// header is not live.
std::optional<ModeHeaderSettings> ModeHeaderFieldsOf(const TCEMode& modes, int32_t header)
{
    const std::optional<ModeHeaderRecord> found = modes.HeaderAt(header);
    if (!found)
        return std::nullopt;
    const ModeHeaderRecord& r = *found;
    ModeHeaderSettings s;
    s.InLoopPoints = slotsOf<int64_t>(ModeHeaderField::InLoopPoints, [&](int32_t n) { return r.GetInLoopPoints(n); });
    s.InIOChannels = slotsOf<int32_t>(ModeHeaderField::InIOChannels, [&](int32_t n) { return r.GetInIOChannels(n); });
    s.InZones = slotsOf<double>(ModeHeaderField::InZones, [&](int32_t n) { return r.GetInZones(n); });
    s.InputCount = r.GetInputCount();
    s.Operator = r.GetOperator();
    s.AbsentCount = r.GetAbsentCount();
    s.StartDay = r.GetStartDay();
    s.StartHour = r.GetStartHour();
    s.StartMinute = r.GetStartMinute();
    s.DurationHours = r.GetDurationHours();
    s.DurationMinutes = r.GetDurationMinutes();
    s.RangeCount = r.GetRangeCount();
    return s;
}

// Reads one sensor range found through RangeAt. Header is filled in here, but AddSensorRange takes
// the header from its argument and ignores s.Header.
std::optional<SensorRangeSettings> SensorRangeFieldsOf(const TCEMode& modes, int32_t range)
{
    const std::optional<SensorRangeRecord> found = modes.RangeAt(range);
    if (!found)
        return std::nullopt;
    SensorRangeSettings s;
    // Each optional is set from the record, so a read-back settings struct has no empty fields.
    s.Header = found->GetHeader();
    s.DayMode = found->GetDayMode();
    s.DayValue = found->GetDayValue();
    s.NightMode = found->GetNightMode();
    s.NightValue = found->GetNightValue();
    s.Node = found->GetNode();
    s.Loop = found->GetLoop();
    s.FirstAddress = found->GetFirstAddress();
    s.LastAddress = found->GetLastAddress();
    return s;
}

// Settings of the first live action in the order LiveEntries gives. None when no action is live,
// so the check comes before front().
std::optional<ActionSettings> FirstActionFields(const TVAction& actions)
{
    const std::vector<int32_t> live = actions.LiveEntries();
    // Both branches give std::optional<ActionSettings>, so the conditional needs no conversion.
    return live.empty() ? std::nullopt : ActionFieldsOf(actions, live.front());
}

// Adds a range under `header` through AddFilledRange and returns that call's optional number
// unchanged. Only the present optionals are written into the new range; its header link comes from
// the argument.
std::optional<int32_t> AddSensorRange(TCEMode& modes, int32_t header, const SensorRangeSettings& s)
{
    return AddFilledRange(modes, header, [&](SensorRangeRecord& r) {
        // Range values are all int32_t; absent ones keep whatever AddFilledRange starts the record
        // with.
        setValue(s.DayMode, [&](int32_t v) { r.SetDayMode(v); });
        setValue(s.DayValue, [&](int32_t v) { r.SetDayValue(v); });
        setValue(s.NightMode, [&](int32_t v) { r.SetNightMode(v); });
        setValue(s.NightValue, [&](int32_t v) { r.SetNightValue(v); });
        setValue(s.Node, [&](int32_t v) { r.SetNode(v); });
        setValue(s.Loop, [&](int32_t v) { r.SetLoop(v); });
        setValue(s.FirstAddress, [&](int32_t v) { r.SetFirstAddress(v); });
        setValue(s.LastAddress, [&](int32_t v) { r.SetLastAddress(v); });
    });
}

// Stored bytes of live action `n`; an empty buffer when it is not live, as EntryBytes returns. One
// overload per table type lets a test use one name whatever table it holds.
RecordBuffer StoredBytes(const TVAction& actions, int32_t n)
{
    return EntryBytes(actions, n);
}

RecordBuffer StoredBytes(const TDisable& disablements, int32_t n)
{
    return EntryBytes(disablements, n);
}

RecordBuffer StoredBytes(const TTest& tests, int32_t n)
{
    return EntryBytes(tests, n);
}

RecordBuffer StoredBytes(const TGroup& groups, int32_t n)
{
    return EntryBytes(groups, n);
}

RecordBuffer StoredBytes(const TArea& areas, int32_t n)
{
    return EntryBytes(areas, n);
}

// The header version of StoredBytes: an empty buffer when HeaderAt finds nothing.
RecordBuffer ModeHeaderBytesOf(const TCEMode& modes, int32_t header)
{
    const std::optional<ModeHeaderRecord> found = modes.HeaderAt(header);
    return found ? RecordBuffer(found->Bytes()) : RecordBuffer();
}

// Forwards to EditEntry; the overloads give each table type a fixed, non-template signature for
// byte-level edits.
bool EditEntryBytes(TVAction& actions, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(actions, n, edit);
}

bool EditEntryBytes(TDisable& disablements, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(disablements, n, edit);
}

bool EditEntryBytes(TTest& tests, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(tests, n, edit);
}

bool EditEntryBytes(TGroup& groups, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(groups, n, edit);
}

bool EditEntryBytes(TArea& areas, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(areas, n, edit);
}

// Lets `edit` change a header's raw bytes. False when the header is not live, the store fails or
// SetBytes rejects the edited bytes.
bool EditModeHeaderBytes(TCEMode& modes, int32_t header, const std::function<void(RecordBuffer&)>& edit)
{
    // Starts false, unlike the field setters: the result of SetBytes decides it, so a header that
    // is not live, whose callback never runs, also leaves it false.
    bool fits = false;
    const bool stored = StoreEditedHeader(modes, header, [&](ModeHeaderRecord& r) {
        // The edit works on a byte copy; only SetBytes puts it into the header record before the
        // store.
        RecordBuffer bytes = r.Bytes();
        edit(bytes);
        // The header copy is still stored after a rejected SetBytes; the result reports the
        // rejection.
        fits = r.SetBytes(bytes);
    });
    return stored && fits;
}

// Non-template entry point for edits of a mode header record.
bool StoreEditedModeHeader(TCEMode& modes, int32_t header, const std::function<void(ModeHeaderRecord&)>& change)
{
    return StoreEditedHeader(modes, header, change);
}

// Non-template entry points over StoreEditedEntry: the std::function becomes the template's change
// argument, so callers can pass any callable taking that kind's record.
bool StoreEditedRecord(TVAction& table, int32_t n, const std::function<void(ActionRecord&)>& change)
{
    return StoreEditedEntry(table, n, change);
}

bool StoreEditedRecord(TDisable& table, int32_t n, const std::function<void(DisableRecord&)>& change)
{
    return StoreEditedEntry(table, n, change);
}

bool StoreEditedRecord(TTest& table, int32_t n, const std::function<void(TestRecord&)>& change)
{
    return StoreEditedEntry(table, n, change);
}

bool StoreEditedRecord(TGroup& table, int32_t n, const std::function<void(GroupRecord&)>& change)
{
    return StoreEditedEntry(table, n, change);
}

bool StoreEditedRecord(TArea& table, int32_t n, const std::function<void(AreaRecord&)>& change)
{
    return StoreEditedEntry(table, n, change);
}

namespace ActionFieldAt {
// Action list fields, each a CEListField with its own slot count, as used by slotsOf above.
const CEListField InLoopPoints = ActionField::InLoopPoints;
const CEListField InIOChannels = ActionField::InIOChannels;
const CEListField InZones = ActionField::InZones;
const CEListField InPanelIO = ActionField::InPanelIO;
const CEListField OutLoopPoints = ActionField::OutLoopPoints;
const CEListField OutIOChannels = ActionField::OutIOChannels;
const CEListField OutZones = ActionField::OutZones;
const CEListField OutPanelIO = ActionField::OutPanelIO;
// Action value fields, copied from the model's ActionField layout.
const CEValueField InputCount = ActionField::InputCount;
const CEValueField OutputCount = ActionField::OutputCount;
const CEValueField Operator = ActionField::Operator;
const CEValueField OutputType = ActionField::OutputType;
const CEValueField Group = ActionField::Group;
const CEValueField StartDay = ActionField::StartDay;
const CEValueField StartHour = ActionField::StartHour;
const CEValueField StartMinute = ActionField::StartMinute;
const CEValueField Tone = ActionField::Tone;
const CEValueField InZoneFirst = ActionField::InZoneFirst;
const CEValueField InZoneLast = ActionField::InZoneLast;
const CEValueField InDeviceType = ActionField::InDeviceType;
const CEValueField OutZoneFirst = ActionField::OutZoneFirst;
const CEValueField OutZoneLast = ActionField::OutZoneLast;
} // namespace ActionFieldAt
namespace DisableFieldAt {
// Disablement list fields, including the IO input and output lists that DisableSettings does not
// carry.
const CEListField InLoopPoints = DisableField::InLoopPoints;
const CEListField InIOChannels = DisableField::InIOChannels;
const CEListField InPanelIO = DisableField::InPanelIO;
const CEListField DisLoopInputs = DisableField::DisLoopInputs;
const CEListField DisLoopOutputs = DisableField::DisLoopOutputs;
const CEListField DisIOInputs = DisableField::DisIOInputs;
const CEListField DisIOOutputs = DisableField::DisIOOutputs;
const CEListField DisLoops = DisableField::DisLoops;
const CEListField DisZones = DisableField::DisZones;
const CEListField DisPanelIO = DisableField::DisPanelIO;
// Disablement value fields, copied from DisableField.
const CEValueField InputCount = DisableField::InputCount;
const CEValueField OutputCount = DisableField::OutputCount;
const CEValueField Operator = DisableField::Operator;
const CEValueField AbsentCount = DisableField::AbsentCount;
const CEValueField StartDay = DisableField::StartDay;
const CEValueField StartHour = DisableField::StartHour;
const CEValueField StartMinute = DisableField::StartMinute;
} // namespace DisableFieldAt
namespace TestFieldAt {
// Test list fields, copied from TestField.
const CEListField InLoopPoints = TestField::InLoopPoints;
const CEListField InIOChannels = TestField::InIOChannels;
const CEListField InPanelIO = TestField::InPanelIO;
const CEListField TestZones = TestField::TestZones;
// Test value fields, IncludeCallPoints among them, copied from TestField.
const CEValueField InputCount = TestField::InputCount;
const CEValueField OutputCount = TestField::OutputCount;
const CEValueField Operator = TestField::Operator;
const CEValueField Audible = TestField::Audible;
const CEValueField IncludeCallPoints = TestField::IncludeCallPoints;
} // namespace TestFieldAt
namespace GroupFieldAt {
// Group list fields, copied from GroupField.
const CEListField InLoopPoints = GroupField::InLoopPoints;
const CEListField InIOChannels = GroupField::InIOChannels;
const CEListField InPanelIO = GroupField::InPanelIO;
const CEListField InZones = GroupField::InZones;
// Group value fields are held as std::size_t here rather than CEValueField, taking GroupField's
// constants as that type.
const std::size_t InputCount = GroupField::InputCount;
const std::size_t Operator = GroupField::Operator;
const std::size_t OutputCount = GroupField::OutputCount;
} // namespace GroupFieldAt
namespace AreaFieldAt {
// Area list fields, copied from AreaField.
const CEListField InLoopPoints = AreaField::InLoopPoints;
const CEListField InIOChannels = AreaField::InIOChannels;
const CEListField InPanelIO = AreaField::InPanelIO;
const CEListField InGroups = AreaField::InGroups;
const CEListField OutLoopPoints = AreaField::OutLoopPoints;
const CEListField OutIOChannels = AreaField::OutIOChannels;
const CEListField OutPanelIO = AreaField::OutPanelIO;
// Area value fields, held as std::size_t like the group ones.
const std::size_t InputCount = AreaField::InputCount;
const std::size_t OutputCount = AreaField::OutputCount;
const std::size_t Operator = AreaField::Operator;
const std::size_t HoldInputFailSafe = AreaField::HoldInputFailSafe;
} // namespace AreaFieldAt
namespace TestFlagOf {
// Test flag values as int16_t, matching the type that SetFlags takes in SetTestFields.
const int16_t Audible = TestFlagAudible;
const int16_t IncludeCallPoints = TestFlagIncludeCallPoints;
const int16_t SendToNetwork = TestFlagSendToNetwork;
} // namespace TestFlagOf
namespace ModeHeaderFieldAt {
// Mode header list fields, copied from ModeHeaderField, InPanelIO among them, which
// ModeHeaderSettings does not carry.
const CEListField InLoopPoints = ModeHeaderField::InLoopPoints;
const CEListField InIOChannels = ModeHeaderField::InIOChannels;
const CEListField InZones = ModeHeaderField::InZones;
const CEListField InPanelIO = ModeHeaderField::InPanelIO;
} // namespace ModeHeaderFieldAt

} // namespace corvex::testing
