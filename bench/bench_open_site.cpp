// Sites of 16 and 64 panels of each kind opened into the main window, offscreen, from the
// project file until the tree is shown, each beside decompressing the same file alone with the
// zip library (the floor: no open can take less) and beside unpacking it and packing its files
// again, in the same run. The kinds: built (four full loops per panel and 500 x panels / 64
// entries of each cause-and-effect kind, through the tables), grown (the same files as years of
// edits leave them, bench/GrownSite.h), packed (sensors fill the sub-device table and most
// cause-and-effect entries are deleted and emptied, bench/PackedSite.h: over a hundred megabytes
// of tables packed in a few) and busy (every entry live, thousands over the five kinds, each
// list naming a few items: tables that pack as tightly, with every entry for the open's check
// to walk). Target: every open within 1.5 times its decompression, and the open of 64 panels
// within 4 times that of 16.
//
// Two modes of one run each serve a timing of the whole process from outside, beside the
// command-line `unzip -p FILE >/dev/null` of the same file:
//   bench_open_site --write FILE [--panels N] [--entries M] [--grown 1 | --packed 1 | --busy 1]
//       the site's project file; with --grown 1 its files are then rewritten as years of edits
//       leave them, with --packed 1 it is the packed site (M entries of each kind, all but a
//       few deleted and emptied), with --busy 1 the busy site (M live entries of each kind)
//   bench_open_site --start 1   starts offscreen, shows the main window with no project, draws it
//       once and exits (the program's start)
//   bench_open_site --open FILE [--work FOLDER]                starts offscreen, opens FILE as
//       File > Open does until the tree is shown, and exits (0 shown, 1 not). The project is
//       unpacked into a working folder made under FOLDER (default: a new folder in the
//       system's temporary folder), removed again at the exit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <zip.h>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "GrownSite.h"
#include "PackedSite.h"
#include "app/shell/QrMain.h"
#include "model/ProjectSettings.h"
#include "model/VNetwork.h"
#include "platform/ZipArchive.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"
#include "widgets/ShowModal.h"

using namespace corvex;

namespace {

enum class SiteKind { Built, Grown, Packed, Busy };

const char* kindName(SiteKind kind)
{
    switch (kind) {
    case SiteKind::Built:
        return "built";
    case SiteKind::Grown:
        return "grown";
    case SiteKind::Packed:
        return "packed";
    case SiteKind::Busy:
        return "busy";
    }
    return "";
}

// The live entries of each cause-and-effect kind a packed site keeps; the rest are deleted.
constexpr int32_t PackedLiveEntries = 20;
// The items each list of a busy site's entries names: every entry is live (thousands over the
// five kinds), each naming a few items as real entries do, so the tables pack tightly while
// the open's check has every entry to walk.
constexpr int32_t BusyFilledSlots = 8;

// The entries of each kind the in-process sites hold: 500 at 64 panels, in proportion below.
int32_t entriesFor(int32_t panels)
{
    return 500 * panels / 64;
}

// The site of that many panels and entries built in a window of its own and packed as a
// project file at path (empty: Largest.qsn in the site's folder, path then set to it); the
// window stays, its project closed. Null when the file could not be made.
std::unique_ptr<bench::WindowSite> writeProjectFile(int32_t panels, int32_t entries, SiteKind kind, std::string& path)
{
    const int32_t live = kind == SiteKind::Packed ? std::min(entries, PackedLiveEntries) : entries;
    const int32_t filled = kind == SiteKind::Busy ? BusyFilledSlots : -1;
    auto site = std::make_unique<bench::WindowSite>(
        [&](TNetwork& network) { corvex::testing::BuildLargestSite(network, panels, live, filled); });
    TNetwork& network = site->window->GetNetwork();
    if (!network.WriteHeader() || !network.Flush())
        return nullptr;
    std::vector<std::string> names = network.TableFileNames();
    if (kind == SiteKind::Grown || kind == SiteKind::Packed) {
        network.CloseAll();
        const bool rewritten = kind == SiteKind::Grown ? bench::RegrowSiteFiles(network)
                                                       : bench::PackSiteFiles(network, static_cast<std::size_t>(entries));
        if (!rewritten)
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

// Every entry of the archive decompressed and thrown away, as `unzip -p FILE >/dev/null`
// does; the bytes, or -1 when the archive could not be read.
int64_t decompressAlone(const std::string& path)
{
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip)
        return -1;
    std::vector<char> buffer(64 * 1024);
    int64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && total >= 0; ++i) {
        zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!entry) {
            total = -1;
            break;
        }
        for (zip_int64_t got = 0; (got = zip_fread(entry, buffer.data(), buffer.size())) != 0;) {
            if (got < 0) {
                total = -1;
                break;
            }
            total += got;
        }
        zip_fclose(entry);
    }
    zip_discard(zip);
    return total;
}

// The site one benchmark runs on: built once for the benchmarks of its kind and size, which
// run one after the other.
struct CurrentSite {
    SiteKind Kind = SiteKind::Built;
    int32_t Panels = 0;
    std::unique_ptr<bench::WindowSite> Site;
    std::string File;
};
CurrentSite g_current;

bench::WindowSite* siteOf(SiteKind kind, int32_t panels)
{
    if (g_current.Site && g_current.Kind == kind && g_current.Panels == panels)
        return g_current.Site.get();
    g_current.Site.reset();
    g_current.Kind = kind;
    g_current.Panels = panels;
    g_current.File.clear();
    g_current.Site = writeProjectFile(panels, entriesFor(panels), kind, g_current.File);
    return g_current.Site.get();
}

// Each site's figures, milliseconds per run.
struct Figures {
    double OpenMs = 0;
    double DecompressMs = 0;
    double UnpackAndPackMs = 0;
    double TablesMB = 0;
    double FileMB = 0;
};
std::map<std::pair<SiteKind, int32_t>, Figures> g_figures;

double perRun(double total, const benchmark::State& state)
{
    return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_OpenIntoTheWindow(benchmark::State& state, SiteKind kind, int32_t panels)
{
    bench::WindowSite* site = siteOf(kind, panels);
    if (!site) {
        state.SkipWithError("the project file could not be made");
        return;
    }
    TfrmMain& window = *site->window;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.OpenProject(g_current.File, false);
        total += bench::MsSince(start);
        state.PauseTiming();
        const bool shown = window.TreeView->topLevelItemCount() > 0 && window.Tree().NodeCount() > 100;
        window.CloseProject();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the site was not shown");
            return;
        }
    }
    g_figures[{kind, panels}].OpenMs = perRun(total, state);
}

void BM_DecompressAlone(benchmark::State& state, SiteKind kind, int32_t panels)
{
    if (!siteOf(kind, panels)) {
        state.SkipWithError("the project file could not be made");
        return;
    }
    double total = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = decompressAlone(g_current.File);
        total += bench::MsSince(start);
        if (bytes < 0) {
            state.SkipWithError("the file could not be decompressed");
            return;
        }
    }
    Figures& figures = g_figures[{kind, panels}];
    figures.DecompressMs = perRun(total, state);
    figures.TablesMB = static_cast<double>(bytes) / 1e6;
    figures.FileMB = static_cast<double>(std::filesystem::file_size(g_current.File)) / 1e6;
    state.counters["MB"] = figures.TablesMB;
}

void BM_UnzipAndZipTheSameFile(benchmark::State& state, SiteKind kind, int32_t panels)
{
    bench::WindowSite* site = siteOf(kind, panels);
    if (!site) {
        state.SkipWithError("the project file could not be made");
        return;
    }
    const std::filesystem::path folder = site->dir.file("unpacked");
    const std::string repacked = site->dir.file("Repacked.qsn");
    double total = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const auto start = std::chrono::steady_clock::now();
        const ZipExtractResult unpacked = ZipArchive::extractFlat(g_current.File, folder.string());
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
    std::filesystem::remove_all(folder);
    g_figures[{kind, panels}].UnpackAndPackMs = perRun(total, state);
}

// Each site's three benchmarks one after the other, so that it is built once.
void registerBenchmarks()
{
    for (const SiteKind kind : {SiteKind::Built, SiteKind::Grown, SiteKind::Packed, SiteKind::Busy}) {
        for (const int32_t panels : {bench::SitePanels(16), bench::SitePanels(64)}) {
            const std::string name = std::string("/") + kindName(kind) + "/" + std::to_string(panels);
            for (const auto& [title, run] : {std::pair{"BM_OpenIntoTheWindow", &BM_OpenIntoTheWindow},
                                             std::pair{"BM_DecompressAlone", &BM_DecompressAlone},
                                             std::pair{"BM_UnzipAndZipTheSameFile", &BM_UnzipAndZipTheSameFile}})
                benchmark::RegisterBenchmark((title + name).c_str(), run, kind, panels)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(3);
        }
    }
}

void printFigures()
{
    std::printf("\n%-7s %6s %9s %8s %9s %13s %8s %15s\n", "site", "panels", "tables MB", "file MB", "open ms",
                "decompress ms", "ratio", "unpack+pack ms");
    for (const auto& [key, figures] : g_figures) {
        std::printf("%-7s %6d %9.1f %8.1f %9.1f %13.1f %7.2fx %15.1f\n", kindName(key.first), key.second,
                    figures.TablesMB, figures.FileMB, figures.OpenMs, figures.DecompressMs,
                    figures.DecompressMs > 0 ? figures.OpenMs / figures.DecompressMs : 0.0, figures.UnpackAndPackMs);
    }
    std::printf("target: each open within 1.5x its decompression\n");
    for (const SiteKind kind : {SiteKind::Built, SiteKind::Grown, SiteKind::Packed, SiteKind::Busy}) {
        const auto small = g_figures.find({kind, bench::SitePanels(16)});
        const auto large = g_figures.find({kind, bench::SitePanels(64)});
        if (small != g_figures.end() && large != g_figures.end() && small->second.OpenMs > 0)
            std::printf("%s: open of 64 panels %.2fx that of 16 (decompression %.2fx; target at most 4x)\n",
                        kindName(kind), large->second.OpenMs / small->second.OpenMs,
                        small->second.DecompressMs > 0 ? large->second.DecompressMs / small->second.DecompressMs : 0.0);
    }
}

// The modes of one run each, read from the command line; none when the benchmarks run.
struct SingleRun {
    std::string Write;  // the project file to write
    std::string Open;   // the project file to open
    std::string Work;   // the folder the working folder is made in
    bool Start = false; // the program's start alone: the main window shown with no project
    int32_t Panels = 64;
    int32_t Entries = 500;
    SiteKind Kind = SiteKind::Built;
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
        else if (option == "--start")
            run.Start = std::atoi(value) != 0;
        else if (option == "--panels")
            run.Panels = std::atoi(value);
        else if (option == "--entries")
            run.Entries = std::atoi(value);
        else if (option == "--grown" || option == "--packed" || option == "--busy") {
            if (std::atoi(value) == 0)
                continue;
            if (run.Kind != SiteKind::Built)
                return std::nullopt;
            run.Kind = option == "--grown" ? SiteKind::Grown : option == "--busy" ? SiteKind::Busy : SiteKind::Packed;
        }
        else
            return std::nullopt;
    }
    if (run.Start && run.Write.empty() && run.Open.empty())
        return run;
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
    if (run.Start) {
        // What a person first sees: the window drawn once.
        window.grab();
        return window.isVisible() ? 0 : 1;
    }
    ProjectSettings large = window.GetNetwork().Settings();
    large.MemorySize = 2;
    window.GetNetwork().UseSettings(large);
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
    ModalHookOverride noModals([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    if (!run.Open.empty() || run.Start)
        return openOnce(run);
    std::string path = run.Write;
    const bool written = writeProjectFile(run.Panels, run.Entries, run.Kind, path) != nullptr;
    if (!written)
        std::fprintf(stderr, "the project file could not be made\n");
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<SingleRun> run = readSingleRun(argc, argv))
        return runOnce(*run, argc, argv);
    registerBenchmarks();
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        g_current.Site.reset();
        printFigures();
    });
}
