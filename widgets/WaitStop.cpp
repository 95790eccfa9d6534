#include "widgets/WaitStop.h"

#include "platform/Pump.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace corvex {

QString WaitTimeText(int64_t ms)
{
    const int64_t seconds = (std::max<int64_t>(ms, 0) + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    const int64_t minutes = seconds / 60;
    return seconds % 60 == 0 ? QStringLiteral("%1 min").arg(minutes)
                             : QStringLiteral("%1 min %2 s").arg(minutes).arg(seconds % 60);
}

void GiveTheKeysBack(QWidget& waitWindow)
{
    QWidget* owner = waitWindow.parentWidget() ? waitWindow.parentWidget()->window() : nullptr;
    const QWidget* active = QApplication::activeWindow();
    if (!owner || !owner->isVisible() || (active && active != &waitWindow))
        return;
    // Asked of the window system, and taken as the program's own state at once: a key that
    // comes before the window system has answered goes to the owner, not nowhere.
    owner->activateWindow();
    QApplication::setActiveWindow(owner);
}

void WaitStop::Begin(const QString& cannotStopWhy)
{
    m_startMs = AppPump().clock().nowMs();
    m_done = m_total = 0;
    m_stepMs = -1;
    m_asked = false;
    m_cannotStopWhy = cannotStopWhy;
}

void WaitStop::End()
{
    m_startMs = -1;
    m_asked = false;
}

bool WaitStop::Ask()
{
    if (!Running())
        return false;
    m_asked = true;
    return true;
}

void WaitStop::Step(int64_t done, int64_t total)
{
    if (!Running())
        return;
    if (total > 0 && done >= 0 && done <= total) {
        m_done = done;
        m_total = total;
        m_stepMs = AppPump().clock().nowMs();
    }
    AppPump().pumpIfDue();
}

int64_t WaitStop::MsLeft() const
{
    if (!Running() || m_done <= 0 || m_total <= 0 || m_stepMs < m_startMs)
        return -1;
    // At the pace so far, and half as long again: the parts still to come (the largest table,
    // the archive's end) may go slower than those done, and a figure that runs out before the
    // work does tells the user less than none.
    const double pace = double(m_stepMs - m_startMs) / double(m_done);
    const int64_t left = static_cast<int64_t>(pace * double(m_total - m_done) * 1.5);
    const int64_t sinceStep = AppPump().clock().nowMs() - m_stepMs;
    return std::max<int64_t>(left - sinceStep, 1000);
}

QString WaitStop::CannotStopText() const
{
    const int64_t left = MsLeft();
    return m_cannotStopWhy + QStringLiteral(" It ends by itself ") +
           (left < 0 ? QStringLiteral("once it has finished.")
                     : QStringLiteral("in about %1.").arg(WaitTimeText(left)));
}

} // namespace corvex
