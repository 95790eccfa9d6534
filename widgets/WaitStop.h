#pragma once
// Escape and the close box of a wait window whose work runs on the program's own thread (a
// project's open or save, a loop's first load, a cause-and-effect fill). The work takes the
// window's input at its steps, through the program's pump, so that no other command starts
// meanwhile. Neither Escape nor the close box hides the window, which would leave the work running
// with nothing on the screen: each asks the work to stop, which it does at its next step, or,
// where stopping is unsafe, the window says why and how long the work still takes.

#include <QString>

class QWidget;

#include <cstdint>
#include <functional>

namespace corvex {

// "40 s", "1 min", "21 min 20 s": a wait in whole seconds, rounded up.
QString WaitTimeText(int64_t ms);

// A wait window going from the screen while it has the keyboard hands the keyboard back to the
// window it stood over: taken as the work let the window have its input, the keys would
// otherwise go nowhere once it has gone.
void GiveTheKeysBack(QWidget& waitWindow);

class WaitStop {
public:
    // A new wait begins, on the pump's clock: nothing asked yet. cannotStopWhy empty: the work
    // stops when asked; otherwise the sentence that says why stopping is unsafe now.
    void Begin(const QString& cannotStopWhy = {});
    void End();
    bool Running() const { return m_startMs >= 0; }
    bool Stoppable() const { return m_cannotStopWhy.isEmpty(); }

    // Escape or the close box, while the wait runs: true when the ask was taken. A stoppable
    // wait then stops at its next step; the window says why another does not.
    bool Ask();
    // Asked, and the work stops: it reads this at its steps.
    bool StopAsked() const { return m_asked && Stoppable(); }
    // Asked, and stopping is unsafe: the window shows CannotStopText.
    bool RefusalShown() const { return m_asked && !Stoppable(); }

    // A step of the work, done of total (total 0: no measure of the work): the window takes its
    // input when due. The time left is estimated from the pace so far.
    void Step(int64_t done = 0, int64_t total = 0);
    // The time the work still takes, erring long; -1 while there is nothing to go by.
    int64_t MsLeft() const;
    // "<why> It ends by itself in about 12 s." (or "once it has finished." while no time left
    // can be told).
    QString CannotStopText() const;

private:
    int64_t m_startMs = -1;
    int64_t m_done = 0;
    int64_t m_total = 0;
    int64_t m_stepMs = -1;
    bool m_asked = false;
    QString m_cannotStopWhy;
};

} // namespace corvex
