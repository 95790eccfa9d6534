#pragma once
// Rules every cause-and-effect wizard shares, callable without a window: the running count of
// ticked items held against a table of limits, the unique-name check of Finish, and the order
// in which ticked keys are written back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class TVAction;

// Capacity limits the counts are held to.
inline constexpr int32_t CEProjectPointLimit = 2000;    // inputs, and outputs, per network project
inline constexpr int32_t CESinglePanelPointLimit = 750; // inputs and outputs together, single panel
inline constexpr int32_t CESinglePanelActionLimit = 40;
inline constexpr int32_t CESinglePanelDisablementLimit = 24;
inline constexpr int32_t CESinglePanelEntryLimit = 64;

inline constexpr const char* CELimitText = "This will exceed the Cause and Effect data limits";
inline constexpr const char* CEUniqueNameText = "Enter a Unique Name";

// One step of a count: the number of ticked items of one list and its limit. A step without
// a tail fails silently ("Next >" is only disabled).
struct CECountStep {
    int32_t Count = 0;
    int32_t Limit = 0;
    std::string Tail;
};

struct CECountResult {
    bool Passed = true;
    // The items counted (the fixed additions and every step that was reached).
    int32_t Total = 0;
    // "A maximum of <limit> <tail>" of the failed step; empty when passed or silent.
    std::string Message;
};

// Adds `fixed`, then each step's count in turn; the first step whose own count is above its
// limit ends the count. The project step, when given, is tested last against the total the
// project would reach (its Count is that total).
CECountResult CountAgainstLimits(int32_t fixed, const std::vector<CECountStep>& steps,
                                 const std::optional<CECountStep>& projectStep = std::nullopt);

// "A maximum of " + limit + " " + tail.
std::string LimitMessage(int32_t limit, const std::string& tail);

// The project total a count is compared with: the project's total minus what this entry held
// when it was loaded, plus what it holds now.
inline int32_t ProjectTotalWith(int32_t projectTotal, int32_t ownCount, int32_t count)
{
    return projectTotal - ownCount + count;
}

// The cause page's operators as the buttons choose them.
enum class CEOperatorChoice { None, And, Or, Coincidence, AnyTwoInZone };

// Whether the cause page lets the user go on: one input for OR, two for AND and Coincidence,
// two or a ticked zone for "Any Two In Zone".
bool CauseNextEnabled(CEOperatorChoice choice, int32_t inputCount, int32_t zonesTicked);
// Whether the effect page lets the user go on: an output and an output type.
bool EffectNextEnabled(int32_t outputCount, bool outputTypeChosen);
// What the cause or effect page still needs before Next goes on, said where Next is grey
// ("" when Next is enabled): the same rules as CauseNextEnabled and EffectNextEnabled.
std::string CauseNextMissing(CEOperatorChoice choice, int32_t inputCount, int32_t zonesTicked);
std::string EffectNextMissing(int32_t outputCount, bool outputTypeChosen);

// Whether a live action other than record `ownRecord` carries the name (letter case
// ignored); -1 compares with every action. Moves the action cursor.
bool ActionNameExists(const TVAction& actions, const std::string& name, int32_t ownRecord);

// The name an existing entry is stored under: the typed name when no other entry carries it,
// else the first of name + "(1)" .. "(40)" that no entry carries, else the typed name. No
// value when the result does not fit 40 characters ("Enter a Unique Name").
std::optional<std::string> UniqueEditedName(const std::string& typed,
                                            const std::function<bool(const std::string&)>& takenByOther,
                                            const std::function<bool(const std::string&)>& takenByAny);

// The keys a list writes back: those that were loaded and are still ticked, in their stored
// order, then the newly ticked ones in list order. An entry finished without changes thus
// keeps its stored order.
std::vector<int32_t> TickedKeysInStoredOrder(const std::vector<int32_t>& loaded, const std::vector<int32_t>& tickedInListOrder);

} // namespace corvex
