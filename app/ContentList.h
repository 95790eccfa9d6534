#pragma once
// The content list as data: the columns and rows shown for the item selected in the
// navigator (the panels of the site, the loops, modules and panel I/O of a panel, the devices
// of a loop, the sub-addresses of a device), the loop usage bars, and the row order. The
// main window copies a ContentView into its list view; nothing here needs a widget.
//
// Listing a sub-address repairs settings that are out of range and stores the record, so a
// refresh may change the model (ContentView::RecordsRepaired).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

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
// where-used search provides it; without one no where-used rows are listed.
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

// Rebuilds the list for the selected item key. The columns are replaced when rebuildColumns
// is set and, for a panel, always. The model's cursors are positioned on the item first
// (SelectItemRecord). Kinds other than the site, a panel, a loop, a device and a sub-address
// list nothing here.
ContentView RefreshContentView(TNetwork& network, const std::string& selectedKey, bool rebuildColumns,
                               const ContentOptions& options = {});

// The columns of sub-address rows for the current sub-device's point kind; allColumns keeps
// only the four common columns.
std::vector<ContentColumn> SetSubDeviceColumns(TNetwork& network, bool allColumns);

// Row order: true when a sorts before b. A strict weak order: rows by kind in the order the
// lists add them (panels, then the cause-and-effect row; loops, modem, dialer, panel I/O,
// modules, repeater channels; devices, sub-addresses, then where-used rows), then panels and
// entries by their first cell, panel I/O points by record number and every other row by its
// caption, then by record number. Rows without a key come last. Sorts are stable.
bool ListViewCompare(const ContentRow& a, const ContentRow& b);

// The loop number as shown: "7" becomes "07" when highest is 10 or more, "97" becomes "097"
// when highest is 100 or more; no other number is padded.
std::string LoopNumberText(int32_t number, int32_t highest);

// What the content list remembers of the selected item to decide whether the next selection
// needs other columns: its letter and, for a device its catalog kind, for a sub-address its
// point kind, for an I/O channel its direction.
struct SelectionKind {
    char Letter = '\0';
    int32_t Detail = -1;
};
// From the current records (run SelectItemRecord for the key first).
SelectionKind SelectionKindOf(TNetwork& network, const std::string& key);
// True when the columns must be rebuilt going from previous to next: a loop always; a device
// whose catalog kind differs; a sub-address whose point kind differs; a channel after a
// non-channel or a channel of the other direction; any other item when the letter changed.
bool ColumnsNeedRebuild(const SelectionKind& previous, const SelectionKind& next);

} // namespace corvex
