/*
 * Decides which loop points, I/O-module channels and panel local I/O the action wizard offers as
 * causes or effects, builds their caption texts, and converts between an action record and the
 * wizard's state. FillActionListRows passes the offer rules as callbacks to WalkNetworkRows, which
 * returns a list index or CENoList for each item met. The loop lists are then sorted and group
 * rows are added. ActionStateFromRecord and FillActionRecord are the two directions of the record
 * mapping: reading skips empty slots, while writing clears every slot first and recounts the
 * record's inputs and outputs.
 */
#include "causeeffect/ActionWizardRules.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "causeeffect/CEWizardRules.h"
#include "causeeffect/EntryKindRules.h"
#include "model/ActionFields.h"
#include "model/DeviceView.h"
#include "model/IOModuleTypes.h"
#include "model/FixedLabels.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

std::string twoDigits(int32_t value)
{
    char text[16];
    // The %.2d precision pads with zeros to at least two digits: 7 gives "07", while 123 stays
    // "123".
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

std::string threeDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3d", value);
    return text;
}

// Disablement, test mode and every code above test mode are never offered as inputs.
bool reservedFunction(int32_t function)
{
    return function == DisablementFunctionCode || function == TestModeFunctionCode || function > TestModeFunctionCode;
}

std::string knownOrQuestion(const std::string& name)
{
    return name.empty() ? "?" : name;
}

void sortLoopRows(std::vector<CEListRow>& rows)
{
    // The order follows the first cell's text, then the key; rows equal in both keep the walk's
    // order. When the first cell is a LoopRowCaption, its zero-padded fields make text order
    // follow panel, loop, address and point, as long as loop numbers stay single-digit.
    std::stable_sort(rows.begin(), rows.end(), [](const CEListRow& a, const CEListRow& b) {
        if (a.Cells.front() != b.Cells.front())
            return a.Cells.front() < b.Cells.front();
        return a.Key < b.Key;
    });
}

} // namespace

bool PanelIOOffered(const PanelIOContext& panel, int32_t type, bool output, int32_t inputFunction)
{
    if (!output && reservedFunction(inputFunction))
        return false;
    // On a Lite panel that is not Vireo, only Lite channels are offered, in either direction.
    if (!panel.Vireo && panel.Lite)
        return IsLiteLocalIOChannel(type);
    bool row = false;
    if (output) {
        if (panel.SinglePanel)
            row = type < SinglePanelIOChannelCount;
        else if (!ProtocolHas(panel.Protocol, &PanelProtocol::WithoutLoops))
            row = !panel.Vireo || IsVireoLocalIOChannel(type);
        // This check comes last and overrides the single-panel result as well: without loops, only
        // repeater channels that are not function inputs are offered as outputs.
        if (ProtocolHas(panel.Protocol, &PanelProtocol::WithoutLoops))
            row = IsRepeaterLocalIOChannel(type) && !IsFunctionInputChannel(type);
    } else {
        // Inputs on a panel with loops follow the same Vireo rule as outputs; without loops, only
        // function input channels are offered.
        if (!ProtocolHas(panel.Protocol, &PanelProtocol::WithoutLoops))
            row = !panel.Vireo || IsVireoLocalIOChannel(type);
        else
            row = IsFunctionInputChannel(type);
    }
    return row;
}

std::string PanelIOItemText(const PanelIOContext& panel, int32_t type)
{
    // Single panels use their own name table; the others accept types 0..LocalIOChannelCount-1,
    // named by whether the panel is Vireo.
    if (panel.SinglePanel) {
        if (!IsSinglePanelIOChannel(type))
            return "?";
        return knownOrQuestion(SinglePanelIONames(type));
    }
    if (type < 0 || type >= LocalIOChannelCount)
        return "?";
    return knownOrQuestion(LocalIOChannelName(type, panel.Vireo));
}

bool IOChannelOffered(int32_t moduleType, int32_t moduleAddress, int32_t n, bool output, int32_t inputFunction)
{
    if (!output && reservedFunction(inputFunction))
        return false;
    // Sounder boards offer only channels 15 and 16 as inputs, and Marquell limits inputs to n ≤ 6
    // only at address 32. Mimic8 channels are never inputs, repeaters offer nothing, and unknown
    // types offer every channel.
    switch (moduleType) {
    case NacModuleType: return output ? n <= 4 : n <= 8;
    case SounderBoardModuleType: return output ? n <= 8 : (n == 15 || n == 16);
    case RelayBoardModuleType: return n <= 8;
    case ZoneBoardModuleType: return output ? n <= 6 : IsZoneBoardCauseChannel(n);
    case RepeaterModuleType: return false;
    case MarquellModuleType: return output || moduleAddress != 32 || n <= 6;
    case Mimic8ModuleType: return output && n <= 8;
    default: return true;
    }
}

std::string IOChannelText(int32_t moduleType, int32_t moduleAddress, int32_t n)
{
    switch (moduleType) {
    // Numbers run on across addresses: address 21, channel 3 gives 3 + 336 − 320 = 19.
    case MarquellModuleType: return std::to_string(n + 16 * moduleAddress - 320);
    case NacModuleType: return "";
    // The sounder board's input channels 15 and 16 show as "01" and "02".
    case SounderBoardModuleType: return twoDigits(n <= 8 ? n : n - 14);
    default: return twoDigits(n);
    }
}

std::string LoopRowCaption(int32_t panelAddress, int32_t loopNumber, int32_t deviceAddress, int32_t point, int32_t zone)
{
    // The caption has four spaces, a two-digit panel, eight spaces, "Loop n", seven spaces,
    // "aaa.pp", eleven spaces and a two-digit zone; for example, 3, 2, 45, 1, 7 gives "03", "Loop
    // 2", "045.01", "07".
    return "    " + twoDigits(panelAddress) + "  " + std::string(6, ' ') + "Loop " + std::to_string(loopNumber) +
           std::string(7, ' ') + threeDigits(deviceAddress) + "." + twoDigits(point) + std::string(11, ' ') +
           twoDigits(zone);
}

bool LoopPointIsInput(int32_t kind, int32_t inputFunction)
{
    // Only kinds 2..5 are inputs; unlike reservedFunction, function codes above test mode are not
    // excluded here.
    return kind >= 2 && kind <= 5 && inputFunction != DisablementFunctionCode && inputFunction != TestModeFunctionCode;
}

bool LoopPointIsOutput(int32_t kind)
{
    return IsOutputKind(kind);
}

// Each row is keyed by its zone number 1..zoneCount and captioned "Zone 001" and so on; a count of
// zero or less gives no rows.
std::vector<CEListRow> ZoneRows(int32_t zoneCount)
{
    const int32_t last = zoneCount;
    std::vector<CEListRow> rows;
    rows.reserve(static_cast<std::size_t>(std::max(last, 0)));
    for (int32_t zone = 1; zone <= last; ++zone)
        rows.push_back({zone, {"Zone " + threeDigits(zone)}});
    return rows;
}

ActionListRows FillActionListRows(TNetwork& network, bool showLocationText, bool lite, const CEFillProgress& progress)
{
    // The walk and the group rows reach every record by number: no cursor moves.
    enum : int32_t { LoopIn, LoopOut, IOIn, IOOut, PanelIn, PanelOut, ListCount };
    CEWalkRules rules;
    rules.ListCount = ListCount;
    rules.LoopCaption = true;
    rules.LoopLocationText = showLocationText;
    rules.ChannelText = IOChannelText;
    rules.PanelIO = [lite](const CEPanelIOItem& item) -> int32_t {
        // The item's context is copied so that Lite can be set from the caller's flag.
        PanelIOContext panel = item.Panel;
        panel.Lite = lite;
        if (!PanelIOOffered(panel, item.ChannelType, item.Output, item.Function))
            return CENoList;
        return item.Output ? PanelOut : PanelIn;
    };
    rules.IOChannel = [](const CEIOChannelItem& item) -> int32_t {
        if (!IOChannelOffered(item.ModuleType, item.ModuleAddress, item.Channel, item.Output, item.Function))
            return CENoList;
        return item.Output ? IOOut : IOIn;
    };
    rules.LoopPoint = [](const CELoopPointItem& item) -> int32_t {
        if (LoopPointIsInput(item.Kind, item.Function))
            return LoopIn;
        return LoopPointIsOutput(item.Kind) ? LoopOut : CENoList;
    };
    CEWalkRows walked = WalkNetworkRows(network, rules, progress);
    ActionListRows rows;
    rows.HasPanel = walked.HasPanel;
    // Without a panel, every list stays empty and HasPanel is false.
    if (!rows.HasPanel)
        return rows;
    rows.LoopInputs = std::move(walked.Lists[LoopIn]);
    rows.LoopOutputs = std::move(walked.Lists[LoopOut]);
    rows.IOInputs = std::move(walked.Lists[IOIn]);
    rows.IOOutputs = std::move(walked.Lists[IOOut]);
    rows.LocalIOInputs = std::move(walked.Lists[PanelIn]);
    rows.LocalIOOutputs = std::move(walked.Lists[PanelOut]);
    // The kinds in the order the walk met them, before the loop lists are sorted.
    for (const CEListRow& row : rows.LoopInputs)
        if (std::find(rows.InputKinds.begin(), rows.InputKinds.end(), row.Cells[1]) == rows.InputKinds.end())
            rows.InputKinds.push_back(row.Cells[1]);
    sortLoopRows(rows.LoopInputs);
    sortLoopRows(rows.LoopOutputs);
    // Group rows are added only when the network has a groups table.
    if (network.Groups)
        rows.Groups = GroupRows(*network.Groups);
    return rows;
}

// Collects the network addresses 1..63 of live panels that have at least one device whose catalog
// template has points, as decimal text without duplicates, in LivePanelRecords order. The result
// is empty when the node table is not open.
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
        const std::optional<NodeIdentityRecord> record =
            static_cast<std::size_t>(panel) < loopsByPanel.size() ? nodes.IdentityAt(panel) : std::nullopt;
        if (!record)
            continue;
        const int32_t address = record->GetNetworkAddress();
        if (address < 1 || address > 63)
            continue;
        bool hasPoint = false;
        for (int32_t loop : loopsByPanel[panel]) {
            if (static_cast<std::size_t>(loop) >= devicesByLoop.size())
                continue;
            for (int32_t device : devicesByLoop[loop])
                if (const std::optional<DeviceRef> d = devices.at(device);
                    d && GetDeviceTemplate(d->GetCatalogType()).Points > 0) {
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
    // A code of zero or less marks an empty slot.
    if (code <= 0)
        return false;
    const ZoneCodeParts parts = PartsOfZoneCode(code);
    tick.Zone = parts.Zone;
    tick.Address = parts.Address;
    // The tick is filled even when the zone lies outside 1..zoneCount; the false result makes the
    // caller skip it.
    return tick.Zone >= 1 && tick.Zone <= zoneCount;
}

int32_t EncodeZoneCode(const ZoneTick& tick)
{
    return ZoneCodeOf(tick.Address, tick.Zone);
}

namespace {

std::vector<int32_t> readKeys(const ActionRecord& record, int32_t (ActionRecord::*get)(int32_t) const, int32_t slotCount)
{
    std::vector<int32_t> keys;
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        // Negative values are empty slots; the kept keys are packed together, so slot positions
        // are lost.
        const int32_t value = (record.*get)(slot);
        if (value >= 0)
            keys.push_back(value);
    }
    return keys;
}

ActionZones readZones(const ActionRecord& record, int16_t (ActionRecord::*get)(int32_t) const, int32_t slotCount,
                      int32_t zoneCount)
{
    ActionZones zones;
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        ZoneTick tick;
        if (!DecodeZoneCode((record.*get)(slot), zoneCount, tick))
            continue;
        // ByNode becomes true once any tick carries a nonzero address.
        zones.ByNode = zones.ByNode || tick.Address > 0;
        zones.Ticks.push_back(tick);
    }
    return zones;
}

int32_t writeKeys(ActionRecord& record, bool (ActionRecord::*set)(int32_t, int32_t), int32_t slotCount,
                  const std::vector<int32_t>& keys)
{
    // Keys fill the slots in order and the remaining slots get -1; keys beyond slotCount are
    // dropped. For example, 3 keys in 8 slots fill slots 0..2, set 3..7 to -1 and return 3.
    int32_t written = 0;
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        const bool filled = static_cast<std::size_t>(slot) < keys.size();
        (record.*set)(slot, filled ? keys[static_cast<std::size_t>(slot)] : -1);
        written += filled ? 1 : 0;
    }
    return written;
}

int32_t writeZones(ActionRecord& record, bool (ActionRecord::*set)(int32_t, int16_t), int32_t slotCount,
                   const ActionZones& zones, bool rangeChosen)
{
    // Every slot is cleared first; when a range is chosen, the slots stay empty and the range
    // counts as one entry.
    for (int32_t slot = 0; slot < slotCount; ++slot)
        (record.*set)(slot, -1);
    if (rangeChosen)
        return 1;
    int32_t written = 0;
    for (const ZoneTick& tick : zones.Ticks) {
        if (written >= slotCount)
            break;
        (record.*set)(written, static_cast<int16_t>(EncodeZoneCode(tick)));
        ++written;
    }
    return written;
}

} // namespace

// Zone slots are decoded against zoneCount, so zones outside the project's count are dropped.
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
    state.Schedule = ScheduleOf(record);
    state.Tone = record.GetTone();
    state.InZoneFirst = record.GetInZoneFirst();
    state.InZoneLast = record.GetInZoneLast();
    state.InDeviceType = record.GetInDeviceType();
    state.OutZoneFirst = record.GetOutZoneFirst();
    state.OutZoneLast = record.GetOutZoneLast();
    return state;
}

// Inputs count the written loop points, channels, zones (or 1 for a range) and panel I/O, plus 1
// for a group and 1 for a schedule whose start day is not off. Outputs count the same four kinds
// of effects. For example, 2 loop points, an input range and group 4 give 2 + 1 + 1 = 4 inputs.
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
    // Any negative group is stored as -1 and adds no input.
    record.SetGroup(state.Group >= 0 ? state.Group : -1);
    inputs += state.Group >= 0 ? 1 : 0;
    outputs += writeKeys(record, &ActionRecord::SetOutLoopPoints, ActionField::OutLoopPoints.UsableSlots(), state.OutLoopPoints);
    outputs += writeKeys(record, &ActionRecord::SetOutIOChannels, ActionField::OutIOChannels.UsableSlots(), state.OutIOChannels);
    outputs += writeZones(record, &ActionRecord::SetOutZones, ActionField::OutZones.UsableSlots(), state.OutZones,
                          state.OutZoneFirst > 0);
    outputs += writeKeys(record, &ActionRecord::SetOutPanelIO, ActionField::OutPanelIO.UsableSlots(), state.OutPanelIO);
    record.SetOutputType(state.OutputType);
    WriteSchedule(state.Schedule, record);
    inputs += state.Schedule.StartDay != CEDayOff ? 1 : 0;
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
