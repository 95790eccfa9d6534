// The largest site (64 panels of four full loops, 500 entries of each cause-and-effect kind)
// opened into the main window, offscreen, from the chosen file until the tree is shown, beside
// unpacking the same file and packing its files again with the zip library in the same run.
// Target: the open within twice the unpack and pack.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "app/shell/QrMain.h"
#include "model/VNetwork.h"
#include "platform/ZipArchive.h"
#include "support/RepairSite.h"
#include "widgets/ShowModal.h"

using namespace corvex;

namespace {

double g_openMs = 0;
double g_zipMs = 0;

std::unique_ptr<bench::WindowSite> g_site;
std::string g_projectFile;

// The site is built in its own window once and packed as a project file.
bool buildProjectFile()
{
    if (g_site)
        return !g_projectFile.empty();
    g_site = std::make_unique<bench::WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, 64, 500); });
    TNetwork& network = g_site->window->GetNetwork();
    if (!network.WriteHeader(false) || !network.Flush())
        return false;
    std::vector<ZipSourceFile> files{{std::filesystem::path(network.HeaderPath).filename().string(), network.HeaderPath}};
    for (const std::string& name : network.TableFileNames())
        files.push_back({name, network.Folder + "/" + name});
    const std::string path = g_site->dir.file("Largest.qsn");
    std::string error;
    if (!ZipArchive::write(path, files, false, error))
        return false;
    network.CloseAll();
    g_projectFile = path;
    return true;
}

void BM_OpenTheLargestSiteIntoTheWindow(benchmark::State& state)
{
    if (!buildProjectFile()) {
        state.SkipWithError("the project file could not be made");
        return;
    }
    TfrmMain& window = *g_site->window;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.OpenProject(g_projectFile, false);
        total += bench::MsSince(start);
        state.PauseTiming();
        const bool shown = window.TreeView->topLevelItemCount() > 0 && window.Tree().NodeCount() > 1000;
        window.CloseProject();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the site was not shown");
            return;
        }
    }
    g_openMs = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_UnzipAndZipTheSameFile(benchmark::State& state)
{
    if (!buildProjectFile()) {
        state.SkipWithError("the project file could not be made");
        return;
    }
    const std::filesystem::path folder = g_site->dir.file("unpacked");
    const std::string repacked = g_site->dir.file("Repacked.qsn");
    double total = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const auto start = std::chrono::steady_clock::now();
        const ZipExtractResult unpacked = ZipArchive::extractFlat(g_projectFile, folder.string());
        std::vector<ZipSourceFile> files;
        for (const std::string& name : unpacked.Extracted)
            files.push_back({name, (folder / name).string()});
        std::string error;
        const bool packed = unpacked.Ok && ZipArchive::write(repacked, files, false, error);
        total += bench::MsSince(start);
        if (!packed) {
            state.SkipWithError("the file could not be unpacked and packed");
            return;
        }
    }
    g_zipMs = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(g_projectFile)) / 1e6;
}

} // namespace

BENCHMARK(BM_OpenTheLargestSiteIntoTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipAndZipTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        g_site.reset();
        std::printf("open of the largest site into the window %.1f ms, %.2fx unzip + zip of the same file (%.1f ms; "
                    "target 2x)\n",
                    g_openMs, g_zipMs > 0 ? g_openMs / g_zipMs : 0.0, g_zipMs);
    });
}
