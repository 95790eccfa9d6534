// Every walk over the whole site on sites of 16, 32 and 64 panels (four full loops each, and
// 500 × panels / 64 entries of each cause-and-effect kind): the navigator's rebuild, the full
// check, the report with every entry ticked, the network export in both versions, and a
// where-used search of a device on the last panel. Doubling the site should about double the
// time: the closing table prints the ratio between steps (target at most 2.3 from 32 to 64
// panels), and the export beside the time to write its bytes (target at most 20 times).
// The table's figures come from rounds that run the three sizes one after the other, so that a
// change in the machine's load between sizes weighs on every size alike; each figure is the
// median of its rounds.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/WhereUsed.h"
#include "model/ProjectSettings.h"
#include "model/DeviceView.h"
#include "model/Edition.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "reports/NetworkExport.h"
#include "reports/ReportWriter.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

struct OpenSite {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    TReportSettings settings;
    std::string lastDeviceKey;
};

const int32_t Sizes[] = {bench::SitePanels(16), bench::SitePanels(32), bench::SitePanels(64)};

// Sites are built once per size: building the largest takes far longer than walking it.
OpenSite& siteOf(int32_t panels)
{
    static std::map<int32_t, std::unique_ptr<OpenSite>> sites;
    auto& site = sites[panels];
    if (!site) {
        site = std::make_unique<OpenSite>();
        site->network.UseSettings(ProjectSettings::WithMemorySize(2));
        site->network.SetHost(&site->host);
        site->network.CreateConfiguration(site->dir.file("Site.vqr"), site->dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(site->network, panels, 500 * panels / 64);
        site->network.ValidateAndRepair(false);
        site->settings.Now = [] { return CalendarTime{2026, 1, 1, 12, 0}; };
        for (const TReportEntry& entry : ReportEntries(site->network, -1, site->settings.Captions))
            site->settings.Keys.push_back(entry.Key);
        TDevice& devices = *site->network.Nodes->Loops->Devices;
        site->lastDeviceKey = "D" + std::to_string(devices.RecordCount() - 1);
    }
    return *site;
}

const double MinSeconds = bench::Smallest() ? 0.05 : 0.5;
// Rounds of the three sizes per operation: at least MinRounds, more while RoundSeconds have not
// passed, at most MaxRounds. The report of every entry takes seconds a run: SlowRounds of it.
constexpr int MinRounds = 5;
constexpr int MaxRounds = 15;
constexpr int SlowRounds = 3;
constexpr double RoundSeconds = 3.0;

using Run = std::function<bool(OpenSite&)>;
struct Ran {
    Run run;
    std::vector<int32_t> sizes;
};
// The operations and sizes the benchmark filter let run, by name.
std::map<std::string, Ran> g_runs;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void timeRuns(benchmark::State& state, const char* name, const Run& run)
{
    const auto panels = static_cast<int32_t>(state.range(0));
    OpenSite& site = siteOf(panels);
    Ran& ran = g_runs[name];
    ran.run = run;
    if (std::find(ran.sizes.begin(), ran.sizes.end(), panels) == ran.sizes.end())
        ran.sizes.push_back(panels);
    bool ok = true;
    for (auto _ : state)
        ok = run(site) && ok;
    if (!ok)
        state.SkipWithError("the operation failed");
}

// Median milliseconds of one run by size, from interleaved rounds.
std::map<int32_t, double> roundsOf(const std::string& name, const Ran& ran)
{
    const int least = name == "report, every entry" ? SlowRounds : MinRounds;
    std::map<int32_t, std::vector<double>> runs;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < MaxRounds && (round < least || bench::MsSince(start) < RoundSeconds * 1000); ++round) {
        for (const int32_t panels : ran.sizes) {
            OpenSite& site = siteOf(panels);
            const auto begin = std::chrono::steady_clock::now();
            ran.run(site);
            runs[panels].push_back(bench::MsSince(begin));
        }
    }
    std::map<int32_t, double> ms;
    for (auto& [panels, values] : runs)
        ms[panels] = median(std::move(values));
    return ms;
}

void BM_NavigatorRebuild(benchmark::State& state)
{
    timeRuns(state, "navigator rebuild", [](OpenSite& site) {
        NavigatorTree tree;
        Navigator navigator(site.network, tree);
        navigator.RebuildNavigator();
        return tree.NodeCount() > 0;
    });
}

void BM_FullCheck(benchmark::State& state)
{
    timeRuns(state, "full check", [](OpenSite& site) { return site.network.ValidateAndRepair(false) == 0; });
}

void BM_ReportEveryEntry(benchmark::State& state)
{
    timeRuns(state, "report, every entry", [](OpenSite& site) {
        StringReportSink page;
        TReportWriter(site.network, page, site.settings).Write();
        return !page.Text.empty();
    });
}

bool exportAndCount(OpenSite& site, bool version1)
{
    const NetworkExportResult result = BuildNetworkExport(site.network, version1, false);
    return !result.Bytes.empty();
}

void BM_NetworkExportV1(benchmark::State& state)
{
    timeRuns(state, "network export v1", [](OpenSite& site) { return exportAndCount(site, true); });
}

void BM_NetworkExportV2(benchmark::State& state)
{
    timeRuns(state, "network export v2", [](OpenSite& site) { return exportAndCount(site, false); });
}

// The export's own bytes written to a file with one buffered write: the floor for the export.
double msToWrite(const std::string& bytes, const std::string& path)
{
    constexpr int Runs = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < Runs; ++run) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return -1;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        std::fclose(file);
        if (!written)
            return -1;
    }
    return bench::MsSince(start) / Runs;
}

// Every live device read with each of its point records, in table order, doing nothing with
// them: the memory the export walks, without its work. When this grows as fast as the export
// from 32 to 64 panels, the growth comes from the tables outgrowing a cache, not from the export.
void BM_PlainWalkOfThePoints(benchmark::State& state)
{
    timeRuns(state, "plain walk of the points", [](OpenSite& site) {
        TDevice& devices = *site.network.Nodes->Loops->Devices;
        TSubDevice& points = *devices.SubDevices;
        int64_t zones = 0;
        for (int32_t device = 0; device < devices.RecordCount(); ++device) {
            const std::optional<DeviceRef> d = devices.at(device);
            if (!d)
                continue;
            const int32_t first = d->GetFirstSubDevice();
            const int32_t owned = points.OwnedRecordCount(first, device);
            for (int32_t k = 0; k < owned; ++k)
                if (const std::optional<SubDeviceRef> point = points.at(first + k))
                    zones += point->GetZone();
        }
        benchmark::DoNotOptimize(zones);
        return true;
    });
}

void BM_WhereUsedOfADevice(benchmark::State& state)
{
    timeRuns(state, "where-used of a device", [](OpenSite& site) {
        SearchWhereUsed(site.network, site.lastDeviceKey);
        return true;
    });
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int32_t panels : Sizes)
        b->Arg(panels);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(MinSeconds);
}

// One run of each size for the slowest: its rounds come after.
void slowSizes(benchmark::internal::Benchmark* b)
{
    for (int32_t panels : Sizes)
        b->Arg(panels);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

} // namespace

BENCHMARK(BM_NavigatorRebuild)->Apply(sizes);
BENCHMARK(BM_FullCheck)->Apply(sizes);
BENCHMARK(BM_ReportEveryEntry)->Apply(slowSizes);
BENCHMARK(BM_NetworkExportV1)->Apply(sizes);
BENCHMARK(BM_NetworkExportV2)->Apply(sizes);
BENCHMARK(BM_WhereUsedOfADevice)->Apply(sizes);
BENCHMARK(BM_PlainWalkOfThePoints)->Apply(sizes);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::map<std::string, std::map<int32_t, double>> medians;
    for (const auto& [name, ran] : g_runs)
        medians[name] = roundsOf(name, ran);
    std::printf("\n%-24s %10s %10s %10s %8s %8s\n", "whole-site operation", "16 (ms)", "32 (ms)", "64 (ms)", "32/16",
                "64/32");
    bool scaled = true;
    for (const auto& [name, ms] : medians) {
        if (ms.size() != 3)
            continue;
        const double step1 = ms.at(Sizes[1]) / ms.at(Sizes[0]);
        const double step2 = ms.at(Sizes[2]) / ms.at(Sizes[1]);
        scaled = scaled && step2 <= 2.3;
        std::printf("%-24s %10.2f %10.2f %10.2f %8.2f %8.2f\n", name.c_str(), ms.at(Sizes[0]), ms.at(Sizes[1]), ms.at(Sizes[2]), step1, step2);
    }
    std::printf("every operation within 2.3x from 32 to 64 panels: %s\n", scaled ? "yes" : "NO");
    for (const bool version1 : {true, false}) {
        const char* name = version1 ? "network export v1" : "network export v2";
        if (medians.count(name) == 0 || medians.at(name).count(Sizes[2]) == 0)
            continue;
        OpenSite& largest = siteOf(Sizes[2]);
        const std::string bytes = BuildNetworkExport(largest.network, version1, false).Bytes;
        const double write = msToWrite(bytes, largest.dir.file("Plain.txt"));
        const double ms = medians.at(name).at(Sizes[2]);
        std::printf("%s of 64 panels: %.1f ms for %.2f MB, %.1fx writing its bytes (%.2f ms; target 20x)\n", name, ms,
                    static_cast<double>(bytes.size()) / 1e6, ms / write, write);
    }
    return 0;
}
