/*
 * Runs the program's main window. It creates the model and its helpers (project files, navigator,
 * where-used command), builds every menu, tool bar, list and panel, and routes each signal through
 * a guarded handler. The navigator tree is mirrored into the tree widget through two maps, node to
 * item and item to node, which the tree's observer calls keep up to date. A navigator selection is
 * turned by the model into a content view, a command state and a status path, and this window
 * applies them. Controls are registered by name so command-state rules can reach them; FormCreate
 * makes the model before the widgets and reads the settings only once the widgets exist.
 */
#include "app/QrMain.h"

#include "app/DesktopOpen.h"
#include "app/GPanel.h"
#include "app/ItemKey.h"
#include "app/ProgramStart.h"
#include "app/PromptService.h"
#include "app/QrAbout.h"
#include "app/QrInfoTip.h"
#include "app/QrLoad.h"
#include "app/QrNew.h"
#include "app/QrOptions.h"
#include "app/QrProg.h"
#include "app/QrSearch.h"
#include "app/QrSelNode.h"
#include "app/QrSplash.h"
#include "app/QrStrings.h"
#include "app/QrWhatNew.h"
#include "app/Qrinfo.h"
#include "app/ShowModal.h"
#include "app/SlotGuard.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "reports/QrPrint.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace corvex {

namespace {

// Indexed by the settings' AutoSaveInterval: index 0 is 2 minutes, index 4 an hour.
// AutoSaveIntervalMs turns an index into milliseconds and answers 0 for any index outside 0 to 4.
constexpr int AutoSaveMinutes[] = {2, 5, 10, 30, 60};
// Minimum widths of the status panels in order: 0 the hint or busy bar, 1 the item path, 2 the
// modified state. buildUi gives only the last panel a stretch, so it takes whatever width is left.
constexpr int StatusPanelWidths[TfrmMain::StatusPanelCount] = {220, 220, 50, 190, 50};
constexpr int RecentFilesColumnWidth = 400;
// The start page's recent-file rows keep their file path as bytes under this role, beside the row
// key under ItemKeyRole; rows of a project have no path.
constexpr int RowPathRole = Qt::UserRole + 1;
constexpr int RowKeyRole = TfrmMain::ItemKeyRole;
constexpr int BusyBlockCount = 15;
constexpr int SplitterWidth = 5;
constexpr int TaskPaneMargin = 10;
constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

const QString AddBarTitle =
    QStringLiteral("Double Click on an item to add it to the Config, or Drag and Drop to a new location");
// FormResize and SplitterMoved skip laying out the palette while the bottom bar's title strip
// shows this text.
const QString AddBarFoldedTitle = QStringLiteral("Click to Show");

QString pathText(const std::string& path)
{
    // Stored paths are bytes in the local file-name encoding; ReadShellFolder encodes the other
    // way with QFile::encodeName, so the two round-trip.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QPixmap busyBlocks()
{
    // 15 navy blocks, 12 pixels wide from y 4 to y 21, the first at x 2, one every 14 pixels.
    QPixmap pixmap(2 + BusyBlockCount * 14, 25);
    // Transparent first, so only the blocks cover the status panel; the last block starts at x 198
    // and ends at x 210 of the 212-pixel-wide pixmap (2 + 15 × 14).
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < BusyBlockCount; ++i)
        painter.fillRect(QRect(2 + i * 14, 4, 12, 17), QColor(0, 0, 128));
    return pixmap;
}

std::string keyOf(const QTreeWidgetItem* item)
{
    // A null item or one without a key gives an empty string, which every caller here treats as no
    // key.
    return item ? qStringToStored(item->data(0, TfrmMain::ItemKeyRole).toString()) : std::string();
}

// A navigator item sorts by its place among its node's siblings, so that the tree view can
// take the navigator's order in one sort that keeps selection and expansion.
class NavigatorItem : public QTreeWidgetItem {
public:
    // The item's index among its node's siblings, written by NavigatorSorted just before it sorts;
    // items not yet ranked all share 0.
    int Rank = 0;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* item = dynamic_cast<const NavigatorItem*>(&other);
        // Against an item of another class the base comparison is used, which orders by the text
        // of the sort column.
        return item ? Rank < item->Rank : QTreeWidgetItem::operator<(other);
    }
};

// The end colour of a loop usage bar: red over 100 %, else white.
QString gaugeStyle(bool red)
{
    // A navy-to-end-colour gradient across the filled part; placeGauges sets it again on every
    // placement because a bar's colour may change between lists.
    return QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                          "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                          "stop:0 #000080, stop:1 %1); }")
        .arg(red ? QStringLiteral("red") : QStringLiteral("white"));
}

// The title of the loading window while a folded loop is filled: "Loading Loop 3...".
QString loadingLoopTitle(const std::string& caption)
{
    // The caption must contain the folded text; TreeViewChange checks that before calling.
    // Example: "Click to Load Loop  12" leaves "  12" after the folded text, the blanks are
    // dropped and the title reads "Loading Loop 12...".
    static const std::string folded = "Click to Load Loop";
    std::string number = caption.substr(caption.find(folded) + folded.size());
    while (!number.empty() && number.front() == ' ')
        number.erase(number.begin());
    return QStringLiteral("Loading Loop ") + storedToQString(number) + QStringLiteral("...");
}

// A menu item that stands for an action: it runs the action, and shows the action's enabled
// state (and caption, where it follows it).
void linkToAction(QAction* item, QAction* action, bool followsText)
{
    // The item's trigger is forwarded with the action as context object, so the connection ends
    // when the action is destroyed. The item itself never gets the shortcut, which stays on the
    // window's action; with followsText the menu shows the shortcut after a tab instead.
    QObject::connect(item, &QAction::triggered, action, Guarded("linked menu item", [action] { action->trigger(); }));
    auto follow = [item, action, followsText] {
        item->setEnabled(action->isEnabled());
        if (followsText) {
            const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
            item->setText(shortcut.isEmpty() ? action->text() : action->text() + QLatin1Char('\t') + shortcut);
        }
    };
    // The item's state is copied on every change of the action and once right away, so it matches
    // from the start.
    QObject::connect(action, &QAction::changed, item, follow);
    follow();
}

} // namespace

// Grid lines of the content list: a line under each row and right of each cell.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Switched by setGridLines, which also repaints the viewport; paint reads it for every cell.
    bool Enabled = true;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is drawn first so the lines lie over its background and selection colour.
        QStyledItemDelegate::paint(painter, option, index);
        if (!Enabled)
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Each cell draws only its bottom and right edges; its top and left edges come from the
        // lines of the cells above and to the left, which together give a full grid.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

int AutoSaveIntervalMs(bool autoSave, int32_t intervalIndex)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(AutoSaveMinutes));
    // intervalIndex 2 gives 10 × 60 × 1000 = 600000 ms; a negative index, one of 5 or more, or
    // autoSave off gives 0, and ApplyAutoSaveInterval then stops the timer.
    if (!autoSave || intervalIndex < 0 || intervalIndex >= count)
        return 0;
    return AutoSaveMinutes[intervalIndex] * 60 * 1000;
}

QString ModifiedStatusText(bool modified, bool autoSaveOn)
{
    // modifiedChanged computes autoSaveOn from the save timer actually running with a nonzero
    // interval.
    if (modified)
        return QStringLiteral("Modified");
    return autoSaveOn ? QStringLiteral("Saved (Auto ON)") : QStringLiteral("Saved");
}

QString ShellErrorText(const QString& file)
{
    // Shown by OpenWithShell when the desktop cannot open the file; the name appears between
    // double quotes.
    return QStringLiteral("There was an error with the file") + QLatin1Char('"') + file + QLatin1Char('"') +
           QStringLiteral(".") + QStringLiteral("Make sure the path and filename are correct");
}

TaskPanePlace KeepTaskPaneInWindow(TaskPanePlace pane, int32_t windowWidth, int32_t windowHeight)
{
    // Worked case: a window 800 wide and a pane at Left 700, Width 150, BevelWidth 150: 800 < 700
    // + 150 + 10, so Left becomes 800 − 150 − 10 = 640. Left and Top are then held at 1 or more,
    // and a pane marked for the right edge is moved there whatever its place was.
    if (windowWidth < pane.Left + pane.Width + TaskPaneMargin)
        pane.Left = windowWidth - pane.BevelWidth - TaskPaneMargin;
    if (pane.Left <= 1)
        pane.Left = 1;
    // A pane reaching below the window is lifted so its bottom meets the window's bottom; a pane
    // taller than the window ends at Top 1 after the next check.
    if (windowHeight < pane.Top + pane.Height)
        pane.Top = windowHeight - pane.Height;
    if (pane.Top <= 1)
        pane.Top = 1;
    if (pane.RightEdgeMark)
        pane.Left = windowWidth - pane.BevelWidth - TaskPaneMargin;
    return pane;
}

std::optional<GaugeSpan> GaugeSpanOf(const std::vector<int32_t>& columnWidths)
{
    // Only a list of exactly four columns has gauges; with widths 100, 80, 60 and 120 the span
    // starts at 240 and is 120 wide.
    if (columnWidths.size() != 4)
        return std::nullopt;
    return GaugeSpan{columnWidths[0] + columnWidths[1] + columnWidths[2], columnWidths[3]};
}

TfrmMain::TfrmMain(const MainWindowSetup& setup, QWidget* parent) : QMainWindow(parent), m_setup(setup)
{
    // All construction is done in FormCreate, run through RunGuarded like the window's other
    // handlers.
    RunGuarded("TfrmMain::FormCreate", [this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    // A window destroyed without closing still leaves no working folder behind.
    if (m_project && !m_closed)
        m_project->CloseProject();
    // The navigator and the where-used command refer to the network: they go first.
    m_tree.SetObserver(nullptr);
    // Emptying the options drops the copy of the where-used command's ListSearch function before
    // the command itself is destroyed.
    m_listOptions = {};
    m_whereUsed.reset();
    m_navigator.reset();
    // The model is detached from this window last, after the objects above that use it are gone.
    if (Network)
        Network->SetHost(nullptr);
}

// ---- Life cycle ------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    SetEditionNames("Corvex");
    setWindowTitle(storedToQString(ProductTitle()));
    // The model comes first: the project files, navigator and where-used command below all keep
    // references to it.
    Network = std::make_unique<TNetwork>();
    Network->SetHost(this);
    // The settings store and work folders must exist before ProjectFiles, which takes both.
    m_store = std::make_unique<SettingsStore>(m_setup.SettingsFile);
    m_folders = std::make_unique<WorkFolders>(m_setup.WorkFoldersParent);
    m_project = std::make_unique<ProjectFiles>(*Network, *m_store, *m_folders, *this);
    m_navigator = std::make_unique<Navigator>(*Network, m_tree);
    m_whereUsed = std::make_unique<WhereUsedCommand>(*Network, *this);
    // The content list's where-used rows come from the same command, silently.
    m_listOptions.WhereUsed = m_whereUsed->ListSearch();
    // The window is built after the helpers exist, since the print window's report folder comes
    // from the work folders; the tree observer is attached only after TreeView exists, as its
    // calls fill that widget.
    buildUi();
    m_tree.SetObserver(this);
    // No selection until the navigator is built; UpdateCommandState then sets the commands for an
    // empty window.
    m_selectedKey = NoSelectionKey;
    m_selectedPanel = 0;
    UpdateCommandState();
    lblNavigator->setText(QStringLiteral("Navigator"));

    // Settings are read after the window is built, because they set the visibility and checks of
    // widgets buildUi made.
    readSettings();

    m_newProjectCreated = false;
    std::string error;
    // A temporary program folder that cannot be prepared is only logged; the start goes on.
    if (!PrepareTemporaryProgramFolder(*m_folders, error))
        qWarning("Corvex: %s", error.c_str());
    // The window sees its keys before its controls.
    qApp->installEventFilter(this);
}

void TfrmMain::readSettings()
{
    // m_settings is the working copy for the whole run; settingsToWrite adds the window's geometry
    // and bar visibility to it at close.
    m_settings = m_store->read();
    SetMemorySize(m_settings.MemSize);
    // The model reads the memory size once; a new one from the options waits for the next
    // start (it is written back from here).
    m_settings.MemSize = MemorySize();
    // The access codes from the settings replace the model's defaults at each read.
    PanelAccessCodes& codes = DefaultPanelAccessCodes();
    codes.Level2 = m_settings.AccessCodeLevel2;
    codes.Level3 = m_settings.AccessCodeLevel3;
    codes.SinglePanelLevel3 = m_settings.AccessCodeSinglePanelLevel3;

    // A maximised window is only remembered here; FormShow maximises it on the first show, and the
    // saved size and place are then left alone.
    m_maximiseAtShow = m_settings.maximised();
    if (!m_settings.maximised()) {
        // A width or height of 0 or less falls back to the designed size; the window is moved only
        // when both top and left are 0 or more, so a saved −1 keeps the system's placement.
        const int width = m_settings.frmWidth > 0 ? m_settings.frmWidth : ProgramSettings::DesignedWidth;
        const int height = m_settings.frmHeight > 0 ? m_settings.frmHeight : ProgramSettings::DesignedHeight;
        resize(width, height);
        if (m_settings.frmTop >= 0 && m_settings.frmLeft >= 0)
            move(m_settings.frmLeft, m_settings.frmTop);
    }
    tlbMain->setVisible(m_settings.ShowToolBar);
    statusBar()->setVisible(m_settings.ShowStatusBar);
    pnlNavigator->setVisible(m_settings.ShowNavigator);
    mnuShowToolBar->setChecked(m_settings.ShowToolBar);
    mnuShowStatusBar->setChecked(m_settings.ShowStatusBar);
    mnuShowLoopNavigator->setChecked(m_settings.ShowNavigator);
    setGridLines(m_settings.ShowGridlines);
    tlbnotes->setVisible(m_settings.NotesBar);
    mnuShowNotesToolbar->setChecked(m_settings.NotesBar);
    // The check shows long names while the setting stores short ones, so one is the negation of
    // the other.
    mnuShowLongDeviceNames->setChecked(!m_settings.ShortDevName);
    SetNavigatorWidth(m_settings.ShortDevName ? NavigatorShortNamesWidth : NavigatorLongNamesWidth);
    chkFontBold->setChecked(m_settings.BoldFonts);
    mnuTaskPane->setChecked(m_settings.TaskPaneVis);
    // A default folder that no longer exists is replaced before ProjectFiles is given it.
    m_settings.DefFolder = ExistingFolderOrPersonal(m_settings.DefFolder);
    m_project->SetDefaultFolder(m_settings.DefFolder);
}

// ---- Building the window -----------------------------------------------------------------

QAction* TfrmMain::addControl(QAction* action, const char* name)
{
    // Every registered control is reachable by name through FindControl and ApplyControl;
    // registering a name again replaces the earlier control.
    action->setObjectName(QString::fromLatin1(name));
    m_controls[name] = action;
    return action;
}

QMenu* TfrmMain::addControl(QMenu* menu, const char* name)
{
    // The menu and its menu action carry the same object name, and the map keeps the menu;
    // ApplyControl switches to the menu action, so enabled and visible act on the menu's entry in
    // its parent.
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    m_controls[name] = menu;
    return menu;
}

QAction* TfrmMain::menuItem(QMenu* menu, const char* name, const QString& caption, QAction* runs, bool followsText)
{
    // An item without an action to run gets its own handler in connectHandlers; one with an action
    // takes the action's enabled state and, with followsText, its caption and shortcut text too.
    QAction* item = addControl(menu->addAction(caption), name);
    if (runs)
        linkToAction(item, runs, followsText);
    return item;
}

void TfrmMain::buildUi()
{
    // The designed size first; readSettings resizes again from the saved one.
    resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
    // Without key compression each key press arrives as its own event, so FormKeyDown runs once
    // per press.
    setAttribute(Qt::WA_KeyCompression, false);

    // The commands. They live on the window, so their short cuts work wherever the menu
    // items that show them are.
    auto action = [this](const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
        auto* a = new QAction(caption, this);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return addControl(a, name);
    };
    const QStyle* look = style();
    actNewItem = action("actNewItem", QStringLiteral("New..."));
    actNewItem->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    actNewPanel = action("actNewPanel", QStringLiteral("New Panel..."));
    actNewDevice = action("actNewDevice", QStringLiteral("New Device..."));
    actNewIOModule = action("actNewIOModule", QStringLiteral("New I/O Module..."));
    actNewCE = action("actNewCE", QStringLiteral("New Cause and Effect..."));
    actSave = action("actSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actSave->setStatusTip(QStringLiteral("Save the current project"));
    actSave->setToolTip(QStringLiteral("Save the current project"));
    actPrint = action("actPrint", QStringLiteral("Print/Pre View"), QKeySequence(Qt::CTRL | Qt::Key_P));
    actPCConnect = action("actPCConnect", QStringLiteral("P. C. Connect"));
    actDialUp = action("actDialUp", QStringLiteral("Dial"));
    actEdit = action("actEdit", QStringLiteral("Edit Settings..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    actChangeDevType = action("actChangeDevType", QStringLiteral("Change Device Type..."));
    actQuickConfig = action("actQuickConfig", QStringLiteral("Quick Config..."));
    // Ctrl+X is the action's shortcut; the Delete key itself reaches actDelete through
    // FormKeyDown, which leaves it to the notes editor.
    actDelete = action("actDelete", QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_X));
    actWhereUsed = action("actWhereUsed", QStringLiteral("Where Used"), QKeySequence(Qt::CTRL | Qt::Key_W));
    actWhereUsed->setToolTip(QStringLiteral("Where Used"));
    actWhereUsed->setStatusTip(QStringLiteral("Show where used"));
    actFullExpand = action("actFullExpand", QStringLiteral("Full Expand"));
    actFullContract = action("actFullContract", QStringLiteral("Full Contract"));
    actHelp = action("actHelp", QStringLiteral("Corvex Help"), QKeySequence(Qt::Key_F1));
    actUpdate = action("actUpdate", QStringLiteral("Check for updates..."));

    // Menus come before the tool bar, whose buttons forward to menu items built there; the work
    // area's pop-up menus use the actions made above.
    buildMenus();
    buildToolBar();
    buildWorkArea();

    // Status bar: hint, item path, modified state and two more panels.
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(StatusPanelWidths[i]);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar()->addWidget(StatusPanels[i], i == StatusPanelCount - 1 ? 1 : 0);
    }

    // The save timer has no interval and is not running until ApplyAutoSaveInterval sets both from
    // the options.
    tmrSave = new QTimer(this);

    // The dialogs are children of the window and live as long as it does; only the splash is freed
    // early, by FreeSplash.
    frmLoad = new TfrmLoad(this);
    frmProgress = new TfrmProgress(this);
    frmStrings = new TfrmStrings(this);
    frmSelNode = new TfrmSelNode(this);
    frmPrint = new TfrmPrint(this);
    frmPrint->SetLiteSource([this] { return GetLiteProject(); });
    frmPrint->SetReportFolder(m_folders->root() + "/Report");
    frmInfo = new TfrmInfo(this);
    frmSplash = new TfrmSplash(this);
    frmWhatNew = new TfrmWhatNew(this);
    frmSearch = new TfrmSearch(this);
    frmNew = new TfrmNew(this);
    // The info tip is parented to the start dialog, not to this window.
    frmInfoTip = new TfrmInfoTip(frmNew);
    frmOptions = new TfrmOptions(this);
    frmAboutBox = new TfrmAboutBox(this);
    // The start dialog reaches the search window and the info tip, and the search window points
    // back to the start dialog.
    frmNew->SetHost(this);
    frmNew->SetSearchWindow(frmSearch);
    frmNew->SetInfoTip(frmInfoTip);
    frmSearch->SetStartDialog(frmNew);
    frmInfoTip->SetHost(this);
    // Addresses from the about box go to the desktop through OpenWithShell, which ignores the show
    // command 1 it is passed.
    frmAboutBox->OpenAddress = [this](const QString& address) { OpenWithShell(address, QString(), 1, QString()); };

    // Handlers are connected last, when every control they name exists.
    connectHandlers();
}

void TfrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();

    // File.
    mnuFile = addControl(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuNew = addControl(mnuFile->addMenu(QStringLiteral("New")), "mnuNew");
    mnuNewConfig = menuItem(mnuNew, "mnuNewConfig", QStringLiteral("Config..."));
    mnuNewPanel = menuItem(mnuNew, "mnuNewPanel", QStringLiteral("New Panel..."), actNewPanel);
    mnuNewDevice = menuItem(mnuNew, "mnuNewDevice", QStringLiteral("New Device..."), actNewDevice);
    mnuNewIOModule = menuItem(mnuNew, "mnuNewIOModule", QStringLiteral("New I/O Module..."), actNewIOModule);
    mnuNewCE = menuItem(mnuNew, "mnuNewCE", QStringLiteral("New Cause and Effect..."), actNewCE);
    // The four particular New items stay hidden; linked to their actions, they still follow the
    // enabled state applyCommandState gives each.
    for (QAction* hidden : {mnuNewPanel, mnuNewDevice, mnuNewIOModule, mnuNewCE})
        hidden->setVisible(false);
    // New2 also follows actNewItem's caption, so it shows whatever New is relabelled to.
    New2 = menuItem(mnuNew, "New2", QStringLiteral("New..."), actNewItem, true);
    mnuReopen = addControl(mnuFile->addMenu(QStringLiteral("Reopen...")), "mnuReopen");
    mnuFile->addSeparator();
    // The Save item follows actSave's caption and so shows Ctrl+S after a tab.
    munSave = menuItem(mnuFile, "munSave", QStringLiteral("Save"), actSave, true);
    mnuSaveAs = menuItem(mnuFile, "mnuSaveAs", QStringLiteral("Save As..."));
    mnuClose = menuItem(mnuFile, "mnuClose", QStringLiteral("Close Current Project"));
    mnuFile->addSeparator();
    mnuOpen = menuItem(mnuFile, "mnuOpen", QStringLiteral("Open Network Project..."));
    mnuSearchforFiles = menuItem(mnuFile, "mnuSearchforFiles", QStringLiteral("Search for Files..."));
    mnuFile->addSeparator();
    mnuCreateEmulator = menuItem(mnuFile, "mnuCreateEmulator", QStringLiteral("Create Loop Emulator File..."));
    // Disabled here; FormShow decides its visibility.
    mnuCreateEmulator->setEnabled(false);
    mnuCreateLoopCalculationFile =
        menuItem(mnuFile, "mnuCreateLoopCalculationFile", QStringLiteral("Create Loop Calculation File..."));
    mnuCreateLoopCalculationFile->setVisible(false);
    mnuExportCEX = addControl(mnuFile->addMenu(QStringLiteral("Export Corvex Config...")), "mnuExportCEX");
    mnuExportVersion1 = menuItem(mnuExportCEX, "mnuExportVersion1", QStringLiteral("KAVIR (Version 1 Only)"));
    mnuExportKavir = menuItem(mnuExportCEX, "mnuExportKavir", QStringLiteral("KAVIR"));
    mnuExportPanelControl = menuItem(mnuExportCEX, "mnuExportPanelControl", QStringLiteral("KAVIR (with panel control)"));
    mnuFile->addSeparator();
    mnuPCConnect = menuItem(mnuFile, "mnuPCConnect", QStringLiteral("P.C. Connect..."), actPCConnect);
    mnuPrint = menuItem(mnuFile, "mnuPrint", QStringLiteral("Print/Pre View Panel"), actPrint);
    // This item does not follow the action's caption, so the shortcut text is written into its own
    // caption by hand.
    mnuPrint->setText(QStringLiteral("Print/Pre View Panel\tCtrl+P"));
    mnuupgrade = menuItem(mnuFile, "mnuupgrade", QStringLiteral("Upgrade Network Code Version..."));
    mnuupgrade->setVisible(false);
    mnuFile->addSeparator();
    mnuOptions = menuItem(mnuFile, "mnuOptions", QStringLiteral("Options..."));
    mnuFile->addSeparator();
    mnuExit = menuItem(mnuFile, "mnuExit", QStringLiteral("Exit"));

    // Edit.
    mnuEdit = addControl(bar->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    // Actions added directly appear as themselves: one object, one shortcut and one enabled state
    // for this menu and the navigator's pop-up menu.
    mnuEdit->addAction(actEdit);
    mnuEdit->addAction(actChangeDevType);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actQuickConfig);
    mnuZoneManager = menuItem(mnuEdit, "mnuZoneManager", QStringLiteral("Zone Manager..."));
    mnuSens = menuItem(mnuEdit, "mnuSens", QStringLiteral("Sensitivity Manager..."));
    mnuEdit->addSeparator();
    mnuActionMessage = menuItem(mnuEdit, "mnuActionMessage", QStringLiteral("Action Messages..."));
    mnuCESummary = menuItem(mnuEdit, "mnuCESummary", QStringLiteral("Cause and Effect Summary..."));
    mnuEdit->addSeparator();
    mnuSiteDetails = menuItem(mnuEdit, "mnuSiteDetails", QStringLiteral("Site Details..."));
    mnuEdit->addSeparator();
    mnuEdit->addAction(actDelete);
    mnuUpdateImageList = menuItem(mnuEdit, "mnuUpdateImageList", QStringLiteral("Update Icon Image List..."));
    mnuUpdateImageList->setVisible(false);

    // Explore.
    mnuExploreTop = addControl(bar->addMenu(QStringLiteral("E&xplore")), "mnuExploreTop");
    mnuUp = menuItem(mnuExploreTop, "mnuUp", QStringLiteral("Explore Up"));
    // Ctrl+U is set on the menu item itself, not on a window action.
    mnuUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuExploreTop->addAction(actFullExpand);
    mnuExploreTop->addAction(actFullContract);
    mnuExploreTop->addSeparator();
    mnuWhereUsed = menuItem(mnuExploreTop, "mnuWhereUsed", QStringLiteral("Where Used in Cause and Effects"));

    // View.
    mnuView = addControl(bar->addMenu(QStringLiteral("&View")), "mnuView");
    // The exclusive group keeps exactly one of the four view styles checked; setViewStyle checks
    // the one it applies.
    grpViewStyle = new QActionGroup(this);
    grpViewStyle->setExclusive(true);
    auto styleItem = [this](const char* name, const QString& caption) {
        QAction* item = menuItem(mnuView, name, caption);
        item->setCheckable(true);
        grpViewStyle->addAction(item);
        return item;
    };
    mnuViewDetail = styleItem("mnuViewDetail", QStringLiteral("Normal Details"));
    mnuLargeIcons = styleItem("mnuLargeIcons", QStringLiteral("Large Icons"));
    mnuViewSmallicons = styleItem("mnuViewSmallicons", QStringLiteral("Small Icons"));
    mnuViewListicons = styleItem("mnuViewListicons", QStringLiteral("List Icons"));
    mnuViewDetail->setChecked(true);
    // Hidden from the menu, though setViewStyle can still check them.
    mnuLargeIcons->setVisible(false);
    mnuViewSmallicons->setVisible(false);
    mnuView->addSeparator();
    auto check = [this](const char* name, const QString& caption) {
        QAction* item = menuItem(mnuView, name, caption);
        item->setCheckable(true);
        return item;
    };
    // Checked by default; readSettings sets it from the saved task-pane flag.
    mnuTaskPane = check("mnuTaskPane", QStringLiteral("Show Task Pane"));
    mnuTaskPane->setChecked(true);
    mnuShowLongDeviceNames = check("mnuShowLongDeviceNames", QStringLiteral("Show Long Device Names"));
    mnuShowNotesToolbar = check("mnuShowNotesToolbar", QStringLiteral("Show Notes Toolbar"));
    mnuView->addSeparator();
    mnuShowLoopNavigator = check("mnuShowLoopNavigator", QStringLiteral("Show Loop Navigator"));
    // Hidden, yet readSettings, mnuViewClick and SplitterMoved keep its check in step with the
    // navigator panel.
    mnuShowLoopNavigator->setVisible(false);
    mnuShowToolBar = check("mnuShowToolBar", QStringLiteral("Show Tool Bar"));
    mnuShowGridLines = check("mnuShowGridLines", QStringLiteral("Show Grid Lines"));
    mnuShowStatusBar = check("mnuShowStatusBar", QStringLiteral("Show Status Bar"));
    mnuView->addSeparator();
    chkFontBold = check("chkFontBold", QStringLiteral("Bold Fonts"));

    // Tools.
    mnuTools = addControl(bar->addMenu(QStringLiteral("&Tools")), "mnuTools");
    mnuCheckUpdates = menuItem(mnuTools, "mnuCheckUpdates", QStringLiteral("Check for updates..."), actUpdate);
    // The update item stays hidden; linked to actUpdate it still follows the action's enabled
    // state.
    mnuCheckUpdates->setVisible(false);
    mnuFlash = menuItem(mnuTools, "mnuFlash", QStringLiteral("Flash..."));
    mnuSubmitCommentBugReport =
        menuItem(mnuTools, "mnuSubmitCommentBugReport", QStringLiteral("Submit Bug/Comment Report"));

    // Help.
    mnuHelp = addControl(bar->addMenu(QStringLiteral("&Help")), "mnuHelp");
    mnuHelp->addAction(actHelp);
    mnuOnlineHelp = menuItem(mnuHelp, "mnuOnlineHelp", QStringLiteral("Online Help"));
    mnuAboutOnlineHelp = menuItem(mnuHelp, "mnuAboutOnlineHelp", QStringLiteral("About Online Help"));
    mnuHelp->addSeparator();
    mnuWhatsNew = menuItem(mnuHelp, "mnuWhatsNew", QStringLiteral("Whats New?"));
    mnuAbout = menuItem(mnuHelp, "mnuAbout", QStringLiteral("About..."));
}

void TfrmMain::buildToolBar()
{
    tlbMain = new QToolBar(QStringLiteral("Corvex - Main Tool Bar"), this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    // The tool bar is registered by hand, being a widget; ApplyControl treats it through its
    // widget branch (enabled, visible, tip).
    m_controls["tlbMain"] = tlbMain;
    // The cool bar along the top holds only the main tool bar; dragged off it floats.
    tlbMain->setAllowedAreas(Qt::TopToolBarArea);
    tlbMain->setFloatable(true);
    tlbMain->setMovable(true);
    tlbMain->setMinimumHeight(ToolBarHeight);
    tlbMain->setIconSize(QSize(18, 18));
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont buttonFont = tlbMain->font();
    // Button captions are 85 % of the bar's font size.
    buttonFont.setPointSizeF(buttonFont.pointSizeF() * 0.85);
    tlbMain->setFont(buttonFont);
    tlbMain->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
    addToolBar(Qt::TopToolBarArea, tlbMain);

    const QStyle* look = style();
    // caption: shown under the picture; empty: a picture only, with the hint as its tip.
    auto button = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon,
                         QAction* runs) {
        // An icon-only button still gets the hint as its text, so the action is never without a
        // caption.
        auto* item = new QAction(icon, caption.isEmpty() ? hint : caption, tlbMain);
        item->setToolTip(hint);
        item->setStatusTip(hint);
        tlbMain->addAction(item);
        // widgetForAction only answers after addAction, so the style is changed once the button
        // exists.
        if (caption.isEmpty())
            if (auto* widget = qobject_cast<QToolButton*>(tlbMain->widgetForAction(item)))
                widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (runs)
            linkToAction(item, runs, false);
        return addControl(item, name);
    };
    cmdNew = button("cmdNew", QStringLiteral("New"), QStringLiteral("New"), look->standardIcon(QStyle::SP_FileIcon), actNewItem);
    cmdSave = button("cmdSave", QString(), QStringLiteral("Save the current project"),
                     look->standardIcon(QStyle::SP_DialogSaveButton), actSave);
    tlbMain->addSeparator();
    cmdEdit = button("cmdEdit", QStringLiteral("Edit"), QStringLiteral("Edit Settings"),
                     look->standardIcon(QStyle::SP_FileDialogDetailedView), actEdit);
    cmdChange = button("cmdChange", QStringLiteral("Change"), QStringLiteral("Change Device Type"),
                       look->standardIcon(QStyle::SP_BrowserReload), actChangeDevType);
    cmdDelete = button("cmdDelete", QString(), QStringLiteral("Delete selected item"),
                       look->standardIcon(QStyle::SP_TrashIcon), actDelete);
    tlbMain->addSeparator();
    // Without an action to follow, this button and the ones connected like it below forward their
    // trigger to a menu item or action, with that object as connection context; their enabled
    // state is not linked.
    tlbAction = button("tlbAction", QStringLiteral("Action"), QStringLiteral("Action Messages"),
                       look->standardIcon(QStyle::SP_MessageBoxWarning), nullptr);
    connect(tlbAction, &QAction::triggered, mnuActionMessage,
            Guarded("TfrmMain::tlbActionClick", [this] { mnuActionMessage->trigger(); }));
    cmdQConfig = button("cmdQConfig", QStringLiteral("Q Config"), QStringLiteral("Quick Config"),
                        look->standardIcon(QStyle::SP_FileDialogListView), actQuickConfig);
    cmdZones = button("cmdZones", QStringLiteral("Zone Mgr"), QStringLiteral("Zone Manager"),
                      look->standardIcon(QStyle::SP_DirIcon), nullptr);
    connect(cmdZones, &QAction::triggered, mnuZoneManager,
            Guarded("TfrmMain::cmdZonesClick", [this] { mnuZoneManager->trigger(); }));
    cmdSensMgr = button("cmdSensMgr", QStringLiteral("Sens Mgr"), QStringLiteral("Sensitivity Manager"),
                        look->standardIcon(QStyle::SP_ComputerIcon), nullptr);
    connect(cmdSensMgr, &QAction::triggered, mnuSens,
            Guarded("TfrmMain::cmdSensMgrClick", [this] { mnuSens->trigger(); }));
    cmdLoopMgr = button("cmdLoopMgr", QStringLiteral("Loop Mgr"), QStringLiteral("Loop Manager"),
                        look->standardIcon(QStyle::SP_DriveNetIcon), nullptr);
    cmdPrint = button("cmdPrint", QStringLiteral("Pre View"), QStringLiteral("Print/Pre View"),
                      look->standardIcon(QStyle::SP_FileDialogContentsView), nullptr);
    connect(cmdPrint, &QAction::triggered, actPrint,
            Guarded("TfrmMain::cmdPrintClick", [this] { actPrint->trigger(); }));
    tlbMain->addSeparator();
    cmdConnect = button("cmdConnect", QStringLiteral("Connect"), QStringLiteral("Connect to a panel"),
                        look->standardIcon(QStyle::SP_DriveHDIcon), actPCConnect);
    cmdDialUp = button("cmdDialUp", QStringLiteral("Dial"), QStringLiteral("Dial-up connection"),
                       look->standardIcon(QStyle::SP_MediaPlay), nullptr);
    connect(cmdDialUp, &QAction::triggered, actDialUp,
            Guarded("TfrmMain::cmdDialUpClick", [this] { actDialUp->trigger(); }));
    tlbMain->addSeparator();
    cmdHelp = button("cmdHelp", QString(), QStringLiteral("Display Help Contents"),
                     look->standardIcon(QStyle::SP_MessageBoxQuestion), actHelp);
}

void TfrmMain::buildWorkArea()
{
    // Navigator on the left.
    pnlNavigator = new QWidget(this);
    pnlNavigator->setObjectName(QStringLiteral("pnlNavigator"));
    // The panel may be dragged narrower than it counts as shown (SplitterMoved tells).
    pnlNavigator->setMinimumWidth(1);
    lblNavigator = new QLabel(QStringLiteral("Navigator"), pnlNavigator);
    lblNavigator->setFrameShape(QFrame::Panel);
    lblNavigator->setFrameShadow(QFrame::Raised);
    lblNavigator->setContentsMargins(4, 2, 4, 2);
    QFont header = lblNavigator->font();
    header.setBold(true);
    lblNavigator->setFont(header);
    TreeView = new QTreeWidget(pnlNavigator);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    // The navigator has one unnamed column; keyOf reads the item key from column 0.
    TreeView->setHeaderHidden(true);
    TreeView->setMinimumWidth(0);
    auto* navigatorLayout = new QVBoxLayout(pnlNavigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->setSpacing(0);
    navigatorLayout->addWidget(lblNavigator);
    navigatorLayout->addWidget(TreeView, 1);

    // The content list: details in a tree widget, the icon and list styles in a list view
    // over the same rows and selection.
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    // Columns keep the widths they are given; the last one is not stretched. Until an item
    // gives it columns the list has one without a caption.
    ListView->header()->setStretchLastSection(false);
    ListView->setHeaderLabels({QString()});
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Mouse tracking sends moves without a pressed button, so the event filter can reposition the
    // gauges as the pointer moves over the list.
    ListView->viewport()->setMouseTracking(true);
    ListView->viewport()->installEventFilter(this);
    m_gridDelegate = new GridLineDelegate(ListView);
    ListView->setItemDelegate(m_gridDelegate);
    // The gauges are children of the viewport and start hidden; placeGauges shows one per usage
    // bar and ListViewMouseMove only shifts those shown.
    for (QProgressBar*& gauge : Gauges) {
        gauge = new QProgressBar(ListView->viewport());
        // The 0 to 100 range matches the clamping in placeGauges, so a load of 135 fills the bar.
        gauge->setRange(0, 100);
        gauge->setTextVisible(false);
        gauge->setOrientation(Qt::Horizontal);
        gauge->setMouseTracking(true);
        gauge->installEventFilter(this);
        gauge->hide();
    }
    lvwIcons = new QListView(this);
    lvwIcons->setObjectName(QStringLiteral("lvwIcons"));
    // The icon view shares the list's model and selection model, so both show the same rows
    // (column 0 only) and a selection in either raises the list's itemSelectionChanged.
    lvwIcons->setModel(ListView->model());
    lvwIcons->setSelectionModel(ListView->selectionModel());
    lvwIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwIcons->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwIcons->setResizeMode(QListView::Adjust);
    lvwIcons->setWrapping(true);
    // Page 0 holds the details list and page 1 the icon view; setViewStyle switches between them.
    stkContent = new QStackedWidget(this);
    stkContent->addWidget(ListView);
    stkContent->addWidget(lvwIcons);

    // The bottom bar: title strip with its fold button, and the Items, Notes and Web pages.
    pnlAddbar = new QWidget(this);
    pnlAddbar->setObjectName(QStringLiteral("pnlAddbar"));
    pnlmainaddbartop = new QLabel(AddBarTitle, pnlAddbar);
    pnlmainaddbartop->setObjectName(QStringLiteral("pnlmainaddbartop"));
    // Auto fill lets the dark palette colour paint the strip's background.
    pnlmainaddbartop->setAutoFillBackground(true);
    QPalette titleColours = pnlmainaddbartop->palette();
    titleColours.setColor(QPalette::Window, titleColours.color(QPalette::Dark));
    titleColours.setColor(QPalette::WindowText, Qt::white);
    pnlmainaddbartop->setPalette(titleColours);
    pnlmainaddbartop->setContentsMargins(4, 2, 4, 2);
    // The title's length does not decide how narrow the working area may be.
    pnlmainaddbartop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pnlmainaddbartop->setMinimumWidth(1);
    cmdAddBar = new QToolButton(pnlAddbar);
    cmdAddBar->setObjectName(QStringLiteral("cmdAddBar"));
    cmdAddBar->setArrowType(Qt::DownArrow);
    cmdAddBar->setAutoRaise(true);
    cmdAddBar->setFixedSize(21, 19);
    auto* titleStrip = new QHBoxLayout;
    titleStrip->setContentsMargins(0, 0, 0, 0);
    titleStrip->setSpacing(0);
    titleStrip->addWidget(pnlmainaddbartop, 1);
    titleStrip->addWidget(cmdAddBar);

    pgcMain = new QTabWidget(pnlAddbar);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setTabPosition(QTabWidget::West);
    lstPalette = new QListWidget(pgcMain);
    lstPalette->setObjectName(QStringLiteral("lstPalette"));
    lstPalette->setViewMode(QListView::IconMode);
    lstPalette->setResizeMode(QListView::Adjust);
    lstPalette->setMovement(QListView::Static);
    lstPalette->setContextMenuPolicy(Qt::CustomContextMenu);
    pgcMain->addTab(lstPalette, QStringLiteral("Items"));

    tabNotes = new QWidget(pgcMain);
    tlbnotes = new QToolBar(QStringLiteral("Notes"), tabNotes);
    tlbnotes->setObjectName(QStringLiteral("tlbnotes"));
    tlbnotes->setIconSize(QSize(16, 16));
    m_controls["tlbnotes"] = tlbnotes;
    // Hidden until readSettings applies the NotesBar setting.
    tlbnotes->hide();
    txtnotes = new QTextEdit(tabNotes);
    txtnotes->setObjectName(QStringLiteral("txtnotes"));
    txtnotes->setAcceptRichText(true);
    txtnotes->setTabChangesFocus(false);
    // Disabled until projectShown enables it; projectClosed clears and disables it again.
    txtnotes->setEnabled(false);
    auto* notesLayout = new QVBoxLayout(tabNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    notesLayout->addWidget(tlbnotes);
    notesLayout->addWidget(txtnotes, 1);
    pgcMain->addTab(tabNotes, QStringLiteral("Notes"));

    tabweb = new QWidget(pgcMain);
    WebBrowser = new QTextBrowser(tabweb);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Clicked links do not navigate inside the browser.
    WebBrowser->setOpenLinks(false);
    auto* webLayout = new QVBoxLayout(tabweb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    webLayout->addWidget(WebBrowser);
    pgcMain->addTab(tabweb, QStringLiteral("Web"));

    auto* addBarLayout = new QVBoxLayout(pnlAddbar);
    addBarLayout->setContentsMargins(0, 0, 0, 0);
    addBarLayout->setSpacing(0);
    addBarLayout->addLayout(titleStrip);
    addBarLayout->addWidget(pgcMain, 1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SplitterWidth);
    Splitter1->addWidget(stkContent);
    Splitter1->addWidget(pnlAddbar);
    // The content list takes any extra height and the bottom bar keeps its own.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({ProgramSettings::DesignedHeight - AddBarHeight, AddBarHeight});

    splNavigator = new QSplitter(Qt::Horizontal, this);
    splNavigator->setObjectName(QStringLiteral("splNavigator"));
    splNavigator->setHandleWidth(SplitterWidth);
    // Neither pane collapses; the navigator may still be dragged down to its 1-pixel minimum.
    splNavigator->setChildrenCollapsible(false);
    splNavigator->addWidget(pnlNavigator);
    splNavigator->addWidget(Splitter1);
    splNavigator->setStretchFactor(0, 0);
    splNavigator->setStretchFactor(1, 1);
    // The right pane gets the designed width less the navigator and one handle.
    splNavigator->setSizes({NavigatorShortNamesWidth, ProgramSettings::DesignedWidth - NavigatorShortNamesWidth - SplitterWidth});
    setCentralWidget(splNavigator);

    // Pop-up menus: the start page's, the content list's and the palette's.
    pmnuLoad = new QMenu(this);
    // The start page's two items are plain actions, not registered controls, so command-state
    // rules cannot reach them.
    mnuLoadConfig = pmnuLoad->addAction(QStringLiteral("Load Config"));
    mnuQuickLoadConfig = pmnuLoad->addAction(QStringLiteral("Quick Load Config"));
    pmnuList = new QMenu(this);
    mnuExplore = menuItem(pmnuList, "mnuExplore", QStringLiteral("Explore"));
    mnuPopListWhereUsed = menuItem(pmnuList, "mnuPopListWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
    mnuPopListWhereUsed->setToolTip(QStringLiteral("Where Used"));
    mnuPopListWhereUsed->setStatusTip(QStringLiteral("Show where used"));

    // The navigator's pop-up menu; the submenus the command state shows per selection.
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuPopTreeView = new QMenu(this);
    mnuPopTreeView->setObjectName(QStringLiteral("mnuPopTreeView"));
    mnuPopTreeView->addAction(actEdit);
    mnuPopTreeView->addAction(actDelete);
    mnuPopTreeView->addSeparator();
    // The two Add to submenus are emptied and refilled by BuildAddToCEMenus after each navigator
    // rebuild.
    mnuDeviceOperations = addControl(mnuPopTreeView->addMenu(QStringLiteral("Device Operations")), "mnuDeviceOperations");
    mnuPopTreeWhereUsed =
        menuItem(mnuDeviceOperations, "mnuPopTreeWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
    mnuPopTreeWhereUsed->setToolTip(QStringLiteral("Where Used"));
    mnuPopTreeWhereUsed->setStatusTip(QStringLiteral("Show where used"));
    mnuAddtoCEInput = addControl(mnuDeviceOperations->addMenu(QStringLiteral("Add to a Cause as an Input")),
                                 "mnuAddtoCEInput");
    mnuAddtoCEOutput = addControl(mnuDeviceOperations->addMenu(QStringLiteral("Add to a Effect as an Output")),
                                  "mnuAddtoCEOutput");
    mnuPopTreeView->addSeparator();
    mnuPopTreeView->addAction(actFullExpand);
    mnuPopTreeView->addAction(actFullContract);
    pmnuPalette = new QMenu(this);
    mnuAddtoconfig = menuItem(pmnuPalette, "mnuAddtoconfig", QStringLiteral("Add to Config"));
}

void TfrmMain::connectHandlers()
{
    // Every handler runs through Guarded under its name, with the window as context object, so the
    // connections end with the window.
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(mnuNewConfig, "TfrmMain::mnuNewConfigClick", [this] { mnuNewConfigClick(); });
    on(actSave, "TfrmMain::actSaveExecute", [this] { actSaveExecute(); });
    on(mnuSaveAs, "TfrmMain::mnuSaveAsClick", [this] { mnuSaveAsClick(); });
    on(mnuClose, "TfrmMain::mnuCloseClick", [this] { mnuCloseClick(); });
    on(mnuOpen, "TfrmMain::mnuOpenClick", [this] { mnuOpenClick(); });
    on(mnuSearchforFiles, "TfrmMain::mnuSearchforFilesClick", [this] { mnuSearchforFilesClick(); });
    on(mnuOptions, "TfrmMain::mnuOptionsClick", [this] { mnuOptionsClick(); });
    on(mnuExit, "TfrmMain::mnuExitClick", [this] { mnuExitClick(); });
    on(mnuUpdateImageList, "TfrmMain::mnuUpdateImageListClick", [this] { mnuUpdateImageListClick(); });
    on(mnuUp, "TfrmMain::mnuUpClick", [this] { mnuUpClick(); });
    on(actFullExpand, "TfrmMain::actFullExpandExecute", [this] { actFullExpandExecute(); });
    on(actFullContract, "TfrmMain::actFullContractExecute", [this] { actFullContractExecute(); });
    on(mnuExplore, "TfrmMain::mnuMainExploreClick", [this] { mnuMainExploreClick(); });
    on(mnuViewDetail, "TfrmMain::mnuViewDetailClick", [this] { mnuViewDetailClick(); });
    on(mnuLargeIcons, "TfrmMain::mnuLargeIconsClick", [this] { mnuLargeIconsClick(); });
    on(mnuViewSmallicons, "TfrmMain::mnuViewSmalliconsClick", [this] { mnuViewSmalliconsClick(); });
    on(mnuViewListicons, "TfrmMain::mnuViewListiconsClick", [this] { mnuViewListiconsClick(); });
    on(mnuShowGridLines, "TfrmMain::mnuShowGridLinesClick", [this] { mnuShowGridLinesClick(); });
    on(mnuShowToolBar, "TfrmMain::mnuShowToolBarClick", [this] { mnuShowToolBarClick(); });
    on(mnuShowStatusBar, "TfrmMain::mnuShowStatusBarClick", [this] { mnuShowStatusBarClick(); });
    on(mnuShowLoopNavigator, "TfrmMain::mnuShowLoopNavigatorClick", [this] { mnuShowLoopNavigatorClick(); });
    on(mnuShowLongDeviceNames, "TfrmMain::mnuShowLongDeviceNamesClick", [this] { mnuShowLongDeviceNamesClick(); });
    on(mnuShowNotesToolbar, "TfrmMain::mnuShowNotesToolbarClick", [this] { mnuShowNotesToolbarClick(); });
    on(chkFontBold, "TfrmMain::chkFontBoldClick", [this] { chkFontBoldClick(); });
    on(mnuWhatsNew, "TfrmMain::mnuWhatsNewClick", [this] { mnuWhatsNewClick(); });
    on(mnuAbout, "TfrmMain::mnuAboutClick", [this] { mnuAboutClick(); });
    // Opening the View menu first resyncs its checks with the actual state.
    connect(mnuView, &QMenu::aboutToShow, this, Guarded("TfrmMain::mnuViewClick", [this] { mnuViewClick(); }));

    connect(mnuLoadConfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuLoadConfigClick", [this] { mnuLoadConfigClick(); }));
    connect(mnuQuickLoadConfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuQuickLoadConfigClick", [this] { mnuQuickLoadConfigClick(); }));
    // One handler per view, each mapping the point from its own viewport; the start page gets the
    // load menu, every other list the content menu.
    auto listPopup = [this](QAbstractItemView* view) {
        return Guarded("TfrmMain::ListViewContextPopup", [this, view](const QPoint& at) {
            QMenu* menu = startPageShown() ? pmnuLoad : pmnuList;
            menu->popup(view->viewport()->mapToGlobal(at));
        });
    };
    connect(ListView, &QTreeWidget::customContextMenuRequested, this, listPopup(ListView));
    connect(lvwIcons, &QListView::customContextMenuRequested, this, listPopup(lvwIcons));
    connect(ListView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::ListViewDblClick", [this] { ListViewDblClick(); }));
    connect(lvwIcons, &QListView::doubleClicked, this,
            Guarded("TfrmMain::ListViewDblClick", [this] { ListViewDblClick(); }));
    // Only the details list is connected: the icon view's selection goes through the same
    // selection model and raises this signal too.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmMain::ListViewChange", [this] { ListViewChange(); }));

    // The navigator.
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            Guarded("TfrmMain::TreeViewChange",
                    [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeViewChange(current); }));
    connect(TreeView, &QTreeWidget::itemClicked, this, Guarded("TfrmMain::TreeViewClick", [this] { TreeViewClick(); }));
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::TreeViewDblClick", [this] { TreeViewDblClick(); }));
    connect(TreeView, &QTreeWidget::customContextMenuRequested, this,
            Guarded("TfrmMain::TreeViewContextPopup", [this](const QPoint& at) { TreeViewContextPopup(at); }));

    // Where used: the shortcut and the three menu items always report.
    on(actWhereUsed, "TfrmMain::actWhereUsedShortcut", [this] { m_whereUsed->actWhereUsedShortcut(); });
    on(mnuWhereUsed, "TfrmMain::mnuWhereUsedClick", [this] { m_whereUsed->mnuWhereUsedClick(); });
    on(mnuPopListWhereUsed, "TfrmMain::mnuPopListWhereUsedClick", [this] { m_whereUsed->mnuPopListWhereUsedClick(); });
    on(mnuPopTreeWhereUsed, "TfrmMain::mnuPopTreeWhereUsedClick", [this] { m_whereUsed->mnuPopTreeWhereUsedClick(); });
    connect(lstPalette, &QListWidget::customContextMenuRequested, this,
            Guarded("TfrmMain::lstPaletteContextPopup",
                    [this](const QPoint& at) { pmnuPalette->popup(lstPalette->viewport()->mapToGlobal(at)); }));
    // A resized column moves the gauges with the last column.
    connect(ListView->header(), &QHeaderView::sectionResized, this,
            Guarded("TfrmMain::ListViewMouseMove", [this] { ListViewMouseMove(); }));
    connect(splNavigator, &QSplitter::splitterMoved, this, Guarded("TfrmMain::SplitterMoved", [this] { SplitterMoved(); }));
    // Floating sizes the bar to its buttons; docking restores the designed height.
    connect(tlbMain, &QToolBar::topLevelChanged, this, Guarded("TfrmMain::tlbMainDock", [this](bool floating) {
                if (floating)
                    tlbMainStartDock();
                else
                    clbMainDockDrop();
            }));
    connect(tmrSave, &QTimer::timeout, this, Guarded("TfrmMain::tmrSaveTimer", [this] { tmrSaveTimer(); }));
}

void TfrmMain::StartUp(const CommandLine& commandLine, bool dialUpOnly)
{
    SetDialUpOnlyMode(dialUpOnly);
    // The dial-up tool comes with the panel-link windows; until then such a start shows the
    // main window with its start page.
    if (dialUpOnly)
        return;
    // Without a project on the command line the start dialog is shown.
    if (!commandLine.ProjectFile) {
        mnuNewConfigClick();
        return;
    }
    // A file from the command line opens with quick load; ShowStartPage then does nothing when the
    // open succeeded.
    OpenProject(*commandLine.ProjectFile, true);
    ShowStartPage();
}

bool TfrmMain::ExitRequested() const
{
    // Set by runStartDialog when the start dialog asked to exit while this window was still
    // hidden.
    return m_exitRequested;
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A show event comes with each show; FormShow runs only for the first.
    if (!m_shownOnce) {
        m_shownOnce = true;
        RunGuarded("TfrmMain::FormShow", [this] { FormShow(); });
    }
}

void TfrmMain::FormShow()
{
    pgcMain->setCurrentIndex(0);
    if (m_maximiseAtShow) {
        m_maximiseAtShow = false;
        // Maximised here, on the first show, as readSettings remembered.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (frmTaskPane) {
        frmTaskPane->setVisible(m_settings.TaskPaneVis);
        if (m_settings.TaskPaneVis) {
            // The pane is placed against the right edge, its bevel's width plus the margin in from
            // it; without a bevel the pane's own width is used.
            const int bevel = frmTaskPaneTopBevel ? frmTaskPaneTopBevel->width() : frmTaskPane->width();
            frmTaskPane->move(width() - bevel - TaskPaneMargin, 1);
            TaskPaneRightEdgeMark = false;
        }
    }
    ShowStartPage();
    ApplyBoldFonts(m_settings.BoldFonts);
    mnuExportVersion1->setText(QStringLiteral("KAVIR (Version 1 Only)"));
    mnuExportKavir->setText(QStringLiteral("KAVIR"));
    mnuCreateEmulator->setVisible(!ZephraMode());
    // The palette is sorted once at the first show.
    lstPalette->sortItems();
    mnuOnlineHelp->setVisible(false);
    mnuAboutOnlineHelp->setVisible(false);
}

bool TfrmMain::FormCloseQuery()
{
    return QuerySaveProject();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // mayClose starts false, so unless FormCloseQuery returns true the close is refused and the
    // window stays.
    bool mayClose = false;
    RunGuarded("TfrmMain::FormCloseQuery", [&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    RunGuarded("TfrmMain::FormClose", [this] { FormClose(); });
    event->accept();
}

ProgramSettings TfrmMain::settingsToWrite() const
{
    ProgramSettings s = m_settings;
    // WindowState 1 means maximised. The bounds are written only when not maximised, so a
    // maximised window keeps the normal bounds read at start.
    s.WindowState = isMaximized() ? 1 : 0;
    if (!isMaximized()) {
        const QRect bounds = geometry();
        s.frmTop = bounds.top();
        s.frmLeft = bounds.left();
        s.frmWidth = bounds.width();
        s.frmHeight = bounds.height();
    }
    // isHidden tells whether a bar was hidden by its own setting; isVisible would be false for
    // every bar once the window itself is hidden.
    s.ShowToolBar = !tlbMain->isHidden();
    s.ShowStatusBar = !statusBar()->isHidden();
    s.ShowGridlines = GridLines();
    // The panel may be hidden for a run; the tree inside it never is, and that is written.
    s.ShowNavigator = TreeView->isVisibleTo(pnlNavigator);
    s.NotesBar = !tlbnotes->isHidden();
    return s;
}

void TfrmMain::FormClose()
{
    // closeEvent and a direct call may both reach here; settings are written and the project
    // closed once, and the destructor checks the same flag.
    if (m_closed)
        return;
    m_closed = true;
    // Settings are written before the project closes.
    m_store->write(settingsToWrite());
    m_project->CloseProject();
}

void TfrmMain::mnuExitClick()
{
    close();
}

void TfrmMain::raiseFromAnotherStart()
{
    // A minimised window is restored before it is raised and activated.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::ShowSplash()
{
    // Nothing happens with the splash turned off in the settings or already freed by FreeSplash.
    if (!m_settings.SplashShow || !frmSplash)
        return;
    frmSplash->lblEdition->hide();
    const std::string& bitmap = m_settings.SplashPath;
    const std::string& jpeg = m_settings.SplashPath2;
    if (m_settings.SplashShowCustom && (!bitmap.empty() || !jpeg.empty())) {
        if ((!bitmap.empty() && FileExistsOrNetworkPath(bitmap)) || (!jpeg.empty() && FileExistsOrNetworkPath(jpeg))) {
            // The second path is loaded as a JPEG whenever its extension is .jpg; in every other
            // case the first path is loaded as a bitmap.
            const bool isJpeg = LowerFileExt(jpeg) == ".jpg";
            // A picture that cannot be decoded leaves the designed one.
            frmSplash->LoadPicture(isJpeg ? jpeg : bitmap, isJpeg);
            frmSplash->UseCustomPicture();
        } else {
            // The message names the picture that is missing, and that one is forgotten.
            std::string& missing = bitmap.empty() ? m_settings.SplashPath2 : m_settings.SplashPath;
            // With both paths set and both files absent, the first path is named and emptied; the
            // change reaches the settings file at close through m_settings.
            Prompts().message(MessageKind::Error,
                              pathText(missing) + QStringLiteral(" - ") +
                                  QStringLiteral("The file Could not be found. It may have been moved or renamed. "
                                                 "Please specify a valid file name."));
            missing.clear();
        }
    }
    // repaint draws the splash at once rather than at the next paint event.
    frmSplash->show();
    frmSplash->repaint();
}

void TfrmMain::FreeSplash()
{
    // frmSplash is nulled so a later ShowSplash finds nothing to show.
    delete frmSplash;
    frmSplash = nullptr;
}

// ---- ModelHost -------------------------------------------------------------------------

void TfrmMain::showMessage(MessageKind kind, const std::string& text)
{
    // The model's messages and questions come through these host calls and are shown by the
    // program's prompt functions.
    ShowStoredMessage(kind, text);
}

bool TfrmMain::confirm(const std::string& text)
{
    return ConfirmStored(text);
}

void TfrmMain::showLines(const std::string& message, const std::vector<std::string>& lines)
{
    // The strings window is set up as a plain list: a message, one line per entry, and only the OK
    // button.
    frmStrings->Clear();
    frmStrings->SetMessage(storedToQString(message));
    for (const std::string& line : lines)
        frmStrings->AddLine(storedToQString(line));
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    ShowModal(*frmStrings);
}

// ---- Project commands ------------------------------------------------------------------

void TfrmMain::NewProject(const std::string& fileName, int32_t lite)
{
    m_project->NewProject(fileName, lite);
}

void TfrmMain::OpenProject(const std::string& fileName, bool quickLoad)
{
    m_project->OpenProject(fileName, quickLoad);
}

void TfrmMain::actSaveExecute()
{
    m_project->Save();
}

void TfrmMain::mnuSaveAsClick()
{
    m_project->SaveAsCommand();
}

void TfrmMain::mnuCloseClick()
{
    // Closing with no project open and nothing modified does nothing.
    if (!m_project->IsOpen() && !m_project->IsModified())
        return;
    // The palette and list are cleared only when the close went through.
    if (m_project->CloseCommand()) {
        lstPalette->clear();
        ListView->clear();
    }
}

bool TfrmMain::QuerySaveProject()
{
    return m_project->QuerySaveProject();
}

void TfrmMain::SetModified(bool modified)
{
    m_project->SetModified(modified);
}

void TfrmMain::CloseProject()
{
    m_project->CloseProject();
}

void TfrmMain::tmrSaveTimer()
{
    m_project->AutoSaveTick();
}

void TfrmMain::ApplyAutoSaveInterval()
{
    const int interval = AutoSaveIntervalMs(m_settings.AutoSave, m_settings.AutoSaveInterval);
    tmrSave->setInterval(interval);
    // A nonzero interval starts the timer, 0 stops it.
    if (interval > 0)
        tmrSave->start();
    else
        tmrSave->stop();
    // The status text is refreshed afterwards because its "Auto ON" part depends on the timer
    // running.
    modifiedChanged(m_project->IsModified());
}

void TfrmMain::SetSinglePanelMode(bool singlePanel)
{
    // Network type 1 is the single-panel type, 0 the other; ApplyStartChoice sets the same types
    // from file extensions.
    SetNetworkType(singlePanel ? 1 : 0);
}

// ---- Recent files and project commands -------------------------------------------------

void TfrmMain::mnuNewConfigClick()
{
    // A modified project whose save query is refused keeps the start dialog from opening.
    if (m_project->IsModified() && !QuerySaveProject())
        return;
    FillStartDialogLists();
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
    // A start dialog function set on the window is used instead of the modal dialog, with the same
    // lists.
    const std::optional<StartChoice> choice = m_startDialog ? m_startDialog(m_startLists) : runStartDialog();
    if (choice)
        ApplyStartChoice(*choice);
    // The command state is refreshed whether or not a choice was made.
    UpdateCommandState();
}

std::optional<StartChoice> TfrmMain::runStartDialog()
{
    const int result = ShowModal(*frmNew);
    // Exit counts only while this window is still hidden, as at the first start.
    m_exitRequested = frmNew->ExitRequested() && isHidden();
    // A cancelled dialog or one without a file gives no choice.
    if (result != QDialog::Accepted || frmNew->FileName.empty())
        return std::nullopt;
    StartChoice choice;
    choice.Kind = frmNew->CreateNew ? StartChoice::Action::New : StartChoice::Action::Open;
    choice.File = frmNew->FileName;
    // Lite only when the blank lite option is shown and checked.
    choice.Lite = !frmNew->radBlankEcon->isHidden() && frmNew->radBlankEcon->isChecked();
    choice.ConnectAfterCreate = frmNew->ConnectAfterCreate;
    choice.QuickLoad = frmNew->QuickLoad();
    return choice;
}

void TfrmMain::ApplyStartChoice(const StartChoice& choice)
{
    // An open project is closed before anything else.
    if (m_project->IsOpen())
        CloseProject();
    const std::string ext = LowerFileExt(choice.File);
    // The extension picks the network type; any other extension keeps the current type.
    if (ext == ".qsn" || ext == ".osa")
        SetNetworkType(0);
    else if (ext == ".vkq" || ext == ".prm")
        SetNetworkType(1);
    if (choice.Kind == StartChoice::Action::New) {
        // A choice from the single-panel page always creates a non-lite project.
        NewProject(choice.File, choice.SinglePanelPage ? 0 : (choice.Lite ? 1 : 0));
        if (!m_project->IsOpen())
            return;
        // Listed once the project exists, so its summary is the new project's.
        AddRecentFile(choice.File);
        if (!choice.ConnectAfterCreate) {
            MarkNewProjectCreated();
            return;
        }
        // A network of type 1 connects at once, without the dial-up question.
        if (NetworkType() == 1) {
            actPCConnect->trigger();
            return;
        }
        const PromptAnswer dialUp =
            Prompts().ask(MessageKind::Confirmation,
                          QStringLiteral("Do you want to use a Dial-Up connection? (Standard Panels Only)"),
                          PromptButtons::YesNo);
        if (dialUp == PromptAnswer::Yes)
            actDialUp->trigger();
        else
            actPCConnect->trigger();
        return;
    }
    // Pending events are handled before the open begins.
    AppPump().pump();
    OpenProject(choice.File, choice.QuickLoad);
    ShowStartPage();
}

void TfrmMain::mnuOpenClick()
{
    // The save query comes first; a refusal leaves the open project as it is.
    if (!QuerySaveProject())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Open");
    request.Folder = pathText(m_settings.DefFolder);
    request.MustExist = true;
    if (ZephraMode()) {
        request.Filter = QStringLiteral("Velmora Corvex Config Zephra (*.qsv)|*.qsv");
        request.DefaultExt = QStringLiteral("qsv");
    } else {
        request.Filter = QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn");
        request.DefaultExt = QStringLiteral("qsn");
    }
    const std::optional<std::string> file = Prompts().openFileName(request);
    // A cancelled or empty answer opens nothing.
    if (!file || file->empty())
        return;
    // Opened in full, never quick, then added to the recent files.
    OpenProject(*file, false);
    AddRecentFile(*file);
    ShowStartPage();
}

void TfrmMain::mnuSearchforFilesClick()
{
    if (!QuerySaveProject())
        return;
    frmSearch->SetPatterns(true, false, false);
    // Emptied first so only a file picked in this run counts.
    frmSearch->FileName.clear();
    if (ShowModal(*frmSearch) != QDialog::Accepted || frmSearch->FileName.empty())
        return;
    const std::string file = frmSearch->FileName;
    // The mode follows the picked file's extension before the current project is closed and the
    // new one opened.
    SetZephraMode(LowerFileExt(file) == ".qsv");
    CloseProject();
    OpenProject(file, frmSearch->chkQuick->isChecked());
    AddRecentFile(file);
    ShowStartPage();
}

void TfrmMain::mnuReopenclick(QAction* item)
{
    if (!item || !QuerySaveProject())
        return;
    // The file path is read back out of the menu caption.
    const std::string path = PathOfReopenCaption(item->text());
    if (m_project->IsOpen())
        CloseProject();
    OpenProject(path, false);
    ShowStartPage();
}

std::string TfrmMain::selectedRecentPath() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return {};
    // Rows of a project carry no path, so they give an empty string and the load commands do
    // nothing.
    return selected.front()->data(0, RowPathRole).toByteArray().toStdString();
}

void TfrmMain::mnuLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, false);
}

void TfrmMain::mnuQuickLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, true);
}

void TfrmMain::LoadRecentFiles(bool fillList)
{
    // The Reopen menu is rebuilt on every call; QMenu::clear deletes the old items, whose
    // connections go with them.
    mnuReopen->clear();
    const std::vector<std::string> kept = ExistingRecentPaths(*m_store);
    // With a project open the list holds the project's rows, so the start-page list is not
    // refilled.
    if (m_project->IsOpen())
        fillList = false;
    if (fillList)
        ListView->clear();
    for (const std::string& path : ReopenMenuPaths(kept)) {
        QAction* item = new QAction(ReopenCaption(path), mnuReopen);
        connect(item, &QAction::triggered, this,
                Guarded("TfrmMain::mnuReopenclick", [this, item] { mnuReopenclick(item); }));
        mnuReopen->addAction(item);
    }
    if (!fillList)
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // index is the place in the kept list, so a row's key follows that order even when rows before
    // it are skipped.
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const std::string& path = kept[index];
        if (!IsReopenListed(path))
            continue;
        bool listed = false;
        // A path already listed is not added twice.
        for (int row = 0; row < ListView->topLevelItemCount() && !listed; ++row)
            listed = ListView->topLevelItem(row)->data(0, RowPathRole).toByteArray().toStdString() == path;
        if (listed)
            continue;
        auto* row = new QTreeWidgetItem(ListView, QStringList(pathText(path)));
        row->setData(0, RowKeyRole, storedToQString(RecentRowKey(static_cast<int32_t>(index))));
        row->setData(0, RowPathRole, QByteArray::fromStdString(path));
        row->setIcon(0, icon);
    }
}

void TfrmMain::FillStartDialogLists()
{
    // The Reopen menu is refreshed but the content list is left alone.
    m_startLists = CollectStartDialogLists(*m_store);
    frmNew->SetRecentLists(m_startLists.Files, m_startLists.Summaries, m_startLists.SummaryFiles);
    LoadRecentFiles(false);
    frmNew->SetDefaultFolder(m_settings.DefFolder);
}

void TfrmMain::AddRecentFile(const std::string& fileName)
{
    m_project->AddRecentFile(fileName);
}

// ---- Services --------------------------------------------------------------------------

bool TfrmMain::TaskbarPresent()
{
    // The desktop session is there as long as the application is not being torn down.
    return QCoreApplication::instance() != nullptr && !QCoreApplication::closingDown();
}

int TfrmMain::OpenWithShell(const QString& file, const QString& parameters, int showCommand, const QString& folder)
{
    (void)parameters;
    (void)showCommand;
    // The parameters and show command are ignored; a relative name may be resolved against folder
    // as working directory.
    QUrl url = QUrl::fromUserInput(file, folder, QUrl::AssumeLocalFile);
    const bool opened = url.isValid() && OpenOnDesktop(url);
    // Failure shows the error message and answers 0; success answers a fixed nonzero value.
    if (!opened) {
        Prompts().message(MessageKind::Error, ShellErrorText(file));
        return 0;
    }
    return 33;
}

std::string TfrmMain::ReadShellFolder(const std::string& valueName) const
{
    // Only "Personal" and "Desktop" are known; any other name gives an empty string.
    QStandardPaths::StandardLocation location;
    if (valueName == "Personal")
        location = QStandardPaths::DocumentsLocation;
    else if (valueName == "Desktop")
        location = QStandardPaths::DesktopLocation;
    else
        return {};
    return QFile::encodeName(QStandardPaths::writableLocation(location)).toStdString();
}

bool TfrmMain::startPageShown() const
{
    // The start page is recognised by its state: no project open and a single column captioned
    // "Recent Files", as ShowStartPage leaves it.
    return !m_project->IsOpen() && ListView->columnCount() == 1 &&
           ListView->headerItem()->text(0) == QStringLiteral("Recent Files");
}

void TfrmMain::ShowStartPage()
{
    // A project open or a navigator with nodes keeps the current list.
    if (m_project->IsOpen() || TreeView->topLevelItemCount() > 0)
        return;
    lstPalette->clear();
    // The palette gets the two kinds of new project, each with its own data string.
    auto* network = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Zarvon Network"),
                                        lstPalette);
    network->setData(Qt::UserRole, QStringLiteral("%1"));
    auto* lite = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("Zarvon Lite Project"),
                                     lstPalette);
    lite->setData(Qt::UserRole, QStringLiteral("%2"));
    ListView->clear();
    ListView->setColumnCount(1);
    ListView->setHeaderLabels({QStringLiteral("Recent Files")});
    ListView->setColumnWidth(0, RecentFilesColumnWidth);
    LoadRecentFiles(true);
}

void TfrmMain::ShowApplicationHint(const QString& hint)
{
    // A hint "short|long" shows its long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Example: "Save|Save the current project" shows "Save the current project"; a hint without a
    // bar shows whole. Panel 0 is shared with the busy bar.
    StatusPanels[0]->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

bool TfrmMain::event(QEvent* event)
{
    // Status tips are consumed here, so QMainWindow does not also show them in the status bar's
    // message area.
    if (event->type() == QEvent::StatusTip) {
        ShowApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // FormActivate runs on activation, then the event goes on to QMainWindow.
    if (event->type() == QEvent::WindowActivate)
        RunGuarded("TfrmMain::FormActivate", [this] { FormActivate(); });
    return QMainWindow::event(event);
}

void TfrmMain::SetStatusPath(const QString& text)
{
    StatusPanels[1]->setText(text);
}

QString TfrmMain::StatusText(int panel) const
{
    // A panel outside 0 to StatusPanelCount − 1 gives an empty string.
    return panel >= 0 && panel < StatusPanelCount ? StatusPanels[panel]->text() : QString();
}

void TfrmMain::ShowBusyBar(bool on)
{
    if (on) {
        StatusPanels[0]->clear();
        StatusPanels[0]->setPixmap(busyBlocks());
        // repaint draws the blocks at once, ahead of the work that follows.
        StatusPanels[0]->repaint();
    } else {
        StatusPanels[0]->setPixmap(QPixmap());
        StatusPanels[0]->clear();
    }
}

void TfrmMain::ShowMemoryError()
{
    Prompts().message(MessageKind::Error, ProjectFiles::MemoryErrorText());
}

// ---- Navigator -----------------------------------------------------------------------------

void TfrmMain::RebuildNavigator()
{
    // The selection is reset before anything else, so no key of the old tree is used.
    m_selectedKey = NoSelectionKey;
    m_selectedRecord = 0;
    m_selKind = {};
    // Without an open network the tree is only emptied.
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen()) {
        m_tree.Clear();
        return;
    }
    m_navigator->SetOptions({m_project->QuickLoad(), m_settings.ShortDevName});
    // The loading window, when it is up, shows which panel is being added.
    m_navigator->SetProgress([this](const std::string& line) {
        if (frmLoad->isVisible())
            frmLoad->ShowStep(frmLoad->lblload->text(), storedToQString(line));
    });
    const RebuildReport report = m_navigator->RebuildNavigator();
    // The progress callback is removed after the rebuild, so later work does not report through
    // it.
    m_navigator->SetProgress({});
    if (report.ModelChanged)
        SetModified(true);
    BuildAddToCEMenus();
    // The root is made current quietly and TreeViewChange is called directly, so the list is
    // filled exactly once, even when the root was already current and no change signal would come.
    QTreeWidgetItem* root = TreeItemOfKey(SiteRootKey);
    selectQuietly(root);
    TreeViewChange(root);
}

void TfrmMain::BuildAddToCEMenus()
{
    // Both submenus are emptied even when there is no network.
    mnuAddtoCEInput->clear();
    mnuAddtoCEOutput->clear();
    if (!Network)
        return;
    const CEMenus menus = corvex::BuildAddToCEMenus(*Network);
    // Each item carries the entry's key; what picking one does comes with the commands that
    // add an item to an entry.
    auto fill = [](QMenu* menu, const std::vector<CEMenuEntry>& entries) {
        for (const CEMenuEntry& entry : entries) {
            QAction* item = menu->addAction(storedToQString(entry.Caption));
            item->setData(storedToQString(MakeItemKey(entry.Letter, entry.Record)));
        }
    };
    fill(mnuAddtoCEInput, menus.Inputs);
    fill(mnuAddtoCEOutput, menus.Outputs);
}

NavigatorNode* TfrmMain::nodeOf(QTreeWidgetItem* item) const
{
    // Items not built by makeTreeItem, and null, give no node.
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : found->second;
}

QTreeWidgetItem* TfrmMain::TreeItemOfKey(const std::string& key) const
{
    // Both lookups must succeed: key to node through the navigator tree, node to item through
    // m_items.
    const NavigatorNode* node = m_tree.FindByKey(key);
    if (!node)
        return nullptr;
    const auto found = m_items.find(node);
    return found == m_items.end() ? nullptr : found->second;
}

void TfrmMain::selectQuietly(QTreeWidgetItem* item)
{
    // Signals are blocked only for the change of current item, so TreeViewChange is not run by it.
    const QSignalBlocker quiet(TreeView);
    TreeView->setCurrentItem(item);
}

void TfrmMain::TreeViewChange(QTreeWidgetItem* item)
{
    // The palette follows the selection; it is filled again by the palette's own rules.
    lstPalette->clear();
    NavigatorNode* node = nodeOf(item);
    bool loadingShown = false;
    // A loop node without children whose caption still says "Click to Load Loop" is folded and
    // will be filled now; the loading window is shown for it only when it is not already up, and
    // hidden again after.
    if (node && node->Letter() == 'C' && node->Children.empty() &&
        node->Caption.find("Click to Load Loop") != std::string::npos && !frmLoad->isVisible()) {
        frmLoad->ShowStep(loadingLoopTitle(node->Caption), QStringLiteral("Please Wait..."));
        loadingShown = true;
    }
    SelectionContext context;
    context.Lite = m_lite;
    context.SecondFileType = ZephraMode();
    // The list is filled again for a node, and no row is selected then.
    context.SelectedListRows = node ? 0 : selectedListRows();
    context.ListOptions = listOptions();
    // The model side answers the selected key and record, the status path, the command state and
    // the content view.
    const SelectionResult result = corvex::TreeViewChange(*Network, *m_navigator, node, m_selKind, context);
    if (loadingShown)
        frmLoad->hide();
    m_selectedKey = result.SelectedKey;
    m_selectedRecord = result.SelectedRecord;
    if (result.StatusPath)
        SetStatusPath(storedToQString(*result.StatusPath));
    applyCommandState(result.Commands);
    // The list is refilled only for a node; a null item leaves the rows as they are.
    if (node)
        applyContentView(result.Content);
    // Repaired records mark the project modified even when the rows were not applied.
    if (result.Content.RecordsRepaired)
        SetModified(true);
}

void TfrmMain::TreeViewClick()
{
    // Clearing the list's selection raises ListViewChange, which points the model back at the
    // navigator's item.
    if (!ListView->selectedItems().isEmpty())
        ListView->clearSelection();
    if (m_tree.NodeCount() > 0)
        UpdateCommandState();
}

void TfrmMain::TreeViewDblClick()
{
    if (m_tree.NodeCount() == 0 || !TreeView->currentItem())
        return;
    // With the open network's protocol 'L' every node is edited; otherwise only a key whose letter
    // IsTreeEditLetter accepts.
    const bool repeaterPanel = Network->Nodes && Network->Nodes->IsOpen() && Network->Nodes->GetProtocol() == 'L';
    if (repeaterPanel || IsTreeEditLetter(ItemKeyLetter(m_selectedKey)))
        EditTreeItem();
}

void TfrmMain::TreeViewContextPopup(const QPoint& at)
{
    // The menu acts on the selected node, not on the one under the mouse.
    TreeView->setFocus();
    if (QTreeWidgetItem* selected = TreeView->currentItem())
        selected->setSelected(true);
    mnuPopTreeView->popup(TreeView->viewport()->mapToGlobal(at));
}

void TfrmMain::EditTreeItem()
{
    // The dispatcher's second argument tells a list item (true) from a navigator item (false); no
    // dispatcher or no selection does nothing.
    if (m_editDispatcher && m_selectedKey != NoSelectionKey)
        m_editDispatcher(m_selectedKey, false);
}

void TfrmMain::EditListItem()
{
    const std::string key = SelectedListKey();
    if (m_editDispatcher && !key.empty())
        m_editDispatcher(key, true);
}

// ---- Tree view over the navigator tree -----------------------------------------------------

QTreeWidgetItem* TfrmMain::makeTreeItem(const NavigatorNode& node)
{
    auto* item = new NavigatorItem;
    item->setText(0, storedToQString(node.Caption));
    item->setData(0, ItemKeyRole, storedToQString(node.Key));
    item->setIcon(0, m_images.image(node.ImageIndex));
    // Both maps get the item: node to item for the observer calls, item to node for the selection;
    // the node is stored mutable because TreeViewChange passes it on as such.
    m_items[&node] = item;
    m_nodes[item] = const_cast<NavigatorNode*>(&node);
    return item;
}

void TfrmMain::addTreeItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<NavigatorNode>>& nodes)
{
    // Items are built below a parent that is not in the view yet, and the whole level goes in
    // at once.
    QList<QTreeWidgetItem*> level;
    level.reserve(static_cast<qsizetype>(nodes.size()));
    // Depth first: each item gets all its descendants before its level is added.
    for (const auto& node : nodes) {
        QTreeWidgetItem* item = makeTreeItem(*node);
        addTreeItems(item, node->Children);
        level.append(item);
    }
    if (parent)
        parent->addChildren(level);
    else
        TreeView->addTopLevelItems(level);
}

void TfrmMain::NavigatorReset()
{
    // Signals are blocked so clearing and refilling does not run TreeViewChange, and painting
    // waits until the whole tree is in.
    const QSignalBlocker quiet(TreeView);
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    // The maps are emptied with the view, whose clear deletes every item.
    m_items.clear();
    m_nodes.clear();
    addTreeItems(nullptr, m_tree.TopLevel());
    if (QTreeWidgetItem* root = TreeItemOfKey(SiteRootKey))
        root->setExpanded(true);
    TreeView->setUpdatesEnabled(true);
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
}

void TfrmMain::NodeAdded(const NavigatorNode& node)
{
    QTreeWidgetItem* parent = nullptr;
    // A node whose parent has no item is ignored. Only this node's item is built, none for its
    // children, and it goes last among its siblings until NavigatorSorted reorders them.
    if (node.Parent) {
        const auto found = m_items.find(node.Parent);
        if (found == m_items.end())
            return;
        parent = found->second;
    }
    QTreeWidgetItem* item = makeTreeItem(node);
    if (parent)
        parent->addChild(item);
    else
        TreeView->addTopLevelItem(item);
}

void TfrmMain::NodeChanged(const NavigatorNode& node)
{
    const auto found = m_items.find(&node);
    if (found == m_items.end())
        return;
    // Only caption and picture change; the key stored in the item stays.
    found->second->setText(0, storedToQString(node.Caption));
    found->second->setIcon(0, m_images.image(node.ImageIndex));
}

void TfrmMain::NodeRemoving(const NavigatorNode& node)
{
    const auto found = m_items.find(&node);
    if (found == m_items.end())
        return;
    QTreeWidgetItem* item = found->second;
    // The whole subtree's entries leave both maps before the item is deleted, since deleting an
    // item deletes its children too.
    std::vector<const NavigatorNode*> pending{&node};
    while (!pending.empty()) {
        const NavigatorNode* gone = pending.back();
        pending.pop_back();
        if (const auto it = m_items.find(gone); it != m_items.end()) {
            m_nodes.erase(it->second);
            m_items.erase(it);
        }
        for (const auto& child : gone->Children)
            pending.push_back(child.get());
    }
    bool selectionGone = false;
    // The selection is gone when the current item is the removed one or lies below it.
    for (QTreeWidgetItem* at = TreeView->currentItem(); at && !selectionGone; at = at->parent())
        selectionGone = at == item;
    {
        // The node is still in the navigator tree here: the selection handler waits until the
        // removal is over.
        const QSignalBlocker quiet(TreeView);
        delete item;
    }
    // TreeViewChange is deferred to the event loop, when the removal is over, and runs for
    // whatever item the tree then has as current.
    if (selectionGone)
        QTimer::singleShot(0, this, Guarded("TfrmMain::TreeViewChange", [this] { TreeViewChange(TreeView->currentItem()); }));
}

void TfrmMain::NavigatorSorted()
{
    // Each item takes its node's place among its siblings, and one sort puts them there.
    std::vector<const std::vector<std::unique_ptr<NavigatorNode>>*> levels{&m_tree.TopLevel()};
    while (!levels.empty()) {
        const auto* level = levels.back();
        levels.pop_back();
        // Ranks restart at 0 on each level. Example: siblings listed as Loop 2, Loop 1 get ranks 0
        // and 1, so the view shows Loop 2 first whatever their text.
        int rank = 0;
        for (const auto& node : *level) {
            if (const auto it = m_items.find(node.get()); it != m_items.end())
                if (auto* item = dynamic_cast<NavigatorItem*>(it->second))
                    item->Rank = rank;
            ++rank;
            if (!node->Children.empty())
                levels.push_back(&node->Children);
        }
    }
    const QSignalBlocker quiet(TreeView);
    // sortItems sorts every level once by the ranks without turning on sorting; signals are
    // blocked so a moved current item runs no handler.
    TreeView->sortItems(0, Qt::AscendingOrder);
}

// ---- Content list --------------------------------------------------------------------------

ContentOptions TfrmMain::listOptions() const
{
    ContentOptions options = m_listOptions;
    // Large icons follow the view style; the where-used search comes from the stored options.
    options.LargeIcons = m_viewStyle == TViewStyle::vsIcon;
    // Progress lines reach the loading window only while it is up.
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
    // The navigator key is passed only when the navigator's current item differs from the item
    // being listed.
    if (!treeKey.empty() && treeKey != m_selectedKey)
        options.NavigatorKey = treeKey;
    const ContentView view = corvex::RefreshContentView(*Network, m_selectedKey, rebuildColumns, options);
    applyContentView(view);
    if (view.RecordsRepaired)
        SetModified(true);
}

void TfrmMain::applyContentView(const ContentView& view)
{
    {
        // Signals are blocked so clearing the rows does not run ListViewChange.
        const QSignalBlocker quiet(ListView);
        ListView->setUpdatesEnabled(false);
        ListView->clear();
        if (view.Columns) {
            QStringList captions;
            for (const ContentColumn& column : *view.Columns)
                captions.append(storedToQString(column.Caption));
            // An empty column set still leaves one uncaptioned column, as the list always has at
            // least one.
            if (captions.isEmpty())
                captions.append(QString());
            ListView->setColumnCount(static_cast<int>(captions.size()));
            ListView->setHeaderLabels(captions);
            for (std::size_t i = 0; i < view.Columns->size(); ++i)
                ListView->setColumnWidth(static_cast<int>(i), (*view.Columns)[i].Width);
        }
        // Columns not replaced keep what the list already had.
        const int columns = ListView->columnCount();
        // The large-icon style has no pictures of its own.
        const bool pictures = m_viewStyle != TViewStyle::vsIcon;
        QList<QTreeWidgetItem*> rows;
        rows.reserve(static_cast<qsizetype>(view.Rows.size()));
        for (const ContentRow& row : view.Rows) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, storedToQString(row.Caption));
            // Cells beyond the columns are dropped: with 3 columns, cells 0 and 1 go to columns 1
            // and 2 and cell 2 is not shown.
            for (std::size_t i = 0; i < row.Cells.size() && static_cast<int>(i) + 1 < columns; ++i)
                item->setText(static_cast<int>(i) + 1, storedToQString(row.Cells[i]));
            if (pictures && row.ImageIndex >= 0)
                item->setIcon(0, m_images.image(row.ImageIndex));
            // Keyless rows get no key data, and keyOf gives an empty string for them.
            if (!row.Key.empty())
                item->setData(0, ItemKeyRole, storedToQString(row.Key));
            rows.append(item);
        }
        ListView->addTopLevelItems(rows);
        ListView->setUpdatesEnabled(true);
    }
    // The gauges are placed after the rows are in, as they take the rows' rectangles.
    placeGauges(view.Bars);
}

void TfrmMain::placeGauges(const std::vector<UsageBar>& bars)
{
    // All gauges are hidden first, so bars of the previous list do not remain.
    for (QProgressBar* gauge : Gauges)
        gauge->hide();
    const int last = ListView->columnCount() - 1;
    if (last < 0)
        return;
    for (const UsageBar& bar : bars) {
        // A position outside the gauges, or a row key not in the list, places nothing.
        if (bar.Position < 0 || bar.Position >= GaugeCount)
            continue;
        QTreeWidgetItem* row = nullptr;
        const QString key = storedToQString(bar.RowKey);
        for (int i = 0; i < ListView->topLevelItemCount() && !row; ++i)
            if (ListView->topLevelItem(i)->data(0, ItemKeyRole).toString() == key)
                row = ListView->topLevelItem(i);
        if (!row)
            continue;
        const QRect cell = ListView->visualItemRect(row);
        QProgressBar* gauge = Gauges[static_cast<std::size_t>(bar.Position)];
        // The gauge covers the row's last cell in viewport coordinates.
        gauge->setGeometry(ListView->columnViewportPosition(last), cell.top(), ListView->columnWidth(last),
                           cell.height());
        // Example: a load of 135 with Red set fills the bar and ends it in red.
        gauge->setValue(std::clamp(bar.Value, 0, 100));
        gauge->setStyleSheet(gaugeStyle(bar.Red));
        gauge->show();
    }
}

int32_t TfrmMain::selectedListRows() const
{
    return static_cast<int32_t>(ListView->selectedItems().size());
}

void TfrmMain::ListViewChange()
{
    if (m_tree.NodeCount() == 0)
        return; // the start page's rows
    // The first selected row in list order leads; the count decides whether the current item must
    // follow it.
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
        SelectItemRecord(*Network, m_selectedKey);
        UpdateCommandState();
        return;
    }
    if (selected > 1) {
        const QSignalBlocker quiet(ListView);
        // With several rows selected the current item moves to the first without changing the
        // selection; signals are blocked against a nested run.
        ListView->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    }
    const std::string key = keyOf(first);
    // A row without a key leaves the model's cursors where they were, but the commands are still
    // updated.
    if (!key.empty()) {
        SelectItemRecord(*Network, key);
        if (const std::optional<std::string> path = ShowItemPath(*Network, key))
            SetStatusPath(storedToQString(*path));
    }
    UpdateCommandState();
}

void TfrmMain::ListViewDblClick()
{
    const std::string key = SelectedListKey();
    if (key.empty())
        return;
    // A recent-file row on the start page loads its file.
    if (key.front() == RecentFileLetter) {
        mnuLoadConfigClick();
        return;
    }
    if (m_tree.NodeCount() == 0)
        return;
    const bool repeaterPanel = Network->Nodes && Network->Nodes->IsOpen() && Network->Nodes->GetProtocol() == 'L';
    if (repeaterPanel || IsListEditLetter(key.front())) {
        EditListItem();
        return;
    }
    // Other rows explore: the navigator moves to the target's item, and when that changes the
    // current item the list is filled for it.
    if (QTreeWidgetItem* target = TreeItemOfKey(ExploreTargetKey(key)))
        TreeView->setCurrentItem(target);
}

// ---- Where used ----------------------------------------------------------------------------

std::string TfrmMain::SelectedListKey() const
{
    // The first selected row in list order; none selected or a row without a key gives an empty
    // string.
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (ListView->topLevelItem(i)->isSelected())
            return keyOf(ListView->topLevelItem(i));
    return {};
}

std::string TfrmMain::SelectedTreeKey() const
{
    return keyOf(TreeView->currentItem());
}

void TfrmMain::ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines)
{
    // Shown the same way as showLines: a message, one line per entry and only OK.
    frmStrings->Clear();
    frmStrings->SetMessage(storedToQString(header));
    for (const std::string& line : lines)
        frmStrings->AddLine(storedToQString(line));
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    ShowModal(*frmStrings);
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

std::vector<std::string> TfrmMain::ControlNames() const
{
    // Names come in the map's own iteration order.
    std::vector<std::string> names;
    names.reserve(m_controls.size());
    for (const auto& [name, control] : m_controls)
        names.push_back(name);
    return names;
}

bool TfrmMain::ApplyControl(const std::string& name, std::optional<bool> enabled, std::optional<bool> visible,
                            std::optional<bool> checked, const std::optional<QString>& caption,
                            const std::optional<QString>& hint)
{
    QObject* control = FindControl(name);
    // A menu is handled through its menu action, so enabled and visible act on its entry in the
    // parent menu.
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
            // Example: "Delete|Delete selected item" gives the tip "Delete" and the status "Delete
            // selected item"; without a bar both get the whole hint.
            const qsizetype bar = hint->indexOf(QLatin1Char('|'));
            action->setToolTip(bar < 0 ? *hint : hint->left(bar));
            action->setStatusTip(bar < 0 ? *hint : hint->mid(bar + 1));
        }
        return true;
    }
    // Widgets take enabled, visible and the whole hint as tip; checked and caption are ignored for
    // them.
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        if (enabled)
            widget->setEnabled(*enabled);
        if (visible)
            widget->setVisible(*visible);
        if (hint)
            widget->setToolTip(*hint);
        return true;
    }
    // An unknown name, or a control of another kind, changes nothing and answers false.
    return false;
}

void TfrmMain::applyCommandState(const CommandState& state)
{
    // A state that does not apply changes nothing, not even the project commands below.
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
    // The target is kept across states, so a state without one leaves the last.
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
        // A state that set a command's enabled state keeps it; otherwise, with target New Device
        // and New enabled, actNewDevice is enabled and the other three disabled.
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
        QObject* disco = FindControl("cmdlstDisco");
        // The filter is run as a click or a trigger, whichever kind of control is registered under
        // that name.
        if (auto* button = qobject_cast<QAbstractButton*>(disco))
            button->click();
        else if (auto* action = qobject_cast<QAction*>(disco))
            action->trigger();
    }
    // The Explore menu's where-used item goes with the content list's.
    mnuWhereUsed->setEnabled(mnuPopListWhereUsed->isEnabled());
    // The project's own commands.
    const bool open = m_project && m_project->IsOpen();
    mnuSaveAs->setEnabled(open);
    mnuClose->setEnabled(open);
    actSave->setEnabled(open && m_project->IsModified());
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
}

void TfrmMain::UpdateCommandState()
{
    // Skipped while the application is being torn down and before the model exists.
    if (!TaskbarPresent() || !Network)
        return;
    applyCommandState(corvex::UpdateCommandState(CommandInputsFrom(*Network, treeNodeCount(), m_selectedKey,
                                                                    selectedListRows(), m_lite, ZephraMode())));
}

// ---- Keys ----------------------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only key presses in this window reach FormKeyDown; dialogs keep theirs.
        if (widget && widget->window() == this) {
            // Each key once: where it is first delivered (the focus widget, else the window),
            // not again while it travels up to the parents.
            QWidget* focus = focusWidget();
            if (widget == (focus ? focus : this)) {
                const auto* key = static_cast<QKeyEvent*>(event);
                bool handled = false;
                // Keys with Ctrl, Alt or Meta are left to the shortcuts; unmodified and Shift keys
                // go to FormKeyDown.
                if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                    RunGuarded("TfrmMain::FormKeyDown", [&] { handled = FormKeyDown(key->key(), widget); });
                // A handled key is swallowed; any other goes on as usual.
                if (handled)
                    return true;
            }
        }
    } else if (event->type() == QEvent::MouseMove && ListView &&
               (watched == ListView->viewport() ||
                std::find(Gauges.begin(), Gauges.end(), watched) != Gauges.end())) {
        // Mouse moves over the list or a gauge keep the gauges in line with the columns.
        RunGuarded("TfrmMain::ListViewMouseMove", [this] { ListViewMouseMove(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::FormKeyDown(int key, QWidget* focus)
{
    // True when the focus is the control or inside it.
    auto within = [focus](QWidget* control) { return focus && (focus == control || control->isAncestorOf(focus)); };
    const bool inNotes = within(txtnotes);
    const bool inPalette = within(lstPalette);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // In the notes Enter stays a line break.
        if (inNotes)
            return false;
        bool ran = false;
        // Enter edits the selected item, except in the palette, where it adds the palette item;
        // there the key is consumed even when adding is disabled.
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
        // Insert runs New Device only while that command is enabled.
        if (!actNewDevice->isEnabled())
            return false;
        actNewDevice->trigger();
        return true;
    case Qt::Key_Delete:
        // Delete stays with the notes editor, and is passed on when deleting is disabled.
        if (inNotes || !actDelete->isEnabled())
            return false;
        actDelete->trigger();
        return true;
    default:
        return false;
    }
}

// ---- Window events -------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunGuarded("TfrmMain::FormResize", [this] { FormResize(); });
}

void TfrmMain::FormResize()
{
    // The palette is laid out again only while the bottom bar is unfolded.
    if (pnlmainaddbartop->text() != AddBarFoldedTitle)
        lstPalette->doItemsLayout();
    if (frmTaskPane) {
        TaskPanePlace place;
        place.Left = frmTaskPane->x();
        place.Top = frmTaskPane->y();
        place.Width = frmTaskPane->width();
        place.Height = frmTaskPane->height();
        // The task pane's place is kept inside the resized window by the rules of
        // KeepTaskPaneInWindow.
        place.BevelWidth = frmTaskPaneTopBevel ? frmTaskPaneTopBevel->width() : frmTaskPane->width();
        place.RightEdgeMark = TaskPaneRightEdgeMark;
        const TaskPanePlace kept = KeepTaskPaneInWindow(place, width(), height());
        frmTaskPane->move(kept.Left, kept.Top);
    }
    // Gauges follow the new column positions.
    ListViewMouseMove();
}

void TfrmMain::FormActivate()
{
    // Each activation clears the new-project flag set by MarkNewProjectCreated.
    m_newProjectCreated = false;
    // Without a project the task pane offers its File, New, Options and Tools sections; the
    // pane comes with the task-pane commands.
}

void TfrmMain::SplitterMoved()
{
    if (pnlmainaddbartop->text() != AddBarFoldedTitle)
        lstPalette->doItemsLayout();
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
    // Without exactly four columns the gauges are left where they are.
    if (!span)
        return;
    // The header offset is the horizontal scroll: with the span at 240 and the list scrolled by
    // 50, the gauges move to x 190. Top and height stay as placeGauges set them.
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
    // The navigator's width is the first splitter size; before layout there may be none, and 0 is
    // answered.
    return sizes.isEmpty() ? 0 : sizes.front();
}

void TfrmMain::SetNavigatorWidth(int width)
{
    const QList<int> sizes = splNavigator->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // Before layout the sizes may add up to 0; the window width is used then. Example: a total of
    // 1000 and width 250 give sizes 250 and 750; the right size never drops below 0.
    if (total <= 0)
        total = this->width();
    splNavigator->setSizes({width, std::max(0, total - width)});
}

// ---- View ----------------------------------------------------------------------------------

void TfrmMain::mnuViewClick()
{
    // Checks are resynced with the real state each time the menu opens.
    mnuShowToolBar->setChecked(!tlbMain->isHidden());
    mnuShowGridLines->setChecked(GridLines());
    mnuShowStatusBar->setChecked(!statusBar()->isHidden());
    mnuShowLoopNavigator->setChecked(!pnlNavigator->isHidden());
    mnuShowLongDeviceNames->setChecked(!m_settings.ShortDevName);
    mnuShowNotesToolbar->setChecked(!tlbnotes->isHidden());
    mnuTaskPane->setChecked(frmTaskPane ? !frmTaskPane->isHidden() : m_settings.TaskPaneVis);
    // Expand and contract appear only while the tree is visible in the window.
    const bool tree = TreeView->isVisibleTo(this);
    actFullExpand->setVisible(tree);
    actFullContract->setVisible(tree);
}

void TfrmMain::setViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    // The menu check follows the style even when the style was set from code.
    QAction* item = style == TViewStyle::vsReport      ? mnuViewDetail
                    : style == TViewStyle::vsIcon      ? mnuLargeIcons
                    : style == TViewStyle::vsSmallIcon ? mnuViewSmallicons
                                                       : mnuViewListicons;
    item->setChecked(true);
    if (style == TViewStyle::vsReport) {
        stkContent->setCurrentWidget(ListView);
    } else {
        // Large icons use icon mode at 32 pixels; small icons and list use list mode at 16, small
        // icons flowing left to right and list top to bottom.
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
    // The rows are rebuilt because pictures and large-icon indexes depend on the style; the
    // columns stay.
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
    // The viewport is repainted so the delegate's new setting shows at once.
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
    // Shown again while narrower than the minimum, the navigator is widened to it.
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
    int position = -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it, ++index)
        if (*it == selected)
            position = index;
    RebuildNavigator();
    if (position < 0)
        return;
    index = 0;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it, ++index)
        if (index == position) {
            TreeView->setCurrentItem(*it);
            break;
        }
}

void TfrmMain::mnuShowNotesToolbarClick()
{
    const bool shown = mnuShowNotesToolbar->isChecked();
    tlbnotes->setVisible(shown);
    m_settings.NotesBar = shown;
    // The Notes page is brought forward so the change is seen.
    pgcMain->setCurrentWidget(tabNotes);
}

void TfrmMain::chkFontBoldClick()
{
    m_settings.BoldFonts = chkFontBold->isChecked();
    ApplyBoldFonts(m_settings.BoldFonts);
}

void TfrmMain::ApplyBoldFonts(bool bold)
{
    // The four item views take the bold setting; the check is set too for calls from FormShow.
    for (QWidget* list : std::initializer_list<QWidget*>{TreeView, ListView, lvwIcons, lstPalette}) {
        QFont font = list->font();
        font.setBold(bold);
        list->setFont(font);
    }
    chkFontBold->setChecked(bold);
}

// ---- Explore -------------------------------------------------------------------------------

void TfrmMain::mnuUpClick()
{
    if (TreeView->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* selected = TreeView->currentItem();
    // A top-level item has no parent, so it stays selected.
    if (selected && selected->parent())
        TreeView->setCurrentItem(selected->parent());
}

void TfrmMain::actFullExpandExecute()
{
    // expandRecursively opens the selected item and everything below it.
    if (QTreeWidgetItem* selected = TreeView->currentItem())
        TreeView->expandRecursively(TreeView->indexFromItem(selected));
}

void TfrmMain::actFullContractExecute()
{
    QTreeWidgetItem* selected = TreeView->currentItem();
    if (!selected)
        return;
    // The selected item and every item below it are collapsed, walking the subtree with a stack.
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
    // The first of the selected items leads; a row without a key explores nothing.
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
    if (ShowModal(*frmOptions) != QDialog::Accepted)
        return;
    // Only an accepted dialog changes the settings; the project's default folder and the save
    // timer then follow them.
    frmOptions->ApplyTo(m_settings);
    m_project->SetDefaultFolder(m_settings.DefFolder);
    ApplyAutoSaveInterval();
}

void TfrmMain::mnuAboutClick()
{
    QApplication::beep();
    QApplication::beep();
    ShowModal(*frmAboutBox);
}

void TfrmMain::mnuWhatsNewClick()
{
    // The What's New flag goes into the window and comes back as it was left there.
    frmWhatNew->WhatsNew = m_settings.WhatsNew;
    ShowModal(*frmWhatNew);
    m_settings.WhatsNew = frmWhatNew->WhatsNew;
}

// ---- ProjectView -----------------------------------------------------------------------

void TfrmMain::showLoading(const QString& title, const QString& detail)
{
    frmLoad->ShowStep(title, detail);
}

void TfrmMain::hideLoading()
{
    frmLoad->hide();
}

void TfrmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TfrmMain::modifiedChanged(bool modified)
{
    // Save follows the modified flag directly here; applyCommandState also requires an open
    // project.
    actSave->setEnabled(modified);
    // Panel 2 shows "Auto ON" only while the save timer runs with a nonzero interval.
    StatusPanels[2]->setText(ModifiedStatusText(modified, tmrSave->interval() > 0 && tmrSave->isActive()));
}

void TfrmMain::clearProjectView()
{
    // Columns, gauges and the save timer are left as they are.
    m_tree.Clear();
    m_selectedKey = NoSelectionKey;
    m_selectedRecord = 0;
    m_selKind = {};
    ListView->clear();
    lstPalette->clear();
    txtnotes->clear();
}

void TfrmMain::projectShown(bool newProject)
{
    (void)newProject;
    // The start page's column goes; the item's columns come with its rows.
    if (ListView->columnCount() <= 1)
        ListView->setHeaderLabels({QString()});
    UpdateCommandState();
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
    // The notes editor is usable once a project is shown.
    txtnotes->setEnabled(true);
}

void TfrmMain::projectClosed()
{
    // Gauges are hidden first; the rows they covered are cleared next.
    for (QProgressBar* gauge : Gauges)
        gauge->hide();
    m_tree.Clear();
    ListView->clear();
    // No columns at all, so startPageShown stays false until ShowStartPage sets its one column.
    ListView->setColumnCount(0);
    mnuAddtoCEInput->clear();
    mnuAddtoCEOutput->clear();
    txtnotes->clear();
    txtnotes->setEnabled(false);
    m_selectedKey = NoSelectionKey;
    m_selectedRecord = 0;
    m_selKind = {};
    m_newTarget = NewTarget::None;
    m_selectedPanel = 0;
    tmrSave->stop();
    // Interval 0 with the timer stopped makes the status text plain "Saved".
    tmrSave->setInterval(0);
    // Panels 1 and on are cleared; panel 0 keeps the hint.
    for (int i = 1; i < StatusPanelCount; ++i)
        StatusPanels[i]->clear();
}

} // namespace corvex
