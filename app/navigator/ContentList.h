#pragma once
// The content list as data: the columns and rows shown for the item selected in the
// navigator (the panels of the site, the loops, modules and panel I/O of a panel, the devices
// of a loop, the sub-addresses of a device, the channels of a module, the points of the panel
// I/O folder, the modem, dialer and repeater channels, the cause-and-effect folder, entries
// and every input and output of their lists, and the entries that use a point), the loop
// usage bars, and the row order. The main window copies a ContentView into its list view;
// nothing here needs a widget.
//
// Listing repairs stored values the panels cannot take and stores the record: a
// sub-address's input function, message and delay, an action-message index past the message
// list (sub-addresses, I/O channels, panel I/O points) and an I/O module of type 0, which
// becomes type 1. A refresh may so change the model (ContentView::RecordsRepaired). A stored
// value that indexes a name table and is out of range (a function, message, channel type,
// catalog type, day, filter) is shown as "?" and never read past its table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;
struct ProjectKind;

struct ContentColumn {
    std::string Caption;
    int32_t Width = 0;
    bool operator==(const ContentColumn&) const = default;
};

struct ContentRow {
    std::string Caption;
    // Texts of the further columns, in column order (the first is the second column). A row
    // may carry more texts than the list has columns; the surplus is not shown.
    std::vector<std::string> Cells;
    // Empty for a row without a key.
    std::string Key;
    // Index into the navigator's image list; -1 for none.
    int32_t ImageIndex = -1;
};

// A loop usage bar shown over the last cell of a loop row of an 'H' panel.
struct UsageBar {
    int32_t Position = 0;   // loop position within the panel, 0 to 3: which of the four bars
    std::string RowKey;     // the loop row it covers ("C" + loop record)
    int32_t Value = 0;      // the sounder load in percent, truncated (may exceed 100)
    bool Red = false;       // the bar's end colour: red above 100 %, else white
};

// The entries of the where-used list for an item key ("E12", "D4", "I7", "p3"): texts of a
// kind letter ('G', 'y', 'x', 'F', 'g', '1') and a record number, in the order to show. The
// where-used search provides it (WhereUsedCommand::ListSearch, app/WhereUsed.h); without one
// no where-used rows are listed.
using WhereUsedSearch = std::function<std::vector<std::string>(const std::string& itemKey)>;

struct ContentOptions {
    // The list shows large icons: device rows take the catalog's picture index.
    bool LargeIcons = false;
    WhereUsedSearch WhereUsed;
    // Progress lines for the shared loading window ("Refreshing Node - 3").
    std::function<void(const std::string&)> Progress;
    // The key of the node selected in the navigator when it differs from the item listed
    // (the where-used rows follow the navigator's selection); empty means the listed key.
    std::string NavigatorKey;
};

struct ContentView {
    // Set when the columns are replaced; otherwise the list keeps the columns it has.
    std::optional<std::vector<ContentColumn>> Columns;
    // Sorted with ListViewCompare.
    std::vector<ContentRow> Rows;
    std::vector<UsageBar> Bars;
    // Out-of-range settings of a listed record were reset and the record stored.
    bool RecordsRepaired = false;
    // The listing stopped early (a device at address 0, a sub-device that could not be read).
    bool EndedEarly = false;
};

// Shown (as an error) when a listed entry names a loop point whose device is gone.
inline constexpr const char* InvalidCEEntryText =
    "Warning! This Cause and Effect Entry is invalid, Consider ReWriting it.";

// Rebuilds the list for the selected item key. The columns are replaced when rebuildColumns
// is set and, for a panel, an I/O module and a panel I/O point, always. The item's record
// must exist (ItemRecordExists); the rows are read by number. A loop point of an entry
// whose device is gone shows the host's warning "Warning! This Cause and Effect Entry is
// invalid, Consider ReWriting it." once per refresh. Letters without a list and keys that
// name nothing list nothing.
ContentView RefreshContentView(TNetwork& network, const std::string& selectedKey, bool rebuildColumns,
                               const ContentOptions& options = {});

// The rows a refresh of listedKey shows for one item of its list, itemKey (a device "D",
// a sub-address "E", an I/O channel "I" or a panel I/O point "p"): the item's row and the
// where-used rows listed with it, made exactly as RefreshContentView makes them. details is
// the all-columns form of channel and panel I/O rows (the lists of an I/O module and of the
// panel I/O folder). Listing repairs are stored as in a refresh.
ContentView BuildItemRows(TNetwork& network, const std::string& listedKey, const std::string& itemKey, bool details,
                          const ContentOptions& options = {});

// The row a loop's list shows for one of its devices, as a refresh of the loop would list it;
// none for a device that list leaves out (a radio loop's base sounder above its hosts).
std::optional<ContentRow> LoopDeviceRow(TNetwork& network, int32_t device, const ContentOptions& options = {});

// The columns of sub-address rows for a point of that kind (SubDeviceView::GetKind) in a project
// of that kind; allColumns keeps only the four common columns.
std::vector<ContentColumn> SetSubDeviceColumns(const ProjectKind& project, int32_t pointKind, bool allColumns);

// Row order: true when a sorts before b. A strict weak order: rows by kind in the order the
// lists add them (panels, then the cause-and-effect row; loops, modem, dialer, panel I/O,
// modules, repeater channels; devices, sub-addresses, then where-used rows), then panels and
// entries by their first cell, panel I/O points by record number and every other row by its
// caption, then by record number. Rows without a key come last, among themselves in the order
// they were added (a mode change's sensor ranges in file order). Sorts are stable.
bool ListViewCompare(const ContentRow& a, const ContentRow& b);

// What the content list remembers of the selected item to decide whether the next selection
// needs other columns: its letter and, for a device its catalog kind, for a sub-address its
// point kind, for an I/O channel its direction.
struct SelectionKind {
    char Letter = '\0';
    int32_t Detail = -1;
};
// Reads the key's record by number; no detail when it cannot be read.
SelectionKind SelectionKindOf(TNetwork& network, const std::string& key);
// True when the columns must be rebuilt going from previous to next: a loop always; a device
// whose catalog kind differs; a sub-address whose point kind differs; a channel after a
// non-channel or a channel of the other direction; any other item when the letter changed.
bool ColumnsNeedRebuild(const SelectionKind& previous, const SelectionKind& next);

} // namespace corvex
