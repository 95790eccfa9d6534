/*
 * Builds the cause-and-effect summary of a network and counts how often each loop point, I/O
 * channel and panel I/O point is named by the entries. ComputeCESummary makes one row per live
 * action, disablement, test mode, group, area and mode-change header, and totals their inputs,
 * outputs and absent entries. CountAllItemUses reads the list fields of every live record into a
 * CEItemUseCounts. ScanItemUses then looks items up in it while it walks each live panel's loop
 * devices, local I/O points and module channels, adding one row per item. CountItemUses instead
 * asks each table for the records that reference a single key.
 */
#include "causeeffect/CESummary.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <unordered_set>

#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/FixedLabels.h"
#include "model/GroupFields.h"
#include "model/LoopView.h"
#include "model/LIOView.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// Zero-pads through the printf precision: 7 at width 3 gives "007", and a value longer than the
// width is written in full.
std::string digits(int32_t value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", width, value);
    return text;
}

// Every caller below treats a missing or closed table as empty.
template <class Table>
bool usable(const std::unique_ptr<Table>& table)
{
    return table && table->IsOpen();
}

// Adds the rows of one single-file kind: keys and pictures of the entry kind of the letter.
template <class Table>
void addRows(Table* table, const char* type, char letter, bool countOutputs, CESummaryData& data, bool togetherAsInputs)
{
    // With togetherAsInputs (actions and disablements in a single-panel project), a row's inputs
    // and outputs both go into TotalInputs. Otherwise outputs go to TotalOutputs. For groups,
    // whose rows show no outputs, the total still takes the entry's output count: a group with 3
    // outputs shows 0 in its row but adds 3 to TotalOutputs.
    if (!table || !table->IsOpen())
        return;
    for (const int32_t n : table->LiveEntries()) {
        const auto entry = table->at(n);
        if (!entry)
            continue;
        CESummaryRow row;
        row.Name = entry->GetName();
        row.Type = type;
        row.Inputs = entry->GetInputCount();
        row.Outputs = countOutputs ? entry->GetOutputCount() : 0;
        row.Absent = entry->GetAbsentCount();
        row.Key = MakeItemKey(letter, n);
        row.Image = KindImage(letter);
        if (togetherAsInputs) {
            data.TotalInputs += row.Inputs + row.Outputs;
        } else {
            data.TotalInputs += row.Inputs;
            data.TotalOutputs += countOutputs ? row.Outputs : entry->GetOutputCount();
        }
        data.TotalAbsent += row.Absent;
        data.Rows.push_back(std::move(row));
    }
}

// The count is the size of what Referencing returns for the key, or 0 when the table is missing or
// closed.
template <class Table>
int32_t countReferencing(const Table* table, const std::string& key)
{
    if (!table || !table->IsOpen())
        return 0;
    return static_cast<int32_t>(table->Referencing(key).size());
}

// Counts each number >= 0 in the usable slots of the lists once for this record.
void collect(const RecordBuffer& bytes, std::initializer_list<CEListField> lists, char letter, CEItemUseCounts& uses,
             std::vector<int64_t>& scratch)
{
    // The scratch vector is shared across records and cleared here, so each call counts only this
    // record. Values from all the given lists are merged, sorted and made unique. A record holding
    // point 12 in both its cause and effect lists adds 1 to point 12, not 2. Negative slots are
    // empty, and double lists are skipped.
    scratch.clear();
    for (const CEListField& list : lists) {
        if (list.Type == CESlotType::Double)
            continue;
        for (int32_t slot = 0; slot < list.UsableSlots(); ++slot) {
            const int64_t value = ReadIntegerSlot(bytes, list, slot);
            if (value >= 0)
                scratch.push_back(value);
        }
    }
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    for (int64_t value : scratch)
        uses.Add(letter, value);
}

// Each live record is collected three times: its loop lists under the sub-device letter, its I/O
// lists under the channel letter, and its panel lists under the panel I/O letter.
template <class Table>
void collectTable(Table* table, std::initializer_list<CEListField> loop, std::initializer_list<CEListField> io,
                  std::initializer_list<CEListField> panel, CEItemUseCounts& uses, std::vector<int64_t>& scratch)
{
    if (!table || !table->IsOpen())
        return;
    for (const int32_t n : table->LiveEntries()) {
        const auto entry = table->at(n);
        if (!entry)
            continue;
        collect(entry->Bytes(), loop, KindLetter::SubDevice, uses, scratch);
        collect(entry->Bytes(), io, KindLetter::IOChannel, uses, scratch);
        collect(entry->Bytes(), panel, KindLetter::PanelIOPoint, uses, scratch);
    }
}

} // namespace

CESummaryData ComputeCESummary(TNetwork& network)
{

    CESummaryData data;
    // In a single-panel project, actions and disablements add their outputs to TotalInputs. Test
    // modes, groups and areas keep inputs and outputs apart in both kinds of project.
    const bool single = network.SinglePanelProject();
    addRows(network.Actions.get(), "Action", KindLetter::Action, true, data, single);
    addRows(network.Disablements.get(), "Disablement", KindLetter::Disablement, true, data, single);
    addRows(network.Tests.get(), "Test", KindLetter::TestMode, true, data, false);
    addRows(network.Groups.get(), "Group", KindLetter::Group, false, data, false);
    addRows(network.Areas.get(), "Area", KindLetter::Area, true, data, false);
    if (usable(network.ModeChanges)) {
        const TCEMode& modes = *network.ModeChanges;
        std::vector<int32_t> headers;
        for (const int32_t n : modes.LiveHeaders()) {
            const std::optional<ModeHeaderRecord> header = modes.HeaderAt(n);
            if (!header)
                continue;
            headers.push_back(n);
            CESummaryRow row;
            // A mode change's inputs are its counted inputs and its outputs are its sensor ranges.
            // Each is floored at 0, so a negative count adds nothing to the totals.
            row.Inputs = std::max(modes.CountInputs(n), 0);
            row.Outputs = std::max(modes.CountSensorRanges(n), 0);
            row.Name = header->GetName();
            row.Absent = header->GetAbsentCount();
            row.Type = "Mode";
            row.Key = MakeItemKey(KindLetter::ModeChange, n);
            row.Image = KindImage(KindLetter::ModeChange);
            data.TotalInputs += row.Inputs;
            data.TotalOutputs += row.Outputs;
            data.TotalAbsent += row.Absent;
            data.Rows.push_back(std::move(row));
        }
        // This counts the headers actually read, which can be fewer than the live headers. The
        // other kind counts below come from the network's own counters, not from the rows.
        data.ModeChanges = static_cast<int32_t>(headers.size());
    }
    // HasPanel needs an open node table with at least one live panel.
    data.HasPanel = network.Nodes && network.Nodes->IsOpen() && !network.Nodes->LivePanels().empty();
    data.Actions = network.GetActionCount();
    data.Disablements = network.GetDisablementCount();
    data.Tests = network.GetTestCount();
    data.Groups = network.GetGroupCount();
    data.Areas = network.GetAreaCount();
    return data;
}

// Areas are not searched here. Mode changes add the number of headers that reference the key.
int32_t CountItemUses(TNetwork& network, const std::string& key)
{
    int32_t count = countReferencing(network.Actions.get(), key);
    count += countReferencing(network.Disablements.get(), key);
    count += countReferencing(network.Tests.get(), key);
    count += countReferencing(network.Groups.get(), key);
    if (usable(network.ModeChanges)) {
        count += static_cast<int32_t>(network.ModeChanges->HeadersReferencing(key).size());
    }
    return count;
}

const CEItemUseCounts::Counter* CEItemUseCounts::counterOf(char letter) const
{
    // Only the sub-device, channel and panel I/O letters have a counter. For any other letter, Add
    // does nothing and Of returns 0.
    switch (letter) {
    case KindLetter::SubDevice: return &m_points;
    case KindLetter::IOChannel: return &m_channels;
    case KindLetter::PanelIOPoint: return &m_panelIO;
    default: return nullptr;
    }
}

void CEItemUseCounts::Add(char letter, int64_t number)
{
    Counter* counter = counterOf(letter);
    if (!counter || number < 0)
        return;
    // Numbers below SmallLimit index a vector grown on demand; larger numbers go into a map.
    // Adding point 3 to an empty counter resizes the vector to 4 zeros and then sets entry 3 to 1.
    if (number < SmallLimit) {
        if (counter->small.size() <= static_cast<std::size_t>(number))
            counter->small.resize(static_cast<std::size_t>(number) + 1, 0);
        ++counter->small[static_cast<std::size_t>(number)];
    } else {
        ++counter->large[number];
    }
}

int32_t CEItemUseCounts::Of(char letter, int64_t number) const
{
    const Counter* counter = counterOf(letter);
    if (!counter || number < 0)
        return 0;
    // A number the vector has not reached was never added, so it reads 0.
    if (number < SmallLimit)
        return static_cast<std::size_t>(number) < counter->small.size() ? counter->small[static_cast<std::size_t>(number)] : 0;
    const auto found = counter->large.find(number);
    return found == counter->large.end() ? 0 : found->second;
}

int32_t CEItemUseCounts::Of(const std::string& key) const
{
    // Splits the key into its letter and number, so a key with another letter reads 0.
    return Of(ceKeyLetter(key), ParseItemKey(key));
}

CEItemUseCounts CountAllItemUses(TNetwork& network)
{
    // Each table passes its own list fields: tests and groups pass only cause lists, mode-change
    // headers likewise below, and areas are not read at all.
    CEItemUseCounts uses;
    std::vector<int64_t> scratch;
    collectTable(network.Actions.get(), {ActionField::InLoopPoints, ActionField::OutLoopPoints},
                 {ActionField::InIOChannels, ActionField::OutIOChannels}, {ActionField::InPanelIO, ActionField::OutPanelIO},
                 uses, scratch);
    collectTable(network.Disablements.get(),
                 {DisableField::InLoopPoints, DisableField::DisLoopInputs, DisableField::DisLoopOutputs},
                 {DisableField::InIOChannels, DisableField::DisIOInputs, DisableField::DisIOOutputs},
                 {DisableField::InPanelIO, DisableField::DisPanelIO}, uses, scratch);
    collectTable(network.Tests.get(), {TestField::InLoopPoints}, {TestField::InIOChannels}, {TestField::InPanelIO}, uses,
                 scratch);
    collectTable(network.Groups.get(), {GroupField::InLoopPoints}, {GroupField::InIOChannels}, {GroupField::InPanelIO},
                 uses, scratch);
    if (usable(network.ModeChanges)) {
        const TCEMode& modes = *network.ModeChanges;
        for (const int32_t n : modes.LiveHeaders()) {
            const std::optional<ModeHeaderRecord> header = modes.HeaderAt(n);
            if (!header)
                continue;
            const RecordBuffer& bytes = header->Bytes();
            collect(bytes, {ModeHeaderField::InLoopPoints}, KindLetter::SubDevice, uses, scratch);
            collect(bytes, {ModeHeaderField::InIOChannels}, KindLetter::IOChannel, uses, scratch);
            collect(bytes, {ModeHeaderField::InPanelIO}, KindLetter::PanelIOPoint, uses, scratch);
        }
    }
    return uses;
}

namespace {

// One panel's part of the scan: where its items go and the panel column they show.
struct PanelScan {
    // Shared by the three family scans of one panel. items is the caller's vector: it is only
    // appended to, never cleared.
    const CEItemUseCounts& uses;
    const CEItemScanOptions& options;
    std::vector<CEItemUse>& items;
    std::string address;

    // Adds an item; false when the scan is to stop.
    bool add(CEItemUse item) const
    {
        // The item is kept even when the answer is to stop. With no KeepGoing set, the scan never
        // stops early.
        items.push_back(std::move(item));
        return !options.KeepGoing || options.KeepGoing();
    }
};

bool scanLoopDevices(const PanelScan& scan, TLoop& loops, TDevice& devices, const std::vector<int32_t>& panelLoops,
                     const std::vector<std::vector<int32_t>>& devicesByLoop)
{
    const TSubDevice& subDevices = *devices.SubDevices;
    for (int32_t loop : panelLoops) {
        // A loop number beyond the device index is skipped without reading its record.
        const std::optional<LoopRecord> loopRecord =
            static_cast<std::size_t>(loop) < devicesByLoop.size() ? loops.at(loop) : std::nullopt;
        if (!loopRecord)
            continue;
        const std::string loopName = loopRecord->GetName();
        for (int32_t device : devicesByLoop[loop]) {
            const std::optional<DeviceRef> deviceRecord = devices.at(device);
            if (!deviceRecord)
                continue;
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(deviceRecord->GetCatalogType());
            const int32_t deviceAddress = deviceRecord->GetAddress();
            const int32_t first = deviceRecord->GetFirstSubDevice();
            // Each device expands into its template's points. A point with no sub-device record (a
            // negative record number or a failed read) is left out.
            for (int32_t point = 0; point < tmpl.Points; ++point) {
                const int32_t record = SubAddressRecord(subDevices, device, first, point);
                const std::optional<SubDeviceRef> sub = record >= 0 ? subDevices.at(record) : std::nullopt;
                if (!sub)
                    continue;
                CEItemUse item;
                item.Family = CEItemFamily::LoopDevice;
                item.Key = MakeItemKey(KindLetter::SubDevice, record);
                item.Uses = scan.uses.Of(item.Key);
                item.Type = IsInputKind(sub->GetKind()) ? "Device - Input" : "Device - Output";
                item.Panel = scan.address;
                // Device 12, point 3 gives "012.03 - ", then the template's short name, a comma
                // and the loop's name.
                item.Address = digits(deviceAddress, 3) + "." + digits(point, 2) + " - " + tmpl.ShortName + ", " + loopName;
                if (!scan.add(std::move(item)))
                    return false;
            }
        }
    }
    return true;
}

bool scanLocalIO(const PanelScan& scan, TLocalIO& points, const std::vector<int32_t>& panelPoints, char protocol,
                 bool vireo)
{
    const CEItemScanOptions& options = scan.options;
    for (int32_t record : panelPoints) {
        const std::optional<LocalIORecord> io = points.at(record);
        if (!io)
            continue;
        const int32_t type = io->GetLioChannelType();
        // A point is listed in four cases. The first is a panel without loops and a repeater
        // channel. The second is any channel on a panel with loops that is neither Vireo nor in a
        // lite project. The third is a Vireo panel with a Vireo channel, and the fourth is a lite
        // project with a lite channel.
        const bool exists = (ProtocolHas(protocol, &PanelProtocol::WithoutLoops) && IsRepeaterLocalIOChannel(type)) ||
                            (!ProtocolHas(protocol, &PanelProtocol::WithoutLoops) && !vireo && !options.Lite) ||
                            (vireo && IsVireoLocalIOChannel(type)) ||
                            (options.Lite && IsLiteLocalIOChannel(type));
        if (!exists)
            continue;
        CEItemUse item;
        item.Family = CEItemFamily::LocalIO;
        item.Key = MakeItemKey(KindLetter::PanelIOPoint, record);
        item.Uses = scan.uses.Of(item.Key);
        item.Type = io->GetDirection() != 0 ? "Local I/O - Output" : "Local I/O - Input";
        item.Panel = scan.address;
        // A type outside the channel table, or one whose name is empty, shows "?".
        const std::string name = type >= 0 && type < LocalIOChannelCount ? LocalIOChannelName(type, vireo) : "";
        item.Address = name.empty() ? "?" : name;
        if (!scan.add(std::move(item)))
            return false;
    }
    return true;
}

bool scanIOModules(const PanelScan& scan, TIOModule& modules, TIOChannel& channels, int32_t panel,
                   const std::vector<std::vector<int32_t>>& channelsByModule)
{
    for (const int32_t module : modules.OfNode(panel)) {
        const std::optional<IOModuleRecord> moduleRecord = modules.at(module);
        if (!moduleRecord)
            continue;
        const int32_t type = moduleRecord->GetModuleType();
        // I/O address 5 gives "05 " followed by the module name; each channel row appends its
        // template channel name.
        const std::string moduleText = digits(moduleRecord->GetIOAddress(), 2) + " " + moduleRecord->GetModuleName();
        if (static_cast<std::size_t>(module) >= channelsByModule.size())
            continue;
        for (int32_t record : channelsByModule[static_cast<std::size_t>(module)]) {
            const std::optional<IOChannelRecord> channel = channels.at(record);
            if (!channel)
                continue;
            const int32_t n = channel->GetChannelNumber();
            // Channels whose template kind for this module type is 0 or below are not listed.
            if (TIOModule::TemplateChannelKind(type, n) <= 0)
                continue;
            CEItemUse item;
            item.Family = CEItemFamily::IOModule;
            item.Key = MakeItemKey(KindLetter::IOChannel, record);
            item.Uses = scan.uses.Of(item.Key);
            item.Type = channel->GetDirection() != 0 ? "I/O Module - Output" : "I/O Module - Input";
            item.Panel = scan.address;
            item.Address = moduleText + ", " + TIOModule::TemplateChannelName(type, n);
            if (!scan.add(std::move(item)))
                return false;
        }
    }
    return true;
}

} // namespace

bool ScanItemUses(TNetwork& network, const CEItemUseCounts& uses,
                  const CEItemScanOptions& options, std::vector<CEItemUse>& items)
{
    // Without an open node table there is nothing to scan, and success is still reported.
    if (!network.Nodes || !network.Nodes->IsOpen())
        return true;
    // Every record is reached by number: the scan moves no cursor.
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    TLocalIO& points = *nodes.LocalIO;
    // The per-panel, per-loop and per-module indexes are built once before the walk, each sized by
    // its parent table's record count.
    const auto loopsByPanel = LiveLoopsByPanel(loops, nodes.RecordCount());
    const auto devicesByLoop = LiveDevicesByLoop(devices, loops.RecordCount());
    const auto localIOByPanel = LocalIOByPanel(points, nodes.RecordCount());
    const auto channelsByModule = ChannelsByModule(channels, modules.RecordCount());
    for (int32_t panel : LivePanelRecords(nodes)) {
        const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(panel);
        // A panel whose identity cannot be read, or that lies past the local I/O index, is skipped
        // entirely, its loop devices and modules included.
        if (!node || static_cast<std::size_t>(panel) >= localIOByPanel.size())
            continue;
        // The panel column is the network address in two digits: 7 gives "07".
        const std::string address = digits(node->GetNetworkAddress(), 2);
        if (options.PanelStarted)
            options.PanelStarted("Refreshing Panel - " + address);
        const bool vireo = node->IsVireoPanel();
        const char protocol = node->GetProtocol();
        const PanelScan scan{uses, options, items, address};
        // Per panel, the three families run in this order, each only when its option is set. A
        // false from any of them ends the whole scan at once and is returned, and the items
        // gathered so far stay in the vector.
        if (options.LoopDevices && static_cast<std::size_t>(panel) < loopsByPanel.size() &&
            !scanLoopDevices(scan, loops, devices, loopsByPanel[panel], devicesByLoop))
            return false;
        if (options.LocalIO &&
            !scanLocalIO(scan, points, localIOByPanel[static_cast<std::size_t>(panel)], protocol, vireo))
            return false;
        if (options.IOModules && !scanIOModules(scan, modules, channels, panel, channelsByModule))
            return false;
    }
    return true;
}

} // namespace corvex
