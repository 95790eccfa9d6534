/*
 * A print preview dialog for the network configuration report. PrepareNodeReport fills a checklist
 * of report entries; the ticked keys and the chosen font size form a BuildState. BuildReport
 * writes the whole report to Print.htm through TReportWriter while TReportParts records each
 * section's offset, then maps that file and shows one part of it at a time in the QTextBrowser.
 * Part buttons and checklist selection move between parts. Printing lays out each part in turn on
 * one run of pages, and Save copies the written file elsewhere. Every handler runs through
 * Guarded, and showEvent rebuilds only when the checklist or font changed.
 */
#include "reports/QrPrint.h"
#include "reports/ReportAccessible.h"

#include <algorithm>

#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "platform/FileSave.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "widgets/NavigatorImages.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// Each checklist item carries its entry's key under this role; currentState, selectedSection and
// showPart read it back.
constexpr int KeyRole = Qt::UserRole;
// Written first as "Print.htm.tmp" beside the final name, then renamed onto it.
constexpr const char* ReportFile = "Print.htm";

// The default clock: the constructor stores it in m_clock, and BuildReport passes it on as
// settings.Now.
CalendarTime localNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return CalendarTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

// Empty when the work root cannot be prepared; ReportFileName then gives an empty path, which
// writeReportFile turns into an error.
std::string defaultReportFolder()
{
    WorkFolders folders;
    std::string error;
    if (!folders.prepareRoot(error))
        return {};
    return folders.root() + "/Report";
}

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    // When the size is known the string is reserved once; the loop still reads until fread returns
    // 0.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // Success means no read error; the bytes read so far stay in `bytes` either way.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

} // namespace

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent)
{
    m_clock = localNow;
    buildUi();
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::buildUi()
{
    setWindowTitle(QStringLiteral("Print Network Config"));
    // Title, system menu, maximise and close buttons, but no minimise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    createActions();

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(actPrint);
    file->addAction(actPrintSetup);
    file->addAction(actRefresh);
    file->addSeparator();
    file->addAction(actBack);
    QMenu* edit = menuBar->addMenu(QStringLiteral("Edit"));
    edit->addAction(actSelectAll);
    edit->addAction(actCopy);

    QToolBar* toolBar = buildToolBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* optionsPane = new QWidget(splitter);
    auto* optionsLayout = new QVBoxLayout(optionsPane);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    auto* optionsTitle = new QLabel(QStringLiteral("Print Options"), optionsPane);
    optionsTitle->setContentsMargins(4, 2, 4, 2);
    optionsLayout->addWidget(optionsTitle);
    lsvOptions = new QListWidget(optionsPane);
    lsvOptions->setAccessibleName(QStringLiteral("Print Options"));
    // The navigator's pictures at one size, so the names of a panel's parts line up.
    lsvOptions->setIconSize(QSize(16, 16));
    // Right-clicking the checklist offers Check All.
    lsvOptions->setContextMenuPolicy(Qt::ActionsContextMenu);
    lsvOptions->addAction(actCheckAll);
    optionsLayout->addWidget(lsvOptions, 1);

    QWidget* pageFrame = buildPageFrame(splitter);
    splitter->addWidget(optionsPane);
    splitter->addWidget(pageFrame);
    // The page, not the checklist, takes any extra width.
    splitter->setStretchFactor(1, 1);

    StatusBar = new QLabel(this);
    StatusBar->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar);
    // Restored from its maximised first showing: a page and its checklist side by side.
    resize(780, 600);

    // Connected last, because the handlers refer to widgets and actions made above.
    connectHandlers();
}

void TfrmPrint::createActions()
{
    actBack = new QAction(QStringLiteral("Back"), this);
    actBack->setToolTip(QStringLiteral("Back to Corvex"));
    actPrint = new QAction(QStringLiteral("Print"), this);
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint->setToolTip(QStringLiteral("Print Current View"));
    actRefresh = new QAction(QStringLiteral("Refresh"), this);
    actRefresh->setToolTip(QStringLiteral("Refresh Pre View"));
    actPrintSetup = new QAction(QStringLiteral("Print Setup"), this);
    actSave = new QAction(QStringLiteral("Save"), this);
    actSave->setToolTip(QStringLiteral("Save Network as Rich Text"));
    actCheckAll = new QAction(QStringLiteral("Check All"), this);
    actSelectAll = new QAction(QStringLiteral("Select All"), this);
    actSelectAll->setShortcut(QKeySequence::SelectAll);
    actCopy = new QAction(QStringLiteral("Copy"), this);
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actHelp = new QAction(QStringLiteral("Help"), this);
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actHelp->setToolTip(QStringLiteral("Print Preview Help"));
    // Added to the dialog itself so their shortcuts work whichever child has focus.
    for (QAction* action :
         {actBack, actPrint, actRefresh, actPrintSetup, actSave, actCheckAll, actSelectAll, actCopy, actHelp})
        addAction(action);
}

QToolBar* TfrmPrint::buildToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->addAction(actBack);
    toolBar->addAction(actPrint);
    // A separate toolbar action with padded text, wired to the same refresh handler and given the
    // same tooltip.
    QAction* refreshButton = toolBar->addAction(QStringLiteral(" Refresh "));
    refreshButton->setToolTip(actRefresh->toolTip());
    connect(refreshButton, &QAction::triggered, this, Guarded("TfrmPrint.Refresh", [this] { actRefreshExecute(); }));
    toolBar->addAction(actSave);
    // Shown only while the page is larger than a part.
    actPreviousPart = toolBar->addAction(QStringLiteral("Previous Part"));
    actNextPart = toolBar->addAction(QStringLiteral("Next Part"));
    actPreviousPart->setVisible(false);
    actNextPart->setVisible(false);
    lblPart = new QLabel(toolBar);
    // Kept as the toolbar's action so the label can be shown and hidden through it.
    m_partPlace = toolBar->addWidget(lblPart);
    m_partPlace->setVisible(false);
    toolBar->addSeparator();
    auto* fontSizeLabel = new QLabel(QStringLiteral("Font Size "), toolBar);
    toolBar->addWidget(fontSizeLabel);
    cmbFontSize = new QComboBox(toolBar);
    // Labelled by its label in the tool bar, its size chosen its value.
    fontSizeLabel->setBuddy(cmbFontSize);
    // The combo's index becomes BuildState::Font and so TReportSettings::FontChoice.
    for (const char* choice : ReportFontChoices)
        cmbFontSize->addItem(QString::fromLatin1(choice));
    toolBar->addWidget(cmbFontSize);
    return toolBar;
}

// The page lies on grey margins; "Please Wait..." shows while a build hides it.
QWidget* TfrmPrint::buildPageFrame(QSplitter* splitter)
{
    auto* pageFrame = new QWidget(splitter);
    pageFrame->setAutoFillBackground(true);
    QPalette grey = pageFrame->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    pageFrame->setPalette(grey);
    auto* frameLayout = new QVBoxLayout(pageFrame);
    frameLayout->setContentsMargins(12, 12, 12, 12);
    m_pages = new QStackedWidget(pageFrame);
    lblWait = new QLabel(QStringLiteral("Please Wait..."), m_pages);
    lblWait->setAlignment(Qt::AlignCenter);
    WebBrowser = new QTextBrowser(m_pages);
    ReadAsReport(*WebBrowser);
    // Clicking a link leaves the page in place instead of loading the target.
    WebBrowser->setOpenLinks(false);
    WebBrowser->setAccessibleName(QStringLiteral("Report"));
    // The page is read as a browser's page is: the arrow keys, Home, End and their Ctrl forms
    // move a caret through its lines, words and cells (and Shift selects), which a screen
    // reader follows; without the caret they only scrolled, and a reader heard nothing.
    WebBrowser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // The report is paper whatever the desktop's palette: black on white, so the colours the
    // page sets itself (its grey header cells) read as they print.
    QPalette paper = WebBrowser->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        paper.setColor(group, QPalette::Base, Qt::white);
        paper.setColor(group, QPalette::Window, Qt::white);
        paper.setColor(group, QPalette::Text, Qt::black);
        paper.setColor(group, QPalette::WindowText, Qt::black);
        paper.setColor(group, QPalette::Link, Qt::blue);
    }
    WebBrowser->setPalette(paper);
    WebBrowser->setOpenExternalLinks(false);
    WebBrowser->setContextMenuPolicy(Qt::ActionsContextMenu);
    WebBrowser->addAction(actPrint);
    WebBrowser->addAction(actRefresh);
    WebBrowser->addAction(actSelectAll);
    WebBrowser->addAction(actCopy);
    // The wait label and the page share the stack; BuildReport switches between them.
    m_pages->addWidget(lblWait);
    m_pages->addWidget(WebBrowser);
    m_pages->setCurrentWidget(WebBrowser);
    frameLayout->addWidget(m_pages);
    return pageFrame;
}

void TfrmPrint::connectHandlers()
{
    // Back closes the dialog as accepted.
    connect(actBack, &QAction::triggered, this, Guarded("TfrmPrint.Back", [this] { done(QDialog::Accepted); }));
    connect(actPrint, &QAction::triggered, this, Guarded("TfrmPrint.Print", [this] { actPrintExecute(); }));
    connect(actRefresh, &QAction::triggered, this, Guarded("TfrmPrint.Refresh", [this] { actRefreshExecute(); }));
    connect(actPrintSetup, &QAction::triggered, this,
            Guarded("TfrmPrint.PrintSetup", [this] { mnuPrintSetupClick(); }));
    connect(actSave, &QAction::triggered, this, Guarded("TfrmPrint.Save", [this] { cmdSaveClick(); }));
    connect(actCheckAll, &QAction::triggered, this, Guarded("TfrmPrint.CheckAll", [this] { mnuCheckAllClick(); }));
    // Select All and Copy act only on a focused QTextBrowser; otherwise nothing happens.
    connect(actSelectAll, &QAction::triggered, this, Guarded("TfrmPrint.SelectAll", [this] {
                if (auto* focused = qobject_cast<QTextBrowser*>(focusWidget()))
                    focused->selectAll();
            }));
    connect(actCopy, &QAction::triggered, this, Guarded("TfrmPrint.Copy", [this] {
                if (auto* focused = qobject_cast<QTextBrowser*>(focusWidget()))
                    focused->copy();
            }));
    connect(actHelp, &QAction::triggered, this, Guarded("TfrmPrint.Help", [this] { actHelpExecute(); }));
    // A font change or a tick rebuilds the page, while a change of current row only moves to a
    // section.
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmPrint.FontSize", [this] { cmbFontSizeChange(); }));
    connect(lsvOptions, &QListWidget::itemChanged, this,
            Guarded("TfrmPrint.Options", [this] { lsvOptionsChange(); }));
    connect(lsvOptions, &QListWidget::currentRowChanged, this,
            Guarded("TfrmPrint.OptionsSelect", [this] { lsvOptionsSelect(); }));
    connect(actPreviousPart, &QAction::triggered, this,
            Guarded("TfrmPrint.PreviousPart", [this] { actPreviousPartExecute(); }));
    connect(actNextPart, &QAction::triggered, this, Guarded("TfrmPrint.NextPart", [this] { actNextPartExecute(); }));
}

// ---- Checklist -------------------------------------------------------------------------------

void TfrmPrint::PrepareNodeReport(TNetwork& network, int32_t panel)
{
    // Keeps a pointer to the network for later builds and resets the captions before the checklist
    // is filled; it must run before the dialog is shown.
    m_network = &network;
    m_captions = EmptyPanelCaptions();
    FillReportOptions(panel);
}

void TfrmPrint::FillReportOptions(int32_t panel)
{
    // Signals are blocked so that adding checked items does not start a build for each one.
    const QSignalBlocker blocker(lsvOptions);
    lsvOptions->clear();
    m_entries.clear();
    if (!m_network)
        return;
    m_entries = ReportEntries(*m_network, panel, m_captions);
    for (const TReportEntry& entry : m_entries) {
        // Indent is four spaces per level.
        auto* item = new QListWidgetItem(QString(entry.Indent * 4, QLatin1Char(' ')) + storedToQString(entry.Caption));
        item->setIcon(NavigatorImage(entry.ImageIndex));
        item->setData(KeyRole, QString::fromLatin1(entry.Key.c_str()));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
        lsvOptions->addItem(item);
    }
}

int32_t TfrmPrint::EntryCount() const
{
    return static_cast<int32_t>(m_entries.size());
}

const TReportEntry& TfrmPrint::Entry(int32_t index) const
{
    // at() throws std::out_of_range for an index outside the entries.
    return m_entries.at(static_cast<std::size_t>(index));
}

bool TfrmPrint::EntryChecked(int32_t index) const
{
    // An index outside the list gives a null item and so false.
    const QListWidgetItem* item = lsvOptions->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TfrmPrint::setItemCheck(QListWidgetItem* item, bool checked)
{
    if (item)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmPrint::SetEntryChecked(int32_t index, bool checked)
{
    // The caller builds the page itself afterwards: no build per tick.
    const QSignalBlocker blocker(lsvOptions);
    setItemCheck(lsvOptions->item(index), checked);
}

// Ticks the last count items without starting a build. With 5 items, count 3 ticks items 2 to 4;
// count 10 gives max(0, -5) = 0 and ticks all.
void TfrmPrint::CheckLastEntries(int32_t count)
{
    const QSignalBlocker blocker(lsvOptions);
    for (int32_t i = std::max(0, lsvOptions->count() - count); i < lsvOptions->count(); ++i)
        setItemCheck(lsvOptions->item(i), true);
}

// Keys are taken in checklist order; showEvent compares the result with m_built to decide whether
// to rebuild.
TfrmPrint::BuildState TfrmPrint::currentState() const
{
    BuildState state;
    for (int i = 0; i < lsvOptions->count(); ++i)
        if (lsvOptions->item(i)->checkState() == Qt::Checked)
            state.Keys.push_back(lsvOptions->item(i)->data(KeyRole).toString().toStdString());
    state.Font = cmbFontSize->currentIndex();
    return state;
}

// ---- Building the page --------------------------------------------------------------------

std::string TfrmPrint::ReportFileName() const
{
    // m_folder overrides the default folder; an empty result means no usable folder.
    const std::string folder = m_folder.empty() ? defaultReportFolder() : m_folder;
    return folder.empty() ? std::string() : folder + "/" + ReportFile;
}

void TfrmPrint::ShowStatus(const QString& text)
{
    StatusBar->setText(text);
    // Repainted at once, because the build runs on the GUI thread without returning to the event
    // loop.
    StatusBar->repaint();
}

// Takes settings by value because SectionStart is set on this copy to record offsets into `parts`.
bool TfrmPrint::writeReportFile(TReportSettings settings, TReportParts& parts, std::string& error)
{
    const std::string path = ReportFileName();
    if (path.empty()) {
        error = "the working folders cannot be used";
        return false;
    }
    // The folder is the path up to its last slash.
    const std::string folder = path.substr(0, path.rfind('/'));
    // The report holds the panels' access codes: it lives in a private folder, readable by
    // its owner only.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::strerror(errno);
        return false;
    }
    // The old Print.htm stays in place until the new one is complete and renamed over it.
    const std::string temporary = path + ".tmp";
    // O_NOFOLLOW makes the open fail when the temporary name is a symbolic link; O_TRUNC empties
    // an old temporary file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    // If the stream cannot be made, the descriptor is closed and the temporary file removed.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    bool ok = true;
    {
        // Every block written reaches parts.Scan with its byte offset, and each section start is
        // marked at the count written so far. These offsets later index the mapped file. The inner
        // scope ends the sink before fclose.
        FileReportSink counted(file, [&parts](std::string_view block, std::size_t offset) { parts.Scan(block, offset); });
        settings.SectionStart = [&](const std::string& key) { parts.Mark(key, counted.Written()); };
        TReportWriter writer(*m_network, counted, settings);
        writer.Write();
        ok = counted.Flush();
    }
    if (!ok)
        error = "the report file could not be written";
    // A close error replaces the message only when nothing failed before, so the first error is
    // the one reported.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    // rename replaces any existing Print.htm.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    // On any failure the temporary file is removed.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

namespace {

// The page is Windows-1252 and the file name the file system's bytes (UTF-8): each character
// of the name the page's code page holds is written as its byte, any other as an HTML
// character reference, so the header shows the name exactly.
std::string projectFileHtml(const std::string& path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    std::string html;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A high surrogate is taken with the unit after it, so a character outside the basic plane
        // becomes one reference. A character firstUnstorable reports, say U+03A9, is written as
        // "&#937;".
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        i += length - 1;
        if (const std::optional<char32_t> code = firstUnstorable(character))
            html += "&#" + std::to_string(static_cast<uint32_t>(*code)) + ";";
        else
            html += HtmlEscape(qStringToStored(character));
    }
    return html;
}

} // namespace

// Returns false without a network or when the file cannot be written or mapped. Otherwise it
// replaces the parts, sets up part navigation, shows the selected section or the body start, and
// records the state built.
bool TfrmPrint::BuildReport()
{
    if (!m_network)
        return false;
    const BuildState state = currentState();
    TReportSettings settings;
    settings.Keys = state.Keys;
    settings.FontChoice = state.Font;
    // m_lite is an optional callback; when unset the report is not Lite.
    settings.Lite = m_lite ? m_lite() : false;
    settings.Captions = m_captions;
    settings.Now = m_clock;
    settings.Status = [this](const std::string& text) { ShowStatus(storedToQString(text)); };
    settings.ProjectFileHtml = projectFileHtml(m_network->GetProjectFileName());

    // The wait label is painted before the synchronous write begins.
    m_pages->setCurrentWidget(lblWait);
    m_pages->repaint();
    std::string error;
    TReportParts parts;
    const bool written = writeReportFile(settings, parts, error);
    // The page is shown from the file just written, mapped rather than read back.
    const bool read = written && parts.AssignFile(ReportFileName());
    // On a mapping failure the message uses errno left by AssignFile.
    if (written && !read)
        error = std::strerror(errno);
    ShowStatus(QString());
    m_pages->setCurrentWidget(WebBrowser);
    // Counts every attempt once a network is set, including failed ones.
    ++m_buildCount;
    // On failure the previous parts and page stay on screen and m_built is unchanged, so the next
    // showing tries again.
    if (!read) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The report could not be written to %1:\r%2")
                              .arg(QFile::decodeName(ReportFileName().c_str()), QString::fromLocal8Bit(error.c_str())));
        return false;
    }
    m_parts = std::move(parts);
    // There are several parts when the first shown part ends before the body does.
    const bool severalParts = shownPartEnd(m_parts.BodyBegin()) < m_parts.BodyEnd();
    actPreviousPart->setVisible(severalParts);
    actNextPart->setVisible(severalParts);
    // These part starts are counted from the body start; showPart derives "Part n of m" from them.
    m_partStarts = m_parts.PartStarts(m_shownPartBytes, TReportParts::Cut::WithinRows);
    m_partPlace->setVisible(severalParts);
    // The page opens at the selected entry's section, or at the body start when there is none.
    const std::size_t begin = selectedSection().value_or(m_parts.BodyBegin());
    showPart(begin, shownPartEnd(begin), false);
    m_built = state;
    m_hasBuilt = true;
    return true;
}

// For example, if the current row is unticked and the row below it is ticked with a section, that
// section's offset is returned. With no current row, the result is nullopt.
std::optional<std::size_t> TfrmPrint::selectedSection() const
{
    // An entry just ticked off shows the page where its section was: at the next ticked one.
    for (int row = std::max(0, lsvOptions->currentRow()); lsvOptions->currentRow() >= 0 && row < lsvOptions->count();
         ++row)
        if (const auto section = m_parts.SectionOf(lsvOptions->item(row)->data(KeyRole).toString().toStdString()))
            return section;
    return std::nullopt;
}

std::size_t TfrmPrint::shownPartEnd(std::size_t begin) const
{
    // Shown parts may end inside the page table, whereas printed parts end only between rows.
    return m_parts.PartEnd(begin, m_shownPartBytes, TReportParts::Cut::WithinRows);
}

void TfrmPrint::showPart(std::size_t begin, std::size_t end, bool follow)
{
    m_shownBegin = begin;
    m_shownEnd = end;
    WebBrowser->setHtml(storedToQString(m_parts.PartHtml(begin, end)));
    actPreviousPart->setEnabled(begin > m_parts.BodyBegin());
    actNextPart->setEnabled(end < m_parts.BodyEnd());
    // The part number is the count of starts at or before `begin`, and at least 1. With starts {0,
    // 100, 200} and begin 150, upper_bound lands on 200, giving index 2 and "Part 2 of 3".
    const auto after = std::upper_bound(m_partStarts.begin(), m_partStarts.end(), begin);
    const auto part = std::max<std::ptrdiff_t>(after - m_partStarts.begin(), 1);
    lblPart->setText(QStringLiteral(" Part %1 of %2 ").arg(part).arg(m_partStarts.size()));
    if (!follow)
        return;
    // The checklist follows the part, without showing anything else.
    const QString key = QString::fromLatin1(m_parts.KeyAt(begin).c_str());
    const QListWidgetItem* current = lsvOptions->currentItem();
    // Nothing moves when `begin` has no key or its entry is already current.
    if (key.isEmpty() || (current && current->data(KeyRole).toString() == key))
        return;
    // Blocked so that changing the current row does not call lsvOptionsSelect and show the part
    // again.
    const QSignalBlocker blocker(lsvOptions);
    for (int i = 0; i < lsvOptions->count(); ++i)
        if (lsvOptions->item(i)->data(KeyRole).toString() == key) {
            lsvOptions->setCurrentRow(i);
            break;
        }
}

void TfrmPrint::setVisible(bool visible)
{
    // Maximised as it is shown, not when made: setting a window's state gives it (and so its
    // parent, the main window) a native window at once, and the main window made native before
    // its stored place is given takes that place as its inside's, not its frame's, so under a
    // window manager it opened a title bar higher at each start.
    if (visible && isHidden())
        setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::setVisible(visible);
}

void TfrmPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmPrint.FormShow", [this] {
        // A page built for the same checklist and font size is not laid out again.
        if (!m_hasBuilt || !(m_built == currentState()))
            BuildReport();
        // Focus goes to the page so the keyboard caret and a screen reader start there.
        WebBrowser->setFocus();
    });
}

// ---- Commands ----------------------------------------------------------------------------------

QPrinter& TfrmPrint::Printer()
{
    // Made at first use and kept, so page setup choices carry over to later prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TfrmPrint::actPrintExecute()
{
    QPrinter& printer = Printer();
    // The dialog opens in landscape, and the earlier orientation is restored after it whatever the
    // outcome.
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (ShowModal(dialog) == QDialog::Accepted) {
        const bool printed = printParts(printer);
        // An error is reported when printParts fails or the printer ends in the Error or Aborted
        // state.
        if (!printed || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
            Prompts().message(MessageKind::Error, QStringLiteral("The report could not be printed."));
    }
    printer.setPageOrientation(previous);
}

// The whole page, a part after another on one run of pages numbered through: each part is
// laid out as the browser's document prints (2 cm margins, the page number at the foot) and
// released before the next, so a large site's page prints without being laid out at once.
// Printed parts end only between the page table's rows, so no heading is repeated on paper.
// A page of one part prints as before.
bool TfrmPrint::printParts(QPrinter& printer)
{
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    // When the printer has no margins, 2 mm on each side are set.
    if (margins.isNull()) {
        margins = QMarginsF(2, 2, 2, 2);
        printer.setPageMargins(margins, QPageLayout::Millimeter);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Screen dots per inch are rounded, with 100 used when there is no screen.
    const qreal sourceDpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 100;
    const qreal sourceDpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 100;
    // 2 cm in screen pixels: at 96 dpi, 2 / 2.54 × 96 = 75.59, truncated to 75.
    const int horizontalMargin = static_cast<int>((2 / 2.54) * sourceDpiX);
    const int verticalMargin = static_cast<int>((2 / 2.54) * sourceDpiY);
    const QFont font = WebBrowser->document()->defaultFont();
    const QRectF body(0, 0, printer.width(), printer.height());
    const int dpiY = printer.logicalDpiY();
    // The number's right edge sits one margin in from the page edge, scaled from screen to printer
    // dots. At a 1200 dpi printer and a 96 dpi screen, 75 becomes 937.5 device pixels. Its
    // baseline is the font's ascent plus 5 points below the bottom margin line.
    const QPointF numberAt(body.width() - horizontalMargin * (printer.logicalDpiX() / sourceDpiX),
                           body.height() - verticalMargin * (dpiY / sourceDpiY) +
                               QFontMetrics(font, &printer).ascent() + 5 * dpiY / 72.0);
    // A range chosen in the print dialog limits the pages drawn; the numbers run on.
    const QPageRanges ranges = printer.pageRanges();
    int pageNumber = 0;
    int drawn = 0;
    std::size_t begin = m_parts.BodyBegin();
    do {
        // Printed parts use their own size, m_printedPartBytes, and the default cut between rows.
        const std::size_t end = m_parts.PartEnd(begin, m_printedPartBytes);
        QTextDocument document;
        document.setDefaultFont(font);
        document.setHtml(storedToQString(m_parts.PartHtml(begin, end)));
        // Laid out against the printer so font metrics match the paper.
        document.documentLayout()->setPaintDevice(&printer);
        QTextFrameFormat frame = document.rootFrame()->frameFormat();
        frame.setLeftMargin(horizontalMargin);
        frame.setRightMargin(horizontalMargin);
        frame.setTopMargin(verticalMargin);
        frame.setBottomMargin(verticalMargin);
        document.rootFrame()->setFrameFormat(frame);
        document.setPageSize(body.size());
        // pageNumber counts every page laid out; `drawn` counts only the pages inside the chosen
        // range.
        for (int page = 0; page < document.pageCount(); ++page) {
            ++pageNumber;
            if (!ranges.isEmpty() && !ranges.contains(pageNumber))
                continue;
            // A new sheet is started before each drawn page except the first.
            if (drawn++ > 0 && !printer.newPage())
                return false;
            // The view is this page's slice of the document; the painter is shifted up so the
            // slice lands on the sheet.
            const QRectF view(0, page * body.height(), body.width(), body.height());
            painter.save();
            painter.translate(body.left(), body.top() - page * body.height());
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            // Text is drawn black whatever the palette.
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
            painter.setClipping(false);
            painter.setFont(font);
            const QString number = QString::number(pageNumber);
            // The number is right-aligned at numberAt, offset by the page's top.
            painter.drawText(qRound(numberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                             qRound(numberAt.y() + view.top()), number);
            painter.restore();
        }
        begin = end;
    } while (begin < m_parts.BodyEnd() && (ranges.isEmpty() || pageNumber < ranges.lastPage()));
    return painter.end();
}

void TfrmPrint::actPreviousPartExecute()
{
    if (m_shownBegin <= m_parts.BodyBegin())
        return;
    // From a part as counted from the first, the part counted before it, so the place reads
    // one less; from elsewhere (a section chosen in the checklist) the rows before, as many
    // as fit.
    const auto counted = std::lower_bound(m_partStarts.begin(), m_partStarts.end(), m_shownBegin);
    // With starts {0, 100, 200}, a shown begin of 200 goes back to 100. A begin of 150, reached
    // through the checklist, instead goes back as many rows as fit before 150.
    const std::size_t begin = counted != m_partStarts.begin() && counted != m_partStarts.end() &&
                                      *counted == m_shownBegin
                                  ? *(counted - 1)
                                  : m_parts.PartBegin(m_shownBegin, m_shownPartBytes, TReportParts::Cut::WithinRows);
    // Passing true makes the checklist follow the part.
    showPart(begin, m_shownBegin, true);
}

void TfrmPrint::actNextPartExecute()
{
    if (m_shownEnd >= m_parts.BodyEnd())
        return;
    // The next part starts where the shown one ends.
    showPart(m_shownEnd, shownPartEnd(m_shownEnd), true);
}

void TfrmPrint::lsvOptionsSelect()
{
    // The page moves only when the section differs from the shown start.
    if (const std::optional<std::size_t> section = selectedSection(); section && *section != m_shownBegin)
        showPart(*section, shownPartEnd(*section), false);
}

void TfrmPrint::actRefreshExecute()
{
    BuildReport();
}

void TfrmPrint::mnuPrintSetupClick()
{
    // Edits the same printer that actPrintExecute uses.
    QPageSetupDialog dialog(&Printer(), this);
    ShowModal(dialog);
}

// Saves the written Print.htm as it is, the whole report rather than the part shown, to a file the
// user picks.
void TfrmPrint::cmdSaveClick()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Save");
    request.Filter = QStringLiteral("HTML (*.htm)|*.htm");
    request.DefaultExt = QStringLiteral("htm");
    request.ConfirmOverwrite = true;
    request.FileName = QStringLiteral("Network.htm");
    const std::optional<std::string> target = Prompts().saveFileName(request);
    if (!target)
        return;
    const QString targetText = QFile::decodeName(target->c_str());
    std::string page;
    QString reason;
    const std::string report = ReportFileName();
    bool ok = readWholeFile(report, page);
    // errno is taken right after the read, before later calls can change it.
    const int readError = errno;
    if (!ok)
        reason = QStringLiteral("The report %1 cannot be read: %2")
                     .arg(QFile::decodeName(report.c_str()), QString::fromLocal8Bit(std::strerror(readError)));
    else
        ok = SaveWholeFile(targetText, page.data(), static_cast<qint64>(page.size()), reason);
    if (!ok)
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The report could not be saved as %1:\r%2").arg(targetText, reason));
}

void TfrmPrint::cmbFontSizeChange()
{
    BuildReport();
}

void TfrmPrint::mnuCheckAllClick()
{
    // Passing the full count ticks every entry; then a single build follows.
    CheckLastEntries(lsvOptions->count());
    BuildReport();
}

void TfrmPrint::lsvOptionsChange()
{
    BuildReport();
}

void TfrmPrint::actHelpExecute()
{
    // Nothing happens when no help callback is set.
    if (m_showHelp)
        m_showHelp(QString::fromLatin1(HelpTopic));
}

} // namespace corvex
