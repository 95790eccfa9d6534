// The edit dispatcher: an item key becomes its editor, and the branches of the site, a
// panel's I/O folder and its modem.

#include "app/editing/EditCommands.h"

#include "app/navigator/EditDispatch.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/PanelProtocols.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "editors/EditRules.h"
#include "editors/NodeRules.h"
#include "editors/QRSelPro.h"
#include "editors/QrEdit.h"
#include "editors/QrEditLIO.h"
#include "editors/QrEditNet.h"
#include "editors/QrModem.h"
#include "editors/QrNode.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/StoredTextGuard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace corvex {

namespace {

// Channel types of the panel I/O: 0..9 inputs, 10..24 outputs.
constexpr int16_t FirstOutputChannel = 10;
constexpr int16_t LastLocalIOChannel = 24;

// The panel table with every table below it, ready for an edit.
TNetNode* openPanels(TNetwork* network)
{
    TNetNode* nodes = network ? network->Nodes.get() : nullptr;
    if (!nodes || !nodes->IsOpen() || !nodes->LocalIO || !nodes->LocalIO->IsOpen())
        return nullptr;
    return nodes;
}

} // namespace

EditCommands::EditCommands(EditWindow& window) : m_window(window) {}

EditCommands::~EditCommands() = default;

void EditCommands::CreateEditorWindows()
{
    setUpDeviceEditor();
    QWidget* parent = &m_window.EditDialogParent();
    m_frmSelectProtocol = new TfrmSelectProtocol(parent);
    m_frmEditLIO = new TfrmEditLIO(parent);
    m_frmEditSite = new TfrmEditSite(parent);
    m_frmModem = new TfrmModem(parent);
    createPanelSettingsWindow();
}

// ---- The general pieces of the kinds' Edit ----------------------------------------------------

TNetwork& EditCommands::Network()
{
    return *m_window.EditNetwork();
}

bool EditCommands::Ask(const std::string& question)
{
    return ConfirmStored(question);
}

void EditCommands::Tell(MessageKind kind, const std::string& text)
{
    ShowStoredMessage(kind, text);
}

std::optional<std::string> EditCommands::AskText(const std::string& title, const std::string& label,
                                                 const std::string& text)
{
    return InputStoredLine(title, label, text);
}

void EditCommands::RebuildTree()
{
    m_window.EditRebuildNavigator();
}

void EditCommands::RefreshList()
{
    m_window.EditRefreshContentView();
}

void EditCommands::MarkModified()
{
    m_window.EditSetModified();
}

void EditCommands::ShowWriteError()
{
    Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
}

// ---- Entry points --------------------------------------------------------------------------

void EditCommands::EditSiteDetails()
{
    // The site's own node, wherever the view shows it (area nodes may stand beside it).
    if (m_window.EditTree().FindChildByKey(nullptr, SiteRootKey))
        EditItem(SiteRootKey, std::string());
}

void EditCommands::EditListItem()
{
    const int position = m_window.EditFirstSelectedListRow();
    if (position < 0)
        return;
    const std::string key = m_window.EditListRowKey(position);
    m_window.EditFocusListRow(position);
    EditItem(key, m_window.EditSelectedTreeKey());
    // The edit may have refilled the list: the focus goes to whatever row now stands there.
    m_window.EditFocusListRow(position);
}

void EditCommands::EditTreeItem()
{
    // Keys, not items: a branch may rebuild the navigator, which frees every node and item.
    std::string key;
    std::string parentKey;
    if (!m_window.EditCurrentNode(key, parentKey))
        return;
    EditItem(key, parentKey);
    if (parentKey.empty())
        return;
    RunGuarded("TfrmMain::EditTreeItem reselection",
               [this, &key, &parentKey] { m_window.EditSelectChildNode(parentKey, key); });
}

void EditCommands::EditItem(const std::string& key, const std::string& ownerKey)
{
    EditTarget target = PlanEdit(key, ownerKey);
    m_vireoPanel = target.VireoPanel;
    PrepareDeviceEditor();
    // Whatever is queued runs now, but no mouse or key input: a second double click waiting
    // in the queue must not start an edit inside this one.
    AppPump().pump(false);
    TNetwork* network = m_window.EditNetwork();
    if (!target.Runnable || !network)
        return;
    m_window.EditDispatched(key, target.Record);
    target.Edit(*this, key, target.Record, ownerKey);
}

void EditCommands::EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey)
{
    m_window.EditIOModule(key, record, ownerKey);
}

void EditCommands::EditCEEntry(EntryTable wizard, const std::string& key, int32_t record)
{
    m_window.EditCEEntry(wizard, key, record);
}

void EditCommands::EditCESummary()
{
    m_window.EditCESummary();
}

// The panel branch is in EditCommandsPanel.cpp, the device editor's branches (D, E, I, p) in
// EditCommandsPoints.cpp.

// ---- Site ----------------------------------------------------------------------------------

void EditCommands::EditSite()
{
    TNetwork* network = m_window.EditNetwork();
    if (!network->Nodes || !network->Nodes->IsOpen())
        return;
    m_frmEditSite->txtName->setText(storedToQString(network->SiteName));
    const int stored = network->DialTimeoutIndex;
    m_frmEditSite->cmbDialTimeout->setCurrentIndex(
        stored >= 0 && stored < m_frmEditSite->cmbDialTimeout->count() ? stored : -1);
    m_frmEditSite->pnldial->setHidden(network->SinglePanelProject() || network->LiteProject());
    m_frmEditSite->SetSinglePanelProject(network->SinglePanelProject());
    if (ShowModal(*m_frmEditSite) != QDialog::Accepted)
        return;
    const std::string name = qStringToStored(m_frmEditSite->txtName->text());
    // A time-out the dialog could not show stays as it was.
    const int timeout = m_frmEditSite->cmbDialTimeout->currentIndex() >= 0
                            ? m_frmEditSite->cmbDialTimeout->currentIndex()
                            : network->DialTimeoutIndex;
    // OK without a change leaves the project as it was, not modified.
    if (name == network->SiteName && timeout == network->DialTimeoutIndex)
        return;
    network->SiteName = name;
    network->DialTimeoutIndex = timeout;
    m_window.EditSetModified();
    NavigatorTree& tree = m_window.EditTree();
    if (NavigatorNode* root = tree.FindChildByKey(nullptr, SiteRootKey))
        tree.SetCaption(*root, network->SiteName);
}

// ---- Panel I/O folder ----------------------------------------------------------------------

void EditCommands::EditPanelIO(int32_t panel)
{
    TNetwork* network = m_window.EditNetwork();
    TNetNode* nodes = openPanels(network);
    if (!nodes || network->SinglePanelProject() || network->LiteProject())
        return;
    const std::optional<NodeRecord> record = nodes->at(panel);
    if (!record || ProtocolHas(record->GetProtocol(), &PanelProtocol::WithoutLoops))
        return;
    TLocalIO& io = *nodes->LocalIO;
    // The panel's channels in table order, each read by number; only shown types take a row.
    struct Channel {
        int32_t Record;
        bool Output;
        int Row;
    };
    std::vector<Channel> channels;
    for (const int32_t n : io.OfNode(panel)) {
        const std::optional<LocalIORecord> point = io.at(n);
        if (!point)
            continue;
        const int16_t type = point->GetLioChannelType();
        if (type < 0 || type > LastLocalIOChannel)
            continue;
        const bool output = type >= FirstOutputChannel;
        channels.push_back({n, output, output ? type - FirstOutputChannel : type});
    }

    TfrmEditLIO& window = *m_frmEditLIO;
    window.PrepareGrids(record->IsVireoPanel());
    for (const Channel& channel : channels) {
        const LocalIORecord point = *io.at(channel.Record);
        if (channel.Output)
            window.SetOutputRow(channel.Row, point.GetLioZone(), point.GetLioText());
        else
            window.SetInputRow(channel.Row, point.GetLioZone(), point.GetLioText());
    }
    window.lblName->setText(storedToQString(record->GetName()));
    if (ShowModal(window) != QDialog::Accepted) {
        m_window.EditRefreshContentView();
        return;
    }
    bool written = true;
    for (const Channel& channel : channels) {
        std::optional<LocalIORecord> point = io.at(channel.Record);
        if (!point) {
            written = false;
            continue;
        }
        const std::string text = window.LocationText(channel.Output, channel.Row);
        const std::optional<int16_t> zone = window.Zone(channel.Output, channel.Row);
        // Only what changed is set, so untouched records keep every byte.
        if (text != point->GetLioText())
            LocalIOSetters::SetLioText(point->Edit(), text);
        if (zone && *zone != point->GetLioZone())
            LocalIOSetters::SetLioZone(point->Edit(), *zone);
        written = io.Write(channel.Record, *point) && written;
    }
    written = nodes->Touch(panel) && written;
    m_window.EditSetModified();
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    m_window.EditRefreshContentView();
}

// ---- Modem ---------------------------------------------------------------------------------

void EditCommands::EditModem(int32_t panel)
{
    TNetNode* nodes = openPanels(m_window.EditNetwork());
    if (!nodes)
        return;
    std::optional<NodeRecord> record = nodes->at(panel);
    if (!record)
        return;
    m_frmModem->txtPhone->clear();
    m_frmModem->txtPhone->setText(
        storedToQString(record->GetModemNumber()));
    if (ShowModal(*m_frmModem) != QDialog::Accepted)
        return;
    const std::string phone = CutStoredText(qStringToStored(m_frmModem->txtPhone->text()), NodeSetters::PhoneCapacity());
    // The record is read again: the dialog's wait may have let another change reach the panel.
    record = nodes->at(panel);
    bool written = false;
    if (record) {
        NodeSetters::SetModemNumber(record->Edit(), phone);
        written = nodes->Write(panel, *record) && nodes->Touch(panel);
    }
    m_window.EditRefreshContentView();
    m_window.EditSetModified();
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
}

} // namespace corvex
