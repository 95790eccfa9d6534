#include "widgets/QrProg.h"

#include "platform/Pump.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/TextLine.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace corvex {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmProgress::buildUi()
{
    setWindowTitle(QStringLiteral("Progress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(440, 74);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    lblMsg = new TextLine(QStringLiteral("Loading... Please Wait"), this);
    QFont bold = lblMsg->font();
    bold.setBold(true);
    lblMsg->setFont(bold);

    pgbProgress = new QProgressBar(this);
    pgbProgress->setRange(0, 100);
    pgbProgress->setValue(0);
    pgbProgress->setTextVisible(true);
    pgbProgress->setFormat(QStringLiteral("%p%"));
    pgbProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid navy; background: white; text-align: center; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 navy, stop:1 white); }"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(pgbProgress);
}

void TfrmProgress::BeginWork()
{
    hide();
    m_workStartMs = AppPump().clock().nowMs();
    m_stop.Begin();
}

void TfrmProgress::EndWork()
{
    m_workStartMs = -1;
    m_stop.End();
    hide();
}

void TfrmProgress::hideEvent(QHideEvent* event)
{
    GiveTheKeysBack(*this);
    QDialog::hideEvent(event);
}

void TfrmProgress::takeInput()
{
    if (isVisible() && !m_stop.StopAsked())
        m_stop.Step();
}

void TfrmProgress::reject()
{
    // Hidden alone, the window would leave the work running with nothing on the screen.
    if (m_workStartMs < 0 || !m_stop.Ask())
        QDialog::reject();
}

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    if (m_workStartMs < 0) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    m_stop.Ask();
}

void TfrmProgress::showIfDue()
{
    if (m_workStartMs < 0 || isVisible() || AppPump().clock().nowMs() - m_workStartMs < ShownAfterMs)
        return;
    show();
}

void TfrmProgress::SetMessage(const QString& text)
{
    lblMsg->setText(text);
    showIfDue();
    if (isVisible())
        repaint();
    takeInput();
}

void TfrmProgress::SetRange(int32_t max, int32_t min)
{
    if (max == 0)
        return;
    if (max == min) {
        if (min == std::numeric_limits<int32_t>::max())
            return; // no room above: the bar keeps what it has
        max = min + 1;
    }
    if (max < min)
        return; // a range the bar cannot take is left out, as the bar's own error would be
    // A new run of the bar is told by its message; its start is not a step of its own.
    const ControlUpdateHold hold(*pgbProgress);
    pgbProgress->setRange(min, max);
    pgbProgress->setValue(min);
}

void TfrmProgress::SetPosition(int32_t position)
{
    showIfDue();
    setProgress(position);
    if (isVisible())
        pgbProgress->repaint();
    takeInput();
}

void TfrmProgress::StepIt()
{
    showIfDue();
    if (pgbProgress->value() < pgbProgress->maximum())
        setProgress(pgbProgress->value() + 1);
    takeInput();
}

void TfrmProgress::setProgress(int32_t position)
{
    // A screen reader hears each tenth of the way, not every step of a long fill.
    std::optional<ControlUpdateHold> hold;
    if (!ReachesNewTenth(pgbProgress->value(), position, pgbProgress->minimum(), pgbProgress->maximum()))
        hold.emplace(*pgbProgress);
    pgbProgress->setValue(position);
}

} // namespace corvex
