// The edit dispatcher: an item key becomes its editor, and the branches of the site, a
// panel's I/O folder and its modem.

#include "app/editing/EditCommands.h"

#include "app/navigator/EditDispatch.h"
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
#include "model/NodeFields.h"
#include "model/ProjectKind.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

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

// Reads the panel under the node cursor afresh; false when it cannot be read.
bool rereadCurrentPanel(TNetNode& nodes)
{
    return nodes.Read(nodes.CurrentRecord());
}

std::string modemPhoneOf(const TNetNode& nodes)
{
    return nodes.Buffer().getString(NodeField::ModemNumber, NodeField::PhoneCapacity);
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
    m_secondTypePanel = target.SecondTypePanel;
    PrepareDeviceEditor();
    // Whatever is queued runs now, but no mouse or key input: a second double click waiting
    // in the queue must not start an edit inside this one.
    AppPump().pump(false);
    TNetwork* network = m_window.EditNetwork();
    if (!target.Runnable || !network)
        return;
    if (target.Source == RecordSource::NodeCursor) {
        const TNetNode* nodes = openPanels(network);
        if (!nodes)
            return;
        target.Record = nodes->CurrentRecord();
    }
    m_window.EditDispatched(key, target.Branch, target.Record);
    switch (target.Branch) {
    case EditBranch::None:
        return;
    case EditBranch::Site:
        EditSite();
        return;
    case EditBranch::Panel:
        EditPanel(key, target.Record, ownerKey);
        return;
    case EditBranch::PanelIO:
        EditPanelIO();
        return;
    case EditBranch::Modem:
        EditModem();
        return;
    case EditBranch::Repeater:
        EditRepeater(key, ownerKey);
        return;
    case EditBranch::IOModule:
        m_window.EditIOModule(key, target.Record, ownerKey);
        return;
    case EditBranch::IOChannel:
        EditIOChannel(key, target.Record, ownerKey);
        return;
    case EditBranch::PanelIOPoint:
        EditPanelIOPoint(key, target.Record, ownerKey);
        return;
    case EditBranch::LoopDevice:
        EditLoopDevice(key, target.Record, ownerKey);
        return;
    case EditBranch::SubDevice:
        EditSubDevice(key, target.Record, ownerKey);
        return;
    default:
        m_window.EditCEEntry(target.Branch, key, target.Record);
        return;
    }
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
    m_frmEditSite->pnldial->setHidden(NetworkType() == 1 || m_window.EditLiteProject());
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

void EditCommands::EditPanelIO()
{
    TNetNode* nodes = openPanels(m_window.EditNetwork());
    if (!nodes || NetworkType() == 1 || m_window.EditLiteProject() || !rereadCurrentPanel(*nodes) ||
        nodes->GetProtocol() == '0')
        return;
    const int32_t panel = nodes->CurrentRecord();
    TLocalIO& io = *nodes->LocalIO;
    auto forEachChannel = [&io, panel](const std::function<void(bool output, int row)>& visit) {
        for (bool found = io.FindFirst(panel); found; found = io.FindNext(panel)) {
            const int16_t type = io.GetLioChannelType();
            if (type < 0 || type > LastLocalIOChannel)
                continue;
            const bool output = type >= FirstOutputChannel;
            visit(output, output ? type - FirstOutputChannel : type);
        }
    };

    TfrmEditLIO& window = *m_frmEditLIO;
    window.PrepareGrids(nodes->IsVireoPanel());
    forEachChannel([&window, &io](bool output, int row) {
        if (output)
            window.SetOutputRow(row, io.GetLioZone(), io.GetLioText());
        else
            window.SetInputRow(row, io.GetLioZone(), io.GetLioText());
    });
    window.lblName->setText(storedToQString(nodes->GetName()));
    if (ShowModal(window) == QDialog::Accepted) {
        bool written = true;
        forEachChannel([&window, &io, &written](bool output, int row) {
            const std::string text = window.LocationText(output, row);
            const std::optional<int16_t> zone = window.Zone(output, row);
            // Only what changed is set, so untouched records keep every byte.
            if (text != io.GetLioText())
                io.SetLioText(text);
            if (zone && *zone != io.GetLioZone())
                io.SetLioZone(*zone);
            written = io.WriteCurrent() && written;
        });
        written = nodes->Touch() && written;
        m_window.EditSetModified();
        if (!written)
            Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    }
    m_window.EditRefreshContentView();
}

// ---- Modem ---------------------------------------------------------------------------------

void EditCommands::EditModem()
{
    TNetNode* nodes = openPanels(m_window.EditNetwork());
    if (!nodes || !rereadCurrentPanel(*nodes))
        return;
    m_frmModem->txtPhone->clear();
    m_frmModem->txtPhone->setText(storedToQString(modemPhoneOf(*nodes)));
    if (ShowModal(*m_frmModem) != QDialog::Accepted)
        return;
    const std::string phone = CutStoredText(qStringToStored(m_frmModem->txtPhone->text()), NodeField::PhoneCapacity);
    nodes->Buffer().setString(NodeField::ModemNumber, NodeField::PhoneCapacity, phone);
    const bool written = nodes->Touch();
    m_window.EditRefreshContentView();
    m_window.EditSetModified();
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
}

} // namespace corvex
