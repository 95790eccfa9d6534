/*
 * Builds and tears down the scratch project that export tests write from, and fills it with
 * panels, devices, modules and labels whose values the tests predict. ScratchNetwork owns the
 * host, the network and a temporary folder. Renew closes whatever is open and creates a fresh
 * configuration in a new folder. BuildExportSite adds each panel through AddPanel and then stamps
 * and labels it, so each panel record exists before SetPanelDetails or LabelPanelIO touches it.
 * Devices and modules are labelled right after they are added, using the record number the add
 * returns.
 */
#include "support/ExportSite.h"

#include "model/DeviceView.h"
#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/QrGlob.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"

namespace corvex::testing {

ScratchNetwork::ScratchNetwork()
{
    // The edition block is reset before the first configuration is created, and reset again in the
    // destructor, so each scratch network starts from and leaves the same edition values.
    ResetEditionBlock();
    network.SetHost(&host);
    Renew();
}

ScratchNetwork::~ScratchNetwork()
{
    network.CloseAll();
    network.CloseProject();
    ResetEditionBlock();
}

bool ScratchNetwork::Renew(bool singlePanel)
{
    // Closes the open tables before the assignment below releases the previous folder's TempDir.
    network.CloseAll();
    m_dir = std::make_unique<TempDir>();
    // The project file name picks the kind: ".prm" for a single panel, otherwise ".qsn". Only the
    // configuration lives in the temporary folder.
    return network.CreateConfiguration(m_dir->file("Site.vqr"), singlePanel ? "/p/Site.prm" : "/p/Site.qsn", "",
                                       false);
}

void LabelDevicePoints(TNetwork& network, int32_t device)
{
    TDevice& devices = *network.Nodes->Loops->Devices;
    TSubDevice& points = *devices.SubDevices;
    // A record number that is not a device labels nothing.
    const std::optional<DeviceRef> read = devices.at(device);
    if (!read)
        return;
    const int32_t address = read->GetAddress();
    // The number of points comes from the template of the device's catalog type, not from the
    // stored record.
    const int32_t count = GetDeviceTemplate(read->GetCatalogType()).Points;
    for (int32_t i = 0; i < count; ++i) {
        // IndexOf maps point i of the device to its sub-device record. For example, the device at
        // address 3 has its point 2 named "D3.2" with input action 2 % 4 = 2.
        points.UpdateSubDevice(points.IndexOf(device, i), [&](RecordBuffer& bytes) {
            SubDeviceSetters::SetLocationText(bytes, "D" + std::to_string(address) + "." + std::to_string(i));
            bytes.setInt16(SubDevField::InputAction, static_cast<int16_t>(i % 4));
        });
    }
}

void LabelPanelIO(TNetwork& network, int32_t node)
{
    TLocalIO& points = *network.Nodes->LocalIO;
    for (const int32_t n : points.OfNode(node)) {
        std::optional<LocalIORecord> point = points.at(n);
        if (!point)
            continue;
        // Every value written derives from the channel type. For example, type 12 gives zone 12,
        // text "IO 12", direction 1 (since 12 >= 10) and input action 12 % 5 = 2.
        const int16_t type = point->GetLioChannelType();
        RecordBuffer& b = point->Edit();
        LocalIOSetters::SetLioZone(b, type);
        LocalIOSetters::SetLioText(b, "IO " + std::to_string(type));
        b.setByte(LIOField::Direction, type >= 10 ? 1 : 0);
        b.setInt16(LIOField::InputAction, static_cast<int16_t>(type % 5));
        // The point is an edited copy, so its changes are lost unless it is written back.
        points.Write(n, *point);
    }
}

void SetPanelDetails(TNetwork& network, int32_t node, double stamp, int16_t firstLoop, const std::string& location)
{
    network.Nodes->UpdateNode(node, [&](RecordBuffer& b) {
        NodeSetters::SetModified(b, stamp);
        NodeSetters::SetFirstLoopNumber(b, firstLoop);
        NodeSetters::SetLocationText(b, location);
    });
}

namespace {

// Answers -1 when the network refuses the device, and labels points only for a device that was
// added.
int32_t addDevice(TNetwork& network, int32_t node, int32_t loop, int32_t type, int32_t address, int32_t zone)
{
    const std::optional<int32_t> added = network.Nodes->AddDevice(node, loop, type, address, zone, "");
    if (!added)
        return -1;
    const int32_t device = *added;
    LabelDevicePoints(network, device);
    return device;
}

int32_t addModule(TNetwork& network, int32_t node, const std::string& name, int32_t type, int32_t address)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> added = nodes.AddIOModule(node, name, false, type, address);
    if (!added)
        return -1;
    const int32_t module = *added;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Channels are numbered from 1. For example, channel 3 gets zone 3, name "Ch 3", direction 3 %
    // 2 = 1 and input action 1.
    for (int32_t c = 1; c <= IOChannelsPerModule; ++c) {
        channels.UpdateChannel(module, c, [&](RecordBuffer& bytes) {
            bytes.setInt16(IOChanField::Zone, static_cast<int16_t>(c));
            bytes.setString(IOChanField::Name, IOChanField::NameCapacity, "Ch " + std::to_string(c));
            bytes.setByte(IOChanField::Direction, c % 2);
            bytes.setInt16(IOChanField::InputAction, 1);
        });
    }
    return module;
}

} // namespace

ExportSite BuildExportSite(TNetwork& network)
{
    ExportSite site;
    site.h = AddPanel(network, "North", "H", 1, 1, &site.hLoops);
    SetPanelDetails(network, site.h, ExportStamp, 0, "Main hall");
    LabelPanelIO(network, site.h);
    // at throws std::out_of_range if AddPanel reported no loop for H.
    const int32_t hLoop = site.hLoops.at(0);
    // Keeps this record to fit its base sounder below, once its points are labelled.
    const int32_t threePoint = addDevice(network, site.h, hLoop, 21, 1, 1);
    addDevice(network, site.h, hLoop, 9, 3, 2);
    addDevice(network, site.h, hLoop, 104, 5, 3);
    TDevice& devices = *network.Nodes->Loops->Devices;
    devices.UpdateDevice(threePoint, [](RecordBuffer& b) { DeviceSetters::SetHasBaseSounder(b, true); });
    site.module3 = addModule(network, site.h, "Sounders", 3, 1);
    site.module6 = addModule(network, site.h, "Repeater", 6, 2);

    site.a = AddPanel(network, "East", "A", 1, 2, &site.aLoops);
    SetPanelDetails(network, site.a, ExportStamp, 1, "Annexe");
    LabelPanelIO(network, site.a);
    addDevice(network, site.a, site.aLoops.at(0), 35, 1, 4);

    // Only H and A collect their loop records. U, L and the "0" panel are added without a loop
    // vector.
    site.u = AddPanel(network, "West", "U", 1, 3);
    SetPanelDetails(network, site.u, ExportStamp, 0, "");
    LabelPanelIO(network, site.u);
    // The "Display" panel gets no LabelPanelIO, so its panel I/O stays as the network created it.
    site.l = AddPanel(network, "Display", "L", 0, 4);
    SetPanelDetails(network, site.l, ExportStamp, 0, "");
    site.none = AddPanel(network, "Gate", "0", 0, 5);
    SetPanelDetails(network, site.none, ExportStamp, 0, "");
    LabelPanelIO(network, site.none);
    return site;
}

} // namespace corvex::testing
