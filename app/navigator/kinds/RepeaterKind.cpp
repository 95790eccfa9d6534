// A repeater channel 'r' (single-panel projects).
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

void repeaterCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.editAndPrintOnly(DeleteOfferedOn(kind, in));
}

// A repeater is a channel of its panel's first module: the channel names its module.

// Delete takes the repeater off its channel: not fitted, its name cleared; the node goes.
void clearRepeater(DeleteContext& context, const ItemKeyKind&, int32_t channel)
{
    if (!PanelTablesOpen(context.Network()))
        return;
    TIOChannel& channels = *context.Network().Nodes->Modules->Channels;
    std::optional<IOChannelRecord> staged = channels.at(channel);
    if (!staged || staged->GetRepeaterFitted() == 0)
        return;
    IOChannelSetters::SetRepeaterFitted(staged->Edit(), 0);
    IOChannelSetters::SetChannelName(staged->Edit(), "");
    if (!channels.Write(channel, *staged)) {
        context.ShowWriteError();
        return;
    }
    context.RemoveNode();
    context.MarkModified();
}

} // namespace

extern const KindOperations RepeaterOperations;
const KindOperations RepeaterOperations = {
    .Commands = repeaterCommands,
    .Exists = PanelItemExistsOf<KindLetter::Repeater>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listRepeater(n); },
    .Delete = clearRepeater,
    .Edit = [](EditContext& context, const std::string& key, int32_t, const std::string& ownerKey) {
        context.EditRepeater(key, ownerKey);
    },
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string& targetKey,
                          const std::string& targetIndex) {
        context.AddRepeaterFromPalette(key, targetKey, targetIndex);
    },
};

} // namespace corvex
