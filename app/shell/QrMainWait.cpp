// No command of the main window starts inside another's wait. A long operation (a scan, a
// send, a read-back, a dial, a flash, a single-panel transfer, a live fetch, Get Loop) waits
// through the program's pump with the user's input handled, so that its own window's Cancel
// or Stop Search works; the pump says while such a wait runs (Pump::WaitRunning). Every
// command of the main window starts from the user's input to it: a menu item, a tool button,
// a short cut, a key in the tree or the list, a double click that opens an editor, a drop, the
// task pane, the start page, the window's close. While a wait runs, that input is refused here,
// in one place, with a word in the status bar; the input of the waiting windows (dialogs of
// their own) goes on. The same holds while a command's modal window runs (ShowModal), also in
// the moment between its hiding and the end of its run. The guard is the window toolkit's, which
// every dialog run through ShowModal shares. The close that the window manager asks is refused
// in closeEvent.

#include "app/shell/QrMainInternal.h"

#include "widgets/CommandGuard.h"

#include <QDialog>

namespace corvex {

using namespace mainwindow;

void TfrmMain::installWaitGuard()
{
    GuardWindowCommands(*this, [this] { RefuseDuringWait(); });
}

bool TfrmMain::WaitRunning() const
{
    // A modal window of a command is a wait as well until its ShowModal has returned: between
    // its hiding and the return of its run, input that arrived in the same pass would otherwise
    // start a command (or the same one) before the first has finished.
    return WindowCommandsHeld(*this);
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
