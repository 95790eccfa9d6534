// The content list's branches for an I/O module and its channels, the panel I/O folder and its
// points, a panel's modem and dialer, and the repeater channels of a single-panel project.

#include <vector>

#include "app/navigator/ContentListBuilder.h"
#include "model/NodeView.h"
#include "model/IOModView.h"
#include "model/IOPointView.h"
#include "model/LIOView.h"
#include "model/PanelProtocols.h"
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"
#include "model/FixedLabels.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex::contentlist {

namespace {

// Which channels of a module the lists show, by module type: the relay board and the 8-zone
// mimic use channels 1 to 8 only, the sounder board its sounders, outputs and two inputs
// (its fault inputs are the board's own), the zone board leaves out the lines it monitors
// itself. Every other type shows all 16.
bool channelListed(int32_t moduleType, int32_t channel)
{
    // Which channels appear follows the rule above, checked case by case: on a sounder board,
    // channel 12 gives false and channel 15 gives true. On a zone board, only the channels that
    // IsZoneBoardMonitoredChannel rejects are listed.
    switch (moduleType) {
    case RelayBoardModuleType: case Mimic8ModuleType:
        return channel >= 1 && channel <= 8;
    case SounderBoardModuleType:
        return (channel >= 1 && channel <= 8) || channel == 15 || channel == 16;
    case ZoneBoardModuleType:
        return !IsZoneBoardMonitoredChannel(channel);
    default:
        return true;
    }
}

// Builds a row caption from the module type and the channel number. On a 16-zone mimic, channel 3
// is captioned as zone 11. The sounder's default branch could also caption channels 9 to 14, but
// AddIOChannelRow drops those through channelListed before it asks for a caption.
std::string channelCaption(int32_t moduleType, int32_t channel)
{
    switch (moduleType) {
    case Mimic16ModuleType:
        // The 16-zone mimic carries zones 9 to 24.
        return zeroPadded(channel + 8, 2) + " - Channel ";
    case SounderBoardModuleType:
        switch (channel) {
        // On the sounder board, channels 7 and 8 are outputs, so only channels 1 to 6 reach the
        // "Sounder" caption.
        case 7: return "Output 01";
        case 8: return "Output 02";
        case 15: return "Input 01";
        case 16: return "Input 02";
        default: return zeroPadded(channel, 2) + " - Sounder";
        }
    case RelayBoardModuleType:
        return "Relay " + zeroPadded(channel, 2);
    case ZoneBoardModuleType:
        return zeroPadded(channel, 2) + " - " + knownName(TIOChannel::ZoneBoardChannelName(channel, false));
    default:
        return zeroPadded(channel, 2) + " - Channel ";
    }
}

// The same float is shown with one decimal, and the flag only picks the unit word. The value is
// not converted between minutes and seconds.
std::string delayText(float minutesOrSeconds, bool seconds)
{
    return oneDecimal(minutesOrSeconds) + (seconds ? " Seconds" : " Minute(s)");
}

// Decides whether a panel I/O point of a given channel type is shown. On a Vireo panel or in a
// non-Lite project with loops, a networked project shows every type, or only Vireo channels on a
// Vireo panel. A single-panel project shows only types below SinglePanelIOChannelCount.
bool localIOListed(int32_t channelType, char protocol, bool vireo, const ProjectKind& kind)
{
    if (vireo || !kind.Lite) {
        if (!ProtocolHas(protocol, &PanelProtocol::WithoutLoops)) {
            if (!kind.SinglePanel)
                return vireo ? IsVireoLocalIOChannel(channelType) : true;
            return channelType < SinglePanelIOChannelCount;
        }
        // A panel without loops carries only its function inputs, relays and outputs.
        return IsRepeaterLocalIOChannel(channelType);
    }
    // In a Lite project on a non-Vireo panel, channel types 0 to 7 are never listed, whatever
    // IsLiteLocalIOChannel says about them.
    return channelType > 7 && IsLiteLocalIOChannel(channelType);
}

} // namespace

// ---- I/O module and channel -------------------------------------------------------------------

void ContentLister::SetIOModuleColumns(bool allColumns, int32_t moduleType, bool output)
{
    // The column order must match the cell order built in AddIOChannelRow: caption, name, type,
    // zone, four input columns, then five output columns. With allColumns set, both groups are
    // shown and output is ignored. Without it, output picks one group.
    std::vector<ContentColumn> columns;
    switch (moduleType) {
    case NoModuleType:
        // A module without a type keeps the columns the list has; listing a channel repairs it.
        return;
    case RepeaterModuleType:
        // A repeater module lists a single row holding its name, so it needs one column.
        setColumns({{"Name", 250}});
        return;
    case Mimic8ModuleType: case Mimic16ModuleType:
        setColumns({{"Name", 200}});
        return;
    case SounderBoardModuleType: case RelayBoardModuleType: case ZoneBoardModuleType: case MarquellModuleType:
        columns = {{"Item", 140}, {"Location Text", 200}, {"Type", 75}};
        break;
    default:
        // The general module, and the types whose channels carry names of their own.
        columns = {{"Item", 140}, {"Name", 200}, {"Type", 75}};
        break;
    }
    // Every module type that reaches this point gets the zone column, because each channel row
    // puts its zone straight after its type.
    columns.push_back({"Zone", 45});
    if (allColumns || !output) {
        columns.push_back({"Action", 75});
        columns.push_back({"Action Msg", 85});
        columns.push_back({"Input Delay", 85});
        columns.push_back({"Latch", 50});
    }
    if (allColumns || output) {
        columns.push_back({EvacuateShortLabel(), 50});
        columns.push_back({DefaultRingLabel(), 70});
        columns.push_back({"Silenceable", 85});
        columns.push_back({"Delay Stage 1", 100});
        columns.push_back({"Delay Stage 2", 100});
    }
    setColumns(std::move(columns));
}

void ContentLister::listIOModule(int32_t ownNumber)
{
    TIOModule& modules = *m_nodes.Modules;
    const std::optional<int32_t> module = modules.RecordOfNumber(ownNumber);
    // A module number with no record, or a record that cannot be read, lists nothing and leaves
    // the columns as they were.
    const std::optional<IOModuleRecord> record = module ? modules.at(*module) : std::nullopt;
    if (!record)
        return;
    const int32_t type = record->GetModuleType();
    // The module's list carries both input and output columns, so inputs and outputs can share one
    // list.
    SetIOModuleColumns(true, type, false);
    if (type == RepeaterModuleType) {
        // A repeater module has no channels to show: the module itself is the one row.
        addRow(record->GetModuleName(), MakeItemKey(KindLetter::IOModule, *module), 57);
        return;
    }
    TIOChannel& channels = *modules.Channels;
    // Rows follow the order that OfModule returns. Channels rejected by channelListed are skipped
    // inside AddIOChannelRow.
    for (const int32_t channel : channels.OfModule(*module))
        AddIOChannelRow(channel, true);
}

void ContentLister::listIOChannel(int32_t channel)
{
    TIOModule& modules = *m_nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    // Columns are set only on a rebuild and only when both the channel and its module are found.
    // Otherwise the existing columns stay and the row is still added.
    const std::optional<IOChannelRecord> record = m_rebuild ? channels.at(channel) : std::nullopt;
    if (const std::optional<IOModuleRecord> module = record ? modules.ModuleOfNumber(record->GetModuleNumber()) : std::nullopt)
        SetIOModuleColumns(false, module->GetModuleType(), record->GetDirection() != 0);
    AddIOChannelRow(channel, false);
}

void ContentLister::AddIOChannelRow(int32_t channel, bool allColumns)
{
    TIOModule& modules = *m_nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    std::optional<IOChannelRecord> record = channels.at(channel);
    if (!record)
        return;
    const IOChannelView& point = *record;
    const std::optional<int32_t> module = modules.RecordOfNumber(point.GetModuleNumber());
    const std::optional<IOModuleRecord> moduleRecord = module ? modules.at(*module) : std::nullopt;
    // A channel whose module is missing is treated as type 0 for listing and captioning.
    int32_t type = moduleRecord ? moduleRecord->GetModuleType() : 0;
    const int32_t number = point.GetChannelNumber();
    if (!channelListed(type, number))
        return;
    // A module that exists but has no type is rewritten as the plain type. RecordsRepaired is set
    // only if that update succeeds, but the caption uses type 1 either way.
    if (moduleRecord && type == NoModuleType) {
        if (modules.UpdateModule(*module,
                                 [](RecordBuffer& bytes) { IOModuleSetters::SetModuleType(bytes, PlainModuleType); }))
            m_view.RecordsRepaired = true;
        type = 1;
    }

    // The image index starts as -1 and is set below once the direction is known.
    ContentRow& row = addRow(channelCaption(type, number), MakeItemKey(KindLetter::IOChannel, channel), -1);
    std::vector<std::string> cells = {point.GetChannelName()};
    if (point.GetDirection() != 0) {
        row.ImageIndex = 41;
        cells.push_back("Output");
        cells.push_back(zoneText(point.GetZone()));
        if (allColumns)
            cells.insert(cells.end(), 4, "");
        cells.push_back(yesNo(point.GetFollowsEvacuate() != 0));
        cells.push_back(yesNo(point.GetFollowsFire() != 0));
        cells.push_back(yesNo(point.GetSilenceable() != 0));
        // An output type other than 0 keeps its delays in seconds.
        const bool seconds = point.GetOutputType() != 0;
        cells.push_back(delayText(point.GetFirstStageDelay(), seconds));
        cells.push_back(delayText(point.GetSecondStageDelay(), seconds));
    } else {
        row.ImageIndex = 40;
        cells.push_back("Input");
        cells.push_back(zoneText(point.GetZone()));
        cells.push_back(inputFunctionText(point.GetInputAction()));
        // actionMessageText reports through clamped whether it changed message. Only then is the
        // new value put in the record's buffer and the record written back. RecordsRepaired is set
        // only when that write succeeds.
        bool clamped = false;
        int16_t message = point.GetActionMessage();
        cells.push_back(actionMessageText(message, clamped));
        if (clamped)
            IOPointEdit::SetActionMessage(record->Edit(), message);
        if (clamped && channels.Write(channel, *record))
            m_view.RecordsRepaired = true;
        // The input delay is shown as a whole number of seconds, unlike the output stage delays.
        cells.push_back(std::to_string(point.GetInputDelay()) + " Seconds");
        cells.push_back(yesNo(point.GetLatching() != 0));
        if (allColumns)
            cells.insert(cells.end(), 7, "");
    }
    row.Cells = std::move(cells);

    // The channel's own node lists its where-used rows under its row; its module's does not.
    if (row.Key == navigatorKey())
        addWhereUsedRows(navigatorKey(), true);
}

// ---- Panel I/O ------------------------------------------------------------------------------

void ContentLister::SetLocalIOColumns(bool allColumns, bool output)
{
    // A single-panel project has no input columns and no stage delays, and adds a Delayed Output
    // column instead. AddLocalIORow builds its cells to the same rule.
    const bool network = !m_network.SinglePanelProject();
    std::vector<ContentColumn> columns = {{"Item", 140}, {"Location Text", 250}, {"Zone", 45}};
    if (network && (allColumns || !output)) {
        columns.push_back({"Action", 80});
        columns.push_back({"Action Msg", 85});
        columns.push_back({"Input Delay", 85});
        columns.push_back({"Latch", 50});
    }
    if (!network)
        columns.push_back({"Delayed Output", 90});
    if (allColumns || output) {
        columns.push_back({EvacuateShortLabel(), 50});
        columns.push_back({DefaultRingLabel(), 70});
        columns.push_back({"Silenceable", 85});
        if (network) {
            columns.push_back({"Delay Stage 1", 100});
            columns.push_back({"Delay Stage 2", 100});
        }
    }
    setColumns(std::move(columns));
}

void ContentLister::listLocalIOFolder(int32_t panel)
{
    const std::optional<NodeRecord> record = m_nodes.at(panel);
    if (!record)
        return;
    // Columns are set only on a rebuild, always with both groups.
    if (m_rebuild)
        SetLocalIOColumns(true, false);
    const bool vireo = record->IsVireoPanel();
    const char protocol = record->GetProtocol();
    TLocalIO& points = *m_nodes.LocalIO;
    // Each point is checked against its panel's protocol and Vireo flag, and the project kind. The
    // inner record shadows the panel record within this statement.
    for (const int32_t point : points.OfNode(panel))
        if (const std::optional<LocalIORecord> record = points.at(point);
            record && localIOListed(record->GetLioChannelType(), protocol, vireo, m_network.Kind()))
            AddLocalIORow(point, true);
}

void ContentLister::listLocalIOPoint(int32_t point)
{
    const std::optional<LocalIORecord> record = m_nodes.LocalIO->at(point);
    if (!record)
        return;
    // Unlike listIOChannel, this sets the columns every time, without checking for a rebuild.
    SetLocalIOColumns(false, record->GetDirection() != 0);
    AddLocalIORow(point, false);
}

void ContentLister::AddLocalIORow(int32_t point, bool allColumns)
{
    TLocalIO& table = *m_nodes.LocalIO;
    std::optional<LocalIORecord> record = table.at(point);
    if (!record)
        return;
    const LocalIORecord& lio = *record;
    const bool network = !m_network.SinglePanelProject();
    const int32_t type = lio.GetLioChannelType();
    // The channel names of the point's own panel's type.
    const std::optional<NodeRecord> panel = m_nodes.at(lio.GetNodeNumber());
    ContentRow& row =
        addRow(localIOCaption(m_network.Kind(), type, panel && panel->IsVireoPanel()), MakeItemKey(KindLetter::PanelIOPoint, point), -1);
    // Buffer used only if the action message below is clamped.
    RecordBuffer& b = record->Edit();
    std::vector<std::string> cells = {lio.GetLioText()};
    if (lio.GetDirection() != 0) {
        row.ImageIndex = 38;
        cells.push_back(zoneText(lio.GetLioZone()));
        // The four blanks exist only in a networked project, since a single-panel project has no
        // input columns to skip.
        if (network && allColumns)
            cells.insert(cells.end(), 4, "");
        if (!network)
            cells.push_back(yesNo(lio.GetBypassOutputDelays() != 0));
        cells.push_back(yesNo(lio.GetFollowsEvacuate() != 0));
        cells.push_back(yesNo(lio.GetFollowsFire() != 0));
        cells.push_back(yesNo(lio.GetSilenceable() != 0));
        if (network) {
            // An extinguishant output keeps its delays in seconds.
            const bool seconds = lio.GetOutputType() != 0;
            cells.push_back(delayText(lio.GetFirstStageDelay(), seconds));
            cells.push_back(delayText(lio.GetSecondStageDelay(), seconds));
        }
        // Every output row ends with one extra empty cell.
        cells.push_back("");
    } else {
        // Function input channels get their own image, and other inputs share image 39.
        row.ImageIndex = IsFunctionInputChannel(type) ? 69 : 39;
        cells.push_back(zoneText(lio.GetLioZone()));
        cells.push_back(inputFunctionText(lio.GetInputAction()));
        bool clamped = false;
        int16_t message = lio.GetActionMessage();
        cells.push_back(actionMessageText(message, clamped));
        if (clamped)
            IOPointEdit::SetActionMessage(b, message);
        // As with I/O channels, the clamped message is written back, and RecordsRepaired is set
        // only on a successful write.
        if (clamped && table.Write(point, lio))
            m_view.RecordsRepaired = true;
        cells.push_back(std::to_string(lio.GetInputDelay()) + " Seconds");
        cells.push_back(yesNo(lio.GetLatching() != 0));
        if (allColumns)
            cells.insert(cells.end(), 7, "");
    }
    row.Cells = std::move(cells);

    // The point's own node lists its where-used rows under its row; the folder's does not.
    if (row.Key == navigatorKey())
        addWhereUsedRows(navigatorKey(), true);
}

// ---- Modem, dialer and repeater channels -------------------------------------------------------

void ContentLister::listModem(int32_t panel)
{
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Modem));
    AddModemRow(panel);
}

void ContentLister::listDialer(int32_t panel)
{
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Dialer));
    else
        // The list is rebuilt whenever the selected kind changes, so a dialer listed again
        // still has its own five columns.
        m_columnCount = KindColumns(KindLetter::Dialer).size();
    AddDialerRow(panel);
}

void ContentLister::listRepeater(int32_t channel)
{
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Repeater));
    AddRepeaterRow(channel);
}

void ContentLister::AddModemRow(int32_t panel)
{
    const std::optional<NodeRecord> record = m_nodes.at(panel);
    if (!record)
        return;
    ContentRow& row = addRow(KindCaption(KindLetter::Modem), MakeItemKey(KindLetter::Modem, panel), KindImage(KindLetter::Modem));
    // The modem row has one cell after its caption: the panel's modem number.
    row.Cells.push_back(record->GetModemNumber());
}

void ContentLister::AddDialerRow(int32_t panel)
{
    const std::optional<NodeRecord> record = m_nodes.at(panel);
    if (!record)
        return;
    ContentRow& row = addRow(KindCaption(KindLetter::Dialer), MakeItemKey(KindLetter::Dialer, panel), KindImage(KindLetter::Dialer));
    // The phone cells are added only when the list has more than two columns. With fewer, the
    // dialer row shows its caption alone.
    if (m_columnCount > 2)
        for (int32_t i = 0; i < NodeSetters::DialerPhoneCount; ++i)
            row.Cells.push_back(record->GetDialerPhone(i));
}

void ContentLister::AddRepeaterRow(int32_t channel)
{
    // Repeater channels are read from the same channel table as I/O module channels.
    TIOChannel& channels = *m_nodes.Modules->Channels;
    const std::optional<IOChannelRecord> record = channels.at(channel);
    if (!record)
        return;
    // The caption joins the channel number and the channel's name, and the row carries no cells of
    // its own.
    addRow(zeroPadded(record->GetChannelNumber(), 2) + " - " + record->GetChannelName(), MakeItemKey(KindLetter::Repeater, channel), 25);
}

} // namespace corvex::contentlist
