#include "comms/QrPC.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QStyle>
#include <QMenu>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "comms/DialUp.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrLedShape.h"
#include "comms/QrLivePictures.h"
#include "comms/Synchronise.h"
#include "model/ProjectSettings.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/HayesModem.h"
#include "platform/Pump.h"
#include "platform/QtSerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/AfterEvent.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/CommandGuard.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/TabPages.h"

namespace corvex {

namespace {

// The link waits on the program pump's clock, so a test's virtual clock reaches it.
class PumpClock final : public Clock {
public:
    int64_t nowMs() const override { return AppPump().clock().nowMs(); }
    void idleMs(int64_t ms) override { AppPump().clock().idleMs(ms); }
};

PumpClock& pumpClock()
{
    static PumpClock clock;
    return clock;
}

constexpr int SubItemCountRole = Qt::UserRole;
constexpr int AddressRole = Qt::UserRole + 1;
constexpr int64_t FetchPauseMs = 500;
const char* const PortFailedText = "Failed to open COM port - please set up in the Options menu";
const char* const WrongPanelTypeText = "Incorrect panel type. Cannot transfer. Please check you configuration";

// The key that changes the direction of the selected row of the transfer list.
QKeySequence changeDirectionKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_D);
}

QString changeDirectionKeyText()
{
    return changeDirectionKey().toString(QKeySequence::NativeText);
}

QString text(const std::string& stored)
{
    return storedToQString(stored);
}

// The lines of a synchronise run, shown modally in the information list under the header.
void showSyncLines(TfrmStrings* list, const char* header, const std::vector<std::string>& lines)
{
    if (!list)
        return;
    list->Clear();
    list->SetMessage(QString::fromLatin1(header));
    for (const std::string& line : lines)
        list->AddLine(text(line));
    list->cmdcancel->hide();
    list->cmdRemove->hide();
    list->cmdOK->show();
    // Each line whole within the list's width: the errors of a run are sentences the user
    // reads, not columns. The shared list scrolls sideways again for its other users.
    list->rtfStrings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list->rtfStrings->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ShowModal(*list);
    list->rtfStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
}

// What synchronise asks of the window.
class WindowSyncView final : public SyncView {
public:
    explicit WindowSyncView(TfrmPC& window) : m_window(window) {}
    void Warn(const std::string& message) override { Prompts().message(MessageKind::Warning, text(message)); }
    void Inform(const std::string& message) override { Prompts().message(MessageKind::Information, text(message)); }
    bool PhoneShown() override { return m_window.PhoneShown; }
    std::vector<CompareRow> Rows() override { return m_window.Rows(); }
    ScanResult Rescan(bool fullCompare) override
    {
        m_window.FullCompare = fullCompare;
        m_window.ScanNetwork();
        m_window.FullCompare = false;
        return m_window.LastScan;
    }
    // The whole run holds an exchange of the window (actSyncExecute), so the busy state
    // only hides the progress window at the end.
    void SetBusy(bool busy) override
    {
        if (!busy && m_window.frmTrans)
            m_window.frmTrans->hide();
    }
    // As a live fetch's wait: the progress window shows the step once the wait has lasted a
    // second, and its Cancel ends the wait.
    void Waiting(const std::string& step) override
    {
        m_wait.reset();
        m_wait.emplace(m_window, QString::fromLatin1(step.c_str()), CablePanelAddress);
        m_window.frmTrans->lblAddr->setText(QStringLiteral("on the cable"));
    }
    void WaitOver() override { m_wait.reset(); }
    void ShowNotes(const std::vector<std::string>& lines) override
    {
        showSyncLines(m_window.frmStrings, SyncNotesHeader, lines);
    }
    void ShowErrors(const std::vector<std::string>& lines) override
    {
        m_window.LinesShown(lines);
        showSyncLines(m_window.frmStrings, SyncErrorsHeader, lines);
    }
    void KeepAlive(bool on) override { m_window.PauseKeepAlive(!on); }

private:
    TfrmPC& m_window;
    std::optional<TfrmPC::LiveFetchScope> m_wait;
};

// The transfer window shows a download's steps and attempts.
class TransferWindowProgress final : public DownloadProgress {
public:
    explicit TransferWindowProgress(TfrmPC& window) : m_window(window) {}
    TfrmTrans& trans() { return *m_window.frmTrans; }
    void SetCaption(const std::string& caption) override { trans().setWindowTitle(storedToQString(caption)); }
    void SetPanelAddress(int32_t address) override { trans().SetPanelAddress(address); }
    void SetDirection(const std::string& from, const std::string& to) override
    {
        trans().SetDirection(storedToQString(from), storedToQString(to));
    }
    void SetMessage(const std::string& text) override { trans().SetMessage(storedToQString(text)); }
    void ResetProgress(int32_t total) override { trans().ResetProgress(total); }
    void StepProgress() override { trans().StepProgress(); }
    void SetAttempt(int32_t attempt, int32_t attempts) override { trans().SetAttempt(attempt, attempts); }
    void ShowInFront() override
    {
        trans().show();
        trans().raise();
    }
    void FillBar() override
    {
        trans().pgbCurrentTrans->setValue(trans().pgbCurrentTrans->maximum());
        trans().pgbCurrentTrans->repaint();
    }
    bool PhoneShown() override { return m_window.PhoneShown; }
    void DialUpRefused() override
    {
        Prompts().message(MessageKind::Information, QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection"));
    }

private:
    TfrmPC& m_window;
};

} // namespace

// The progress window shows a read-back; the project's window follows what it changed.
class ReadBackProgress final : public UploadHost {
public:
    explicit ReadBackProgress(TfrmPC& window) : m_window(window) {}
    void ProgressCaption(const std::string& caption) override
    {
        m_window.frmTrans->setWindowTitle(storedToQString(caption));
    }
    void ProgressShow(int32_t address) override
    {
        m_window.frmTrans->SetPanelAddress(address);
        m_window.frmTrans->SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
        m_window.frmTrans->show();
        m_window.frmTrans->raise();
    }
    void ProgressMessage(const std::string& text) override { m_window.frmTrans->SetMessage(storedToQString(text)); }
    void ProgressRange(int32_t maximum) override { m_window.frmTrans->ResetProgress(maximum); }
    void ProgressStep() override { m_window.frmTrans->StepProgress(); }
    void UpgradeNetworkCode() override
    {
        if (m_window.ProjectHost)
            m_window.ProjectHost->UpgradeNetworkCode();
    }
    void ZephraProjectChanged(bool on) override
    {
        if (m_window.ProjectHost)
            m_window.ProjectHost->ZephraProjectChanged(on);
    }
    void AssignedPanelsRead(const std::vector<TOEMNodesAssignedPanels>& pairs) override
    {
        if (m_window.ProjectHost)
            m_window.ProjectHost->AssignedPanelsRead(pairs);
    }

private:
    TfrmPC& m_window;
};

TfrmPC::TfrmPC(QWidget* parent) : QDialog(parent), Link(nullptr, pumpClock(), *this), Commands(Link)
{
    setObjectName(QStringLiteral("frmPC"));
    setWindowTitle(QStringLiteral("Communications"));
    m_comDevices = ProgramSettings::DefaultComDevices();
    m_ownPort = std::make_unique<QtSerialPort>();
    Link.SetPort(m_ownPort.get());
    frmNetFnd = new TfrmNetFnd(this);
    frmTrans = new TfrmTrans(this);
    frmTrans->SetCancelHandler([this] { RequestStop(); });
    m_downloadProgress = std::make_unique<TransferWindowProgress>(*this);
    m_uploadHost = std::make_unique<ReadBackProgress>(*this);
    Transfers = std::make_unique<PanelTransfers>(Commands, *m_downloadProgress, *m_uploadHost);
    SetTransfers(Transfers.get());
    frmDialer = new TfrmDialer(*this, this);
    Commands.DialUpState = [this] { return m_modem != nullptr && Commands.ModemConnected; };
    buildUi();
    connectHandlers();
    ClientAreaDrag::Install(this);
}

TfrmPC::~TfrmPC()
{
    m_modem.reset();
    m_retiredModem.reset();
    Link.SetPort(nullptr);
}

void TfrmPC::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("ZU Dirivez"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    layout->addWidget(title);

    pgcPCConnect = new QTabWidget(this);
    pgcPCConnect->setObjectName(QStringLiteral("pgcPCConnect"));
    tabTransfer = new QWidget(pgcPCConnect);
    tabLogo = new QWidget(pgcPCConnect);
    pgcPCConnect->addTab(tabTransfer, QStringLiteral("Transfer"));
    pgcPCConnect->addTab(tabLogo, QStringLiteral("Logo"));
    SetTabPageShown(*pgcPCConnect, tabLogo, false);
    layout->addWidget(pgcPCConnect);

    buildTransferPage();
    cmbEventPanel = new QComboBox(this);
    cmbVPanel = new QComboBox(this);
    cmbAnalog = new QComboBox(this);
    buildLivePages();
    buildBottomRow(layout);
    buildTransferCommands();
}

// The transfer page: the list of panels, its columns and the buttons under it.
void TfrmPC::buildTransferPage()
{
    auto* transfer = new QVBoxLayout(tabTransfer);
    lsvTransfere = new QTreeWidget(tabTransfer);
    lsvTransfere->setObjectName(QStringLiteral("lsvTransfere"));
    // A row's Sync box is heard as a box to tick, ticked or not, and a Space that ticks it is
    // heard too: the toolkit's own cells offer a reader neither.
    UseCheckTreeAccessible(*lsvTransfere);
    // A press on the list during a row's fetch has its own meaning (it unticks the row) and a
    // press during another exchange starts nothing: the list keeps its input in the window's
    // waits, where the window's other commands wait until the exchange is over.
    LetThroughDuringWait(*lsvTransfere);
    lsvTransfere->setColumnCount(8);
    lsvTransfere->setHeaderLabels({QStringLiteral("Sync"), QStringLiteral("Node"), QStringLiteral("PC Config"),
                                   QStringLiteral("Modified"), QString(), QStringLiteral("Panel Network"),
                                   QStringLiteral("Modified"), QStringLiteral("Type")});
    lsvTransfere->setRootIsDecorated(false);
    lsvTransfere->setUniformRowHeights(true);
    {
        // Each column as wide as what it holds: a time stamp whole, a panel's name.
        const QFontMetrics metrics = lsvTransfere->fontMetrics();
        const int stamp = metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00 AM")) + 16;
        const int name = metrics.horizontalAdvance(QStringLiteral("(Panel Found)")) + 16;
        const int widths[] = {48, 44, name, stamp, 40, name, stamp};
        for (int column = 0; column < 7; ++column)
            lsvTransfere->setColumnWidth(column,
                                         std::max(widths[column], lsvTransfere->header()->sectionSizeHint(column)));
    }
    lsvTransfere->setAllColumnsShowFocus(true);
    lsvTransfere->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvTransfere->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvTransfere->setContextMenuPolicy(Qt::CustomContextMenu);
    lsvTransfere->installEventFilter(this);
    transfer->addWidget(lsvTransfere);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, tabTransfer);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    cmdCompare = button("cmdCompare", QStringLiteral("Full Compare"), QStringLiteral("Read every panel's details"));
    cmdTag = button("cmdTag", QStringLiteral("Tag"), QStringLiteral("Include this node in the synchronisation process"));
    cmdChange = button("cmdChange", QStringLiteral("Change"),
                       QStringLiteral("Change direction of data transfer (%1)").arg(changeDirectionKeyText()));
    cmdChangeAllL = button("cmdChangeAllL", QStringLiteral("<-- All"),
                           QStringLiteral("Set direction of all panels to get from the connected nodes."));
    cmdchangeallR = button("cmdchangeallR", QStringLiteral("All -->"),
                           QStringLiteral("Set direction of all panels to send to connected nodes."));
    cmdSync = button("cmdSync", QStringLiteral("Synchronize"),
                     QStringLiteral("Synchronize selected panels (A checked box is Yes)"));
    cmdSendLogo = button("cmdSendLogo", QStringLiteral("Send Logo"), QString());
    cmdSyncTime = button("cmdSyncTime", QStringLiteral("Sync. Time"), QString());
    // The logo cannot be sent from here; the panel clock can.
    cmdSendLogo->hide();
    chkviewc = new QCheckBox(QStringLiteral("View Changes After Synchronization"), tabTransfer);
    chkviewc->setObjectName(QStringLiteral("chkviewc"));
    chkviewc->setChecked(true);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {cmdCompare, cmdTag, cmdChange, cmdChangeAllL, cmdchangeallR, cmdSync, cmdSendLogo, cmdSyncTime})
        row->addWidget(b);
    transfer->addLayout(row);
    transfer->addWidget(chkviewc);
}

// The bottom row: the phone and the packet light, and Close.
void TfrmPC::buildBottomRow(QVBoxLayout* layout)
{
    auto* bottom = new QHBoxLayout;
    // The phone and the packet light come and go without moving the Close button.
    auto picture = [this](const char* name, const QPixmap& pixmap, const QString& hint) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setPixmap(pixmap);
        label->setToolTip(hint);
        QSizePolicy keepPlace = label->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        label->setSizePolicy(keepPlace);
        label->hide();
        return label;
    };
    imgPhone = picture("imgPhone", PhonePicture(), QStringLiteral("Connected over a modem"));
    shp = picture("shp", PacketLightPicture(), QString());
    bottom->addWidget(imgPhone);
    bottom->addWidget(shp);
    bottom->addStretch();
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
}

// The transfer list's actions, keys and pop-up menu, greyed until a scan; the keep-alive timers.
void TfrmPC::buildTransferCommands()
{
    actCompare = new QAction(QStringLiteral("Full Compare"), this);
    actSync = new QAction(QStringLiteral("&Synchronize"), this);
    actTag = new QAction(QStringLiteral("Tag"), this);
    actChangeDirection = new QAction(QStringLiteral("Change"), this);
    // The keyboard's way through the list: Space ticks the selected row, the page's key
    // changes its direction. The list, the button and the pop-up menu say so.
    actChangeDirection->setShortcut(changeDirectionKey());
    actChangeDirection->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tabTransfer->addAction(actChangeDirection);
    const QString keys = QStringLiteral("Space ticks the selected panel for synchronisation; %1 changes the "
                                        "direction of its transfer.")
                             .arg(changeDirectionKeyText());
    lsvTransfere->setAccessibleDescription(keys);
    cmdChange->setAccessibleDescription(keys);
    pmnuTransfer = new QMenu(this);
    mnuTag = pmnuTransfer->addAction(QStringLiteral("Ta&g (Include this node in the synchronisation process"));
    mnuChange =
        pmnuTransfer->addAction(QStringLiteral("C&hange (change direction of data transfer for this specific node)"));
    // Shown beside the item; the window's action takes the key.
    mnuChange->setShortcut(changeDirectionKey());
    mnuChange->setShortcutContext(Qt::WidgetShortcut);
    setSyncEnabled(false);
    setDirectionButtons(false);
    cmdChange->setEnabled(false);
    actChangeDirection->setEnabled(false);
    TimerH = new QTimer(this);
    TimerH->setInterval(KeepAliveIntervalMs);
    tmrPause = new QTimer(this);
    tmrPause->setInterval(PauseBeforeKeepAliveMs);
}

void TfrmPC::connectHandlers()
{
    auto on = [this](auto* sender, auto signal, const char* where, auto body) {
        connect(sender, signal, this, Guarded(where, body));
    };
    on(cmdCompare, &QPushButton::clicked, "TfrmPC::actCompareExecute", [this] { actCompare->trigger(); });
    on(actCompare, &QAction::triggered, "TfrmPC::actCompareExecute", [this] { actCompareExecute(); });
    on(cmdSync, &QPushButton::clicked, "TfrmPC::actSyncExecute", [this] { actSync->trigger(); });
    on(actSync, &QAction::triggered, "TfrmPC::actSyncExecute", [this] { actSyncExecute(); });
    on(cmdTag, &QPushButton::clicked, "TfrmPC::actTagExecute", [this] { actTag->trigger(); });
    on(actTag, &QAction::triggered, "TfrmPC::actTagExecute", [this] { actTagExecute(); });
    on(mnuTag, &QAction::triggered, "TfrmPC::actTagExecute", [this] { actTag->trigger(); });
    on(cmdChange, &QPushButton::clicked, "TfrmPC::actChangeDirectionExecute",
       [this] { actChangeDirection->trigger(); });
    on(actChangeDirection, &QAction::triggered, "TfrmPC::actChangeDirectionExecute",
       [this] { actChangeDirectionExecute(); });
    on(mnuChange, &QAction::triggered, "TfrmPC::actChangeDirectionExecute", [this] { actChangeDirection->trigger(); });
    on(cmdChangeAllL, &QPushButton::clicked, "TfrmPC::cmdChangeAllLClick", [this] { cmdChangeAllLClick(); });
    on(cmdchangeallR, &QPushButton::clicked, "TfrmPC::cmdchangeallRClick", [this] { cmdchangeallRClick(); });
    on(cmdClose, &QPushButton::clicked, "TfrmPC::cmdCloseClick", [this] { cmdCloseClick(); });
    on(lsvTransfere, &QTreeWidget::itemSelectionChanged, "TfrmPC::lsvTransfereSelectItem",
       [this] { lsvTransfereSelectItem(); });
    on(lsvTransfere, &QTreeWidget::itemPressed, "TfrmPC::lsvTransfereMouseDown",
       [this](QTreeWidgetItem* item, int) { lsvTransfereMouseDown(item); });
    on(lsvTransfere, &QTreeWidget::itemClicked, "TfrmPC::lsvTransfereClick", [this] { lsvTransfereClick(); });
    on(lsvTransfere, &QTreeWidget::itemDoubleClicked, "TfrmPC::lsvTransfereClick", [this] { lsvTransfereClick(); });
    on(lsvTransfere, &QTreeWidget::customContextMenuRequested, "TfrmPC::lsvTransferePopup",
       [this](const QPoint& at) { pmnuTransfer->popup(lsvTransfere->viewport()->mapToGlobal(at)); });
    on(pgcPCConnect, &QTabWidget::currentChanged, "TfrmPC::pgcPCConnectChange", [this] { pgcPCConnectChange(); });
    on(TimerH, &QTimer::timeout, "TfrmPC::TimerHTimer", [this] { TimerHTimer(); });
    on(tmrPause, &QTimer::timeout, "TfrmPC::tmrPauseTimer", [this] { tmrPauseTimer(); });
    connectLiveHandlers();
}

// ---- Session --------------------------------------------------------------------------

void TfrmPC::InitSession(TNetwork* network, int32_t comIndex, bool dialUp, bool hideModemList, bool liteProject)
{
    Commands.Network = network;
    Commands.ComPortIndex = comIndex;
    Commands.LiteProject = liteProject;
    Link.TxSequence = 0;
    Link.LastRxSequence = 0;
    Commands.DialUpPending() = false;
    Commands.PanelDataReceived = false;
    Commands.LiteNetworkCreated = false;
    // A session never inherits the failures of an earlier one.
    KeepAliveFailures = 0;
    m_hideModemList = hideModemList;
    // A Cancel of an earlier session (left set when that window closed before it was ever
    // activated) would end this one's dial before the user could act.
    CloseRequested = false;
    m_dialerOpened = false;
    m_sessionConnected = false;
    m_closeAsked = false;
    m_lineLostPending = false;
    if (dialUp) {
        Commands.DialUpPending() = true;
        CreateModem();
    }
    frmDialer->SetModemListShown(!hideModemList);
    frmDialer->SetDialUpOnly(network && network->Settings().DialUpOnly);
}

void TfrmPC::SetPort(SerialPort* port)
{
    Link.SetPort(port ? port : m_ownPort.get());
}

void TfrmPC::SelectComPort(int32_t comIndex)
{
    Link.ResetSequences();
    Link.RxState = PanelLink::RxIdle;
    m_comIndex = comIndex;
    if (Link.ComPort != m_ownPort.get() || comIndex < 0 || comIndex >= static_cast<int32_t>(m_comDevices.size()))
        return;
    auto* own = static_cast<QtSerialPort*>(m_ownPort.get());
    if (!own->isOpen())
        own->setDevicePath(m_comDevices[static_cast<std::size_t>(comIndex)]);
}

bool TfrmPC::OpenPort()
{
    SerialPort* port = Link.ComPort;
    if (!port)
        return false;
    if (!port->isOpen() && !port->open()) {
        if (OnPortFailed)
            OnPortFailed(m_comIndex, port->openFailure());
        return false;
    }
    Link.PortReopened();
    m_lineLostPending = false;
    port->flushInput();
    port->flushOutput();
    return true;
}

QString TfrmPC::portFailedMessage() const
{
    // The sentence stays as it was; the device and the reason follow when the port gave one.
    QString message = QString::fromLatin1(PortFailedText);
    const std::string reason = Link.ComPort ? Link.ComPort->openFailure() : std::string();
    if (!reason.empty())
        message += QStringLiteral("\r\r") + QString::fromLocal8Bit(reason.c_str());
    return message;
}

void TfrmPC::ClosePort()
{
    if (Link.ComPort && Link.ComPort->isOpen())
        Link.ComPort->close();
}

// ---- Window life ----------------------------------------------------------------------

void TfrmPC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunGuarded("TfrmPC::FormShow", [this] { FormShow(); });
}

void TfrmPC::FormShow()
{
    m_portFailed = false;
    m_markedVireo = 0;
    rad3->setVisible(!Commands.LiteProject);
    rad4->setVisible(!Commands.LiteProject);
    SetTabPageShown(*pgcPCConnect, tabLogo, false);
    cmdSendLogo->hide();
    MonitorMode = false;
    Link.MonitorMode = false;
    setPhoneShown(false);

    if (Commands.DialUpPending()) {
        // The dialer is a window of its own above this one. Opened from inside this window's
        // show it would appear while this window is not yet on the screen (nor modal), and
        // a window manager then stacks it by its own rules: behind the main window when that
        // was activated just before. The dial starts once this window is shown.
        m_dialUpOpening = true;
        AfterCurrentEvent(this, "TfrmPC::OpenDialUp", [this] { OpenDialUp(); });
        return;
    }
    // The scan waits with events pumped. Run from inside the show, it would wait before the
    // window is modal, and the main window would take commands meanwhile (P.C. Connect again,
    // Close, Exit). It starts in the window's own event loop, once the window is modal.
    AfterCurrentEvent(this, "TfrmPC::StartSession", [this] {
        if (!isHidden())
            StartSession();
    });
}

void TfrmPC::endDialUpSession()
{
    // Run from the window's event loop, past its show: the window closes at once.
    if (!isHidden())
        done(QDialog::Accepted);
}

void TfrmPC::OpenDialUp()
{
    // Closed before the dial began: nothing to dial for.
    if (isHidden()) {
        m_dialUpOpening = false;
        return;
    }
    {
        struct Opened {
            bool& opening;
            ~Opened() { opening = false; }
        } opened{m_dialUpOpening};
        if (Commands.DialUpPending() && m_hideModemList) {
            // Free dialling: the number is typed into the dialer.
            SelectComPort(Commands.ComPortIndex);
            if (!OpenPort()) {
                m_portFailed = true;
                Prompts().message(MessageKind::Error, portFailedMessage());
                Commands.DialUpPending() = false;
                endDialUpSession();
                return;
            }
            OpenModemLink();
        } else if (Commands.DialUpPending() && !Commands.ModemConnected) {
            frmDialer->lstvwModem->clear();
            const std::vector<ModemPanel> panels =
                Commands.Network ? ModemPanels(*Commands.Network) : std::vector<ModemPanel>{};
            for (const ModemPanel& panel : panels) {
                auto* item = new QTreeWidgetItem(frmDialer->lstvwModem);
                item->setText(0, text(ModemPanelCaption(panel)));
                item->setText(1, text(panel.Number));
            }
            if (panels.empty()) {
                Prompts().message(MessageKind::Warning,
                                  QStringLiteral("There are No Modems attached to any panels on the Network"));
                endDialUpSession();
                return;
            }
            frmDialer->lstvwModem->setCurrentItem(frmDialer->lstvwModem->topLevelItem(0));
            frmDialer->lblnum->setText(frmDialer->lstvwModem->topLevelItem(0)->text(1));
            OpenModemLink();
        }
        // A dial that was cancelled or failed ends the session.
        if (CloseRequested || (Commands.DialUpPending() && !Commands.ModemConnected)) {
            endDialUpSession();
            return;
        }
    }
    // Closed while the dial ran.
    if (isHidden())
        return;
    StartSession();
}

void TfrmPC::StartSession()
{
    drawLeds(true);
    setPhoneShown(false);
    TimerH->stop();
    tmrPause->stop();
    TimerMonitor->stop();
    if (!Commands.DialUpPending()) {
        setPhoneShown(Commands.ModemConnected);
        VirtualPanelActive = false;
        VirtualPanelNode = -1;
        pgcPCConnect->setCurrentWidget(TabPageShown(*pgcPCConnect, tabTransfer)
                                           ? tabTransfer
                                           : tabVirtualPanel);
        {
            // Emptied just after the window's show: the panel choosers of the pages not shown
            // and the buttons a reader learns from the focus send no update each.
            const AccessibilityHold quiet(*this);
            emptyPanelLists();
            m_addresses.clear();
            resetLivePages();
            cmdChange->setEnabled(false);
            actChangeDirection->setEnabled(false);
            setSyncEnabled(false);
            setDirectionButtons(false);
        }
        Link.tmrTimeout.Enabled = false;
        Link.RxState = PanelLink::RxIdle;
        SelectComPort(Commands.ComPortIndex);
        if (!OpenPort()) {
            m_portFailed = true;
            Prompts().message(MessageKind::Error, portFailedMessage());
            postClose();
            return;
        }
        Commands.ErrorList = std::make_unique<std::vector<std::string>>();
        // The session's first search fills the whole window just after its show: a screen
        // reader learns the filled lists from the focus, not from an update for every row.
        const AccessibilityHold quiet(*this);
        ScanNetwork();
    }
    tmrPause->start();
    KeepAliveCount = 0;
}

void TfrmPC::FormActivate()
{
    // While the dial opens, this window and the dialer above it take the activation in turn
    // (a message of the dialer closing gives it back here): the dial's own end decides.
    if (m_dialUpOpening)
        return;
    // A dial-up session whose dialling was cancelled or failed ends here.
    if (Commands.DialUpPending() && !Commands.ModemConnected)
        postClose();
    CloseRequested = false;
    if (frmTrans->isVisible())
        frmTrans->activateWindow();
    // A scan runs: the keys belong to Stop Search, which a window manager mapping or
    // re-activating this window would otherwise leave out of reach for the whole scan.
    else if (frmNetFnd->isVisible())
        frmNetFnd->TakeTheKeys();
}

void TfrmPC::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunGuarded("TfrmPC::FormActivate", [this] { FormActivate(); });
}

void TfrmPC::postClose()
{
    QTimer::singleShot(0, this, [this] {
        if (!isHidden())
            done(QDialog::Accepted);
    });
}

void TfrmPC::cmdCloseClick()
{
    // Inside a running exchange: it stops, and the window closes once it has ended.
    if (ExchangeRunning()) {
        done(QDialog::Accepted);
        return;
    }
    m_closeAsked = true;
    frmTrans->hide();
    frmNetFnd->hide();
    StopVirtualPanel();
    TimerH->stop();
    tmrPause->stop();
    stopLiveTimers();
    Link.tmrTimeout.Enabled = false;
    if (IsDialUp())
        HangUp();
    Commands.ModemConnected = false;
    Link.EndReplyWait();
    if (MonitorMode)
        cmdStartMonitorClick();
    frmNetFnd->StopRequested = true;
    done(QDialog::Accepted);
}

void TfrmPC::FormClose()
{
    if (VirtualPanelActive)
        StopVirtualPanel();
    MonitorMode = false;
    Link.MonitorMode = false;
    cmdStartMonitor->setText(QStringLiteral("Start"));
    SetButtonImage(cmdStartMonitor, LiveImage::Stopped);
    ClosePort();
    Link.tmrTimeout.Enabled = false;
    TimerH->stop();
    tmrPause->stop();
    stopLiveTimers();
    frmDialer->hide();
    Commands.ConnectedNode = 0;
}

void TfrmPC::done(int result)
{
    // Closing under a running exchange would close its port beneath it: the exchange is
    // stopped instead, and the window closes when it has unwound.
    if (ExchangeRunning()) {
        m_closeAfterRun = true;
        if (!frmNetFnd->isHidden())
            frmNetFnd->StopRequested = true;
        RequestStop();
        return;
    }
    RunGuarded("TfrmPC::FormClose", [this] { FormClose(); });
    QDialog::done(result);
}

void TfrmPC::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TfrmPC::reject()
{
    // Escape and the title bar's close: what Close does.
    if (ExchangeRunning())
        done(QDialog::Rejected);
    else
        QDialog::reject();
}

void TfrmPC::beginExchange(bool lockControls)
{
    ++m_exchanges;
    if (lockControls && m_lockedExchanges++ == 0) {
        // The pages hold every control that starts an exchange; Stop Search and Cancel are
        // in their own windows, so they stay usable. Each control greyed with the pages would
        // tell a reader so, well over a hundred updates that a reader took for a flood and
        // answered with silence through the whole scan: the focus moving to the search or
        // progress window is what it is told.
        m_focusBeforeExchange = focusWidget();
        const AccessibilityHold quiet(*this);
        pgcPCConnect->setEnabled(false);
        cmdClose->setEnabled(false);
    }
}

void TfrmPC::endExchange(bool lockControls)
{
    if (lockControls && --m_lockedExchanges == 0) {
        {
            const AccessibilityHold quiet(*this);
            pgcPCConnect->setEnabled(true);
            cmdClose->setEnabled(true);
        }
        // Back on the control that started the exchange (a reader is told, as it is the
        // focus): left where greying moved it, the focus was on the page tabs or nowhere.
        QWidget* before = m_focusBeforeExchange;
        m_focusBeforeExchange = nullptr;
        if (before && before->isEnabled() && before->isVisibleTo(this) && !isHidden())
            before->setFocus(Qt::OtherFocusReason);
    }
    if (m_exchanges == 1 && m_lineLostPending) {
        QTimer::singleShot(0, this, Guarded("TfrmPC::reportLineLost", [this] { reportLineLost(); }));
        m_closeAfterRun = false;
    }
    if (--m_exchanges == 0 && m_closeAfterRun) {
        m_closeAfterRun = false;
        QTimer::singleShot(0, this, Guarded("TfrmPC::cmdCloseClick", [this] {
            if (!isHidden())
                cmdCloseClick();
        }));
    }
}

void TfrmPC::RequestStop()
{
    if (m_hangingUp)
        m_hangUpCancelled = true;
    Link.EndReplyWait();
}

void TfrmPC::PauseKeepAlive(bool paused)
{
    if (paused == m_keepAlivePaused)
        return;
    m_keepAlivePaused = paused;
    if (paused) {
        m_keepAliveWasRunning = TimerH->isActive();
        m_pauseWasRunning = tmrPause->isActive();
        TimerH->stop();
        tmrPause->stop();
        return;
    }
    // A line that was hung up meanwhile gets no keep-alive.
    if (m_keepAliveWasRunning && Commands.ModemConnected)
        TimerH->start();
    if (m_pauseWasRunning)
        tmrPause->start();
}

// ---- Scan -----------------------------------------------------------------------------

namespace {

class WindowScanView final : public ScanView {
public:
    explicit WindowScanView(TfrmPC& window) : m_window(window) {}
    void SearchAddress(int32_t address) override
    {
        m_window.frmNetFnd->SetSearchAddress(address);
        m_window.frmNetFnd->raise();
    }
    void SearchProgress(int32_t position, int32_t count, int64_t mostMsLeft) override
    {
        m_window.frmNetFnd->SetSearchProgress(position, count, mostMsLeft);
    }
    void PanelListed(int32_t address) override
    {
        m_window.frmNetFnd->AddFoundPanel(address);
        if (address == m_window.Commands.ConnectedNode && m_window.OnCablePanel)
            m_window.OnCablePanel(address, {});
    }
    bool TransferShown() override { return !m_window.frmTrans->isHidden(); }

private:
    TfrmPC& m_window;
};

} // namespace

void TfrmPC::ScanNetwork(bool projectAddressesOnly)
{
    setSyncEnabled(false);
    Link.ClearReply();
    if (!Link.ComPort || !Link.ComPort->isOpen()) {
        // A port that reported the line gone is not opened again under the exchange that
        // it ended; the window says so and closes.
        if (!Link.LineLost)
            OpenPort();
        return;
    }
    ExchangeScope exchange(*this);
    lsvTransfere->clear();
    m_addresses.clear();
    {
        // Emptied as they are filled (fillChoosers), without a word to a reader.
        const ControlsUpdateHold hold({cmbEventPanel, cmbVPanel, cmbAnalog});
        cmbEventPanel->clear();
        cmbVPanel->clear();
        cmbAnalog->clear();
    }
    frmNetFnd->show();
    // Showing the search window clears a stop; a close asked for during the run still holds.
    if (m_closeAfterRun)
        frmNetFnd->StopRequested = true;
    WindowScanView view(*this);
    LastScan = ScanNetworkRows(Commands, FullCompare, view, projectAddressesOnly);
    showRows(LastScan.Rows);
    fillChoosers(LastScan.PanelChoices);
    tellCablePanel();

    const bool directed = AnyRowDirected(LastScan.Rows);
    setSyncEnabled(directed);
    setDirectionButtons(directed);
    if (!directed) {
        cmdChange->setEnabled(false);
        actChangeDirection->setEnabled(false);
    }
    frmNetFnd->hide();
    frmNetFnd->StopRequested = false;
}

void TfrmPC::tellCablePanel()
{
    // A lost line was told as it happened; a stopped scan learnt nothing of the cable.
    if (!OnCablePanel || Link.LineLost || frmNetFnd->StopRequested)
        return;
    const int32_t cable = Commands.ConnectedNode;
    if (cable == 0) {
        bool anyPanel = false;
        for (const CompareRow& row : LastScan.Rows)
            anyPanel = anyPanel || (row.HasPanel() && !row.Text(CompareColumn::PanelNetwork).empty());
        if (!anyPanel)
            OnCablePanel(0, {});
        return;
    }
    for (const CompareRow& row : LastScan.Rows) {
        if (row.Address != cable)
            continue;
        const std::string& name = row.HasPanel() ? row.Text(CompareColumn::PanelNetwork) : std::string();
        if (row.HasPanel() && !name.empty()) {
            OnCablePanel(cable, name == PanelFoundText ? std::string() : name);
            return;
        }
    }
    // Asked, and no panel answered at the cable's address.
    OnCablePanel(0, {});
}

void TfrmPC::actCompareExecute()
{
    if (ExchangeRunning())
        return;
    FullCompare = true;
    ScanNetwork();
    FullCompare = false;
    setSyncEnabled(true);
}

void TfrmPC::actSyncExecute()
{
    if (!m_transfers || !m_transfers->CanSynchronise() || ExchangeRunning())
        return;
    // A row ticked some other way than by the list's own keys and clicks is checked here.
    if (refuseWrongTypeTicks(false))
        return;
    raise();
    ExchangeScope exchange(*this);
    WindowSyncView view(*this);
    const SyncOutcome outcome = RunSynchronise(Commands, *m_transfers, view);
    m_markedVireo = outcome.MarkedVireoAddress;
}

void TfrmPC::fillChoosers(const std::vector<std::string>& choices)
{
    // The live pages' panel choosers are filled as the network is read, while another page
    // shows: a reader learns a chooser's panels as it reaches the box, not from a name and a
    // selection update for each panel added to each box.
    const ControlsUpdateHold hold({cmbEventPanel, cmbVPanel, cmbAnalog});
    for (const std::string& choice : choices)
        for (QComboBox* chooser : {cmbEventPanel, cmbVPanel, cmbAnalog})
            chooser->addItem(text(choice));
}

void TfrmPC::setSyncEnabled(bool enabled)
{
    // Synchronize needs both transfers; without them it stays disabled.
    const bool on = enabled && m_transfers != nullptr && m_transfers->CanSynchronise();
    actSync->setEnabled(on);
    cmdSync->setEnabled(on);
    cmdSendLogo->setEnabled(enabled);
    cmdSyncTime->setEnabled(enabled);
}

void TfrmPC::setDirectionButtons(bool directed)
{
    actTag->setEnabled(directed);
    cmdTag->setEnabled(directed);
    mnuTag->setEnabled(directed);
}

// ---- The list -------------------------------------------------------------------------

void TfrmPC::showRows(const std::vector<CompareRow>& rows)
{
    const int selected = selectedRow();
    m_filling = true;
    const QSignalBlocker block(lsvTransfere);
    lsvTransfere->clear();
    m_addresses.clear();
    for (const CompareRow& row : rows) {
        auto* item = new QTreeWidgetItem(lsvTransfere);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        if (row.Connected)
            item->setIcon(0, style()->standardIcon(QStyle::SP_DialogNoButton));
        // Every row as high as the one that carries the cable's picture.
        item->setSizeHint(0, QSize(-1, std::max(lsvTransfere->iconSize().height(), fontMetrics().height()) + 4));
        item->setData(0, SubItemCountRole, static_cast<int>(row.SubItems.size()));
        item->setData(0, AddressRole, QString::number(row.Address));
        for (std::size_t i = 0; i < row.SubItems.size(); ++i)
            item->setText(static_cast<int>(i) + 1, text(row.SubItems[i]));
        m_addresses.push_back(row.Address);
    }
    if (selected >= 0 && selected < lsvTransfere->topLevelItemCount())
        lsvTransfere->setCurrentItem(lsvTransfere->topLevelItem(selected));
    m_filling = false;
}

std::vector<CompareRow> TfrmPC::Rows() const
{
    std::vector<CompareRow> rows;
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lsvTransfere->topLevelItem(i);
        CompareRow row;
        row.Checked = item->checkState(0) == Qt::Checked;
        row.Connected = !item->icon(0).isNull();
        row.Address = item->data(0, AddressRole).toString().toInt();
        const int count = item->data(0, SubItemCountRole).toInt();
        for (int c = 0; c < count; ++c)
            row.SubItems.push_back(qStringToStored(item->text(c + 1)));
        rows.push_back(row);
    }
    return rows;
}

int TfrmPC::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lsvTransfere->selectedItems();
    return selected.isEmpty() ? -1 : lsvTransfere->indexOfTopLevelItem(selected.first());
}

void TfrmPC::lsvTransfereSelectItem()
{
    if (m_filling)
        return;
    const std::vector<CompareRow> rows = Rows();
    const int index = selectedRow();
    const CompareRow* row = index >= 0 ? &rows[static_cast<std::size_t>(index)] : nullptr;
    const CompareSelection selection = SelectionOf(row);
    if (!row) {
        cmdChange->setEnabled(false);
        actChangeDirection->setEnabled(false);
        setDirectionButtons(false);
        actTag->setText(QStringLiteral("Tag"));
        cmdTag->setText(QStringLiteral("Tag"));
        return;
    }
    cmdChange->setEnabled(selection.ChangeEnabled);
    actChangeDirection->setEnabled(selection.ChangeEnabled);
    setDirectionButtons(selection.TagEnabled);
    if (selection.SyncEnabled)
        setSyncEnabled(true);
    actTag->setText(QString::fromStdString(selection.TagCaption));
    cmdTag->setText(QString::fromStdString(selection.TagCaption));
}

// A row ticked for the transfer whose panel is of another type than the project's panel at
// its address loses its tick, and the user is told (after the click that ticked it, where a
// click did); the session stays open. Moving onto such a row is no choice and says nothing.
// True when a row was refused.
bool TfrmPC::refuseWrongTypeTicks(bool afterCurrentEvent)
{
    if (!Commands.Network)
        return false;
    const std::vector<CompareRow> rows = Rows();
    bool refused = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Checked && PanelTypeMismatch(*Commands.Network, rows[i])) {
            lsvTransfere->topLevelItem(static_cast<int>(i))->setCheckState(0, Qt::Unchecked);
            refused = true;
        }
    if (refused && afterCurrentEvent)
        MessageAfterCurrentEvent(this, MessageKind::Error, QString::fromLatin1(WrongPanelTypeText));
    else if (refused)
        Prompts().message(MessageKind::Error, QString::fromLatin1(WrongPanelTypeText));
    return refused;
}

void TfrmPC::lsvTransfereClick()
{
    UntickUndirectedRows();
    refuseWrongTypeTicks(true);
    cmdChange->setEnabled(true);
    actChangeDirection->setEnabled(true);
}

void TfrmPC::lsvTransfereKeyPress()
{
    // Runs once the key has been handled.
    UntickUndirectedRows();
    refuseWrongTypeTicks(false);
}

void TfrmPC::UntickUndirectedRows()
{
    std::vector<CompareRow> rows = Rows();
    corvex::UntickUndirectedRows(rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].Checked)
            lsvTransfere->topLevelItem(static_cast<int>(i))->setCheckState(0, Qt::Unchecked);
}

bool TfrmPC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lsvTransfere && event->type() == QEvent::KeyPress) {
        // The key goes to the list first (space ticks the row), then the rule runs.
        QTimer::singleShot(0, this, Guarded("TfrmPC::lsvTransfereKeyPress", [this] { lsvTransfereKeyPress(); }));
    }
    if (watched == txtLCD) {
        // The display cannot be edited: the focus goes on to the page control, and no key
        // reaches the box.
        if (event->type() == QEvent::FocusIn)
            RunGuarded("TfrmPC::txtLCDEnter", [this] { txtLCDEnter(); });
        if (event->type() == QEvent::KeyPress) {
            const bool character = !static_cast<QKeyEvent*>(event)->text().isEmpty();
            RunGuarded("TfrmPC::txtLCDKeyDown", [this] { txtLCDKeyDown(); });
            if (character)
                RunGuarded("TfrmPC::txtLCDKeyPress", [this] { txtLCDKeyPress(); });
            return true;
        }
    }
    if (watched == lstvwAnalog && event->type() == QEvent::FocusIn)
        RunGuarded("TfrmPC::lstvwAnalogEnter", [this] { lstvwAnalogEnter(); });
    if (watched == lstvwAnalog && event->type() == QEvent::FocusOut)
        RunGuarded("TfrmPC::lstvwAnalogExit", [this] { lstvwAnalogExit(); });
    return QDialog::eventFilter(watched, event);
}

void TfrmPC::lsvTransfereMouseDown(QTreeWidgetItem* item)
{
    // A press that reaches the list while another exchange runs starts no fetch.
    if (ExchangeRunning() && lsvTransfere->property("Tag").toInt() != 1)
        return;
    const int fetching = lsvTransfere->property("Tag").toInt();
    if (fetching == 1) {
        if (item) {
            lsvTransfere->setCurrentItem(item);
            item->setCheckState(0, Qt::Unchecked);
        }
        return;
    }
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = lsvTransfere->topLevelItem(i);
        if (other->data(0, SubItemCountRole).toInt() > 6)
            for (int column : {CompareColumn::PanelNetwork + 1, CompareColumn::PanelModified + 1})
                if (other->text(column) == QString::fromLatin1(FetchingText))
                    other->setText(column, QString());
    }
    if (!item)
        return;
    lsvTransfere->setCurrentItem(item);
    if (item->checkState(0) != Qt::Checked)
        return;

    ExchangeScope exchange(*this, false);
    for (QAction* a : {actTag, actSync, mnuTag, actCompare})
        a->setEnabled(false);
    for (QPushButton* b : {cmdTag, cmdSync, cmdCompare, cmdSendLogo, cmdSyncTime})
        b->setEnabled(false);
    lsvTransfere->setProperty("Tag", 1);
    const int index = lsvTransfere->indexOfTopLevelItem(item);
    auto itemAt = [this, index]() -> QTreeWidgetItem* {
        return index >= 0 && index < lsvTransfere->topLevelItemCount() ? lsvTransfere->topLevelItem(index) : nullptr;
    };
    const int panelColumn = static_cast<int>(CompareColumn::PanelNetwork) + 1;
    const int stampColumn = static_cast<int>(CompareColumn::PanelModified) + 1;
    if (item->data(0, SubItemCountRole).toInt() >= 5) {
        const QString panelText = item->text(panelColumn);
        if (panelText == QString::fromLatin1(PanelFoundText) || panelText == QStringLiteral("?")) {
            const int32_t address = item->text(1).toInt();
            LiveFetchScope fetch(*this, QStringLiteral("Reading Panel Name"), address);
            item->setText(panelColumn, QString::fromLatin1(FetchingText));
            AppPump().waitMs(FetchPauseMs);
            if (QTreeWidgetItem* now = itemAt())
                now->setText(stampColumn, QString::fromLatin1(FetchingText));
            AppPump().waitMs(FetchPauseMs);
            const std::string name = fetch.Cancelled() ? std::string() : Commands.GetPanelName(address);
            if (QTreeWidgetItem* now = itemAt())
                now->setText(panelColumn, name.empty() ? QStringLiteral("?)") : text(name));
            AppPump().waitMs(FetchPauseMs);
            const double stamp = fetch.Cancelled() ? 0 : Commands.GetConfigStamp(address);
            AppPump().waitMs(FetchPauseMs);
            if (QTreeWidgetItem* now = itemAt()) {
                now->setText(stampColumn, QStringLiteral("?"));
                if (stamp != 0) {
                    now->setText(stampColumn, text(FormatCompareStamp(stamp)));
                    if (now->data(0, SubItemCountRole).toInt() > 5 &&
                        now->text(panelColumn) != QString::fromLatin1(PanelFoundText) &&
                        now->text(CompareColumn::PcModified + 1) == now->text(stampColumn))
                        now->setText(CompareColumn::Direction + 1, QString::fromLatin1(DirectionSame));
                }
            }
        }
    }
    lsvTransfere->setProperty("Tag", 0);
    for (QAction* a : {actTag, mnuTag, actCompare})
        a->setEnabled(true);
    for (QPushButton* b : {cmdTag, cmdCompare, cmdSendLogo, cmdSyncTime})
        b->setEnabled(true);
    setSyncEnabled(true);
}

void TfrmPC::actTagExecute()
{
    const int index = selectedRow();
    if (index < 0)
        return;
    QTreeWidgetItem* item = lsvTransfere->topLevelItem(index);
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    lsvTransfereSelectItem();
    refuseWrongTypeTicks(false);
}

void TfrmPC::actChangeDirectionExecute()
{
    const int index = selectedRow();
    if (index < 0) {
        cmdChange->setEnabled(false);
        actChangeDirection->setEnabled(false);
        return;
    }
    std::vector<CompareRow> rows = Rows();
    ChangeRowDirection(rows[static_cast<std::size_t>(index)], Commands.IsDialUp());
    lsvTransfere->topLevelItem(index)->setText(CompareColumn::Direction + 1,
                                               text(rows[static_cast<std::size_t>(index)].Direction()));
    lsvTransfereSelectItem();
}

void TfrmPC::cmdChangeAllLClick()
{
    std::vector<CompareRow> rows = Rows();
    SetAllDirections(rows, ArrowFromPanel);
    showRows(rows);
}

void TfrmPC::cmdchangeallRClick()
{
    std::vector<CompareRow> rows = Rows();
    SetAllDirections(rows, ArrowToPanel);
    showRows(rows);
}

void TfrmPC::pgcPCConnectChange()
{
    StopVirtualPanel();
    if (MonitorMode)
        cmdStartMonitorClick();
    lstvwAnalog->clearSelection();
    lstvwAnalogExit();
    lblmintag->setText(QStringLiteral("Replace"));
    lblmaxtag->setText(QStringLiteral("Good"));
}

// ---- LinkObserver ---------------------------------------------------------------------

void TfrmPC::ProcessMessages()
{
    AppPump().pump();
}

void TfrmPC::WaitStarted(int32_t timeoutMs)
{
    m_waitStartMs = AppPump().clock().nowMs();
    frmTrans->WaitStarted(timeoutMs, m_waitStartMs);
    if (!frmNetFnd->isHidden())
        frmNetFnd->WaitStarted(timeoutMs, m_waitStartMs);
}

bool TfrmPC::IdleWithEvents(SerialPort* port, int64_t ms)
{
    AppPump().idle(ms, true, port);
    return true;
}

void TfrmPC::WaitPass()
{
    const int64_t nowMs = AppPump().clock().nowMs();
    frmTrans->WaitPass(nowMs);
    if (!frmNetFnd->isHidden())
        frmNetFnd->WaitPass(nowMs);
    if (m_liveFetch && frmTrans->isHidden() && AppPump().clock().nowMs() - m_waitStartMs >= SlowWaitMs)
        showLiveProgress();
}

void TfrmPC::AttemptStarted(int32_t attempt, int32_t attempts)
{
    frmTrans->SetAttempt(attempt, attempts);
    frmNetFnd->SetAttempt(attempt, attempts);
    if (m_liveFetch && attempt > 1 && frmTrans->isHidden())
        showLiveProgress();
}

void TfrmPC::showLiveProgress()
{
    // Shown from inside a wait: showing it again after a Cancel would bring back the window
    // the user just dismissed.
    if (Link.Cancelled)
        return;
    frmTrans->show();
    frmTrans->raise();
}

TfrmPC::LiveFetchScope::LiveFetchScope(TfrmPC& window, const QString& step, int32_t address)
    : m_window(window), m_outer(!window.m_liveFetch)
{
    if (!m_outer)
        return;
    m_window.Link.ClearCancel();
    m_window.m_liveFetch = true;
    TfrmTrans& trans = *m_window.frmTrans;
    trans.setWindowTitle(QStringLiteral("Processing"));
    trans.SetPanelAddress(address);
    trans.SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
    trans.SetMessage(step);
    trans.SetAttempt(1, 1);
    trans.ResetProgress(1);
}

TfrmPC::LiveFetchScope::~LiveFetchScope()
{
    if (!m_outer)
        return;
    m_window.m_liveFetch = false;
    m_window.frmTrans->hide();
    m_window.frmTrans->SetAttempt(1, 1);
    // The Cancel ended this fetch only: the keep-alive and the next fetch ask again.
    m_window.Link.ClearCancel();
}

bool TfrmPC::LiveFetchScope::Cancelled() const
{
    return m_window.Link.Cancelled || m_window.Link.LineLost;
}

void TfrmPC::LineLost(const std::string& reason)
{
    if (m_lineLostPending || m_closeAsked)
        return;
    m_lineLostPending = true;
    m_lineLostTold = false;
    m_lineLostReason = reason;
    // The status bar says so now; the message waits for the exchange to unwind.
    if (OnLineLost)
        OnLineLost(reason);
    // Said once the exchange that runs has unwound (endExchange), never inside its wait.
    if (!ExchangeRunning())
        QTimer::singleShot(0, this, Guarded("TfrmPC::reportLineLost", [this] { reportLineLost(); }));
}

void TfrmPC::reportLineLost()
{
    if (!m_lineLostPending)
        return;
    m_lineLostPending = false;
    // Lost while the session the user closed was hanging up: nothing to tell.
    if (m_closeAsked)
        return;
    m_portFailed = true;
    frmTrans->hide();
    frmNetFnd->hide();
    if (!m_lineLostTold)
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The connection to the panels was lost: the COM port reported the line "
                                         "gone (%1).\rCheck the cable and the adapter, then open the connection again.")
                              .arg(text(m_lineLostReason)));
    if (!isHidden())
        done(QDialog::Accepted);
}

void TfrmPC::LinesShown(const std::vector<std::string>& lines)
{
    if (!m_lineLostPending)
        return;
    const std::string said = LineLostLine(m_lineLostReason);
    for (const std::string& line : lines)
        if (line.find(said) != std::string::npos)
            m_lineLostTold = true;
}

void TfrmPC::PacketReceived()
{
    frmTrans->PacketSeen();
}

bool TfrmPC::StopRequested()
{
    return frmNetFnd->StopRequested;
}

void TfrmPC::EndTransferUi()
{
    frmTrans->hide();
    unsetCursor();
}

} // namespace corvex
