/*
 * A small frameless pop-up shows an icon and the word "Added" in the tooltip colours. Each show
 * starts a one-shot timer of ShowMs, and the pop-up closes on the timeout or as soon as it stops
 * being the active window.
 */
#include "widgets/Qrinfo.h"

#include "widgets/SlotGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace corvex {

TfrmInfo::TfrmInfo(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    buildUi();
}

void TfrmInfo::buildUi()
{
    setFixedSize(104, 27);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16));
    lblinfo = new QLabel(QStringLiteral("Added"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    lblinfo->setFont(font);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(picture);
    layout->addWidget(lblinfo, 1);

    tmrShow = new QTimer(this);
    tmrShow->setInterval(ShowMs);
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, Guarded("TfrmInfo::tmrShowTimer", [this] { tmrShowTimer(); }));
}

void TfrmInfo::ShowNear(const QPoint& globalPoint)
{
    move(globalPoint + QPoint(25, -6));
    show();
}

void TfrmInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Starting the timer again restarts its count.
    tmrShow->start();
}

void TfrmInfo::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation while still shown closes it at once, without waiting for the timer.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !isHidden())
        tmrShowTimer();
}

void TfrmInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QToolTip::palette().color(QPalette::ToolTipBase));
    painter.setPen(QToolTip::palette().color(QPalette::ToolTipText));
    // The rectangle is shrunk by one pixel so that the outline's right and bottom edges fall
    // inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmInfo::tmrShowTimer()
{
    // Stopping the timer keeps a close that came from deactivation from being followed by a late
    // timeout.
    tmrShow->stop();
    close();
}

} // namespace corvex
