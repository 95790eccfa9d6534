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
        fits = setSlots(s.OutLoopPoints, [&](int32_t n, int32_t v) { return r.SetOutLoopPoints(n, v); }) && fits;
        fits = setSlots(s.OutZones, [&](int32_t n, int16_t v) { return r.SetOutZones(n, v); }) && fits;
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.Tone, [&](int32_t v) { r.SetTone(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.StartHour, [&](int32_t v) { r.SetStartHour(v); });
        setValue(s.DelayMinutes, [&](int32_t v) { r.SetDelayMinutes(v); });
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
        fits = setSlots(s.InLoopPoints, [&](int32_t n, int64_t v) { return r.SetInLoopPoints(n, v); }) && fits;
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
    });
    return stored && fits;
}

bool SetTestFields(TTest& tests, int32_t test, const TestSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(tests, test, [&](TestRecord& r) {
        setValue(s.Audible, [&](int16_t v) { r.SetAudible(v); });
        fits = setSlots(s.TestZones, [&](int32_t n, double v) { return r.SetTestZones(n, v); }) && fits;
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.Flags, [&](int16_t v) { r.SetFlags(v); });
    });
    return stored && fits;
}

bool SetGroupFields(TGroup& groups, int32_t group, const GroupSettings& s)
{
    bool fits = true;
    const bool stored = StoreEditedEntry(groups, group, [&](GroupRecord& r) {
        fits = setSlots(s.InZones, [&](int32_t n, int32_t v) { return r.SetInZones(n, v); }) && fits;
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.GroupNumber, [&](int16_t v) { r.SetGroupNumber(v); });
    });
    return stored && fits;
}

bool SetAreaFields(TArea& areas, int32_t area, const AreaSettings& s)
{
    return StoreEditedEntry(areas, area, [&](AreaRecord& r) {
        setValue(s.Operator, [&](int16_t v) { r.SetOperator(v); });
        setValue(s.InputCount, [&](int16_t v) { r.SetInputCount(v); });
        setValue(s.OutputCount, [&](int16_t v) { r.SetOutputCount(v); });
        setValue(s.HoldInputFailSafe, [&](int16_t v) { r.SetHoldInputFailSafe(v); });
    });
}

namespace {

// Every slot of `list`, read through `get`.
template <class Value, class Get>
std::vector<Value> readSlots(const CEListField& list, Get get)
{
    std::vector<Value> values;
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        values.push_back(get(slot));
    return values;
}

} // namespace

std::optional<ActionSettings> ActionFieldsOf(const TVAction& actions, int32_t action)
{
    const std::optional<ActionRecord> r = actions.at(action);
    if (!r)
        return std::nullopt;
    ActionSettings s;
    s.InLoopPoints = readSlots<int32_t>(ActionField::InLoopPoints, [&](int32_t n) { return r->GetInLoopPoints(n); });
    s.InZones = readSlots<int16_t>(ActionField::InZones, [&](int32_t n) { return r->GetInZones(n); });
    s.Operator = r->GetOperator();
    s.OutputType = r->GetOutputType();
    s.AbsentCount = r->GetAbsentCount();
    s.Group = r->GetGroup();
    s.InZoneFirst = r->GetInZoneFirst();
    s.InZoneLast = r->GetInZoneLast();
    s.InDeviceType = r->GetInDeviceType();
    s.OutZoneFirst = r->GetOutZoneFirst();
    s.OutZoneLast = r->GetOutZoneLast();
    s.OutLoopPoints = readSlots<int32_t>(ActionField::OutLoopPoints, [&](int32_t n) { return r->GetOutLoopPoints(n); });
    s.OutZones = readSlots<int16_t>(ActionField::OutZones, [&](int32_t n) { return r->GetOutZones(n); });
    s.InputCount = r->GetInputCount();
    s.OutputCount = r->GetOutputCount();
    s.Tone = r->GetTone();
    s.StartDay = r->GetStartDay();
    s.StartHour = r->GetStartHour();
    s.DelayMinutes = r->GetDelayMinutes();
    return s;
}

std::optional<DisableSettings> DisableFieldsOf(const TDisable& disablements, int32_t disablement)
{
    const std::optional<DisableRecord> r = disablements.at(disablement);
    if (!r)
        return std::nullopt;
    DisableSettings s;
    s.DisLoops = readSlots<int32_t>(DisableField::DisLoops, [&](int32_t n) { return r->GetDisLoops(n); });
    s.DisLoopInputs = readSlots<int64_t>(DisableField::DisLoopInputs, [&](int32_t n) { return r->GetDisLoopInputs(n); });
    s.DisZones = readSlots<double>(DisableField::DisZones, [&](int32_t n) { return r->GetDisZones(n); });
    s.InLoopPoints = readSlots<int64_t>(DisableField::InLoopPoints, [&](int32_t n) { return r->GetInLoopPoints(n); });
    s.Operator = r->GetOperator();
    s.InputCount = r->GetInputCount();
    s.OutputCount = r->GetOutputCount();
    s.StartDay = r->GetStartDay();
    s.DurationHours = r->GetDurationHours();
    return s;
}

std::optional<TestSettings> TestFieldsOf(const TTest& tests, int32_t test)
{
    const std::optional<TestRecord> r = tests.at(test);
    if (!r)
        return std::nullopt;
    TestSettings s;
    s.Audible = r->GetAudible();
    s.TestZones = readSlots<double>(TestField::TestZones, [&](int32_t n) { return r->GetTestZones(n); });
    s.Operator = r->GetOperator();
    s.Flags = r->GetFlags();
    return s;
}

std::optional<GroupSettings> GroupFieldsOf(const TGroup& groups, int32_t group)
{
    const std::optional<GroupRecord> r = groups.at(group);
    if (!r)
        return std::nullopt;
    GroupSettings s;
    s.InZones = readSlots<int32_t>(GroupField::InZones, [&](int32_t n) { return r->GetInZones(n); });
    s.Operator = r->GetOperator();
    s.InputCount = r->GetInputCount();
    s.OutputCount = r->GetOutputCount();
    s.GroupNumber = r->GetGroupNumber();
    return s;
}

std::optional<AreaSettings> AreaFieldsOf(const TArea& areas, int32_t area)
{
    const std::optional<AreaRecord> r = areas.at(area);
    if (!r)
        return std::nullopt;
    AreaSettings s;
    s.Operator = r->GetOperator();
    s.InputCount = r->GetInputCount();
    s.OutputCount = r->GetOutputCount();
    s.HoldInputFailSafe = r->GetHoldInputFailSafe();
    return s;
}

namespace ActionFieldAt {
const CEListField InLoopPoints = ActionField::InLoopPoints;
const CEListField InIOChannels = ActionField::InIOChannels;
const CEListField InZones = ActionField::InZones;
const CEListField InPanelIO = ActionField::InPanelIO;
const CEListField OutLoopPoints = ActionField::OutLoopPoints;
const CEListField OutIOChannels = ActionField::OutIOChannels;
const CEListField OutZones = ActionField::OutZones;
const CEListField OutPanelIO = ActionField::OutPanelIO;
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
const CEValueField Operator = DisableField::Operator;
const CEValueField AbsentCount = DisableField::AbsentCount;
const CEValueField StartDay = DisableField::StartDay;
const CEValueField StartHour = DisableField::StartHour;
const CEValueField StartMinute = DisableField::StartMinute;
} // namespace DisableFieldAt
namespace TestFieldAt {
const CEListField InLoopPoints = TestField::InLoopPoints;
const CEListField InIOChannels = TestField::InIOChannels;
const CEListField InPanelIO = TestField::InPanelIO;
const CEListField TestZones = TestField::TestZones;
const CEValueField Operator = TestField::Operator;
const CEValueField Audible = TestField::Audible;
const CEValueField IncludeCallPoints = TestField::IncludeCallPoints;
} // namespace TestFieldAt
namespace GroupFieldAt {
const CEListField InLoopPoints = GroupField::InLoopPoints;
const CEListField InIOChannels = GroupField::InIOChannels;
const CEListField InPanelIO = GroupField::InPanelIO;
const CEListField InZones = GroupField::InZones;
const std::size_t Operator = GroupField::Operator;
const std::size_t OutputCount = GroupField::OutputCount;
} // namespace GroupFieldAt
namespace AreaFieldAt {
const CEListField InLoopPoints = AreaField::InLoopPoints;
const CEListField InIOChannels = AreaField::InIOChannels;
const CEListField InPanelIO = AreaField::InPanelIO;
const CEListField InGroups = AreaField::InGroups;
const CEListField OutLoopPoints = AreaField::OutLoopPoints;
const CEListField OutIOChannels = AreaField::OutIOChannels;
const CEListField OutPanelIO = AreaField::OutPanelIO;
const std::size_t Operator = AreaField::Operator;
const std::size_t HoldInputFailSafe = AreaField::HoldInputFailSafe;
} // namespace AreaFieldAt
namespace TestFlagOf {
const int16_t Audible = TestFlagAudible;
const int16_t IncludeCallPoints = TestFlagIncludeCallPoints;
const int16_t SendToNetwork = TestFlagSendToNetwork;
} // namespace TestFlagOf
namespace ModeHeaderFieldAt {
const CEListField InLoopPoints = ModeHeaderField::InLoopPoints;
const CEListField InIOChannels = ModeHeaderField::InIOChannels;
const CEListField InZones = ModeHeaderField::InZones;
const CEListField InPanelIO = ModeHeaderField::InPanelIO;
} // namespace ModeHeaderFieldAt

bool EditEntryBytes(TVAction& table, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(table, n, edit);
}

bool EditEntryBytes(TDisable& table, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(table, n, edit);
}

bool EditEntryBytes(TTest& table, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(table, n, edit);
}

bool EditEntryBytes(TGroup& table, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(table, n, edit);
}

bool EditEntryBytes(TArea& table, int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditEntry(table, n, edit);
}

RecordBuffer StoredBytes(const TVAction& table, int32_t n)
{
    return EntryBytes(table, n);
}

RecordBuffer StoredBytes(const TDisable& table, int32_t n)
{
    return EntryBytes(table, n);
}

RecordBuffer StoredBytes(const TTest& table, int32_t n)
{
    return EntryBytes(table, n);
}

RecordBuffer StoredBytes(const TGroup& table, int32_t n)
{
    return EntryBytes(table, n);
}

RecordBuffer StoredBytes(const TArea& table, int32_t n)
{
    return EntryBytes(table, n);
}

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

bool SetModeHeaderFields(TCEMode& modes, int32_t header, const ModeHeaderSettings& s)
{
    return StoreEditedHeader(modes, header, [&](ModeHeaderRecord& r) {
        setValue(s.StartDay, [&](int32_t v) { r.SetStartDay(v); });
        setValue(s.StartHour, [&](int32_t v) { r.SetStartHour(v); });
        setValue(s.StartMinute, [&](int32_t v) { r.SetStartMinute(v); });
        setValue(s.DurationHours, [&](int32_t v) { r.SetDurationHours(v); });
        setValue(s.DurationMinutes, [&](int32_t v) { r.SetDurationMinutes(v); });
        setValue(s.Operator, [&](int32_t v) { r.SetOperator(v); });
        setValue(s.InputCount, [&](int32_t v) { r.SetInputCount(v); });
        setValue(s.RangeCount, [&](int32_t v) { r.SetRangeCount(v); });
    });
}

bool EditModeHeaderBytes(TCEMode& modes, int32_t header, const std::function<void(RecordBuffer&)>& edit)
{
    bool fits = false;
    const bool stored = StoreEditedHeader(modes, header, [&](ModeHeaderRecord& r) {
        RecordBuffer bytes = r.Bytes();
        edit(bytes);
        fits = r.SetBytes(bytes);
    });
    return stored && fits;
}

bool StoreEditedModeHeader(TCEMode& modes, int32_t header, const std::function<void(ModeHeaderRecord&)>& change)
{
    return StoreEditedHeader(modes, header, change);
}

std::optional<ModeHeaderSettings> ModeHeaderFieldsOf(const TCEMode& modes, int32_t header)
{
    const std::optional<ModeHeaderRecord> r = modes.HeaderAt(header);
    if (!r)
        return std::nullopt;
    return ModeHeaderSettings{r->GetStartDay(),      r->GetStartHour(), r->GetStartMinute(), r->GetDurationHours(),
                              r->GetDurationMinutes(), r->GetOperator(),  r->GetInputCount(),  r->GetRangeCount()};
}

std::optional<SensorRangeSettings> SensorRangeFieldsOf(const TCEMode& modes, int32_t range)
{
    const std::optional<SensorRangeRecord> r = modes.RangeAt(range);
    if (!r)
        return std::nullopt;
    return SensorRangeSettings{r->GetHeader(),    r->GetNode(),        r->GetLoop(),
                               r->GetFirstAddress(), r->GetLastAddress(), r->GetDayMode(),
                               r->GetDayValue(),     r->GetNightMode(),   r->GetNightValue()};
}

} // namespace corvex::testing
