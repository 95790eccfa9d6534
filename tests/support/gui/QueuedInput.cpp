/*
 * Queues left clicks and key presses through Qt Gui's window-system entry, delivered
 * asynchronously, so they wait until the program next handles window events. RunQueuedCalls
 * delivers only queued meta-calls, so a test can run deferred slots without handling any input.
 */
#include "support/gui/QueuedInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// Qt Gui's entry for input from the windowing system. It is exported by the library, but its
// header is not among the installed public ones; this declares the one member used, as Qt
// declares it.
class QWindowSystemInterface {
public:
    // Only declared. Used as the template argument, it selects queued delivery rather than
    // immediate handling.
    class AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text, bool autorepeat, ushort count);
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                 Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                                 Qt::MouseEventSource source);
};

namespace corvex::testing {

void QueueKeyClick(QWindow* window, Qt::Key key, const QString& text)
{
    // A press and then a release, with no modifiers, no autorepeat and a count of 1.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, type, key, Qt::NoModifier, text, false, 1);
}

void QueueMouseClick(QWidget* widget, const QPoint& at)
{
    // Window-system input targets the top-level window, so the point is mapped from the widget
    // into that window's coordinates, and to the screen for the global position.
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(at);
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                       QEvent::MouseButtonPress, Qt::NoModifier,
                                                       Qt::MouseEventNotSynthesized);
    // Same spot. After the release no button is held, so the state is NoButton, while the button
    // that changed is still LeftButton.
    QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                       QEvent::MouseButtonRelease, Qt::NoModifier,
                                                       Qt::MouseEventNotSynthesized);
}

void RunQueuedCalls()
{
    // A null receiver delivers the posted MetaCall events of every object in this thread. Queued
    // window-system input stays pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace corvex::testing
