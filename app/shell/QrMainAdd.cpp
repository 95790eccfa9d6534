// The main window's add commands, the item palette and drag and drop. The rules live in
// AddItems and Palette; this file resolves the selection and drop targets and shows results.

#include "app/shell/QrMain.h"

#include "app/cecommands/CECommands.h"
#include "app/editing/EditCommands.h"
#include "app/items/AddDialogs.h"
#include "app/items/AddItems.h"
#include "app/items/Palette.h"
#include "app/navigator/ItemKey.h"
#include "app/shell/QrTask.h"
#include "editors/QRSelPro.h"
#include "editors/QrHost.h"
#include "editors/QrNode.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/QrSelNode.h"
#include "widgets/RadioGroup.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvex {

namespace {

constexpr int PaletteKeyRole = Qt::UserRole;
constexpr int FilterPanelWidth = 70;
constexpr int SlideStep = 7;
constexpr int SlideIntervalMs = 15;

std::string keyOfItem(const QListWidgetItem* item)
{
    return item ? qStringToStored(item->data(PaletteKeyRole).toString()) : std::string();
}

std::string dragKeyOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(TfrmMain::DragKeyMime)))
        return {};
    const QByteArray bytes = data->data(QString::fromLatin1(TfrmMain::DragKeyMime));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A drop on the navigator or the list only reads what is dragged, so it is taken as a copy: a
// source that offers to move (the notes editor's own text drag) never deletes its selection,
// and a drag that cannot be a copy is refused before the window is asked.
bool copyOffered(const QDropEvent& event)
{
    return (event.possibleActions() & Qt::CopyAction) != 0;
}

void takeAsCopy(QDropEvent& event)
{
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

// Routes the drag events of the navigator and the content list, and the palette's drag start
// and info tips, to the window.
class DropFilter : public QObject {
public:
    explicit DropFilter(TfrmMain& window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool tree = m_window.TreeView && watched == m_window.TreeView->viewport();
        const bool list = m_window.ListView && watched == m_window.ListView->viewport();
        const bool palette = m_window.lstAdd && watched == m_window.lstAdd->viewport();
        const bool paletteList = m_window.lstAdd && watched == m_window.lstAdd;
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
        case QEvent::DragMove:
            if (tree || list) {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                bool accept = false;
                if (copyOffered(*drag))
                    RunGuarded("TfrmMain::DragOver", [&] {
                    accept = tree ? m_window.TreeViewDragOver(drag->mimeData(),
                                                              m_window.TreeView->itemAt(drag->position().toPoint()))
                                  : m_window.ListViewDragOver(drag->mimeData());
                });
                if (accept)
                    takeAsCopy(*drag);
                else
                    drag->ignore();
                return true;
            }
            break;
        case QEvent::Drop:
            if (tree || list) {
                auto* drop = static_cast<QDropEvent*>(event);
                if (copyOffered(*drop))
                    RunGuarded("TfrmMain::DragDrop", [&] {
                    handled = tree ? m_window.TreeViewDragDrop(drop->mimeData(),
                                                               m_window.TreeView->itemAt(drop->position().toPoint()))
                                   : m_window.ListViewDragDrop(drop->mimeData());
                });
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
                const QString tip = item ? m_window.lstAddInfoTip(item) : m_window.lstAdd->toolTip();
                if (tip.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(help->globalPos(), tip, m_window.lstAdd);
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (palette || tree)
                m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseMove:
            if ((palette || tree) && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                if ((at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                    if (palette)
                        RunGuarded("TfrmMain::lstAddStartDrag", [this] { start(); });
                    else if (m_window.TreeView->itemAt(m_pressAt))
                        RunGuarded("TfrmMain::TreeViewStartDrag", [this] { startFromTree(); });
                    else
                        break;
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
        QListWidgetItem* item = m_window.lstAdd->currentItem();
        if (!item)
            return;
        m_window.lstAddStartDrag();
        auto* drag = new QDrag(m_window.lstAdd);
        drag->setMimeData(m_window.DragData());
        drag->setPixmap(item->icon().pixmap(32, 32));
        drag->exec(Qt::CopyAction);
    }

    // The navigator's own drag: a copy of the node's key, never a move of the node.
    void startFromTree()
    {
        m_window.TreeViewStartDrag();
        if (m_window.DragKey.empty())
            return;
        auto* drag = new QDrag(m_window.TreeView);
        drag->setMimeData(m_window.DragData());
        drag->exec(Qt::CopyAction);
        m_window.TreeViewEndDrag();
    }

    TfrmMain& m_window;
    QPoint m_pressAt;
};

QToolButton* filterButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// ---- Building ----------------------------------------------------------------------------------

void TfrmMain::buildPalette()
{
    m_adder = std::make_unique<ItemAdder>(*Network, *m_navigator, *this);
    m_adder->ShowMemoryError = [this] { ShowMemoryError(); };

    // The Items page: the filter panel beside the palette.
    auto* items = new QWidget(pgcMain);
    auto* row = new QHBoxLayout(items);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pnlApollo = new QWidget(items);
    pnlApollo->setObjectName(QStringLiteral("pnlApollo"));
    pnlApollo->setFixedWidth(FilterPanelWidth);
    auto* column = new QVBoxLayout(pnlApollo);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    cmdLoop = filterButton(pnlApollo, "cmdLoop", QStringLiteral("Loop"));
    cmdlstDisco = filterButton(pnlApollo, "cmdlstDisco", QStringLiteral("Discovery"));
    cmdlstXP95 = filterButton(pnlApollo, "cmdlstXP95", QStringLiteral("XP95"));
    cmdlstS90 = filterButton(pnlApollo, "cmdlstS90", QStringLiteral("S90"));
    cmdlstXplorer = filterButton(pnlApollo, "cmdlstXplorer", QStringLiteral("XPlorer"));
    cmdlstStatus = filterButton(pnlApollo, "cmdlstStatus", QStringLiteral("Status"));
    cmdRadioDevices = filterButton(pnlApollo, "cmdRadioDevices", QStringLiteral("XPander"));
    cmdlstDisco->setChecked(true);
    cmdLoop->hide();
    cmdlstStatus->hide();
    for (QToolButton* button : {cmdLoop, cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer, cmdlstStatus, cmdRadioDevices}) {
        column->addWidget(button);
        m_controls[button->objectName().toStdString()] = button;
    }
    column->addStretch(1);
    m_controls["pnlApollo"] = pnlApollo;
    pnlApollo->hide();
    const int page = pgcMain->indexOf(lstAdd);
    pgcMain->removeTab(page);
    lstAdd->setParent(items);
    row->addWidget(pnlApollo);
    row->addWidget(lstAdd, 1);
    lstAdd->show();
    pgcMain->insertTab(page < 0 ? 0 : page, items, QStringLiteral("Items"));
    pgcMain->setCurrentIndex(page < 0 ? 0 : page);
    lstAdd->setSortingEnabled(true);
    lstAdd->setDragEnabled(false);
    lstAdd->setEditTriggers(QAbstractItemView::NoEditTriggers);

    tmrslide = new QTimer(this);
    tmrslide->setObjectName(QStringLiteral("tmrslide"));
    connect(tmrslide, &QTimer::timeout, this, Guarded("TfrmMain::tmrslideTimer", [this] { tmrslideTimer(); }));

    // The pop-up menu: "Add 1 New to Config" and the repeat counts 2 to 10.
    mnuAddtoconfig->setText(QStringLiteral("Add 1 New to Config"));
    connect(mnuAddtoconfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuAddtoconfigClick", [this] { mnuAddtoconfigClick(0); }));
    for (int32_t n = 2; n <= 10; ++n) {
        const std::string name = "mnuAdd" + std::to_string(n);
        QAction* item = menuItem(mnupopAddbar, name.c_str(), QStringLiteral("Add %1 New to Config").arg(n));
        mnuAddRepeat[static_cast<std::size_t>(n - 2)] = item;
        connect(item, &QAction::triggered, this,
                Guarded("TfrmMain::mnuAddtoconfigClick", [this, n] { mnuAddtoconfigClick(n); }));
    }
    connect(mnupopAddbar, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnupopAddbarPopup", [this] { mnupopAddbarPopup(); }));

    connect(lstAdd, &QListWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::lstAddDblClick", [this] { lstAddDblClick(); }));
    connect(lstAdd, &QListWidget::currentItemChanged, this,
            Guarded("TfrmMain::lstAddSelectItem", [this] { lstAddSelectItem(); }));
    for (QToolButton* button : {cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer, cmdlstStatus})
        connect(button, &QToolButton::clicked, this,
                Guarded("TfrmMain::cmdlstFilterClick", [this, button] { cmdlstFilterClick(button); }));
    connect(cmdRadioDevices, &QToolButton::clicked, this,
            Guarded("TfrmMain::cmdRadioDevicesClick", [this] { cmdRadioDevicesClick(); }));
    connect(cmdLoop, &QToolButton::clicked, this, Guarded("TfrmMain::cmdLoopClick", [this] { cmdLoopClick(); }));
    connect(actNewPanel, &QAction::triggered, this,
            Guarded("TfrmMain::actNewPanelExecute", [this] { actNewPanelExecute(); }));
    connect(actNewItem, &QAction::triggered, this,
            Guarded("TfrmMain::actNewItemExecute", [this] { actNewItemExecute(); }));

    m_dropFilter = std::make_unique<DropFilter>(*this);
    for (QWidget* view : {TreeView->viewport(), ListView->viewport(), lstAdd->viewport()}) {
        view->installEventFilter(m_dropFilter.get());
        view->setAcceptDrops(view != lstAdd->viewport());
    }
    lstAdd->installEventFilter(m_dropFilter.get());
    connect(lstAdd->model(), &QAbstractItemModel::dataChanged, this,
            Guarded("TfrmMain::lstAddChange", [this] { lstAddChange(); }));
    connect(actNewDevice, &QAction::triggered, this,
            Guarded("TfrmMain::actNewDeviceExecute", [this] { actNewDeviceExecute(); }));
    connect(actNewIOModule, &QAction::triggered, this,
            Guarded("TfrmMain::actNewIOModuleExecute", [this] { actNewIOModuleExecute(); }));
    TreeView->setDragDropMode(QAbstractItemView::DropOnly);
    ListView->setDragDropMode(QAbstractItemView::DropOnly);
}

// ---- New commands ------------------------------------------------------------------------------

void TfrmMain::actNewPanelExecute()
{
    if (!m_project->IsOpen())
        return;
    TNetNode& nodes = *Network->Nodes;
    if (Network->CountNodes() >= MaxPanelNumber) {
        showMessage(MessageKind::Information, "Unable to add Panel\rThe maximum number of panels are already in use");
        return;
    }
    const bool hasPanel = nodes.First();
    if ((m_lite || NetworkType() == 1) && hasPanel)
        return;
    if (NetworkType() != 1) {
        newNetworkPanel();
        return;
    }
    TfrmSelectProtocol* frmSelectProtocol = &Editing().NodeTypeDialog();
    frmSelectProtocol->ShowLoopProtocols();
    if (ShowModal(*frmSelectProtocol) != QDialog::Accepted)
        return;
    const char letter = frmSelectProtocol->GetLoopProtocol();
    if (letter != 'H' && letter != 'A')
        return;
    AddPanel(std::string("  ") + letter + "1", false, false);
    m_tree.Sort();
    if (NavigatorNode* root = m_navigator->Root(); root && !root->Children.empty()) {
        const std::string panelKey = root->Children.front()->Key;
        if (QTreeWidgetItem* item = TreeItemOfKey(panelKey))
            TreeView->setCurrentItem(item);
        EditTreeItem();
    }
    RebuildNavigator();
}

void TfrmMain::newNetworkPanel()
{
    // The node letter: U in a lite project of the second kind, else the node type dialog's
    // choice. A panel is never made without a protocol letter.
    char letter = '\0';
    TfrmSelectProtocol* frmSelectProtocol = &Editing().NodeTypeDialog();
    TfrmNode* frmNode = &Editing().PanelSettingsWindow();
    if (m_lite && ZephraMode()) {
        letter = 'U';
    } else {
        if (ZephraMode())
            frmSelectProtocol->ShowRorezNodeTypes();
        else
            frmSelectProtocol->showNetworkNodeTypes();
        if (ShowModal(*frmSelectProtocol) != QDialog::Accepted)
            return;
        letter = ZephraMode() ? frmSelectProtocol->GetChosenNodeType() : frmSelectProtocol->networkNodeType();
    }
    if (letter != 'H' && letter != 'A' && letter != 'U' && letter != 'L' && letter != '0')
        return;
    const QString name = storedToQString(DefaultPanelName(letter, false));
    TNetNode& nodes = *Network->Nodes;
    frmNode->SetNetwork(Network.get(), m_lite ? 1 : 0);
    frmNode->radLoops->setEnabled(letter != '0');
    frmNode->SetAddressList(Editing().FreePanelNumbers(nodes.CurrentRecord()));
    frmNode->SetNewPanelDefaults(letter);
    frmNode->SetLocationList(Network->RecentTexts);
    frmNode->txtPanelName->setText(name);
    frmNode->txtLCDName->setText(name);
    frmNode->InitNewPanel();
    frmNode->cmbLocation->setCurrentText(QString());
    frmNode->cmbLCDLocation->setCurrentText(QString());
    frmNode->chkModem->setChecked(false);
    if (letter == 'L') {
        frmNode->pgcPanelSettings->setCurrentIndex(1);
        frmNode->radLoops->setItemIndex(0);
    } else {
        frmNode->pgcPanelSettings->setCurrentIndex(0);
    }
    if (ShowModal(*frmNode) != QDialog::Accepted)
        return;
    SetModified(true);
    UpdateCommandState();
    Network->AddRecentString(qStringToStored(frmNode->cmbLocation->currentText()));
    Network->AddRecentString(qStringToStored(frmNode->cmbLCDLocation->currentText()));
    const int32_t panel = frmNode->LoadedRecord;
    if (panel < 0 || !nodes.Read(panel))
        return;
    if (letter == '0') {
        nodes.SetLoopCountField(0);
        nodes.WriteCurrent();
    }
    const int32_t loops = std::clamp<int32_t>(nodes.GetLoopCount(), 0, 8);
    NavigatorNode* root = m_navigator->Root();
    NavigatorNode* panelNode = m_navigator->AddPanelNode(root, panel);
    for (int32_t n = 1; n <= loops; ++n) {
        if (!nodes.Loops->Add(panel, "Loop " + std::to_string(n), n - 1, std::string(1, letter))) {
            ShowMemoryError();
            continue;
        }
        if (panelNode)
            m_navigator->AddLoopNode(panelNode, nodes.Loops->CurrentRecord(), false);
    }
    if (QTreeWidgetItem* top = TreeItemOfKey("A0"); top && top->childCount() <= 1)
        top->setExpanded(true);
    if (!m_lite) {
        Editing().RenumberNetworkLoops();
        Editing().RefreshLoopCaptions();
    }
    RefreshContentView(true);
    m_tree.Sort();
    RefreshContentView(false);
}

void TfrmMain::actNewRepeaterExecute()
{
    TNetNode& nodes = *Network->Nodes;
    TIOModule& modules = *nodes.Modules;
    if (ItemKeyLetter(m_selectedKey) != 'B')
        return;
    const int32_t panel = static_cast<int32_t>(m_selectedRecord);
    if (modules.FindFirst(panel)) {
        TIOChannel& channels = *modules.Channels;
        const int32_t module = modules.CurrentRecord();
        for (bool more = channels.FindFirst(module); more; more = channels.FindNext(module)) {
            if (channels.Buffer().getByte(IOChanField::RepeaterFitted) != 0)
                continue;
            channels.Buffer().setByte(IOChanField::RepeaterFitted, 1);
            channels.Buffer().setString(IOChanField::Name, IOChanField::NameCapacity, "Repeater Panel");
            if (channels.WriteCurrent())
                m_navigator->AddRepeaterNode(m_tree.FindByKey(m_selectedKey), channels.CurrentRecord());
            break;
        }
    }
    m_tree.Sort();
    RefreshContentView(true);
    SetModified(true);
}

void TfrmMain::actNewItemExecute()
{
    switch (m_newTarget) {
    case NewTarget::NewPanel: actNewPanelExecute(); break;
    case NewTarget::NewRepeater: actNewRepeaterExecute(); break;
    case NewTarget::NewDevice: actNewDeviceExecute(); break;
    case NewTarget::NewIOModule: actNewIOModuleExecute(); break;
    case NewTarget::NewCE: actNewCEExecute(); break;
    default: return;
    }
    m_tree.Sort();
}

// ---- Palette adds ------------------------------------------------------------------------------

void TfrmMain::AddPanel(const std::string& key, bool vireo, bool option)
{
    m_adder->Modified = false;
    if (!m_adder->AddPanel(key, vireo, option))
        return;
    if (NetworkType() == 1 || m_lite)
        RebuildNavigator();
    RefreshContentView(true);
    SetModified(true);
}

void TfrmMain::AddIOModule(const std::string& key, const std::string& targetKey, const std::string& targetIndex)
{
    (void)targetIndex;
    const std::optional<int32_t> type = ParseModuleKey(key);
    if (!type)
        return;
    std::string panelKey = targetKey.empty() ? m_selectedKey : targetKey;
    if (*type == 6) {
        // The Caddel repeater goes on a panel the user picks.
        if (!frmSelNode->FillPanels(*Network, false) || ShowModal(*frmSelNode) != QDialog::Accepted)
            return;
        const int64_t chosen = frmSelNode->SelectedId();
        if (chosen < 0 || chosen > INT32_MAX || !Network->Nodes->Read(static_cast<int32_t>(chosen)))
            return;
        panelKey = MakeItemKey('B', chosen, Network->Nodes->IsVireoPanel());
    }
    if (ItemKeyLetter(panelKey) != 'B')
        return;
    const int64_t panel = ItemKeyRecord(panelKey);
    NavigatorNode* node = m_tree.FindByKey(panelKey);
    if (panel < 0 || panel > INT32_MAX || !node)
        return;
    if (QTreeWidgetItem* item = TreeItemOfKey(panelKey); item && panelKey != m_selectedKey)
        TreeView->setCurrentItem(item);
    if (m_adder->AddIOModule(static_cast<int32_t>(panel), *type, m_tree.FindByKey(panelKey)))
        SetModified(true);
    RefreshContentView(true);
}

void TfrmMain::AddModem(const std::string& key, const std::string& targetKey, const std::string& targetIndex)
{
    (void)key;
    (void)targetIndex;
    const std::string panelKey = targetKey.empty() ? m_selectedKey : targetKey;
    const int64_t panel = ItemKeyRecord(panelKey);
    if (ItemKeyLetter(panelKey) != 'B' || panel < 0 || panel > INT32_MAX || !m_tree.FindByKey(panelKey))
        return;
    if (QTreeWidgetItem* item = TreeItemOfKey(panelKey); item && panelKey != m_selectedKey)
        TreeView->setCurrentItem(item);
    if (!m_adder->AddModem(static_cast<int32_t>(panel), m_tree.FindByKey(panelKey)))
        return;
    RefreshContentView(true);
    SetModified(true);
    m_tree.Sort();
}

bool TfrmMain::PlaceDevice(const std::string& key, const std::string& targetKey, const std::string& targetIndex)
{
    (void)targetIndex;
    if (!ParseDeviceKey(key))
        return false;
    if (!targetKey.empty()) {
        if (!m_tree.FindByKey(targetKey))
            return false;
        if (QTreeWidgetItem* item = TreeItemOfKey(targetKey); item && targetKey != m_selectedKey)
            TreeView->setCurrentItem(item);
    }
    // The loop: the selected loop, or the loop of the selected device.
    const std::string selected = targetKey.empty() ? m_selectedKey : targetKey;
    const int64_t record = ItemKeyRecord(selected);
    if (record < 0 || record > INT32_MAX)
        return false;
    int32_t loop = -1;
    std::string loopKey;
    if (ItemKeyLetter(selected) == 'C') {
        loop = static_cast<int32_t>(record);
        loopKey = selected;
    } else if (ItemKeyLetter(selected) == 'D') {
        TDevice& devices = *Network->Nodes->Loops->Devices;
        if (!devices.Read(static_cast<int32_t>(record)))
            return false;
        loop = devices.GetLoopRecord();
        loopKey = MakeItemKey('C', loop);
    } else {
        return false;
    }
    TLoop& loops = *Network->Nodes->Loops;
    if (!loops.Read(loop) || !Network->Nodes->Read(loops.GetNodeNumber()))
        return false;
    HostDialog hosts(*frmHost);
    const bool placed = m_adder->PlaceDevice(loop, key, m_tree.FindByKey(loopKey),
                                             ItemKeyLetter(targetKey) == 'D', &hosts);
    if (placed) {
        m_tree.Sort();
        // A host's node is rebuilt beside its new sounder: the view selects the selected
        // item's node again, so the selection and the view agree.
        if (QTreeWidgetItem* item = TreeItemOfKey(m_selectedKey); item && TreeView->currentItem() != item)
            TreeView->setCurrentItem(item);
        RefreshContentView(true);
        SetModified(true);
    }
    return placed;
}

void TfrmMain::AddRepeaterFromPalette(const std::string&, const std::string&, const std::string&)
{
    if (m_newTarget == NewTarget::NewRepeater)
        actNewRepeaterExecute();
}

void TfrmMain::AddFromPalette(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                              int32_t repeat)
{
    if (DragKey.empty() || key.empty())
        return;
    // Texts dragged from the notes page become the text or name of the item dropped on.
    if (DragKey.front() == '|') {
        if (key.front() == '|')
            ApplyDroppedText(key, targetKey, targetIndex);
        return;
    }
    // The start page's entries start a new project, network ("%1") or lite ("%2").
    if (key.front() == '%') {
        if (frmTask && (key == "%1" || key == "%2"))
            frmTask->NewProject(key == "%2", false);
        return;
    }
    if (!lstAdd->currentItem())
        return;
    if (key.front() != '!' || key.size() < 2)
        return;
    const int remembered = lstAdd->currentRow();
    if (repeat <= 0) {
        switch (key[1]) {
        case 'B': AddPanel(key, key.size() == 5 && key[4] == 'N', false); break;
        case 'H': AddIOModule(key, targetKey, targetIndex); break;
        case 'q': AddModem(key, targetKey, targetIndex); break;
        case 'D': PlaceDevice(key, targetKey, targetIndex); break;
        case 'r': AddRepeaterFromPalette(key, targetKey, targetIndex); break;
        case 'G':
        case 'F':
        case 'g': CauseAndEffect().RunNewEntryCommand(key[1], false); break;
        default: break;
        }
        m_tree.Sort();
        if (!lstAdd->currentItem() && lstAdd->count() > 0) {
            const int row = std::min(remembered, lstAdd->count() - 1);
            lstAdd->setCurrentRow(std::max(row, 0));
            lstAdd->scrollToItem(lstAdd->currentItem());
        }
    } else {
        const std::optional<DeviceKey> device = ParseDeviceKey(key);
        if (!device)
            return;
        const int32_t count = IsBaseSounderAux(device->Type, false) ? 1 : repeat;
        for (int32_t n = 0; n < count; ++n)
            if (!PlaceDevice(key, targetKey, targetIndex))
                break;
    }
    UpdateCommandState();
}

// ---- Palette handlers --------------------------------------------------------------------------

void TfrmMain::lstAddDblClick()
{
    QListWidgetItem* item = lstAdd->currentItem();
    if (!item)
        return;
    DragKey = keyOfItem(item);
    AddFromPalette(DragKey, {}, {}, 0);
}

void TfrmMain::mnuAddtoconfigClick(int32_t repeat)
{
    if (lstAdd->count() == 0 || !lstAdd->currentItem())
        return;
    DragKey = keyOfItem(lstAdd->currentItem());
    AddFromPalette(DragKey, {}, {}, repeat);
    lstAdd->setFocus();
}

void TfrmMain::mnupopAddbarPopup()
{
    const bool selected = lstAdd->currentItem() != nullptr;
    mnuAddtoconfig->setEnabled(selected);
    for (QAction* item : mnuAddRepeat)
        item->setEnabled(selected);
}

void TfrmMain::lstAddSelectItem()
{
    ShowAddRepeatItems(RepeatItemsFit(keyOfItem(lstAdd->currentItem())));
}

QString TfrmMain::lstAddInfoTip(const QListWidgetItem* item) const
{
    if (!item)
        return {};
    const std::string tip = PaletteInfoTip(keyOfItem(item), qStringToStored(item->text()));
    QString text = storedToQString(tip);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed().isEmpty() ? QString() : text;
}

void TfrmMain::ShowAddRepeatItems(bool visible)
{
    for (QAction* item : mnuAddRepeat)
        if (item)
            item->setVisible(visible);
}

namespace {

// A palette row sorts by the palette's own order.
class PaletteItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override { return TfrmMain::lstAddCompare(*this, other); }
};

void showEntries(TfrmMain& window, const std::vector<PaletteEntry>& entries)
{
    QListWidget& list = *window.lstAdd;
    {
        const QSignalBlocker quiet(&list);
        list.clear();
        for (const PaletteEntry& entry : entries) {
            auto* item = new PaletteItem(storedToQString(entry.Caption));
            item->setData(PaletteKeyRole, storedToQString(entry.Key));
            item->setData(Qt::UserRole + 1, entry.Image);
            list.addItem(item);
        }
    }
    window.lstAddChange();
}

} // namespace

void TfrmMain::FillPalette(bool discovery, bool xp95, bool s90, bool xplorer, bool status, bool xpander)
{
    TNetNode& nodes = *Network->Nodes;
    const bool excludeXPander = NetworkType() == 1 || (m_lite && !nodes.IsVireoPanel());
    bool pressDiscovery = false;
    const std::vector<PaletteEntry> entries =
        corvex::FillPalette({discovery, xp95, s90, xplorer, status, xpander}, excludeXPander, &pressDiscovery);
    if (pressDiscovery) {
        const QSignalBlocker quiet(cmdlstDisco);
        cmdlstDisco->setChecked(true);
    }
    showEntries(*this, entries);
}

void TfrmMain::FillWirelessPalette()
{
    showEntries(*this, corvex::FillWirelessPalette(Network->Nodes->GetProtocol()));
}

void TfrmMain::cmdlstFilterClick(QToolButton* button)
{
    if (button->isChecked())
        for (QToolButton* other : {cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer, cmdlstStatus, cmdRadioDevices})
            if (other != button)
                other->setChecked(false);
    FillPalette(button == cmdlstDisco, button == cmdlstXP95, button == cmdlstS90, button == cmdlstXplorer,
                button == cmdlstStatus, false);
}

void TfrmMain::cmdRadioDevicesClick()
{
    if (ZephraMode()) {
        // "Wireless" and "Intelligent" of a 'U' loop: one list or the other, and releasing
        // the wireless one brings back the wired devices.
        if (cmdRadioDevices->isChecked()) {
            cmdLoop->setChecked(false);
            FillWirelessPalette();
        } else {
            applyPaletteOffer();
        }
        return;
    }
    if (cmdRadioDevices->isChecked())
        for (QToolButton* other : {cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer})
            other->setChecked(false);
    FillPalette(false, false, false, false, false, true);
}

void TfrmMain::cmdLoopClick()
{
    if (!cmdLoop->isChecked())
        return;
    cmdRadioDevices->setChecked(false);
    RefreshContentView(false);
}

void TfrmMain::tmrslideTimer()
{
    const int width = pnlApollo->width() + SlideStep;
    pnlApollo->setFixedWidth(std::min(width, FilterPanelWidth));
    if (width >= FilterPanelWidth)
        tmrslide->stop();
}

void TfrmMain::applyPaletteOffer()
{
    ShowAddRepeatItems(false);
    pnlApollo->hide();
    PaletteState state;
    state.Lite = m_lite;
    state.Filters = {cmdlstDisco->isChecked(), cmdlstXP95->isChecked(), cmdlstS90->isChecked(),
                     cmdlstXplorer->isChecked(), cmdlstStatus->isChecked(), cmdRadioDevices->isChecked()};
    state.SlideIn = m_slideIn;
    PaletteOffer offer = OfferForSelection(*Network, m_selectedKey, state);
    // New action, disablement and test mode are put in by the cause-and-effect commands
    // (OfferNewCEItems), with their pictures.
    std::erase_if(offer.Entries, [](const PaletteEntry& e) { return e.Key == "!G" || e.Key == "!F" || e.Key == "!g"; });
    if (offer.ClearSlideIn)
        m_slideIn = false;
    if (offer.PressDiscovery) {
        const QSignalBlocker quiet(cmdlstDisco);
        cmdlstDisco->setChecked(true);
    }
    showEntries(*this, offer.Entries);
    ShowAddRepeatItems(offer.ShowRepeatItems);
    if (offer.ShowFilterPanel) {
        if (offer.StartSlide) {
            pnlApollo->setFixedWidth(0);
            m_slideIn = true;
            tmrslide->start(SlideIntervalMs);
        }
        pnlApollo->show();
    }
    if (offer.RunXPander)
        cmdRadioDevicesClick();
    // Every refresh of the cause-and-effect folder offers the new entries again, so the
    // palette is not left empty after a wizard or a copy.
    if (m_selectedKey == "J0")
        CauseAndEffect().OfferNewCEItems();
}

// ---- Lists and checks --------------------------------------------------------------------------

std::vector<std::string> TfrmMain::FreeLoopAddresses(int32_t loop)
{
    return corvex::FreeLoopAddresses(*Network->Nodes, loop);
}

bool TfrmMain::IsBaseSounderAddressFree(int32_t panelNumber, int32_t loopNumber, int32_t address)
{
    return m_adder->IsBaseSounderAddressFree(panelNumber, loopNumber, address);
}

bool TfrmMain::CanAddIOModuleType(int32_t type)
{
    return m_adder->CanAddIOModuleType(Network->Nodes->CurrentRecord(), type);
}

bool TfrmMain::IsAddressFreeInTree(int32_t address) const
{
    const NavigatorNode* selected = m_tree.FindByKey(m_selectedKey);
    if (!selected)
        return true;
    for (const auto& child : selected->Children) {
        const std::optional<int32_t> number = ParseDecimalInt32(child->Caption.substr(0, 3));
        if (number && *number == address)
            return false;
    }
    return true;
}

// ---- Drag and drop -----------------------------------------------------------------------------

int32_t TfrmMain::nodeIndexOf(QTreeWidgetItem* item) const
{
    const NavigatorNode* node = nodeOf(item);
    return node ? NavigatorNodeIndex(m_tree, *node) : -1;
}

bool TfrmMain::TreeViewDragOver(const QMimeData* data, QTreeWidgetItem* target)
{
    const std::string key = dragKeyOf(data);
    if (key.empty() || !target)
        return false;
    const std::string nodeKey = qStringToStored(target->data(0, ItemKeyRole).toString());
    return TreeAcceptsDrop(key, nodeKey);
}

bool TfrmMain::TreeViewDragDrop(const QMimeData* data, QTreeWidgetItem* target)
{
    if (!TreeViewDragOver(data, target))
        return false;
    DragKey = dragKeyOf(data);
    const std::string nodeKey = qStringToStored(target->data(0, ItemKeyRole).toString());
    AddFromPalette(DragKey, nodeKey, std::to_string(nodeIndexOf(target)), 0);
    return true;
}

bool TfrmMain::ListViewDragOver(const QMimeData* data) const
{
    return ListAcceptsDrop(dragKeyOf(data));
}

bool TfrmMain::ListViewDragDrop(const QMimeData* data)
{
    if (!ListViewDragOver(data))
        return false;
    DragKey = dragKeyOf(data);
    AddFromPalette(DragKey, {}, {}, 0);
    return true;
}

} // namespace corvex
