// The project the screen-reader walk (scripts/orca-speak) opens for the windows that edit what a
// site already holds: the small site of the tests, with an entry of every cause-and-effect kind
// and devices on loops. Shipped as a file so that the walk needs no test build; kept current here.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"
#include "support/BuildPaths.h"
#include "support/ListSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The loop inputs (call points and plain inputs: a sensor is put back to its fire action on
// open) the walk's site programs "Test Mode" and "Disablement", the first two of the table, so
// that the wizards of those entries have a row to tick.
constexpr int16_t CallPointKind = 3, InputKind = 5;

std::vector<int32_t> LoopInputs(const TSubDevice& points)
{
    std::vector<int32_t> inputs;
    for (int32_t n = 0; n < points.RecordCount(); ++n) {
        const std::optional<SubDeviceRef> point = points.at(n);
        if (point && !point->IsDeleted() && (point->GetKind() == CallPointKind || point->GetKind() == InputKind))
            inputs.push_back(n);
    }
    return inputs;
}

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
    const TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
    const std::vector<int32_t> inputs = LoopInputs(points);
    ASSERT_GE(inputs.size(), 2u);
    EXPECT_EQ(points.at(inputs[0])->GetInputAction(), TestModeFunctionCode);
    EXPECT_EQ(points.at(inputs[1])->GetInputAction(), DisablementFunctionCode);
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
        // A point of each function the disablement and test-mode wizards list as causes.
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        const std::vector<int32_t> inputs = LoopInputs(points);
        ASSERT_GE(inputs.size(), 2u);
        ASSERT_TRUE(SetPointFunction(points, inputs[0], TestModeFunctionCode));
        ASSERT_TRUE(SetPointFunction(points, inputs[1], DisablementFunctionCode));
    });
    ASSERT_FALSE(made.empty());
    std::filesystem::copy_file(made, target, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// The single-panel walk starts the program on this text configuration: it must import as a
// single-panel project with a panel to send, asking nothing.
TEST(WalkSite, TheShippedTextConfigurationImportsAsASinglePanelProjectWithAPanel)
{
    const std::filesystem::path shipped = std::filesystem::path(BuildPaths::SourceDir) / "scripts" / "orca-single.vkq";
    MainWindowBench bench;
    std::filesystem::create_directories(bench.projectPath(""));
    const std::string path = bench.projectPath("site.vkq");
    std::filesystem::copy_file(shipped, path);
    TfrmMain& window = bench.window();
    window.OpenProject(path, false);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(window.GetNetwork().SinglePanelProject());
    EXPECT_TRUE(bench.prompts.texts().empty());
    EXPECT_FALSE(window.GetNetwork().Nodes->LivePanels().empty()) << "a panel to send";
    EXPECT_TRUE(std::filesystem::exists(bench.projectPath("site.prm")));
}
