// An I/O module 'H' and one of its channels 'I'.
#include <utility>

#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "causeeffect/CEAddRules.h"
#include "model/IOModView.h"
#include "model/IOPointView.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// Module type 7 has no settings of its own to edit.
inline constexpr int32_t ModuleTypeWithoutSettings = 7;

// New is always off. Add to Cause and Effect gets false for both of its arguments. There are no
// device operations or move and copy items, unlike for a loop device.
void moduleCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newOff();
    // The second items argument is false only for ModuleTypeWithoutSettings; every other module
    // type gets true.
    r.items(DeleteOfferedOn(kind, in), in.ModuleType != ModuleTypeWithoutSettings, false, true);
    r.printOn();
    r.addToCE(false, false);
    r.loopToolsOff(in.PanelProtocol);
}



// The columns follow a channel's direction.
std::optional<int32_t> channelDirection(TNetwork& network, int32_t n)
{
    // A channel record that can't be read gives no detail. Otherwise the channel's direction
    // becomes the column detail.
    const std::optional<IOChannelRecord> channel = network.Nodes->Modules->Channels->at(n);
    if (!channel)
        return std::nullopt;
    return channel->GetDirection();
}

// A module's key and a channel's module are the module's own number: its record number and
// value.
std::optional<std::pair<int32_t, IOModuleRecord>> moduleNumbered(const TNetwork& network, int32_t ownNumber)
{
    // RecordOfNumber maps the own number to a record. Both that mapping and the record read must
    // succeed; otherwise the result is empty.
    const TIOModule& modules = *network.Nodes->Modules;
    const std::optional<int32_t> record = modules.RecordOfNumber(ownNumber);
    std::optional<IOModuleRecord> module = record ? modules.at(*record) : std::nullopt;
    if (!module)
        return std::nullopt;
    return std::make_pair(*record, std::move(*module));
}

ItemPlace modulePlace(const TNetwork& network, int32_t ownNumber)
{
    const auto module = moduleNumbered(network, ownNumber);
    if (!module)
        return {};
    // The place's Module field gets the record number, not the module's own number.
    ItemPlace place = PanelPlace(network, module->second.GetNodeNumber());
    place.Module = module->first;
    return place;
}

ItemPlace channelPlace(const TNetwork& network, int32_t n)
{
    const std::optional<IOChannelRecord> channel = network.Nodes->Modules->Channels->at(n);
    // A channel stores its module's own number, so the module is found through moduleNumbered. A
    // channel that can't be read gives an empty place.
    return channel ? modulePlace(network, channel->GetModuleNumber()) : ItemPlace{};
}

// "Site\\Panel\\Module\\", and the channel's number after it for a channel.
std::optional<std::string> modulePath(TNetwork& network, int32_t ownNumber, const std::string& channel)
{
    // The path is the panel path, then the module name, a backslash and the channel part. For
    // example, channel 3 gives "...\\Name\\03". A module or panel that can't be found gives no
    // path.
    const auto module = moduleNumbered(network, ownNumber);
    const std::optional<std::string> panel = module ? PanelPath(network, module->second.GetNodeNumber()) : std::nullopt;
    if (!panel)
        return std::nullopt;
    return *panel + module->second.GetModuleName() + "\\" + channel;
}

std::optional<std::string> channelPath(const ItemKeyKind&, TNetwork& network, int32_t n)
{
    const std::optional<IOChannelRecord> channel = network.Nodes->Modules->Channels->at(n);
    if (!channel)
        return std::nullopt;
    return modulePath(network, channel->GetModuleNumber(), contentlist::zeroPadded(channel->GetChannelNumber(), 2));
}

// A module's channels, captioned by the module's type and I/O address.
void addModuleChannels(Navigator& navigator, NavigatorNode& node, int32_t n)
{
    // The module is read with n as its record, and the channels come from OfModule(n). Each
    // channel node is captioned with the module's type and I/O address. A module that can't be
    // read adds nothing.
    TIOModule& modules = *navigator.Network().Nodes->Modules;
    const std::optional<IOModuleRecord> module = modules.at(n);
    if (!module)
        return;
    for (const int32_t channel : modules.Channels->OfModule(n))
        navigator.AddIOChannelNode(&node, channel, module->GetModuleType(), module->GetIOAddress());
}

} // namespace

extern const KindOperations IOModuleOperations;
// The key's number is the module's own number for Place and Path. Where-used searches the module's
// channels, and the report uses the module header. There is no ReadCEAddItem, so only the channels
// carry cause-and-effect data.
const KindOperations IOModuleOperations = {
    .Commands = moduleCommands,
    .Exists = PanelItemExistsOf<KindLetter::IOModule>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listIOModule(n); },
    .Place = modulePlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) { return modulePath(network, n, ""); },
    .Delete = [](DeleteContext& context, const ItemKeyKind&, int32_t n) { context.DeleteIOModule(n); },
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditIOModule(key, record, ownerKey);
    },
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string& targetKey,
                          const std::string& targetIndex) { context.AddIOModule(key, targetKey, targetIndex); },
    .SearchWhereUsed = [](WhereUsedParts& search, int32_t n) { search.SearchModuleChannels(n); },
    .AddChildren = addModuleChannels,
};

extern const KindOperations IOChannelOperations;
const KindOperations IOChannelOperations = {
    .Commands = IOPointCommands,
    .Exists = PanelItemExistsOf<KindLetter::IOChannel>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listIOChannel(n); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool details) {
        // The details flag is passed on to the channel row, unlike device rows, which ignore it.
        lister.AddIOChannelRow(record, details);
    },
    .ColumnDetail = channelDirection,
    .Place = channelPlace,
    .Path = channelPath,
    .TakeNotesText = [](TNetwork& network, int32_t n, const std::string& text) {
        // The channel is renamed only when both the module table and its channel table exist. The
        // answer is false either way.
        if (network.Nodes->Modules && network.Nodes->Modules->Channels)
            RetextRecord(*network.Nodes->Modules->Channels, n,
                         [&](RecordBuffer& bytes) { IOChannelSetters::SetChannelName(bytes, text); });
        return false;
    },
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditIOChannel(key, record, ownerKey);
    },
    .ReadCEAddItem = [](const TNetwork& network, int32_t n, CEAddItem& item, int64_t& value) {
        // Output is set for any direction that isn't 0, and the value gets the channel's record
        // number. Unlike a loop point, no catalog type or kind is set.
        const std::optional<IOChannelRecord> channel = network.Nodes->Modules->Channels->at(n);
        if (!channel)
            return false;
        item.Output = channel->GetDirection() != 0;
        item.Function = channel->GetInputAction();
        value = n;
        return true;
    },
};

} // namespace corvex
