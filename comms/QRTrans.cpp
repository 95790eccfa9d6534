#include "comms/QRTrans.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>

#include "comms/QRNetFnd.h"
#include "comms/QrLivePictures.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/SlotGuard.h"
#include "widgets/TextLine.h"
#include "widgets/WindowPlacement.h"

namespace corvex {

namespace {

constexpr int PacketLightMs = 50;

} // namespace

TfrmTrans::TfrmTrans(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmTrans"));
    // Wide enough from the start for the longest title an exchange gives it, so it never
    // resizes while a read runs.
    setWindowTitle(QStringLiteral("Syncronization Process, Panel Code : 00.00"));
    setMinimumWidth(TitleBarWidth(*this));
    setWindowTitle(QStringLiteral("Processing"));
    buildUi();
    // Its Cancel ends the running wait: never shown off the screen.
    KeepOnScreenWhenShown(*this);
}

void TfrmTrans::buildUi()
{
    auto* grid = new QGridLayout(this);
    imgLeft = new QLabel(this);
    imgLeft->setPixmap(ComputerPicture());
    imgRight = new QLabel(this);
    imgRight->setPixmap(PanelPicture());
    grid->addWidget(imgLeft, 0, 0);
    grid->addWidget(imgRight, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Panel Address:"), this), 1, 0);
    lblAddr = new QLabel(this);
    grid->addWidget(lblAddr, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("From:"), this), 2, 0);
    lblFrom = new QLabel(this);
    grid->addWidget(lblFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("To:"), this), 3, 0);
    lblTo = new QLabel(this);
    grid->addWidget(lblTo, 3, 1);
    lblTransfer = new TextLine(this);
    grid->addWidget(lblTransfer, 4, 0, 1, 3);
    pgbCurrentTrans = new QProgressBar(this);
    pgbCurrentTrans->setRange(0, 100);
    grid->addWidget(pgbCurrentTrans, 5, 0, 1, 3);
    progtimeout = new QProgressBar(this);
    progtimeout->setTextVisible(false);
    grid->addWidget(progtimeout, 6, 0, 1, 2);
    lblAttempt = new QLabel(this);
    lblAttempt->setObjectName(QStringLiteral("lblAttempt"));
    grid->addWidget(lblAttempt, 7, 0, 1, 2);
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    grid->addWidget(lblWait, 8, 0, 1, 2);
    shpon = new QLabel(this);
    shpon->setObjectName(QStringLiteral("shpon"));
    shpon->setPixmap(PacketLightPicture());
    shpon->setFixedSize(12, 12);
    QSizePolicy keepPlace = shpon->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    shpon->setSizePolicy(keepPlace);
    shpon->hide();
    grid->addWidget(shpon, 6, 2);
    BitBtn1 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(BitBtn1, 7, 2);
    tmrshowpkt = new QTimer(this);
    tmrshowpkt->setSingleShot(true);
    tmrshowpkt->setInterval(PacketLightMs);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded("TfrmTrans::BitBtn1Click", [this] { BitBtn1Click(); }));
    connect(tmrshowpkt, &QTimer::timeout, this, Guarded("TfrmTrans::tmrshowpktTimer", [this] { tmrshowpktTimer(); }));
}

void TfrmTrans::SetPanelAddress(int32_t address)
{
    lblAddr->setText(QString::number(address));
}

void TfrmTrans::SetDirection(const QString& from, const QString& to)
{
    lblFrom->setText(from);
    lblTo->setText(to);
    m_panelRight = to == QStringLiteral("Panel");
    imgRight->setPixmap(m_panelRight ? PanelPicture() : ComputerPicture());
    imgLeft->setPixmap(m_panelRight ? ComputerPicture() : PanelPicture());
}

void TfrmTrans::SetMessage(const QString& text)
{
    // The item in transfer changes for every record sent: a screen reader told of each was
    // flooded. It reads the line when asked.
    const ControlUpdateHold hold(*lblTransfer);
    lblTransfer->setText(text);
}

namespace {

// A bar stepped through hundreds of values is told to a screen reader at each tenth of its
// range only (and at its end); every step told flooded the reader as the transfer began.
void StepTold(QProgressBar& bar)
{
    const int64_t range = std::max<int64_t>(int64_t(bar.maximum()) - bar.minimum(), 1);
    const auto tenth = [&](int value) { return (int64_t(value) - bar.minimum()) * 10 / range; };
    const int next = bar.value() + 1;
    if (tenth(next) != tenth(bar.value()) || next == bar.maximum()) {
        bar.setValue(next);
        return;
    }
    const ControlUpdateHold hold(bar);
    bar.setValue(next);
}

} // namespace

void TfrmTrans::SetAttempt(int32_t attempt, int32_t attempts)
{
    lblAttempt->setText(attempt > 1 ? QStringLiteral("Retrying %1 of %2").arg(attempt).arg(attempts) : QString());
}

void TfrmTrans::ResetProgress(int32_t maximum)
{
    pgbCurrentTrans->setRange(0, std::max(maximum, 1));
    pgbCurrentTrans->setValue(0);
}

void TfrmTrans::StepProgress()
{
    if (pgbCurrentTrans->value() < pgbCurrentTrans->maximum())
        StepTold(*pgbCurrentTrans);
}

void TfrmTrans::FormShow()
{
    lblAttempt->clear();
    raise();
}

void TfrmTrans::FormHide() {}

void TfrmTrans::BitBtn1Click()
{
    hide();
    if (m_cancel)
        m_cancel();
}

void TfrmTrans::PacketSeen()
{
    // A lamp for the eye that blinks with every packet: told to a reader, each blink was a
    // showing and a hiding many times a second.
    const ControlUpdateHold hold(*shpon);
    shpon->show();
    tmrshowpkt->start();
}

void TfrmTrans::tmrshowpktTimer()
{
    const ControlUpdateHold hold(*shpon);
    tmrshowpkt->stop();
    shpon->hide();
}

void TfrmTrans::WaitStarted(int32_t timeoutMs, int64_t nowMs)
{
    // Every request starts its reply wait afresh, many times a second: the bar's return to
    // empty, told each time, flooded a reader. It hears a long wait by its tenths.
    const ControlUpdateHold hold(*progtimeout);
    progtimeout->setRange(0, std::max(timeoutMs / 20, 1));
    progtimeout->setValue(0);
    m_waitEndMs = nowMs + std::max<int32_t>(timeoutMs, 0);
    m_waitSecondsShown = -1;
    // The time left is shown only while a reply is slow to come; most come within the first
    // pass of their wait, and the line stays empty then.
    if (!lblWait->text().isEmpty()) {
        const ControlUpdateHold holdWait(*lblWait);
        lblWait->clear();
    }
}

void TfrmTrans::WaitPass(int64_t nowMs)
{
    if (progtimeout->value() < progtimeout->maximum())
        StepTold(*progtimeout);
    showWaitLeft(nowMs);
}

void TfrmTrans::showWaitLeft(int64_t nowMs)
{
    ShowWaitLeft(*lblWait, m_waitEndMs, nowMs, m_waitSecondsShown);
}

void TfrmTrans::reject()
{
    RunGuarded("TfrmTrans::BitBtn1Click", [this] { BitBtn1Click(); });
}

void TfrmTrans::closeEvent(QCloseEvent* event)
{
    // Hidden alone, the window would leave its wait running with no Cancel on the screen.
    event->ignore();
    RunGuarded("TfrmTrans::BitBtn1Click", [this] { BitBtn1Click(); });
}

void TfrmTrans::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmTrans::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    FormHide();
}

} // namespace corvex
