/*
 * Works out what the item palette offers for the navigator's selection, and answers the palette's
 * tip and drop questions. OfferForSelection finds the selected key's kind operations and hands
 * them an Offers object; its callbacks send each request to offerSite, offerPanel, offerLoop or
 * offerDevice. Each of these appends to one PaletteOffer and sets its window flags. Loop and
 * base-sounder offers are chosen by the panel's protocol letter through the LoopOffers table, and
 * 'A' loops are filled by FillPalette from the filter state. The finished entries are sorted by
 * caption.
 */
#include "app/items/Palette.h"

#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/ItemOwners.h"
#include "model/FixedLabels.h"
#include "model/IOModuleTypes.h"
#include "model/ProjectKind.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"

#include <algorithm>
#include <optional>
#include <cctype>

namespace corvex {

namespace {

// FillPalette skips this inclusive range of catalog indices when excludeXPander is set, so both
// ends are dropped: nine indices in all.
constexpr int32_t XPanderFirst = 116;
constexpr int32_t XPanderLast = 124;

// Works on a copy, byte by byte. The cast to unsigned char keeps bytes above 127 from reaching
// std::tolower as negative values.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The module type is written in decimal after the module kind letter; type 5, for example, becomes
// PaletteKey(KindLetter::IOModule, "5").
std::string moduleEntryKey(int32_t moduleType)
{
    return PaletteKey(KindLetter::IOModule, std::to_string(moduleType));
}

// The Ostara base sounder's entry: a device key of that panel's catalog, which adds to a sensor
// rather than to a loop.
std::string baseSounderEntryKey()
{
    // Matches the key that deviceEntry('H', 7) builds, because deviceEntry writes the letter
    // followed by the decimal index.
    return PaletteKey(KindLetter::Device, "H7");
}

// The caption and image come from the catalog template. The key joins the caller's letter to the
// index, so ('A', 79) gives the device key "A79" whatever protocol the template carries.
PaletteEntry deviceEntry(char letter, int32_t index)
{
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
    return {tmpl.Name, tmpl.ImageIndex, PaletteKey(KindLetter::Device, std::string(1, letter) + std::to_string(index))};
}

// In single-panel projects, only the two panel types are offered, and only while no live panel
// exists. Other projects get the three 'U' panels when Zephra is set, and the two repeaters plus
// the repeater module when not Lite.
void offerSite(const TNetNode& nodes, std::vector<PaletteEntry>& out)
{
    const ProjectKind& kind = nodes.Kind();
    const bool single = kind.SinglePanel;
    const bool hasPanel = !nodes.LivePanels().empty();
    if (single) {
        if (!hasPanel) {
            out.push_back({"Apollo Panel", 69, PaletteKey(KindLetter::Panel, "A1")});
            out.push_back({"Ostara Panel", 69, PaletteKey(KindLetter::Panel, "H1")});
        }
        return;
    }
    if (kind.Zephra) {
        out.push_back({"Zarvon Rorez 2 Loop", 55, PaletteKey(KindLetter::Panel, "U2")});
        out.push_back({"Zarvon Rorez 4 Loop", 56, PaletteKey(KindLetter::Panel, "U4")});
        out.push_back({"Zarvon Vireo Rorez", 55, PaletteKey(KindLetter::Panel, "U1N")});
    }
    if (!kind.Lite) {
        out.push_back({RepeaterPanelName(), 57, PaletteKey(KindLetter::Panel, "0")});
        out.push_back({"Zarvon Vantor Repeater (3 or 6 button)", 58, PaletteKey(KindLetter::Panel, "L")});
    }
    // clear empties the whole caller-owned vector, including the Zephra entries pushed above. A
    // Lite project that already has a live panel therefore gets nothing here, since both non-Lite
    // pushes are skipped.
    if (hasPanel && kind.Lite)
        out.clear();
    if (!kind.Lite)
        out.push_back({CaddelRepeaterLabel(), 78, moduleEntryKey(RepeaterModuleType)});
}

// Nothing is offered for an unreadable panel or a display-only protocol. A single-panel project
// gets only the Repeater entry, and its return comes before the protocol check.
void offerPanel(TNetNode& nodes, int32_t panel, std::vector<PaletteEntry>& out)
{
    const std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return;
    if (nodes.Kind().SinglePanel) {
        out.push_back({"Repeater", 58, PaletteKey(KindLetter::Repeater)});
        return;
    }
    if (ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly))
        return;
    const bool liteVireo = nodes.Kind().Lite && record->IsVireoPanel();
    // The cap at 32 makes the test below mean "room left". With 31 modules the six module entries
    // are offered; with 32 or more they are left out.
    const std::size_t modules = std::min<std::size_t>(nodes.Modules->OfNode(panel).size(), 32);
    if (!liteVireo && modules < 32) {
        out.push_back({"I/O Module", 59, moduleEntryKey(PlainModuleType)});
        out.push_back({"I/O Sounder Board", 67, moduleEntryKey(SounderBoardModuleType)});
        out.push_back({"I/O Relay Board", 68, moduleEntryKey(RelayBoardModuleType)});
        out.push_back({"I/O Zone Board", 70, moduleEntryKey(ZoneBoardModuleType)});
        out.push_back({"Mimic 08 Zone", 66, moduleEntryKey(Mimic8ModuleType)});
        out.push_back({"Mimic 16 Zone", 66, moduleEntryKey(Mimic16ModuleType)});
    }
    // The Modem entry appears only while the panel reports no modem fitted, so a second modem is
    // never offered.
    if (record->GetModemFitted() == 0)
        out.push_back({"Modem", 60, PaletteKey(KindLetter::Modem)});
}

// The live panel a live loop stands on.
std::optional<NodeRecord> panelOfLoop(const TNetNode& nodes, int32_t loop)
{
    // This is nullopt for an unreadable or deleted loop; the panel lookup itself can still return
    // nullopt.
    const std::optional<LoopRecord> record = nodes.Loops->at(loop);
    if (!record || record->IsDeleted())
        return std::nullopt;
    return nodes.at(record->GetNodeNumber());
}

// What the palette offers on a loop of each loop protocol, and on a device of it without a base
// sounder (the base sounders it can carry), by the protocol's letter.

void offerOstaraLoop(const NodeRecord& panel, const ProjectKind& kind, const PaletteState&, PaletteOffer& offer)
{
    // For single-panel projects, and for Lite projects on panels other than Vireo panels,
    // templates in the VireoOnlyOstara code set and the "DEXU" short name are dropped. Only
    // templates of this panel's protocol with OtherMarket 0 are considered.
    const bool trimmed = kind.SinglePanel || (kind.Lite && !panel.IsVireoPanel());
    for (int32_t index = 0; index < DeviceTemplateCount; ++index) {
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        if (tmpl.Protocol != panel.GetProtocol() || tmpl.OtherMarket != 0)
            continue;
        if (trimmed && (InCodeSet(CodeSet::VireoOnlyOstara, tmpl.DeviceCode) || tmpl.ShortName == "DEXU"))
            continue;
        offer.Entries.push_back(deviceEntry(panel.GetProtocol(), index));
    }
}

// The filter panel is always shown. With the XPander filter down, no entries are added and
// RunXPander hands the filling to the window's handler; otherwise every template of this protocol
// outside the Wireless code set is offered.
void offerRorezLoop(const NodeRecord& panel, const ProjectKind&, const PaletteState& state, PaletteOffer& offer)
{
    offer.ShowFilterPanel = true;
    if (state.Filters.XPander) {
        offer.RunXPander = true;
        return;
    }
    for (int32_t index = 0; index < DeviceTemplateCount; ++index) {
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        if (tmpl.Protocol != panel.GetProtocol() || InCodeSet(CodeSet::Wireless, tmpl.DeviceCode))
            continue;
        offer.Entries.push_back(deviceEntry(panel.GetProtocol(), index));
    }
}

void offerApolloLoop(const NodeRecord& panel, const ProjectKind& kind, const PaletteState& state, PaletteOffer& offer)
{
    offer.ShowFilterPanel = true;
    // The slide is started only when the filter panel was not already slid in, so reselecting an
    // 'A' loop does not replay it.
    offer.StartSlide = !state.SlideIn;
    const bool excludeXPander = kind.SinglePanel || (kind.Lite && !panel.IsVireoPanel());
    // This assigns rather than appends, so it replaces any entries already in the offer.
    // PressDiscovery is written through the pointer.
    offer.Entries = FillPalette(state.Filters, excludeXPander, &offer.PressDiscovery);
}

void offerOstaraSounders(const ProjectKind& kind, int32_t type, std::vector<PaletteEntry>& out)
{
    // Only template 7 is checked against the host type, and templates 112 and 113 ride on that
    // same answer.
    if (!CanCarryBaseSounder(7, type))
        return;
    out.push_back(deviceEntry('H', 7));
    if (!kind.SinglePanel) {
        PaletteEntry second = deviceEntry('H', 112);
        // The second sounder is shown with template 7's image instead of its own.
        second.Image = GetDeviceTemplate(7).ImageIndex;
        out.push_back(second);
        out.push_back(deviceEntry('H', 113));
    }
}

void offerRorezSounders(const ProjectKind&, int32_t type, std::vector<PaletteEntry>& out)
{
    if (CanCarryBaseSounder(101, type))
        out.push_back(deviceEntry('U', 101));
}

void offerApolloSounders(const ProjectKind&, int32_t type, std::vector<PaletteEntry>& out)
{
    // A host of family 4 is checked against sounder 78 and any other family against 74; a family-2
    // host, for example, can only be offered template 74.
    const int32_t sounder = GetDeviceTemplate(type).Family == 4 ? 78 : 74;
    if (CanCarryBaseSounder(sounder, type))
        out.push_back(deviceEntry('A', sounder));
}

// Each row pairs a loop protocol letter with the function that fills its loops and the one that
// offers base sounders for its devices.
struct ProtocolOffers {
    char Letter;
    void (*Loop)(const NodeRecord& panel, const ProjectKind& kind, const PaletteState& state, PaletteOffer& offer);
    void (*BaseSounders)(const ProjectKind& kind, int32_t hostType, std::vector<PaletteEntry>& out);
};

constexpr ProtocolOffers LoopOffers[] = {
    {'H', offerOstaraLoop, offerOstaraSounders},
    {'U', offerRorezLoop, offerRorezSounders},
    {'A', offerApolloLoop, offerApolloSounders},
};

// This is a linear search that returns the first row with the letter. It yields nullptr for
// unlisted letters, including '\0'.
const ProtocolOffers* offersOf(char letter)
{
    for (const ProtocolOffers& offers : LoopOffers)
        if (offers.Letter == letter)
            return &offers;
    return nullptr;
}

void offerLoop(const TNetNode& nodes, int32_t loop, const PaletteState& state, PaletteOffer& offer)
{
    const std::optional<NodeRecord> panel = panelOfLoop(nodes, loop);
    if (!panel)
        return;
    // Repeat items are shown for any loop on a readable panel, even when the protocol has no row
    // in LoopOffers.
    offer.ShowRepeatItems = true;
    if (const ProtocolOffers* offers = offersOf(panel->GetProtocol()))
        offers->Loop(*panel, nodes.Kind(), state, offer);
    else
        offer.ClearSlideIn = true;
}

// Nothing is offered for an unreadable device or one that already has a base sounder. The device's
// catalog type is passed as the host type so the protocol's function can check whether it can
// carry one.
void offerDevice(const TNetNode& nodes, int32_t device, std::vector<PaletteEntry>& out)
{
    const std::optional<DeviceRef> record = nodes.Loops->Devices->at(device);
    if (!record || record->GetHasBaseSounder())
        return;
    const std::optional<NodeRecord> panel = panelOfLoop(nodes, record->GetLoopRecord());
    if (!panel)
        return;
    if (const ProtocolOffers* offers = offersOf(panel->GetProtocol()))
        offers->BaseSounders(nodes.Kind(), record->GetCatalogType(), out);
}

// The offers of the selected node's kind, into the offer being made.
class Offers final : public PaletteOfferContext {
public:
    // It holds references only, so it must not outlive the nodes, state and offer it was given.
    // Each callback ignores a negative number, which OfferForSelection passes when the key has no
    // usable record.
    Offers(TNetNode& nodes, const PaletteState& state, PaletteOffer& offer)
        : m_nodes(nodes), m_state(state), m_offer(offer)
    {
    }
    void OfferPanels() override { offerSite(m_nodes, m_offer.Entries); }
    void OfferPanelItems(int32_t panel) override
    {
        if (panel >= 0)
            offerPanel(m_nodes, panel, m_offer.Entries);
    }
    void OfferLoopDevices(int32_t loop) override
    {
        if (loop >= 0)
            offerLoop(m_nodes, loop, m_state, m_offer);
    }
    void OfferBaseSounders(int32_t device) override
    {
        if (device >= 0)
            offerDevice(m_nodes, device, m_offer.Entries);
    }
    void OfferNewEntries() override
    {
        // The entry kinds are offered only while at least one live panel exists; test mode is
        // further left out of single-panel projects.
        if (m_nodes.LivePanels().empty())
            return;
        m_offer.Entries.push_back({std::string(EntryName(KindLetter::Action)), 63, PaletteKey(KindLetter::Action)});
        m_offer.Entries.push_back({std::string(EntryName(KindLetter::Disablement)), 64, PaletteKey(KindLetter::Disablement)});
        if (!m_nodes.Kind().SinglePanel)
            m_offer.Entries.push_back({std::string(EntryName(KindLetter::TestMode)), 65, PaletteKey(KindLetter::TestMode)});
    }

private:
    TNetNode& m_nodes;
    const PaletteState& m_state;
    PaletteOffer& m_offer;
};

} // namespace

std::vector<PaletteEntry> FillPalette(PaletteFilters filters, bool excludeXPander, bool* pressDiscovery)
{
    // pressDiscovery is cleared first, so the caller sees true only when Discovery was taken by
    // default below.
    if (pressDiscovery)
        *pressDiscovery = false;
    // With all six filters false, Discovery is switched on. Setting only Status therefore shows no
    // family, and the result holds just the template 79 entry.
    if (filters == PaletteFilters{}) {
        filters.Discovery = true;
        if (pressDiscovery)
            *pressDiscovery = true;
    }
    std::vector<PaletteEntry> entries;
    for (int32_t index = 0; index < DeviceTemplateCount; ++index) {
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        if (tmpl.OtherMarket != 0)
            continue;
        if (excludeXPander && index >= XPanderFirst && index <= XPanderLast)
            continue;
        // Families 1, 2, 3, 4 and 7 map to the Discovery, XP95, S90, XPlorer and XPander filters;
        // templates of any other family are never shown.
        const bool shown = (tmpl.Family == 1 && filters.Discovery) || (tmpl.Family == 2 && filters.XP95)
                           || (tmpl.Family == 3 && filters.S90) || (tmpl.Family == 4 && filters.XPlorer)
                           || (tmpl.Family == 7 && filters.XPander);
        if (shown)
            entries.push_back(deviceEntry('A', index));
    }
    // Template 79 is added without the OtherMarket or excludeXPander checks applied in the loop.
    if (filters.Status)
        entries.push_back(deviceEntry('A', 79));
    SortPalette(entries);
    return entries;
}

std::optional<NodeRecord> PanelOfSelection(const TNetwork& network, const std::string& selectedKey)
{
    if (!network.Nodes || !network.Nodes->IsOpen())
        return std::nullopt;
    const int64_t record = ItemKeyRecord(selectedKey);
    // A key without a number gives a negative record. Values past INT32_MAX are refused before the
    // narrowing cast below.
    if (record < 0 || record > INT32_MAX)
        return std::nullopt;
    const std::optional<ItemOwners> owners =
        OwnersOfItem(*network.Nodes, ItemKeyLetter(selectedKey), static_cast<int32_t>(record));
    return owners ? network.Nodes->at(owners->Panel) : std::nullopt;
}

char PanelLetterOfSelection(const TNetwork& network, const std::string& selectedKey)
{
    const std::optional<NodeRecord> panel = PanelOfSelection(network, selectedKey);
    return panel ? panel->GetProtocol() : '\0';
}

std::vector<PaletteEntry> FillWirelessPalette(char panelLetter)
{
    std::vector<PaletteEntry> entries;
    // The list is empty only when the letter names a known protocol whose WirelessPalette is
    // false; an unknown letter, including '\0', still gets the full list.
    if (const PanelProtocol* protocol = FindPanelProtocol(panelLetter); protocol && !protocol->WirelessPalette)
        return entries;
    for (int32_t index = 0; index < DeviceTemplateCount; ++index) {
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        // Exclusion by type set tests the catalog index, while the wireless test uses the
        // template's device code. Keys always use 'A' whatever panelLetter is.
        if (tmpl.OtherMarket != 0 || InTypeSet(TypeSet::NotOnWirelessPalette, index)
            || !InCodeSet(CodeSet::Wireless, tmpl.DeviceCode))
            continue;
        entries.push_back(deviceEntry('A', index));
    }
    SortPalette(entries);
    return entries;
}

void SortPalette(std::vector<PaletteEntry>& entries)
{
    // The stable sort keeps catalog order among captions that differ only in case. Each comparison
    // lowers copies of both captions.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PaletteEntry& a, const PaletteEntry& b) { return lower(a.Caption) < lower(b.Caption); });
}

PaletteOffer OfferForSelection(TNetwork& network, const std::string& selectedKey, const PaletteState& state)
{
    PaletteOffer offer;
    if (!IsLoopKey(selectedKey))
        offer.ClearSlideIn = true;
    if (!network.Nodes || !network.Nodes->IsOpen())
        return offer;
    TNetNode& nodes = *network.Nodes;
    const int64_t record = ItemKeyRecord(selectedKey);
    const bool validRecord = record >= 0 && record <= INT32_MAX;
    Offers offers(nodes, state, offer);
    const KindOperations* operations = OperationsOf(ItemKeyLetter(selectedKey), KeySource::Navigator);
    if (operations && operations->OfferPalette)
        operations->OfferPalette(offers, validRecord ? static_cast<int32_t>(record) : -1);
    // Sorting happens once at the end, so the push order inside each offer function does not
    // matter.
    SortPalette(offer.Entries);
    return offer;
}

std::string PaletteInfoTip(const std::string& key, const std::string& caption)
{
    if (key.empty())
        return {};
    const std::string head = " " + caption + "\r";
    // A key starting with '%' yields, for example for caption "Blank", " Blank\r  Type: New
    // Configuration Project\r".
    if (key[0] == '%')
        return head + "  Type: New Configuration Project" + "\r";
    // The base sounder is checked before the generic lookup so it gets its own type and "Adds To"
    // lines.
    if (key == baseSounderEntryKey())
        return head + " Type:Base Sounder Device" + "\r" + "Adds To: Ostara Sensor" + "\r";
    if (key.size() < 2)
        return {};
    // An unknown kind still yields the caption line with an empty type line.
    const ItemKeyKind* kind = FindPaletteKind(key);
    const std::string type = kind ? std::string(kind->PaletteHint) : std::string();
    return head + type + "\r";
}

bool RepeatItemsFit(const std::string& key)
{
    return IsPaletteKeyOf(key, KindLetter::Device) && key != baseSounderEntryKey();
}

bool TreeAcceptsDrop(const std::string& dragKey, const std::string& nodeKey)
{
    if (dragKey.empty() || nodeKey.empty())
        return false;
    // Only the node key's first character is compared, as the kind letter of the drop target.
    const char node = nodeKey[0];
    // Notes text goes to the record the node's kind keeps it on.
    if (dragKey[0] == '|') {
        const KindOperations* operations = OperationsOf(node, KeySource::Navigator);
        return operations && operations->TakeNotesText;
    }
    const ItemKeyKind* kind = FindPaletteKind(dragKey);
    // An ordinary palette key is taken only when its kind lists the node's letter among its
    // DropParents.
    return kind && kind->DropParents.find(node) != std::string_view::npos;
}

bool ListAcceptsDrop(const std::string& dragKey)
{
    // Only keys beginning with '!' are taken by the content list.
    return !dragKey.empty() && dragKey[0] == '!';
}

} // namespace corvex
