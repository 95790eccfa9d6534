#include "app/QrMain.h"

#include "app/ProgramStart.h"
#include "app/PromptService.h"
#include "app/QrLoad.h"
#include <QPushButton>
#include "app/QrProg.h"
#include "app/QrSelNode.h"
#include "app/QrStrings.h"
#include "app/Qrinfo.h"
#include "app/ShowModal.h"
#include "app/SlotGuard.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace corvex {

namespace {

constexpr int AutoSaveMinutes[] = {2, 5, 10, 30, 60};
constexpr int StatusPanelWidths[TfrmMain::StatusPanelCount] = {220, 220, 50, 190, 50};
constexpr int RecentFilesColumnWidth = 400;
constexpr int RowPathRole = Qt::UserRole + 1;
constexpr int RowKeyRole = Qt::UserRole;
constexpr int BusyBlockCount = 15;

QString pathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QPixmap busyBlocks()
{
    // 15 navy blocks, 12 pixels wide from y 4 to y 21, the first at x 2, one every 14 pixels.
    QPixmap pixmap(2 + BusyBlockCount * 14, 25);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < BusyBlockCount; ++i)
        painter.fillRect(QRect(2 + i * 14, 4, 12, 17), QColor(0, 0, 128));
    return pixmap;
}

} // namespace

int AutoSaveIntervalMs(bool autoSave, int32_t intervalIndex)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(AutoSaveMinutes));
    if (!autoSave || intervalIndex < 0 || intervalIndex >= count)
        return 0;
    return AutoSaveMinutes[intervalIndex] * 60 * 1000;
}

QString ModifiedStatusText(bool modified, bool autoSaveOn)
{
    if (modified)
        return QStringLiteral("Modified");
    return autoSaveOn ? QStringLiteral("Saved (Auto ON)") : QStringLiteral("Saved");
}

QString ShellErrorText(const QString& file)
{
    return QStringLiteral("There was an error with the file") + QLatin1Char('"') + file + QLatin1Char('"') +
           QStringLiteral(".") + QStringLiteral("Make sure the path and filename are correct");
}

TfrmMain::TfrmMain(const MainWindowSetup& setup, QWidget* parent) : QMainWindow(parent), m_setup(setup)
{
    RunGuarded("TfrmMain::FormCreate", [this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    // A window destroyed without closing still leaves no working folder behind.
    if (m_project && !m_closed)
        m_project->CloseProject();
    if (Network)
        Network->SetHost(nullptr);
}

// ---- Life cycle ------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    SetEditionNames("Corvex");
    setWindowTitle(storedToQString(ProductTitle()));
    Network = std::make_unique<TNetwork>();
    Network->SetHost(this);
    m_store = std::make_unique<SettingsStore>(m_setup.SettingsFile);
    m_folders = std::make_unique<WorkFolders>(m_setup.WorkFoldersParent);
    m_project = std::make_unique<ProjectFiles>(*Network, *m_store, *m_folders, *this);
    buildUi();
    m_currentItemKey = "0";
    m_selectedPanel = 0;
    UpdateCommandState();

    readSettings();

    m_newProjectCreated = false;
    std::string error;
    if (!PrepareTemporaryProgramFolder(*m_folders, error))
        qWarning("Corvex: %s", error.c_str());
}

void TfrmMain::readSettings()
{
    m_settings = m_store->read();
    SetMemorySize(m_settings.MemSize);
    PanelAccessCodes& codes = DefaultPanelAccessCodes();
    codes.Level2 = m_settings.AccessCodeLevel2;
    codes.Level3 = m_settings.AccessCodeLevel3;
    codes.SinglePanelLevel3 = m_settings.AccessCodeSinglePanelLevel3;

    m_maximiseAtShow = m_settings.maximised();
    if (!m_settings.maximised()) {
        const int width = m_settings.frmWidth > 0 ? m_settings.frmWidth : ProgramSettings::DesignedWidth;
        const int height = m_settings.frmHeight > 0 ? m_settings.frmHeight : ProgramSettings::DesignedHeight;
        resize(width, height);
        if (m_settings.frmTop >= 0 && m_settings.frmLeft >= 0)
            move(m_settings.frmLeft, m_settings.frmTop);
    }
    tlbMain->setVisible(m_settings.ShowToolBar);
    statusBar()->setVisible(m_settings.ShowStatusBar);
    pnlNavigator->setVisible(m_settings.ShowNavigator);
    m_settings.DefFolder = ExistingFolderOrPersonal(m_settings.DefFolder);
    m_project->SetDefaultFolder(m_settings.DefFolder);
}

void TfrmMain::buildUi()
{
    resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);

    // File menu.
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuNew = mnuFile->addMenu(QStringLiteral("New"));
    mnuNewConfig = mnuNew->addAction(QStringLiteral("Config..."));
    mnuReopen = mnuFile->addMenu(QStringLiteral("Reopen..."));
    mnuFile->addSeparator();
    actSave = mnuFile->addAction(QStringLiteral("Save"));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actSave->setStatusTip(QStringLiteral("Save the current project"));
    actSave->setToolTip(QStringLiteral("Save the current project"));
    mnuSaveAs = mnuFile->addAction(QStringLiteral("Save As..."));
    mnuClose = mnuFile->addAction(QStringLiteral("Close Current Project"));
    mnuFile->addSeparator();
    mnuOpen = mnuFile->addAction(QStringLiteral("Open Network Project..."));
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("Exit"));

    connect(mnuNewConfig, &QAction::triggered, this, Guarded("TfrmMain::mnuNewConfigClick", [this] { mnuNewConfigClick(); }));
    connect(actSave, &QAction::triggered, this, Guarded("TfrmMain::actSaveExecute", [this] { actSaveExecute(); }));
    connect(mnuSaveAs, &QAction::triggered, this, Guarded("TfrmMain::mnuSaveAsClick", [this] { mnuSaveAsClick(); }));
    connect(mnuClose, &QAction::triggered, this, Guarded("TfrmMain::mnuCloseClick", [this] { mnuCloseClick(); }));
    connect(mnuOpen, &QAction::triggered, this, Guarded("TfrmMain::mnuOpenClick", [this] { mnuOpenClick(); }));
    connect(mnuExit, &QAction::triggered, this, Guarded("TfrmMain::mnuExitClick", [this] { mnuExitClick(); }));

    // Main tool bar.
    tlbMain = addToolBar(QStringLiteral("Corvex - Main Tool Bar"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMinimumHeight(36);
    tlbMain->addAction(actSave);

    // Navigator on the left, content list and palette on the right.
    pnlNavigator = new QWidget(this);
    pnlNavigator->setMinimumWidth(29);
    lblNavigator = new QLabel(QStringLiteral("Navigator"), pnlNavigator);
    TreeView = new QTreeWidget(pnlNavigator);
    TreeView->setHeaderHidden(true);
    auto* navigatorLayout = new QVBoxLayout(pnlNavigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->addWidget(lblNavigator);
    navigatorLayout->addWidget(TreeView, 1);

    ListView = new QTreeWidget(this);
    ListView->setRootIsDecorated(false);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QProgressBar*& gauge : Gauges) {
        gauge = new QProgressBar(ListView->viewport());
        gauge->setRange(0, 100);
        gauge->setTextVisible(false);
        gauge->hide();
    }
    lstPalette = new QListWidget(this);
    lstPalette->setViewMode(QListView::IconMode);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(ListView);
    right->addWidget(lstPalette);
    right->setSizes({ProgramSettings::DesignedHeight - 200, 200});
    auto* main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(pnlNavigator);
    main->addWidget(right);
    main->setSizes({220, ProgramSettings::DesignedWidth - 225});
    setCentralWidget(main);

    pmnuLoad = new QMenu(this);
    mnuLoadConfig = pmnuLoad->addAction(QStringLiteral("Load Config"));
    mnuQuickLoadConfig = pmnuLoad->addAction(QStringLiteral("Quick Load Config"));
    connect(mnuLoadConfig, &QAction::triggered, this, Guarded("TfrmMain::mnuLoadConfigClick", [this] { mnuLoadConfigClick(); }));
    connect(mnuQuickLoadConfig, &QAction::triggered, this,
            Guarded("TfrmMain::mnuQuickLoadConfigClick", [this] { mnuQuickLoadConfigClick(); }));
    connect(ListView, &QTreeWidget::customContextMenuRequested, this,
            Guarded("TfrmMain::ListViewContextPopup", [this](const QPoint& at) {
                if (startPageShown())
                    pmnuLoad->popup(ListView->viewport()->mapToGlobal(at));
            }));
    connect(ListView, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmMain::ListViewDblClick", [this](QTreeWidgetItem*, int) {
                if (startPageShown())
                    mnuLoadConfigClick();
            }));

    // Status bar: hint, item path, modified state and two more panels.
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(StatusPanelWidths[i]);
        statusBar()->addWidget(StatusPanels[i]);
    }

    tmrSave = new QTimer(this);
    connect(tmrSave, &QTimer::timeout, this, Guarded("TfrmMain::tmrSaveTimer", [this] { tmrSaveTimer(); }));

    frmLoad = new TfrmLoad(this);
    frmProgress = new TfrmProgress(this);
    frmStrings = new TfrmStrings(this);
    frmSelNode = new TfrmSelNode(this);
    frmInfo = new TfrmInfo(this);
}

void TfrmMain::StartUp(const CommandLine& commandLine, bool dialUpOnly)
{
    SetDialUpOnlyMode(dialUpOnly);
    // The dial-up tool comes with the panel-link windows; until then such a start shows the
    // main window with its start page.
    if (dialUpOnly)
        return;
    if (!commandLine.ProjectFile) {
        mnuNewConfigClick();
        return;
    }
    OpenProject(*commandLine.ProjectFile, true);
    ShowStartPage();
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
    if (m_maximiseAtShow) {
        m_maximiseAtShow = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    ShowStartPage();
}

bool TfrmMain::FormCloseQuery()
{
    return QuerySaveProject();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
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
    s.MemSize = MemorySize();
    s.WindowState = isMaximized() ? 1 : 0;
    if (!isMaximized()) {
        const QRect bounds = geometry();
        s.frmTop = bounds.top();
        s.frmLeft = bounds.left();
        s.frmWidth = bounds.width();
        s.frmHeight = bounds.height();
    }
    s.ShowToolBar = !tlbMain->isHidden();
    s.ShowStatusBar = !statusBar()->isHidden();
    // The panel may be hidden for a run; the tree inside it never is, and that is written.
    s.ShowNavigator = TreeView->isVisibleTo(pnlNavigator);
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

// ---- Project commands ------------------------------------------------------------------

void TfrmMain::NewProject(const std::string& fileName, int32_t lite)
{
    m_project->NewProject(fileName, lite);
}

void TfrmMain::OpenProject(const std::string& fileName, bool quickLoad)
{
    m_project->OpenProject(fileName, quickLoad);
}

void TfrmMain::actSaveExecute()
{
    m_project->Save();
}

void TfrmMain::mnuSaveAsClick()
{
    m_project->SaveAsCommand();
}

void TfrmMain::mnuCloseClick()
{
    if (!m_project->IsOpen() && !m_project->IsModified())
        return;
    if (m_project->CloseCommand()) {
        lstPalette->clear();
        ListView->clear();
    }
}

bool TfrmMain::QuerySaveProject()
{
    return m_project->QuerySaveProject();
}

void TfrmMain::SetModified(bool modified)
{
    m_project->SetModified(modified);
}

void TfrmMain::CloseProject()
{
    m_project->CloseProject();
}

void TfrmMain::tmrSaveTimer()
{
    m_project->AutoSaveTick();
}

void TfrmMain::ApplyAutoSaveInterval()
{
    const int interval = AutoSaveIntervalMs(m_settings.AutoSave, m_settings.AutoSaveInterval);
    tmrSave->setInterval(interval);
    if (interval > 0)
        tmrSave->start();
    else
        tmrSave->stop();
    modifiedChanged(m_project->IsModified());
}

void TfrmMain::SetSinglePanelMode(bool singlePanel)
{
    SetNetworkType(singlePanel ? 1 : 0);
}

// ---- Recent files and project commands -------------------------------------------------

void TfrmMain::mnuNewConfigClick()
{
    if (m_project->IsModified() && !QuerySaveProject())
        return;
    FillStartDialogLists();
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
    if (m_startDialog) {
        if (const std::optional<StartChoice> choice = m_startDialog(m_startLists))
            ApplyStartChoice(*choice);
    }
    UpdateCommandState();
}

void TfrmMain::ApplyStartChoice(const StartChoice& choice)
{
    if (m_project->IsOpen())
        CloseProject();
    const std::string ext = LowerFileExt(choice.File);
    if (ext == ".qsn" || ext == ".osa")
        SetNetworkType(0);
    else if (ext == ".vkq" || ext == ".prm")
        SetNetworkType(1);
    if (choice.Kind == StartChoice::Action::New) {
        NewProject(choice.File, choice.SinglePanelPage ? 0 : (choice.Lite ? 1 : 0));
        MarkNewProjectCreated();
        return;
    }
    AppPump().pump();
    OpenProject(choice.File, choice.QuickLoad);
    ShowStartPage();
}

void TfrmMain::mnuOpenClick()
{
    if (!QuerySaveProject())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Open");
    request.Folder = pathText(m_settings.DefFolder);
    request.MustExist = true;
    if (ZephraMode()) {
        request.Filter = QStringLiteral("Velmora Corvex Config Zephra (*.qsv)|*.qsv");
        request.DefaultExt = QStringLiteral("qsv");
    } else {
        request.Filter = QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn");
        request.DefaultExt = QStringLiteral("qsn");
    }
    const std::optional<std::string> file = Prompts().openFileName(request);
    if (!file || file->empty())
        return;
    OpenProject(*file, false);
    AddRecentFile(*file);
    ShowStartPage();
}

void TfrmMain::mnuReopenclick(QAction* item)
{
    if (!item || !QuerySaveProject())
        return;
    const std::string path = PathOfReopenCaption(item->text());
    if (m_project->IsOpen())
        CloseProject();
    OpenProject(path, false);
    ShowStartPage();
}

std::string TfrmMain::selectedRecentPath() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return {};
    return selected.front()->data(0, RowPathRole).toByteArray().toStdString();
}

void TfrmMain::mnuLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, false);
}

void TfrmMain::mnuQuickLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, true);
}

void TfrmMain::LoadRecentFiles(bool fillList)
{
    mnuReopen->clear();
    const std::vector<std::string> kept = ExistingRecentPaths(*m_store);
    if (m_project->IsOpen())
        fillList = false;
    if (fillList)
        ListView->clear();
    for (const std::string& path : ReopenMenuPaths(kept)) {
        QAction* item = new QAction(ReopenCaption(path), mnuReopen);
        connect(item, &QAction::triggered, this, Guarded("TfrmMain::mnuReopenclick", [this, item] { mnuReopenclick(item); }));
        mnuReopen->addAction(item);
    }
    if (!fillList)
        return;
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const std::string& path = kept[index];
        if (!IsReopenListed(path))
            continue;
        bool listed = false;
        for (int row = 0; row < ListView->topLevelItemCount() && !listed; ++row)
            listed = ListView->topLevelItem(row)->data(0, RowPathRole).toByteArray().toStdString() == path;
        if (listed)
            continue;
        auto* row = new QTreeWidgetItem(ListView, QStringList(pathText(path)));
        row->setData(0, RowKeyRole, storedToQString(RecentRowKey(static_cast<int32_t>(index))));
        row->setData(0, RowPathRole, QByteArray::fromStdString(path));
    }
}

void TfrmMain::FillStartDialogLists()
{
    m_startLists = CollectStartDialogLists(*m_store);
    LoadRecentFiles(false);
}

void TfrmMain::AddRecentFile(const std::string& fileName)
{
    m_project->AddRecentFile(fileName);
}

// ---- Services --------------------------------------------------------------------------

bool TfrmMain::TaskbarPresent()
{
    // The desktop session is there as long as the application is not being torn down.
    return QCoreApplication::instance() != nullptr && !QCoreApplication::closingDown();
}

int TfrmMain::OpenWithShell(const QString& file, const QString& parameters, int showCommand, const QString& folder)
{
    (void)parameters;
    (void)showCommand;
    QUrl url = QUrl::fromUserInput(file, folder, QUrl::AssumeLocalFile);
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    if (!opened) {
        Prompts().message(MessageKind::Error, ShellErrorText(file));
        return 0;
    }
    return 33;
}

bool TfrmMain::startPageShown() const
{
    return !m_project->IsOpen() && ListView->columnCount() == 1 &&
           ListView->headerItem()->text(0) == QStringLiteral("Recent Files");
}

void TfrmMain::ShowStartPage()
{
    if (m_project->IsOpen() || TreeView->topLevelItemCount() > 0)
        return;
    lstPalette->clear();
    auto* network = new QListWidgetItem(QStringLiteral("Zarvon Network"), lstPalette);
    network->setData(Qt::UserRole, QStringLiteral("%1"));
    auto* lite = new QListWidgetItem(QStringLiteral("Zarvon Lite Project"), lstPalette);
    lite->setData(Qt::UserRole, QStringLiteral("%2"));
    ListView->clear();
    ListView->setColumnCount(1);
    ListView->setHeaderLabels({QStringLiteral("Recent Files")});
    ListView->setColumnWidth(0, RecentFilesColumnWidth);
    LoadRecentFiles(true);
}

void TfrmMain::ShowApplicationHint(const QString& hint)
{
    // A hint "short|long" shows its long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    StatusPanels[0]->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

bool TfrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::SetStatusPath(const QString& text)
{
    StatusPanels[1]->setText(text);
}

QString TfrmMain::StatusText(int panel) const
{
    return panel >= 0 && panel < StatusPanelCount ? StatusPanels[panel]->text() : QString();
}

void TfrmMain::ShowBusyBar(bool on)
{
    if (on) {
        StatusPanels[0]->clear();
        StatusPanels[0]->setPixmap(busyBlocks());
        StatusPanels[0]->repaint();
    } else {
        StatusPanels[0]->setPixmap(QPixmap());
        StatusPanels[0]->clear();
    }
}

void TfrmMain::ShowMemoryError()
{
    Prompts().message(MessageKind::Error, ProjectFiles::MemoryErrorText());
}

void TfrmMain::RebuildNavigator()
{
    TreeView->clear();
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen())
        return;
    // The site node; the panels, loops and devices below it come with the navigator's rules.
    auto* site = new QTreeWidgetItem(TreeView, QStringList(storedToQString(Network->SiteName)));
    TreeView->setCurrentItem(site);
}

void TfrmMain::UpdateCommandState()
{
    const bool open = m_project && m_project->IsOpen();
    actSave->setEnabled(m_project && m_project->IsModified());
    mnuSaveAs->setEnabled(open);
    mnuClose->setEnabled(open);
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
}

// ---- ProjectView -----------------------------------------------------------------------

void TfrmMain::showLoading(const QString& title, const QString& detail)
{
    frmLoad->ShowStep(title, detail);
}

void TfrmMain::hideLoading()
{
    frmLoad->hide();
}

void TfrmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TfrmMain::modifiedChanged(bool modified)
{
    actSave->setEnabled(modified);
    StatusPanels[2]->setText(ModifiedStatusText(modified, tmrSave->interval() > 0 && tmrSave->isActive()));
}

void TfrmMain::clearProjectView()
{
    TreeView->clear();
    ListView->clear();
    lstPalette->clear();
}

void TfrmMain::projectShown(bool newProject)
{
    (void)newProject;
    UpdateCommandState();
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
}

void TfrmMain::projectClosed()
{
    for (QProgressBar* gauge : Gauges)
        gauge->hide();
    TreeView->clear();
    ListView->clear();
    ListView->setColumnCount(0);
    m_currentItemKey = "0";
    m_selectedPanel = 0;
    tmrSave->stop();
    tmrSave->setInterval(0);
    for (int i = 1; i < StatusPanelCount; ++i)
        StatusPanels[i]->clear();
}

} // namespace corvex
