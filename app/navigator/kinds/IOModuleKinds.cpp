// An I/O module 'H' and one of its channels 'I'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/IOPointTable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// Module type 7 has no settings of its own to edit.
inline constexpr int32_t ModuleTypeWithoutSettings = 7;

void moduleCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newOff();
    r.items(DeleteOfferedOn(kind, in), in.ModuleType != ModuleTypeWithoutSettings, false, true);
    r.printOn();
    r.addToCE(false, false);
    r.loopToolsOff(in.PanelProtocol);
}

bool selectModule(TNetwork& network, int32_t ownNumber)
{
    if (!PanelTablesOpen(network))
        return false;
    TNetNode& nodes = *network.Nodes;
    return nodes.Modules->FindByNumber(ownNumber) && nodes.Read(nodes.Modules->GetNodeNumber());
}

bool selectChannel(TNetwork& network, int32_t n)
{
    if (!PanelTablesOpen(network))
        return false;
    TNetNode& nodes = *network.Nodes;
    TIOModule& modules = *nodes.Modules;
    return modules.Channels->Read(n) && modules.FindByNumber(modules.Channels->GetModuleNumber())
           && nodes.Read(modules.GetNodeNumber());
}

// The columns follow a channel's direction.
std::optional<int32_t> channelDirection(TNetwork& network, int32_t n)
{
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    if (!channels.Read(n))
        return std::nullopt;
    return channels.GetDirection();
}

} // namespace

extern const KindOperations IOModuleOperations;
const KindOperations IOModuleOperations = {
    .Commands = moduleCommands,
    .Select = selectModule,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listIOModule(n); },
};

extern const KindOperations IOChannelOperations;
const KindOperations IOChannelOperations = {
    .Commands = IOPointCommands,
    .Select = selectChannel,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listIOChannel(n); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool details) {
        lister.AddIOChannelRow(record, details);
    },
    .ColumnDetail = channelDirection,
};

} // namespace corvex
