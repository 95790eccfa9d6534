// The action wizard's opening (FillLists and LoadAction, offscreen) beside a bare walk of the
// same panels, loops, devices and points; and the summary's used/not-used refresh beside one
// read of the entry files. On the largest site: 64 panels whose sensors fill the sub-device
// table, and 500 actions, disablements, test modes, groups and areas with full lists.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/QrCEAction.h"
#include "model/ProjectSettings.h"
#include "model/ActionFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SiteWalk.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

// The network is handed a pointer to host and files inside dir; members are destroyed in reverse
// order, so the network goes first, then the host, then the folder.
struct OpenSite {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

// Built on the first call and kept for the rest of the process, so all four benchmarks share one
// site and its build cost falls outside every timed loop.
OpenSite& largestSite()
{
    static std::unique_ptr<OpenSite> site;
    if (!site) {
        site = std::make_unique<OpenSite>();
        site->network.UseSettings(ProjectSettings::WithMemorySize(2));
        site->network.SetHost(&site->host);
        site->network.CreateConfiguration(site->dir.file("Site.vqr"), site->dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(site->network, bench::SitePanels(64), bench::SiteEntries(500));
    }
    return *site;
}

// Filled by the benchmarks for the ratios printed in main; a value stays 0 when its benchmark is
// filtered out, and main then skips that pair.
double g_wizardMs = 0;
double g_walkMs = 0;
double g_refreshMs = 0;
double g_readMs = 0;

// Averages the wall time of the whole loop over its iterations, apart from the library's own
// timing; the max with 1 avoids a division by zero. Example: 1200 ms over 3 iterations gives 400
// ms.
double msPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ms / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_WizardFillAndLoad(benchmark::State& state)
{
    OpenSite& site = largestSite();
    // One wizard is reused, so each FillLists refills the same lists, and the counters read after
    // the loop describe the last iteration.
    TfrmCEActionWiz wizard;
    int32_t ticked = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        wizard.FillLists(site.network, true);
        wizard.LoadAction(0);
        // Taken inside the loop so the ticked count is the one left by the last LoadAction.
        ticked = wizard.lsvLoopInputs->TickedCount();
    }
    g_wizardMs = msPerIteration(start, state);
    state.counters["rows"] = static_cast<double>(wizard.lsvLoopInputs->RowCount());
    state.counters["ticked"] = static_cast<double>(ticked);
}

void BM_BareWalkOfThePoints(benchmark::State& state)
{
    OpenSite& site = largestSite();
    TNetNode& nodes = *site.network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    int64_t points = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        points = 0;
        // Both lookup tables are rebuilt on every iteration, so their cost is part of the measured
        // walk; they are indexed by record number, hence the record counts as sizes.
        const auto loopsByPanel = LiveLoopsByPanel(loops, nodes.RecordCount());
        const auto devicesByLoop = LiveDevicesByLoop(devices, loops.RecordCount());
        for (int32_t panel : LivePanelRecords(nodes))
            for (int32_t loop : loopsByPanel[static_cast<std::size_t>(panel)])
                for (int32_t device : devicesByLoop[static_cast<std::size_t>(loop)]) {
                    const std::optional<DeviceRef> d = devices.at(device);
                    // An empty optional means the record is not a live device, and it is skipped.
                    if (!d)
                        continue;
                    // The point count comes from the device's catalog template, and a point is
                    // counted only when a sub-device record is found for it (a non-negative
                    // result).
                    const int32_t count = GetDeviceTemplate(d->GetCatalogType()).Points;
                    for (int32_t point = 0; point < count; ++point)
                        if (SubAddressRecord(subDevices, device, d->GetFirstSubDevice(), point) >= 0)
                            ++points;
                }
        // Keeps the count from being optimised away, since nothing else in the loop uses it.
        benchmark::DoNotOptimize(points);
    }
    g_walkMs = msPerIteration(start, state);
    state.counters["points"] = static_cast<double>(points);
}

void BM_UsageRefresh(benchmark::State& state)
{
    OpenSite& site = largestSite();
    std::size_t items = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Created fresh each pass, so items is the size of one scan rather than a running total.
        std::vector<CEItemUse> found;
        ScanItemUses(site.network, CountAllItemUses(site.network), {}, found);
        items = found.size();
    }
    g_refreshMs = msPerIteration(start, state);
    state.counters["items"] = static_cast<double>(items);
}

template <class Table>
int64_t readAll(Table& table)
{
    int64_t checksum = 0;
    // Summing name lengths makes every live entry be read and used, so the reads cannot be
    // dropped.
    for (const int32_t n : table.LiveEntries())
        if (const auto entry = table.at(n))
            checksum += entry->GetName().size();
    return checksum;
}

void BM_OneReadOfTheEntryFiles(benchmark::State& state)
{
    OpenSite& site = largestSite();
    TNetwork& network = site.network;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int64_t checksum = readAll(*network.Actions) + readAll(*network.Disablements) + readAll(*network.Tests) +
                           readAll(*network.Groups);
        // Mode changes are read by header, adding one for each header that is present.
        for (const int32_t n : network.ModeChanges->LiveHeaders())
            checksum += network.ModeChanges->HeaderAt(n) ? 1 : 0;
        benchmark::DoNotOptimize(checksum);
    }
    g_readMs = msPerIteration(start, state);
}

} // namespace

// Real time is reported, matching the steady_clock figures kept for the ratios.
BENCHMARK(BM_WizardFillAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareWalkOfThePoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UsageRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneReadOfTheEntryFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The last argument 0 keeps any platform already set in the environment; the QApplication must
    // exist before the wizard's widgets are created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each ratio is printed only when both of its benchmarks ran and recorded a time.
    if (g_wizardMs > 0 && g_walkMs > 0)
        std::printf("wizard fill and load %.1f ms, bare walk %.1f ms, ratio %.2f\n", g_wizardMs, g_walkMs,
                    g_wizardMs / g_walkMs);
    if (g_refreshMs > 0 && g_readMs > 0)
        std::printf("used/not-used refresh %.1f ms, one read of the entry files %.1f ms, ratio %.2f\n", g_refreshMs,
                    g_readMs, g_refreshMs / g_readMs);
    return 0;
}
