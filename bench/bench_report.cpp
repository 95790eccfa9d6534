// The HTML report of the largest site (64 panels of full loops, panel I/O and 500 entries of
// each cause-and-effect kind with full lists) with every entry ticked, written into a file,
// beside writing the same bytes with one buffered write: the writer should stay within about
// three times the plain write. Beside it, the report window's build and show of one panel of
// 800 points offscreen, which is mostly the browser's layout of the page, and the window on the
// largest site with every entry ticked: from the build to the first part shown it should stay
// within three times the writer's time, and its peak memory within ten times the page's size.
// Last, what a screen reader's first look at each shown part of that page costs.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "GrownSite.h"
#include "model/ProjectSettings.h"
#include "model/Edition.h"
#include "model/ModelHost.h"
#include "model/OwnerIndex.h"
#include "model/QrGlob.h"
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

// The largest site as this program builds it, or (grown) its files rewritten as years of
// edits leave them (bench/GrownSite.h) and opened again: the site built another way.
OpenSite& largestSite(bool grown = false)
{
    static std::unique_ptr<OpenSite> sites[2];
    std::unique_ptr<OpenSite>& site = sites[grown ? 1 : 0];
    if (!site) {
        site = std::make_unique<OpenSite>();
        site->network.UseSettings(ProjectSettings::WithMemorySize(2));
        site->network.SetHost(&site->host);
        const std::string header = site->dir.file("Site.vqr");
        site->network.CreateConfiguration(header, site->dir.file("Site.qsn"), "", false);
        corvex::testing::BuildLargestSite(site->network, bench::SitePanels(64), bench::SiteEntries(500));
        if (grown) {
            site->network.WriteHeader();
            site->network.Flush();
            site->network.CloseAll();
            if (!corvex::bench::RegrowSiteFiles(site->network))
                std::fprintf(stderr, "the grown site's files could not be rewritten\n");
            site->network.OpenConfiguration(header, site->dir.file("Site.qsn"), "", false);
        }
        site->settings.Now = [] { return CalendarTime{2026, 1, 1, 12, 0}; };
        for (const TReportEntry& entry : ReportEntries(site->network, -1, site->settings.Captions))
            site->settings.Keys.push_back(entry.Key);
    }
    return *site;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
double statusKb(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    return -1;
}

// Starts a new peak of the resident memory; false when the kernel does not allow it.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

double writeOnceMs(OpenSite& site, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    {
        FileReportSink sink(file);
        TReportWriter(site.network, sink, site.settings).Write();
    }
    std::fclose(file);
    return corvex::bench::MsSince(start);
}

// The report window on the largest site with every entry of its checklist ticked.
void tickWholeSite(TfrmPrint& window, OpenSite& site)
{
    window.SetReportFolder(site.dir.path().string());
    window.SetClock(site.settings.Now);
    window.PrepareNodeReport(site.network, -1);
    window.CheckLastEntries(window.EntryCount());
}

// The same, the page built and its first part shown.
void showWholeSite(TfrmPrint& window, OpenSite& site)
{
    tickWholeSite(window, site);
    window.BuildReport();
    window.show();
    QApplication::processEvents();
}

// Every entry ticked, from the build (which writes the page) to the first part shown; the
// writer's time is measured in the same run to give the ratio. Peak memory is the rise of
// the resident peak over the memory in use before the window was made.
// Argument 1: the site built another way.
void BM_WindowFirstPartOfTheLargestSite(benchmark::State& state)
{
    OpenSite& site = largestSite(state.range(0) == 1);
    const double writeMs = writeOnceMs(site, site.dir.file("Write.htm"));
    const bool peakReset = resetPeakMemory();
    const double before = statusKb("VmRSS");
    double shownMs = 0;
    std::size_t pageBytes = 0;
    {
        TfrmPrint window;
        tickWholeSite(window, site);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            window.BuildReport();
            window.show();
            QApplication::processEvents();
            shownMs += corvex::bench::MsSince(start);
            window.hide();
        }
        pageBytes = window.Parts().Page().size();
    }
    const double peakMb = (statusKb("VmHWM") - before) / 1024.0;
    const double pageMb = static_cast<double>(pageBytes) / (1024.0 * 1024.0);
    const double meanMs = shownMs / static_cast<double>(state.iterations());
    state.counters["page_MB"] = pageMb;
    state.counters["write_ms"] = writeMs;
    state.counters["shown_ms"] = meanMs;
    state.counters["shown_x_write"] = meanMs / writeMs;
    state.counters["peak_MB"] = peakMb;
    state.counters["peak_x_page"] = peakMb / pageMb;
    state.counters["peak_reset"] = peakReset ? 1 : 0;
    std::printf("first part of the %s largest site: %.0f ms, %.2fx the writer (%.0f ms, %.0f MB page; target 1.5x)\n",
                state.range(0) == 1 ? "grown" : "built", meanMs, meanMs / writeMs, writeMs, pageMb);
}

// Every entry ticked, the page built once, then Next Part as the user clicks it: the time from
// the click until the part is laid out and shown, over the first parts of the page (argument
// 0) or from the section of the first cause-and-effect entry on (argument 1), whose rows are
// the page's largest: there a part ends inside a row. Target: 0.3 s a part, the slowest too.
void BM_WindowNextPartOfTheLargestSite(benchmark::State& state)
{
    OpenSite& site = largestSite();
    TfrmPrint window;
    showWholeSite(window, site);
    if (state.range(0) == 1) {
        // The cause-and-effect kinds are the checklist's last entries.
        window.lsvOptions->setCurrentRow(window.EntryCount() - 6);
        QApplication::processEvents();
    }
    double totalMs = 0;
    double slowestMs = 0;
    int64_t parts = 0;
    for (auto _ : state) {
        if (!window.actNextPart->isEnabled()) {
            state.SkipWithError("the page ended before the run did");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        window.actNextPart->trigger();
        QApplication::processEvents();
        const double ms = corvex::bench::MsSince(start);
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        ++parts;
    }
    window.hide();
    const double meanMs = parts > 0 ? totalMs / static_cast<double>(parts) : 0.0;
    state.counters["ms_a_part"] = meanMs;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["parts"] = static_cast<double>(
        window.Parts().PartStarts(TfrmPrint::ShownPartBytes, TReportParts::Cut::WithinRows).size());
    std::printf("Next Part on the largest site, %s: %.0f ms a part (slowest %.0f ms) over %lld parts "
                "(target 300 ms, %.2fx)\n",
                state.range(0) == 1 ? "cause and effect" : "from the start", meanMs, slowestMs,
                static_cast<long long>(parts), meanMs / 300.0);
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

// A screen reader on the largest site, every entry ticked: after each Next Part, what a
// listener's first look at the new part costs: the page's parts listed, each table's size and
// its last row's first cell. Rows are not walked; the time should stay a small share of the
// part's own showing.
void BM_ReaderMeetsEachPartOfTheLargestSite(benchmark::State& state)
{
    OpenSite& site = largestSite();
    TfrmPrint window;
    showWholeSite(window, site);
    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(window.WebBrowser);
    double readerMs = 0;
    double shownMs = 0;
    int64_t tables = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        if (!window.actNextPart->isEnabled()) {
            state.SkipWithError("the page ended before the run did");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        window.actNextPart->trigger();
        QApplication::processEvents();
        shownMs += corvex::bench::MsSince(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < report->childCount(); ++i)
            if (QAccessibleInterface* part = report->child(i))
                if (QAccessibleTableInterface* table = part->tableInterface()) {
                    ++tables;
                    rows += table->rowCount();
                    if (QAccessibleInterface* cell = table->cellAt(table->rowCount() - 1, 0))
                        benchmark::DoNotOptimize(cell->text(QAccessible::Name));
                }
        readerMs += corvex::bench::MsSince(start);
    }
    window.hide();
    const double parts = static_cast<double>(state.iterations());
    state.counters["reader_ms"] = readerMs / parts;
    state.counters["shown_ms"] = shownMs / parts;
    state.counters["tables"] = static_cast<double>(tables) / parts;
    state.counters["rows"] = static_cast<double>(rows) / parts;
    std::printf("a reader's first look at a part of the largest site: %.2f ms beside %.0f ms to show it "
                "(%.1f tables, %.0f rows a part)\n",
                readerMs / parts, shownMs / parts, static_cast<double>(tables) / parts,
                static_cast<double>(rows) / parts);
}

} // namespace

// First, so no earlier peak hides the window's where the peak cannot be reset.
BENCHMARK(BM_WindowFirstPartOfTheLargestSite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowNextPartOfTheLargestSite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReportWholeSite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowBuildAndShowOnePanel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReaderMeetsEachPartOfTheLargestSite)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
