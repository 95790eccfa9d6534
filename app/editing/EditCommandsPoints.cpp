// The edit dispatcher's branches that open the device editor: a loop device and its
// sub-addresses (D, E), an I/O channel (I) and a panel I/O point (p). The fill and the
// write-back are the point editors' (editors/QrPointEdit); here the panel is stamped, the
// project marked modified and the content list brought up to date, one row at a time when
// the item was edited from the list.

#include "app/editing/EditCommands.h"

#include "app/navigator/ContentList.h"
#include "app/navigator/KindOperations.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "app/navigator/Navigator.h"
#include "editors/EditRules.h"
#include "editors/QrEdit.h"
#include "editors/QrPointEdit.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

namespace corvex {

// ---- Branches --------------------------------------------------------------------------------

namespace {

// Whether the edited item was listed under its owner's node (a module's channels, the panel I/O
// folder's points: their rows show the details), rather than selected as its own node.
bool listedUnderOwner(EditWindow& window, const std::string& key)
{
    const std::string selected = window.EditSelectedTreeKey();
    return !selected.empty() && selected != key;
}

// Shows the filled editor; after OK the panel is stamped, the project marked modified and the
// point written back. True when the editor was left with OK.
template <class Edit>
bool runPointEdit(EditWindow& window, TfrmEdit& editor, Edit& edit, PointEditStart start, const std::string& key)
{
    if (start != PointEditStart::Ready || ShowModal(editor) != QDialog::Accepted)
        return false;
    TNetwork& network = *window.EditNetwork();
    // The panel the edited point stands on is stamped.
    const int64_t record = ItemKeyRecord(key);
    const std::optional<ItemOwners> owners =
        record >= 0 && record <= INT32_MAX
            ? OwnersOfItem(*network.Nodes, ItemKeyLetter(key), static_cast<int32_t>(record))
            : std::nullopt;
    bool written = owners && network.Nodes->Touch(owners->Panel);
    window.EditSetModified();
    written = edit.WriteBack() && written;
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    return true;
}

} // namespace

void EditCommands::EditLoopDevice(const std::string& key, int32_t record, const std::string&)
{
    editLoopPoint(KindLetter::Device, key, record);
}

void EditCommands::EditSubDevice(const std::string& key, int32_t record, const std::string&)
{
    editLoopPoint(KindLetter::SubDevice, key, record);
}

void EditCommands::editLoopPoint(char letter, const std::string& key, int32_t record)
{
    TNetwork* network = m_window.EditNetwork();
    if (!m_frmEdit || !network || !network->Nodes)
        return;
    LoopPointEdit edit(*network, *m_frmEdit);
    if (runPointEdit(m_window, *m_frmEdit, edit, edit.Prepare(letter, record), key))
        showEditedPoint(key, false);
}

void EditCommands::EditIOChannel(const std::string& key, int32_t record, const std::string&)
{
    TNetwork* network = m_window.EditNetwork();
    if (!m_frmEdit || !network || !network->Nodes)
        return;
    IOChannelEdit edit(*network, *m_frmEdit);
    if (runPointEdit(m_window, *m_frmEdit, edit, edit.Prepare(record), key))
        showEditedPoint(key, listedUnderOwner(m_window, key));
}

void EditCommands::EditPanelIOPoint(const std::string& key, int32_t record, const std::string&)
{
    TNetwork* network = m_window.EditNetwork();
    if (!m_frmEdit || !network || !network->Nodes)
        return;
    PanelIOPointEdit edit(*network, *m_frmEdit);
    if (runPointEdit(m_window, *m_frmEdit, edit, edit.Prepare(record), key))
        showEditedPoint(key, listedUnderOwner(m_window, key));
}

// ---- The content list after an edit ----------------------------------------------------------

void EditCommands::showEditedPoint(const std::string& key, bool details)
{
    if (!m_window.EditListRowSelected(key)) {
        m_window.EditRefreshContentView();
        return;
    }
    const int64_t number = ParseItemKey(key);
    const auto record = static_cast<int32_t>(number);
    // A kind that makes a row in a list of items has its row built again; a loop device's row
    // is the adding commands' (the device's where-used rows stay as they are).
    const KindOperations* operations = OperationsOf(ItemKeyLetter(key), KeySource::Navigator);
    if (!operations || !operations->ItemRow) {
        m_window.EditRefreshContentView();
        return;
    }
    if (IsLoopDeviceKey(key)) {
        m_window.EditRemoveListRow(key);
        m_window.EditAddDeviceRow(record);
    } else {
        addItemRows(key, details);
    }
    m_window.EditSortListRows();
    m_window.EditSelectListRow(key);
}

void EditCommands::AddSubDeviceRow(int32_t subDevice)
{
    addItemRows(MakeItemKey(KindLetter::SubDevice, subDevice), false);
}

void EditCommands::AddIOChannelRow(int32_t channel, bool details)
{
    addItemRows(MakeItemKey(KindLetter::IOChannel, channel), details);
}

void EditCommands::AddLocalIORow(int32_t point, bool details)
{
    addItemRows(MakeItemKey(KindLetter::PanelIOPoint, point), details);
}

void EditCommands::addItemRows(const std::string& itemKey, bool details)
{
    TNetwork* network = m_window.EditNetwork();
    if (!network)
        return;
    ContentOptions options = m_window.EditListOptions();
    const std::string selectedKey = m_window.EditSelectedKey();
    const std::string treeKey = m_window.EditSelectedTreeKey();
    if (!treeKey.empty() && treeKey != selectedKey)
        options.NavigatorKey = treeKey;
    const ContentView view = BuildItemRows(*network, selectedKey, itemKey, details, options);
    // The item's old row and the where-used rows go: the new rows carry both again.
    const QString wanted = storedToQString(itemKey);
    m_window.EditReplaceListRows(
        [&wanted](const std::string& key) {
            return storedToQString(key) == wanted || (!key.empty() && IsWhereUsedRowLetter(key.front()));
        },
        view.Rows);
    if (view.RecordsRepaired)
        m_window.EditSetModified();
}

} // namespace corvex
