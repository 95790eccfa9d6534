// A loop device 'D' and one of its sub-addresses 'E'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "causeeffect/CEAddRules.h"
#include "app/navigator/Navigator.h"
#include "model/LoopOperations.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "widgets/NavigatorImages.h"
#include "widgets/DeviceTypeImages.h"

namespace corvex {

namespace {

// A device and a sub-address offer the same commands; moving and copying take a whole device.
void pointCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r, bool wholeDevice)
{
    // New is always off. Delete follows DeleteOfferedOn. The third items argument holds only for a
    // whole device while no content-list rows are selected. Loop tools follow the panel's
    // protocol.
    r.newOff();
    r.items(DeleteOfferedOn(kind, in), true, wholeDevice && in.SelectedListRows == 0, true);
    r.printOn();
    r.addToCE(true, true);
    r.loopToolsOff(in.PanelProtocol);
    // Moving, copying and copying to the next address are shown only for a device, never for a
    // sub-address.
    if (wholeDevice) {
        r.show("mnuMoveDevice", true);
        r.show("mnuCopyDev", true);
        r.show("mnuCopyDeviceNextAddress", true);
    }
    r.deviceOperations("Device Operations", 1);
}



// The columns follow a device's catalog kind and a sub-address's point kind.
std::optional<int32_t> deviceKind(TNetwork& network, int32_t n)
{
    // A device record that can't be read gives no detail. Otherwise the kind comes from the
    // template of the device's catalog type.
    const std::optional<DeviceRef> device = network.Nodes->Loops->Devices->at(n);
    if (!device)
        return std::nullopt;
    return GetDeviceTemplate(device->GetCatalogType()).Kind;
}

std::optional<int32_t> subDevicePointKind(TNetwork& network, int32_t n)
{
    // A sub-address uses its own point kind, not its device's catalog kind.
    const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->at(n);
    if (!point)
        return std::nullopt;
    return point->GetKind();
}

// A device's picture by its catalog type; a device with a base sounder by whether the sounder
// (at its address plus its loop protocol's base sounder offset) is a voice sounder.
int32_t deviceImage(Navigator& navigator, int32_t n)
{
    const TDevice& devices = *navigator.Network().Nodes->Loops->Devices;
    const std::optional<DeviceRef> device = devices.at(n);
    if (!device)
        return 0;
    const int32_t type = device->GetCatalogType();
    const int32_t kind = DeviceTemplateOf(type).Kind;
    // Without a base sounder, the picture depends on the kind and catalog type alone.
    if (!device->GetHasBaseSounder())
        return TreeDeviceImage(kind, type, false);
    // With a base sounder, the base-sounder picture stands unless the sounder turns out to be a
    // voice sounder.
    int32_t image = TreeDeviceImage(kind, type, true);
    const int32_t loopRecord = device->GetLoopRecord();
    const std::optional<LoopRecord> loop = navigator.Network().Nodes->Loops->at(loopRecord);
    // A loop record that can't be read passes '\0' as the protocol to BaseSounderOffset. For
    // example, with an offset of 1, a device at address 4 looks for its sounder at address 5 on
    // the same loop.
    const int32_t sounderAddress = device->GetAddress() + BaseSounderOffset(loop ? loop->GetProtocol() : '\0');
    // When no device sits at that address, or its record can't be read, the base-sounder picture
    // from above is kept.
    const std::optional<int32_t> sounder = devices.DeviceAt(loopRecord, sounderAddress);
    const std::optional<DeviceRef> sounderRecord = sounder ? devices.at(*sounder) : std::nullopt;
    if (sounderRecord && InTypeSet(TypeSet::VoiceSounder, sounderRecord->GetCatalogType()))
        image = 72;
    return image;
}

ItemPlace devicePlace(const TNetwork& network, int32_t n)
{
    // The place runs from device to loop to the loop's panel node. Any link that can't be read
    // gives an empty place.
    const TLoop& loops = *network.Nodes->Loops;
    const std::optional<DeviceRef> device = loops.Devices->at(n);
    const std::optional<LoopRecord> loop = device ? loops.at(device->GetLoopRecord()) : std::nullopt;
    return loop ? PanelPlace(network, loop->GetNodeNumber()) : ItemPlace{};
}

ItemPlace subDevicePlace(const TNetwork& network, int32_t n)
{
    // A sub-address takes its device's place.
    const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->at(n);
    return point ? devicePlace(network, point->GetDeviceIndex()) : ItemPlace{};
}

// "Site\\Panel\\Loop 1\\004" for a device, "...\\004.02" for its sub-address 2.
std::optional<std::string> devicePath(TNetwork& network, int32_t n, const std::string& subAddress)
{
    // The loop path comes first, then the address padded to three digits, then the suffix. For
    // example, address 4 with sub-address 2 gives "...\\004.02". A device or loop that can't be
    // read gives no path.
    const std::optional<DeviceRef> device = network.Nodes->Loops->Devices->at(n);
    const std::optional<std::string> loop = device ? LoopPath(network, device->GetLoopRecord()) : std::nullopt;
    if (!loop)
        return std::nullopt;
    return *loop + contentlist::zeroPadded(device->GetAddress(), 3) + subAddress;
}

std::optional<std::string> subDevicePath(const ItemKeyKind&, TNetwork& network, int32_t n)
{
    const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->at(n);
    if (!point)
        return std::nullopt;
    // The suffix is a dot followed by the sub-address padded to two digits.
    return devicePath(network, point->GetDeviceIndex(), "." + contentlist::zeroPadded(point->GetSubAddress(), 2));
}

// Text from the notes: a device's goes to its first point's location text.
bool retextPoint(TNetwork& network, int32_t n, const std::string& text)
{
    // The text goes into the point record's location text. The function answers false whatever
    // RetextRecord does.
    RetextRecord(*network.Nodes->Loops->Devices->SubDevices, n,
                 [&](RecordBuffer& bytes) { SubDeviceSetters::SetLocationText(bytes, text); });
    return false;
}

// Add to Cause and Effect: a point as the rules test it, with its device's type; the list keeps
// the point's record number.
bool readCEPoint(const TSubDevice& points, const DeviceView& device, int32_t n, CEAddItem& item, int64_t& value)
{
    // When the point can't be read the result is false, and the item and value are left as they
    // were. Otherwise the catalog type comes from the device, while the kind and function come
    // from the point.
    const std::optional<SubDeviceRef> point = points.at(n);
    if (!point)
        return false;
    item.CatalogType = device.GetCatalogType();
    item.Kind = point->GetKind();
    item.Function = point->GetInputAction();
    value = n;
    return true;
}

// A device's points after sub-address 0, and the base sounder it carries; a base sounder shown
// under its host carries none of its own.
void addDeviceChildren(Navigator& navigator, NavigatorNode& node, int32_t n)
{
    // The points are added first. The base sounder is skipped when the parent node has the same
    // letter, that is when this node is itself a base sounder shown under its host device.
    navigator.AddDevicePoints(node, n);
    if (!node.Parent || node.Parent->Letter() != node.Letter())
        navigator.AddBaseSounder(node, n);
}

} // namespace

extern const KindOperations DeviceOperations;
// The key's number is the device's record. Where-used searches each of the device's points and the
// sensor ranges of mode changes.
const KindOperations DeviceOperations = {
    .Commands = [](const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r) {
        pointCommands(kind, in, r, true);
    },
    .Exists = PanelItemExistsOf<KindLetter::Device>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDevice(n); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool) { lister.AddDeviceRow(record); },
    .ColumnDetail = deviceKind,
    .NodeImage = deviceImage,
    .Place = devicePlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) { return devicePath(network, n, ""); },
    .Delete = [](DeleteContext& context, const ItemKeyKind&, int32_t n) { context.DeleteDevice(n); },
    .TakeNotesText = [](TNetwork& network, int32_t n, const std::string& text) {
        // Notes text goes to the point found by IndexOf for the device and sub-address 0.
        return retextPoint(network, network.Nodes->Loops->Devices->SubDevices->IndexOf(n, 0), text);
    },
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditLoopDevice(key, record, ownerKey);
    },
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string& targetKey,
                          const std::string& targetIndex) { context.PlaceDevice(key, targetKey, targetIndex, 1); },
    .SearchWhereUsed = [](WhereUsedParts& search, int32_t n) { search.SearchDevicePoints(n); },
    .OfferPalette = [](PaletteOfferContext& offer, int32_t n) { offer.OfferBaseSounders(n); },
    // A device stands for its point of sub-address 0.
    .ReadCEAddItem = [](const TNetwork& network, int32_t n, CEAddItem& item, int64_t& value) {
        const TDevice& devices = *network.Nodes->Loops->Devices;
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            return false;
        // The search for sub-address 0 starts at the device's first sub-device. A negative result
        // means no such point, and the answer is false.
        const int32_t point = SubAddressRecord(*devices.SubDevices, n, device->GetFirstSubDevice(), 0);
        return point >= 0 && readCEPoint(*devices.SubDevices, *device, point, item, value);
    },
    // A device is copied and moved within its own loop.
    .Copy = [](LoopDeviceContext& context, const TNetwork&, int32_t n, const CopyMoveTarget& to) {
        // Copying and moving act only when the target's Loop is negative; any other target does
        // nothing. A copy goes to the target's next free address.
        if (to.Loop < 0)
            context.CopyDevice(n, to.NextFreeAddress);
    },
    .Move = [](LoopDeviceContext& context, const TNetwork&, int32_t n, const CopyMoveTarget& to) {
        if (to.Loop < 0)
            context.ChangeAddress(n);
    },
    .AddChildren = addDeviceChildren,
};

extern const KindOperations SubDeviceOperations;
// A sub-address can't be deleted on its own. Delete only shows the kind's DeleteRefusal text as
// information, and DeleteWithoutRecord lets that run without a record.
const KindOperations SubDeviceOperations = {
    .Commands = [](const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r) {
        pointCommands(kind, in, r, false);
    },
    .Exists = PanelItemExistsOf<KindLetter::SubDevice>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listSubAddress(n); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool) { lister.AddSubDeviceRow(record); },
    .ColumnDetail = subDevicePointKind,
    .Place = subDevicePlace,
    .Path = subDevicePath,
    .Delete = [](DeleteContext& context, const ItemKeyKind& kind, int32_t) {
        context.Tell(MessageKind::Information, std::string(kind.DeleteRefusal));
    },
    .DeleteWithoutRecord = true,
    .TakeNotesText = retextPoint,
    .Edit = [](EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) {
        context.EditSubDevice(key, record, ownerKey);
    },
    .ReadCEAddItem = [](const TNetwork& network, int32_t n, CEAddItem& item, int64_t& value) {
        const TDevice& devices = *network.Nodes->Loops->Devices;
        const std::optional<SubDeviceRef> point = devices.SubDevices->at(n);
        // Both the point and its device must be readable, because the device supplies the catalog
        // type.
        const std::optional<DeviceRef> device = point ? devices.at(point->GetDeviceIndex()) : std::nullopt;
        return device && readCEPoint(*devices.SubDevices, *device, n, item, value);
    },
    // Change Address from a sub-address (the device editor on a point) moves its device.
    .Move = [](LoopDeviceContext& context, const TNetwork& network, int32_t n, const CopyMoveTarget& to) {
        // A sub-address has no Copy. Moving it acts on its owning device, under the same
        // negative-Loop condition that applies to a device.
        const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->at(n);
        if (point && to.Loop < 0)
            context.ChangeAddress(point->GetDeviceIndex());
    },
};

} // namespace corvex
