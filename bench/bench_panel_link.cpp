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

#include "BenchSendSite.h"
#include "BenchSupport.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "model/ProjectSettings.h"
#include "model/CERecordTable.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/PtyTransport.h"

using namespace corvex;

namespace {

const int32_t Baud = bench::PacedBaud(19200);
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
            std::vector<uint8_t> payload;
            payload.reserve(3 + record.size());
            payload.push_back(Loop);
            payload.push_back(static_cast<uint8_t>(address));
            payload.push_back(static_cast<uint8_t>(sub));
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

// The whole read-back of the fixture site's largest panel (its lists filled to the last
// slot), sent to the simulated panel first and then read into an empty project. The prescribed
// 4 ms settle after each cause-and-effect record counts as wire time.
void BM_FullReadBackInProcess(benchmark::State& state)
{
    for (auto _ : state) {
        VirtualClock clock;
        sim::SimNetwork network;
        sim::SimPanel panel = corvex::testing::SampleSimPanel(Panel, "5.0");
        panel.Loops.clear();
        network.Panels = {panel};
        network.CableAddress = Panel;
        sim::PanelSim panels(network, Baud);
        sim::PipePort pipe(panels, clock);
        CountingPort port(pipe);
        port.open();
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        corvex::testing::OpenSmallSite sent;
        corvex::testing::PrepareSmallSiteForSending(sent.network, sent.site);
        commands.Network = &sent.network;
        DownloadProgress progress;
        PanelDownload(commands, progress).DownloadNode(Panel);

        corvex::testing::ReadBackProject read(false);
        commands.Network = &read.network;
        PanelUpload upload(commands);
        const int64_t start = clock.nowMs();
        const int64_t bytesBefore = port.Bytes();
        const int32_t recordsBefore = panels.CountRequests(PanelCommand::CauseEffectRecord);
        const bool done = upload.UploadNode(Panel);
        const double elapsed = static_cast<double>(clock.nowMs() - start) / 1000.0;
        const int32_t records = panels.CountRequests(PanelCommand::CauseEffectRecord) - recordsBefore;
        const double settle = records * CauseEffectSettleMs / 1000.0;
        const int64_t bytes = port.Bytes() - bytesBefore;
        const double bound = static_cast<double>(bytes) * 10.0 / Baud + settle;
        state.SetIterationTime(elapsed);
        state.counters["elapsed_s"] = elapsed;
        state.counters["wire_bound_s"] = bound;
        state.counters["ratio"] = elapsed / bound;
        std::printf("full read-back (virtual clock): %s, elapsed %.3f s, wire bound %.3f s (%lld bytes, %d records), "
                    "ratio %.3f, %zu lines\n",
                    done ? "read" : "stopped", elapsed, bound, static_cast<long long>(bytes), records, elapsed / bound,
                    commands.ErrorList->size());
    }
}
BENCHMARK(BM_FullReadBackInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The whole configuration of the largest panel the tables hold (four loops of 127 sensors)
// with five records of each cause-and-effect kind full of its points, sent to the simulated
// panel. The wire bound adds the prescribed pauses (300 ms before each attempt of a point
// under a base sounder).
void BM_FullSendInProcess(benchmark::State& state)
{
    for (auto _ : state) {
        corvex::testing::TempDir dir;
        SilentModelHost host;
        TNetwork network;
        network.UseSettings(ProjectSettings::WithMemorySize(2));
        network.SetHost(&host);
        network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(network, 1, 5);
        bench::GiveEntriesTheirSettings(network);

        VirtualClock clock;
        sim::SimNetwork simNetwork;
        simNetwork.Panels.push_back(corvex::testing::SampleSimPanel(Panel, "5.0"));
        simNetwork.Panels[0].Loops.clear();
        sim::PanelSim panels(simNetwork, Baud);
        sim::PipePort pipe(panels, clock);
        CountingPort port(pipe);
        port.open();
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        commands.Network = &network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        DownloadProgress progress;
        PanelDownload download(commands, progress);
        download.DownloadNode(Panel);

        int64_t pausedMs = 0;
        for (const sim::SimRequest& r : panels.Requests)
            if (r.Command == PanelCommand::SetLoopDevice && r.Data.size() > 3 && r.Data[3] == 3)
                pausedMs += PointPauseMs;
        const double elapsed = static_cast<double>(clock.nowMs()) / 1000.0;
        const double bound = static_cast<double>(port.Bytes()) * 10.0 / Baud + static_cast<double>(pausedMs) / 1000.0;
        state.SetIterationTime(elapsed);
        state.counters["elapsed_s"] = elapsed;
        state.counters["wire_bound_s"] = bound;
        state.counters["ratio"] = elapsed / bound;
        state.counters["frames"] = static_cast<double>(panels.Requests.size());
        std::printf("full send in process: elapsed %.3f s, wire bound %.3f s (%lld bytes, %lld ms of pauses), "
                    "ratio %.3f, %zu frames, %zu lines\n",
                    elapsed, bound, static_cast<long long>(port.Bytes()), static_cast<long long>(pausedMs),
                    elapsed / bound, panels.Requests.size(), commands.ErrorList->size());
        ResetEditionBlock();
    }
}

BENCHMARK(BM_FullSendInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
