/*
 * The window sends a chosen firmware image to a panel over a serial port and keeps the user
 * informed while it runs. Construction builds the controls, names the COM devices and makes the
 * window's own port, whose arriving bytes are scanned for the panel's start-up texts while no
 * flash runs. Showing the window resets the chosen file and reopens the port. The user then picks
 * a file, which is checked and loaded into memory, and presses Start. FlashFile runs a
 * FlashSession to its end, pumping events through WindowFlashObserver, and m_flashing keeps Escape
 * and the close box from ending the window meanwhile.
 */
#include "comms/QrFlash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>

#include <filesystem>

#include "comms/FlashImage.h"
#include "comms/FlashSession.h"
#include "comms/QRNetFnd.h"
#include "model/MessageKind.h"
#include "platform/ChosenFile.h"
#include "platform/Pump.h"
#include "platform/QtSerialPort.h"
#include "platform/SettingsStore.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/PromptService.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// NormalHeight is used while idle; cmdFlashClick grows the window to FlashingHeight, and
// ResetControls or FormShow shrink it back.
constexpr int NormalHeight = 540;
constexpr int FlashingHeight = 600;

// Shown until a file is chosen; cmdGetBINClick then swaps in one of the two lists below, chosen by
// the image's size.
const char* const GeneralInstructions =
    "Before you flash a panel, save a copy of the site configuration: read it from the panel if the project "
    "does not hold it.\n\n"
    "Choose the firmware file with File / Open BIN File or the \"Bin File for Upload:\" button. Use the file "
    "that suits the panel and its display card: EN-compatible files; version 5 files for panels with the "
    "write-enable switch on the D417EN display card; version 4 or older files only for D417 cards without "
    "that switch; Zarvon Vireo files only for Zarvon Vireo panels.";

// Shown for a chosen image whose size differs from FlashLargeImageBytes.
const char* const PanelInstructions =
    "1. Connect the programming lead to the PC port of the panel's display card.\n"
    "2. Fit the firmware-memory-enable jumper.\n"
    "3. Select the COM port: it must read OPEN.\n"
    "4. Switch the enable control off.\n"
    "5. Hold ENTER and RESET while you press the processor reset: the display goes blank.\n"
    "6. Press Start and wait until the window closes.\n"
    "7. Restart the panel, auto-configure it and send the site configuration again.\n\n"
    "Older display hardware that does not go blank: choose 19.2K and hold FUNCTION 1 and RESET instead.";

// Shown when the chosen image is exactly FlashLargeImageBytes long.
const char* const VireoInstructions =
    "This file is for Zarvon Vireo panels.\n\n"
    "1. Connect the programming lead to the PC port of the panel's display card.\n"
    "2. Select the COM port: it must read OPEN.\n"
    "3. Hold ENTER and RESET while you press the processor reset: the display goes blank.\n"
    "4. Press Start and wait until the window closes.\n"
    "5. Restart the panel, auto-configure it and send the site configuration again.";

// Read-only, and given an accessible name so a screen reader announces what the box holds.
QTextEdit* instructions(const char* text, QWidget* parent)
{
    auto* box = new QTextEdit(parent);
    box->setReadOnly(true);
    box->setAccessibleName(QStringLiteral("Instructions"));
    box->setPlainText(QString::fromUtf8(text));
    return box;
}

// Progress on the window's bars and the window's messages while a reply is awaited. A bar
// repaints at once when its value is set, so the values are set on the next pump: that comes
// once the next block is on the line, and the repaint no longer holds the line idle between
// a reply and the next block.
class WindowFlashObserver final : public FlashObserver {
public:
    explicit WindowFlashObserver(TfrmFlash& window) : m_window(window) {}
    void Pump() override
    {
        showProgress();
        AppPump().pump();
    }
    void ImageStarted() override { m_window.FlashImageStarted(); }
    void BlocksAccepted(const FlashCount& count) override { m_window.FlashBlocksAccepted(count); }
    // Reads the flag that stopAskedWhileFlashing sets; it is only set before the firmware starts
    // going out.
    bool StopAsked() override { return m_window.FlashStopAsked(); }
    // Only stores the values and marks them pending; the bars take them at the next Pump, or at
    // the final showProgress call in FlashFile.
    void Progress(int32_t total, int32_t segmentBlocks) override
    {
        m_total = total;
        m_segment = segmentBlocks;
        m_pending = true;
    }
    void showProgress()
    {
        // Without new values the bars are left alone, so a pump with nothing new costs no repaint.
        if (!m_pending)
            return;
        m_pending = false;
        m_window.pbTotal->setValue(m_total);
        m_window.pbSegment->setValue(m_segment);
    }

private:
    TfrmFlash& m_window;
    int32_t m_total = 0;
    int32_t m_segment = 0;
    bool m_pending = false;
};

} // namespace

// buildUi must come first because SetComDevices reads the COM buttons, and FormCreate then gives
// the window its own port.
TfrmFlash::TfrmFlash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFlash"));
    setWindowTitle(QStringLiteral("Flash Upgrade"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    buildUi();
    SetComDevices(ProgramSettings::DefaultComDevices());
    FormCreate();
}

// Index i stands for COM(i+1): with an empty device at index 2 the button is read as "COM3",
// otherwise as "COM3" followed by the device. Buttons the group lacks are skipped. OpenPort reads
// the stored array.
void TfrmFlash::SetComDevices(const std::array<std::string, 8>& devices)
{
    m_comDevices = devices;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        QRadioButton* button = radComm->button(static_cast<int>(i));
        if (!button)
            continue;
        const QString com = QStringLiteral("COM%1").arg(i + 1);
        const QString device = QString::fromLocal8Bit(devices[i].c_str());
        button->setToolTip(device);
        button->setAccessibleName(device.isEmpty() ? com : com + QStringLiteral(" ") + device);
    }
}

// The data callback captures this window, so it is cleared before the port, which may belong to a
// test, outlives it.
TfrmFlash::~TfrmFlash()
{
    if (m_port)
        m_port->setDataAvailable({});
}

// Only the general instructions start visible. The segment bar counts blocks up to
// FlashBlocksPerSegment and the total bar runs from 0 to 100.
void TfrmFlash::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    mnuMain = new QMenuBar(this);
    QMenu* file = mnuMain->addMenu(QStringLiteral("&File"));
    cmdGetBIN = file->addAction(QStringLiteral("Open BIN File"));
    Exit1 = file->addAction(QStringLiteral("Close"));
    layout->setMenuBar(mnuMain);

    auto* ports = new QHBoxLayout;
    radComm = new RadioGroup(QStringLiteral("COM Port"), this);
    radComm->setItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                       QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8")});
    radComm->setColumns(4);
    radBaud = new RadioGroup(QStringLiteral("Baudrate"), this);
    radBaud->setItems({QStringLiteral("19.2K"), QStringLiteral("115K")});
    lblopen = new QLabel(QStringLiteral("CLOSED"), this);
    ports->addWidget(radComm, 1);
    ports->addWidget(radBaud);
    ports->addWidget(lblopen);
    layout->addLayout(ports);

    auto* fileRow = new QHBoxLayout;
    cmdopen = new QPushButton(QStringLiteral("Bin File for Upload:"), this);
    txtBin = new QLineEdit(this);
    txtBin->setReadOnly(true);
    txtBin->setAccessibleName(QStringLiteral("Bin File for Upload"));
    fileRow->addWidget(cmdopen);
    fileRow->addWidget(txtBin, 1);
    layout->addLayout(fileRow);

    txtDefault = instructions(GeneralInstructions, this);
    txt = instructions(PanelInstructions, this);
    txtZarvonVireo = instructions(VireoInstructions, this);
    layout->addWidget(txtDefault, 1);
    layout->addWidget(txt, 1);
    layout->addWidget(txtZarvonVireo, 1);
    txt->hide();
    txtZarvonVireo->hide();

    lblmsgbx = new QLabel(this);
    lblmsgbx->setWordWrap(true);
    layout->addWidget(lblmsgbx);
    pbSegment = new QProgressBar(this);
    pbSegment->setRange(0, FlashBlocksPerSegment);
    pbTotal = new QProgressBar(this);
    pbTotal->setRange(0, 100);
    layout->addWidget(pbSegment);
    layout->addWidget(pbTotal);
    lblTimeLeft = new QLabel(this);
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    layout->addWidget(lblTimeLeft);
    cmdFlash = new QPushButton(QStringLiteral("Start "), this);
    layout->addWidget(cmdFlash, 0, Qt::AlignRight);
    resize(560, NormalHeight);

    connect(cmdGetBIN, &QAction::triggered, this, Guarded("TfrmFlash::cmdGetBINClick", [this] { cmdGetBINClick(); }));
    connect(cmdopen, &QPushButton::clicked, this, Guarded("TfrmFlash::cmdopenClick", [this] { cmdopenClick(); }));
    connect(cmdFlash, &QPushButton::clicked, this, Guarded("TfrmFlash::cmdFlashClick", [this] { cmdFlashClick(); }));
    connect(Exit1, &QAction::triggered, this, Guarded("TfrmFlash::Exit1Click", [this] { Exit1Click(); }));
    connect(radComm, &RadioGroup::itemIndexChanged, this, Guarded("TfrmFlash::radCommClick", [this] { radCommClick(); }));
    connect(radBaud, &RadioGroup::itemIndexChanged, this, Guarded("TfrmFlash::radBaudClick", [this] { radBaudClick(); }));
}

// The callback is taken off any current port before the own port is replaced, so the old one
// cannot call back. UsePort(nullptr) then selects the new own port.
void TfrmFlash::FormCreate()
{
    if (m_port)
        m_port->setDataAvailable({});
    m_ownPort = std::make_unique<QtSerialPort>();
    UsePort(nullptr);
}

// The previous port loses its callback first, so only one port reports to the window. A null port
// selects m_ownPort, which FormCreate must have made already.
void TfrmFlash::UsePort(SerialPort* port)
{
    if (m_port)
        m_port->setDataAvailable({});
    m_port = port ? port : m_ownPort.get();
    m_port->setDataAvailable([this](int64_t) { portDataArrived(); });
}

void TfrmFlash::portDataArrived()
{
    // While a flash runs its reply waits read the port; otherwise the start-up texts are
    // looked for in what arrives.
    if (m_flashing || !port().isOpen())
        return;
    // Reads in chunks of up to 256 bytes until nothing is left. DataTriggers returns the handles
    // of the texts each chunk completes.
    uint8_t buffer[256];
    for (int64_t got; (got = port().read(buffer, sizeof buffer)) > 0;)
        for (const int32_t handle : m_triggers.Feed(buffer, got))
            PortTriggerData(handle);
}

void TfrmFlash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs after FormShow, so its 115K choice and fresh port state win over the baud
    // FormShow just set.
    FormShow();
    FormActivate();
}

void TfrmFlash::done(int result)
{
    // Returning without QDialog::done keeps the dialog open: FlashFile is still on the stack using
    // the port and the image.
    if (m_flashing) {
        stopAskedWhileFlashing();
        return;
    }
    FormClose();
    QDialog::done(result);
}

void TfrmFlash::closeEvent(QCloseEvent* event)
{
    if (m_flashing) {
        // Ignoring the event keeps the window open while the flash runs.
        event->ignore();
        stopAskedWhileFlashing();
        return;
    }
    FormClose();
    QDialog::closeEvent(event);
}

void TfrmFlash::stopAskedWhileFlashing()
{
    if (!m_imageStarted) {
        // Nothing of the firmware has gone out: the panel keeps what it has, and the wait for
        // its handshake ends at its next step.
        m_stopAsked = true;
        lblmsgbx->setText(QStringLiteral("Stopping the flash: nothing of the firmware was sent."));
        return;
    }
    // Cut short, the panel would be left with part of a firmware and no way to start.
    const QString left = FlashTimeLeft();
    lblmsgbx->setText(QStringLiteral("The flash cannot be stopped now: stopping could leave the panel without "
                                     "firmware. It ends by itself ") +
                      (left.isEmpty() ? QStringLiteral("once the panel has taken the whole firmware.")
                                      : QStringLiteral("in about %1.").arg(left)));
}

void TfrmFlash::FlashImageStarted()
{
    m_imageStarted = true;
    // Sets the starting point for timing the first block.
    m_lastAcceptedMs = AppPump().clock().nowMs();
}

void TfrmFlash::FlashBlocksAccepted(const FlashCount& count)
{
    const int64_t now = AppPump().clock().nowMs();
    (count.LastErased ? m_erasedMs : m_fullMs) += now - m_lastAcceptedMs;
    m_lastAcceptedMs = now;
    // Each kind at its own pace so far; a kind not met yet at the other's (a full block's
    // pace over-counts an erased one: the figure then errs long, never short).
    const int64_t fullDone = count.Accepted - count.ErasedAccepted;
    const int64_t fullLeft = (count.Total - count.ErasedTotal) - fullDone;
    const int64_t erasedLeft = count.ErasedTotal - count.ErasedAccepted;
    // Counts that do not add up leave the previous estimate in place.
    if (count.Accepted <= 0 || fullLeft < 0 || erasedLeft < 0)
        return;
    const double anyPace = double(m_fullMs + m_erasedMs) / double(count.Accepted);
    const double fullPace = fullDone > 0 ? double(m_fullMs) / double(fullDone) : anyPace;
    const double erasedPace = count.ErasedAccepted > 0 ? double(m_erasedMs) / double(count.ErasedAccepted) : fullPace;
    m_msLeft = static_cast<int64_t>(fullLeft * fullPace + erasedLeft * erasedPace);
    const QString text = QStringLiteral("Time left: about %1").arg(FlashTimeLeft());
    // Same text as shown: no update, so the label does not churn.
    if (lblTimeLeft->text() == text)
        return;
    // A line that changes every second: a reader reads it when asked, not at each change.
    const ControlUpdateHold hold(*lblTimeLeft);
    lblTimeLeft->setText(text);
}

QString TfrmFlash::FlashTimeLeft() const
{
    // -1 means no estimate yet, and it gives an empty string.
    return m_msLeft < 0 ? QString() : WaitTimeText(m_msLeft);
}

void TfrmFlash::FormShow()
{
    SetPort(radBaud->itemIndex() == 0 ? "19200" : "115200");
    resize(width(), NormalHeight);
    txtDefault->show();
}

void TfrmFlash::FormActivate()
{
    // With no port chosen yet, COM1 is the default.
    if (m_comNumber == 0)
        m_comNumber = 1;
    txtBin->clear();
    lblmsgbx->clear();
    // Each showing starts without a file, so Start does nothing until one is chosen again.
    m_fileName.clear();
    m_image.clear();
    {
        // The blocker stops the index change from firing radCommClick, which is called once,
        // explicitly, at the end.
        const QSignalBlocker block(radComm);
        radComm->setItemIndex(m_comNumber - 1);
    }
    if (!port().isOpen())
        OpenPort(m_comNumber);
    txtZarvonVireo->hide();
    txt->hide();
    txtDefault->show();
    {
        const QSignalBlocker block(radBaud);
        radBaud->setItemIndex(1);
    }
    // Each activation resets the rate to 115K and rearms the start-up text triggers.
    SetPort("115200");
    // Reopens the chosen port, which OpenPort closes first and flushes.
    radCommClick();
}

void TfrmFlash::radCommClick()
{
    const int index = radComm->itemIndex();
    // An index of -1 means no button is selected, and nothing is opened.
    if (index >= 0)
        OpenPort(index + 1);
}

void TfrmFlash::radBaudClick()
{
    SetPort(radBaud->itemIndex() == 0 ? "19200" : "115200");
}

bool TfrmFlash::OpenPort(int32_t number)
{
    // Closed first, so switching COM numbers never leaves the previous device open.
    port().close();
    m_comNumber = number;
    // The device path is only set on the window's own port and for COM1 to COM8; a port supplied
    // through UsePort keeps its own device.
    if (auto* own = dynamic_cast<QtSerialPort*>(m_port); own && number >= 1 && number <= 8)
        own->setDevicePath(m_comDevices[static_cast<std::size_t>(number - 1)]);
    if (!port().open()) {
        showPortState(false);
        // After a failed open, the label shows CLOSED with the port's stated reason.
        port().close();
        return false;
    }
    // Flushed so leftovers from before the open are neither read as trigger text nor sent.
    port().flushInput();
    port().flushOutput();
    showPortState(true);
    return true;
}

void TfrmFlash::showPortState(bool open)
{
    lblopen->setText(open ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"));
    // The reason is only shown while closed, and an open port clears the old tooltip.
    const std::string reason = open ? std::string() : port().openFailure();
    lblopen->setToolTip(QString::fromLocal8Bit(reason.c_str()));
}

void TfrmFlash::SetPort(const std::string& baudText)
{
    // Only the exact text "19200" selects 19200; any other text gives 115200.
    port().setBaudRate(baudText == "19200" ? 19200 : 115200);
    if (m_comNumber == 0)
        return;
    // With no COM chosen yet, only the rate is set. Otherwise the port must be open before the
    // triggers are rearmed.
    if (!port().isOpen() && !port().open()) {
        showPortState(false);
        return;
    }
    // Cleared before adding, so each text is watched for only once and the stored handles match.
    m_triggers.Clear();
    m_vmon = m_triggers.Add("VMon");
    m_vmulti = m_triggers.Add("VMulti");
}

void TfrmFlash::PortTriggerData(int32_t handle)
{
    // Handles other than the two watched texts are ignored without rearming.
    if (handle == m_vmon)
        lblmsgbx->setText(QStringLiteral("Transfer Mode Selected. You may start the flashing procedure."));
    else if (handle == m_vmulti)
        lblmsgbx->setText(QStringLiteral("The Panel has been reset. Follow the instructions to Flash it."));
    else
        return;
    // After a match, both texts are watched for again under new handles, so a later reset is
    // reported too.
    m_triggers.Remove(handle);
    m_triggers.Clear();
    m_vmon = m_triggers.Add("VMon");
    m_vmulti = m_triggers.Add("VMulti");
}

void TfrmFlash::cmdGetBINClick()
{
    // The window stays on top: its dialogs and boxes open over it, or they would be hidden
    // beneath it while it waits for them.
    const PromptParent over(this);
    FileDialogRequest request;
    request.Title = QStringLiteral("Open BIN File");
    request.Filter = QStringLiteral("Zarvon BIN (*.bin)|*.BIN");
    request.Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.MustExist = true;
    const std::optional<std::string> chosen = Prompts().openFileName(request);
    if (!chosen)
        return;
    // Looked at before it is opened: a pipe or a pseudo-file is no image, and says why.
    if (const std::string refused = ChosenFileRefusal(*chosen); !refused.empty()) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The Selected File is NOT a valid file for use with the Panel\r") +
                              QFile::decodeName(QByteArray::fromStdString(*chosen)) + QStringLiteral("\r") +
                              QString::fromStdString(refused));
        return;
    }
    std::optional<std::vector<uint8_t>> image = LoadFlashImage(*chosen);
    if (!image) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The Selected File is NOT a valid file for use with the Panel"));
        return;
    }
    txtDefault->hide();
    // The image size alone picks the instruction list.
    const bool vireo = static_cast<int64_t>(image->size()) == FlashLargeImageBytes;
    txt->setVisible(!vireo);
    txtZarvonVireo->setVisible(vireo);
    // The name and the bytes are stored together, only after both checks pass.
    m_fileName = *chosen;
    m_image = std::move(*image);
    txtBin->setText(QString::fromStdString(m_fileName));
}

void TfrmFlash::cmdFlashClick()
{
    // One flash at a time: the button is off while one runs, and a press that still
    // arrives is ignored.
    if (m_fileName.empty() || m_flashing)
        return;
    // One pump lets the taller layout paint before FlashFile holds the event loop inside the
    // session.
    resize(width(), FlashingHeight);
    AppPump().pump();
    FlashFile(m_fileName);
}

void TfrmFlash::Exit1Click()
{
    // Goes through closeEvent, so during a flash this only asks for a stop.
    close();
}

void TfrmFlash::FormClose()
{
    port().close();
}

void TfrmFlash::ResetControls()
{
    // Undoes what FlashFile disabled and set for the run.
    resize(width(), NormalHeight);
    cmdFlash->setEnabled(true);
    QApplication::restoreOverrideCursor();
    pbTotal->setValue(0);
    pbSegment->setValue(0);
    txtBin->setEnabled(true);
    radComm->setEnabled(true);
    radBaud->setEnabled(true);
    mnuMain->setEnabled(true);
    mnuMain->setVisible(true);
    cmdopen->setEnabled(true);
}

void TfrmFlash::FlashFile(const std::string& fileName)
{
    // The file must still exist on disk, although the bytes sent come from m_image.
    if (fileName.empty())
        return;
    const PromptParent over(this);
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) {
        Prompts().message(MessageKind::Error, QStringLiteral("The file ") + QString::fromStdString(fileName) +
                                                  QStringLiteral(" was not found. Ensure the file is present."));
        return;
    }
    m_flashing = true;
    // Per-run state starts fresh: no stop asked, no firmware sent yet, and no time estimate, so
    // the label stays empty until a block is accepted.
    m_stopAsked = false;
    m_imageStarted = false;
    m_fullMs = 0;
    m_erasedMs = 0;
    m_msLeft = -1;
    lblTimeLeft->clear();
    cmdFlash->setEnabled(false);
    // The flash pumps the window's events while it waits for the panel: nothing the window
    // offers may close or retune the port, or change the image, beneath it.
    for (QWidget* control : {static_cast<QWidget*>(radComm), static_cast<QWidget*>(radBaud),
                             static_cast<QWidget*>(txtBin), static_cast<QWidget*>(cmdopen),
                             static_cast<QWidget*>(mnuMain)})
        control->setEnabled(false);
    // Both live on this stack frame for the whole run; Run returns only when the flash has ended.
    WindowFlashObserver observer(*this);
    FlashSession session(port(), observer);
    // The bytes sent are the ones checked when the file was chosen.
    const FlashResult result = session.Run(m_image, std::to_string(m_comNumber));
    // Pushes any values from the final Progress that no pump delivered.
    observer.showProgress();
    // Cleared before done below; otherwise done would treat the end as a stop request and keep the
    // window open.
    m_flashing = false;
    lblTimeLeft->clear();
    if (!result.Message.empty())
        Prompts().message(result.Information ? MessageKind::Information : MessageKind::Error,
                          QString::fromStdString(result.Message));
    ResetControls();
    port().close();
    showPortState(false);
    // Only FlashOutcome::Done ends the dialog as Accepted; every other outcome ends it as
    // Rejected.
    done(result.Outcome == FlashOutcome::Done ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace corvex
