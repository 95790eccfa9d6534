// The edit dispatcher of the main window: "Edit Settings...", the double clicks of tree and
// list and "Site Details..." turn an item key into its editor. The work is EditCommands'
// (app/editing), which owns the item editors; the window gives it the site, the navigator,
// the selection and the content list's rows.

#include "app/shell/QrMainInternal.h"
#include "app/shell/ContentListRows.h"

#include "app/cecommands/CECommands.h"
#include "app/editing/EditCommands.h"
#include "app/navigator/CommandState.h"
#include "app/navigator/EditDispatch.h"
#include "app/navigator/Navigator.h"
#include "app/editing/IOModuleEditEntry.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"

namespace corvex {

using namespace mainwindow;

// The window as the edit commands see it.
class MainEditWindow final : public EditWindow {
public:
    // Every override forwards to the main window through this reference. The adapter lives in
    // m_units beside the EditCommands that use it.
    explicit MainEditWindow(TfrmMain& window) : m_window(window) {}
    TNetwork* EditNetwork() override { return m_window.Network.get(); }
    bool EditAutoComplete() override { return m_window.Settings().AutoCompl; }
    ModelHost& EditModelHost() override { return m_window; }
    Navigator& EditNavigator() override { return m_window.GetNavigator(); }
    NavigatorTree& EditTree() override { return m_window.Tree(); }
    QWidget& EditDialogParent() override { return m_window; }
    WhereUsedCommand& EditWhereUsed() override { return m_window.WhereUsed(); }
    TfrmStrings& EditUsageList() override { return *m_window.frmStrings; }
    std::string EditSelectedKey() override { return m_window.SelectedKey(); }
    std::string EditSelectedTreeKey() override { return m_window.SelectedTreeKey(); }
    // Does nothing when the key has no tree item.
    void EditSelectNode(const std::string& key) override
    {
        if (QTreeWidgetItem* item = m_window.TreeItemOfKey(key))
            m_window.TreeView->setCurrentItem(item);
    }
    bool EditCurrentNode(std::string& key, std::string& parentKey) override
    {
        return currentItemKeys(*m_window.TreeView, key, parentKey);
    }
    // The child is searched under the given parent only. A missing parent, a missing child or a
    // child without a tree item leaves the selection unchanged.
    void EditSelectChildNode(const std::string& parentKey, const std::string& key) override
    {
        const NavigatorNode* parent = m_window.m_tree.FindByKey(parentKey);
        if (!parent)
            return;
        const NavigatorNode* child = m_window.m_tree.FindChildByKey(parent, key);
        if (QTreeWidgetItem* item = child ? m_window.m_treeView->ItemOf(*child) : nullptr)
            m_window.TreeView->setCurrentItem(item);
    }
    void EditRefreshContentView() override { m_window.RefreshContentView(false); }
    void EditSetModified() override { m_window.SetModified(true); }
    void EditRebuildNavigator() override { m_window.RebuildNavigator(); }
    // Turns the dispatched key into a QString and emits it with the record as the window's
    // editDispatched signal.
    void EditDispatched(const std::string& key, int32_t record) override
    {
        emit m_window.editDispatched(storedToQString(key), record);
    }
    // Returns the first selected row in list order, or -1 when none is selected. With rows 2 and 4
    // selected, for example, the result is 2.
    int EditFirstSelectedListRow() override
    {
        QTreeWidget* list = m_window.ListView;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected())
                return i;
        return -1;
    }
    std::string EditListRowKey(int row) override { return keyOf(m_window.ListView->topLevelItem(row)); }
    // Rows out of range are ignored. NoUpdate moves the current item without changing the
    // selection.
    void EditFocusListRow(int row) override
    {
        QTreeWidget* list = m_window.ListView;
        if (row >= 0 && row < list->topLevelItemCount())
            list->setCurrentItem(list->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
    }
    ContentOptions EditListOptions() override { return m_window.listOptions(); }
    // True only when a row carrying this key is also selected. An unselected row with the key
    // gives false.
    bool EditListRowSelected(const std::string& key) override
    {
        QTreeWidget* list = m_window.ListView;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected() && keyOf(list->topLevelItem(i)) == key)
                return true;
        return false;
    }
    // Compares the key stored under ItemKeyRole in column 0 and stops at the first match. A key
    // with no row changes nothing.
    void EditSelectListRow(const std::string& key) override
    {
        QTreeWidget* list = m_window.ListView;
        const QString wanted = storedToQString(key);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->data(0, TfrmMain::ItemKeyRole).toString() == wanted) {
                list->setCurrentItem(item);
                item->setSelected(true);
                break;
            }
        }
    }
    void EditReplaceListRows(const std::function<bool(const std::string& key)>& drop,
                             const std::vector<ContentRow>& rows) override
    {
        QTreeWidget* list = m_window.ListView;
        // Signals stay blocked for the whole replacement, so listeners see no intermediate states.
        const QSignalBlocker quiet(list);
        // The scan runs backwards so that taking a row does not shift the rows still to be
        // checked. Taken items are deleted because takeTopLevelItem hands over ownership.
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
            if (drop(keyOf(list->topLevelItem(i))))
                delete list->takeTopLevelItem(i);
        // New rows are appended at the end in the icon or detail form of the current view style.
        // They are not sorted here; EditSortListRows does that.
        for (const ContentRow& row : rows)
            list->addTopLevelItem(m_window.m_listRows->RowItem(row, m_window.m_viewStyle == TViewStyle::vsIcon));
    }
    void EditAddDeviceRow(int32_t device) override { m_window.AddDeviceRow(device); }
    void EditRemoveListRow(const std::string& key) override { m_window.RemoveListRowByKey(key); }
    void EditSortListRows() override { m_window.SortListRows(); }
    void EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey) override
    {
        EditIOModuleItem(m_window, key, record, ownerKey);
    }
    void EditCEEntry(EntryTable wizard, const std::string& key, int32_t record) override
    {
        m_window.CauseAndEffect().EditEntry(wizard, key, record);
    }
    void EditCESummary() override { m_window.CauseAndEffect().ShowSummary(); }
    void EditActionMessages() override { m_window.actActionTextExecute(); }

private:
    TfrmMain& m_window;
};

// The adapter is created before EditCommands because the commands keep a reference to it. Both are
// built once and reused.
EditCommands& TfrmMain::Editing()
{
    if (!m_units->editing) {
        m_units->editWindow = std::make_shared<MainEditWindow>(*this);
        m_units->editing = std::make_shared<EditCommands>(*m_units->editWindow);
    }
    return *m_units->editing;
}

// ---- Entry points --------------------------------------------------------------------------

void TfrmMain::actEditExecute()
{
    // The list's row while the list has the focus, as the command's state and reason say.
    const std::string row = CommandRowKey();
    // An empty row key means the list has no command row, so the tree's selected item is edited
    // instead.
    if (row.empty()) {
        EditTreeItem();
        return;
    }
    // A non-empty reason is shown as information and nothing is edited.
    if (const std::string why = WhyEditRefusesRow(row, SelectedTreeKey()); !why.empty()) {
        Prompts().message(MessageKind::Information, storedToQString(why));
        return;
    }
    EditListItem();
}

// The status bar's path names the site, the panel and the entry: it follows a rename made in
// any editor.
void TfrmMain::EditListItem()
{
    // The path is refreshed after the editor returns, so it picks up any rename made there.
    Editing().EditListItem();
    showSelectionPath();
}

void TfrmMain::EditTreeItem()
{
    Editing().EditTreeItem();
    showSelectionPath();
}

void TfrmMain::mnuSiteDetailsClick()
{
    Editing().EditSiteDetails();
    showSelectionPath();
}

// ---- The device editor's part of the where-used search -------------------------------------

} // namespace corvex
