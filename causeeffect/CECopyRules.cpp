#include "causeeffect/CECopyRules.h"

#include "causeeffect/CEWizardRules.h"
#include "model/VModeCh.h"

namespace corvex {

std::string ProposedCopyName(const std::string& name, int32_t count)
{
    const std::string proposed = name + " (" + std::to_string(static_cast<int64_t>(count) + 1) + ")";
    return proposed.substr(0, std::min(proposed.size(), CENameCapacity));
}

bool ModeNameInUse(TCEMode& modes, const std::string& name)
{
    const int32_t remembered = modes.CurrentHeader();
    bool found = false;
    for (bool live = modes.First(); live && !found; live = modes.Next())
        found = modes.HeaderBuffer.GetName() == name;
    modes.FindHeader(remembered);
    return found;
}

bool CopyExceedsLimits(const CECopyLimits& l)
{
    if (l.SinglePanel) {
        if ((l.Letter == 'G' && l.Actions >= CESinglePanelActionLimit) ||
            (l.Letter == 'F' && l.Disablements >= CESinglePanelDisablementLimit))
            return true;
        return l.EntryInputs + l.EntryOutputs + l.TotalInputs > CESinglePanelPointLimit;
    }
    if (l.Entries >= CEEntryLimit)
        return true;
    return l.EntryInputs + l.TotalInputs > CEProjectPointLimit || l.EntryOutputs + l.TotalOutputs > CEProjectPointLimit;
}

} // namespace corvex
