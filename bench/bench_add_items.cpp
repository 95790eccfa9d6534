// One New Device run of 240 devices on a U loop of a large site, beside rebuilding the
// navigator of the same site. The add must cost no more than the rebuild.

#include <benchmark/benchmark.h>

#include "app/items/AddItems.h"
#include "app/navigator/Navigator.h"
#include "model/ProjectSettings.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <cstdio>

using namespace corvex;

namespace {

class RunDialog : public DeviceDialogOps {
public:
    void SetAddMode(bool) override {}
    void SetProtocol(char) override {}
    void SetAddressList(const std::vector<std::string>&) override {}
    void SetLocationList(const std::vector<std::string>&) override {}
    void SetQuantityList(const std::vector<std::string>&) override {}
    bool Execute() override { return !m_shown++; }
    int32_t GetSelectedDeviceType() override { return 83; }
    int32_t GetAddress() override { return 1; }
    int32_t GetQuantity() override { return 240; }
    int32_t GetZone() override { return 1; }
    std::string GetLocationText() override { return "Corridor"; }
    void reset() { m_shown = 0; }

private:
    int m_shown = 0;
};

class NoHosts : public HostDialogOps {
public:
    void ClearCandidates() override {}
    void AddCandidate(int32_t, int32_t, int32_t, const std::string&, int32_t, const std::string&, int32_t) override {}
    bool Execute() override { return false; }
    std::vector<int32_t> GetCheckedHosts() override { return {}; }
};

// 60 U panels of four loops with 120 devices each (the sub-device table nearly full at the
// largest memory size), and one U panel whose loop is empty.
struct LargeSite {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    NavigatorTree tree;
    Navigator navigator{network, tree};
    int32_t panel = -1;
    int32_t loop = -1;

    LargeSite()
    {
        network.UseSettings(ProjectSettings::WithMemorySize(2));
        network.SetHost(&host);
        network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsv", "", false);
        TNetNode& nodes = *network.Nodes;
        for (int16_t n = 1; n <= 60; ++n) {
            std::vector<int32_t> loops;
            const int32_t node = corvex::testing::AddPanel(network, "Panel", "U", 4, n, &loops);
            for (const int32_t l : loops)
                for (int32_t address = 1; address <= 120; ++address)
                    nodes.AddDevice(node, l, 83, address, 1, "Corridor");
        }
        std::vector<int32_t> loops;
        panel = corvex::testing::AddPanel(network, "Target", "U", 1, 61, &loops);
        loop = loops.at(0);
    }
};

LargeSite& site()
{
    static LargeSite built;
    return built;
}

void BM_RebuildNavigator(benchmark::State& state)
{
    LargeSite& s = site();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.navigator.RebuildNavigator());
    state.counters["nodes"] = static_cast<double>(s.tree.NodeCount());
}

void BM_NewDevice240(benchmark::State& state)
{
    LargeSite& s = site();
    s.navigator.RebuildNavigator();
    ItemAdder adder(s.network, s.navigator, s.host);
    RunDialog dialog;
    NoHosts hosts;
    TNetNode& nodes = *s.network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    for (auto _ : state) {
        dialog.reset();
        adder.NewDevice(s.loop, s.tree.FindByKey("C" + std::to_string(s.loop)), dialog, hosts);
        state.PauseTiming();
        const std::vector<int32_t> added = devices.onLoop(s.loop);
        if (added.size() != 240) {
            state.SkipWithError("the run did not add 240 devices");
            break;
        }
        for (const int32_t device : added)
            nodes.DeleteDevice(s.panel, s.loop, device);
        s.navigator.RebuildNavigator();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_RebuildNavigator)->Unit(benchmark::kMillisecond);
// A deleted device's records stay in the tables, so every run
// takes 240 devices' records for good: the nearly full site has room for 15 runs.
BENCHMARK(BM_NewDevice240)->Unit(benchmark::kMillisecond)->Iterations(10);
