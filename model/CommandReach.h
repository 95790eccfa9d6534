#pragma once
// What a selection command of the main window would act on, decided once for both sides of
// the window: the enable update greys a command that has nothing to act on, and the command,
// reached all the same (a short cut pressed before the update, a menu opened earlier), refuses
// with the same reason instead of passing over the press in silence.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;
struct ItemKeyKind;

enum class SelectionCommand : uint8_t {
    Delete,           // the selected row, else the navigator's item
    ChangeDeviceType, // one loop device: the selected row, else the navigator's item
    QuickConfig,      // a panel with loops: the one selected, else one to choose
    ZoneManager,      // the site's zones: needs a panel, and no repeater panel selected
    LoopManager,      // a loop with devices: the selected loop row, else the item's loop
    Print,            // a report of a panel: needs one
};

// The selection as the commands read it: the navigator's item and the content list's rows a
// command acts on, in list order (none while the command is given from the navigator: the
// window leaves them out then, whatever the list keeps selected).
struct CommandSelection {
    std::string TreeKey;
    std::vector<std::string> ListKeys;
    // Whether Delete removes anything of the kind (the main window asks the kinds' own
    // operations); unset: every kind's does.
    std::function<bool(const ItemKeyKind&)> Deletes;
};

struct CommandReach {
    bool CanAct = false;
    // The item acted on: the first selected row, or else the navigator's item.
    std::string Key;
    bool FromList = false;
    // The record the command works on: the panel of Quick Config (-1: the user chooses one)
    // and the loop of the Loop Manager; -1 for the others.
    int32_t Record = -1;
    // Why it cannot act, as the user is told: what to select instead.
    std::string Why;
};

CommandReach ReachOf(SelectionCommand command, TNetwork& network, const CommandSelection& selection);

} // namespace corvex
