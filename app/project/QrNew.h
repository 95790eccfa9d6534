#pragma once
// The start dialog: a new network project, a new lite project, a new project followed by a
// connection to a panel, or one of the recent projects (with a tip that shows a project's
// summary and can delete its file). The main window's New Config flow shows it and reads
// the choice back from its fields.

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class TfrmInfoTip;
class TfrmSearch;

// What the start dialog needs of the main window.
class StartDialogHost {
public:
    virtual ~StartDialogHost() = default;
    // False while the dialog runs before the main window is shown (at start-up).
    virtual bool MainWindowShown() const = 0;
    // Reads the recent lists again and hands them to the dialog.
    virtual void FillStartDialogLists() = 0;
};

class TfrmNew : public QDialog {
    Q_OBJECT
public:
    // Columns of the recent list: the file name, the folder shortened to fit, the full folder
    // (not shown).
    static constexpr int NameColumn = 0;
    static constexpr int FolderColumn = 1;
    static constexpr int FullFolderColumn = 2;
    // The full folder as the file system's bytes (column 0).
    static constexpr int FolderRole = Qt::UserRole;

    explicit TfrmNew(QWidget* parent = nullptr);

    void SetHost(StartDialogHost* host) { m_host = host; }
    void SetSearchWindow(TfrmSearch* search) { frmSearch = search; }
    void SetInfoTip(TfrmInfoTip* tip) { frmInfoTip = tip; }

    // Fills the recent list from the files (only ".qsv" ones while ZephraFiles is set, else
    // ".qsn" and ".qsv"; letter case ignored) and keeps the
    // summaries; the first row is selected.
    void SetRecentLists(const std::vector<std::string>& files, const std::vector<std::string>& summaries,
                        const std::vector<std::string>& summaryFiles);
    // The folder when it exists, else empty.
    void SetDefaultFolder(const std::string& folder);
    // The summary kept for a full path (stored text; empty when none).
    std::string SummaryOfFile(const std::string& path) const;

    bool QuickLoad() const;
    void SetQuickLoad(bool on);
    // The dialog was left with "Exit" before the main window was shown: the program ends.
    bool ExitRequested() const { return m_exitRequested; }
    // The tip closed: the next rest on any row shows it again.
    void ForgetRowUnderMouse() { m_rowUnderMouse = nullptr; }

    void FormShow();
    void FormActivate();
    void cmdOKClick();
    void cmdCancelClick();
    void cmdFindClick();
    void cmdSearchClick();
    void radOpenExisitingZarnovClick();
    void radNewClick();
    // The mouse rests on a row of the recent list: the tip shows that project.
    void lsvRecentConfigMouseMove(QTreeWidgetItem* row);

    // The save dialog "New Project" keeps the file last chosen in it (the task pane's New
    // runs the same dialog); a read-back that converts the project to a Zephra project
    // renames it with the project.
    struct SaveDialog {
        std::string FileName;
    };
    SaveDialog dlgSave;

    // Read by the caller after OK.
    std::string FileName;
    bool CreateNew = true;
    bool ConnectAfterCreate = false;
    // The project files this dialog lists and offers: while true Zephra projects (".qsv") and
    // no lite project, else the first type's (".qsn") too. Not the open project's kind, which
    // is the project's own (TNetwork::Kind()): the main window sets this from the open
    // project, or the project last closed, and a file chosen here sets it by its extension.
    bool ZephraFiles = true;
    std::string DefaultFolder;
    std::vector<std::string> Summaries;
    std::vector<std::string> SummaryFiles;

    QTabWidget* pgcNew = nullptr;
    QWidget* tabZarvon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QGroupBox* grpNew = nullptr;
    QGroupBox* grpExisting = nullptr;
    QRadioButton* radBlankConfig = nullptr;
    QRadioButton* radBlankEcon = nullptr;
    QRadioButton* radConfigUpload = nullptr;
    QRadioButton* radOpenExisitingZarnov = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lsvRecentConfig = nullptr;
    QCheckBox* chkQuick = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // The page's two groups of choices, and the handlers of the window's controls.
    void buildNewGroup();
    void buildExistingGroup();
    void connectHandlers();
    void setExistingEnabled(bool enabled);
    void hoverRadio(QRadioButton* hovered);
    bool acceptFile(const std::string& path);
    void closeTip();
    void fadeStep();

    StartDialogHost* m_host = nullptr;
    TfrmSearch* frmSearch = nullptr;
    TfrmInfoTip* frmInfoTip = nullptr;
    QButtonGroup* m_choices = nullptr;
    QTreeWidgetItem* m_rowUnderMouse = nullptr;
    QTimer* m_fade = nullptr;
    int m_fadeAlpha = 255;
    bool m_faded = false;
    bool m_exitRequested = false;
};

} // namespace corvex
