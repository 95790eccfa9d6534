// The main window's delete command and the removal of items from cause-and-effect lists. The
// rules live in model/DeleteRules and model/CERemoval; this file resolves the selection,
// asks and shows, and keeps the navigator and the content list in step.

#include "app/shell/QrMain.h"

#include "app/navigator/ItemKey.h"
#include "causeeffect/QrCETotal.h"
#include "model/CERemoval.h"
#include "model/DeleteRules.h"
#include "model/LoopRules.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "app/shell/QrMainInternal.h"

#include <cstdio>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr int32_t LoopWithDevicesImage = 2;
constexpr int32_t EmptyLoopImage = 27;
constexpr int32_t OverloadedLoopImage = 26;

constexpr const char* EntryDeleteText = "Are you sure you want to permanently delete Cause and Effect \r";
constexpr const char* LastEntryWarning =
    "The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.";

bool askYes(const std::string& text)
{
    return ConfirmStored(text);
}

void say(MessageKind kind, const std::string& text)
{
    ShowStoredMessage(kind, text);
}

std::string threeDigitAddress(int32_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "Address=  %.3d", address);
    return text;
}

} // namespace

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

    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actDelete, "TfrmMain::actDeleteExecute", [this] { actDeleteExecute(); });
    on(actChangeDevType, "TfrmMain::actChangeDevTypeExecute", [this] { actChangeDevTypeExecute(); });
    on(mnuClearLoop, "TfrmMain::mnuClearLoopClick", [this] { mnuClearLoopClick(); });
    on(mnuMoveDevice, "TfrmMain::mnuMoveDeviceClick", [this] { mnuMoveDeviceClick(); });
    on(mnuCopyDev, "TfrmMain::mnuCopyDevClick", [this] { mnuCopyDevClick(); });
    on(mnuCopyDeviceNextAddress, "TfrmMain::mnuCopyDeviceNextAddressClick", [this] { mnuCopyDeviceNextAddressClick(); });
    connect(mnuPopTreeView, &QMenu::aboutToShow, this, Guarded("TfrmMain::mnuPopTreeViewPopup", [this] {
                mnuPopTreeViewPopup();
            }));
    // A submenu without entries says why when it is opened.
    connect(mnuMoveLoopto, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnuMoveLooptoClick", [this] { mnuMoveLooptoClick(); }));
    connect(mnuCopyLoopDevices, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnuCopyLoopDevicesClick", [this] { mnuCopyLoopDevicesClick(); }));
    connect(mnuMoveLoopto, &QMenu::triggered, this,
            Guarded("TfrmMain::MoveLoopDevices", [this](QAction* entry) { MoveLoopDevices(entry); }));
    connect(mnuCopyLoopDevices, &QMenu::triggered, this,
            Guarded("TfrmMain::CopyLoopDevices", [this](QAction* entry) { CopyLoopDevices(entry); }));

    TfrmStrings::DeleteActions actions;
    actions.RemoveDeviceFromAllCE = [this] { RemoveDeviceFromAllCE(-1); };
    actions.DeleteSelectedDevice = [this] { DeleteSelectedDevice(); };
    actions.DeleteSelectedIOModule = [this] { DeleteSelectedIOModule(); };
    frmStrings->SetDeleteActions(std::move(actions));
    CESummaryWindow().DeleteEntryCommand = [this](const std::string& key) { DeleteCEByKey(key); };
    SetEditMoveDeviceCommand([this] { mnuMoveDeviceClick(); });
}

void TfrmMain::actDeleteExecute()
{
    DeleteSelectedItem();
}

void TfrmMain::DeleteSelectedItem()
{
    if (!Network || !m_project->IsOpen() || m_tree.NodeCount() == 0)
        return;
    PendingDelete pending;
    const std::string row = SelectedListKey();
    if (!row.empty()) {
        pending.Key = row;
        pending.HolderKey = SelectedTreeKey();
        pending.FromList = true;
    } else {
        QTreeWidgetItem* item = TreeView->currentItem();
        if (!item)
            return;
        pending.Key = keyOf(item);
        pending.HolderKey = keyOf(item->parent());
    }
    if (pending.Key.empty())
        return;
    pending.Id = ItemKeyRecord(pending.Key);
    m_pendingDelete = pending;
    const char letter = ItemKeyLetter(pending.Key);
    // Every record number is checked before it names a record: a stale key deletes nothing.
    if (pending.Id < 0 || pending.Id > INT32_MAX) {
        if (letter == 'C' || letter == 'E')
            pending.Id = 0;
        else
            return;
    }
    const auto id = static_cast<int32_t>(pending.Id);
    switch (letter) {
    case 'B': deletePanel(id); break;
    case 'C': say(MessageKind::Information, "Loops can not be deleted. Change the number of Loops via panel settings."); break;
    case 'D': deleteDevice(id); break;
    case 'E': say(MessageKind::Information, "Individual Sub Devices can not be deleted."); break;
    case 'H': deleteIOModule(id); break;
    case 'G':
    case 'F':
    case 'g':
    case 'x': deleteEntry(letter, id); break;
    case 'y': deleteGroup(id); break;
    case '1': deleteModeChange(id); break;
    case 'q': removeModem(id); break;
    case 'v': removeDialer(id); break;
    case 'r': clearRepeaterChannel(id); break;
    case 's':
    case 't':
    case 'u': removeUsingEntry(letter, id); break;
    default:
        if (CEListOfLetter(letter) || letter == 'n') {
            // The entry whose list the content list shows becomes current first.
            SelectItemRecord(*Network, pending.HolderKey);
            RemoveCEEntry(pending.Key);
        }
        break;
    }
    UpdateCommandState();
}

void TfrmMain::removeItemNode(const std::string& key, const std::string& holderKey)
{
    NavigatorNode* holder = holderKey.empty() ? nullptr : m_tree.FindByKey(holderKey);
    if (!m_tree.RemoveChildByKey(holder, key)) {
        // The node may stand elsewhere (an area at the top level): remove it where it is.
        if (NavigatorNode* node = m_tree.FindByKey(key))
            m_tree.RemoveChildByKey(node->Parent, key);
    }
}

void TfrmMain::reselectKey(const std::string& key)
{
    if (QTreeWidgetItem* item = TreeItemOfKey(key))
        TreeView->setCurrentItem(item);
    if (Network)
        SelectItemRecord(*Network, m_selectedKey);
}

// ---- Cause-and-effect entries ------------------------------------------------------------------

void TfrmMain::deleteEntry(char letter, int32_t record)
{
    std::string name;
    std::string text = EntryDeleteText;
    bool found = false;
    switch (letter) {
    case 'G':
        found = Network->Actions && Network->Actions->Read(record);
        name = found ? Network->Actions->GetName() : "";
        break;
    case 'F':
        found = Network->Disablements && Network->Disablements->Read(record);
        name = found ? Network->Disablements->GetName() : "";
        text = "Are you sure you want to permanently delete Disablement\r";
        break;
    case 'g':
        found = Network->Tests && Network->Tests->Read(record);
        name = found ? Network->Tests->GetName() : "";
        text = "Are you sure you want to permanently delete Test Mode\r";
        break;
    case 'x':
        found = Network->Areas && Network->Areas->Read(record);
        name = found ? Network->Areas->GetName() : "";
        break;
    case 'y':
        found = Network->Groups && Network->Groups->Read(record);
        name = found ? Network->Groups->GetName() : "";
        break;
    default: return;
    }
    if (!found || !askYes(text + name))
        return;
    bool deleted = false;
    switch (letter) {
    case 'G': deleted = Network->DeleteAction(record); break;
    case 'F': deleted = Network->DeleteDisablement(record); break;
    case 'g': deleted = Network->DeleteTest(record); break;
    case 'x': deleted = Network->DeleteArea(record); break;
    case 'y': deleted = Network->DeleteGroup(record); break;
    default: break;
    }
    if (!deleted)
        return;
    SetModified(true);
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
    RefreshContentView(false);
    BuildAddToCEMenus();
}

void TfrmMain::deleteGroup(int32_t record)
{
    if (!Network->Groups || !Network->Groups->Read(record))
        return;
    const std::vector<std::string> lines = GroupUsageLines(*Network, record);
    if (!lines.empty()) {
        showUsageReport("The Group is used in a Cause And Effect. Remove it from the Cause and Effects, and try again.:-",
                        lines, true, frmStrings->DeleteKindValue());
        return;
    }
    deleteEntry('y', record);
}

void TfrmMain::deleteModeChange(int32_t header)
{
    TCEMode* modes = Network->ModeChanges.get();
    if (!modes || !modes->FindHeader(header))
        return;
    if (!askYes(std::string(EntryDeleteText) + modes->HeaderBuffer.GetName()))
        return;
    if (!modes->DeleteHeader(header))
        return;
    RefreshContentView(false);
    SetModified(true);
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
    BuildAddToCEMenus();
    FillCESummary();
}

void TfrmMain::DeleteCEByKey(const std::string& key)
{
    if (!Network || key.size() < 2)
        return;
    // Areas stand at the top level of the tree, every other entry under the folder.
    NavigatorNode* found = nullptr;
    if (ItemKeyLetter(key) == 'x') {
        for (const auto& node : m_tree.TopLevel())
            if (node->Key == key)
                found = node.get();
    } else if (NavigatorNode* folder = m_tree.FindByKey(CEFolderKey)) {
        if (QTreeWidgetItem* item = TreeItemOfKey(CEFolderKey))
            TreeView->setCurrentItem(item);
        for (const auto& child : folder->Children)
            if (child->Key == key) {
                found = child.get();
                break;
            }
    }
    if (!found)
        return;
    if (QTreeWidgetItem* item = TreeItemOfKey(key)) {
        ListView->clearSelection();
        TreeView->setCurrentItem(item);
        DeleteSelectedItem();
    }
    FillCESummary();
}

// ---- Modem, dialer and repeater ----------------------------------------------------------------

void TfrmMain::removeModem(int32_t panel)
{
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Read(panel) || !askYes("Are you sure you want to remove the Modem from this Panel?"))
        return;
    if (!nodes.Read(panel))
        return;
    nodes.Buffer().setByte(NodeField::ModemFitted, 0);
    nodes.Buffer().setString(NodeField::ModemNumber, NodeField::PhoneCapacity, "");
    if (!nodes.WriteCurrent()) {
        ShowMemoryError();
        return;
    }
    RebuildNavigator();
    SetModified(true);
}

void TfrmMain::removeDialer(int32_t panel)
{
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Read(panel) || !askYes("Are you sure you want to remove the Dialer from this Panel?"))
        return;
    if (!nodes.Read(panel))
        return;
    ClearDialerFields(nodes.Buffer());
    if (!nodes.WriteCurrent()) {
        ShowMemoryError();
        return;
    }
    RebuildNavigator();
    SetModified(true);
}

void TfrmMain::clearRepeaterChannel(int32_t channel)
{
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Modules)
        return;
    TIOChannel& channels = *nodes.Modules->Channels;
    if (!channels.Read(channel) || channels.GetRepeaterFitted() == 0)
        return;
    channels.Buffer().setByte(IOChanField::RepeaterFitted, 0);
    channels.Buffer().setString(IOChanField::Name, IOChanField::NameCapacity, "");
    if (!channels.WriteCurrent()) {
        ShowMemoryError();
        return;
    }
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
    SetModified(true);
}

// ---- Panels ------------------------------------------------------------------------------------

void TfrmMain::showUsageReport(const std::string& header, const std::vector<std::string>& lines, bool blocked,
                               uint8_t kind)
{
    frmStrings->Clear();
    frmStrings->SetMessage(storedToQString(header));
    frmStrings->SetDeleteKind(kind);
    for (const std::string& line : lines)
        frmStrings->AddLine(storedToQString(line));
    frmStrings->cmdRemove->setHidden(blocked);
    frmStrings->cmdcancel->setHidden(blocked);
    frmStrings->cmdOK->setVisible(blocked);
    ShowModal(*frmStrings);
    // The next user of the dialog starts with Close only.
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
}

void TfrmMain::deletePanel(int32_t panel)
{
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Read(panel) || nodes.IsDeleted())
        return;
    if (NetworkType() == 1) {
        say(MessageKind::Information, "Please Create a New Project if a New Panel Protocol is required");
        return;
    }
    const PanelBlock block = PanelDeleteBlock(*Network, panel);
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
    const std::vector<std::string> loopLines = PanelLoopDisablementLines(*Network, panel);
    if (!loopLines.empty()) {
        showUsageReport("You cannot delete the panel because the Loops are used in the following Disablements :-",
                        loopLines, true, frmStrings->DeleteKindValue());
        return;
    }
    const std::vector<std::string> localLines = PanelLocalIOLines(*Network, panel);
    if (!localLines.empty()) {
        showUsageReport("You can not delete the panel because the Local IO is used in the following Cause and Effect:-",
                        localLines, true, frmStrings->DeleteKindValue());
        return;
    }
    if (!nodes.Read(panel) || !askYes("Are you sure you want to permanently delete Network Node\r" + nodes.GetName()))
        return;
    if (!Network->DeleteNode(panel))
        return;
    SetModified(true);
    removeItemNode(m_pendingDelete.Key, m_pendingDelete.HolderKey);
    RenumberNetworkLoops();
    RefreshLoopCaptions();
    RefreshContentView(false);
}

// ---- Devices -----------------------------------------------------------------------------------

void TfrmMain::deleteDevice(int32_t device)
{
    TNetNode& nodes = *Network->Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    frmStrings->SetDeleteKind(TfrmStrings::DeleteDevice);
    if (!devices.Read(device))
        return;
    const int32_t loop = devices.GetLoopRecord();
    const int32_t address = devices.GetAddress();
    const int32_t type = devices.GetCatalogType();
    const bool carriesSounder = devices.GetHasBaseSounder();
    if (!nodes.Loops->Read(loop) || !nodes.Read(nodes.Loops->GetNodeNumber()))
        return;
    const int32_t panel = nodes.CurrentRecord();
    const int32_t panelAddress = nodes.GetNetworkAddress();
    const int32_t loopNumber = nodes.Loops->GetLoopNumber();
    // A placed base sounder's note goes as soon as the command starts on its device.
    auto& items = m_adder->DeviceItems();
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->PanelNumber == panelAddress && it->LoopNumber == loopNumber + 1 && it->Address == address) {
            items.erase(it);
            break;
        }
    if (carriesSounder) {
        say(MessageKind::Warning, "Can not delete device with base sounder attached delete base sounder and try again.");
        return;
    }
    if (Network->ModeChanges && Network->ModeChanges->IsSensorUsed(panelAddress, loopNumber, address)) {
        say(MessageKind::Warning, LastEntryWarning);
        return;
    }
    // Every check of the direct path runs before the report, so that its Delete cannot
    // remove references and then find the device refused.
    TLoopRules rules(nodes, *this);
    if (!rules.CanDeleteRadioMaster(panel, loop, type) || rules.RadioInterfaceRequired(panel, loop, type))
        return;
    const UsageReport report = DeviceUsageReport(*Network, device);
    if (!report.Lines.empty()) {
        showUsageReport("Are you sure you want to permanently delete device which is used in the following Cause and "
                        "Effects?:-",
                        report.Lines, report.Blocked, TfrmStrings::DeleteDevice);
        return;
    }
    nodes.Read(panel);
    const std::string text = "Are you sure you want to permanently delete device\r" + GetDeviceTemplate(type).Name +
                             "\rPanel= " + nodes.GetName() + "\rLoop= Loop " +
                             std::to_string(DisplayLoopNumber(*Network, loop)) + "\r" + threeDigitAddress(address);
    if (!askYes(text))
        return;
    performDeviceDeletion(device);
}

bool TfrmMain::performDeviceDeletion(int32_t device)
{
    TNetNode& nodes = *Network->Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    if (!devices.Read(device))
        return false;
    const int32_t loop = devices.GetLoopRecord();
    const int32_t type = devices.GetCatalogType();
    if (!nodes.Loops->Read(loop))
        return false;
    const int32_t panel = nodes.Loops->GetNodeNumber();
    // A base sounder's host is the live device of its loop whose link names it.
    int32_t host = -1;
    if (IsBaseSounderAux(type, false)) {
        for (bool more = devices.FindFirst(loop); more; more = devices.FindNext(loop))
            if (devices.GetHasBaseSounder() && devices.GetBaseSounderIndex() == device) {
                host = devices.CurrentRecord();
                break;
            }
    }
    TLoopRules rules(nodes, *this);
    nodes.DeleteDevice(panel, loop, device);
    // The model answers false both when it deleted and when it could not read: look.
    if (devices.Read(device))
        return false;
    SetModified(true);
    nodes.Read(panel);
    if (nodes.Loops->Read(loop))
        rules.LoopSounderCurrent(true);
    const std::string key = MakeItemKey('D', device);
    if (host >= 0 && devices.Read(host)) {
        devices.SetHasBaseSounder(false);
        devices.WriteCurrent();
        const std::string hostKey = MakeItemKey('D', host);
        if (NavigatorNode* hostNode = m_tree.FindByKey(hostKey)) {
            NavigatorNode* parent = hostNode->Parent;
            m_tree.RemoveChildByKey(parent, hostKey);
            m_navigator->AddDeviceNode(parent, host);
        }
    } else {
        if (NavigatorNode* loopNode = m_tree.FindByKey(MakeItemKey('C', loop))) {
            const bool empty = !devices.FindFirst(loop);
            int32_t image = empty ? EmptyLoopImage : LoopWithDevicesImage;
            nodes.Loops->Read(loop);
            if (!empty && rules.SounderLoadPercent(nodes.Loops->GetSounderCurrent()) > 100.0f)
                image = OverloadedLoopImage;
            if (!m_pendingDelete.FromList || empty)
                m_tree.SetImage(*loopNode, image);
        }
        if (NavigatorNode* node = m_tree.FindByKey(key))
            m_tree.RemoveChildByKey(node->Parent, key);
    }
    m_tree.Sort();
    RefreshContentView(false);
    return true;
}

void TfrmMain::DeleteSelectedDevice()
{
    if (ItemKeyLetter(m_pendingDelete.Key) != 'D' || m_pendingDelete.Id < 0 || m_pendingDelete.Id > INT32_MAX)
        return;
    const auto device = static_cast<int32_t>(m_pendingDelete.Id);
    if (!performDeviceDeletion(device) && m_pendingDelete.Removed) {
        // The references were removed for a deletion that did not happen: they go back.
        UndoCERemoval(*Network, *m_pendingDelete.Removed);
        say(MessageKind::Error, "The device could not be deleted. Its Cause and Effect entries were restored.");
    }
    m_pendingDelete.Removed.reset();
}

bool TfrmMain::RemoveDeviceFromAllCE(int32_t device)
{
    m_whereUsed->ShowWhereUsedReport = false;
    std::string key;
    if (device < 0) {
        key = m_pendingDelete.Key;
        if (key.size() < 2)
            return false;
    } else {
        key = MakeItemKey('D', device);
    }
    CEItemSet items;
    const char letter = ItemKeyLetter(key);
    const int64_t id = ItemKeyRecord(key);
    if (id < 0 || id > INT32_MAX)
        return false;
    if (letter == 'D') {
        for (const int32_t point : DevicePoints(*Network, static_cast<int32_t>(id)))
            items.LoopPoints.insert(point);
    } else if (letter == 'H') {
        std::vector<int32_t> modules = m_pendingDelete.Modules;
        if (modules.empty())
            modules.push_back(static_cast<int32_t>(id));
        for (const int32_t module : modules)
            for (const int32_t channel : ModuleChannels(*Network, module))
                items.Channels.insert(channel);
    } else {
        return false;
    }
    const CERemovalPlan plan = PlanCERemoval(*Network, items);
    if (plan.Refused) {
        say(MessageKind::Warning, LastEntryWarning);
        frmStrings->SetProceed(0);
        return false;
    }
    if (!ApplyCERemoval(*Network, plan)) {
        ShowMemoryError();
        frmStrings->SetProceed(0);
        return false;
    }
    m_pendingDelete.Removed = std::make_shared<CERemovalPlan>(plan);
    if (plan.Found) {
        SetModified(true);
        frmStrings->setResult(QDialog::Accepted);
    }
    return !plan.Found;
}

// ---- I/O modules -------------------------------------------------------------------------------

void TfrmMain::deleteIOModule(int32_t module)
{
    TNetNode& nodes = *Network->Nodes;
    frmStrings->SetDeleteKind(TfrmStrings::DeleteIOModule);
    if (!nodes.Modules || !nodes.Modules->FindByNumber(module) || nodes.Modules->IsDeleted())
        return;
    const int32_t panel = nodes.Modules->GetNodeNumber();
    const std::string name = nodes.Modules->GetModuleName();
    m_pendingDelete.Modules = ModulesDeletedWith(*Network, module);
    // The attached-mimic check runs before the report, so that its Delete cannot strand them.
    const std::vector<std::string> mimics = MimicAttachmentLines(*Network, module);
    if (!mimics.empty()) {
        showUsageReport("Cannot delete this module. There are the following module(s) attached", mimics, true,
                        TfrmStrings::DeleteIOModule);
        return;
    }
    const UsageReport report = ModuleUsageReport(*Network, m_pendingDelete.Modules);
    if (!report.Lines.empty()) {
        showUsageReport("Are you sure you want to permanently delete I/O Modulewhich has I/O Channels used in the "
                        "following Cause and Effects?:-",
                        report.Lines, report.Blocked, TfrmStrings::DeleteIOModule);
        return;
    }
    if (!nodes.Read(panel) ||
        !askYes("Are you sure you want to permanently delete I/O Module\r" + name + "\rPanel= " + nodes.GetName()))
        return;
    performModuleDeletion();
}

bool TfrmMain::performModuleDeletion()
{
    TNetNode& nodes = *Network->Nodes;
    bool any = false;
    for (const int32_t module : m_pendingDelete.Modules) {
        if (!nodes.Modules->FindByNumber(module) || nodes.Modules->IsDeleted())
            continue;
        const int32_t record = nodes.Modules->CurrentRecord();
        if (!nodes.Read(nodes.Modules->GetNodeNumber()) || !nodes.DeleteIOModule(module))
            continue;
        any = true;
        const std::string key = MakeItemKey('H', record);
        if (NavigatorNode* node = m_tree.FindByKey(key))
            m_tree.RemoveChildByKey(node->Parent, key);
    }
    if (!any)
        return false;
    SetModified(true);
    m_tree.Sort();
    RefreshContentView(false);
    return true;
}

void TfrmMain::DeleteSelectedIOModule()
{
    if (ItemKeyLetter(m_pendingDelete.Key) != 'H')
        return;
    if (!performModuleDeletion() && m_pendingDelete.Removed) {
        UndoCERemoval(*Network, *m_pendingDelete.Removed);
        say(MessageKind::Error, "The I/O Module could not be deleted. Its Cause and Effect entries were restored.");
    }
    m_pendingDelete.Removed.reset();
}

// ---- Items in cause-and-effect lists -----------------------------------------------------------

void TfrmMain::RemoveCEEntry(const std::string& key)
{
    if (!Network || key.empty())
        return;
    const char letter = key.front();
    char* end = nullptr;
    const std::string digits = key.substr(1);
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    if (digits.empty() || end == digits.c_str() || *end != '\0')
        return;
    const CERemoveResult result = RemoveCEListEntry(*Network, letter, value);
    if (result == CERemoveResult::Refused) {
        say(MessageKind::Warning, "You Cannot Delete the Last entry in a Cause and Effect");
        return;
    }
    if (result == CERemoveResult::WriteFailed) {
        ShowMemoryError();
        return;
    }
    RefreshContentView(false);
    if (result == CERemoveResult::Removed)
        SetModified(true);
}

void TfrmMain::removeUsingEntry(char rowLetter, int32_t record)
{
    TNetNode& nodes = *Network->Nodes;
    bool read = false;
    switch (rowLetter) {
    case 's': read = Network->Actions && Network->Actions->Read(record); break;
    case 't': read = Network->Disablements && Network->Disablements->Read(record); break;
    case 'u': read = Network->Tests && Network->Tests->Read(record); break;
    default: break;
    }
    if (!read)
        return;
    const char selected = ItemKeyLetter(m_pendingDelete.HolderKey);
    const int64_t holder = ItemKeyRecord(m_pendingDelete.HolderKey);
    if (holder < 0 || holder > INT32_MAX)
        return;
    int64_t point = -1;
    bool input = false;
    bool disablementCause = false;
    TSubDevice& subs = *nodes.Loops->Devices->SubDevices;
    if (selected == 'D' || selected == 'E') {
        const bool found = selected == 'D' ? subs.Find(static_cast<int32_t>(holder), 0) : subs.Read(static_cast<int32_t>(holder));
        if (!found)
            return;
        point = subs.CurrentRecord();
        input = IsInputKind(subs.GetKind());
        disablementCause = subs.Buffer().getInt16(SubDevField::InputAction) == DisablementFunctionCode;
    } else if (selected == 'I') {
        TIOChannel& channels = *nodes.Modules->Channels;
        if (!channels.Read(static_cast<int32_t>(holder)))
            return;
        point = channels.CurrentRecord();
        input = channels.GetDirection() == 0;
        disablementCause = channels.GetInputAction() == DisablementFunctionCode;
    } else if (selected == 'p') {
        TLocalIO& localIO = *nodes.LocalIO;
        if (!localIO.Read(static_cast<int32_t>(holder)))
            return;
        point = localIO.CurrentRecord();
        input = localIO.GetDirection() == 0;
        disablementCause = localIO.GetInputAction() == DisablementFunctionCode;
    } else {
        return;
    }
    const char list = UsingEntryListLetter(rowLetter, selected, input, disablementCause);
    if (list != '\0')
        RemoveCEEntry(std::string(1, list) + std::to_string(point));
    RefreshContentView(false);
}

} // namespace corvex
