/*
 * Sorts the device catalog into the device dialog's pages and decides the dialog's checks. pageOf
 * maps one catalog entry to at most one page, using its protocol letter and its family (H entries
 * by OtherMarket, U entries by the Wireless code set). DeviceCatalogPages runs every catalog index
 * through pageOf and then drops the entries the project kind hides. VisibleDevicePages picks the
 * tabs for the same kind. DeviceChoiceComplete feeds DeviceChoiceMissing, which turns an
 * incomplete state into a prompt. HostCandidateAccepted filters base-sounder hosts by type set,
 * family and address.
 */
#include "editors/DeviceDialogRules.h"

#include "model/PanelProtocols.h"
#include "model/TextHelpers.h"
#include "model/VProto.h"


namespace corvex {

namespace {

// Catalog index that is skipped on A loops whenever xpanderOffered is false, so it is listed only
// while that extra A page is offered.
constexpr int32_t SounderBeaconDiscovery = 116;
// A Zephra project's panels have only U loops: a host there keeps its sounder within
// the U row's sounder addresses.
int32_t highestHostAddressZephra()
{
    // Gives 0 when no U protocol row is found, and then HostCandidateAccepted rejects every host
    // address above 0 in such a project.
    const PanelProtocol* u = FindPanelProtocol('U');
    return u ? HighestHostAddress(*u) : 0;
}

// Ostara entries that only Vireo panels carry.
bool vireoOnlyOstara(const RDeviceTemplateV2& entry)
{
    return InCodeSet(CodeSet::VireoOnlyOstara, entry.DeviceCode) || entry.ShortName == "DEXU";
}

// Offered on multi-panel projects that are not Lite, or that are Lite with a VireoPanel. For
// example, SinglePanel false, Lite true and VireoPanel false gives false.
bool xpanderOffered(const DeviceProjectKind& kind)
{
    return !kind.SinglePanel && !(kind.Lite && !kind.VireoPanel);
}

std::optional<DevicePage> pageOf(const RDeviceTemplateV2& entry, char letter)
{
    // An entry of another protocol never gets a page, so a catalog index sits on at most one page
    // for a given letter.
    if (entry.Protocol != letter)
        return std::nullopt;
    switch (letter) {
    case 'H':
        // H entries with a nonzero OtherMarket are left off every page.
        if (entry.OtherMarket == 0)
            return DevicePage::Ostara;
        return std::nullopt;
    case 'A':
        switch (entry.Family) {
        case 1: return DevicePage::ApolloDisco;
        case 2: return DevicePage::ApolloXP95;
        case 3: return DevicePage::ApolloS90;
        case 4: return DevicePage::XPlorer;
        case 7: return DevicePage::XPander;
        default: return std::nullopt;
        }
    case 'U':
        // Only family 6 is listed on U loops, and the Wireless code set splits it between the two
        // U pages.
        if (entry.Family == 6)
            return InCodeSet(CodeSet::Wireless, entry.DeviceCode) ? DevicePage::Wireless : DevicePage::Intelligent;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

bool IsApolloPage(DevicePage page)
{
    return page == DevicePage::ApolloDisco || page == DevicePage::ApolloXP95 || page == DevicePage::ApolloS90 ||
           page == DevicePage::XPlorer || page == DevicePage::XPander;
}

std::vector<DevicePage> VisibleDevicePages(char letter, const DeviceProjectKind& kind)
{
    switch (letter) {
    case 'H':
        return {DevicePage::Ostara};
    case 'A': {
        std::vector<DevicePage> pages = {DevicePage::ApolloDisco, DevicePage::ApolloXP95, DevicePage::ApolloS90,
                                         DevicePage::XPlorer};
        // DeviceCatalogPages uses the same test to drop the SounderBeaconDiscovery index.
        if (xpanderOffered(kind))
            pages.push_back(DevicePage::XPander);
        return pages;
    }
    case 'U':
        return {DevicePage::Intelligent, DevicePage::Wireless};
    default:
        return {};
    }
}

std::array<std::vector<int32_t>, DevicePageCount> DeviceCatalogPages(char letter, const DeviceProjectKind& kind)
{
    std::array<std::vector<int32_t>, DevicePageCount> pages;
    // Walks the indexes in order, so each page's list keeps catalog order. Indexes without a
    // template are skipped.
    for (int32_t index = 0; index < DeviceTemplateCount; ++index) {
        if (!HasDeviceTemplate(index))
            continue;
        const RDeviceTemplateV2 entry = GetDeviceTemplate(index);
        const std::optional<DevicePage> page = pageOf(entry, letter);
        if (!page)
            continue;
        if (letter == 'A' && index == SounderBeaconDiscovery && !xpanderOffered(kind))
            continue;
        // Entries that vireoOnlyOstara picks are dropped on single-panel projects and on Lite
        // projects without a VireoPanel.
        if (letter == 'H' && vireoOnlyOstara(entry) && (kind.SinglePanel || (kind.Lite && !kind.VireoPanel)))
            continue;
        // The enum value is used as the array slot, which relies on DevicePage having exactly
        // DevicePageCount values counted from zero.
        pages[static_cast<std::size_t>(*page)].push_back(index);
    }
    return pages;
}

std::optional<DevicePage> PageOfDeviceType(int32_t catalogIndex, char letter)
{
    if (!HasDeviceTemplate(catalogIndex))
        return std::nullopt;
    return pageOf(GetDeviceTemplate(catalogIndex), letter);
}

ZoneFieldCheck ValidateZoneText(const std::string& text, bool emptyAllowed, int32_t zoneCount)
{
    ZoneFieldCheck check;
    // Text that does not parse and holds only spaces or tabs counts as empty, and is valid only
    // when emptyAllowed is set. With zoneCount 12, "12" passes but "13" fails.
    const std::optional<int32_t> value = ParseTypedNumber(text);
    if (!value && text.find_first_not_of(" \t") == std::string::npos) {
        check.Valid = emptyAllowed;
        return check;
    }
    check.Valid = value && *value >= 0 && *value <= zoneCount;
    return check;
}

bool DeviceChoiceComplete(const DeviceChoiceState& state)
{
    // Starts from whether a row is selected, and each letter then narrows the result.
    bool complete = state.SelectedType >= 0;
    switch (state.Letter) {
    case 'H':
        // On H loops the zone matters only for types that IsBaseSounderAux rejects. Such an aux
        // entry is complete with any zone.
        if (complete && !IsBaseSounderAux(state.SelectedType, false))
            complete = state.ZoneValid;
        break;
    case 'A':
    case 'U':
        complete = complete && state.OnDevicePage && state.ZoneValid;
        break;
    // Any letter other than H, A or U never completes.
    default:
        complete = false;
        break;
    }
    // An empty visible address list blocks every letter, but the base-sounder step below can still
    // override it.
    if (state.AddressListVisible && state.AddressListEmpty)
        complete = false;
    // Base sounders go beside their hosts: they need no free address of their own.
    if ((state.Letter == 'H' || state.Letter == 'A') && InTypeSet(TypeSet::HostListedBaseSounder, state.SelectedType))
        complete = true;
    return complete;
}

std::string DeviceChoiceMissing(const DeviceChoiceState& state, int32_t zoneCount)
{
    if (DeviceChoiceComplete(state))
        return {};
    // The checks run in a fixed order, so only the first missing item is named. The last return is
    // reached for a letter other than H, A or U.
    if (state.SelectedType < 0 || !state.OnDevicePage)
        return "Click a device type in the list to go on";
    if (!state.ZoneValid)
        return "Type a zone from 0 to " + std::to_string(zoneCount) + " to go on";
    if (state.AddressListVisible && state.AddressListEmpty)
        return "No free address is left on this loop";
    return "Click a device type in the list to go on";
}

std::optional<std::string> CompleteLocationText(const std::string& typed, const std::vector<std::string>& entries)
{
    // Uses a byte prefix compare, so letter case counts and the earliest entry wins. For example,
    // "Ro" against {"roof", "Room 1", "Room 2"} gives "Room 1".
    if (typed.empty())
        return std::nullopt;
    for (const std::string& entry : entries)
        if (entry.compare(0, typed.size(), typed) == 0)
            return entry;
    return std::nullopt;
}

bool HostCandidateAccepted(int32_t sounderType, int32_t hostType, int32_t hostAddress, bool inZephraProject)
{
    const int32_t family = GetDeviceTemplate(hostType).Family;
    // Three separate filters apply. Ancillary sounders need an ancillary host type, own-family
    // sounders need a host of the same Family, and when inZephraProject is set the address must
    // not exceed the U row's highest host address.
    if (InTypeSet(TypeSet::AncillaryBaseSounder, sounderType) && !InTypeSet(TypeSet::AncillaryBaseHost, hostType))
        return false;
    if (InTypeSet(TypeSet::OwnFamilyBaseSounder, sounderType) && family != GetDeviceTemplate(sounderType).Family)
        return false;
    if (inZephraProject && hostAddress > highestHostAddressZephra())
        return false;
    return true;
}

} // namespace corvex
