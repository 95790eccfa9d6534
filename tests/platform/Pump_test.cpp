#include <gtest/gtest.h>

#include "platform/Pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

using namespace corvex;

TEST(Pump, AVirtualClockMakesLongWaitsCheap)
{
    VirtualClock clock(1000);
    Pump pump(&clock);
    QElapsedTimer real;
    real.start();
    // A dial-up style wait: twelve tries of 50 s each, nobody answers.
    int tries = 0;
    for (; tries < 12; ++tries) {
        if (pump.waitUntil([] { return false; }, 50'000))
            break;
    }
    EXPECT_EQ(tries, 12);
    EXPECT_GE(clock.nowMs() - 1000, 12 * 50'000);
    EXPECT_LT(clock.nowMs() - 1000, 12 * 50'000 + 12 * Pump::SliceMs);
    EXPECT_LT(real.elapsed(), 10'000);
}

TEST(Pump, EventsAreHandledWhileWaiting)
{
    VirtualClock clock;
    Pump pump(&clock);
    bool answered = false;
    QTimer::singleShot(0, qApp, [&] { answered = true; });
    EXPECT_TRUE(pump.waitUntil([&] { return answered; }, 50'000));
    EXPECT_LT(clock.nowMs(), 50'000); // returned on the answer, not at the deadline

    // A zero timeout still looks once.
    EXPECT_TRUE(pump.waitUntil([] { return true; }, 0));
    EXPECT_FALSE(pump.waitUntil([] { return false; }, 0));
}

// What a wait's pass handles knows it runs inside the wait; nothing else does.
TEST(Pump, APassSaysItIsRunningToWhatItHandles)
{
    VirtualClock clock;
    Pump pump(&clock);
    std::vector<bool> seen;
    QTimer::singleShot(0, qApp, [&] {
        seen.push_back(pump.WaitRunning());
        pump.pump(); // a wait inside a wait: still inside the first when it returns
        seen.push_back(pump.WaitRunning());
    });
    EXPECT_FALSE(pump.WaitRunning());
    pump.waitUntil([&] { return seen.size() == 2; }, 1'000);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(pump.WaitRunning());
    QTimer::singleShot(0, qApp, [&] { seen.push_back(pump.WaitRunning()); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen.back()); // events handled outside the pump are in no wait
}

TEST(Pump, PumpIfDueKeepsTightLoopsCheap)
{
    VirtualClock clock;
    Pump pump(&clock);
    pump.pump();
    int handled = 0;
    QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection);
    pump.pumpIfDue();
    EXPECT_EQ(handled, 0); // not due yet
    clock.advanceMs(Pump::DueIntervalMs);
    pump.pumpIfDue();
    EXPECT_EQ(handled, 1);
}

TEST(Pump, TheProgramPumpTakesATestClockForTheTestOnly)
{
    Clock* const before = &AppPump().clock();
    {
        VirtualClock clock;
        PumpClockOverride use(AppPump(), clock);
        AppPump().waitMs(600'000);
        EXPECT_GE(clock.nowMs(), 600'000);
    }
    EXPECT_EQ(&AppPump().clock(), before);
}
