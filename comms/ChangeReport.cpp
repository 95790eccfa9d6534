#include "comms/ChangeReport.h"

#include <functional>

#include "model/NodeFields.h"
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

bool isVirtualNode(const TNetNode& nodes)
{
    return nodes.Buffer().getByte(NodeField::OemVirtualNode) != 0;
}

ChangeEntry panelEntry(const TNetNode& nodes)
{
    const int32_t address = nodes.GetNetworkAddress();
    return {std::string(1, nodes.GetProtocol()), "B" + std::to_string(address), address, 0, false};
}

ChangeEntry loopEntry(int32_t address, const TLoop& loop)
{
    return {std::to_string(address), "C" + std::to_string(loop.GetLoopNumber()), address, loop.GetLoopNumber(), false};
}

ChangeEntry deviceEntry(int32_t address, const TLoop& loop, const TDevice& device)
{
    return {std::to_string(device.GetAddress()), "D" + std::to_string(address), address, loop.GetLoopNumber(), false};
}

ChangeEntry moduleEntry(int32_t address, const TIOModule& module)
{
    return {std::to_string(module.GetIOAddress()), "H" + std::to_string(module.GetModuleType()), address, 0, false};
}

// Every name of the cause-and-effect kinds the report covers (areas are not among them).
void forEachCEName(TNetwork& network, const std::function<void(const std::string&)>& visit)
{
    auto walk = [&](auto* table) {
        if (!table || !table->IsOpen())
            return;
        for (bool live = table->First(); live; live = table->Next(table->CurrentRecord()))
            visit(table->GetName());
    };
    walk(network.Actions.get());
    walk(network.Disablements.get());
    walk(network.Tests.get());
    walk(network.Groups.get());
    if (TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen())
        for (bool live = modes->First(); live; live = modes->Next())
            visit(modes->HeaderBuffer.GetName());
}

// Walks the live nodes in table order; for each, its loops with their devices and its I/O
// modules. The node callback answers whether to go below the node.
struct SiteVisitor {
    std::function<bool(TNetNode&)> Node;
    std::function<void(TNetNode&, TLoop&)> Loop;
    std::function<void(TNetNode&, TLoop&, TDevice&)> Device;
    std::function<void(TNetNode&, TIOModule&)> Module;
};

void walkSite(TNetwork& network, const SiteVisitor& visitor)
{
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen())
        return;
    for (bool more = nodes->First(); more; more = nodes->Next(nodes->CurrentRecord())) {
        const int32_t nodeRecord = nodes->CurrentRecord();
        if (!visitor.Node(*nodes))
            continue;
        if (TLoop* loops = nodes->Loops.get(); loops && loops->IsOpen()) {
            for (bool loop = loops->FindFirst(nodeRecord); loop; loop = loops->FindNext(nodeRecord)) {
                visitor.Loop(*nodes, *loops);
                if (TDevice* devices = loops->Devices.get(); devices && devices->IsOpen()) {
                    const int32_t loopRecord = loops->CurrentRecord();
                    for (bool d = devices->FindFirst(loopRecord); d; d = devices->FindNext(loopRecord))
                        visitor.Device(*nodes, *loops, *devices);
                }
            }
        }
        if (TIOModule* modules = nodes->Modules.get(); modules && modules->IsOpen())
            for (bool m = modules->FindFirst(nodeRecord); m; m = modules->FindNext(nodeRecord))
                visitor.Module(*nodes, *modules);
        nodes->Read(nodeRecord);
    }
}

} // namespace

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
    snapshot.Entries.push_back({network.SiteName, "", -1, -1, true});
    SiteVisitor visitor;
    visitor.Node = [&](TNetNode& nodes) {
        if (isVirtualNode(nodes))
            return false;
        snapshot.Entries.push_back(panelEntry(nodes));
        return true;
    };
    visitor.Loop = [&](TNetNode& nodes, TLoop& loop) {
        snapshot.Entries.push_back(loopEntry(nodes.GetNetworkAddress(), loop));
    };
    visitor.Device = [&](TNetNode& nodes, TLoop& loop, TDevice& device) {
        snapshot.Entries.push_back(deviceEntry(nodes.GetNetworkAddress(), loop, device));
    };
    visitor.Module = [&](TNetNode& nodes, TIOModule& module) {
        snapshot.Entries.push_back(moduleEntry(nodes.GetNetworkAddress(), module));
    };
    walkSite(network, visitor);
    forEachCEName(network, [&](const std::string& name) { snapshot.Entries.push_back({name, "", 0, -1, true}); });
    return snapshot;
}

std::vector<std::string> ChangeReportLines(TNetwork& network, const ChangeSnapshot& snapshot)
{
    std::vector<std::string> lines;
    if (snapshot.Entries.empty())
        return lines;
    auto missing = [&](const ChangeEntry& e) { return !snapshot.Has(e.Text, e.Key, e.ImageIndex, e.StateIndex); };
    auto nodeText = [](TNetNode& nodes) { return std::to_string(nodes.GetNetworkAddress()); };

    SiteVisitor visitor;
    visitor.Node = [&](TNetNode& nodes) {
        if (missing(panelEntry(nodes)))
            lines.push_back("Node " + nodeText(nodes) + " - " + nodes.GetName() + " : Added");
        return true;
    };
    visitor.Loop = [&](TNetNode& nodes, TLoop& loop) {
        if (missing(loopEntry(nodes.GetNetworkAddress(), loop)))
            lines.push_back("Loop " + std::to_string(loop.GetLoopNumber() + 1) + " (Node " + nodeText(nodes) +
                            ") : Added");
    };
    visitor.Device = [&](TNetNode& nodes, TLoop& loop, TDevice& device) {
        if (!missing(deviceEntry(nodes.GetNetworkAddress(), loop, device)))
            return;
        const int32_t type = device.GetCatalogType();
        const std::string name = HasDeviceTemplate(type) ? GetDeviceTemplate(type).Name : std::string("?");
        lines.push_back("Device " + std::to_string(device.GetAddress()) + ".0 - " + name + " (Node " +
                        nodeText(nodes) + ", Loop " + std::to_string(loop.GetLoopNumber() + 1) + ") : Added");
    };
    visitor.Module = [&](TNetNode& nodes, TIOModule& module) {
        if (missing(moduleEntry(nodes.GetNetworkAddress(), module)))
            lines.push_back("I/O Module " + std::to_string(module.GetIOAddress()) + " - " + module.GetModuleName() +
                            " (Node " + nodeText(nodes) + ") : Added");
    };
    walkSite(network, visitor);
    forEachCEName(network, [&](const std::string& name) {
        if (!snapshot.Has(name, "", 0, -1))
            lines.push_back("C&E - " + name);
    });
    return lines;
}

} // namespace corvex
