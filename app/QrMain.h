#pragma once
// The main window: the life of the program's one configuration, the settings read when the
// window is created and written when it closes, the project commands and the recent-file
// lists, and the frame (menus, tool bar, navigator, content list, status bar) they use.
// The logic of the project commands lives in ProjectFiles; this window shows its results.

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProjectFiles.h"
#include "app/RecentFiles.h"
#include "model/ModelHost.h"
#include "platform/SettingsStore.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class TNetwork;
class TfrmInfo;
class TfrmLoad;
class TfrmProgress;
class TfrmSelNode;
class TfrmStrings;
class WorkFolders;
struct CommandLine;

// Where the window keeps its settings and working folders; empty means the user's own.
struct MainWindowSetup {
    QString SettingsFile;
    std::string WorkFoldersParent;
};

// What the start dialog answered: a new project or a file to open.
struct StartChoice {
    enum class Action { New, Open };
    Action Kind = Action::New;
    std::string File;
    bool SinglePanelPage = false; // the dialog's single-panel page (never lite)
    bool Lite = false;            // the network page's lite choice
    bool QuickLoad = false;
};

// Auto-save intervals by setting index 0..4: 2, 5, 10, 30 and 60 minutes; 0 when off.
int AutoSaveIntervalMs(bool autoSave, int32_t intervalIndex);
// Status-bar panel 2: "Modified", "Saved" or "Saved (Auto ON)".
QString ModifiedStatusText(bool modified, bool autoSaveOn);
// The error box text of a document the desktop could not open.
QString ShellErrorText(const QString& file);

class TfrmMain : public QMainWindow, public ModelHost, public ProjectView {
    Q_OBJECT
public:
    static constexpr int StatusPanelCount = 5;
    static constexpr int GaugeCount = 4;

    explicit TfrmMain(const MainWindowSetup& setup = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- ModelHost -------------------------------------------------------------------
    bool GetLiteProject() const override { return m_lite; }
    void SetLiteProject(bool lite) override { m_lite = lite; }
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

    TNetwork& GetNetwork() { return *Network; }
    ProjectFiles& Project() { return *m_project; }
    SettingsStore& Store() { return *m_store; }
    // The settings as read at creation; the options dialog edits them here.
    ProgramSettings& Settings() { return m_settings; }

    // ---- Project commands ------------------------------------------------------------
    void NewProject(const std::string& fileName, int32_t lite);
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
    void SetSinglePanelMode(bool singlePanel);

    // ---- Recent files and project commands -------------------------------------------
    void mnuNewConfigClick();
    // Steps of New Config after the start dialog answered OK.
    void ApplyStartChoice(const StartChoice& choice);
    void mnuOpenClick();
    void mnuReopenclick(QAction* item);
    void mnuLoadConfigClick();
    void mnuQuickLoadConfigClick();
    void LoadRecentFiles(bool fillList);
    void FillStartDialogLists();
    void AddRecentFile(const std::string& fileName);
    const StartDialogLists& StartLists() const { return m_startLists; }

    // The start dialog answers through this until it is a window of its own: without it,
    // New Config ends once the dialog's lists are prepared.
    using StartDialog = std::function<std::optional<StartChoice>(const StartDialogLists&)>;
    void SetStartDialog(StartDialog dialog) { m_startDialog = std::move(dialog); }

    // ---- Main-window services --------------------------------------------------------
    bool TaskbarPresent() override;
    int OpenWithShell(const QString& file, const QString& parameters, int showCommand, const QString& folder);
    void ShowStartPage();
    void ShowApplicationHint(const QString& hint);
    void SetStatusPath(const QString& text);
    void MarkNewProjectCreated() { m_newProjectCreated = true; }
    bool NewProjectCreated() const { return m_newProjectCreated; }
    bool UpgradedCodeFeatures(bool flag) const { return flag; }
    void ShowBusyBar(bool on);
    void ShowMemoryError();
    void RebuildNavigator();
    void UpdateCommandState();
    QString StatusText(int panel) const;

    // ---- Frame ----------------------------------------------------------------------
    std::unique_ptr<TNetwork> Network;
    QMenu* mnuFile = nullptr;
    QMenu* mnuNew = nullptr;
    QAction* mnuNewConfig = nullptr;
    QMenu* mnuReopen = nullptr;
    QAction* actSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuExit = nullptr;
    QToolBar* tlbMain = nullptr;
    QWidget* pnlNavigator = nullptr;
    QLabel* lblNavigator = nullptr;
    QTreeWidget* TreeView = nullptr;
    QTreeWidget* ListView = nullptr;
    QListWidget* lstPalette = nullptr;
    QMenu* pmnuLoad = nullptr; // the start page's pop-up menu
    QAction* mnuLoadConfig = nullptr;
    QAction* mnuQuickLoadConfig = nullptr;
    std::array<QLabel*, StatusPanelCount> StatusPanels{};
    std::array<QProgressBar*, GaugeCount> Gauges{};
    QTimer* tmrSave = nullptr;

    TfrmLoad* frmLoad = nullptr;
    TfrmProgress* frmProgress = nullptr;
    TfrmStrings* frmStrings = nullptr;
    TfrmSelNode* frmSelNode = nullptr;
    TfrmInfo* frmInfo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // ---- ProjectView ----------------------------------------------------------------
    void showLoading(const QString& title, const QString& detail) override;
    void hideLoading() override;
    void showBusyBar(bool on) override { ShowBusyBar(on); }
    void setCaption(const QString& caption) override;
    void modifiedChanged(bool modified) override;
    void updateCommandState() override { UpdateCommandState(); }
    void showStartPage() override { ShowStartPage(); }
    void loadRecentFiles(bool fillList) override { LoadRecentFiles(fillList); }
    void clearProjectView() override;
    void rebuildNavigator() override { RebuildNavigator(); }
    void projectShown(bool newProject) override;
    void projectClosed() override;
    void applyAutoSaveInterval() override { ApplyAutoSaveInterval(); }

    void buildUi();
    void FormCreate();
    void FormShow();
    void readSettings();
    ProgramSettings settingsToWrite() const;
    bool startPageShown() const;
    std::string selectedRecentPath() const;

    MainWindowSetup m_setup;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<WorkFolders> m_folders;
    std::unique_ptr<ProjectFiles> m_project;
    ProgramSettings m_settings;
    StartDialogLists m_startLists;
    StartDialog m_startDialog;
    bool m_lite = false;
    bool m_newProjectCreated = false;
    bool m_maximiseAtShow = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    std::string m_currentItemKey = "0";
    int32_t m_selectedPanel = 0;
};

} // namespace corvex
