#pragma once
// The device and loop operations: Change Device Type, Change Address, copying a device, and
// moving, copying and clearing a loop's devices. The rules live in model/LoopOperations; here
// the user is asked and shown, and the navigator kept in step.

#include <cstdint>
#include <optional>
#include <string>

#include "app/navigator/KindContext.h"

class QAction;

namespace corvex {

class ItemWindow;
class ModelHost;
class TLoopRules;
class TNetwork;
struct KindOperations;

// The menu commands act on the selection through its kind's Copy, Move and ClearDevices
// (KindOperations.h), which come back to this class's pieces of work.
class LoopCommands : public LoopDeviceContext {
public:
    explicit LoopCommands(ItemWindow& window);
    LoopCommands(const LoopCommands&) = delete;
    LoopCommands& operator=(const LoopCommands&) = delete;
    virtual ~LoopCommands() = default;

    // The selection's items moved or copied onto the loop the menu entry carries (its data):
    // a loop's devices onto an empty loop.
    void MoveSelectedTo(QAction* entry);
    void CopySelectedTo(QAction* entry);
    // The selection's items all deleted after the user agreed (a loop's devices).
    void ClearSelected();
    // The selection copied within its loop: to the next free address, or to the one the user
    // picks (a device).
    void CopySelected(bool nextFree);
    // The selection moved within its loop (Change Address of a device, or of a point's device).
    void MoveSelected();
    // Change Device Type of the loop device of that key (the selected row's or node's).
    void ChangeDeviceType(const std::string& key);
    // The destination address page of the panel chooser over the free addresses of the
    // device's loop; -1 when there is none or on Cancel.
    int32_t PickFreeAddress(int32_t device);

    // The pieces of work the kinds' operations come to.
    void CopyDevice(int32_t device, bool nextFreeAddress) override;
    void ChangeAddress(int32_t device) override;
    void MoveLoopDevices(int32_t loop, int32_t target) override;
    void CopyLoopDevices(int32_t loop, int32_t target) override;
    void ClearLoop(int32_t loop) override;

private:
    // The selection's record and its kind's operations; no value when the key names no record
    // or its kind has no operations.
    struct Selection {
        const KindOperations* Operations;
        int32_t Record;
    };
    std::optional<Selection> selection();
    TNetwork& network();
    void rebuildPanelOfLoop(int32_t loop, const std::string& reselect);
    void runLoopTransfer(int32_t source, int32_t target,
                         bool (*transfer)(TNetwork&, TLoopRules&, ModelHost&, int32_t source, int32_t target));
    // Selects the node of the key (the navigator's own selection, which the commands read).
    void reselectKey(const std::string& key);

    ItemWindow& m_window;
};

} // namespace corvex
