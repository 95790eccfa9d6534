/*
 * Supplies the name a copy is proposed under, the name check for mode-change headers, and the
 * capacity test a copy must pass.
 */
#include "causeeffect/CECopyRules.h"

#include "causeeffect/CEWizardRules.h"
#include "model/ItemKinds.h"
#include "model/VModeCh.h"

#include <optional>

namespace corvex {

std::string ProposedCopyName(const std::string& name, int32_t count)
{
    // The count is widened before 1 is added, so the largest count cannot overflow. "Pump" with
    // count 3 gives "Pump (4)", which is then cut to CENameCapacity characters.
    const std::string proposed = name + " (" + std::to_string(static_cast<int64_t>(count) + 1) + ")";
    return proposed.substr(0, std::min(proposed.size(), CENameCapacity));
}

bool ModeNameInUse(const TCEMode& modes, const std::string& name)
{
    for (const int32_t header : modes.LiveHeaders())
        if (modes.HeaderNameAt(header) == name)
            return true;
    return false;
}

bool CopyExceedsLimits(const CECopyLimits& l)
{
    // A single-panel project checks its per-kind entry limits and one combined point total. A
    // network project checks the entry count, then inputs and outputs separately.
    if (l.SinglePanel) {
        if ((l.Letter == KindLetter::Action && l.Actions >= CESinglePanelActionLimit) ||
            (l.Letter == KindLetter::Disablement && l.Disablements >= CESinglePanelDisablementLimit))
            return true;
        return l.EntryInputs + l.EntryOutputs + l.TotalInputs > CESinglePanelPointLimit;
    }
    if (l.Entries >= CEEntryLimit)
        return true;
    return l.EntryInputs + l.TotalInputs > CEProjectPointLimit || l.EntryOutputs + l.TotalOutputs > CEProjectPointLimit;
}

} // namespace corvex
