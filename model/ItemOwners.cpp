/*
 * Finds the records an item stands under by following each record's links up to its panel, reading
 * every record on the way. OwnersOfItem picks the path from the kind's PanelRecord in the
 * navigator's kinds table. Devices and sub-addresses climb through their loop, and channels
 * through their module. The two helpers fill in the loop or module and the panel, and check that
 * the panel's identity record reads. The result is nullopt as soon as any link fails to read.
 */
#include "model/ItemOwners.h"

#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/LoopView.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

// A module is named by its own number (its place in the table unless a damaged file says
// otherwise).
std::optional<IOModuleRecord> moduleByNumber(const TIOModule& modules, int32_t number)
{
    // A number with no position is looked up as position -1.
    return modules.at(modules.RecordOfNumber(number).value_or(-1));
}

// Fills the loop's and its panel's numbers; false when either cannot be read.
bool ownersOfLoop(const TNetNode& nodes, int32_t loop, ItemOwners& owners)
{
    // Loops must be non-null; the only caller checks this before calling.
    const std::optional<LoopRecord> record = nodes.Loops->at(loop);
    // A loop whose panel identity record is missing fails as a whole, so Loop and Panel are only
    // set together.
    if (!record || !nodes.IdentityAt(record->GetNodeNumber()))
        return false;
    owners.Loop = loop;
    owners.Panel = record->GetNodeNumber();
    return true;
}

bool ownersOfModule(const TNetNode& nodes, int32_t module, ItemOwners& owners)
{
    const std::optional<IOModuleRecord> record = moduleByNumber(*nodes.Modules, module);
    if (!record || !nodes.IdentityAt(record->GetNodeNumber()))
        return false;
    owners.Module = module;
    owners.Panel = record->GetNodeNumber();
    return true;
}

} // namespace

std::optional<ItemOwners> OwnersOfItem(const TNetNode& nodes, char letter, int32_t n)
{
    // A closed network, any missing table or a negative number ends the lookup before any record
    // is read.
    if (!nodes.IsOpen() || !nodes.Loops || !nodes.Modules || !nodes.LocalIO || n < 0)
        return std::nullopt;
    const TDevice& devices = *nodes.Loops->Devices;
    const TSubDevice& subDevices = *devices.SubDevices;
    ItemOwners owners;
    bool found = false;
    // An unknown letter, or a kind with no Record, falls to PanelRecord::None and is not found.
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    switch (kind ? kind->Record : PanelRecord::None) {
    case PanelRecord::Panel:
        found = nodes.IdentityAt(n).has_value();
        owners.Panel = n;
        break;
    case PanelRecord::Loop:
        found = ownersOfLoop(nodes, n, owners);
        break;
    case PanelRecord::Device:
        if (const std::optional<DeviceRef> device = devices.at(n)) {
            owners.Device = n;
            // A device's SubDevice is its first sub-address. For example, device 12 with first
            // sub-address 40 on loop 4 of panel 1 gives Device 12, SubDevice 40, Loop 4 and Panel
            // 1.
            owners.SubDevice = device->GetFirstSubDevice();
            found = owners.SubDevice >= 0 && subDevices.at(owners.SubDevice)
                    && ownersOfLoop(nodes, device->GetLoopRecord(), owners);
        }
        break;
    case PanelRecord::SubDevice:
        if (const std::optional<SubDeviceRef> point = subDevices.at(n)) {
            owners.SubDevice = n;
            // A sub-address climbs to its device, and from there to the device's loop and panel.
            owners.Device = point->GetDeviceIndex();
            const std::optional<DeviceRef> device = devices.at(owners.Device);
            found = device && ownersOfLoop(nodes, device->GetLoopRecord(), owners);
        }
        break;
    case PanelRecord::Module:
        found = ownersOfModule(nodes, n, owners);
        break;
    case PanelRecord::Channel:
        if (const std::optional<IOChannelRecord> channel = nodes.Modules->Channels->at(n)) {
            owners.Channel = n;
            // A channel names its module by module number, not by position, so the lookup goes
            // through moduleByNumber.
            found = ownersOfModule(nodes, channel->GetModuleNumber(), owners);
        }
        break;
    case PanelRecord::LocalIO:
        if (const std::optional<LocalIORecord> point = nodes.LocalIO->at(n)) {
            owners.LocalIO = n;
            // A panel I/O point links straight to its panel, with no loop or module in between.
            owners.Panel = point->GetNodeNumber();
            found = nodes.IdentityAt(owners.Panel).has_value();
        }
        break;
    case PanelRecord::None:
        break;
    }
    // Fields already filled are dropped, so a caller never sees a partial set of owners.
    if (!found)
        return std::nullopt;
    return owners;
}

} // namespace corvex
