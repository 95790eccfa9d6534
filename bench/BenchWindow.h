#pragma once
// A main window of its own for a benchmark, in a private folder, with the site that build
// puts into it, shown offscreen.

#include <memory>

#include "app/shell/QrMain.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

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
        SetMemorySize(2);
        // Built without the window's messages; the window is the host again for the runs.
        network.SetHost(&quiet);
        network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false);
        build(network);
        network.ValidateAndRepair(false);
        network.SetHost(window.get());
    }
};

} // namespace corvex::bench
