#include "widgets/ClientAreaDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace corvex {

namespace {

ClientAreaDrag::Mover& mover()
{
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
    if (watched != m_window || event->type() != QEvent::MouseButtonPress)
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    QWindow* handle = m_window->window()->windowHandle();
    if (!handle)
        return false;
    if (mover())
        return mover()(handle);
    return handle->startSystemMove();
}

} // namespace corvex
