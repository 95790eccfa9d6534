/*
 * Builds and edits the rows of the connection window's compare list, and runs the scan that fills
 * them. ScanAddressRows asks each address through PanelCommands and pairs what answered with what
 * the project configures there. MakeCompareRow turns each pair into a row, taking its direction
 * from TransferDirection's comparison of the two stamps. The row helpers then work only on the
 * rows' sub-item texts: how many columns a row has and which arrow is in column 3 decide what
 * ticking, changing and change-all do. The scan also sets the command layer's protocol version,
 * old-protocol flag and connected node.
 */
#include "comms/CompareList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/ProtocolVersion.h"
#include "model/DayTime.h"
#include "model/NodeView.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

const std::string& emptyText()
{
    // The static empty string lets Text return a reference for a column the row lacks.
    static const std::string empty;
    return empty;
}

std::string twoDigits(int32_t value)
{
    char text[16];
    // Pads to at least two digits: 5 gives "05".
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// Whole thousandths of a day, truncated.
int64_t thousandths(double dayCount)
{
    // Non-finite stamps, and values beyond ±9e15 thousandths, count as 0. For example, 45000.12345
    // days gives 45000123.
    if (!std::isfinite(dayCount))
        return 0;
    const double scaled = std::trunc(dayCount * 1000.0);
    if (scaled > 9.0e15 || scaled < -9.0e15)
        return 0;
    return static_cast<int64_t>(scaled);
}

constexpr int32_t FirstAddress = 1;
constexpr int32_t LastAddress = 64;

} // namespace

const std::string& CompareRow::Text(std::size_t column) const
{
    // Columns past the row's sub-items read as empty, so rows without panel columns can still be
    // asked for them.
    return column < SubItems.size() ? SubItems[column] : emptyText();
}

void CompareRow::SetText(std::size_t column, const std::string& text)
{
    // Writing past the sub-items does nothing; no column is added.
    if (column < SubItems.size())
        SubItems[column] = text;
}

std::string NodeTypeText(int32_t nodeType)
{
    switch (nodeType) {
    case 1:
        return "Zarvon";
    case 3:
        return "LCD";
    case 4:
        return "Annun.";
    case 8:
        return "Zarvon Vireo";
    default:
        return "?";
    }
}

std::string FormatCompareStamp(double dayCount)
{
    const CalendarTime t = decodeDayCount(std::isfinite(dayCount) ? dayCount : 0.0);
    // Hour 0 shows as 12 AM, and hour 13 as 1 PM.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d %s", t.day, t.month, t.year, hour12, t.minute,
                  t.hour < 12 ? "AM" : "PM");
    return text;
}

std::string TransferDirection(double pcStamp, double panelStamp, bool configured, bool found, bool modemConnected)
{
    // Stamps are cut to thousandths of a day (86.4 s) before comparing, so smaller differences
    // count as equal.
    const int64_t pc = thousandths(pcStamp);
    const int64_t panel = thousandths(panelStamp);
    if (pc > panel) {
        // A configured address where no panel answered has panel stamp 0, so its newer PC stamp
        // gives "!".
        if (!found)
            return DirectionMissing;
        return modemConnected ? ArrowFromPanel : ArrowToPanel;
    }
    if (panel > pc)
        return ArrowFromPanel;
    // Equal stamps give "=" only for a configured address; a panel found at an unconfigured
    // address with stamp 0 gets "<--".
    return configured ? DirectionSame : ArrowFromPanel;
}

std::optional<CompareRow> MakeCompareRow(int32_t address, const std::optional<ConfiguredNode>& configured,
                                         const std::optional<FoundPanel>& found, bool fullCompare,
                                         bool virtualNode, bool modemConnected)
{
    // Virtual nodes get no row even when configured or found.
    if (virtualNode || (!configured && !found))
        return std::nullopt;
    CompareRow row;
    row.Address = address;
    const double pcStamp = configured ? configured->Modified : 0.0;
    const double panelStamp = found ? found->Stamp : 0.0;
    row.SubItems = {std::to_string(address), configured ? configured->Name : std::string(),
                    configured ? FormatCompareStamp(configured->Modified) : std::string(),
                    TransferDirection(pcStamp, panelStamp, configured.has_value(), found.has_value(), modemConnected)};
    if (found) {
        // Without a full compare, the name and stamp were not read. The name column says "(Panel
        // Found)" and the stamp column stays empty, which still makes seven columns.
        row.SubItems.push_back(fullCompare ? found->Name : std::string(PanelFoundText));
        std::string stamp;
        if (fullCompare)
            stamp = found->Stamp != 0 ? FormatCompareStamp(found->Stamp) : std::string(NoPanelStampText);
        row.SubItems.push_back(stamp);
        row.SubItems.push_back(NodeTypeText(found->NodeType));
    }
    return row;
}

CompareRow NotAskedRow(int32_t address, const ConfiguredNode& configured)
{
    CompareRow row;
    row.Address = address;
    // A row of five columns has no sixth, so HasPanel is false, and the empty direction keeps
    // Directed false.
    row.SubItems = {std::to_string(address), configured.Name, FormatCompareStamp(configured.Modified), std::string(),
                    std::string(NotAskedText)};
    return row;
}

void EqualiseMatchingStamps(std::vector<CompareRow>& rows)
{
    for (CompareRow& row : rows) {
        // Stamps are compared as formatted text, to the minute. Two stamps in the same minute
        // become "=" even where TransferDirection's thousandths gave an arrow. Rows showing
        // "(Panel Found)" are left alone.
        if (row.HasPanel() && row.Text(CompareColumn::PanelNetwork) != PanelFoundText &&
            row.Text(CompareColumn::PcModified) == row.Text(CompareColumn::PanelModified))
            row.SetText(CompareColumn::Direction, DirectionSame);
    }
}

void UntickUndirectedRows(std::vector<CompareRow>& rows)
{
    for (CompareRow& row : rows)
        if (!row.Directed())
            row.Checked = false;
}

void ChangeRowDirection(CompareRow& row, bool modemConnected)
{
    const std::string& direction = row.Direction();
    if (direction == ArrowToPanel)
        row.SetText(CompareColumn::Direction, ArrowFromPanel);
    else if (direction == ArrowFromPanel) {
        // Over a modem link "<--" stays; "!" and an empty direction never change.
        if (!modemConnected)
            row.SetText(CompareColumn::Direction, ArrowToPanel);
    } else if (direction == DirectionSame)
        row.SetText(CompareColumn::Direction, ArrowFromPanel);
}

void SetAllDirections(std::vector<CompareRow>& rows, const std::string& direction)
{
    for (CompareRow& row : rows)
        if (row.HasPanel() && !row.Text(CompareColumn::PanelNetwork).empty())
            row.SetText(CompareColumn::Direction, direction);
}

bool AnyRowDirected(const std::vector<CompareRow>& rows)
{
    for (const CompareRow& row : rows)
        if (row.Directed())
            return true;
    return false;
}

CompareSelection SelectionOf(const CompareRow* row)
{
    CompareSelection selection;
    // With no row selected, every button is disabled and the caption reads "Tag".
    if (!row)
        return selection;
    const std::string& name = row->Text(CompareColumn::PcConfig);
    // Change is offered when the PC name has any character other than a space.
    selection.ChangeEnabled = name.find_first_not_of(' ') != std::string::npos;
    if (row->Directed()) {
        selection.TagEnabled = true;
        selection.SyncEnabled = true;
        selection.TagCaption = row->Checked ? "UnTag" : "Tag";
    }
    return selection;
}

bool PanelTypeMismatch(TNetwork& network, const CompareRow& row)
{
    const TNetNode* nodes = network.Nodes.get();
    if (!row.HasPanel() || !nodes || !nodes->IsOpen())
        return false;
    const std::string& type = row.Text(CompareColumn::Type);
    // Each live node at the row's address is checked; the first that does not fit decides.
    for (const int32_t n : nodes->LivePanels()) {
        const std::optional<NodeRecord> panel = nodes->at(n);
        if (!panel || panel->GetNetworkAddress() != row.Address)
            continue;
        const bool vireo = panel->IsVireoPanel();
        // Only these type texts are tested: "LCD" and "?" fit either kind of node.
        if (vireo && type != "Zarvon Vireo")
            return true;
        if (!vireo && (type == "Zarvon Vireo" || type == "Annun."))
            return true;
    }
    return false;
}

std::optional<int32_t> AskConnectedNode(PanelCommands& commands)
{
    PanelLink& link = commands.Link();
    // The query goes to the cable's own address with a single zero byte. A wait that times out or
    // fails gives nothing.
    link.SendPacket(CablePanelAddress, PanelCommand::WhoIsConnected, 1, {0});
    if (!link.WaitForReply(ReplyTimeoutMs) || !link.LastWaitSucceeded())
        return std::nullopt;
    const int32_t address = link.ReplyAddress();
    // An address outside the network is no panel on the cable.
    if (address < 1 || address > MaxNetworkAddress)
        return std::nullopt;
    return address;
}

std::vector<int32_t> ProjectAddresses(TNetwork* network)
{
    std::vector<int32_t> addresses;
    const TNetNode* nodes = network ? network->Nodes.get() : nullptr;
    if (!nodes || !nodes->IsOpen())
        return addresses;
    for (int32_t address = FirstAddress; address <= LastAddress; ++address)
        if (nodes->PanelOfAddress(address) >= 0)
            addresses.push_back(address);
    return addresses;
}

int64_t MostScanMsLeft(const std::vector<int32_t>& addresses, std::size_t position)
{
    int64_t ms = 0;
    for (std::size_t i = position; i < addresses.size(); ++i)
        ms += (addresses[i] == FirstAddress ? 2 : 1) * int64_t{LongReplyTimeoutMs};
    return ms;
}

ScanResult ScanNetworkRows(PanelCommands& commands, bool fullCompare, ScanView& view, bool projectAddressesOnly)
{
    std::vector<int32_t> addresses;
    if (projectAddressesOnly) {
        addresses = ProjectAddresses(commands.Network);
    } else {
        for (int32_t address = FirstAddress; address <= LastAddress; ++address)
            addresses.push_back(address);
    }
    return ScanAddressRows(commands, fullCompare, view, addresses);
}

ScanResult ScanAddressRows(PanelCommands& commands, bool fullCompare, ScanView& view,
                           const std::vector<int32_t>& addresses)
{
    ScanResult result;
    LinkObserver& observer = commands.Link().Observer();
    TNetNode* nodes = commands.Network ? commands.Network->Nodes.get() : nullptr;
    // Loaded once before the loop, to keep virtual nodes out of the rows.
    const std::vector<TOEMNodesAssignedPanels> assigned = commands.LoadAssignedPanels();
    const bool modem = commands.IsDialUp();
    const int32_t count = static_cast<int32_t>(addresses.size());

    for (std::size_t position = 0; position < addresses.size(); ++position) {
        const int32_t address = addresses[position];
        // Addresses outside 1..64 are skipped without a row, but they still count in the progress
        // positions.
        if (address < FirstAddress || address > LastAddress)
            continue;
        if (observer.StopRequested())
            break;
        std::optional<ConfiguredNode> configured;
        // The configured values are read only when the project's node table is open.
        if (const std::optional<NodeRecord> panel =
                nodes && nodes->IsOpen() ? nodes->at(nodes->PanelOfAddress(address)) : std::nullopt)
            configured = ConfiguredNode{panel->GetName(), panel->GetModified()};
        // After the line was lost nothing is asked: a configured address is said to be
        // unasked, not missing from the network.
        if (commands.Link().LineLost) {
            if (configured)
                result.Rows.push_back(NotAskedRow(address, *configured));
            continue;
        }
        view.SearchAddress(address);
        view.SearchProgress(static_cast<int32_t>(position) + 1, count, MostScanMsLeft(addresses, position));
        if (observer.StopRequested())
            break;

        bool found = commands.GetNodeType(address, false);
        // A failure caused by a lost line gives the not-asked row, not a missing one.
        if (!found && commands.Link().LineLost) {
            if (configured)
                result.Rows.push_back(NotAskedRow(address, *configured));
            continue;
        }
        // Address 1 gets a second try, reported to the observer as attempt 2 of 2. A stop, or a
        // shown transfer window, ends the scan before or after that try.
        if (!found && address == FirstAddress) {
            if (observer.StopRequested() || view.TransferShown())
                break;
            observer.AttemptStarted(2, 2);
            found = commands.GetNodeType(address, false);
            observer.AttemptStarted(1, 2);
            if (!found && (observer.StopRequested() || view.TransferShown()))
                break;
        }

        std::optional<FoundPanel> panel;
        if (found) {
            result.LastFoundAddress = address;
            panel = FoundPanel{commands.NodeType, {}, 0};
            // Without a full compare, no version is asked and the text is the fixed "4.0".
            const std::string versionText = fullCompare ? commands.GetProtocolVersion(address, false) : "4.0";
            // A version error ends the whole scan, keeping earlier rows; this address gets no row,
            // though LastFoundAddress already names it.
            if (versionText.empty()) {
                commands.AddSyncError("Node " + std::to_string(address) + " Time out retrieving comms version");
                result.EndedOnError = true;
                break;
            }
            const std::optional<double> version = StrToFloatAnySep(versionText);
            if (!version) {
                commands.AddSyncError("Node " + std::to_string(address) + " Invalid Comms Protocol.");
                result.EndedOnError = true;
                break;
            }
            commands.ProtocolVersion = *version;
            commands.OldPanelProtocol = !ProtocolFrom(*version, ProtocolV4);
            // The cable panel is asked for only while no connected node is known.
            if (commands.ConnectedNode == 0) {
                if (const std::optional<int32_t> cable = AskConnectedNode(commands))
                    commands.ConnectedNode = *cable;
            }
            if (fullCompare) {
                panel->Name = commands.GetPanelName(address);
                panel->Stamp = commands.GetConfigStamp(address);
            }
            // Every panel that answered becomes a choice, its name empty without a full compare:
            // address 5 then gives "05 ".
            result.PanelChoices.push_back(twoDigits(address) + " " + panel->Name);
        }

        bool virtualNode = false;
        for (const TOEMNodesAssignedPanels& entry : assigned)
            virtualNode = virtualNode || entry.VirtualNode == address;

        if (std::optional<CompareRow> row = MakeCompareRow(address, configured, panel, fullCompare, virtualNode, modem)) {
            result.Rows.push_back(*row);
            if (panel)
                view.PanelListed(address);
        }
    }
    // The cable's node is marked only after all rows exist; with no connected node known, no row
    // is marked.
    for (CompareRow& row : result.Rows)
        row.Connected = commands.ConnectedNode != 0 && row.Address == commands.ConnectedNode;
    EqualiseMatchingStamps(result.Rows);
    return result;
}

} // namespace corvex
