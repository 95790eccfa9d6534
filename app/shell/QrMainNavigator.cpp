#include "app/shell/QrMain.h"
#include "app/shell/ContentListRows.h"

#include <algorithm>

#include "app/editing/EditCommands.h"
#include "app/items/AddCommands.h"
#include "app/navigator/KindOperations.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/MessageKind.h"
#include "app/project/ProgramStart.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrMainInternal.h"
#include "app/shell/QrTask.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "widgets/DesktopOpen.h"
#include "widgets/GPanel.h"
#include "widgets/GreyedMenuItems.h"
#include "widgets/GreyedToolButtons.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "widgets/Qrinfo.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr qint64 ProgressRepaintMs = 50;

} // namespace

// ---- Navigator -----------------------------------------------------------------------------

void TfrmMain::RebuildNavigator()
{
    m_selectedKey = NoSelectionKey;
    m_selectedRecord = 0;
    m_selKind = {};
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen()) {
        m_tree.Clear();
        return;
    }
    m_navigator->SetOptions({m_project->QuickLoad(), m_settings.ShortDevName});
    // The loading window, when it is up, shows which panel is being added. A repaint for
    // every entry of a large site would cost more than adding the entries, so the line
    // changes at most every ProgressRepaintMs.
    QElapsedTimer lastShown;
    m_navigator->SetProgress([this, &lastShown](const std::string& line) {
        if (!frmLoad->isVisible() || (lastShown.isValid() && lastShown.elapsed() < ProgressRepaintMs))
            return;
        lastShown.start();
        frmLoad->ShowStep(frmLoad->lblload->text(), storedToQString(line));
    });
    // Under the please-wait window of an open the rebuild takes the user's input, and stops when
    // asked: the open then closes what it has opened.
    std::function<bool()> keepOn;
    if (frmLoad->isVisible())
        keepOn = [this] { return frmLoad->GoesOn(); };
    const RebuildReport report = m_navigator->RebuildNavigator(keepOn);
    m_navigator->SetProgress({});
    if (report.Stopped)
        return;
    if (report.ModelChanged)
        SetModified(true);
    fillAddToCEMenus(report.Menus);
    QTreeWidgetItem* root = TreeItemOfKey(SiteRootKey);
    selectQuietly(root);
    TreeViewChange(root);
    UpdateNavigatorCaption();
}

QTreeWidgetItem* TfrmMain::TreeItemOfKey(const std::string& key) const
{
    const NavigatorNode* node = m_tree.FindByKey(key);
    // Asking for an item makes it (and the items of its ancestors' children) when the view
    // has not shown that part of the tree yet.
    return node ? m_treeView->ItemOf(*node) : nullptr;
}

void TfrmMain::selectQuietly(QTreeWidgetItem* item)
{
    const QSignalBlocker quiet(TreeView);
    TreeView->setCurrentItem(item);
}

void TfrmMain::TreeViewChange(QTreeWidgetItem* item)
{
    // The palette follows the selection; it is filled again by the palette's own rules.
    lstAdd->clear();
    NavigatorNode* node = m_treeView->NodeOf(item);
    bool loadingShown = false;
    SelectionContext context;
    if (node && IsLoopKey(node->Key) && node->Children.empty() &&
        node->Caption.find("Click to Load Loop") != std::string::npos && !frmLoad->isVisible()) {
        // Loading a loop only fills the tree: stopped at any device, the loop is left folded
        // and the project as it was.
        frmLoad->ShowWait(loadingLoopTitle(node->Caption), QStringLiteral("Please Wait..."));
        loadingShown = true;
        context.LoadKeepOn = [this] { return frmLoad->GoesOn(); };
    }
    // The list is filled again for a node, and no row is selected then; filled again for the
    // node it shows (after a report, a transfer), the rows the user selected stay selected.
    const ContentListRows::Selection kept = m_listRows->SelectionIfShowing(node ? node->Key : std::string());
    const int32_t rows = node ? static_cast<int32_t>(kept.Keys.size()) : m_listRows->SelectedRows();
    context.SelectedListRows = listHasCommandFocus() ? rows : 0;
    context.ListOptions = listOptions();
    const SelectionResult result = corvex::TreeViewChange(*Network, *m_navigator, node, m_selKind, context);
    if (loadingShown)
        frmLoad->hide();
    if (result.LoadStopped) {
        // As if the loop had not been chosen: the item chosen before is selected again.
        selectQuietly(TreeItemOfKey(m_selectedKey));
        Adds().ApplyPaletteOffer();
        return;
    }
    m_selectedKey = result.SelectedKey;
    m_selectedRecord = result.SelectedRecord;
    if (result.StatusPath)
        SetStatusPath(storedToQString(*result.StatusPath));
    applyCommandState(result.Commands);
    if (node) {
        m_listRows->Fill(result.Content, m_viewStyle == TViewStyle::vsIcon, node->Key);
        m_listRows->Reselect(kept);
        // The commands follow the list as it is now filled and selected.
        UpdateCommandState();
    }
    // The palette shows what the selection offers.
    Adds().ApplyPaletteOffer();
    if (result.Content.RecordsRepaired)
        SetModified(true);
}

void TfrmMain::TreeViewClick()
{
    if (!ListView->selectedItems().isEmpty())
        ListView->clearSelection();
    if (m_tree.NodeCount() > 0)
        UpdateCommandState();
}

bool TfrmMain::OnRepeaterPanel(const std::string& key) const
{
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen())
        return false;
    const int64_t record = ItemKeyRecord(key);
    if (record < 0 || record > INT32_MAX)
        return false;
    const std::optional<ItemOwners> owners = OwnersOfItem(*Network->Nodes, ItemKeyLetter(key), static_cast<int32_t>(record));
    const std::optional<NodeIdentityRecord> panel = owners ? Network->Nodes->IdentityAt(owners->Panel) : std::nullopt;
    return panel && ProtocolHas(panel->GetProtocol(), &PanelProtocol::DisplayOnly);
}

void TfrmMain::TreeViewDblClick()
{
    if (m_tree.NodeCount() == 0 || !TreeView->currentItem())
        return;
    if (OnRepeaterPanel(m_selectedKey) || IsTreeEditLetter(ItemKeyLetter(m_selectedKey)))
        EditTreeItem();
}

void TfrmMain::TreeViewContextPopup(const QPoint& at)
{
    // The menu acts on the selected node, not on the one under the mouse, nor on the rows the
    // content list keeps selected.
    TreeView->setFocus();
    commandFocusChanged();
    if (QTreeWidgetItem* selected = TreeView->currentItem())
        selected->setSelected(true);
    mnuPopTreeView->popup(TreeView->viewport()->mapToGlobal(at));
}

// ---- Tree view over the navigator tree -----------------------------------------------------

// ---- Content list --------------------------------------------------------------------------

ContentOptions TfrmMain::listOptions() const
{
    ContentOptions options = m_listOptions;
    options.LargeIcons = m_viewStyle == TViewStyle::vsIcon;
    options.Progress = [this](const std::string& line) {
        if (frmLoad->isVisible())
            frmLoad->ShowStep(frmLoad->lblload->text(), storedToQString(line));
    };
    return options;
}

void TfrmMain::RefreshContentView(bool rebuildColumns)
{
    // The start page keeps its rows; there is nothing else to list without a project.
    if (!Network || m_tree.NodeCount() == 0) {
        ListViewMouseMove();
        return;
    }
    ContentOptions options = listOptions();
    const std::string treeKey = SelectedTreeKey();
    if (!treeKey.empty() && treeKey != m_selectedKey)
        options.NavigatorKey = treeKey;
    // A refresh of the same item's list (after Quick Config, a report, an edit) keeps the rows
    // the user selected: the commands go on acting on them. Those gone are no longer selected,
    // and the commands then follow what is left.
    const ContentListRows::Selection kept = m_listRows->SelectionIfShowing(m_selectedKey);
    const ContentView view = corvex::RefreshContentView(*Network, m_selectedKey, rebuildColumns, options);
    m_listRows->Fill(view, m_viewStyle == TViewStyle::vsIcon, m_selectedKey);
    m_listRows->Reselect(kept);
    // The list's rows changed with the project (a device added to an empty loop, a panel
    // gone): the commands follow what they can act on now.
    UpdateCommandState();
    // The palette shows what the selection offers.
    Adds().ApplyPaletteOffer();
    if (view.RecordsRepaired)
        SetModified(true);
}

void TfrmMain::ListViewChange()
{
    if (m_tree.NodeCount() == 0)
        return; // the start page's rows
    QTreeWidgetItem* first = nullptr;
    int selected = 0;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->isSelected()) {
            if (!first)
                first = ListView->topLevelItem(i);
            ++selected;
        }
    if (!first) {
        // No row any more: the commands act on the navigator's item again.
        UpdateCommandState();
        return;
    }
    if (selected > 1) {
        const QSignalBlocker quiet(ListView);
        ListView->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    }
    showSelectionPath();
    UpdateCommandState();
}

void TfrmMain::showSelectionPath()
{
    if (!Network)
        return;
    std::string key = m_selectedKey;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->isSelected()) {
            key = keyOf(ListView->topLevelItem(i));
            break;
        }
    if (!key.empty())
        if (const std::optional<std::string> path = ShowItemPath(*Network, key))
            SetStatusPath(storedToQString(*path));
}

void TfrmMain::ListViewDblClick()
{
    const std::string key = SelectedListKey();
    if (key.empty())
        return;
    if (key.front() == RecentFileLetter) {
        mnuLoadConfigClick();
        return;
    }
    if (m_tree.NodeCount() == 0)
        return;
    if (OnRepeaterPanel(key) || IsListEditLetter(key.front())) {
        EditListItem();
        return;
    }
    if (QTreeWidgetItem* target = TreeItemOfKey(ExploreTargetKey(key)))
        TreeView->setCurrentItem(target);
}

// ---- Where used ----------------------------------------------------------------------------

std::string TfrmMain::SelectedListKey() const
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->isSelected())
            return keyOf(ListView->topLevelItem(i));
    return {};
}

std::string TfrmMain::SelectedTreeKey() const
{
    return keyOf(TreeView->currentItem());
}

namespace {

// The window as the where-used command sees it: the selected keys, the list of uses, and the
// device editor's part of the search.
class MainWhereUsedWindow final : public WhereUsedWindow {
public:
    explicit MainWhereUsedWindow(TfrmMain& window) : w(window) {}
    std::string CommandRowKey() const override { return w.CommandRowKey(); }
    std::string SelectedTreeKey() const override { return w.SelectedTreeKey(); }
    void ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines) override
    {
        TfrmStrings& list = *w.frmStrings;
        list.Clear();
        list.SetMessage(storedToQString(header));
        for (const std::string& line : lines)
            list.AddLine(storedToQString(line));
        list.cmdRemove->hide();
        list.cmdcancel->hide();
        list.cmdOK->show();
        ShowModal(list);
    }
    void SetUsedInCauseAndEffect() override { w.Editing().SetUsedInCauseAndEffect(); }
    void RestoreInputAction() override { w.Editing().RestoreInputAction(); }

private:
    TfrmMain& w;
};

} // namespace

std::unique_ptr<WhereUsedWindow> MakeWhereUsedWindow(TfrmMain& window)
{
    return std::make_unique<MainWhereUsedWindow>(window);
}

int32_t TfrmMain::treeNodeCount() const
{
    return static_cast<int32_t>(m_tree.NodeCount());
}

// ---- Command state -------------------------------------------------------------------------

QObject* TfrmMain::FindControl(const std::string& name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
}

bool TfrmMain::ApplyControl(const std::string& name, std::optional<bool> enabled, std::optional<bool> visible,
                            std::optional<bool> checked, const std::optional<QString>& caption,
                            const std::optional<QString>& hint)
{
    QObject* control = FindControl(name);
    if (auto* menu = qobject_cast<QMenu*>(control))
        control = menu->menuAction();
    if (auto* action = qobject_cast<QAction*>(control)) {
        if (enabled)
            action->setEnabled(*enabled);
        if (visible)
            action->setVisible(*visible);
        if (checked)
            action->setChecked(*checked);
        if (caption)
            action->setText(*caption);
        if (hint) {
            // The rules' hint is the action's own; a reason it is greyed goes on top of it again.
            showWhyGreyed(action, {});
            const qsizetype bar = hint->indexOf(QLatin1Char('|'));
            action->setToolTip(bar < 0 ? *hint : hint->left(bar));
            action->setStatusTip(bar < 0 ? *hint : hint->mid(bar + 1));
        }
        return true;
    }
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        if (enabled)
            widget->setEnabled(*enabled);
        if (visible)
            widget->setVisible(*visible);
        if (hint)
            widget->setToolTip(*hint);
        // Buttons of the palette take their caption and pressed state from the rules too;
        // setting them runs no click handler.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (caption)
                button->setText(*caption);
            if (checked && button->isCheckable())
                button->setChecked(*checked);
        }
        return true;
    }
    return false;
}

void TfrmMain::applyCommandState(const CommandState& state)
{
    UpdateConnectWebHint();
    if (!state.Applies)
        return;
    for (const auto& [name, control] : state.Controls) {
        std::optional<QString> caption;
        if (control.Caption)
            caption = storedToQString(*control.Caption);
        std::optional<QString> hint;
        if (control.Hint)
            hint = storedToQString(*control.Hint);
        ApplyControl(name, control.Enabled, control.Visible, control.Checked, caption, hint);
    }
    if (const ControlState* edit = state.Find("actEdit"); edit && edit->Enabled)
        m_editByRules = *edit->Enabled;
    if (state.Target)
        m_newTarget = *state.Target;
    // Each particular New command (Insert runs New Device) is on exactly while New runs it,
    // unless the rules of the selection set it themselves.
    const std::pair<const char*, NewTarget> newCommands[] = {{"actNewPanel", NewTarget::NewPanel},
                                                             {"actNewDevice", NewTarget::NewDevice},
                                                             {"actNewIOModule", NewTarget::NewIOModule},
                                                             {"actNewCE", NewTarget::NewCE}};
    for (const auto& [name, target] : newCommands) {
        const ControlState* set = state.Find(name);
        if (!set || !set->Enabled)
            ApplyControl(name, m_newTarget == target && actNewItem->isEnabled(), std::nullopt);
    }
    // The palette's filter buttons, once the palette has them.
    if (state.PlaceLoopFilterButtons) {
        auto* loop = qobject_cast<QWidget*>(FindControl("cmdLoop"));
        auto* radio = qobject_cast<QWidget*>(FindControl("cmdRadioDevices"));
        if (loop && radio)
            radio->move(loop->x(), loop->y() + 30);
    }
    if (state.RunDiscoFilter) {
        // Pressed by the rules above; its handler runs once without toggling it back up.
        if (auto* button = qobject_cast<QToolButton*>(FindControl("cmdlstDisco"))) {
            button->setChecked(true);
            cmdlstFilterClick(button);
        }
    }
    // The project's own commands.
    const bool open = m_project && m_project->IsOpen();
    mnuSaveAs->setEnabled(open);
    mnuClose->setEnabled(open);
    actSave->setEnabled(open && m_project->IsModified());
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
}

CommandSelection TfrmMain::commandSelection() const
{
    CommandSelection selection;
    selection.TreeKey = SelectedTreeKey();
    if (selection.TreeKey.empty())
        selection.TreeKey = m_selectedKey;
    selection.ListKeys = CommandRowKeys();
    selection.Deletes = [](const ItemKeyKind& kind) {
        const KindOperations* operations = OperationsOf(kind);
        return operations && operations->Delete;
    };
    return selection;
}

void TfrmMain::applyCommandReach()
{
    // Each command's controls: the action its menu items follow, or the button and its menu twin.
    struct Controls {
        SelectionCommand Command;
        std::vector<QAction*> Items;
    };
    const Controls commands[] = {
        {SelectionCommand::Delete, {actDelete}},
        {SelectionCommand::ChangeDeviceType, {actChangeDevType}},
        {SelectionCommand::QuickConfig, {actQuickConfig}},
        {SelectionCommand::ZoneManager, {cmdZones, mnuZoneManager}},
        {SelectionCommand::LoopManager, {cmdLoopMgr}},
        {SelectionCommand::Print, {actPrint, cmdPrint, mnuPrint}},
    };
    const CommandSelection selection = commandSelection();
    for (const Controls& command : commands) {
        // Greyed for having nothing to act on, a command's tip and status text say what to
        // select instead; greyed by the rules alone, or enabled, it shows its own hint.
        const CommandReach reach = ReachOf(command.Command, *Network, selection);
        for (QAction* item : command.Items) {
            if (!reach.CanAct)
                item->setEnabled(false);
            showWhyGreyed(item, reach.CanAct ? QString() : storedToQString(reach.Why));
        }
    }
    applyEditReach();
    // A menu item that runs the same command as a button is enabled with it.
    mnuZoneManager->setEnabled(cmdZones->isEnabled());
    mnuSens->setEnabled(cmdSensMgr->isEnabled());
    mnuActionMessage->setEnabled(tlbAction->isEnabled());
    explainGreyedCommands();
    applyListRowReach();
}

void TfrmMain::applyListRowReach()
{
    static const char* const Given = "corvexSelectionWhy";
    const bool open = m_tree.NodeCount() > 0 && Network && Network->Nodes && Network->Nodes->IsOpen();
    const std::string row = open ? CommandRowKey() : std::string();
    const std::string tree = SelectedTreeKey();
    const auto apply = [](QAction* item, bool on, const QString& why) {
        item->setEnabled(on);
        item->setProperty(Given, QVariant());
        showWhyGreyed(item, {});
        showWhyGreyed(item, on ? QString() : why);
    };
    // Refused on the list's row, Edit Settings says so by every hand; the reason is given here
    // again at each update, or the navigator's when the focus has left the list.
    const QString editWhy = storedToQString(WhyEditRefusesRow(row, tree));
    if (!row.empty() && !editWhy.isEmpty()) {
        showWhyGreyed(actEdit, {});
        showWhyGreyed(actEdit, editWhy);
        actEdit->setProperty(Given, editWhy);
    }
    apply(mnuPopEditSettings, actEdit->isEnabled(), whyGreyed(actEdit));
    if (!open) {
        for (QAction* item : {mnuWhereUsed, actWhereUsed, mnuPopTreeWhereUsed})
            item->setEnabled(mnuPopListWhereUsed->isEnabled());
        return;
    }
    // Where Used searches for the row a command acts on, else for the navigator's item, by every hand.
    const QString usedWhy = storedToQString(WhyWhereUsedRefuses(row.empty() ? tree : row, !row.empty()));
    for (QAction* item : {mnuPopListWhereUsed, mnuWhereUsed, actWhereUsed, mnuPopTreeWhereUsed})
        apply(item, usedWhy.isEmpty(), usedWhy);
}

bool TfrmMain::listHasCommandFocus() const
{
    // The window's own focus, kept while a menu or another window has the keyboard; while the
    // menu bar holds it (reached by Alt), where it was before and goes back to.
    const QWidget* focus = focusWidget();
    if (focus && focus == menuBar())
        focus = m_focusBeforeMenuBar;
    for (const QWidget* side : {static_cast<const QWidget*>(ListView), static_cast<const QWidget*>(lvwIcons)})
        if (focus && (focus == side || side->isAncestorOf(focus)))
            return true;
    return false;
}

std::vector<std::string> TfrmMain::CommandRowKeys() const
{
    // Without a project the list shows the start page, whose rows are no items.
    std::vector<std::string> keys;
    if (m_tree.NodeCount() == 0 || !listHasCommandFocus())
        return keys;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->isSelected())
            keys.push_back(keyOf(ListView->topLevelItem(i)));
    return keys;
}

std::string TfrmMain::CommandRowKey() const
{
    const std::vector<std::string> keys = CommandRowKeys();
    return keys.empty() ? std::string() : keys.front();
}

void TfrmMain::applyEditReach()
{
    // On the list's row while the list has the focus, else on the navigator's item.
    const std::string editRow = CommandRowKey();
    actEdit->setEnabled(editRow.empty() ? m_editByRules : WhyEditRefusesRow(editRow, SelectedTreeKey()).empty());
    m_listHadFocus = listHasCommandFocus();
}

void TfrmMain::commandFocusChanged()
{
    // Without a project the list shows the start page, and Edit Settings has nothing to act on.
    if (!TaskbarPresent() || !Network || m_windowStateHeld || m_tree.NodeCount() == 0
        || listHasCommandFocus() == m_listHadFocus)
        return;
    // Delete, Change Device Type and the others are offered for the rows or for the item. The
    // palette is the navigator's item's, which the focus does not change: it is not filled again
    // under a click that moves the focus into it.
    CommandState state = selectionCommandState();
    state.RunDiscoFilter = false;
    state.PlaceLoopFilterButtons = false;
    applyCommandState(state);
    applyCommandReach();
}

std::vector<QMenu*> TfrmMain::everyMenu() const
{
    std::vector<QMenu*> menus;
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            menus.push_back(top->menu());
    for (QMenu* popUp : {pmnuLoad, pmnuList, mnuPopTreeView, mnupopAddbar})
        menus.push_back(popUp);
    for (std::size_t at = 0; at < menus.size(); ++at)
        for (QAction* item : menus[at]->actions())
            if (item->menu())
                menus.push_back(item->menu());
    return menus;
}

void TfrmMain::explainGreyedItemsAndButtons()
{
    for (QMenu* menu : everyMenu())
        ExplainGreyedItems(menu, [this](QAction* item) { sayWhyItemIsGreyed(item); });
    ExplainGreyedButtons(*tlbMain, [this](QAction* item) { sayWhyItemIsGreyed(item); });
}

// A greyed item chosen all the same says why, in the words of its tip: a selection command's
// reach, the project's state, or what is selected.
void TfrmMain::sayWhyItemIsGreyed(QAction* item)
{
    QString why = whyGreyed(item);
    if (why.isEmpty())
        why = captionInReason(item) + QStringLiteral(" can not act now.");
    Prompts().message(MessageKind::Information, why);
}

// Why a command is greyed when the reason is the project's state, not what is selected; empty
// when the selection is the reason.
QString TfrmMain::greyedByProject(const QAction* item) const
{
    if (m_tree.NodeCount() == 0)
        return {};
    if (item == actSave && m_project && m_project->IsOpen() && !m_project->IsModified())
        return QStringLiteral("Save: nothing has changed since the project was last saved");
    if ((item == cmdDialUp || item == actDialUp) && Network->LiteProject())
        return QStringLiteral("Dial: a lite project has no dial-up connection");
    return {};
}

// Every greyed command of the menus and the tool bar says why, rather than its own name only:
// the project's state where that is the reason (nothing to save, no project open), else what is
// selected. A reason of its own (the selection commands' reach, or the action a menu item or
// button follows) stands; only the one given here the last time is given again.
void TfrmMain::explainGreyedCommands()
{
    static const char* const Given = "corvexSelectionWhy";
    const bool open = m_tree.NodeCount() > 0;
    const std::string selected = commandSelection().TreeKey;
    // The actions first, then the buttons, so that the buttons and menu items that follow them
    // show their reason.
    QList<QAction*> commands{actNewItem, actSave, actEdit, actDelete, actChangeDevType, actQuickConfig, actPrint,
                             actPCConnect, actDialUp, actWhereUsed, actFullExpand, actFullContract};
    commands << tlbMain->actions();
    for (QMenu* menu : everyMenu())
        commands << menu->actions();
    for (QAction* item : commands) {
        if (item->isSeparator() || item->text().isEmpty())
            continue;
        if (item->isEnabled()) {
            if (item->property(Given).isValid() && item->statusTip() == item->property(Given).toString())
                showWhyGreyed(item, {});
            item->setProperty(Given, QVariant());
            continue;
        }
        const QString shown = whyGreyed(item);
        if (!shown.isEmpty() && shown != item->property(Given).toString())
            continue;
        QString why = greyedByProject(item);
        if (why.isEmpty()) {
            const std::string name = qStringToStored(captionInReason(item));
            why = storedToQString(WhyGreyedBySelection(name, selected, open));
        }
        showWhyGreyed(item, {});
        showWhyGreyed(item, why);
        item->setProperty(Given, why);
    }
}

CommandReach TfrmMain::reachOrSay(SelectionCommand command)
{
    if (!Network)
        return {};
    CommandReach reach = ReachOf(command, *Network, commandSelection());
    if (!reach.CanAct && !reach.Why.empty())
        Prompts().message(MessageKind::Information, storedToQString(reach.Why));
    return reach;
}

CommandState TfrmMain::selectionCommandState() const
{
    return corvex::UpdateCommandState(
        CommandInputsFrom(*Network, treeNodeCount(), m_selectedKey, static_cast<int32_t>(CommandRowKeys().size())));
}

void TfrmMain::UpdateCommandState()
{
    // While one project gives way to the next the commands keep their state; the project
    // view shows the state of what is open once the open has ended.
    if (!TaskbarPresent() || !Network || m_windowStateHeld)
        return;
    applyCommandState(selectionCommandState());
    applyCommandReach();
    if (frmTask)
        frmTask->UpdateAddPanelLink();
}


} // namespace corvex
