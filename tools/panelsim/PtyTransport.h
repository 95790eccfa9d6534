#pragma once
// The simulator on a pseudo-terminal: a thread serves the master side, paced at the baud
// rate on the real clock, and the program opens the slave as it would open a serial device.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

class PtyTransport {
public:
    explicit PtyTransport(PanelSim& sim) : m_sim(sim) {}
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Opens the pseudo-terminal (raw) and starts the thread; false when it cannot.
    bool Start();
    void Stop();
    // The device path the program opens, e.g. "/dev/pts/3".
    const std::string& SlavePath() const { return m_slavePath; }

    // Runs f with the simulator while its thread keeps off it.
    void WithSim(const std::function<void(PanelSim&)>& f);
    // Called on the simulator thread after each request frame (the program saves state).
    std::function<void(PanelSim&)> AfterRequest;

private:
    void run();

    PanelSim& m_sim;
    std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    std::string m_slavePath;
};

} // namespace corvex::sim
