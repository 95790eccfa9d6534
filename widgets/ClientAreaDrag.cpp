/*
 * Lets a window be moved by dragging on any spot that no child control takes. The filter on the
 * window arms on a left press, disarms on release or on a move without the button, and hands the
 * window handle to the mover once the pointer has moved the drag distance.
 */
#include "widgets/ClientAreaDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace corvex {

namespace {

ClientAreaDrag::Mover& mover()
{
    // A single mover is shared by all installed drags; while it is empty, the platform's own
    // system move is used.
    static ClientAreaDrag::Mover current;
    return current;
}

} // namespace

ClientAreaDrag* ClientAreaDrag::Install(QWidget* window)
{
    return new ClientAreaDrag(window);
}

void ClientAreaDrag::SetMover(Mover replacement)
{
    mover() = std::move(replacement);
}

ClientAreaDrag::ClientAreaDrag(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ClientAreaDrag::eventFilter(QObject* watched, QEvent* event)
{
    // Only events aimed at the window itself are handled; presses that reach a child control never
    // get here.
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            m_armed = true;
            m_pressAt = press->globalPosition();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_armed = false;
        return false;
    case QEvent::MouseMove: {
        if (!m_armed)
            return false;
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (a grab, another window).
            m_armed = false;
            return false;
        }
        // The Manhattan distance must reach the drag distance, so a quick tap moves nothing.
        if ((move->globalPosition() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Disarmed before the move starts, so one press starts at most one move.
        m_armed = false;
        QWindow* handle = m_window->window()->windowHandle();
        if (!handle)
            return false;
        if (mover())
            return mover()(handle);
        return handle->startSystemMove();
    }
    default:
        return false;
    }
}

} // namespace corvex
