/*
 * Sorts every live panel's items into the wizard lists and moves those lists between record bytes
 * and entry state. WalkNetworkRows visits each panel's local I/O, then its module channels, then
 * its loops and their device points. For each item it asks the kind's CEWalkRules callback for a
 * list index, builds the row's cells, lets decorate add the function and extinguishant columns,
 * and hands the row to add. On the record side, ReadListKeys and WriteListKeys handle one binding,
 * and ReadEntryLists and WriteEntryLists handle a whole binding vector. Bindings at an index below
 * the cause-list count are counted as inputs. The disablement and test fill functions then add the
 * operator, schedule, flags and counts.
 */
#include "causeeffect/EntryWizardRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/FixedLabels.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/IOPointView.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// The precision in "%.*d" zero-pads to at least width digits without truncating. For example, 7 at
// width 2 gives "07" and 123 at width 2 stays "123".
std::string entryWizardRulesDigits(int32_t value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", width, value);
    return text;
}

// This is a linear search; the rule vectors it scans hold only a few list indices.
bool among(const std::vector<int32_t>& lists, int32_t list)
{
    return std::find(lists.begin(), lists.end(), list) != lists.end();
}

// The rule's extra columns: the function's name before the text, the extinguishant flags after.
void decorate(const CEWalkRules& rules, int32_t list, std::vector<std::string>& cells, int32_t function,
              const std::array<bool, CEExtinguishantFlagCount>& flags)
{
    // The function name goes before the last cell, the item's own text, so {caption, item, text}
    // becomes {caption, item, function, text}. This has to happen before the flags are appended,
    // or end() - 1 would point at the last flag.
    if (among(rules.FunctionColumnLists, list))
        cells.insert(cells.end() - 1, InputFunctionName(function));
    // One cell is added per flag, in the order extinguishantFlags returns them.
    if (among(rules.ExtinguishantColumnLists, list))
        for (bool flag : flags)
            cells.push_back(flag ? "YES" : "-");
}

// The flags in the order the lists show them, from the option bytes of a point or channel.
std::array<bool, CEExtinguishantFlagCount> extinguishantFlags(const IOPointView& point)
{
    // The order is tech alarm, fire, evacuate, alert, pre-alarm. Any nonzero option value counts
    // as set.
    return {point.GetFollowsTechAlarm() != 0, point.GetFollowsFire() != 0, point.GetFollowsEvacuate() != 0,
            point.GetFollowsAlert() != 0, point.GetFollowsPreAlarm() != 0};
}

std::array<bool, CEExtinguishantFlagCount> extinguishantFlags(const SubDeviceView& point)
{
    return {point.FollowsTechAlarm(), point.FollowsFire(), point.FollowsEvacuate(), point.FollowsAlert(),
            point.FollowsPreAlarm()};
}
// A row whose list is negative, or at or past the number of lists sized from ListCount, is dropped
// without error.
void add(CEWalkRows& rows, int32_t list, CEListRow row)
{
    if (list >= 0 && static_cast<std::size_t>(list) < rows.Lists.size())
        rows.Lists[static_cast<std::size_t>(list)].push_back(std::move(row));
}

// One panel's walk: what each of its rows begins with, and where the rows go.
struct PanelWalk {
    // These members are references, so a PanelWalk must not outlive the rules, progress and rows
    // given to WalkNetworkRows.
    const CEWalkRules& rules;
    const CEFillProgress& progress;
    CEWalkRows& rows;
    int32_t panel;
    // The panel's bare name, used to begin the progress captions.
    std::string name;
    // The "NN - name" text that every non-loop-caption row starts with.
    std::string caption;
};

// Every local I/O record of the panel takes a progress step, including records that cannot be read
// and items the rule rejects.
void walkPanelIO(const PanelWalk& walk, TLocalIO& points, const PanelIOContext& context, bool single)
{
    const CEWalkRules& rules = walk.rules;
    walk.progress.begin(walk.name + " Panel I/O...", 24);
    for (const int32_t record : points.OfNode(walk.panel)) {
        walk.progress.step();
        const std::optional<LocalIORecord> point = points.at(record);
        if (!point)
            continue;
        CEPanelIOItem item{context, point->GetLioChannelType(), point->GetDirection() != 0, point->GetInputAction(),
                           point->GetOutputType()};
        // The rule always sees the project's real single-panel state. The context's own
        // SinglePanel, used for item text, is true only when the rules also ask for single-panel
        // item names.
        item.Panel.SinglePanel = single;
        // Without a PanelIO callback, no panel I/O rows are produced.
        const int32_t list = rules.PanelIO ? rules.PanelIO(item) : CENoList;
        if (list == CENoList)
            continue;
        // The point's text comes last so that decorate puts the function name just before it.
        std::vector<std::string> cells{walk.caption, PanelIOItemText(context, item.ChannelType), point->GetLioText()};
        decorate(rules, list, cells, item.Function, extinguishantFlags(*point));
        add(walk.rows, list, {record, std::move(cells)});
    }
}

// Each module starts its own progress phase, and each channel of that module takes one step.
void walkModules(const PanelWalk& walk, const TIOModule& modules, TIOChannel& channels)
{
    const CEWalkRules& rules = walk.rules;
    for (const int32_t module : modules.OfNode(walk.panel)) {
        const std::optional<IOModuleRecord> moduleRecord = modules.at(module);
        if (!moduleRecord)
            continue;
        walk.progress.begin(walk.name + " " + moduleRecord->GetModuleName() + "...", 16);
        const int32_t type = moduleRecord->GetModuleType();
        const int32_t address = moduleRecord->GetIOAddress();
        // For example, address 3 gives "3 - " followed by the module's name.
        const std::string moduleText = std::to_string(address) + " - " + moduleRecord->GetModuleName();
        for (const int32_t record : channels.OfModule(module)) {
            walk.progress.step();
            const std::optional<IOChannelRecord> channel = channels.at(record);
            if (!channel)
                continue;
            // A channel counts as fitted when its NotFitted value is 0. A nonzero direction marks
            // an output.
            const CEIOChannelItem item{type,
                                       address,
                                       channel->GetChannelNumber(),
                                       channel->GetDirection() != 0,
                                       channel->GetInputAction(),
                                       channel->GetNotFitted() == 0,
                                       channel->GetOutputType()};
            const int32_t list = rules.IOChannel ? rules.IOChannel(item) : CENoList;
            if (list == CENoList)
                continue;
            // The channel number is two digits by default. A ChannelText callback overrides
            // everything else; otherwise NAC channels can show no number. On a sounder board,
            // channels from 9 upwards are shifted down by 14, so channel 15 shows "01" and 16
            // shows "02".
            std::string number = entryWizardRulesDigits(item.Channel, 2);
            if (rules.ChannelText)
                number = rules.ChannelText(type, address, item.Channel);
            else if (type == NacModuleType && rules.NoChannelNumberForNac)
                number.clear();
            else if (type == SounderBoardModuleType && rules.SounderBoardInputsFromOne && item.Channel >= 9)
                number = entryWizardRulesDigits(item.Channel - 14, 2);
            // The channel name comes last so that the function column lands before it.
            std::vector<std::string> cells{walk.caption, moduleText, number, channel->GetChannelName()};
            decorate(rules, list, cells, item.Function, extinguishantFlags(*channel));
            add(walk.rows, list, {record, std::move(cells)});
        }
    }
}

// A loop device's points; loopNumber is the loop as the panel's user counts it.
void walkDevicePoints(const PanelWalk& walk, const TSubDevice& subDevices, const NodeIdentityRecord& node, int32_t loopNumber,
                      const std::string& loopText, int32_t device, const DeviceView& deviceRecord)
{
    const CEWalkRules& rules = walk.rules;
    // The catalog template supplies both the number of points to try and the short name shown in
    // every point's row.
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(deviceRecord.GetCatalogType());
    const int32_t first = deviceRecord.GetFirstSubDevice();
    const int32_t deviceAddress = deviceRecord.GetAddress();
    for (int32_t point = 0; point < tmpl.Points; ++point) {
        // A negative record, or one that cannot be read, means the device has no such point, and
        // that point is skipped.
        const int32_t record = SubAddressRecord(subDevices, device, first, point);
        const std::optional<SubDeviceRef> sub = record >= 0 ? subDevices.at(record) : std::nullopt;
        if (!sub)
            continue;
        const CELoopPointItem item{sub->GetKind(), sub->GetInputAction(), sub->GetOutputType()};
        const int32_t list = rules.LoopPoint ? rules.LoopPoint(item) : CENoList;
        if (list == CENoList)
            continue;
        CEListRow row{record, {}};
        // With LoopCaption, one combined caption cell replaces the panel, loop, address and zone
        // cells.
        if (rules.LoopCaption) {
            row.Cells.push_back(LoopRowCaption(node.GetNetworkAddress(), loopNumber, deviceAddress, point, sub->GetZone()));
        } else {
            // The address is three digits and the point two, so device 12, point 3 shows "012.03".
            row.Cells = {walk.caption, loopText, entryWizardRulesDigits(deviceAddress, 3) + "." + entryWizardRulesDigits(point, 2)};
            if (rules.ZoneColumn)
                row.Cells.push_back(entryWizardRulesDigits(sub->GetZone(), 2));
        }
        row.Cells.push_back(tmpl.ShortName);
        // The location cell is always present, and empty when LoopLocationText is off, so every
        // loop row has the same number of columns.
        row.Cells.push_back(rules.LoopLocationText ? sub->GetLocationText() : std::string());
        decorate(rules, list, row.Cells, item.Function, extinguishantFlags(*sub));
        add(walk.rows, list, std::move(row));
    }
}

} // namespace

// This is the one network walk shared by every wizard kind. Panels are visited in the order
// LivePanelRecords gives, and each list collects its rows in visiting order.
CEWalkRows WalkNetworkRows(TNetwork& network, const CEWalkRules& rules, const CEFillProgress& progress)
{
    // Every record is reached by number: the walk moves no cursor.
    CEWalkRows rows;
    // Every list exists even when the network is closed or holds no panels; a negative ListCount
    // gives no lists at all.
    rows.Lists.resize(static_cast<std::size_t>(std::max(rules.ListCount, 0)));
    // With no open node table, the result has empty lists and HasPanel left false.
    if (!network.Nodes || !network.Nodes->IsOpen())
        return rows;
    TNetNode& nodes = *network.Nodes;
    const std::vector<int32_t> panels = LivePanelRecords(nodes);
    if (panels.empty())
        return rows;
    // HasPanel is set as soon as one live panel exists, even if no rule accepts any of its items.
    rows.HasPanel = true;
    TLocalIO& points = *nodes.LocalIO;
    const TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const TSubDevice& subDevices = *devices.SubDevices;
    // Both groupings are built once for the whole walk. They are indexed by panel record and by
    // loop record, sized by the record counts.
    const auto loopsByPanel = LiveLoopsByPanel(loops, nodes.RecordCount());
    const auto devicesByLoop = LiveDevicesByLoop(devices, loops.RecordCount());
    const bool single = network.SinglePanelProject();
    for (int32_t panel : panels) {
        const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(panel);
        if (!node)
            continue;
        const std::string name = node->GetName();
        const std::string caption = entryWizardRulesDigits(node->GetNetworkAddress(), 2) + " - " + name;
        const PanelWalk walk{rules, progress, rows, panel, name, caption};
        PanelIOContext context;
        context.Vireo = node->IsVireoPanel();
        // Item names take their single-panel form only when both the project and the rules call
        // for it.
        context.SinglePanel = single && rules.SinglePanelItemNames;
        context.Protocol = node->GetProtocol();
        const int32_t firstLoop = node->GetFirstLoopNumber();

        // Per panel, the order is panel I/O, then modules, then loops, and that is the order the
        // rows appear in each list.
        walkPanelIO(walk, points, context, single);
        walkModules(walk, modules, channels);

        // This static empty vector lets the reference below bind to something for a panel or loop
        // that has no grouping entry.
        static const std::vector<int32_t> none;
        const auto& panelLoops = static_cast<std::size_t>(panel) < loopsByPanel.size() ? loopsByPanel[panel] : none;
        for (int32_t loop : panelLoops) {
            const std::optional<LoopRecord> loopRecord = loops.at(loop);
            if (!loopRecord)
                continue;
            // The stored loop number is turned into the number the panel's user sees, starting
            // from the panel's first loop number.
            const int64_t shown = DisplayLoopNumber(loopRecord->GetLoopNumber(), firstLoop);
            const std::string loopText = "Loop " + std::to_string(shown);
            // The loop's own row is added before the device check, so loops without devices still
            // appear in the loop list.
            if (rules.LoopList != CENoList)
                add(rows, rules.LoopList, {loop, {caption, loopText}});
            const auto& loopDevices = static_cast<std::size_t>(loop) < devicesByLoop.size() ? devicesByLoop[loop] : none;
            if (loopDevices.empty())
                continue;
            // This progress phase has exactly one step per device of the loop.
            progress.begin(name + " " + loopText + "...", static_cast<int32_t>(loopDevices.size()));
            for (int32_t device : loopDevices) {
                progress.step();
                const std::optional<DeviceRef> deviceRecord = devices.at(device);
                if (!deviceRecord)
                    continue;
                walkDevicePoints(walk, subDevices, *node, static_cast<int32_t>(shown), loopText, device, *deviceRecord);
            }
        }
    }
    return rows;
}

// ---- Row rules -------------------------------------------------------------------------

CEWalkRules DisablementRowRules(bool singlePanel)
{
    CEWalkRules rules;
    rules.ListCount = DisListCount;
    // Panel I/O is sorted in this order. In a single-panel project, channel types at or past the
    // single-panel count are excluded first. A disablement input is then always a cause. Every
    // other channel is offered according to the panel's protocol (no loops), the single-panel
    // state, or the Vireo channel set, checked in that order.
    rules.PanelIO = [singlePanel](const CEPanelIOItem& item) -> int32_t {
        const int32_t type = item.ChannelType;
        if (singlePanel && type >= SinglePanelIOChannelCount)
            return CENoList;
        if (item.Function == DisablementFunctionCode)
            return DisCausePanel;
        bool offered = true;
        if (ProtocolHas(item.Panel.Protocol, &PanelProtocol::WithoutLoops))
            offered = IsRepeaterLocalIOChannel(type) && !IsFunctionInputChannel(type);
        else if (singlePanel)
            offered = IsSinglePanelIOChannel(type);
        else if (item.Panel.Vireo)
            offered = IsVireoLocalIOChannel(type);
        return offered ? DisLocalIO : CENoList;
    };
    // Outputs are sorted by module type. Any input programmed with the disablement function
    // becomes a cause, except on NAC and repeater modules.
    rules.IOChannel = [](const CEIOChannelItem& item) -> int32_t {
        const int32_t n = item.Channel;
        const bool cause = !item.Output && item.Function == DisablementFunctionCode;
        switch (item.ModuleType) {
        // A NAC module contributes only its fitted outputs, and they go to the DisIOInput list.
        case NacModuleType: return item.Output && item.Fitted ? DisIOInput : CENoList;
        case RepeaterModuleType: return CENoList;
        case SounderBoardModuleType:
            if (item.Output)
                return DisIOOutput;
            // A sounder board input that is not a cause is offered only on channels 15 and 16.
            return cause ? DisCauseIO : (n == 15 || n == 16 ? DisIOInput : CENoList);
        case ZoneBoardModuleType:
            if (item.Output)
                return DisIOOutput;
            if (cause)
                return DisCauseIO;
            // On a zone board, the even channels 2 to 12 and channels 15 and 16 are never offered
            // as plain inputs.
            return (n == 2 || n == 4 || n == 6 || n == 8 || n == 10 || n == 12 || n == 15 || n == 16) ? CENoList : DisIOInput;
        case Mimic8ModuleType:
            if (item.Output)
                return n >= 1 && n <= 8 ? DisIOOutput : CENoList;
            return cause ? DisCauseIO : (n >= 1 && n <= 8 ? DisIOInput : CENoList);
        default:
            if (item.Output)
                return DisIOOutput;
            return cause ? DisCauseIO : DisIOInput;
        }
    };
    // Loop point kinds 2 to 5 are inputs (causes when they carry the disablement function), and
    // kinds 6 and 7 are outputs. Every other kind is left out.
    rules.LoopPoint = [](const CELoopPointItem& item) -> int32_t {
        if (item.Kind >= 2 && item.Kind <= 5)
            return item.Function == DisablementFunctionCode ? DisCauseLoop : DisInputs;
        if (item.Kind == 6 || item.Kind == 7)
            return DisOutputs;
        return CENoList;
    };
    rules.LoopList = DisLoop;
    rules.ZoneColumn = true;
    rules.SinglePanelItemNames = true;
    rules.NoChannelNumberForNac = true;
    return rules;
}

// Only items programmed with the test-mode function reach any list. LoopList is not set here, so
// it keeps the CEWalkRules default.
CEWalkRules TestModeRowRules()
{
    CEWalkRules rules;
    rules.ListCount = TestListCount;
    rules.PanelIO = [](const CEPanelIOItem& item) {
        return item.Function == TestModeFunctionCode ? int32_t(TestCausePanel) : CENoList;
    };
    rules.IOChannel = [](const CEIOChannelItem& item) {
        return item.Function == TestModeFunctionCode ? int32_t(TestCauseIO) : CENoList;
    };
    rules.LoopPoint = [](const CELoopPointItem& item) {
        return item.Function == TestModeFunctionCode ? int32_t(TestCauseLoop) : CENoList;
    };
    rules.ZoneColumn = false;
    rules.SinglePanelItemNames = false;
    rules.NoChannelNumberForNac = false;
    return rules;
}

// ---- Records ---------------------------------------------------------------------------

std::vector<int32_t> ReadListKeys(const RecordBuffer& bytes, const CEListBinding& list)
{
    // Only the usable slots are read; the spare slot never is.
    std::vector<int32_t> keys;
    const int32_t usable = list.Usable();
    for (int32_t slot = 0; slot < usable; ++slot) {
        // A double key is kept only when it is whole and between 0 and INT32_MAX, so -1 or 3.5 are
        // skipped. Empty slots therefore close up instead of leaving gaps.
        if (list.Field.Type == CESlotType::Double) {
            const double value = bytes.getDouble(list.Field.SlotOffset(slot));
            if (value >= 0.0 && value <= 2147483647.0 && std::floor(value) == value)
                keys.push_back(static_cast<int32_t>(value));
            continue;
        }
        const int64_t value = ReadIntegerSlot(bytes, list.Field, slot);
        if (value >= 0 && value <= INT32_MAX)
            keys.push_back(static_cast<int32_t>(value));
    }
    return keys;
}

// Keys fill the usable slots in order, and every remaining slot, including the spare one when
// throughSpare is set, gets -1. Keys beyond the usable count are dropped. For example, with usable
// 4, keys {7, 9} and throughSpare, the slots become 7, 9, -1, -1, -1 and the function returns 2.
int32_t WriteListKeys(RecordBuffer& bytes, const CEListBinding& list, const std::vector<int32_t>& keys, bool throughSpare)
{
    const int32_t usable = list.Usable();
    const int32_t end = throughSpare ? usable + 1 : usable;
    int32_t written = 0;
    for (int32_t slot = 0; slot < end; ++slot) {
        const bool filled = slot < usable && static_cast<std::size_t>(slot) < keys.size();
        const int32_t value = filled ? keys[static_cast<std::size_t>(slot)] : -1;
        if (list.Field.Type == CESlotType::Double)
            bytes.setDouble(list.Field.SlotOffset(slot), static_cast<double>(value));
        else
            WriteIntegerSlot(bytes, list.Field, slot, value);
        written += filled ? 1 : 0;
    }
    return written;
}

// The order of these bindings is the order of state.Lists. writeLists counts the leading
// CECauseListCount of them as inputs and the rest as outputs.
const std::vector<CEListBinding>& DisableBindings()
{
    static const std::vector<CEListBinding> bindings = {
        {DisableField::InLoopPoints},  {DisableField::InIOChannels},  {DisableField::InPanelIO},
        {DisableField::DisLoopInputs}, {DisableField::DisLoopOutputs}, {DisableField::DisIOInputs},
        {DisableField::DisIOOutputs},   {DisableField::DisLoops},      {DisableField::DisZones},
        {DisableField::DisPanelIO}};
    return bindings;
}

const std::vector<CEListBinding>& TestBindings()
{
    static const std::vector<CEListBinding> bindings = {{TestField::InLoopPoints},
                                                        {TestField::InIOChannels},
                                                        {TestField::InPanelIO},
                                                        {TestField::TestZones}};
    return bindings;
}

namespace {

std::vector<std::vector<int32_t>> readLists(const RecordBuffer& bytes, const std::vector<CEListBinding>& bindings)
{
    return ReadEntryLists(bytes, bindings);
}

// Writes every list into a copy of the record's bytes; the inputs and outputs written.
template <class Record>
std::pair<int32_t, int32_t> writeLists(const CEEntryState& state, const std::vector<CEListBinding>& bindings, Record& record)
{
    // The lists are written into a copy of the bytes, which is then stored back with SetBytes,
    // always without the spare slot.
    RecordBuffer bytes = record.Bytes();
    const auto counts = WriteEntryLists(state, bindings, bytes, CECauseListCount, false);
    record.SetBytes(bytes);
    return counts;
}

} // namespace

// Returns one key list per binding, in binding order.
std::vector<std::vector<int32_t>> ReadEntryLists(const RecordBuffer& bytes, const std::vector<CEListBinding>& bindings)
{
    std::vector<std::vector<int32_t>> lists;
    for (const CEListBinding& binding : bindings)
        lists.push_back(ReadListKeys(bytes, binding));
    return lists;
}

std::pair<int32_t, int32_t> WriteEntryLists(const CEEntryState& state, const std::vector<CEListBinding>& bindings,
                                            RecordBuffer& bytes, int32_t causeLists, bool throughSpare)
{
    int32_t inputs = 0;
    int32_t outputs = 0;
    static const std::vector<int32_t> empty;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // A binding that has no matching state list is written as all -1, so a shorter state
        // clears the remaining lists.
        const auto& keys = i < state.Lists.size() ? state.Lists[i] : empty;
        const int32_t written = WriteListKeys(bytes, bindings[i], keys, throughSpare);
        (static_cast<int32_t>(i) < causeLists ? inputs : outputs) += written;
    }
    return {inputs, outputs};
}

CEEntryState DisableStateFromRecord(const DisableRecord& record)
{
    CEEntryState state;
    state.Lists = readLists(record.Bytes(), DisableBindings());
    state.Operator = record.GetOperator();
    state.Schedule = ScheduleOf(record);
    return state;
}

void FillDisableRecord(const CEEntryState& state, DisableRecord& record)
{
    // Inputs come from the cause lists and outputs from the rest; the schedule then adds to the
    // inputs.
    auto [inputs, outputs] = writeLists(state, DisableBindings(), record);
    // Any other operator value leaves the record's existing operator unchanged.
    if (state.Operator == CEOperatorAnd || state.Operator == CEOperatorOr || state.Operator == CEOperatorCoincidence)
        record.SetOperator(state.Operator);
    WriteSchedule(state.Schedule, record);
    // A schedule with a start day counts as one extra input.
    if (state.Schedule.StartDay > 0)
        ++inputs;
    record.SetInputCount(static_cast<int16_t>(inputs));
    record.SetOutputCount(static_cast<int16_t>(outputs));
}

CEEntryState TestStateFromRecord(const TestRecord& record)
{
    CEEntryState state;
    state.Lists = readLists(record.Bytes(), TestBindings());
    state.Operator = record.GetOperator();
    state.Schedule = ScheduleOf(record);
    state.Audible = record.GetAudible();
    state.IncludeCallPoints = record.GetIncludeCallPoints() != 0;
    // Only the send-to-network bit is read from the flags. Audible is taken as stored.
    state.SendToNetwork = (record.GetFlags() & TestFlagSendToNetwork) != 0;
    return state;
}

void FillTestRecord(const CEEntryState& state, TestRecord& record)
{
    auto [inputs, outputs] = writeLists(state, TestBindings(), record);
    if (state.Operator == CEOperatorAnd || state.Operator == CEOperatorOr || state.Operator == CEOperatorCoincidence)
        record.SetOperator(state.Operator);
    // The test loops are cleared every time, because the wizard has no list for them.
    for (int32_t slot = 0; slot < TestField::TestLoops.UsableSlots(); ++slot)
        record.SetTestLoops(slot, -1);
    // The flags are rebuilt from scratch, so any bit not set below is dropped. The audible bit is
    // set only when Audible is 1.
    int16_t flags = 0;
    if (state.Audible == 1)
        flags |= TestFlagAudible;
    if (state.IncludeCallPoints)
        flags |= TestFlagIncludeCallPoints;
    if (state.SendToNetwork)
        flags |= TestFlagSendToNetwork;
    record.SetFlags(flags);
    // Any Audible value other than 0 or 1 leaves the record's stored value as it was.
    if (state.Audible == 0 || state.Audible == 1)
        record.SetAudible(state.Audible);
    record.SetIncludeCallPoints(state.IncludeCallPoints ? 1 : 0);
    WriteSchedule(state.Schedule, record);
    if (state.Schedule.StartDay > 0)
        ++inputs;
    record.SetInputCount(static_cast<int16_t>(inputs));
    record.SetOutputCount(static_cast<int16_t>(outputs));
}

} // namespace corvex
