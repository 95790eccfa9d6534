// A disablement 'F' and its Cause 'U' and Effect 'Y' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/DisableFields.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.

// The Cause folder shows the disablement's operator.
int32_t disablementCauseImage(Navigator& navigator, int32_t n)
{
    // The Cause folder's number is the disablement's record. A record that can't be read gives
    // image 0. The false flag matches the action's Cause folder, while group inputs pass true.
    const auto disablement = navigator.entryAt(navigator.Network().Disablements.get(), n);
    return disablement ? CauseFolderImage(disablement->GetOperator(), false) : 0;
}

} // namespace

extern const KindOperations DisablementOperations;
// The disablement entry mirrors the action entry. A palette drop adds a new entry of the dropped
// key's second character, so the key needs at least two characters. Notes text renames through
// RenameEntryFromNotes with FindOtherDisablementNamed. Its children are the Cause and Effect
// folders.
const KindOperations DisablementOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Disablements>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablement(n); },
    .Path = CEEntryPathOf<&TNetwork::Disablements>,
    .Delete = DeleteCEEntry,
    .TakeNotesText = RenameEntryFromNotes<&TNetwork::Disablements, &TNetwork::FindOtherDisablementNamed>,
    .Edit = EditCEEntryOf<EntryTable::Disablement>,
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string&,
                          const std::string&) { context.AddNewEntry(key[1]); },
    .AddChildren = AddFolderChildren<KindLetter::DisablementCause, KindLetter::DisablementEffect>,
};

extern const KindOperations DisablementCauseOperations;
// The Cause folder shares Exists, Path and Edit with its disablement, so editing it opens the
// disablement. It has no Delete or notes text.
const KindOperations DisablementCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Disablements>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablementCause(n); },
    .NodeImage = disablementCauseImage,
    .Path = CEEntryPathOf<&TNetwork::Disablements>,
    .Edit = EditCEEntryOf<EntryTable::Disablement>,
};

extern const KindOperations DisablementEffectOperations;
// Unlike the action's Effect folder, this one has no NodeImage, so it gets no picture of its own
// from a ring pattern or any other setting.
const KindOperations DisablementEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Disablements>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablementEffect(n); },
    .Path = CEEntryPathOf<&TNetwork::Disablements>,
    .Edit = EditCEEntryOf<EntryTable::Disablement>,
};

} // namespace corvex
