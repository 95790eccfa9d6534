// The connection window's live pages: the virtual panel, the event log, the analogue values
// and monitor mode, and the panel clock of the Transfer page. The decoding and the fetches
// are comms/LiveTools; these handlers show what they give.

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrLedShape.h"
#include "comms/QrLivePictures.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/FileSave.h"
#include "platform/QtRtf.h"
#include "platform/SerialPort.h"
#include "platform/StoredText.h"
#include "widgets/CommandGuard.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// The virtual panel's display is polled every second when the chosen node is the connected node
// and every four seconds otherwise; StartVirtualPanel picks between the two.
constexpr int DisplayFastMs = 1000;
constexpr int DisplaySlowMs = 4000;
// tmrLEDTimer flips the flash phase once per tick, so a flashing LED is lit for one period and
// dark for the next.
constexpr int LedFlashMs = 1000;
// Monitor mode checks the port for waiting bytes once per period and shows whatever has arrived.
constexpr int MonitorMs = 1000;
const char* const SelectPanelText = "Please select a network panel";
const char* const PanelLostText = "Connection to Panel Lost!";
const char* const AnalogueFailedText = "Failed to retrieve Analogue Values";
// The filter is the description and the pattern joined by a bar, in the form the save dialog
// takes; both list pages use it.
const char* const CsvFilter = "comma seperated values (*.csv)|*.csv";

// Every text these pages show from fetched panel data goes through here, from the stored
// std::string form to a QString.
QString qrPCLiveText(const std::string& stored)
{
    return storedToQString(stored);
}

// Lime is pure green by its RGB value, since no named Qt colour matches it; a value outside the
// enum falls through to red.
QColor healthColour(HealthColour colour)
{
    switch (colour) {
    case HealthColour::Lime: return QColor(0, 255, 0);
    case HealthColour::Yellow: return QColor(Qt::yellow);
    case HealthColour::Red: return QColor(Qt::red);
    case HealthColour::Blue: return QColor(Qt::blue);
    case HealthColour::White: return QColor(Qt::white);
    }
    return QColor(Qt::red);
}

// A 12 by 12 transparent picture with a grey-edged filled circle in the rating's colour, shown as
// the first-column icon of each analogue row.
QIcon ratingIcon(HealthColour colour)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::darkGray);
    painter.setBrush(healthColour(colour));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(picture);
}

// The whole style sheet of the bar is replaced, so only the chunk's background is set. The chunk
// may be a colour name or a gradient expression; SensorHealth passes both.
void setBarColour(QProgressBar* bar, const QString& chunk)
{
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(chunk));
}

// Writes the whole buffer in one call. On failure it shows the path and the reason given by
// SaveWholeFile and returns false; on success it says nothing.
bool saveBytes(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!SaveWholeFile(path, bytes.constData(), bytes.size(), reason)) {
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to write the file:\r%1\r%2").arg(path, reason));
        return false;
    }
    return true;
}

// The save dialog of both lists' files; nothing when cancelled.
std::optional<QString> askCsvPath()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Save Event Log");
    request.Filter = QString::fromLatin1(CsvFilter);
    request.DefaultExt = QStringLiteral("csv");
    request.ConfirmOverwrite = true;
    const std::optional<std::string> path = Prompts().saveFileName(request);
    if (!path)
        return std::nullopt;
    // The dialog gives back a byte string, which is turned into a QString with the platform's
    // file-name decoding.
    return QFile::decodeName(QByteArray::fromStdString(*path));
}

QString displayLine(const std::string& stored)
{
    return qrPCLiveText(stored);
}

// What the event fetch shows in the transfer window.
class EventProgress final : public EventFetchProgress {
public:
    // Only a reference is held, so the transfer window must outlive the fetch that reports through
    // this object.
    explicit EventProgress(TfrmTrans& trans) : m_trans(trans) {}
    // The message is set twice and ends as "Panel Data". ResetProgress prepares the bar for count
    // steps before the window is shown.
    void Started(int32_t node, int32_t count) override
    {
        m_trans.SetMessage(QStringLiteral("Reading Event Log"));
        m_trans.SetPanelAddress(node);
        m_trans.SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
        m_trans.SetMessage(QStringLiteral("Panel Data"));
        m_trans.ResetProgress(count);
        m_trans.show();
    }
    // Called once per record read; each call replaces the message text and moves the bar one step.
    void Step(int32_t number, int32_t count) override
    {
        m_trans.SetMessage(QString::fromStdString(EventProgressText(number, count)));
        m_trans.StepProgress();
    }

private:
    TfrmTrans& m_trans;
};

} // namespace

// ---- Pages ------------------------------------------------------------------------------

namespace {

// The object name lets the window find the button by name. A tooltip is set only when a hint is
// given.
QPushButton* LiveButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A page of a panel list, Fetch and Save above a report list: the page's column, and in bar the
// row the list, Fetch and Save stand in.
QVBoxLayout* ListPage(QTabWidget* pages, QWidget*& page, const char* pageName, QComboBox* panels, QPushButton*& fetch,
                      const char* fetchName, QPushButton*& save, const char* saveName, QHBoxLayout*& bar)
{
    page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(pageName));
    auto* column = new QVBoxLayout(page);
    bar = new QHBoxLayout;
    // The combo box is created elsewhere and only moved onto this page here.
    panels->setParent(page);
    bar->addWidget(new QLabel(QStringLiteral("Panel"), page));
    bar->addWidget(panels, 1);
    fetch = LiveButton(page, fetchName, QStringLiteral("Fetch"));
    save = LiveButton(page, saveName, QStringLiteral("Save"));
    bar->addWidget(fetch);
    bar->addWidget(save);
    // The bar row is handed back through its parameter so the analogue page can add its loop
    // buttons after Save.
    column->addLayout(bar);
    return column;
}

// The column count comes from the captions. Widths are applied by index, so a caption with no
// width keeps Qt's default size.
QTreeWidget* ReportList(QWidget* page, const char* name, const QStringList& captions, const std::vector<int>& widths)
{
    auto* list = new QTreeWidget(page);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    // A column given a width is at least as wide as its title; one of no width stays hidden.
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        // For example, a width of 40 under a title whose size hint is 52 gives 52, and a width of
        // 0 gives 0.
        list->header()->resizeSection(c, width > 0 ? std::max(width, list->header()->sectionSizeHint(c)) : width);
    }
    // Rows are flat, are selected as a whole, and cannot be edited in place.
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

// The pages must be built before the button images are set, because cmdVPanel and cmdStartMonitor
// are created by the build calls.
void TfrmPC::buildLivePages()
{
    buildVirtualPanelPage();
    cmbEventPanel->setObjectName(QStringLiteral("cmbEventPanel"));
    cmbAnalog->setObjectName(QStringLiteral("cmbAnalog"));
    buildEventLogPage();
    buildAnalogPage();
    buildMonitorPage();

    SetButtonImage(cmdVPanel, LiveImage::Stopped);
    SetButtonImage(cmdStartMonitor, LiveImage::Stopped);

    pgcPCConnect->addTab(tabVirtualPanel, QStringLiteral("Virtual Panel"));
    pgcPCConnect->addTab(tabEventLog, QStringLiteral("Event Log"));
    pgcPCConnect->addTab(tabAnalog, QStringLiteral("Analogue Values"));
    pgcPCConnect->addTab(tabMonitor, QStringLiteral("Monitor Mode"));
    // The display starts as blank lines and every LED starts black, as it does after Stop.
    showDisplay({});
    drawLeds(true);
}

void TfrmPC::buildVirtualPanelPage()
{
    tabVirtualPanel = new QWidget(pgcPCConnect);
    tabVirtualPanel->setObjectName(QStringLiteral("tabVirtualPanel"));
    // The virtual panel's keys given during an exchange are kept and sent after it, and its
    // Stop ends the session: the page keeps its input in the window's waits.
    LetThroughDuringWait(*tabVirtualPanel);
    auto* vp = new QVBoxLayout(tabVirtualPanel);
    auto* vpBar = new QHBoxLayout;
    cmbVPanel->setParent(tabVirtualPanel);
    cmbVPanel->setObjectName(QStringLiteral("cmbVPanel"));
    // The label names the box for a listener: the box itself reads as the panel chosen.
    vpBar->addWidget(new QLabel(QStringLiteral("Panel"), tabVirtualPanel));
    vpBar->addWidget(cmbVPanel, 1);
    cmdVPanel = LiveButton(tabVirtualPanel, "cmdVPanel", QStringLiteral("Start"), QStringLiteral("Start / Stop Virtual Panel"));
    vpBar->addWidget(cmdVPanel);
    cmdBuzz = new QToolButton(tabVirtualPanel);
    cmdBuzz->setObjectName(QStringLiteral("cmdBuzz"));
    cmdBuzz->setText(QStringLiteral("Buzzer"));
    cmdBuzz->setToolTip(QStringLiteral("Toggle PC Buzzer"));
    cmdBuzz->setCheckable(true);
    vpBar->addWidget(cmdBuzz);
    lblcon = new QLabel(QStringLiteral("Connected Node"), tabVirtualPanel);
    // lblcon is shown only while the virtual panel is running on the connected node;
    // StartVirtualPanel shows it and StopVirtualPanel hides it.
    lblcon->hide();
    vpBar->addWidget(lblcon);
    vp->addLayout(vpBar);
    txtLCD = new QTextEdit(tabVirtualPanel);
    txtLCD->setObjectName(QStringLiteral("txtLCD"));
    txtLCD->setAccessibleName(QStringLiteral("Panel Display"));
    txtLCD->setReadOnly(true);
    txtLCD->setTextInteractionFlags(Qt::NoTextInteraction);
    // A click gives it the focus, which it hands on to the page control (txtLCDEnter); a key
    // that reaches it does the same and never edits the display.
    txtLCD->setFocusPolicy(Qt::ClickFocus);
    // The window's own event filter sees the display's events, which is how the key and focus
    // handling below reaches it.
    txtLCD->installEventFilter(this);
    txtLCD->setLineWrapMode(QTextEdit::NoWrap);
    // A typewriter font at a fixed pixel size keeps the panel's text lines in their columns.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(16);
    txtLCD->setFont(courier);
    vp->addWidget(txtLCD);

    auto* front = new QHBoxLayout;
    addPanelLeds(*front);
    addPanelKeys(*front);
    vp->addLayout(front);
    // tmrDisplay gets its interval only in StartVirtualPanel, because the interval depends on the
    // chosen node.
    tmrDisplay = new QTimer(this);
    tmrLED = new QTimer(this);
    tmrLED->setInterval(LedFlashMs);
    // A single-shot retry of ten milliseconds: SendPendingKeys starts it when the link is busy,
    // and its timeout calls SendPendingKeys again.
    m_keyRetry = new QTimer(this);
    m_keyRetry->setSingleShot(true);
    m_keyRetry->setInterval(10);
}

// A shape and a caption are made for each position with an LED, and then fixed tables place them
// in two columns of rows.
void TfrmPC::addPanelLeds(QHBoxLayout& front)
{
    auto* leftLeds = new QGridLayout;
    auto* rightLeds = new QGridLayout;
    const int left[] = {0, 19, 11, 9, 6, 7, 10, 8, 18};
    const int right[] = {2, 1, 5, 3, 4};
    for (int p = 0; p < LedCount; ++p) {
        const int32_t colour = LedColourCode(p);
        // A negative colour code means there is no LED at that position; this loop leaves its slot
        // unset.
        if (colour < 0)
            continue;
        cLED[static_cast<std::size_t>(p)] = new TLedShape(LedColour(colour), tabVirtualPanel);
        cLED[static_cast<std::size_t>(p)]->setObjectName(QStringLiteral("cLED%1").arg(p + 1));
        lblled[static_cast<std::size_t>(p)] = new QLabel(QString::fromStdString(LedCaption(p)), tabVirtualPanel);
    }
    // The two tables list positions from top to bottom. They must name only positions the loop
    // above created.
    int row = 0;
    for (int p : left) {
        leftLeds->addWidget(cLED[static_cast<std::size_t>(p)], row, 0);
        leftLeds->addWidget(lblled[static_cast<std::size_t>(p)], row++, 1);
    }
    row = 0;
    for (int p : right) {
        rightLeds->addWidget(cLED[static_cast<std::size_t>(p)], row, 0);
        rightLeds->addWidget(lblled[static_cast<std::size_t>(p)], row++, 1);
    }
    front.addLayout(leftLeds);
    front.addLayout(rightLeds);
}

// The grid puts the four arrows around "?" in the first three columns, with Exit and Enter below
// them. The named function keys sit in the fourth and fifth columns.
void TfrmPC::addPanelKeys(QHBoxLayout& front)
{
    auto* keys = new QGridLayout;
    auto key = [&](const char* name, const QString& caption, int r, int c) {
        QPushButton* b = LiveButton(tabVirtualPanel, name, caption);
        // The keys never take focus, so clicking one leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        keys->addWidget(b, r, c);
        return b;
    };
    dmcV1 = key("dmcV1", QStringLiteral("\u25B2"), 0, 1);
    cmdV4 = key("cmdV4", QStringLiteral("\u25C0"), 1, 0);
    cmdVHelp = key("cmdVHelp", QStringLiteral("?"), 1, 1);
    cmdV2 = key("cmdV2", QStringLiteral("\u25B6"), 1, 2);
    cmdV3 = key("cmdV3", QStringLiteral("\u25BC"), 2, 1);
    cmdVExit = key("cmdVExit", QStringLiteral("Exit"), 3, 0);
    cmdVEnter = key("cmdVEnter", QStringLiteral("Enter"), 3, 2);
    cmdVMoreFires = key("cmdVMoreFires", QStringLiteral("More Fires"), 0, 3);
    cmdVMoreEvents = key("cmdVMoreEvents", QStringLiteral("More Events"), 1, 3);
    cmdVReSound = key("cmdVReSound", QStringLiteral("Re-Sound Alarm"), 2, 3);
    cmdVAckAlarm = key("cmdVAckAlarm", QStringLiteral("Acknowledge Alarm"), 3, 3);
    cmdVSilence = key("cmdVSilence", QStringLiteral("Silence Buzzer"), 0, 4);
    cmdVLampTest = key("cmdVLampTest", QStringLiteral("Lamp Test"), 1, 4);
    cmdVReset = key("cmdVReset", QStringLiteral("Reset"), 2, 4);
    cmdVFunc1 = key("cmdVFunc1", QStringLiteral("Function One"), 3, 4);
    cmdVFunc2 = key("cmdVFunc2", QStringLiteral("Function Two"), 4, 4);
    front.addLayout(keys);
}

void TfrmPC::buildEventLogPage()
{
    QHBoxLayout* evBar = nullptr;
    // The event page's bar is not used further; only its column gets the list.
    QVBoxLayout* ev = ListPage(pgcPCConnect, tabEventLog, "tabEventLog", cmbEventPanel, cmdGetEvents, "cmdGetEvents",
                               cmdSave, "cmdSave", evBar);
    QStringList eventCaptions;
    for (const std::string& caption : EventColumnCaptions())
        eventCaptions << QString::fromStdString(caption);
    // The widths list runs in caption order, and its last entry of 0 keeps that column collapsed.
    lsvEvent = ReportList(tabEventLog, "lsvEvent", eventCaptions, {120, 55, 40, 80, 65, 50, 50, 70, 100, 110, 0});
    lsvEvent->setColumnHidden(EventColumn::Status, true);
    ev->addWidget(lsvEvent);
}

void TfrmPC::buildAnalogPage()
{
    QHBoxLayout* anBar = nullptr;
    QVBoxLayout* an = ListPage(pgcPCConnect, tabAnalog, "tabAnalog", cmbAnalog, cmdGetValues, "cmdGetValues",
                               cmdSaveAnalog, "cmdSaveAnalog", anBar);
    // The group makes the four loop buttons exclusive, and Loop 1 is checked at the start.
    // FetchAnalogValues maps them to loop indexes 0 to 3.
    auto* loops = new QButtonGroup(tabAnalog);
    rad1 = new QRadioButton(QStringLiteral("Loop 1"), tabAnalog);
    rad2 = new QRadioButton(QStringLiteral("Loop 2"), tabAnalog);
    rad3 = new QRadioButton(QStringLiteral("Loop 3"), tabAnalog);
    rad4 = new QRadioButton(QStringLiteral("Loop 4"), tabAnalog);
    for (QRadioButton* r : {rad1, rad2, rad3, rad4}) {
        loops->addButton(r);
        anBar->addWidget(r);
    }
    rad1->setChecked(true);
    lstvwAnalog = ReportList(tabAnalog, "lstvwAnalog",
                             {QStringLiteral("Type"), QStringLiteral("Node"), QStringLiteral("Loop"),
                              QStringLiteral("Address"), QStringLiteral("Zone"), QStringLiteral("Value"),
                              QStringLiteral("Zero Point"), QStringLiteral("Fire Point"), QStringLiteral(" ")},
                             {210, 40, 40, 52, 40, 50, 65, 60, 0});
    // The ninth column has a blank title and is hidden. FetchAnalogValues writes each row's
    // catalogue index there, and lstvwAnalogSelectItem reads it back.
    lstvwAnalog->setColumnHidden(8, true);
    lstvwAnalog->setSelectionMode(QAbstractItemView::SingleSelection);
    lstvwAnalog->installEventFilter(this);
    an->addWidget(lstvwAnalog);
    lblDev = new QLabel(tabAnalog);
    lblsens = new QLabel(QStringLiteral("Sensor Health"), tabAnalog);
    an->addWidget(lblDev);
    an->addWidget(lblsens);
    auto* barRow = new QHBoxLayout;
    lblmintag = new QLabel(QStringLiteral("Replace"), tabAnalog);
    // The bar runs from 0 to 100 and shows the selected sensor's health, with the two tags naming
    // its ends.
    pgbDev = new QProgressBar(tabAnalog);
    pgbDev->setRange(0, 100);
    pgbDev->setValue(0);
    pgbDev->setTextVisible(false);
    lblmaxtag = new QLabel(QStringLiteral("Good"), tabAnalog);
    barRow->addWidget(lblmintag);
    barRow->addWidget(pgbDev, 1);
    barRow->addWidget(lblmaxtag);
    an->addLayout(barRow);
}

void TfrmPC::buildMonitorPage()
{
    tabMonitor = new QWidget(pgcPCConnect);
    tabMonitor->setObjectName(QStringLiteral("tabMonitor"));
    auto* mo = new QVBoxLayout(tabMonitor);
    auto* moBar = new QHBoxLayout;
    cmdStartMonitor = LiveButton(tabMonitor, "cmdStartMonitor", QStringLiteral("Start"), QStringLiteral("Start / Stop Monitor Mode"));
    cmdSavemonitor = LiveButton(tabMonitor, "cmdSavemonitor", QStringLiteral("Save"), QStringLiteral("Save the Comport Output"));
    cmdClear = LiveButton(tabMonitor, "cmdClear", QStringLiteral("Clear"), QStringLiteral("Clear text"));
    for (QPushButton* b : {cmdStartMonitor, cmdSavemonitor, cmdClear})
        moBar->addWidget(b);
    moBar->addStretch();
    mo->addLayout(moBar);
    txtcom = new QTextEdit(tabMonitor);
    txtcom->setObjectName(QStringLiteral("txtcom"));
    txtcom->setReadOnly(true);
    // The monitor shows white text on black; cmdSavemonitorClick recolours it for the saved copy.
    txtcom->setStyleSheet(QStringLiteral("QTextEdit { background: black; color: white; }"));
    txtcom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtcom->setPlainText(QStringLiteral("Corvex Monitor Mode\nClick Start to begin monitoring Com Port activity."));
    mo->addWidget(txtcom);
    TimerMonitor = new QTimer(this);
    TimerMonitor->setInterval(MonitorMs);
}

void TfrmPC::connectLiveHandlers()
{
    // Each handler is wrapped by Guarded with the name given, and only then connected, with the
    // window as the receiver.
    auto on = [this](auto* sender, auto signal, const char* where, auto body) {
        connect(sender, signal, this, Guarded(where, body));
    };
    on(cmdVPanel, &QPushButton::clicked, "TfrmPC::cmdVPanelClick", [this] { cmdVPanelClick(); });
    on(tmrDisplay, &QTimer::timeout, "TfrmPC::tmrDisplayTimer", [this] { tmrDisplayTimer(); });
    on(tmrLED, &QTimer::timeout, "TfrmPC::tmrLEDTimer", [this] { tmrLEDTimer(); });
    on(m_keyRetry, &QTimer::timeout, "TfrmPC::SendPendingKeys", [this] { SendPendingKeys(); });
    // Help and the two function keys send a press on mouse-down and a release on mouse-up. The
    // other keys send one press when the mouse is released.
    on(cmdVHelp, &QPushButton::pressed, "TfrmPC::cmdVHelp1MouseDown", [this] { cmdVHelp1MouseDown(); });
    on(cmdVHelp, &QPushButton::released, "TfrmPC::cmdVHelp1MouseUp", [this] { cmdVHelp1MouseUp(); });
    on(dmcV1, &QPushButton::released, "TfrmPC::dmcV11MouseUp", [this] { dmcV11MouseUp(); });
    on(cmdV2, &QPushButton::released, "TfrmPC::cmdV2MouseUp", [this] { cmdV2MouseUp(); });
    on(cmdV3, &QPushButton::released, "TfrmPC::cmdV3MouseUp", [this] { cmdV3MouseUp(); });
    on(cmdV4, &QPushButton::released, "TfrmPC::cmdV4MouseUp", [this] { cmdV4MouseUp(); });
    on(cmdVExit, &QPushButton::released, "TfrmPC::cmdVExit1MouseUp", [this] { cmdVExit1MouseUp(); });
    on(cmdVEnter, &QPushButton::released, "TfrmPC::cmdVEnter1MouseUp", [this] { cmdVEnter1MouseUp(); });
    on(cmdVMoreFires, &QPushButton::released, "TfrmPC::cmdVMoreFires1MouseUp", [this] { cmdVMoreFires1MouseUp(); });
    on(cmdVMoreEvents, &QPushButton::released, "TfrmPC::cmdVMoreEvents1MouseUp",
       [this] { cmdVMoreEvents1MouseUp(); });
    on(cmdVReSound, &QPushButton::released, "TfrmPC::cmdVReSoundMouseUp", [this] { cmdVReSoundMouseUp(); });
    on(cmdVAckAlarm, &QPushButton::released, "TfrmPC::cmdVAckAlarmMouseUp", [this] { cmdVAckAlarmMouseUp(); });
    on(cmdVSilence, &QPushButton::released, "TfrmPC::cmdVSilenceMouseUp", [this] { cmdVSilenceMouseUp(); });
    // Lamp test reacts only on mouse-down.
    on(cmdVLampTest, &QPushButton::pressed, "TfrmPC::cmdVLampTestMouseDown", [this] { cmdVLampTestMouseDown(); });
    on(cmdVReset, &QPushButton::released, "TfrmPC::cmdVResetMouseUp", [this] { cmdVResetMouseUp(); });
    on(cmdVFunc1, &QPushButton::pressed, "TfrmPC::cmdVFunc1MouseDown", [this] { cmdVFunc1MouseDown(); });
    on(cmdVFunc1, &QPushButton::released, "TfrmPC::cmdVFunc1MouseUp", [this] { cmdVFunc1MouseUp(); });
    on(cmdVFunc2, &QPushButton::pressed, "TfrmPC::cmdVFunc2MouseDown", [this] { cmdVFunc2MouseDown(); });
    on(cmdVFunc2, &QPushButton::released, "TfrmPC::cmdVFunc2MouseUp", [this] { cmdVFunc2MouseUp(); });

    on(txtLCD, &QTextEdit::selectionChanged, "TfrmPC::txtLCDSelectionChange", [this] { txtLCDSelectionChange(); });
    on(cmdGetEvents, &QPushButton::clicked, "TfrmPC::cmdGetEventsClick", [this] { cmdGetEventsClick(); });
    on(cmdSave, &QPushButton::clicked, "TfrmPC::cmdSaveClick", [this] { cmdSaveClick(); });
    on(cmdGetValues, &QPushButton::clicked, "TfrmPC::cmdGetValuesClick", [this] { cmdGetValuesClick(); });
    on(cmdSaveAnalog, &QPushButton::clicked, "TfrmPC::cmdSaveAnalogClick", [this] { cmdSaveAnalogClick(); });
    on(lstvwAnalog, &QTreeWidget::itemSelectionChanged, "TfrmPC::lstvwAnalogSelectItem",
       [this] { lstvwAnalogSelectItem(); });
    on(cmdStartMonitor, &QPushButton::clicked, "TfrmPC::cmdStartMonitorClick", [this] { cmdStartMonitorClick(); });
    on(TimerMonitor, &QTimer::timeout, "TfrmPC::TimerMonitorTimer", [this] { TimerMonitorTimer(); });
    on(cmdClear, &QPushButton::clicked, "TfrmPC::cmdClearClick", [this] { cmdClearClick(); });
    on(cmdSavemonitor, &QPushButton::clicked, "TfrmPC::cmdSavemonitorClick", [this] { cmdSavemonitorClick(); });
    on(cmdSyncTime, &QPushButton::clicked, "TfrmPC::cmdSyncTimeClick", [this] { cmdSyncTimeClick(); });
}

// The lists and the rows behind them are cleared together, so a Save afterwards finds nothing to
// write. The health labels return to their build-time texts.
void TfrmPC::resetLivePages()
{
    lsvEvent->clear();
    m_eventRows.clear();
    lstvwAnalog->clear();
    m_analogueRows.clear();
    pgbDev->setValue(0);
    lblDev->clear();
    lblmintag->setText(QStringLiteral("Replace"));
    lblmaxtag->setText(QStringLiteral("Good"));
    lblsens->setText(QStringLiteral("Sensor Health"));
}

// Only the timers stop here. VirtualPanelActive and MonitorMode keep their values.
void TfrmPC::stopLiveTimers()
{
    tmrDisplay->stop();
    tmrLED->stop();
    TimerMonitor->stop();
    m_keyRetry->stop();
}

// The node number is read from the first two characters of the shown entry. For example, "05 Main"
// gives 5, "7 Annex" gives 7 after trimming, and text that starts with a letter or no selection
// gives -1.
int32_t TfrmPC::chosenNode(QComboBox* list) const
{
    if (list->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int32_t node = list->currentText().left(2).trimmed().toInt(&ok);
    return ok ? node : -1;
}

// ---- Virtual panel ------------------------------------------------------------------------

QColor TfrmPC::LedColour(int32_t colourCode)
{
    // Code 1 is red and code 2 is green; every other code shows yellow.
    switch (colourCode) {
    case 1: return QColor(Qt::red);
    case 2: return QColor(0, 255, 0);
    default: return QColor(Qt::yellow);
    }
}

int32_t TfrmPC::LedState(const std::string& states, int32_t position)
{
    return corvex::LedState(states, position);
}

// Gives null outside 0 to LedCount-1, and for any position whose slot holds no shape.
TLedShape* TfrmPC::LedShape(int32_t position) const
{
    return position >= 0 && position < LedCount ? cLED[static_cast<std::size_t>(position)] : nullptr;
}

// Only the allBlack case changes anything. Flashing is cleared as well, so tmrLEDTimer does not
// light the LED again.
void TfrmPC::drawLeds(bool allBlack)
{
    for (TLedShape* shape : cLED) {
        if (!shape)
            continue;
        if (allBlack) {
            shape->Flashing = false;
            shape->SetShown(Qt::black);
        }
    }
}

// Short input is padded with single-space lines and long input is cut, so the display always holds
// exactly DisplayLineCount lines. An empty list gives that many blank lines.
void TfrmPC::showDisplay(const QStringList& lines)
{
    QStringList shown = lines;
    while (shown.size() < DisplayLineCount)
        shown << QStringLiteral(" ");
    txtLCD->setPlainText(shown.mid(0, DisplayLineCount).join(QLatin1Char('\n')));
}

QStringList TfrmPC::DisplayText() const
{
    return txtLCD->toPlainText().split(QLatin1Char('\n'));
}

// The image index lives in the button's dynamic "ImageIndex" property; a button never given one
// reads as -1.
int32_t TfrmPC::ButtonImage(const QPushButton* button)
{
    bool ok = false;
    const int32_t index = button->property("ImageIndex").toInt(&ok);
    return ok ? index : -1;
}

// The icon is reloaded only when the index changes.
void TfrmPC::SetButtonImage(QPushButton* button, int32_t index)
{
    if (ButtonImage(button) == index)
        return;
    button->setProperty("ImageIndex", index);
    button->setIcon(LiveButtonImage(index));
}

void TfrmPC::cmdVPanelClick()
{
    if (!VirtualPanelActive)
        StartVirtualPanel();
    else
        StopVirtualPanel();
}

// A second Start while the panel runs does nothing.
void TfrmPC::StartVirtualPanel()
{
    if (VirtualPanelActive)
        return;
    if (!Link.ComPort || !Link.ComPort->isOpen()) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(SelectPanelText));
        return;
    }
    // An empty panel list is filled by a network scan before the selection is checked.
    if (cmbVPanel->count() == 0)
        ScanNetwork();
    if (cmbVPanel->currentIndex() < 0) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(SelectPanelText));
        if (pgcPCConnect->currentWidget() == tabVirtualPanel)
            cmbVPanel->setFocus();
        return;
    }
    const int32_t node = chosenNode(cmbVPanel);
    // An entry whose number cannot be read ends the start silently.
    if (node < 0)
        return;
    VirtualPanelNode = node;
    txtLCD->setStyleSheet(QStringLiteral("QTextEdit { background: lime; }"));
    // The lime background marks a running panel, and the shp indicator is shown only on a modem
    // connection.
    if (Commands.ModemConnected)
        shp->show();
    VirtualPanelActive = true;
    cmdVPanel->setText(QStringLiteral("&Stop"));
    SetButtonImage(cmdVPanel, LiveImage::Reading);
    tmrLED->start();
    if (node == Commands.ConnectedNode) {
        lblcon->show();
        tmrDisplay->setInterval(DisplayFastMs);
    } else {
        tmrDisplay->setInterval(DisplaySlowMs);
    }
    tmrDisplay->start();
    // The first read runs inside a fetch scope named for the node. A failed read stops the panel
    // again, and the warning appears only if the user did not cancel.
    LiveFetchScope fetch(*this, QStringLiteral("Reading Panel Display"), node);
    if (!UpdatePanelDisplay()) {
        StopVirtualPanel();
        if (!fetch.Cancelled())
            Prompts().message(MessageKind::Warning, QString::fromLatin1(PanelLostText));
        return;
    }
    // LED states are not read over dial-up, and not after a cancel.
    if (!IsDialUp() && !fetch.Cancelled())
        UpdateLeds(VirtualPanelNode);
}

void TfrmPC::StopVirtualPanel()
{
    // Queued keys are dropped first, including any release still waiting, so nothing is sent to
    // the next session.
    m_pendingKeys.clear();
    lblcon->hide();
    tmrLED->stop();
    tmrDisplay->stop();
    VirtualPanelActive = false;
    cmdVPanel->setText(QStringLiteral("&Start"));
    SetButtonImage(cmdVPanel, LiveImage::Stopped);
    txtLCD->setStyleSheet(QStringLiteral("QTextEdit { background: olive; }"));
    showDisplay({});
    drawLeds(true);
    // shp is checked here because Stop also runs from failed starts and timer ticks.
    if (shp)
        shp->hide();
}

void TfrmPC::SendPanelKey(uint8_t key, uint8_t command)
{
    // Keys are ignored while no session runs.
    if (!VirtualPanelActive)
        return;
    // A checked Buzzer button silences the local beep; the beep only sounds for presses, not
    // releases.
    if (command == LiveCommand::KeyPress && !cmdBuzz->isChecked())
        QApplication::beep();
    // A key that comes while another exchange waits for its reply (its own press, a display
    // tick) is kept and sent after it: a lost release would leave the key held on the panel.
    m_pendingKeys.emplace_back(key, command);
    SendPendingKeys();
}

// Keys go out one at a time from the front of the queue, each waiting for its reply before the
// next is sent.
void TfrmPC::SendPendingKeys()
{
    // The loop already running sends what was added during its waits.
    if (m_sendingKeys)
        return;
    m_sendingKeys = true;
    // The guard clears m_sendingKeys on every return path, including the early returns in the
    // loop.
    struct SendingGuard {
        bool& sending;
        ~SendingGuard() { sending = false; }
    } guard{m_sendingKeys};
    while (VirtualPanelActive && !m_pendingKeys.empty()) {
        // Never an exchange inside another one's reply wait: try again once it has ended.
        if (!linkFree()) {
            m_keyRetry->start();
            return;
        }
        const auto [key, command] = m_pendingKeys.front();
        m_pendingKeys.pop_front();
        // The display timer is held off while the key waits for its reply, and restarts only if
        // the session is still running afterwards.
        tmrDisplay->stop();
        // One data byte is sent, the key's character, to the session's node, with the press or
        // release code as the command.
        Link.SendPacket(static_cast<uint8_t>(VirtualPanelNode), command, 1, {key});
        const bool answered = Link.WaitForReply(KeyReplyTimeoutMs) && Link.LastWaitSucceeded();
        // An answered key is followed at once by a fresh display read, so the display shows the
        // key's effect.
        if (answered)
            RefreshPanelDisplay();
        if (VirtualPanelActive)
            tmrDisplay->start();
        // Over dial-up, an unanswered key means the line is lost: the queue is dropped and
        // ConnectionLost runs. On a direct link the loop just moves on to the next key.
        if (!answered && IsDialUp()) {
            m_pendingKeys.clear();
            ConnectionLost();
            return;
        }
    }
    // If the session ended during a wait, any keys queued meanwhile are dropped.
    if (!VirtualPanelActive)
        m_pendingKeys.clear();
}

// Over dial-up the read's result is ignored and true is returned. The timer is paused around the
// read and resumed only if it was running before.
bool TfrmPC::UpdatePanelDisplay()
{
    if (!VirtualPanelActive)
        return false;
    if (IsDialUp()) {
        const bool running = tmrDisplay->isActive();
        tmrDisplay->stop();
        RefreshPanelDisplay();
        if (running && VirtualPanelActive)
            tmrDisplay->start();
        return true;
    }
    return RefreshPanelDisplay();
}

// Only a closed port or a missing reply count as failure. A reply with another code or from
// another node is ignored and still returns true.
bool TfrmPC::RefreshPanelDisplay()
{
    if (!VirtualPanelActive)
        return true;
    if (!Link.ComPort || !Link.ComPort->isOpen())
        return false;
    Link.SendPacket(static_cast<uint8_t>(VirtualPanelNode), LiveCommand::DisplayText, 1, {0});
    if (!Link.WaitForReply(DisplayReplyTimeoutMs) || !Link.LastWaitSucceeded())
        return false;
    const uint8_t code = Link.ReplyCodeByte();
    if ((code != LiveCommand::DisplayText && code != LiveCommand::DisplayTextAlt) ||
        Link.ReplyAddress() != VirtualPanelNode)
        return true;
    const DisplayReply reply = DecodeDisplayStream(Link.DataText());
    // A reply with no display is skipped only when the session ended during the wait; otherwise
    // its lines, possibly none, are shown and padded.
    if (reply.NoDisplay && !VirtualPanelActive)
        return true;
    QStringList lines;
    for (const std::string& line : reply.Lines)
        lines << displayLine(line);
    showDisplay(lines);
    return true;
}

// An empty string means a timeout, which also beeps, or a reply from another node or with another
// code.
std::string TfrmPC::FetchLedStates(int32_t address)
{
    Link.SendPacket(static_cast<uint8_t>(address), LiveCommand::LedStates, 1, {0});
    if (!Link.WaitForReply(LedReplyTimeoutMs) || !Link.LastWaitSucceeded()) {
        QApplication::beep();
        return {};
    }
    if (!Link.ReplyIs(address, LiveCommand::LedStates))
        return {};
    return Link.DataText();
}

void TfrmPC::UpdateLeds(int32_t address)
{
    if (IsDialUp())
        return;
    const std::string states = FetchLedStates(address);
    // A reply too short for all twenty LEDs is a failed read: the drawing stays.
    if (!LedReplyUsable(states))
        return;
    // Each LED starts with flashing cleared. State 1 is steady in its colour, state 2 is its
    // colour and flashing, and any other state is black.
    for (int32_t p = 0; p < LedCount; ++p) {
        TLedShape* shape = LedShape(p);
        if (!shape)
            continue;
        shape->Flashing = false;
        switch (LedState(states, p)) {
        case 1:
            shape->SetShown(shape->Colour);
            break;
        case 2:
            shape->SetShown(shape->Colour);
            shape->Flashing = true;
            break;
        default:
            shape->SetShown(Qt::black);
            break;
        }
    }
}

void TfrmPC::tmrDisplayTimer()
{
    // A tick inside a reply wait (a key exchange, a keep-alive) or another exchange does nothing.
    if (!linkFree() || ExchangeRunning())
        return;
    // The button shows Reading during the tick and then Running or Stopped, depending on whether
    // the session survived the tick.
    SetButtonImage(cmdVPanel, LiveImage::Reading);
    {
        LiveFetchScope fetch(*this, QStringLiteral("Reading Panel Display"), VirtualPanelNode);
        UpdatePanelDisplay();
        // Cancel of the panel's read stops the virtual panel: its next tick would wait again.
        if (fetch.Cancelled())
            StopVirtualPanel();
        SetButtonImage(cmdVPanel, VirtualPanelActive ? LiveImage::Running : LiveImage::Stopped);
        // LEDs are refreshed only on direct links and only while the session still runs. The
        // second Cancel check catches a cancel given during the LED read.
        if (!IsDialUp() && VirtualPanelActive)
            UpdateLeds(VirtualPanelNode);
        if (fetch.Cancelled())
            StopVirtualPanel();
    }
    // The keep-alive goes out after the fetch scope has closed.
    if (VirtualPanelActive)
        SendKeepAlive();
    // Keys pressed while the tick read the panel go now.
    SendPendingKeys();
}

void TfrmPC::tmrLEDTimer()
{
    // Only flashing shapes are touched: they go black on one phase and show their own colour on
    // the other.
    FlashPhase = !FlashPhase;
    for (TLedShape* shape : cLED)
        if (shape && shape->Flashing)
            shape->SetShown(FlashPhase ? QColor(Qt::black) : shape->Colour);
}

// Each key sends one character. The arrows send 8 for up, 6 for right, 2 for down and 4 for left;
// Enter sends a space.
void TfrmPC::cmdVHelp1MouseDown() { SendPanelKey('H', LiveCommand::KeyPress); }
void TfrmPC::cmdVHelp1MouseUp() { SendPanelKey('H', LiveCommand::KeyRelease); }
void TfrmPC::dmcV11MouseUp() { SendPanelKey('8', LiveCommand::KeyPress); }
void TfrmPC::cmdV2MouseUp() { SendPanelKey('6', LiveCommand::KeyPress); }
void TfrmPC::cmdV3MouseUp() { SendPanelKey('2', LiveCommand::KeyPress); }
void TfrmPC::cmdV4MouseUp() { SendPanelKey('4', LiveCommand::KeyPress); }
void TfrmPC::cmdVExit1MouseUp() { SendPanelKey('Q', LiveCommand::KeyPress); }
void TfrmPC::cmdVEnter1MouseUp() { SendPanelKey(' ', LiveCommand::KeyPress); }
void TfrmPC::cmdVMoreFires1MouseUp() { SendPanelKey('7', LiveCommand::KeyPress); }
void TfrmPC::cmdVMoreEvents1MouseUp() { SendPanelKey('9', LiveCommand::KeyPress); }
void TfrmPC::cmdVReSoundMouseUp() { SendPanelKey('A', LiveCommand::KeyPress); }
void TfrmPC::cmdVAckAlarmMouseUp() { SendPanelKey('S', LiveCommand::KeyPress); }
void TfrmPC::cmdVSilenceMouseUp() { SendPanelKey('B', LiveCommand::KeyPress); }
void TfrmPC::cmdVResetMouseUp() { SendPanelKey('R', LiveCommand::KeyPress); }
void TfrmPC::cmdVFunc1MouseDown() { SendPanelKey('Z', LiveCommand::KeyPress); }
void TfrmPC::cmdVFunc1MouseUp() { SendPanelKey('Z', LiveCommand::KeyRelease); }
void TfrmPC::cmdVFunc2MouseDown() { SendPanelKey('X', LiveCommand::KeyPress); }
void TfrmPC::cmdVFunc2MouseUp() { SendPanelKey('X', LiveCommand::KeyRelease); }

void TfrmPC::cmdVLampTestMouseDown()
{
    // Lamp test is the PC's own: nothing goes to the panel.
    if (cmbVPanel->currentIndex() >= 0 && !cmdBuzz->isChecked())
        QApplication::beep();
}

// The display never keeps the focus; it passes it to the page control.
void TfrmPC::txtLCDEnter()
{
    pgcPCConnect->setFocus();
}

// Key down, key press and selection changes on the display all hand the focus on the same way.
void TfrmPC::txtLCDKeyDown()
{
    txtLCDEnter();
}

void TfrmPC::txtLCDKeyPress()
{
    txtLCDEnter();
}

void TfrmPC::txtLCDSelectionChange()
{
    txtLCDEnter();
}

// ---- Event log ---------------------------------------------------------------------------

void TfrmPC::cmdGetEventsClick()
{
    if (ExchangeRunning())
        return;
    // TimerH is stopped for the whole fetch and restarted once the transfer window is hidden.
    TimerH->stop();
    if (IsDialUp() && Link.LinkBusy)
        return;
    {
        // The exchange scope ends before the transfer window is hidden and TimerH restarts.
        ExchangeScope exchange(*this);
        FetchEventLog();
    }
    frmTrans->hide();
    unsetCursor();
    TimerH->start();
    // The title is reset after hiding, for the window's next use.
    frmTrans->setWindowTitle(QStringLiteral("Syncronization Process"));
}

void TfrmPC::FetchEventLog()
{
    if (cmbEventPanel->count() == 0)
        ScanNetwork();
    // The list and the rows are cleared before the selection is checked, so a missing selection
    // leaves both empty.
    lsvEvent->clear();
    m_eventRows.clear();
    if (cmbEventPanel->currentIndex() < 0) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(SelectPanelText));
        cmbEventPanel->setFocus();
        return;
    }
    KeepAliveCount = 0;
    const int32_t node = chosenNode(cmbEventPanel);
    if (node < 0)
        return;
    LiveFetchScope fetch(*this, QStringLiteral("Reading Event Log"), node);
    EventRecordContext context;
    // The panel's code version is parsed with either decimal separator; text that cannot be parsed
    // counts as 0.
    context.CodeVersion = StrToFloatAnySep(Commands.GetPanelCodeVersion(node)).value_or(0);
    // A Cancel during the version read ends the fetch before any record is asked for.
    if (fetch.Cancelled()) {
        EndTransferUi();
        return;
    }
    TNetwork* network = Commands.Network;
    // Without a network, or with its node table closed, ZephraProject and VireoPanel keep their
    // defaults.
    context.ZephraProject = network && network->ZephraProject();
    // The panel-output names of the fetched panel's own type.
    if (network && network->Nodes && network->Nodes->IsOpen())
        if (const std::optional<NodeIdentityRecord> panel = network->Nodes->IdentityAt(network->Nodes->PanelOfAddress(node)))
            context.VireoPanel = panel->IsVireoPanel();
    EventProgress progress(*frmTrans);
    EventFetchResult result = FetchEvents(Commands, node, context, IsDialUp(), &progress);
    m_eventRows = std::move(result.Rows);
    // Whatever rows came back are shown, even when the outcome below reports a failure.
    for (const EventLogRow& row : m_eventRows) {
        auto* item = new QTreeWidgetItem(lsvEvent);
        for (int c = 0; c < EventColumn::Count; ++c)
            item->setText(c, qrPCLiveText(row[static_cast<std::size_t>(c)]));
    }
    // Every outcome ends the transfer UI. Only a missing count and an incomplete read add a
    // warning.
    switch (result.Outcome) {
    case EventFetchOutcome::Cancelled:
        // The rows read before the Cancel stay; the user asked for the end.
        EndTransferUi();
        break;
    case EventFetchOutcome::CountMissing:
        EndTransferUi();
        Prompts().message(MessageKind::Warning, QStringLiteral("Timed out waiting for Event Log"));
        break;
    case EventFetchOutcome::Incomplete:
        EndTransferUi();
        Prompts().message(MessageKind::Warning, QStringLiteral("Failed to retrieve all of Event Log"));
        break;
    default:
        EndTransferUi();
        break;
    }
}

void TfrmPC::cmdSaveClick()
{
    if (m_eventRows.empty()) {
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no events uploaded from panel"));
        return;
    }
    // A cancelled dialog writes nothing; the CSV text comes from the stored rows, not from the
    // list widget.
    if (const std::optional<QString> path = askCsvPath())
        saveBytes(*path, QByteArray::fromStdString(EventLogCsv(m_eventRows)));
}

// ---- Analogue values ----------------------------------------------------------------------

void TfrmPC::cmdGetValuesClick()
{
    if (ExchangeRunning())
        return;
    // The exchange scope covers the whole handler, including the early returns.
    ExchangeScope exchange(*this);
    if (cmbAnalog->count() == 0)
        ScanNetwork();
    lstvwAnalog->clear();
    m_analogueRows.clear();
    lblDev->clear();
    if (cmbAnalog->currentIndex() < 0) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(SelectPanelText));
        // The dial-up busy return below leaves TimerH running, because it is stopped only after
        // that check.
        unsetCursor();
        cmbAnalog->setFocus();
        return;
    }
    KeepAliveCount = 0;
    if (IsDialUp() && Link.LinkBusy) {
        Prompts().message(MessageKind::Information, QString::fromLatin1(AnalogueFailedText));
        return;
    }
    TimerH->stop();
    bool fetched = false;
    bool cancelled = false;
    {
        // The fetch scope closes before any message, so the message does not appear inside the
        // fetch UI.
        LiveFetchScope fetch(*this, QStringLiteral("Reading Analogue Values"), chosenNode(cmbAnalog));
        fetched = FetchAnalogValues();
        cancelled = fetch.Cancelled();
    }
    unsetCursor();
    pgbDev->setValue(0);
    // After a Cancel the user asked for the end: nothing to say.
    if (!cancelled && !fetched)
        Prompts().message(MessageKind::Information, QString::fromLatin1(AnalogueFailedText));
    else if (!cancelled && m_analogueRows.empty())
        Prompts().message(MessageKind::Warning, QStringLiteral("No Sensors Present on Loop"));
    TimerH->start();
}

bool TfrmPC::FetchAnalogValues()
{
    const int32_t node = chosenNode(cmbAnalog);
    if (node < 0)
        return false;
    // Loop 1 maps to index 0, and Loop 2 to Loop 4 map to 1 to 3.
    int32_t loop = 0;
    if (rad2->isChecked())
        loop = 1;
    else if (rad3->isChecked())
        loop = 2;
    else if (rad4->isChecked())
        loop = 3;
    char protocol = ' ';
    // FetchAnalogue sets protocol; no rows at all means the fetch failed.
    std::optional<std::vector<AnalogueRow>> rows = FetchAnalogue(Commands, node, loop, protocol);
    if (!rows)
        return false;
    // On an 'A' loop the zero and fire point columns are collapsed and hidden; on any other loop
    // they come back at their build widths.
    const bool points = protocol != 'A';
    // Hidden on A loops, but the file still holds both.
    lstvwAnalog->header()->resizeSection(6, points ? 65 : 0);
    lstvwAnalog->header()->resizeSection(7, points ? 60 : 0);
    lstvwAnalog->setColumnHidden(6, !points);
    lstvwAnalog->setColumnHidden(7, !points);
    m_analogueRows = std::move(*rows);
    // Selection signals are blocked while the rows are added, so lstvwAnalogSelectItem does not
    // run for the new items.
    const QSignalBlocker block(lstvwAnalog);
    for (const AnalogueRow& row : m_analogueRows) {
        auto* item = new QTreeWidgetItem(lstvwAnalog);
        item->setText(0, qrPCLiveText(row.Caption));
        // Columns 1 to 8 take Node, Loop, Address, Zone, Value, Zero Point, Fire Point and the
        // catalogue index, in that order; the last goes to the hidden column.
        const int32_t values[] = {row.Node, row.Loop, row.Address, row.Zone, row.Value, row.ZeroPoint, row.FirePoint,
                                  row.CatalogIndex};
        for (int c = 0; c < 8; ++c)
            item->setText(c + 1, QString::number(values[c]));
        // SensorHealth rewrites the health labels and the bar colour for each row, so after the
        // loop they show the last rated row.
        SensorHealth(row.CatalogIndex, row.FirePoint);
        const SensorRating rating = RateSensor(row.CatalogIndex, row.FirePoint);
        item->setIcon(0, ratingIcon(rating.Colour));
        // The rating's picture index is kept in the first column's user data.
        item->setData(0, Qt::UserRole, rating.Picture);
    }
    return true;
}

// An unknown catalogue index returns 0 and leaves the labels and the bar as they were.
int32_t TfrmPC::SensorHealth(int32_t catalogIndex, int32_t value)
{
    const SensorRating rating = RateSensor(catalogIndex, value);
    if (!rating.Known)
        return 0;
    lblmintag->setText(QStringLiteral("Replace"));
    lblmaxtag->setText(QStringLiteral("Good"));
    // A heat sensor shows a temperature on a blue-to-yellow scale with Cold and Hot ends. Other
    // sensors show a health percentage in the rating's colour, between Replace and Good.
    if (rating.Heat) {
        lblsens->setText(QStringLiteral("Heat Sensor Temperature: %1").arg(rating.Temperature));
        lblmintag->setText(QStringLiteral("Cold"));
        lblmaxtag->setText(QStringLiteral("Hot"));
        setBarColour(pgbDev, QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 blue, stop:1 yellow)"));
    } else {
        lblsens->setText(QStringLiteral("Sensor Health %1%").arg(rating.Health));
        setBarColour(pgbDev, healthColour(rating.Colour).name());
    }
    return rating.Health;
}

void TfrmPC::lstvwAnalogSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lstvwAnalog->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* item = selected.first();
    lblsens->setText(QStringLiteral("Sensor Health"));
    char address[16];
    // The address is printed with at least two digits. For example, address 7 with caption "Smoke"
    // gives "07 - Smoke".
    std::snprintf(address, sizeof address, "%.2d -", item->text(3).toInt());
    lblDev->setText(QString::fromLatin1(address) + QLatin1Char(' ') + item->text(0));
    // The catalogue index comes from the hidden column and the rated value from the Fire Point
    // column, as in FetchAnalogValues.
    pgbDev->setValue(lstvwAnalog->topLevelItemCount() == 0
                         ? 0
                         : SensorHealth(item->text(8).toInt(), item->text(7).toInt()));
}

void TfrmPC::lstvwAnalogEnter()
{
    lstvwAnalogSelectItem();
}

// Leaving the list clears the device line and the bar. The tags and the bar colour stay as the
// last rating set them.
void TfrmPC::lstvwAnalogExit()
{
    pgbDev->setValue(0);
    lblDev->clear();
    lblsens->setText(QStringLiteral("Sensor Health"));
}

void TfrmPC::cmdSaveAnalogClick()
{
    if (m_analogueRows.empty()) {
        Prompts().message(MessageKind::Warning, QStringLiteral("There are no Analogue Values retrieved from a panel"));
        return;
    }
    if (const std::optional<QString> path = askCsvPath())
        saveBytes(*path, QByteArray::fromStdString(AnalogueCsv(m_analogueRows)));
}

// ---- Monitor mode -------------------------------------------------------------------------

void TfrmPC::cmdStartMonitorClick()
{
    // Stopping clears both mode flags and the timer; the port stays open.
    if (MonitorMode) {
        MonitorMode = false;
        Link.MonitorMode = false;
        cmdStartMonitor->setText(QStringLiteral("Start"));
        SetButtonImage(cmdStartMonitor, LiveImage::Stopped);
        TimerMonitor->stop();
        return;
    }
    // If the port cannot be opened, it is closed again, so a half-open port is not left behind.
    if (!OpenPort()) {
        ClosePort();
        return;
    }
    MonitorMode = true;
    Link.MonitorMode = true;
    cmdStartMonitor->setText(QStringLiteral("Stop"));
    SetButtonImage(cmdStartMonitor, LiveImage::Running);
    TimerMonitor->start();
}

void TfrmPC::TimerMonitorTimer()
{
    // Inside a reply wait the bytes are the wait's.
    if (!linkFree())
        return;
    SerialPort* port = Link.ComPort;
    if (!port || !port->isOpen())
        return;
    // Nothing is read when no bytes are waiting.
    const int64_t waiting = port->bytesWaiting();
    if (waiting <= 0)
        return;
    std::string bytes;
    uint8_t byte = 0;
    // Bytes are read one at a time, up to the count waiting, and reading stops early when a read
    // returns no byte.
    for (int64_t i = 0; i < waiting && port->read(&byte, 1) == 1; ++i)
        bytes += static_cast<char>(byte);
    // Each batch goes in as a new paragraph, and the view scrolls to its end.
    txtcom->append(qrPCLiveText(bytes));
    txtcom->verticalScrollBar()->setValue(txtcom->verticalScrollBar()->maximum());
}

void TfrmPC::cmdClearClick()
{
    txtcom->clear();
}

void TfrmPC::cmdSavemonitorClick()
{
    FileDialogRequest request;
    request.FileName = QStringLiteral("Monitor.rtf");
    request.Filter = QStringLiteral("*.rtf|*.rtf");
    request.DefaultExt = QStringLiteral("rtf");
    const std::optional<std::string> path = Prompts().saveFileName(request);
    if (!path)
        return;
    // The saved text is black on the page; the monitor shows it white on black.
    auto colourAll = [this](const QColor& colour) {
        // The colour is merged over the whole document, so other character formats stay.
        QTextCursor cursor(txtcom->document());
        cursor.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(colour);
        cursor.mergeCharFormat(format);
    };
    colourAll(Qt::black);
    // The RTF is taken while the text is black, and the text is turned white again at once.
    const QByteArray rtf = DocumentToRtf(*txtcom->document());
    colourAll(Qt::white);
    saveBytes(QFile::decodeName(QByteArray::fromStdString(*path)), rtf);
}

// ---- Panel time ---------------------------------------------------------------------------

void TfrmPC::cmdSyncTimeClick()
{
    // Inside another exchange's reply wait (a keep-alive) its reply could be taken for ours.
    if (!linkFree() || ExchangeRunning())
        return;
    const int32_t node = Commands.ConnectedNode;
    // A connected node of zero or less means there is no panel to set, and nothing is sent.
    if (node <= 0)
        return;
    // Now, when set, replaces the system clock as the source of the time sent.
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // The panel counts the days of the week from 1 for Sunday.
    const int32_t dayOfWeek = date.dayOfWeek() % 7 + 1;
    const std::vector<uint8_t> payload =
        SetTimePayload(date.year(), date.month(), date.day(), time.hour(), time.minute(), dayOfWeek);
    // The exchange scope lasts to the end of the handler, so the result message is shown inside
    // it.
    ExchangeScope exchange(*this);
    {
        LiveFetchScope fetch(*this, QStringLiteral("Setting Panel Time"), node);
        Link.SendPacket(static_cast<uint8_t>(node), LiveCommand::SetTime, static_cast<int32_t>(payload.size()), payload);
        // A timeout returns without any message.
        if (!Link.WaitForReply(SetTimeReplyTimeoutMs) || !Link.LastWaitSucceeded())
            return;
    }
    // Only a Done reply from the same node counts as success.
    if (Link.ReplyIs(node, ReplyCode::Done))
        Prompts().message(MessageKind::Information, QStringLiteral("Time Synchronized Correctly"));
    else
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Node %1 - Unable to Synchronise Time ").arg(node));
}

} // namespace corvex
