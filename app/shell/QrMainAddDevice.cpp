// New Device and New I/O Module (the work is AddCommands'), the content list kept in step row
// by row while devices are added, and the navigator's and the palette's small drag and focus
// handlers.

#include "app/shell/QrMain.h"
#include "app/shell/ContentListRows.h"

#include "app/items/AddCommands.h"
#include "app/navigator/ContentList.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMainInternal.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"

#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>

namespace corvex {

using namespace mainwindow;

// ---- New Device and New I/O Module ----------------------------------------------------------

void TfrmMain::actNewDeviceExecute()
{
    Adds().NewDevice();
}

void TfrmMain::actNewIOModuleExecute()
{
    Adds().NewIOModule();
}

// ---- Content list rows -----------------------------------------------------------------------

void TfrmMain::AddDeviceRow(int32_t device)
{
    // Only while the list shows the device's loop.
    if (!IsLoopKey(m_selectedKey))
        return;
    const std::optional<DeviceRef> record = Network->Nodes->Loops->Devices->at(device);
    if (!record || record->GetLoopRecord() != m_selectedRecord)
        return;
    if (const std::optional<ContentRow> row = LoopDeviceRow(*Network, device, listOptions()))
        ListView->addTopLevelItem(m_listRows->RowItem(*row, m_viewStyle == TViewStyle::vsIcon));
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

void TfrmMain::lstAddStartDrag()
{
    Adds().PaletteStartDrag();
}

void TfrmMain::TreeViewStartDrag()
{
    Adds().TreeStartDrag();
}

void TfrmMain::TreeViewEndDrag()
{
    // A node dragged out of the navigator lands nowhere: nothing to undo.
}

void TfrmMain::lstAddEnter()
{
    Adds().ShowPaletteHint();
}

void TfrmMain::lstAddExit()
{
    Adds().ShowPaletteHint();
}

bool TfrmMain::lstAddCompare(const QListWidgetItem& a, const QListWidgetItem& b)
{
    return AddCommands::PaletteCompare(a, b);
}

void TfrmMain::lstAddChange()
{
    Adds().PaletteChanged();
}

} // namespace corvex
