#pragma once
// The main window's frame as its controls: the actions with their short cuts, the menus and
// their items, the main tool bar's buttons, the navigator, the content list, the bottom bar,
// the status bar and the auto-save timer. TfrmMain builds them (buildUi) and its handlers use
// them; they stand here apart from the window's commands and state, as a form's controls do.

#include <array>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace corvex {

struct MainFrameControls {
    static constexpr int StatusPanelCount = 5;
    static constexpr int GaugeCount = 4;

    // Actions: the commands, with their short cuts; menu items and tool buttons run them.
    QAction* actNewItem = nullptr;
    QAction* actNewPanel = nullptr;
    QAction* actNewDevice = nullptr;
    QAction* actNewIOModule = nullptr;
    QAction* actNewCE = nullptr;
    QAction* actSave = nullptr;
    QAction* actPrint = nullptr;
    QAction* actPCConnect = nullptr;
    QAction* actDialUp = nullptr;
    QAction* actEdit = nullptr;
    QAction* actChangeDevType = nullptr;
    QAction* actQuickConfig = nullptr;
    QAction* actDelete = nullptr;
    QAction* actWhereUsed = nullptr;
    QAction* actFullExpand = nullptr;
    QAction* actFullContract = nullptr;
    QAction* actHelp = nullptr;
    QAction* actUpdate = nullptr;

    // File menu.
    QMenu* mnuFile = nullptr;
    QMenu* mnuNew = nullptr;
    QAction* mnuNewConfig = nullptr;
    QAction* mnuNewPanel = nullptr;
    QAction* mnuNewDevice = nullptr;
    QAction* mnuNewIOModule = nullptr;
    QAction* mnuNewCE = nullptr;
    QAction* New2 = nullptr;
    QMenu* mnuReopen = nullptr;
    QAction* munSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSearchforFiles = nullptr;
    QAction* mnuCreateEmulator = nullptr;
    QAction* mnuCreateLoopCalculation = nullptr;
    QMenu* mnuExportCEX = nullptr;
    QAction* mnuKAVIRVersion1 = nullptr;
    QAction* mnuKAVIRVersion2 = nullptr;
    QAction* mnuKavirControl = nullptr;
    QAction* mnuPCConnect = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuupgrade = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuExit = nullptr;
    // Edit menu.
    QMenu* mnuEdit = nullptr;
    QAction* mnuZoneManager = nullptr;
    QAction* mnuSens = nullptr;
    QAction* mnuLoopManager = nullptr;
    QAction* mnuActionMessage = nullptr;
    QAction* mnuCESummary = nullptr;
    QAction* mnuSiteDetails = nullptr;
    QAction* mnuUpdateImageList = nullptr;
    // Explore menu.
    QMenu* mnuExploreTop = nullptr;
    QAction* mnuUp = nullptr;
    QAction* mnuWhereUsed = nullptr;
    // View menu.
    QMenu* mnuView = nullptr;
    QActionGroup* grpViewStyle = nullptr;
    QAction* mnuViewDetail = nullptr;
    QAction* mnuLargeIcons = nullptr;
    QAction* mnuViewSmallicons = nullptr;
    QAction* mnuViewListicons = nullptr;
    QAction* mnuTaskPane = nullptr;
    QAction* mnuShowLongDeviceNames = nullptr;
    QAction* mnuShowNotesToolbar = nullptr;
    QAction* mnuShowLoopNavigator = nullptr;
    QAction* mnuShowToolBar = nullptr;
    QAction* mnuShowGridLines = nullptr;
    QAction* mnuShowStatusBar = nullptr;
    QAction* chkFontBold = nullptr;
    // Tools and Help menus.
    QMenu* mnuTools = nullptr;
    QAction* mnuCheckUpdates = nullptr;
    QAction* mnuFlash = nullptr;
    QAction* mnuSubmitCommentBugReport = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuOnlineHelp = nullptr;
    QAction* mnuAboutOnlineHelp = nullptr;
    QAction* mnuWhatsNew = nullptr;
    QAction* mnuAbout = nullptr;

    // Main tool bar and its buttons, left to right.
    QToolBar* tlbMain = nullptr;
    QAction* cmdNew = nullptr;
    QAction* cmdSave = nullptr;
    QAction* cmdEdit = nullptr;
    QAction* cmdChange = nullptr;
    QAction* cmdDelete = nullptr;
    QAction* tlbAction = nullptr;
    QAction* cmdQConfig = nullptr;
    QAction* cmdZones = nullptr;
    QAction* cmdSensMgr = nullptr;
    QAction* cmdLoopMgr = nullptr;
    QAction* cmdPrint = nullptr;
    QAction* cmdConnect = nullptr;
    QAction* cmdDialUp = nullptr;
    QAction* cmdHelp = nullptr;

    // Navigator on the left, content list above the bottom bar, status bar.
    QSplitter* splNavigator = nullptr;
    QWidget* pnlNavigator = nullptr;
    QLabel* lblNavigator = nullptr;
    QTreeWidget* TreeView = nullptr;
    QSplitter* Splitter1 = nullptr;
    QStackedWidget* stkContent = nullptr;
    QTreeWidget* ListView = nullptr;
    // The icon and list styles of the content list show the same rows.
    QListView* lvwIcons = nullptr;
    QWidget* pnlAddbar = nullptr;
    QLabel* pnlmainaddbartop = nullptr;
    QToolButton* cmdAddBar = nullptr;
    QTabWidget* pgcMain = nullptr;
    QListWidget* lstAdd = nullptr;
    QMenu* pmnuLoad = nullptr; // the start page's pop-up menu
    QAction* mnuLoadConfig = nullptr;
    QAction* mnuQuickLoadConfig = nullptr;
    QMenu* pmnuList = nullptr; // the content list's pop-up menu
    QAction* mnuExplore = nullptr;
    QAction* mnuPopListWhereUsed = nullptr;
    QMenu* mnuPopTreeView = nullptr; // the navigator's pop-up menu
    QMenu* mnuPanelOperations = nullptr;
    QAction* mnuPLEFile = nullptr;
    QAction* mnuCreateLoopCalculationFile = nullptr;
    QMenu* mnuDeviceOperations = nullptr;
    QAction* mnuPopTreeWhereUsed = nullptr;
    QMenu* mnuAddtoCEInput = nullptr;
    QMenu* mnuAddtoCEOutput = nullptr;
    QMenu* mnupopAddbar = nullptr;
    QAction* mnuAddtoconfig = nullptr;
    std::array<QLabel*, StatusPanelCount> StatusPanels{};
    std::array<QProgressBar*, GaugeCount> Gauges{};
    QTimer* tmrSave = nullptr;
    // The floating task pane, once there is one, and its right-edge mark.
    QWidget* frmTaskPane = nullptr;
    QWidget* frmTaskPaneTopBevel = nullptr;
    bool TaskPaneRightEdgeMark = false;
};

} // namespace corvex
