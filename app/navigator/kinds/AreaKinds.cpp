// An area 'x' and its inputs '*' and outputs '^'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VArea.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.

// The entry's path, its record read by number.
std::optional<std::string> areaPath(const ItemKeyKind& kind, TNetwork& network, int32_t n)
{
    const std::optional<AreaRecord> entry = network.Areas ? network.Areas->at(n) : std::nullopt;
    if (!entry)
        return std::nullopt;
    return EntryPath(network, kind, entry->GetName());
}

} // namespace

extern const KindOperations AreaOperations;
const KindOperations AreaOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listArea(n); },
    .Path = areaPath,
};

extern const KindOperations AreaInputsOperations;
const KindOperations AreaInputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaInputs(n); },
    .Path = areaPath,
};

extern const KindOperations AreaOutputsOperations;
const KindOperations AreaOutputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaOutputs(n); },
    .Path = areaPath,
};

} // namespace corvex
