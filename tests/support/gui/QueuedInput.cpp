#include "support/gui/QueuedInput.h"

#include <QEvent>
#include <QWindow>

// Qt Gui's entry for input from the windowing system. It is exported by the library, but its
// header is not among the installed public ones; this declares the one member used, as Qt
// declares it.
class QWindowSystemInterface {
public:
    class AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text, bool autorepeat, ushort count);
};

namespace corvex::testing {

void QueueKeyClick(QWindow* window, Qt::Key key, const QString& text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, type, key, Qt::NoModifier, text, false, 1);
}

} // namespace corvex::testing
