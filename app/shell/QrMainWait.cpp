// No command of the main window starts inside another's wait. A long operation (a scan, a
// send, a read-back, a dial, a flash, a single-panel transfer, a live fetch, Get Loop) waits
// through the program's pump with the user's input handled, so that its own window's Cancel
// or Stop Search works; the pump says while such a wait runs (Pump::WaitRunning). Every
// command of the main window starts from the user's input to it: a menu item, a tool button,
// a short cut, a key in the tree or the list, a double click that opens an editor, a drop, the
// task pane, the start page, the window's close. While a wait runs, that input is refused here,
// in one place, with a word in the status bar; the input of the waiting windows (dialogs of
// their own) goes on. The same holds while a command's modal window runs (ShowModal), also in
// the moment between its hiding and the end of its run. The close that the window manager asks
// is refused in closeEvent.

#include "app/shell/QrMainInternal.h"

#include "platform/Pump.h"
#include "widgets/ShowModal.h"

#include <QDialog>

namespace corvex {

using namespace mainwindow;

namespace {

// Input that starts a command: a press, a key, a short cut, a drop, a pop-up menu. Moves,
// hovers and paints go on, so the window stays painted and its tips shown.
bool StartsCommand(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// The words of the refusal are shown once per press, key or drop, not for its release.
bool Asks(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress
           || type == QEvent::Shortcut || type == QEvent::Drop || type == QEvent::ContextMenu;
}

// The first widget at or above object (an action's is the widget that holds it).
QWidget* WidgetOf(QObject* object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget*>(object);
}

} // namespace

class MainWaitGuard final : public QObject {
public:
    explicit MainWaitGuard(TfrmMain& window) : QObject(&window), m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // The main window's own: its widgets, its actions, and the menus, floating tool bar and
    // task pane that belong to it. A dialog is a window of its own, whoever its parent.
    bool OfMainWindow(QObject* object) const
    {
        QWidget* widget = WidgetOf(object);
        if (!widget)
            return false;
        QWidget* top = widget->window();
        while (top != &m_window && !qobject_cast<QDialog*>(top) && top->parentWidget())
            top = top->parentWidget()->window();
        return top == &m_window;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!StartsCommand(event->type()) || !m_window.WaitRunning() || !OfMainWindow(watched))
            return false;
        if (Asks(event->type()))
            m_window.RefuseDuringWait();
        event->ignore();
        return true;
    }

private:
    TfrmMain& m_window;
};

void TfrmMain::installWaitGuard()
{
    new MainWaitGuard(*this);
}

bool TfrmMain::WaitRunning() const
{
    // A modal window of a command is a wait as well until its ShowModal has returned: between
    // its hiding and the return of its run, input that arrived in the same pass would otherwise
    // start a command (or the same one) before the first has finished.
    return AppPump().WaitRunning() || ModalDepth() > 0;
}

QString TfrmMain::WaitRefusalText() const
{
    // The window that waits is named: the connection window, a transfer's progress, the dialer.
    const QWidget* waiting = QApplication::activeModalWidget();
    if (!waiting || waiting->windowTitle().isEmpty())
        if (const QWidget* active = QApplication::activeWindow(); active && active != this)
            waiting = active;
    const QString name = waiting && waiting != this ? waiting->windowTitle() : QString();
    return name.isEmpty() ? QStringLiteral("Busy: wait until the running operation has finished")
                          : QStringLiteral("Busy: wait until \"%1\" has finished").arg(name);
}

void TfrmMain::RefuseDuringWait()
{
    ShowApplicationHint(WaitRefusalText());
    QApplication::beep();
}

} // namespace corvex
