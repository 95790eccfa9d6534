#pragma once
// Where a paced exchange spends its time beyond its wire time. The program's side is seen at
// its port (each request written, each reply byte read), the simulator's on its pseudo-
// terminal thread (each request read, each batch of reply bytes written, with the line time
// the simulator gave it), all on the steady clock. Per exchange:
//
//   request written --(1)--> read by the simulator; its line time passes (the request's
//   bytes, then the reply's: the wire time) --(2)--> the reply's last byte written by the
//   simulator --(3)--> read by the program --(4)--> the next request written.
//
// (1) and (3) are the pseudo-terminal and a thread waking on it, (2) the simulator's pacer
// being late, (4) the program's own turn. Off unless asked for: nothing is recorded.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "platform/SerialPort.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PtyTransport.h"

namespace corvex::bench {

inline int64_t SteadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Notes when each write and read happened.
class TracedPort final : public ForwardingPort {
public:
    struct Event {
        bool Write = false;
        int32_t Bytes = 0;
        int64_t AtNs = 0;
        // When the write returned.
        int64_t DoneNs = 0;
    };

    explicit TracedPort(SerialPort& inner) : ForwardingPort(inner) {}
    int64_t read(uint8_t* data, int64_t max) override
    {
        const int64_t n = m_inner.read(data, max);
        if (On && n > 0)
            Events.push_back({false, static_cast<int32_t>(n), SteadyNs(), 0});
        return n;
    }
    bool write(const uint8_t* data, int64_t count) override
    {
        const int64_t atNs = On ? SteadyNs() : 0;
        const bool written = m_inner.write(data, count);
        if (On)
            Events.push_back({true, static_cast<int32_t>(count), atNs, SteadyNs()});
        return written;
    }

    bool On = false;
    std::vector<Event> Events;
};

// The four gaps of every exchange that was answered, summed and spread, beside the run's
// wire time and its elapsed time.
inline void PrintExchangeGaps(const std::vector<TracedPort::Event>& program, const std::vector<sim::PtyTraceEvent>& sim,
                              int64_t byteNs, int64_t startNs, int64_t endNs)
{
    struct Gap {
        const char* name;
        std::vector<int64_t> ns;
    };
    Gap gaps[] = {{"    the program's write call", {}},
                  {"(1) request written -> read by the simulator", {}},
                  {"(2) reply's last byte due -> written by the simulator", {}},
                  {"(3) reply's last byte written -> read by the program", {}},
                  {"(4) reply read -> next request written (the program's turn)", {}},
                  {"    reply's first byte written -> read by the program", {}},
                  {"    exchange beyond its wire time, (1)..(4)", {}}};
    std::vector<std::size_t> writes;
    for (std::size_t i = 0; i < program.size(); ++i)
        if (program[i].Write)
            writes.push_back(i);
    int64_t wireNs = 0, lineNs = 0, unanswered = 0, modelOff = 0;
    std::size_t s = 0;
    for (std::size_t w = 0; w + 1 < writes.size(); ++w) {
        const TracedPort::Event& written = program[writes[w]];
        const int64_t nextWriteNs = program[writes[w + 1]].AtNs;
        while (s < sim.size() && (!sim[s].Request || sim[s].AtNs < written.AtNs))
            ++s;
        if (s >= sim.size())
            break;
        const sim::PtyTraceEvent& request = sim[s];
        std::size_t r = s + 1;
        const sim::PtyTraceEvent* first = nullptr;
        const sim::PtyTraceEvent* last = nullptr;
        int32_t replyBytes = 0;
        for (; r < sim.size() && !sim[r].Request; ++r) {
            if (!first)
                first = &sim[r];
            last = &sim[r];
            replyBytes += sim[r].Bytes;
        }
        int64_t firstReadNs = -1, lastReadNs = -1;
        for (std::size_t p = writes[w] + 1; p < writes[w + 1]; ++p) {
            if (firstReadNs < 0)
                firstReadNs = program[p].AtNs;
            lastReadNs = program[p].AtNs;
        }
        if (!last || lastReadNs < 0 || last->AtNs > nextWriteNs) {
            ++unanswered;
            continue;
        }
        const int64_t wire = static_cast<int64_t>(written.Bytes + replyBytes) * byteNs;
        wireNs += wire;
        // The line time the simulator gave the exchange, from the request's read to the
        // reply's last byte: the request's bytes and the reply's, nothing more.
        const int64_t line = last->LineNs - request.AtNs;
        lineNs += line;
        if (std::llabs(line - wire) > byteNs)
            ++modelOff;
        gaps[0].ns.push_back(written.DoneNs - written.AtNs);
        gaps[1].ns.push_back(request.AtNs - written.AtNs);
        gaps[2].ns.push_back(last->AtNs - last->LineNs);
        gaps[3].ns.push_back(lastReadNs - last->AtNs);
        gaps[4].ns.push_back(nextWriteNs - lastReadNs);
        gaps[5].ns.push_back(firstReadNs - first->AtNs);
        gaps[6].ns.push_back(nextWriteNs - written.AtNs - line);
    }
    const std::size_t exchanges = gaps[1].ns.size();
    const double elapsedS = static_cast<double>(endNs - startNs) / 1e9;
    if (!writes.empty())
        std::printf("  %.3f s before the first request, %.3f s after the last one\n",
                    static_cast<double>(program[writes.front()].AtNs - startNs) / 1e9,
                    static_cast<double>(endNs - program[writes.back()].AtNs) / 1e9);
    std::printf("  %zu answered exchanges (%lld not), wire time %.2f s, line time the simulator gave them %.2f s "
                "(%lld off the wire time by more than a byte), elapsed %.2f s\n",
                exchanges, static_cast<long long>(unanswered), wireNs / 1e9, lineNs / 1e9,
                static_cast<long long>(modelOff), elapsedS);
    std::printf("  %-62s %9s %8s %8s %8s %8s\n", "per exchange, microseconds", "total s", "mean", "median", "p90",
                "p99");
    for (Gap& gap : gaps) {
        if (gap.ns.empty())
            continue;
        int64_t total = 0;
        for (int64_t v : gap.ns)
            total += v;
        std::sort(gap.ns.begin(), gap.ns.end());
        auto at = [&](double q) { return gap.ns[static_cast<std::size_t>(q * static_cast<double>(gap.ns.size() - 1))] / 1e3; };
        std::printf("  %-62s %9.3f %8.1f %8.1f %8.1f %8.1f\n", gap.name, total / 1e9,
                    total / 1e3 / static_cast<double>(gap.ns.size()), at(0.5), at(0.9), at(0.99));
    }
    std::fflush(stdout);
}

// The same requests again, from a client that does nothing but write each one and read its
// reply straight off the slave side (no window, no link): what the pseudo-terminal and the
// simulator take beyond the wire time by themselves. The events it sees are answered in the
// form the traced port keeps. False when the device cannot be opened.
inline bool ReplayWithoutProgram(const std::string& slavePath, const std::vector<sim::SimRequest>& requests,
                                 std::vector<TracedPort::Event>& events, int64_t& startNs, int64_t& endNs)
{
    const int fd = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    termios raw{};
    ::tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    ::tcflush(fd, TCIOFLUSH);
    // A request the panels did not answer is given up after this long.
    constexpr int SilenceMs = 200;
    startNs = SteadyNs();
    uint8_t in[512];
    for (const sim::SimRequest& request : requests) {
        const sim::Bytes frame =
            sim::EncodeReplyFrame(request.Sequence, sim::SimReply{request.Address, request.Command, request.Data});
        const int64_t writeNs = SteadyNs();
        if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            break;
        events.push_back({true, static_cast<int32_t>(frame.size()), writeNs, SteadyNs()});
        // The reply is whole after its start and five unescaped bytes more than its length.
        int32_t plain = -1, needed = 5;
        bool escape = false;
        while (plain < needed) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, SilenceMs) <= 0)
                break;
            const ssize_t n = ::read(fd, in, sizeof in);
            if (n <= 0)
                break;
            events.push_back({false, static_cast<int32_t>(n), SteadyNs(), 0});
            for (ssize_t i = 0; i < n && plain < needed; ++i) {
                if (in[i] == 0xDB) {
                    plain = 0;
                    escape = false;
                } else if (plain >= 0 && !escape && in[i] == 0xBD) {
                    escape = true;
                } else if (plain >= 0) {
                    const uint8_t value = !escape ? in[i] : in[i] == 0x00 ? 0xBD : 0xDB;
                    escape = false;
                    if (plain == 3)
                        needed = 5 + value;
                    ++plain;
                }
            }
        }
    }
    events.push_back({true, 0, SteadyNs(), SteadyNs()});
    endNs = SteadyNs();
    ::close(fd);
    return true;
}

} // namespace corvex::bench
