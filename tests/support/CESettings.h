#pragma once
// Settings a test gives one cause-and-effect entry, stored whole by entry number as the program
// stores an edited entry: the tests that set an entry up through these need not read the
// record's field entries, so a field added to the record does not rebuild them. A setting left
// out (an empty list, no value) leaves that field as it is; a list is written from slot 0.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/CEFields.h"
#include "model/RecordBuffer.h"

namespace corvex {
class TVAction;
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
    std::optional<int16_t> PanelOption{};
    std::optional<int16_t> Flags{};
    std::optional<int16_t> AbsentCount{};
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
};
bool SetModeHeaderFields(TCEMode& modes, int32_t header, const ModeHeaderSettings& settings);

// One sensor range of a mode change.
struct SensorRangeSettings {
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

// The lists and values of each kind's record by their place in it, for the tests that build an
// entry list by list (support/DeleteSite.h) or read its bytes: defined beside the settings, so that
// naming one here does not make a test read the record's field entries.
namespace ActionFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField InIOChannels;
extern const CEListField InZones;
extern const CEListField OutLoopPoints;
extern const CEListField OutZones;
extern const CEListField OutPanelIO;
extern const CEValueField InputCount;
extern const CEValueField OutputCount;
extern const CEValueField Group;
extern const CEValueField InZoneFirst;
extern const CEValueField OutZoneFirst;
} // namespace ActionFieldAt
namespace DisableFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField DisLoopInputs;
extern const CEListField DisLoopOutputs;
extern const CEListField DisLoops;
extern const CEListField DisZones;
extern const CEListField DisPanelIO;
extern const CEValueField InputCount;
extern const CEValueField OutputCount;
} // namespace DisableFieldAt
namespace TestFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField InIOChannels;
extern const CEListField TestZones;
extern const CEValueField InputCount;
extern const CEValueField OutputCount;
} // namespace TestFieldAt
namespace GroupFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField InZones;
extern const std::size_t InputCount;
extern const std::size_t OutputCount;
} // namespace GroupFieldAt
namespace AreaFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField InIOChannels;
extern const CEListField InGroups;
extern const CEListField OutLoopPoints;
extern const CEListField OutPanelIO;
extern const std::size_t InputCount;
extern const std::size_t OutputCount;
} // namespace AreaFieldAt
namespace ModeHeaderFieldAt {
extern const CEListField InLoopPoints;
extern const CEListField InIOChannels;
extern const CEListField InPanelIO;
} // namespace ModeHeaderFieldAt

// Live entry n's bytes; empty when it is not live.
RecordBuffer StoredBytes(const TVAction& actions, int32_t n);
RecordBuffer StoredBytes(const TDisable& disablements, int32_t n);
RecordBuffer StoredBytes(const TTest& tests, int32_t n);
RecordBuffer StoredBytes(const TGroup& groups, int32_t n);
RecordBuffer StoredBytes(const TArea& areas, int32_t n);
RecordBuffer ModeHeaderBytesOf(const TCEMode& modes, int32_t header);
// Lets `edit` change a copy of live entry n's bytes and stores the entry whole; false when the
// entry is not live or cannot be written.
bool EditEntryBytes(TVAction& actions, int32_t n, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TDisable& disablements, int32_t n, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TTest& tests, int32_t n, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TGroup& groups, int32_t n, const std::function<void(RecordBuffer&)>& edit);
bool EditEntryBytes(TArea& areas, int32_t n, const std::function<void(RecordBuffer&)>& edit);
bool EditModeHeaderBytes(TCEMode& modes, int32_t header, const std::function<void(RecordBuffer&)>& edit);
// The first live action in file order; none when no action is live.
std::optional<ActionSettings> FirstActionFields(const TVAction& actions);

} // namespace corvex::testing
