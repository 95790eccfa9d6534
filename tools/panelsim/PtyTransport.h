#pragma once
// The simulator on a pseudo-terminal: a thread serves the master side, paced at the baud
// rate on the real clock, and the program opens the slave as it would open a serial device.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

// What the thread did on the line, on the steady clock, for a benchmark that finds where an
// exchange spends its time beyond its wire time.
struct PtyTraceEvent {
    // Request bytes read from the program (true), or reply bytes written to it.
    bool Request = false;
    int32_t Bytes = 0;
    // When the read returned, or when the thread took the bytes to write them.
    int64_t AtNs = 0;
    // The line time the simulator gave the last of these bytes: when a request's last byte
    // finished arriving, or when a reply's last byte was due at the program.
    int64_t LineNs = 0;
};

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
    // Set before Start; read or cleared within WithSim. Every read and write of the thread
    // is added; without it the thread keeps no record.
    std::vector<PtyTraceEvent>* Trace = nullptr;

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
