// The panel branch of the edit dispatcher and the repeater branch of a single panel: the
// panel settings window is prepared, shown and, after OK, the navigator follows what changed.

#include "app/editing/EditCommands.h"

#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "editors/EditRules.h"
#include "editors/PanelNumbers.h"
#include "editors/QrNode.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

#include <QComboBox>
#include <QTabWidget>

#include <array>
#include <cstdio>

namespace corvex {

namespace {

// The second loop of a Vireo panel with one loop, while it has no devices: shown as not in
// use (the loops' own pictures are model/ItemKinds.h's LoopImage).
constexpr int32_t UnusedSecondLoopImage = 23;

// The host the panel settings window queries. The Vireo flag is read live from the edit commands,
// as the latest EditItem or EditRepeater set it, and auto-complete comes from the window's option.
// It holds references only; EditCommands owns it through m_nodeHost.
class MainNodeHost final : public NodeWindowHost {
public:
    MainNodeHost(const EditCommands& edits, EditWindow& window) : m_edits(edits), m_window(window) {}
    bool VireoPanel() const override { return m_edits.IsVireoPanel(); }
    bool AutoComplete() const override { return m_window.EditAutoComplete(); }
    // The main window keeps no list of devices to add yet: nothing to empty.
    void ClearDeviceItems() override {}

private:
    const EditCommands& m_edits;
    EditWindow& m_window;
};

// The address is printed with at least two digits and the name follows a dash: address 3 with name
// "Main" gives "03 - Main", and 120 gives "120 - Main". Sixteen bytes hold any int32 value with
// its sign plus the separator.
std::string panelCaption(int32_t address, const std::string& name)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%.2d - ", address);
    return prefix + name;
}

} // namespace

// The host is made at once, but the window is only registered as a maker and is built when
// m_frmNode is first reached. The host must exist before that, so it is set first.
void EditCommands::createPanelSettingsWindow()
{
    m_nodeHost = std::make_unique<MainNodeHost>(*this, m_window);
    m_frmNode.SetMaker([this] {
        auto* node = new TfrmNode(&m_window.EditDialogParent());
        node->SetHost(m_nodeHost.get());
        return node;
    });
}

// Gives an empty list when there is no project or no node table; otherwise the model's free
// numbers.
std::vector<std::string> EditCommands::FreePanelNumbers()
{
    TNetwork* network = m_window.EditNetwork();
    if (!network || !network->Nodes)
        return {};
    return corvex::FreePanelNumbers(*network->Nodes);
}

void EditCommands::RenumberNetworkLoops()
{
    TNetwork* network = m_window.EditNetwork();
    if (network && network->Nodes)
        corvex::RenumberNetworkLoops(*network->Nodes);
}

// Captions are not set node by node: the whole navigator is built again, which frees every
// NavigatorNode, so no caller may keep node pointers across this call.
void EditCommands::RefreshLoopCaptions()
{
    TNetwork* network = m_window.EditNetwork();
    if (!network || !network->Nodes)
        return;
    m_window.EditRebuildNavigator();
}

// Lists are filled and the network set before LoadNode, and repeaters load after it, only for a
// single-panel project. With no node table nothing runs; otherwise the sort and refresh at the end
// run after OK, Cancel or an unreadable record.
void EditCommands::EditPanel(const std::string& key, int32_t record, const std::string& ownerKey)
{
    TNetwork* network = m_window.EditNetwork();
    TNetNode* nodes = network ? network->Nodes.get() : nullptr;
    if (!nodes)
        return;
    const bool single = network->SinglePanelProject();
    bool accepted = false;
    // If the record cannot be read, the database error is shown and the editor never opens.
    const std::optional<NodeRecord> before = nodes->at(record);
    if (!before) {
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    } else {
        // Volume and modem are taken from the record as it stood before the load, so a load that
        // rewrites them does not hide the change from afterPanelEdit.
        const int16_t oldVolume = before->GetDefaultVolume();
        const uint8_t oldModem = before->GetModemFitted();
        m_frmNode->SetLocationList(network->RecentTexts);
        m_frmNode->SetAddressList(FreePanelNumbers());
        m_frmNode->SetNetwork(network);
        m_frmNode->LoadNode(record);
        if (single)
            m_frmNode->LoadRepeaters();
        // The load may have rewritten the record: the values the edit is compared with are read after it.
        const NodeRecord loaded = nodes->at(record).value_or(*before);
        const int16_t oldLoops = loaded.GetLoopCount();
        const int16_t oldAddress = loaded.GetNetworkAddress();
        const uint8_t oldOffset = loaded.GetLoopsOffset();
        // The address read after the load picks the panel in the window's node selector.
        m_frmNode->SelectNodeByAddress(*network, oldAddress);
        // Only QDialog::Accepted counts as OK; any other result skips the write-back steps.
        accepted = ShowModal(*m_frmNode) == QDialog::Accepted;
        if (accepted)
            afterPanelEdit(key, record, ownerKey, oldVolume, oldModem, oldLoops, oldAddress, oldOffset);
    }
    // Closing steps, after OK, Cancel or a panel that could not be read.
    if (single && accepted)
        rebuildRepeaterNodes();
    // The tree is sorted and the list refreshed on every path that had a node table, even after a
    // cancel.
    m_window.EditTree().Sort();
    m_window.EditRefreshContentView();
}

// The project is marked modified before the stamp. A failed Touch only reports the error and the
// steps go on. If the stored panel cannot be read back, the navigator is left as it is.
void EditCommands::afterPanelEdit(const std::string& key, int32_t record, const std::string& ownerKey,
                                  int16_t oldVolume, uint8_t oldModem, int16_t oldLoops, int16_t oldAddress,
                                  uint8_t oldOffset)
{
    TNetwork* network = m_window.EditNetwork();
    NavigatorTree& tree = m_window.EditTree();
    TNetNode& nodes = *network->Nodes;
    const bool single = network->SinglePanelProject();
    m_window.EditSetModified();
    if (!nodes.Touch(record))
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    network->AddRecentString(qStringToStored(m_frmNode->cmbLocation->currentText()));
    network->AddRecentString(qStringToStored(m_frmNode->cmbLCDLocation->currentText()));
    // The closing steps follow the panel as the form stored it; no other panel stands in for it.
    const std::optional<NodeRecord> edited = nodes.at(record);
    if (!edited)
        return;
    const int16_t address = edited->GetNetworkAddress();
    const int16_t loops = edited->GetLoopCount();
    const char protocol = edited->GetProtocol();

    // Sensor mode changes follow the panel to its new address.
    if (network->ModeChanges && network->ModeChanges->MoveSensorRanges(oldAddress, address) < 0)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));

    // The owner is found by key because rebuildPanelNode replaces the panel's node. Any pointer to
    // the old node is invalid afterwards, which is why the panel node is looked up again further
    // down.
    NavigatorNode* owner = tree.FindByKey(ownerKey);
    auto rebuildPanelNode = [&] {
        tree.RemoveChildByKey(owner, key);
        m_window.EditNavigator().AddPanelNode(owner, record);
    };
    // A changed loop count goes to SetLoopCount with the old count and the protocol as a
    // one-character string, then the node is rebuilt to show the new loops. An unchanged count
    // only renames the node.
    if (loops != oldLoops) {
        nodes.SetLoopCount(record, oldLoops, std::string(1, protocol));
        rebuildPanelNode();
    } else if (NavigatorNode* node = tree.FindChildByKey(owner, key)) {
        tree.SetCaption(*node, panelCaption(address, edited->GetName()));
    }
    // A changed volume or modem rebuilds the node, a second time if the loop count changed too. A
    // single panel also sorts the tree and selects the site root.
    if (edited->GetDefaultVolume() != oldVolume || edited->GetModemFitted() != oldModem) {
        rebuildPanelNode();
        if (single) {
            tree.Sort();
            m_window.EditSelectNode(SiteRootKey);
        }
    }

    // Loop check: device counts and overloaded loops by loop number.
    std::array<int32_t, 4> devices{-1, -1, -1, -1};
    // Both arrays are indexed by loop number 0 to 3, with -1 meaning no such loop. For example,
    // loop 2 with 40 devices at 120% sounder load gives devices[2]=40 and overloaded[2]=its
    // record, with one warning per overloaded loop.
    std::array<int32_t, 4> overloaded{-1, -1, -1, -1};
    TLoop& loopTable = *nodes.Loops;
    TLoopRules rules(nodes, m_window.EditModelHost());
    for (const int32_t loopRecord : loopTable.OfNode(record)) {
        const std::optional<LoopRecord> loop = loopTable.at(loopRecord);
        // An unreadable loop gets number -1 and is skipped, so the dereference below only meets
        // readable loops.
        const int16_t number = loop ? loop->GetLoopNumber() : int16_t{-1};
        if (number < 0 || number > 3)
            continue;
        devices[static_cast<std::size_t>(number)] = loop->GetDeviceCount();
        if (rules.SounderLoadPercent(rules.LoopSounderCurrent(loopRecord, true)) > 100.0f) {
            Prompts().message(MessageKind::Warning, QStringLiteral("Warning! Loop Sounder Current Exceeded"));
            overloaded[static_cast<std::size_t>(number)] = loopRecord;
        }
    }
    const bool vireo = edited->IsVireoPanel();
    // The panel node is looked up again because it may have been rebuilt above.
    if (NavigatorNode* panelNode = tree.FindChildByKey(owner, key)) {
        for (const auto& child : panelNode->Children) {
            if (!IsLoopKey(child->Key))
                continue;
            const int32_t loopRecord = static_cast<int32_t>(child->Record());
            const std::optional<LoopRecord> loop = loopTable.at(loopRecord);
            if (!loop)
                continue;
            const int16_t number = loop->GetLoopNumber();
            // In a single-panel project only loop 0's picture is set.
            if (number < 0 || number > 3 || (single && number > 0))
                continue;
            const auto slot = static_cast<std::size_t>(number);
            // For a Vireo panel with one loop, loop 1 with no devices and no overload gets
            // UnusedSecondLoopImage instead.
            int32_t image = LoopImage(devices[slot] > 0, overloaded[slot] == loopRecord);
            if (number == 1 && devices[slot] <= 0 && vireo && loops == 1 && overloaded[slot] != loopRecord)
                image = UnusedSecondLoopImage;
            tree.SetImage(*child, image);
        }
    }

    // Renumbering runs only in multi-panel projects that are not lite, and only when the offset,
    // address or loop count changed. It comes last because RefreshLoopCaptions frees every
    // navigator node.
    if ((edited->GetLoopsOffset() != oldOffset || address != oldAddress || loops != oldLoops) &&
        !single && !network->LiteProject()) {
        RenumberNetworkLoops();
        RefreshLoopCaptions();
    }
}

// Selecting the panel first runs the tree's selection handler. Only trailing channel children are
// removed, stopping at the first child of another kind. Then one repeater node is added per
// channel with a nonzero RepeaterFitted, in the module's channel order. A panel with no module
// keeps no repeater nodes.
void EditCommands::rebuildRepeaterNodes()
{
    NavigatorTree& tree = m_window.EditTree();
    NavigatorNode* root = tree.FindChildByKey(nullptr, SiteRootKey);
    if (!root || root->Children.empty())
        return;
    // In a single-panel project the panel is the site root's first child.
    NavigatorNode* panel = root->Children.front().get();
    m_window.EditSelectNode(panel->Key);
    // A single panel's repeaters are the channels its node holds, after every other child.
    while (!panel->Children.empty() && KindRecordOf(panel->Children.back()->Letter()) == PanelRecord::Channel)
        tree.RemoveChildByKey(panel, panel->Children.back()->Key);
    TNetNode& nodes = *m_window.EditNetwork()->Nodes;
    const int32_t panelRecord = static_cast<int32_t>(panel->Record());
    const std::optional<int32_t> repeaters = nodes.Modules ? nodes.Modules->FirstModuleOf(panelRecord) : std::nullopt;
    if (!repeaters)
        return;
    const int32_t module = *repeaters;
    TIOChannel& channels = *nodes.Modules->Channels;
    std::vector<int32_t> fitted;
    for (const int32_t channel : channels.OfModule(module))
        if (const std::optional<IOChannelRecord> record = channels.at(channel); record && record->GetRepeaterFitted() != 0)
            fitted.push_back(channel);
    for (int32_t channel : fitted)
        m_window.EditNavigator().AddRepeaterNode(panel, channel);
}

// The key and owner are ignored: the site root's first panel is always edited. The tag and the
// repeaters tab are set before EditPanel loads the panel, so the window opens on that page.
void EditCommands::EditRepeater(const std::string&, const std::string&)
{
    NavigatorNode* root = m_window.EditTree().FindChildByKey(nullptr, SiteRootKey);
    if (!root || root->Children.empty())
        return;
    // The repeater's panel is edited directly, on its repeaters page.
    const std::string panelKey = root->Children.front()->Key;
    const int32_t record = static_cast<int32_t>(root->Children.front()->Record());
    // Reaching m_frmNode builds the panel settings window if it has not yet been made.
    m_frmNode->pgcPanelSettings->setProperty("Tag", 1);
    m_window.EditSelectNode(panelKey);
    m_frmNode->pgcPanelSettings->setCurrentWidget(m_frmNode->tabPrimoRepeaters);
    TNetwork* network = m_window.EditNetwork();
    if (!network || !network->Nodes || !network->Nodes->at(record))
        return;
    // EditPanel is called directly rather than through EditItem, so the Vireo flag the host
    // reports is set here from the panel key.
    m_vireoPanel = IsVireoPanelKey(panelKey);
    EditPanel(panelKey, record, SiteRootKey);
}

} // namespace corvex
