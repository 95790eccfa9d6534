/*
 * Runs the start dialog, which offers four choices that exclude one another: three kinds of new
 * project and opening an existing one. SetRecentLists fills the recent list and records each row's
 * folder bytes so a full path can be rebuilt later. Mouse moves over the list's rows drive the
 * info tip. OK either asks for a new file name or rebuilds the selected row's path and checks it
 * in acceptFile. Open File and Search find other files. The results are left in the public fields
 * FileName, CreateNew, ConnectAfterCreate and ZephraFiles for the caller to read after accept. The
 * first activation fades the window in, and Exit records whether the program should end.
 */
#include "app/project/QrNew.h"

#include "app/project/ProjectFiles.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrSearch.h"
#include "app/project/RecentFiles.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "platform/ChosenFile.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/PromptService.h"
#include "widgets/ReadableColour.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace corvex {

namespace {

// The folder text is elided to this width, 80 pixels narrower than the 180-pixel Folder column.
constexpr int FolderFitPixels = 170;
// Each tick adds 50 to the alpha from a start of 50: 100, 150, 200, 250, then 300 is clamped to
// 255. That makes five ticks, about 75 ms.
constexpr int FadeStepMs = 15;

QString qrNewPathText(const std::string& path)
{
    // Paths are kept as the file system's bytes and decoded here only for display.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The folder of a path, ending in '/', and the name after it (the file system's bytes).
std::string qrNewFolderOf(const std::string& path)
{
    // Only '/' counts as a separator: "/a/b/x.qsv" gives "/a/b/", and a path with no slash gives
    // an empty folder.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    // "/a/b/x.qsv" gives "x.qsv", and a path with no slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lowerTail(const std::string& path)
{
    // The last three characters are lowered in ASCII only, with no dot checked: "Site.QSV" gives
    // "qsv", and a path shorter than three characters is returned whole.
    std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail;
}

QString missingFileText(const std::string& path)
{
    return QStringLiteral("The file Could not be found. It may have been moved or renamed. Please specify a valid "
                          "file name.\r") +
           qrNewPathText(path);
}

// A hovered choice is shown blue, or in the theme's link colour where blue does not read.
QColor hoverColour(const QWidget& choice)
{
    // The palette of the group box holding the choice is preferred, falling back to the choice's
    // own palette.
    const QPalette& colours = choice.parentWidget() ? choice.parentWidget()->palette() : choice.palette();
    return ReadableLinkColour(Qt::blue, colours, colours.color(QPalette::Window));
}

} // namespace

TfrmNew::TfrmNew(QWidget* parent) : QDialog(parent)
{
    buildUi();
    ClientAreaDrag::Install(this);
}

void TfrmNew::buildUi()
{
    setWindowTitle(QStringLiteral("Velmora Electronics Ltd"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(560, 470);

    lblTitle = new QLabel(QStringLiteral("CORVEX"), this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(26);
    lblTitle->setFont(titleFont);
    const QColor navy(0, 0, 128);
    lblTitle->setStyleSheet(
        QStringLiteral("color: %1").arg(ReadableTextColour(navy, navy, palette().color(QPalette::Window)).name()));
    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromStdString(ProgramVersion()), this);

    pgcNew = new QTabWidget(this);
    tabZarvon = new QWidget(pgcNew);
    pgcNew->addTab(tabZarvon, QStringLiteral("Zarvon Project"));

    buildNewGroup();
    buildExistingGroup();

    auto* pageLayout = new QVBoxLayout(tabZarvon);
    pageLayout->addWidget(grpNew);
    // A stretch of 1 gives any spare height to the existing group and its list.
    pageLayout->addWidget(grpExisting, 1);

    // One choice among the four, across both groups.
    m_choices = new QButtonGroup(this);
    // Radio buttons are exclusive only among siblings of the same parent, so the group is what
    // makes these four, spread over two group boxes, one choice.
    m_choices->setExclusive(true);
    for (QRadioButton* choice : {radBlankConfig, radBlankEcon, radConfigUpload, radOpenExisitingZarnov}) {
        m_choices->addButton(choice);
        // Enter events on each choice drive the hover colour in eventFilter.
        choice->installEventFilter(this);
    }
    // Entering either group box clears the hover colour, and entering the existing group also
    // forgets the hovered row.
    grpNew->installEventFilter(this);
    grpExisting->installEventFilter(this);
    radBlankConfig->setChecked(true);
    // The toggled handlers are not connected until connectHandlers runs, so the initial check
    // above does not disable these controls by itself.
    setExistingEnabled(false);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* title = new QHBoxLayout;
    title->addWidget(lblTitle);
    title->addStretch();
    title->addWidget(lblVersion, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(pgcNew, 1);
    layout->addLayout(buttons);

    connectHandlers();
}

void TfrmNew::buildNewGroup()
{
    grpNew = new QGroupBox(QStringLiteral("New"), tabZarvon);
    radBlankConfig = new QRadioButton(QStringLiteral("Blank Zarvon / Zarvon Vireo                 Network Project"), grpNew);
    radBlankConfig->setToolTip(QStringLiteral("Start a New Standard Multi Panel Network Project"));
    radBlankEcon = new QRadioButton(QStringLiteral("Blank Zarvon Lite / Zarvon Vireo Lite Project"), grpNew);
    radBlankEcon->setToolTip(QStringLiteral("Start a New Blank Single Project for 2 Loop Economy Panels"));
    radConfigUpload = new QRadioButton(QStringLiteral("Connect to Zarvon Panel"), grpNew);
    radConfigUpload->setToolTip(QStringLiteral("Upload a Configuration from a physically installed Panel"));
    auto* newLayout = new QVBoxLayout(grpNew);
    newLayout->addWidget(radBlankConfig);
    newLayout->addWidget(radBlankEcon);
    newLayout->addWidget(radConfigUpload);
}

void TfrmNew::buildExistingGroup()
{
    grpExisting = new QGroupBox(QStringLiteral("Existing"), tabZarvon);
    radOpenExisitingZarnov = new QRadioButton(QStringLiteral("Open an Existing Project"), grpExisting);
    radOpenExisitingZarnov->setToolTip(QStringLiteral("Open an existing configuration"));
    cmdFind = new QPushButton(QStringLiteral("Open File..."), grpExisting);
    cmdSearch = new QPushButton(QStringLiteral("Search..."), grpExisting);
    lsvRecentConfig = new QTreeWidget(grpExisting);
    lsvRecentConfig->setRootIsDecorated(false);
    lsvRecentConfig->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvRecentConfig->setMouseTracking(true);
    lsvRecentConfig->viewport()->installEventFilter(this);
    chkQuick = new QCheckBox(QStringLiteral("Quick Load"), grpExisting);
    auto* existingButtons = new QHBoxLayout;
    existingButtons->addWidget(radOpenExisitingZarnov);
    existingButtons->addStretch();
    existingButtons->addWidget(cmdFind);
    existingButtons->addWidget(cmdSearch);
    auto* existingLayout = new QVBoxLayout(grpExisting);
    existingLayout->addLayout(existingButtons);
    existingLayout->addWidget(lsvRecentConfig, 1);
    existingLayout->addWidget(chkQuick);
}

void TfrmNew::connectHandlers()
{
    m_fade = new QTimer(this);
    m_fade->setInterval(FadeStepMs);
    connect(m_fade, &QTimer::timeout, this, Guarded("TfrmNew::fade", [this] { fadeStep(); }));

    // toggled fires both for the choice being left and for the one taken, so only the "on" signal
    // runs a handler, once per switch.
    connect(radOpenExisitingZarnov, &QRadioButton::toggled, this,
            Guarded("TfrmNew::radOpenExisitingZarnovClick", [this](bool on) {
                if (on)
                    radOpenExisitingZarnovClick();
            }));
    for (QRadioButton* choice : {radBlankConfig, radBlankEcon, radConfigUpload})
        connect(choice, &QRadioButton::toggled, this, Guarded("TfrmNew::radNewClick", [this](bool on) {
                    if (on)
                        radNewClick();
                }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmNew::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmNew::cmdCancelClick", [this] { cmdCancelClick(); }));
    connect(cmdFind, &QPushButton::clicked, this, Guarded("TfrmNew::cmdFindClick", [this] { cmdFindClick(); }));
    connect(cmdSearch, &QPushButton::clicked, this, Guarded("TfrmNew::cmdSearchClick", [this] { cmdSearchClick(); }));
    // The list is disabled unless the open-existing choice is checked, so a double-click always
    // takes the existing-file branch of OK.
    connect(lsvRecentConfig, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmNew::lsvRecentConfigDblClick", [this] { cmdOKClick(); }));
}

// ---- Lists -------------------------------------------------------------------------------

void TfrmNew::SetRecentLists(const std::vector<std::string>& files, const std::vector<std::string>& summaries,
                             const std::vector<std::string>& summaryFiles)
{
    // clear() deletes the rows, so the remembered row is reset first and no freed item is ever
    // compared.
    m_rowUnderMouse = nullptr;
    lsvRecentConfig->clear();
    lsvRecentConfig->setColumnCount(3);
    lsvRecentConfig->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Folder"), QString()});
    lsvRecentConfig->setColumnWidth(NameColumn, 100);
    lsvRecentConfig->setColumnWidth(FolderColumn, 180);
    lsvRecentConfig->setColumnHidden(FullFolderColumn, true);
    // The two vectors are paired by index; SummaryOfFile looks up a path in SummaryFiles and
    // returns the entry at the same index in Summaries.
    Summaries = summaries;
    SummaryFiles = summaryFiles;
    const QFontMetrics metrics(lsvRecentConfig->font());
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const std::string& file : files) {
        // For example, with ZephraFiles set, "a.QSN" gives "qsn" and is skipped, while "b.prm" is
        // always listed.
        const std::string tail = lowerTail(file);
        // Single-panel projects are listed in either mode: they are found again like the others.
        const bool listed = tail == "prm" || (ZephraFiles ? tail == "qsv" : (tail == "qsn" || tail == "qsv"));
        if (!listed)
            continue;
        const std::string folder = qrNewFolderOf(file);
        auto* row = new QTreeWidgetItem(lsvRecentConfig);
        row->setText(NameColumn, qrNewPathText(nameOf(file)));
        // The Folder column shows a middle-elided copy, and the hidden column keeps the whole
        // folder for the tip's text.
        row->setText(FolderColumn, metrics.elidedText(qrNewPathText(folder), Qt::ElideMiddle, FolderFitPixels));
        row->setText(FullFolderColumn, qrNewPathText(folder));
        // The raw folder bytes are stored here, so OK and the tip rebuild the path from these
        // bytes, with only the name re-encoded from its display text.
        row->setData(NameColumn, FolderRole, QByteArray::fromStdString(folder));
        row->setIcon(NameColumn, icon);
    }
    // A project's name is shown whole, however long: the list scrolls sideways instead.
    lsvRecentConfig->resizeColumnToContents(NameColumn);
    // The Name column is kept at least 100 pixels wide even when every name is shorter.
    lsvRecentConfig->setColumnWidth(NameColumn, std::max(100, lsvRecentConfig->columnWidth(NameColumn)));
    // The first row is selected, so OK works without a click whenever the list has rows.
    if (lsvRecentConfig->topLevelItemCount() > 0)
        lsvRecentConfig->setCurrentItem(lsvRecentConfig->topLevelItem(0));
}

void TfrmNew::SetDefaultFolder(const std::string& folder)
{
    // Only an existing directory is kept; it is the start folder of the New Project and Find
    // dialogs.
    DefaultFolder = !folder.empty() && QFileInfo(qrNewPathText(folder)).isDir() ? folder : std::string();
}

std::string TfrmNew::SummaryOfFile(const std::string& path) const
{
    // The search stops at the shorter of the two vectors and returns the first match.
    for (std::size_t i = 0; i < SummaryFiles.size() && i < Summaries.size(); ++i)
        if (SummaryFiles[i] == path)
            return Summaries[i];
    return {};
}

bool TfrmNew::QuickLoad() const
{
    return chkQuick->isChecked();
}

void TfrmNew::SetQuickLoad(bool on)
{
    chkQuick->setChecked(on);
}

// ---- Showing -------------------------------------------------------------------------------

void TfrmNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmNew::FormShow", [this] { FormShow(); });
}

void TfrmNew::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hiding the dialog also closes any open tip.
    closeTip();
}

void TfrmNew::FormShow()
{
    m_exitRequested = false;
    pgcNew->setCurrentWidget(tabZarvon);
    // With at least one recent row, opening an existing project is offered first, and its toggled
    // handler enables the list.
    if (lsvRecentConfig->topLevelItemCount() > 0)
        radOpenExisitingZarnov->setChecked(true);
    else
        radBlankConfig->setChecked(true);
    setWindowTitle(QStringLiteral("Velmora Electronics Ltd"));
    // FormActivate also runs on every window activation, from event().
    FormActivate();
    // The focus on the offered choice, so the first key acts on it (the dialog itself takes
    // no key and a reader says nothing of it).
    if (radOpenExisitingZarnov->isChecked())
        radOpenExisitingZarnov->setFocus();
    else
        radBlankConfig->setFocus();
}

void TfrmNew::FormActivate()
{
    // The lite project is not offered among Zephra project files.
    radBlankEcon->setHidden(ZephraFiles);
    // A hidden choice left checked would stay selected with nothing to show it, so the selection
    // moves to the blank network project.
    if (radBlankEcon->isHidden() && radBlankEcon->isChecked())
        radBlankConfig->setChecked(true);
    // Forgetting the row means the next rest on any row shows the tip again.
    m_rowUnderMouse = nullptr;
}

bool TfrmNew::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        RunGuarded("TfrmNew::FormActivate", [this] {
            FormActivate();
            // The first activation fades the dialog in.
            if (!m_faded) {
                m_faded = true;
                // The fade starts at 50 / 255, an opacity of about 0.2.
                m_fadeAlpha = 50;
                setWindowOpacity(m_fadeAlpha / 255.0);
                m_fade->start();
            }
        });
    }
    return QDialog::event(event);
}

void TfrmNew::fadeStep()
{
    m_fadeAlpha += 50;
    if (m_fadeAlpha >= 255) {
        m_fade->stop();
        m_fadeAlpha = 255;
    }
    setWindowOpacity(m_fadeAlpha / 255.0);
}

// ---- Choices -------------------------------------------------------------------------------

void TfrmNew::setExistingEnabled(bool enabled)
{
    // Quick Load is not affected and stays usable for every choice.
    lsvRecentConfig->setEnabled(enabled);
    cmdFind->setEnabled(enabled);
    cmdSearch->setEnabled(enabled);
}

void TfrmNew::radOpenExisitingZarnovClick()
{
    setExistingEnabled(true);
}

void TfrmNew::radNewClick()
{
    setExistingEnabled(false);
}

void TfrmNew::hoverRadio(QRadioButton* hovered)
{
    for (QRadioButton* choice : {radBlankConfig, radBlankEcon, radConfigUpload, radOpenExisitingZarnov})
        choice->setStyleSheet(choice == hovered ? QStringLiteral("color: %1").arg(hoverColour(*choice).name()) : QString());
}

bool TfrmNew::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        if (auto* choice = qobject_cast<QRadioButton*>(watched))
            hoverRadio(choice);
        else if (watched == grpNew || watched == grpExisting) {
            hoverRadio(nullptr);
            if (watched == grpExisting)
                m_rowUnderMouse = nullptr;
        }
    } else if (watched == lsvRecentConfig->viewport() && event->type() == QEvent::MouseMove) {
        // Mouse tracking on the list makes move events arrive without a button held down.
        const auto* move = static_cast<QMouseEvent*>(event);
        RunGuarded("TfrmNew::lsvRecentConfigMouseMove",
                   [&] { lsvRecentConfigMouseMove(lsvRecentConfig->itemAt(move->position().toPoint())); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNew::lsvRecentConfigMouseMove(QTreeWidgetItem* row)
{
    // Repeated moves within the same row do nothing, so the tip is not re-shown and its timer is
    // not restarted on every pixel; with no tip set, nothing is shown.
    if (!row || row == m_rowUnderMouse || !frmInfoTip)
        return;
    m_rowUnderMouse = row;
    const std::string folder = row->data(NameColumn, FolderRole).toByteArray().toStdString();
    // The path is built the same way OK builds it, so it matches entries in SummaryFiles and is
    // the path Delete acts on.
    const std::string path = folder + QFile::encodeName(row->text(NameColumn)).toStdString();
    const QString text =
        FileInfoText(row->text(NameColumn), storedToQString(SummaryOfFile(path)), row->text(FullFolderColumn));
    // Beside the row it describes: just right of the list, level with the row.
    const QRect rowRect = lsvRecentConfig->visualItemRect(row);
    const QPoint rowTopLeft = lsvRecentConfig->viewport()->mapToGlobal(rowRect.topLeft());
    const QPoint listTopRight = lsvRecentConfig->mapToGlobal(QPoint(lsvRecentConfig->width(), 0));
    // The tip's top-left sits 8 pixels right of the list's right edge, level with the row's top.
    const QPoint at(listTopRight.x() + 8, rowTopLeft.y());
    frmInfoTip->ShowTip(text, path, at);
    // Showing the tip puts the focus on its hidden button, so the focus is handed back to the
    // list.
    lsvRecentConfig->setFocus();
}

void TfrmNew::closeTip()
{
    // Only a visible tip is closed.
    if (frmInfoTip && !frmInfoTip->isHidden())
        frmInfoTip->close();
}

// ---- Buttons -------------------------------------------------------------------------------

bool TfrmNew::acceptFile(const std::string& path)
{
    // The files offered follow the chosen file; the project's kind is the open's to decide.
    ZephraFiles = LowerFileExt(path) == ".qsv";
    // ZephraFiles has already been set from the extension by this point, even when the check below
    // fails.
    if (!FileExistsOrNetworkPath(path)) {
        // A folder, a pipe or a device is there but is no file: said so, not "not found".
        if (ChosenFileKindOf(path) == ChosenFileKind::Missing)
            Prompts().message(MessageKind::Error, missingFileText(path));
        else
            Prompts().message(MessageKind::Error, QStringLiteral("Unable to open file:\r") + qrNewPathText(path) +
                                                      QStringLiteral("\r") +
                                                      QString::fromStdString(ChosenFileRefusal(path)));
        // On failure, FileName and CreateNew are left as they were and the dialog stays open.
        return false;
    }
    FileName = path;
    CreateNew = false;
    return true;
}

void TfrmNew::cmdOKClick()
{
    closeTip();
    // Both flags are reset on every OK, so values from an earlier run never carry over.
    CreateNew = true;
    ConnectAfterCreate = false;
    if (!radOpenExisitingZarnov->isChecked()) {
        FileDialogRequest request;
        request.Title = QStringLiteral("New Project");
        request.Folder = qrNewPathText(DefaultFolder);
        request.Filter = QStringLiteral("Velmora Corvex Config Zephra (*.qsv)|*.qsv");
        request.DefaultExt = QStringLiteral("qsv");
        request.FileName = QStringLiteral("New Site");
        request.ConfirmOverwrite = true;
        const std::optional<std::string> chosen = Prompts().saveFileName(request);
        // A cancelled or empty save dialog leaves this dialog open.
        if (!chosen || chosen->empty())
            return;
        // If ProjectFileToWrite gives no file, the dialog also stays open.
        const std::optional<std::string> file = ProjectFileToWrite(*chosen, request.DefaultExt.toStdString());
        if (!file)
            return;
        FileName = *file;
        // The chosen file is kept in dlgSave too.
        dlgSave.FileName = *file;
        ZephraFiles = LowerFileExt(FileName) == ".qsv";
        // A connection follows the new project only when "Connect to Zarvon Panel" is the choice.
        ConnectAfterCreate = radConfigUpload->isChecked();
        accept();
        return;
    }
    CreateNew = false;
    const QList<QTreeWidgetItem*> selected = lsvRecentConfig->selectedItems();
    // With no row selected, the user is prompted and the focus goes to the list so a row can be
    // picked.
    if (selected.isEmpty()) {
        Prompts().message(MessageKind::Information, QStringLiteral("Please select a project to open."));
        lsvRecentConfig->setFocus();
        return;
    }
    const QTreeWidgetItem* row = selected.front();
    const std::string path = row->data(NameColumn, FolderRole).toByteArray().toStdString() +
                             QFile::encodeName(row->text(NameColumn)).toStdString();
    if (acceptFile(path))
        accept();
}

void TfrmNew::cmdFindClick()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Find Existing Project");
    request.Folder = qrNewPathText(DefaultFolder);
    request.Filter = ProjectOpenFilter();
    // The open dialog accepts only an existing file; acceptFile still checks it afterwards.
    request.MustExist = true;
    const std::optional<std::string> file = Prompts().openFileName(request);
    if (!file || file->empty())
        return;
    if (acceptFile(*file))
        accept();
}

void TfrmNew::cmdSearchClick()
{
    // Without a search window, Search does nothing.
    if (!frmSearch)
        return;
    frmSearch->SetStartDialog(this);
    frmSearch->SetPatterns(true, false, false);
    // FileName is cleared first, so an accepted search that leaves it empty does not accept this
    // dialog.
    FileName.clear();
    if (ShowModal(*frmSearch) != QDialog::Accepted || FileName.empty())
        return;
    // A file found by search is accepted without the acceptFile check.
    CreateNew = false;
    ZephraFiles = LowerFileExt(FileName) == ".qsv";
    accept();
}

void TfrmNew::cmdCancelClick()
{
    closeTip();
    // Before the main window is shown there is nothing to go back to: Exit ends the program.
    m_exitRequested = !(m_host && m_host->MainWindowShown());
    reject();
}

} // namespace corvex
