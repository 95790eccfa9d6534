// The connection window over a modem: the modem and its events, the dialer, the keep-alive
// that holds the line, the idle time-out, hang-up and link loss.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "comms/DialUp.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "platform/HayesModem.h"
#include "platform/Pump.h"
#include "platform/SerialPort.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/TabPages.h"

namespace corvex {

namespace {

constexpr int64_t ModemWaitStepMs = 20;
// How long the dialer waits for the window manager to make the connection window active.
constexpr int64_t ActivationWaitMs = 1000;
const char* const ModemPortFailedText = "Failed to Open COM Port, Make sure no other Applications are using it";

// The modem waits on the program pump's clock, so a test's virtual clock reaches it.
class ModemClock final : public Clock {
public:
    int64_t nowMs() const override { return AppPump().clock().nowMs(); }
    void idleMs(int64_t ms) override { AppPump().waitMs(ms, false); }
};

ModemClock& modemClock()
{
    static ModemClock clock;
    return clock;
}

QString hangUpWaitText(HangUpWait wait)
{
    switch (wait) {
    case HangUpWait::SilenceBeforeEscape:
        return QStringLiteral("Hanging up: keeping the line silent before the modem's escape");
    case HangUpWait::SilenceAfterEscape:
        return QStringLiteral("Hanging up: keeping the line silent after the modem's escape");
    case HangUpWait::EscapeAnswer:
        return QStringLiteral("Hanging up: waiting for the modem to leave the call");
    case HangUpWait::HangUpAnswer:
        return QStringLiteral("Hanging up: waiting for the modem to hang up");
    }
    return {};
}

} // namespace

// The hang-up as the user sees it: the progress window from its first moment (a connected
// line takes more than two seconds, a silent modem about thirteen), with the wait it is in,
// the time-out bar, the waits done and Cancel. The user's input is taken meanwhile, so that
// Cancel works; the window's pages, Close and the dialer are off until the hang-up is over.
class TfrmPC::HangUpView final : public HangUpProgress {
public:
    // waits: how many the hang-up has (four for a connected line); first: the wait it starts
    // with.
    HangUpView(TfrmPC& window, int32_t waits, HangUpWait first) : m_window(window), m_exchange(window)
    {
        m_window.m_hangingUp = true;
        m_window.m_hangUpCancelled = false;
        // The modem's answers stay in the port for the modem, as while it dials: the link
        // takes no bytes while the window's events run.
        m_wasPending = m_window.Commands.DialUpPending();
        m_window.Commands.DialUpPending() = true;
        m_dialerWasEnabled = m_window.frmDialer->isEnabled();
        m_window.frmDialer->setEnabled(false);
        TfrmTrans& trans = *m_window.frmTrans;
        trans.setWindowTitle(QStringLiteral("Hanging Up"));
        trans.lblAddr->clear();
        trans.SetDirection(QStringLiteral("Computer"), QStringLiteral("Modem"));
        trans.SetAttempt(1, 1);
        trans.ResetProgress(waits);
        // What the hang-up waits for is on the screen before its first wait starts, and the
        // connection window drawn with its controls off: the first wait keeps the line silent
        // and would otherwise leave both undrawn.
        trans.SetMessage(hangUpWaitText(first));
        trans.show();
        trans.raise();
        AppPump().pump();
        m_window.repaint();
        trans.repaint();
    }
    ~HangUpView() override
    {
        m_window.frmTrans->hide();
        m_window.frmTrans->setWindowTitle(QStringLiteral("Processing"));
        m_window.frmDialer->setEnabled(m_dialerWasEnabled);
        m_window.Commands.DialUpPending() = m_wasPending;
        m_window.m_hangingUp = false;
    }
    HangUpView(const HangUpView&) = delete;
    HangUpView& operator=(const HangUpView&) = delete;

    void WaitStarted(HangUpWait wait, int64_t timeoutMs) override
    {
        TfrmTrans& trans = *m_window.frmTrans;
        if (m_waits++ > 0)
            trans.StepProgress();
        trans.SetMessage(hangUpWaitText(wait));
        trans.WaitStarted(static_cast<int32_t>(timeoutMs), AppPump().clock().nowMs());
    }
    bool Step() override
    {
        m_window.frmTrans->WaitPass(AppPump().clock().nowMs());
        AppPump().pump();
        return m_window.m_hangUpCancelled;
    }

private:
    TfrmPC& m_window;
    ExchangeScope m_exchange;
    int32_t m_waits = 0;
    bool m_dialerWasEnabled = true;
    bool m_wasPending = false;
};

void TfrmPC::CreateModem()
{
    m_retiredModem.reset();
    m_modem.reset();
    if (!Link.ComPort)
        return;
    m_modem = std::make_unique<HayesModem>(*Link.ComPort, modemClock());
    ModemEvents& events = m_modem->Events;
    events.OnModemOk = [this] { ModemModemOk(); };
    events.OnModemConnect = [this] { ModemModemConnect(); };
    events.OnModemBusy = [this] { ModemModemBusy(); };
    events.OnModemNoCarrier = [this] { ModemModemNoCarrier(); };
    events.OnModemNoDialTone = [this] { ModemModemNoDialTone(); };
    events.OnModemError = [this] { ModemModemError(); };
    events.OnGotLineSpeed = [this](int32_t) { ModemGotLineSpeed(); };
    events.OnDialTimedOut = [this] { ModemDialTimedOut(); };
    events.OnDialCount = [this](int32_t seconds) { ModemDialCount(seconds); };
    events.OnCommandProcessed = [this](ModemCommandResult result) { ModemCommandProcessed(result); };
    events.OnConnectFailed = [this] { ModemConnectFailed(); };
    const TNetwork* network = Commands.Network;
    const DialTimeouts timeouts = DialTimeoutsOf(network ? network->DialTimeoutIndex : 0);
    m_modem->DialTimeoutSec = timeouts.DialSec;
    m_modem->AnswerTimeoutSec = timeouts.AnswerSec;
    m_idleLimit = timeouts.IdleTicks;
}

void TfrmPC::setPhoneShown(bool shown)
{
    PhoneShown = shown;
    imgPhone->setVisible(shown);
}

void TfrmPC::emptyPanelLists()
{
    cmbEventPanel->clear();
    cmbVPanel->clear();
    cmbAnalog->clear();
    lsvTransfere->clear();
}

void TfrmPC::setLiveCommandsEnabled(bool enabled)
{
    cmdChange->setEnabled(enabled);
    actChangeDirection->setEnabled(enabled);
    actSync->setEnabled(enabled && m_transfers != nullptr);
    cmdSync->setEnabled(actSync->isEnabled());
    actTag->setEnabled(enabled);
    cmdTag->setEnabled(enabled);
    cmdSendLogo->setEnabled(enabled);
    cmdSyncTime->setEnabled(enabled);
}

void TfrmPC::SetDialUpOnlyLayout()
{
    for (QWidget* page : {tabTransfer, tabLogo, tabMonitor})
        SetTabPageShown(*pgcPCConnect, page, false);
    pgcPCConnect->tabBar()->moveTab(pgcPCConnect->indexOf(tabVirtualPanel), 0);
    // The dial-up tool's narrower window.
    setFixedWidth(595);
}

void TfrmPC::OpenModemLink()
{
    Dialling = true;
    Commands.ModemConnected = false;
    setPhoneShown(true);
    SelectComPort(Commands.ComPortIndex);
    // The dialer opens over this window once the window manager has made this one active:
    // shown while this window's own activation was still to come, the dialer took the
    // activation, lost it to this window and took it back, and a reader announced it twice.
    // The keys work meanwhile (Escape closes this window and ends the dial); a window manager
    // that never activates this window leaves the dialer a moment later, not never.
    AppPump().waitUntil([this] { return isActiveWindow() || isHidden() || CloseRequested; }, ActivationWaitMs);
    if (isHidden() || CloseRequested) {
        CloseRequested = true;
        return;
    }
    frmDialer->show();
    // Above this window and taking the keys, also when the window manager would leave a
    // window that opened without a click behind the active one.
    frmDialer->raise();
    frmDialer->activateWindow();
    frmDialer->repaint();
    m_dialerOpened = true;
    if (!OpenPort()) {
        ClosePort();
        Prompts().message(MessageKind::Error, QString::fromLatin1(ModemPortFailedText));
        CloseRequested = true;
        m_portFailed = true;
        return;
    }
    frmDialer->repaint();
    if (!m_modem)
        CreateModem();
    if (!m_modem || !m_modem->Initialize()) {
        Prompts().message(MessageKind::Plain, QStringLiteral("Error in Initialization"));
        m_portFailed = true;
        return;
    }
    while (!Commands.ModemConnected && !CloseRequested && Link.ComPort && Link.ComPort->isOpen()) {
        AppPump().waitMs(ModemWaitStepMs);
        if (m_modem)
            m_modem->Poll();
        else
            break;
    }
}

void TfrmPC::DialPanel()
{
    AppPump().pump();
    if (!m_modem || !m_modem->Dial(qStringToStored(frmDialer->lblnum->text())))
        Prompts().message(MessageKind::Error, QStringLiteral("Error Dialing"));
}

void TfrmPC::HangUp()
{
    // The dialer's Cancel, the idle time-out and a lost link all end here; one hang-up at a time.
    if (m_hangingUp)
        return;
    TimerH->stop();
    Commands.ModemConnected = false;
    Dialling = false;
    if (m_modem) {
        if (m_modem->Connected()) {
            HangUpView view(*this, 4, HangUpWait::SilenceBeforeEscape);
            m_modem->HangUp(&view);
        } else {
            // No call to leave: the modem is told at once, with nothing to wait for, so no
            // window comes and goes between the dialer and this one.
            m_modem->HangUp();
        }
        // The modem may be on the stack of one of its own events: it goes at the next start.
        m_retiredModem = std::move(m_modem);
    }
    if (Link.ComPort && Link.ComPort->isOpen()) {
        Link.ComPort->close();
        if (Link.ComPort->isOpen())
            return;
    }
    Dialling = false;
    Commands.DialUpPending() = false;
    emptyPanelLists();
    setLiveCommandsEnabled(false);
    Link.tmrTimeout.Enabled = false;
    frmDialer->hide();
}

bool TfrmPC::SendKeepAlive()
{
    frmNetFnd->StopRequested = false;
    if (cmbEventPanel->count() == 0 || cmbAnalog->count() == 0) {
        setPhoneShown(false);
        return false;
    }
    bool ok = false;
    const int32_t node = cmbEventPanel->itemText(0).left(2).trimmed().toInt(&ok);
    if (!ok)
        return false;
    Link.SendPacket(static_cast<uint8_t>(node), LiveCommand::KeepAlive, 1, {0});
    if (!Link.WaitForReply(KeepAliveReplyTimeoutMs) || !Link.LastWaitSucceeded())
        return false;
    if (Link.ReplyCodeByte() == ReplyCode::Busy && Link.ReplyLength() >= 1) {
        frmDialer->cmdCancelClick();
        Prompts().message(MessageKind::Warning, QStringLiteral("The Connection has been terminated by the panel"));
        return false;
    }
    return true;
}

void TfrmPC::ConnectionLost()
{
    tmrDisplay->stop();
    TimerH->stop();
    setPhoneShown(false);
    emptyPanelLists();
    setLiveCommandsEnabled(false);
    Link.tmrTimeout.Enabled = false;
    if (VirtualPanelActive)
        StopVirtualPanel();
    Prompts().message(MessageKind::Information, QStringLiteral("Connection to Panel Lost!"));
    HangUp();
}

void TfrmPC::TimerHTimer()
{
    // A tick during a scan, a transfer or a live-tool read starts nothing: the exchange that
    // runs holds the line.
    if (ExchangeRunning())
        return;
    if (Link.ComPort && Link.ComPort->isOpen() && VirtualPanelActive) {
        KeepAliveCount = 0;
        return;
    }
    if (!frmTrans->isHidden() || !frmNetFnd->isHidden() || !frmDialer->isHidden() || !PhoneShown) {
        KeepAliveCount = 0;
        return;
    }
    // A tick inside a reply wait starts no exchange of its own.
    if (Link.LinkBusy)
        return;
    TimerH->stop();
    shp->show();
    // Monitor mode owns the port's bytes, so no reply would be decoded: keep-alives would only
    // fail and drop a working line.
    if (!VirtualPanelActive && !MonitorMode) {
        if (SendKeepAlive()) {
            KeepAliveFailures = 0;
        } else if (++KeepAliveFailures > KeepAliveFailuresTolerated) {
            KeepAliveFailures = 0;
            shp->hide();
            ConnectionLost();
            return;
        }
    }
    ++KeepAliveCount;
    if (KeepAliveCount > m_idleLimit) {
        TimerH->stop();
        setPhoneShown(false);
        shp->hide();
        HangUp();
        Prompts().message(MessageKind::Information, QStringLiteral("Dial-Up Connection to Panel has Timed Out"));
        return;
    }
    TimerH->start();
    shp->hide();
}

void TfrmPC::tmrPauseTimer()
{
    tmrPause->stop();
    TimerH->start();
}

void TfrmPC::ResetDialer()
{
    // A modem that never answered its initialisation cannot dial: Dial stays off.
    frmDialer->cmdDial->setEnabled(m_modem && m_modem->state() == HayesModem::State::Ready);
    frmDialer->Timer1->stop();
    frmDialer->txtNewnum->setEnabled(true);
    frmDialer->lbldialing->hide();
    frmDialer->lbldots->clear();
}

void TfrmPC::ModemModemOk()
{
    frmDialer->lblstatus->setText(QStringLiteral("Modem Using COM %1").arg(Commands.ComPortIndex + 1));
    frmDialer->cmdDial->setEnabled(true);
}

void TfrmPC::ModemModemConnect()
{
    frmDialer->lblstatus->setText(QStringLiteral("Connected..."));
}

void TfrmPC::ModemGotLineSpeed()
{
    Commands.DialUpPending() = false;
    Commands.ModemConnected = true;
    m_sessionConnected = true;
    Dialling = false;
    frmDialer->hide();
}

void TfrmPC::ModemModemNoDialTone()
{
    frmDialer->lblstatus->setText(QStringLiteral("No Dial Tone"));
    ResetDialer();
}

void TfrmPC::ModemModemNoCarrier()
{
    frmDialer->lblstatus->setText(QStringLiteral("No Carrier"));
    ResetDialer();
}

void TfrmPC::ModemModemError()
{
    frmDialer->lblstatus->setText(QStringLiteral("Error with modem"));
    ResetDialer();
}

void TfrmPC::ModemModemBusy()
{
    frmDialer->lblstatus->setText(QStringLiteral("Modem Busy"));
    frmDialer->cmdDial->setEnabled(true);
    frmDialer->lbldialing->hide();
}

void TfrmPC::ModemConnectFailed()
{
    frmDialer->lblstatus->setText(QStringLiteral("Connect failed"));
}

void TfrmPC::ModemDialTimedOut()
{
    frmDialer->lblstatus->setText(QStringLiteral("Timeout Waiting for Modem"));
    frmDialer->Timer1->stop();
    frmDialer->lbldialing->hide();
    frmDialer->cmdDial->setEnabled(true);
    if (!frmDialer->txtNewnum->isHidden())
        frmDialer->txtNewnum->setEnabled(true);
    frmDialer->lbldots->clear();
}

void TfrmPC::ModemDialCount(int32_t seconds)
{
    if (Dialling)
        frmDialer->lblstatus->setText(QStringLiteral("%1 S").arg(seconds));
}

void TfrmPC::ModemCommandProcessed(ModemCommandResult result)
{
    if (result == ModemCommandResult::Error)
        frmDialer->lblstatus->setText(QStringLiteral("Modem returned an error"));
    else if (result == ModemCommandResult::TimedOut)
        frmDialer->lblstatus->setText(QStringLiteral("Modem did not respond"));
}

void TfrmPC::ModemModemDisconnect()
{
    frmDialer->lblstatus->clear();
}

} // namespace corvex
