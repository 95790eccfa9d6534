// The main window's delete command and its device and loop operations: the menu items and
// handlers run DeleteCommands and LoopCommands (app/items), which ask, show and keep the
// navigator in step; the window gives them the site, the selection and its dialogs.

#include "app/shell/QrMainInternal.h"

#include "app/cecommands/CECommands.h"
#include "app/editing/EditCommands.h"
#include "app/items/AddCommands.h"
#include "app/items/AddItems.h"
#include "app/items/DeleteCommands.h"
#include "app/items/ItemWindow.h"
#include "app/items/LoopCommands.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "causeeffect/QrCETotal.h"
#include "editors/QrDevice.h"
#include "editors/QrEdit.h"
#include "model/LoopOperations.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"

#include <cstdio>

namespace corvex {

using namespace mainwindow;

namespace {

// The window as the delete command and the loop operations see it.
class MainItemWindow final : public ItemWindow {
public:
    // Every override forwards to the main window. The adapter holds only a reference, so it must
    // not be used after the window that keeps it in m_units is gone.
    explicit MainItemWindow(TfrmMain& window) : m_window(window) {}
    // Null while the window holds no network, so callers must check before using it.
    TNetwork* ItemNetwork() override { return m_window.Network.get(); }
    bool ItemProjectOpen() override { return m_window.Project().IsOpen(); }
    ModelHost& ItemModelHost() override { return m_window; }
    Navigator& ItemNavigator() override { return m_window.GetNavigator(); }
    NavigatorTree& ItemTree() override { return m_window.Tree(); }
    std::string ItemSelectedKey() override { return m_window.SelectedKey(); }
    std::string ItemCommandRowKey() override { return m_window.CommandRowKey(); }
    std::string ItemSelectedTreeKey() override { return m_window.SelectedTreeKey(); }
    // currentItemKeys fills both out-parameters from the tree's current item, and its result is
    // passed back unchanged.
    bool ItemCurrentNode(std::string& key, std::string& parentKey) override
    {
        return currentItemKeys(*m_window.TreeView, key, parentKey);
    }
    // Returns false and changes nothing when the key has no tree item. Otherwise the list
    // selection is cleared first, when asked, and then the tree's current item moves to the node.
    bool ItemSelectNode(const std::string& key, bool clearListSelection) override
    {
        QTreeWidgetItem* item = m_window.TreeItemOfKey(key);
        if (!item)
            return false;
        if (clearListSelection)
            m_window.ListView->clearSelection();
        m_window.TreeView->setCurrentItem(item);
        return true;
    }
    void ItemRefreshContentView() override { m_window.RefreshContentView(false); }
    void ItemSetModified() override { m_window.SetModified(true); }
    void ItemUpdateCommandState() override { m_window.UpdateCommandState(); }
    void ItemRebuildNavigator() override { m_window.RebuildNavigator(); }
    void ItemBuildAddToCEMenus() override { m_window.BuildAddToCEMenus(); }
    void ItemFillCESummary() override { m_window.CauseAndEffect().FillCESummary(); }
    void ItemShowMemoryError() override { m_window.ShowMemoryError(); }
    // Captions are refreshed after the renumbering so that they show the new loop numbers; in the
    // other order they would keep the old ones.
    void ItemRenumberLoops() override
    {
        m_window.Editing().RenumberNetworkLoops();
        m_window.Editing().RefreshLoopCaptions();
    }
    ItemAdder& ItemAdderOf() override { return m_window.Adds().Adder(); }
    WhereUsedCommand& ItemWhereUsed() override { return m_window.WhereUsed(); }
    // These three dereference the window's dialog pointers, so the dialogs must already exist when
    // a command asks for them.
    TfrmStrings& ItemUsageList() override { return *m_window.frmStrings; }
    TfrmSelNode& ItemPanelChooser() override { return *m_window.frmSelNode; }
    TfrmDevice& ItemDeviceDialog() override { return *m_window.frmDevice; }
    std::vector<std::string> ItemFreeLoopAddresses(int32_t loop) override { return m_window.Adds().FreeLoopAddresses(loop); }
    // Rewrites the open device editor's description after a move. For example, address 5 with a
    // first sub-address of 3 gives " at Address 005.03" after the template name: %.3d pads to at
    // least three digits and %.2d to at least two.
    void ItemDeviceMoved(int32_t device, int32_t address) override
    {
        TfrmEdit* frmEdit = &m_window.Editing().DeviceEditor();
        TDevice& devices = *m_window.Network->Nodes->Loops->Devices;
        // The device record is looked up only while the editor is showing. An empty result leaves
        // the label as it is.
        const std::optional<DeviceRef> record = frmEdit && frmEdit->IsShowing() ? devices.at(device) : std::nullopt;
        if (record) {
            const std::optional<SubDeviceRef> first = devices.SubDevices->at(record->GetFirstSubDevice());
            char text[48];
            // When the first sub-device record is not found, the sub-address prints as 00.
            // snprintf cuts the text to fit the 48-byte buffer.
            std::snprintf(text, sizeof text, " at Address %.3d.%.2d", address, first ? first->GetSubAddress() : 0);
            frmEdit->lblDescription->setText(storedToQString(GetDeviceTemplate(record->GetCatalogType()).Name + text));
        }
    }

private:
    TfrmMain& m_window;
};

} // namespace

// Built on first use and kept in m_units. Deletes() and LoopOperations() both wrap this one
// adapter, so they share it.
ItemWindow& TfrmMain::itemWindow()
{
    if (!m_units->itemWindow)
        m_units->itemWindow = std::make_shared<MainItemWindow>(*this);
    return *m_units->itemWindow;
}

// Built on first use and reused after that, so anything the commands keep between calls survives.
// itemWindow() runs first because the commands take a reference to the adapter.
DeleteCommands& TfrmMain::Deletes()
{
    if (!m_units->deletes)
        m_units->deletes = std::make_shared<DeleteCommands>(itemWindow());
    return *m_units->deletes;
}

// Built on first use over the same adapter as Deletes(), and reused on every later call.
LoopCommands& TfrmMain::LoopOperations()
{
    if (!m_units->loops)
        m_units->loops = std::make_shared<LoopCommands>(itemWindow());
    return *m_units->loops;
}

// mnuDeviceOperations and mnuPopTreeView must exist before this runs. If the device-operations
// action is not in the pop-up, Qt appends the loop menu at the end instead of placing it before
// that action.
void TfrmMain::connectDeleteHandlers()
{
    // The navigator's and the content list's pop-up items of these commands.
    mnuPopDelete = menuItem(pmnuList, "mnuPopDelete", actDelete->text(), actDelete, true);
    mnuLoopOperations = addControl(new QMenu(QStringLiteral("Loop Operations"), mnuPopTreeView), "mnuLoopOperations");
    mnuPopTreeView->insertMenu(mnuDeviceOperations->menuAction(), mnuLoopOperations);
    mnuMoveLoopto = addControl(mnuLoopOperations->addMenu(QStringLiteral("Move Loop Devices")), "mnuMoveLoopto");
    mnuCopyLoopDevices = addControl(mnuLoopOperations->addMenu(QStringLiteral("Copy Loop Devices")), "mnuCopyLoopDevices");
    mnuClearLoop = menuItem(mnuLoopOperations, "mnuClearLoop", QStringLiteral("Delete All Devices on Loop"));
    mnuDeviceOperations->addSeparator();
    mnuMoveDevice = menuItem(mnuDeviceOperations, "mnuMoveDevice", QStringLiteral("Change Address..."));
    mnuCopyDev = menuItem(mnuDeviceOperations, "mnuCopyDev", QStringLiteral("Copy Device..."));
    mnuCopyDeviceNextAddress =
        menuItem(mnuDeviceOperations, "mnuCopyDeviceNextAddress", QStringLiteral("Copy Device (Next Free Address)"));

    // Each triggered connection goes through Guarded, with the handler's name as its where label.
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actDelete, "TfrmMain::actDeleteExecute", [this] { actDeleteExecute(); });
    on(actChangeDevType, "TfrmMain::actChangeDevTypeExecute", [this] { actChangeDevTypeExecute(); });
    on(mnuClearLoop, "TfrmMain::mnuClearLoopClick", [this] { mnuClearLoopClick(); });
    on(mnuMoveDevice, "TfrmMain::mnuMoveDeviceClick", [this] { mnuMoveDeviceClick(); });
    on(mnuCopyDev, "TfrmMain::mnuCopyDevClick", [this] { mnuCopyDevClick(); });
    on(mnuCopyDeviceNextAddress, "TfrmMain::mnuCopyDeviceNextAddressClick", [this] { mnuCopyDeviceNextAddressClick(); });
    // The loop submenus are refilled each time the navigator's pop-up opens, so they follow the
    // node that is selected at that moment.
    connect(mnuPopTreeView, &QMenu::aboutToShow, this, Guarded("TfrmMain::mnuPopTreeViewPopup", [this] {
                mnuPopTreeViewPopup();
            }));
    // A submenu without entries says why when it is opened.
    connect(mnuMoveLoopto, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnuMoveLooptoClick", [this] { mnuMoveLooptoClick(); }));
    // Opening the copy submenu warns in the same way when it is empty.
    connect(mnuCopyLoopDevices, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnuCopyLoopDevicesClick", [this] { mnuCopyLoopDevicesClick(); }));
    // Choosing an entry passes the entry's QAction to the handler. Its data holds the target loop
    // record set in mnuPopTreeViewPopup.
    connect(mnuMoveLoopto, &QMenu::triggered, this,
            Guarded("TfrmMain::MoveLoopDevices", [this](QAction* entry) { MoveLoopDevices(entry); }));
    connect(mnuCopyLoopDevices, &QMenu::triggered, this,
            Guarded("TfrmMain::CopyLoopDevices", [this](QAction* entry) { CopyLoopDevices(entry); }));

    // The information list's delete buttons run the same DeleteCommands as the menu, through the
    // lazily built Deletes().
    TfrmStrings::DeleteActions actions;
    actions.RemoveDeviceFromAllCE = [this] { Deletes().RemoveDeviceFromAllCE(-1); };
    actions.DeleteSelectedDevice = [this] { Deletes().DeleteSelectedDevice(); };
    actions.DeleteSelectedIOModule = [this] { Deletes().DeleteSelectedIOModule(); };
    frmStrings->SetDeleteActions(std::move(actions));
    // The cause-and-effect summary deletes an entry by its key through the same delete commands.
    CauseAndEffect().SetSummaryDeleteCommand([this](const std::string& key) { Deletes().DeleteCEByKey(key); });
    // The device editor's move-device hook runs the same handler as "Change Address...".
    Editing().SetEditMoveDeviceCommand([this] { mnuMoveDeviceClick(); });
}

void TfrmMain::actDeleteExecute()
{
    // Nothing is deleted when reachOrSay reports that the selection cannot be acted on.
    if (!reachOrSay(SelectionCommand::Delete).CanAct)
        return;
    Deletes().DeleteSelectedItem();
}

// ---- Device and loop operations ----------------------------------------------------------------

// "Full Expand" and "Full Contract" are one pair of actions in the pop-up and in the Explore
// menu: each menu brings them in line with the selected node as it opens, or the menu bar
// would offer them as the last pop-up left them (greyed after a pop-up on a device).
void TfrmMain::SyncFullExpand()
{
    // selectedNode is null when the tree has no current item or the item has no navigator node.
    // Both actions are enabled only when the node has children.
    const NavigatorNode* selectedNode = m_treeView->NodeOf(TreeView->currentItem());
    const bool children = selectedNode && !selectedNode->Children.empty();
    actFullExpand->setEnabled(children);
    actFullContract->setEnabled(children);
    // Greyed, each says why: nothing selected, or nothing below the item selected.
    for (QAction* action : {actFullExpand, actFullContract}) {
        const QString caption = mainwindow::captionInReason(action);
        const std::string name = qStringToStored(caption);
        QString why;
        if (!selectedNode)
            why = storedToQString(WhyGreyedBySelection(name, SelectedTreeKey(), m_tree.NodeCount() > 0));
        else if (!children)
            why = caption + QStringLiteral(": the item selected has nothing below it. Select an item with "
                                                  "items below it in the navigator");
        // The stored selection reason and the shown reason are cleared before the new reason is
        // set, so nothing from an earlier opening lingers. When why is empty, the action ends with
        // no reason.
        action->setProperty("corvexSelectionWhy", QVariant());
        mainwindow::showWhyGreyed(action, {});
        mainwindow::showWhyGreyed(action, why);
    }
}

void TfrmMain::mnuPopTreeViewPopup()
{
    // Both submenus are emptied before any early return below. A selection that offers no loops
    // then leaves them empty, and their aboutToShow handlers give the warning.
    mnuMoveLoopto->clear();
    mnuCopyLoopDevices->clear();
    QTreeWidgetItem* selected = TreeView->currentItem();
    SyncFullExpand();
    // The loops the selection's items may go to, as its kind names them.
    const std::string key = keyOf(selected);
    // Only kinds whose operations provide CopyMoveLoops fill the submenus; any other kind returns
    // below.
    const KindOperations* operations = OperationsOf(ItemKeyLetter(key), KeySource::Navigator);
    const int64_t loop = ItemKeyRecord(key);
    // The record is checked against the int32 range before the casts, and a negative record means
    // the key names none.
    if (!Network || !operations || !operations->CopyMoveLoops || loop < 0 || loop > INT32_MAX)
        return;
    const std::vector<LoopTarget> targets = operations->CopyMoveLoops(*Network, static_cast<int32_t>(loop));
    const std::optional<LoopRecord> record = Network->Nodes->Loops->at(static_cast<int32_t>(loop));
    // The panel is the selected loop's node number, or -1 when the loop record is not found. It is
    // stored on each entry as HelpContext.
    const int32_t panel = record ? record->GetNodeNumber() : -1;
    // Both menus get the same entries in the same order. A target with Loop 4 and Number 2, for
    // example, shows "Loop 2" and carries 4 as its data.
    for (QMenu* menu : {mnuMoveLoopto, mnuCopyLoopDevices})
        for (const LoopTarget& target : targets) {
            QAction* entry = menu->addAction(QStringLiteral("Loop %1").arg(target.Number));
            entry->setData(target.Loop);
            entry->setProperty("HelpContext", panel);
            entry->setIcon(m_images.image(32));
        }
}

// Runs as the submenu opens. It only warns, and only when the pop-up left the submenu without
// entries.
void TfrmMain::mnuMoveLooptoClick()
{
    if (mnuMoveLoopto->isEmpty())
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no empty Loops available"));
}

void TfrmMain::mnuCopyLoopDevicesClick()
{
    if (mnuCopyLoopDevices->isEmpty())
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no empty Loops available"));
}

// The chosen entry goes to LoopCommands unchanged, so it can read the target loop from the entry's
// data.
void TfrmMain::MoveLoopDevices(QAction* entry)
{
    LoopOperations().MoveSelectedTo(entry);
}

void TfrmMain::CopyLoopDevices(QAction* entry)
{
    LoopOperations().CopySelectedTo(entry);
}

void TfrmMain::mnuClearLoopClick()
{
    LoopOperations().ClearSelected();
}

// false is the plain copy. The "Next Free Address" item passes true.
void TfrmMain::mnuCopyDevClick()
{
    LoopOperations().CopySelected(false);
}

void TfrmMain::mnuCopyDeviceNextAddressClick()
{
    LoopOperations().CopySelected(true);
}

void TfrmMain::mnuMoveDeviceClick()
{
    LoopOperations().MoveSelected();
}

void TfrmMain::actChangeDevTypeExecute()
{
    // The key that reachOrSay resolved is the one handed on, not a fresh read of the selection.
    const CommandReach reach = reachOrSay(SelectionCommand::ChangeDeviceType);
    if (reach.CanAct)
        LoopOperations().ChangeDeviceType(reach.Key);
}

} // namespace corvex
