#pragma once
// A main window of its own for a benchmark, in a private folder, with the site that build
// puts into it, shown offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdlib>
#include <memory>

#include "app/shell/QrMain.h"
#include "model/ProjectSettings.h"
#include "model/Edition.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"
#include "widgets/ShowModal.h"

namespace corvex::bench {

struct WindowSite {
    corvex::testing::TempDir dir;
    SilentModelHost quiet;
    std::unique_ptr<TfrmMain> window;

    template <typename Build>
    explicit WindowSite(Build build)
    {
        MainWindowSetup setup;
        setup.SettingsFile = QString::fromStdString(dir.file("settings.ini"));
        setup.WorkFoldersParent = dir.file("cache");
        window = std::make_unique<TfrmMain>(setup);
        window->resize(ProgramSettings::DesignedWidth, ProgramSettings::DesignedHeight);
        window->show();
        TNetwork& network = window->GetNetwork();
        network.UseSettings(ProjectSettings::WithMemorySize(2));
        // Built without the window's messages; the window is the host again for the runs.
        network.SetHost(&quiet);
        network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false);
        build(network);
        network.ValidateAndRepair(false);
        network.SetHost(window.get());
    }
};

// The body of a benchmark program whose runs open windows: offscreen, and no window waits for
// a person. after runs while the application still lives, to free the sites and print figures.
template <typename After>
int RunWindowBenchmarks(int argc, char** argv, After after)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ResetEditionBlock();
    ModalHookOverride noModals([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    after();
    return 0;
}

} // namespace corvex::bench
