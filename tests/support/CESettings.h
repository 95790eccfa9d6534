#pragma once
// Settings a test gives one cause-and-effect entry, stored whole by entry number as the program
// stores an edited entry: the tests that set an entry up through these need not read the
// record's field entries, so a field added to the record does not rebuild them. A setting left
// out (an empty list, no value) leaves that field as it is; a list is written from slot 0.

#include <cstdint>
#include <optional>
#include <vector>

namespace corvex {
class TVAction;
class TDisable;
class TTest;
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
};
// False when entry `action` is not live or a setting does not fit or cannot be stored.
bool SetActionFields(TVAction& actions, int32_t action, const ActionSettings& settings);

struct DisableSettings {
    std::vector<int32_t> DisLoops{};
    std::vector<int64_t> DisLoopInputs{};
    std::vector<double> DisZones{};
};
bool SetDisableFields(TDisable& disablements, int32_t disablement, const DisableSettings& settings);

struct TestSettings {
    std::optional<int16_t> Audible{};
};
bool SetTestFields(TTest& tests, int32_t test, const TestSettings& settings);

} // namespace corvex::testing
