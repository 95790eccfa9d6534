// Opening and saving the largest site: unpack the project file, open the configuration with
// the quick check, run the save sequence and pack it again. The same files are unpacked and
// packed with the system's unzip and zip in the same run, for scale.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "model/ProjectSettings.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/ZipArchive.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

// Built once and shared by both benchmarks; archive lies inside dir, so the temporary folder must
// outlive every use of it, and each name in files is both an archive entry and the unpacked file's
// name.
struct Project {
    corvex::testing::TempDir dir;
    std::string archive;
    std::vector<std::string> files; // header, notes and tables, in archive order
};

// 64 panels of four loops filled with 17-record sensors, saved as a project file.
Project& largestProject()
{
    // The lambda runs on the first call only, so both benchmarks reuse one archive and its build
    // time stays out of their measured loops.
    static std::unique_ptr<Project> project = [] {
        auto made = std::make_unique<Project>();
        Project& p = *made;
        TNetwork network;
        network.UseSettings(ProjectSettings::WithMemorySize(2));
        const std::string work = p.dir.folder() + "work/";
        fs::create_directories(work);
        // Header and notes go in the work folder while the project file sits beside it, so
        // removing work at the end leaves only Site.qsn.
        network.CreateConfiguration(work + "Site.vqr", p.dir.file("Site.qsn"), work + "Notes.txt", false);
        for (int panel = 0; panel < bench::SitePanels(64); ++panel) {
            const int32_t node = corvex::testing::AddPanel(network, "Panel " + std::to_string(panel + 1), "H", 4,
                                                           static_cast<int16_t>(panel + 1));
            for (int32_t loopNumber = 0; loopNumber < 4; ++loopNumber) {
                // A missing loop becomes -1 and is passed to AddDevice as it stands.
                const int32_t loop = network.Nodes->Loops->LoopOf(node, loopNumber).value_or(-1);
                // With 64 panels this is 64 × 4 × 127 = 32512 devices.
                for (int32_t address = 1; address <= 127; ++address)
                    network.Nodes->AddDevice(node, loop, 11, address, 1, "Corridor");
            }
        }
        // The tables are written before their names are listed and packed below.
        corvex::testing::SaveSequence(network);
        // The notes file is written after the save, so it exists when the archive is packed.
        std::ofstream(work + "Notes.txt") << "Notes";
        p.files.push_back("Site.vqr");
        p.files.push_back("Notes.txt");
        for (const auto& name : network.TableFileNames())
            p.files.push_back(name);
        // Each source pairs the archive entry name with its path on disk.
        std::vector<ZipSourceFile> sources;
        for (const auto& name : p.files)
            sources.push_back({name, work + name});
        std::string error;
        p.archive = p.dir.file("Site.qsn");
        ZipArchive::write(p.archive, sources, false, error);
        // Only the archive and the temporary folder remain; each benchmark unpacks into a folder
        // of its own.
        fs::remove_all(work);
        return made;
    }();
    return *project;
}

// Mean wall time of one pass of each benchmark, for the closing ratio.
double g_ourMs = 0;
double g_systemMs = 0;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenAndSave(benchmark::State& state)
{
    Project& project = largestProject();
    const std::string work = project.dir.folder() + "open/";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Each pass starts from an empty folder, so no file left by the last pass is reused.
        fs::remove_all(work);
        fs::create_directories(work);
        if (!ZipArchive::extractFlat(project.archive, work).Ok) {
            state.SkipWithError("unpack failed");
            break;
        }
        TNetwork network;
        // A nonzero result means the open failed.
        if (network.OpenConfiguration(work + "Site.vqr", project.archive, work + "Notes.txt", true) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        corvex::testing::SaveSequence(network);
        std::vector<ZipSourceFile> sources;
        for (const auto& name : project.files)
            sources.push_back({name, work + name});
        std::string error;
        // Saved.qsn is rewritten on every pass.
        if (!ZipArchive::write(project.dir.file("Saved.qsn"), sources, false, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // start was taken before the loop, so this is the total divided by the passes; the max keeps
    // the divisor at least 1 when no pass ran.
    g_ourMs = msSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_SystemUnzipAndZip(benchmark::State& state)
{
    Project& project = largestProject();
    const std::string work = project.dir.folder() + "system/";
    const std::string unzip = "unzip -qq -o '" + project.archive + "' -d '" + work + "'";
    // The old archive is removed first because zip adds to an archive that already exists.
    const std::string zip = "cd '" + work + "' && rm -f ../System.qsn && zip -qq ../System.qsn *";
    // Either missing command makes the shell return nonzero.
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0) {
        state.SkipWithError("zip and unzip are not installed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        fs::remove_all(work);
        fs::create_directories(work);
        if (std::system(unzip.c_str()) != 0 || std::system(zip.c_str()) != 0) {
            state.SkipWithError("zip or unzip failed");
            break;
        }
    }
    g_systemMs = msSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

} // namespace

// Wall time, since the system benchmark spends its time in child processes that the process's own
// CPU time leaves out.
BENCHMARK(BM_OpenAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SystemUnzipAndZip)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // When zip is missing g_systemMs stays 0 and the ratio line is left out.
    if (g_ourMs > 0 && g_systemMs > 0)
        std::printf("open and save %.1f ms, unzip and zip %.1f ms, ratio %.2f\n", g_ourMs, g_systemMs,
                    g_ourMs / g_systemMs);
    return 0;
}
