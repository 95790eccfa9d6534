#pragma once
// A window filled while a screen reader listens sends an update for every value it is given
// and every control it shows: hundreds of name, value, text, selection and show events in a
// moment, which a reader takes for a flood and answers with silence. Nothing of a window can
// be heard before it is on the screen, so the updates of the controls of a window not yet
// shown (filled before its show, or in its own show handler) are held back; the reader learns
// the filled window from its showing and the focus, as it learns any window. A focus change
// always goes through. The controls of a page shown or hidden as its stack turns are held too.
// A window that comes back tells a reader that read it before the showing of each control shown
// or hidden while it was away (the reader keeps what it read until told otherwise).

#include <QAccessible>

#include <initializer_list>
#include <vector>

class QObject;
class QWidget;

namespace corvex {

// Puts the hold in front of the handler installed now (the platform's bridge when none), to
// which it passes every update it does not hold. Installing it again puts it in front of
// whatever handler was installed after it.
void InstallUnshownWindowHold();

// While it lives, the updates of the window's controls are held as well, though the window is
// shown: for work over a whole window just after its show (the window's own update goes on).
class AccessibilityHold {
public:
    explicit AccessibilityHold(const QWidget& window);
    ~AccessibilityHold();
    AccessibilityHold(const AccessibilityHold&) = delete;
    AccessibilityHold& operator=(const AccessibilityHold&) = delete;

private:
    const QWidget* m_window;
};

// Holds the updates of one control while it lives: a counter that steps through hundreds of
// values (a progress bar, a searched address) is told at its larger steps only.
class ControlUpdateHold {
public:
    explicit ControlUpdateHold(const QObject& control);
    ~ControlUpdateHold();
    ControlUpdateHold(const ControlUpdateHold&) = delete;
    ControlUpdateHold& operator=(const ControlUpdateHold&) = delete;

private:
    const QObject* m_control;
};

// Holds the updates of several controls while it lives (boxes filled or emptied together on a
// page not shown).
class ControlsUpdateHold {
public:
    explicit ControlsUpdateHold(std::initializer_list<const QObject*> controls);
    ~ControlsUpdateHold();
    ControlsUpdateHold(const ControlsUpdateHold&) = delete;
    ControlsUpdateHold& operator=(const ControlsUpdateHold&) = delete;

private:
    std::vector<const QObject*> m_controls;
};

// Holds the focus updates of one control while it lives: for a control that hands its focus on
// at once to another (a grid to the editor it opens on the cell reached), whose own word of
// the focus a reader would take for a stop of its own.
class FocusUpdateHold {
public:
    explicit FocusUpdateHold(const QObject& control);
    ~FocusUpdateHold();
    FocusUpdateHold(const FocusUpdateHold&) = delete;
    FocusUpdateHold& operator=(const FocusUpdateHold&) = delete;

private:
    const QObject* m_control;
};

// Holds the text selection updates of a control whose focus comes or goes, until the events of
// that move are handled: a line edit selects its whole text as the focus comes and drops the
// selection as it goes, and a reader said the text and "selected" before the control's name,
// and "Text unselected" after the next control's. What is selected is read with the focus.
void HoldSelectionWhileFocusMoves(const QObject& control);

// Holds every update of a grid's cell editor but its focus until the events of its opening are
// handled: the grid gives the new editor its text and selects it after the editor's focus has
// been told, and a reader said the value and "selected" after the cell's name ("3 | selected").
// The editor's focus tells its name and its text once; a selection made by keys is told.
void HoldTextWhileEditorOpens(const QObject& editor);

// Whether a counter's step from `before` to `now`, in steps from min to max, reaches a new tenth
// of the way: those steps are told, the ones between held.
bool ReachesNewTenth(int before, int now, int min, int max);

// Whether an update concerns a control of a window not on the screen.
bool HeldAsUnshown(QAccessibleEvent& event);

} // namespace corvex
