// The device and loop operations: Change Device Type, Change Address, copying a device, and
// moving, copying and clearing a loop's devices.

#include "app/items/LoopCommands.h"

#include "app/items/ItemWindow.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "editors/QrDevice.h"
#include "model/LoopView.h"
#include "platform/StoredText.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "widgets/PromptService.h"
#include "widgets/QrSelNode.h"
#include "widgets/ShowModal.h"

#include <QAction>

#include <cstdio>

namespace corvex {

namespace {

constexpr int LoopTargetRole = Qt::UserRole;
constexpr int PanelTargetRole = Qt::UserRole + 1;

// Formats one row of the address chooser; %.3d pads to three digits, so address 7 becomes "Address
// - 007", and PickFreeAddress reads the number back from the row's last word.
std::string addressRow(int32_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "Address - %.3d", address);
    return text;
}

} // namespace

LoopCommands::LoopCommands(ItemWindow& window) : m_window(window) {}

// Dereferences the window's network without a check, so it may only be called while a network is
// open; selection() and ChangeDeviceType test ItemNetwork() for that.
TNetwork& LoopCommands::network()
{
    return *m_window.ItemNetwork();
}

// The result of ItemSelectNode is ignored: when no node has the key, the selection stays as it was
// and the caller goes on.
void LoopCommands::reselectKey(const std::string& key)
{
    m_window.ItemSelectNode(key);
}

// Rebuilds the whole panel node that holds the loop, so that every loop and device caption under
// it is built again from the model; when the loop has no node or no parent, only the reselection
// and the content refresh happen.
void LoopCommands::rebuildPanelOfLoop(int32_t loop, const std::string& reselect)
{
    NavigatorNode* loopNode = m_window.ItemTree().FindByKey(MakeItemKey(KindLetter::Loop, loop));
    if (loopNode && loopNode->Parent) {
        NavigatorNode* panelNode = loopNode->Parent;
        NavigatorNode* owner = panelNode->Parent;
        // The key and record are copied out before RemoveChildByKey, since the panel node they
        // come from is the one being removed.
        const std::string panelKey = panelNode->Key;
        const int64_t panel = panelNode->Record();
        m_window.ItemTree().RemoveChildByKey(owner, panelKey);
        // AddPanelNode takes an int32_t record, so a record outside 0..INT32_MAX leaves the panel
        // removed and not added back.
        if (panel >= 0 && panel <= INT32_MAX)
            m_window.ItemNavigator().AddPanelNode(owner, static_cast<int32_t>(panel));
        m_window.ItemTree().Sort();
    }
    reselectKey(reselect);
    m_window.ItemRefreshContentView();
}

std::optional<LoopCommands::Selection> LoopCommands::selection()
{
    // The kind comes from the key's letter and the record from its number; there is no selection
    // when no network is open, the kind has no navigator operations, or the record does not fit an
    // int32_t.
    const std::string key = m_window.ItemSelectedKey();
    const KindOperations* operations = OperationsOf(ItemKeyLetter(key), KeySource::Navigator);
    const int64_t id = ItemKeyRecord(key);
    if (!m_window.ItemNetwork() || !operations || id < 0 || id > INT32_MAX)
        return std::nullopt;
    return Selection{operations, static_cast<int32_t>(id)};
}

void LoopCommands::MoveSelectedTo(QAction* entry)
{
    const std::optional<Selection> selected = selection();
    // The menu entry's data is the target loop number. Only kinds that define Move act, and their
    // Move calls back into this object's LoopDeviceContext methods.
    if (entry && selected && selected->Operations->Move)
        selected->Operations->Move(*this, network(), selected->Record, {.Loop = entry->data().toInt()});
}

void LoopCommands::CopySelectedTo(QAction* entry)
{
    const std::optional<Selection> selected = selection();
    if (entry && selected && selected->Operations->Copy)
        selected->Operations->Copy(*this, network(), selected->Record, {.Loop = entry->data().toInt()});
}

void LoopCommands::ClearSelected()
{
    const std::optional<Selection> selected = selection();
    if (selected && selected->Operations->ClearDevices)
        selected->Operations->ClearDevices(*this, selected->Record);
}

void LoopCommands::CopySelected(bool nextFree)
{
    const std::optional<Selection> selected = selection();
    // nextFree picks between NextFreeCopyAddress and the user's choice in PickFreeAddress, inside
    // CopyDevice.
    if (selected && selected->Operations->Copy)
        selected->Operations->Copy(*this, network(), selected->Record, {.NextFreeAddress = nextFree});
}

void LoopCommands::MoveSelected()
{
    const std::optional<Selection> selected = selection();
    if (selected && selected->Operations->Move)
        selected->Operations->Move(*this, network(), selected->Record, {});
}

void LoopCommands::MoveLoopDevices(int32_t loop, int32_t target)
{
    runLoopTransfer(loop, target, corvex::MoveLoopDevices);
}

void LoopCommands::CopyLoopDevices(int32_t loop, int32_t target)
{
    runLoopTransfer(loop, target, corvex::CopyLoopDevices);
}

// Shared by move and copy: the model function does the work and reports success; on false nothing
// is marked modified and the tree is left untouched. Only the source loop's panel is rebuilt, with
// the current selection key reselected.
void LoopCommands::runLoopTransfer(int32_t source, int32_t target,
                               bool (*transfer)(TNetwork&, TLoopRules&, ModelHost&, int32_t source, int32_t target))
{
    TLoopRules rules(*network().Nodes, m_window.ItemModelHost());
    if (!transfer(network(), rules, m_window.ItemModelHost(), source, target))
        return;
    m_window.ItemSetModified();
    rebuildPanelOfLoop(source, m_window.ItemSelectedKey());
}

void LoopCommands::ClearLoop(int32_t loop)
{
    // An empty loop returns before the confirmation, so the user is never asked to clear nothing.
    if (network().Nodes->Loops->Devices->LoopDevices(loop).empty())
        return;
    if (!ConfirmStored("Are you sure you want to Delete All the devices on this Loop?"))
        return;
    // The selected key is taken before the clear so the same node can be reselected once the panel
    // is rebuilt.
    const std::string key = m_window.ItemSelectedKey();
    TLoopRules rules(*network().Nodes, m_window.ItemModelHost());
    if (!corvex::ClearLoop(network(), rules, m_window.ItemModelHost(), loop))
        return;
    m_window.ItemSetModified();
    rebuildPanelOfLoop(loop, key);
}

// ---- Device operations -------------------------------------------------------------------------

int32_t LoopCommands::PickFreeAddress(int32_t device)
{
    // Returns -1 when the device has no record, when its loop has no pickable address (after an
    // error message), on Cancel, or when the chosen row does not end in a number.
    const std::optional<DeviceRef> record = network().Nodes->Loops->Devices->at(device);
    if (!record)
        return -1;
    const std::vector<int32_t> addresses = PickableAddresses(network(), record->GetLoopRecord(), device);
    if (addresses.empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("There are Not enough free Sub Addresses on this Loop"));
        return -1;
    }
    QStringList rows;
    for (const int32_t address : addresses)
        rows << QString::fromStdString(addressRow(address));
    const std::optional<std::string> path = ShowItemPath(network(), MakeItemKey(KindLetter::Device, device));
    m_window.ItemPanelChooser().FillAddresses(rows, path ? storedToQString(*path) : QString());
    const bool chosen = ShowModal(m_window.ItemPanelChooser()) == QDialog::Accepted;
    if (!chosen)
        return -1;
    const QString row = m_window.ItemPanelChooser().SelectedAddress();
    bool ok = false;
    // The last space-separated section is the padded number: "Address - 012" gives "012", which
    // toInt reads as 12.
    const int value = row.section(QLatin1Char(' '), -1).toInt(&ok);
    return ok ? value : -1;
}

void LoopCommands::CopyDevice(int32_t device, bool nextFree)
{
    const std::string key = m_window.ItemSelectedKey();
    TDevice& devices = *network().Nodes->Loops->Devices;
    const std::optional<DeviceRecord> record = CopyOf(devices.at(device));
    if (!record)
        return;
    // Base sounders are refused before any address is looked for.
    if (IsBaseSounder(record->GetCatalogType())) {
        Prompts().message(MessageKind::Error, QStringLiteral("Can not add Base Sounder."));
        return;
    }
    const int32_t loop = record->GetLoopRecord();
    const int32_t target = nextFree ? NextFreeCopyAddress(network(), device) : PickFreeAddress(device);
    // Both a -1 from the chooser and an address of 0 end the copy here.
    if (target <= 0)
        return;
    TLoopRules rules(*network().Nodes, m_window.ItemModelHost());
    const int32_t copy = corvex::CopyDevice(network(), rules, m_window.ItemModelHost(), device, target);
    if (copy < 0)
        return;
    m_window.ItemSetModified();
    // The copy's node is added only when the loop node already has children; a loop node with none
    // is left as it is.
    if (NavigatorNode* loopNode = m_window.ItemTree().FindByKey(MakeItemKey(KindLetter::Loop, loop)); loopNode && !loopNode->Children.empty())
        m_window.ItemNavigator().AddDeviceNode(loopNode, copy);
    m_window.ItemTree().Sort();
    reselectKey(key);
    m_window.ItemRefreshContentView();
}

void LoopCommands::ChangeAddress(int32_t device)
{
    const std::string key = MakeItemKey(KindLetter::Device, device);
    // When the model refuses the change, no chooser is shown.
    if (!CanChangeAddress(network(), m_window.ItemModelHost(), device))
        return;
    const int32_t address = PickFreeAddress(device);
    if (address <= 0 || !ChangeDeviceAddress(network(), m_window.ItemModelHost(), device, address))
        return;
    // The node is built again: its caption, and its base sounder's, follow the new address.
    if (NavigatorNode* node = m_window.ItemTree().FindByKey(key)) {
        NavigatorNode* parent = node->Parent;
        m_window.ItemTree().RemoveChildByKey(parent, key);
        m_window.ItemNavigator().AddDeviceNode(parent, device);
    }
    m_window.ItemTree().Sort();
    m_window.ItemSetModified();
    // Selecting the current key again runs its selection handler, so the views read the rebuilt
    // node.
    reselectKey(m_window.ItemSelectedKey());
    m_window.ItemRefreshContentView();
    // Called last, after the model and the tree both hold the new address.
    m_window.ItemDeviceMoved(device, address);
}

void LoopCommands::ChangeDeviceType(const std::string& key)
{
    // The caller found the device in the selection (and said so when there was none).
    if (!m_window.ItemNetwork() || !m_window.ItemProjectOpen() || !IsLoopDeviceKey(key))
        return;
    const int64_t id = ItemKeyRecord(key);
    // A record outside 0..INT32_MAX cannot name a device, so it ends the command silently.
    if (id < 0 || id > INT32_MAX)
        return;
    const auto device = static_cast<int32_t>(id);
    // Any result other than Proceed stops here, before the dialog is filled.
    if (CheckChangeDeviceType(network(), m_window.ItemModelHost(), device) != ChangeTypeStart::Proceed)
        return;
    TNetNode& nodes = *network().Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    const std::optional<DeviceRef> record = devices.at(device);
    if (!record)
        return;
    const int32_t loop = record->GetLoopRecord();
    const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
    // The panel is found from the device's loop record and the loop's node number; a missing loop
    // or identity ends the command.
    const std::optional<NodeIdentityRecord> panel = loopRecord ? nodes.IdentityAt(loopRecord->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return;
    const bool vireo = panel->IsVireoPanel();
    TfrmDevice& dialog = m_window.ItemDeviceDialog();
    // The panel's Vireo flag and protocol go to the dialog with the project kind, so it can offer
    // the device types that fit the panel.
    dialog.SetProjectKind(network().Kind(), vireo);
    dialog.SetAddMode(false);
    dialog.SetLocationList(network().RecentTexts);
    // The address list holds the loop's free addresses, taken from the window.
    dialog.SetAddressList(m_window.ItemFreeLoopAddresses(loop));
    dialog.SetProtocol(panel->GetProtocol());
    dialog.LoadDevice(devices, device);
    // The dialog names the device it changes.
    if (const std::optional<std::string> path = ShowItemPath(network(), key))
        dialog.SetSubject(storedToQString(*path));
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    TLoopRules rules(nodes, m_window.ItemModelHost());
    bool modified = false;
    const bool changed =
        ApplyDeviceTypeChange(network(), rules, m_window.ItemModelHost(), device, dialog.GetSelectedDeviceType(),
                              dialog.GetZone(), dialog.GetLocationText(), modified);
    // The tree and views are updated only when the change applied and reported the model as
    // modified.
    if (!changed || !modified)
        return;
    m_window.ItemSetModified();
    if (NavigatorNode* node = m_window.ItemTree().FindByKey(key)) {
        NavigatorNode* parent = node->Parent;
        m_window.ItemTree().RemoveChildByKey(parent, key);
        m_window.ItemNavigator().AddDeviceNode(parent, device);
    }
    m_window.ItemTree().Sort();
    reselectKey(m_window.ItemSelectedKey());
    m_window.ItemRefreshContentView();
}

} // namespace corvex
