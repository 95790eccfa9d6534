// The project the screen-reader walk (scripts/orca-speak) opens for the windows that edit what a
// site already holds: the small site of the tests, with an entry of every cause-and-effect kind
// and devices on loops. Shipped as a file so that the walk needs no test build; kept current here.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "support/BuildPaths.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

const std::filesystem::path ShippedSite = std::filesystem::path(BuildPaths::SourceDir) / "scripts" / "orca-site.qsn";

// Opens as it is: the open's own check finds nothing to repair or ask, and every tree item the
// walk opens an editor from is there.
TEST(WalkSite, TheShippedSiteOpensUnchangedWithAnEntryOfEveryKind)
{
    MainWindowBench bench;
    const std::string path = bench.projectPath("walk.qsn");
    std::filesystem::copy_file(ShippedSite, path);
    TfrmMain& window = bench.openProject(path);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(bench.prompts.texts().empty());
    EXPECT_EQ(bench.unscriptedModals, 0);
    TNetwork& network = window.GetNetwork();
    EXPECT_GE(network.GetActionCount(), 1);
    EXPECT_GE(network.GetDisablementCount(), 1);
    EXPECT_GE(network.GetTestCount(), 1);
    EXPECT_GE(network.GetGroupCount(), 1);
    EXPECT_GE(network.GetAreaCount(), 1);
    // Action, disablement, test mode, group, area, sensor mode change.
    for (const char* key : {"J0", "F0", "g0", "y0", "x0", "10"})
        EXPECT_NE(window.TreeItemOfKey(key), nullptr) << key;
}

// Writes the site anew where CORVEX_WRITE_WALK_SITE says (after a change of the file format):
//   CORVEX_WRITE_WALK_SITE=$PWD/scripts/orca-site.qsn build/test/tests/app_gui_tests --gtest_filter=WalkSite.*
TEST(WalkSite, Write)
{
    const char* target = std::getenv("CORVEX_WRITE_WALK_SITE");
    if (!target || !*target)
        GTEST_SKIP() << "CORVEX_WRITE_WALK_SITE names no file";
    MainWindowBench bench;
    const std::string made = bench.makeProject("walk.qsn", [](TNetwork& network) {
        BuildSmallSite(network);
        LeaveRoomForEntries(network);
    });
    ASSERT_FALSE(made.empty());
    std::filesystem::copy_file(made, target, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
