// The content list's branches for the cause-and-effect folder, its entries and the inputs and
// outputs of their lists, each resolved to a readable row.
//
// Each branch receives the number of the entry it lists and reads that entry itself, by
// number, into a copy taken before any row is built; each row builder receives the number of
// the record its row shows and reads it (and the records it hangs from) itself, so no row
// depends on what another row or command read before it.

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/LoopView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "model/FixedLabels.h"
#include "model/LoopNumber.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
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
#include "widgets/NavigatorImages.h"

namespace corvex::contentlist {

namespace {

// Above this a stored zone number is damage, not a zone.
inline constexpr double HighestShownZone = 99999.0;

// The cause columns of an action, the operator column widened for the two-in-zone operators.
std::vector<ContentColumn> actionCauseColumns(int32_t op)
{
    std::vector<ContentColumn> columns = kindColumns(KindLetter::ActionCause);
    if (op == CEOperatorAnyTwoInZone || op == CEOperatorAnyTwoInZoneNoCallPoints)
        columns.back().Width = 140;
    return columns;
}

// Joins the letter and the number in decimal with nothing between them: 'E' and 12 give "E12". A
// negative number keeps its sign, and a number past the int32 range still forms a key, so a row
// that names nothing keeps the stored value in its key.
std::string key(char letter, int64_t number)
{
    return std::string(1, letter) + std::to_string(number);
}

// Returns an empty list for a null or closed table. Otherwise it pairs each entry number with its
// name, in the order LiveEntries yields them; the list's own sort decides the order shown.
template <class Table>
std::vector<std::pair<int32_t, std::string>> liveEntries(const Table* table)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    if (!table || !table->IsOpen())
        return entries;
    for (const int32_t n : table->LiveEntries())
        entries.emplace_back(n, table->NameAt(n));
    return entries;
}

// Does the same as liveEntries for mode-change headers, which have their own live list and names.
// A null or closed mode-change table gives no rows.
std::vector<std::pair<int32_t, std::string>> liveModeChanges(const TCEMode* modes)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    if (!modes || !modes->IsOpen())
        return entries;
    for (const int32_t n : modes->LiveHeaders())
        entries.emplace_back(n, modes->HeaderNameAt(n));
    return entries;
}

} // namespace

// ---- Shared row parts ---------------------------------------------------------------------------

std::string ContentLister::panelCell(const NodeIdentityView& panel)
{
    // Zero-pads the network address to two digits before the name: address 7 of a panel named
    // "Main" gives "07 - Main".
    return zeroPadded(panel.GetNetworkAddress(), 2) + " - " + panel.GetName();
}

bool ContentLister::panelTablesOpen() const
{
    // Row builders ask this before reading the channel, panel I/O or loop tables by number. When
    // they are closed, the row falls back to "?" and no table is read.
    return PanelTablesOpen(m_network);
}

void ContentLister::warnInvalidEntry()
{
    // The flag lives on the lister and starts false, so one refresh shows the message once however
    // many rows reach here. The next refresh builds a new lister and may show it again.
    if (m_invalidEntryWarned)
        return;
    m_invalidEntryWarned = true;
    m_network.Host().showMessage(MessageKind::Error, InvalidCEEntryText);
}

void ContentLister::addCauseRow(char keyLetter, int32_t entry, int32_t op, bool notAllowed,
                                const std::string& description)
{
    // The key pairs the cause letter with the entry number, not a slot. The operator cell is added
    // only when operatorText gives text. With an operator that has no text, the description moves
    // into the first further column.
    ContentRow& row = addRow(KindCaption(keyLetter), key(keyLetter, entry), operatorImage(op, notAllowed));
    const std::string text = operatorText(op, notAllowed);
    if (!text.empty())
        row.Cells.push_back(text);
    row.Cells.push_back(description);
}

void ContentLister::addEntryRows(char letter, std::vector<std::pair<int32_t, std::string>> entries)
{
    // Every row of one letter shares the caption and image, and its single further cell is the
    // entry's name. The pairs are taken by value so each name can be moved into its row.
    const std::string caption(EntryName(letter));
    for (auto& [record, name] : entries)
        addRow(caption, key(letter, record), KindImage(letter)).Cells = {std::move(name)};
}

void ContentLister::addLoopPointRows(const RecordBuffer& bytes, const CEListField& list, char letter,
                                     const std::string& text)
{
    // Reads every slot of the list. A negative value marks an empty slot and is skipped, but the
    // loop goes on, so filled slots after a gap are still listed. Each value is handed to the row
    // builder, which reads the sub-device by that number.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        if (const int64_t value = ReadIntegerSlot(bytes, list, slot); value >= 0)
            AddCELoopPointRow(letter, text, value);
}

void ContentLister::addIOChannelRows(const RecordBuffer& bytes, const CEListField& list, char letter,
                                     const std::string& text)
{
    // Skips empty slots as the loop-point list does; each channel number found is read by
    // AddCEIOChannelRow.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        if (const int64_t value = ReadIntegerSlot(bytes, list, slot); value >= 0)
            AddCEIOChannelRow(letter, text, value);
}

void ContentLister::addPanelIORows(const RecordBuffer& bytes, const CEListField& list, char letter,
                                   const std::string& text)
{
    // Skips empty slots as the loop-point list does; each panel I/O point number found is read by
    // AddCEPanelIORow.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        if (const int64_t value = ReadIntegerSlot(bytes, list, slot); value >= 0)
            AddCEPanelIORow(letter, text, value);
}

void ContentLister::addGroupRows(const RecordBuffer& bytes, const CEListField& list, char letter)
{
    // Skips negative slots. The group row has no operator text, so only the letter is passed on.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        if (const int64_t value = ReadIntegerSlot(bytes, list, slot); value >= 0)
            AddCEGroupRow(value, letter);
}

void ContentLister::addZoneRows(const RecordBuffer& bytes, const CEListField& list, char letter, bool zoneCodes,
                                const std::vector<std::string>& cells)
{
    // Double slots and integer slots have different empty values, so each type makes its own test.
    // Either way a skipped slot adds no row, and the loop always runs through every slot.
    for (int32_t slot = 0; slot < list.Slots; ++slot) {
        std::string zone;
        if (list.Type == CESlotType::Double) {
            const double value = bytes.getDouble(list.SlotOffset(slot));
            if (!(value >= 0.0)) // empty, negative or not a number
                continue;
            // A zone above HighestShownZone shows as "?". Any other value is truncated toward zero
            // and padded to three digits: 12.7 gives "012".
            zone = value <= HighestShownZone ? zeroPadded(static_cast<int64_t>(value), 3) : UnknownName;
        } else {
            const int64_t value = ReadIntegerSlot(bytes, list, slot);
            // A zone code of 0 or below is an empty slot; zone numbers start at 0.
            if (zoneCodes ? value <= 0 : value < 0)
                continue;
            // A zone code shows only its zone part. A plain zone number is shown as stored, so
            // zone 0 is listed in these lists but never among zone codes.
            zone = zeroPadded(zoneCodes ? PartsOfZoneCode(static_cast<int32_t>(value)).Zone : value, 3);
        }
        // The key names the slot, not the zone: slot 0 gives letter + "1". Every zone row takes
        // image 24 and its own copy of the shared cells.
        addRow("Zone " + zone, key(letter, slot + 1), 24).Cells = cells;
    }
}

// ---- Row builders -------------------------------------------------------------------------------

void ContentLister::AddCELoopPointRow(char letter, const std::string& text, int64_t subDevice)
{
    // The key is built from the stored number before any lookup, so even a "?" row keeps the
    // number the entry holds.
    const std::string rowKey = key(letter, subDevice);
    // A number outside the int32 range is never passed to the table and counts as not found.
    const std::optional<SubDeviceRef> point = subDevice >= 0 && subDevice <= std::numeric_limits<int32_t>::max()
                                                  ? m_subDevices.at(static_cast<int32_t>(subDevice))
                                                  : std::nullopt;
    if (!point) {
        // The image is chosen for kind 0 and catalog type -1. The cells are "?" for the panel, an
        // empty location and the list's text.
        addRow(UnknownName, rowKey, DeviceKindImage(0, -1)).Cells = {UnknownName, "", text};
        return;
    }
    const int32_t kind = point->GetKind();
    const int32_t subAddress = point->GetSubAddress();
    const std::string location = point->GetLocationText();
    // The device is read by the index the point stores, not by anything an earlier row read.
    const std::optional<DeviceRef> device = m_devices.at(point->GetDeviceIndex());
    if (!device) {
        // The point is left over from a device that is gone: the entry needs rewriting.
        warnInvalidEntry();
        // The caption is "?", but the point's own kind still picks the image and its location is
        // still shown.
        addRow(UnknownName, rowKey, DeviceKindImage(kind, -1)).Cells = {UnknownName, location, text};
        return;
    }
    const int32_t type = device->GetCatalogType();
    // A device whose catalog template has kind 7 gives every one of its points the kind-7 image. A
    // catalog type without a template keeps the point's own kind.
    const bool sounderKind = HasDeviceTemplate(type) && GetDeviceTemplate(type).Kind == 7;
    const int32_t image = DeviceKindImage(sounderKind ? 7 : kind, type);
    const int32_t address = device->GetAddress();
    const std::optional<LoopRecord> loop = m_loops.at(device->GetLoopRecord());
    // The panel is read only when the loop was found; a missing loop or panel gives a "?" row with
    // the image already chosen.
    const std::optional<NodeIdentityRecord> panel = loop ? m_nodes.IdentityAt(loop->GetNodeNumber()) : std::nullopt;
    if (!panel) {
        addRow(UnknownName, rowKey, image).Cells = {UnknownName, location, text};
        return;
    }
    // The shown loop number is made from the loop's stored number and the panel's first loop
    // number, as on the loop rows of the tree.
    const int64_t loopNumber =
        DisplayLoopNumber(loop->GetLoopNumber(), panel->GetFirstLoopNumber());
    // Loop 2, address 5, sub-address 1 give "Loop 2 005.01 " followed by the catalog's short name,
    // or "?" for a type without a row.
    const std::string caption = "Loop " + std::to_string(loopNumber) + " " + zeroPadded(address, 3) + "."
                                + zeroPadded(subAddress, 2) + " " + catalogName(type, true);
    addRow(caption, rowKey, image).Cells = {panelCell(*panel), location, text};
}

void ContentLister::AddCEIOChannelRow(char letter, const std::string& text, int64_t channel)
{
    const std::string rowKey = key(letter, channel);
    // The channel, its module and its panel, each read by number.
    const std::optional<IOChannelRecord> record = channel <= std::numeric_limits<int32_t>::max() && panelTablesOpen()
                                                      ? m_nodes.Modules->Channels->at(static_cast<int32_t>(channel))
                                                      : std::nullopt;
    const std::optional<IOModuleRecord> module =
        record ? m_nodes.Modules->ModuleOfNumber(record->GetModuleNumber()) : std::nullopt;
    const std::optional<NodeIdentityRecord> panel = module ? m_nodes.IdentityAt(module->GetNodeNumber()) : std::nullopt;
    if (!panel) {
        // Any missing link gives a "?" row with image 3 and no channel name.
        addRow(UnknownName, rowKey, 3).Cells = {UnknownName, "", text};
        return;
    }
    // The caption joins the module name, "Channel " and the channel number padded to two digits.
    // The cells are the panel, the channel's name and the list's text.
    addRow(module->GetModuleName() + " " + "Channel " + " " + zeroPadded(record->GetChannelNumber(), 2), rowKey, 3)
        .Cells = {panelCell(*panel), record->GetChannelName(), text};
}

void ContentLister::AddCEPanelIORow(char letter, const std::string& text, int64_t point)
{
    const std::string rowKey = key(letter, point);
    // The point and its panel, each read by number.
    const std::optional<LocalIORecord> points = point <= std::numeric_limits<int32_t>::max() && panelTablesOpen()
                                                     ? m_nodes.LocalIO->at(static_cast<int32_t>(point))
                                                     : std::nullopt;
    const std::optional<NodeIdentityRecord> panel = points ? m_nodes.IdentityAt(points->GetNodeNumber()) : std::nullopt;
    if (!panel) {
        // A missing point or panel gives a "?" row with image 23.
        addRow(UnknownName, rowKey, 23).Cells = {UnknownName, "", text};
        return;
    }
    // The caption depends on the project kind, the point's channel type and the panel's own flag.
    // A channel type outside the names gives "?".
    addRow(localIOCaption(m_network.Kind(), points->GetLioChannelType(), panel->IsVireoPanel()), rowKey, 23).Cells = {
        panelCell(*panel), points->GetLioText(), text};
}

void ContentLister::AddCEGroupRow(int64_t group, char letter)
{
    // A group number past the int32 range is not read and shows as "?". The single empty cell
    // keeps the row's further columns blank.
    std::optional<GroupRecord> found;
    if (group <= std::numeric_limits<int32_t>::max())
        found = ReadEntryRecord(m_network.Groups.get(), static_cast<int32_t>(group));
    addRow(found ? found->GetName() : std::string(UnknownName), key(letter, group), 54).Cells = {""};
}

void ContentLister::AddZoneRangeRow(int32_t first, int32_t filter, int32_t last, const std::string& text)
{
    // No row when the first zone is below 1. Callers only pass a first zone above 0, so here the
    // test only guards other callers.
    if (first < 1)
        return;
    // The row has no key, so it sorts among unkeyed rows in the order it was added. First 3 and
    // last 10 give "Zones 003 - 010", with the filter's name or "?" as the first cell.
    addRow("Zones " + zeroPadded(first, 3) + " - " + zeroPadded(last, 3), "", 24).Cells = {
        knownName(DeviceFilterName(filter)), "", text};
}

void ContentLister::AddStartTimeRow(char letter, int32_t entry, int32_t day, int32_t hour, int32_t minute,
                                    const std::string& text)
{
    // CEDayOff stands for no start time, and no row is added.
    if (day == CEDayOff)
        return;
    // The key carries the entry number, not a slot. Hour 7 and minute 5 give "07:05" after the
    // day's name, or "?" for a day without one.
    addRow("Start Time - " + knownName(DayName(day)) + " " + zeroPadded(hour, 2) + ":" + zeroPadded(minute, 2),
           key(letter, entry), 64)
        .Cells = {"", "", text};
}

void ContentLister::AddModeChangeRow(int32_t header)
{
    // The mode-change table is used without a null check, so callers must only list mode changes
    // of a network whose table exists.
    const TCEMode& modes = *m_network.ModeChanges;
    const std::optional<ModeHeaderRecord> entry = modes.HeaderAt(header);
    if (!entry)
        return;
    // A negative count shows as "?". Duration 2 hours 30 minutes shows as "2 Hr 30 Min".
    const int32_t ranges = modes.CountSensorRanges(header);
    addRow("Sensor Mode Change", key(KindLetter::ModeChange, header), 60).Cells = {
        ranges < 0 ? std::string(UnknownName) : std::to_string(ranges),
        std::to_string(entry->GetDurationHours()) + " Hr " + std::to_string(entry->GetDurationMinutes()) + " Min"};
}

void ContentLister::AddSensorRangeRow(const SensorRangeRecord& range)
{
    const int32_t first = range.GetFirstAddress();
    const int32_t last = range.GetLastAddress();
    // The range stores a node address, not a panel number, so it is turned into a panel number
    // first. The panel, the loop by its number on that panel, the device at the first address and
    // the device record are then each looked up only when the step before succeeded.
    const int32_t panel = m_nodes.NumberOfAddress(range.GetNode());
    const std::optional<NodeIdentityRecord> panelRecord = panel >= 0 ? m_nodes.IdentityAt(panel) : std::nullopt;
    const bool panelFound = panelRecord.has_value();
    const std::optional<int32_t> loop = panelFound ? m_loops.LoopOf(panel, range.GetLoop()) : std::nullopt;
    const bool loopFound = loop.has_value();
    const std::optional<int32_t> deviceNumber = loopFound ? m_devices.DeviceAt(*loop, first) : std::nullopt;
    const std::optional<DeviceRef> device = deviceNumber ? m_devices.at(*deviceNumber) : std::nullopt;

    std::vector<std::string> cells;
    std::string caption;
    int32_t image = 7;
    // A last address of 0 or equal to the first means one device. First 10 and last 14 give
    // "Address / Range (5 Devices)" and "Addresses 10 - 14" with image 60; the count is computed
    // in 64 bits. One device shows its catalog long name, or "?", with "10.0" and image 7.
    if (last != first && last != 0) {
        caption = "Address / Range (" + std::to_string(static_cast<int64_t>(last) - first + 1) + " Devices)";
        cells.push_back("Addresses " + std::to_string(first) + " - " + std::to_string(last));
        image = 60;
    } else {
        caption = device ? catalogName(device->GetCatalogType(), false) : std::string(UnknownName);
        cells.push_back(std::to_string(first) + ".0");
    }
    // The node cell shows the stored address even when no panel has it. The loop number then falls
    // back to a first loop of 0.
    cells.push_back(std::to_string(range.GetNode()));
    const int32_t firstLoop = panelFound ? panelRecord->GetFirstLoopNumber() : 0;
    cells.push_back(std::to_string(DisplayLoopNumber(range.GetLoop(), firstLoop)));
    // Some panels number their modes and take no values.
    const bool numbered = panelFound && ProtocolHas(panelRecord->GetProtocol(), &PanelProtocol::NumberedModes);
    cells.push_back(knownName(SensorModeName(range.GetDayMode(), numbered)));
    // Numbered modes leave both value cells empty. Other values are shown in hundredths: 150 gives
    // "1.5".
    cells.push_back(numbered ? std::string() : hundredths(range.GetDayValue()));
    cells.push_back(knownName(SensorModeName(range.GetNightMode(), numbered)));
    cells.push_back(numbered ? std::string() : hundredths(range.GetNightValue()));
    // The row has no key, so the list keeps sensor ranges last and in the order they were added.
    addRow(caption, "", image).Cells = std::move(cells);
}

// ---- Folder and entries -------------------------------------------------------------------------

void ContentLister::listCEFolder()
{
    // Columns change only on rebuild. Rows come from five tables in turn (actions, disablements,
    // tests, groups, mode changes); areas are not listed in the folder, and the final sort sets
    // the shown order.
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::CEFolder));
    addEntryRows(KindLetter::Action, liveEntries(m_network.Actions.get()));
    addEntryRows(KindLetter::Disablement, liveEntries(m_network.Disablements.get()));
    addEntryRows(KindLetter::TestMode, liveEntries(m_network.Tests.get()));
    addEntryRows(KindLetter::Group, liveEntries(m_network.Groups.get()));
    addEntryRows(KindLetter::ModeChange, liveModeChanges(m_network.ModeChanges.get()));
}

void ContentLister::listAction(int32_t n)
{
    // An entry that is not live lists nothing and leaves the columns as they are.
    const std::optional<ActionRecord> action = ReadEntryRecord(m_network.Actions.get(), n);
    if (!action)
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Action));
    const int32_t outputType = action->GetOutputType();
    addCauseRow(KindLetter::ActionCause, n, action->GetOperator(), false, "The inputs used to cause the Action");
    // The effect row's output-type cell and image come from the stored output type. A code without
    // text adds no cell, so the description moves to the first column.
    ContentRow& effect = addRow(KindCaption(KindLetter::ActionEffect), key(KindLetter::ActionEffect, n), outputTypeImage(outputType));
    if (const std::string text = outputTypeText(outputType); !text.empty())
        effect.Cells.push_back(text);
    effect.Cells.push_back("The outputs operated by the Action");
}

void ContentLister::listDisablement(int32_t n)
{
    const std::optional<DisableRecord> disablement = ReadEntryRecord(m_network.Disablements.get(), n);
    if (!disablement)
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Disablement));
    addCauseRow(KindLetter::DisablementCause, n, disablement->GetOperator(), false, "The inputs used to cause the Disablement");
    // The effect row has no operator; its first cell is always "Disable".
    addRow(KindCaption(KindLetter::DisablementEffect), key(KindLetter::DisablementEffect, n), KindImage(KindLetter::DisablementEffect)).Cells = {"Disable", "The outputs isolated by the Disablement"};
}

void ContentLister::listTestMode(int32_t n)
{
    const std::optional<TestRecord> test = ReadEntryRecord(m_network.Tests.get(), n);
    if (!test)
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::TestMode));
    const int32_t audible = test->GetAudible();
    const bool callPoints = test->GetIncludeCallPoints() != 0;
    addCauseRow(KindLetter::TestCause, n, test->GetOperator(), false, "The inputs used to start the Test Mode");
    // Audible 0 gives image 21 and "Silent", 1 gives 22 and "Audible". Any other value gives no
    // image and no cell, which moves the later cells one column left.
    ContentRow& effect = addRow(KindCaption(KindLetter::TestEffect), key(KindLetter::TestEffect, n), audible == 0 ? 21 : audible == 1 ? 22 : -1);
    if (audible == 0)
        effect.Cells.push_back("Silent");
    else if (audible == 1)
        effect.Cells.push_back("Audible");
    effect.Cells.push_back("The areas put into Test Mode");
    effect.Cells.push_back(callPoints ? "Call Points included in Test" : "Call Points NOT included in Test");
}

void ContentLister::listGroup(int32_t n)
{
    const std::optional<GroupRecord> group = ReadEntryRecord(m_network.Groups.get(), n);
    if (!group)
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Group));
    // Groups list only a cause row, and only their operator texts may read 8 as NOT.
    addCauseRow(KindLetter::GroupInputs, n, group->GetOperator(), true, "The inputs used to cause the Group");
}

void ContentLister::listArea(int32_t n)
{
    // Areas have no operator on their rows: the inputs and outputs rows carry only a description.
    if (!ReadEntryRecord(m_network.Areas.get(), n))
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Area));
    addRow(KindCaption(KindLetter::AreaInputs), key(KindLetter::AreaInputs, n), KindImage(KindLetter::AreaInputs)).Cells = {"The inputs used to cause the Action"};
    addRow(KindCaption(KindLetter::AreaOutputs), key(KindLetter::AreaOutputs, n), KindImage(KindLetter::AreaOutputs)).Cells = {"The outputs operated by the Area"};
}

void ContentLister::listModeChange(int32_t n)
{
    // Unlike the other entry branches, the columns are set before the header is checked, so a
    // header that is not live still gets its columns but no row.
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::ModeChange));
    AddModeChangeRow(n);
}

// ---- Lists of entries ---------------------------------------------------------------------------

void ContentLister::listActionCause(int32_t n)
{
    const std::optional<ActionRecord> action = ReadEntryRecord(m_network.Actions.get(), n);
    if (!action)
        return;
    const RecordBuffer& bytes = action->Bytes();
    const int32_t op = action->GetOperator();
    const int32_t group = action->GetGroup();
    const int32_t firstZone = action->GetInZoneFirst();
    const int32_t lastZone = action->GetInZoneLast();
    const int32_t filter = action->GetInDeviceType();
    // The fields are read first because the columns depend on the operator. For the two-in-zone
    // operators the last column is widened.
    if (m_rebuild)
        setColumns(actionCauseColumns(op));
    const std::string text = operatorText(op, false);
    // The rows are added in order: start time, loop points, panel I/O, I/O channels, group, then
    // zones. The list's sort decides the shown order.
    AddStartTimeRow(KindLetter::StartTime, n, action->GetStartDay(), action->GetStartHour(), action->GetStartMinute(), text);
    addLoopPointRows(bytes, ActionField::InLoopPoints, KindLetter::ActionInLoopPoint, text);
    addPanelIORows(bytes, ActionField::InPanelIO, KindLetter::ActionInPanelIO, text);
    addIOChannelRows(bytes, ActionField::InIOChannels, KindLetter::ActionInIOChannel, text);
    // A negative group number means the action names no group.
    if (group >= 0)
        AddCEGroupRow(group, KindLetter::ActionInGroup);
    // A zone range stands for the zones: the single zones are not listed beside it.
    if (firstZone > 0)
        AddZoneRangeRow(firstZone, filter, lastZone, text);
    else
        addZoneRows(bytes, ActionField::InZones, KindLetter::ActionInZone, true, {knownName(DeviceFilterName(filter)), "", text});
}

void ContentLister::listActionEffect(int32_t n)
{
    const std::optional<ActionRecord> action = ReadEntryRecord(m_network.Actions.get(), n);
    if (!action)
        return;
    const RecordBuffer& bytes = action->Bytes();
    const int32_t firstZone = action->GetOutZoneFirst();
    const int32_t lastZone = action->GetOutZoneLast();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::ActionEffect));
    // Every effect row shows the output type's text, which is empty for a code without one.
    const std::string text = outputTypeText(action->GetOutputType());
    addLoopPointRows(bytes, ActionField::OutLoopPoints, KindLetter::ActionOutLoopPoint, text);
    addIOChannelRows(bytes, ActionField::OutIOChannels, KindLetter::ActionOutIOChannel, text);
    // An output zone range carries no device filter, so filter 0 is passed for its name.
    if (firstZone > 0)
        AddZoneRangeRow(firstZone, 0, lastZone, text);
    else
        addZoneRows(bytes, ActionField::OutZones, KindLetter::ActionOutZone, true, {"", "", text});
    // Panel I/O outputs are added after the zones here, while the cause list adds them before the
    // channels.
    addPanelIORows(bytes, ActionField::OutPanelIO, KindLetter::ActionOutPanelIO, text);
}

void ContentLister::listDisablementCause(int32_t n)
{
    const std::optional<DisableRecord> disablement = ReadEntryRecord(m_network.Disablements.get(), n);
    if (!disablement)
        return;
    const RecordBuffer& bytes = disablement->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::DisablementCause));
    // Disablement causes list a start time and input points but no group or zones.
    const std::string text = operatorText(disablement->GetOperator(), false);
    AddStartTimeRow(KindLetter::StartTime, n, disablement->GetStartDay(), disablement->GetStartHour(), disablement->GetStartMinute(),
                    text);
    addLoopPointRows(bytes, DisableField::InLoopPoints, KindLetter::DisableInLoopPoint, text);
    addPanelIORows(bytes, DisableField::InPanelIO, KindLetter::DisableInPanelIO, text);
    addIOChannelRows(bytes, DisableField::InIOChannels, KindLetter::DisableInIOChannel, text);
}

void ContentLister::listDisablementEffect(int32_t n)
{
    const std::optional<DisableRecord> disablement = ReadEntryRecord(m_network.Disablements.get(), n);
    if (!disablement)
        return;
    const RecordBuffer& bytes = disablement->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::DisablementEffect));
    // Every row of a disablement's effect list carries the same text, "Disable", in its last cell.
    const std::string text = "Disable";
    addLoopPointRows(bytes, DisableField::DisLoopInputs, KindLetter::DisableLoopInput, text);
    addLoopPointRows(bytes, DisableField::DisLoopOutputs, KindLetter::DisableLoopOutput, text);
    addIOChannelRows(bytes, DisableField::DisIOInputs, KindLetter::DisableIOInput, text);
    addIOChannelRows(bytes, DisableField::DisIOOutputs, KindLetter::DisableIOOutput, text);

    const CEListField& loops = DisableField::DisLoops;
    for (int32_t slot = 0; slot < loops.Slots; ++slot) {
        const int64_t loop = ReadIntegerSlot(bytes, loops, slot);
        if (loop < 0)
            continue;
        // The loop and its panel, each read by number (the loop rules read both).
        const std::optional<LoopRecord> record = loop > std::numeric_limits<int32_t>::max() || !panelTablesOpen()
                                                     ? std::nullopt
                                                     : m_loops.at(static_cast<int32_t>(loop));
        const std::optional<NodeIdentityRecord> panel = record ? m_nodes.IdentityAt(record->GetNodeNumber()) : std::nullopt;
        if (!panel) {
            addRow(UnknownName, key(KindLetter::DisableLoop, loop), EmptyLoopImage).Cells = {UnknownName, "", text};
            continue;
        }
        const int32_t devices = record->GetDeviceCount();
        // A single-panel project computes the loop's sounder current from its devices through the
        // loop rules. A network project uses the current stored on the loop record.
        const float milliamps = m_network.SinglePanelProject() ? m_rules.LoopSounderCurrent(static_cast<int32_t>(loop), true)
                                                     : record->GetSounderCurrent();
        // The image tells whether the loop has any device and whether its sounder load is above
        // 100 %.
        const int32_t image = LoopImage(devices > 0, m_rules.SounderLoadPercent(milliamps) > 100.0f);
        const int64_t number =
            DisplayLoopNumber(record->GetLoopNumber(), panel->GetFirstLoopNumber());
        addRow("Loop " + std::to_string(number), key(KindLetter::DisableLoop, loop), image).Cells = {panelCell(*panel), "", text};
    }

    // Disabled zones are plain zone numbers, not codes, so zone 0 is listed.
    addZoneRows(bytes, DisableField::DisZones, KindLetter::DisableZone, false, {"", "", text});
    addPanelIORows(bytes, DisableField::DisPanelIO, KindLetter::DisablePanelIO, text);
}

void ContentLister::listTestCause(int32_t n)
{
    const std::optional<TestRecord> test = ReadEntryRecord(m_network.Tests.get(), n);
    if (!test)
        return;
    const RecordBuffer& bytes = test->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::TestCause));
    // Test causes list no start time and no zones, only input points.
    const std::string text = operatorText(test->GetOperator(), false);
    addLoopPointRows(bytes, TestField::InLoopPoints, KindLetter::TestInLoopPoint, text);
    addIOChannelRows(bytes, TestField::InIOChannels, KindLetter::TestInIOChannel, text);
    addPanelIORows(bytes, TestField::InPanelIO, KindLetter::TestInPanelIO, text);
}

void ContentLister::listTestEffect(int32_t n)
{
    const std::optional<TestRecord> test = ReadEntryRecord(m_network.Tests.get(), n);
    if (!test)
        return;
    const RecordBuffer& bytes = test->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::TestEffect));
    const int32_t audible = test->GetAudible();
    // Only two cells are set, and an audible value other than 0 or 1 leaves the type blank.
    const std::string type = audible == 0 ? "Silent" : audible == 1 ? "Audible" : "";
    addZoneRows(bytes, TestField::TestZones, KindLetter::TestZone, false, {"", type});
}

void ContentLister::listGroupInputs(int32_t n)
{
    const std::optional<GroupRecord> group = ReadEntryRecord(m_network.Groups.get(), n);
    if (!group)
        return;
    const RecordBuffer& bytes = group->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::GroupInputs));
    // Group inputs read operator 8 as NOT, as the group row does.
    const std::string text = operatorText(group->GetOperator(), true);
    addLoopPointRows(bytes, GroupField::InLoopPoints, KindLetter::GroupInLoopPoint, text);
    addPanelIORows(bytes, GroupField::InPanelIO, KindLetter::GroupInPanelIO, text);
    addIOChannelRows(bytes, GroupField::InIOChannels, KindLetter::GroupInIOChannel, text);
    addZoneRows(bytes, GroupField::InZones, KindLetter::GroupInZone, false, {"", "", text});
}

void ContentLister::listAreaInputs(int32_t n)
{
    const std::optional<AreaRecord> area = ReadEntryRecord(m_network.Areas.get(), n);
    if (!area)
        return;
    const RecordBuffer& bytes = area->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::AreaInputs));
    const std::string text = operatorText(area->GetOperator(), false);
    // Every input list of an area uses the one letter. A row's key therefore holds the record
    // number but not which list it came from.
    addLoopPointRows(bytes, AreaField::InLoopPoints, KindLetter::AreaInput, text);
    addPanelIORows(bytes, AreaField::InPanelIO, KindLetter::AreaInput, text);
    addIOChannelRows(bytes, AreaField::InIOChannels, KindLetter::AreaInput, text);
    addGroupRows(bytes, AreaField::InGroups, KindLetter::AreaInput);
}

void ContentLister::listAreaOutputs(int32_t n)
{
    const std::optional<AreaRecord> area = ReadEntryRecord(m_network.Areas.get(), n);
    if (!area)
        return;
    const RecordBuffer& bytes = area->Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::AreaOutputs));
    // The area keeps its output type where the other kinds keep theirs.
    const std::string text = outputTypeText(area->GetHoldInputFailSafe());
    // As with the inputs, every output list shares one letter; the text comes from the field noted
    // above.
    addLoopPointRows(bytes, AreaField::OutLoopPoints, KindLetter::AreaOutput, text);
    addIOChannelRows(bytes, AreaField::OutIOChannels, KindLetter::AreaOutput, text);
    addPanelIORows(bytes, AreaField::OutPanelIO, KindLetter::AreaOutput, text);
}

void ContentLister::listModeChangeCause(int32_t n)
{
    // The mode change is read by its header number. A header that is not live lists nothing and
    // leaves the columns.
    const std::optional<ModeHeaderRecord> entry = m_network.ModeChanges->HeaderAt(n);
    if (!entry)
        return;
    const ModeHeaderRecord& header = *entry;
    const RecordBuffer& bytes = header.Bytes();
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::ModeChangeCause));
    const std::string text = operatorText(header.GetOperator(), false);
    // Mode changes use their own start-time letter, so their start-time key differs from those of
    // actions and disablements.
    AddStartTimeRow(KindLetter::ModeStartTime, n, header.GetStartDay(), header.GetStartHour(), header.GetStartMinute(),
                    text);
    addLoopPointRows(bytes, ModeHeaderField::InLoopPoints, KindLetter::ModeInLoopPoint, text);
    addIOChannelRows(bytes, ModeHeaderField::InIOChannels, KindLetter::ModeInIOChannel, text);
    addPanelIORows(bytes, ModeHeaderField::InPanelIO, KindLetter::ModeInPanelIO, text);
    addZoneRows(bytes, ModeHeaderField::InZones, KindLetter::ModeInZone, false, {"", "", text});
}

void ContentLister::listModeChangeEffect(int32_t header)
{
    const TCEMode& modes = *m_network.ModeChanges;
    if (!modes.HeaderAt(header))
        return;
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::ModeChangeEffect));
    // Ranges are taken in the order RangesOf gives. A range number that cannot be read is skipped,
    // and the rest still list.
    for (const int32_t n : modes.RangesOf(header))
        if (const std::optional<SensorRangeRecord> range = modes.RangeAt(n))
            AddSensorRangeRow(*range);
}

} // namespace corvex::contentlist
