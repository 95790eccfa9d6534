#pragma once
// Which menu items, tool buttons and actions of the main window are visible, enabled and
// checked, and what the generic New command does and is called, as a plain function of the
// selection and the project. The main window applies the answer to its controls by name.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace corvex {

class TNetwork;

struct CommandInputs {
    // Nodes in the navigator tree (0: no project).
    int32_t TreeNodeCount = 0;
    // The selected navigator item key; "0" when nothing is selected.
    std::string SelectedKey = "0";
    // Selected rows of the content list.
    int32_t SelectedListRows = 0;
    // Project type.
    // Project kind (model/ProjectKind.h).
    bool SinglePanel = false;
    bool Lite = false;
    bool ZephraProject = false;
    // The selected item's panel and I/O module, and the panel table.
    char PanelProtocol = '\0';
    bool VireoPanel = false; // version value 0.1
    int32_t PanelIOModuleCount = 0;
    int32_t ModuleType = 0;
    bool NetworkHasPanel = false;
    // Without a task bar the window changes nothing.
    bool TaskbarPresent = true;
};

// What the New command (the action actNewItem, the menu item New2 and the button cmdNew) runs.
enum class NewTarget : uint8_t { None, NewPanel, NewIOModule, NewRepeater, NewDevice, NewCE };

// The settings of one control; a value that is not set leaves the control as it is.
struct ControlState {
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
    std::optional<bool> Checked;
    std::optional<std::string> Caption;
    std::optional<std::string> Hint;
    std::optional<int32_t> ImageIndex;
};

struct CommandState {
    // False when nothing is to change (no task bar).
    bool Applies = false;
    // By the control's name in the window: actSave, mnuExplore, cmdNew ...
    std::map<std::string, ControlState> Controls;
    // The New command's target; unset leaves the one of the previous run.
    std::optional<NewTarget> Target;
    // A loop of a 'U' panel: cmdLoop at the top of the first filter button and
    // cmdRadioDevices 30 pixels below it.
    bool PlaceLoopFilterButtons = false;
    // A loop of an 'A' panel in a single-panel or ordinary lite project: run the click
    // handler of cmdlstDisco (which is pressed).
    bool RunDiscoFilter = false;

    // The control's settings; nullptr when the rules leave it alone.
    const ControlState* Find(const std::string& name) const;
};

CommandState UpdateCommandState(const CommandInputs& inputs);

// Why a command the rules greyed for the selection cannot act, in words for the user: no
// project open, nothing selected, or the kind of item selected (selectedKey) is none it acts on.
std::string WhyGreyedBySelection(const std::string& command, const std::string& selectedKey, bool projectOpen);

// The content list's pop-up acts on the row selected there. Why Edit Settings cannot act on the
// row (its kind opens no editor: a loop of a panel's list), and why Where Used cannot search for
// the row's item, or with no row the navigator's (fromList false), as the user is told; empty
// when the command acts.
std::string WhyEditRefusesRow(const std::string& rowKey, const std::string& treeKey);
std::string WhyWhereUsedRefuses(const std::string& key, bool fromList);

// The inputs from the records the selected key names: the panel and the I/O module its item is
// kept in, read by number (no cursor moved); none for an item kept in no panel.
// The project's kind is the network's own.
CommandInputs CommandInputsFrom(TNetwork& network, int32_t treeNodeCount, const std::string& selectedKey,
                                int32_t selectedListRows);

} // namespace corvex
