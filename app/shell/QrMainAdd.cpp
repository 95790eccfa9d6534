// The main window's add commands, the item palette and drag and drop: the handlers run
// AddCommands (app/items), which resolves the selection and drop targets and shows results;
// the window gives it the selection, the views and the dialogs, and routes the drag events of
// its views to the handlers here.

#include "app/shell/QrMainInternal.h"

#include "app/editing/EditCommands.h"
#include "app/items/AddCommands.h"
#include "app/items/AddWindow.h"
#include "app/items/ItemWindow.h"
#include "app/shell/QrTask.h"
#include "widgets/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace corvex {

using namespace mainwindow;

// The window as the add commands and the palette see it.
class MainAddWindow final : public AddWindow {
public:
    // Holds a reference to the window rather than copies of its parts, so each call below reads
    // the window's state as it is at that moment, and the window has to outlive this object.
    explicit MainAddWindow(TfrmMain& window) : m_window(window) {}
    int64_t AddSelectedRecord() override { return m_window.SelectedRecord(); }
    NewTarget AddNewTarget() override { return m_window.NewItemTarget(); }
    void AddRefreshContentView(bool rebuildColumns) override { m_window.RefreshContentView(rebuildColumns); }
    void AddEditTreeItem() override { m_window.EditTreeItem(); }
    QTreeWidget& AddTreeView() override { return *m_window.TreeView; }
    QTreeWidget& AddListView() override { return *m_window.ListView; }
    QTreeWidgetItem* AddTreeItemOfKey(const std::string& key) override { return m_window.TreeItemOfKey(key); }
    // Goes through the free keyOf rather than a member of the window, so the key comes from the
    // item alone.
    std::string AddTreeKeyOf(const QTreeWidgetItem* item) override { return keyOf(item); }
    int32_t AddNodeIndexOf(QTreeWidgetItem* item) override { return m_window.nodeIndexOf(item); }
    QListWidget& AddPalette() override { return *m_window.lstAdd; }
    QTabWidget& AddPages() override { return *m_window.pgcMain; }
    QWidget& AddParent() override { return m_window; }
    // Stores the control in the window's table by name, so a second control registered under the
    // same name replaces the first.
    void AddRegisterControl(const std::string& name, QObject* control) override { m_window.m_controls[name] = control; }
    // Hands out a reference, so the add commands read and write the window's own drag key, the
    // same one startFromTree checks after the window's drag start has run.
    std::string& AddDragKey() override { return m_window.DragKey; }
    TfrmSelectProtocol& AddProtocolDialog() override { return m_window.Editing().NodeTypeDialog(); }
    TfrmNode& AddPanelSettings() override { return m_window.Editing().PanelSettingsWindow(); }
    std::vector<std::string> AddFreePanelNumbers() override
    {
        return m_window.Editing().FreePanelNumbers();
    }
    bool AddPaletteCompare(const QListWidgetItem& a, const QListWidgetItem& b) override
    {
        return TfrmMain::lstAddCompare(a, b);
    }
    CECommands& AddCauseAndEffect() override { return m_window.CauseAndEffect(); }
    void AddApplyDroppedText(const std::string& payload, const std::string& targetKey,
                             const std::string& position) override
    {
        m_window.ApplyDroppedText(payload, targetKey, position);
    }
    // When there is no task window the request is dropped without effect.
    void AddNewProjectFromStartPage(bool lite) override
    {
        if (m_window.frmTask)
            m_window.frmTask->NewProject(lite, false);
    }
    void AddListRow(int32_t device) override { m_window.AddDeviceRow(device); }
    void AddRemoveListRow(const std::string& key) override { m_window.RemoveListRowByKey(key); }
    void AddSortListRows() override { m_window.SortListRows(); }

private:
    TfrmMain& m_window;
};

namespace {

// A drop on the navigator or the list only reads what is dragged, so it is taken as a copy: a
// source that offers to move (the notes editor's own text drag) never deletes its selection,
// and a drag that cannot be a copy is refused before the window is asked.
bool copyOffered(const QDropEvent& event)
{
    // Tests only the copy bit: a source offering copy and move passes, and one offering only move
    // gives zero and is refused.
    return (event.possibleActions() & Qt::CopyAction) != 0;
}

void takeAsCopy(QDropEvent& event)
{
    // The action is set before accept, so the source sees a copy and keeps its data.
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

// Routes the drag events of the navigator and the content list, and the palette's drag start
// and info tips, to the window.
class DropFilter : public QObject {
public:
    explicit DropFilter(TfrmMain& window) : m_window(window) {}

protected:
    // Focus events arrive at the palette list itself, while mouse, drag and tooltip events arrive
    // at the views' viewports, so both targets are checked. Each test first checks that the widget
    // exists.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool tree = m_window.TreeView && watched == m_window.TreeView->viewport();
        const bool list = m_window.ListView && watched == m_window.ListView->viewport();
        const bool palette = m_window.lstAdd && watched == m_window.lstAdd->viewport();
        const bool paletteList = m_window.lstAdd && watched == m_window.lstAdd;
        // Stays false unless the window reports the drop as taken.
        bool handled = false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (paletteList)
                RunGuarded("TfrmMain::lstAddEnter", [this] { m_window.lstAddEnter(); });
            break;
        case QEvent::FocusOut:
            if (paletteList)
                RunGuarded("TfrmMain::lstAddExit", [this] { m_window.lstAddExit(); });
            break;
        case QEvent::DragEnter:
            // The navigator takes the drag in as soon as it carries a drag key: whether the
            // node under the pointer takes it is answered move by move. (A refused enter would
            // hold back every move and the drop, so a drag that came in over a panel could
            // never land on a loop further down.)
            if (tree) {
                auto* drag = static_cast<QDragEnterEvent*>(event);
                if (copyOffered(*drag) && m_window.Adds().TreeDragEnter(drag->mimeData()))
                    takeAsCopy(*drag);
                else
                    drag->ignore();
                return true;
            }
            // Only the list reaches this point from an enter event, so the list's enter is
            // answered like a move. An enter on any other watched object finds both flags false
            // and breaks.
            [[fallthrough]];
        case QEvent::DragMove:
            if (tree || list) {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                bool accept = false;
                // A drag that offers no copy is never shown to the window and is ignored below.
                if (copyOffered(*drag))
                    RunGuarded("TfrmMain::DragOver", [&] {
                    // itemAt gives null over empty space below the last node, and that null is
                    // passed on as the target.
                    accept = tree ? m_window.TreeViewDragOver(drag->mimeData(),
                                                              m_window.TreeView->itemAt(drag->position().toPoint()))
                                  : m_window.ListViewDragOver(drag->mimeData());
                });
                if (accept)
                    takeAsCopy(*drag);
                else
                    drag->ignore();
                // The event is consumed either way, so the view's own drag handling never runs for
                // these two views.
                return true;
            }
            break;
        case QEvent::Drop:
            if (tree || list) {
                auto* drop = static_cast<QDropEvent*>(event);
                if (copyOffered(*drop))
                    RunGuarded("TfrmMain::DragDrop", [&] {
                    // Drops use the same target lookup as the moves, so a drop lands on the node
                    // that was last answered.
                    handled = tree ? m_window.TreeViewDragDrop(drop->mimeData(),
                                                               m_window.TreeView->itemAt(drop->position().toPoint()))
                                   : m_window.ListViewDragDrop(drop->mimeData());
                });
                // An unhandled drop is ignored, which tells the source that nothing was copied.
                if (handled)
                    takeAsCopy(*drop);
                else
                    drop->ignore();
                return true;
            }
            break;
        case QEvent::ToolTip:
            if (palette) {
                auto* help = static_cast<QHelpEvent*>(event);
                const QListWidgetItem* item = m_window.lstAdd->itemAt(help->pos());
                // Over empty palette space the list's own tooltip is used; an empty result hides
                // any tip that is showing instead of leaving a stale one.
                const QString tip = item ? m_window.lstAddInfoTip(item) : m_window.lstAdd->toolTip();
                if (tip.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(help->globalPos(), tip, m_window.lstAdd);
                // Consumed so the default tooltip does not replace the one shown here.
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            // Only records where the press happened, in viewport coordinates; the event still
            // reaches the widget so selection works as usual.
            if (palette || tree)
                m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseMove:
            if ((palette || tree) && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                // Uses the Manhattan length of the movement: a press at (10,10) and a move to
                // (13,12) gives 3+2 = 5, which starts a drag only when the platform drag distance
                // is 5 or less.
                if ((at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                    if (palette)
                        RunGuarded("TfrmMain::lstAddStartDrag", [this] { start(); });
                    else if (m_window.TreeView->itemAt(m_pressAt))
                        RunGuarded("TfrmMain::TreeViewStartDrag", [this] { startFromTree(); });
                    else
                        break;
                    // Consumed once a drag has been started, so the view does not also treat the
                    // move as a selection drag.
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void start()
    {
        // Drags the palette's current item, not the item under the press point; with no current
        // item nothing starts.
        QListWidgetItem* item = m_window.lstAdd->currentItem();
        if (!item)
            return;
        // The window is told before the mime data is built.
        m_window.lstAddStartDrag();
        auto* drag = new QDrag(m_window.lstAdd);
        drag->setMimeData(m_window.Adds().DragData());
        drag->setPixmap(item->icon().pixmap(32, 32));
        // exec runs the drag until the drop or cancel has finished, offering copy only.
        drag->exec(Qt::CopyAction);
    }

    // The navigator's own drag: a copy of the node's key, never a move of the node.
    void startFromTree()
    {
        m_window.TreeViewStartDrag();
        // An empty key after the window's start step means the node gives nothing to drag, so no
        // drag is created.
        if (m_window.DragKey.empty())
            return;
        auto* drag = new QDrag(m_window.TreeView);
        drag->setMimeData(m_window.Adds().DragData());
        drag->exec(Qt::CopyAction);
        // Runs after exec has returned, that is after any drop has already been handled.
        m_window.TreeViewEndDrag();
    }

    TfrmMain& m_window;
    // The last press position, (0,0) before any press.
    QPoint m_pressAt;
};

} // namespace

// ---- Building ----------------------------------------------------------------------------------

AddCommands& TfrmMain::Adds()
{
    // Dereferences without a check, so this is valid only after buildPalette has run.
    return *m_units->adds;
}

void TfrmMain::buildPalette()
{
    // Created first and kept in the window's units, because the add commands take it by reference
    // and must not outlive it.
    m_units->addWindow = std::make_shared<MainAddWindow>(*this);
    m_units->adds = std::make_shared<AddCommands>(itemWindow(), *m_units->addWindow);
    AddCommands& adds = *m_units->adds;
    // The palette and its menus are built before the connects below, which use the buttons, timer
    // and repeat actions that the add commands create.
    adds.BuildPalette(*mnupopAddbar, *mnuAddtoconfig);

    connect(adds.tmrslide, &QTimer::timeout, this, Guarded("TfrmMain::tmrslideTimer", [this] { tmrslideTimer(); }));
    connect(mnuAddtoconfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuAddtoconfigClick", [this] { mnuAddtoconfigClick(0); }));
    // The repeat actions are indexed from zero for counts 2 to 10: n = 5 uses index 3 and adds
    // five times, while the plain menu entry passes 0.
    for (int32_t n = 2; n <= 10; ++n)
        connect(adds.mnuAddRepeat[static_cast<std::size_t>(n - 2)], &QAction::triggered, this,
                Guarded("TfrmMain::mnuAddtoconfigClick", [this, n] { mnuAddtoconfigClick(n); }));
    connect(mnupopAddbar, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnupopAddbarPopup", [this] { mnupopAddbarPopup(); }));

    connect(lstAdd, &QListWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::lstAddDblClick", [this] { lstAddDblClick(); }));
    connect(lstAdd, &QListWidget::currentItemChanged, this,
            Guarded("TfrmMain::lstAddSelectItem", [this] { lstAddSelectItem(); }));
    // The five filter buttons share one handler, each passing itself so the handler knows which
    // filter was clicked.
    for (QToolButton* button : {adds.cmdlstDisco, adds.cmdlstXP95, adds.cmdlstS90, adds.cmdlstXplorer, adds.cmdlstStatus})
        connect(button, &QToolButton::clicked, this,
                Guarded("TfrmMain::cmdlstFilterClick", [this, button] { cmdlstFilterClick(button); }));
    connect(adds.cmdRadioDevices, &QToolButton::clicked, this,
            Guarded("TfrmMain::cmdRadioDevicesClick", [this] { cmdRadioDevicesClick(); }));
    connect(adds.cmdLoop, &QToolButton::clicked, this, Guarded("TfrmMain::cmdLoopClick", [this] { cmdLoopClick(); }));
    connect(actNewPanel, &QAction::triggered, this,
            Guarded("TfrmMain::actNewPanelExecute", [this] { actNewPanelExecute(); }));
    connect(actNewItem, &QAction::triggered, this,
            Guarded("TfrmMain::actNewItemExecute", [this] { actNewItemExecute(); }));

    // Ownership of the filter passes to the add commands; it is given the window so it can route
    // events back to the handlers here.
    adds.InstallDropFilter(std::make_unique<DropFilter>(*this));
    connect(lstAdd->model(), &QAbstractItemModel::dataChanged, this,
            Guarded("TfrmMain::lstAddChange", [this] { lstAddChange(); }));
    connect(actNewDevice, &QAction::triggered, this,
            Guarded("TfrmMain::actNewDeviceExecute", [this] { actNewDeviceExecute(); }));
    connect(actNewIOModule, &QAction::triggered, this,
            Guarded("TfrmMain::actNewIOModuleExecute", [this] { actNewIOModuleExecute(); }));
    // DropOnly keeps both views from starting drags of their own; the navigator's drag is started
    // only by the filter, as a copy of a key.
    TreeView->setDragDropMode(QAbstractItemView::DropOnly);
    ListView->setDragDropMode(QAbstractItemView::DropOnly);
}

// ---- New commands and palette handlers -----------------------------------------------------------

void TfrmMain::actNewPanelExecute()
{
    Adds().NewPanel();
}

void TfrmMain::actNewRepeaterExecute()
{
    Adds().NewRepeater();
}

void TfrmMain::actNewItemExecute()
{
    Adds().NewItem();
}

void TfrmMain::lstAddDblClick()
{
    Adds().AddSelectedEntry();
}

void TfrmMain::mnuAddtoconfigClick(int32_t repeat)
{
    Adds().AddToConfig(repeat);
}

void TfrmMain::mnupopAddbarPopup()
{
    Adds().PopupOpening();
}

void TfrmMain::lstAddSelectItem()
{
    Adds().EntrySelected();
}

QString TfrmMain::lstAddInfoTip(const QListWidgetItem* item) const
{
    // Reads the add commands directly because Adds() is not const and this method is.
    return m_units->adds->InfoTip(item);
}

void TfrmMain::cmdlstFilterClick(QToolButton* button)
{
    Adds().FilterClick(button);
}

void TfrmMain::cmdRadioDevicesClick()
{
    Adds().RadioDevicesClick();
}

void TfrmMain::cmdLoopClick()
{
    Adds().LoopClick();
}

void TfrmMain::tmrslideTimer()
{
    Adds().SlideTimer();
}

// ---- Drag and drop -----------------------------------------------------------------------------

int32_t TfrmMain::nodeIndexOf(QTreeWidgetItem* item) const
{
    // An item that has no navigator node, including null, gives -1.
    const NavigatorNode* node = m_treeView->NodeOf(item);
    return node ? NavigatorNodeIndex(m_tree, *node) : -1;
}

bool TfrmMain::TreeViewDragOver(const QMimeData* data, QTreeWidgetItem* target)
{
    // The target may be null when the pointer is below the last node.
    return Adds().TreeDragOver(data, target);
}

bool TfrmMain::TreeViewDragDrop(const QMimeData* data, QTreeWidgetItem* target)
{
    return Adds().TreeDragDrop(data, target);
}

bool TfrmMain::ListViewDragOver(const QMimeData* data) const
{
    // Goes through the units directly for the same const reason as lstAddInfoTip.
    return m_units->adds->ListDragOver(data);
}

bool TfrmMain::ListViewDragDrop(const QMimeData* data)
{
    // The list drop has no target item; where the result lands is left to the add commands.
    return Adds().ListDragDrop(data);
}

} // namespace corvex
