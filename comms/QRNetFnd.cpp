#include "comms/QRNetFnd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "widgets/AccessibilityHold.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/SlotGuard.h"
#include "widgets/TextLine.h"
#include "widgets/WindowPlacement.h"

namespace corvex {

namespace {

QString qrNetFndTwoDigits(int32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmNetFnd::TfrmNetFnd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNetFnd"));
    setWindowTitle(QStringLiteral("Searching..."));
    // Wide enough for the title bar to show the whole title.
    setMinimumWidth(TitleBarWidth(*this));
    buildUi();
    ClientAreaDrag::Install(this);
    // Stop Search is the only way out of a scan: never shown off the screen.
    KeepOnScreenWhenShown(*this);
}

void TfrmNetFnd::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Searching Panel Network..."), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Looking for Panel:"), this));
    lblPanel = new QLabel(QStringLiteral("01"), this);
    lblPanel->setObjectName(QStringLiteral("lblPanel"));
    row->addWidget(lblPanel);
    row->addStretch();
    layout->addLayout(row);
    // The lines the scan writes as it runs take the window's width, which they never widen (its
    // least width is its title's): a line longer than that ends in "…" rather than being cut at
    // the window's edge, and shows whole in its tip.
    const auto line = [this, layout](QLabel*& label, const char* name) {
        auto* text = new TextLine(this);
        text->SetElideMode(Qt::ElideRight);
        text->setObjectName(QString::fromLatin1(name));
        layout->addWidget(text);
        label = text;
    };
    line(lblProgress, "lblProgress");
    line(lblAttempt, "lblAttempt");
    line(lblWait, "lblWait");
    layout->addWidget(new QLabel(QStringLiteral("Network Panels Found"), this));
    lstFound = new QListWidget(this);
    lstFound->setObjectName(QStringLiteral("lstFound"));
    lstFound->setViewMode(QListView::IconMode);
    layout->addWidget(lstFound);
    auto* buttons = new QHBoxLayout;
    cmdSkip = new QPushButton(QStringLiteral("Skip"), this);
    cmdSkip->hide();
    cmdStop = new QPushButton(QStringLiteral("Stop Search"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Return and Space stop the scan from the window's first moment: Space as the button has
    // the focus, Return as it is the window's default (a reader says so). The connection window
    // under it, whose controls are locked while the scan runs, takes that default for its own
    // Return too: a Return there stops the scan as well; once the scan has ended this window is
    // hidden and its button no one's default.
    cmdStop->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdSkip);
    buttons->addWidget(cmdStop);
    layout->addLayout(buttons);
    connect(cmdStop, &QPushButton::clicked, this, Guarded("TfrmNetFnd::cmdStopClick", [this] { cmdStopClick(); }));
}

void TfrmNetFnd::SetSearchAddress(int32_t address)
{
    // A screen reader hears every tenth address searched, not all of them in a stream.
    std::optional<ControlUpdateHold> hold;
    if (address % 10 != 0)
        hold.emplace(*lblPanel);
    lblPanel->setText(qrNetFndTwoDigits(address));
    tellWhereTheScanStands(!hold);
}

void TfrmNetFnd::SetSearchProgress(int32_t position, int32_t count, int64_t mostMsLeft)
{
    // Told to a reader with Stop Search's description at every tenth address, not a second time
    // by the label. The bound holds only while no further panel answers: a panel that answers
    // and then keeps silent is asked again and again, which no bound worth showing covers, so
    // the text says on what it rests rather than promise what a silent panel can break.
    const ControlUpdateHold hold(*lblProgress);
    lblProgress->setText(QStringLiteral("Address %1 of %2, at most %3 left if no more panels answer")
                             .arg(position)
                             .arg(count)
                             .arg(WaitTimeText(mostMsLeft)));
    tellWhereTheScanStands(false);
}

void TfrmNetFnd::tellWhereTheScanStands(bool announce)
{
    // The focus stays on Stop Search for the whole scan, so the address asked and the time
    // left are its description: a reader says them when asked where the focus is, and says a
    // told change of them at once. Like the address label, only every tenth address is told;
    // a reader would otherwise speak every address of the scan.
    QString where = QStringLiteral("Looking for panel %1").arg(lblPanel->text());
    if (!lblProgress->text().isEmpty())
        where += QStringLiteral(". ") + lblProgress->text();
    std::optional<ControlUpdateHold> holdButton;
    if (!announce)
        holdButton.emplace(*cmdStop);
    const ControlUpdateHold holdWindow(*this);
    cmdStop->setAccessibleDescription(where);
    setAccessibleDescription(where);
}

void TfrmNetFnd::AddFoundPanel(int32_t address)
{
    auto* item = new QListWidgetItem(qrNetFndTwoDigits(address), lstFound);
    lstFound->setCurrentItem(item);
    lstFound->scrollToItem(item);
}

void TfrmNetFnd::SetAttempt(int32_t attempt, int32_t attempts)
{
    lblAttempt->setText(attempt > 1 ? QStringLiteral("Retrying %1 of %2").arg(attempt).arg(attempts) : QString());
}

void TfrmNetFnd::WaitStarted(int64_t timeoutMs, int64_t nowMs)
{
    m_waitEndMs = nowMs + std::max<int64_t>(timeoutMs, 0);
    m_waitSecondsShown = -1;
    showWaitLeft(nowMs);
}

void TfrmNetFnd::WaitPass(int64_t nowMs)
{
    showWaitLeft(nowMs);
}

void ShowWaitLeft(QLabel& label, int64_t endMs, int64_t nowMs, int64_t& shown)
{
    const int64_t seconds = (std::max<int64_t>(endMs - nowMs, 0) + 999) / 1000;
    if (seconds == shown)
        return;
    const ControlUpdateHold hold(label);
    shown = seconds;
    label.setText(QStringLiteral("Waiting for the answer: %1 left").arg(WaitTimeText(seconds * 1000)));
}

void TfrmNetFnd::showWaitLeft(int64_t nowMs)
{
    ShowWaitLeft(*lblWait, m_waitEndMs, nowMs, m_waitSecondsShown);
}

void TfrmNetFnd::FormShow()
{
    lblWait->clear();
    m_waitSecondsShown = -1;
    lblAttempt->clear();
    lblProgress->clear();
    StopRequested = false;
    SkipRequested = false;
    lstFound->clear();
    tellWhereTheScanStands(false);
    // Shown with the connection window not yet made active by the window manager, this window
    // waits for that activation to hand it the keys (TfrmPC::FormActivate): taken here as well,
    // the two windows took the activation from each other twice over as the session opened.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || owner->isActiveWindow())
        TakeTheKeys();
}

void TfrmNetFnd::TakeTheKeys()
{
    // The scan runs on while this window shows, and Stop Search is all a key can do then:
    // the window takes the activation from the connection window, and its button the focus.
    raise();
    activateWindow();
    cmdStop->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmNetFnd::FormHide() {}

void TfrmNetFnd::cmdStopClick()
{
    StopRequested = true;
}

void TfrmNetFnd::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdStop->isVisible() &&
        cmdStop->isEnabled()) {
        cmdStop->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmNetFnd::reject()
{
    RunGuarded("TfrmNetFnd::cmdStopClick", [this] { cmdStopClick(); });
}

void TfrmNetFnd::closeEvent(QCloseEvent* event)
{
    // The scan hides the window when it has ended; a close asked for meanwhile stops it.
    event->ignore();
    RunGuarded("TfrmNetFnd::cmdStopClick", [this] { cmdStopClick(); });
}

void TfrmNetFnd::setVisible(bool visible)
{
    // Over the connection window, where the user is, each time a scan shows it.
    if (visible && isHidden())
        RunGuarded("TfrmNetFnd::PlaceOverOwner", [this] { PlaceOverOwner(*this); });
    QDialog::setVisible(visible);
}

void TfrmNetFnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmNetFnd::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    FormHide();
}

} // namespace corvex
