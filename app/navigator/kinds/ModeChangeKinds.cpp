// A sensor mode change '1' and its Cause '2' and Effect '3' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/ModeChFields.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool modeChangeExists(const TNetwork& network, int32_t n)
{
    // A network without a mode-change table answers false instead of dereferencing it.
    return network.ModeChanges && network.ModeChanges->HeaderAt(n).has_value();
}

// The Cause folder shows the mode change's operator; 60 when its header cannot be found.
int32_t modeChangeCauseImage(Navigator& navigator, int32_t n)
{
    // The table pointer may be null; then the header is empty and the fallback image is used.
    const TCEMode* modes = navigator.Network().ModeChanges.get();
    const std::optional<ModeHeaderRecord> header = modes ? modes->HeaderAt(n) : std::nullopt;
    // The image depends only on the header's operator, with false as the second argument.
    return header ? CauseFolderImage(header->GetOperator(), false) : 60;
}

// The mode change's path.
std::optional<std::string> modeChangePath(const ItemKeyKind& kind, TNetwork& network, int32_t n)
{
    // Same null guard as modeChangeExists.
    const std::optional<ModeHeaderRecord> header = network.ModeChanges ? network.ModeChanges->HeaderAt(n) : std::nullopt;
    if (!header)
        return std::nullopt;
    // The path comes from the header's name, not from n. A missing table or header gives no path
    // at all, not an empty string.
    return EntryPath(network, kind, header->GetName());
}

} // namespace

// Only the entry itself has Delete and AddChildren. Its folders share its Exists, Path and Edit,
// so a folder node with record n opens the same mode change's wizard.
extern const KindOperations ModeChangeOperations;
const KindOperations ModeChangeOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = modeChangeExists,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChange(n); },
    .Path = modeChangePath,
    .Delete = DeleteCEEntry,
    .Edit = EditCEEntryOf<EntryTable::ModeChange>,
    .AddChildren = AddFolderChildren<KindLetter::ModeChangeCause, KindLetter::ModeChangeEffect>,
};

// The Cause folder leaves Delete empty and is the only one of the three with a NodeImage.
extern const KindOperations ModeChangeCauseOperations;
const KindOperations ModeChangeCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = modeChangeExists,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChangeCause(n); },
    .NodeImage = modeChangeCauseImage,
    .Path = modeChangePath,
    .Edit = EditCEEntryOf<EntryTable::ModeChange>,
};

// The Effect folder has no NodeImage and no Delete.
extern const KindOperations ModeChangeEffectOperations;
const KindOperations ModeChangeEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = modeChangeExists,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChangeEffect(n); },
    .Path = modeChangePath,
    .Edit = EditCEEntryOf<EntryTable::ModeChange>,
};

} // namespace corvex
