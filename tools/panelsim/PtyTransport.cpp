#include "tools/panelsim/PtyTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvex::sim {

namespace {

int64_t steadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// How far ahead of the last queued byte the thread wakes: a timed sleep ends some tens of
// microseconds late on a quiet machine, more on a busy one.
constexpr int64_t FinalByteLeadNs = 100'000;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::vector<std::string> DefaultPortLockFolders()
{
    return {"/var/lock",       "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
            "/tmp",            "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
}

bool LockedByAPort(const std::string& device, const std::vector<std::string>& folders)
{
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const std::string& folder : folders)
        if (::access((folder + "/LCK.." + name).c_str(), F_OK) == 0)
            return true;
    return false;
}

PtyTransport::~PtyTransport()
{
    Stop();
}

bool PtyTransport::Start()
{
    if (m_thread.joinable())
        return true;
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B19200);
    cfsetospeed(&raw, B19200);
    char name[256] = {};
    m_startFailure.clear();
    m_passedOver.clear();
    // A line whose number a port lock still names (a port of another process may hold a number
    // the kernel has just handed out again: its far end closed before it noticed) is kept aside
    // while another is taken, so the next one has a number of its own; a program opening the
    // locked one would be told the device is in use. The kept ones are closed once one is found.
    std::vector<std::pair<int, int>> claimed;
    for (int attempt = 0;; ++attempt) {
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
            m_startFailure = std::string("no pseudo-terminal could be opened: ") + std::strerror(errno);
            for (auto& [master, slave] : claimed) {
                closeFd(master);
                closeFd(slave);
            }
            return false;
        }
        if (attempt >= 8 || !LockedByAPort(name, LockFolders))
            break;
        m_passedOver.emplace_back(name);
        claimed.emplace_back(m_master, m_slave);
    }
    for (auto& [master, slave] : claimed) {
        closeFd(master);
        closeFd(slave);
    }
    // The transport keeps the slave open as well, so the master never sees a hang-up when
    // the program closes its side.
    m_slavePath = name;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (::pipe(m_wake) != 0) {
        m_startFailure = std::string("no pipe could be made: ") + std::strerror(errno);
        closeFd(m_master);
        closeFd(m_slave);
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void PtyTransport::Stop()
{
    if (m_thread.joinable()) {
        m_stop = true;
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &wake, 1);
        m_thread.join();
    }
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
    closeFd(m_master);
    closeFd(m_slave);
}

void PtyTransport::WithSim(const std::function<void(PanelSim&)>& f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    f(m_sim);
}

void PtyTransport::run()
{
    // The thread sleeps until each byte's time on the line. With the default timer slack
    // (50 us) every byte would leave late, a delay a real line does not add.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    int64_t lineFreeNs = 0;
    std::vector<uint8_t> out;
    uint8_t in[512];
    while (!m_stop) {
        int64_t nextNs = -1;
        int64_t dueNs = 0;
        int64_t takenNs = 0;
        bool lastQueued = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const int64_t now = steadyNs();
            takenNs = now;
            out.clear();
            while (!m_sim.Output.empty() && m_sim.Output.front().AtNs <= now) {
                out.push_back(m_sim.Output.front().Value);
                dueNs = m_sim.Output.front().AtNs;
                m_sim.Output.pop_front();
            }
            if (!m_sim.Output.empty())
                nextNs = m_sim.Output.front().AtNs;
            lastQueued = m_sim.Output.size() == 1;
        }
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(m_master, out.data() + done, out.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd room{m_master, POLLOUT, 0};
                ::poll(&room, 1, 10);
                if (m_stop)
                    return;
            } else {
                break;
            }
        }
        if (Trace && done > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            Trace->push_back({false, static_cast<int32_t>(done), takenNs, dueNs});
        }

        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int64_t waitNs = 50'000'000;
        if (nextNs >= 0) {
            // A byte woken for late only joins the next one; the last byte of what is queued
            // ends the program's wait, so it goes out on its time: the thread wakes ahead of
            // it and watches the clock for the rest (never sending it early).
            const int64_t wakeNs = lastQueued ? nextNs - FinalByteLeadNs : nextNs;
            if (lastQueued && steadyNs() >= wakeNs) {
                while (steadyNs() < nextNs && !m_stop) {
                }
                continue;
            }
            waitNs = std::clamp<int64_t>(wakeNs - steadyNs(), 0, waitNs);
        }
        const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
        if (::ppoll(fds, 2, &timeout, nullptr) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, in, sizeof in);
            const int64_t readNs = Trace ? steadyNs() : 0;
            if (n > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                const std::size_t before = m_sim.Requests.size();
                for (ssize_t i = 0; i < n; ++i) {
                    // The bytes came at once through the terminal; on a cable each takes
                    // its line time.
                    lineFreeNs = std::max(lineFreeNs, steadyNs()) + m_sim.ByteNs();
                    m_sim.Receive(in[i], lineFreeNs);
                }
                if (Trace)
                    Trace->push_back({true, static_cast<int32_t>(n), readNs, lineFreeNs});
                if (m_sim.Requests.size() != before && AfterRequest)
                    AfterRequest(m_sim);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            pollfd idle{m_wake[0], POLLIN, 0};
            ::poll(&idle, 1, 10);
        }
    }
}

} // namespace corvex::sim
