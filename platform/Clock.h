#pragma once
// Time for waits. The pump, the panel link and the panel simulator all take a Clock, so a
// test can hand them one VirtualClock and a time-out of minutes costs milliseconds.
// Plain C++ without Qt: the core link uses it too.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace corvex {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds from an arbitrary start.
    virtual int64_t nowMs() const = 0;
    // Lets ms pass while nothing is to be done. The real clock sleeps (the pump asks for
    // short steps only, so events wait at most one step); a virtual clock just moves on.
    virtual void idleMs(int64_t ms) = 0;
};

// The real monotonic clock.
class SteadyClock final : public Clock {
public:
    int64_t nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void idleMs(int64_t ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

// Time that moves only when someone waits or calls advanceMs().
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startMs = 0) : m_now(startMs) {}
    int64_t nowMs() const override { return m_now.load(); }
    void idleMs(int64_t ms) override { advanceMs(ms); }
    void advanceMs(int64_t ms) { m_now.fetch_add(ms > 0 ? ms : 0); }

private:
    std::atomic<int64_t> m_now;
};

} // namespace corvex
