// The site (root) node 'A'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"

namespace corvex {

namespace {

// Commands for the root. Only the New Panel command depends on the inputs.
void siteCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    // Example: a Lite project with no panel yet gets true; once it has a panel it gets false. A
    // multi-panel, non-Lite project always gets true.
    const bool panelAllowed = (!in.SinglePanel && !in.Lite) || !in.NetworkHasPanel;
    // The first flag is always true. The second flag and actNewPanel both follow panelAllowed.
    r.newCommand(true, panelAllowed, "&New Panel...", "New|Add a new Panel", 0, 7, NewTarget::NewPanel);
    r.enable("actNewPanel", panelAllowed);
    // New Device, I/O Module and Cause & Effect are disabled at the root.
    r.enable("actNewDevice", false);
    r.enable("actNewIOModule", false);
    r.enable("actNewCE", false);
    r.items(DeleteOfferedOn(kind, in), true, false, true);
    r.printOn();
    r.addToCE(false, false);
    r.enable("mnuCopyCE", false);
    r.enable("mnuCreateEmulator", false);
    r.enable("cmdLoopMgr", false);
    r.show("mnuCreateLoopCalculation", false);
}

} // namespace

// The site has no Exists and lists without a record. List, Path, Edit and OfferPalette all ignore
// n.
extern const KindOperations SiteOperations;
const KindOperations SiteOperations = {
    .Commands = siteCommands,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listSite(); },
    .ListWithoutRecord = true,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t) -> std::optional<std::string> {
        return SitePath(network);
    },
    .Edit = [](EditContext& context, const std::string&, int32_t, const std::string&) { context.EditSite(); },
    .OfferPalette = [](PaletteOfferContext& offer, int32_t) { offer.OfferPanels(); },
};

} // namespace corvex
