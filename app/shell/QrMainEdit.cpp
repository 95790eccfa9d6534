// The edit dispatcher of the main window: "Edit Settings...", the double clicks of tree and
// list and "Site Details..." turn an item key into its editor, and the branches of the site,
// a panel's I/O folder and its modem.

#include "app/shell/QrMain.h"

#include "app/navigator/EditDispatch.h"
#include "app/navigator/IOModuleEditEntry.h"
#include "app/navigator/ItemKey.h"
#include "editors/EditRules.h"
#include "editors/QRSelPro.h"
#include "editors/QrEditLIO.h"
#include "editors/QrEditNet.h"
#include "editors/QrModem.h"
#include "model/QrGlob.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "app/shell/QrMainInternal.h"

#include <QComboBox>
#include <QLineEdit>

namespace corvex {

using namespace mainwindow;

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

void TfrmMain::CreateEditorWindows()
{
    frmSelectProtocol = new TfrmSelectProtocol(this);
    frmEditLIO = new TfrmEditLIO(this);
    frmEditSite = new TfrmEditSite(this);
    frmModem = new TfrmModem(this);
    CreatePanelSettingsWindow();
}

// ---- Entry points --------------------------------------------------------------------------

void TfrmMain::actEditExecute()
{
    if ((ListView->hasFocus() || lvwIcons->hasFocus()) && !SelectedListKey().empty())
        EditListItem();
    else
        EditTreeItem();
}

void TfrmMain::EditListItem()
{
    int position = -1;
    for (int i = 0; i < ListView->topLevelItemCount() && position < 0; ++i)
        if (ListView->topLevelItem(i)->isSelected())
            position = i;
    if (position < 0)
        return;
    const std::string key = keyOf(ListView->topLevelItem(position));
    ListView->setCurrentItem(ListView->topLevelItem(position), 0, QItemSelectionModel::NoUpdate);
    EditItem(key, SelectedTreeKey());
    // The edit may have refilled the list: the focus goes to whatever row now stands there.
    if (position < ListView->topLevelItemCount())
        ListView->setCurrentItem(ListView->topLevelItem(position), 0, QItemSelectionModel::NoUpdate);
}

void TfrmMain::EditTreeItem()
{
    QTreeWidgetItem* item = TreeView->currentItem();
    if (!item)
        return;
    // Keys, not items: a branch may rebuild the navigator, which frees every node and item.
    const std::string key = keyOf(item);
    const std::string parentKey = keyOf(item->parent());
    EditItem(key, parentKey);
    if (parentKey.empty())
        return;
    RunGuarded("TfrmMain::EditTreeItem reselection", [this, &key, &parentKey] {
        const NavigatorNode* parent = m_tree.FindByKey(parentKey);
        if (!parent)
            return;
        const NavigatorNode* child = m_tree.FindChildByKey(parent, key);
        if (QTreeWidgetItem* item = child ? treeItemOf(*child) : nullptr)
            TreeView->setCurrentItem(item);
    });
}

void TfrmMain::mnuSiteDetailsClick()
{
    // The site's own node, wherever the view shows it (area nodes may stand beside it).
    if (m_tree.FindChildByKey(nullptr, SiteRootKey))
        EditItem(SiteRootKey, std::string());
}

void TfrmMain::EditItem(const std::string& key, const std::string& ownerKey)
{
    EditTarget target = PlanEdit(key, ownerKey);
    IsSecondTypePanel = target.SecondTypePanel;
    PrepareDeviceEditor();
    // Whatever is queued runs now, but no mouse or key input: a second double click waiting
    // in the queue must not start an edit inside this one.
    AppPump().pump(false);
    if (!target.Runnable || !Network)
        return;
    if (target.Source == RecordSource::NodeCursor) {
        const TNetNode* nodes = openPanels(Network.get());
        if (!nodes)
            return;
        target.Record = nodes->CurrentRecord();
    }
    emit editDispatched(storedToQString(key), static_cast<int>(target.Branch), target.Record);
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
        EditIOModule(key, target.Record, ownerKey);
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
        EditCEEntry(target.Branch, key, target.Record, ownerKey);
        return;
    }
}

// ---- Branches that come with their editors -------------------------------------------------

void TfrmMain::EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey)
{
    EditIOModuleItem(*this, key, record, ownerKey);
}

// The device editor's branches (D, E, I, p) are in QrMainPointEdit.cpp.

// ---- Site ----------------------------------------------------------------------------------

void TfrmMain::EditSite()
{
    if (!Network->Nodes || !Network->Nodes->IsOpen())
        return;
    frmEditSite->txtName->setText(storedToQString(Network->SiteName));
    const int stored = Network->DialTimeoutIndex;
    frmEditSite->cmbDialTimeout->setCurrentIndex(stored >= 0 && stored < frmEditSite->cmbDialTimeout->count() ? stored
                                                                                                            : -1);
    frmEditSite->pnldial->setHidden(NetworkType() == 1 || m_lite);
    if (ShowModal(*frmEditSite) != QDialog::Accepted)
        return;
    Network->SiteName = qStringToStored(frmEditSite->txtName->text());
    // A time-out the dialog could not show stays as it was.
    if (frmEditSite->cmbDialTimeout->currentIndex() >= 0)
        Network->DialTimeoutIndex = frmEditSite->cmbDialTimeout->currentIndex();
    SetModified(true);
    if (NavigatorNode* root = m_tree.FindChildByKey(nullptr, SiteRootKey))
        m_tree.SetCaption(*root, Network->SiteName);
}

// ---- Panel I/O folder ----------------------------------------------------------------------

void TfrmMain::EditPanelIO()
{
    TNetNode* nodes = openPanels(Network.get());
    if (!nodes || NetworkType() == 1 || m_lite || !rereadCurrentPanel(*nodes) || nodes->GetProtocol() == '0')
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

    frmEditLIO->PrepareGrids(nodes->IsVireoPanel());
    forEachChannel([this, &io](bool output, int row) {
        if (output)
            frmEditLIO->SetOutputRow(row, io.GetLioZone(), io.GetLioText());
        else
            frmEditLIO->SetInputRow(row, io.GetLioZone(), io.GetLioText());
    });
    frmEditLIO->lblName->setText(storedToQString(nodes->GetName()));
    if (ShowModal(*frmEditLIO) == QDialog::Accepted) {
        bool written = true;
        forEachChannel([this, &io, &written](bool output, int row) {
            const std::string text = frmEditLIO->LocationText(output, row);
            const int16_t zone = frmEditLIO->TakeZone(output, row);
            // Only what changed is set, so untouched records keep every byte.
            if (text != io.GetLioText())
                io.SetLioText(text);
            if (zone != io.GetLioZone())
                io.SetLioZone(zone);
            written = io.WriteCurrent() && written;
        });
        written = nodes->Touch() && written;
        SetModified(true);
        if (!written)
            Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    }
    RefreshContentView(false);
}

// ---- Modem ---------------------------------------------------------------------------------

void TfrmMain::EditModem()
{
    TNetNode* nodes = openPanels(Network.get());
    if (!nodes || !rereadCurrentPanel(*nodes))
        return;
    frmModem->txtPhone->clear();
    frmModem->txtPhone->setText(storedToQString(modemPhoneOf(*nodes)));
    if (ShowModal(*frmModem) != QDialog::Accepted)
        return;
    const std::string phone = CutStoredText(qStringToStored(frmModem->txtPhone->text()), NodeField::PhoneCapacity);
    nodes->Buffer().setString(NodeField::ModemNumber, NodeField::PhoneCapacity, phone);
    const bool written = nodes->Touch();
    RefreshContentView(false);
    SetModified(true);
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
}

} // namespace corvex
