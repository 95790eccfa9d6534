// Delete All Devices on Loop on the largest kind of site, beside the full check of the same
// site. The cleared loop holds 254 devices (127 sensors with their base sounders) and every one
// of the 500 actions, disablements and test modes names some of its points, so the command
// must find and remove references across all entries; it should cost no more than the full
// check (one pass over the entries, not a search per point). The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "model/ProjectSettings.h"
#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/Edition.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

const int32_t Panels = bench::SitePanels(60);
const int32_t EntriesPerKind = bench::SiteEntries(500);
constexpr int32_t SlotsPerEntry = 40; // points of the cleared loop each entry names

struct Site {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::unique_ptr<TLoopRules> rules;
    int32_t panel = 0;
    int32_t loop = 0;
};

Site& site()
{
    static std::unique_ptr<Site> built;
    if (!built) {
        built = std::make_unique<Site>();
        built->network.UseSettings(ProjectSettings::WithMemorySize(2));
        built->network.SetHost(&built->host);
        built->network.CreateConfiguration(built->dir.file("Site.vqr"), built->dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(built->network, Panels, EntriesPerKind);
        built->network.ValidateAndRepair(false);
        built->rules = std::make_unique<TLoopRules>(*built->network.Nodes, built->host);
        std::vector<int32_t> loops;
        built->panel = corvex::testing::AddPanel(built->network, "Cleared", "H", 1, Panels + 1, &loops);
        built->loop = loops.at(0);
    }
    return *built;
}

// 127 sensors with base sounders on the loop, and SlotsPerEntry of their points in the first
// loop-point slots of every action, disablement and test mode (their counts stay, so no entry
// loses its last item).
void fillLoop(Site& s)
{
    TNetNode& nodes = *s.network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    std::vector<int64_t> points;
    for (int32_t address = 1; address <= 127; ++address) {
        nodes.AddDevice(s.panel, s.loop, 11, address, 1, "Room");
        const int32_t host = devices.RecordCount() - 1;
        nodes.AddDevice(s.panel, s.loop, 7, address + 127, 1, "Sounder");
        corvex::testing::LinkBaseSounder(s.network, host, devices.RecordCount() - 1);
        points.push_back(corvex::testing::PointOf(s.network, host, 0));
    }
    auto name = [&](auto& table, const CEListField& list) {
        for (const int32_t n : table.LiveEntries()) {
            auto entry = table.at(n);
            if (!entry)
                continue;
            RecordBuffer bytes = entry->Bytes();
            const int32_t start = n % 64;
            std::vector<int64_t> values(points.begin() + start, points.begin() + start + SlotsPerEntry);
            corvex::testing::SetListValues(bytes, list, values);
            entry->SetBytes(bytes);
            table.Write(n, *entry);
        }
    };
    name(*s.network.Actions, ActionField::InLoopPoints);
    name(*s.network.Disablements, DisableField::InLoopPoints);
    name(*s.network.Tests, TestField::InLoopPoints);
}

void BM_ClearLoop(benchmark::State& state)
{
    Site& s = site();
    for (auto _ : state) {
        state.PauseTiming();
        fillLoop(s);
        state.ResumeTiming();
        if (!ClearLoop(s.network, *s.rules, s.host, s.loop))
            state.SkipWithError("the loop was not cleared");
    }
    state.counters["devices"] = 254;
    state.counters["entries"] = 3 * EntriesPerKind;
}

void BM_FullValidation(benchmark::State& state)
{
    Site& s = site();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.network.ValidateAndRepair(false));
}

// Prints the runs as usual and, at the end, the clear's time over the check's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto clear = m_times.find("BM_ClearLoop/iterations:3");
        const auto check = m_times.find("BM_FullValidation/iterations:3");
        if (clear != m_times.end() && check != m_times.end() && check->second > 0)
            std::printf("Clear Loop / full check: %.2f (target 1 or less)\n", clear->second / check->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(BM_ClearLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullValidation)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
