#pragma once
// The main window's detection pass runs from the event loop, woken by the port's data signal
// or its step timer. The in-process pipe port has no data signal and the timer runs on the
// wall clock, so a test moves the virtual clock and runs the step as the timer would.

#include "comms/ConnectionCommands.h"
#include "comms/PanelLink.h"
#include "platform/Clock.h"

namespace corvex::testing {

// Steps the waiting pass until it is over; answers how many steps it took.
inline int FinishDetection(ConnectionCommands& commands, VirtualClock& clock)
{
    int steps = 0;
    // The longest pass (a panel that never gives its name) is about ten minutes.
    constexpr int MaxSteps = 40000;
    while (commands.DetectionWaiting() && steps < MaxSteps) {
        clock.advanceMs(PanelLink::WaitStepMs);
        commands.DetectionTimer();
        ++steps;
    }
    return steps;
}

} // namespace corvex::testing
