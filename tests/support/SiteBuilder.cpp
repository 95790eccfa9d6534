/*
 * Builds test sites on an open configuration through the model's own add and update calls.
 * AddPanel adds a node and writes its address and loop count; BuildSmallSite adds four panels with
 * devices, modules and local I/O and collects the records it will reference. It then adds one
 * entry of each cause-and-effect kind, and fillList fills those entries' lists from the collected
 * records. Each entry is edited as a copy of its bytes that is filled and then written back whole.
 * SaveSequence stamps the nodes, writes the header, flushes and closes.
 */
#include "support/SiteBuilder.h"

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/ModeChanges.h"

namespace corvex::testing {

namespace {

// Writes `values` into a list, repeating them up to the last usable slot.
template <typename T>
void fillList(RecordBuffer& bytes, const CEListField& list, const std::vector<int32_t>& values)
{
    // An empty list of values writes nothing, which also keeps the modulo below from dividing by
    // zero.
    if (values.empty())
        return;
    // Values repeat in order: three values over five usable slots write v0, v1, v2, v0, v1, and
    // slots past UsableSlots are left as they were.
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot)
        ceWriteSlot<T>(bytes, list, slot, static_cast<T>(values[static_cast<std::size_t>(slot) % values.size()]));
}

// Fills a copy of the added entry's bytes and stores it whole.
template <typename Table>
void siteBuilderFillEntry(Table& table, std::optional<int32_t> added, auto fill)
{
    // With no added record, or no entry at that record, the table is left untouched.
    auto entry = added ? table.at(*added) : std::nullopt;
    if (!entry)
        return;
    // The fill works on a copy, and only SetBytes and Write put it back, so the entry is stored
    // whole in one write.
    RecordBuffer bytes = entry->Bytes();
    fill(bytes);
    entry->SetBytes(bytes);
    table.Write(*added, *entry);
}

} // namespace

int32_t AddPanel(TNetwork& network, const std::string& name, const std::string& protocol, int16_t loops,
                 int16_t address, std::vector<int32_t>* loopRecords)
{
    const std::optional<int32_t> added = network.AddNode(name, protocol, false, false);
    if (!added)
        return -1;
    TNetNode& nodes = *network.Nodes;
    const int32_t node = *added;
    // The network address and loop count are written into the node's bytes before SetLoopCount
    // runs with the panel's protocol. A failure of either call returns -1, and the node stays
    // added.
    const bool stored = nodes.UpdateNode(node, [address, loops](RecordBuffer& b) {
        NodeIdentitySetters::SetNetworkAddress(b, address);
        NodeIdentitySetters::SetLoopCountField(b, loops);
    });
    if (!stored || !nodes.SetLoopCount(node, 0, protocol))
        return -1;
    // Loop records are read only after SetLoopCount, and only when a vector was passed.
    if (loopRecords)
        *loopRecords = nodes.Loops->OfNode(node);
    return node;
}

bool FitFirstPanelsModem(TNetwork& network, const std::string& number)
{
    TNetNode& nodes = *network.Nodes;
    const std::vector<int32_t> live = nodes.LivePanels();
    // With no live panel the update is skipped and false is returned.
    return !live.empty() && nodes.UpdateNode(live.front(), [&number](RecordBuffer& bytes) {
        NodeSetters::SetModemFitted(bytes, 1);
        NodeSetters::SetModemNumber(bytes, number);
    });
}

BuiltSite BuildSmallSite(TNetwork& network)
{
    BuiltSite site;
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;

    std::vector<int32_t> loops;
    // Panel H uses protocol H, two loops and network address 1, and every device below goes on its
    // first loop.
    const int32_t h = AddPanel(network, "Main Panel", "H", 2, 1, &loops);
    site.panels.push_back(h);
    const int32_t hLoop = loops.at(0);
    struct Device {
        int32_t type, address, zone;
        const char* text;
    } hDevices[] = {{11, 1, 1, "Reception"}, {12, 2, 1, "Kitchen"}, {9, 3, 2, "Plant room"}, {4, 4, 2, "Lobby"}};
    for (const auto& d : hDevices) {
        const int32_t added = nodes.AddDevice(h, hLoop, d.type, d.address, d.zone, d.text).value_or(-1);
        // Each device's sub-address 0 is referenced. A device that could not be added gives -1 and
        // is skipped.
        if (const int32_t point = added >= 0 ? subDevices.IndexOf(added, 0) : -1; point >= 0)
            site.subDevices.push_back(point);
        // Type 9 devices also have sub-address 5 referenced, so the plant-room device adds two
        // points.
        if (const int32_t point = added >= 0 ? subDevices.IndexOf(added, 5) : -1; d.type == 9 && point >= 0)
            site.subDevices.push_back(point);
    }
    // A base sounder beside the first device, at its address plus 127.
    const int32_t host = 0;
    // The sounder sits at 1 + 127 = 128 in zone 1. Only when it was added is device record 0
    // marked as having a base sounder and given the sounder's record number, cut to 16 bits.
    if (const std::optional<int32_t> sounder = nodes.AddDevice(h, hLoop, 7, 1 + 127, 1, "Reception"))
        devices.UpdateDevice(host, [&sounder](RecordBuffer& b) {
            DeviceSetters::SetHasBaseSounder(b, true);
            DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(*sounder));
        });
    // Each module type is passed twice to AddIOModule, and that type's template is then applied to
    // the module's channels.
    for (const int32_t moduleType : {1, 8, 9}) {
        if (const std::optional<int32_t> module = nodes.AddIOModule(h, "Module", false, moduleType, moduleType))
            nodes.Modules->Channels->ApplyModuleTemplate(*module, moduleType);
    }
    // Only H's first module supplies channels, and at most its first two are referenced; the same
    // limit of two holds for local I/O.
    if (const std::optional<int32_t> module = nodes.Modules->FirstModuleOf(h))
        for (const int32_t channel : nodes.Modules->Channels->OfModule(*module))
            if (site.channels.size() < 2)
                site.channels.push_back(channel);
    for (const int32_t point : nodes.LocalIO->OfNode(h))
        if (site.localIO.size() < 2)
            site.localIO.push_back(point);

    // Panel A reuses `loops`, which now holds A's own loop records. Its device's sub-address 0 is
    // referenced.
    const int32_t a = AddPanel(network, "Annexe", "A", 2, 2, &loops);
    site.panels.push_back(a);
    const std::optional<int32_t> annexeHall = nodes.AddDevice(a, loops.at(0), 28, 1, 3, "Annexe hall");
    if (const int32_t point = annexeHall ? subDevices.IndexOf(*annexeHall, 0) : -1; point >= 0)
        site.subDevices.push_back(point);
    const int32_t u = AddPanel(network, "Store", "U", 2, 3, &loops);
    site.panels.push_back(u);
    // The store-room device on U's second loop is added, but no entry references it.
    nodes.AddDevice(u, loops.at(1), 88, 10, 4, "Store room");
    // The repeater has no loops, so no loop records are asked for.
    site.panels.push_back(AddPanel(network, "Repeater", "L", 0, 4));

    std::vector<int32_t> zones = {1, 2, 3};
    // The zone codes are each built as a multiple of 512 plus a rest, giving 513, 1027 and a plain
    // 5. The zones list holds the plain numbers 1 to 3.
    std::vector<int32_t> zoneCodes = {1 * 512 + 1, 2 * 512 + 3, 5};

    // The template type sets how each slot value is written, and it differs by list: 16-bit zone
    // codes here, 64-bit loop points and double zones in the disablement and the mode header.
    siteBuilderFillEntry(*network.Actions, network.AddAction("Evacuate all"), [&](RecordBuffer& b) {
        fillList<int32_t>(b, ActionField::InLoopPoints, site.subDevices);
        fillList<int32_t>(b, ActionField::InIOChannels, site.channels);
        fillList<int16_t>(b, ActionField::InZones, zoneCodes);
        fillList<int32_t>(b, ActionField::InPanelIO, site.localIO);
        fillList<int32_t>(b, ActionField::OutLoopPoints, site.subDevices);
        fillList<int32_t>(b, ActionField::OutIOChannels, site.channels);
        fillList<int16_t>(b, ActionField::OutZones, zoneCodes);
        fillList<int32_t>(b, ActionField::OutPanelIO, site.localIO);
    });
    siteBuilderFillEntry(*network.Disablements, network.AddDisablement("Night works"), [&](RecordBuffer& b) {
        fillList<int64_t>(b, DisableField::InLoopPoints, site.subDevices);
        fillList<int32_t>(b, DisableField::InIOChannels, site.channels);
        fillList<int32_t>(b, DisableField::InPanelIO, site.localIO);
        fillList<int64_t>(b, DisableField::DisLoopInputs, site.subDevices);
        fillList<int64_t>(b, DisableField::DisLoopOutputs, site.subDevices);
        fillList<int32_t>(b, DisableField::DisIOInputs, site.channels);
        fillList<int32_t>(b, DisableField::DisIOOutputs, site.channels);
        fillList<double>(b, DisableField::DisZones, zones);
        fillList<int32_t>(b, DisableField::DisPanelIO, site.localIO);
    });
    siteBuilderFillEntry(*network.Tests, network.AddTest("Weekly test"), [&](RecordBuffer& b) {
        fillList<int64_t>(b, TestField::InLoopPoints, site.subDevices);
        fillList<int32_t>(b, TestField::InIOChannels, site.channels);
        fillList<int32_t>(b, TestField::InPanelIO, site.localIO);
    });
    // The group is added before the area so that the area can reference it. If the group was not
    // added, the area's group list holds -1.
    const std::optional<int32_t> added = network.AddGroup("Stairs");
    const int32_t group = added.value_or(-1);
    siteBuilderFillEntry(*network.Groups, added, [&](RecordBuffer& b) {
        fillList<int32_t>(b, GroupField::InLoopPoints, site.subDevices);
        fillList<int32_t>(b, GroupField::InIOChannels, site.channels);
        fillList<int32_t>(b, GroupField::InPanelIO, site.localIO);
        fillList<int32_t>(b, GroupField::InZones, zones);
    });
    siteBuilderFillEntry(*network.Areas, network.AddArea("East wing"), [&](RecordBuffer& b) {
        fillList<int32_t>(b, AreaField::InLoopPoints, site.subDevices);
        fillList<int32_t>(b, AreaField::InPanelIO, site.localIO);
        fillList<int32_t>(b, AreaField::InIOChannels, site.channels);
        fillList<int32_t>(b, AreaField::InGroups, {group});
        fillList<int32_t>(b, AreaField::OutLoopPoints, site.subDevices);
        fillList<int32_t>(b, AreaField::OutPanelIO, site.localIO);
        fillList<int32_t>(b, AreaField::OutIOChannels, site.channels);
    });
    // The mode header and its sensor range are written only when the header was added. The range
    // covers node 1, addresses 1 to 2.
    TCEMode& modes = *network.ModeChanges;
    const std::optional<int32_t> mode = network.AddModeHeader("Day mode");
    if (mode) {
        StoreEditedHeader(modes, *mode, [&](ModeHeaderRecord& entry) {
            RecordBuffer header = entry.Bytes();
            fillList<int64_t>(header, ModeHeaderField::InLoopPoints, site.subDevices);
            fillList<int32_t>(header, ModeHeaderField::InIOChannels, site.channels);
            fillList<double>(header, ModeHeaderField::InZones, zones);
            fillList<int32_t>(header, ModeHeaderField::InPanelIO, site.localIO);
            entry.SetBytes(header);
        });
        AddFilledRange(modes, *mode, [](SensorRangeRecord& range) {
            range.SetNode(1);
            range.SetFirstAddress(1);
            range.SetLastAddress(2);
        });
    }
    return site;
}

// Each step's result is kept before the results are combined, so the header write and the flush
// still run after an earlier step fails, and CloseAll always runs.
bool SaveSequence(TNetwork& network)
{
    const bool stamped = network.TouchAllNodes();
    const bool header = network.WriteHeader();
    const bool flushed = network.Flush();
    network.CloseAll();
    return stamped && header && flushed;
}

} // namespace corvex::testing
