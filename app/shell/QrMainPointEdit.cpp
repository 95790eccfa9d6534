// The edit dispatcher's branches that open the device editor: a loop device and its
// sub-addresses (D, E), an I/O channel (I) and a panel I/O point (p). The fill and the
// write-back are the point editors' (editors/QrPointEdit); here the panel is stamped, the
// project marked modified and the content list brought up to date, one row at a time when
// the item was edited from the list.

#include "app/shell/QrMain.h"

#include <QTreeWidget>

#include <algorithm>

#include "app/navigator/ItemKey.h"
#include "app/navigator/Navigator.h"
#include "editors/EditRules.h"
#include "editors/QrEdit.h"
#include "editors/QrPointEdit.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "app/shell/QrMainInternal.h"

namespace corvex {

using namespace mainwindow;

namespace {

// Letters of the rows that list the entries using the listed item.
bool isWhereUsedLetter(char letter)
{
    switch (letter) {
    case 's': case 't': case 'u': case '}': case '#': case '{': case 'y': case 'x': case '1': return true;
    default: return false;
    }
}

} // namespace

// ---- Branches --------------------------------------------------------------------------------

namespace {

// Shows the filled editor; after OK the panel is stamped, the project marked modified and the
// point written back. True when the editor was left with OK.
template <class Edit>
bool runPointEdit(TfrmMain& main, Edit& edit, PointEditStart start, const std::string& key)
{
    if (start != PointEditStart::Ready || ShowModal(*main.frmEdit) != QDialog::Accepted)
        return false;
    SelectItemRecord(*main.Network, key);
    bool written = main.Network->Nodes->Touch();
    main.SetModified(true);
    written = edit.WriteBack() && written;
    if (!written)
        Prompts().message(MessageKind::Error, storedToQString(DatabaseErrorText()));
    return true;
}

} // namespace

void TfrmMain::EditLoopDevice(const std::string& key, int32_t record, const std::string&)
{
    editLoopPoint('D', key, record);
}

void TfrmMain::EditSubDevice(const std::string& key, int32_t record, const std::string&)
{
    editLoopPoint('E', key, record);
}

void TfrmMain::editLoopPoint(char letter, const std::string& key, int32_t record)
{
    if (!frmEdit || !Network || !Network->Nodes)
        return;
    LoopPointEdit edit(*Network, *frmEdit);
    if (runPointEdit(*this, edit, edit.Prepare(letter, record), key))
        showEditedPoint(key, false);
}

void TfrmMain::EditIOChannel(const std::string& key, int32_t record, const std::string&)
{
    if (!frmEdit || !Network || !Network->Nodes)
        return;
    IOChannelEdit edit(*Network, *frmEdit);
    if (runPointEdit(*this, edit, edit.Prepare(record), key))
        showEditedPoint(key, ItemKeyLetter(SelectedTreeKey()) == 'H');
}

void TfrmMain::EditPanelIOPoint(const std::string& key, int32_t record, const std::string&)
{
    if (!frmEdit || !Network || !Network->Nodes)
        return;
    PanelIOPointEdit edit(*Network, *frmEdit);
    if (runPointEdit(*this, edit, edit.Prepare(record), key))
        showEditedPoint(key, ItemKeyLetter(SelectedTreeKey()) == 'o');
}

// ---- The content list after an edit ----------------------------------------------------------

void TfrmMain::showEditedPoint(const std::string& key, bool details)
{
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < ListView->topLevelItemCount() && !row; ++i)
        if (ListView->topLevelItem(i)->isSelected() && keyOf(ListView->topLevelItem(i)) == key)
            row = ListView->topLevelItem(i);
    if (!row) {
        RefreshContentView(false);
        return;
    }
    const int64_t number = ParseItemKey(key);
    const auto record = static_cast<int32_t>(number);
    switch (ItemKeyLetter(key)) {
    case 'D':
        RemoveListRowByKey(key);
        AddDeviceRow(record);
        break;
    case 'E': AddSubDeviceRow(record); break;
    case 'I': AddIOChannelRow(record, details); break;
    case 'p': AddLocalIORow(record, details); break;
    default: RefreshContentView(false); return;
    }
    SortListRows();
    const QString wanted = storedToQString(key);
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        if (item->data(0, ItemKeyRole).toString() == wanted) {
            ListView->setCurrentItem(item);
            item->setSelected(true);
            break;
        }
    }
}

void TfrmMain::AddSubDeviceRow(int32_t subDevice)
{
    addItemRows(MakeItemKey('E', subDevice), false);
}

void TfrmMain::AddIOChannelRow(int32_t channel, bool details)
{
    addItemRows(MakeItemKey('I', channel), details);
}

void TfrmMain::AddLocalIORow(int32_t point, bool details)
{
    addItemRows(MakeItemKey('p', point), details);
}

void TfrmMain::addItemRows(const std::string& itemKey, bool details)
{
    if (!Network)
        return;
    ContentOptions options = listOptions();
    const std::string treeKey = SelectedTreeKey();
    if (!treeKey.empty() && treeKey != m_selectedKey)
        options.NavigatorKey = treeKey;
    const ContentView view = BuildItemRows(*Network, m_selectedKey, itemKey, details, options);
    const QSignalBlocker quiet(ListView);
    // The item's old row and the where-used rows go: the new rows carry both again.
    const QString wanted = storedToQString(itemKey);
    for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
        const std::string key = keyOf(ListView->topLevelItem(i));
        if (storedToQString(key) == wanted || (!key.empty() && isWhereUsedLetter(key.front())))
            delete ListView->takeTopLevelItem(i);
    }
    for (const ContentRow& row : view.Rows)
        ListView->addTopLevelItem(listItemOf(row));
    if (view.RecordsRepaired)
        SetModified(true);
}

} // namespace corvex
