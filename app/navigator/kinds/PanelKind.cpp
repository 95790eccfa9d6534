// A panel 'B'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "app/items/AddItems.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// Builds the panel's commands; the Delete decision is worked out once and used in both branches
// below.
void panelCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    const bool deletable = DeleteOfferedOn(kind, in);
    // A display-only panel (repeater or annunciator) has no loops and no modules to add.
    if (ProtocolHas(in.PanelProtocol, &PanelProtocol::DisplayOnly)) {
        // A display-only panel stops here, so none of the New, module or loop-calculation setup
        // below applies to it.
        r.editAndPrintOnly(deletable);
        r.enable("cmdZones", true);
        r.show("mnuPanelOperations", true);
        return;
    }
    // A module count equal to MaxIOModulesBeforeNew still counts as room; only a larger count
    // turns New off.
    const bool room = in.PanelIOModuleCount <= MaxIOModulesBeforeNew;
    // In a single-panel project New adds a repeater; otherwise it adds an I/O module. Both use the
    // same room rule.
    if (in.SinglePanel)
        r.newCommand(room, room, "New Repeater", "New|Add Repeater", 25, 19, NewTarget::NewRepeater);
    else
        r.newCommand(room, room, "&New I/O Module...", "New|Add a new I/O Module", 2, 9, NewTarget::NewIOModule);
    // The second New item is shown exactly when there is room.
    r.show("New2", room);
    if (room)
        r.enable("mnuPopEditSettings", true);
    // This override must follow the New setup above: a Lite project with a Vireo panel loses
    // cmdNew and New2 even when there is room.
    if (in.Lite && in.VireoPanel) {
        r.enable("cmdNew", false);
        r.show("New2", false);
    }
    r.enable("actNewCE", false);
    r.items(deletable, true, false, true);
    // These five commands are enabled together in every panel that is not display-only.
    static const char* const On[] = {"cmdPrint", "cmdZones", "mnuPrint", "mnuPLEFile", "mnuCreateEmulator"};
    r.enableAll(On, true);
    r.addToCE(false, false);
    r.enable("mnuCopyCE", false);
    // The loop manager is enabled only while the content list has rows selected.
    r.enable("cmdLoopMgr", in.SelectedListRows > 0);
    // A panel with LoopCalculation also shows the calculation-file item, which the loop's commands
    // do not.
    if (ProtocolHas(in.PanelProtocol, &PanelProtocol::LoopCalculation)) {
        r.show("mnuCreateLoopCalculation", true);
        r.show("mnuCreateLoopCalculationFile", true);
    }
    r.show("mnuPanelOperations", true);
}

// A panel's children: its loops (up to its loop count), modem, dialer, panel I/O and I/O modules;
// a single panel shows its first module's repeater channels in place of modules. A
// display-only panel has only its modem and dialer.
void AddPanelChildren(Navigator& navigator, NavigatorNode& node, int32_t panel)
{
    // The panel table is reached through Nodes without a check.
    TNetNode& nodes = *navigator.Network().Nodes;
    const std::optional<NodeRecord> record = nodes.at(panel);
    // With no panel record the node gets no children.
    if (!record)
        return;
    // One flag gates the loops, the panel I/O and the modules. The modem and the dialer are added
    // either way.
    const bool loops = !ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly);
    if (loops) {
        // A loop count of 0 or less sets no limit. With a count of 2 and three loops from
        // PanelLoops, only the first two in that order are added.
        const int32_t loopCount = record->GetLoopCount();
        int32_t added = 0;
        for (const int32_t loop : navigator.PanelLoops(panel)) {
            navigator.AddLoopNode(&node, loop, navigator.Options().QuickLoad);
            ++added;
            if (loopCount > 0 && added >= loopCount)
                break;
        }
    }
    // Only a value of exactly 1 adds the node, which matches removeModem's 0.
    if (record->GetModemFitted() == 1)
        navigator.AddModemNode(&node, panel);
    if (record->GetDialerFitted() == 1)
        navigator.AddDialerNode(&node, panel);
    if (!loops)
        return;
    // A failed panel I/O node is reported, but the I/O modules are still added afterwards.
    if (!navigator.AddPanelIONode(&node, panel)) {
        navigator.ReportError("Error! The panel I/O records of panel "
                              + contentlist::zeroPadded(record->GetNetworkAddress(), 2) + " - "
                              + record->GetName() + " are damaged.\rThe panel is shown without its panel I/O.");
    }
    TIOModule& modules = *nodes.Modules;
    const std::vector<int32_t> panelModules = modules.OfNode(panel);
    // In a multi-panel project each module of the panel gets a node. A single panel with no
    // modules adds nothing here.
    if (!navigator.SinglePanel()) {
        for (const int32_t module : panelModules)
            navigator.AddIOModuleNode(&node, module);
    } else if (!panelModules.empty()) {
        // A single panel's repeaters are the channels of its first module.
        for (const int32_t channel : modules.Channels->OfModule(panelModules.front()))
            navigator.AddRepeaterNode(&node, channel);
    }
}

} // namespace

extern const KindOperations PanelOperations;
const KindOperations PanelOperations = {
    .Commands = panelCommands,
    .Exists = PanelItemExistsOf<KindLetter::Panel>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listPanel(n); },
    .Place = PanelPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) { return PanelPath(network, n); },
    .Delete = [](DeleteContext& context, const ItemKeyKind&, int32_t n) { context.DeletePanel(n); },
    .TakeNotesText = [](TNetwork& network, int32_t n, const std::string& text) {
        // Notes text goes into the panel record's location text. The result is false.
        RetextRecord(*network.Nodes, n, [&](RecordBuffer& bytes) { NodeSetters::SetLocationText(bytes, text); });
        return false;
    },
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditPanel(key, record, ownerKey);
    },
    // A palette entry of a Vireo panel ends in "N" ("!BH2N").
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string&,
                          const std::string&) {
        // A key that does not parse counts as not Vireo, and the last argument to AddPanel is
        // always false.
        const std::optional<PanelKey> parsed = ParsePanelKey(key);
        context.AddPanel(key, parsed && parsed->Vireo, false);
    },
    .OfferPalette = [](PaletteOfferContext& offer, int32_t n) { offer.OfferPanelItems(n); },
    .AddChildren = AddPanelChildren,
};

} // namespace corvex
