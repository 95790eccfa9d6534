#pragma once
// What the panel link and its commands ask of the window around them: let pending events
// run during a wait, show progress (the packet light, the time-out bar, the node-type search
// window), and say when the user asked to stop. The connection window implements it; until
// then, and in tests without a window, the null observer answers "nothing to do".

#include <cstdint>
#include <string>

namespace corvex {

class SerialPort;

class LinkObserver {
public:
    virtual ~LinkObserver() = default;

    // Let the window handle its pending events (received bytes, timers, buttons).
    virtual void ProcessMessages() {}
    // A reply wait starts with this time-out (the time-out bar's maximum, position 0).
    virtual void WaitStarted(int32_t timeoutMs) {}
    // One pass of a reply wait (the time-out bar counts passes).
    virtual void WaitPass() {}
    // A reply wait has nothing to do for up to ms: answers true when the window let the time
    // pass itself, handling its events as they came (a key, the accessibility bus) and going back
    // to the wait as soon as the port (when not null) has bytes. False: the wait sleeps on the
    // port or the clock, and the window's events wait for its next pass.
    virtual bool IdleWithEvents(SerialPort* port, int64_t ms) { return false; }
    // A command is sent or awaited again: attempt (from 2) of attempts; attempt 1 when a
    // command that was retried is done.
    virtual void AttemptStarted(int32_t attempt, int32_t attempts) {}
    // A batch of received bytes went through the receiver (the packet light blinks).
    virtual void PacketReceived() {}
    // The search window's Stop was pressed.
    virtual bool StopRequested() { return false; }
    // The node-type query of one address starts and ends (progress window "Searching").
    virtual void NodeTypeSearchStarted(int32_t address) {}
    virtual void NodeTypeSearchEnded() {}
    // A download, upload or event-log run stopped: hide the progress window, enable the
    // connection window, default cursor.
    virtual void EndTransferUi() {}
    // The port reported the line gone (reason names the device and what the system said);
    // the running wait has ended and the link makes no further attempt.
    virtual void LineLost(const std::string& reason) {}
};

// The observer of a link without a window.
LinkObserver& NullLinkObserver();

} // namespace corvex
