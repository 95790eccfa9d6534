#pragma once
// The device and loop operations: Change Device Type, Change Address, copying a device, and
// moving, copying and clearing a loop's devices. The rules live in model/LoopOperations; here
// the user is asked and shown, and the navigator kept in step.

#include <cstdint>
#include <string>

class QAction;

namespace corvex {

class ItemWindow;
class ModelHost;
class TLoopRules;
class TNetwork;

class LoopCommands {
public:
    explicit LoopCommands(ItemWindow& window);

    // The selected loop's devices onto the empty loop the menu entry carries (its data).
    void MoveLoopDevices(QAction* entry);
    void CopyLoopDevices(QAction* entry);
    // Deletes every device of the selected loop after the user agreed.
    void ClearLoop();
    // Copies the selected device to the next free address, or to the address the user picks.
    void CopyDevice(bool nextFree);
    // Change Address of the selected device (or of the selected point's device).
    void ChangeAddress();
    // Change Device Type of the loop device of that key (the selected row's or node's).
    void ChangeDeviceType(const std::string& key);
    // The destination address page of the panel chooser over the free addresses of the
    // device's loop; -1 when there is none or on Cancel.
    int32_t PickFreeAddress(int32_t device);

private:
    TNetwork& network();
    void rebuildPanelOfLoop(int32_t loop, const std::string& reselect);
    void runLoopTransfer(QAction* entry,
                         bool (*transfer)(TNetwork&, TLoopRules&, ModelHost&, int32_t source, int32_t target));
    // Selects the node of the key, then puts the tables' cursors on the selected item.
    void reselectKey(const std::string& key);

    ItemWindow& m_window;
};

} // namespace corvex
