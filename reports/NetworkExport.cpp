/*
 * Builds the network export text with a one-shot Writer that walks the node table's live panels by
 * record number. For each panel it writes the header fields, the loops with one block per device
 * point, the panel I/O entries (plus five panel-control points when asked) and the I/O modules
 * with their channels. Each section gathers its blocks in a separate ExportLines, so the count
 * line written first equals the blocks that follow. Before any panel, indexChannels maps every
 * (module, channel number) pair to its record in one pass, and writeChannels looks channels up
 * there. Version 1 drops device types above 70 into Unsupported; version 2 appends the template
 * catalog.
 */
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "reports/NetworkExport.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "model/DeviceView.h"
#include "model/IOModuleTypes.h"
#include "model/Edition.h"
#include "model/FixedLabels.h"
#include "model/IOChannelCount.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/RecordBuffer.h"
#include "model/RecordField.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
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
#include "model/PanelProtocols.h"
#include "reports/ExportText.h"

namespace corvex {

namespace {

// Version 1 readers know the catalog types up to this one.
constexpr int32_t HighestVersion1Type = 70;
// Five panel-control points follow the panel I/O with panel control: channel types 25..29.
constexpr int32_t FirstControlChannel = 25;
constexpr int32_t ControlChannelCount = 5;
// The panel I/O channel types a panel without loops (letter 0) has.
constexpr int32_t LooplessPanelChannels[] = {8, 9, 14, 15, 17, 20, 22, 23, 24};

// Linear scan of the nine listed types; writePanelIO uses it only for a panel whose protocol has
// WithoutLoops.
bool isLooplessPanelChannel(int32_t channelType)
{
    for (int32_t type : LooplessPanelChannels)
        if (type == channelType)
            return true;
    return false;
}

// Pads to two digits: point 3 gives "03", point 12 gives "12".
std::string pointIndexText(int32_t index)
{
    return index < 10 ? "0" + std::to_string(index) : std::to_string(index);
}

// Used once per export: run moves m_result out, and BuildNetworkExport makes a fresh Writer for
// each call. m_nodes is taken from the network at construction and may be null.
class Writer {
public:
    Writer(TNetwork& network, bool version1, bool panelControl)
        : m_network(network), m_nodes(network.Nodes.get()), m_version1(version1), m_panelControl(panelControl)
    {
    }

    // Version 1 writes the fixed header "Corvex", "4.00" and the release date. Version 2 writes
    // the program version, "KAVIR" and the release date. "[PANEL]" is written once, after the
    // panel count, not before each panel.
    NetworkExportResult run()
    {
        ExportLines out;
        out.line("Corvex");
        if (m_version1) {
            out.line("4.00");
            out.line(ReleaseDate());
        } else {
            out.line(ProgramVersion());
            out.line("KAVIR");
            out.line(ReleaseDate());
        }
        out.line("[PANELS]");
        ExportLines panels;
        int64_t panelCount = 0;
        // A missing or closed node table gives a count of 0 and no panel blocks.
        if (m_nodes && m_nodes->IsOpen()) {
            // Every record is reached by number: the export moves no cursor.
            indexChannels(*m_nodes);
            // A live panel whose record reads back nothing is skipped and not counted.
            for (const int32_t node : m_nodes->LivePanels()) {
                const std::optional<NodeRecord> panel = m_nodes->at(node);
                if (!panel)
                    continue;
                writePanel(panels, node, *panel);
                ++panelCount;
            }
        }
        out.number(panelCount);
        out.line("[PANEL]");
        out.append(panels);
        if (!m_version1)
            writeTemplates(out);
        // Version 2's template rows have been appended before the bytes are taken.
        m_result.Bytes = out.take();
        return std::move(m_result);
    }

private:
    // Writes the panel's name, location, address, protocol letter and modified stamp, then its
    // loops, its panel I/O and its modules, in that order.
    void writePanel(ExportLines& out, int32_t node, const NodeView& panel)
    {
        const char protocol = panel.GetProtocol();
        out.text(panel.GetName());
        out.text(panel.GetLocationText());
        out.number(panel.GetNetworkAddress());
        out.text(std::string(1, protocol));
        out.line(PanelStampText(panel.GetModified()));
        out.line("[LOOPS]");

        // At most as many loops as the panel counts; the count line says how many follow.
        const int32_t loopLimit = panel.GetLoopCount();
        const int32_t firstLoop = panel.GetFirstLoopNumber();
        ExportLines loops;
        int64_t loopCount = 0;
        if (m_nodes->Loops && m_nodes->Loops->IsOpen()) {
            const TLoop& table = *m_nodes->Loops;
            // Loop records come in record order. Loops beyond the panel's stored count are not
            // written, and an unreadable record is skipped without using up the limit.
            for (const int32_t loop : table.OfNode(node)) {
                if (loopCount >= loopLimit)
                    break;
                const std::optional<LoopRecord> record = table.at(loop);
                if (!record)
                    continue;
                writeLoop(loops, loop, *record, firstLoop, panel.GetNetworkAddress());
                ++loopCount;
            }
        }
        out.number(loopCount);
        out.append(loops);
        writePanelIO(out, node, protocol);
        writeModules(out, node);
    }

    // The count line counts points, not devices: a device of three template points writes up to
    // three [DEVICE] blocks, each carrying the device's type, address and base-sounder flag.
    void writeLoop(ExportLines& out, int32_t loopRecord, const LoopView& loop, int32_t firstLoop, int32_t panelAddress)
    {
        out.line("[LOOP]");
        out.number(DisplayLoopNumber(loop.GetLoopNumber(), firstLoop));
        out.line("[DEVICES]");
        ExportLines points;
        int64_t pointCount = 0;
        TDevice* devices = m_nodes->Loops->Devices.get();
        if (devices && devices->IsOpen() && devices->SubDevices) {
            const TSubDevice& subDevices = *devices->SubDevices;
            // The device table's index of live devices by loop gives them in table order;
            // searching the table from each loop's first device would make the export
            // quadratic in the site.
            for (const int32_t device : devices->onLoop(loopRecord)) {
                const std::optional<DeviceRef> record = devices->at(device);
                if (!record)
                    continue;
                const int32_t type = record->GetCatalogType();
                // The whole device is left out. For example, panel address 3, loop named "Loop 2"
                // and device address 17 give "Node = 3, Loop 2 Address = 17.0".
                if (m_version1 && type > HighestVersion1Type) {
                    m_result.Unsupported.push_back("Node = " + std::to_string(panelAddress) + ", " +
                                                   loop.GetName() + " Address = " +
                                                   std::to_string(record->GetAddress()) + ".0");
                    continue;
                }
                // A type outside the catalog has no row and so no points.
                const RDeviceTemplateV2 row = GetDeviceTemplate(type);
                // The device's records start at its first point; a search from the table's
                // start is left for a damaged table.
                const int32_t first = record->GetFirstSubDevice();
                // Each template point is looked up from the device's first point record; a
                // negative answer or an unreadable record skips that point. A device with points 0
                // and 2 present writes indices "00" and "02".
                for (int32_t i = 0; i < row.Points; ++i) {
                    const int32_t at = SubAddressRecord(subDevices, device, first, i);
                    const std::optional<SubDeviceRef> point = at >= 0 ? subDevices.at(at) : std::nullopt;
                    if (!point)
                        continue;
                    points.line("[DEVICE]");
                    points.number(type);
                    points.number(record->GetAddress());
                    points.line(pointIndexText(i));
                    points.boolean(record->GetHasBaseSounder());
                    points.number(point->GetZone());
                    points.number(ReadNumber(point->Bytes(), SubDevField::InputAction));
                    points.text(point->GetLocationText());
                    ++pointCount;
                }
            }
        }
        out.number(pointCount);
        out.append(points);
    }

    // Writes zone, text, type, direction flag and input action for each entry, counted into one
    // count line.
    void writePanelIO(ExportLines& out, int32_t node, char protocol)
    {
        out.line("[PANEL I/O]");
        ExportLines entries;
        int64_t entryCount = 0;
        bool hasRecords = false;
        TLocalIO* points = m_nodes->LocalIO.get();
        // A display-only panel (L) lists no panel I/O.
        if (!ProtocolHas(protocol, &PanelProtocol::DisplayOnly) && points && points->IsOpen()) {
            for (const int32_t n : points->OfNode(node)) {
                const std::optional<LocalIORecord> point = points->at(n);
                if (!point)
                    continue;
                // This is set by any readable record, including one the loopless filter then
                // drops. A display-only panel never sets it, so it gets no control points either.
                hasRecords = true;
                const int32_t type = point->GetLioChannelType();
                if (ProtocolHas(protocol, &PanelProtocol::WithoutLoops) && !isLooplessPanelChannel(type))
                    continue;
                entries.number(point->GetLioZone());
                entries.text(point->GetLioText());
                entries.number(type);
                // Any nonzero direction is written as true.
                entries.boolean(point->GetDirection() != 0);
                entries.number(point->GetInputAction());
                ++entryCount;
            }
        }
        // The five control entries have types 25 to 29, zone "0", the channel's name, direction
        // false and input action "0". They are added only when panelControl was asked for and the
        // panel has I/O records.
        if (m_panelControl && hasRecords) {
            for (int32_t type = FirstControlChannel; type < FirstControlChannel + ControlChannelCount; ++type) {
                entries.line("0");
                entries.text(LocalIOChannelName(type, false));
                entries.number(type);
                entries.boolean(false);
                entries.line("0");
                ++entryCount;
            }
        }
        out.number(entryCount);
        out.append(entries);
    }

    // Each module block holds name, I/O address, type, then "[IO CHANNELS]" and its channel count
    // and blocks.
    void writeModules(ExportLines& out, int32_t node)
    {
        out.line("[IO MODULES]");
        ExportLines modules;
        int64_t moduleCount = 0;
        const TIOModule* table = m_nodes->Modules.get();
        if (table && table->IsOpen()) {
            for (const int32_t module : table->OfNode(node)) {
                const std::optional<IOModuleRecord> record = table->at(module);
                if (!record)
                    continue;
                modules.text(record->GetModuleName());
                modules.number(record->GetIOAddress());
                modules.number(record->GetModuleType());
                modules.line("[IO CHANNELS]");
                writeChannels(modules, module, *record);
                ++moduleCount;
            }
        }
        out.number(moduleCount);
        out.append(modules);
    }

    // Walks channel numbers 1 up to the type's export count, not the stored records. Numbers with
    // no indexed record, or whose record cannot be read, are skipped and not counted.
    void writeChannels(ExportLines& out, int32_t module, const IOModuleView& record)
    {
        ExportLines channels;
        int64_t channelCount = 0;
        const TIOChannel* table = m_nodes->Modules->Channels.get();
        // A relay board gives 8, so its channels 9 to 16 are never written even if records for
        // them exist.
        const int32_t count = ExportChannelCount(record.GetModuleType());
        for (int32_t c = 1; table && c <= count; ++c) {
            // If indexChannels returned early, the map is empty and every module writes a channel
            // count of 0.
            const auto found = m_channels.find({module, c});
            if (found == m_channels.end())
                continue;
            const std::optional<IOChannelRecord> channel = table->at(found->second);
            if (!channel)
                continue;
            channels.line("[IO CHANNEL]");
            channels.number(channel->GetZone());
            channels.text(channel->GetChannelName());
            channels.number(channel->GetChannelNumber());
            channels.boolean(channel->GetDirection() != 0);
            channels.number(channel->GetInputAction());
            ++channelCount;
        }
        out.number(channelCount);
        out.append(channels);
    }

    // The channel a module's channel number names is its first record in file order (what
    // TIOChannel::Find answers); one pass finds them all instead of one scan per channel.
    void indexChannels(TNetNode& nodes)
    {
        TIOModule* modules = nodes.Modules.get();
        if (!modules || !modules->Channels || !modules->Channels->IsOpen())
            return;
        const TIOChannel& channels = *modules->Channels;
        // An unreadable record ends the pass, so records after it are not indexed.
        const int64_t records = channels.RecordCount();
        for (int64_t n = 0; n < records; ++n) {
            const std::optional<IOChannelRecord> channel = channels.at(static_cast<int32_t>(n));
            if (!channel)
                break;
            // try_emplace keeps the first record for a repeated (module, channel) pair, matching
            // the first-in-file-order rule.
            m_channels.try_emplace({channel->GetModuleNumber(), channel->GetChannelNumber()}, static_cast<int32_t>(n));
        }
    }

    // The [DATA] line holds DeviceTemplateCount - 1, the highest index; the rows then run from
    // index 0 through that index.
    static void writeTemplates(ExportLines& out)
    {
        out.line("[DATA]");
        out.number(DeviceTemplateCount - 1);
        out.line("[TEMPLATES]");
        for (int32_t n = 0; n < DeviceTemplateCount; ++n) {
            // An index without a row gives -1, 0, -1, 0, "", " " and "".
            const RDeviceTemplateV2 row = GetDeviceTemplate(n);
            out.number(n);
            out.number(row.DeviceCode);
            out.number(row.Kind);
            out.number(row.Family);
            out.number(row.Points);
            out.text(row.ShortName);
            // The protocol letter is written as one-character text.
            out.text(std::string(1, row.Protocol));
            out.text(row.Name);
        }
    }

    TNetwork& m_network;
    TNetNode* m_nodes;
    bool m_version1;
    bool m_panelControl;
    // Keyed by the channel record's module number and channel number, and looked up with the
    // module's record number from OfNode; the value is the channel's record number.
    std::map<std::pair<int32_t, int32_t>, int32_t> m_channels;
    // Collects Unsupported lines during writeLoop; run fills Bytes last and moves it out.
    NetworkExportResult m_result;
};

} // namespace

// Types not listed get IOChannelsPerModule; writeChannels tries channel numbers 1 up to this
// count.
int32_t ExportChannelCount(int32_t moduleType)
{
    switch (moduleType) {
    case SounderBoardModuleType:
        return 10;
    case RelayBoardModuleType:
    case Mimic8ModuleType:
        return 8;
    case RepeaterModuleType:
    case ExtinguishantModuleType:
        return 0;
    default:
        return IOChannelsPerModule;
    }
}

// Each call builds its own channel index from the current tables.
NetworkExportResult BuildNetworkExport(TNetwork& network, bool version1, bool panelControl)
{
    return Writer(network, version1, panelControl).run();
}

} // namespace corvex
