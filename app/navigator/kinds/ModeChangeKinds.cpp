// A sensor mode change '1' and its Cause '2' and Effect '3' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectModeChange(TNetwork& network, int32_t n)
{
    return network.ModeChanges && network.ModeChanges->FindHeader(n);
}

// The Cause folder shows the mode change's operator; 60 when its header cannot be found.
int32_t modeChangeCauseImage(Navigator& navigator, int32_t n)
{
    return navigator.modeChangeHeaderAt(n)
               ? CauseFolderImage(navigator.Network().ModeChanges->HeaderBuffer.GetOperator(), false)
               : 60;
}

// The mode change's path; the header is found here (a header has no by-number read).
std::optional<std::string> modeChangePath(const ItemKeyKind& kind, TNetwork& network, int32_t n)
{
    TCEMode* modes = network.ModeChanges.get();
    if (!modes || !modes->FindHeader(n))
        return std::nullopt;
    return EntryPath(network, kind, modes->HeaderBuffer.GetName());
}

} // namespace

extern const KindOperations ModeChangeOperations;
const KindOperations ModeChangeOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectModeChange,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChange(n); },
    .Path = modeChangePath,
};

extern const KindOperations ModeChangeCauseOperations;
const KindOperations ModeChangeCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectModeChange,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChangeCause(n); },
    .NodeImage = modeChangeCauseImage,
    .Path = modeChangePath,
};

extern const KindOperations ModeChangeEffectOperations;
const KindOperations ModeChangeEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectModeChange,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModeChangeEffect(n); },
    .Path = modeChangePath,
};

} // namespace corvex
