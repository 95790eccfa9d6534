#pragma once
// The compare list of the connection window as plain data: one row per network address
// that is configured or answers, with the proposed direction of transfer, and the rules the
// list's commands follow. The window shows the rows; the scan that fills them runs here
// over the command layer, so it can be driven against the simulated panels.
//
// A row carries its texts the way the window's list shows them: sub-items 0..3 (address,
// PC name, PC modified, direction) for every row, and 4..6 (panel name, panel modified,
// type) only when a panel answered at the address.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class PanelCommands;
class TNetwork;
struct TOEMNodesAssignedPanels;

inline constexpr const char* ArrowToPanel = "-->";
inline constexpr const char* ArrowFromPanel = "<--";
inline constexpr const char* DirectionSame = "=";
inline constexpr const char* DirectionMissing = "!";
inline constexpr const char* PanelFoundText = "(Panel Found)";
inline constexpr const char* FetchingText = "Fetching...";
inline constexpr const char* NoPanelStampText = "00/00/0000 00:00";
// The panel column of a configured address the scan never asked (the line was lost first).
inline constexpr const char* NotAskedText = "(not asked)";

namespace CompareColumn {
inline constexpr std::size_t Node = 0;
inline constexpr std::size_t PcConfig = 1;
inline constexpr std::size_t PcModified = 2;
inline constexpr std::size_t Direction = 3;
inline constexpr std::size_t PanelNetwork = 4;
inline constexpr std::size_t PanelModified = 5;
inline constexpr std::size_t Type = 6;
} // namespace CompareColumn

struct CompareRow {
    bool Checked = false;
    bool Connected = false; // the panel on the cable: the red icon
    int32_t Address = 0;
    std::vector<std::string> SubItems;

    bool HasPanel() const { return SubItems.size() > 5; }
    const std::string& Text(std::size_t column) const;
    void SetText(std::size_t column, const std::string& text);
    const std::string& Direction() const { return Text(CompareColumn::Direction); }
    bool Directed() const { return Direction() == ArrowToPanel || Direction() == ArrowFromPanel; }
    bool operator==(const CompareRow&) const = default;
};

// What a panel answered during a scan.
struct FoundPanel {
    int32_t NodeType = 0;
    std::string Name;   // after a full compare
    double Stamp = 0;   // configuration stamp after a full compare; 0 when none
};

// What the configuration holds at an address.
struct ConfiguredNode {
    std::string Name;
    double Modified = 0;
};

// Node type texts: 1 "Zarvon", 3 "LCD", 4 "Annun.", 8 "Zarvon Vireo", any other "?".
std::string NodeTypeText(int32_t nodeType);
// "dd/mm/yyyy hh:mm AM/PM" with a 12-hour clock.
std::string FormatCompareStamp(double dayCount);

// The direction of a row from the two stamps, compared in whole thousandths of a day.
std::string TransferDirection(double pcStamp, double panelStamp, bool configured, bool found, bool modemConnected);

// The row of one address; nothing when the address is neither configured nor found, or is
// the virtual node of an assigned panel. fullCompare decides the panel columns' texts.
std::optional<CompareRow> MakeCompareRow(int32_t address, const std::optional<ConfiguredNode>& configured,
                                         const std::optional<FoundPanel>& found, bool fullCompare,
                                         bool virtualNode, bool modemConnected);

// The row of a configured address that was never asked: the PC columns, no direction and
// "(not asked)" in the panel column (no panel: the row cannot be ticked).
CompareRow NotAskedRow(int32_t address, const ConfiguredNode& configured);

// End of a scan and of a synchronise: a row whose panel name is not "(Panel Found)" and
// whose two modified texts are equal becomes "=".
void EqualiseMatchingStamps(std::vector<CompareRow>& rows);
// Rows whose direction is neither "-->" nor "<--" lose their tick.
void UntickUndirectedRows(std::vector<CompareRow>& rows);
// "Change": "-->" to "<--"; "<--" to "-->" unless the modem link is connected; "=" to "<--".
void ChangeRowDirection(CompareRow& row, bool modemConnected);
// "Change all": every row with a panel and a panel name gets the direction.
void SetAllDirections(std::vector<CompareRow>& rows, const std::string& direction);
bool AnyRowDirected(const std::vector<CompareRow>& rows);

// The buttons as the selected row leaves them.
struct CompareSelection {
    bool ChangeEnabled = false;
    bool TagEnabled = false;
    bool SyncEnabled = false;  // also "Send Logo" and "Sync. Time"
    std::string TagCaption = "Tag";
};
CompareSelection SelectionOf(const CompareRow* row);

// True when the row's panel type does not fit the configured node at its address: a
// Vireo node whose panel is not "Zarvon Vireo", or another node whose panel is
// "Zarvon Vireo" or "Annun.". Rows without a panel never mismatch. The nodes are read by
// number.
bool PanelTypeMismatch(TNetwork& network, const CompareRow& row);

// The search window of a scan.
class ScanView {
public:
    virtual ~ScanView() = default;
    virtual void SearchAddress(int32_t address) { (void)address; }
    // The address asked is the position-th (from 1) of count the scan asks; mostMsLeft is
    // the longest the rest of the scan can take if no further panel answers, this address
    // included.
    virtual void SearchProgress(int32_t position, int32_t count, int64_t mostMsLeft)
    {
        (void)position, (void)count, (void)mostMsLeft;
    }
    virtual void PanelListed(int32_t address) { (void)address; }
    // The progress window of a transfer is on show: a silent address 1 ends the scan.
    virtual bool TransferShown() { return false; }
};

struct ScanResult {
    std::vector<CompareRow> Rows;
    // The entries of the live tools' panel choosers: "%.2d" + " " + name.
    std::vector<std::string> PanelChoices;
    // Address of the last panel that answered its node-type query; 0 when none did.
    int32_t LastFoundAddress = 0;
    // The scan ended on an error line (added to the command layer's ErrorList).
    bool EndedOnError = false;
};

// Asks every address 1..64 (address 1 twice when silent) for its node type and, with
// fullCompare, its protocol version, name and stamp; learns the panel on the cable with
// command 107. Stops on the observer's StopRequested, keeping the rows so far. With
// projectAddressesOnly only the addresses the project configures are asked. Once the port
// reports the line lost, the configured addresses not yet answered get a row that says they
// were not asked.
ScanResult ScanNetworkRows(PanelCommands& commands, bool fullCompare, ScanView& view,
                           bool projectAddressesOnly = false);
// The same over the given addresses only (in rising order, each within 1..64); the rows are
// those of these addresses.
ScanResult ScanAddressRows(PanelCommands& commands, bool fullCompare, ScanView& view,
                           const std::vector<int32_t>& addresses);

// The addresses 1..64 the project configures, rising.
std::vector<int32_t> ProjectAddresses(TNetwork* network);

// The longest a scan of the addresses from position on can take if no panel answers:
// the node-type wait of each, twice for address 1.
int64_t MostScanMsLeft(const std::vector<int32_t>& addresses, std::size_t position);

// Sends command 107 to the panel on the cable; the network address it gives, or nothing
// when no reply came or the address is outside 1..64.
std::optional<int32_t> AskConnectedNode(PanelCommands& commands);

} // namespace corvex
