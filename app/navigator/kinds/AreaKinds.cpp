// An area 'x' and its inputs '*' and outputs '^'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/AreaFields.h"
#include "model/VArea.h"
#include "model/VNetwork.h"

namespace corvex {

// The entry and its folders name the entry's record.

extern const KindOperations AreaOperations;
// The area entry follows the same command rules as the other entries and is deleted through
// DeleteCEEntry. Unlike actions and disablements it takes no text from the notes and no palette
// drop. It has two child folders.
const KindOperations AreaOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listArea(n); },
    .Path = CEEntryPathOf<&TNetwork::Areas>,
    .Delete = DeleteCEEntry,
    .Edit = EditCEEntryOf<EntryTable::Area>,
    .AddChildren = AddFolderChildren<KindLetter::AreaInputs, KindLetter::AreaOutputs>,
};

extern const KindOperations AreaInputsOperations;
// The inputs and outputs folders test existence, build paths and edit through the area's record,
// so editing either folder opens the area entry. Neither can be deleted, and neither has children
// or a picture of its own.
const KindOperations AreaInputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaInputs(n); },
    .Path = CEEntryPathOf<&TNetwork::Areas>,
    .Edit = EditCEEntryOf<EntryTable::Area>,
};

extern const KindOperations AreaOutputsOperations;
const KindOperations AreaOutputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Areas>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaOutputs(n); },
    .Path = CEEntryPathOf<&TNetwork::Areas>,
    .Edit = EditCEEntryOf<EntryTable::Area>,
};

} // namespace corvex
