// Adding the selected item to an entry through the tree pop-up's submenus.

#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMain.h"
#include "model/QrGlob.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/NavigatorSite.h"
#include "support/gui/MainWindowFixture.h"
#include "widgets/Qrinfo.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Builds the navigator site for each test and resets the edition block both before and after, so
// each test starts and ends from the same state.
class MainCEAddTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) {
            BuildNavigatorSite(network);
            // Action 0 keeps one loop input, so its list has room.
            EditEntryBytes(*network.Actions, 0, [](RecordBuffer& bytes) {
                for (int32_t slot = 1; slot < ActionFieldAt::InLoopPoints.Slots; ++slot)
                    WriteIntegerSlot(bytes, ActionFieldAt::InLoopPoints, slot, -1);
            });
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Matches on the entry key stored as the action's data, not on its visible text, and returns
    // nullptr when no item carries the key.
    static QAction* menuItem(QMenu* menu, const QString& entryKey)
    {
        for (QAction* item : menu->actions())
            if (item->data().toString() == entryKey)
                return item;
        return nullptr;
    }
    // Returns the keys in menu order and, along the way, expects every item to show an icon.
    static std::vector<std::string> keysOf(QMenu* menu)
    {
        std::vector<std::string> keys;
        for (QAction* item : menu->actions()) {
            keys.push_back(item->data().toString().toStdString());
            EXPECT_FALSE(item->icon().isNull());
        }
        return keys;
    }
    // The live entries of a table, newest first.
    template <class Table>
    static std::vector<std::string> descending(Table& table, char letter)
    {
        std::vector<std::string> keys;
        for (const int32_t n : table.LiveEntries())
            keys.insert(keys.begin(), MakeItemKey(letter, n));
        return keys;
    }
    MainWindowBench bench;
};

// The input submenu lists actions (G), then disablements (F), then test modes (g). The output
// submenu lists the same actions and disablements but no test modes, each group newest first.
TEST_F(MainCEAddTest, SubmenusListActionsThenDisablementsThenTestModesNewestFirst)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    std::vector<std::string> inputs = descending(*network.Actions, 'G');
    std::vector<std::string> outputs = inputs;
    for (const std::string& key : descending(*network.Disablements, 'F')) {
        inputs.push_back(key);
        outputs.push_back(key);
    }
    for (const std::string& key : descending(*network.Tests, 'g'))
        inputs.push_back(key);
    ASSERT_GE(inputs.size(), 3u);
    EXPECT_EQ(keysOf(Opened(window.mnuAddtoCEInput)), inputs);
    EXPECT_EQ(keysOf(Opened(window.mnuAddtoCEOutput)), outputs);
}

// Finds a device whose first point has kind 2 to 5, an input action below the disablement code, a
// tree node, and a record other than the point already in action 0. It then adds that point to
// action 0 from the input submenu. The first add fills slot 1 and raises the input count by one,
// and the second add is refused as a duplicate. Adding the point to disablement 0 is refused
// because the point is not a disablement input.
TEST_F(MainCEAddTest, ADeviceRowAddsItsFirstPointOnceAndUnsuitableEntriesRefuse)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    TDevice& devices = *network.Nodes->Loops->Devices;
    TSubDevice& points = *devices.SubDevices;
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, 0);
    ASSERT_TRUE(stored);
    const int64_t kept = ReadIntegerSlot(StoredBytes(*network.Actions, 0), ActionFieldAt::InLoopPoints, 0);
    const int16_t inputs = *stored->InputCount;
    // A device whose first point is a plain input with a tree node.
    int32_t device = -1;
    int32_t point = -1;
    // The loop stops at the first match, since device then becomes non-negative.
    for (int32_t n = 0; n < devices.RecordCount() && device < 0; ++n) {
        // IndexOf(n, 0) gives the record of device n's first point.
        const int32_t first = points.IndexOf(n, 0);
        const std::optional<SubDeviceRef> found = points.at(first);
        if (devices.at(n) && found && found->GetKind() >= 2 && found->GetKind() <= 5 &&
            found->GetInputAction() < DisablementFunctionCode && first != kept &&
            window.TreeItemOfKey(MakeItemKey('D', n))) {
            device = n;
            point = first;
        }
    }
    ASSERT_GE(device, 0);
    window.TreeView->setCurrentItem(window.TreeItemOfKey(MakeItemKey('D', device)));
    // Cleared here so the IsModified check below can pass only because of the add.
    window.SetModified(false);
    QAction* action = menuItem(Opened(window.mnuAddtoCEInput), QStringLiteral("G0"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(bench.prompts.texts().empty());
    const std::optional<ActionSettings> stored2 = ActionFieldsOf(*network.Actions, 0);
    ASSERT_TRUE(stored2);
    EXPECT_EQ(stored2->InLoopPoints.at(1), point);
    EXPECT_EQ(stored2->InputCount, inputs + 1);
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(window.frmInfo->isVisible());
    EXPECT_EQ(window.frmInfo->lblinfo->text(), QStringLiteral("Added"));

    // Again: refused as a duplicate, nothing changes.
    const RecordBuffer once = StoredBytes(*network.Actions, 0);
    action->trigger();
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Already present in the Cause and Effect"));
    ASSERT_TRUE(network.Actions->IsLiveAt(0));
    EXPECT_TRUE(StoredBytes(*network.Actions, 0) == once);

    // A disablement's cause takes only points programmed "Disablement".
    QAction* disablement = menuItem(Opened(window.mnuAddtoCEInput), QStringLiteral("F0"));
    ASSERT_NE(disablement, nullptr);
    ASSERT_TRUE(network.Disablements->IsLiveAt(0));
    const RecordBuffer before = StoredBytes(*network.Disablements, 0);
    disablement->trigger();
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Device Must be a Disablement Input to Add it to a Cause and Effect"));
    ASSERT_TRUE(network.Disablements->IsLiveAt(0));
    EXPECT_TRUE(StoredBytes(*network.Disablements, 0) == before);
    // The cursors stand on the selected item again.
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('D', device));
}

} // namespace
