// The ZU Dirivez session with its change report, the detection of the panel on the cable, the
// code-version upgrade and what a read-back makes the project follow, and Get Loop From Panel.

#include "comms/ConnectionCommands.h"
#include "comms/ProjectStage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "comms/GetLoop.h"
#include "comms/PanelUpload.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/QrPrimo.h"
#include "editors/QrNode.h"
#include "model/AssignedPanels.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"
#include "widgets/BalloonTip.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

constexpr int PollIntervalMs = 5000;
constexpr int BalloonIntervalMs = 5000;
// Longest gap between two steps of a waiting detection pass.
constexpr int64_t DetectionLookMs = 250;
const char* const UpgradeQuestion = "Upgrade every panel of this project to the newer panel code?";

// What the project's window follows when a panel was read (handed to frmPC).
class ReadBackHost final : public UploadHost {
public:
    ReadBackHost(ConnectionCommands& commands, ConnectionWindow& window) : m_commands(commands), m_window(window) {}
    void UpgradeNetworkCode() override { m_commands.UpgradeNetworkCode(false); }
    void ZephraProjectChanged(bool on) override
    {
        if (on)
            m_window.UseZephraFileName();
    }
    // The panel settings window's list is replaced as a whole. The pairs are also in the
    // node records, from which the window rebuilds its list at its next load.
    void AssignedPanelsRead(const std::vector<TOEMNodesAssignedPanels>& pairs) override
    {
        if (TfrmNode* form = m_window.PanelSettingsWindow())
            form->AssignedPanels = pairs;
    }

private:
    ConnectionCommands& m_commands;
    ConnectionWindow& m_window;
};

// The list is the panel settings window's: the first panel of the project is loaded into
// the hidden window as the panel editor loads it (which rebuilds the list from the node
// records), and the list is built once more when that left it empty.
class PanelWindowSource final : public AssignedPanelSource {
public:
    explicit PanelWindowSource(ConnectionWindow& window) : m_window(window) {}
    std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels(TNetwork* network) override
    {
        TfrmNode* form = m_window.PanelSettingsWindow();
        if (!network)
            return {};
        if (!form)
            return BuildAssignedPanelList(*network);
        TNetNode* nodes = network->Nodes.get();
        const std::vector<int32_t> panels =
            nodes && nodes->IsOpen() ? nodes->LivePanels() : std::vector<int32_t>{};
        if (const std::optional<NodeIdentityRecord> first = panels.empty() ? std::nullopt : nodes->IdentityAt(panels.front())) {
            const int32_t record = panels.front();
            const int32_t address = first->GetNetworkAddress();
            form->SetLocationList(network->RecentTexts);
            form->SetAddressList(m_window.FreePanelNumbers());
            form->SetNetwork(network);
            form->LoadNode(record);
            if (network->SinglePanelProject())
                form->LoadRepeaters();
            form->SelectNodeByAddress(*network, address);
        }
        if (form->AssignedPanels.empty()) {
            form->Network = network;
            form->BuildAssignedPanelList();
        }
        return form->AssignedPanels;
    }

private:
    ConnectionWindow& m_window;
};

// The link's observer while a detection pass runs: a complete reply wakes the pass's step
// (after the port's handler has returned); nothing is pumped and nothing is shown.
class PassObserver final : public LinkObserver {
public:
    PassObserver(PanelLink& link, QTimer& step) : m_link(link), m_step(step) {}
    void PacketReceived() override
    {
        if (m_link.RxState == PanelLink::RxComplete)
            m_step.start(0);
    }

private:
    PanelLink& m_link;
    QTimer& m_step;
};

} // namespace

ConnectionCommands::ConnectionCommands(ConnectionWindow& window, QWidget* parent)
    : frmPC([this, parent] { return makeSessionWindow(parent); }),
      frmFlash([parent] { return new TfrmFlash(parent); }),
      frmPrimo([parent] { return new TfrmPrimo(parent); }),
      m_window(window)
{
    m_readBackHost = std::make_unique<ReadBackHost>(*this, window);
    m_assignedPanels = std::make_unique<PanelWindowSource>(window);
    tmrPoll = new QTimer(parent);
    tmrPoll->setInterval(PollIntervalMs);
    tmrDetect = new QTimer();
    tmrDetect->setSingleShot(true);
    QObject::connect(tmrDetect, &QTimer::timeout, tmrDetect,
                     Guarded("ConnectionCommands::DetectionTimer", [this] { DetectionTimer(); }));
    tmrBalloon = new QTimer(parent);
    tmrBalloon->setInterval(BalloonIntervalMs);
}

TfrmPC* ConnectionCommands::makeSessionWindow(QWidget* parent)
{
    auto* pc = new TfrmPC(parent);
    pc->frmStrings = &m_window.LinkStrings();
    pc->ProjectHost = m_readBackHost.get();
    pc->Commands.SetAssignedPanelSource(*m_assignedPanels);
    // A session, a dial or Get Loop that cannot open the cable's port says so in the status
    // bar at once: no panel is connected through a port that is not there, and the poll would
    // tell it only at its next tick.
    pc->OnPortFailed = [this](int32_t comIndex, const std::string& reason) {
        if (comIndex != m_window.LinkSettings().CommPort)
            return;
        ApplyPortFailure(m_detection, reason);
        m_window.ShowDetection(false, QString::fromLocal8Bit(m_detection.StatusText.c_str()));
    };
    // While a session runs the poll is off: the session's own link tells the status bar what
    // is on the cable as it learns it. No balloon pops up over the session's window.
    pc->OnCablePanel = [this](int32_t address, const std::string& name) {
        DetectedPanel panel;
        panel.Detected = address != 0;
        panel.Address = address;
        panel.Name = !name.empty() || address != m_detection.Address ? name : m_detection.Name;
        panel.ProtocolCode = address == m_detection.Address ? m_detection.ProtocolCode : -1;
        ApplyDetection(m_detection, panel);
        m_window.ShowDetection(panel.Detected, storedToQString(m_detection.StatusText));
    };
    pc->OnLineLost = [this](const std::string& reason) {
        ApplyPortFailure(m_detection, reason.empty() ? std::string("the line was lost") : "the line was lost (" + reason + ")");
        m_window.ShowDetection(false, storedToQString(m_detection.StatusText));
    };
    return pc;
}

ConnectionCommands::~ConnectionCommands()
{
    EndDetectionPass();
    // The step timer is these commands' own (no parent window deletes it).
    delete tmrDetect;
}

bool ConnectionCommands::projectOpen() const
{
    const TNetwork* network = m_window.LinkNetwork();
    return network && network->Nodes && network->Nodes->IsOpen();
}

// ---- ZU Dirivez -----------------------------------------------------------------------

void ConnectionCommands::RunConnection()
{
    TNetwork& network = *m_window.LinkNetwork();
    const ProgramSettings& settings = m_window.LinkSettings();
    // The session opens the port the poll may be waiting on.
    EndDetectionPass();
    tvChanges = TakeChangeSnapshot(network);
    const ProjectBefore before(projectOpen() ? &network : nullptr);

    frmPC->SetComDevices(settings.ComDevices);
    frmPC->frmStrings = &m_window.LinkStrings();
    const bool wasLite = network.LiteProject();
    frmPC->InitSession(&network, settings.CommPort, false, false, wasLite);
    m_window.StopAutoSave(true);
    ShowModal(*frmPC);
    m_window.ApplyAutoSaveInterval();
    if (before.Changed() || (frmPC->IsLiteNetwork() && !wasLite))
        m_window.SetLinkModified(true);

    // Lite panels read into an empty project make it a lite project.
    if (frmPC->IsLiteNetwork())
        network.ConvertLiteKind(true);
    if (network.LiteProject())
        m_window.DisableDialUp();
    SessionMarkedVireo = frmPC->MarkedVireoAddress() != 0;
    if (frmPC->ConfigurationReceived()) {
        network.CleanCEReferences();
        m_window.RebuildNavigator();
        // Panels read back can bring other loop counts: first-loop numbers and loop captions
        // follow, unless the session marked a Vireo panel.
        m_window.RenumberNetworkLoops();
        if (!SessionMarkedVireo)
            m_window.RefreshLoopCaptions();
    }
    showChangeReport();
}

void ConnectionCommands::showChangeReport()
{
    TfrmStrings& strings = m_window.LinkStrings();
    strings.Clear();
    if (frmPC->chkviewc->isChecked() && !tvChanges.Entries.empty()) {
        strings.rtfStrings->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; }"));
        for (const std::string& line : ChangeReportLines(*m_window.LinkNetwork(), tvChanges))
            strings.AddLine(storedToQString(line));
    }
    strings.SetMessage(QString::fromLatin1(ChangeReportHeader));
    strings.cmdRemove->hide();
    strings.cmdcancel->hide();
    strings.cmdOK->show();
    if (!strings.Lines().isEmpty())
        ShowModal(strings);
    strings.rtfStrings->setStyleSheet(QStringLiteral("QPlainTextEdit { color: red; }"));
}

bool ConnectionCommands::ChangeTreeHasItem(const std::string& text, const std::string& key, int32_t imageIndex,
                                           int32_t stateIndex) const
{
    return tvChanges.Has(text, key, imageIndex, stateIndex);
}

// ---- Detection ------------------------------------------------------------------------

bool ConnectionCommands::openDetectionPort()
{
    // The connection window owns the port while it is open: a poll would ask the panel, and then
    // close the port, underneath its session. Behind any other modal window the poll pauses.
    if (m_pass || !frmPC->isHidden() || ModalDialogOpen())
        return false;
    const ProgramSettings& settings = m_window.LinkSettings();
    const bool active = m_detectionActive ? m_detectionActive() : m_window.LinkWindowActive();
    if (!DetectionPassRuns(m_window.LinkWindowMinimized(), settings.AutoConn,
                           projectOpen() && m_window.NavigatorHasNodes(), active))
        return false;
    if (m_window.LinkNetwork()->SinglePanelProject()) {
        ApplySinglePanelProject(m_detection);
        m_window.ShowDetection(true, QStringLiteral("Primo"));
        return false;
    }
    tmrPoll->stop();
    frmPC->SetComDevices(settings.ComDevices);
    frmPC->SelectComPort(settings.CommPort);
    frmPC->frmNetFnd->StopRequested = false;
    if (!frmPC->OpenPort()) {
        // The poll goes on at the next tick. A port that will not open (a USB adapter pulled
        // out, a device that is not there) has no panel behind it: the status bar stopped
        // naming the last one found and gave the port's reason instead (OnPortFailed). No
        // panel was lost, so no balloon says so.
        frmPC->ClosePort();
        tmrPoll->start();
        return false;
    }
    return true;
}

void ConnectionCommands::PollTimer()
{
    if (!openDetectionPort())
        return;
    // The pass hears the port through the link; while it runs, a completed reply wakes its
    // step at once instead of the connection window's packet light.
    PanelLink& link = frmPC->Link;
    m_linkObserver = &link.Observer();
    m_passObserver = std::make_unique<PassObserver>(link, *tmrDetect);
    link.SetObserver(*m_passObserver);
    m_pass = std::make_unique<DetectionPass>(link);
    m_pass->Start();
    scheduleDetectionStep();
}

void ConnectionCommands::scheduleDetectionStep()
{
    // The port's data signal wakes the step as soon as a reply is complete; the timer also
    // serves the time-out, and looks in now and then in case a modal window opened meanwhile.
    const int64_t due = std::clamp<int64_t>(m_pass->MsUntilTimeout(), 1, DetectionLookMs);
    tmrDetect->start(static_cast<int>(due));
}

void ConnectionCommands::DetectionTimer()
{
    tmrDetect->stop();
    if (!m_pass)
        return;
    // A session or a modal window opened while the pass waited: it ends without a result.
    if (!frmPC->isHidden() || ModalDialogOpen()) {
        EndDetectionPass();
        return;
    }
    if (!m_pass->Step()) {
        scheduleDetectionStep();
        return;
    }
    const DetectedPanel panel = m_pass->Result();
    EndDetectionPass();
    showDetection(panel);
}

bool ConnectionCommands::DetectionWaiting() const
{
    return m_pass != nullptr;
}

void ConnectionCommands::EndDetectionPass()
{
    if (!m_pass)
        return;
    tmrDetect->stop();
    m_pass.reset();
    PanelLink& link = frmPC->Link;
    link.tmrTimeout.Enabled = false;
    link.RxState = PanelLink::RxIdle;
    if (m_linkObserver)
        link.SetObserver(*m_linkObserver);
    m_linkObserver = nullptr;
    m_passObserver.reset();
    frmPC->ClosePort();
    tmrPoll->start();
}

bool ConnectionCommands::detectNow()
{
    EndDetectionPass();
    if (!openDetectionPort())
        return true;
    DetectedPanel panel;
    bool cancelled = false;
    {
        // Whatever happens below, the poll goes on at the next tick.
        struct Restart {
            QTimer* timer;
            TfrmPC* pc;
            ~Restart()
            {
                pc->ClosePort();
                timer->start();
            }
        } restart{tmrPoll, frmPC};
        // The wait for the panel's reply (8 s when none answers, longer for its name) shows
        // itself in the progress window once it has lasted a second, with a Cancel that ends
        // it at the wait's next step. The main window takes no command meanwhile (its command
        // guard refuses them while a wait runs), so no other handler starts inside this one.
        const TfrmPC::LiveFetchScope wait(*frmPC, QString::fromLatin1(LookingForPanelText), CablePanelAddress);
        frmPC->frmTrans->lblAddr->setText(QStringLiteral("on the cable"));
        panel = DetectConnectedPanel(frmPC->Commands);
        cancelled = frmPC->Link.Cancelled && !frmPC->Link.LineLost;
    }
    if (cancelled)
        return false;
    showDetection(panel);
    return true;
}

void ConnectionCommands::showDetection(const DetectedPanel& panel)
{
    const DetectionBalloon balloon = ApplyDetection(m_detection, panel);
    m_window.ShowDetection(m_detection.Picture == ConnectPictureFound, storedToQString(m_detection.StatusText));
    if (balloon.Kind == BalloonKind::None)
        return;
    BalloonTimer();
    tmrBalloon->start();
    m_balloon = ShowBalloonTip(m_window.BalloonControl(), balloon.Icon, balloon.Title, storedToQString(balloon.Text),
                               QColor(0xE1, 0xFF, 0xFF), Qt::black, m_window.BalloonPoint());
}

void ConnectionCommands::BalloonTimer()
{
    tmrBalloon->stop();
    if (m_balloon) {
        m_balloon->hide();
        m_balloon->deleteLater();
        m_balloon = nullptr;
    }
}

// ---- Code-version upgrade -------------------------------------------------------------

void ConnectionCommands::UpgradeNetworkCode(bool ask)
{
    if (!projectOpen())
        return;
    if (ask && Prompts().ask(MessageKind::Confirmation, QString::fromLatin1(UpgradeQuestion), PromptButtons::YesNo) !=
                   PromptAnswer::Yes)
        return;
    TNetwork& network = *m_window.LinkNetwork();
    UpgradeNodeHours(network);
    network.WriteHeader();
    m_window.SetLinkModified(true);
    m_window.RefreshSelection();
    m_window.UpdateNavigatorCaption();
}

// ---- Get Loop From Panel --------------------------------------------------------------

void ConnectionCommands::GetLoopFromPanel(bool nested)
{
    if (!projectOpen())
        return;
    TNetwork& network = *m_window.LinkNetwork();
    ProgramSettings& settings = m_window.LinkSettings();
    // What can be known without the line is checked before it is opened: the project's cause
    // and effect, the selection's loop and the port the settings name. Only then is the
    // panel looked for, a wait the user sees and can cancel.
    const std::optional<LoopPlace> loop = loopForGetLoop(network);
    if (!loop)
        return;
    if (settings.ComDevice(settings.CommPort).empty()) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(NoComPortText));
        return;
    }
    if (!panelDetectedForGetLoop())
        return;
    EndDetectionPass();
    const bool polling = tmrPoll->isActive();
    tmrPoll->stop();
    frmPC->SetComDevices(settings.ComDevices);
    frmPC->SelectComPort(settings.CommPort);
    if (!frmPC->OpenPort()) {
        if (polling)
            tmrPoll->start();
        return;
    }
    GetLoopResult result = GetLoopResult::Read;
    std::vector<std::string> lines;
    {
        // Every way out closes the port, puts the poll back and the normal cursor.
        struct Restore {
            ConnectionCommands* commands;
            bool polling;
            bool cursor = false;
            ~Restore()
            {
                commands->frmPC->ClosePort();
                if (polling)
                    commands->tmrPoll->start();
                if (cursor)
                    QApplication::restoreOverrideCursor();
            }
        } restore{this, polling};

        QApplication::setOverrideCursor(Qt::WaitCursor);
        restore.cursor = true;
        frmPC->frmNetFnd->StopRequested = false;

        result = readLoopShowingProgress(network, loop->Node, loop->LoopNumber, lines);
    }
    switch (result) {
    case GetLoopResult::NoProtocolVersion:
        if (!nested)
            GetLoopFromPanel(true);
        return;
    case GetLoopResult::ProtocolDiffers:
        Prompts().message(MessageKind::Warning, QString::fromLatin1(ProtocolDiffersText));
        return;
    case GetLoopResult::Stopped:
    case GetLoopResult::Read:
        break;
    }
    if (result == GetLoopResult::Read)
        m_window.SetLinkModified(true);
    m_window.RebuildNavigator();
    showGetLoopLines(lines);
}

// A panel on the cable: detected now when none is known (whatever the automatic detection
// option says); false, told, when none answers.
bool ConnectionCommands::panelDetectedForGetLoop()
{
    if (m_detection.Address != 0)
        return true;
    ProgramSettings& settings = m_window.LinkSettings();
    const bool autoConnect = settings.AutoConn;
    settings.AutoConn = true;
    const bool answered = detectNow();
    settings.AutoConn = autoConnect;
    // Cancelled: the user knows why nothing follows.
    if (!answered)
        return false;
    if (m_detection.Address == 0) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(NoPanelDetectedText));
        return false;
    }
    return true;
}

// The loop the selected item stands on, read by number; none, told, while the project has cause
// and effect or when the selection stands on no loop.
std::optional<ConnectionCommands::LoopPlace> ConnectionCommands::loopForGetLoop(TNetwork& network)
{
    const bool causeAndEffect = network.ActionCount + network.DisablementCount + network.TestCount +
                                        network.GroupCount + network.AreaCount >
                                    0 ||
                                network.CountModeHeaders() > 0;
    if (causeAndEffect) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(CauseEffectPresentText));
        return std::nullopt;
    }
    const std::string selected = m_window.LinkSelectedKey();
    const std::optional<ItemOwners> owners =
        OwnersOfItem(*network.Nodes, ItemKeyLetter(selected), static_cast<int32_t>(std::clamp<int64_t>(
                                                                   ItemKeyRecord(selected), -1, INT32_MAX)));
    const std::optional<LoopRecord> loop =
        owners && owners->Loop >= 0 ? network.Nodes->Loops->at(owners->Loop) : std::nullopt;
    if (!loop) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(SelectLoopFirstText));
        return std::nullopt;
    }
    return LoopPlace{loop->GetNodeNumber(), loop->GetLoopNumber()};
}

// The loop read from the panel into the project, the progress window showing each address; the
// lines the read reported in `lines`.
GetLoopResult ConnectionCommands::readLoopShowingProgress(TNetwork& network, int32_t node, int32_t loopNumber,
                                                          std::vector<std::string>& lines)
{
    PanelCommands& commands = frmPC->Commands;
    commands.Network = &network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    GetLoopResult result = GetLoopResult::Stopped;
    {
        // The connection window's progress window, as for its own reads: the address read, the
        // attempt, the time left of a slow answer and a Cancel (Escape and its close too) that
        // ends the read within a step of its wait. The read is an exchange of the connection
        // window: a line lost meanwhile is told once the read has unwound, by its list.
        const TfrmPC::ExchangeScope exchange(*frmPC, false);
        const TfrmPC::LiveFetchScope wait(*frmPC, QString::fromLatin1(GetLoopStepText), m_detection.Address);
        TfrmTrans& trans = *frmPC->frmTrans;
        trans.setWindowTitle(QString::fromLatin1(GetLoopTitle));
        trans.ResetProgress(GetLoopAddressCount);
        result = ReadLoopFromPanel(
            commands, frmPC->Transfers->Upload, m_detection.Address, m_detection.ProtocolCode, node, loopNumber,
            [&](int32_t address) {
                // The read names the loop and the address itself ("Loop 1 Address 003").
                if (address > 1)
                    trans.StepProgress();
                // Shown from the first address on; after a Cancel it is not brought back.
                if (trans.isHidden() && !frmPC->Link.Cancelled) {
                    trans.show();
                    trans.raise();
                }
                AppPump().pump();
            },
            [this] { frmPC->frmNetFnd->StopRequested = false; });
    }
    lines = *commands.ErrorList;
    commands.ErrorList.reset();
    return result;
}

// The lines the read reported, in the list window (nothing when there are none).
void ConnectionCommands::showGetLoopLines(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    TfrmStrings& strings = m_window.LinkStrings();
    strings.Clear();
    for (const std::string& line : lines)
    strings.AddLine(storedToQString(line));
    if (frmPC)
        frmPC->LinesShown(lines);
    strings.SetMessage(QStringLiteral("Get Loop From Panel"));
    strings.cmdRemove->hide();
    strings.cmdcancel->hide();
    strings.cmdOK->show();
    ShowModal(strings);
}

} // namespace corvex
