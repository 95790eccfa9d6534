/*
 * Builds the zone manager's data: the list of views, the zones in use in a view, the items of one
 * zone, moving an item to another zone and the text describing a selected item. A view is either a
 * panel's network address, read from the first two digits of its entry text, or
 * ZoneViewCauseEffect. Panel views cover loop points, the panel's 25 local I/O channels and
 * channels 1..16 of each I/O module; the cause-and-effect view walks ForEachEntryZones. Each
 * listed item carries a key made from a kind letter and a number; MoveZoneItem and
 * DescribeZoneItem read it back with ParseItemKey and switch on its first character. A successful
 * move stamps the view's panel.
 */
#include "editors/ZoneManager.h"

#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/IOModuleTypes.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/CEZoneUse.h"
#include "model/FixedLabels.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace corvex {

namespace {

// Local I/O channels 0..24 are scanned; module channels run from 1 to ModuleChannels.
constexpr int32_t PanelIOChannels = 25;
constexpr int32_t ModuleChannels = 16;
// Catalog types that ListZoneItems treats specially: the status unit lists only its first point,
// and the aux sounder is listed above the protocol's loop address limit.
constexpr int32_t StatusUnitType = 79;
constexpr int32_t AuxSounderType = 71;

bool isZone(int64_t value)
{
    // Zone numbers run 0..ZoneManagerZones-1; any other value is never marked in UsedZones, and
    // MoveZoneItem refuses it as a target.
    return value >= 0 && value < ZoneManagerZones;
}

std::string threeDigits(int32_t value)
{
    char text[16];
    // "%.3d" pads with zeros to at least three digits: 7 gives "007", while 1234 stays "1234".
    std::snprintf(text, sizeof text, "%.3d", value);
    return text;
}

// The image of an entry of that kind in the zone lists.
int32_t causeEffectImage(CEZoneOwner owner)
{
    // Test and Group share image 20, and so does any value outside the listed owners.
    switch (owner) {
    case CEZoneOwner::Action: return 13;
    case CEZoneOwner::Disablement: return 14;
    case CEZoneOwner::Test:
    case CEZoneOwner::Group: return 20;
    case CEZoneOwner::ModeChange: return 59;
    }
    return 20;
}

// Every cause-and-effect entry with its zones: visit(image, name, zones).
void walkCauseEffect(TNetwork& network, const std::function<void(int32_t, const std::string&, const std::vector<int64_t>&)>& visit)
{
    // Passes each entry on with its owner turned into a list image.
    ForEachEntryZones(network, [&](CEZoneOwner owner, const std::string& name, const std::vector<int64_t>& zones) {
        visit(causeEffectImage(owner), name, zones);
    });
}

// One point flattened for the zone walks: point is its index within the device (0 for the first),
// subDevice its record number.
struct PanelPoint {
    int32_t loopNumber; // displayed
    int32_t address;
    int32_t point;
    int32_t type;
    bool hasBaseSounder;
    int32_t subDevice;
    int32_t zone;
    std::string text;
};

// Every point of every device on every loop of panel record `node`, reached by number.
void walkLoopPoints(TNetwork& network, int32_t node, const std::function<void(const PanelPoint&)>& visit)
{
    TNetNode& nodes = *network.Nodes;
    const TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const TSubDevice& subDevices = *devices.SubDevices;
    const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(node);
    // An unknown panel record visits nothing.
    if (!panel)
        return;
    const int32_t firstLoop = panel->GetFirstLoopNumber();
    for (const int32_t loopRecord : loops.OfNode(node)) {
        const std::optional<LoopRecord> loop = loops.at(loopRecord);
        if (!loop)
            continue;
        // The loop number is shown relative to the panel's first loop number.
        const auto shown = static_cast<int32_t>(DisplayLoopNumber(loop->GetLoopNumber(), firstLoop));
        for (const int32_t device : devices.onLoop(loopRecord)) {
            const std::optional<DeviceRef> d = devices.at(device);
            if (!d)
                continue;
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(d->GetCatalogType());
            // A device's points are taken as consecutive records from its first sub-device, as
            // many as its template's Points.
            for (int32_t j = 0; j < tmpl.Points; ++j) {
                const int32_t record = d->GetFirstSubDevice() + j;
                const std::optional<SubDeviceRef> point = subDevices.at(record);
                if (!point)
                    continue; // an unreadable point is skipped
                visit({shown, d->GetAddress(), j, d->GetCatalogType(), d->GetHasBaseSounder(), record, point->GetZone(),
                       point->GetLocationText()});
            }
        }
    }
}

bool panelIOShown(int32_t channel, char protocol, bool lite, bool vireo)
{
    // Lite panels use only their own channel list; Vireo panels drop channels outside their list;
    // panels whose protocol has no loops show only repeater channels, and all other panels show
    // every channel.
    if (lite)
        return IsLiteLocalIOChannel(channel);
    if (vireo && !IsVireoLocalIOChannel(channel))
        return false;
    return !ProtocolHas(protocol, &PanelProtocol::WithoutLoops) || IsRepeaterLocalIOChannel(channel);
}

// The caption of a module channel, empty when the module type does not list it.
std::string moduleChannelCaption(int32_t type, int32_t address, const std::string& name, int32_t channel)
{
    const std::string head = std::to_string(address) + " " + name;
    switch (type) {
    case RelayBoardModuleType:
        // For example, a relay board at address 3 named "RB" gives "3 RB- Rly 2" for channel 2;
        // channels above 8 have no caption.
        return channel <= 8 ? head + "-" + " Rly " + std::to_string(channel) : std::string();
    case SounderBoardModuleType:
        // Sounder board channels 1..6 are "Ch n", 7..8 become "Output 1..2" and 15..16 "Input
        // 1..2"; channels 9..14 have no caption.
        if (channel <= 6)
            return head + " " + "- Ch " + std::to_string(channel);
        if (channel <= 8)
            return head + " " + "- Output " + std::to_string(channel - 6);
        if (channel >= 15)
            return head + " " + "- Input " + std::to_string(channel - 14);
        return {};
    case NacModuleType:
        // NAC, zone and mimic boards only hide some channels; the channels they keep fall through
        // to the common "Ch n" caption.
        if (channel > 4)
            return {};
        break;
    case ZoneBoardModuleType:
        if (IsZoneBoardMonitoredChannel(channel))
            return {};
        break;
    case Mimic8ModuleType:
        if (channel > 8)
            return {};
        break;
    // Repeater and extinguishant modules list none of their channels.
    case RepeaterModuleType:
    case ExtinguishantModuleType:
        return {};
    default:
        break;
    }
    // For example, address 5, name "Z" and channel 3 give "5 Z - Ch 3".
    return head + " " + "- Ch " + std::to_string(channel);
}

int32_t pointImage(const PanelPoint& p)
{
    // Points after a device's first get image 10, a device with a base sounder 11; otherwise the
    // template Kind chooses the image.
    if (p.point > 0)
        return 10;
    if (p.hasBaseSounder)
        return 11;
    switch (GetDeviceTemplate(p.type).Kind) {
    case 2:
    case 4:
        return 7;
    case 3:
        return 8;
    case 7:
        return 9;
    default:
        return 6;
    }
}

} // namespace

std::vector<std::string> ZoneViewEntries(TNetwork& network)
{
    std::vector<std::string> entries;
    TNetNode& nodes = *network.Nodes;
    for (const int32_t n : nodes.LivePanels()) {
        const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(n);
        // Panels whose protocol is display-only get no view.
        if (!panel || ProtocolHas(panel->GetProtocol(), &PanelProtocol::DisplayOnly))
            continue;
        char number[16];
        // The address is padded to two digits, so address 3 gives "03 - Name", which
        // ZoneViewOfEntry reads back as view 3.
        std::snprintf(number, sizeof number, "%.2d", static_cast<int>(panel->GetNetworkAddress()));
        entries.push_back(std::string(number) + " - " + panel->GetName());
    }
    // The cause-and-effect entry is always listed last.
    entries.push_back("Cause And Effects");
    return entries;
}

int32_t ZoneViewOfEntry(const std::string& entry)
{
    // For example, "07 - Main" gives view 7; a text that does not start with two digits falls back
    // to the cause-and-effect view.
    if (entry == "Cause And Effects" || entry.size() < 2)
        return ZoneViewCauseEffect;
    const char a = entry[0];
    const char b = entry[1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return ZoneViewCauseEffect;
    return (a - '0') * 10 + (b - '0');
}

std::vector<bool> UsedZones(TNetwork& network, int32_t view)
{
    // One flag per zone in ZoneManagerZones; mark ignores zones outside that range.
    std::vector<bool> used(ZoneManagerZones, false);
    auto mark = [&](int64_t zone) {
        if (isZone(zone))
            used[static_cast<std::size_t>(zone)] = true;
    };
    if (view == ZoneViewCauseEffect) {
        walkCauseEffect(network, [&](int32_t, const std::string&, const std::vector<int64_t>& zones) {
            for (const int64_t zone : zones)
                mark(zone);
        });
        return used;
    }
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(view);
    // A view address with no panel leaves every flag false.
    if (node < 0)
        return used;
    walkLoopPoints(network, node, [&](const PanelPoint& p) { mark(p.zone); });
    // All 25 local channels are checked here, without the panelIOShown filter that ListZoneItems
    // applies.
    for (int32_t channel = 0; channel < PanelIOChannels; ++channel)
        if (const std::optional<LocalIORecord> point = nodes.LocalIO->PointRecordOf(node, channel))
            mark(point->GetLioZone());
    TIOModule& modules = *nodes.Modules;
    for (const int32_t module : modules.OfNode(node))
        for (int32_t channel = 1; channel <= ModuleChannels; ++channel)
            if (const std::optional<IOChannelRecord> record = modules.Channels->ChannelRecordOf(module, channel))
                mark(record->GetZone());
    return used;
}

std::vector<ZoneItem> ListZoneItems(TNetwork& network, int32_t view, int32_t zone, bool lite)
{
    std::vector<ZoneItem> items;
    if (view == ZoneViewCauseEffect) {
        walkCauseEffect(network, [&](int32_t image, const std::string& name, const std::vector<int64_t>& zones) {
            for (const int64_t z : zones)
                if (z == zone) {
                    items.push_back({name, {}, {}, image});
                    return;
                }
        });
        return items;
    }
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(view);
    const std::optional<NodeIdentityRecord> panel = node < 0 ? std::nullopt : nodes.IdentityAt(node);
    if (!panel)
        return items;
    const char protocol = panel->GetProtocol();
    const bool vireo = panel->IsVireoPanel();
    walkLoopPoints(network, node, [&](const PanelPoint& p) {
        if (p.zone != zone || (p.type == StatusUnitType && p.point > 0))
            return;
        // Addresses above the protocol's loop limit are hidden unless the device is an aux
        // sounder.
        if (p.address > MaxLoopAddressOf(protocol) && p.type != AuxSounderType)
            return;
        // For example, loop 1, address 12 gives "L1 012 - " and the short name; point 2 of the
        // same device gives "L1 012.2 - ".
        std::string caption = "L" + std::to_string(p.loopNumber) + " " + threeDigits(p.address);
        if (p.point > 0)
            caption += "." + std::to_string(p.point);
        caption += " - " + GetDeviceTemplate(p.type).ShortName;
        items.push_back({caption, p.text, MakeItemKey(KindLetter::SubDevice, p.subDevice), pointImage(p)});
    });
    for (int32_t channel = 0; channel < PanelIOChannels; ++channel) {
        if (!panelIOShown(channel, protocol, lite, vireo))
            continue;
        const std::optional<LocalIORecord> point = nodes.LocalIO->PointRecordOf(node, channel);
        if (!point || point->GetLioZone() != zone)
            continue;
        items.push_back({LocalIOChannelName(channel, vireo), point->GetLioText(), MakeItemKey(KindLetter::PanelIOPoint, channel),
                         channel <= 9 ? 39 : 38});
    }
    TIOModule& modules = *nodes.Modules;
    for (const int32_t module : modules.OfNode(node)) {
        const std::optional<IOModuleRecord> board = modules.at(module);
        // An unreadable module record ends its channel loop at once.
        for (int32_t channel = 1; board && channel <= ModuleChannels; ++channel) {
            const std::optional<int32_t> n = modules.Channels->ChannelOf(module, channel);
            const std::optional<IOChannelRecord> record = n ? modules.Channels->at(*n) : std::nullopt;
            if (!record || record->GetZone() != zone)
                continue;
            const std::string caption = moduleChannelCaption(board->GetModuleType(), board->GetIOAddress(),
                                                             board->GetModuleName(), channel);
            // A channel in the zone but without a caption for its module type is not listed.
            if (caption.empty())
                continue;
            items.push_back({caption, record->GetChannelName(), MakeItemKey(KindLetter::IOChannel, *n),
                             // Any set direction byte is an output, as everywhere else in the program.
                             record->GetDirection() != 0 ? 41 : 40});
        }
    }
    return items;
}

bool MoveZoneItem(TNetwork& network, int32_t view, const std::string& key, int32_t zone)
{
    // Cause-and-effect items cannot be moved, and the target zone must be in range.
    if (key.size() < 2 || !isZone(zone) || view == ZoneViewCauseEffect)
        return false;
    const int64_t number = ParseItemKey(key);
    // The key's number must fit an int32_t record number.
    if (number < 0 || number > INT32_MAX)
        return false;
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const int32_t record = static_cast<int32_t>(number);
    bool moved = false;
    switch (key[0]) {
    case KindLetter::SubDevice: {
        const std::optional<SubDeviceRef> point = subDevices.at(record);
        if (!point)
            return false;
        // Each point is staged on a copy with the new zone and stored whole.
        const auto storeZone = [&](int32_t n) {
            std::optional<SubDeviceRecord> staged = CopyOf(subDevices.at(n));
            if (!staged)
                return false;
            SubDeviceSetters::SetZone(staged->Edit(), static_cast<int16_t>(zone));
            return subDevices.Write(n, *staged);
        };
        // The base sounder of the point's device follows it, written first.
        const std::optional<DeviceRef> device = devices.at(point->GetDeviceIndex());
        const std::optional<DeviceRef> sounder =
            device && device->GetHasBaseSounder() ? devices.at(device->GetBaseSounderIndex()) : std::nullopt;
        // The result of the sounder's write is ignored; moved reports only the selected point's
        // own write.
        if (sounder)
            storeZone(sounder->GetFirstSubDevice());
        moved = storeZone(record);
        break;
    }
    case KindLetter::IOChannel: {
        TIOChannel& channels = *nodes.Modules->Channels;
        std::optional<IOChannelRecord> staged = channels.at(record);
        if (!staged)
            return false;
        // Module channels are staged straight from at() and written whole.
        IOChannelSetters::SetZone(staged->Edit(), static_cast<int16_t>(zone));
        moved = channels.Write(record, *staged);
        break;
    }
    case KindLetter::PanelIOPoint: {
        const int32_t node = nodes.PanelOfAddress(view);
        // For a panel I/O key the number is a channel, which PointOf maps to a record of the
        // view's panel.
        const std::optional<int32_t> n = node < 0 ? std::nullopt : nodes.LocalIO->PointOf(node, record);
        std::optional<LocalIORecord> point = n ? nodes.LocalIO->at(*n) : std::nullopt;
        if (!point)
            return false;
        LocalIOSetters::SetLioZone(point->Edit(), static_cast<int16_t>(zone));
        moved = nodes.LocalIO->Write(*n, *point);
        break;
    }
    default:
        return false;
    }
    // Synchronise compares stamps: the panel whose item moved is stamped.
    const int32_t node = nodes.PanelOfAddress(view);
    // Stamped only when the item's write succeeded and the view's address still names a panel.
    if (moved && node >= 0)
        nodes.Touch(node);
    return moved;
}

std::string DescribeZoneItem(TNetwork& network, int32_t view, const std::string& key)
{
    if (key.size() < 2)
        return {};
    const int64_t number = ParseItemKey(key);
    if (number < 0 || number > INT32_MAX)
        return {};
    const int32_t record = static_cast<int32_t>(number);
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    switch (key[0]) {
    case KindLetter::SubDevice: {
        const std::optional<SubDeviceRef> point = subDevices.at(record);
        const std::optional<DeviceRef> device = point ? devices.at(point->GetDeviceIndex()) : std::nullopt;
        const std::optional<LoopRecord> loop = device ? loops.at(device->GetLoopRecord()) : std::nullopt;
        if (!loop)
            return {};
        const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(nodes.PanelOfAddress(view));
        // Loop numbers count from 0 when the view's panel cannot be read.
        const int32_t firstLoop = panel ? panel->GetFirstLoopNumber() : 0;
        // For example: " Selected item on Loop 2: " then the template name, "012.1", five blanks,
        // "Location Text: " and the point's text.
        return " Selected item on Loop " + std::to_string(DisplayLoopNumber(loop->GetLoopNumber(), firstLoop)) + ": "
               + GetDeviceTemplate(device->GetCatalogType()).Name + " " + threeDigits(device->GetAddress()) + "."
               + std::to_string(point->GetSubAddress()) + "     " + "Location Text" + ": "
               + point->GetLocationText();
    }
    case KindLetter::IOChannel: {
        const std::optional<IOChannelRecord> channel = nodes.Modules->Channels->at(record);
        if (!channel)
            return {};
        return "Selected I/O Channel Location Text: " + channel->GetChannelName();
    }
    case KindLetter::PanelIOPoint: {
        // The panel's point of that channel type (the first in file order).
        const int32_t node = nodes.PanelOfAddress(view);
        TLocalIO& points = *nodes.LocalIO;
        // With no panel for the view, an empty list is searched and the result is empty.
        for (const int32_t n : node >= 0 ? points.OfNode(node) : std::vector<int32_t>())
            if (const std::optional<LocalIORecord> point = points.at(n); point && point->GetLioChannelType() == record)
                return "Selected Local I/O item Location Text: " + point->GetLioText();
        return {};
    }
    default:
        return {};
    }
}

} // namespace corvex
