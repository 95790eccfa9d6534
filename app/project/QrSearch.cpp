/*
 * Searches a folder tree for project files one folder at a time and shows the results in a dialog,
 * from which the user can open, reveal, trash or rename a file. FolderWalk holds the search state:
 * a stack of folders still to list, the set of (device, inode) pairs already listed and the files
 * found so far. TfrmSearch creates a walk on each search and drives it from a zero-interval timer,
 * one Step per tick. After each step it turns only the newly found files into rows. It drops the
 * walk through endSearch, and every stop, close, hide or new search passes through StopSearch
 * first. The start dialog frmNew, when set, supplies the default folder, the file type and the
 * quick-load setting, and receives the chosen file.
 */
#include "app/project/QrSearch.h"

#include "app/project/QrNew.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "platform/BareName.h"
#include "platform/PseudoFileTrees.h"
#include "platform/StoredText.h"
#include "platform/Trash.h"
#include "widgets/DesktopOpen.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/TextLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QTimer>

#include <sys/stat.h>

namespace corvex {

namespace {

QString qrSearchPathText(const std::string& path)
{
    // Decodes file system bytes into a QString with Qt's file name encoding; pathBytes is the
    // reverse, so paths round-trip between the walk's std::string and Qt's widgets.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string pathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::string withSlash(std::string folder)
{
    // "/home/a" becomes "/home/a/", while "" stays empty, so an empty folder never turns into the
    // root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

QString qrSearchMissingFileText(const std::string& path)
{
    return QStringLiteral("The file Could not be found. It may have been moved or renamed. Please specify a valid "
                          "file name.\r") +
           qrSearchPathText(path);
}

// Rows sort by the text of the clicked column, letter case ignored.
class ResultRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Falls back to column 0 when the row is not in a tree; the comparison is on the column's
        // text only.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

constexpr const char* NetworkPattern = "*.qsn";
constexpr const char* NotSearchedText = "Not searched yet";
constexpr const char* ZephraPattern = "*.qsv";

} // namespace

int32_t DeleteToRecycleBin(const std::string& path)
{
    const QString file = qrSearchPathText(path);
    const QFileInfo info(file);
    // The isSymLink test keeps a link whose target is gone, because exists() follows links; an
    // empty path, or one that is neither a file nor a link, gives -1 without asking.
    if (path.empty() || (!info.exists() && !info.isSymLink()))
        return -1;
    const QString question = QStringLiteral("Move \"") + file + QStringLiteral("\" to the trash?");
    // Any answer but Yes, including closing the prompt, returns RecycleDeclined and leaves the
    // file alone.
    if (Prompts().ask(MessageKind::Confirmation, question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return RecycleDeclined;
    const TrashResult moved = MoveToUserTrash(path);
    if (moved.Moved)
        return 0;
    Prompts().message(MessageKind::Error, QStringLiteral("Unable to move \"") + file + QStringLiteral("\" to the trash.\r") +
                                              qrSearchPathText(moved.Error) + QStringLiteral("\rThe file was left where it is."));
    return -1;
}

std::string FileSizeText(int64_t bytes)
{
    // Integer division rounds down, so 2047 bytes gives "1 KB"; zero or negative sizes give "0
    // KB".
    return std::to_string(bytes > 0 ? bytes / 1024 : 0) + " KB";
}

const std::vector<std::string>& FolderWalk::SkippedFolders()
{
    return PseudoFileTrees();
}

FolderWalk::FolderWalk(const std::string& folder, const std::string& pattern)
    : m_pattern(QString::fromStdString(pattern))
{
    const QFileInfo top(qrSearchPathText(folder));
    // The start folder is queued only when it is non-empty, a directory and outside the skipped
    // trees; otherwise the first Step returns false.
    if (!folder.empty() && top.isDir() && !skipped(top.absoluteFilePath()))
        m_pending.push_back(top.absoluteFilePath());
}

// One of the skipped trees, wherever a link made it appear.
bool FolderWalk::skipped(const QString& folder)
{
    // canonicalFilePath resolves every link; it is empty for a path that does not exist or whose
    // link is broken, and such a folder counts as skipped.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return true;
    return IsInPseudoFileTree(pathBytes(real));
}

// Whether a folder is to be listed: a folder (through any link) not listed already.
bool FolderWalk::enter(const QString& folder)
{
    struct stat info {};
    // stat follows links, so a link to a folder is judged by its target; a failed stat or anything
    // that is not a directory is not entered.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // insert reports false when this device and inode pair is already in m_seen, so a folder
    // reached twice through links is listed only once.
    return m_seen.insert({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}).second;
}

bool FolderWalk::Step()
{
    // Folders that enter rejects are dropped without returning, so each call lists exactly one
    // folder, or returns false once the stack is empty.
    while (!m_pending.empty()) {
        const QString folder = m_pending.back();
        m_pending.pop_back();
        if (!enter(folder))
            continue;
        QDir dir(folder);
        // m_folder keeps the absolute folder with its trailing slash for the status line.
        m_folder = withSlash(pathBytes(dir.absolutePath()));
        ++m_listed;
        // No QDir::CaseSensitive: the pattern matches whatever the letter case of the name.
        const QFileInfoList files =
            dir.entryInfoList({m_pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files)
            m_found.push_back({FileSizeText(file.size()), pathBytes(file.absoluteFilePath()),
                               QLocale().toString(file.lastModified(), QLocale::ShortFormat).toStdString()});
        const QFileInfoList folders =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        // Pushed in reverse name order so that the first subfolder by name ends at the back and is
        // listed next: a, b and c are pushed as c, b, a. They land on top of folders queued
        // earlier, which makes the walk depth first.
        for (auto sub = folders.crbegin(); sub != folders.crend(); ++sub)
            if (!skipped(sub->absoluteFilePath()))
                m_pending.push_back(sub->absoluteFilePath());
        return true;
    }
    return false;
}

std::vector<std::string> FolderWalk::Queued() const
{
    std::vector<std::string> queued;
    // Reads the stack from back to front so that the folder listed next comes first.
    for (auto folder = m_pending.crbegin(); folder != m_pending.crend(); ++folder)
        queued.push_back(withSlash(pathBytes(*folder)));
    return queued;
}

bool SearchFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& sizes,
                  std::vector<std::string>& paths, std::vector<std::string>& dates, const std::function<bool()>& keepGoing)
{
    FolderWalk walk(folder, pattern);
    // taken counts the files already copied; Found only grows, so each step copies just the files
    // that step added.
    std::size_t taken = 0;
    bool finished = true;
    while (walk.Step()) {
        for (; taken < walk.Found().size(); ++taken) {
            sizes.push_back(walk.Found()[taken].Size);
            paths.push_back(walk.Found()[taken].Path);
            dates.push_back(walk.Found()[taken].Date);
        }
        // An empty keepGoing never stops the walk; it is asked after that folder's files are
        // copied.
        if (keepGoing && !keepGoing()) {
            finished = false;
            break;
        }
    }
    return finished;
}

QString RenameDefault(const std::string& fileName)
{
    const QString name = qrSearchPathText(fileName);
    // "site.qsn" gives "site"; a name of four characters or fewer gives an empty default.
    return name.size() > 4 ? name.left(name.size() - 4) : QString();
}

std::optional<std::string> RenamedProjectPath(const std::string& folder, const std::string& fileName,
                                              const QString& answer)
{
    // Surrounding spaces are dropped, so "  North " gives "North"; an answer that is only spaces
    // gives nothing.
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The old name's LowerFileExt is appended, so the user types only the stem, and the combined
    // name must pass IsSafeBareName.
    const std::string newName = pathBytes(trimmed) + LowerFileExt(fileName);
    if (!IsSafeBareName(newName))
        return std::nullopt;
    return withSlash(folder) + newName;
}

QString FileInfoText(const QString& name, const QString& summary, const QString& folder)
{
    // summary is placed between the two lines as given, so it carries its own line ends.
    return QStringLiteral("Name             : ") + name + QStringLiteral("\r") + summary +
           QStringLiteral("Path               : ") + folder + QStringLiteral("\r");
}

// ---- Window ------------------------------------------------------------------------------

TfrmSearch::TfrmSearch(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmSearch::buildUi()
{
    setWindowTitle(QStringLiteral("Config File Manager"));
    resize(720, 420);

    auto* header = new QLabel(QStringLiteral("Search for Configuration Files"), this);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    // The header text is 1.3 times the default point size and bold.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    header->setFont(headerFont);

    cmbsearch = new QComboBox(this);
    cmdLook = new QPushButton(QStringLiteral("Look in:"), this);
    cmdLook->setToolTip(QStringLiteral("Click to Select a Directory"));
    lbllook = new TextLine(this);
    lbllook->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbllook->setAccessibleName(QStringLiteral("Folder to search"));
    cmdSearch = new QPushButton(QStringLiteral("Search Now"), this);
    cmdSearch->setToolTip(QStringLiteral("Click to Search"));

    ListView = new QTreeWidget(this);
    ListView->setRootIsDecorated(false);
    ListView->setAccessibleName(QStringLiteral("Configuration files found"));
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setColumnCount(4);
    ListView->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("In Folder"), QStringLiteral("Size"),
                               QStringLiteral("Last Opened")});
    ListView->setColumnWidth(0, 180);
    ListView->setColumnWidth(1, 290);
    ListView->setColumnWidth(3, 120);
    ListView->header()->setSectionsClickable(true);

    cmdopen = new QPushButton(QStringLiteral("Open"), this);
    cmdopen->setDefault(true);
    cmdopenfld = new QPushButton(QStringLiteral("Open Folder"), this);
    cmddel = new QPushButton(QStringLiteral("Delete File"), this);
    cmdrename = new QPushButton(QStringLiteral("Rename File"), this);
    cmdcancel = new QPushButton(QStringLiteral("Cancel"), this);
    chkQuick = new QCheckBox(QStringLiteral("Quick Load"), this);
    // Never empty: its text is what a screen reader calls it.
    lblStatus = new TextLine(QString::fromLatin1(NotSearchedText), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The search runs a folder a step from the event loop (searchStep).
    m_walkTimer = new QTimer(this);
    // A zero interval fires whenever the event loop is idle, so clicks and key presses queued
    // between two folders are handled before the next step.
    m_walkTimer->setInterval(0);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    top->addWidget(cmbsearch, 0, 1);
    top->addWidget(cmdSearch, 0, 2);
    top->addWidget(cmdLook, 1, 0);
    top->addWidget(lbllook, 1, 1, 1, 2);
    top->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdopen);
    buttons->addWidget(cmdopenfld);
    buttons->addWidget(cmddel);
    buttons->addWidget(cmdrename);
    buttons->addWidget(chkQuick);
    buttons->addStretch();
    buttons->addWidget(cmdcancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(top);
    layout->addWidget(ListView, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    connect(cmdLook, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdLookClick", [this] { cmdLookClick(); }));
    connect(cmdSearch, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdSearchClick", [this] { cmdSearchClick(); }));
    connect(cmdopen, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdopenClick", [this] { cmdopenClick(); }));
    connect(cmdopenfld, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdopenfldClick", [this] { cmdopenfldClick(); }));
    connect(cmddel, &QPushButton::clicked, this, Guarded("TfrmSearch::cmddelClick", [this] { cmddelClick(); }));
    connect(cmdrename, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdrenameClick", [this] { cmdrenameClick(); }));
    // Cancel goes through reject, which stops a running search rather than closing the window.
    connect(cmdcancel, &QPushButton::clicked, this, Guarded("TfrmSearch::cmdcancelClick", [this] { reject(); }));
    connect(m_walkTimer, &QTimer::timeout, this, Guarded("TfrmSearch::searchStep", [this] { searchStep(); }));
    // toggled also fires on programmatic changes, which is why FormShow blocks this box's signals
    // while it loads the start dialog's value.
    connect(chkQuick, &QCheckBox::toggled, this, Guarded("TfrmSearch::chkQuickClick", [this] { chkQuickClick(); }));
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmSearch::ListViewSelectItem", [this] { ListViewSelectItem(); }));
    connect(ListView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmSearch::ListViewDblClick", [this] { cmdopenClick(); }));
    connect(ListView->header(), &QHeaderView::sectionClicked, this,
            Guarded("TfrmSearch::ListViewColumnClick", [this](int column) { ListViewColumnClick(column); }));
    // The row buttons stay disabled until a row is selected.
    setRowButtons(false);
}

void TfrmSearch::SetPatterns(bool first, bool second, bool third)
{
    cmbsearch->clear();
    // The start dialog's file type wins when one is set; otherwise the window's own ZephraFiles
    // decides.
    const bool zephra = frmNew ? frmNew->ZephraFiles : ZephraFiles;
    cmbsearch->addItem(QString::fromLatin1(zephra ? ZephraPattern : NetworkPattern));
    // Only one pattern is ever added, so a wanted index of 1 or 2 fails the bounds check below and
    // selects entry 0.
    const int wanted = first ? 0 : second ? 1 : third ? 2 : 0;
    cmbsearch->setCurrentIndex(wanted < cmbsearch->count() ? wanted : 0);
}

void TfrmSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmSearch::FormShow", [this] { FormShow(); });
}

void TfrmSearch::FormShow()
{
    if (frmNew) {
        // The blocker keeps chkQuickClick from running and writing the same value back into the
        // start dialog.
        const QSignalBlocker block(chkQuick);
        chkQuick->setChecked(frmNew->QuickLoad());
        Folder = frmNew->DefaultFolder;
    }
    // Patterns are filled only on the first show, which keeps an earlier SetPatterns choice.
    if (cmbsearch->count() == 0)
        SetPatterns(true, false, false);
    // Each show starts empty: no chosen file, no rows and the status back to "Not searched yet".
    FileName.clear();
    ListView->clear();
    lblStatus->setText(QString::fromLatin1(NotSearchedText));
    setRowButtons(false);
    lbllook->setText(qrSearchPathText(Folder));
}

void TfrmSearch::setRowButtons(bool enabled)
{
    cmdopen->setEnabled(enabled);
    cmdopenfld->setEnabled(enabled);
    cmddel->setEnabled(enabled);
    cmdrename->setEnabled(enabled);
}

void TfrmSearch::cmdLookClick()
{
    const std::optional<std::string> chosen = Prompts().folderName(QStringLiteral("Select Folder..."), qrSearchPathText(Folder));
    // A cancelled prompt or an empty answer keeps the current folder and does not search.
    if (!chosen || chosen->empty())
        return;
    Folder = *chosen;
    lbllook->setText(qrSearchPathText(Folder));
    cmdSearchClick();
}

void TfrmSearch::cmdSearchClick()
{
    // The old walk is stopped before the list is cleared, so none of its files can add rows
    // afterwards.
    StopSearch();
    ListView->clear();
    // m_rowsShown indexes the new walk's Found list, so it restarts at zero together with the
    // walk.
    m_rowsShown = 0;
    setRowButtons(false);
    if (Folder.empty()) {
        lblStatus->setText(QStringLiteral("Choose the folder to search with Look in."));
        return;
    }
    // Folder is stored with its trailing slash, which Folder's declaration expects.
    Folder = withSlash(Folder);
    m_walk = std::make_unique<FolderWalk>(Folder, cmbsearch->currentText().toStdString());
    lblStatus->setText(QStringLiteral("Searching ") + qrSearchPathText(Folder));
    setCursor(Qt::BusyCursor);
    // Each timeout runs searchStep until the walk runs out or is stopped.
    m_walkTimer->start();
}

// One folder of the running search, from the window's event loop: what the user asks between
// two folders (Cancel, Escape, another folder) is taken at once.
void TfrmSearch::searchStep()
{
    // Does nothing when a timeout arrives after the walk has already been ended.
    if (!m_walk)
        return;
    const bool listed = m_walk->Step();
    // Rows are added before the end test, so the files of the last folder are shown too.
    addFoundRows();
    // Done right after a step means nothing is queued, so the search ends now instead of on one
    // more idle tick.
    if (!listed || m_walk->Done()) {
        endSearch(false);
        return;
    }
    lblStatus->setText(QStringLiteral("Searching %1 (%2 found)")
                           .arg(qrSearchPathText(m_walk->Folder()))
                           .arg(m_walk->Found().size()));
}

void TfrmSearch::addFoundRows()
{
    const std::vector<FolderWalk::FoundFile>& found = m_walk->Found();
    // Starts at m_rowsShown, so each call adds only the files found since the last call.
    for (; m_rowsShown < found.size(); ++m_rowsShown) {
        const FolderWalk::FoundFile& file = found[m_rowsShown];
        const QFileInfo info(qrSearchPathText(file.Path));
        // The folder text keeps a trailing slash; Open Folder uses this column, and rename uses
        // the FolderRole bytes.
        const QString folder = info.absolutePath() + QLatin1Char('/');
        auto* row = new ResultRow(ListView);
        row->setText(0, info.fileName());
        row->setText(1, folder);
        row->setText(2, QString::fromStdString(file.Size));
        row->setText(3, QString::fromStdString(file.Date));
        // The exact file system bytes are stored in the roles, because the shown text is only a
        // decoded copy.
        row->setData(0, FolderRole, QByteArray::fromStdString(pathBytes(folder)));
        row->setData(0, PathRole, QByteArray::fromStdString(file.Path));
        // Without a start dialog the tooltip has no project summary, only the name and path lines.
        const QString summary = frmNew ? storedToQString(frmNew->SummaryOfFile(file.Path)) : QString();
        row->setToolTip(0, PromptText(FileInfoText(info.fileName(), summary, folder)));
    }
}

void TfrmSearch::endSearch(bool stopped)
{
    m_walkTimer->stop();
    // The counts are read before reset, which destroys the walk.
    const std::size_t found = m_walk->Found().size();
    const int64_t folders = m_walk->FoldersListed();
    m_walk.reset();
    unsetCursor();
    // 1 file in 3 folders reads "1 file found in 3 folders"; stopped early, it reads "Search
    // stopped: 1 file found in 3 folders".
    const QString files = found == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(found);
    const QString searched = folders == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(folders);
    lblStatus->setText(stopped ? QStringLiteral("Search stopped: %1 found in %2").arg(files, searched)
                               : QStringLiteral("%1 found in %2").arg(files, searched));
}

void TfrmSearch::StopSearch()
{
    // Does nothing when no search runs, so every close path can call it.
    if (m_walk)
        endSearch(true);
}

void TfrmSearch::reject()
{
    // Stops the search and keeps the window open with the rows found so far.
    if (m_walk) {
        StopSearch();
        return;
    }
    QDialog::reject();
}

void TfrmSearch::done(int result)
{
    // accept and reject both end in done, so a search never outlives the dialog's result.
    StopSearch();
    QDialog::done(result);
}

void TfrmSearch::closeEvent(QCloseEvent* event)
{
    // The window's close ends a search and the window with it.
    StopSearch();
    QDialog::closeEvent(event);
}

void TfrmSearch::hideEvent(QHideEvent* event)
{
    StopSearch();
    QDialog::hideEvent(event);
}

QTreeWidgetItem* TfrmSearch::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    // With single selection there is at most one selected row.
    return selected.isEmpty() ? nullptr : selected.front();
}

std::string TfrmSearch::rowPath(const QTreeWidgetItem* row) const
{
    // Gives an empty path for no row.
    return row ? row->data(0, PathRole).toByteArray().toStdString() : std::string();
}

void TfrmSearch::ListViewSelectItem()
{
    setRowButtons(selectedRow() != nullptr);
}

void TfrmSearch::ListViewColumnClick(int column)
{
    SortColumn = column;
    // Always ascending; ResultRow compares by the tree's sort column, which this call sets.
    ListView->sortItems(column, Qt::AscendingOrder);
}

void TfrmSearch::cmdopenClick()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const std::string path = rowPath(row);
    // A missing file keeps the window open after the error, so the user can pick another row.
    if (!FileExistsOrNetworkPath(path)) {
        Prompts().message(MessageKind::Error, qrSearchMissingFileText(path));
        return;
    }
    // The path is handed to both this window and the start dialog before the dialog closes as
    // accepted.
    FileName = path;
    if (frmNew)
        frmNew->FileName = path;
    accept();
}

void TfrmSearch::chkQuickClick()
{
    if (frmNew)
        frmNew->SetQuickLoad(chkQuick->isChecked());
}

void TfrmSearch::cmdopenfldClick()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    // Column 1 holds the folder with its trailing slash.
    OpenOnDesktop(QUrl::fromLocalFile(row->text(1)));
}

void TfrmSearch::cmddelClick()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const std::string path = rowPath(row);
    // The result is ignored; the row goes only if the file is gone afterwards, so a No or a failed
    // move leaves it in the list.
    DeleteToRecycleBin(path);
    if (!QFileInfo::exists(qrSearchPathText(path)))
        delete row;
    // Updates the buttons, which become disabled when the deleted row took the selection with it.
    ListViewSelectItem();
}

void TfrmSearch::cmdrenameClick()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    // The folder comes from the stored bytes, while the name is encoded again from the shown text.
    const std::string folder = row->data(0, FolderRole).toByteArray().toStdString();
    const std::string name = pathBytes(row->text(0));
    const std::optional<QString> answer =
        Prompts().inputText(QStringLiteral("Enter New Name"), QStringLiteral("File Name"), RenameDefault(name));
    if (!answer)
        return;
    const std::optional<std::string> target = RenamedProjectPath(folder, name, *answer);
    const std::string source = rowPath(row);
    // A blank or unsafe answer, or a source that has vanished since the search, leaves everything
    // as it was.
    if (!target || !QFileInfo::exists(qrSearchPathText(source)))
        return;
    // QFile::rename never replaces an existing file, so a rename onto another project fails
    // and changes nothing.
    if (!QFile::rename(qrSearchPathText(source), qrSearchPathText(*target)))
        return;
    // Only the name and PathRole change; the file stays in the same folder, so FolderRole still
    // holds.
    const QString newName = QFileInfo(qrSearchPathText(*target)).fileName();
    row->setText(0, newName);
    row->setData(0, PathRole, QByteArray::fromStdString(*target));
}

} // namespace corvex
