// Flush and reopen of a site of 64 panels whose devices fill the sub-device table.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "model/ProjectKind.h"
#include "model/ProjectSettings.h"
#include "model/DeviceView.h"
#include "model/NodeIdentityView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"
#include "support/TempDir.h"

#include <filesystem>

using namespace corvex;

namespace {

// kind and settings are declared before nodes, so they are constructed before nodes is initialized
// with them.
struct Site {
    corvex::testing::TempDir dir;
    // The largest memory size: the site fills its sub-device table.
    ProjectSettings settings = ProjectSettings::WithMemorySize(2);
    ProjectKind kind;
    TNetNode nodes{kind, settings};
    std::string path(const char* name) const { return dir.file(name); }
    // Reopens the seven tables under the same names that buildFullSite passed to CreateFiles, and
    // returns OpenFiles's result.
    bool open()
    {
        return nodes.OpenFiles(path("Node.vdb"), path("Loop.vdb"), path("Device.vdb"), path("SubDev.vdb"),
                               path("IOMod.vdb"), path("IOChan.vdb"), path("LIO.vdb"));
    }
};

// 64 panels of four loops, every address of every loop used by a sensor with its 17
// sub-addresses: exactly the capacity of the largest sub-device table.
void buildFullSite(Site& site)
{
    TNetNode& nodes = site.nodes;
    nodes.CreateFiles(site.path("Node.vdb"), site.path("Loop.vdb"), site.path("Device.vdb"), site.path("SubDev.vdb"),
                      site.path("IOMod.vdb"), site.path("IOChan.vdb"), site.path("LIO.vdb"));
    // With 64 panels this makes 64 × 4 × 127 = 32,512 devices; if AddNode or LoopOf yields
    // nothing, -1 is used as the record number.
    for (int panel = 0; panel < bench::SitePanels(64); ++panel) {
        const int32_t node = nodes.AddNode("Panel " + std::to_string(panel + 1), "H", false, false).value_or(-1);
        nodes.UpdateNode(node, [panel](RecordBuffer& b) {
            NodeIdentitySetters::SetNetworkAddress(b, static_cast<int16_t>(panel + 1));
            NodeIdentitySetters::SetLoopCountField(b, 4);
        });
        nodes.SetLoopCount(node, 0, "H");
        for (int32_t loopNumber = 0; loopNumber < 4; ++loopNumber) {
            const int32_t loop = nodes.Loops->LoopOf(node, loopNumber).value_or(-1);
            for (int32_t address = 1; address <= 127; ++address)
                nodes.AddDevice(node, loop, 11, address, 1, "Corridor");
        }
    }
}

// The site is built once, outside the timed loop; each iteration only flushes, closes and reopens
// the same files.
void BM_FlushAndReopen(benchmark::State& state)
{
    Site site;
    buildFullSite(site);
    const int64_t devices = site.nodes.Loops->Devices->RecordCount();
    const int64_t subDevices = site.nodes.Loops->Devices->SubDevices->RecordCount();
    int64_t bytes = 0;
    for (auto _ : state) {
        // Mark the tables changed so every pass writes them whole.
        TDevice& devices = *site.nodes.Loops->Devices;
        // Each record 0 is written back as its own copy, so the data is unchanged but the table
        // counts as modified.
        devices.Write(0, devices.RecordAt(0)->Copy());
        TSubDevice& points = *site.nodes.Loops->Devices->SubDevices;
        points.Write(0, points.at(0)->Copy());
        // The comma expression runs CloseAll only after a successful Flush; the open result then
        // decides the error.
        if (!site.nodes.Flush() || (site.nodes.CloseAll(), !site.open()))
            state.SkipWithError("flush or reopen failed");
        // The sizes of the two largest files from the last pass; SetBytesProcessed multiplies them
        // by the iteration count to give a bytes-per-second rate.
        bytes = static_cast<int64_t>(std::filesystem::file_size(site.path("Device.vdb")) +
                                     std::filesystem::file_size(site.path("SubDev.vdb")));
    }
    // kIsIterationInvariantRate multiplies the record count by the iterations and divides by the
    // time, reporting records per second.
    state.counters["records"] = benchmark::Counter(static_cast<double>(devices + subDevices),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["sub-devices"] = static_cast<double>(subDevices);
}

} // namespace

BENCHMARK(BM_FlushAndReopen)->Unit(benchmark::kMillisecond);
