// A loop device 'D' and one of its sub-addresses 'E'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

// A device and a sub-address offer the same commands; moving and copying take a whole device.
void pointCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r, bool wholeDevice)
{
    r.newOff();
    r.items(DeleteOfferedOn(kind, in), true, wholeDevice && in.SelectedListRows == 0, true);
    r.printOn();
    r.addToCE(true, true);
    r.loopToolsOff(in.PanelProtocol);
    if (wholeDevice) {
        r.show("mnuMoveDevice", true);
        r.show("mnuCopyDev", true);
        r.show("mnuCopyDeviceNextAddress", true);
    }
    r.deviceOperations("Device Operations", 1);
}

bool selectDevice(TNetwork& network, int32_t n)
{
    if (!PanelTablesOpen(network))
        return false;
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    return devices.Read(n) && loops.Read(devices.GetLoopRecord()) && nodes.Read(loops.GetNodeNumber())
           && devices.GetFirstSubDevice() >= 0 && devices.SubDevices->Read(devices.GetFirstSubDevice());
}

bool selectSubDevice(TNetwork& network, int32_t n)
{
    if (!PanelTablesOpen(network))
        return false;
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    return subDevices.Read(n) && devices.Read(subDevices.GetDeviceIndex()) && loops.Read(devices.GetLoopRecord())
           && nodes.Read(loops.GetNodeNumber());
}

// The columns follow a device's catalog kind and a sub-address's point kind.
std::optional<int32_t> deviceKind(TNetwork& network, int32_t n)
{
    TDevice& devices = *network.Nodes->Loops->Devices;
    if (!devices.Read(n))
        return std::nullopt;
    return GetDeviceTemplate(devices.GetCatalogType()).Kind;
}

std::optional<int32_t> subDevicePointKind(TNetwork& network, int32_t n)
{
    TSubDevice& subDevices = *network.Nodes->Loops->Devices->SubDevices;
    if (!subDevices.Read(n))
        return std::nullopt;
    return subDevices.GetKind();
}

} // namespace

extern const KindOperations DeviceOperations;
const KindOperations DeviceOperations = {
    .Commands = [](const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r) {
        pointCommands(kind, in, r, true);
    },
    .Select = selectDevice,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listDevice(); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool) { lister.AddDeviceRow(record); },
    .ColumnDetail = deviceKind,
};

extern const KindOperations SubDeviceOperations;
const KindOperations SubDeviceOperations = {
    .Commands = [](const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r) {
        pointCommands(kind, in, r, false);
    },
    .Select = selectSubDevice,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listSubAddress(); },
    .ItemRow = [](contentlist::ContentLister& lister, int32_t record, bool) { lister.AddSubDeviceRow(record); },
    .ColumnDetail = subDevicePointKind,
};

} // namespace corvex
