// A group 'y' and its inputs 'z'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/GroupFields.h"
#include "model/VGroup.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.

// The inputs folder shows the group's operator.
int32_t groupInputsImage(Navigator& navigator, int32_t n)
{
    // The inputs folder's number is the group's record. A record that can't be read gives image 0.
    // The true flag sets it apart from the cause folders of actions and disablements, which pass
    // false.
    const auto group = navigator.entryAt(navigator.Network().Groups.get(), n);
    return group ? CauseFolderImage(group->GetOperator(), true) : 0;
}

} // namespace

extern const KindOperations GroupOperations;
// A group has a single child folder, its inputs. Unlike actions and disablements it takes no text
// from the notes and no palette drop.
const KindOperations GroupOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Groups>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listGroup(n); },
    .Path = CEEntryPathOf<&TNetwork::Groups>,
    .Delete = DeleteCEEntry,
    .Edit = EditCEEntryOf<EntryTable::Group>,
    .AddChildren = AddFolderChildren<KindLetter::GroupInputs>,
};

extern const KindOperations GroupInputsOperations;
// The inputs folder resolves existence, path and edit through the group's record, so editing it
// opens the group entry.
const KindOperations GroupInputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Groups>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listGroupInputs(n); },
    .NodeImage = groupInputsImage,
    .Path = CEEntryPathOf<&TNetwork::Groups>,
    .Edit = EditCEEntryOf<EntryTable::Group>,
};

} // namespace corvex
