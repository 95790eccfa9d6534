#pragma once
// Long operations (a panel transfer, a modem dial, a wait between retries) keep the window
// responsive by pumping the event queue while they work or wait. Time comes from a Clock,
// so a test can hand the pump a VirtualClock: a wait of 12 x 50 s then costs milliseconds.

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace corvex {

class SerialPort;

class Pump {
public:
    // Longest single pass over the event queue, and longest idle step between passes.
    static constexpr int64_t SliceMs = 20;
    // pumpIfDue() pumps at most this often, so tight loops stay cheap.
    static constexpr int64_t DueIntervalMs = 50;

    // clock: not owned; null means a SteadyClock owned by the pump.
    explicit Pump(Clock* clock = nullptr);

    Clock& clock() const { return *m_clock; }
    void setClock(Clock* clock); // null: back to the real clock

    // Handles pending events for at most SliceMs. withUserInput false leaves mouse and key
    // events queued (the window stays painted, but no command can start meanwhile).
    void pump(bool withUserInput = true);

    // Pumps when DueIntervalMs have passed since the last pump; for use inside long loops.
    void pumpIfDue(bool withUserInput = true);

    // Pumps until done() answers true or timeoutMs have passed on the clock; answers done().
    // done is asked once before the first wait, so a zero timeout still gets one look.
    bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs, bool withUserInput = true);

    // Pumps for ms on the clock.
    void waitMs(int64_t ms, bool withUserInput = true);

    // Lets up to ms pass while a wait has nothing to do, handling the events that come as they
    // come rather than at the wait's next pass: a key, the accessibility bus's questions (posted
    // from its own thread), a timer. Returns once an event was handled, the port (when given)
    // has bytes waiting, or ms have passed. On the pump's own clock (the wall clock) it sleeps in
    // the event loop, which the port's data wakes too. On another clock (a test's) time passes by that clock (through the port's
    // own wait when there is one) in steps of EventLookMs, and what was posted meanwhile is
    // handled after each. With the user's input held or left out it handles nothing and waits as
    // the port or the clock does: a key could not be taken, and the loop would wake on it again
    // and again.
    static constexpr int64_t EventLookMs = 2;
    void idle(int64_t ms, bool withUserInput = true, SerialPort* port = nullptr);

    // While one lives, every pump of this pump leaves mouse and key events queued, whatever
    // its caller asks: a wait that a timer started runs none of the user's windows, so no
    // handler of theirs starts (or is entered again) inside it. The input is handled after.
    class UserInputHold {
    public:
        explicit UserInputHold(Pump& pump) : m_pump(pump) { ++m_pump.m_userInputHolds; }
        ~UserInputHold() { --m_pump.m_userInputHolds; }
        UserInputHold(const UserInputHold&) = delete;
        UserInputHold& operator=(const UserInputHold&) = delete;

    private:
        Pump& m_pump;
    };
    bool UserInputHeld() const { return m_userInputHolds > 0; }

    // True while a pass of this pump handles events: whatever runs now runs inside a long
    // operation's wait. The main window asks it before it takes a command, so that none
    // starts inside another's wait.
    bool WaitRunning() const { return m_passDepth > 0; }
    // How many passes are running, one inside another: a window shown inside a wait takes its
    // input at the depth it was shown at, and a wait it starts itself goes one deeper.
    int PassDepth() const { return m_passDepth; }

private:
    SteadyClock m_steady;
    Clock* m_clock;
    int64_t m_lastPumpMs = 0;
    int m_userInputHolds = 0;
    int m_passDepth = 0;
};

// The program's one pump. Tests give it a VirtualClock through PumpClockOverride.
Pump& AppPump();

// Gives a pump another clock for the lifetime of this object, then puts the old one back,
// so a test's clock cannot outlive the test inside the program's pump.
class PumpClockOverride {
public:
    PumpClockOverride(Pump& pump, Clock& clock) : m_pump(pump), m_old(&pump.clock()) { pump.setClock(&clock); }
    ~PumpClockOverride() { m_pump.setClock(m_old); }
    PumpClockOverride(const PumpClockOverride&) = delete;
    PumpClockOverride& operator=(const PumpClockOverride&) = delete;

private:
    Pump& m_pump;
    Clock* m_old;
};

} // namespace corvex
