// The largest site (64 panels of four full loops, 500 entries of each cause-and-effect kind)
// opened into the main window, offscreen, from the chosen file until the tree is shown, beside
// unpacking the same file and packing its files again with the zip library in the same run.
// Target: the open within twice the unpack and pack.
//
// Two modes of one run each serve a timing of the whole process from outside, beside the
// command-line unzip and zip of the same file:
//   bench_open_site --write FILE [--panels N] [--entries M] [--grown 1]   writes the site's
//       project file; with --grown 1 its files are then rewritten as years of edits leave them
//       (bench/GrownSite.h): the site built another way
//   bench_open_site --open FILE [--work FOLDER]                starts offscreen, opens FILE as
//       File > Open does until the tree is shown, and exits (0 shown, 1 not). The project is
//       unpacked into a working folder made under FOLDER (default: a new folder in the
//       system's temporary folder), removed again at the exit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "GrownSite.h"
#include "app/shell/QrMain.h"
#include "model/VNetwork.h"
#include "platform/ZipArchive.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"
#include "widgets/ShowModal.h"

using namespace corvex;

namespace {

double g_openMs = 0;
double g_zipMs = 0;

std::unique_ptr<bench::WindowSite> g_site;
std::string g_projectFile;

// The site of that many panels and entries built in a window of its own and packed as a
// project file at path (empty: Largest.qsn in the site's folder, path then set to it); the
// window stays, its project closed. Null when the file could not be made.
std::unique_ptr<bench::WindowSite> writeProjectFile(int32_t panels, int32_t entries, std::string& path,
                                                    bool grown = false)
{
    auto site = std::make_unique<bench::WindowSite>(
        [&](TNetwork& network) { corvex::testing::BuildLargestSite(network, panels, entries); });
    TNetwork& network = site->window->GetNetwork();
    if (!network.WriteHeader(false) || !network.Flush())
        return nullptr;
    std::vector<std::string> names = network.TableFileNames();
    if (grown) {
        network.CloseAll();
        if (!bench::RegrowSiteFiles(network))
            return nullptr;
    }
    std::vector<ZipSourceFile> files{{std::filesystem::path(network.HeaderPath).filename().string(), network.HeaderPath}};
    for (const std::string& name : names)
        files.push_back({name, network.Folder + "/" + name});
    if (path.empty())
        path = site->dir.file("Largest.qsn");
    std::string error;
    if (!ZipArchive::write(path, files, false, error))
        return nullptr;
    network.CloseAll();
    return site;
}

// The largest site is built once and packed as a project file.
bool buildProjectFile()
{
    if (!g_projectFile.empty())
        return true;
    std::string path;
    g_site = writeProjectFile(64, 500, path);
    if (g_site)
        g_projectFile = path;
    return g_site != nullptr;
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

BENCHMARK(BM_OpenTheLargestSiteIntoTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipAndZipTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The modes of one run each, read from the command line; none when the benchmarks run.
struct SingleRun {
    std::string Write;  // the project file to write
    std::string Open;   // the project file to open
    std::string Work;   // the folder the working folder is made in
    int32_t Panels = 64;
    int32_t Entries = 500;
    bool Grown = false;
};

std::optional<SingleRun> readSingleRun(int argc, char** argv)
{
    SingleRun run;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--write")
            run.Write = value;
        else if (option == "--open")
            run.Open = value;
        else if (option == "--work")
            run.Work = value;
        else if (option == "--panels")
            run.Panels = std::atoi(value);
        else if (option == "--entries")
            run.Entries = std::atoi(value);
        else if (option == "--grown")
            run.Grown = std::atoi(value) != 0;
        else
            return std::nullopt;
    }
    if (run.Write.empty() == run.Open.empty())
        return std::nullopt;
    return run;
}

// Opens the file into a main window as File > Open does, and paints the tree once: what a
// person sees at the end of an open.
int openOnce(const SingleRun& run)
{
    const corvex::testing::TempDir settings;
    MainWindowSetup setup;
    setup.SettingsFile = QString::fromStdString(settings.file("settings.ini"));
    setup.WorkFoldersParent = run.Work.empty() ? settings.file("work") : run.Work;
    TfrmMain window(setup);
    window.resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
    window.show();
    SetMemorySize(2);
    const auto opening = std::chrono::steady_clock::now();
    window.OpenProject(run.Open, false);
    const bool shown = window.TreeView->topLevelItemCount() > 0 && window.Tree().NodeCount() > 1;
    if (shown)
        window.TreeView->grab();
    std::fprintf(stderr, "%s: %d tree nodes; open %.1f ms\n", shown ? "shown" : "NOT shown",
                 static_cast<int>(window.Tree().NodeCount()), bench::MsSince(opening));
    window.CloseProject();
    return shown ? 0 : 1;
}

int runOnce(const SingleRun& run, int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ResetEditionBlock();
    SetEditionNames("Corvex");
    ModalHookOverride noModals([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    if (!run.Open.empty())
        return openOnce(run);
    std::string path = run.Write;
    const bool written = writeProjectFile(run.Panels, run.Entries, path, run.Grown) != nullptr;
    if (!written)
        std::fprintf(stderr, "the project file could not be made\n");
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<SingleRun> run = readSingleRun(argc, argv))
        return runOnce(*run, argc, argv);
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        g_site.reset();
        std::printf("open of the largest site into the window %.1f ms, %.2fx unzip + zip of the same file (%.1f ms; "
                    "target 2x)\n",
                    g_openMs, g_zipMs > 0 ? g_openMs / g_zipMs : 0.0, g_zipMs);
    });
}
