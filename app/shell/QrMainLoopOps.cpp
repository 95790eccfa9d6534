// The main window's device and loop operations: Change Device Type, Change Address, copying a
// device, moving, copying and clearing a loop's devices, and the loop caption padding. The
// rules live in model/LoopOperations; this file asks, shows and keeps the navigator in step.

#include "app/shell/QrMain.h"

#include "app/navigator/ItemKey.h"
#include "editors/QrDevice.h"
#include "editors/QrEdit.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "widgets/PromptService.h"
#include "widgets/QrSelNode.h"
#include "widgets/ShowModal.h"
#include "app/shell/QrMainInternal.h"

#include <cstdio>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr int LoopTargetRole = Qt::UserRole;
constexpr int PanelTargetRole = Qt::UserRole + 1;

// "%.3d" pads to three digits: address 7 gives "Address - 007". PickFreeAddress reads the number
// back from the last space-separated word.
std::string addressRow(int32_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "Address - %.3d", address);
    return text;
}

} // namespace

std::string TfrmMain::PadLoopCaption(const std::string& caption)
{
    if (!Network || !Network->Nodes)
        return caption;
    TNetNode& nodes = *Network->Nodes;
    // The padding depends on how many loops the open node has and on the first loop's number, read
    // from the node buffer.
    return corvex::PadLoopCaption(caption, nodes.GetLoopCount(), nodes.Buffer().getInt16(NodeField::FirstLoopNumber));
}

// Removes the whole panel node that owns the loop and adds it again from the model, so that every
// loop under it shows its devices as they are now. The old nodes are gone afterwards, so the
// selection is restored by key and the list refilled.
void TfrmMain::rebuildPanelOfLoop(int32_t loop, const std::string& reselect)
{
    NavigatorNode* loopNode = m_tree.FindByKey(MakeItemKey('C', loop));
    if (loopNode && loopNode->Parent) {
        NavigatorNode* panelNode = loopNode->Parent;
        NavigatorNode* owner = panelNode->Parent;
        const std::string panelKey = panelNode->Key;
        const int64_t panel = panelNode->Record();
        m_tree.RemoveChildByKey(owner, panelKey);
        // A record that does not fit int32 leaves the panel node removed and not added again.
        if (panel >= 0 && panel <= INT32_MAX)
            m_navigator->AddPanelNode(owner, static_cast<int32_t>(panel));
        m_tree.Sort();
    }
    reselectKey(reselect);
    RefreshContentView(false);
}

// ---- Loop operations ---------------------------------------------------------------------------

void TfrmMain::mnuPopTreeViewPopup()
{
    // Both submenus are emptied at every pop-up. They are filled again only when the selected node
    // is a loop, so stale targets never remain.
    mnuMoveLoopto->clear();
    mnuCopyLoopDevices->clear();
    QTreeWidgetItem* selected = TreeView->currentItem();
    const NavigatorNode* selectedNode = nodeOf(selected);
    // Full expand and contract are offered only for a node that already has child nodes.
    const bool children = selectedNode && !selectedNode->Children.empty();
    actFullExpand->setEnabled(children);
    actFullContract->setEnabled(children);
    const std::string key = keyOf(selected);
    if (!Network || ItemKeyLetter(key) != 'C')
        return;
    const int64_t loop = ItemKeyRecord(key);
    if (loop < 0 || loop > INT32_MAX)
        return;
    const std::vector<LoopTarget> targets = EmptyLoopTargets(*Network, static_cast<int32_t>(loop));
    // The owning panel's number goes on each entry as its help context, or -1 when the loop record
    // cannot be read.
    const int32_t panel = Network->Nodes->Loops->Read(static_cast<int32_t>(loop)) ? Network->Nodes->Loops->GetNodeNumber() : -1;
    for (QMenu* menu : {mnuMoveLoopto, mnuCopyLoopDevices})
        for (const LoopTarget& target : targets) {
            QAction* entry = menu->addAction(QStringLiteral("Loop %1").arg(target.Number));
            // The entry's data carries the target loop's record; runLoopTransfer reads it back
            // with data().toInt().
            entry->setData(target.Loop);
            entry->setProperty("HelpContext", panel);
            entry->setIcon(m_images.image(32));
        }
    SelectItemRecord(*Network, m_selectedKey);
}

void TfrmMain::mnuMoveLooptoClick()
{
    // These handlers only warn about an empty submenu. The transfer itself runs from
    // MoveLoopDevices or CopyLoopDevices with the chosen entry.
    if (mnuMoveLoopto->isEmpty())
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no empty Loops available"));
}

void TfrmMain::mnuCopyLoopDevicesClick()
{
    if (mnuCopyLoopDevices->isEmpty())
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no empty Loops available"));
}

void TfrmMain::MoveLoopDevices(QAction* entry)
{
    // Moving and copying share one path and differ only in the model function passed.
    runLoopTransfer(entry, corvex::MoveLoopDevices);
}

void TfrmMain::CopyLoopDevices(QAction* entry)
{
    runLoopTransfer(entry, corvex::CopyLoopDevices);
}

void TfrmMain::runLoopTransfer(QAction* entry,
                               bool (*transfer)(TNetwork&, TLoopRules&, ModelHost&, int32_t source, int32_t target))
{
    // The key is copied before the transfer so that rebuildPanelOfLoop can select the same loop
    // again.
    const std::string key = m_selectedKey;
    if (!entry || !Network || ItemKeyLetter(key) != 'C')
        return;
    const auto source = static_cast<int32_t>(ItemKeyRecord(key));
    const int32_t target = entry->data().toInt();
    TLoopRules rules(*Network->Nodes, *this);
    // A transfer that returns false leaves the project unmarked and the tree as it was.
    if (!transfer(*Network, rules, *this, source, target))
        return;
    SetModified(true);
    rebuildPanelOfLoop(source, key);
}

void TfrmMain::mnuClearLoopClick()
{
    const std::string key = m_selectedKey;
    if (!Network || ItemKeyLetter(key) != 'C')
        return;
    const int64_t loop = ItemKeyRecord(key);
    if (loop < 0 || loop > INT32_MAX)
        return;
    TDevice& devices = *Network->Nodes->Loops->Devices;
    // A loop without devices returns before the confirmation is asked.
    if (!devices.FindFirst(static_cast<int32_t>(loop)))
        return;
    if (!ConfirmStored("Are you sure you want to Delete All the devices on this Loop?"))
        return;
    TLoopRules rules(*Network->Nodes, *this);
    if (!ClearLoop(*Network, rules, *this, static_cast<int32_t>(loop)))
        return;
    SetModified(true);
    rebuildPanelOfLoop(static_cast<int32_t>(loop), key);
}

// ---- Device operations -------------------------------------------------------------------------

int32_t TfrmMain::PickFreeAddress(int32_t device)
{
    // Returns -1 on every failure: device unreadable, no free address, dialog cancelled, or an
    // unparsable row. Callers treat any value of 0 or less as no choice.
    TDevice& devices = *Network->Nodes->Loops->Devices;
    if (!devices.Read(device))
        return -1;
    const std::vector<int32_t> addresses = PickableAddresses(*Network, devices.GetLoopRecord(), device);
    if (addresses.empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("There are Not enough free Sub Addresses on this Loop"));
        return -1;
    }
    QStringList rows;
    for (const int32_t address : addresses)
        rows << QString::fromStdString(addressRow(address));
    frmSelNode->FillAddresses(rows);
    const bool chosen = ShowModal(*frmSelNode) == QDialog::Accepted;
    // The device is read again so that the table's current record is this device when the method
    // returns, whether or not an address was chosen.
    devices.Read(device);
    if (!chosen)
        return -1;
    const QString row = frmSelNode->SelectedAddress();
    bool ok = false;
    // Takes the last space-separated word of the row: "Address - 007" gives "007", which parses to
    // 7.
    const int value = row.section(QLatin1Char(' '), -1).toInt(&ok);
    return ok ? value : -1;
}

void TfrmMain::CopyDevice(bool nextFree)
{
    const std::string key = m_selectedKey;
    if (!Network || ItemKeyLetter(key) != 'D')
        return;
    const int64_t id = ItemKeyRecord(key);
    TDevice& devices = *Network->Nodes->Loops->Devices;
    if (id < 0 || id > INT32_MAX || !devices.Read(static_cast<int32_t>(id)))
        return;
    const auto device = static_cast<int32_t>(id);
    // A base sounder is refused before any address is looked for.
    if (IsBaseSounder(devices.GetCatalogType())) {
        Prompts().message(MessageKind::Error, QStringLiteral("Can not add Base Sounder."));
        return;
    }
    const int32_t loop = devices.GetLoopRecord();
    // Either 0 or -1 from the address source stops the copy.
    const int32_t target = nextFree ? NextFreeCopyAddress(*Network, device) : PickFreeAddress(device);
    if (target <= 0)
        return;
    TLoopRules rules(*Network->Nodes, *this);
    const int32_t copy = corvex::CopyDevice(*Network, rules, *this, device, target);
    if (copy < 0)
        return;
    SetModified(true);
    // The copy gets a node only under a loop whose children are already made. A loop still folded
    // shows the copy when it is filled.
    if (NavigatorNode* loopNode = m_tree.FindByKey(MakeItemKey('C', loop)); loopNode && !loopNode->Children.empty())
        m_navigator->AddDeviceNode(loopNode, copy);
    m_tree.Sort();
    reselectKey(key);
    RefreshContentView(false);
}

void TfrmMain::mnuMoveDeviceClick()
{
    if (!Network)
        return;
    std::string key = m_selectedKey;
    TDevice& devices = *Network->Nodes->Loops->Devices;
    int64_t id = ItemKeyRecord(key);
    // A sub-address stands for its device. The key is rewritten to the device's 'D' key so that
    // the tree lookup below finds the device's node.
    if (ItemKeyLetter(key) == 'E') {
        // From a sub-address (the device editor on a point): its device.
        if (id < 0 || id > INT32_MAX || !devices.SubDevices->Read(static_cast<int32_t>(id)))
            return;
        id = devices.SubDevices->GetDeviceIndex();
        key = MakeItemKey('D', id);
    } else if (ItemKeyLetter(key) != 'D') {
        return;
    }
    if (id < 0 || id > INT32_MAX)
        return;
    const auto device = static_cast<int32_t>(id);
    if (!CanChangeAddress(*Network, *this, device))
        return;
    const int32_t address = PickFreeAddress(device);
    // Nothing changes unless an address above 0 was picked and the model accepted the move.
    if (address <= 0 || !ChangeDeviceAddress(*Network, *this, device, address))
        return;
    // The node is built again: its caption, and its base sounder's, follow the new address.
    if (NavigatorNode* node = m_tree.FindByKey(key)) {
        NavigatorNode* parent = node->Parent;
        m_tree.RemoveChildByKey(parent, key);
        m_navigator->AddDeviceNode(parent, device);
    }
    m_tree.Sort();
    SetModified(true);
    reselectKey(m_selectedKey);
    RefreshContentView(false);
    // When the edit window is showing, its description follows the new address. For example,
    // address 12 with sub-address 3 gives " at Address 012.03". The sub-address shows 0 when the
    // first sub-device cannot be read.
    if (frmEdit && frmEdit->IsShowing() && devices.Read(device)) {
        char text[48];
        std::snprintf(text, sizeof text, " at Address %.3d.%.2d", address,
                      devices.SubDevices->Read(devices.GetFirstSubDevice()) ? devices.SubDevices->GetSubAddress() : 0);
        frmEdit->lblDescription->setText(storedToQString(GetDeviceTemplate(devices.GetCatalogType()).Name + text));
    }
}

void TfrmMain::actChangeDevTypeExecute()
{
    if (!Network || !m_project->IsOpen())
        return;
    // The row a command acts on comes first: a list row while the list has the focus, else the
    // navigator item.
    std::string key = SelectedListKey();
    if (key.empty())
        key = SelectedTreeKey();
    if (ItemKeyLetter(key) != 'D')
        return;
    const int64_t id = ItemKeyRecord(key);
    if (id < 0 || id > INT32_MAX)
        return;
    const auto device = static_cast<int32_t>(id);
    if (CheckChangeDeviceType(*Network, *this, device) != ChangeTypeStart::Proceed)
        return;
    TNetNode& nodes = *Network->Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    if (!devices.Read(device))
        return;
    const int32_t loop = devices.GetLoopRecord();
    // The loop and then its node are read, so that IsVireoPanel and GetProtocol describe the panel
    // the device is on.
    if (!nodes.Loops->Read(loop) || !nodes.Read(nodes.Loops->GetNodeNumber()))
        return;
    const bool secondType = nodes.IsVireoPanel();
    frmDevice->SetProjectKind(m_lite, secondType);
    frmDevice->SetAddMode(false);
    frmDevice->SetLocationList(Network->RecentTexts);
    frmDevice->SetAddressList(FreeLoopAddresses(loop));
    frmDevice->SetProtocol(nodes.GetProtocol());
    // The device is read again just before LoadDevice, so that the editor is filled from this
    // device's record after the reads above.
    devices.Read(device);
    frmDevice->LoadDevice(devices);
    if (ShowModal(*frmDevice) != QDialog::Accepted)
        return;
    TLoopRules rules(nodes, *this);
    bool modified = false;
    const bool changed = ApplyDeviceTypeChange(*Network, rules, *this, device, frmDevice->GetSelectedDeviceType(),
                                               frmDevice->GetZone(), frmDevice->GetLocationText(), modified);
    // The tree is rebuilt only when the change was applied and the model reports a modification; a
    // change to the same type ends here.
    if (!changed || !modified)
        return;
    SetModified(true);
    // The device node is built again because its caption follows its type.
    if (NavigatorNode* node = m_tree.FindByKey(key)) {
        NavigatorNode* parent = node->Parent;
        m_tree.RemoveChildByKey(parent, key);
        m_navigator->AddDeviceNode(parent, device);
    }
    m_tree.Sort();
    reselectKey(m_selectedKey);
    RefreshContentView(false);
}

} // namespace corvex
