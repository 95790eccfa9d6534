// Full check of an opened configuration, from a quarter of the largest site to the largest
// one: 64 panels whose sensors fill the sub-device table, and 500 actions, disablements,
// test modes, groups and areas whose lists are full. The time per record must stay about
// the same as the site grows (the complexity line reports the fit).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BenchSupport.h"
#include "model/ProjectSettings.h"
#include "model/Edition.h"
#include "model/ModelHost.h"
#include "model/OwnerIndex.h"
#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/VNetwork.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

struct OpenSite {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    corvex::testing::LargestSite built;
};

// Sites are built once per size: building the largest takes far longer than checking it.
OpenSite& siteOf(int32_t panels)
{
    static std::map<int32_t, std::unique_ptr<OpenSite>> sites;
    auto& site = sites[panels];
    if (!site) {
        site = std::make_unique<OpenSite>();
        site->network.UseSettings(ProjectSettings::WithMemorySize(2));
        site->network.SetHost(&site->host);
        site->network.CreateConfiguration(site->dir.file("Site.vqr"), site->dir.file("Site.qsn"), "", false);
        site->built = corvex::testing::BuildLargestSite(site->network, panels, 500 * panels / 64);
        // The first check makes the repairs a new site needs; the runs measure the check itself.
        site->network.ValidateAndRepair(false);
    }
    return *site;
}

void BM_FullValidation(benchmark::State& state)
{
    OpenSite& site = siteOf(static_cast<int32_t>(state.range(0)));
    int32_t result = 0;
    for (auto _ : state)
        result = site.network.ValidateAndRepair(false);
    if (result != 0)
        state.SkipWithError("the site did not pass its check");
    const int64_t records = site.built.devices + site.built.subDevices + 5 * site.built.entriesPerKind;
    state.SetComplexityN(records);
    state.counters["sub-devices"] = static_cast<double>(site.built.subDevices);
    state.counters["entries"] = static_cast<double>(5 * site.built.entriesPerKind);
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_FullValidation)->Arg(bench::SitePanels(16))->Arg(bench::SitePanels(32))->Arg(bench::SitePanels(64))->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
