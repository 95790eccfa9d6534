// A panel's own inputs and outputs: the panel I/O folder 'o' and one of its points 'p'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "causeeffect/CEAddRules.h"
#include "app/navigator/Navigator.h"
#include "model/LIOView.h"
#include "model/PanelProtocols.h"
#include "model/FixedLabels.h"
#include "model/ProjectKind.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// Commands for the panel I/O folder: New is turned off.
void panelIOFolderCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newOff();
    // Example: a Lite project with a non-Vireo panel gets false. A Lite multi-panel project with a
    // Vireo panel whose protocol lacks WithoutLoops gets true.
    const bool edit = (!in.Lite || in.VireoPanel) && !in.SinglePanel
                      && !ProtocolHas(in.PanelProtocol, &PanelProtocol::WithoutLoops);
    // Delete follows DeleteOfferedOn, the second flag is the edit rule above, and the third is
    // always false.
    r.items(DeleteOfferedOn(kind, in), edit, false, true);
    r.printOn();
    r.addToCE(false, false);
    // The loop tools are turned off according to the panel's protocol.
    r.loopToolsOff(in.PanelProtocol);
}


// An output, an input, or one of the two channel types with a picture of their own.
int32_t panelIOPointImage(Navigator& navigator, int32_t n)
{
    // With no record the image is 0.
    const std::optional<LocalIORecord> point = navigator.Network().Nodes->LocalIO->at(n);
    if (!point)
        return 0;
    // Any nonzero direction counts as an output, so the channel type is read only when the
    // direction is 0.
    if (point->GetDirection() != 0)
        return 38;
    return IsFunctionInputChannel(point->GetLioChannelType()) ? 69 : 39;
}

// A point's place is the panel named by its record's node number. A missing record gives an empty
// ItemPlace.
ItemPlace panelIOPointPlace(const TNetwork& network, int32_t n)
{
    const std::optional<LocalIORecord> point = network.Nodes->LocalIO->at(n);
    return point ? PanelPlace(network, point->GetNodeNumber()) : ItemPlace{};
}

// The folder and its points share the folder's path.
std::optional<std::string> panelIOPath(const TNetwork& network, int32_t panel)
{
    // Without a panel path there is no folder path.
    const std::optional<std::string> path = PanelPath(network, panel);
    if (!path)
        return std::nullopt;
    // The folder name is chosen per project: single-panel projects use "Local Outputs\\" and
    // others use "Panel I/O\\".
    return *path + (network.SinglePanelProject() ? "Local Outputs\\" : "Panel I/O\\");
}

} // namespace

// For the folder, n is the panel number; it goes straight to PanelPlace and panelIOPath.
extern const KindOperations PanelIOFolderOperations;
const KindOperations PanelIOFolderOperations = {
    .Commands = panelIOFolderCommands,
    .Exists = PanelItemExistsOf<KindLetter::PanelIOFolder>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listLocalIOFolder(n); },
    .Place = PanelPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) { return panelIOPath(network, n); },
    .Edit = [](EditContext& context, const std::string&, int32_t record, const std::string&) {
        // Edit opens the panel's I/O by record; the key and the owner key are not used.
        context.EditPanelIO(record);
    },
};

// For a point, n is a LocalIO record index, and the panel is found through the record.
extern const KindOperations PanelIOPointOperations;
const KindOperations PanelIOPointOperations = {
    .Commands = IOPointCommands,
    .Exists = PanelItemExistsOf<KindLetter::PanelIOPoint>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listLocalIOPoint(n); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool details) {
        lister.AddLocalIORow(record, details);
    },
    .NodeImage = panelIOPointImage,
    .Place = panelIOPointPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) -> std::optional<std::string> {
        // The point uses its panel's folder path. A point without a record, or with an empty panel
        // in its place, has no path.
        const ItemPlace place = panelIOPointPlace(network, n);
        return place.Panel ? panelIOPath(network, *place.Panel) : std::nullopt;
    },
    .TakeNotesText = [](TNetwork& network, int32_t n, const std::string& text) {
        // Text is written only when the LocalIO table exists. The result is false either way.
        if (network.Nodes->LocalIO)
            RetextRecord(*network.Nodes->LocalIO, n, [&](RecordBuffer& bytes) { LocalIOSetters::SetLioText(bytes, text); });
        return false;
    },
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditPanelIOPoint(key, record, ownerKey);
    },
    .ReadCEAddItem = [](const TNetwork& network, int32_t n, CEAddItem& item, int64_t& value) {
        // A missing record returns false and leaves the item and the value untouched.
        const std::optional<LocalIORecord> point = network.Nodes->LocalIO->at(n);
        if (!point)
            return false;
        // Any nonzero direction marks the point as an output.
        item.Output = point->GetDirection() != 0;
        item.Function = point->GetInputAction();
        value = n;
        return true;
    },
};

} // namespace corvex
