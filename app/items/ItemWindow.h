#pragma once
// What the delete command and the device and loop operations need of the window that runs
// them: the open site, the navigator, the selection, the views to keep in step and the
// dialogs they show.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class ItemAdder;
class ModelHost;
class Navigator;
class NavigatorTree;
class TNetwork;
class TfrmDevice;
class TfrmSelNode;
class TfrmStrings;
class WhereUsedCommand;

class ItemWindow {
public:
    virtual ~ItemWindow() = default;
    // The open project's network; nullptr when there is none.
    virtual TNetwork* ItemNetwork() = 0;
    virtual bool ItemProjectOpen() = 0;
    // The messages and questions of the model's rules.
    virtual ModelHost& ItemModelHost() = 0;
    virtual Navigator& ItemNavigator() = 0;
    virtual NavigatorTree& ItemTree() = 0;

    // The selected navigator key, the selected content-list row's key (empty when none) and
    // the selected node's key.
    virtual std::string ItemSelectedKey() = 0;
    // The content list's row a command acts on (the list has the focus); empty: the node's.
    virtual std::string ItemCommandRowKey() = 0;
    virtual std::string ItemSelectedTreeKey() = 0;
    // The keys of the tree view's current node and of its parent (empty at the top level);
    // false when no node is current.
    virtual bool ItemCurrentNode(std::string& key, std::string& parentKey) = 0;
    // Selects the navigator node of the key (its selection handler runs), clearing the
    // content list's selection first when asked; false, and nothing done, when no node has it.
    virtual bool ItemSelectNode(const std::string& key, bool clearListSelection = false) = 0;

    // The views and the project state kept in step.
    virtual void ItemRefreshContentView() = 0;
    virtual void ItemSetModified() = 0;
    virtual void ItemUpdateCommandState() = 0;
    virtual void ItemRebuildNavigator() = 0;
    virtual void ItemBuildAddToCEMenus() = 0;
    virtual void ItemFillCESummary() = 0;
    virtual void ItemShowMemoryError() = 0;
    // After a panel went: the loops numbered again and their nodes captioned.
    virtual void ItemRenumberLoops() = 0;

    // The add rules (their placed base sounders), the where-used command and the dialogs.
    virtual ItemAdder& ItemAdderOf() = 0;
    virtual WhereUsedCommand& ItemWhereUsed() = 0;
    virtual TfrmStrings& ItemUsageList() = 0;
    virtual TfrmSelNode& ItemPanelChooser() = 0;
    virtual TfrmDevice& ItemDeviceDialog() = 0;
    virtual std::vector<std::string> ItemFreeLoopAddresses(int32_t loop) = 0;
    // A device's address changed: the device editor, when it shows, says the new address.
    virtual void ItemDeviceMoved(int32_t device, int32_t address) = 0;
};

} // namespace corvex
