#pragma once
// No window's command starts inside a wait or a modal window that one of its own commands
// began. A long operation waits through the program's pump with the user's input handled (its
// progress window's Cancel must work), and a modal window's run ends a moment after the window
// hides: in either, a press, key or short cut aimed at the window that started it would start a
// second command inside the first (a dialog's exec entered again, a transfer inside a transfer).
// One guard over the whole program refuses such input for every window taken under it: the
// main window, and every dialog run through ShowModal. A window's own input goes on while a
// window it did not start waits, and the waiting windows (progress, search, a question) keep
// theirs. A control that ends the window's own wait (a Close that stops a refresh) is let
// through. The close the window manager asks is not input and is left to the window, and so is
// Escape on a dialog, which is the same close.

#include <QEvent>

#include <functional>

class QObject;
class QWidget;

namespace corvex {

// Takes the window under the guard; its own input is refused while a wait or a modal window
// runs deeper than the depths it takes its input at (the main window: none). refused says so to
// the user (none: a beep, and the window that waits is raised). A second call changes the words.
void GuardWindowCommands(QWidget& window, std::function<void()> refused = {});

// The depths at which the window's own run takes its input: ShowModal sets them for the dialog
// it runs (the modal depth counting that dialog, and the pump's passes running at its start).
struct GuardDepths {
    int Modal = 0;
    int Passes = 0;
};
GuardDepths GuardDepthsOf(const QWidget& window);
void SetGuardDepths(QWidget& window, GuardDepths depths);

// Whether the window refuses its own commands now: a wait or a modal window runs deeper than
// its depths.
bool WindowCommandsHeld(const QWidget& window);

// The window a piece of input is for, as the guard sees it: the top window of the widget (an
// action's: of the widget holding it), a pop-up menu or floating bar counted with the window
// that owns it; a dialog is a window of its own. Null for an object of no window.
QWidget* CommandWindowOf(QObject* object);

// A control (and what lies inside it) that ends its window's own wait keeps its input during it.
void LetThroughDuringWait(QWidget& control);

// Input that starts a command: a press, a key, a short cut, a drop, a pop-up menu. Moves,
// hovers and paints go on, so the window stays painted and its tips shown.
bool StartsCommand(QEvent::Type type);

} // namespace corvex
