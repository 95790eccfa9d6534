/*
 * Builds the rows and columns of the content list for one navigator selection, plus the sort and
 * column rules the list uses. A ContentLister is made per call over the network's node, loop,
 * device and sub-device tables and a ContentView it fills. run hands the lister to the List
 * operation of the selected key's kind, and the listing methods append rows through addRow.
 * AddDeviceRow and AddSubDeviceRow then adjust the row just added. Listing a point can put
 * out-of-range stored settings back in range and write the record (RecordsRepaired), and a failed
 * read can stop a listing (EndedEarly). The free functions return an empty result for a closed or
 * partly loaded project, sort with ListViewCompare and decide when a new selection needs new
 * columns.
 */
#include "app/navigator/ContentList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/FixedLabels.h"
#include "model/LoopNumber.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/RingingModes.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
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
#include "widgets/DeviceTypeImages.h"

namespace corvex {

namespace contentlist {

namespace {

// Stored settings of a call point or input that the panels cannot take: reset when listed.
inline constexpr int32_t MaxInputFunction = 25;
// inputCells sets a stored action message above 25 back to 1, and a delay above 120 seconds back
// to 0. The tests are strict, so 25 and 120 themselves are kept.
inline constexpr int32_t MaxActionMessageIndex = 25;
inline constexpr int32_t MaxInputDelaySeconds = 120;

// Shown by listDevice when a point record is out of range or belongs to another device; the
// listing stops at that point.
const char* const MemoryDataErrorText =
    "Memory / Data Error\n\rCorvex may be low on memory which can be increased using the options menu, or the "
    "disk may be full or write protected.";

} // namespace

// Copies the captions and widths the kind table gives for a key letter into the list's column
// type; listLoop uses it for a loop's columns.
std::vector<ContentColumn> kindColumns(char letter)
{
    std::vector<ContentColumn> columns;
    for (const KindColumn& column : KindColumns(letter))
        columns.push_back({std::string(column.Caption), column.Width});
    return columns;
}

// The precision pads the digits with leading zeros to at least width: 7 with width 3 gives "007",
// 1234 stays "1234", and -7 gives "-007".
std::string zeroPadded(int64_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*lld", width, static_cast<long long>(value));
    return text;
}

// Rounded by printf to one decimal: 12.36 gives "12.4". Used for the sounder load percent and the
// stage delays.
std::string oneDecimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Turns a value kept in hundredths into a short decimal: 150 gives "1.50", then "1.5".
std::string hundredths(int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value / 100.0);
    // Trailing zeros of the decimals go, then a point left bare ("0.50" 0.5, "1.00" 1).
    std::string out = text;
    // The point stops the erase, so zeros before it stay: 1000 gives "10.00", then "10.", then
    // "10"; 0 gives "0".
    out.erase(out.find_last_not_of('0') + 1);
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

std::string yesNo(bool value)
{
    return value ? "Yes" : "No";
}

// Zone 0 reads "None"; any other number is shown as it is.
std::string zoneText(int32_t zone)
{
    return zone == 0 ? "None" : std::to_string(zone);
}

// An empty name from a table lookup is shown as UnknownName.
std::string knownName(const std::string& name)
{
    return name.empty() ? UnknownName : name;
}

std::string inputFunctionText(int32_t function)
{
    return knownName(InputFunctionName(function));
}

// A type with no catalog template, or a template whose chosen name is empty, shows UnknownName
// instead of a blank cell.
std::string catalogName(int32_t catalogType, bool shortName)
{
    if (!HasDeviceTemplate(catalogType))
        return UnknownName;
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalogType);
    return knownName(shortName ? tmpl.ShortName : tmpl.Name);
}

// A single-panel project takes the channel's name from its own table; other projects take it from
// the local I/O table, which also depends on vireoPanel.
std::string localIOCaption(const ProjectKind& project, int32_t channelType, bool vireoPanel)
{
    if (project.SinglePanel)
        return knownName(SinglePanelIONames(channelType));
    return knownName(LocalIOChannelName(channelType, vireoPanel));
}

// Gives AND for 1, OR for 2, Coincidence for 4, and Coincidence by device for both 16 and 48. Code
// 8 reads NOT only when notAllowed is set. Any other code gives empty text.
std::string operatorText(int32_t op, bool notAllowed)
{
    switch (op) {
    case 1: return "AND";
    case 2: return "OR";
    case 4: return "Coincidence";
    case 8: return notAllowed ? "NOT" : "";
    case 16: case 48: return "Coincidence by device";
    default: return {};
    }
}

// Gives the image for the same codes as operatorText, and -1 exactly where that function gives
// empty text, so the text and the image stay paired.
int32_t operatorImage(int32_t op, bool notAllowed)
{
    switch (op) {
    case 1: return 16;
    case 2: return 15;
    case 4: return 17;
    case 8: return notAllowed ? 62 : -1;
    case 16: case 48: return 17;
    default: return -1;
    }
}

// Compares against the codes the ringing-mode functions report rather than fixed numbers; a code
// matching none of them gives empty text.
std::string outputTypeText(int32_t code)
{
    if (code == IntermittentRingCode())
        return "Intermittent";
    if (code == ContinuousRingCode())
        return "Continuous";
    if (code == MarchRingCode())
        return "March";
    return {};
}

// Same matching as outputTypeText; -1 for a code with no text.
int32_t outputTypeImage(int32_t code)
{
    if (code == IntermittentRingCode())
        return 18;
    if (code == ContinuousRingCode())
        return 19;
    if (code == MarchRingCode())
        return 48;
    return -1;
}

// ---- The builder --------------------------------------------------------------------------

ContentLister::ContentLister(TNetwork& network, const std::string& key, bool rebuild, const ContentOptions& options,
                             ContentView& view)
    : m_network(network), m_nodes(*network.Nodes), m_loops(*m_nodes.Loops), m_devices(*m_loops.Devices),
      m_subDevices(*m_devices.SubDevices), m_key(key), m_rebuild(rebuild), m_options(options), m_view(view),
      m_rules(m_nodes, network.Host())
{
}

// Lists nothing when the key's kind has no List operation, or when the record is missing and the
// kind cannot list without one.
void ContentLister::run()
{
    const bool found = ItemRecordExists(m_network, m_key);
    const KindOperations* operations = OperationsOf(ItemKeyLetter(m_key), KeySource::Navigator);
    if (!operations || !operations->List || (!found && !operations->ListWithoutRecord))
        return;
    // A found key holds a record number in range; a kind listed without a record takes none.
    const int64_t number = ParseItemKey(m_key);
    // A kind listed without a record gets -1 in place of a record number.
    operations->List(*this, found ? static_cast<int32_t>(number) : -1);
}

// Adds the rows of one item, as its kind's ItemRow builds them. A key whose number is negative or
// above INT32_MAX adds nothing, and so does a kind with no ItemRow. BuildItemRows calls it without
// sorting.
void ContentLister::addItemRows(const std::string& itemKey, bool details)
{
    const int64_t number = ParseItemKey(itemKey);
    if (number < 0 || number > INT32_MAX)
        return;
    const KindOperations* operations = OperationsOf(ItemKeyLetter(itemKey), KeySource::Navigator);
    if (operations && operations->ItemRow)
        operations->ItemRow(*this, static_cast<int32_t>(number), details);
}

// The returned reference is to the view's last row. It is valid only until the next addRow,
// because push_back may reallocate the vector.
ContentRow& ContentLister::addRow(const std::string& caption, const std::string& key, int32_t image)
{
    ContentRow row;
    row.Caption = caption;
    // A key of ItemKeyCapacity characters or more is cut to ItemKeyCapacity - 1 characters.
    row.Key = key.substr(0, std::min(key.size(), ItemKeyCapacity - 1));
    row.ImageIndex = image;
    m_view.Rows.push_back(std::move(row));
    return m_view.Rows.back();
}

void ContentLister::setColumns(std::vector<ContentColumn> columns)
{
    // The column count is kept in m_columnCount as well as in the view.
    m_columnCount = columns.size();
    m_view.Columns = std::move(columns);
}

// The progress callback is optional; without it the text is dropped.
void ContentLister::progress(const std::string& text) const
{
    if (m_options.Progress)
        m_options.Progress(text);
}

// The key whose where-used entries are listed under a point. It is the navigator's key when the
// options give one; otherwise it is the key this lister was made for.
const std::string& ContentLister::navigatorKey() const
{
    return m_options.NavigatorKey.empty() ? m_key : m_options.NavigatorKey;
}

// ---- Site ---------------------------------------------------------------------------------

void ContentLister::listSite()
{
    // A single-panel project lists fewer columns, and fewer cells per panel.
    const bool network = !m_network.SinglePanelProject();
    // Columns change only on a rebuild; otherwise the view's columns stay as the caller left them.
    if (m_rebuild) {
        if (network)
            setColumns({{"Name", 150}, {"Address", 55}, {"Protocol", 60}, {"Loops", 50},
                        {DefaultRingLabel(), 80}, {"Access 2", 70}, {"Access 3", 70}, {"Calibration", 80},
                        {"LPS Def Vol", 80}, {"Sub Addr", 80}, {"Panel Text", 300}});
        else
            setColumns({{"Name", 150}, {"Protocol", 60}, {DefaultRingLabel(), 80}, {"Access 3", 70},
                        {"LPS Def Vol", 80}, {"Sub Addr", 80}, {"Panel Text", 300}});
    }
    // Only live panel records are listed, and a record that cannot be read is skipped.
    for (const int32_t panel : LivePanelRecords(m_nodes)) {
        const std::optional<NodeRecord> record = m_nodes.at(panel);
        if (!record)
            continue;
        const NodeView& node = *record;
        const char letter = node.GetProtocol();
        const PanelProtocol* protocol = FindPanelProtocol(letter);
        const bool vireo = node.IsVireoPanel();
        const std::string address = zeroPadded(node.GetNetworkAddress(), 2);
        ContentRow& row = addRow(node.GetName(), MakeItemKey(KindLetter::Panel, panel, vireo), DisplayOnlyPanelImage);
        // A display-only panel gets the address, "LCD", seven "-" cells and its location text. It
        // skips the image choice and the progress report.
        if (protocol && protocol->DisplayOnly) {
            row.Cells = {address, "LCD"};
            row.Cells.insert(row.Cells.end(), 7, "-");
            row.Cells.push_back(node.GetLocationText());
            continue;
        }
        const bool withoutLoops = protocol && protocol->WithoutLoops;
        const int32_t loops = node.GetLoopCount();
        // The default image is replaced below only in a network project. A single-panel project
        // keeps SinglePanelImage.
        row.ImageIndex = network ? PanelWithoutLoopsImage : SinglePanelImage;
        if (network) {
            // A panel with fewer than 3 loops takes the protocol's two-loop image, and one with
            // exactly 4 takes the four-loop image, each only where the protocol gives one (not
            // negative). A 3-loop panel keeps the default. A Vireo panel overrides all of these.
            if (protocol && loops < 3 && protocol->ImageTwoLoops >= 0)
                row.ImageIndex = protocol->ImageTwoLoops;
            else if (protocol && loops == 4 && protocol->ImageFourLoops >= 0)
                row.ImageIndex = protocol->ImageFourLoops;
            if (vireo)
                row.ImageIndex = VireoPanelImage;
        }
        if (network)
            row.Cells.push_back(address);
        if (protocol && !protocol->ListName.empty())
            row.Cells.emplace_back(protocol->ListName);
        if (network)
            row.Cells.push_back(std::to_string(loops));
        if (const std::string_view mode = RingingModeName(node.GetRingingMode()); !mode.empty())
            row.Cells.emplace_back(mode);
        if (network)
            row.Cells.push_back(node.GetLevel2Code());
        row.Cells.push_back(node.GetLevel3Code());
        // The calibration time is shown as hh:mm (hour 7, minute 5 gives "07:05"), or "-" for a
        // protocol without loops.
        if (network)
            row.Cells.push_back(withoutLoops ? "-"
                                             : zeroPadded(node.GetCalibrationHour(), 2) + ":"
                                                    + zeroPadded(node.GetCalibrationMinute(), 2));
        // The default volume is shown only where the protocol marks it as shown.
        row.Cells.push_back(protocol && protocol->DefaultVolumeShown ? std::to_string(node.GetDefaultVolume()) : "-");
        // Points in use over the project's limit, both padded to three digits: 42 gives "042/"
        // followed by the padded limit.
        if (!network)
            row.Cells.push_back(zeroPadded(node.GetPointsInUse(), 3) + "/"
                                + zeroPadded(SinglePanelPointLimit, 3));
        else if (withoutLoops)
            row.Cells.push_back("-");
        else
            row.Cells.push_back(zeroPadded(node.GetPointsInUse(), 3) + "/" + zeroPadded(NetworkPointLimit, 3));
        // Reported once per listed panel, with its network address.
        progress("Refreshing Node - " + std::to_string(node.GetNetworkAddress()));
        row.Cells.push_back(node.GetLocationText());
    }
    // The CE folder row is added after the panels in every project; its final place comes from the
    // sort in RefreshContentView.
    addRow(KindCaption(KindLetter::CEFolder), CEFolderKey, KindImage(KindLetter::CEFolder));
}

// ---- Panel ---------------------------------------------------------------------------------

void ContentLister::listPanel(int32_t panel)
{
    // An unreadable panel lists nothing, not even columns. Unlike the other kinds, a panel sets
    // its columns on every call, not only on a rebuild.
    const std::optional<NodeRecord> record = m_nodes.at(panel);
    if (!record)
        return;
    const char letter = record->GetProtocol();
    const bool vireo = record->IsVireoPanel();
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    const bool displayOnly = protocol && protocol->DisplayOnly;
    if (displayOnly) {
        setColumns({{"LCD Name", 150}, {"LCD Address", 80}, {"LCD Location Text", 300}});
    } else {
        std::vector<ContentColumn> columns = {{"Name", 150}, {"Details", 150}};
        if (protocol)
            for (const KindColumn& column : protocol->PanelColumns)
                columns.push_back({std::string(column.Caption), column.Width});
        setColumns(std::move(columns));
    }

    // A display-only panel lists itself as a row before its loops.
    if (displayOnly) {
        ContentRow& row = addRow(record->GetName(), MakeItemKey(KindLetter::Panel, panel, vireo), DisplayOnlyPanelImage);
        row.Cells = {zeroPadded(record->GetNetworkAddress(), 2), record->GetLocationText()};
    }

    const int32_t loopCount = record->GetLoopCount();
    const int32_t firstLoop = record->GetFirstLoopNumber();
    int32_t position = 0;
    // Listing stops once loopCount loops have been listed, so a count of 2 shows the first two
    // readable loops. A count of 0 lists every live loop. Unreadable loops do not count.
    for (const int32_t loop : LiveLoopRecords(m_loops, panel)) {
        if (loopCount > 0 && position >= loopCount)
            break;
        const std::optional<LoopRecord> record = m_loops.at(loop);
        if (!record)
            continue;
        const int32_t devices = record->GetDeviceCount();
        const int32_t number = static_cast<int32_t>(DisplayLoopNumber(record->GetLoopNumber(), firstLoop));
        // A single-panel project calculates the sounder current through the rules; other projects
        // use the value stored on the loop.
        const float milliamps =
            m_network.SinglePanelProject() ? m_rules.LoopSounderCurrent(loop, true) : record->GetSounderCurrent();
        const float load = m_rules.SounderLoadPercent(milliamps);
        // The loop image reflects whether devices are fitted and whether the load is above 100
        // percent.
        ContentRow& row = addRow("Loop " + PadLoopNumber(number, loopCount + firstLoop),
                                 MakeItemKey(KindLetter::Loop, loop), LoopImage(devices > 0, load > 100.0f));
        // "0 Devices Installed", "1 Device Installed", "2 Devices Installed".
        row.Cells.push_back(std::to_string(devices) + (devices == 1 ? " Device Installed" : " Devices Installed"));
        const LoopListDetail detail = protocol ? protocol->LoopDetail : LoopListDetail::None;
        if (detail == LoopListDetail::SounderCurrent) {
            row.Cells.push_back(oneDecimal(load) + "% " + "Loop Sounder Current Used");
            // Only the first four listed loops (positions 0 to 3) get a load bar. The bar holds
            // the load truncated to an integer and the over-100 flag.
            if (position < 4)
                m_view.Bars.push_back({position, row.Key, static_cast<int32_t>(load), load > 100.0f});
        } else if (detail == LoopListDetail::RadioDevices) {
            row.Cells.push_back(m_rules.RadioDevicesText(panel, loop));
        }
        ++position;
    }
    // The modem and dialer rows appear only when the stored flag is exactly 1.
    if (record->GetModemFitted() == 1)
        AddModemRow(panel);
    if (record->GetDialerFitted() == 1)
        AddDialerRow(panel);

    // The folder row appears only when the panel has local I/O records, and it is named "Local
    // Outputs" in a single-panel project.
    if (!displayOnly && !m_nodes.LocalIO->OfNode(panel).empty())
        addRow(m_network.SinglePanelProject() ? "Local Outputs" : "Panel I/O", MakeItemKey(KindLetter::PanelIOFolder, panel), 23);

    TIOModule& modules = *m_nodes.Modules;
    // A network project lists each I/O module of the panel. A single-panel project lists only the
    // repeaters, whose fitted flag is 1, among the channels of the panel's first module.
    if (!m_network.SinglePanelProject()) {
        for (const int32_t module : modules.OfNode(panel))
            if (const std::optional<IOModuleRecord> record = modules.at(module))
                addRow(record->GetModuleName(), MakeItemKey(KindLetter::IOModule, module), IOModuleImage(record->GetModuleType()));
    } else if (const std::optional<int32_t> module = modules.FirstModuleOf(panel)) {
        TIOChannel& channels = *modules.Channels;
        for (const int32_t channel : channels.OfModule(*module))
            if (const std::optional<IOChannelRecord> record = channels.at(channel); record && record->GetRepeaterFitted() == 1)
                AddRepeaterRow(channel);
    }
}

// ---- Loop ----------------------------------------------------------------------------------

namespace {

// The highest device address a loop's list shows: in a Zephra project a loop whose base
// sounders sit above every host lists the hosts only. Other loops keep their range.
int32_t highestListedAddress(int32_t maxAddress, char letter, bool zephraProject)
{
    // The subtraction leaves the host addresses only: e.g. a maxAddress of 200 with an offset of
    // 100 lists addresses up to 100.
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    if (zephraProject && protocol && protocol->SoundersAboveHosts)
        return maxAddress - protocol->BaseSounderOffset;
    return maxAddress;
}

} // namespace

// On a rebuild the loop's columns are set even when its record cannot be read.
void ContentLister::listLoop(int32_t loop)
{
    if (m_rebuild)
        setColumns(kindColumns(KindLetter::Loop));
    const std::optional<LoopRecord> record = m_loops.at(loop);
    if (!record)
        return;
    const int32_t highest = highestListedAddress(record->MaxAddress(), record->GetProtocol(), m_network.ZephraProject());
    for (const int32_t device : m_devices.onLoop(loop)) {
        const std::optional<DeviceRef> record = m_devices.at(device);
        if (!record)
            continue;
        const int32_t address = record->GetAddress();
        // A device at address 0 ends the listing and sets EndedEarly; devices after it on the loop
        // are not listed.
        if (address == 0) {
            m_view.EndedEarly = true;
            break;
        }
        // Addresses above the highest listed one (the base sounders of a Zephra loop) are skipped
        // without ending the list.
        if (address <= highest)
            AddDeviceRow(device);
    }
}

// Adds one device's row under the same address rule as listLoop. Here address 0 simply adds
// nothing and does not set EndedEarly. LoopDeviceRow uses it.
void ContentLister::listLoopDevice(int32_t device)
{
    const std::optional<DeviceRef> record = m_devices.at(device);
    if (!record)
        return;
    const std::optional<LoopRecord> loop = m_loops.at(record->GetLoopRecord());
    if (!loop)
        return;
    const int32_t highest = highestListedAddress(loop->MaxAddress(), loop->GetProtocol(), m_network.ZephraProject());
    const int32_t address = record->GetAddress();
    if (address > 0 && address <= highest)
        AddDeviceRow(device);
}

void ContentLister::AddDeviceRow(int32_t device)
{
    const std::optional<DeviceRecord> record = CopyOf(m_devices.at(device));
    if (!record)
        return;
    const int32_t type = record->GetCatalogType();
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
    // A first point that cannot be read leaves its cells empty (never another device's).
    const std::optional<SubDeviceRef> first = m_subDevices.at(record->GetFirstSubDevice());
    // The caption is the address in three digits (12 gives "012"). The cells are the catalog name,
    // then the zone and location of the device's first point.
    ContentRow& row = addRow(zeroPadded(record->GetAddress(), 3), MakeItemKey(KindLetter::Device, device), -1);
    row.Cells = {catalogName(type, false), first ? zoneText(first->GetZone()) : std::string(),
                 first ? first->GetLocationText() : std::string()};
    // With large icons the template's own image is used and the adjustments below are skipped.
    if (m_options.LargeIcons) {
        row.ImageIndex = tmpl.ImageIndex;
        return;
    }
    int32_t image = -1;
    // The template kind picks a base image, left at -1 for kinds not listed; ListDeviceImage then
    // adjusts it by type and base sounder.
    switch (tmpl.Kind) {
    case 2: case 4: image = 7; break;
    case 3: image = 8; break;
    case 7: image = 9; break;
    case 1: case 5: case 6: image = 6; break;
    default: break;
    }
    image = ListDeviceImage(image, type, record->GetHasBaseSounder());
    // The base sounder is looked up as the device at this address plus the protocol's offset on
    // the same loop. If it is in the voice sounder set, its image replaces the one chosen above.
    if (record->GetHasBaseSounder()) {
        const std::optional<LoopRecord> loop = m_loops.at(record->GetLoopRecord());
        const int32_t sounderAddress = record->GetAddress() + BaseSounderOffset(loop ? loop->GetProtocol() : '\0');
        const std::optional<int32_t> sounder = m_devices.DeviceAt(record->GetLoopRecord(), sounderAddress);
        const std::optional<DeviceRef> sounderRecord = sounder ? m_devices.at(*sounder) : std::nullopt;
        if (sounderRecord && InTypeSet(TypeSet::VoiceSounder, sounderRecord->GetCatalogType()))
            image = 72;
    }
    // Writes to the view's last row, which is the row added above, since nothing is appended in
    // between.
    m_view.Rows.back().ImageIndex = image;
}

void ContentLister::listDevice(int32_t device)
{
    const std::optional<DeviceRecord> record = CopyOf(m_devices.at(device));
    if (!record)
        return;
    const int32_t first = record->GetFirstSubDevice();
    // The template's point count says how many consecutive sub-device records from the first one
    // belong to the device: a first record of 40 with 3 points reads 40, 41 and 42.
    const int32_t points = GetDeviceTemplate(record->GetCatalogType()).Points;
    if (m_rebuild) {
        const std::optional<SubDeviceRef> firstPoint = m_subDevices.at(first);
        // Columns follow the first point's kind (0 when unreadable), and every column when the
        // device has more than one point.
        setColumns(SetSubDeviceColumns(m_network.Kind(), firstPoint ? firstPoint->GetKind() : 0, points > 1));
    }
    for (int32_t i = 0; i < points; ++i) {
        const int64_t at = static_cast<int64_t>(first) + i;
        // A record that is not this device's point is as unreadable as a missing one.
        if (at >= m_subDevices.RecordCount() || m_subDevices.DeviceIndexAt(static_cast<int32_t>(at)) != device) {
            m_network.Host().showMessage(MessageKind::Error, MemoryDataErrorText);
            m_view.EndedEarly = true;
            return;
        }
        AddSubDeviceRow(static_cast<int32_t>(at));
    }
}

// Lists a single point; on a rebuild its columns are set as for a one-point device.
void ContentLister::listSubAddress(int32_t subDevice)
{
    if (m_rebuild) {
        const std::optional<SubDeviceRef> point = m_subDevices.at(subDevice);
        setColumns(SetSubDeviceColumns(m_network.Kind(), point ? point->GetKind() : 0, false));
    }
    AddSubDeviceRow(subDevice);
}

// Gives '\0' when either the loop or its panel cannot be read; the sensitivity and cell rules then
// treat the point as having no protocol.
char ContentLister::panelProtocolOfLoop(int32_t loop) const
{
    const std::optional<LoopRecord> record = m_loops.at(loop);
    const std::optional<NodeRecord> panel = record ? m_nodes.at(record->GetNodeNumber()) : std::nullopt;
    return panel ? panel->GetProtocol() : '\0';
}

void ContentLister::AddSubDeviceRow(int32_t subDevice)
{
    // The point and its device, each read by number; a row needs both.
    std::optional<SubDeviceRecord> record = CopyOf(m_subDevices.at(subDevice));
    const std::optional<DeviceRecord> device = record ? CopyOf(m_devices.at(record->GetDeviceIndex())) : std::nullopt;
    if (!device)
        return;
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(device->GetCatalogType());
    // The lister's key decides whether a whole device is being listed. Only then does a device
    // with more than one point get the shorter multi-point cells.
    const bool wholeDevice = HasTrait(ItemKeyLetter(m_key), KeySource::Navigator, KindTrait::WholeDevice);
    const PointCells point{!m_network.SinglePanelProject(), wholeDevice && tmpl.Points > 1,
                           panelProtocolOfLoop(device->GetLoopRecord()), tmpl.Family};
    // b edits the copy read above. Repairs made by the cell builders go to that copy, and reach
    // the table only through the Write below.
    RecordBuffer& b = record->Edit();
    const int32_t kind = record->GetKind();

    // The point's kind picks the row image; kinds not tested keep the default.
    int32_t image = 44;
    if (kind == 1)
        image = 10;
    else if (kind == 2 || kind == 3 || kind == 5)
        image = 45;
    // The caption is the sub address in two digits: 3 gives "03 - Sub Addr".
    ContentRow& row = addRow(zeroPadded(record->GetSubAddress(), 2) + " - Sub Addr",
                             MakeItemKey(KindLetter::SubDevice, subDevice), image);
    std::vector<std::string> cells;
    // Kinds 1, 2, 3, 4 and 7 show the catalog name, 5 shows "Input" and 6 "Output". Other kinds
    // add no type cell, so their location text comes first.
    switch (kind) {
    case 1: case 2: case 3: case 4: case 7: cells.push_back(catalogName(device->GetCatalogType(), false)); break;
    case 5: cells.push_back("Input"); break;
    case 6: cells.push_back("Output"); break;
    default: break;
    }
    cells.push_back(record->GetLocationText());
    cells.push_back(zoneText(record->GetZone()));

    // whereUsed turns false only when a sensor or input builder refuses a multi-point point in a
    // single-panel project.
    bool whereUsed = true;
    bool repaired = false;
    switch (kind) {
    case 2: case 4: whereUsed = sensorCells(b, point, cells, repaired); break;
    case 3: case 5: whereUsed = inputCells(b, point, cells, repaired); break;
    case 6: case 7: outputCells(b, point.Network, cells); break;
    default: break;
    }
    // A value put back in range is stored at once (the record this function read).
    if (repaired && m_subDevices.Write(subDevice, *record))
        m_view.RecordsRepaired = true;
    row.Cells = std::move(cells);

    // Where-used rows follow the point's row for a one-point device, or when the navigator's kind
    // is a device point. They are searched under navigatorKey.
    if (whereUsed
        && (tmpl.Points == 1 || HasTrait(ItemKeyLetter(navigatorKey()), KeySource::Navigator, KindTrait::DevicePoint)))
        addWhereUsedRows(navigatorKey(), false);
}

bool ContentLister::sensorCells(RecordBuffer& b, const PointCells& point, std::vector<std::string>& cells,
                                bool& repaired) const
{
    const bool network = point.Network;
    // A multi-point point in a single-panel project adds no cells and turns off the where-used
    // rows.
    if (point.MultiPoint && !network)
        return false;
    // The stored delay is shown in seconds: 30 gives "30 Seconds".
    const std::string delay = std::to_string(b.getInt16(SubDevField::InputDelay)) + " Seconds";
    if (point.MultiPoint) {
        bool clamped = false;
        // The action message is read here only to clamp it to the list; its text is not shown.
        actionMessageText(b, SubDevField::ActionMessage, clamped);
        repaired = repaired || clamped;
        cells.push_back(delay);
        cells.push_back(yesNo(b.getByte(SubDevField::Latching) != 0));
        return true;
    }
    if (network)
        cells.push_back(delay);
    cells.push_back(yesNo(b.getByte(SubDevField::Latching) != 0));
    const int32_t day = SubDeviceView(&b).GetDaySensitivity();
    const int32_t night = SubDeviceView(&b).GetNightSensitivity();
    const PanelProtocol* loopProtocol = FindPanelProtocol(point.Protocol);
    // The loop panel's protocol picks the format. Hundredths shows 150 as "1.5". ModeOrWhole shows
    // modes for family 1, and otherwise whole units by integer division, so 250 gives "2". Blank,
    // or no protocol, gives two empty cells even in a single-panel project.
    switch (loopProtocol ? loopProtocol->Sensitivity : SensitivityText::Blank) {
    case SensitivityText::Hundredths:
        cells.push_back(hundredths(day));
        if (network)
            cells.push_back(hundredths(night));
        break;
    case SensitivityText::ModeOrWhole:
        if (point.Family == 1) {
            cells.push_back("Mode " + std::to_string(SubDeviceView(&b).GetDayMode()));
            if (network)
                cells.push_back("Mode " + std::to_string(SubDeviceView(&b).GetNightMode()));
        } else {
            cells.push_back(std::to_string(day / 100));
            if (network)
                cells.push_back(std::to_string(night / 100));
        }
        break;
    case SensitivityText::Blank:
        cells.push_back("");
        cells.push_back("");
        break;
    }
    cells.push_back(yesNo(b.getByte(SubDevField::ShowPreAlarm) != 0));
    return true;
}

bool ContentLister::inputCells(RecordBuffer& b, const PointCells& point, std::vector<std::string>& cells,
                               bool& repaired) const
{
    if (point.MultiPoint && !point.Network)
        return false;
    // The fixed limits are applied before the message is clamped to the list. So index 30 with ten
    // messages becomes 1 here, not 9.
    if (SubDeviceView(&b).GetInputAction() > MaxInputFunction) {
        SubDeviceSetters::SetInputAction(b, 2);
        repaired = true;
    }
    if (b.getInt16(SubDevField::ActionMessage) > MaxActionMessageIndex) {
        b.setInt16(SubDevField::ActionMessage, 1);
        repaired = true;
    }
    if (b.getInt16(SubDevField::InputDelay) > MaxInputDelaySeconds) {
        b.setInt16(SubDevField::InputDelay, 0);
        repaired = true;
    }
    // A single-panel project shows only the function and the latch. The message is still computed
    // so it is clamped.
    cells.push_back(inputFunctionText(SubDeviceView(&b).GetInputAction()));
    bool clamped = false;
    const std::string message = actionMessageText(b, SubDevField::ActionMessage, clamped);
    repaired = repaired || clamped;
    if (point.Network) {
        cells.push_back(message);
        cells.push_back(std::to_string(b.getInt16(SubDevField::InputDelay)) + " Seconds");
    }
    cells.push_back(yesNo(b.getByte(SubDevField::Latching) != 0));
    return true;
}

void ContentLister::outputCells(const RecordBuffer& b, bool network, std::vector<std::string>& cells)
{
    // The pre-alarm and fault cells exist only in a network project, matching SetSubDeviceColumns.
    cells.push_back(yesNo(b.getByte(SubDevField::FollowsFire) != 0));
    cells.push_back(yesNo(b.getByte(SubDevField::FollowsEvacuate) != 0));
    if (network) {
        cells.push_back(yesNo(b.getByte(SubDevField::FollowsPreAlarm) != 0));
        cells.push_back(yesNo(b.getByte(SubDevField::FollowsFault) != 0));
    }
    cells.push_back(yesNo(b.getByte(SubDevField::Silenceable) != 0));
    // A nonzero output type shows delays in seconds, 0 in minutes: 2.5 gives "2.5 Seconds" or "2.5
    // Minute(s)".
    const char* unit = SubDeviceView(&b).GetOutputType() != 0 ? " Seconds" : " Minute(s)";
    cells.push_back(oneDecimal(b.getSingle(SubDevField::FirstStageDelay)) + unit);
    cells.push_back(oneDecimal(b.getSingle(SubDevField::SecondStageDelay)) + unit);
    // A point that is not pulsed still adds an empty time cell, so later cells keep their columns.
    if (b.getByte(SubDevField::Pulsed) != 0) {
        cells.push_back("Yes");
        cells.push_back(std::to_string(b.getInt16(SubDevField::PulseTime)) + " Seconds");
    } else {
        cells.push_back("No");
        cells.push_back("");
    }
}

// Reads the index at offset and clamps it with the overload below. Only a clamped index is written
// back into the buffer; the caller marks the record as repaired.
std::string ContentLister::actionMessageText(RecordBuffer& bytes, std::size_t offset, bool& clamped) const
{
    int16_t index = bytes.getInt16(offset);
    std::string text = actionMessageText(index, clamped);
    if (clamped)
        bytes.setInt16(offset, index);
    return text;
}

// With five messages, index 7 becomes 4 and clamped is set. An empty list clamps nothing, and a
// non-negative index then gives empty text. A negative index gives UnknownName without being
// clamped.
std::string ContentLister::actionMessageText(int16_t& index, bool& clamped) const
{
    clamped = false;
    const int32_t count = static_cast<int32_t>(m_network.ActionMessages.size());
    if (count > 0 && index > count - 1) {
        index = static_cast<int16_t>(count - 1);
        clamped = true;
    }
    const int32_t at = index;
    if (at < 0)
        return UnknownName;
    // Without a message list there is no text to show for any index.
    return at < count ? m_network.ActionMessages[static_cast<std::size_t>(at)] : std::string();
}

// Adds a row for each action, disablement, test, group, area or mode change that the WhereUsed
// callback names for itemKey. Without the callback nothing is added.
void ContentLister::addWhereUsedRows(const std::string& itemKey, bool ioKeys)
{
    if (!m_options.WhereUsed)
        return;
    std::vector<std::string> shown;
    for (const std::string& entry : m_options.WhereUsed(itemKey)) {
        // A device's search may name an entry twice (a point in its causes and the device in
        // one of its sensor ranges): the list shows each entry once.
        if (std::find(shown.begin(), shown.end(), entry) != shown.end())
            continue;
        shown.push_back(entry);
        const int64_t number = ParseItemKey(entry);
        // Entries with no number in range are skipped after being marked as shown.
        if (entry.empty() || number < 0 || number > INT32_MAX)
            continue;
        const int32_t n = static_cast<int32_t>(number);
        // WhereUsedRowLetter gives the row's kind letter for the entry, or '\0' for an entry not
        // listed.
        const char letter = WhereUsedRowLetter(entry.front(), ioKeys);
        if (letter == '\0')
            continue;
        // A row is added only when the entry's table exists and holds a live record (for mode
        // changes, a readable header); otherwise the entry is dropped silently.
        std::optional<std::string> name;
        switch (EntryTableOf(entry.front())) {
        case EntryTable::Action:
            if (m_network.Actions && m_network.Actions->IsLiveAt(n))
                name = m_network.Actions->NameAt(n);
            break;
        case EntryTable::Disablement:
            if (m_network.Disablements && m_network.Disablements->IsLiveAt(n))
                name = m_network.Disablements->NameAt(n);
            break;
        case EntryTable::Test:
            if (m_network.Tests && m_network.Tests->IsLiveAt(n))
                name = m_network.Tests->NameAt(n);
            break;
        case EntryTable::Group:
            if (m_network.Groups && m_network.Groups->IsLiveAt(n))
                name = m_network.Groups->NameAt(n);
            break;
        case EntryTable::Area:
            if (m_network.Areas && m_network.Areas->IsLiveAt(n))
                name = m_network.Areas->NameAt(n);
            break;
        case EntryTable::ModeChange:
            if (m_network.ModeChanges)
                if (const std::optional<ModeHeaderRecord> header = m_network.ModeChanges->HeaderAt(n))
                    name = header->GetName();
            break;
        case EntryTable::None: break;
        }
        if (name)
            addRow(*name, MakeItemKey(letter, n), KindImageInList(letter));
    }
}

} // namespace contentlist

namespace {

// Compares char by char, case included, so "Zone" sorts before "alarm". The result is reduced to
// -1, 0 or 1.
int compareBytes(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A row without cells compares as an empty first cell; the static keeps the returned reference
// valid.
const std::string& firstCell(const ContentRow& row)
{
    static const std::string Empty;
    return row.Cells.empty() ? Empty : row.Cells.front();
}

} // namespace

// A closed project, or any missing table, gives an empty view with no columns.
ContentView RefreshContentView(TNetwork& network, const std::string& selectedKey, bool rebuildColumns,
                               const ContentOptions& options)
{
    ContentView view;
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Loops || !nodes->Loops->Devices || !nodes->Modules || !nodes->LocalIO)
        return view;
    contentlist::ContentLister(network, selectedKey, rebuildColumns, options, view).run();
    // The stable sort keeps the lister's order for rows that compare equal, such as rows with no
    // key letter.
    std::stable_sort(view.Rows.begin(), view.Rows.end(), ListViewCompare);
    return view;
}

// Builds an item's rows for the list made for listedKey, without changing columns and without
// sorting.
ContentView BuildItemRows(TNetwork& network, const std::string& listedKey, const std::string& itemKey, bool details,
                          const ContentOptions& options)
{
    ContentView view;
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Loops || !nodes->Loops->Devices || !nodes->Modules || !nodes->LocalIO)
        return view;
    contentlist::ContentLister(network, listedKey, false, options, view).addItemRows(itemKey, details);
    return view;
}

// Gives the row of one loop device, or nothing when the project is not ready or the device is not
// listed (address 0 or above the highest listed address).
std::optional<ContentRow> LoopDeviceRow(TNetwork& network, int32_t device, const ContentOptions& options)
{
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Loops || !nodes->Loops->Devices || !nodes->Modules || !nodes->LocalIO)
        return std::nullopt;
    ContentView view;
    const std::string key = MakeItemKey(KindLetter::Device, device);
    contentlist::ContentLister(network, key, false, options, view).listLoopDevice(device);
    if (view.Rows.empty())
        return std::nullopt;
    return std::move(view.Rows.front());
}

// Every kind starts with Item, Type, Location Text and Zone, and all-columns or kind 1 keeps just
// those four. Kinds 2 and 4 add five columns in a network (nine in all) and two in a single-panel
// project (six). Kinds 3 and 5 add Action, then three more in a network.
std::vector<ContentColumn> SetSubDeviceColumns(const ProjectKind& project, int32_t pointKind, bool allColumns)
{
    const bool networkProject = !project.SinglePanel;
    std::vector<ContentColumn> columns = {{"Item", 140}, {"Type", 170}, {"Location Text", 250}, {"Zone", 45}};
    if (allColumns || pointKind == 1)
        return columns;
    switch (pointKind) {
    case 3: case 5:
        columns.push_back({"Action", 75});
        if (networkProject) {
            columns.push_back({"Action Msg", 85});
            columns.push_back({"Input Delay", 85});
            columns.push_back({"Latch", 50});
        }
        break;
    case 6: case 7:
        columns.push_back({DefaultRingLabel(), 70});
        columns.push_back({EvacuateShortLabel(), 50});
        if (networkProject) {
            columns.push_back({"Pre Al", 50});
            columns.push_back({"Fault", 50});
        }
        columns.push_back({"Silenceable", 80});
        if (networkProject) {
            columns.push_back({"Delay Stage 1", 100});
            columns.push_back({"Delay Stage 2", 100});
        }
        break;
    case 2: case 4:
        if (networkProject) {
            columns.push_back({"Input Delay", 85});
            columns.push_back({"Latch", 50});
            columns.push_back({"Day Sens", 80});
            columns.push_back({"Night Sens", 85});
            columns.push_back({"Pre Alarm", 60});
        } else {
            columns.push_back({"Latch", 50});
            columns.push_back({"Sensitivity", 80});
        }
        break;
    default:
        break;
    }
    return columns;
}

// Sorts by the kind's list rank, then by record number for kinds sorted by record. After that it
// sorts by the first cell or the caption, as the kind says, and finally by number. Two rows
// without a key letter are equal.
bool ListViewCompare(const ContentRow& a, const ContentRow& b)
{
    const char k1 = ItemKeyLetter(a.Key);
    const char k2 = ItemKeyLetter(b.Key);
    if (k1 == '\0' && k2 == '\0')
        return false;
    const int r1 = ListRank(k1);
    const int r2 = ListRank(k2);
    if (r1 != r2)
        return r1 < r2;
    const int64_t n1 = ParseItemKey(a.Key);
    const int64_t n2 = ParseItemKey(b.Key);
    const ItemKeyKind* kind = FindListKind(k1);
    // Rows of equal rank may still have different letters; the traits are read from the first
    // row's letter.
    const uint32_t traits = kind ? kind->Traits : 0;
    if ((traits & KindTrait::SortByRecord) != 0 && n1 != n2)
        return n1 < n2;
    const bool byFirstCell = (traits & KindTrait::SortByFirstCell) != 0;
    const int c = byFirstCell ? compareBytes(firstCell(a), firstCell(b)) : compareBytes(a.Caption, b.Caption);
    if (c != 0)
        return c < 0;
    return n1 < n2;
}

// The letter is always set. Detail changes only when the tables exist, the number is in range and
// the kind's ColumnDetail returns a value; otherwise it keeps its default.
SelectionKind SelectionKindOf(TNetwork& network, const std::string& key)
{
    SelectionKind kind;
    kind.Letter = ItemKeyLetter(key);
    const int64_t number = ParseItemKey(key);
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->Loops || !nodes->Modules || number < 0 || number > INT32_MAX)
        return kind;
    const KindOperations* operations = OperationsOf(kind.Letter, KeySource::Navigator);
    if (operations && operations->ColumnDetail)
        kind.Detail = operations->ColumnDetail(network, static_cast<int32_t>(number)).value_or(kind.Detail);
    return kind;
}

// Some kinds rebuild on every selection, and some when their letter or detail changes. Every other
// kind rebuilds only when the letter changes, so moving between two loops keeps the columns.
bool ColumnsNeedRebuild(const SelectionKind& previous, const SelectionKind& next)
{
    if (HasTrait(next.Letter, KeySource::Navigator, KindTrait::ColumnsEverySelection))
        return true;
    if (HasTrait(next.Letter, KeySource::Navigator, KindTrait::ColumnsByDetail))
        return previous.Letter != next.Letter || previous.Detail != next.Detail;
    return previous.Letter != next.Letter;
}

} // namespace corvex
