// The HTML report of the largest site (64 panels of full loops, panel I/O and 500 entries of
// each cause-and-effect kind with full lists) with every entry ticked, written into a file,
// beside writing the same bytes with one buffered write: the writer should stay within about
// three times the plain write. Beside it, the report window's build and show of one panel of
// 800 points offscreen, which is mostly the browser's layout of the page.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/QrPrint.h"
#include "reports/ReportWriter.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

struct OpenSite {
    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    TReportSettings settings;
};

OpenSite& largestSite()
{
    static std::unique_ptr<OpenSite> site;
    if (!site) {
        site = std::make_unique<OpenSite>();
        SetEditionNames("Corvex");
        SetMemorySize(2);
        site->network.SetHost(&site->host);
        site->network.CreateConfiguration(site->dir.file("Site.vqr"), site->dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(site->network, 64, 500);
        site->settings.Now = [] { return CalendarTime{2026, 1, 1, 12, 0}; };
        for (const TReportEntry& entry : ReportEntries(site->network, -1, site->settings.Captions))
            site->settings.Keys.push_back(entry.Key);
    }
    return *site;
}

void BM_ReportWholeSite(benchmark::State& state)
{
    OpenSite& site = largestSite();
    const std::string path = site.dir.file("Print.htm");
    int64_t bytes = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        {
            FileReportSink sink(file);
            TReportWriter writer(site.network, sink, site.settings);
            writer.Write();
        }
        bytes = std::ftell(file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    OpenSite& site = largestSite();
    StringReportSink page;
    TReportWriter(site.network, page, site.settings).Write();
    const std::string path = site.dir.file("Plain.htm");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(page.Text.data(), 1, page.Text.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.Text.size()));
}

// One panel of 800 points: 200 units of four points over four loops.
void BM_WindowBuildAndShowOnePanel(benchmark::State& state)
{
    static std::unique_ptr<OpenSite> site;
    if (!site) {
        site = std::make_unique<OpenSite>();
        site->network.SetHost(&site->host);
        site->network.CreateConfiguration(site->dir.file("Site.vqr"), site->dir.file("Site.qsn"), "", false);
        std::vector<int32_t> loops;
        const int32_t panel = corvex::testing::AddPanel(site->network, "Main", "H", 4, 1, &loops);
        for (int32_t loop = 0; loop < 4; ++loop)
            for (int32_t address = 1; address <= 50; ++address)
                site->network.Nodes->AddDevice(panel, loops.at(static_cast<std::size_t>(loop)), 8, address, 1, "Unit");
    }
    TfrmPrint window;
    window.SetReportFolder(site->dir.path().string());
    for (auto _ : state) {
        window.PrepareNodeReport(site->network, site->network.Nodes->NumberOfAddress(1));
        window.CheckLastEntries(3);
        window.BuildReport();
        window.show();
        QApplication::processEvents();
        window.hide();
    }
}

} // namespace

BENCHMARK(BM_ReportWholeSite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowBuildAndShowOnePanel)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
