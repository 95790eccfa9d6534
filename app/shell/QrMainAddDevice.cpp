// New Device and New I/O Module through their dialogs, the content list kept in step row by
// row while devices are added, and the navigator's and the palette's small drag and focus
// handlers. The rules live in AddItems; the dialogs are reached through AddDialogs.

#include "app/shell/QrMain.h"

#include "app/items/AddDialogs.h"
#include "app/items/AddItems.h"
#include "app/navigator/ContentList.h"
#include "app/navigator/ItemKey.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMainInternal.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIONAC.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"

#include <QListWidget>
#include <QMimeData>
#include <QTreeWidget>

#include <algorithm>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr const char* PaletteHint = "Double Click to Add or Drag to New Location";

} // namespace

// ---- New Device ----------------------------------------------------------------------------

int32_t TfrmMain::prepareDeviceAdd()
{
    if (!Network || !m_project->IsOpen() || ItemKeyLetter(m_selectedKey) != 'C')
        return -1;
    if (m_selectedRecord < 0 || m_selectedRecord > INT32_MAX)
        return -1;
    const int32_t loop = static_cast<int32_t>(m_selectedRecord);
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Loops->Read(loop) || !nodes.Read(nodes.Loops->GetNodeNumber()))
        return -1;
    // Which pages and rows the dialog offers depends on the project and on the panel's type.
    frmDevice->SetProjectKind(m_lite, nodes.IsVireoPanel());
    m_adder->Modified = false;
    m_adder->AddDeviceRow = [this](int32_t device) { AddDeviceRow(device); };
    m_adder->RemoveListRowByKey = [this](const std::string& key) { RemoveListRowByKey(key); };
    return loop;
}

void TfrmMain::endDeviceAdd()
{
    m_adder->AddDeviceRow = nullptr;
    m_adder->RemoveListRowByKey = nullptr;
    if (m_adder->Modified)
        SetModified(true);
    SortListRows();
    m_tree.Sort();
    SelectItemRecord(*Network, m_selectedKey);
    UpdateCommandState();
}

bool TfrmMain::AddDevice()
{
    const int32_t loop = prepareDeviceAdd();
    if (loop < 0)
        return false;
    DeviceDialog dialog(*frmDevice);
    HostDialog hosts(*frmHost);
    const bool more = m_adder->AddDevice(loop, m_tree.FindByKey(m_selectedKey), dialog, hosts);
    endDeviceAdd();
    return more;
}

void TfrmMain::actNewDeviceExecute()
{
    const int32_t loop = prepareDeviceAdd();
    if (loop < 0)
        return;
    DeviceDialog dialog(*frmDevice);
    HostDialog hosts(*frmHost);
    m_adder->NewDevice(loop, m_tree.FindByKey(m_selectedKey), dialog, hosts);
    endDeviceAdd();
}

// ---- New I/O Module ------------------------------------------------------------------------

void TfrmMain::actNewIOModuleExecute()
{
    if (!Network || !m_project->IsOpen() || ItemKeyLetter(m_selectedKey) != 'B')
        return;
    if (m_selectedRecord < 0 || m_selectedRecord > INT32_MAX)
        return;
    const int32_t panel = static_cast<int32_t>(m_selectedRecord);
    TNetNode& nodes = *Network->Nodes;
    if (!nodes.Read(panel))
        return;
    frmNAC->SetPanel(Network.get(), panel, nodes.IsVireoPanel(), m_lite);
    IOBoardDialog dialog(*frmNAC);
    m_adder->Modified = false;
    const bool added = m_adder->NewIOModule(panel, m_tree.FindByKey(m_selectedKey), dialog);
    if (m_adder->Modified)
        SetModified(true);
    if (added)
        RefreshContentView(true);
    m_tree.Sort();
    SelectItemRecord(*Network, m_selectedKey);
    UpdateCommandState();
}

// ---- Content list rows -----------------------------------------------------------------------

QTreeWidgetItem* TfrmMain::listItemOf(const ContentRow& row)
{
    const int columns = ListView->columnCount();
    auto* item = new QTreeWidgetItem;
    item->setText(0, storedToQString(row.Caption));
    for (std::size_t i = 0; i < row.Cells.size() && static_cast<int>(i) + 1 < columns; ++i)
        item->setText(static_cast<int>(i) + 1, storedToQString(row.Cells[i]));
    // The large-icon style has no pictures of its own.
    if (m_viewStyle != TViewStyle::vsIcon && row.ImageIndex >= 0)
        item->setIcon(0, m_images.image(row.ImageIndex));
    if (!row.Key.empty())
        item->setData(0, ItemKeyRole, storedToQString(row.Key));
    return item;
}

void TfrmMain::AddDeviceRow(int32_t device)
{
    // Only while the list shows the device's loop.
    if (ItemKeyLetter(m_selectedKey) != 'C')
        return;
    TDevice& devices = *Network->Nodes->Loops->Devices;
    if (!devices.Read(device) || devices.GetLoopRecord() != m_selectedRecord)
        return;
    if (const std::optional<ContentRow> row = LoopDeviceRow(*Network, device, listOptions()))
        ListView->addTopLevelItem(listItemOf(*row));
}

void TfrmMain::RemoveListRowByKey(const std::string& key)
{
    const QString wanted = storedToQString(key);
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->data(0, ItemKeyRole).toString() == wanted) {
            delete ListView->takeTopLevelItem(i);
            return;
        }
}

void TfrmMain::SortListRows()
{
    // The order of a refresh, so a list built row by row reads as a refreshed one.
    const int count = ListView->topLevelItemCount();
    std::vector<std::pair<ContentRow, QTreeWidgetItem*>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        ContentRow row;
        row.Caption = qStringToStored(item->text(0));
        for (int c = 1; c < ListView->columnCount(); ++c)
            row.Cells.push_back(qStringToStored(item->text(c)));
        row.Key = keyOf(item);
        rows.emplace_back(std::move(row), item);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return ListViewCompare(a.first, b.first); });
    bool sorted = true;
    for (int i = 0; i < count && sorted; ++i)
        sorted = ListView->topLevelItem(i) == rows[static_cast<std::size_t>(i)].second;
    if (sorted)
        return;
    const QSignalBlocker quiet(ListView);
    QTreeWidgetItem* current = ListView->currentItem();
    QList<QTreeWidgetItem*> items;
    for (int i = count - 1; i >= 0; --i)
        ListView->takeTopLevelItem(i);
    for (const auto& [row, item] : rows)
        items.append(item);
    ListView->addTopLevelItems(items);
    if (current)
        ListView->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// ---- Drags and the palette's focus ---------------------------------------------------------

QMimeData* TfrmMain::DragData() const
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragKeyMime), QByteArray::fromStdString(DragKey));
    return data;
}

void TfrmMain::lstAddStartDrag()
{
    const QListWidgetItem* item = lstAdd->currentItem();
    DragKey = item ? qStringToStored(item->data(Qt::UserRole).toString()) : std::string();
}

void TfrmMain::TreeViewStartDrag()
{
    DragKey = keyOf(TreeView->currentItem());
}

void TfrmMain::TreeViewEndDrag()
{
    // A node dragged out of the navigator lands nowhere: nothing to undo.
}

void TfrmMain::lstAddEnter()
{
    lstAdd->setToolTip(QString::fromLatin1(PaletteHint));
}

void TfrmMain::lstAddExit()
{
    lstAdd->setToolTip(QString::fromLatin1(PaletteHint));
}

bool TfrmMain::lstAddCompare(const QListWidgetItem& a, const QListWidgetItem& b)
{
    return a.text().compare(b.text(), Qt::CaseInsensitive) < 0;
}

void TfrmMain::lstAddChange()
{
    lstAdd->sortItems(Qt::AscendingOrder);
}

} // namespace corvex
