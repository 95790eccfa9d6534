// One loop read from a panel and written back through the command layer, against the
// simulated panel at 19200 baud: the device-type blocks, every point of every address, then
// a 94-character point record sent back for each point. Over a pseudo-terminal on the real
// clock and in process on a virtual clock. Reports the elapsed time, the wire bound (every
// byte both ways at 10 bit times; this run has no prescribed pauses) and their ratio, which
// should stay at or below 1.05: a wait that idles in fixed steps instead of waking when
// bytes arrive shows here.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

#include "BenchSupport.h"
#include "comms/PanelCommands.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/PtyTransport.h"

using namespace corvex;

namespace {

constexpr int32_t Baud = 19200;
constexpr int32_t Panel = 1;
constexpr int32_t Loop = 1;
constexpr int32_t PointsPerDevice = 1;

using bench::CountingPort;

sim::SimNetwork benchNetwork()
{
    sim::SimNetwork network = corvex::testing::SampleSimNetwork();
    network.Find(Panel)->Loops[Loop] = corvex::testing::FullSimLoop(PointsPerDevice);
    return network;
}

// Reads the loop and sends its points back; answers the points that made the round trip.
int32_t readAndWriteLoop(PanelCommands& commands)
{
    int32_t points = 0;
    for (int32_t address = 1; address <= sim::LoopAddresses; ++address) {
        if (commands.GetLoopDeviceType(Panel, Loop, address) < 0)
            continue;
        for (int32_t sub = 0; sub < PointsPerDevice; ++sub) {
            const std::string record = commands.GetSubAddress(Panel, Loop, address, sub);
            std::vector<uint8_t> payload = {Loop, static_cast<uint8_t>(address), static_cast<uint8_t>(sub)};
            payload.insert(payload.end(), record.begin(), record.end());
            if (record.size() == 94 &&
                commands.Repeat(4, Panel, PanelCommand::SetLoopDevice, payload, ReplyTimeoutMs, ReplyCode::Done))
                ++points;
        }
    }
    return points;
}

void report(benchmark::State& state, const char* transport, double elapsedS, int64_t bytes, int32_t points)
{
    const double bound = static_cast<double>(bytes) * 10.0 / Baud;
    state.counters["elapsed_s"] = elapsedS;
    state.counters["wire_bound_s"] = bound;
    state.counters["ratio"] = elapsedS / bound;
    state.counters["points"] = points;
    std::printf("%s: elapsed %.3f s, wire bound %.3f s (%lld bytes), ratio %.3f, %d points\n", transport, elapsedS,
                bound, static_cast<long long>(bytes), elapsedS / bound, points);
}

void BM_LoopRoundTripInProcess(benchmark::State& state)
{
    for (auto _ : state) {
        VirtualClock clock;
        sim::PanelSim panels(benchNetwork(), Baud);
        sim::PipePort pipe(panels, clock);
        CountingPort port(pipe);
        port.open();
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        const int32_t points = readAndWriteLoop(commands);
        const double elapsed = static_cast<double>(clock.nowMs()) / 1000.0;
        state.SetIterationTime(elapsed);
        report(state, "in process (virtual clock)", elapsed, port.Bytes(), points);
    }
}
BENCHMARK(BM_LoopRoundTripInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LoopRoundTripOverPseudoTerminal(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_panel_link";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    for (auto _ : state) {
        sim::PanelSim panels(benchNetwork(), Baud);
        sim::PtyTransport transport(panels);
        if (!transport.Start()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        QtSerialPort serial(transport.SlavePath());
        CountingPort port(serial);
        if (!port.open()) {
            state.SkipWithError("cannot open the pseudo-terminal");
            return;
        }
        SteadyClock clock;
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        const int64_t start = clock.nowMs();
        const int32_t points = readAndWriteLoop(commands);
        const double elapsed = static_cast<double>(clock.nowMs() - start) / 1000.0;
        state.SetIterationTime(elapsed);
        port.close();
        transport.Stop();
        report(state, "pseudo-terminal (real clock)", elapsed, port.Bytes(), points);
    }
}
BENCHMARK(BM_LoopRoundTripOverPseudoTerminal)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
