#include "app/shell/QrMain.h"
#include "app/shell/ContentListRows.h"
#include "app/editing/EditCommands.h"

#include "app/items/AddItems.h"
#include "model/ProjectSettings.h"
#include "model/ItemKinds.h"
#include "app/notes/NotesPage.h"
#include "app/project/ProgramStart.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrMainInternal.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "editors/NodeRules.h"
#include "editors/QrDevice.h"
#include "editors/QrIOMod.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/ChosenFile.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "reports/QrPrint.h"
#include "widgets/AccessibilityHold.h"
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
#include "widgets/WindowPlacement.h"
#include "widgets/ReadableIcons.h"
#include "widgets/StandardIcons.h"

#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

namespace corvex {

namespace {

// The palette is filled again, with no entry current, for each item chosen in the navigator;
// the focus coming in makes its first entry current, and the view told that entry's focus
// before the list's own focus was told: a reader said nothing until the next key. The entry's
// word is held while the focus comes in: the reader hears the list and then its entry.
class PaletteList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const FocusUpdateHold hold(*this);
        QListWidget::focusInEvent(event);
    }
};

} // namespace

using namespace mainwindow;

TfrmMain::TfrmMain(const MainWindowSetup& setup, QWidget* parent)
    : QMainWindow(parent), m_setup(setup), m_units(std::make_unique<CommandUnits>())
{
    RunGuarded("TfrmMain::FormCreate", [this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    disconnect(m_focusFollow);
    // A window destroyed without closing still leaves no working folder behind.
    if (m_project && !m_closed)
        m_project->CloseProject();
    // The navigator and the where-used command refer to the network: they go first.
    m_tree.SetObserver(nullptr);
    m_listOptions = {};
    if (m_units->editing)
        m_units->editing->DetachDeviceEditor();
    m_whereUsed.reset();
    m_navigator.reset();
    if (Network)
        Network->SetHost(nullptr);
}

// ---- Life cycle ------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    setWindowTitle(storedToQString(ProductTitle()));
    Network = std::make_unique<TNetwork>();
    Network->SetHost(this);
    m_store = std::make_unique<SettingsStore>(m_setup.SettingsFile);
    m_folders = std::make_unique<WorkFolders>(m_setup.WorkFoldersParent);
    m_projectView = MakeProjectView(*this);
    m_project = std::make_unique<ProjectFiles>(*Network, *m_store, *m_folders, *m_projectView);
    m_navigator = std::make_unique<Navigator>(*Network, m_tree);
    m_whereUsedWindow = MakeWhereUsedWindow(*this);
    m_whereUsed = std::make_unique<WhereUsedCommand>(*Network, *m_whereUsedWindow);
    // The content list's where-used rows come from the same command, silently.
    m_listOptions.WhereUsed = m_whereUsed->ListSearch();
    buildUi();
    m_treeView = std::make_unique<NavigatorTreeView>(*TreeView, m_tree, m_images, [this] {
        QTimer::singleShot(0, this,
                           Guarded("TfrmMain::TreeViewChange", [this] { TreeViewChange(TreeView->currentItem()); }));
    });
    m_tree.SetObserver(m_treeView.get());
    m_listRows = std::make_unique<ContentListRows>(*ListView, Gauges, m_images);
    m_selectedKey = NoSelectionKey;
    m_selectedPanel = 0;
    UpdateCommandState();
    lblNavigator->setText(QStringLiteral("Navigator"));

    readSettings();

    m_newProjectCreated = false;
    std::string error;
    if (!PrepareTemporaryProgramFolder(*m_folders, error))
        qWarning("Corvex: %s", error.c_str());
    // The window sees its keys before its controls.
    qApp->installEventFilter(this);
    // The application's filters run last installed first: the wait guard goes after the
    // window's own, so a key that the window would turn into a command (Return, Delete, F2)
    // is refused during a wait before the window sees it.
    installWaitGuard();
}

void TfrmMain::readSettings()
{
    m_settings = m_store->read();
    // The project is handed what the settings decide of it once, at the start: a new memory
    // size from the options waits for the next start (it is written back from here, held to
    // its range so that a damaged stored value cannot reach the capacity rules).
    m_settings.MemSize = std::clamp(m_settings.MemSize, 0, 2);
    ProjectSettings project = Network->Settings();
    project.MemorySize = m_settings.MemSize;
    project.DefaultCodes.Level2 = m_settings.AccessCodeLevel2;
    project.DefaultCodes.Level3 = m_settings.AccessCodeLevel3;
    project.DefaultCodes.SinglePanelLevel3 = m_settings.AccessCodeSinglePanelLevel3;
    Network->UseSettings(project);

    m_maximiseAtShow = m_settings.maximised();
    if (!m_settings.maximised() && !m_store->hasWindowBounds()) {
        // First start: a designed size that suits the screen, centred.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(FirstStartWindowRect(screen->availableGeometry()));
    } else if (!m_settings.maximised()) {
        const int width = m_settings.frmWidth > 0 ? m_settings.frmWidth : ProgramSettings::DesignedWidth;
        const int height = m_settings.frmHeight > 0 ? m_settings.frmHeight : ProgramSettings::DesignedHeight;
        // The stored place is the frame's, the size the window's inside it (as they are written
        // at close). Bounds written on a wider screen, or at a smaller scale, are fitted to the
        // screen.
        resize(width, height);
        if (m_settings.frmTop >= 0 && m_settings.frmLeft >= 0)
            move(m_settings.frmLeft, m_settings.frmTop);
        KeepWithinScreen(*this);
    }
    tlbMain->setVisible(m_settings.ShowToolBar);
    statusBar()->setVisible(m_settings.ShowStatusBar);
    pnlNavigator->setVisible(m_settings.ShowNavigator);
    mnuShowToolBar->setChecked(m_settings.ShowToolBar);
    mnuShowStatusBar->setChecked(m_settings.ShowStatusBar);
    mnuShowLoopNavigator->setChecked(m_settings.ShowNavigator);
    setGridLines(m_settings.ShowGridlines);
    m_units->notes->ShowToolbar(m_settings.NotesBar);
    mnuShowNotesToolbar->setChecked(m_settings.NotesBar);
    mnuShowLongDeviceNames->setChecked(!m_settings.ShortDevName);
    SetNavigatorWidth(m_settings.ShortDevName ? NavigatorShortNamesWidth : NavigatorLongNamesWidth);
    chkFontBold->setChecked(m_settings.BoldFonts);
    mnuTaskPane->setChecked(m_settings.TaskPaneVis);
    m_settings.DefFolder = ExistingFolderOrPersonal(m_settings.DefFolder);
    m_project->SetDefaultFolder(m_settings.DefFolder);
}

// ---- Building the window -----------------------------------------------------------------

QAction* TfrmMain::addControl(QAction* action, const char* name)
{
    action->setObjectName(QString::fromLatin1(name));
    m_controls[name] = action;
    return action;
}

QMenu* TfrmMain::addControl(QMenu* menu, const char* name)
{
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    m_controls[name] = menu;
    return menu;
}

QAction* TfrmMain::menuItem(QMenu* menu, const char* name, const QString& caption, QAction* runs, bool followsText)
{
    QAction* item = addControl(menu->addAction(caption), name);
    if (runs)
        linkToAction(item, runs, followsText);
    return item;
}

void TfrmMain::buildUi()
{
    resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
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
    actNewItem->setIcon(StandardIcon(*look, QStyle::SP_FileIcon));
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
    actDelete = action("actDelete", QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_X));
    actWhereUsed = action("actWhereUsed", QStringLiteral("Where Used"), QKeySequence(Qt::CTRL | Qt::Key_W));
    actWhereUsed->setToolTip(QStringLiteral("Where Used"));
    actWhereUsed->setStatusTip(QStringLiteral("Show where used"));
    actFullExpand = action("actFullExpand", QStringLiteral("Full Expand"));
    actFullContract = action("actFullContract", QStringLiteral("Full Contract"));
    actHelp = action("actHelp", QStringLiteral("Corvex Help"), QKeySequence(Qt::Key_F1));
    actUpdate = action("actUpdate", QStringLiteral("Check for updates..."));

    buildMenus();
    buildToolBar();
    buildWorkArea();

    // Status bar: hint, item path, modified state and two more panels.
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusPanels[i]->setMinimumWidth(StatusPanelWidths[i]);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar()->addWidget(StatusPanels[i], i == StatusPanelCount - 1 ? 1 : 0);
    }
    // Each panel keeps its own framed room. The modified state always has room for its
    // longest text, which the path panel gives up; a long path is cut at its panel's edge
    // instead of pushing into the next one.
    const int modifiedWidth =
        std::max(StatusPanelWidths[2], StatusPanels[2]->fontMetrics().horizontalAdvance(ModifiedStatusText(false, true)) + 12);
    StatusPanels[2]->setMinimumWidth(modifiedWidth);
    StatusPanels[1]->setFixedWidth(std::max(StatusPanelWidths[1] - (modifiedWidth - StatusPanelWidths[2]), 100));

    tmrSave = new QTimer(this);

    frmLoad = new TfrmLoad(this);
    frmProgress = new TfrmProgress(this);
    frmStrings = new TfrmStrings(this);
    frmDevice.SetMaker([this] {
        auto* dialog = new TfrmDevice(this);
        dialog->SetBoldFonts(chkFontBold->isChecked());
        return dialog;
    });
    frmSelNode.SetMaker([this] { return new TfrmSelNode(this); });
    frmPrint.SetMaker([this] {
        auto* report = new TfrmPrint(this);
        report->SetLiteSource([this] { return Network->LiteProject(); });
        report->SetReportFolder(m_folders->root() + "/Report");
        connectReportHelp(*report);
        return report;
    });
    frmInfo.SetMaker([this] { return new TfrmInfo(this); });
    frmWhatNew.SetMaker([this] { return new TfrmWhatNew(this); });
    frmSearch = new TfrmSearch(this);
    frmNew = new TfrmNew(this);
    frmInfoTip = new TfrmInfoTip(frmNew);
    frmOptions.SetMaker([this] { return new TfrmOptions(this); });
    frmAboutBox.SetMaker([this] {
        auto* about = new TfrmAboutBox(this);
        about->OpenAddress = [this](const QString& address) { OpenWithShell(address, QString(), 1, QString()); };
        return about;
    });
    frmIOModule.SetMaker([this] { return new TfrmIOModule(this); });
    Editing().CreateEditorWindows();
    CreateConnectionWindows();
    frmNew->SetHost(this);
    frmNew->SetSearchWindow(frmSearch);
    frmNew->SetInfoTip(frmInfoTip);
    frmSearch->SetStartDialog(frmNew);
    frmInfoTip->SetHost(this);

    connectHandlers();
    buildPalette();
    explainGreyedItemsAndButtons();
}

void TfrmMain::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildExploreMenu();
    buildViewMenu();
    buildToolsMenu();
    buildHelpMenu();
}

// File.
void TfrmMain::buildFileMenu()
{
    mnuFile = addControl(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuNew = addControl(mnuFile->addMenu(QStringLiteral("New")), "mnuNew");
    mnuNewConfig = menuItem(mnuNew, "mnuNewConfig", QStringLiteral("Config..."));
    mnuNewPanel = menuItem(mnuNew, "mnuNewPanel", QStringLiteral("New Panel..."), actNewPanel);
    mnuNewDevice = menuItem(mnuNew, "mnuNewDevice", QStringLiteral("New Device..."), actNewDevice);
    mnuNewIOModule = menuItem(mnuNew, "mnuNewIOModule", QStringLiteral("New I/O Module..."), actNewIOModule);
    mnuNewCE = menuItem(mnuNew, "mnuNewCE", QStringLiteral("New Cause and Effect..."), actNewCE);
    for (QAction* hidden : {mnuNewPanel, mnuNewDevice, mnuNewIOModule, mnuNewCE})
        hidden->setVisible(false);
    New2 = menuItem(mnuNew, "New2", QStringLiteral("New..."), actNewItem, true);
    mnuReopen = addControl(mnuFile->addMenu(QStringLiteral("Reopen...")), "mnuReopen");
    mnuFile->addSeparator();
    munSave = menuItem(mnuFile, "munSave", QStringLiteral("Save"), actSave, true);
    mnuSaveAs = menuItem(mnuFile, "mnuSaveAs", QStringLiteral("Save As..."));
    mnuClose = menuItem(mnuFile, "mnuClose", QStringLiteral("Close Current Project"));
    mnuFile->addSeparator();
    mnuOpen = menuItem(mnuFile, "mnuOpen", QStringLiteral("Open Network Project..."));
    mnuSearchforFiles = menuItem(mnuFile, "mnuSearchforFiles", QStringLiteral("Search for Files..."));
    mnuFile->addSeparator();
    mnuCreateEmulator = menuItem(mnuFile, "mnuCreateEmulator", QStringLiteral("Create Loop Emulator File..."));
    mnuCreateEmulator->setEnabled(false);
    mnuCreateLoopCalculation =
        menuItem(mnuFile, "mnuCreateLoopCalculation", QStringLiteral("Create Loop Calculation File..."));
    mnuCreateLoopCalculation->setVisible(false);
    mnuExportCEX = addControl(mnuFile->addMenu(QStringLiteral("Export Corvex Config...")), "mnuExportCEX");
    mnuKAVIRVersion1 = menuItem(mnuExportCEX, "mnuKAVIRVersion1", QStringLiteral("KAVIR (Version 1 Only)"));
    mnuKAVIRVersion2 = menuItem(mnuExportCEX, "mnuKAVIRVersion2", QStringLiteral("KAVIR"));
    mnuKavirControl = menuItem(mnuExportCEX, "mnuKavirControl", QStringLiteral("KAVIR (with panel control)"));
    mnuFile->addSeparator();
    mnuPCConnect = menuItem(mnuFile, "mnuPCConnect", QStringLiteral("P.C. Connect..."), actPCConnect);
    // The dial-up connection, which otherwise only the tool bar's Dial button (no Tab stop) and
    // the start page start: a keyboard user reaches it here (it follows that button).
    menuItem(mnuFile, "mnuDialUp", QStringLiteral("Dial-Up Connect..."));
    mnuPrint = menuItem(mnuFile, "mnuPrint", QStringLiteral("Print/Pre View Panel"), actPrint);
    mnuupgrade = menuItem(mnuFile, "mnuupgrade", QStringLiteral("Upgrade Network Code Version..."));
    mnuupgrade->setVisible(false);
    mnuFile->addSeparator();
    mnuOptions = menuItem(mnuFile, "mnuOptions", QStringLiteral("Options..."));
    mnuFile->addSeparator();
    // Exit keeps the "x" every desktop program gives it; the other items take free letters.
    mnuExit = menuItem(mnuFile, "mnuExit", QStringLiteral("E&xit"));
}

// Edit.
void TfrmMain::buildEditMenu()
{
    mnuEdit = addControl(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuEditSettings = menuItem(mnuEdit, "mnuEditSettings", actEdit->text(), actEdit, true);
    mnuEdit->addAction(actChangeDevType);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actQuickConfig);
    mnuZoneManager = menuItem(mnuEdit, "mnuZoneManager", QStringLiteral("Zone Manager..."));
    mnuSens = menuItem(mnuEdit, "mnuSens", QStringLiteral("Sensitivity Manager..."));
    // The tool bar is no stop of the keyboard's: the Loop Manager, a button only, is an item
    // here too, run and enabled by its button.
    mnuLoopManager = menuItem(mnuEdit, "mnuLoopManager", QStringLiteral("Loop Manager..."));
    mnuEdit->addSeparator();
    mnuActionMessage = menuItem(mnuEdit, "mnuActionMessage", QStringLiteral("Action Messages..."));
    mnuCESummary = menuItem(mnuEdit, "mnuCESummary", QStringLiteral("Cause and Effect Summary..."));
    mnuEdit->addSeparator();
    mnuSiteDetails = menuItem(mnuEdit, "mnuSiteDetails", QStringLiteral("Site Details..."));
    mnuEdit->addSeparator();
    mnuEdit->addAction(actDelete);
    mnuUpdateImageList = menuItem(mnuEdit, "mnuUpdateImageList", QStringLiteral("Update Icon Image List..."));
    mnuUpdateImageList->setVisible(false);
}

// Explore.
void TfrmMain::buildExploreMenu()
{
    mnuExploreTop = addControl(menuBar()->addMenu(QStringLiteral("E&xplore")), "mnuExploreTop");
    mnuUp = menuItem(mnuExploreTop, "mnuUp", QStringLiteral("Explore Up"));
    mnuUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuExploreTop->addAction(actFullExpand);
    mnuExploreTop->addAction(actFullContract);
    mnuExploreTop->addSeparator();
    mnuWhereUsed = menuItem(mnuExploreTop, "mnuWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
}

// View.
void TfrmMain::buildViewMenu()
{
    mnuView = addControl(menuBar()->addMenu(QStringLiteral("&View")), "mnuView");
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
    mnuLargeIcons->setVisible(false);
    mnuViewSmallicons->setVisible(false);
    mnuView->addSeparator();
    auto check = [this](const char* name, const QString& caption) {
        QAction* item = menuItem(mnuView, name, caption);
        item->setCheckable(true);
        return item;
    };
    mnuTaskPane = check("mnuTaskPane", QStringLiteral("Show Task Pane"));
    mnuTaskPane->setChecked(true);
    mnuShowLongDeviceNames = check("mnuShowLongDeviceNames", QStringLiteral("Show Long Device Names"));
    mnuShowNotesToolbar = check("mnuShowNotesToolbar", QStringLiteral("Show Notes Toolbar"));
    mnuView->addSeparator();
    mnuShowLoopNavigator = check("mnuShowLoopNavigator", QStringLiteral("Show Loop Navigator"));
    mnuShowLoopNavigator->setVisible(false);
    mnuShowToolBar = check("mnuShowToolBar", QStringLiteral("Show Tool Bar"));
    mnuShowGridLines = check("mnuShowGridLines", QStringLiteral("Show Grid Lines"));
    mnuShowStatusBar = check("mnuShowStatusBar", QStringLiteral("Show Status Bar"));
    mnuView->addSeparator();
    chkFontBold = check("chkFontBold", QStringLiteral("Bold Fonts"));
}

// Tools.
void TfrmMain::buildToolsMenu()
{
    mnuTools = addControl(menuBar()->addMenu(QStringLiteral("&Tools")), "mnuTools");
    mnuCheckUpdates = menuItem(mnuTools, "mnuCheckUpdates", QStringLiteral("Check for updates..."), actUpdate);
    mnuCheckUpdates->setVisible(false);
    mnuFlash = menuItem(mnuTools, "mnuFlash", QStringLiteral("Flash..."));
    mnuGetLoopFromPanel = menuItem(mnuTools, "mnuGetLoopFromPanel", QStringLiteral("Get Loop From Panel"));
    mnuSubmitCommentBugReport =
        menuItem(mnuTools, "mnuSubmitCommentBugReport", QStringLiteral("Submit Bug/Comment Report"));
}

// Help.
void TfrmMain::buildHelpMenu()
{
    mnuHelp = addControl(menuBar()->addMenu(QStringLiteral("&Help")), "mnuHelp");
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
    m_controls["tlbMain"] = tlbMain;
    // The cool bar along the top holds only the main tool bar; dragged off it floats.
    tlbMain->setAllowedAreas(Qt::TopToolBarArea);
    tlbMain->setFloatable(true);
    tlbMain->setMovable(true);
    tlbMain->setMinimumHeight(ToolBarHeight);
    tlbMain->setIconSize(QSize(18, 18));
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont buttonFont = tlbMain->font();
    buttonFont.setPointSizeF(buttonFont.pointSizeF() * 0.85);
    tlbMain->setFont(buttonFont);
    tlbMain->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
    addToolBar(Qt::TopToolBarArea, tlbMain);

    const QStyle* look = style();
    // caption: shown under the picture; empty: a picture only, with the hint as its tip.
    auto button = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon,
                         QAction* runs) {
        auto* item = new QAction(icon, caption.isEmpty() ? hint : caption, tlbMain);
        item->setToolTip(hint);
        item->setStatusTip(hint);
        tlbMain->addAction(item);
        if (caption.isEmpty())
            if (auto* widget = qobject_cast<QToolButton*>(tlbMain->widgetForAction(item)))
                widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (runs)
            linkToAction(item, runs, false);
        return addControl(item, name);
    };
    cmdNew = button("cmdNew", QStringLiteral("New"), QStringLiteral("New"), StandardIcon(*look, QStyle::SP_FileIcon), actNewItem);
    cmdSave = button("cmdSave", QString(), QStringLiteral("Save the current project"),
                     StandardIcon(*look, QStyle::SP_DialogSaveButton), actSave);
    tlbMain->addSeparator();
    cmdEdit = button("cmdEdit", QStringLiteral("Edit"), QStringLiteral("Edit Settings"),
                     StandardIcon(*look, QStyle::SP_FileDialogDetailedView), actEdit);
    cmdChange = button("cmdChange", QStringLiteral("Change"), QStringLiteral("Change Device Type"),
                       StandardIcon(*look, QStyle::SP_BrowserReload), actChangeDevType);
    // The style's own bin is a light grey box with faint shading: made readable on a light bar
    // it became one black square. The desktop's delete picture, or else the red cross.
    cmdDelete = button("cmdDelete", QString(), QStringLiteral("Delete selected item"),
                       QIcon::fromTheme(QStringLiteral("edit-delete"), StandardIcon(*look, QStyle::SP_DialogCancelButton)),
                       actDelete);
    tlbMain->addSeparator();
    tlbAction = button("tlbAction", QStringLiteral("Action"), QStringLiteral("Action Messages"),
                       StandardIcon(*look, QStyle::SP_MessageBoxWarning), nullptr);
    connect(tlbAction, &QAction::triggered, mnuActionMessage,
            Guarded("TfrmMain::tlbActionClick", [this] { mnuActionMessage->trigger(); }));
    cmdQConfig = button("cmdQConfig", QStringLiteral("Q Config"), QStringLiteral("Quick Config"),
                        StandardIcon(*look, QStyle::SP_FileDialogListView), actQuickConfig);
    cmdZones = button("cmdZones", QStringLiteral("Zone Mgr"), QStringLiteral("Zone Manager"),
                      StandardIcon(*look, QStyle::SP_DirIcon), nullptr);
    connect(cmdZones, &QAction::triggered, mnuZoneManager,
            Guarded("TfrmMain::cmdZonesClick", [this] { cmdZonesClick(); }));
    cmdSensMgr = button("cmdSensMgr", QStringLiteral("Sens Mgr"), QStringLiteral("Sensitivity Manager"),
                        StandardIcon(*look, QStyle::SP_ComputerIcon), nullptr);
    connect(cmdSensMgr, &QAction::triggered, mnuSens,
            Guarded("TfrmMain::cmdSensMgrClick", [this] { mnuSens->trigger(); }));
    cmdLoopMgr = button("cmdLoopMgr", QStringLiteral("Loop Mgr"), QStringLiteral("Loop Manager"),
                        StandardIcon(*look, QStyle::SP_DriveNetIcon), nullptr);
    linkToAction(mnuLoopManager, cmdLoopMgr, false);
    cmdPrint = button("cmdPrint", QStringLiteral("Pre View"), QStringLiteral("Print/Pre View"),
                      StandardIcon(*look, QStyle::SP_FileDialogContentsView), nullptr);
    connect(cmdPrint, &QAction::triggered, actPrint,
            Guarded("TfrmMain::cmdPrintClick", [this] { actPrint->trigger(); }));
    tlbMain->addSeparator();
    cmdConnect = button("cmdConnect", QStringLiteral("Connect"), QStringLiteral("Connect to a panel"),
                        StandardIcon(*look, QStyle::SP_DriveHDIcon), actPCConnect);
    cmdDialUp = button("cmdDialUp", QStringLiteral("Dial"), QStringLiteral("Dial-up connection"),
                       StandardIcon(*look, QStyle::SP_MediaPlay), nullptr);
    connect(cmdDialUp, &QAction::triggered, actDialUp,
            Guarded("TfrmMain::cmdDialUpClick", [this] { actDialUp->trigger(); }));
    // The File menu's dial-up item: on, off, shown and hidden with the button.
    if (auto* dialUp = qobject_cast<QAction*>(FindControl("mnuDialUp"))) {
        linkToAction(dialUp, cmdDialUp, false);
        const auto followVisible = [dialUp, button = cmdDialUp] { dialUp->setVisible(button->isVisible()); };
        connect(cmdDialUp, &QAction::changed, dialUp, followVisible);
        followVisible();
    }
    tlbMain->addSeparator();
    cmdHelp = button("cmdHelp", QString(), QStringLiteral("Display Help Contents"),
                     StandardIcon(*look, QStyle::SP_MessageBoxQuestion), actHelp);
    KeepToolBarIconsReadable(*tlbMain);
}

void TfrmMain::buildWorkArea()
{
    buildNavigatorPanel();
    buildContentList();
    buildAddBar();
    buildSplitters();
    buildListPopUps();
    buildNavigatorPopUp();
}

// Navigator on the left.
void TfrmMain::buildNavigatorPanel()
{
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
    // The navigator's title changes with the project; the tree keeps its plain name.
    TreeView->setAccessibleName(QStringLiteral("Navigator"));
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setMinimumWidth(0);
    // A deep node's caption reads whole: the tree scrolls sideways rather than cut it. The
    // column is fitted to the captions shown when they change (NavigatorTreeView::FitColumn),
    // not by the header on every layout, which measured every shown row each time.
    TreeView->header()->setStretchLastSection(false);
    auto* navigatorLayout = new QVBoxLayout(pnlNavigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->setSpacing(0);
    navigatorLayout->addWidget(lblNavigator);
    navigatorLayout->addWidget(TreeView, 1);
}

// The content list: details in a tree widget, the icon and list styles in a list view
// over the same rows and selection.
void TfrmMain::buildContentList()
{
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setAccessibleName(QStringLiteral("Contents"));
    ListView->setRootIsDecorated(false);
    // Columns keep the widths they are given; the last one is not stretched. Until an item
    // gives it columns the list has one without a caption.
    ListView->header()->setStretchLastSection(false);
    ListView->setHeaderLabels({QString()});
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->viewport()->setMouseTracking(true);
    ListView->viewport()->installEventFilter(this);
    m_gridDelegate = new GridLineDelegate(ListView);
    ListView->setItemDelegate(m_gridDelegate);
    for (QProgressBar*& gauge : Gauges) {
        gauge = new QProgressBar(ListView->viewport());
        gauge->setRange(0, 100);
        gauge->setTextVisible(false);
        gauge->setOrientation(Qt::Horizontal);
        gauge->setMouseTracking(true);
        gauge->installEventFilter(this);
        gauge->hide();
    }
    lvwIcons = new QListView(this);
    lvwIcons->setObjectName(QStringLiteral("lvwIcons"));
    lvwIcons->setModel(ListView->model());
    lvwIcons->setSelectionModel(ListView->selectionModel());
    lvwIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwIcons->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwIcons->setResizeMode(QListView::Adjust);
    lvwIcons->setWrapping(true);
    stkContent = new QStackedWidget(this);
    stkContent->addWidget(ListView);
    stkContent->addWidget(lvwIcons);
}

// The bottom bar: title strip with its fold button, and the Items, Notes and Web pages.
void TfrmMain::buildAddBar()
{
    pnlAddbar = new QWidget(this);
    pnlAddbar->setObjectName(QStringLiteral("pnlAddbar"));
    pnlmainaddbartop = new QLabel(AddBarTitle, pnlAddbar);
    pnlmainaddbartop->setObjectName(QStringLiteral("pnlmainaddbartop"));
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
    cmdAddBar->setAccessibleName(QStringLiteral("Show or Hide the Add Bar"));
    cmdAddBar->setArrowType(Qt::DownArrow);
    cmdAddBar->setAutoRaise(true);
    cmdAddBar->setIconSize(QSize(11, 11)); // the arrow and its frame within the button
    cmdAddBar->setFixedSize(21, 19);
    auto* titleStrip = new QHBoxLayout;
    titleStrip->setContentsMargins(0, 0, 0, 0);
    titleStrip->setSpacing(0);
    titleStrip->addWidget(pnlmainaddbartop, 1);
    titleStrip->addWidget(cmdAddBar);

    pgcMain = new QTabWidget(pnlAddbar);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setTabPosition(QTabWidget::West);
    lstAdd = new PaletteList(pgcMain);
    lstAdd->setObjectName(QStringLiteral("lstAdd"));
    lstAdd->setAccessibleName(QStringLiteral("Items to Add"));
    lstAdd->setViewMode(QListView::IconMode);
    lstAdd->setResizeMode(QListView::Adjust);
    lstAdd->setMovement(QListView::Static);
    lstAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    pgcMain->addTab(lstAdd, QStringLiteral("Items"));

    buildNotesPage();
    buildWebPage();

    auto* addBarLayout = new QVBoxLayout(pnlAddbar);
    addBarLayout->setContentsMargins(0, 0, 0, 0);
    addBarLayout->setSpacing(0);
    addBarLayout->addLayout(titleStrip);
    addBarLayout->addWidget(pgcMain, 1);
}

// The content list above the bottom bar, and the navigator beside both.
void TfrmMain::buildSplitters()
{
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SplitterWidth);
    Splitter1->addWidget(stkContent);
    Splitter1->addWidget(pnlAddbar);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({ProgramSettings::DesignedHeight - AddBarHeight, AddBarHeight});

    splNavigator = new QSplitter(Qt::Horizontal, this);
    splNavigator->setObjectName(QStringLiteral("splNavigator"));
    splNavigator->setHandleWidth(SplitterWidth);
    splNavigator->setChildrenCollapsible(false);
    splNavigator->addWidget(pnlNavigator);
    splNavigator->addWidget(Splitter1);
    splNavigator->setStretchFactor(0, 0);
    splNavigator->setStretchFactor(1, 1);
    splNavigator->setSizes({NavigatorShortNamesWidth, ProgramSettings::DesignedWidth - NavigatorShortNamesWidth - SplitterWidth});
    setCentralWidget(splNavigator);
}

// Pop-up menus: the start page's, the content list's and the palette's.
void TfrmMain::buildListPopUps()
{
    pmnuLoad = new QMenu(this);
    mnuLoadConfig = pmnuLoad->addAction(QStringLiteral("Load Config"));
    mnuQuickLoadConfig = pmnuLoad->addAction(QStringLiteral("Quick Load Config"));
    pmnuList = new QMenu(this);
    // It edits the row selected in the list: greyed as well where the row has no settings of its
    // own, so its state is the window's to set (applyListRowReach), not a copy of the action's.
    mnuPopEditSettings = menuItem(pmnuList, "mnuPopEditSettings", actEdit->text());
    connect(mnuPopEditSettings, &QAction::triggered, actEdit,
            Guarded("TfrmMain::mnuPopEditSettingsClick", [this] { actEdit->trigger(); }));
    showShortcutOf(mnuPopEditSettings, actEdit);
    mnuExplore = menuItem(pmnuList, "mnuExplore", QStringLiteral("Explore"));
    mnuPopListWhereUsed = menuItem(pmnuList, "mnuPopListWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
    mnuPopListWhereUsed->setToolTip(QStringLiteral("Where Used"));
    mnuPopListWhereUsed->setStatusTip(QStringLiteral("Show where used"));
    // The rules show it in a network project; it is on where New I/O Module is.
    menuItem(pmnuList, "mnuPopNewIOModule", actNewIOModule->text(), actNewIOModule, true);
}

// The navigator's pop-up menu; the submenus the command state shows per selection.
void TfrmMain::buildNavigatorPopUp()
{
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuPopTreeView = new QMenu(this);
    mnuPopTreeView->setObjectName(QStringLiteral("mnuPopTreeView"));
    mnuTreeEditSettings = menuItem(mnuPopTreeView, "mnuTreeEditSettings", actEdit->text(), actEdit, true);
    mnuTreeDelete = menuItem(mnuPopTreeView, "mnuTreeDelete", actDelete->text(), actDelete, true);
    menuItem(mnuPopTreeView, "mnuTreeNewIOModule", actNewIOModule->text(), actNewIOModule, true);
    mnuPopTreeView->addSeparator();
    mnuPanelOperations = addControl(mnuPopTreeView->addMenu(QStringLiteral("Panel Operations")), "mnuPanelOperations");
    mnuPLEFile = menuItem(mnuPanelOperations, "mnuPLEFile", QStringLiteral("Create Loop Emulator File..."));
    mnuCreateLoopCalculationFile =
        menuItem(mnuPanelOperations, "mnuCreateLoopCalculationFile", QStringLiteral("Create Loop Calculation File..."));
    mnuCreateLoopCalculationFile->setVisible(false);
    mnuDeviceOperations = addControl(mnuPopTreeView->addMenu(QStringLiteral("Device Operations")), "mnuDeviceOperations");
    mnuPopTreeWhereUsed =
        menuItem(mnuDeviceOperations, "mnuPopTreeWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
    mnuPopTreeWhereUsed->setToolTip(QStringLiteral("Where Used"));
    mnuPopTreeWhereUsed->setStatusTip(QStringLiteral("Show where used"));
    mnuAddtoCEInput = addControl(mnuDeviceOperations->addMenu(QStringLiteral("Add to a Cause as an Input")),
                                 "mnuAddtoCEInput");
    mnuAddtoCEOutput = addControl(mnuDeviceOperations->addMenu(QStringLiteral("Add to a Effect as an Output")),
                                  "mnuAddtoCEOutput");
    for (QMenu* addTo : {mnuAddtoCEInput, mnuAddtoCEOutput})
        connect(addTo, &QMenu::aboutToShow, this, Guarded("TfrmMain::mnuAddtoCEPopup", [this] { makeAddToCEMenus(); }));
    mnuPopTreeView->addSeparator();
    mnuPopTreeView->addAction(actFullExpand);
    mnuPopTreeView->addAction(actFullContract);
    mnupopAddbar = new QMenu(this);
    mnuAddtoconfig = menuItem(mnupopAddbar, "mnuAddtoconfig", QStringLiteral("Add to Config"));
}

void TfrmMain::connectHandlers()
{
    connectMenuHandlers();
    connectContentListHandlers();
    connectNavigatorHandlers();
    connectWhereUsedAndLayoutHandlers();
}

// The main menu's items.
void TfrmMain::connectMenuHandlers()
{
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(mnuNewConfig, "TfrmMain::mnuNewConfigClick", [this] { mnuNewConfigClick(); });
    on(actSave, "TfrmMain::actSaveExecute", [this] { actSaveExecute(); });
    on(mnuSaveAs, "TfrmMain::mnuSaveAsClick", [this] { mnuSaveAsClick(); });
    on(mnuClose, "TfrmMain::mnuCloseClick", [this] { mnuCloseClick(); });
    on(mnuOpen, "TfrmMain::mnuOpenClick", [this] { mnuOpenClick(); });
    on(mnuSearchforFiles, "TfrmMain::mnuSearchforFilesClick", [this] { mnuSearchforFilesClick(); });
    // The Reopen menu is read again whenever it opens, so it shows the recent list as it is.
    connect(mnuReopen, &QMenu::aboutToShow, this,
            Guarded("TfrmMain::mnuReopenShow", [this] { fillReopenMenu(ExistingRecentPaths(*m_store)); }));
    on(mnuOptions, "TfrmMain::mnuOptionsClick", [this] { mnuOptionsClick(); });
    on(mnuExit, "TfrmMain::mnuExitClick", [this] { mnuExitClick(); });
    on(mnuUpdateImageList, "TfrmMain::mnuUpdateImageListClick", [this] { mnuUpdateImageListClick(); });
    on(mnuUp, "TfrmMain::mnuUpClick", [this] { mnuUpClick(); });
    on(actEdit, "TfrmMain::actEditExecute", [this] { actEditExecute(); });
    on(mnuSiteDetails, "TfrmMain::mnuSiteDetailsClick", [this] { mnuSiteDetailsClick(); });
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
    connect(mnuView, &QMenu::aboutToShow, this, Guarded("TfrmMain::mnuViewClick", [this] { mnuViewClick(); }));
    connect(mnuExploreTop, &QMenu::aboutToShow, this, Guarded("TfrmMain::SyncFullExpand", [this] { SyncFullExpand(); }));
    buildCECommands();
}

// The start page's and the content list's pop-ups, double clicks and selection.
void TfrmMain::connectContentListHandlers()
{
    connect(mnuLoadConfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuLoadConfigClick", [this] { mnuLoadConfigClick(); }));
    connect(mnuQuickLoadConfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuQuickLoadConfigClick", [this] { mnuQuickLoadConfigClick(); }));
    auto listPopup = [this](QAbstractItemView* view) {
        return Guarded("TfrmMain::ListViewContextPopup", [this, view](const QPoint& at) {
            QMenu* menu = startPageShown() ? pmnuLoad : pmnuList;
            // The pop-up acts on the list's row, as the keys do while the list has the focus.
            view->setFocus(Qt::OtherFocusReason);
            commandFocusChanged();
            applyCommandReach();
            menu->popup(view->viewport()->mapToGlobal(at));
        });
    };
    connect(ListView, &QTreeWidget::customContextMenuRequested, this, listPopup(ListView));
    connect(lvwIcons, &QListView::customContextMenuRequested, this, listPopup(lvwIcons));
    connect(ListView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::ListViewDblClick", [this] { ListViewDblClick(); }));
    connect(lvwIcons, &QListView::doubleClicked, this,
            Guarded("TfrmMain::ListViewDblClick", [this] { ListViewDblClick(); }));
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmMain::ListViewChange", [this] { ListViewChange(); }));
    // The commands act on the list's rows while the list has the focus: their states and
    // reasons follow the focus between the list and the rest of the window.
    m_focusFollow = connect(qApp, &QApplication::focusChanged, this,
            Guarded("TfrmMain::commandFocusChanged", [this](QWidget*, QWidget* now) {
                if (now && now != menuBar() && now->window() == this)
                    m_focusBeforeMenuBar = now;
                commandFocusChanged();
            }));
}

// The navigator.
void TfrmMain::connectNavigatorHandlers()
{
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            Guarded("TfrmMain::TreeViewChange",
                    [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeViewChange(current); }));
    connect(TreeView, &QTreeWidget::itemExpanded, this, Guarded("TfrmMain::makeChildItems", [this](QTreeWidgetItem* item) {
                m_treeView->MakeChildItems(item);
                m_treeView->FitColumn();
            }));
    connect(TreeView, &QTreeWidget::itemCollapsed, this,
            Guarded("TfrmMain::fitNavigatorColumn", [this] { m_treeView->FitColumn(); }));
    connect(TreeView, &QTreeWidget::itemClicked, this, Guarded("TfrmMain::TreeViewClick", [this] { TreeViewClick(); }));
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::TreeViewDblClick", [this] { TreeViewDblClick(); }));
    connect(TreeView, &QTreeWidget::customContextMenuRequested, this,
            Guarded("TfrmMain::TreeViewContextPopup", [this](const QPoint& at) { TreeViewContextPopup(at); }));
}

// Where used: the shortcut and the three menu items always report.
void TfrmMain::connectWhereUsedAndLayoutHandlers()
{
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actWhereUsed, "TfrmMain::actWhereUsedShortcut", [this] { m_whereUsed->actWhereUsedShortcut(); });
    on(mnuWhereUsed, "TfrmMain::mnuWhereUsedClick", [this] { m_whereUsed->mnuWhereUsedClick(); });
    on(mnuPopListWhereUsed, "TfrmMain::mnuPopListWhereUsedClick", [this] { m_whereUsed->mnuPopListWhereUsedClick(); });
    on(mnuPopTreeWhereUsed, "TfrmMain::mnuPopTreeWhereUsedClick", [this] { m_whereUsed->mnuPopTreeWhereUsedClick(); });
    connect(lstAdd, &QListWidget::customContextMenuRequested, this,
            Guarded("TfrmMain::lstAddContextPopup",
                    [this](const QPoint& at) { mnupopAddbar->popup(lstAdd->viewport()->mapToGlobal(at)); }));
    connect(ListView->header(), &QHeaderView::sectionResized, this,
            Guarded("TfrmMain::ListViewMouseMove", [this] { ListViewMouseMove(); }));
    connect(splNavigator, &QSplitter::splitterMoved, this, Guarded("TfrmMain::SplitterMoved", [this] { SplitterMoved(); }));
    connect(tlbMain, &QToolBar::topLevelChanged, this, Guarded("TfrmMain::tlbMainDock", [this](bool floating) {
                if (floating)
                    tlbMainStartDock();
                else
                    clbMainDockDrop();
            }));
    connect(tmrSave, &QTimer::timeout, this, Guarded("TfrmMain::tmrSaveTimer", [this] { tmrSaveTimer(); }));
    connectExportHandlers();
    connectConnectionHandlers();
    connectDeleteHandlers();
    createBulkWindows();
    // The bottom bar.
    connect(cmdAddBar, &QToolButton::clicked, this, Guarded("TfrmMain::cmdAddBarClick", [this] { cmdAddBarClick(); }));
    connect(pgcMain, &QTabWidget::currentChanged, this, Guarded("TfrmMain::pgcMainChange", [this] { pgcMainChange(); }));
    connect(Splitter1, &QSplitter::splitterMoved, this, Guarded("TfrmMain::Splitter1Moved", [this] { Splitter1Moved(); }));
    connectHelpHandlers();
    buildTaskPane();
}

void TfrmMain::StartUp(const CommandLine& commandLine, bool dialUpOnly)
{
    ProjectSettings project = Network->Settings();
    project.DialUpOnly = dialUpOnly;
    Network->UseSettings(project);
    if (dialUpOnly) {
        RunDialUpOnly();
        return;
    }
    if (!commandLine.ProjectFile) {
        // A desktop action chosen without a file: say so, and let the start dialog ask for the
        // project. Pre View and Synchronize then follow on the project opened there, as the
        // launcher's menu asked; a new project is not the one they were meant for.
        if (const QString missing = MissingProjectText(commandLine); !missing.isEmpty())
            Prompts().message(MessageKind::Warning, missing);
        const std::optional<StartChoice> choice = startFromDialog();
        if (choice && choice->Kind == StartChoice::Action::Open && m_project->IsOpen()
            && (commandLine.Action == "P" || commandLine.Action == "S"))
            runStartAction(commandLine);
        return;
    }
    OpenProject(*commandLine.ProjectFile, true);
    ShowStartPage();
    runStartAction(commandLine);
}

void TfrmMain::runStartAction(const CommandLine& commandLine)
{
    if (commandLine.Action == "S")
        actPCConnect->trigger();
    else if (commandLine.Action == "P")
        actPrintExecute();
    else if (commandLine.Action == "A")
        SendSinglePanelAutomatically(commandLine.Third);
}

bool TfrmMain::ExitRequested() const
{
    return m_exitRequested;
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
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
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // The stored place was fitted to the screen before the frame around the window was
        // known; fitted again now that it may be.
        KeepWithinScreen(*this);
    }
    if (frmTaskPane) {
        frmTaskPane->setVisible(m_settings.TaskPaneVis);
        if (m_settings.TaskPaneVis) {
            // At the top of the work area, below the menu and the tool bars.
            const int bevel = frmTaskPaneTopBevel ? frmTaskPaneTopBevel->width() : frmTaskPane->width();
            frmTaskPane->move(width() - bevel - TaskPaneMargin, splNavigator->geometry().top() + 1);
            TaskPaneRightEdgeMark = false;
        }
    }
    ShowStartPage();
    ApplyBoldFonts(m_settings.BoldFonts);
    mnuKAVIRVersion1->setText(QStringLiteral("KAVIR (Version 1 Only)"));
    mnuKAVIRVersion2->setText(QStringLiteral("KAVIR"));
    mnuCreateEmulator->setVisible(!Network->ZephraProject());
    lstAdd->sortItems();
    mnuOnlineHelp->setVisible(false);
    mnuAboutOnlineHelp->setVisible(false);
}

bool TfrmMain::FormCloseQuery()
{
    return QuerySaveProject();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A close asked inside a long operation's wait would end the program mid-session. (While a
    // modal window runs, the windowing system itself keeps the window manager's close away.)
    if (AppPump().WaitRunning()) {
        RefuseDuringWait();
        event->ignore();
        return;
    }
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
    s.WindowState = isMaximized() ? 1 : 0;
    if (!isMaximized()) {
        // The frame's place, as the window is put back there with move(), so that it opens
        // where it was and does not creep by its title bar at each start.
        s.frmTop = pos().y();
        s.frmLeft = pos().x();
        s.frmWidth = width();
        s.frmHeight = height();
    }
    s.ShowToolBar = !tlbMain->isHidden();
    s.ShowStatusBar = !statusBar()->isHidden();
    s.ShowGridlines = GridLines();
    // The panel may be hidden for a run; the tree inside it never is, and that is written.
    s.ShowNavigator = TreeView->isVisibleTo(pnlNavigator);
    s.NotesBar = !m_units->notes->tlbnotes->isHidden();
    return s;
}

void TfrmMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_store->write(settingsToWrite());
    m_project->CloseProject();
}

void TfrmMain::mnuExitClick()
{
    close();
}

void TfrmMain::raiseFromAnotherStart()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::ShowSplash()
{
    if (!m_settings.SplashShow)
        return;
    if (!frmSplash)
        frmSplash = new TfrmSplash(this);
    frmSplash->lblEdition->hide();
    const std::string& bitmap = m_settings.SplashPath;
    const std::string& jpeg = m_settings.SplashPath2;
    if (m_settings.SplashShowCustom && (!bitmap.empty() || !jpeg.empty())) {
        if ((!bitmap.empty() && FileExistsOrNetworkPath(bitmap)) || (!jpeg.empty() && FileExistsOrNetworkPath(jpeg))) {
            const bool isJpeg = LowerFileExt(jpeg) == ".jpg";
            // A picture that cannot be decoded leaves the designed one.
            frmSplash->LoadPicture(isJpeg ? jpeg : bitmap, isJpeg);
            frmSplash->UseCustomPicture();
        } else {
            // The message names the picture that cannot be shown, and that one is forgotten: a
            // picture that is gone is "not found", one that is there but no file (a named pipe,
            // a device) says what it is.
            std::string& missing = bitmap.empty() ? m_settings.SplashPath2 : m_settings.SplashPath;
            const QString why = ChosenFileKindOf(missing) == ChosenFileKind::Missing
                                    ? QStringLiteral("The file Could not be found. It may have been moved or renamed. "
                                                     "Please specify a valid file name.")
                                    : QString::fromStdString(ChosenFileRefusal(missing));
            Prompts().message(MessageKind::Error, nativePathText(missing) + QStringLiteral(" - ") + why);
            missing.clear();
        }
    }
    frmSplash->show();
    frmSplash->repaint();
}

void TfrmMain::FreeSplash()
{
    delete frmSplash;
    frmSplash = nullptr;
}

// ---- ModelHost -------------------------------------------------------------------------

void TfrmMain::showMessage(MessageKind kind, const std::string& text)
{
    ShowStoredMessage(kind, text);
}

bool TfrmMain::confirm(const std::string& text)
{
    return ConfirmStored(text);
}

void TfrmMain::showLines(const std::string& message, const std::vector<std::string>& lines)
{
    frmStrings->Clear();
    frmStrings->SetMessage(storedToQString(message));
    for (const std::string& line : lines)
        frmStrings->AddLine(storedToQString(line));
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    ShowModal(*frmStrings);
}


} // namespace corvex
