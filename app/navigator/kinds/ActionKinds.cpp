// An action 'G' and its Cause 'K' and Effect 'P' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/ActionFields.h"
#include "model/FixedLabels.h"
#include "model/VAction.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.

// The Cause folder shows the action's operator; the Effect folder its ring pattern.
int32_t actionCauseImage(Navigator& navigator, int32_t n)
{
    // The Cause folder's number is the action's record, so the action is looked up directly; a
    // record that can't be read gives image 0. The false flag sets it apart from the group inputs
    // folder, which passes true.
    const auto action = navigator.entryAt(navigator.Network().Actions.get(), n);
    return action ? CauseFolderImage(action->GetOperator(), false) : 0;
}

int32_t actionEffectImage(Navigator& navigator, int32_t n)
{
    const auto action = navigator.entryAt(navigator.Network().Actions.get(), n);
    // A record that can't be read gives 0. Otherwise a continuous ring gives 19, a march ring 48,
    // and every other output type 18.
    if (!action)
        return 0;
    if (action->GetOutputType() == ContinuousRingCode())
        return 19;
    if (action->GetOutputType() == MarchRingCode())
        return 48;
    return 18;
}

} // namespace

// The extern declaration gives this namespace-scope const object external linkage, which a const
// object would otherwise lack, so other files can name the kind's operation table.
extern const KindOperations ActionOperations;
// The action entry itself. A palette drop adds a new entry whose kind is the dropped key's second
// character, so the key must hold at least two characters. Text from the notes renames the action
// through RenameEntryFromNotes with the Actions table and FindOtherActionNamed. Its children are
// the Cause and Effect folders.
const KindOperations ActionOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Actions>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAction(n); },
    .Path = CEEntryPathOf<&TNetwork::Actions>,
    .Delete = DeleteCEEntry,
    .TakeNotesText = RenameEntryFromNotes<&TNetwork::Actions, &TNetwork::FindOtherActionNamed>,
    .Edit = EditCEEntryOf<EntryTable::Action>,
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string&,
                          const std::string&) { context.AddNewEntry(key[1]); },
    .AddChildren = AddFolderChildren<KindLetter::ActionCause, KindLetter::ActionEffect>,
};

extern const KindOperations ActionCauseOperations;
// The folders share Exists, Path and Edit with their action, so a folder key resolves, shows its
// path and edits as its action does. The folders have no Delete, notes text or children.
const KindOperations ActionCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Actions>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listActionCause(n); },
    .NodeImage = actionCauseImage,
    .Path = CEEntryPathOf<&TNetwork::Actions>,
    .Edit = EditCEEntryOf<EntryTable::Action>,
};

extern const KindOperations ActionEffectOperations;
const KindOperations ActionEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Actions>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listActionEffect(n); },
    .NodeImage = actionEffectImage,
    .Path = CEEntryPathOf<&TNetwork::Actions>,
    .Edit = EditCEEntryOf<EntryTable::Action>,
};

} // namespace corvex
