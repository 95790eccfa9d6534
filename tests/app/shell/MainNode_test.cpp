/*
 * Tests panel editing through the main window's navigator, checked against the network records and
 * the navigator tree afterwards. Each test opens a project built from the navigator site, plus any
 * extra setup it needs. The test then picks a panel by its node address, and editPanel selects
 * that panel's tree item and scripts the modal TfrmNode dialog with a step. It calls EditTreeItem,
 * so the step runs inside the dialog. Results are read from the Nodes and ModeChanges tables and
 * from the panel's navigator node: its caption, its children and their letters and image indexes.
 */
#include <gtest/gtest.h>

#include "app/editing/EditCommands.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMain.h"
#include "editors/PanelNumbers.h"
#include "editors/QrNode.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/NavigatorSite.h"
#include "support/PanelRecords.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainNodeTest : public ::testing::Test {
protected:
    // Resetting in the destructor means every test, including one stopped by a failed ASSERT,
    // hands the next test a reset edition block.
    ~MainNodeTest() override { ResetEditionBlock(); }

    TfrmMain& open(const std::function<void(TNetwork&)>& extra = {})
    {
        // The site is built before extra runs, so extra can rely on the site's panels, such as
        // those at addresses 1, 3 and 4.
        const std::string project = bench.makeProject("Site.qsn", [extra](TNetwork& network) {
            BuildNavigatorSite(network);
            if (extra)
                extra(network);
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Navigator keys and node lookups use the record number, not the node address, so every helper
    // goes through this mapping first.
    int32_t recordOf(TfrmMain& window, int32_t address)
    {
        return window.GetNetwork().Nodes->NumberOfAddress(address);
    }
    // Edits the panel at that address from the navigator; step acts on the window.
    void editPanel(TfrmMain& window, int32_t address, std::function<void(TfrmNode&)> step)
    {
        // Panel items are keyed "B" plus the record number; a panel stored as record 2 is "B2",
        // whatever its address.
        const std::string key = "B" + std::to_string(recordOf(window, address));
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        // ASSERT_NE inside a void helper only returns from the helper; the calling test keeps
        // running after the recorded failure.
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
        // The script has to exist before EditTreeItem, because the dialog is modal and the step
        // can only act on it from inside.
        ModalScript script;
        script.then<TfrmNode>(std::move(step));
        window.EditTreeItem();
        EXPECT_EQ(script.unscripted, 0);
    }
    static void pressOk(TfrmNode& node) { node.cmdOK->click(); }
    const NavigatorNode* panelNode(TfrmMain& window, int32_t address)
    {
        return window.Tree().FindByKey("B" + std::to_string(recordOf(window, address)));
    }
    int32_t firstLoopOf(TfrmMain& window, int32_t address)
    {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        const std::optional<NodeRecord> panel = nodes.at(nodes.PanelOfAddress(address));
        EXPECT_TRUE(panel);
        // When the panel record is missing, -1 comes back after the failure is recorded, so the
        // caller's comparison fails as well.
        return panel ? panel->GetFirstLoopNumber() : -1;
    }

    MainWindowBench bench;
};

TEST_F(MainNodeTest, AddressChangeMovesSensorRangesAndRenumbersLoops)
{
    TfrmMain& window = open([](TNetwork& network) {
        TCEMode& modes = *network.ModeChanges;
        ASSERT_FALSE(modes.LiveHeaders().empty());
        // A sensor range is put on node 3 under the first live mode header, so the address change
        // has a range to carry along.
        ASSERT_GE(AddSensorRange(network, modes.LiveHeaders().front(), 3, 0, 10, 10), 0);
        for (int16_t address : {3, 4}) { // the U panel and the repeater continue the numbering
            ASSERT_TRUE(network.Nodes->UpdateNode(network.Nodes->PanelOfAddress(address), [&](RecordBuffer& bytes) {
                NodeSetters::SetLoopsOffset(bytes, 1);
            }));
        }
    });
    const int32_t store = recordOf(window, 3);
    // The address change asks a question; the queued Ok lets the edit go through instead of
    // stopping at the prompt.
    bench.prompts.answers.push_back(PromptAnswer::Ok);
    editPanel(window, 3, [](TfrmNode& node) {
        node.cmbNodeAddress->setCurrentIndex(node.cmbNodeAddress->findText(QStringLiteral("5")));
        pressOk(node);
    });
    // Only the first 25 characters are compared, so the rest of the message may vary.
    EXPECT_EQ(bench.prompts.last().left(25), QStringLiteral("Node Address has changed."));
    // The record that was at address 3 now answers to address 5, so the panel was moved rather
    // than copied.
    EXPECT_EQ(recordOf(window, 5), store);
    int32_t onFive = 0, onThree = 0;
    const TCEMode& modes = *window.GetNetwork().ModeChanges;
    EXPECT_FALSE(modes.LiveHeaders().empty());
    // Ranges are counted over every live header: exactly one must name node 5 and none node 3, so
    // the range moved and was not duplicated.
    for (const int32_t header : modes.LiveHeaders())
        for (const int32_t n : modes.RangesOf(header)) {
            onFive += SensorRangeFieldsOf(modes, n)->Node == 5;
            onThree += SensorRangeFieldsOf(modes, n)->Node == 3;
        }
    EXPECT_EQ(onFive, 1);
    EXPECT_EQ(onThree, 0);
    // Addresses 1 H, 2 A, 4 L (offset), 5 U (offset): the repeater follows A's two loops.
    EXPECT_EQ(firstLoopOf(window, 4), 2);
    EXPECT_EQ(firstLoopOf(window, 5), 2);
    ASSERT_NE(panelNode(window, 5), nullptr);
    EXPECT_EQ(panelNode(window, 5)->Caption, "05 - Store");
}

TEST_F(MainNodeTest, NameChangeRecaptionsAndMoreLoopsRebuildTheSubtree)
{
    TfrmMain& window = open();
    const NavigatorNode* before = panelNode(window, 2);
    ASSERT_NE(before, nullptr);
    // The child count is taken before the rename so the test can show that a name change keeps the
    // subtree as it was.
    const std::size_t children = before->Children.size();
    editPanel(window, 2, [](TfrmNode& node) {
        node.txtPanelName->setText(QStringLiteral("West Wing"));
        pressOk(node);
    });
    const NavigatorNode* renamed = panelNode(window, 2);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->Caption, "02 - West Wing");
    EXPECT_EQ(renamed->Children.size(), children);
    // The status bar's path names the panel by its new name at once.
    EXPECT_TRUE(window.StatusText(1).contains(QStringLiteral("West Wing"))) << window.StatusText(1).toStdString();

    editPanel(window, 2, [](TfrmNode& node) {
        node.radLoops->setItemIndex(1); // 4 Loops
        pressOk(node);
    });
    TNetNode& nodes = *window.GetNetwork().Nodes;
    const std::optional<NodeRecord> panel2 = nodes.at(nodes.PanelOfAddress(2));
    ASSERT_TRUE(panel2);
    EXPECT_EQ(panel2->GetLoopCount(), 4);
    const NavigatorNode* rebuilt = panelNode(window, 2);
    ASSERT_NE(rebuilt, nullptr);
    int loops = 0;
    // Loop children are the ones lettered 'C'; with 4 loops set, four of them must be present
    // after the rebuild.
    for (const auto& child : rebuilt->Children)
        loops += child->Letter() == 'C';
    EXPECT_EQ(loops, 4);
}

TEST_F(MainNodeTest, CancelWritesNothingAndAnUnreadablePanelIsReported)
{
    TfrmMain& window = open();
    // All node records are snapshotted before the edit; Cancel after changing fields must leave
    // them exactly equal.
    const auto all = AllNodeRecords(window.GetNetwork());
    editPanel(window, 1, [](TfrmNode& node) {
        node.txtPanelName->setText(QStringLiteral("Changed"));
        node.chkModem->setChecked(false);
        node.cmdCancel->click();
    });
    EXPECT_EQ(all, AllNodeRecords(window.GetNetwork()));

    bench.prompts.clear();
    // No record 999 exists in the site, so EditPanel fails to read the panel and reports the
    // database error prompt.
    window.Editing().EditPanel("B999", 999, SiteRootKey);
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Error accessing database file\n\rThe disk may be full or write protected"));
}

TEST_F(MainNodeTest, OverloadedLoopWarnsAndIsMarked)
{
    TfrmMain& window = open([](TNetwork& network) {
        TNetNode& nodes = *network.Nodes;
        const int32_t panel = nodes.PanelOfAddress(1);
        ASSERT_GE(panel, 0);
        ASSERT_TRUE(nodes.Loops->LoopOf(panel, 1));
        const int32_t loop = *nodes.Loops->LoopOf(panel, 1);
        // Fifty "High output" devices (addresses 20 to 69) on one loop of panel 1 make pressing OK
        // raise the sounder-current warning.
        for (int32_t address = 20; address < 70; ++address)
            ASSERT_TRUE(nodes.AddDevice(panel, loop, 16, address, 1, "High output"));
    });
    editPanel(window, 1, [](TfrmNode& node) { pressOk(node); });
    EXPECT_EQ(bench.prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Warning! Loop Sounder Current Exceeded"));
    const NavigatorNode* panel = panelNode(window, 1);
    ASSERT_NE(panel, nullptr);
    std::vector<int32_t> images;
    for (const auto& child : panel->Children)
        if (child->Letter() == 'C')
            images.push_back(child->ImageIndex);
    // Of the two loop children, one keeps image 2 and the other carries 26, the mark of the
    // overloaded loop.
    EXPECT_EQ(images, (std::vector<int32_t>{2, 26}));
}

TEST_F(MainNodeTest, RepeaterOfASinglePanelOpensTheRepeatersPage)
{
    // Unlike open(), this builds a project holding only one panel, so SinglePanelProject holds and
    // the repeater edit takes its single-panel path.
    const std::string project = bench.makeProject("Single.prm", [](TNetwork& network) {
        ASSERT_GE(AddPanel(network, "Primo", "H", 1, 1), 0);
    });
    TfrmMain& window = bench.window();
    window.show();
    QApplication::processEvents();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    const NavigatorNode* root = window.Tree().FindChildByKey(nullptr, SiteRootKey);
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->Children.empty());
    const std::string panelKey = root->Children.front()->Key;
    {
        ModalScript script;
        script.then<TfrmNode>([](TfrmNode& node) {
            EXPECT_EQ(node.pgcPanelSettings->currentWidget(), node.tabPrimoRepeaters);
            node.chkRep[0]->setChecked(true);
            node.chkRep[3]->setChecked(true);
            pressOk(node);
        });
        // The "r0" key under the site root opens the node dialog; ticking repeaters 0 and 3 must
        // add exactly two 'r' children under the panel.
        window.Editing().EditRepeater("r0", SiteRootKey);
    }
    const NavigatorNode* panel = window.Tree().FindByKey(panelKey);
    ASSERT_NE(panel, nullptr);
    int repeaters = 0;
    for (const auto& child : panel->Children)
        repeaters += child->Letter() == 'r';
    EXPECT_EQ(repeaters, 2);
}

} // namespace
