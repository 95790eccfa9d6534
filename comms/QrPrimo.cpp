/*
 * Runs a single panel's transfer window. It retrieves the panel's configuration into the project,
 * or sends the project to the panel, over the window's own 19200-baud port or a port handed in
 * through UsePort. Prepare picks the network and COM device before the window is shown. FormShow
 * enables Send only when the project has a live panel and, in automatic mode, starts the send at
 * once. Each transfer runs a retriever or sender over a PrimoLine and copies its error text and
 * corruption flag back for the click handlers to report. The monitor tab polls the same port each
 * second.
 */
#include "comms/QrPrimo.h"

#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFontDialog>
#include <QTextCursor>
#include <QTextDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "comms/PrimoLine.h"
#include "comms/PrimoTransfer.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/FileSave.h"
#include "platform/Pump.h"
#include "platform/QtRtf.h"
#include "platform/QtSerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// Set with setPlainText, so the quotes and line breaks appear exactly as written in the help tab.
const char* const HelpText =
    "Retrieving a configuration from the panel\n"
    "1. Connect the download lead to the panel's serial connector (unplug the printer if it uses it).\n"
    "2. Check the COM port in File - Options.\n"
    "3. Set the panel's Write Enable switch on and reset the panel processor.\n"
    "4. Choose the panel's menu option for a transfer of the configuration to the PC.\n"
    "5. Press \"Retrieve Configuration from Primo\" and save the project when it is done.\n"
    "6. Set Write Enable off, restart the panel and reconnect the printer.\n\n"
    "Sending a configuration to the panel\n"
    "1. Connect the download lead to the panel's serial connector (unplug the printer if it uses it).\n"
    "2. Check the COM port in File - Options.\n"
    "3. Set the panel's Write Enable switch on and reset the panel processor.\n"
    "4. Choose the panel's menu option for a reconfiguration from the PC.\n"
    "5. Press \"Send Configuration to Primo\".\n"
    "6. Set Write Enable off, restart the panel and reconnect the printer.\n\n"
    "Older panels name these menu options \"Transfer configuration to PC\" and \"PC CONFIGURATION\".";

} // namespace

// The default COM device list is loaded before the widgets are built. FormCreate runs last, so the
// window's own port exists before any slot can fire.
TfrmPrimo::TfrmPrimo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrimo"));
    setWindowTitle(QStringLiteral("Primo Transfer"));
    m_comDevices = ProgramSettings::DefaultComDevices();
    buildUi();
    FormCreate();
}

TfrmPrimo::~TfrmPrimo() = default;

// Builds three tabs: transfer, monitor and help. Each slot is wrapped by Guarded under its
// handler's name, so a failure inside a handler is caught there and does not escape into Qt's
// event loop.
void TfrmPrimo::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    pgcmain = new QTabWidget(this);
    layout->addWidget(pgcmain);

    auto* transfer = new QWidget(pgcmain);
    auto* t = new QVBoxLayout(transfer);
    cmdretireve = new QPushButton(QStringLiteral("Retrieve Configuration from Primo"), transfer);
    cmdSend = new QPushButton(QStringLiteral("Send Configuration to Primo"), transfer);
    t->addWidget(cmdretireve);
    t->addWidget(cmdSend);
    pnlRetrieve = new QWidget(transfer);
    auto* r = new QHBoxLayout(pnlRetrieve);
    r->addWidget(new QLabel(QStringLiteral("Retrieving"), pnlRetrieve));
    ProgRetrv = new QProgressBar(pnlRetrieve);
    ProgRetrv->setRange(0, 100);
    r->addWidget(ProgRetrv, 1);
    pnlSend = new QWidget(transfer);
    auto* s = new QHBoxLayout(pnlSend);
    s->addWidget(new QLabel(QStringLiteral("Sending"), pnlSend));
    ProgSend = new QProgressBar(pnlSend);
    ProgSend->setRange(0, 100);
    s->addWidget(ProgSend, 1);
    t->addWidget(pnlRetrieve);
    t->addWidget(pnlSend);
    t->addStretch(1);
    pgcmain->addTab(transfer, QStringLiteral("Transfer"));

    auto* monitor = new QWidget(pgcmain);
    auto* m = new QVBoxLayout(monitor);
    txtcom = new QTextEdit(monitor);
    txtcom->setReadOnly(true);
    txtcom->setStyleSheet(QStringLiteral("QTextEdit { background: black; color: white; }"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(16);
    txtcom->setFont(courier);
    txtcom->setPlainText(QStringLiteral("Corvex Monitor Mode\nClick Start to begin monitoring Com Port activity."));
    m->addWidget(txtcom, 1);
    auto* buttons = new QHBoxLayout;
    cmdStartMonitor = new QPushButton(QStringLiteral("Start"), monitor);
    cmdClear = new QPushButton(QStringLiteral("Clear"), monitor);
    cmdSavemonitor = new QPushButton(QStringLiteral("Save"), monitor);
    cmdFont2 = new QPushButton(QStringLiteral("Font"), monitor);
    buttons->addWidget(cmdFont2);
    buttons->addWidget(cmdStartMonitor);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdSavemonitor);
    buttons->addStretch(1);
    m->addLayout(buttons);
    pgcmain->addTab(monitor, QStringLiteral("Monitor Mode"));

    txtHelp = new QTextEdit(pgcmain);
    txtHelp->setReadOnly(true);
    txtHelp->setPlainText(QString::fromUtf8(HelpText));
    pgcmain->addTab(txtHelp, QStringLiteral("Help With Transfer"));

    cmdclose = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(cmdclose, 0, Qt::AlignRight);
    TimerMonitor = new QTimer(this);
    // Fires once a second, but only between start() and stop() in cmdStartMonitorClick or
    // FormClose.
    TimerMonitor->setInterval(1000);

    connect(cmdretireve, &QPushButton::clicked, this, Guarded("TfrmPrimo::cmdretireveClick", [this] { cmdretireveClick(); }));
    connect(cmdSend, &QPushButton::clicked, this, Guarded("TfrmPrimo::cmdSendClick", [this] { cmdSendClick(); }));
    connect(cmdclose, &QPushButton::clicked, this, Guarded("TfrmPrimo::cmdcloseClick", [this] { cmdcloseClick(); }));
    connect(cmdStartMonitor, &QPushButton::clicked, this,
            Guarded("TfrmPrimo::cmdStartMonitorClick", [this] { cmdStartMonitorClick(); }));
    connect(cmdClear, &QPushButton::clicked, this, Guarded("TfrmPrimo::cmdClearClick", [this] { cmdClearClick(); }));
    connect(cmdFont2, &QPushButton::clicked, this, Guarded("TfrmPrimo::cmdFont2Click", [this] { cmdFont2Click(); }));
    connect(cmdSavemonitor, &QPushButton::clicked, this,
            Guarded("TfrmPrimo::cmdSavemonitorClick", [this] { cmdSavemonitorClick(); }));
    connect(TimerMonitor, &QTimer::timeout, this, Guarded("TfrmPrimo::TimerMonitorTimer", [this] { TimerMonitorTimer(); }));
    connect(pgcmain, &QTabWidget::currentChanged, this, Guarded("TfrmPrimo::pgcmainChange", [this] { pgcmainChange(); }));
}

void TfrmPrimo::FormCreate()
{
    // The window's own port runs at 19200 baud. m_port points at it until UsePort substitutes
    // another port.
    m_ownPort = std::make_unique<QtSerialPort>();
    m_ownPort->setBaudRate(19200);
    m_port = m_ownPort.get();
}

void TfrmPrimo::UsePort(SerialPort* port)
{
    m_port = port ? port : m_ownPort.get();
}

void TfrmPrimo::Prepare(TNetwork* network, int32_t portNumber, bool automatic)
{
    m_network = network;
    // Manual mode receives the options' index, so index 2 gives COM 3; automatic mode receives the
    // COM number itself, so 3 stays 3.
    m_comNumber = automatic ? portNumber : portNumber + 1;
    // The device path changes only on the window's own port while it is closed, so a substituted
    // or already open port keeps its path. COM 1 to 8 map to m_comDevices[0..7]; any other number
    // leaves the path empty.
    if (auto* own = dynamic_cast<QtSerialPort*>(m_port); own && !own->isOpen())
        own->setDevicePath(m_comNumber >= 1 && m_comNumber <= 8 ? m_comDevices[static_cast<std::size_t>(m_comNumber - 1)]
                                                                : std::string());
    pnlRetrieve->hide();
    pnlSend->hide();
    resetProgress();
    m_automatic = automatic;
    m_retryDelay = 0;
}

bool TfrmPrimo::projectHasPanel() const
{
    // Send requires a network, an open node store and at least one live panel. FormShow and
    // enableButtons both use this test.
    return m_network && m_network->Nodes && m_network->Nodes->IsOpen() && !m_network->Nodes->LivePanels().empty();
}

void TfrmPrimo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program counts, not a window-system restore. The zero timer defers
    // FormShow until the show has finished, so an automatic send starts from the event loop.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, Guarded("TfrmPrimo::FormShow", [this] { FormShow(); }));
}

void TfrmPrimo::done(int result)
{
    // Both done and closeEvent stop the monitor and release the port before the dialog ends, so
    // FormClose can run twice for one ending.
    FormClose();
    QDialog::done(result);
}

void TfrmPrimo::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TfrmPrimo::FormShow()
{
    pgcmain->setCurrentIndex(0);
    cmdSend->setEnabled(projectHasPanel());
    m_monitoring = false;
    if (m_automatic)
        cmdSendClick();
}

void TfrmPrimo::enableButtons()
{
    cmdretireve->setEnabled(true);
    cmdSend->setEnabled(projectHasPanel());
}

void TfrmPrimo::enableButtons(QPushButton* pressed)
{
    enableButtons();
    // The pressed button lost the focus as it was greyed for the transfer; a keyboard user is
    // put back on it (a reader hears where they are), not on whatever took the focus meanwhile.
    if (isVisible() && pressed->isEnabled())
        pressed->setFocus(Qt::OtherFocusReason);
}

void TfrmPrimo::resetProgress()
{
    ProgRetrv->setValue(0);
    ProgSend->setValue(0);
}

bool TfrmPrimo::OpenPort()
{
    // A port that is already open, for example from the monitor, is reused rather than reopened.
    if (!port().isOpen() && !port().open()) {
        // The device and the reason follow the sentence when the port gave one.
        QString message = QStringLiteral("Failed to open COM port - please set up in the Options menu");
        const std::string reason = port().openFailure();
        // The port's own failure reason, when there is one, follows the fixed sentence after two
        // carriage returns.
        if (!reason.empty())
            message += QStringLiteral("\r\r") + QString::fromLocal8Bit(reason.c_str());
        Prompts().message(MessageKind::Error, message);
        return false;
    }
    // Both directions are flushed so stale bytes, such as monitor traffic, are not taken as part
    // of the transfer.
    port().flushInput();
    port().flushOutput();
    return true;
}

void TfrmPrimo::ClosePort()
{
    port().close();
}

bool TfrmPrimo::RetrieveConfiguration()
{
    // Without a network nothing is shown or read, and false is returned.
    if (!m_network)
        return false;
    pnlRetrieve->show();
    // The pump callback keeps the window responsive while the line waits on the port, and Progress
    // moves the bar between 0 and 100.
    PrimoLine line(port(), *m_clock, [] { AppPump().pump(); });
    PrimoRetriever retriever(*m_network, line);
    retriever.Progress = [this](int32_t value) { ProgRetrv->setValue(value); };
    const bool done = retriever.RetrieveConfiguration();
    m_error = retriever.ErrorText();
    m_corruption = line.CorruptionSeen;
    // Check lines appear under the gate heading only after a completed retrieval that produced
    // some. The port stays open until FormClose.
    if (done && !retriever.CheckLines().empty())
        m_network->Host().showLines(TNetwork::GateHeading, retriever.CheckLines());
    return done;
}

bool TfrmPrimo::SendConfiguration()
{
    // Starts as success: with no network or no live panel nothing is sent, and the result is still
    // true.
    bool done = true;
    if (m_network && projectHasPanel()) {
        pnlSend->show();
        PrimoLine line(port(), *m_clock, [] { AppPump().pump(); });
        PrimoSender sender(*m_network, line);
        sender.Progress = [this](int32_t value) { ProgSend->setValue(value); };
        done = sender.SendConfiguration();
        m_error = sender.ErrorText();
        m_corruption = line.CorruptionSeen;
    }
    // The port closes on both paths. This is why each retry in cmdSendClick has to call OpenPort
    // again.
    ClosePort();
    return done;
}

void TfrmPrimo::cmdretireveClick()
{
    // Both buttons stay greyed while the transfer runs, so a second transfer cannot start inside
    // the pumped events.
    cmdretireve->setEnabled(false);
    cmdSend->setEnabled(false);
    m_error.clear();
    if (!OpenPort()) {
        enableButtons(cmdretireve);
        return;
    }
    m_corruption = false;
    RetrieveConfiguration();
    // A corruption error and the error text can both appear. Success requires an empty error text,
    // and only then does the window hide its progress and accept.
    if (m_corruption)
        Prompts().message(MessageKind::Error, QStringLiteral("There was a Data corruption during transfer"));
    if (!m_error.empty())
        Prompts().message(MessageKind::Warning, QString::fromStdString(m_error));
    enableButtons(cmdretireve);
    if (m_error.empty()) {
        Prompts().message(MessageKind::Information, QStringLiteral("Configuration Successfully Retrieved"));
        pnlRetrieve->hide();
        pnlSend->hide();
        resetProgress();
        accept();
    }
}

void TfrmPrimo::cmdSendClick()
{
    cmdretireve->setEnabled(false);
    cmdSend->setEnabled(false);
    m_error.clear();
    if (!OpenPort()) {
        enableButtons(cmdSend);
        // A port that fails to open still ends an automatic run, because the accept path below is
        // never reached.
        if (m_automatic && m_automaticEnd)
            m_automaticEnd();
        return;
    }
    m_corruption = false;
    bool done = SendConfiguration();
    if (!done && m_automatic) {
        // Up to three more attempts. The delay grows by 2000 ms each time from the 0 that Prepare
        // set, so the waits are 2000, 4000 and 6000 ms, measured on the clock that UseClock may
        // have replaced.
        for (int attempt = 0; attempt < 3 && !done; ++attempt) {
            cmdSend->setEnabled(true);
            pnlRetrieve->hide();
            pnlSend->hide();
            resetProgress();
            m_retryDelay += 2000;
            m_clock->idleMs(m_retryDelay);
            done = OpenPort() && SendConfiguration();
        }
    }
    // After every retry has failed, the corruption error is followed by the warning carrying the
    // last error text. A successful automatic send shows no message, so nothing waits for the
    // user.
    if (!done && m_corruption)
        Prompts().message(MessageKind::Error, QStringLiteral("There was a Data corruption during transfer"));
    if (!done)
        Prompts().message(MessageKind::Warning, QString::fromStdString(m_error));
    else if (!m_automatic)
        Prompts().message(MessageKind::Information, QStringLiteral("Configuration successfully transferred"));
    enableButtons(cmdSend);
    pnlRetrieve->hide();
    pnlSend->hide();
    resetProgress();
    if (m_automatic) {
        // The port is closed and the window accepted before the end callback runs.
        ClosePort();
        accept();
        if (m_automaticEnd)
            m_automaticEnd();
    }
}

void TfrmPrimo::cmdcloseClick()
{
    close();
}

void TfrmPrimo::FormClose()
{
    // The monitor stops before the port closes, so no timer tick can read from a closed port.
    TimerMonitor->stop();
    m_monitoring = false;
    ClosePort();
}

void TfrmPrimo::cmdStartMonitorClick()
{
    // A second press stops monitoring; the port stays open until FormClose or the next transfer.
    if (m_monitoring) {
        m_monitoring = false;
        cmdStartMonitor->setText(QStringLiteral("Start"));
        TimerMonitor->stop();
        return;
    }
    // If the port cannot be opened, monitoring stays off and no message is shown.
    if (!port().isOpen() && !port().open()) {
        port().close();
        return;
    }
    m_monitoring = true;
    cmdStartMonitor->setText(QStringLiteral("Stop"));
    TimerMonitor->start();
}

void TfrmPrimo::TimerMonitorTimer()
{
    // Nothing happens while the port is closed or has no bytes waiting.
    if (!port().isOpen() || port().bytesWaiting() <= 0)
        return;
    QByteArray bytes;
    uint8_t buffer[256];
    // Reads in 256-byte chunks until read returns zero or less, pumping events between chunks so a
    // steady stream does not freeze the window.
    for (int64_t got; (got = port().read(buffer, sizeof buffer)) > 0;) {
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(got));
        AppPump().pump();
    }
    // The empty paragraph starts each batch on a new line. Inserting at the end and then scrolling
    // to the maximum keeps the newest bytes in view.
    txtcom->append(QString());
    txtcom->moveCursor(QTextCursor::End);
    txtcom->insertPlainText(storedToQString(bytes.toStdString()));
    txtcom->verticalScrollBar()->setValue(txtcom->verticalScrollBar()->maximum());
}

void TfrmPrimo::cmdClearClick()
{
    txtcom->clear();
}

void TfrmPrimo::cmdSavemonitorClick()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Save Monitor");
    request.Filter = QStringLiteral("Rich Text (*.rtf)|*.rtf");
    request.DefaultExt = QStringLiteral("rtf");
    request.FileName = QStringLiteral("Monitor.rtf");
    request.ConfirmOverwrite = true;
    const std::optional<std::string> file = Prompts().saveFileName(request);
    if (!file)
        return;
    // Written in black: white text on a white page would be unreadable.
    std::unique_ptr<QTextDocument> copy(txtcom->document()->clone());
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat black;
    black.setForeground(Qt::black);
    all.mergeCharFormat(black);
    // Written whole through the one writer of a file the user chose, which replaces no
    // read-only file.
    const QByteArray rtf = DocumentToRtf(*copy);
    const QString path = QFile::decodeName(QByteArray::fromStdString(*file));
    QString reason;
    if (!SaveWholeFile(path, rtf.constData(), rtf.size(), reason))
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to save file:\r") + path + QStringLiteral("\r") + reason);
}

void TfrmPrimo::cmdFont2Click()
{
    // The family and size are chosen here; the text stays white on black.
    QFontDialog dialog(txtcom->font(), this);
    dialog.setObjectName(QStringLiteral("FontDialog2"));
    // The non-native dialog keeps its behaviour, including the object name, the same on every
    // platform.
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    QFont chosen = dialog.selectedFont();
    // Style flags are cleared so only the family and size carry over from the chosen font.
    chosen.setBold(false);
    chosen.setItalic(false);
    chosen.setUnderline(false);
    chosen.setStrikeOut(false);
    txtcom->setFont(chosen);
}

void TfrmPrimo::pgcmainChange()
{
    // Switching tabs while monitoring stops it through the same toggle, so the timer never reads
    // while its tab is hidden.
    if (m_monitoring)
        cmdStartMonitorClick();
}

} // namespace corvex
