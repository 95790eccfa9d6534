// The delete command and the removal of items from cause-and-effect lists: the selection
// resolved, the user asked and shown, the navigator and the content list kept in step.

#include "app/items/DeleteCommands.h"

#include "app/items/AddItems.h"
#include "app/items/ItemWindow.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/WhereUsed.h"
#include "model/CERemoval.h"
#include "model/DeleteRules.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/IOChannelCount.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/StoredTextGuard.h"

#include <QPushButton>

#include <cstdio>

namespace corvex {

namespace {

// Shared by two refusals: DeleteDevice's mode-change sensor check and RemoveDeviceFromAllCE when
// the removal plan is refused.
constexpr const char* LastEntryWarning =
    "The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.";

// Every yes/no question of this file goes through here; true only when the user confirms.
bool askYes(const std::string& text)
{
    return ConfirmStored(text);
}

void say(MessageKind kind, const std::string& text)
{
    ShowStoredMessage(kind, text);
}

// "%.3d" pads to at least three digits: address 7 gives "Address=  007", 120 gives "Address=
// 120", and 1234 keeps all four. The ten-character prefix plus at most eleven characters for an
// int and the terminator fit in 24 bytes.
std::string threeDigitAddress(int32_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "Address=  %.3d", address);
    return text;
}

} // namespace

DeleteCommands::DeleteCommands(ItemWindow& window) : m_window(window) {}

TNetwork& DeleteCommands::network()
{
    return *m_window.ItemNetwork();
}

// Resolves what is to be deleted (a content-list row if one is selected, else the current tree
// node), records it in m_pendingDelete and hands the record number to the kind's Delete operation.
// RemoveNode, DeleteSelectedDevice, DeleteSelectedIOModule, RemoveSelectedListRow and
// RemoveUsingEntry all read that pending record later, so this must run first.
void DeleteCommands::DeleteSelectedItem()
{
    // Nothing is resolved without a network, an open project and at least one tree node.
    if (!m_window.ItemNetwork() || !m_window.ItemProjectOpen() || m_window.ItemTree().NodeCount() == 0)
        return;
    PendingDelete pending;
    const std::string row = m_window.ItemCommandRowKey();
    // For a row, the holder is the selected tree node whose content the list shows.
    if (!row.empty()) {
        pending.Key = row;
        pending.HolderKey = m_window.ItemSelectedTreeKey();
        pending.FromList = true;
    } else {
        if (!m_window.ItemCurrentNode(pending.Key, pending.HolderKey))
            return;
    }
    if (pending.Key.empty())
        return;
    pending.Id = ItemKeyRecord(pending.Key);
    // The pending record is replaced before any kind check, so even a key that deletes nothing
    // drops the previous pending delete.
    m_pendingDelete = pending;
    // A row's letter means the content list's kind where it has one; a node's the tree's.
    const char letter = ItemKeyLetter(pending.Key);
    const ItemKeyKind* kind = pending.FromList ? FindListKind(letter) : FindItemKeyKind(letter, KeySource::Navigator);
    const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
    const bool deletes = operations && operations->Delete;
    // Every record number is checked before it names a record: a stale key deletes nothing.
    if (pending.Id < 0 || pending.Id > INT32_MAX) {
        if (deletes && operations->DeleteWithoutRecord)
            pending.Id = 0;
        else
            return;
    }
    // Id is within 0..INT32_MAX here, so the cast keeps its value.
    if (deletes)
        operations->Delete(*this, *kind, static_cast<int32_t>(pending.Id));
    // The command state is refreshed whether or not anything was deleted.
    m_window.ItemUpdateCommandState();
}

// Removes the tree node of key: first as a child of the holder (a null holder when holderKey is
// empty), and, if that finds nothing, from whatever parent the node has.
void DeleteCommands::removeItemNode(const std::string& key, const std::string& holderKey)
{
    NavigatorNode* holder = holderKey.empty() ? nullptr : m_window.ItemTree().FindByKey(holderKey);
    if (!m_window.ItemTree().RemoveChildByKey(holder, key)) {
        // The node may stand elsewhere (an area at the top level): remove it where it is.
        if (NavigatorNode* node = m_window.ItemTree().FindByKey(key))
            m_window.ItemTree().RemoveChildByKey(node->Parent, key);
    }
}

// ---- The general pieces of the kinds' Delete -------------------------------------------------

TNetwork& DeleteCommands::Network()
{
    // These forwarders are what the kinds' Delete operations reach the model, the user and the
    // window through; each passes straight on to the window or the stored-text helpers.
    return network();
}

bool DeleteCommands::Ask(const std::string& question)
{
    return askYes(question);
}

void DeleteCommands::Tell(MessageKind kind, const std::string& text)
{
    say(kind, text);
}

std::optional<std::string> DeleteCommands::AskText(const std::string& title, const std::string& label,
                                                   const std::string& text)
{
    return InputStoredLine(title, label, text);
}

void DeleteCommands::RebuildTree()
{
    m_window.ItemRebuildNavigator();
}

void DeleteCommands::RefreshList()
{
    m_window.ItemRefreshContentView();
}

void DeleteCommands::MarkModified()
{
    m_window.ItemSetModified();
}

void DeleteCommands::ShowWriteError()
{
    m_window.ItemShowMemoryError();
}

void DeleteCommands::RemoveNode()
{
    // Uses the keys DeleteSelectedItem recorded, so it only makes sense after that call.
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
}

void DeleteCommands::EntriesChanged()
{
    // Both the add-to-cause-and-effect menus and the summary are rebuilt, since either may list
    // the changed entries.
    m_window.ItemBuildAddToCEMenus();
    m_window.ItemFillCESummary();
}

void DeleteCommands::ShowBlockingUses(const std::string& header, const std::vector<std::string>& lines)
{
    // Blocked is fixed to true, so this report offers OK only and nothing can proceed from it.
    showUsageReport(header, lines, true, m_window.ItemUsageList().DeleteKindValue());
}

// ---- Cause-and-effect entries ------------------------------------------------------------------

void DeleteCommands::DeleteCEByKey(const std::string& key)
{
    // A key is a kind letter followed by a record number, so fewer than two characters cannot name
    // an entry.
    if (!m_window.ItemNetwork() || key.size() < 2)
        return;
    // Areas stand at the top level of the tree, every other entry under the folder: the top level
    // is looked at first.
    NavigatorNode* found = nullptr;
    for (const auto& node : m_window.ItemTree().TopLevel())
        if (node->Key == key)
            found = node.get();
    // The folder is searched only when the top level held no match.
    NavigatorNode* folder = found ? nullptr : m_window.ItemTree().FindByKey(CEFolderKey);
    if (folder) {
        // The folder is selected whenever it exists, even when the key turns out not to be among
        // its children.
        m_window.ItemSelectNode(CEFolderKey);
        for (const auto& child : folder->Children)
            if (child->Key == key) {
                found = child.get();
                break;
            }
    }
    if (!found)
        return;
    // The content list's selection goes first: the delete then takes the node.
    if (m_window.ItemSelectNode(key, true))
        DeleteSelectedItem();
    // The summary is refilled even when the entry could not be selected and nothing was deleted.
    m_window.ItemFillCESummary();
}

// ---- Panels ------------------------------------------------------------------------------------

void DeleteCommands::showUsageReport(const std::string& header, const std::vector<std::string>& lines, bool blocked,
                               uint8_t kind)
{
    // The dialog is cleared and refilled for each report, so lines of an earlier report never
    // carry over.
    m_window.ItemUsageList().Clear();
    m_window.ItemUsageList().SetMessage(storedToQString(header));
    m_window.ItemUsageList().SetDeleteKind(kind);
    for (const std::string& line : lines)
        m_window.ItemUsageList().AddLine(storedToQString(line));
    // Blocked shows only OK; otherwise Remove and Cancel show and OK is hidden, letting the user
    // go ahead.
    m_window.ItemUsageList().cmdRemove->setHidden(blocked);
    m_window.ItemUsageList().cmdcancel->setHidden(blocked);
    m_window.ItemUsageList().cmdOK->setVisible(blocked);
    ShowModal(m_window.ItemUsageList());
    // The next user of the dialog starts with Close only.
    m_window.ItemUsageList().cmdRemove->hide();
    m_window.ItemUsageList().cmdcancel->hide();
    m_window.ItemUsageList().cmdOK->show();
}

void DeleteCommands::DeletePanel(int32_t panel)
{
    // Refusals are checked in a fixed order: single-panel project, modules, devices, loops used in
    // disablements, local I/O used in cause and effect. Only then is the user asked.
    TNetNode& nodes = *network().Nodes;
    if (!nodes.IdentityAt(panel))
        return;
    // A single-panel project never loses its panel; a new project is the only way to change its
    // protocol.
    if (network().SinglePanelProject()) {
        say(MessageKind::Information, "Please Create a New Project if a New Panel Protocol is required");
        return;
    }
    // Modules are reported before devices: a panel with both gets only the module message.
    const PanelBlock block = PanelDeleteBlock(network(), panel);
    if (block == PanelBlock::HasModules) {
        say(MessageKind::Information, "The panel you are trying to delete still has\rI/O Modules installed\rDelete all "
                                      "I/O Modules from this panel and try again.");
        return;
    }
    if (block == PanelBlock::HasDevices) {
        say(MessageKind::Information, "The panel you are trying to delete still has\rdevices installed to 1 or more of "
                                      "it's loops.\rDelete all devices from loops attached to this panel and try again.");
        return;
    }
    const std::vector<std::string> loopLines = PanelLoopDisablementLines(network(), panel);
    if (!loopLines.empty()) {
        // Passed as blocked, so the dialog only informs and offers OK.
        showUsageReport("You cannot delete the panel because the Loops are used in the following Disablements :-",
                        loopLines, true, m_window.ItemUsageList().DeleteKindValue());
        return;
    }
    const std::vector<std::string> localLines = PanelLocalIOLines(network(), panel);
    if (!localLines.empty()) {
        showUsageReport("You can not delete the panel because the Local IO is used in the following Cause and Effect:-",
                        localLines, true, m_window.ItemUsageList().DeleteKindValue());
        return;
    }
    // Read again for its name; an unreadable identity ends the command without asking.
    const std::optional<NodeIdentityRecord> record = nodes.IdentityAt(panel);
    if (!record || !askYes("Are you sure you want to permanently delete Network Node\r" + record->GetName()))
        return;
    // A failed model delete leaves the tree and the modified flag untouched.
    if (!m_window.ItemNetwork()->DeleteNode(panel))
        return;
    m_window.ItemSetModified();
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
    // Loops are renumbered only after the panel's record and its tree node are both gone.
    m_window.ItemRenumberLoops();
    m_window.ItemRefreshContentView();
}

// ---- Devices -----------------------------------------------------------------------------------

void DeleteCommands::DeleteDevice(int32_t device)
{
    TNetNode& nodes = *network().Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    // The usage dialog is tagged for a device delete before any check, so a report shown later
    // belongs to this command.
    m_window.ItemUsageList().SetDeleteKind(TfrmStrings::DeleteDevice);
    const std::optional<DeviceRef> record = devices.at(device);
    if (!record)
        return;
    const int32_t loop = record->GetLoopRecord();
    const int32_t address = record->GetAddress();
    const int32_t type = record->GetCatalogType();
    const bool carriesSounder = record->GetHasBaseSounder();
    const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
    // When the loop cannot be read, panel becomes -1, whose identity lookup is empty; the return
    // below therefore also keeps loopRecord from being dereferenced while empty.
    const int32_t panel = loopRecord ? loopRecord->GetNodeNumber() : -1;
    const std::optional<NodeIdentityRecord> panelRecord = nodes.IdentityAt(panel);
    if (!panelRecord)
        return;
    const int32_t panelAddress = panelRecord->GetNetworkAddress();
    // The shown loop number is derived from the stored loop number and the panel's first loop
    // number; the palette notes and the mode-change check both match on this shown number.
    const int64_t loopNumber = DisplayLoopNumber(loopRecord->GetLoopNumber(), panelRecord->GetFirstLoopNumber());
    // A placed base sounder's note goes as soon as the command starts on its device.
    auto& items = m_window.ItemAdderOf().DeviceItems();
    // Only the first note matching panel address, shown loop number and device address is erased.
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->PanelNumber == panelAddress && it->LoopNumber == loopNumber && it->Address == address) {
            items.erase(it);
            break;
        }
    // A host whose base sounder is still attached is refused; the sounder must be deleted first.
    if (carriesSounder) {
        say(MessageKind::Warning, "Can not delete device with base sounder attached delete base sounder and try again.");
        return;
    }
    if (network().ModeChanges && network().ModeChanges->IsSensorUsed(panelAddress, loopNumber, address)) {
        say(MessageKind::Warning, LastEntryWarning);
        return;
    }
    // Every check of the direct path runs before the report, so that its Delete cannot
    // remove references and then find the device refused.
    TLoopRules rules(nodes, m_window.ItemModelHost());
    // Either radio refusal ends the command here; this method adds no message of its own.
    if (!rules.CanDeleteRadioMaster(panel, loop, type) || rules.RadioInterfaceRequired(panel, loop, type))
        return;
    const UsageReport report = DeviceUsageReport(network(), device);
    // When the device is used, this report takes the place of the confirmation below, and this
    // method deletes nothing itself.
    if (!report.Lines.empty()) {
        showUsageReport("Are you sure you want to permanently delete device which is used in the following Cause and "
                        "Effects?:-",
                        report.Lines, report.Blocked, TfrmStrings::DeleteDevice);
        return;
    }
    // For a device on loop 2 at address 5, the last lines read "Loop= Loop 2" and "Address=  005".
    // The panel name is read again, falling back to the record read earlier.
    const std::string text = "Are you sure you want to permanently delete device\r" + GetDeviceTemplate(type).Name +
                             "\rPanel= " + nodes.IdentityAt(panel).value_or(*panelRecord).GetName() + "\rLoop= Loop " +
                             std::to_string(DisplayLoopNumber(network(), loop)) + "\r" + threeDigitAddress(address);
    if (!askYes(text))
        return;
    performDeviceDeletion(device);
}

// Deletes one device and brings the tree into step: for a base sounder, its host loses its flag
// and its node is rebuilt; for any other device, its node goes and the loop's image is updated.
// True only when the record is really gone.
bool DeleteCommands::performDeviceDeletion(int32_t device)
{
    TNetNode& nodes = *network().Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    const std::optional<DeviceRef> record = devices.at(device);
    if (!record)
        return false;
    const int32_t loop = record->GetLoopRecord();
    const int32_t type = record->GetCatalogType();
    const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
    if (!loopRecord)
        return false;
    const int32_t panel = loopRecord->GetNodeNumber();
    // A base sounder's host is the live device of its loop whose link names it.
    int32_t host = -1;
    // The host search runs before the deletion and only for a base-sounder type; host stays -1
    // when no live device of the loop names this one.
    if (IsBaseSounderAux(type, false)) {
        for (const int32_t n : devices.LoopDevices(loop)) {
            const std::optional<DeviceRef> candidate = devices.at(n);
            if (candidate && candidate->GetHasBaseSounder() && candidate->GetBaseSounderIndex() == device) {
                host = n;
                break;
            }
        }
    }
    // Built before the deletion so the loop's sounder current and load can be recomputed from it
    // afterwards.
    TLoopRules rules(nodes, m_window.ItemModelHost());
    nodes.DeleteDevice(panel, loop, device);
    // The model answers false both when it deleted and when it could not read: look.
    if (devices.at(device))
        return false;
    m_window.ItemSetModified();
    // The loop's sounder current is recomputed now that the device no longer counts.
    rules.LoopSounderCurrent(loop, true);
    const std::string key = MakeItemKey(KindLetter::Device, device);
    // The host's node is removed and added again under the same parent so it is drawn without its
    // sounder; the sounder's own node is not looked up on this path.
    if (host >= 0 && devices.at(host)) {
        devices.UpdateDevice(host, [](RecordBuffer& bytes) { DeviceSetters::SetHasBaseSounder(bytes, false); });
        const std::string hostKey = MakeItemKey(KindLetter::Device, host);
        if (NavigatorNode* hostNode = m_window.ItemTree().FindByKey(hostKey)) {
            NavigatorNode* parent = hostNode->Parent;
            m_window.ItemTree().RemoveChildByKey(parent, hostKey);
            m_window.ItemNavigator().AddDeviceNode(parent, host);
        }
    } else {
        if (NavigatorNode* loopNode = m_window.ItemTree().FindByKey(MakeItemKey(KindLetter::Loop, loop))) {
            const bool empty = devices.LoopDevices(loop).empty();
            const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
            // The image reflects whether the loop still has devices and whether its sounder load
            // is above 100%: a load of 105% picks the overloaded image, 100% does not.
            const int32_t image = LoopImage(
                !empty, !empty && loopRecord && rules.SounderLoadPercent(loopRecord->GetSounderCurrent()) > 100.0f);
            // After a delete from the content list, the loop's image is changed only when the loop
            // is now empty.
            if (!m_pendingDelete.FromList || empty)
                m_window.ItemTree().SetImage(*loopNode, image);
        }
        if (NavigatorNode* node = m_window.ItemTree().FindByKey(key))
            m_window.ItemTree().RemoveChildByKey(node->Parent, key);
    }
    // The tree is sorted and the list refreshed on both paths.
    m_window.ItemTree().Sort();
    m_window.ItemRefreshContentView();
    return true;
}

void DeleteCommands::DeleteSelectedDevice()
{
    // Acts only on a pending device key whose record number is in range, as DeleteSelectedItem
    // recorded it.
    if (KindRecordOf(ItemKeyLetter(m_pendingDelete.Key)) != PanelRecord::Device || m_pendingDelete.Id < 0 || m_pendingDelete.Id > INT32_MAX)
        return;
    const auto device = static_cast<int32_t>(m_pendingDelete.Id);
    // Removed is set only by RemoveDeviceFromAllCE, so an undo happens only when that removal ran
    // before this failed delete.
    if (!performDeviceDeletion(device) && m_pendingDelete.Removed) {
        // The references were removed for a deletion that did not happen: they go back.
        UndoCERemoval(network(), *m_pendingDelete.Removed);
        say(MessageKind::Error, "The device could not be deleted. Its Cause and Effect entries were restored.");
    }
    // Cleared in every case, so a later failed delete cannot restore this command's references.
    m_pendingDelete.Removed.reset();
}

// Removes every cause-and-effect reference to a device's points, or to the channels of the pending
// modules, and keeps the plan in m_pendingDelete.Removed for undo. A negative device means the
// pending key. True only when nothing referred to the items; false on refusal, write failure or
// when references were removed.
bool DeleteCommands::RemoveDeviceFromAllCE(int32_t device)
{
    m_window.ItemWhereUsed().ShowWhereUsedReport = false;
    std::string key;
    if (device < 0) {
        key = m_pendingDelete.Key;
        if (key.size() < 2)
            return false;
    } else {
        key = MakeItemKey(KindLetter::Device, device);
    }
    CEItemSet items;
    const PanelRecord kind = KindRecordOf(ItemKeyLetter(key));
    const int64_t id = ItemKeyRecord(key);
    if (id < 0 || id > INT32_MAX)
        return false;
    if (kind == PanelRecord::Device) {
        for (const int32_t point : DevicePoints(network(), static_cast<int32_t>(id)))
            items.LoopPoints.insert(point);
    } else if (kind == PanelRecord::Module) {
        // DeleteIOModule fills Modules with every module that goes with the one chosen; only when
        // it is empty does the key's own record stand in.
        std::vector<int32_t> modules = m_pendingDelete.Modules;
        if (modules.empty())
            modules.push_back(static_cast<int32_t>(id));
        for (const int32_t module : modules)
            for (const int32_t channel : ModuleChannels(network(), module))
                items.Channels.insert(channel);
    } else {
        return false;
    }
    const CERemovalPlan plan = PlanCERemoval(network(), items);
    if (plan.Refused) {
        say(MessageKind::Warning, LastEntryWarning);
        // Proceed 0 tells the usage dialog not to go on with the delete.
        m_window.ItemUsageList().SetProceed(0);
        return false;
    }
    if (!ApplyCERemoval(network(), plan)) {
        m_window.ItemShowMemoryError();
        m_window.ItemUsageList().SetProceed(0);
        return false;
    }
    // Kept even when nothing was found, so the delete that follows can always be undone against
    // it.
    m_pendingDelete.Removed = std::make_shared<CERemovalPlan>(plan);
    if (plan.Found) {
        m_window.ItemSetModified();
        // The usage dialog is accepted only when references were actually removed.
        m_window.ItemUsageList().setResult(QDialog::Accepted);
    }
    return !plan.Found;
}

// ---- I/O modules -------------------------------------------------------------------------------

void DeleteCommands::DeleteIOModule(int32_t module)
{
    TNetNode& nodes = *network().Nodes;
    m_window.ItemUsageList().SetDeleteKind(TfrmStrings::DeleteIOModule);
    // Looked up by module number, not by table record; a deleted or unreadable module ends the
    // command.
    const std::optional<IOModuleRecord> record = nodes.Modules ? nodes.Modules->ModuleOfNumber(module) : std::nullopt;
    if (!record || record->IsDeleted())
        return;
    const int32_t panel = record->GetNodeNumber();
    const std::string name = record->GetModuleName();
    // The same list feeds the mimic check, the usage report and performModuleDeletion.
    m_pendingDelete.Modules = ModulesDeletedWith(network(), module);
    // The attached-mimic check runs before the report, so that its Delete cannot strand them.
    const std::vector<std::string> mimics = MimicAttachmentLines(network(), module);
    // Attached mimics block the delete outright: the report shows OK only.
    if (!mimics.empty()) {
        showUsageReport("Cannot delete this module. There are the following module(s) attached", mimics, true,
                        TfrmStrings::DeleteIOModule);
        return;
    }
    const UsageReport report = ModuleUsageReport(network(), m_pendingDelete.Modules);
    if (!report.Lines.empty()) {
        showUsageReport("Are you sure you want to permanently delete I/O Modulewhich has I/O Channels used in the "
                        "following Cause and Effects?:-",
                        report.Lines, report.Blocked, TfrmStrings::DeleteIOModule);
        return;
    }
    const std::optional<NodeIdentityRecord> owner = nodes.IdentityAt(panel);
    if (!owner ||
        !askYes("Are you sure you want to permanently delete I/O Module\r" + name + "\rPanel= " + owner->GetName()))
        return;
    performModuleDeletion();
}

// Deletes each pending module that is still live and whose panel can be read, removing its tree
// node. Any single success marks the project modified; false when none was deleted.
bool DeleteCommands::performModuleDeletion()
{
    TNetNode& nodes = *network().Nodes;
    bool any = false;
    for (const int32_t module : m_pendingDelete.Modules) {
        const std::optional<int32_t> record = nodes.Modules->RecordOfNumber(module);
        const std::optional<IOModuleRecord> stored = record ? nodes.Modules->at(*record) : std::nullopt;
        if (!stored || stored->IsDeleted())
            continue;
        if (!nodes.IdentityAt(stored->GetNodeNumber()) || !nodes.DeleteIOModule(module))
            continue;
        any = true;
        // Tree keys name the table record, so the key is built from the record found for the
        // module number.
        const std::string key = MakeItemKey(KindLetter::IOModule, *record);
        if (NavigatorNode* node = m_window.ItemTree().FindByKey(key))
            m_window.ItemTree().RemoveChildByKey(node->Parent, key);
    }
    if (!any)
        return false;
    m_window.ItemSetModified();
    m_window.ItemTree().Sort();
    m_window.ItemRefreshContentView();
    return true;
}

void DeleteCommands::DeleteSelectedIOModule()
{
    // No range check is needed here: the deletion works from the pending module list, not from the
    // key's number.
    if (KindRecordOf(ItemKeyLetter(m_pendingDelete.Key)) != PanelRecord::Module)
        return;
    if (!performModuleDeletion() && m_pendingDelete.Removed) {
        UndoCERemoval(network(), *m_pendingDelete.Removed);
        say(MessageKind::Error, "The I/O Module could not be deleted. Its Cause and Effect entries were restored.");
    }
    m_pendingDelete.Removed.reset();
}

// ---- Items in cause-and-effect lists -----------------------------------------------------------

void DeleteCommands::RemoveCEEntry(int64_t entry, const std::string& key)
{
    // The entry must be a record number in range; the key is a list letter followed by the point's
    // number.
    if (!m_window.ItemNetwork() || key.empty() || entry < 0 || entry > INT32_MAX)
        return;
    const char letter = key.front();
    char* end = nullptr;
    const std::string digits = key.substr(1);
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    // The whole rest of the key must parse: "P12" gives letter P and 12, while "P" and "P12x" are
    // rejected. strtoll also accepts leading blanks or a sign.
    if (digits.empty() || end == digits.c_str() || *end != '\0')
        return;
    const CERemoveResult result = RemoveCEListEntry(network(), static_cast<int32_t>(entry), letter, value);
    if (result == CERemoveResult::Refused) {
        say(MessageKind::Warning, "You Cannot Delete the Last entry in a Cause and Effect");
        return;
    }
    if (result == CERemoveResult::WriteFailed) {
        m_window.ItemShowMemoryError();
        return;
    }
    m_window.ItemRefreshContentView();
    // Results other than Removed still refresh the list but do not mark the project modified.
    if (result == CERemoveResult::Removed)
        m_window.ItemSetModified();
}

void DeleteCommands::RemoveSelectedListRow()
{
    // A row of the list of the entry the content list shows.
    RemoveCEEntry(ItemKeyRecord(m_pendingDelete.HolderKey), m_pendingDelete.Key);
}

// Removes the selected tree item's point from the cause-and-effect entry of a content-list row.
// The row letter picks the entry's table (action, disablement or test), and the entry must be live
// there. The holder's kind decides the point and whether it is an input or a disablement cause.
void DeleteCommands::RemoveUsingEntry(char rowLetter, int32_t record)
{
    TNetNode& nodes = *network().Nodes;
    bool read = false;
    const ItemKeyKind* row = FindItemKeyKind(rowLetter, KeySource::ContentList);
    switch (row ? EntryTableOf(row->Entry) : EntryTable::None) {
    case EntryTable::Action: read = network().Actions && network().Actions->IsLiveAt(record); break;
    case EntryTable::Disablement: read = network().Disablements && network().Disablements->IsLiveAt(record); break;
    case EntryTable::Test: read = network().Tests && network().Tests->IsLiveAt(record); break;
    default: break;
    }
    if (!read)
        return;
    const char selected = ItemKeyLetter(m_pendingDelete.HolderKey);
    const PanelRecord holds = KindRecordOf(selected);
    const int64_t holder = ItemKeyRecord(m_pendingDelete.HolderKey);
    if (holder < 0 || holder > INT32_MAX)
        return;
    int64_t point = -1;
    bool input = false;
    bool disablementCause = false;
    TSubDevice& subs = *nodes.Loops->Devices->SubDevices;
    const bool wholeDevice = HasTrait(selected, KeySource::Navigator, KindTrait::WholeDevice);
    if (wholeDevice || HasTrait(selected, KeySource::Navigator, KindTrait::DevicePoint)) {
        // A whole device stands for its first sub-device (index 0); a device point is already a
        // sub-device record.
        const int32_t n = wholeDevice ? subs.IndexOf(static_cast<int32_t>(holder), 0) : static_cast<int32_t>(holder);
        const std::optional<SubDeviceRef> found = subs.at(n);
        if (!found)
            return;
        point = n;
        input = IsInputKind(found->GetKind());
        disablementCause = found->GetInputAction() == DisablementFunctionCode;
    } else if (holds == PanelRecord::Channel) {
        TIOChannel& channels = *nodes.Modules->Channels;
        const std::optional<IOChannelRecord> channel = channels.at(static_cast<int32_t>(holder));
        if (!channel)
            return;
        point = static_cast<int32_t>(holder);
        // Direction 0 counts as an input, for channels and for local I/O alike.
        input = channel->GetDirection() == 0;
        disablementCause = channel->GetInputAction() == DisablementFunctionCode;
    } else if (holds == PanelRecord::LocalIO) {
        const std::optional<LocalIORecord> localIO = nodes.LocalIO->at(static_cast<int32_t>(holder));
        if (!localIO)
            return;
        point = static_cast<int32_t>(holder);
        input = localIO->GetDirection() == 0;
        disablementCause = localIO->GetInputAction() == DisablementFunctionCode;
    } else {
        return;
    }
    // A nul letter means no list of this entry holds the point; the list is then only refreshed.
    const char list = UsingEntryListLetter(rowLetter, selected, input, disablementCause);
    if (list != '\0')
        RemoveCEEntry(record, std::string(1, list) + std::to_string(point));
    m_window.ItemRefreshContentView();
}

} // namespace corvex
