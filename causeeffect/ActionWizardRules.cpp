#include "causeeffect/ActionWizardRules.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "causeeffect/CEWizardRules.h"
#include "causeeffect/VAction.h"
#include "causeeffect/VGroup.h"
#include "model/QrGlob.h"
#include "model/SiteWalk.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

std::string twoDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

std::string threeDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3d", value);
    return text;
}

std::string panelCaption(TNetNode& nodes)
{
    return twoDigits(nodes.GetNetworkAddress()) + " - " + nodes.GetName();
}

bool reservedFunction(int32_t function)
{
    return function == DisablementFunctionCode || function == TestModeFunctionCode || function > TestModeFunctionCode;
}

std::string knownOrQuestion(const std::string& name)
{
    return name.empty() ? "?" : name;
}

void addPanelIORows(TNetNode& nodes, int32_t panel, const PanelIOContext& context, ActionListRows& rows,
                    const CEFillProgress& progress)
{
    TLocalIO& points = *nodes.LocalIO;
    progress.begin(std::to_string(panel + 1) + " " + nodes.GetName() + " Panel I/O", 24);
    const std::string caption = panelCaption(nodes);
    for (bool found = points.FindFirst(panel); found; found = points.FindNext(panel)) {
        progress.step();
        const int32_t type = points.GetLioChannelType();
        const bool output = points.GetDirection() != 0;
        if (!PanelIOOffered(context, type, output, points.GetInputAction()))
            continue;
        CEListRow row{points.CurrentRecord(), {caption, PanelIOItemText(context, type), points.GetLioText()}};
        (output ? rows.LocalIOOutputs : rows.LocalIOInputs).push_back(std::move(row));
    }
}

void addIOChannelRows(TNetNode& nodes, int32_t panel, ActionListRows& rows, const CEFillProgress& progress)
{
    TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    const std::string caption = panelCaption(nodes);
    for (bool found = modules.FindFirst(panel); found; found = modules.FindNext(panel)) {
        const std::string message = nodes.GetName().substr(0, 16) + " " + modules.GetModuleName().substr(0, 15) + "...";
        progress.begin(message, 16);
        const int32_t type = modules.GetModuleType();
        if (type == 6)
            continue;
        const int32_t module = modules.CurrentRecord();
        const int32_t address = modules.GetIOAddress();
        const std::string moduleText = std::to_string(address) + " - " + modules.GetModuleName();
        for (bool channel = channels.FindFirst(module); channel; channel = channels.FindNext(module)) {
            progress.step();
            const int32_t n = channels.GetChannelNumber();
            const bool output = channels.GetDirection() != 0;
            if (!IOChannelOffered(type, address, n, output, channels.GetInputAction()))
                continue;
            CEListRow row{channels.CurrentRecord(),
                          {caption, moduleText, IOChannelText(type, address, n), channels.GetChannelName()}};
            (output ? rows.IOOutputs : rows.IOInputs).push_back(std::move(row));
        }
    }
}

void addLoopRows(TNetNode& nodes, int32_t panel, const std::vector<int32_t>& loops,
                 const std::vector<std::vector<int32_t>>& devicesByLoop, bool showLocationText,
                 ActionListRows& rows, const CEFillProgress& progress)
{
    TLoop& loopTable = *nodes.Loops;
    TDevice& devices = *loopTable.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const int32_t address = nodes.GetNetworkAddress();
    const int32_t firstLoop = nodes.Buffer().getInt16(NodeField::FirstLoopNumber);
    for (int32_t loop : loops) {
        if (loop < 0 || static_cast<std::size_t>(loop) >= devicesByLoop.size() || devicesByLoop[loop].empty())
            continue;
        if (!loopTable.Read(loop))
            continue;
        const int32_t shownLoop = loopTable.GetLoopNumber() + firstLoop + 1;
        progress.begin(std::to_string(panel) + " " + nodes.GetName() + " Loop " + std::to_string(shownLoop) + "...",
              static_cast<int32_t>(devicesByLoop[loop].size()));
        for (int32_t device : devicesByLoop[loop]) {
            progress.step();
            if (!devices.Read(device))
                continue;
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(devices.GetCatalogType());
            const int32_t first = devices.GetFirstSubDevice();
            const int32_t deviceAddress = devices.GetAddress();
            for (int32_t point = 0; point < tmpl.Points; ++point) {
                if (!SelectSubAddress(subDevices, device, first, point))
                    continue;
                const int32_t kind = subDevices.GetKind();
                const int32_t function = subDevices.Buffer().getInt16(SubDevField::InputAction);
                const bool input = LoopPointIsInput(kind, function);
                if (!input && !LoopPointIsOutput(kind))
                    continue;
                CEListRow row{subDevices.CurrentRecord(),
                              {LoopRowCaption(address, shownLoop, deviceAddress, point, subDevices.GetZone()),
                               tmpl.ShortName, showLocationText ? subDevices.GetLocationText() : std::string()}};
                if (input) {
                    if (std::find(rows.InputKinds.begin(), rows.InputKinds.end(), tmpl.ShortName) == rows.InputKinds.end())
                        rows.InputKinds.push_back(tmpl.ShortName);
                    rows.LoopInputs.push_back(std::move(row));
                } else {
                    rows.LoopOutputs.push_back(std::move(row));
                }
            }
        }
    }
}

void sortLoopRows(std::vector<CEListRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const CEListRow& a, const CEListRow& b) {
        if (a.Cells.front() != b.Cells.front())
            return a.Cells.front() < b.Cells.front();
        return a.Key < b.Key;
    });
}

std::string operatorText(int32_t code)
{
    switch (code) {
    case 1: return "AND";
    case 2: return "OR";
    case 4: return "Coincidence";
    case 8: return "NOT";
    default: return "";
    }
}

} // namespace

bool PanelIOOffered(const PanelIOContext& panel, int32_t type, bool output, int32_t inputFunction)
{
    if (!output && reservedFunction(inputFunction))
        return false;
    if (!panel.SecondType && panel.Lite)
        return IsLiteLocalIOChannel(type);
    bool row = false;
    if (output) {
        if (panel.SinglePanel)
            row = type < 24;
        else if (panel.Protocol != '0')
            row = !panel.SecondType || IsVireoLocalIOChannel(type);
        if (panel.Protocol == '0')
            row = type == 14 || type == 15 || type == 17 || type == 20 || type == 22 || type == 23 || type == 24;
    } else {
        if (panel.Protocol != '0')
            row = !panel.SecondType || IsVireoLocalIOChannel(type);
        else
            row = type == 8 || type == 9;
    }
    return row;
}

std::string PanelIOItemText(const PanelIOContext& panel, int32_t type)
{
    if (panel.SinglePanel) {
        if (type < 0 || type >= SinglePanelIOChannelCount)
            return "?";
        return knownOrQuestion(SinglePanelIONames(type));
    }
    if (type < 0 || type >= LocalIOChannelCount)
        return "?";
    return knownOrQuestion(LocalIOChannelName(type, panel.SecondType));
}

bool IOChannelOffered(int32_t moduleType, int32_t moduleAddress, int32_t n, bool output, int32_t inputFunction)
{
    if (!output && reservedFunction(inputFunction))
        return false;
    switch (moduleType) {
    case 2: return output ? n <= 4 : n <= 8;
    case 3: return output ? n <= 8 : (n == 15 || n == 16);
    case 4: return n <= 8;
    case 5: return output ? n <= 6 : (n == 6 || n == 9 || n == 11 || n == 13 || n == 15);
    case 6: return false;
    case 7: return output || moduleAddress != 32 || n <= 6;
    case 8: return output && n <= 8;
    default: return true;
    }
}

std::string IOChannelText(int32_t moduleType, int32_t moduleAddress, int32_t n)
{
    switch (moduleType) {
    case 7: return std::to_string(n + 16 * moduleAddress - 320);
    case 2: return "";
    case 3: return twoDigits(n <= 8 ? n : n - 14);
    default: return twoDigits(n);
    }
}

std::string LoopRowCaption(int32_t panelAddress, int32_t loopNumber, int32_t deviceAddress, int32_t point, int32_t zone)
{
    return "    " + twoDigits(panelAddress) + "  " + std::string(6, ' ') + "Loop " + std::to_string(loopNumber) +
           std::string(7, ' ') + threeDigits(deviceAddress) + "." + twoDigits(point) + std::string(11, ' ') +
           twoDigits(zone);
}

bool LoopPointIsInput(int32_t kind, int32_t inputFunction)
{
    return kind >= 2 && kind <= 5 && inputFunction != DisablementFunctionCode && inputFunction != TestModeFunctionCode;
}

bool LoopPointIsOutput(int32_t kind)
{
    return kind == 6 || kind == 7;
}

std::vector<CEListRow> ZoneRows(int32_t zoneCount)
{
    const int32_t last = NetworkType() == 1 ? std::min(zoneCount, 16) : zoneCount;
    std::vector<CEListRow> rows;
    rows.reserve(static_cast<std::size_t>(std::max(last, 0)));
    for (int32_t zone = 1; zone <= last; ++zone)
        rows.push_back({zone, {"Zone " + threeDigits(zone)}});
    return rows;
}

ActionListRows FillActionListRows(TNetwork& network, bool showLocationText, bool lite, const CEFillProgress& progress)
{
    ActionListRows rows;
    if (!network.Nodes || !network.Nodes->IsOpen())
        return rows;
    TNetNode& nodes = *network.Nodes;
    const std::vector<int32_t> panels = LivePanelRecords(nodes);
    if (panels.empty())
        return rows;
    rows.HasPanel = true;
    const auto loopsByPanel = LiveLoopsByPanel(*nodes.Loops, nodes.RecordCount());
    const auto devicesByLoop = LiveDevicesByLoop(*nodes.Loops->Devices, nodes.Loops->RecordCount());
    for (int32_t panel : panels) {
        if (!nodes.Read(panel))
            continue;
        PanelIOContext context;
        context.SecondType = nodes.IsVireoPanel();
        context.Lite = lite;
        context.SinglePanel = NetworkType() == 1;
        context.Protocol = nodes.GetProtocol();
        addPanelIORows(nodes, panel, context, rows, progress);
        addIOChannelRows(nodes, panel, rows, progress);
        static const std::vector<int32_t> none;
        const auto& loops = static_cast<std::size_t>(panel) < loopsByPanel.size() ? loopsByPanel[panel] : none;
        addLoopRows(nodes, panel, loops, devicesByLoop, showLocationText, rows, progress);
    }
    sortLoopRows(rows.LoopInputs);
    sortLoopRows(rows.LoopOutputs);
    if (network.Groups && network.Groups->IsOpen()) {
        TGroup& groups = *network.Groups;
        for (bool live = groups.First(); live; live = groups.Next(groups.CurrentRecord()))
            rows.Groups.push_back({groups.CurrentRecord(),
                                   {std::to_string(groups.GetGroupNumber()), groups.GetName(),
                                    operatorText(groups.GetOperator())}});
    }
    return rows;
}

std::vector<std::string> ZonePanelAddresses(TNetwork& network)
{
    std::vector<std::string> addresses;
    if (!network.Nodes || !network.Nodes->IsOpen())
        return addresses;
    TNetNode& nodes = *network.Nodes;
    const auto loopsByPanel = LiveLoopsByPanel(*nodes.Loops, nodes.RecordCount());
    const auto devicesByLoop = LiveDevicesByLoop(*nodes.Loops->Devices, nodes.Loops->RecordCount());
    TDevice& devices = *nodes.Loops->Devices;
    for (int32_t panel : LivePanelRecords(nodes)) {
        if (static_cast<std::size_t>(panel) >= loopsByPanel.size() || !nodes.Read(panel))
            continue;
        const int32_t address = nodes.GetNetworkAddress();
        if (address < 1 || address > 63)
            continue;
        bool hasPoint = false;
        for (int32_t loop : loopsByPanel[panel]) {
            if (static_cast<std::size_t>(loop) >= devicesByLoop.size())
                continue;
            for (int32_t device : devicesByLoop[loop])
                if (devices.Read(device) && GetDeviceTemplate(devices.GetCatalogType()).Points > 0) {
                    hasPoint = true;
                    break;
                }
            if (hasPoint)
                break;
        }
        const std::string text = std::to_string(address);
        if (hasPoint && std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(text);
    }
    return addresses;
}

// ---- Record mapping ------------------------------------------------------------------------

bool DecodeZoneCode(int32_t code, int32_t zoneCount, ZoneTick& tick)
{
    if (code <= 0)
        return false;
    if (code > 511) {
        tick.Zone = code & 511;
        tick.Address = code >> 9;
    } else {
        tick.Zone = code;
        tick.Address = 0;
    }
    return tick.Zone >= 1 && tick.Zone <= zoneCount;
}

int32_t EncodeZoneCode(const ZoneTick& tick)
{
    return tick.Address > 0 ? tick.Address * 512 + tick.Zone : tick.Zone;
}

namespace {

std::vector<int32_t> readKeys(const ActionRecord& record, int32_t (ActionRecord::*get)(int32_t) const, int32_t slots)
{
    std::vector<int32_t> keys;
    for (int32_t slot = 0; slot < slots; ++slot) {
        const int32_t value = (record.*get)(slot);
        if (value >= 0)
            keys.push_back(value);
    }
    return keys;
}

ActionZones readZones(const ActionRecord& record, int16_t (ActionRecord::*get)(int32_t) const, int32_t slots,
                      int32_t zoneCount)
{
    ActionZones zones;
    for (int32_t slot = 0; slot < slots; ++slot) {
        ZoneTick tick;
        if (!DecodeZoneCode((record.*get)(slot), zoneCount, tick))
            continue;
        zones.ByNode = zones.ByNode || tick.Address > 0;
        zones.Ticks.push_back(tick);
    }
    return zones;
}

int32_t writeKeys(ActionRecord& record, bool (ActionRecord::*set)(int32_t, int32_t), int32_t slots,
                  const std::vector<int32_t>& keys)
{
    int32_t written = 0;
    for (int32_t slot = 0; slot < slots; ++slot) {
        const bool filled = static_cast<std::size_t>(slot) < keys.size();
        (record.*set)(slot, filled ? keys[static_cast<std::size_t>(slot)] : -1);
        written += filled ? 1 : 0;
    }
    return written;
}

int32_t writeZones(ActionRecord& record, bool (ActionRecord::*set)(int32_t, int16_t), int32_t slots,
                   const ActionZones& zones, bool rangeChosen)
{
    for (int32_t slot = 0; slot < slots; ++slot)
        (record.*set)(slot, -1);
    if (rangeChosen)
        return 1;
    int32_t written = 0;
    for (const ZoneTick& tick : zones.Ticks) {
        if (written >= slots)
            break;
        (record.*set)(written, static_cast<int16_t>(EncodeZoneCode(tick)));
        ++written;
    }
    return written;
}

} // namespace

ActionWizardState ActionStateFromRecord(const ActionRecord& record, int32_t zoneCount)
{
    ActionWizardState state;
    state.Name = record.GetName();
    state.InLoopPoints = readKeys(record, &ActionRecord::GetInLoopPoints, ActionField::InLoopPoints.UsableSlots());
    state.InIOChannels = readKeys(record, &ActionRecord::GetInIOChannels, ActionField::InIOChannels.UsableSlots());
    state.InZones = readZones(record, &ActionRecord::GetInZones, ActionField::InZones.UsableSlots(), zoneCount);
    state.InPanelIO = readKeys(record, &ActionRecord::GetInPanelIO, ActionField::InPanelIO.UsableSlots());
    state.OutLoopPoints = readKeys(record, &ActionRecord::GetOutLoopPoints, ActionField::OutLoopPoints.UsableSlots());
    state.OutIOChannels = readKeys(record, &ActionRecord::GetOutIOChannels, ActionField::OutIOChannels.UsableSlots());
    state.OutZones = readZones(record, &ActionRecord::GetOutZones, ActionField::OutZones.UsableSlots(), zoneCount);
    state.OutPanelIO = readKeys(record, &ActionRecord::GetOutPanelIO, ActionField::OutPanelIO.UsableSlots());
    state.Operator = record.GetOperator();
    state.OutputType = record.GetOutputType();
    state.Group = record.GetGroup();
    state.StartDay = record.GetStartDay();
    state.StartHour = record.GetStartHour();
    state.StartMinute = record.GetStartMinute();
    state.DurationHours = record.GetDurationHours();
    state.DurationMinutes = record.GetDurationMinutes();
    state.DelayHours = record.GetDelayHours();
    state.DelayMinutes = record.GetDelayMinutes();
    state.Tone = record.GetTone();
    state.InZoneFirst = record.GetInZoneFirst();
    state.InZoneLast = record.GetInZoneLast();
    state.InDeviceType = record.GetInDeviceType();
    state.OutZoneFirst = record.GetOutZoneFirst();
    state.OutZoneLast = record.GetOutZoneLast();
    return state;
}

void FillActionRecord(const ActionWizardState& state, ActionRecord& record)
{
    int32_t inputs = 0;
    int32_t outputs = 0;
    record.SetOperator(state.Operator);
    inputs += writeKeys(record, &ActionRecord::SetInLoopPoints, ActionField::InLoopPoints.UsableSlots(), state.InLoopPoints);
    inputs += writeKeys(record, &ActionRecord::SetInIOChannels, ActionField::InIOChannels.UsableSlots(), state.InIOChannels);
    inputs += writeZones(record, &ActionRecord::SetInZones, ActionField::InZones.UsableSlots(), state.InZones,
                         state.InZoneFirst > 0);
    inputs += writeKeys(record, &ActionRecord::SetInPanelIO, ActionField::InPanelIO.UsableSlots(), state.InPanelIO);
    record.SetGroup(state.Group >= 0 ? state.Group : -1);
    inputs += state.Group >= 0 ? 1 : 0;
    outputs += writeKeys(record, &ActionRecord::SetOutLoopPoints, ActionField::OutLoopPoints.UsableSlots(), state.OutLoopPoints);
    outputs += writeKeys(record, &ActionRecord::SetOutIOChannels, ActionField::OutIOChannels.UsableSlots(), state.OutIOChannels);
    outputs += writeZones(record, &ActionRecord::SetOutZones, ActionField::OutZones.UsableSlots(), state.OutZones,
                          state.OutZoneFirst > 0);
    outputs += writeKeys(record, &ActionRecord::SetOutPanelIO, ActionField::OutPanelIO.UsableSlots(), state.OutPanelIO);
    record.SetOutputType(state.OutputType);
    record.SetStartDay(state.StartDay);
    record.SetStartHour(state.StartHour);
    record.SetStartMinute(state.StartMinute);
    inputs += state.StartDay != CEDayOff ? 1 : 0;
    record.SetDurationHours(state.DurationHours);
    record.SetDurationMinutes(state.DurationMinutes);
    record.SetDelayHours(state.DelayHours);
    record.SetDelayMinutes(state.DelayMinutes);
    record.SetTone(state.Tone);
    record.SetInZoneFirst(state.InZoneFirst);
    record.SetInZoneLast(state.InZoneLast);
    record.SetInDeviceType(state.InDeviceType);
    record.SetOutZoneFirst(state.OutZoneFirst);
    record.SetOutZoneLast(state.OutZoneLast);
    record.SetInputCount(static_cast<int16_t>(inputs));
    record.SetOutputCount(static_cast<int16_t>(outputs));
}

} // namespace corvex
