#pragma once
// Settings a test gives one cause-and-effect entry, stored whole by entry number as the program
// stores an edited entry: the tests that set an entry up through these need not read the
// record's field entries, so a field added to the record does not rebuild them. A setting left
// out (an empty list, no value) leaves that field as it is; a list is written from slot 0. Read
// back, an entry's settings are all filled.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/CEFields.h"
#include "model/RecordBuffer.h"

namespace corvex {
class TVAction;
class ActionRecord;
class DisableRecord;
class TestRecord;
class GroupRecord;
class AreaRecord;
class ModeHeaderRecord;
class TDisable;
class TTest;
class TGroup;
class TArea;
class TCEMode;
} // namespace corvex

namespace corvex::testing {

// Every setting has its own initialiser so a test names only the settings it wants.
struct ActionSettings {
    std::vector<int32_t> InLoopPoints{};
    std::vector<int16_t> InZones{}; // zone codes
    std::optional<int16_t> Operator{};
    std::optional<int16_t> OutputType{};
    std::optional<int16_t> AbsentCount{};
    std::optional<int32_t> Group{};
    std::optional<int32_t> InZoneFirst{};
    std::optional<int32_t> InZoneLast{};
    std::optional<int32_t> InDeviceType{};
    std::optional<int32_t> OutZoneFirst{};
    std::optional<int32_t> OutZoneLast{};
    std::vector<int32_t> InIOChannels{};
    std::vector<int32_t> OutLoopPoints{};
    std::vector<int16_t> OutZones{}; // zone codes
    std::vector<int32_t> OutPanelIO{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> OutputCount{};
    std::optional<int32_t> DurationHours{};
    std::optional<int32_t> DurationMinutes{};
    std::optional<int32_t> Tone{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> StartHour{};
    std::optional<int32_t> DelayMinutes{};
    std::optional<std::string> Name{}; // its first 40 characters stored
};
// False when entry `action` is not live or a setting does not fit or cannot be stored.
bool SetActionFields(TVAction& actions, int32_t action, const ActionSettings& settings);

struct DisableSettings {
    std::vector<int32_t> DisLoops{};
    std::vector<int64_t> DisLoopInputs{};
    std::vector<double> DisZones{};
    std::vector<int64_t> InLoopPoints{};
    std::vector<int64_t> DisLoopOutputs{};
    std::vector<int32_t> DisPanelIO{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> OutputCount{};
    std::optional<int16_t> PanelOption{};
    std::optional<int16_t> Flags{};
    std::optional<int16_t> AbsentCount{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> DurationHours{};
    std::optional<int32_t> DurationMinutes{};
    std::optional<int32_t> DelayHours{};
    std::optional<int32_t> DelayMinutes{};
};
bool SetDisableFields(TDisable& disablements, int32_t disablement, const DisableSettings& settings);

struct TestSettings {
    std::optional<int16_t> Audible{};
    std::vector<int64_t> InLoopPoints{};
    std::vector<int32_t> InIOChannels{};
    std::vector<int32_t> InPanelIO{};
    std::vector<double> TestZones{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> Flags{};
    std::optional<int16_t> AbsentCount{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> StartHour{};
    std::optional<int32_t> StartMinute{};
    std::optional<int32_t> DurationHours{};
    std::optional<int32_t> DurationMinutes{};
    std::optional<int32_t> DelayHours{};
    std::optional<int32_t> DelayMinutes{};
    std::optional<std::string> Name{}; // its first 40 characters stored
};
bool SetTestFields(TTest& tests, int32_t test, const TestSettings& settings);

struct GroupSettings {
    std::vector<int32_t> InLoopPoints{};
    std::vector<int32_t> InZones{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> OutputCount{};
    std::optional<int16_t> GroupNumber{};
    std::optional<int16_t> AbsentCount{};
    std::optional<std::string> Name{}; // its first 40 characters stored
};
bool SetGroupFields(TGroup& groups, int32_t group, const GroupSettings& settings);

struct AreaSettings {
    std::vector<int32_t> InLoopPoints{};
    std::vector<int32_t> InPanelIO{};
    std::vector<int32_t> OutLoopPoints{};
    std::vector<int32_t> OutPanelIO{};
    std::vector<int32_t> OutIOChannels{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> OutputCount{};
    std::optional<int16_t> HoldInputFailSafe{};
    std::optional<int16_t> Flags{};
    std::optional<int16_t> AbsentCount{};
    std::vector<int32_t> InGroups{};
};
bool SetAreaFields(TArea& areas, int32_t area, const AreaSettings& settings);

// A mode change's header.
struct ModeHeaderSettings {
    std::vector<int64_t> InLoopPoints{};
    std::vector<int32_t> InIOChannels{};
    std::vector<double> InZones{};
    std::optional<int32_t> InputCount{};
    std::optional<int32_t> Operator{};
    std::optional<int32_t> AbsentCount{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> StartHour{};
    std::optional<int32_t> StartMinute{};
    std::optional<int32_t> DurationHours{};
    std::optional<int32_t> DurationMinutes{};
    std::optional<int32_t> RangeCount{};
};
bool SetModeHeaderFields(TCEMode& modes, int32_t header, const ModeHeaderSettings& settings);

// One sensor range of a mode change.
struct SensorRangeSettings {
    std::optional<int32_t> Header{}; // read back only: a range is added to the header named in the call
    std::optional<int32_t> DayMode{};
    std::optional<int32_t> DayValue{};
    std::optional<int32_t> NightMode{};
    std::optional<int32_t> NightValue{};
    std::optional<int32_t> Node{}; // the panel's network address
    std::optional<int32_t> Loop{};
    std::optional<int32_t> FirstAddress{};
    std::optional<int32_t> LastAddress{};
};
// Appends a range of `header` with these settings; answers its number, none when it could not be
// appended or stored.
std::optional<int32_t> AddSensorRange(TCEMode& modes, int32_t header, const SensorRangeSettings& settings);

// An entry's settings as stored, every setting above filled and every list whole, its spare
// slot too; none when the entry is not live.
std::optional<ActionSettings> ActionFieldsOf(const TVAction& actions, int32_t action);
std::optional<DisableSettings> DisableFieldsOf(const TDisable& disablements, int32_t disablement);
std::optional<TestSettings> TestFieldsOf(const TTest& tests, int32_t test);
std::optional<GroupSettings> GroupFieldsOf(const TGroup& groups, int32_t group);
std::optional<AreaSettings> AreaFieldsOf(const TArea& areas, int32_t area);
std::optional<ModeHeaderSettings> ModeHeaderFieldsOf(const TCEMode& modes, int32_t header);
std::optional<SensorRangeSettings> SensorRangeFieldsOf(const TCEMode& modes, int32_t range);
// The first live action in file order; none when no action is live.
std::optional<ActionSettings> FirstActionFields(const TVAction& actions);

// Live entry n's bytes; empty when it is not live.
RecordBuffer StoredBytes(const TVAction& actions, int32_t action);
RecordBuffer StoredBytes(const TDisable& disablements, int32_t disablement);
RecordBuffer StoredBytes(const TTest& tests, int32_t test);
RecordBuffer StoredBytes(const TGroup& groups, int32_t group);
RecordBuffer StoredBytes(const TArea& areas, int32_t area);
RecordBuffer ModeHeaderBytesOf(const TCEMode& modes, int32_t header);

// Lets `edit` change a copy of live entry n's bytes and stores it whole (the entry keeps its own
// number). False when the entry is not live or its bytes cannot be written.
bool EditEntryBytes(TVAction& actions, int32_t action, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TDisable& disablements, int32_t disablement, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TTest& tests, int32_t test, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TGroup& groups, int32_t group, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TArea& areas, int32_t area, const std::function<void(RecordBuffer&)>& edit);
bool EditModeHeaderBytes(TCEMode& modes, int32_t header, const std::function<void(RecordBuffer&)>& edit);

// Lets `change` edit a copy of live entry n, the record whole (a program step that fills a
// record), and stores it: for the tests that need no field of the record themselves. False when
// the entry is not live or cannot be written.
bool StoreEditedRecord(TVAction& actions, int32_t action, const std::function<void(ActionRecord&)>& change);
bool StoreEditedRecord(TDisable& disablements, int32_t disablement, const std::function<void(DisableRecord&)>& change);
bool StoreEditedRecord(TTest& tests, int32_t test, const std::function<void(TestRecord&)>& change);
bool StoreEditedRecord(TGroup& groups, int32_t group, const std::function<void(GroupRecord&)>& change);
bool StoreEditedRecord(TArea& areas, int32_t area, const std::function<void(AreaRecord&)>& change);
bool StoreEditedModeHeader(TCEMode& modes, int32_t header, const std::function<void(ModeHeaderRecord&)>& change);

// Where an entry's fields lie, for the tests that write an entry's bytes themselves (a list
// emptied whole, a value out of range) or build one list by list (support/DeleteSite.h): looked
// up when the test runs, so that those tests compile without the record's field entries.
namespace ActionFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InZones, InPanelIO, OutLoopPoints, OutIOChannels, OutZones,
    OutPanelIO;
extern const CEValueField InputCount, OutputCount, Operator, OutputType, Group, StartDay, StartHour, StartMinute, Tone,
    InZoneFirst, InZoneLast, InDeviceType, OutZoneFirst, OutZoneLast;
} // namespace ActionFieldAt
namespace DisableFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, DisLoopInputs, DisLoopOutputs, DisIOInputs,
    DisIOOutputs, DisLoops, DisZones, DisPanelIO;
extern const CEValueField InputCount, OutputCount, Operator, AbsentCount, StartDay, StartHour, StartMinute;
} // namespace DisableFieldAt
namespace TestFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, TestZones;
extern const CEValueField InputCount, OutputCount, Operator, Audible, IncludeCallPoints;
} // namespace TestFieldAt
namespace GroupFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, InZones;
extern const std::size_t InputCount, OutputCount, Operator; // offsets
} // namespace GroupFieldAt
namespace AreaFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, InGroups, OutLoopPoints, OutIOChannels, OutPanelIO;
extern const std::size_t InputCount, OutputCount, Operator, HoldInputFailSafe; // offsets
} // namespace AreaFieldAt
namespace ModeHeaderFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InZones, InPanelIO;
} // namespace ModeHeaderFieldAt

// A test mode's flag bits, looked up as the places above.
namespace TestFlagOf {
extern const int16_t Audible, IncludeCallPoints, SendToNetwork;
} // namespace TestFlagOf

} // namespace corvex::testing
