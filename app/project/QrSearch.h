#pragma once
// The file search window ("Config File Manager"): searches a folder tree for project files
// and opens, reveals, deletes (to the desktop's trash) or renames the one chosen. It hands a
// chosen file to the start dialog, whose default folder and quick-load choice it shares.
//
// The search, the size texts and the rename rule are plain functions so they can be tested
// without the window.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class TfrmNew;

// Moves a file to the user's trash after asking "Move ... to the trash?" (Yes/No). 0 when it
// was moved; RecycleDeclined when the user answered No; -1 when the file does not exist or
// could not be moved: it is then left where it was and the user is told why.
inline constexpr int32_t RecycleDeclined = 1;
int32_t DeleteToRecycleBin(const std::string& path);

// The size column: whole kilobytes, rounded down, and " KB" ("0 KB" below 1024 bytes).
std::string FileSizeText(int64_t bytes);

// A search of a folder tree for files whose names match a pattern ("*.qsn"; letter case is
// ignored, so "SITE.QSN" is found too), made one folder at a time so that the window running it
// stays the user's between two folders. Each folder lists its own files first (by name), then
// its subfolders one by one, depth first. A folder already searched is not entered again,
// however it is reached (a symbolic link back up the tree, a second mount): folders are told
// apart by device and inode. The kernel's and devices' trees (/proc, /sys, /dev) hold no
// projects and some of their files block or never end: they are not entered.
class FolderWalk {
public:
    struct FoundFile {
        std::string Size; // FileSizeText
        std::string Path; // the file system's bytes
        std::string Date; // modification date and time as text
    };
    static const std::vector<std::string>& SkippedFolders();

    // folder ends in '/' or not; a folder that is not there gives an empty walk.
    FolderWalk(const std::string& folder, const std::string& pattern);

    // Lists the next folder: its files go to Found(), its subfolders are queued ahead of the
    // rest. False when there was none left.
    bool Step();
    bool Done() const { return m_pending.empty(); }
    // The folder the last step listed (with its '/'), how many have been listed, the files
    // found so far, and the folders queued next, first first.
    const std::string& Folder() const { return m_folder; }
    int64_t FoldersListed() const { return m_listed; }
    const std::vector<FoundFile>& Found() const { return m_found; }
    std::vector<std::string> Queued() const;

private:
    static bool skipped(const QString& folder);
    bool enter(const QString& folder);

    QString m_pattern;
    std::vector<QString> m_pending; // a stack: the next folder is at the back
    std::set<std::pair<uint64_t, uint64_t>> m_seen;
    std::string m_folder;
    int64_t m_listed = 0;
    std::vector<FoundFile> m_found;
};

// The whole walk at once: for each file found its size text, its full path and its
// modification time as text. keepGoing is asked once per folder, after its files; when it
// answers false the search stops and the answer is false.
bool SearchFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& sizes,
                  std::vector<std::string>& paths, std::vector<std::string>& dates,
                  const std::function<bool()>& keepGoing = {});

// The name offered when renaming: the file name less its last four characters.
QString RenameDefault(const std::string& fileName);
// The new path for a rename of folder + fileName to answer: folder + the trimmed answer +
// the old extension in lower case. Nothing for a blank answer or one that is not a bare file
// name (a path separator, "..", a drive colon).
std::optional<std::string> RenamedProjectPath(const std::string& folder, const std::string& fileName,
                                              const QString& answer);

// "Name             : " + name + CR + summary + "Path               : " + folder + CR.
QString FileInfoText(const QString& name, const QString& summary, const QString& folder);

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // Roles of a result row (column 0): the folder and the full path as the file system's
    // bytes.
    static constexpr int FolderRole = Qt::UserRole;
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit TfrmSearch(QWidget* parent = nullptr);

    // The start dialog whose default folder, quick-load box and chosen file this window
    // shares (none: the window keeps its own).
    void SetStartDialog(TfrmNew* startDialog) { frmNew = startDialog; }

    // Fills the pattern list ("*.qsv" for Zephra project files, else "*.qsn") and selects the
    // entry the flags name.
    void SetPatterns(bool first, bool second, bool third);
    // The project files searched for without a start dialog: Zephra projects (".qsv") or the
    // first type's (".qsn"). With one, its TfrmNew::ZephraFiles decides.
    bool ZephraFiles = true;
    // Whether a search runs. It runs from the window's event loop, a folder a step, each
    // file found listed as it is found and the status line saying where the search is; Cancel,
    // Escape and the window's close stop it before its next folder.
    bool Searching() const { return m_walk != nullptr; }
    void StopSearch();

    void FormShow();
    void cmdLookClick();
    void cmdSearchClick();
    void cmdopenClick();
    void cmdopenfldClick();
    void cmddelClick();
    void cmdrenameClick();
    void chkQuickClick();
    void ListViewSelectItem();
    void ListViewColumnClick(int column);

    // The folder searched (ending in '/'), and the file chosen with Open.
    std::string Folder;
    std::string FileName;

    QComboBox* cmbsearch = nullptr;
    QLabel* lbllook = nullptr;
    QPushButton* cmdLook = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdopen = nullptr;
    QPushButton* cmdcancel = nullptr;
    QPushButton* cmdopenfld = nullptr;
    QPushButton* cmddel = nullptr;
    QPushButton* cmdrename = nullptr;
    QCheckBox* chkQuick = nullptr;
    QTreeWidget* ListView = nullptr;
    // Where the search is and what it has found, or what the last one found.
    QLabel* lblStatus = nullptr;
    int SortColumn = 0;

    // Cancel and Escape stop a running search and leave the window open with what it found;
    // with none running they close the window.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    void searchStep();
    void addFoundRows();
    void endSearch(bool stopped);
    void setRowButtons(bool enabled);
    QTreeWidgetItem* selectedRow() const;
    std::string rowPath(const QTreeWidgetItem* row) const;

    TfrmNew* frmNew = nullptr;
    std::unique_ptr<FolderWalk> m_walk;
    std::size_t m_rowsShown = 0;
    QTimer* m_walkTimer = nullptr;
};

} // namespace corvex
