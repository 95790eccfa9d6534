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
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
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

// Searches folder (ending in '/') and every folder below it for files whose names match
// pattern ("*.qsn"; letter case is ignored, so "SITE.QSN" is found too). Each folder lists
// its own files first (by name), then its subfolders one by one, depth first; folders
// reached through symbolic links are not entered. For each file found: its size text, its
// full path and its modification time as date and time text. keepGoing is asked once per
// folder; when it answers false the search stops and the answer is false.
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

    // Fills the pattern list ("*.qsv" while the second configuration file type is in use,
    // else "*.qsn") and selects the entry the flags name.
    void SetPatterns(bool first, bool second, bool third);
    // The search of this window: the plain search with the busy pointer, letting the window
    // repaint between folders; false when the program is ending.
    bool SearchFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& sizes,
                      std::vector<std::string>& paths, std::vector<std::string>& dates);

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
    int SortColumn = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void setRowButtons(bool enabled);
    QTreeWidgetItem* selectedRow() const;
    std::string rowPath(const QTreeWidgetItem* row) const;

    TfrmNew* frmNew = nullptr;
};

} // namespace corvex
