#include <gtest/gtest.h>

#include "app/items/AddCommands.h"
#include "app/items/AddItems.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMain.h"
#include "editors/QRSelPro.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIONAC.h"
#include "editors/QrNode.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/MessageKind.h"
#include "support/SiteBuilder.h"
#include "support/gui/DropEvents.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/QrSelNode.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

std::vector<std::string> mainAddPaletteKeys(const TfrmMain& window)
{
    std::vector<std::string> keys;
    for (int i = 0; i < window.lstAdd->count(); ++i)
        keys.push_back(window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString());
    return keys;
}

QListWidgetItem* paletteItem(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.lstAdd->count(); ++i)
        if (window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString() == key)
            return window.lstAdd->item(i);
    return nullptr;
}

QMimeData* dragOf(const std::string& key)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(TfrmMain::DragKeyMime), QByteArray::fromStdString(key));
    return data;
}

constexpr int MarkRole = Qt::UserRole + 7;

std::vector<std::string> listKeys(const TfrmMain& window)
{
    std::vector<std::string> keys;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        keys.push_back(keyOf(window.ListView->topLevelItem(i)));
    return keys;
}

QTreeWidgetItem* listRow(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (keyOf(window.ListView->topLevelItem(i)) == key)
            return window.ListView->topLevelItem(i);
    return nullptr;
}

void pick(QTreeWidget* list, int32_t type)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->data(0, TfrmDevice::KeyRole).toString() == QString::number(type)) {
            list->setCurrentItem(row);
            row->setSelected(true);
            return;
        }
    }
    ADD_FAILURE() << "no row of type " << type;
}

void choose(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

class MainAddTest : public ::testing::Test {
protected:
    ~MainAddTest() override { ResetEditionBlock(); }

    // Panels: H (record 0, one loop), A (record 1, one loop with devices at 1 and 2), a
    // Vireo U panel, and an L panel.
    TfrmMain& open()
    {
        return openSite([](TNetwork& network) {
            std::vector<int32_t> loops;
            AddPanel(network, "Ostara", "H", 1, 1);
            const int32_t a = AddPanel(network, "Apollo", "A", 1, 2, &loops);
            network.Nodes->AddDevice(a, loops.at(0), 29, 1, 1, "");
            network.Nodes->AddDevice(a, loops.at(0), 29, 2, 1, "");
            AddPanel(network, "Rep", "L", 0, 3);
        });
    }
    TfrmMain& openSite(const MainWindowBench::SiteBuild& build)
    {
        project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    int32_t loopOf(TfrmMain& window, int32_t panel)
    {
        return window.GetNetwork().Nodes->Loops->FirstLoopOf(panel).value_or(-1);
    }

    MainWindowBench bench;
    std::string project;
};

TEST_F(MainAddTest, DoubleClickOnAPaletteDeviceAddsItToTheSelectedLoop)
{
    TfrmMain& window = open();
    const int32_t loop = loopOf(window, 1);
    SelectTreeKey(window, MakeItemKey('C', loop));
    // An Apollo loop: the filter panel with Discovery pressed, the repeat items shown.
    EXPECT_FALSE(window.Adds().pnlApollo->isHidden());
    EXPECT_TRUE(window.Adds().cmdlstDisco->isChecked());
    QListWidgetItem* entry = paletteItem(window, "!DA29");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(window.Adds().mnuAddRepeat[0]->isVisible());
    EXPECT_FALSE(window.Project().IsModified());

    // The add bar open, as the user sees the palette.
    window.resize(1000, 800);
    window.pnlAddbar->setFixedHeight(TfrmMain::AddBarHeight);
    QApplication::processEvents();
    window.lstAdd->setCurrentItem(entry);
    const QRect at = window.lstAdd->visualItemRect(entry);
    // A click and then the double click, as a person's double click arrives.
    QTest::mouseClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(window.lstAdd->viewport(), Qt::LeftButton, {}, at.center());

    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    const std::optional<int32_t> added = devices.DeviceAt(loop, 3);
    ASSERT_TRUE(added);
    const std::string deviceKey = MakeItemKey('D', *added);
    QTreeWidgetItem* loopItem = Expanded(window.TreeItemOfKey(MakeItemKey('C', loop)));
    ASSERT_NE(loopItem, nullptr);
    bool inTree = false;
    for (int i = 0; i < loopItem->childCount(); ++i)
        inTree = inTree || keyOf(loopItem->child(i)) == deviceKey;
    EXPECT_TRUE(inTree);
    bool inList = false;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        inList = inList || keyOf(window.ListView->topLevelItem(i)) == deviceKey;
    EXPECT_TRUE(inList);
    EXPECT_TRUE(window.Project().IsModified());

    EXPECT_EQ(window.Adds().FreeLoopAddresses(loop).front(), "4");

    // "Add 5 New to Config" places five more, at 4 to 8.
    window.lstAdd->setCurrentItem(paletteItem(window, "!DA29"));
    window.Adds().mnuAddRepeat[3]->trigger();
    for (int32_t address = 4; address <= 8; ++address)
        EXPECT_TRUE(devices.DeviceAt(loop, address)) << address;
    EXPECT_FALSE(devices.DeviceAt(loop, 9));

    // The XPander button leaves only the XPander devices and releases the others (in a
    // project of the first kind).
    window.GetNetwork().ConvertProjectKind(false);
    window.Adds().cmdRadioDevices->click();
    EXPECT_FALSE(window.Adds().cmdlstDisco->isChecked());
    for (const std::string& key : mainAddPaletteKeys(window)) {
        const int index = std::stoi(key.substr(3));
        EXPECT_TRUE(index >= 117 && index <= 124) << key;
    }
}

TEST_F(MainAddTest, DropsFollowTheRulesAndLandOnTheirTarget)
{
    TfrmMain& window = open();
    SelectTreeKey(window, "A0");
    for (const char* key : {"!B0", "!H6", "!BL"})
        EXPECT_NE(paletteItem(window, key), nullptr) << key;
    window.lstAdd->setCurrentRow(0);

    // A module dropped on the Ostara panel lands there, whatever is selected.
    QTreeWidgetItem* panel = window.TreeItemOfKey(MakeItemKey('B', 0));
    ASSERT_NE(panel, nullptr);
    std::unique_ptr<QMimeData> module(dragOf("!H1"));
    EXPECT_TRUE(window.TreeViewDragOver(module.get(), panel));
    EXPECT_TRUE(window.TreeViewDragDrop(module.get(), panel));
    TIOModule& modules = *window.GetNetwork().Nodes->Modules;
    EXPECT_TRUE(modules.ModuleAt(0, 1));
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('B', 0));

    // Refused: a device on a panel, a module on the site, node keys dragged out of the tree,
    // and data of any other program. Nothing changes, no node moves.
    const int rows = window.TreeView->topLevelItem(0)->childCount();
    QTreeWidgetItem* loop = window.TreeItemOfKey(MakeItemKey('C', loopOf(window, 1)));
    std::unique_ptr<QMimeData> device(dragOf("!DA29"));
    std::unique_ptr<QMimeData> node(dragOf("B1"));
    QMimeData foreign;
    foreign.setText(QStringLiteral("!DA29"));
    EXPECT_FALSE(window.TreeViewDragDrop(device.get(), panel));
    EXPECT_FALSE(window.TreeViewDragDrop(module.get(), window.TreeItemOfKey("A0")));
    EXPECT_FALSE(window.TreeViewDragDrop(node.get(), loop));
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
    EXPECT_TRUE(window.GetNetwork().Nodes->Loops->Devices->DeviceAt(loopOf(window, 1), 3));
}

TEST_F(MainAddTest, NewPanelOfASinglePanelProjectAsksForTheLoopProtocol)
{
    MainWindowBench& b = bench;
    TfrmMain& window = b.window();
    window.show();
    QApplication::processEvents();
    window.NewProject(b.projectPath("Single.prm"), false);
    ASSERT_TRUE(window.Project().IsOpen());
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    SelectTreeKey(window, "A0");
    EXPECT_EQ(mainAddPaletteKeys(window), (std::vector<std::string>{"!BA1", "!BH1"}));

    ModalScript script;
    script.then<TfrmSelectProtocol>([](TfrmSelectProtocol& dialog) {
        dialog.radLoopProto->setItemIndex(1);
        dialog.accept();
    });
    window.actNewPanel->trigger();
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    ASSERT_TRUE(nodes.IdentityAt(panel));
    EXPECT_EQ(nodes.IdentityAt(panel)->GetProtocol(), 'A');
    EXPECT_EQ(nodes.IdentityAt(panel)->GetNetworkAddress(), 1);
    EXPECT_EQ(nodes.IdentityAt(panel)->GetName(), "Apollo Panel");
    const int32_t loop = loopOf(window, panel);
    ASSERT_GE(loop, 0);
    EXPECT_EQ(window.GetNetwork().Nodes->Loops->at(loop)->GetName(), "Loop");
    EXPECT_NE(window.TreeItemOfKey(MakeItemKey('C', loop)), nullptr);

    // The panel editor opened on the new panel after the node type dialog.
    ASSERT_EQ(script.titles.size(), 2u);
    // One panel only: a second New Panel shows nothing and adds nothing.
    window.actNewPanel->trigger();
    EXPECT_EQ(script.titles.size(), 2u);
    EXPECT_EQ(nodes.LivePanels(), std::vector<int32_t>{panel});
}

TEST_F(MainAddTest, NewPanelOfANetworkGoesThroughTheNodeTypeAndPanelWindows)
{
    TfrmMain& window = open();
    window.GetNetwork().ConvertProjectKind(false);
    SelectTreeKey(window, "A0");
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ModalScript script;
    script.then<TfrmSelectProtocol>([](TfrmSelectProtocol& dialog) {
              dialog.radProtocol->setItemIndex(1); // Apollo
              dialog.accept();
          })
        .then<TfrmNode>([](TfrmNode& dialog) {
            EXPECT_EQ(dialog.txtPanelName->text(), QStringLiteral("Apollo Panel"));
            EXPECT_EQ(dialog.cmbNodeAddress->findText(QStringLiteral("1")), -1);
            dialog.cmdOKClick();
        });
    window.actNewPanel->trigger();
    ASSERT_EQ(script.titles.size(), 2u);
    const int32_t panel = nodes.PanelOfAddress(4);
    ASSERT_GE(panel, 0);
    EXPECT_EQ(nodes.IdentityAt(panel)->GetProtocol(), 'A');
    const int32_t loops = nodes.IdentityAt(panel)->GetLoopCount();
    EXPECT_GT(loops, 0);
    int32_t found = 0;
    TLoop& table = *nodes.Loops;
    for (const int32_t loop : table.OfNode(panel)) {
        ++found;
        EXPECT_NE(window.TreeItemOfKey(MakeItemKey('C', loop)), nullptr);
    }
    EXPECT_EQ(found, loops);
    EXPECT_NE(window.TreeItemOfKey(MakeItemKey('B', panel)), nullptr);
    EXPECT_TRUE(window.Project().IsModified());

    // Cancel in the node type dialog adds nothing.
    ModalScript cancel;
    window.actNewPanel->trigger();
    EXPECT_FALSE(nodes.IdentityAt(nodes.PanelOfAddress(5)));
}

// New Device, New I/O Module and the palette's base sounders through the real add-device,
// host and I/O board windows; the content list kept row by row; drops delivered as the
// widgets receive them.

class MainAddDialogsTest : public MainAddTest {
protected:
    // Panel H (record 0, address 1): one loop with hosts of type 11 at 5 and 9. Panel A
    // (record 1, address 2): one loop with devices at 1 to 5, I/O modules at 1 and 3.
    TfrmMain& openHosts()
    {
        TfrmMain& window = openSite([](TNetwork& network) {
            std::vector<int32_t> h, a;
            const int32_t ostara = AddPanel(network, "Ostara", "H", 1, 1, &h);
            network.Nodes->AddDevice(ostara, h.at(0), 11, 5, 3, "Lobby");
            network.Nodes->AddDevice(ostara, h.at(0), 11, 9, 4, "Stairs");
            const int32_t apollo = AddPanel(network, "Apollo", "A", 1, 2, &a);
            for (int16_t address = 1; address <= 5; ++address)
                network.Nodes->AddDevice(apollo, a.at(0), 29, address, 1, "");
            network.Nodes->AddIOModule(apollo, "First", false, 1, 1);
            network.Nodes->AddIOModule(apollo, "Third", false, 1, 3);
        });
        window.resize(1000, 800);
        QApplication::processEvents();
        window.GetNetwork().ConvertProjectKind(false);
        return window;
    }
    int32_t deviceAt(TfrmMain& window, int32_t loop, int32_t address)
    {
        TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
        return devices.DeviceAt(loop, address).value_or(-1);
    }
    bool inTree(TfrmMain& window, const std::string& parentKey, const std::string& key)
    {
        QTreeWidgetItem* parent = Expanded(window.TreeItemOfKey(parentKey));
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (keyOf(parent->child(i)) == key)
                return true;
        return false;
    }
    // The list as it stands equals what a refresh of the same selection lists.
    void expectListAsRefreshed(TfrmMain& window)
    {
        const std::vector<std::string> kept = listKeys(window);
        window.RefreshContentView(false);
        EXPECT_EQ(kept, listKeys(window));
    }
};

} // namespace

TEST_F(MainAddDialogsTest, NewDeviceAddsRunsTurnByTurnAndTheListFollowsRowByRow)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 1);
    const std::string loopKey = MakeItemKey('C', loop);
    SelectTreeKey(window, loopKey);
    // A mark on a row shows the list was not rebuilt by the command.
    QTreeWidgetItem* first = listRow(window, MakeItemKey('D', deviceAt(window, loop, 1)));
    ASSERT_NE(first, nullptr);
    first->setData(0, MarkRole, true);

    ModalScript script;
    script
        .then<TfrmDevice>([](TfrmDevice& d) {
            // Free addresses from 6 to 126; quantities 1 to 126.
            EXPECT_EQ(d.cmbAddress->itemText(0), QStringLiteral("6"));
            EXPECT_EQ(d.cmbAddress->count(), 121);
            EXPECT_TRUE(d.cmbQty->isEnabled());
            EXPECT_EQ(d.cmbQty->count(), 126);
            d.pgcDevType->setCurrentWidget(d.tabApolloDisco);
            pick(d.lstApolloDevicesDisco, 29);
            choose(d.cmbAddress, QStringLiteral("10"));
            choose(d.cmbQty, QStringLiteral("3"));
            d.cmbLocation->setEditText(QStringLiteral("Plant room"));
            d.cmdOKClick();
        })
        // The second turn runs from 9 into the taken 10: 9 is added, then the turn ends.
        .then<TfrmDevice>([](TfrmDevice& d) {
            EXPECT_EQ(d.cmbAddress->findText(QStringLiteral("10")), -1);
            d.pgcDevType->setCurrentWidget(d.tabApolloDisco);
            pick(d.lstApolloDevicesDisco, 29);
            choose(d.cmbAddress, QStringLiteral("9"));
            choose(d.cmbQty, QStringLiteral("3"));
            d.cmdOKClick();
        });
    window.actNewDevice->trigger();

    EXPECT_EQ(script.titles.size(), 2u);
    EXPECT_EQ(script.unscripted, 0);
    for (int32_t address : {9, 10, 11, 12}) {
        const int32_t device = deviceAt(window, loop, address);
        ASSERT_GE(device, 0) << address;
        EXPECT_TRUE(inTree(window, loopKey, MakeItemKey('D', device))) << address;
        EXPECT_NE(listRow(window, MakeItemKey('D', device)), nullptr) << address;
    }
    EXPECT_LT(deviceAt(window, loop, 13), 0);
    EXPECT_TRUE(first->data(0, MarkRole).toBool());
    EXPECT_EQ(listRow(window, MakeItemKey('D', deviceAt(window, loop, 10)))->text(3), QStringLiteral("Plant room"));
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(bench.prompts.texts().empty());
    expectListAsRefreshed(window);

    // Cancel adds nothing more.
    ModalScript cancel;
    window.actNewDevice->trigger();
    EXPECT_EQ(cancel.unscripted, 1);
    EXPECT_LT(deviceAt(window, loop, 6), 0);
}

TEST_F(MainAddDialogsTest, NewDeviceBaseSoundersGoOnTheHostsTickedInTheHostWindow)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 0);
    const std::string loopKey = MakeItemKey('C', loop);
    SelectTreeKey(window, loopKey);
    const int32_t lobby = deviceAt(window, loop, 5);
    const int32_t stairs = deviceAt(window, loop, 9);

    ModalScript script;
    script
        .then<TfrmDevice>([](TfrmDevice& d) {
            pick(d.lstOstaraDevices, 7);
            d.cmdOKClick();
        })
        .then<TfrmHost>([](TfrmHost& d) {
            ASSERT_EQ(d.lsvSensors->topLevelItemCount(), 2);
            for (int i = 0; i < 2; ++i)
                d.lsvSensorsClick(d.lsvSensors->topLevelItem(i));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
    // The next turn finds no host left and is cancelled by the unscripted show.
    window.actNewItem->trigger();

    EXPECT_EQ(script.titles.size(), 3u);
    EXPECT_EQ(script.unscripted, 1);
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    for (const auto& [host, address, zone] : {std::tuple{lobby, 132, 3}, std::tuple{stairs, 136, 4}}) {
        const int32_t sounder = deviceAt(window, loop, address);
        ASSERT_GE(sounder, 0) << address;
        const std::optional<DeviceRef> hostRecord = devices.at(host);
        ASSERT_TRUE(hostRecord);
        EXPECT_TRUE(hostRecord->GetHasBaseSounder());
        EXPECT_EQ(hostRecord->GetBaseSounderIndex(), sounder);
        const std::optional<DeviceRef> sounderRecord = devices.at(sounder);
        ASSERT_TRUE(sounderRecord);
        EXPECT_EQ(sounderRecord->GetCatalogType(), 7);
        // One row per host, rebuilt beside its sounder.
        int rows = 0;
        for (const std::string& key : listKeys(window))
            rows += key == MakeItemKey('D', host) ? 1 : 0;
        EXPECT_EQ(rows, 1);
        EXPECT_TRUE(inTree(window, loopKey, MakeItemKey('D', host)));
    }
    EXPECT_TRUE(window.Project().IsModified());
    expectListAsRefreshed(window);
}

// Escape in the host window closes that window only: the device window beneath comes back for
// the next turn, and nothing was placed.
TEST_F(MainAddDialogsTest, EscapeInTheHostWindowGoesBackToTheDeviceWindow)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 0);
    SelectTreeKey(window, MakeItemKey('C', loop));
    const std::vector<std::string> before = listKeys(window);
    bool deviceWindowBack = false;
    ModalScript script;
    script
        .then<TfrmDevice>([](TfrmDevice& d) {
            pick(d.lstOstaraDevices, 7);
            d.cmdOKClick();
        })
        .then<TfrmHost>([](TfrmHost& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QTest::keyClick(&d, Qt::Key_Escape);
        })
        .then<TfrmDevice>([&deviceWindowBack](TfrmDevice& d) {
            deviceWindowBack = true;
            d.reject();
        });
    window.actNewItem->trigger();
    EXPECT_TRUE(deviceWindowBack) << "one Escape closed the device window too";
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(listKeys(window), before);
}

TEST_F(MainAddDialogsTest, PaletteBaseSounderAsksForItsHostsAndIsRemembered)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 0);
    const int32_t lobby = deviceAt(window, loop, 5);
    SelectTreeKey(window, MakeItemKey('D', lobby));
    QListWidgetItem* entry = paletteItem(window, "!DH7");
    ASSERT_NE(entry, nullptr);
    window.lstAdd->setCurrentItem(entry);

    ModalScript script;
    script.then<TfrmHost>([](TfrmHost& d) {
        ASSERT_EQ(d.lsvSensors->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i)
            if (d.lsvSensors->topLevelItem(i)->text(0) == QStringLiteral("005"))
                d.lsvSensorsClick(d.lsvSensors->topLevelItem(i));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    window.lstAddDblClick();

    EXPECT_EQ(script.titles.size(), 1u);
    const int32_t sounder = deviceAt(window, loop, 132);
    ASSERT_GE(sounder, 0);
    EXPECT_LT(deviceAt(window, loop, 136), 0);
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    ASSERT_TRUE(devices.at(lobby));
    EXPECT_TRUE(devices.at(lobby)->GetHasBaseSounder());
    // The host stays selected; it offers no second sounder.
    EXPECT_EQ(keyOf(window.TreeView->currentItem()), MakeItemKey('D', lobby));
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('D', lobby));
    EXPECT_EQ(paletteItem(window, "!DH7"), nullptr);
    ASSERT_EQ(window.Adds().Adder().DeviceItems().size(), 1u);
    EXPECT_EQ(window.Adds().Adder().DeviceItems()[0].PanelNumber, 1);
    EXPECT_EQ(window.Adds().Adder().DeviceItems()[0].LoopNumber, 1);
    // Remembered at the address the sounder took (host 5 + the protocol's offset 127).
    EXPECT_EQ(window.Adds().Adder().DeviceItems()[0].Address, 132);
    EXPECT_TRUE(window.Project().IsModified());

    // Cancelled in the host window: nothing placed.
    const int32_t stairs = deviceAt(window, loop, 9);
    SelectTreeKey(window, MakeItemKey('D', stairs));
    ASSERT_NE(paletteItem(window, "!DH7"), nullptr);
    window.lstAdd->setCurrentItem(paletteItem(window, "!DH7"));
    ModalScript cancel;
    window.lstAddDblClick();
    EXPECT_EQ(cancel.unscripted, 1);
    EXPECT_LT(deviceAt(window, loop, 136), 0);
    ASSERT_TRUE(devices.at(stairs));
    EXPECT_FALSE(devices.at(stairs)->GetHasBaseSounder());
}

TEST_F(MainAddDialogsTest, NewIOModuleTakesTheBoardWindowsChoice)
{
    TfrmMain& window = openHosts();
    const std::string panelKey = MakeItemKey('B', 1);
    SelectTreeKey(window, panelKey);
    TIOModule& modules = *window.GetNetwork().Nodes->Modules;

    // Cancel adds nothing and leaves the project unmodified.
    {
        ModalScript cancel;
        window.actNewIOModule->trigger();
        EXPECT_EQ(cancel.unscripted, 1);
        EXPECT_FALSE(modules.ModuleAt(1, 2));
        EXPECT_FALSE(window.Project().IsModified());
    }

    ModalScript script;
    script.then<TfrmNAC>([](TfrmNAC& d) {
        d.lstNAC->setCurrentRow(2); // "I/O Relay Board"
        // Modules sit at 1 and 3: 2 and 4 to 32 are offered.
        EXPECT_EQ(d.cmbAddress->itemText(0), QStringLiteral("2"));
        EXPECT_EQ(d.cmbAddress->itemText(1), QStringLiteral("4"));
        EXPECT_EQ(d.cmbAddress->findText(QStringLiteral("3")), -1);
        choose(d.cmbAddress, QStringLiteral("2"));
        d.txtName->setText(QStringLiteral("Relays East"));
        d.cmdOKClick();
    });
    // The generic New command on a network panel is New I/O Module.
    window.actNewItem->trigger();

    EXPECT_EQ(script.titles.size(), 1u);
    const std::optional<int32_t> added = modules.ModuleAt(1, 2);
    ASSERT_TRUE(added);
    EXPECT_EQ(modules.at(*added)->GetModuleType(), 4);
    EXPECT_EQ(modules.at(*added)->GetModuleName(), "Relays East");
    EXPECT_TRUE(inTree(window, panelKey, MakeItemKey('H', *added)));
    EXPECT_NE(listRow(window, MakeItemKey('H', *added)), nullptr);
    EXPECT_TRUE(window.Project().IsModified());
}

TEST_F(MainAddDialogsTest, DropEventsOnTheViewsAddOrAreRefused)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 1);
    const std::string loopKey = MakeItemKey('C', loop);
    SelectTreeKey(window, loopKey);
    QTreeWidgetItem* loopItem = window.TreeItemOfKey(loopKey);
    ASSERT_NE(loopItem, nullptr);
    window.TreeView->scrollToItem(loopItem);
    QApplication::processEvents();
    const QPoint onLoop = window.TreeView->visualItemRect(loopItem).center();

    // A palette entry as its drag carries it.
    QListWidgetItem* entry = paletteItem(window, "!DA29");
    ASSERT_NE(entry, nullptr);
    window.lstAdd->setCurrentItem(entry);
    window.lstAddStartDrag();
    EXPECT_EQ(window.DragKey, "!DA29");
    std::unique_ptr<QMimeData> drag(window.Adds().DragData());

    EXPECT_TRUE(DropAt(window.TreeView->viewport(), onLoop, drag.get()));
    EXPECT_GE(deviceAt(window, loop, 6), 0);
    window.lstAdd->setCurrentItem(paletteItem(window, "!DA29"));
    EXPECT_TRUE(DropAt(window.ListView->viewport(), QPoint(20, 20), drag.get()));
    EXPECT_GE(deviceAt(window, loop, 7), 0);
    EXPECT_TRUE(window.Project().IsModified());

    // Text from another program and a node dragged out of the navigator are refused; the
    // navigator moves nothing.
    const int panels = window.TreeView->topLevelItem(0)->childCount();
    QMimeData foreign;
    foreign.setText(QStringLiteral("!DA29"));
    EXPECT_FALSE(DropAt(window.TreeView->viewport(), onLoop, &foreign));
    EXPECT_FALSE(DropAt(window.ListView->viewport(), QPoint(20, 20), &foreign));
    SelectTreeKey(window, MakeItemKey('B', 1));
    window.TreeViewStartDrag();
    EXPECT_EQ(window.DragKey, MakeItemKey('B', 1));
    std::unique_ptr<QMimeData> node(window.Adds().DragData());
    window.TreeViewEndDrag();
    QTreeWidgetItem* site = window.TreeItemOfKey("A0");
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(DropAt(window.TreeView->viewport(), window.TreeView->visualItemRect(site).center(), node.get()));
    EXPECT_FALSE(DropAt(window.ListView->viewport(), QPoint(20, 20), node.get()));
    EXPECT_EQ(window.TreeView->topLevelItem(0)->childCount(), panels);
    EXPECT_LT(deviceAt(window, loop, 8), 0);
    EXPECT_TRUE(bench.prompts.texts().empty());

    // A hand's drag from the palette comes in over the panel's row, which takes no device,
    // and goes on down to the loop: the navigator lets it in and the drop lands on the loop.
    SelectTreeKey(window, loopKey);
    window.lstAdd->setCurrentItem(paletteItem(window, "!DA29"));
    window.lstAddStartDrag();
    std::unique_ptr<QMimeData> device(window.Adds().DragData());
    QTreeWidgetItem* panel = window.TreeItemOfKey(MakeItemKey('B', 1));
    ASSERT_NE(panel, nullptr);
    const QPoint onPanel = window.TreeView->visualItemRect(panel).center();
    EXPECT_TRUE(DragAcross(window.TreeView->viewport(), onPanel, onLoop, device.get()));
    EXPECT_GE(deviceAt(window, loop, 8), 0);
    // Dropped where it comes in, on the panel, it is refused.
    EXPECT_FALSE(DragAcross(window.TreeView->viewport(), onLoop, onPanel, device.get()));
    EXPECT_LT(deviceAt(window, loop, 9), 0);
    // Data of another program is not let in.
    EXPECT_FALSE(DragAcross(window.TreeView->viewport(), onPanel, onLoop, &foreign));
    EXPECT_LT(deviceAt(window, loop, 9), 0);
    EXPECT_TRUE(bench.prompts.texts().empty());
}

TEST_F(MainAddDialogsTest, PaletteSortsWithoutCaseAndShowsItsHint)
{
    TfrmMain& window = openHosts();
    SelectTreeKey(window, MakeItemKey('C', loopOf(window, 1)));
    ASSERT_GT(window.lstAdd->count(), 2);

    QListWidgetItem upper(QStringLiteral("Beta")), lower(QStringLiteral("alpha"));
    EXPECT_TRUE(TfrmMain::lstAddCompare(lower, upper));
    EXPECT_FALSE(TfrmMain::lstAddCompare(upper, lower));
    for (int i = 1; i < window.lstAdd->count(); ++i)
        EXPECT_FALSE(AddCommands::PaletteCompare(*window.lstAdd->item(i), *window.lstAdd->item(i - 1))) << i;
    // A caption change sorts the palette again.
    window.lstAdd->item(window.lstAdd->count() - 1)->setText(QStringLiteral("aaa first"));
    EXPECT_EQ(window.lstAdd->item(0)->text(), QStringLiteral("aaa first"));

    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window.lstAdd, &in);
    EXPECT_EQ(window.lstAdd->toolTip(), QStringLiteral("Double Click to Add or Drag to New Location"));
}

// ---- The selection and the command buttons ------------------------------------------------------

namespace {

// A device row of the loop's list chosen with the mouse, as the user does.
void clickListRow(TfrmMain& window, const std::string& key)
{
    QTreeWidgetItem* row = listRow(window, key);
    ASSERT_NE(row, nullptr) << key;
    const QRect at = window.ListView->visualItemRect(row);
    QTest::mouseClick(window.ListView->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_EQ(window.SelectedListKey(), key);
}

// Answers the panel chooser with its choice and closes every other window it meets.
int chooseThenClose(QDialog& dialog)
{
    if (auto* chooser = qobject_cast<TfrmSelNode*>(&dialog)) {
        chooser->show();
        QTest::mouseClick(chooser->cmdok, Qt::LeftButton);
        return chooser->result();
    }
    dialog.reject();
    return static_cast<int>(QDialog::Rejected);
}

} // namespace

// Quick Config and a report fill the list again: the device the user chose stays chosen, and
// Change (change device type) stays with it; a loop with no device chosen offers no Change, and
// Change asked there all the same says what it needs.
TEST_F(MainAddDialogsTest, TheChosenDeviceSurvivesQuickConfigAndAReportAndChangeFollowsIt)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 1);
    SelectTreeKey(window, MakeItemKey('C', loop));
    const std::string device = MakeItemKey('D', deviceAt(window, loop, 2));
    EXPECT_FALSE(window.actChangeDevType->isEnabled());
    clickListRow(window, device);
    EXPECT_TRUE(window.actChangeDevType->isEnabled());

    struct Step {
        const char* name;
        QAction* command;
    };
    for (const Step& step : {Step{"Quick Config", window.actQuickConfig}, Step{"a report", window.actPrint}}) {
        SCOPED_TRACE(step.name);
        int shown = 0;
        {
            const ModalHookOverride hook([&](QDialog& dialog) {
                ++shown;
                return chooseThenClose(dialog);
            });
            step.command->trigger();
        }
        EXPECT_GE(shown, 2) << "the command showed no window of its own";
        EXPECT_EQ(window.SelectedListKey(), device);
        EXPECT_TRUE(window.actChangeDevType->isEnabled());
    }

    // The row gone from the list (the tree's loop clicked): Change follows.
    QTest::mouseClick(window.TreeView->viewport(), Qt::LeftButton, {},
                      window.TreeView->visualItemRect(window.TreeView->currentItem()).center());
    EXPECT_EQ(window.SelectedListKey(), "");
    EXPECT_FALSE(window.actChangeDevType->isEnabled());
    bench.prompts.clear();
    window.actChangeDevTypeExecute();
    ASSERT_EQ(bench.prompts.shown.size(), 1u);
    EXPECT_TRUE(bench.prompts.last().contains(QStringLiteral("Select the device"))) << bench.prompts.last().toStdString();
}

// The Change and Change Address dialogs name the device they act on; the add window names none.
TEST_F(MainAddDialogsTest, TheChangeDialogsNameTheDeviceTheyActOn)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 1);
    SelectTreeKey(window, MakeItemKey('C', loop));
    const std::string device = MakeItemKey('D', deviceAt(window, loop, 2));
    clickListRow(window, device);
    QString title, subject, header;
    ModalScript script;
    script.then<TfrmDevice>([&](TfrmDevice& d) {
        title = d.windowTitle();
        subject = d.Subject();
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("Change the type of")))
                header = label->text();
        d.reject();
    });
    window.actChangeDevType->trigger();
    EXPECT_EQ(title, QStringLiteral("Change Device Type"));
    EXPECT_TRUE(subject.contains(QStringLiteral("002"))) << subject.toStdString();
    EXPECT_EQ(header, subject);

    // Change Address names the device it moves (the device chosen in the navigator).
    SelectTreeKey(window, device);
    QString moving;
    script.then<TfrmSelNode>([&](TfrmSelNode& chooser) {
        moving = WithoutMnemonic(chooser.lblAddress->text());
        chooser.reject();
    });
    window.mnuMoveDevice->trigger();
    EXPECT_TRUE(moving.startsWith(QStringLiteral("Select the new address of "))) << moving.toStdString();
    EXPECT_TRUE(moving.contains(QStringLiteral("002"))) << moving.toStdString();

    SelectTreeKey(window, MakeItemKey('C', loop));
    script.then<TfrmDevice>([&](TfrmDevice& d) {
        title = d.windowTitle();
        subject = d.Subject();
        d.reject();
    });
    window.actNewDevice->trigger();
    EXPECT_EQ(title, QStringLiteral("Configure Device"));
    EXPECT_TRUE(subject.isEmpty());
    EXPECT_EQ(script.unscripted, 0);
}

// Devices of one type are added one after another: the add window offers the type last added
// again, on its page, so the next Add is one press.
TEST_F(MainAddDialogsTest, TheAddWindowOffersTheTypeLastAdded)
{
    TfrmMain& window = openHosts();
    const int32_t loop = loopOf(window, 1);
    const std::string loopKey = MakeItemKey('C', loop);
    SelectTreeKey(window, loopKey);
    int32_t chosen = -1, offered = -1, offeredAgain = -1;
    QWidget* page = nullptr;
    QWidget* pageAgain = nullptr;
    QWidget* xp95 = nullptr;
    ModalScript script;
    script.then<TfrmDevice>([&](TfrmDevice& d) {
        xp95 = d.tabApolloXP95;
        // The third type of the XP95 page (a sensor), chosen with the mouse.
        d.pgcDevType->setCurrentWidget(d.tabApolloXP95);
        QTreeWidgetItem* row = d.lstApolloDevicesXP95->topLevelItem(2);
        ASSERT_NE(row, nullptr);
        d.lstApolloDevicesXP95->scrollToItem(row);
        QTest::mouseClick(d.lstApolloDevicesXP95->viewport(), Qt::LeftButton, {},
                          d.lstApolloDevicesXP95->visualItemRect(row).center());
        chosen = d.GetSelectedDeviceType();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    script.then<TfrmDevice>([&](TfrmDevice& d) {
        offered = d.GetSelectedDeviceType();
        page = d.pgcDevType->currentWidget();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    script.then<TfrmDevice>([&](TfrmDevice& d) {
        offeredAgain = d.GetSelectedDeviceType();
        pageAgain = d.pgcDevType->currentWidget();
        d.reject();
    });
    // Each Add shows the window again for the next, until it is closed.
    window.actNewDevice->trigger();
    EXPECT_EQ(script.titles.size(), 3u);
    EXPECT_EQ(script.unscripted, 0);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(offered, chosen);
    EXPECT_EQ(offeredAgain, chosen);
    EXPECT_EQ(page, xp95);
    EXPECT_EQ(pageAgain, xp95);
}

// A number typed into the add-device window with a sign or a leading zero, or with blanks
// around it, is the number it spells in each of its boxes (the zone, the address list and the
// quantity list), typed with the keys and taken by Add: the devices go in at that address, that
// many, in that zone. The lists took "+7" and "07" for an entry that begins so, which none
// does, and stayed on 1; Space on a list opens it, so blanks are typed into the zone alone.
TEST_F(MainAddDialogsTest, NewDeviceTakesEachTypedFormOfANumberInEachBox)
{
    struct Form {
        const char* Kind;
        QString Zone;
        QString Listed; // typed on the address and quantity lists
        int32_t MeantZone;
    };
    const Form forms[] = {
        {"a plus sign", QStringLiteral("+7"), QStringLiteral("+7"), 7},
        {"a leading zero", QStringLiteral("07"), QStringLiteral("07"), 7},
        {"blanks around", QStringLiteral(" 7 "), QStringLiteral("7"), 7},
        {"minus zero", QStringLiteral("-0"), QStringLiteral("7"), 0},
    };
    const auto loopCount = static_cast<int16_t>(std::size(forms));
    std::vector<int32_t> loops;
    TfrmMain& window = openSite([&loops, loopCount](TNetwork& network) { AddPanel(network, "Apollo", "A", loopCount, 1, &loops); });
    ASSERT_EQ(loops.size(), std::size(forms));
    const auto typeOn = [](QWidget* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, text);
    };
    for (std::size_t f = 0; f < std::size(forms); ++f) {
        const Form& form = forms[f];
        SCOPED_TRACE(form.Kind);
        const int32_t loop = loops[f];
        SelectTreeKey(window, MakeItemKey('C', loop));
        ModalScript script;
        script.then<TfrmDevice>([&](TfrmDevice& d) {
            d.pgcDevType->setCurrentWidget(d.tabApolloDisco);
            QTreeWidget* list = d.lstApolloDevicesDisco;
            pick(list, 29);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->currentItem()).center());
            QLineEdit* zone = d.speZone->findChild<QLineEdit*>();
            QTest::mouseClick(zone, Qt::LeftButton);
            QTest::keyClick(zone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(zone, form.Zone);
            typeOn(d.cmbAddress, form.Listed);
            typeOn(d.cmbQty, form.Listed);
            EXPECT_EQ(d.speZone->rawText(), form.Zone);
            EXPECT_EQ(d.cmbAddress->currentText(), QStringLiteral("7"));
            EXPECT_EQ(d.cmbQty->currentText(), QStringLiteral("7"));
            ASSERT_TRUE(d.cmdOK->isEnabled()) << d.cmdOK->toolTip().toStdString();
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            RunQueuedCalls();
        });
        window.actNewDevice->trigger();
        // The window comes back for the next run of devices: closed.
        EXPECT_EQ(script.unscripted, 1);
        EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).empty());
        TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
        for (int32_t address = 7; address < 14; ++address) {
            const int32_t device = deviceAt(window, loop, address);
            ASSERT_GE(device, 0) << "no device at " << address;
            const std::optional<SubDeviceRef> point = devices.SubDevices->point(device, 0);
            ASSERT_TRUE(point.has_value());
            EXPECT_EQ(point->GetZone(), form.MeantZone) << "the zone of " << address;
        }
        EXPECT_LT(deviceAt(window, loop, 6), 0);
        EXPECT_LT(deviceAt(window, loop, 14), 0);
        bench.prompts.clear();
    }
}
