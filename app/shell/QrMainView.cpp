#include "app/shell/QrMain.h"

#include "app/cecommands/CECommands.h"
#include "app/items/AddCommands.h"
#include "app/items/AddItems.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"
#include "app/project/ProgramStart.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrMainInternal.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "editors/QrDevice.h"
#include "editors/QrIOMod.h"
#include "editors/QrIONAC.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "widgets/DesktopOpen.h"
#include "widgets/GPanel.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "widgets/Qrinfo.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include "app/cecommands/CECommands.h"

#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/QrTask.h"

#include <utility>
#include <optional>
#include <QMouseEvent>
#include <QPointer>
#include "widgets/AfterEvent.h"
#include "widgets/WindowPlacement.h"

#include <QFile>

namespace corvex {

using namespace mainwindow;

// ---- Keys ----------------------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlmainaddbartop && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        RunGuarded("TfrmMain::cmdAddBarClick", [this] { cmdAddBarClick(); });
        return true;
    }
    if (m_units->notes && watched == m_units->notes->txtnotes) {
        bool handled = false;
        RunGuarded("TfrmMain::txtnotesKeyDown", [&] { handled = m_units->notes->KeyEvent(event); });
        if (handled)
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            // Each key once: where it is first delivered (the focus widget, else the window),
            // not again while it travels up to the parents.
            QWidget* focus = focusWidget();
            if (widget == (focus ? focus : this)) {
                const auto* key = static_cast<QKeyEvent*>(event);
                bool handled = false;
                if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                    RunGuarded("TfrmMain::FormKeyDown", [&] { handled = FormKeyDown(key->key(), widget); });
                if (handled || sayWhyKeyIsGreyed(*key, widget))
                    return true;
            }
        }
    } else if (event->type() == QEvent::MouseMove && ListView &&
               (watched == ListView->viewport() ||
                std::find(Gauges.begin(), Gauges.end(), watched) != Gauges.end())) {
        RunGuarded("TfrmMain::ListViewMouseMove", [this] { ListViewMouseMove(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::FormKeyDown(int key, QWidget* focus)
{
    auto within = [focus](QWidget* control) { return focus && (focus == control || control->isAncestorOf(focus)); };
    const bool inNotes = within(m_units->notes->txtnotes);
    const bool inPalette = within(lstAdd);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (inNotes)
            return false;
        bool ran = false;
        if (actEdit->isEnabled() && !inPalette) {
            actEdit->trigger();
            ran = true;
        }
        if (inPalette) {
            // One item per key, however the palette itself treats Enter.
            if (mnuAddtoconfig->isEnabled())
                mnuAddtoconfig->trigger();
            ran = true;
        }
        return ran;
    }
    case Qt::Key_Insert:
        if (!actNewDevice->isEnabled())
            return false;
        actNewDevice->trigger();
        return true;
    case Qt::Key_Delete:
        if (inNotes || !actDelete->isEnabled())
            return false;
        actDelete->trigger();
        return true;
    default:
        return false;
    }
}

// A key of a selection command that is greyed for having nothing to act on is not passed over
// in silence: the user is told what to select, once the key has returned.
bool TfrmMain::sayWhyKeyIsGreyed(const QKeyEvent& key, QWidget* focus)
{
    if (m_units->notes && focus && (focus == m_units->notes->txtnotes || m_units->notes->txtnotes->isAncestorOf(focus)))
        return false;
    const QKeySequence pressed(key.keyCombination());
    // Every command of the window greyed with a reason (Ctrl+S with nothing to save, Delete with
    // nothing it can delete) says the words its greyed item shows, whether what is selected or
    // the selection's kind greys it; Delete by its own key as well as by its short cut.
    for (QAction* action : actions()) {
        const bool itsKey = (!action->shortcut().isEmpty() && pressed == action->shortcut())
                            || (action == actDelete && pressed == QKeySequence(Qt::Key_Delete));
        if (action->isEnabled() || !itsKey || whyGreyed(action).isEmpty())
            continue;
        AfterCurrentEvent(this, "TfrmMain::sayWhyKeyIsGreyed", [this, action = QPointer<QAction>(action)] {
            if (action && !action->isEnabled())
                sayWhyItemIsGreyed(action);
        });
        return true;
    }
    return false;
}

// ---- Window events -------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunGuarded("TfrmMain::FormResize", [this] { FormResize(); });
}

void TfrmMain::FormResize()
{
    if (pnlmainaddbartop->text() != AddBarFoldedTitle)
        lstAdd->doItemsLayout();
    if (frmTaskPane) {
        TaskPanePlace place;
        place.Left = frmTaskPane->x();
        place.Top = frmTaskPane->y();
        place.Width = frmTaskPane->width();
        place.Height = frmTaskPane->height();
        place.BevelWidth = frmTaskPaneTopBevel ? frmTaskPaneTopBevel->width() : frmTaskPane->width();
        place.RightEdgeMark = TaskPaneRightEdgeMark;
        const TaskPanePlace kept = KeepTaskPaneInWindow(place, width(), height());
        frmTaskPane->move(kept.Left, kept.Top);
    }
    ListViewMouseMove();
}

void TfrmMain::FormActivate()
{
    m_newProjectCreated = false;
    // Without a project the task pane offers its File, Options and Tools sections.
    if (frmTask && !m_project->IsOpen())
        frmTask->ShowSections(true, true, true, true, false);
}

void TfrmMain::SplitterMoved()
{
    if (pnlmainaddbartop->text() != AddBarFoldedTitle)
        lstAdd->doItemsLayout();
    // Dragged that narrow, the navigator counts as hidden, though it stays where it is.
    if (NavigatorWidth() < NavigatorMinWidth)
        mnuShowLoopNavigator->setChecked(false);
}

void TfrmMain::ListViewMouseMove()
{
    std::vector<int32_t> widths;
    for (int i = 0; i < ListView->columnCount(); ++i)
        widths.push_back(ListView->columnWidth(i));
    const std::optional<GaugeSpan> span = GaugeSpanOf(widths);
    if (!span)
        return;
    const int scrolled = ListView->header()->offset();
    for (QProgressBar* gauge : Gauges)
        if (!gauge->isHidden())
            gauge->setGeometry(span->Left - scrolled, gauge->y(), span->Width, gauge->height());
}

void TfrmMain::tlbMainStartDock()
{
    // Floating, the bar takes the size its buttons need.
    tlbMain->setMinimumHeight(0);
    tlbMain->adjustSize();
}

void TfrmMain::clbMainDockDrop()
{
    // Docked in the cool bar: its full width and the designed height.
    tlbMain->setMinimumHeight(ToolBarHeight);
}

int TfrmMain::NavigatorWidth() const
{
    const QList<int> sizes = splNavigator->sizes();
    return sizes.isEmpty() ? 0 : sizes.front();
}

void TfrmMain::SetNavigatorWidth(int width)
{
    const QList<int> sizes = splNavigator->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    if (total <= 0)
        total = this->width();
    splNavigator->setSizes({width, std::max(0, total - width)});
}

// ---- View ----------------------------------------------------------------------------------

void TfrmMain::mnuViewClick()
{
    mnuShowToolBar->setChecked(!tlbMain->isHidden());
    mnuShowGridLines->setChecked(GridLines());
    mnuShowStatusBar->setChecked(!statusBar()->isHidden());
    mnuShowLoopNavigator->setChecked(!pnlNavigator->isHidden());
    mnuShowLongDeviceNames->setChecked(!m_settings.ShortDevName);
    mnuShowNotesToolbar->setChecked(!m_units->notes->tlbnotes->isHidden());
    mnuTaskPane->setChecked(frmTaskPane ? !frmTaskPane->isHidden() : m_settings.TaskPaneVis);
    const bool tree = TreeView->isVisibleTo(this);
    actFullExpand->setVisible(tree);
    actFullContract->setVisible(tree);
}

void TfrmMain::setViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    QAction* item = style == TViewStyle::vsReport      ? mnuViewDetail
                    : style == TViewStyle::vsIcon      ? mnuLargeIcons
                    : style == TViewStyle::vsSmallIcon ? mnuViewSmallicons
                                                       : mnuViewListicons;
    item->setChecked(true);
    if (style == TViewStyle::vsReport) {
        stkContent->setCurrentWidget(ListView);
    } else {
        if (style == TViewStyle::vsIcon) {
            lvwIcons->setViewMode(QListView::IconMode);
            lvwIcons->setFlow(QListView::LeftToRight);
            lvwIcons->setIconSize(QSize(LargeIconSize, LargeIconSize));
        } else {
            lvwIcons->setViewMode(QListView::ListMode);
            lvwIcons->setFlow(style == TViewStyle::vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
            lvwIcons->setIconSize(QSize(SmallIconSize, SmallIconSize));
        }
        lvwIcons->setWrapping(true);
        lvwIcons->setResizeMode(QListView::Adjust);
        stkContent->setCurrentWidget(lvwIcons);
    }
    RefreshContentView(false);
}

void TfrmMain::mnuViewDetailClick()
{
    setViewStyle(TViewStyle::vsReport);
}

void TfrmMain::mnuLargeIconsClick()
{
    setViewStyle(TViewStyle::vsIcon);
}

void TfrmMain::mnuViewSmalliconsClick()
{
    setViewStyle(TViewStyle::vsSmallIcon);
}

void TfrmMain::mnuViewListiconsClick()
{
    setViewStyle(TViewStyle::vsList);
}

bool TfrmMain::GridLines() const
{
    return m_gridDelegate && m_gridDelegate->Enabled;
}

void TfrmMain::setGridLines(bool on)
{
    m_gridDelegate->Enabled = on;
    mnuShowGridLines->setChecked(on);
    ListView->viewport()->update();
}

// The check items below have already flipped their mark when their handler runs.
void TfrmMain::mnuShowGridLinesClick()
{
    setGridLines(mnuShowGridLines->isChecked());
}

void TfrmMain::mnuShowToolBarClick()
{
    tlbMain->setVisible(mnuShowToolBar->isChecked());
}

void TfrmMain::mnuShowStatusBarClick()
{
    statusBar()->setVisible(mnuShowStatusBar->isChecked());
}

void TfrmMain::mnuShowLoopNavigatorClick()
{
    const bool shown = mnuShowLoopNavigator->isChecked();
    pnlNavigator->setVisible(shown);
    if (shown && NavigatorWidth() < NavigatorMinWidth)
        SetNavigatorWidth(NavigatorMinWidth);
}

void TfrmMain::mnuShowLongDeviceNamesClick()
{
    const bool longNames = mnuShowLongDeviceNames->isChecked();
    m_settings.ShortDevName = !longNames;
    SetNavigatorWidth(longNames ? NavigatorLongNamesWidth : NavigatorShortNamesWidth);
    QTreeWidgetItem* selected = TreeView->currentItem();
    ListView->viewport()->update();
    TreeView->viewport()->update();
    // The node at the same place in tree order is selected again after the rebuild.
    const int32_t position = nodeIndexOf(selected);
    RebuildNavigator();
    if (position < 0)
        return;
    if (const NavigatorNode* node = NavigatorNodeAt(m_tree, position))
        TreeView->setCurrentItem(m_treeView->ItemOf(*node));
}

void TfrmMain::mnuShowNotesToolbarClick()
{
    const bool shown = mnuShowNotesToolbar->isChecked();
    m_units->notes->ShowToolbar(shown);
    m_settings.NotesBar = shown;
    pgcMain->setCurrentWidget(m_units->notes->tabNotes);
}

void TfrmMain::chkFontBoldClick()
{
    m_settings.BoldFonts = chkFontBold->isChecked();
    ApplyBoldFonts(m_settings.BoldFonts);
}

void TfrmMain::ApplyBoldFonts(bool bold)
{
    for (QWidget* list : std::initializer_list<QWidget*>{TreeView, ListView, lvwIcons, lstAdd}) {
        QFont font = list->font();
        font.setBold(bold);
        list->setFont(font);
    }
    chkFontBold->setChecked(bold);
    // The add dialogs apply the option to their lists each time they are shown.
    // A device dialog made later takes the option when it is made.
    if (frmDevice.IsBuilt())
        frmDevice->SetBoldFonts(bold);
    if (m_units->adds)
        m_units->adds->frmNAC->SetBoldFonts(bold);
}

// ---- Explore -------------------------------------------------------------------------------

void TfrmMain::mnuUpClick()
{
    if (TreeView->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* selected = TreeView->currentItem();
    if (selected && selected->parent())
        TreeView->setCurrentItem(selected->parent());
}

void TfrmMain::actFullExpandExecute()
{
    if (QTreeWidgetItem* selected = TreeView->currentItem()) {
        m_treeView->MakeAllItemsBelow(selected);
        TreeView->expandRecursively(TreeView->indexFromItem(selected));
    }
}

void TfrmMain::actFullContractExecute()
{
    QTreeWidgetItem* selected = TreeView->currentItem();
    if (!selected)
        return;
    std::vector<QTreeWidgetItem*> pending{selected};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        item->setExpanded(false);
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
}

void TfrmMain::mnuMainExploreClick()
{
    ExploreSelectedRow();
}

void TfrmMain::ExploreSelectedRow()
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string rowKey = keyOf(selected.front());
    if (rowKey.empty())
        return;
    if (QTreeWidgetItem* target = TreeItemOfKey(ExploreTargetKey(rowKey)))
        TreeView->setCurrentItem(target);
}

// ---- Options and information windows -------------------------------------------------------

void TfrmMain::mnuOptionsClick()
{
    frmOptions->Fill(m_settings);
    frmOptions->SetSinglePanelProject(Network->SinglePanelProject());
    if (ShowModal(*frmOptions) != QDialog::Accepted)
        return;
    frmOptions->ApplyTo(m_settings);
    m_project->SetDefaultFolder(m_settings.DefFolder);
    ApplyAutoSaveInterval();
    // Kept at once, not only when the window closes: a program killed later keeps the ports
    // and paths chosen here.
    if (!m_store->write(settingsToWrite()))
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to save the settings."));
}

void TfrmMain::mnuAboutClick()
{
    QApplication::beep();
    QApplication::beep();
    ShowModal(*frmAboutBox);
}

void TfrmMain::mnuWhatsNewClick()
{
    frmWhatNew->WhatsNew = m_settings.WhatsNew;
    ShowModal(*frmWhatNew);
    m_settings.WhatsNew = frmWhatNew->WhatsNew;
}

// ---- ProjectView: what the project commands show of their work -------------------------

class MainProjectView final : public ProjectView {
public:
    explicit MainProjectView(TfrmMain& window) : w(window) {}

    bool TaskbarPresent() override { return w.TaskbarPresent(); }
    void showLoading(const QString& title, const QString& detail, const QString& cannotStopWhy) override
    {
        w.frmLoad->ShowWait(title, detail, cannotStopWhy);
    }
    void hideLoading() override { w.frmLoad->hide(); }
    bool loadingStep(int64_t done, int64_t total) override
    {
        w.frmLoad->Step(done, total);
        return w.frmLoad->StopAsked();
    }
    // No save starts inside another command's wait (a save of its own, an open, a loop's load).
    bool autoSaveBlocked() override { return AppPump().WaitRunning(); }
    void showBusyBar(bool on) override { w.ShowBusyBar(on); }
    void setCaption(const QString& caption) override
    {
        if (m_held) {
            m_heldCaption = caption;
            return;
        }
        // The platform adds the application's name to the title bar itself.
        w.setWindowTitle(WindowTitleFor(caption, QGuiApplication::applicationDisplayName()));
    }
    void modifiedChanged(bool modified) override
    {
        w.actSave->setEnabled(modified);
        w.explainGreyedCommands();
        w.StatusPanels[2]->setText(ModifiedStatusText(modified, w.tmrSave->interval() > 0 && w.tmrSave->isActive()));
        w.StatusPanels[2]->setToolTip(QString());
    }
    void updateCommandState() override { w.UpdateCommandState(); }
    void showStartPage() override
    {
        if (!m_held)
            w.ShowStartPage();
    }
    void holdWindowState(bool hold) override;
    void loadRecentFiles(bool fillList) override { w.LoadRecentFiles(fillList); }
    void clearProjectView() override;
    void rebuildNavigator() override { w.RebuildNavigator(); }
    void projectShown(bool newProject) override;
    void projectClosed() override;
    void notesLoaded(const std::string& bytes) override { w.m_units->notes->Load(bytes); }
    void notesHeldBack(const std::string& path) override { w.m_units->notes->WarnHeldBack(path); }
    void notesToSave() override { w.m_units->notes->Save(); }
    void applyAutoSaveInterval() override { w.ApplyAutoSaveInterval(); }
    void autoSaveHeldBack(const QString& path, const QString& why) override
    {
        w.StatusPanels[2]->setText(QStringLiteral("Modified - Not Auto-Saved"));
        w.StatusPanels[2]->setToolTip(path + QLatin1Char(' ') + why);
    }

private:
    // The controls of a project closed: the notes and the add bar off.
    void showNoProject();

    TfrmMain& w;
    int m_held = 0;
    std::optional<QString> m_heldCaption;
};

void MainProjectView::holdWindowState(bool hold)
{
    if (hold) {
        if (m_held++ == 0) {
            w.m_treeView->KeepEnabled(true);
            w.m_windowStateHeld = true;
        }
        return;
    }
    if (m_held == 0 || --m_held > 0)
        return;
    w.m_treeView->KeepEnabled(false);
    w.m_windowStateHeld = false;
    if (m_heldCaption)
        setCaption(*std::exchange(m_heldCaption, std::nullopt));
    if (!w.m_project->IsOpen()) {
        showNoProject();
        w.TreeView->setEnabled(w.TreeView->topLevelItemCount() > 0);
        w.ShowStartPage();
    }
    w.UpdateCommandState();
}

void MainProjectView::showNoProject()
{
    w.m_units->notes->txtnotes->setEnabled(false);
    if (w.frmTask)
        w.frmTask->ShowSections(true, true, true, true, false);
}

void MainProjectView::clearProjectView()
{
    w.m_tree.Clear();
    if (w.m_units->adds)
        w.m_units->adds->Adder().ResetDeviceItems();
    w.m_selectedKey = NoSelectionKey;
    w.m_selectedRecord = 0;
    w.m_selKind = {};
    w.ListView->clear();
    w.lstAdd->clear();
    w.m_units->notes->Clear();
}

void MainProjectView::projectShown(bool newProject)
{
    (void)newProject;
    // Every create and open makes a new panel table: a new 16-zone mimic asks the editor.
    w.frmIOModule->SetNetwork(w.Network.get());
    if (w.Network && w.Network->Nodes)
        w.Network->Nodes->SetMimicAddressChooser(w.frmIOModule);
    // The start page's column goes; the item's columns come with its rows.
    if (w.ListView->columnCount() <= 1)
        w.ListView->setHeaderLabels({QString()});
    w.UpdateCommandState();
    // Dial-up serves standard projects only: a lite project keeps the Dial button off.
    w.followLiteKind();
    w.TreeView->setEnabled(w.TreeView->topLevelItemCount() > 0);
    // The keyboard starts in the navigator, on the site: the tree was off while no project
    // was open, and the focus it lost had gone on to the content list.
    if (w.TreeView->isEnabled())
        w.TreeView->setFocus();
    w.m_units->notes->txtnotes->setEnabled(true);
    if (w.frmTask)
        w.frmTask->ShowSections(true, true, true, true, true);
    w.CauseAndEffect().FillCESummary();
}

void MainProjectView::projectClosed()
{
    // The file dialogs go on offering the files of the project's kind.
    w.zephraFilesOffered();
    for (QProgressBar* gauge : w.Gauges)
        gauge->hide();
    w.m_tree.Clear();
    w.ListView->clear();
    w.ListView->setColumnCount(0);
    w.fillAddToCEMenus({});
    w.m_units->notes->Clear();
    if (!m_held)
        showNoProject();
    w.m_selectedKey = NoSelectionKey;
    w.m_selectedRecord = 0;
    w.m_selKind = {};
    w.m_newTarget = NewTarget::None;
    w.m_selectedPanel = 0;
    w.tmrSave->stop();
    w.tmrSave->setInterval(0);
    for (int i = 1; i < TfrmMain::StatusPanelCount; ++i)
        w.StatusPanels[i]->clear();
    w.UpdateNavigatorCaption();
}

std::unique_ptr<ProjectView> MakeProjectView(TfrmMain& window)
{
    return std::make_unique<MainProjectView>(window);
}

} // namespace corvex
