// A repeater channel 'r' (single-panel projects).
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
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

// The repeater channels hang from the current panel's first module.
bool selectRepeater(TNetwork& network, int32_t n)
{
    if (!PanelTablesOpen(network))
        return false;
    TNetNode& nodes = *network.Nodes;
    return nodes.Modules->FindFirst(nodes.CurrentRecord()) && nodes.Modules->Channels->Read(n);
}

} // namespace

extern const KindOperations RepeaterOperations;
const KindOperations RepeaterOperations = {
    .Commands = repeaterCommands,
    .Select = selectRepeater,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listRepeater(); },
};

} // namespace corvex
