// The panel branch of the edit dispatcher and the repeater branch of a single panel: the
// panel settings window is prepared, shown and, after OK, the navigator follows what changed.

#include "app/shell/QrMain.h"

#include "app/navigator/ItemKey.h"
#include "editors/EditRules.h"
#include "editors/PanelNumbers.h"
#include "editors/QrNode.h"
#include "model/LoopRules.h"
#include "model/QrGlob.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "app/shell/QrMainInternal.h"

#include <QComboBox>
#include <QTabWidget>

#include <array>
#include <cstdio>

namespace corvex {

using namespace mainwindow;

namespace {

// Navigator images of loop nodes.
constexpr int32_t LoopWithDevicesImage = 2;
constexpr int32_t EmptyLoopImage = 27;
constexpr int32_t OverloadedLoopImage = 26;
constexpr int32_t UnusedSecondLoopImage = 23;

// Adapts the main window to the node window's host interface by answering each query from the main
// window's current state. It holds a reference, so it must not outlive the TfrmMain it was built
// with.
class MainNodeHost final : public NodeWindowHost {
public:
    explicit MainNodeHost(TfrmMain& main) : m_main(main) {}
    bool SecondTypePanel() const override { return m_main.IsSecondTypePanel; }
    bool AutoComplete() const override { return m_main.Settings().AutoCompl; }
    // The main window keeps no list of devices to add yet: nothing to empty.
    void ClearDeviceItems() override {}

private:
    TfrmMain& m_main;
};

// Pads the address to at least two digits with the %.2d precision. For example, 7 and "Lobby" give
// "07 - Lobby", and 123 keeps all three digits. Sixteen bytes hold any int32_t plus the " - "
// suffix.
std::string panelCaption(int32_t address, const std::string& name)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%.2d - ", address);
    return prefix + name;
}

} // namespace

// The node window gets a raw pointer into m_nodeHost, so m_nodeHost must stay alive as long as
// frmNode uses its host.
void TfrmMain::CreatePanelSettingsWindow()
{
    m_nodeHost = std::make_unique<MainNodeHost>(*this);
    frmNode = new TfrmNode(this);
    frmNode->SetHost(m_nodeHost.get());
}

// With no network or no node table there are no numbers to offer, and the result is an empty list.
std::vector<std::string> TfrmMain::FreePanelNumbers(int32_t currentNode)
{
    if (!Network || !Network->Nodes)
        return {};
    return corvex::FreePanelNumbers(*Network->Nodes, currentNode);
}

std::vector<std::string> TfrmMain::SortedPanelNumbers()
{
    if (!Network || !Network->Nodes)
        return {};
    return corvex::SortedPanelNumbers(*Network->Nodes);
}

// Does nothing when there is no network or node table, so callers need no check of their own.
void TfrmMain::RenumberNetworkLoops()
{
    if (Network && Network->Nodes)
        corvex::RenumberNetworkLoops(*Network->Nodes);
}

// Rebuilding the navigator moves the node table's cursor. The current record is saved and read
// back so the caller's position survives the rebuild.
void TfrmMain::RefreshLoopCaptions()
{
    if (!Network || !Network->Nodes)
        return;
    const int32_t remembered = Network->Nodes->CurrentRecord();
    RebuildNavigator();
    Network->Nodes->Read(remembered);
}

void TfrmMain::EditPanel(const std::string& key, int32_t record, const std::string& ownerKey)
{
    TNetNode* nodes = Network ? Network->Nodes.get() : nullptr;
    if (!nodes)
        return;
    // Network type 1 is the single-panel network. Repeater nodes are reloaded and rebuilt only in
    // that case.
    const bool single = NetworkType() == 1;
    bool accepted = false;
    if (!nodes->Read(record)) {
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    } else {
        // Volume and modem are taken before the dialog fills in. After OK they are compared with
        // the saved values to decide whether the panel node must be rebuilt.
        const int16_t oldVolume = nodes->GetDefaultVolume();
        const uint8_t oldModem = nodes->Buffer().getByte(NodeField::ModemFitted);
        frmNode->SetLocationList(Network->RecentTexts);
        frmNode->SetAddressList(FreePanelNumbers(record));
        frmNode->SetNetwork(Network.get(), m_lite ? 1 : 0);
        frmNode->LoadNode(record);
        if (single)
            frmNode->LoadRepeaters();
        // The node is read again before the loop count, address and loops offset are taken, so
        // these snapshots come from this record after the window has loaded.
        nodes->Read(record);
        const int16_t oldLoops = nodes->GetLoopCount();
        const int16_t oldAddress = nodes->GetNetworkAddress();
        const uint8_t oldOffset = nodes->Buffer().getByte(NodeField::LoopsOffset);
        frmNode->SelectNodeByAddress(*Network, oldAddress);
        // Blocks until the settings window closes. Only Accepted leads to the follow-up work in
        // afterPanelEdit.
        accepted = ShowModal(*frmNode) == QDialog::Accepted;
        if (accepted)
            afterPanelEdit(key, record, ownerKey, oldVolume, oldModem, oldLoops, oldAddress, oldOffset);
    }
    // Closing steps, after OK, Cancel or a panel that could not be read.
    if (single && accepted)
        rebuildRepeaterNodes();
    // Sorting and refreshing run on every path, including Cancel and a failed read.
    m_tree.Sort();
    RefreshContentView(false);
}

void TfrmMain::afterPanelEdit(const std::string& key, int32_t record, const std::string& ownerKey, int16_t oldVolume,
                              uint8_t oldModem, int16_t oldLoops, int16_t oldAddress, uint8_t oldOffset)
{
    TNetNode& nodes = *Network->Nodes;
    const bool single = NetworkType() == 1;
    SetModified(true);
    // A failed read or touch is reported, but the follow-up steps still run.
    if (!nodes.Read(record) || !nodes.Touch())
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    // Both location texts go into the network's recent texts, which EditPanel hands to the
    // location list on the next edit.
    Network->AddRecentString(qStringToStored(frmNode->cmbLocation->currentText()));
    Network->AddRecentString(qStringToStored(frmNode->cmbLCDLocation->currentText()));
    nodes.Read(record);
    const int16_t address = nodes.GetNetworkAddress();
    const int16_t loops = nodes.GetLoopCount();
    const char protocol = nodes.GetProtocol();

    // Sensor mode changes follow the panel to its new address.
    if (Network->ModeChanges && MoveSensorRanges(*Network->ModeChanges, oldAddress, address) < 0)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));

    NavigatorNode* owner = m_tree.FindByKey(ownerKey);
    auto rebuildPanelNode = [&] {
        m_tree.RemoveChildByKey(owner, key);
        m_navigator->AddPanelNode(owner, record);
    };
    // A changed loop count rebuilds the panel node, since its loop children differ. When the count
    // is unchanged, only the caption of the existing node is updated to the new address and name.
    if (loops != oldLoops) {
        nodes.SetLoopCount(oldLoops, std::string(1, protocol));
        rebuildPanelNode();
    } else if (NavigatorNode* node = m_tree.FindChildByKey(owner, key)) {
        m_tree.SetCaption(*node, panelCaption(address, nodes.GetName()));
    }
    nodes.Read(record);
    // A change of default volume or modem also rebuilds the panel node. On a single-panel network,
    // the tree is then sorted and selection returns to the site root.
    if (nodes.GetDefaultVolume() != oldVolume || nodes.Buffer().getByte(NodeField::ModemFitted) != oldModem) {
        rebuildPanelNode();
        if (single) {
            m_tree.Sort();
            if (QTreeWidgetItem* root = TreeItemOfKey(SiteRootKey))
                TreeView->setCurrentItem(root);
        }
    }

    // Loop check: device counts and overloaded loops by loop number.
    std::array<int32_t, 4> devices{-1, -1, -1, -1};
    // -1 marks a loop number that was not found. overloaded keeps the loop record, not a flag, so
    // it can be matched against the navigator child's record below.
    std::array<int32_t, 4> overloaded{-1, -1, -1, -1};
    TLoop& loopTable = *nodes.Loops;
    TLoopRules rules(nodes, *this);
    // Walks the loop records that belong to this panel. Numbers outside 0..3 are skipped, and one
    // warning is shown per overloaded loop.
    for (bool found = loopTable.FindFirst(record); found; found = loopTable.FindNext(record)) {
        const int16_t number = loopTable.GetLoopNumber();
        if (number < 0 || number > 3)
            continue;
        devices[static_cast<std::size_t>(number)] = loopTable.GetDeviceCount();
        if (rules.SounderLoadPercent(rules.LoopSounderCurrent(true)) > 100.0f) {
            Prompts().message(MessageKind::Warning, QStringLiteral("Warning! Loop Sounder Current Exceeded"));
            overloaded[static_cast<std::size_t>(number)] = loopTable.CurrentRecord();
        }
    }
    nodes.Read(record);
    const bool secondType = nodes.IsVireoPanel();
    if (NavigatorNode* panelNode = m_tree.FindChildByKey(owner, key)) {
        // Only children lettered 'C' are given loop images. Children whose loop record cannot be
        // read are skipped.
        for (const auto& child : panelNode->Children) {
            if (child->Letter() != 'C')
                continue;
            const int32_t loopRecord = static_cast<int32_t>(child->Record());
            if (!loopTable.Read(loopRecord))
                continue;
            const int16_t number = loopTable.GetLoopNumber();
            // On a single-panel network only loop 0 gets an image.
            if (number < 0 || number > 3 || (single && number > 0))
                continue;
            const auto slot = static_cast<std::size_t>(number);
            // Example: loop 1 has no devices (count -1 or 0), the panel is second type and the
            // panel has one loop, so it gets UnusedSecondLoopImage. A matching overload record
            // overrides any of these.
            int32_t image = devices[slot] > 0 ? LoopWithDevicesImage : EmptyLoopImage;
            if (number == 1 && devices[slot] <= 0 && secondType && loops == 1)
                image = UnusedSecondLoopImage;
            if (overloaded[slot] == loopRecord)
                image = OverloadedLoopImage;
            m_tree.SetImage(*child, image);
        }
    }

    nodes.Read(record);
    // Loop renumbering and caption refresh run only on a multi-panel, non-lite network, and only
    // when the loops offset, address or loop count changed.
    if ((nodes.Buffer().getByte(NodeField::LoopsOffset) != oldOffset || address != oldAddress || loops != oldLoops) &&
        !single && !m_lite) {
        RenumberNetworkLoops();
        RefreshLoopCaptions();
    }
    // Reselects the edited item after the nodes have been removed and re-added.
    SelectItemRecord(*Network, key);
}

// Rebuilds the repeater children of the first panel under the site root. Trailing 'r' nodes are
// removed, then one node is added per channel of the panel's first module whose RepeaterFitted
// byte is nonzero.
void TfrmMain::rebuildRepeaterNodes()
{
    NavigatorNode* root = m_tree.FindChildByKey(nullptr, SiteRootKey);
    if (!root || root->Children.empty())
        return;
    NavigatorNode* panel = root->Children.front().get();
    if (QTreeWidgetItem* item = TreeItemOfKey(panel->Key))
        TreeView->setCurrentItem(item);
    while (!panel->Children.empty() && panel->Children.back()->Letter() == 'r')
        m_tree.RemoveChildByKey(panel, panel->Children.back()->Key);
    TNetNode& nodes = *Network->Nodes;
    const int32_t panelRecord = static_cast<int32_t>(panel->Record());
    if (!nodes.Modules || !nodes.Modules->FindFirst(panelRecord))
        return;
    const int32_t module = nodes.Modules->CurrentRecord();
    TIOChannel& channels = *nodes.Modules->Channels;
    // Channel records are collected first, so the channel walk finishes before any navigator node
    // is built.
    std::vector<int32_t> fitted;
    for (bool found = channels.FindFirst(module); found; found = channels.FindNext(module))
        if (channels.Buffer().getByte(IOChanField::RepeaterFitted) != 0)
            fitted.push_back(channels.CurrentRecord());
    for (int32_t channel : fitted)
        m_navigator->AddRepeaterNode(panel, channel);
}

// Both arguments are ignored. The repeater's panel is always the first child of the site root.
void TfrmMain::EditRepeater(const std::string&, const std::string&)
{
    NavigatorNode* root = m_tree.FindChildByKey(nullptr, SiteRootKey);
    if (!root || root->Children.empty())
        return;
    // The repeater's panel is edited directly, on its repeaters page.
    const std::string panelKey = root->Children.front()->Key;
    const int32_t record = static_cast<int32_t>(root->Children.front()->Record());
    // The page control is tagged and switched to the repeaters page before EditPanel shows the
    // window.
    frmNode->pgcPanelSettings->setProperty("Tag", 1);
    if (QTreeWidgetItem* item = TreeItemOfKey(panelKey))
        TreeView->setCurrentItem(item);
    frmNode->pgcPanelSettings->setCurrentWidget(frmNode->tabPrimoRepeaters);
    if (!Network || !Network->Nodes || !Network->Nodes->Read(record))
        return;
    // Set before EditPanel because the node window reads it through MainNodeHost::SecondTypePanel.
    IsSecondTypePanel = IsSecondTypePanelKey(panelKey);
    EditPanel(panelKey, record, SiteRootKey);
}

} // namespace corvex
