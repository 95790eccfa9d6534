/*
 * Drives the main window through adding items: palette double clicks and the repeat menu placing
 * loop devices, drag-and-drop onto the navigator tree and the list view, and New Panel in
 * single-panel and network projects. Each fixture test builds a project with open(), selects a
 * navigator item by key so the palette refills for it, acts as a user would, then checks the model
 * tables together with the tree and list rows. Modal dialogs are answered in order by a
 * ModalScript. The fixture destructor calls ResetEditionBlock after every test.
 */
#include <gtest/gtest.h>

#include "app/ItemKey.h"
#include "app/QrMain.h"
#include "app/RadioGroup.h"
#include "editors/QRSelPro.h"
#include "editors/QrNode.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Reads the key a tree or list row stores under ItemKeyRole in column 0; a null item yields an
// empty string, so the loops below can compare children without a null check.
std::string keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

// Collects every palette row's key in display order, as stored under Qt::UserRole; the XPander
// check parses these to test the filter.
std::vector<std::string> paletteKeys(const TfrmMain& window)
{
    std::vector<std::string> keys;
    for (int i = 0; i < window.lstAdd->count(); ++i)
        keys.push_back(window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString());
    return keys;
}

// Linear search of the current palette by key; nullptr when the current offer lacks that entry,
// which callers assert on before clicking.
QListWidgetItem* paletteItem(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.lstAdd->count(); ++i)
        if (window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString() == key)
            return window.lstAdd->item(i);
    return nullptr;
}

// Wraps the key as raw bytes under the window's own DragKeyMime format, which the drop handlers
// read; the caller owns the returned object. Text set any other way, as in the foreign case below,
// lacks this format.
QMimeData* dragOf(const std::string& key)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(TfrmMain::DragKeyMime), QByteArray::fromStdString(key));
    return data;
}

class MainAddTest : public ::testing::Test {
protected:
    // Runs when each test ends, including one stopped early by a failed ASSERT, so
    // ResetEditionBlock is always reached.
    ~MainAddTest() override { ResetEditionBlock(); }

    // Panels: H (record 0, one loop), A (record 1, one loop with devices at 1 and 2), a
    // second-type U panel, and an L panel.
    TfrmMain& open()
    {
        // The builder lambda fills the network before the project file is written; AddPanel takes
        // the loop count and then the panel number, as the lookups of panel records below rely on.
        project = bench.makeProject("Site.qsn", [](TNetwork& network) {
            std::vector<int32_t> loops;
            AddPanel(network, "Ostara", "H", 1, 1);
            // The loop records made for this panel are appended to loops, so loops.at(0) is the A
            // panel's first loop.
            const int32_t a = AddPanel(network, "Apollo", "A", 1, 2, &loops);
            // Two type 29 devices at addresses 1 and 2, so the lowest free address on this loop is
            // 3, which the tests below expect new devices to take.
            network.Nodes->AddDevice(a, loops.at(0), 29, 1, 1, "");
            network.Nodes->AddDevice(a, loops.at(0), 29, 2, 1, "");
            AddPanel(network, "Rep", "L", 0, 3);
        });
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        return window;
    }
    void select(TfrmMain& window, const std::string& key)
    {
        // ASSERT_NE inside a void helper returns only from the helper; the calling test goes on,
        // with the failure recorded.
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
    }
    int32_t loopOf(TfrmMain& window, int32_t panel)
    {
        TLoop& loops = *window.GetNetwork().Nodes->Loops;
        // FindFirst positions the loop table on the panel's first loop and its record is returned;
        // a panel with no loops gives -1.
        return loops.FindFirst(panel) ? loops.CurrentRecord() : -1;
    }

    MainWindowBench bench;
    std::string project;
};

TEST_F(MainAddTest, DoubleClickOnAPaletteDeviceAddsItToTheSelectedLoop)
{
    TfrmMain& window = open();
    const int32_t loop = loopOf(window, 1);
    // Selecting the A loop refills the palette for it, which for an Apollo loop shows the filter
    // panel and presses Discovery.
    select(window, MakeItemKey('C', loop));
    // An Apollo loop: the filter panel with Discovery pressed, the repeat items shown.
    EXPECT_FALSE(window.pnlApollo->isHidden());
    EXPECT_TRUE(window.cmdlstDisco->isChecked());
    QListWidgetItem* entry = paletteItem(window, "!DA29");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(window.mnuAddRepeat[0]->isVisible());
    // Selection and palette refill alone must not mark the project modified; the add below must.
    EXPECT_FALSE(window.Project().IsModified());

    // The add bar open, as the user sees the palette.
    window.resize(1000, 800);
    // Fixing the add bar's height gives the palette room, so visualItemRect returns a visible
    // rectangle for the clicks.
    window.pnlAddbar->setFixedHeight(TfrmMain::AddBarHeight);
    QApplication::processEvents();
    window.lstAdd->setCurrentItem(entry);
    const QRect at = window.lstAdd->visualItemRect(entry);
    // A click and then the double click, as a person's double click arrives.
    QTest::mouseClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());

    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    // With devices at 1 and 2 on the loop, the double click must have placed the new device at the
    // lowest free address, 3.
    ASSERT_TRUE(devices.Find(loop, 3));
    const std::string deviceKey = MakeItemKey('D', devices.CurrentRecord());
    QTreeWidgetItem* loopItem = window.TreeItemOfKey(MakeItemKey('C', loop));
    ASSERT_NE(loopItem, nullptr);
    bool inTree = false;
    // The new device must show both as a child of its loop in the tree and as a top-level row of
    // the list view.
    for (int i = 0; i < loopItem->childCount(); ++i)
        inTree = inTree || keyOf(loopItem->child(i)) == deviceKey;
    EXPECT_TRUE(inTree);
    bool inList = false;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        inList = inList || keyOf(window.ListView->topLevelItem(i)) == deviceKey;
    EXPECT_TRUE(inList);
    EXPECT_TRUE(window.Project().IsModified());

    // With 1, 2 and 3 taken, 3 is not free, 4 is, and 4 heads the loop's free-address list.
    EXPECT_FALSE(window.IsAddressFreeInTree(3));
    EXPECT_TRUE(window.IsAddressFreeInTree(4));
    EXPECT_EQ(window.FreeLoopAddresses(loop).front(), "4");

    // "Add 5 New to Config" places five more, at 4 to 8.
    window.lstAdd->setCurrentItem(paletteItem(window, "!DA29"));
    // mnuAddRepeat[3] adds five of the current palette device; with 1 to 3 taken they take 4
    // through 8, and 9 stays free.
    window.mnuAddRepeat[3]->trigger();
    for (int32_t address = 4; address <= 8; ++address)
        EXPECT_TRUE(devices.Find(loop, address)) << address;
    EXPECT_FALSE(devices.Find(loop, 9));

    // The XPander button leaves only the XPander devices and releases the others (in a
    // project of the first kind).
    SetZephraMode(false);
    // Zephra mode is switched off before the click, so the XPander filter applies to a project of
    // the first kind.
    window.cmdRadioDevices->click();
    EXPECT_FALSE(window.cmdlstDisco->isChecked());
    for (const std::string& key : paletteKeys(window)) {
        // Device keys are "!D", the protocol letter, then the device type, so substr(3) is the
        // type; every remaining entry must be a type from 117 to 124.
        const int index = std::stoi(key.substr(3));
        EXPECT_TRUE(index >= 117 && index <= 124) << key;
    }
}

TEST_F(MainAddTest, DropsFollowTheRulesAndLandOnTheirTarget)
{
    TfrmMain& window = open();
    select(window, "A0");
    // The site selection must offer the panel entries and the module entry, so the palette has
    // rows to make current.
    for (const char* key : {"!B0", "!H6", "!BL"})
        EXPECT_NE(paletteItem(window, key), nullptr) << key;
    window.lstAdd->setCurrentRow(0);

    // A module dropped on the Ostara panel lands there, whatever is selected.
    QTreeWidgetItem* panel = window.TreeItemOfKey(MakeItemKey('B', 0));
    ASSERT_NE(panel, nullptr);
    std::unique_ptr<QMimeData> module(dragOf("!H1"));
    // Drag-over and drop both go by the tree item under the mouse, not by the selection; after the
    // drop the selection moves to the target panel, key B0.
    EXPECT_TRUE(window.TreeViewDragOver(module.get(), panel));
    EXPECT_TRUE(window.TreeViewDragDrop(module.get(), panel));
    TIOModule& modules = *window.GetNetwork().Nodes->Modules;
    EXPECT_TRUE(modules.Find(0, 1));
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('B', 0));

    // Refused: a device on a panel, a module on the site, node keys dragged out of the tree,
    // and data of any other program. Nothing changes, no node moves.
    const int rows = window.TreeView->topLevelItem(0)->childCount();
    QTreeWidgetItem* loop = window.TreeItemOfKey(MakeItemKey('C', loopOf(window, 1)));
    std::unique_ptr<QMimeData> device(dragOf("!DA29"));
    std::unique_ptr<QMimeData> node(dragOf("B1"));
    QMimeData foreign;
    foreign.setText(QStringLiteral("!DA29"));
    // Each refusal returns false; the row count and empty prompt list checked afterwards show none
    // of them added a row or raised a message.
    EXPECT_FALSE(window.TreeViewDragDrop(device.get(), panel));
    EXPECT_FALSE(window.TreeViewDragDrop(module.get(), window.TreeItemOfKey("A0")));
    EXPECT_FALSE(window.TreeViewDragDrop(node.get(), loop));
    // foreign holds the same text as a device key but only as plain text, without the window's own
    // mime format, so both views refuse it.
    EXPECT_FALSE(window.TreeViewDragOver(&foreign, loop));
    EXPECT_FALSE(window.TreeViewDragDrop(&foreign, loop));
    EXPECT_FALSE(window.ListViewDragOver(&foreign));
    EXPECT_FALSE(window.ListViewDragDrop(&foreign));
    EXPECT_FALSE(window.ListViewDragOver(node.get()));
    EXPECT_EQ(window.TreeView->topLevelItem(0)->childCount(), rows);
    EXPECT_TRUE(bench.prompts.texts().empty());

    // A device dropped on a loop is placed there.
    EXPECT_TRUE(window.TreeViewDragOver(device.get(), loop));
    window.lstAdd->setCurrentRow(0);
    EXPECT_TRUE(window.TreeViewDragDrop(device.get(), loop));
    // Address 3 is again the first free one after the devices at 1 and 2.
    EXPECT_TRUE(window.GetNetwork().Nodes->Loops->Devices->Find(loopOf(window, 1), 3));
}

TEST_F(MainAddTest, NewPanelOfASinglePanelProjectAsksForTheLoopProtocol)
{
    MainWindowBench& b = bench;
    TfrmMain& window = b.window();
    window.show();
    QApplication::processEvents();
    // Single-panel mode is set before NewProject, so the empty project's site offer is only the
    // two single-panel entries checked below.
    window.SetSinglePanelMode(true);
    window.NewProject(b.projectPath("Single.vkq"), 0);
    ASSERT_TRUE(window.Project().IsOpen());
    select(window, "A0");
    EXPECT_EQ(paletteKeys(window), (std::vector<std::string>{"!BA1", "!BH1"}));

    ModalScript script;
    // The script picks the second loop protocol item and accepts; the panel made from it is
    // checked to be protocol 'A' at network address 1.
    script.then<TfrmSelectProtocol>([](TfrmSelectProtocol& dialog) {
        dialog.radLoopProto->setItemIndex(1);
        dialog.accept();
    });
    window.actNewPanel->trigger();
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_TRUE(nodes.First());
    EXPECT_EQ(nodes.GetProtocol(), 'A');
    EXPECT_EQ(nodes.GetNetworkAddress(), 1);
    EXPECT_EQ(nodes.GetName(), "Apollo Panel");
    const int32_t loop = loopOf(window, nodes.CurrentRecord());
    ASSERT_GE(loop, 0);
    EXPECT_EQ(window.GetNetwork().Nodes->Loops->GetName(), "Loop");
    EXPECT_NE(window.TreeItemOfKey(MakeItemKey('C', loop)), nullptr);

    // The panel editor opened on the new panel after the node type dialog.
    ASSERT_EQ(script.titles.size(), 2u);
    // One panel only: a second New Panel shows nothing and adds nothing.
    window.actNewPanel->trigger();
    // The count stays at two, so the second trigger opened no dialog.
    EXPECT_EQ(script.titles.size(), 2u);
    // Next from the only panel's record finds nothing, so no second node was stored.
    EXPECT_FALSE(nodes.Next(nodes.CurrentRecord()));
}

TEST_F(MainAddTest, NewPanelOfANetworkGoesThroughTheNodeTypeAndPanelWindows)
{
    TfrmMain& window = open();
    SetZephraMode(false);
    select(window, "A0");
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ModalScript script;
    script.then<TfrmSelectProtocol>([](TfrmSelectProtocol& dialog) {
              dialog.radProtocol->setItemIndex(1); // Apollo
              dialog.accept();
          })
        .then<TfrmNode>([](TfrmNode& dialog) {
            EXPECT_EQ(dialog.txtPanelName->text(), QStringLiteral("Apollo Panel"));
            // Address 1 already belongs to the H panel, so the editor's address list must not
            // offer it.
            EXPECT_EQ(dialog.cmbNodeAddress->findText(QStringLiteral("1")), -1);
            dialog.cmdOKClick();
        });
    window.actNewPanel->trigger();
    ASSERT_EQ(script.titles.size(), 2u);
    // Panels already sit at 1, 2 and 3, so the new panel is expected at 4.
    ASSERT_TRUE(nodes.FindByAddress(4));
    const int32_t panel = nodes.CurrentRecord();
    EXPECT_EQ(nodes.GetProtocol(), 'A');
    const int32_t loops = nodes.GetLoopCount();
    EXPECT_GT(loops, 0);
    int32_t found = 0;
    TLoop& table = *nodes.Loops;
    // Walks every loop record of the new panel; each needs a tree item, and their count must equal
    // the panel's loop count.
    for (bool more = table.FindFirst(panel); more; more = table.FindNext(panel)) {
        ++found;
        EXPECT_NE(window.TreeItemOfKey(MakeItemKey('C', table.CurrentRecord())), nullptr);
    }
    EXPECT_EQ(found, loops);
    EXPECT_NE(window.TreeItemOfKey(MakeItemKey('B', panel)), nullptr);
    EXPECT_TRUE(window.Project().IsModified());

    // Cancel in the node type dialog adds nothing.
    ModalScript cancel;
    window.actNewPanel->trigger();
    // No panel at 5, the next free address, shows the cancelled run stored nothing.
    EXPECT_FALSE(nodes.FindByAddress(5));
}

} // namespace
