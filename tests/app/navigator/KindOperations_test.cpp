#include <gtest/gtest.h>

#include "app/navigator/KindOperations.h"

#include <array>
#include <optional>
#include <string>

#include "app/navigator/CommandState.h"
#include "app/navigator/Navigator.h"
#include "model/ItemKinds.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/NavigatorSite.h"
#include "support/PanelCursors.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string nameOf(const ItemKeyKind& kind)
{
    return std::string(1, kind.Letter) + " (" + std::string(kind.Item) + ")";
}

// A tree kind without operations would be selectable but offer no command, position no
// record and list nothing; a row letter of the content list's own is never selected in the
// tree, so operations for it would be dead code.
TEST(KindOperationsTest, EveryTreeKindHasOperationsAndNoListRowKindHas)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        EXPECT_EQ(OperationsOf(kind.Letter, kind.Source), operations) << nameOf(kind);
        if (kind.Source == KeySource::ContentList) {
            EXPECT_EQ(operations, nullptr) << nameOf(kind);
            continue;
        }
        ASSERT_NE(operations, nullptr) << nameOf(kind);
        EXPECT_NE(operations->Commands, nullptr) << nameOf(kind);
    }
    EXPECT_EQ(OperationsOf('\0', KeySource::Navigator), nullptr);
    EXPECT_EQ(OperationsOf('L', KeySource::Navigator), nullptr);
}

// The content list runs a kind's list only once Exists has found its record (or for a
// kind listed without a record), and a kind whose columns follow its record's detail must say
// what that detail is; a missing piece would silently list nothing or keep stale columns.
TEST(KindOperationsTest, EachListAndColumnRuleCanBeReached)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (!operations)
            continue;
        if (operations->List && !operations->ListWithoutRecord) {
            EXPECT_NE(operations->Exists, nullptr) << nameOf(kind);
        }
        if (operations->ListWithoutRecord) {
            EXPECT_EQ(operations->Exists, nullptr) << nameOf(kind) << " is listed without a record it names";
        }
        const bool byDetail = (kind.Traits & KindTrait::ColumnsByDetail) != 0;
        EXPECT_EQ(operations->ColumnDetail != nullptr, byDetail) << nameOf(kind);
    }
}

// On a project with no tables open every Exists answers false, no item has a path but the
// site's and the cause-and-effect folder's, and the command inputs name no panel, rather
// than anything reading a table that is not there.
TEST(KindOperationsTest, AProjectWithoutTablesPositionsAndReadsNothing)
{
    TNetwork network;
    network.SiteName = "Site";
    EXPECT_FALSE(PanelTablesOpen(network));
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (operations && operations->Exists) {
            EXPECT_FALSE(operations->Exists(network, 0)) << nameOf(kind);
            EXPECT_FALSE(operations->Exists(network, 1)) << nameOf(kind);
        }
        const std::string key = MakeItemKey(kind.Letter, 0);
        const std::optional<std::string> path = ShowItemPath(network, key);
        if (kind.Letter == 'A' || kind.Letter == 'J') {
            EXPECT_EQ(path, kind.Letter == 'A' ? "Site\\" : "Site\\C&E\\");
        } else {
            EXPECT_EQ(path, std::nullopt) << nameOf(kind);
        }
        EXPECT_EQ(CommandInputsFrom(network, 1, key, 0, false, false).PanelProtocol, '\0') << nameOf(kind);
    }
}

// Where every cursor of the panel tables stands.
std::array<int32_t, 7> panelCursors(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    return {nodes.CurrentRecord(),
            nodes.Loops->CurrentRecord(),
            nodes.Loops->Devices->CurrentRecord(),
            nodes.Loops->Devices->SubDevices->CurrentRecord(),
            nodes.Modules->CurrentRecord(),
            nodes.Modules->Channels->CurrentRecord(),
            nodes.LocalIO->CurrentRecord()};
}

// The status-bar path and the command inputs read the records the key names, by number: the
// answer is the same wherever a previous selection left the cursors, and no cursor moves.
TEST(KindOperationsTest, PathAndCommandInputsReadTheKeysRecordsWhereverTheCursorsStand)
{
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    BuildNavigatorSite(network);

    struct Case {
        const char* key;
        const char* elsewhere; // the selection that placed the cursors before
        const char* path;
    } cases[] = {
        {"D3", "B2", "Site\\Main Panel\\Loop 1\\004"},
        {"E53", "p26", "Site\\Main Panel\\Loop 1\\004.02"},
        {"C1", "v1", "Site\\Main Panel\\Loop 2\\"},
        {"I17", "o2", "Site\\Main Panel\\Module\\02"},
        {"H1", "B1", "Site\\Main Panel\\Module\\"},
        {"p26", "D3", "Site\\Annexe\\Panel I/O\\"},
        {"q0", "B2", "Site\\Main Panel\\Modem\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StandPanelCursorsOn(network, c.elsewhere);
        const std::array<int32_t, 7> before = panelCursors(network);
        EXPECT_EQ(ShowItemPath(network, c.key), std::optional<std::string>(c.path));
        EXPECT_EQ(panelCursors(network), before);
    }

    // A module of the first panel while the cursors stand on the third panel (a 'U' panel).
    StandPanelCursorsOn(network, "B2");
    const std::array<int32_t, 7> before = panelCursors(network);
    const CommandInputs in = CommandInputsFrom(network, 12, "H2", 0, false, false);
    EXPECT_EQ(in.PanelProtocol, 'H');
    EXPECT_EQ(in.PanelIOModuleCount, 3);
    EXPECT_EQ(in.ModuleType, 9);
    EXPECT_TRUE(in.NetworkHasPanel);
    EXPECT_EQ(panelCursors(network), before);
    // An item kept in no panel takes no panel's values.
    EXPECT_EQ(CommandInputsFrom(network, 12, "G0", 0, false, false).PanelProtocol, '\0');

    network.CloseAll();
    ResetEditionBlock();
}

} // namespace
