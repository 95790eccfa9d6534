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
    std::vector<int32_t> OutLoopPoints{};
    std::vector<int16_t> OutZones{}; // zone codes
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> OutputCount{};
    std::optional<int32_t> Tone{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> StartHour{};
    std::optional<int32_t> DelayMinutes{};
};
// False when entry `action` is not live or a setting does not fit or cannot be stored.
bool SetActionFields(TVAction& actions, int32_t action, const ActionSettings& settings);

struct DisableSettings {
    std::vector<int32_t> DisLoops{};
    std::vector<int64_t> DisLoopInputs{};
    std::vector<double> DisZones{};
    std::vector<int64_t> InLoopPoints{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> OutputCount{};
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> DurationHours{};
};
bool SetDisableFields(TDisable& disablements, int32_t disablement, const DisableSettings& settings);

struct TestSettings {
    std::optional<int16_t> Audible{};
    std::vector<double> TestZones{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> Flags{};
};
bool SetTestFields(TTest& tests, int32_t test, const TestSettings& settings);

struct GroupSettings {
    std::vector<int32_t> InZones{};
    std::optional<int16_t> Operator{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> OutputCount{};
    std::optional<int16_t> GroupNumber{};
};
bool SetGroupFields(TGroup& groups, int32_t group, const GroupSettings& settings);

struct AreaSettings {
    std::optional<int16_t> Operator{};
    std::optional<int16_t> InputCount{};
    std::optional<int16_t> OutputCount{};
    std::optional<int16_t> HoldInputFailSafe{};
};
bool SetAreaFields(TArea& areas, int32_t area, const AreaSettings& settings);

// An entry's settings as stored, every member filled (a list whole, its spare slot too); none
// when the entry is not live.
std::optional<ActionSettings> ActionFieldsOf(const TVAction& actions, int32_t action);
std::optional<DisableSettings> DisableFieldsOf(const TDisable& disablements, int32_t disablement);
std::optional<TestSettings> TestFieldsOf(const TTest& tests, int32_t test);
std::optional<GroupSettings> GroupFieldsOf(const TGroup& groups, int32_t group);
std::optional<AreaSettings> AreaFieldsOf(const TArea& areas, int32_t area);

// Lets `edit` change a copy of live entry n's bytes and stores it whole (the entry keeps its own
// number). False when the entry is not live or cannot be written.
bool EditEntryBytes(TVAction& actions, int32_t action, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TDisable& disablements, int32_t disablement, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TTest& tests, int32_t test, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TGroup& groups, int32_t group, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TArea& areas, int32_t area, const std::function<void(RecordBuffer&)>& edit);

// Live entry n's bytes; empty when it is not live.
RecordBuffer StoredBytes(const TVAction& actions, int32_t action);
RecordBuffer StoredBytes(const TDisable& disablements, int32_t disablement);
RecordBuffer StoredBytes(const TTest& tests, int32_t test);
RecordBuffer StoredBytes(const TGroup& groups, int32_t group);
RecordBuffer StoredBytes(const TArea& areas, int32_t area);

// Lets `change` edit a copy of live entry n, the record whole (a program step that fills a
// record), and stores it: for the tests that need no field of the record themselves. False when
// the entry is not live or cannot be written.
bool StoreEditedRecord(TVAction& actions, int32_t action, const std::function<void(ActionRecord&)>& change);
bool StoreEditedRecord(TDisable& disablements, int32_t disablement, const std::function<void(DisableRecord&)>& change);
bool StoreEditedRecord(TTest& tests, int32_t test, const std::function<void(TestRecord&)>& change);
bool StoreEditedRecord(TGroup& groups, int32_t group, const std::function<void(GroupRecord&)>& change);
bool StoreEditedRecord(TArea& areas, int32_t area, const std::function<void(AreaRecord&)>& change);

// Where an entry's fields lie, for the tests that write an entry's bytes themselves (a list
// emptied whole, a value out of range): looked up when the test runs, so that those tests
// compile without the record's field entries.
namespace ActionFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InZones, InPanelIO, OutLoopPoints, OutIOChannels, OutZones,
    OutPanelIO;
extern const CEValueField InputCount, OutputCount, Operator, OutputType, Group, StartDay, StartHour, StartMinute, Tone,
    InZoneFirst, InZoneLast, InDeviceType, OutZoneFirst, OutZoneLast;
} // namespace ActionFieldAt
namespace DisableFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, DisLoopInputs, DisLoopOutputs, DisIOInputs,
    DisIOOutputs, DisLoops, DisZones, DisPanelIO;
extern const CEValueField Operator, AbsentCount, StartDay, StartHour, StartMinute;
} // namespace DisableFieldAt
namespace TestFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, TestZones;
extern const CEValueField Operator, Audible, IncludeCallPoints;
} // namespace TestFieldAt
namespace GroupFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, InZones;
extern const std::size_t Operator, OutputCount; // offsets
} // namespace GroupFieldAt
namespace AreaFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InPanelIO, InGroups, OutLoopPoints, OutIOChannels, OutPanelIO;
extern const std::size_t Operator, HoldInputFailSafe; // offsets
} // namespace AreaFieldAt
namespace ModeHeaderFieldAt {
extern const CEListField InLoopPoints, InIOChannels, InZones, InPanelIO;
} // namespace ModeHeaderFieldAt

// A test mode's flag bits, looked up as the places above.
namespace TestFlagOf {
extern const int16_t Audible, IncludeCallPoints, SendToNetwork;
} // namespace TestFlagOf

// A mode change's header: its settings, and its bytes edited whole (the header keeps its own
// number). False when the header is not live or cannot be stored.
struct ModeHeaderSettings {
    std::optional<int32_t> StartDay{};
    std::optional<int32_t> StartHour{};
    std::optional<int32_t> StartMinute{};
    std::optional<int32_t> DurationHours{};
    std::optional<int32_t> DurationMinutes{};
    std::optional<int32_t> Operator{};
    std::optional<int32_t> InputCount{};
    std::optional<int32_t> RangeCount{};
};
bool SetModeHeaderFields(TCEMode& modes, int32_t header, const ModeHeaderSettings& settings);
bool EditModeHeaderBytes(TCEMode& modes, int32_t header, const std::function<void(RecordBuffer&)>& edit);
bool StoreEditedModeHeader(TCEMode& modes, int32_t header, const std::function<void(ModeHeaderRecord&)>& change);
std::optional<ModeHeaderSettings> ModeHeaderFieldsOf(const TCEMode& modes, int32_t header);

// A sensor range as stored; none when the range is not live.
struct SensorRangeSettings {
    int32_t Header = 0;
    int32_t Node = 0;
    int32_t Loop = 0;
    int32_t FirstAddress = 0;
    int32_t LastAddress = 0;
    int32_t DayMode = 0;
    int32_t DayValue = 0;
    int32_t NightMode = 0;
    int32_t NightValue = 0;
};
std::optional<SensorRangeSettings> SensorRangeFieldsOf(const TCEMode& modes, int32_t range);

} // namespace corvex::testing
