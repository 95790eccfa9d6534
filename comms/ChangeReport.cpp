/*
 * Lists the items a connection session added to the configuration, in two passes over it.
 * TakeChangeSnapshot records each item as a ChangeEntry. ChangeReportLines later walks the
 * configuration again and reports every item whose entry the snapshot lacks. Both passes share
 * walkSite, which goes node by node through loops, their devices and the node's I/O modules, and
 * forEachCEName for cause-and-effect names; each pass plugs its own callbacks into a SiteVisitor.
 * An item matches only because both passes build its entry with the same helper, so those helpers
 * fix what counts as the same item.
 */
#include "comms/ChangeReport.h"

#include <functional>
#include <optional>

#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/LoopNumber.h"
#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/LoopView.h"
#include "model/ModeChFields.h"
#include "model/NodeView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// What the report reads of each item, taken by the walk from the record it reached.
struct PanelItem {
    int32_t Address = 0;
    char Protocol = '\0';
    std::string Name;
    // True when the node record's virtual-node value is non-zero; the snapshot leaves such nodes
    // out, together with everything below them.
    bool Virtual = false;
};
struct LoopItem {
    int32_t Number = 0; // the stored loop number, from 0
    int32_t Shown = 0;  // as the tree names it (DisplayLoopNumber)
};
struct DeviceItem {
    int32_t Address = 0;
    int32_t CatalogType = 0;
};
struct ModuleItem {
    int32_t IOAddress = 0;
    int32_t Type = 0;
    std::string Name;
};

// A node's entry has the protocol letter as text and "B" plus the network address as key. The
// address is also the image index, and the state is 0, so node 3 gives key "B3", image 3, state 0.
ChangeEntry panelEntry(const PanelItem& panel)
{
    return {std::string(1, panel.Protocol), "B" + std::to_string(panel.Address), panel.Address, 0, false};
}

// A loop's entry is the node address as text, "C" plus the stored loop number as key, then address
// and loop number; loop 0 of node 3 gives {"3", "C0", 3, 0}. The shown number plays no part.
ChangeEntry loopEntry(int32_t address, const LoopItem& loop)
{
    return {std::to_string(address), "C" + std::to_string(loop.Number), address, loop.Number, false};
}

// The device's own address is the text and the node address follows "D" in the key, so device 12
// on loop 1 of node 3 gives {"12", "D3", 3, 1}.
ChangeEntry deviceEntry(int32_t address, const LoopItem& loop, const DeviceItem& device)
{
    return {std::to_string(device.Address), "D" + std::to_string(address), address, loop.Number, false};
}

// An I/O module's entry is its I/O address, "H" plus its type, the node address and 0; module 2 of
// type 5 on node 3 gives {"2", "H5", 3, 0}. Its name plays no part.
ChangeEntry moduleEntry(int32_t address, const ModuleItem& module)
{
    return {std::to_string(module.IOAddress), "H" + std::to_string(module.Type), address, 0, false};
}

// Every name of the cause-and-effect kinds the report covers (areas are not among them).
void forEachCEName(TNetwork& network, const std::function<void(const std::string&)>& visit)
{
    // Serves any table with IsOpen, LiveEntries and at; a missing or closed table adds nothing,
    // and a number whose read fails is skipped.
    auto walk = [&](const auto* table) {
        if (!table || !table->IsOpen())
            return;
        for (const int32_t n : table->LiveEntries())
            if (const auto entry = table->at(n))
                visit(entry->GetName());
    };
    walk(network.Actions.get());
    walk(network.Disablements.get());
    walk(network.Tests.get());
    walk(network.Groups.get());
    // Mode changes are reached through their header records, by index from 0 to the header count.
    if (const TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen())
        for (int32_t n = 0; n < modes->HeaderRecordCount(); ++n)
            if (const std::optional<ModeHeaderRecord> header = modes->HeaderAt(n))
                visit(header->GetName());
}

// Walks the live nodes in table order; for each, its loops with their devices and its I/O
// modules. Each callback receives what the walk read of the records it reached. The node
// callback answers whether to go below the node.
struct SiteVisitor {
    std::function<bool(const PanelItem&)> Node;
    std::function<void(const PanelItem&, const LoopItem&)> Loop;
    std::function<void(const PanelItem&, const LoopItem&, const DeviceItem&)> Device;
    std::function<void(const PanelItem&, const ModuleItem&)> Module;
};

void walkSite(TNetwork& network, const SiteVisitor& visitor)
{
    // Every record is read by its number: no cursor moves.
    const TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen())
        return;
    for (const int32_t nodeRecord : nodes->LivePanels()) {
        const std::optional<NodeRecord> read = nodes->at(nodeRecord);
        if (!read)
            continue;
        const PanelItem panel{read->GetNetworkAddress(), read->GetProtocol(), read->GetName(),
                              read->GetOemVirtualNode() != 0};
        // A false answer skips only this node's loops, devices and modules; the walk goes on with
        // the next node.
        if (!visitor.Node(panel))
            continue;
        if (TLoop* loops = nodes->Loops.get(); loops && loops->IsOpen()) {
            for (const int32_t loopRecord : loops->OfNode(nodeRecord)) {
                const std::optional<LoopRecord> loopRead = loops->at(loopRecord);
                if (!loopRead)
                    continue;
                // The stored number goes into entries; the shown one, counted from the node's
                // first loop number, goes only into report text.
                const LoopItem loop{loopRead->GetLoopNumber(), static_cast<int32_t>(DisplayLoopNumber(
                                                                   loopRead->GetLoopNumber(), read->GetFirstLoopNumber()))};
                visitor.Loop(panel, loop);
                // Each device is visited right after its own loop.
                if (TDevice* devices = loops->Devices.get(); devices && devices->IsOpen())
                    for (const int32_t device : devices->onLoop(loopRecord))
                        if (const std::optional<DeviceRef> d = devices->at(device))
                            visitor.Device(panel, loop, DeviceItem{d->GetAddress(), d->GetCatalogType()});
            }
        }
        if (const TIOModule* modules = nodes->Modules.get(); modules && modules->IsOpen())
            for (const int32_t module : modules->OfNode(nodeRecord))
                if (const std::optional<IOModuleRecord> m = modules->at(module))
                    visitor.Module(panel, ModuleItem{m->GetIOAddress(), m->GetModuleType(), m->GetModuleName()});
    }
}

} // namespace

// Linear search on the four identifying values; TopLevel is not compared. The report calls it once
// per item, so each call scans the whole snapshot.
bool ChangeSnapshot::Has(const std::string& text, const std::string& key, int32_t imageIndex, int32_t stateIndex) const
{
    for (const ChangeEntry& entry : Entries)
        if (entry.Text == text && entry.Key == key && entry.ImageIndex == imageIndex && entry.StateIndex == stateIndex)
            return true;
    return false;
}

ChangeSnapshot TakeChangeSnapshot(TNetwork& network)
{
    ChangeSnapshot snapshot;
    // The root entry is never looked up by the report, but it keeps every taken snapshot
    // non-empty, which is what ChangeReportLines tests.
    snapshot.Entries.push_back({network.SiteName, "", -1, -1, true});
    SiteVisitor visitor;
    visitor.Node = [&](const PanelItem& panel) {
        if (panel.Virtual)
            return false;
        snapshot.Entries.push_back(panelEntry(panel));
        return true;
    };
    visitor.Loop = [&](const PanelItem& panel, const LoopItem& loop) {
        snapshot.Entries.push_back(loopEntry(panel.Address, loop));
    };
    visitor.Device = [&](const PanelItem& panel, const LoopItem& loop, const DeviceItem& device) {
        snapshot.Entries.push_back(deviceEntry(panel.Address, loop, device));
    };
    visitor.Module = [&](const PanelItem& panel, const ModuleItem& module) {
        snapshot.Entries.push_back(moduleEntry(panel.Address, module));
    };
    walkSite(network, visitor);
    // A cause-and-effect entry holds only the name (empty key, image 0, state -1), so items of
    // equal name give one entry.
    forEachCEName(network, [&](const std::string& name) { snapshot.Entries.push_back({name, "", 0, -1, true}); });
    return snapshot;
}

std::vector<std::string> ChangeReportLines(TNetwork& network, const ChangeSnapshot& snapshot)
{
    std::vector<std::string> lines;
    // Without a snapshot nothing can be compared, so no lines are given.
    if (snapshot.Entries.empty())
        return lines;
    auto missing = [&](const ChangeEntry& e) { return !snapshot.Has(e.Text, e.Key, e.ImageIndex, e.StateIndex); };
    auto nodeText = [](const PanelItem& panel) { return std::to_string(panel.Address); };

    SiteVisitor visitor;
    // True for every node, so the report goes below each node the walk reaches.
    visitor.Node = [&](const PanelItem& panel) {
        if (missing(panelEntry(panel)))
            lines.push_back("Node " + nodeText(panel) + " - " + panel.Name + " : Added");
        return true;
    };
    visitor.Loop = [&](const PanelItem& panel, const LoopItem& loop) {
        if (missing(loopEntry(panel.Address, loop)))
            lines.push_back("Loop " + std::to_string(loop.Shown) + " (Node " + nodeText(panel) + ") : Added");
    };
    visitor.Device = [&](const PanelItem& panel, const LoopItem& loop, const DeviceItem& device) {
        if (!missing(deviceEntry(panel.Address, loop, device)))
            return;
        const int32_t type = device.CatalogType;
        const std::string name = HasDeviceTemplate(type) ? GetDeviceTemplate(type).Name : std::string("?");
        // The loop here is the stored number plus one, while the loop line uses the shown number.
        lines.push_back("Device " + std::to_string(device.Address) + ".0 - " + name + " (Node " + nodeText(panel) +
                        ", Loop " + std::to_string(loop.Number + 1) + ") : Added");
    };
    visitor.Module = [&](const PanelItem& panel, const ModuleItem& module) {
        if (missing(moduleEntry(panel.Address, module)))
            lines.push_back("I/O Module " + std::to_string(module.IOAddress) + " - " + module.Name + " (Node " +
                            nodeText(panel) + ") : Added");
    };
    walkSite(network, visitor);
    // A renamed cause-and-effect item is listed as new; a deleted one is not listed.
    forEachCEName(network, [&](const std::string& name) {
        if (!snapshot.Has(name, "", 0, -1))
            lines.push_back("C&E - " + name);
    });
    return lines;
}

} // namespace corvex
