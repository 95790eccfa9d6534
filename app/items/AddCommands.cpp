// The add commands, the item palette and what a drop adds. The rules live in AddItems and
// Palette; this file resolves the selection and drop targets and shows results.

#include "app/items/AddCommands.h"

#include "app/cecommands/CECommands.h"
#include "app/items/AddDialogs.h"
#include "app/items/AddItems.h"
#include "app/items/AddWindow.h"
#include "app/items/ItemWindow.h"
#include "app/items/Palette.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "editors/QRSelPro.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIONAC.h"
#include "editors/QrNode.h"
#include "model/IOChannelCount.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/DeviceImages.h"
#include "widgets/QrSelNode.h"
#include "widgets/RadioGroup.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace corvex {

namespace {

// The entry's key lives under Qt::UserRole. PaletteStartDrag reads that same role directly, so
// both must stay equal.
constexpr int PaletteKeyRole = Qt::UserRole;
// The filter panel's full width. SlideTimer grows the panel from 0 by SlideStep every
// SlideIntervalMs ms: 70 / 7 = 10 ticks of 15 ms, about 150 ms in all.
constexpr int FilterPanelWidth = 70;
constexpr int SlideStep = 7;
constexpr int SlideIntervalMs = 15;
// Set as the palette's tool tip by ShowPaletteHint.
constexpr const char* PaletteHint = "Double Click to Add or Drag to New Location";

// A null item gives an empty key. AddFromPalette then returns without adding, and RepeatItemsFit
// receives the empty key as it is.
std::string keyOfItem(const QListWidgetItem* item)
{
    return item ? qStringToStored(item->data(PaletteKeyRole).toString()) : std::string();
}

// Empty for null data or data without the palette's format, so TreeDragEnter and TreeDragOver
// refuse drags from elsewhere. The bytes are copied as they are, matching DragData, which stores
// the key's bytes unchanged.
std::string dragKeyOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(PaletteDragKeyMime)))
        return {};
    const QByteArray bytes = data->data(QString::fromLatin1(PaletteDragKeyMime));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Checkable, text-only buttons that stretch across the panel's width. FilterClick and
// RadioDevicesClick make them act as a single choice by clearing the others.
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

// A palette row sorts by the order the window's compare handler gives.
class PaletteItem : public QListWidgetItem {
public:
    PaletteItem(const QIcon& picture, const QString& caption, AddWindow& window)
        : QListWidgetItem(picture, caption), m_window(window)
    {
    }
    // With sorting enabled on the palette, this operator decides the order, and the window's
    // compare handler supplies it.
    bool operator<(const QListWidgetItem& other) const override { return m_window.AddPaletteCompare(*this, other); }

private:
    AddWindow& m_window;
};

} // namespace

// The adder is built from the network, the navigator and the model host at construction, and the
// network pointer is dereferenced here. An AddCommands is therefore only made while a network
// exists.
AddCommands::AddCommands(ItemWindow& items, AddWindow& window)
    : m_items(items), m_window(window),
      m_adder(std::make_unique<ItemAdder>(*items.ItemNetwork(), items.ItemNavigator(), items.ItemModelHost()))
{
    // Memory errors raised inside the adder are shown by the item window.
    m_adder->ShowMemoryError = [this] { m_items.ItemShowMemoryError(); };
    // The host and I/O board dialogs are made once, owned by the window's parent widget, and
    // reused by every add.
    frmHost = new TfrmHost(&window.AddParent());
    frmNAC = new TfrmNAC(&window.AddParent());
}

AddCommands::~AddCommands() = default;

TNetwork& AddCommands::network()
{
    // Dereferenced without a check, so every caller relies on a network being present.
    return *m_items.ItemNetwork();
}

// ---- Building ----------------------------------------------------------------------------------

void AddCommands::BuildPalette(QMenu& popup, QAction& addOne)
{
    // Kept for PopupOpening, which enables it only while a palette entry is selected.
    m_addOne = &addOne;
    QTabWidget& pages = m_window.AddPages();
    QListWidget& palette = m_window.AddPalette();
    // The Items page: the filter panel beside the palette.
    auto* items = new QWidget(&pages);
    auto* row = new QHBoxLayout(items);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The filter panel stays hidden here. Only ApplyPaletteOffer shows it, when the offer asks for
    // it.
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
    // Discovery starts as the chosen filter. The Loop and Status buttons exist and are registered,
    // but they start hidden.
    cmdlstDisco->setChecked(true);
    cmdLoop->hide();
    cmdlstStatus->hide();
    for (QToolButton* button : {cmdLoop, cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer, cmdlstStatus, cmdRadioDevices}) {
        column->addWidget(button);
        // Each button is registered under its object name, so the window can find it by that name.
        m_window.AddRegisterControl(button->objectName().toStdString(), button);
    }
    column->addStretch(1);
    m_window.AddRegisterControl("pnlApollo", pnlApollo);
    pnlApollo->hide();
    // The palette is taken off its own tab and placed on a new Items page at the same index. When
    // it was not a tab, indexOf gives -1 and the page goes first.
    const int page = pages.indexOf(&palette);
    pages.removeTab(page);
    palette.setParent(items);
    row->addWidget(pnlApollo);
    row->addWidget(&palette, 1);
    palette.show();
    pages.insertTab(page < 0 ? 0 : page, items, QStringLiteral("Items"));
    pages.setCurrentIndex(page < 0 ? 0 : page);
    // With sorting on, every insert and sortItems call orders rows through PaletteItem's
    // operator<.
    palette.setSortingEnabled(true);
    palette.setDragEnabled(false);
    palette.setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Created here, started by ApplyPaletteOffer when the panel slides in, and stopped by
    // SlideTimer once the panel reaches full width.
    tmrslide = new QTimer(&m_window.AddParent());
    tmrslide->setObjectName(QStringLiteral("tmrslide"));

    // The pop-up menu: "Add 1 New to Config" and the repeat counts 2 to 10.
    addOne.setText(QStringLiteral("Add 1 New to Config"));
    // n runs from 2 to 10 and is stored at n - 2, so nine actions fill indexes 0 to 8. For
    // example, "mnuAdd2" goes to index 0 and "mnuAdd10" to index 8.
    for (int32_t n = 2; n <= 10; ++n) {
        const std::string name = "mnuAdd" + std::to_string(n);
        QAction* item = popup.addAction(QStringLiteral("Add %1 New to Config").arg(n));
        item->setObjectName(QString::fromStdString(name));
        m_window.AddRegisterControl(name, item);
        mnuAddRepeat[static_cast<std::size_t>(n - 2)] = item;
    }
}

void AddCommands::InstallDropFilter(std::unique_ptr<QObject> filter)
{
    // The filter is owned here, so it stays alive for as long as the views it is installed on may
    // call it.
    m_dropFilter = std::move(filter);
    QListWidget& palette = m_window.AddPalette();
    for (QWidget* view : {m_window.AddTreeView().viewport(), m_window.AddListView().viewport(), palette.viewport()}) {
        view->installEventFilter(m_dropFilter.get());
        // The tree and list viewports accept drops; the palette's own viewport does not, so an
        // entry cannot be dropped back onto the palette.
        view->setAcceptDrops(view != palette.viewport());
    }
    // Installed on the palette widget as well as its viewport, so the filter also sees events sent
    // to the list itself.
    palette.installEventFilter(m_dropFilter.get());
}

// ---- New commands ------------------------------------------------------------------------------

void AddCommands::NewPanel()
{
    // Nothing happens without an open project.
    if (!m_items.ItemProjectOpen())
        return;
    TNetNode& nodes = *network().Nodes;
    // The panel limit is checked before any dialog opens, and the user is told why nothing was
    // added.
    if (network().CountNodes() >= MaxPanelNumber) {
        m_items.ItemModelHost().showMessage(MessageKind::Information,
                                            "Unable to add Panel\rThe maximum number of panels are already in use");
        return;
    }
    const bool hasPanel = !nodes.LivePanels().empty();
    // A lite or single-panel project holds at most one panel. A second request returns without a
    // message.
    if ((network().LiteProject() || network().SinglePanelProject()) && hasPanel)
        return;
    // Only single-panel projects continue below, with the loop protocol dialog; every other
    // project goes through newNetworkPanel.
    if (!network().SinglePanelProject()) {
        newNetworkPanel();
        return;
    }
    TfrmSelectProtocol& protocols = m_window.AddProtocolDialog();
    protocols.ShowLoopProtocols();
    if (ShowModal(protocols) != QDialog::Accepted)
        return;
    const char letter = protocols.GetLoopProtocol();
    // A protocol not offered for single panels ends the add after the dialog, with nothing
    // written.
    if (!ProtocolHas(letter, &PanelProtocol::SinglePanelOffered))
        return;
    // The key is two spaces, the protocol letter and "1". No Vireo or option flags are set.
    AddPanel(std::string("  ") + letter + "1", false, false);
    m_items.ItemTree().Sort();
    // After sorting, the root's first child is taken as the new panel, selected in the view and
    // opened in the editor. The navigator is then rebuilt.
    if (NavigatorNode* root = m_items.ItemNavigator().Root(); root && !root->Children.empty()) {
        const std::string panelKey = root->Children.front()->Key;
        if (QTreeWidgetItem* item = m_window.AddTreeItemOfKey(panelKey))
            m_window.AddTreeView().setCurrentItem(item);
        m_window.AddEditTreeItem();
    }
    m_items.ItemRebuildNavigator();
}

void AddCommands::newNetworkPanel()
{
    const bool lite = network().LiteProject();
    TfrmSelectProtocol& protocols = m_window.AddProtocolDialog();
    // The node letter: U in a lite Zephra project, else the node type dialog's
    // choice. A panel is never made without a protocol letter.
    char letter = '\0';
    if (lite && network().ZephraProject()) {
        letter = 'U';
    } else {
        if (network().ZephraProject())
            protocols.ShowRorezNodeTypes();
        else
            protocols.showNetworkNodeTypes();
        if (ShowModal(protocols) != QDialog::Accepted)
            return;
        letter = network().ZephraProject() ? protocols.GetChosenNodeType() : protocols.networkNodeType();
    }
    // A letter with no protocol entry ends the add before the panel dialog opens.
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    if (!protocol)
        return;
    const QString name = storedToQString(DefaultPanelName(letter, false));
    TNetNode& nodes = *network().Nodes;
    TfrmNode& frmNode = m_window.AddPanelSettings();
    frmNode.SetNetwork(&network());
    // Loop choices are disabled for protocols that have no loops.
    frmNode.radLoops->setEnabled(!protocol->WithoutLoops);
    // Only panel numbers still free are offered as addresses.
    frmNode.SetAddressList(m_window.AddFreePanelNumbers());
    frmNode.SetNewPanelDefaults(letter);
    frmNode.SetLocationList(network().RecentTexts);
    frmNode.txtPanelName->setText(name);
    frmNode.txtLCDName->setText(name);
    frmNode.InitNewPanel();
    frmNode.cmbLocation->setCurrentText(QString());
    frmNode.cmbLCDLocation->setCurrentText(QString());
    frmNode.chkModem->setChecked(false);
    // Display-only protocols open on the second settings page with the first loop choice set.
    // Other protocols open on the first page.
    if (protocol->DisplayOnly) {
        frmNode.pgcPanelSettings->setCurrentIndex(1);
        frmNode.radLoops->setItemIndex(0);
    } else {
        frmNode.pgcPanelSettings->setCurrentIndex(0);
    }
    // Only an accepted dialog continues. The panel record is then read back through LoadedRecord.
    if (ShowModal(frmNode) != QDialog::Accepted)
        return;
    m_items.ItemSetModified();
    m_items.ItemUpdateCommandState();
    // Both location texts are added to the project's recent list, so later dialogs offer them.
    network().AddRecentString(qStringToStored(frmNode.cmbLocation->currentText()));
    network().AddRecentString(qStringToStored(frmNode.cmbLCDLocation->currentText()));
    const int32_t panel = frmNode.LoadedRecord;
    std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return;
    // Loopless protocols have their loop count forced to 0 and written back, so the loop below
    // adds nothing.
    if (protocol->WithoutLoops) {
        NodeSetters::SetLoopCountField(record->Edit(), 0);
        nodes.Write(panel, *record);
    }
    // The count is clamped to between 0 and 8: a stored 12 adds 8 loops, and a negative count adds
    // none.
    const int32_t loops = std::clamp<int32_t>(record->GetLoopCount(), 0, 8);
    Navigator& navigator = m_items.ItemNavigator();
    NavigatorNode* root = navigator.Root();
    NavigatorNode* panelNode = navigator.AddPanelNode(root, panel);
    // Loops are named "Loop 1", "Loop 2" and so on, with index n - 1 and the protocol letter. A
    // failed add shows the memory error and moves to the next loop. Nodes are added only when the
    // panel node exists.
    for (int32_t n = 1; n <= loops; ++n) {
        const std::optional<int32_t> added =
            nodes.Loops->Add(panel, "Loop " + std::to_string(n), n - 1, std::string(1, letter));
        if (!added) {
            m_items.ItemShowMemoryError();
            continue;
        }
        if (panelNode)
            navigator.AddLoopNode(panelNode, *added, false);
    }
    // The item with key "A0" is expanded only while it has at most one child.
    if (QTreeWidgetItem* top = m_window.AddTreeItemOfKey("A0"); top && top->childCount() <= 1)
        top->setExpanded(true);
    // Loops are renumbered only in non-lite projects.
    if (!lite)
        m_items.ItemRenumberLoops();
    // The content view is refreshed before and after sorting the tree.
    m_window.AddRefreshContentView(true);
    m_items.ItemTree().Sort();
    m_window.AddRefreshContentView(false);
}

void AddCommands::NewRepeater()
{
    TNetNode& nodes = *network().Nodes;
    TIOModule& modules = *nodes.Modules;
    const std::string selectedKey = m_items.ItemSelectedKey();
    // Only a selected panel can take a repeater.
    if (!IsPanelKey(selectedKey))
        return;
    const int32_t panel = static_cast<int32_t>(m_window.AddSelectedRecord());
    // The repeater goes on the first channel of the panel's first module whose repeater field is
    // 0. A panel with no module writes nothing.
    if (const std::optional<int32_t> module = modules.FirstModuleOf(panel)) {
        TIOChannel& channels = *modules.Channels;
        for (const int32_t channel : channels.OfModule(*module)) {
            std::optional<IOChannelRecord> staged = channels.at(channel);
            // Channels that cannot be read, or that already have a repeater, are skipped.
            if (!staged || staged->GetRepeaterFitted() != 0)
                continue;
            IOChannelSetters::SetRepeaterFitted(staged->Edit(), 1);
            IOChannelSetters::SetChannelName(staged->Edit(), "Repeater Panel");
            // A node is added only when the write succeeds. The loop stops at the first candidate
            // either way, so one call marks at most one channel.
            if (channels.Write(channel, *staged))
                m_items.ItemNavigator().AddRepeaterNode(m_items.ItemTree().FindByKey(m_items.ItemSelectedKey()),
                                                        channel);
            break;
        }
    }
    m_items.ItemTree().Sort();
    m_window.AddRefreshContentView(true);
    // The project is marked modified even when no channel was written.
    m_items.ItemSetModified();
}

void AddCommands::NewItem()
{
    // Only a handled target leads to the sort below; any other returns at once.
    switch (m_window.AddNewTarget()) {
    case NewTarget::NewPanel: NewPanel(); break;
    case NewTarget::NewRepeater: NewRepeater(); break;
    case NewTarget::NewDevice: NewDevice(); break;
    case NewTarget::NewIOModule: NewIOModule(); break;
    case NewTarget::NewCE: m_window.AddCauseAndEffect().NewCE(); break;
    default: return;
    }
    m_items.ItemTree().Sort();
}

// ---- New Device ----------------------------------------------------------------------------

int32_t AddCommands::prepareDeviceAdd()
{
    // Returns the selected loop's record number, or -1 when no project is open, the selection is
    // not a loop, the record is out of int32 range, or the loop or its panel cannot be read.
    const int64_t selectedRecord = m_window.AddSelectedRecord();
    if (!m_items.ItemNetwork() || !m_items.ItemProjectOpen() || !IsLoopKey(m_items.ItemSelectedKey()))
        return -1;
    if (selectedRecord < 0 || selectedRecord > INT32_MAX)
        return -1;
    const int32_t loop = static_cast<int32_t>(selectedRecord);
    TNetNode& nodes = *network().Nodes;
    const std::optional<LoopRecord> chosen = nodes.Loops->at(loop);
    const std::optional<NodeRecord> panel = chosen ? nodes.at(chosen->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return -1;
    // Which pages and rows the dialog offers depends on the project and on the panel's type.
    m_items.ItemDeviceDialog().SetProjectKind(network().Kind(), panel->IsVireoPanel());
    // Reset so endDeviceAdd sees only the changes made by this add.
    m_adder->Modified = false;
    // These row callbacks exist only between prepareDeviceAdd and endDeviceAdd, which clears them
    // again. The two calls must come in pairs.
    m_adder->AddDeviceRow = [this](int32_t device) { m_window.AddListRow(device); };
    m_adder->RemoveListRowByKey = [this](const std::string& key) { m_window.AddRemoveListRow(key); };
    return loop;
}

void AddCommands::endDeviceAdd()
{
    m_adder->AddDeviceRow = nullptr;
    m_adder->RemoveListRowByKey = nullptr;
    // The project is marked modified only when the adder reports a change.
    if (m_adder->Modified)
        m_items.ItemSetModified();
    m_window.AddSortListRows();
    m_items.ItemTree().Sort();
    m_items.ItemUpdateCommandState();
}

void AddCommands::NewDevice()
{
    const int32_t loop = prepareDeviceAdd();
    if (loop < 0)
        return;
    DeviceDialog dialog(m_items.ItemDeviceDialog());
    // The host dialog is told the project type before each add, because the same dialog is reused.
    frmHost->SetZephraProject(network().ZephraProject());
    HostDialog hosts(*frmHost);
    m_adder->NewDevice(loop, m_items.ItemTree().FindByKey(m_items.ItemSelectedKey()), dialog, hosts);
    endDeviceAdd();
}

// ---- New I/O Module ------------------------------------------------------------------------

void AddCommands::NewIOModule()
{
    const std::string selectedKey = m_items.ItemSelectedKey();
    const int64_t selectedRecord = m_window.AddSelectedRecord();
    if (!m_items.ItemNetwork() || !m_items.ItemProjectOpen() || !IsPanelKey(selectedKey))
        return;
    if (selectedRecord < 0 || selectedRecord > INT32_MAX)
        return;
    // The range check above makes this narrowing cast exact.
    const int32_t panel = static_cast<int32_t>(selectedRecord);
    TNetNode& nodes = *network().Nodes;
    const std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return;
    // The shared I/O board dialog is set for this panel, its Vireo type and whether the project is
    // lite, before it is wrapped.
    frmNAC->SetPanel(&network(), panel, record->IsVireoPanel(), network().LiteProject());
    IOBoardDialog dialog(*frmNAC);
    // Reset first, so only this add decides whether the project is marked modified.
    m_adder->Modified = false;
    const bool added = m_adder->NewIOModule(panel, m_items.ItemTree().FindByKey(m_items.ItemSelectedKey()), dialog);
    if (m_adder->Modified)
        m_items.ItemSetModified();
    // The content view is refreshed only when a module was added. Sorting and command state update
    // in every case.
    if (added)
        m_window.AddRefreshContentView(true);
    m_items.ItemTree().Sort();
    m_items.ItemUpdateCommandState();
}

// ---- Palette adds ------------------------------------------------------------------------------

void AddCommands::AddPanel(const std::string& key, bool vireo, bool option)
{
    // When the adder fails, nothing is refreshed or marked.
    m_adder->Modified = false;
    if (!m_adder->AddPanel(key, vireo, option))
        return;
    // Single-panel and lite projects rebuild the whole navigator; other projects only refresh the
    // content view.
    if (network().SinglePanelProject() || network().LiteProject())
        m_items.ItemRebuildNavigator();
    m_window.AddRefreshContentView(true);
    m_items.ItemSetModified();
}

void AddCommands::AddIOModule(const std::string& key, const std::string& targetKey, const std::string& targetIndex)
{
    (void)targetIndex;
    // Keys that do not parse as a module type are ignored.
    const std::optional<int32_t> type = ParseModuleKey(key);
    if (!type)
        return;
    const std::string selectedKey = m_items.ItemSelectedKey();
    std::string panelKey = targetKey.empty() ? selectedKey : targetKey;
    // For the repeater module, the user's chosen panel replaces any drop target or selection.
    if (*type == RepeaterModuleType) {
        // The Caddel repeater goes on a panel the user picks.
        TfrmSelNode& chooser = m_items.ItemPanelChooser();
        if (!chooser.FillPanels(network(), false) || ShowModal(chooser) != QDialog::Accepted)
            return;
        const int64_t chosen = chooser.SelectedId();
        // The chosen id is range-checked before the cast; a negative or too large id ends the add.
        const std::optional<NodeRecord> record =
            chosen < 0 || chosen > INT32_MAX ? std::nullopt : network().Nodes->at(static_cast<int32_t>(chosen));
        if (!record)
            return;
        // The key is rebuilt from the chosen panel, so the IsPanelKey check below passes for it.
        panelKey = MakeItemKey(KindLetter::Panel, chosen, record->IsVireoPanel());
    }
    if (!IsPanelKey(panelKey))
        return;
    const int64_t panel = ItemKeyRecord(panelKey);
    NavigatorTree& tree = m_items.ItemTree();
    NavigatorNode* node = tree.FindByKey(panelKey);
    if (panel < 0 || panel > INT32_MAX || !node)
        return;
    // A drop on another panel selects that panel in the view first, so the selection matches where
    // the module goes.
    if (QTreeWidgetItem* item = m_window.AddTreeItemOfKey(panelKey); item && panelKey != m_items.ItemSelectedKey())
        m_window.AddTreeView().setCurrentItem(item);
    if (m_adder->AddIOModule(static_cast<int32_t>(panel), *type, tree.FindByKey(panelKey)))
        m_items.ItemSetModified();
    // Refreshed even when the adder added nothing.
    m_window.AddRefreshContentView(true);
}

void AddCommands::AddModem(const std::string& key, const std::string& targetKey, const std::string& targetIndex)
{
    (void)key;
    (void)targetIndex;
    const std::string selectedKey = m_items.ItemSelectedKey();
    // The drop target wins, and the selection is used when there is none. Key and index are not
    // used.
    const std::string panelKey = targetKey.empty() ? selectedKey : targetKey;
    const int64_t panel = ItemKeyRecord(panelKey);
    NavigatorTree& tree = m_items.ItemTree();
    if (!IsPanelKey(panelKey) || panel < 0 || panel > INT32_MAX || !tree.FindByKey(panelKey))
        return;
    if (QTreeWidgetItem* item = m_window.AddTreeItemOfKey(panelKey); item && panelKey != m_items.ItemSelectedKey())
        m_window.AddTreeView().setCurrentItem(item);
    // A failed add leaves the view, the modified flag and the tree order unchanged.
    if (!m_adder->AddModem(static_cast<int32_t>(panel), tree.FindByKey(panelKey)))
        return;
    m_window.AddRefreshContentView(true);
    m_items.ItemSetModified();
    tree.Sort();
}

// Returns true only when at least one device was placed.
bool AddCommands::PlaceDevice(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                              int32_t count)
{
    (void)targetIndex;
    if (!ParseDeviceKey(key))
        return false;
    NavigatorTree& tree = m_items.ItemTree();
    QTreeWidget& treeView = m_window.AddTreeView();
    // A drop target that is not in the tree refuses the drop. A known target is selected first.
    if (!targetKey.empty()) {
        if (!tree.FindByKey(targetKey))
            return false;
        if (QTreeWidgetItem* item = m_window.AddTreeItemOfKey(targetKey); item && targetKey != m_items.ItemSelectedKey())
            treeView.setCurrentItem(item);
    }
    // The loop: the selected loop, or the loop of the selected device.
    const std::string selected = targetKey.empty() ? m_items.ItemSelectedKey() : targetKey;
    const int64_t record = ItemKeyRecord(selected);
    if (record < 0 || record > INT32_MAX)
        return false;
    int32_t loop = -1;
    std::string loopKey;
    // A loop key gives the loop itself, and a loop-device key gives that device's loop. Any other
    // selection is refused.
    if (IsLoopKey(selected)) {
        loop = static_cast<int32_t>(record);
        loopKey = selected;
    } else if (IsLoopDeviceKey(selected)) {
        const std::optional<DeviceRef> device = network().Nodes->Loops->Devices->at(static_cast<int32_t>(record));
        if (!device)
            return false;
        loop = device->GetLoopRecord();
        loopKey = MakeItemKey(KindLetter::Loop, loop);
    } else {
        return false;
    }
    const std::optional<LoopRecord> chosen = network().Nodes->Loops->at(loop);
    // Both the loop and its panel must still exist.
    if (!chosen || !network().Nodes->at(chosen->GetNodeNumber()))
        return false;
    frmHost->SetZephraProject(network().ZephraProject());
    HostDialog hosts(*frmHost);
    // The flag says whether the drop landed on a device, and count is the repeat. For example,
    // "Add 3 New to Config" asks for three devices.
    const bool placed =
        m_adder->PlaceDevices(loop, key, tree.FindByKey(loopKey), IsLoopDeviceKey(targetKey), count, &hosts) > 0;
    if (placed) {
        tree.Sort();
        // A host's node is rebuilt beside its new sounder: the view selects the selected
        // item's node again, so the selection and the view agree.
        if (QTreeWidgetItem* item = m_window.AddTreeItemOfKey(m_items.ItemSelectedKey());
            item && treeView.currentItem() != item)
            treeView.setCurrentItem(item);
        m_window.AddRefreshContentView(true);
        m_items.ItemSetModified();
    }
    return placed;
}

void AddCommands::AddRepeaterFromPalette(const std::string&, const std::string&, const std::string&)
{
    // Acts only when the selection's new target is a repeater; the key and targets are not used.
    if (m_window.AddNewTarget() == NewTarget::NewRepeater)
        NewRepeater();
}

void AddCommands::AddNewEntry(char letter)
{
    // The false flag is passed as it stands to the cause-and-effect commands.
    m_window.AddCauseAndEffect().RunNewEntryCommand(letter, false);
}

void AddCommands::AddFromPalette(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                                 int32_t repeat)
{
    const std::string& dragKey = m_window.AddDragKey();
    // Both the stored drag key and the key passed in must be non-empty.
    if (dragKey.empty() || key.empty())
        return;
    // Texts dragged from the notes page become the text or name of the item dropped on.
    if (dragKey.front() == '|') {
        // Only applied when the key also begins with '|'. A mismatch returns without doing
        // anything.
        if (key.front() == '|')
            m_window.AddApplyDroppedText(key, targetKey, targetIndex);
        return;
    }
    // The start page's entries start a new project, network ("%1") or lite ("%2").
    if (key.front() == '%') {
        // Other keys beginning with '%' do nothing.
        if (key == "%1" || key == "%2")
            m_window.AddNewProjectFromStartPage(key == "%2");
        return;
    }
    QListWidget& palette = m_window.AddPalette();
    if (!palette.currentItem())
        return;
    // Palette keys must start with '!' and have at least one more character, so "!" alone is
    // ignored.
    if (key.front() != '!' || key.size() < 2)
        return;
    // The current row is remembered, because a drop can refill the palette.
    const int remembered = palette.currentRow();
    if (repeat <= 0) {
        // The kind the entry adds does the drop.
        const ItemKeyKind* kind = FindPaletteKind(key);
        // A kind with no operations, or none for palette drops, adds nothing, but the tree is
        // still sorted.
        const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
        if (operations && operations->DropFromPalette)
            operations->DropFromPalette(*this, key, targetKey, targetIndex);
        m_items.ItemTree().Sort();
        // When the drop left the palette without a current row, the remembered row is picked
        // again, clamped to the last row. For example, row 5 in a palette now holding 3 entries
        // becomes row 2.
        if (!palette.currentItem() && palette.count() > 0) {
            const int row = std::min(remembered, palette.count() - 1);
            palette.setCurrentRow(std::max(row, 0));
            palette.scrollToItem(palette.currentItem());
        }
    } else {
        // A repeat above 0 always goes to PlaceDevice, whatever kind the key names.
        PlaceDevice(key, targetKey, targetIndex, repeat);
    }
    m_items.ItemUpdateCommandState();
}

// ---- Palette -----------------------------------------------------------------------------------

void AddCommands::AddSelectedEntry()
{
    QListWidgetItem* item = m_window.AddPalette().currentItem();
    if (!item)
        return;
    // The drag key is set first, because AddFromPalette returns when it is empty.
    m_window.AddDragKey() = keyOfItem(item);
    AddFromPalette(m_window.AddDragKey(), {}, {}, 0);
}

void AddCommands::AddToConfig(int32_t repeat)
{
    QListWidget& palette = m_window.AddPalette();
    if (palette.count() == 0 || !palette.currentItem())
        return;
    m_window.AddDragKey() = keyOfItem(palette.currentItem());
    AddFromPalette(m_window.AddDragKey(), {}, {}, repeat);
    // Focus goes back to the palette, so keyboard adds can continue.
    palette.setFocus();
}

void AddCommands::PopupOpening()
{
    const bool selected = m_window.AddPalette().currentItem() != nullptr;
    // The single add and all nine repeat entries are enabled only while an entry is selected.
    m_addOne->setEnabled(selected);
    for (QAction* item : mnuAddRepeat)
        item->setEnabled(selected);
}

void AddCommands::EntrySelected()
{
    // The repeat entries are shown only when the selected entry's key allows repeats. No selection
    // passes an empty key.
    ShowAddRepeatItems(RepeatItemsFit(keyOfItem(m_window.AddPalette().currentItem())));
}

QString AddCommands::InfoTip(const QListWidgetItem* item) const
{
    if (!item)
        return {};
    const std::string tip = PaletteInfoTip(keyOfItem(item), qStringToStored(item->text()));
    QString text = storedToQString(tip);
    // Carriage returns become line breaks for the tool tip. A blank tip gives an empty string, so
    // no tool tip shows.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed().isEmpty() ? QString() : text;
}

void AddCommands::ShowAddRepeatItems(bool visible)
{
    // Null slots are skipped, because this can run before BuildPalette has filled the array.
    for (QAction* item : mnuAddRepeat)
        if (item)
            item->setVisible(visible);
}

void AddCommands::showEntries(const std::vector<PaletteEntry>& entries)
{
    QListWidget& list = m_window.AddPalette();
    {
        // Signals are blocked while the list is cleared and refilled, so no per-row change
        // handlers run. PaletteChanged then sorts once.
        const QSignalBlocker quiet(&list);
        list.clear();
        for (const PaletteEntry& entry : entries) {
            // With its picture, as the cause-and-effect entries have theirs: a palette of
            // captions alone ran together in a line.
            auto* item = new PaletteItem(DeviceImage(entry.Image), storedToQString(entry.Caption), m_window);
            item->setData(PaletteKeyRole, storedToQString(entry.Key));
            // The picture number is kept under the next role after the key.
            item->setData(Qt::UserRole + 1, entry.Image);
            list.addItem(item);
        }
    }
    PaletteChanged();
}

void AddCommands::FillPalette(bool discovery, bool xp95, bool s90, bool xplorer, bool status, bool xpander)
{
    // The panel the selected item stands on; none (the site, cause and effect) counts as the
    // first type.
    const std::optional<NodeRecord> panel = PanelOfSelection(network(), m_items.ItemSelectedKey());
    // XPander entries are left out of single-panel projects, and out of lite projects unless the
    // selection's panel is a Vireo panel.
    const bool excludeXPander =
        network().SinglePanelProject() || (network().LiteProject() && !(panel && panel->IsVireoPanel()));
    bool pressDiscovery = false;
    const std::vector<PaletteEntry> entries =
        corvex::FillPalette({discovery, xp95, s90, xplorer, status, xpander}, excludeXPander, &pressDiscovery);
    // Discovery is checked without emitting signals, so no handler refills the palette again.
    if (pressDiscovery) {
        const QSignalBlocker quiet(cmdlstDisco);
        cmdlstDisco->setChecked(true);
    }
    showEntries(entries);
}

void AddCommands::FillWirelessPalette()
{
    showEntries(corvex::FillWirelessPalette(PanelLetterOfSelection(network(), m_items.ItemSelectedKey())));
}

void AddCommands::FilterClick(QToolButton* button)
{
    // Checking one button clears the others. The palette is then filled for the clicked button
    // whether it is now checked or not, and the XPander flag is always false here.
    if (button->isChecked())
        for (QToolButton* other : {cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer, cmdlstStatus, cmdRadioDevices})
            if (other != button)
                other->setChecked(false);
    FillPalette(button == cmdlstDisco, button == cmdlstXP95, button == cmdlstS90, button == cmdlstXplorer,
                button == cmdlstStatus, false);
}

void AddCommands::RadioDevicesClick()
{
    // For Zephra projects, checking XPander shows the wireless list, and unchecking it rebuilds
    // the offer for the selection.
    if (network().ZephraProject()) {
        // "Wireless" and "Intelligent" of a 'U' loop: one list or the other, and releasing
        // the wireless one brings back the wired devices.
        if (cmdRadioDevices->isChecked()) {
            cmdLoop->setChecked(false);
            FillWirelessPalette();
        } else {
            ApplyPaletteOffer();
        }
        return;
    }
    // A check clears the four series buttons but leaves Status as it is. The palette is filled
    // with XPander entries whether the button is checked or not.
    if (cmdRadioDevices->isChecked())
        for (QToolButton* other : {cmdlstDisco, cmdlstXP95, cmdlstS90, cmdlstXplorer})
            other->setChecked(false);
    FillPalette(false, false, false, false, false, true);
}

void AddCommands::LoopClick()
{
    // Only a check has an effect; it clears XPander and refreshes the view.
    if (!cmdLoop->isChecked())
        return;
    cmdRadioDevices->setChecked(false);
    m_window.AddRefreshContentView(false);
}

void AddCommands::SlideTimer()
{
    // The width grows by 7 and is capped at 70 (0, 7, … 70). The timer stops on the tick that
    // reaches full width.
    const int width = pnlApollo->width() + SlideStep;
    pnlApollo->setFixedWidth(std::min(width, FilterPanelWidth));
    if (width >= FilterPanelWidth)
        tmrslide->stop();
}

void AddCommands::ApplyPaletteOffer()
{
    // Repeat entries and the filter panel are hidden first; the offer then decides whether each
    // comes back.
    ShowAddRepeatItems(false);
    pnlApollo->hide();
    const std::string selectedKey = m_items.ItemSelectedKey();
    PaletteState state;
    // The current filter buttons and the slide state go into the offer, so the offer depends on
    // what is already shown.
    state.Filters = {cmdlstDisco->isChecked(), cmdlstXP95->isChecked(), cmdlstS90->isChecked(),
                     cmdlstXplorer->isChecked(), cmdlstStatus->isChecked(), cmdRadioDevices->isChecked()};
    state.SlideIn = m_slideIn;
    PaletteOffer offer = OfferForSelection(network(), selectedKey, state);
    // New action, disablement and test mode are put in by the cause-and-effect commands
    // (OfferNewCEItems), with their pictures.
    std::erase_if(offer.Entries, [](const PaletteEntry& e) {
        return e.Key == PaletteKey(KindLetter::Action) || e.Key == PaletteKey(KindLetter::Disablement) ||
               e.Key == PaletteKey(KindLetter::TestMode);
    });
    if (offer.ClearSlideIn)
        m_slideIn = false;
    if (offer.PressDiscovery) {
        const QSignalBlocker quiet(cmdlstDisco);
        cmdlstDisco->setChecked(true);
    }
    showEntries(offer.Entries);
    ShowAddRepeatItems(offer.ShowRepeatItems);
    if (offer.ShowFilterPanel) {
        // A slide starts at width 0. m_slideIn is remembered and passed in the next state until an
        // offer clears it.
        if (offer.StartSlide) {
            pnlApollo->setFixedWidth(0);
            m_slideIn = true;
            tmrslide->start(SlideIntervalMs);
        }
        pnlApollo->show();
    }
    // RunXPander refills the palette through RadioDevicesClick, replacing the entries shown just
    // above.
    if (offer.RunXPander)
        RadioDevicesClick();
    // Every refresh of the cause-and-effect folder offers the new entries again, so the
    // palette is not left empty after a wizard or a copy.
    if (m_items.ItemSelectedKey() == "J0")
        m_window.AddCauseAndEffect().OfferNewCEItems();
}

bool AddCommands::PaletteCompare(const QListWidgetItem& a, const QListWidgetItem& b)
{
    // A case-insensitive text order: "abc" sorts before "ABD", and "Abc" and "abc" count as equal.
    return a.text().compare(b.text(), Qt::CaseInsensitive) < 0;
}

void AddCommands::PaletteChanged()
{
    // Sorting goes through PaletteItem's operator<.
    m_window.AddPalette().sortItems(Qt::AscendingOrder);
}

void AddCommands::ShowPaletteHint()
{
    m_window.AddPalette().setToolTip(QString::fromLatin1(PaletteHint));
}

// ---- Drag and drop -----------------------------------------------------------------------------

bool AddCommands::TreeDragEnter(const QMimeData* data) const
{
    // Any drag carrying a non-empty palette key may enter; TreeDragOver decides per target.
    return !dragKeyOf(data).empty();
}

bool AddCommands::TreeDragOver(const QMimeData* data, QTreeWidgetItem* target)
{
    const std::string key = dragKeyOf(data);
    if (key.empty() || !target)
        return false;
    return TreeAcceptsDrop(key, m_window.AddTreeKeyOf(target));
}

bool AddCommands::TreeDragDrop(const QMimeData* data, QTreeWidgetItem* target)
{
    // The same check as hovering, so a drop is accepted only where the hover showed it could be.
    if (!TreeDragOver(data, target))
        return false;
    m_window.AddDragKey() = dragKeyOf(data);
    const std::string nodeKey = m_window.AddTreeKeyOf(target);
    // The target's node index is passed as decimal text, with a repeat of 0.
    AddFromPalette(m_window.AddDragKey(), nodeKey, std::to_string(m_window.AddNodeIndexOf(target)), 0);
    return true;
}

bool AddCommands::ListDragOver(const QMimeData* data) const
{
    // An empty key from foreign data is passed as it is.
    return ListAcceptsDrop(dragKeyOf(data));
}

bool AddCommands::ListDragDrop(const QMimeData* data)
{
    if (!ListDragOver(data))
        return false;
    m_window.AddDragKey() = dragKeyOf(data);
    AddFromPalette(m_window.AddDragKey(), {}, {}, 0);
    return true;
}

void AddCommands::PaletteStartDrag()
{
    const QListWidgetItem* item = m_window.AddPalette().currentItem();
    // Reads Qt::UserRole directly, which is the same role as PaletteKeyRole.
    m_window.AddDragKey() = item ? qStringToStored(item->data(Qt::UserRole).toString()) : std::string();
}

void AddCommands::TreeStartDrag()
{
    // A drag from the tree carries the current tree item's key.
    m_window.AddDragKey() = m_window.AddTreeKeyOf(m_window.AddTreeView().currentItem());
}

QMimeData* AddCommands::DragData() const
{
    // Made with new and returned without an owner; the receiver must take ownership.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(PaletteDragKeyMime), QByteArray::fromStdString(m_window.AddDragKey()));
    return data;
}

// ---- Lists and checks --------------------------------------------------------------------------

std::vector<std::string> AddCommands::FreeLoopAddresses(int32_t loop)
{
    // Worked out from the network's node tables for the given loop record.
    return corvex::FreeLoopAddresses(*network().Nodes, loop);
}

} // namespace corvex
