#pragma once
// The main window: the life of the program's one configuration, the settings read when the
// window is created and written when it closes, the project commands and the recent-file
// lists, and the frame (menus, tool bar, navigator, content list, status bar) they use: its
// controls are declared in MainFrameControls.h, the content list's rows kept by
// ContentListRows.h. The logic of the project commands lives in ProjectFiles; this window
// shows its results.

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/navigator/CommandState.h"
#include "app/navigator/ContentList.h"
#include "app/navigator/Navigator.h"
#include "widgets/NavigatorImages.h"
#include "app/project/ProjectFiles.h"
#include "app/project/QrNew.h"
#include "app/project/RecentFiles.h"
#include "app/shell/MainFrameControls.h"
#include "app/shell/MainWindowRules.h"
#include "app/navigator/WhereUsed.h"
#include "app/items/Palette.h"
#include "model/CommandReach.h"
#include "model/ModelHost.h"
#include "platform/BuiltOnFirstUse.h"
#include "platform/SettingsStore.h"

class QAction;
class QKeyEvent;
class QListWidgetItem;
class QMimeData;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class QUrl;

namespace corvex {

class NavigatorTreeView;
class AddCommands;
class ExportClock;
class ExportCommands;
class CECommands;
class DeleteCommands;
class EditCommands;
class ItemWindow;
class LoopCommands;
class ConnectionCommands;
class BulkEditCommands;
class ContentListRows;
class GridLineDelegate;
class HelpPage;
class NotesPage;
class TNetwork;
class TfrmAboutBox;
class TfrmDevice;
class TfrmIOModule;
class TfrmInfo;
class TfrmInfoTip;
class TfrmLoad;
class TfrmOptions;
class TfrmProgress;
class TfrmSearch;
class TfrmSelNode;
class TfrmTaskPane;
class TfrmPrint;
class TfrmSplash;
class TfrmStrings;
class TfrmWhatNew;
class WorkFolders;
struct CommandLine;

class TfrmMain : public QMainWindow,
                 public MainFrameControls,
                 public ModelHost,
                 public StartDialogHost {
    Q_OBJECT
public:
    // Tree nodes and list rows carry their item key (a QString of the stored text) here.
    static constexpr int ItemKeyRole = Qt::UserRole;
    static constexpr int ToolBarHeight = 36;
    static constexpr int AddBarHeight = 200;

    explicit TfrmMain(const MainWindowSetup& setup = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- ModelHost -------------------------------------------------------------------
    void showMessage(MessageKind kind, const std::string& text) override;
    bool confirm(const std::string& text) override;
    void showLines(const std::string& message, const std::vector<std::string>& lines) override;

    // ---- Program start and shut-down -------------------------------------------------
    // The command line (or the start dialog) before the window is first shown.
    void StartUp(const CommandLine& commandLine, bool dialUpOnly);
    bool FormCloseQuery();
    void FormClose();
    void mnuExitClick();
    // A later start asked this window to come to the front.
    void raiseFromAnotherStart();
    // True while a long operation waits through the program's pump. Meanwhile the window
    // takes no command: its input and its close are refused with RefuseDuringWait, which says
    // in the status bar what runs (QrMainWait.cpp).
    bool WaitRunning() const;
    void RefuseDuringWait();
    QString WaitRefusalText() const;
    // The start dialog was left with "Exit" before the window was shown: the program ends.
    bool ExitRequested() const;
    // The splash at start-up (not modal), and its end before the window takes over.
    void ShowSplash();
    void FreeSplash();

    TNetwork& GetNetwork() { return *Network; }
    // The open project's lite kind, by the design's names: the project holds and decides it
    // (TNetwork::LiteProject; a panel read converts it, ConvertLiteKind). Setting it converts
    // the open project, and the commands follow it: a lite project has no dial-up.
    bool GetLiteProject() const;
    void SetLiteProject(bool lite);
    ProjectFiles& Project() { return *m_project; }
    SettingsStore& Store() { return *m_store; }
    // The settings as read at creation; the options dialog edits them here.
    ProgramSettings& Settings() { return m_settings; }

    // ---- Project commands ------------------------------------------------------------
    void NewProject(const std::string& fileName, bool lite);
    void OpenProject(const std::string& fileName, bool quickLoad);
    void actSaveExecute();
    void mnuSaveAsClick();
    void mnuCloseClick();
    bool QuerySaveProject();
    void SetModified(bool modified);
    void CloseProject();
    void tmrSaveTimer();
    void ApplyAutoSaveInterval();
    std::string GetDefaultFolder() const { return m_settings.DefFolder; }

    // ---- Firmware flash and the single-panel transfer --------------------------------
    void mnuFlashClick();
    // ZU Dirivez on a single-panel project: the transfer window, then fresh views.
    void RunSinglePanelTransfer();
    // Command line "A": sends the open single-panel project to the COM port given and ends
    // the program through the quit hook.
    void SendSinglePanelAutomatically(const std::string& portText);

    // ---- Single-panel text configuration import ----------------------------------------
    // A single panel's text configuration file becomes a new single-panel project beside it
    // (same name, extension "prm"); false, with a message naming the line, when it fails.
    bool ImportTextConfig(const std::string& fileName);

    // ---- Recent files and project commands -------------------------------------------
    void mnuNewConfigClick();
    // Steps of New Config after the start dialog answered OK.
    void ApplyStartChoice(const StartChoice& choice);
    void mnuOpenClick();
    void mnuReopenclick(QAction* item);
    void mnuLoadConfigClick();
    void mnuQuickLoadConfigClick();
    void LoadRecentFiles(bool fillList);
    void FillStartDialogLists() override;
    bool MainWindowShown() const override { return !isHidden(); }
    void AddRecentFile(const std::string& fileName);
    const StartDialogLists& StartLists() const { return m_startLists; }

    // New Config asks the start dialog window (frmNew) unless a test answers through this.
    using StartDialog = std::function<std::optional<StartChoice>(const StartDialogLists&)>;
    void SetStartDialog(StartDialog dialog) { m_startDialog = std::move(dialog); }

    // ---- Main-window services --------------------------------------------------------
    bool TaskbarPresent();
    int OpenWithShell(const QString& file, const QString& parameters, int showCommand, const QString& folder);
    void ShowStartPage();
    void ShowApplicationHint(const QString& hint);
    void SetStatusPath(const QString& text);
    void MarkNewProjectCreated() { m_newProjectCreated = true; }
    bool NewProjectCreated() const { return m_newProjectCreated; }
    bool UpgradedCodeFeatures(bool flag) const { return flag; }
    void ShowBusyBar(bool on);
    void ShowMemoryError();
    // Builds the whole navigator from the open site, fills the add-to-cause-and-effect menus
    // and selects the site.
    void RebuildNavigator();
    // Sets every menu item, tool button and action from the selection and the project.
    void UpdateCommandState();
    QString StatusText(int panel) const;
    // Refills the content list for the selected item (columns kept unless asked for).
    void RefreshContentView(bool rebuildColumns);
    // The key of the item a command acts on: the content list's row a command takes
    // (CommandRowKey), else the navigator's selected item.
    std::string commandItemKey() const;
    // The content list's rows a command acts on: those selected while the list has the window's
    // focus (its keys, its pop-up); none while the focus is elsewhere (the navigator, the
    // navigator's pop-up), where every command acts on the navigator's item whatever rows the
    // list keeps selected. Every selection command, its state and its reason take their target
    // from here, by every hand.
    std::vector<std::string> CommandRowKeys() const;
    // The first of them; empty for the navigator's item.
    std::string CommandRowKey() const;

    // ---- Navigator and content list --------------------------------------------------
    // The selection handler of the navigator (the tree's current item changed).
    void TreeViewChange(QTreeWidgetItem* item);
    void TreeViewClick();
    void TreeViewDblClick();
    // Whether the item of the key stands on a repeater panel (such items open on a double click
    // whatever their kind).
    bool OnRepeaterPanel(const std::string& key) const;
    void TreeViewContextPopup(const QPoint& at);
    // The selection handler of the content list.
    void ListViewChange();
    void ListViewDblClick();
    // Opens the editor of the selected navigator item or content-list row (QrMainEdit.cpp).
    void EditTreeItem();
    void EditListItem();
    // Fills "Add to a Cause as an Input" and "Add to a Effect as an Output" with the entries.
    void BuildAddToCEMenus();
    // The same from entries already read (a rebuild gathers them on its walk). The menus'
    // items are made when one of them next opens: a large site has thousands of entries,
    // and most rebuilds are never followed by a look into these menus.
    void fillAddToCEMenus(const CEMenus& menus);

    // The selected navigator item (key "0" and record 0 when nothing is selected).
    const std::string& SelectedKey() const { return m_selectedKey; }
    int64_t SelectedRecord() const { return m_selectedRecord; }
    // What the New command runs for the selection.
    NewTarget NewItemTarget() const { return m_newTarget; }
    const NavigatorTree& Tree() const { return m_tree; }
    // The navigator's node operations; the tree view follows every change.
    NavigatorTree& Tree() { return m_tree; }
    Navigator& GetNavigator() { return *m_navigator; }
    // The tree view's item of a navigator key; nullptr when no node has it.
    QTreeWidgetItem* TreeItemOfKey(const std::string& key) const;
    WhereUsedCommand& WhereUsed() { return *m_whereUsed; }

    // ---- Edit dispatcher (QrMainEdit.cpp: the work is EditCommands') ----------------
    // "Edit Settings...": the content list's selected row when the list has the focus and a
    // selected row, else the selected navigator node.
    void actEditExecute();
    // "Site Details...": the site, whatever is selected.
    void mnuSiteDetailsClick();
    // The unit that opens the editor of an item key and owns the item editors (app/editing).
    EditCommands& Editing();
    // "Edit Settings..." in the Edit menu and the list's and the tree's pop-up menus.
    QAction* mnuEditSettings = nullptr;
    QAction* mnuPopEditSettings = nullptr;
    QAction* mnuTreeEditSettings = nullptr;
Q_SIGNALS:
    // Every edit request that reached an editor: the item's key and the record number it edits.
    void editDispatched(const QString& key, int record);

public:
    // ---- Adding items and the item palette (QrMainAdd.cpp) ---------------------------
    // The handlers run AddCommands (app/items), which owns the add rules and the palette's
    // filter panel; the window gives it the selection, the views and the dialogs.
    // The palette and its filter panel, built once with the work area.
    void buildPalette();
    AddCommands& Adds();
    // New Panel: limits, then the node type dialog in a single-panel project.
    void actNewPanelExecute();
    void actNewRepeaterExecute();
    void actNewItemExecute();
    void lstAddDblClick();
    void mnuAddtoconfigClick(int32_t repeat);
    void mnupopAddbarPopup();
    void lstAddSelectItem();
    QString lstAddInfoTip(const QListWidgetItem* item) const;
    void cmdlstFilterClick(QToolButton* button);
    void cmdRadioDevicesClick();
    void cmdLoopClick();
    void tmrslideTimer();
    // Drops carry the drag key in the program's own format; nothing else is taken.
    static constexpr const char* DragKeyMime = PaletteDragKeyMime;
    bool TreeViewDragOver(const QMimeData* data, QTreeWidgetItem* target);
    bool TreeViewDragDrop(const QMimeData* data, QTreeWidgetItem* target);
    bool ListViewDragOver(const QMimeData* data) const;
    bool ListViewDragDrop(const QMimeData* data);
    // New Device, New I/O Module and the content list kept in step (QrMainAddDevice.cpp).
    void actNewDeviceExecute();
    void actNewIOModuleExecute();
    // Rows of the content list added and removed one at a time while a command adds; the
    // command sorts the list once at the end (SortListRows).
    void AddDeviceRow(int32_t device);
    void RemoveListRowByKey(const std::string& key);
    void SortListRows();
    // A drag from the palette carries the selected entry's key; one from the navigator the
    // node's key (which every drop refuses).
    void lstAddStartDrag();
    void TreeViewStartDrag();
    void TreeViewEndDrag();
    void lstAddEnter();
    void lstAddExit();
    // Palette order: by caption without regard to case.
    static bool lstAddCompare(const QListWidgetItem& a, const QListWidgetItem& b);
    void lstAddChange();
    // The key of the running drag: the palette's, the navigator's or the notes page's.
    std::string DragKey;

private:
    int32_t nodeIndexOf(QTreeWidgetItem* item) const;

public:
    // ---- Where used: the keys it looks for (its list and the device editor's part are
    // ---- the where-used window's, QrMainNavigator.cpp) ----------------------------------
    std::string SelectedListKey() const;
    std::string SelectedTreeKey() const;

    // ---- Controls by name ----------------------------------------------------------------
    // Every menu item, sub-menu, action, tool button and tool bar the command state sets,
    // by its name ("actSave", "mnuExploreTop", "cmdNew"); nullptr for an unknown name.
    QObject* FindControl(const std::string& name) const;
    // Sets what is given, leaves the rest. Sub-menus are set through their menu item.
    bool ApplyControl(const std::string& name, std::optional<bool> enabled, std::optional<bool> visible,
                      std::optional<bool> checked = std::nullopt, const std::optional<QString>& caption = std::nullopt,
                      const std::optional<QString>& hint = std::nullopt);

    // ---- Keys, view and explore ------------------------------------------------------
    // The window sees Enter, Insert and Delete before its controls. focus is the widget
    // that has the keyboard focus. True when the key ran a command (the control then does
    // not see it).
    bool FormKeyDown(int key, QWidget* focus);
    void FormResize();
    void FormActivate();
    void SplitterMoved();
    void ListViewMouseMove();
    void mnuViewClick();
    void mnuViewDetailClick();
    void mnuLargeIconsClick();
    void mnuViewSmalliconsClick();
    void mnuViewListiconsClick();
    void mnuShowGridLinesClick();
    void mnuShowToolBarClick();
    void mnuShowStatusBarClick();
    void mnuShowLoopNavigatorClick();
    void mnuShowLongDeviceNamesClick();
    void mnuShowNotesToolbarClick();
    void chkFontBoldClick();
    void mnuUpdateImageListClick() {}
    void ApplyBoldFonts(bool bold);
    void mnuUpClick();
    void actFullExpandExecute();
    void actFullContractExecute();
    void mnuMainExploreClick();
    void ExploreSelectedRow();
    void tlbMainStartDock();
    void clbMainDockDrop();
    TViewStyle ViewStyle() const { return m_viewStyle; }
    bool GridLines() const;
    int NavigatorWidth() const;
    void SetNavigatorWidth(int width);

    // ---- Options and information windows -------------------------------------------
    void mnuOptionsClick();
    void mnuAboutClick();
    void mnuWhatsNewClick();
    void mnuSearchforFilesClick();
    void actNewExecute() {}

    // ---- Cause-and-effect entries, summary and action messages (QrMainCE.cpp) --------
    // The handlers run CECommands (app/cecommands), which keeps the wizards.
    // "New Cause and Effect...": the limits, then the summary, where the kind is chosen.
    void actNewCEExecute();
    void mnuCESummaryClick();
    void actActionTextExecute();
    CECommands& CauseAndEffect();
    QAction* actActionText = nullptr;
    // The handlers of the add-to-entry submenus' items (the item's data: the entry's key).
    void mnuActInputClick(const QAction* sender);
    void mnuActOutputClick(const QAction* sender);
    void mnuDisInputClick(const QAction* sender);
    void mnuDisOutputClick(const QAction* sender);
    void mnuTstInputClick(const QAction* sender);
    // The "Added" pop-up beside the mouse; the project is marked modified.
    void ShowAddedInfo();
    // "Copy Cause and Effect" of the tree pop-up.
    void mnuCopyCEClick();
    QMenu* mnuCauseandEffectOperations = nullptr;
    QAction* mnuCopyCE = nullptr;

    // ---- Network export and loop tool files (QrMainExport.cpp) -----------------------
    // Asks for the file name and writes the network export, version 1 or 2.
    void ExportKavirFile(bool version1);
    // Writes the current panel's loop emulator (or loop calculator) file.
    void CreateLoopEmulatorFile(bool calculator);
    void mnuKAVIRVersion1Click();
    void mnuKAVIRVersion2Click();
    void mnuKavirControlClick();
    void mnuCreateEmulatorClick();
    void mnuPLEFileClick();
    void mnuCreateLoopCalculationClick();
    // The clock of the loop files' date lines (the computer's clock unless set).
    void SetExportClock(std::shared_ptr<ExportClock> clock);
    // Version 2 with the five panel-control points per panel.
    bool PanelControlExport = false;

    // ---- Deleting items, cause-and-effect list removal and device and loop operations
    // ---- (QrMainDelete.cpp; the work is DeleteCommands' and LoopCommands') ------------
    void actDeleteExecute();
    void actChangeDevTypeExecute();
    void mnuPopTreeViewPopup();
    void SyncFullExpand();
    void mnuMoveLooptoClick();
    void mnuCopyLoopDevicesClick();
    void MoveLoopDevices(QAction* entry);
    void CopyLoopDevices(QAction* entry);
    void mnuClearLoopClick();
    void mnuCopyDevClick();
    void mnuCopyDeviceNextAddressClick();
    // Change Address of the selected device (also the device editor's change button).
    void mnuMoveDeviceClick();
    // The units that run these commands (app/items).
    DeleteCommands& Deletes();
    LoopCommands& LoopOperations();
    QAction* mnuTreeDelete = nullptr;
    QAction* mnuPopDelete = nullptr;
    QMenu* mnuLoopOperations = nullptr;
    QMenu* mnuMoveLoopto = nullptr;
    QMenu* mnuCopyLoopDevices = nullptr;
    QAction* mnuClearLoop = nullptr;
    QAction* mnuMoveDevice = nullptr;
    QAction* mnuCopyDev = nullptr;
    QAction* mnuCopyDeviceNextAddress = nullptr;

public:
    // ---- Panel connection and detection, reading panels back, dial-up -----------------
    // (QrMainConnect.cpp: the work is ConnectionCommands', which owns the connection window)
    // ZU Dirivez: snapshot, connection window, after-work and the change report.
    void actPCConnectExecute();
    // One detection pass of the panel on the cable.
    void tmrPollTimer();
    void tmrBalloonTimer();
    // Every panel to the newer panel code's day/night hours; ask: a Yes/No question first.
    void UpgradeNetworkCode(bool ask);
    void UpdateNavigatorCaption();
    void mnuupgradeClick();
    // Get Loop From Panel: one loop of the panel on the cable into the selected loop.
    void mnuGetLoopFromPanelClick();
    QAction* mnuGetLoopFromPanel = nullptr;
    // A session over the modem: the panels' modems, or a free number in the dialer.
    void actDialUpExecute();
    // The dial-up-only program: the layout, then sessions until the dialer's Cancel.
    void RunDialUpOnly();
    ConnectionCommands& Connection();

    // ---- Bulk editors (QrMainBulk.cpp: the work is BulkEditCommands') ---------------
    // Quick loop configuration of the chosen panel.
    void actQuickConfigExecute();
    // The zone and sensitivity managers; afterwards the project is marked modified.
    void mnuZoneManagerClick();
    void mnuSensClick();
    // The loop manager on the current loop (nothing for a loop without devices).
    void cmdLoopMgrClick();
    BulkEditCommands& Bulk();

    // ---- Notes page, bottom bar, help and web page, task pane, launchers --------------
    // (QrMainNotes.cpp, QrMainHelp.cpp, QrMainLaunch.cpp: the pages' work is NotesPage's and
    // HelpPage's, which own their widgets and actions)
    // Notes editor commands, as NotesPage's functions.
    void mnutxtUndoClick();
    void mnutxtCutClick();
    void mnutxtCopyClick();
    void mnutxtPasteClick();
    void mnutxtSelAllClick();
    void mnutxtBoldClick();
    void mnutxtItalicClick();
    void mnutxtUnderlClick();
    void mnutxtLeftJClick();
    void mnutxtCentJClick();
    void mnutxtRightJClick();
    void mnutxtFontClick();
    void mnuWordWrapClick();
    void mnuInsertDateandTimeClick();
    void mnuPrintNotesClick();
    void mnuImportTextClick();
    void mnuexportClick();
    void cmdExportClick() { mnuexportClick(); }
    void txtnotesChange();
    void mnuShowtlbNotesClick();
    // The notes' drag handlers; a drag out of the notes sets DragKey.
    std::string txtnotesStartDrag(const QString& selection);
    void txtnotesMouseDown(Qt::MouseButton button);
    void txtnotesMouseUp(Qt::MouseButton button);
    void txtnotesSelectionChange();
    bool txtnotesDragOver(const QMimeData* data);
    void txtnotesDragDrop(const QMimeData* data);
    void ApplyDroppedText(const std::string& payload, const std::string& targetKey, const std::string& position);
    NotesPage& Notes();
    // The bottom bar: folded to its title strip, opened, its title by page.
    void CollapseAddBar();
    void cmdAddBarClick();
    void pgcMainChange();
    void Splitter1Moved();
    void cmdfullsizeClick();
    void btnCloseHelpClick();
    int addBarHeight() const;
    void setAddBarHeight(int height);

    // Help and web page (QrMainHelp.cpp).
    void actHelpExecute();
    void ShowOnlineHelp();
    void mnuContentsClick() { ShowOnlineHelp(); }
    void AboutHelp1Click();
    void mnuSubmitCommentBugReportClick();
    void mnuwebstopClick();
    void mnuwebbackClick();
    void mnuwebforwardClick();
    void mnuwebrefreshClick();
    // The web tool bar's buttons run the pop-up's commands.
    void tlbbackClick() { mnuwebbackClick(); }
    void tlbforwardClick() { mnuwebforwardClick(); }
    void tlbstopClick() { mnuwebstopClick(); }
    void tlbrefreshClick() { mnuwebrefreshClick(); }
    void cmdConnectWebClick();
    void UpdateConnectWebHint();
    void WebBrowserAnchorClicked(const QUrl& url);
    HelpPage& Help();

    // Task pane (QrMainHelp.cpp).
    void ShowTaskPane(bool visible);
    void mnuTaskPaneClick();
    void SetShowTask(bool flag);
    void NewDeviceFromTaskPane();
    void NewIOModuleFromTaskPane();
    void frmTaskcmdupClick();
    TfrmTaskPane* frmTask = nullptr;

    // Launchers (QrMainLaunch.cpp).
    // The panel a command works on: the selected row's or node's panel, else the only (or
    // first) panel, else the one the user picks. Nothing when cancelled or there is none.
    std::optional<int32_t> ChoosePanel(bool includeLite);
    void actPrintExecute();
    void actUpdateExecute();
    void RefreshMenuStyle() {}
    // The tool button "Zone Mgr" runs the zone manager.
    void cmdZonesClick() { mnuZoneManagerClick(); }

    // ---- Frame (its controls: MainFrameControls) --------------------------------------
    std::unique_ptr<TNetwork> Network;

    // The dialogs the first screen does not show are made when first needed.
    TfrmLoad* frmLoad = nullptr;
    TfrmProgress* frmProgress = nullptr;
    TfrmStrings* frmStrings = nullptr;
    BuiltOnFirstUse<TfrmSelNode> frmSelNode;
    BuiltOnFirstUse<TfrmInfo> frmInfo;
    TfrmNew* frmNew = nullptr;
    TfrmSearch* frmSearch = nullptr;
    TfrmInfoTip* frmInfoTip = nullptr;
    BuiltOnFirstUse<TfrmOptions> frmOptions;
    TfrmSplash* frmSplash = nullptr; // made when shown at the start, freed after it
    BuiltOnFirstUse<TfrmAboutBox> frmAboutBox;
    BuiltOnFirstUse<TfrmWhatNew> frmWhatNew;
    // Report window: created once with the main window, prepared and shown by the print command.
    BuiltOnFirstUse<TfrmPrint> frmPrint;

    // ---- I/O module editor and the device dialog (AddCommands keeps the other add dialogs) ----
    BuiltOnFirstUse<TfrmDevice> frmDevice;
    // The I/O module editor, also the panel table's mimic address chooser: made at the first open.
    BuiltOnFirstUse<TfrmIOModule> frmIOModule;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void buildUi();
    void installWaitGuard();
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildExploreMenu();
    void buildViewMenu();
    void buildToolsMenu();
    void buildHelpMenu();
    void buildToolBar();
    void buildWorkArea();
    void buildNavigatorPanel();
    void buildContentList();
    void buildAddBar();
    void buildSplitters();
    void buildListPopUps();
    void buildNavigatorPopUp();
    void connectHandlers();
    void connectMenuHandlers();
    void connectContentListHandlers();
    void connectNavigatorHandlers();
    void connectWhereUsedAndLayoutHandlers();
    QAction* addControl(QAction* action, const char* name);
    QMenu* addControl(QMenu* menu, const char* name);
    QAction* menuItem(QMenu* menu, const char* name, const QString& caption, QAction* runs = nullptr,
                      bool followsText = false);
    void setViewStyle(TViewStyle style);
    void setGridLines(bool on);
    void applyCommandState(const CommandState& state);
    // The rules' state of every control for the navigator's item and the rows a command acts on.
    CommandState selectionCommandState() const;
    // The selection as the selection commands read it, and what each of them would act on.
    CommandSelection commandSelection() const;
    // Greys each selection command that has nothing to act on (a menu twin with its button).
    void applyCommandReach();
    void explainGreyedCommands();
    // The Dial button, on for a standard project and off for a lite one, and why it is greyed.
    void followLiteKind();
    // Edit Settings and Where Used, by every hand (menus, pop-ups, tool bar, keys), against the
    // row a command acts on (CommandRowKey), else against the navigator's item.
    void applyListRowReach();
    // Whether the content list has the window's focus: the commands then act on its rows.
    bool listHasCommandFocus() const;
    // Edit Settings enabled for what it acts on (its reasons are given with the others').
    void applyEditReach();
    // The focus moved between the content list and the rest of the window: every command's
    // state follows the target it now acts on.
    void commandFocusChanged();
    // Every menu's greyed items are met by the pointer and the keys, and say why when chosen;
    // the tool bar's greyed buttons say why when clicked.
    void explainGreyedItemsAndButtons();
    void sayWhyItemIsGreyed(QAction* item);
    std::vector<QMenu*> everyMenu() const;
    QString greyedByProject(const QAction* item) const;
    // The status bar's path of the selected list row, else of the navigator's item.
    void showSelectionPath();
    // What the command acts on; when nothing, the user is told why and CanAct is false.
    CommandReach reachOrSay(SelectionCommand command);
    // A greyed selection command's key: says why after the key (true), else false.
    bool sayWhyKeyIsGreyed(const QKeyEvent& key, QWidget* focus);
    ContentOptions listOptions() const;
    std::optional<StartChoice> runStartDialog();
    // The start dialog, and what was chosen there carried out; the choice (none when cancelled).
    std::optional<StartChoice> startFromDialog();
    // What the command line asks for once its project is open: Pre View, Synchronize or a send.
    void runStartAction(const CommandLine& commandLine);
    int32_t treeNodeCount() const;
    // Selects the item without running the selection handler.
    void selectQuietly(QTreeWidgetItem* item);

    void FormCreate();
    void FormShow();
    void readSettings();
    ProgramSettings settingsToWrite() const;
    bool startPageShown() const;
    std::string selectedRecentPath() const;
    // The project files the file dialogs offer (TfrmNew::ZephraFiles): the open project's
    // kind, else the kind of the project last open or of the file last chosen at the start.
    bool zephraFilesOffered();

    // ---- Recent files: the Reopen menu from the recent paths that still exist ----------
    void fillReopenMenu(const std::vector<std::string>& existingPaths);

    MainWindowSetup m_setup;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<WorkFolders> m_folders;
    // What the project commands show of their work (QrMainView.cpp); outlives m_project.
    friend class MainProjectView;
    std::unique_ptr<ProjectView> m_projectView;
    std::unique_ptr<ProjectFiles> m_project;
    ProgramSettings m_settings;
    StartDialogLists m_startLists;
    StartDialog m_startDialog;
    // Set by the project view while an open replaces the project (ProjectView::holdWindowState).
    bool m_windowStateHeld = false;
    // Edit Settings as the rules of the navigator's item leave it, and whether the content list
    // had the focus at the last update.
    bool m_editByRules = false;
    bool m_listHadFocus = false;
    // The window's last focus before the menu bar took it (Alt, F10): the commands of its menus
    // act there, and the focus goes back there (a menu opened on the way is a window of its own).
    QPointer<QWidget> m_focusBeforeMenuBar;
    // Ended as the window is destroyed: the focus still moves while its widgets go.
    QMetaObject::Connection m_focusFollow;
    bool m_newProjectCreated = false;
    bool m_maximiseAtShow = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_exitRequested = false;
    TViewStyle m_viewStyle = TViewStyle::vsReport;
    GridLineDelegate* m_gridDelegate = nullptr;
    // The content list's rows, selection kept across a refresh, columns and gauges.
    std::unique_ptr<ContentListRows> m_listRows;
    std::map<std::string, QObject*> m_controls;
    int32_t m_selectedPanel = 0;

    // The navigator: the tree as data, its builder, and the tree view's item of each node.
    NavigatorTree m_tree;
    std::unique_ptr<Navigator> m_navigator;
    NavigatorImageList m_images;
    std::unique_ptr<NavigatorTreeView> m_treeView;
    // The selection: its key and record, what the content list remembers of its kind, and
    // what New runs for it.
    std::string m_selectedKey = "0";
    int64_t m_selectedRecord = 0;
    SelectionKind m_selKind;
    NewTarget m_newTarget = NewTarget::None;
    // Where-used command (needs the network) and the content list's options with its search.
    std::unique_ptr<WhereUsedWindow> m_whereUsedWindow;
    std::unique_ptr<WhereUsedCommand> m_whereUsed;
    ContentOptions m_listOptions;

    // Each capability's part of the frame and its unit, made with the window, and the
    // window's side of the unit's interface (in the capability's QrMain*.cpp file).
    void buildNotesPage();
    void buildWebPage();
    void connectReportHelp(TfrmPrint& report);
    void buildTaskPane();
    void connectHelpHandlers();
    void connectDeleteHandlers();
    ItemWindow& itemWindow();
    void createBulkWindows();
    void connectExportHandlers();
    ExportCommands& Exports();
    void buildCECommands();
    void makeAddToCEMenus();
    void CreateConnectionWindows();
    void connectConnectionHandlers();
    friend class MainAddWindow;
    friend class MainEditWindow;
    friend class MainConnectionWindow;

    // The units that do the capabilities' work, each with the window's side of its
    // interface (QrMainInternal.h). Declared last, they go first when the window does.
    struct CommandUnits;
    std::unique_ptr<CommandUnits> m_units;
};

} // namespace corvex
