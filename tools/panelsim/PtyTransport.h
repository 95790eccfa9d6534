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

// The folders a serial port may keep its lock file in ("LCK.." and the device's path below
// /dev with '/' as '_'): each port takes the first of them it may write, so another process's
// lock can be in any.
std::vector<std::string> DefaultPortLockFolders();

// Whether a lock file in one of folders names device.
bool LockedByAPort(const std::string& device, const std::vector<std::string>& folders);

class PtyTransport {
public:
    explicit PtyTransport(PanelSim& sim) : m_sim(sim) {}
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Opens the pseudo-terminal (raw) and starts the thread; false when it cannot (StartFailure
    // says why).
    bool Start();
    const std::string& StartFailure() const { return m_startFailure; }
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
    // Where Start looks for a port's lock on the line it is handed (set before Start). A test
    // that plants a lock gives a folder of its own, so its lock never refuses a line that
    // another process was handed.
    std::vector<std::string> LockFolders = DefaultPortLockFolders();
    // The lines the last Start passed over because a lock named them.
    const std::vector<std::string>& PassedOver() const { return m_passedOver; }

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
    std::string m_startFailure;
    std::vector<std::string> m_passedOver;
};

} // namespace corvex::sim
