/*
 * Implements the window-free wizard rules: counting ticked items against limits and building the
 * limit message, the texts for what the cause and effect pages still need, the choice of a unique
 * name on Finish, and the order in which ticked keys are written back. Each Next-enabled check is
 * just "its Missing text is empty", so the grey Next button and its explanation always agree. None
 * of the functions keep state between calls.
 */
#include "causeeffect/CEWizardRules.h"

#include <unordered_set>

#include "model/VAction.h"

namespace corvex {

std::string LimitMessage(int32_t limit, const std::string& tail)
{
    return "A maximum of " + std::to_string(limit) + " " + tail;
}

// Total keeps the sum up to and including the failing step, because the loop returns there. The
// project step is tested only when every step passed, and it never adds to Total. Example: fixed
// 2, steps {3, limit 10} and {5, limit 4} give Total 10 and a failure on the second step.
CECountResult CountAgainstLimits(int32_t fixed, const std::vector<CECountStep>& steps,
                                 const std::optional<CECountStep>& projectStep)
{
    CECountResult result;
    result.Total = fixed;
    for (const CECountStep& step : steps) {
        result.Total += step.Count;
        if (step.Count > step.Limit) {
            result.Passed = false;
            if (!step.Tail.empty())
                result.Message = LimitMessage(step.Limit, step.Tail);
            return result;
        }
    }
    if (projectStep && projectStep->Count > projectStep->Limit) {
        result.Passed = false;
        if (!projectStep->Tail.empty())
            result.Message = LimitMessage(projectStep->Limit, projectStep->Tail);
    }
    return result;
}

// Only the AND, Coincidence and Any Two In Zone texts carry the ticked count. Example: And with 1
// input gives "AND needs two inputs or more: tick one more (1 ticked)".
std::string CauseNextMissing(CEOperatorChoice choice, int32_t inputCount, int32_t zonesTicked)
{
    const std::string ticked = " (" + std::to_string(inputCount) + " ticked)";
    switch (choice) {
    case CEOperatorChoice::Or: return inputCount >= 1 ? std::string() : "Tick an input to go on";
    case CEOperatorChoice::And:
        return inputCount >= 2 ? std::string() : "AND needs two inputs or more: tick " +
                                                     std::string(inputCount == 1 ? "one more" : "two") + ticked;
    case CEOperatorChoice::Coincidence:
        return inputCount >= 2 ? std::string() : "Coincidence needs two inputs or more: tick " +
                                                     std::string(inputCount == 1 ? "one more" : "two") + ticked;
    case CEOperatorChoice::AnyTwoInZone:
        return inputCount >= 2 || zonesTicked >= 1 ? std::string() : "Tick two inputs or more, or a zone" + ticked;
    case CEOperatorChoice::None: return "Choose how the inputs combine (AND, OR, ...)";
    }
    // Reached only for a value outside the named enumerators; it is answered like None.
    return "Choose how the inputs combine (AND, OR, ...)";
}

bool CauseNextEnabled(CEOperatorChoice choice, int32_t inputCount, int32_t zonesTicked)
{
    return CauseNextMissing(choice, inputCount, zonesTicked).empty();
}

std::string EffectNextMissing(int32_t outputCount, bool outputTypeChosen)
{
    if (outputCount < 1)
        return "Tick an output to go on";
    if (!outputTypeChosen)
        return "Choose the output type to go on";
    return {};
}

bool EffectNextEnabled(int32_t outputCount, bool outputTypeChosen)
{
    return EffectNextMissing(outputCount, outputTypeChosen).empty();
}

bool ActionNameExists(const TVAction& actions, const std::string& name, int32_t ownRecord)
{
    return ceNameTaken(actions, name, ownRecord);
}

// The suffixes are tried only when another entry already has the typed name, and each candidate is
// checked against every entry. If all tries are taken, the typed name is kept. The length limit
// applies to whichever name results, so a suffix can push a name that fitted past the capacity.
// Example: "Pump" taken and "Pump(1)" free gives "Pump(1)".
std::optional<std::string> UniqueEditedName(const std::string& typed,
                                            const std::function<bool(const std::string&)>& takenByOther,
                                            const std::function<bool(const std::string&)>& takenByAny)
{
    std::string name = typed;
    if (takenByOther(typed)) {
        for (int32_t n = 1; n <= CEUniqueNameTries; ++n) {
            const std::string candidate = typed + "(" + std::to_string(n) + ")";
            if (!takenByAny(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    if (name.size() > CENameCapacity)
        return std::nullopt;
    return name;
}

// Keys that were loaded but are no longer ticked are dropped, and a duplicate in either list is
// written once. Example: loaded {5,3,9} and ticked {3,7,5} give {5,3,7}.
std::vector<int32_t> TickedKeysInStoredOrder(const std::vector<int32_t>& loaded, const std::vector<int32_t>& tickedInListOrder)
{
    const std::unordered_set<int32_t> ticked(tickedInListOrder.begin(), tickedInListOrder.end());
    std::unordered_set<int32_t> written;
    std::vector<int32_t> keys;
    keys.reserve(tickedInListOrder.size());
    for (int32_t key : loaded)
        if (ticked.count(key) && written.insert(key).second)
            keys.push_back(key);
    for (int32_t key : tickedInListOrder)
        if (written.insert(key).second)
            keys.push_back(key);
    return keys;
}

} // namespace corvex
