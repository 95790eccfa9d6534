#pragma once
// The where-used search: which cause-and-effect entries refer to a loop point, a loop device
// (through its points and the sensor ranges of mode changes), an I/O channel, a panel I/O
// point or an I/O module (through its channels).
//
// SearchWhereUsed is the search itself over the open site. WhereUsedCommand is the main
// window's part of it: the report flag and the key list the window keeps, the entry points
// its action, menu items and Ctrl+W run, and the search the content list calls for its
// where-used rows. What the command needs of the window comes through WhereUsedWindow.

#include <cstdint>
#include <string>
#include <vector>

#include "app/navigator/ContentList.h"
#include "editors/EditorWhereUsed.h"

namespace corvex {

class TNetwork;

// Headers of the report.
inline constexpr const char* WhereUsedHeaderText = "The selected item is used in the following Cause and Effect:-";
inline constexpr const char* WhereUsedModuleHeaderText =
    "This I/O Module has I/O Channels used in the following Cause and Effect:-";

// What one search found: a report line and an entry key per match, in report order. An
// entry key is the entry's kind letter ('G' action, 'F' disablement, 'g' test mode, '1' mode
// change, 'y' group, 'x' area) and its record number.
struct WhereUsedReport {
    // The searched key's letter; '\0' when the key led to no search.
    char Letter = '\0';
    std::string Header;
    std::vector<std::string> Lines;
    std::vector<std::string> Keys;
    bool Found() const { return !Lines.empty(); }
};

// Searches the entries that refer to the item the key names:
// - 'E', 'I', 'p': the key in the actions, groups, areas, disablements, test modes and mode
//   changes, in that order; lines "Action - " + name, "Group - ", "Area - ", "Disablement - ",
//   "Test Mode - ", "Mode - ".
// - 'D': each of the device's points ("E" + its record) in the actions, disablements, test
//   modes, mode changes, groups and areas; lines "Address " + address + "." + point "%.2d" +
//   " - Action - " + name (" - Disablement - ", " - Test Mode - ", " - Mode - ", " - Group - ",
//   " - Area - "). Then the sensor ranges that hold the device (same panel address and loop,
//   the address within first..last or equal to first): "Mode - " + name, once per mode change
//   however many of its points and ranges hold the device.
// - 'H': channels 1 to 16 of the module ("I" + record) as for a device, lines "Channel " +
//   "%.2d" + the kind part + name.
// An entry is listed once per searched key however many of its lists hold it. Keys shorter
// than two characters, other letters and keys that name nothing find nothing. The item and
// the site are read by number.
WhereUsedReport SearchWhereUsed(TNetwork& network, const std::string& key);

// What the where-used command needs of the main window.
class WhereUsedWindow {
public:
    virtual ~WhereUsedWindow() = default;
    // The key of the content list's row a command acts on (selected while the list has the
    // window's focus); empty for the navigator's item.
    virtual std::string CommandRowKey() const = 0;
    // The key of the navigator's selected node; empty when none.
    virtual std::string SelectedTreeKey() const = 0;
    // Shows the lines modally in the information list window under the header, with only
    // its Close button.
    virtual void ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines) = 0;
    // The device editor's part of a silent search that found entries: the editor locks the
    // settings the entries depend on. Nothing until that editor exists.
    virtual void SetUsedInCauseAndEffect() {}
    virtual void RestoreInputAction() {}
};

class WhereUsedCommand final : public EditorWhereUsed {
public:
    WhereUsedCommand(TNetwork& network, WhereUsedWindow& window);

    // True: a search shows its report; false: a silent check for an editor.
    bool ShowWhereUsedReport = false;
    // The entry keys of the last search, in report order.
    std::vector<std::string> WhereUsedKeys;

    // Searches the selected item (the content list's selected row, else the navigator's node):
    // empties WhereUsedKeys, fills it and, when something was found, shows the report or (silent)
    // tells the device editor. True when at least one entry uses the item.
    bool ShowWhereUsed() override;
    // Sets ShowWhereUsedReport and runs the search (the device editor's entry).
    void RunWhereUsed(bool show) override;
    void SetShowWhereUsedReport(bool show) override { ShowWhereUsedReport = show; }
    // The action's handler: the search with ShowWhereUsedReport as it is.
    void actWhereUsedExecute();
    // The three menu items and the Ctrl+W shortcut always report.
    void mnuWhereUsedClick();
    void mnuPopListWhereUsedClick();
    void mnuPopTreeWhereUsedClick();
    void actWhereUsedShortcut();
    void AddWhereUsedKey(const std::string& key);

    // The silent search the content list runs for its where-used rows (ContentOptions::
    // WhereUsed): clears ShowWhereUsedReport and answers the entry keys for the key, which it
    // also keeps in WhereUsedKeys. It does not touch the device editor. The command must
    // outlive the function.
    WhereUsedSearch ListSearch();

private:
    TNetwork& m_network;
    WhereUsedWindow& m_window;
};

} // namespace corvex
