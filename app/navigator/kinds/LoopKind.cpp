// A loop 'C'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "app/navigator/Navigator.h"
#include "causeeffect/CEAddRules.h"
#include "model/LoopOperations.h"
#include "model/PanelProtocols.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// Builds the loop's menu and toolbar state. New Device gets true for both of its flags, so it does
// not depend on the inputs. The loop-tools items Loop Manager, Move Loop To and Copy Loop Devices
// are always enabled here.
void loopCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newCommand(true, true, "&New Device...", "New|Add a new Device", 1, 8, NewTarget::NewDevice);
    // The third flag follows the content list: with zero selected rows it is false.
    r.items(DeleteOfferedOn(kind, in), false, in.SelectedListRows > 0, true);
    r.printOn();
    r.addToCE(false, true);
    r.enable("mnuCopyCE", false);
    r.enable("cmdLoopMgr", true);
    r.enable("mnuMoveLoopto", true);
    r.enable("mnuCopyLoopDevices", true);
    // The loop calculation item is only ever shown here, never hidden, and only when the panel's
    // protocol has LoopCalculation.
    if (ProtocolHas(in.PanelProtocol, &PanelProtocol::LoopCalculation))
        r.show("mnuCreateLoopCalculation", true);
    r.loopFilters(in);
    r.show("mnuLoopOperations", true);
}


// A loop takes its place from its panel: the record's node number goes to PanelPlace. A loop index
// without a record gives an empty ItemPlace.
ItemPlace loopPlace(const TNetwork& network, int32_t n)
{
    const std::optional<LoopRecord> loop = network.Nodes->Loops->at(n);
    return loop ? PanelPlace(network, loop->GetNodeNumber()) : ItemPlace{};
}

} // namespace

// Declared extern so that this namespace-scope const table has external linkage and can be named
// from other files.
extern const KindOperations LoopOperations;
const KindOperations LoopOperations = {
    .Commands = loopCommands,
    .Exists = PanelItemExistsOf<KindLetter::Loop>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listLoop(n); },
    .Place = loopPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) { return LoopPath(network, n); },
    .Delete = [](DeleteContext& context, const ItemKeyKind& kind, int32_t) {
        // A loop is never removed through Delete. The user only gets the kind's DeleteRefusal text
        // as information.
        context.Tell(MessageKind::Information, std::string(kind.DeleteRefusal));
    },
    .DeleteWithoutRecord = true,
    .OfferPalette = [](PaletteOfferContext& offer, int32_t n) { offer.OfferLoopDevices(n); },
    .ReadCEAddItem = [](const TNetwork& network, int32_t n, CEAddItem&, int64_t& value) {
        // The value is the loop index itself and is set even when the record is missing. The item
        // is never touched, and only an existing record returns true.
        value = n;
        return network.Nodes->Loops->at(n).has_value();
    },
    // A loop's devices go whole onto another loop of its panel.
    .Copy = [](LoopDeviceContext& context, const TNetwork&, int32_t n, const CopyMoveTarget& to) {
        // A negative target loop makes this a no-op.
        if (to.Loop >= 0)
            context.CopyLoopDevices(n, to.Loop);
    },
    .Move = [](LoopDeviceContext& context, const TNetwork&, int32_t n, const CopyMoveTarget& to) {
        // Same rule as Copy: a negative target loop moves nothing.
        if (to.Loop >= 0)
            context.MoveLoopDevices(n, to.Loop);
    },
    .CopyMoveLoops = EmptyLoopTargets,
    .ClearDevices = [](LoopDeviceContext& context, int32_t n) { context.ClearLoop(n); },
    .AddChildren = [](Navigator& navigator, NavigatorNode& node, int32_t n) { navigator.AddLoopDevices(node, n); },
};

} // namespace corvex
