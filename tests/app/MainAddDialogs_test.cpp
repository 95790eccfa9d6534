// New Device, New I/O Module and the palette's base sounders through the real add-device,
// host and I/O board windows; the content list kept row by row; drops delivered as the
// widgets receive them.

#include <gtest/gtest.h>

#include "app/ItemKey.h"
#include "app/QrMain.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIONAC.h"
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
#include <QDropEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

constexpr int MarkRole = Qt::UserRole + 7;

// Reads the item key that the main window stores in column 0 under ItemKeyRole. A null item gives
// an empty string, so a check on a missing current item fails an equality test instead of
// crashing.
std::string keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

// Collects the keys of the content list's top-level rows in display order. Order counts, so a list
// that holds the right rows in a different order than a refresh gives will not compare equal.
std::vector<std::string> listKeys(const TfrmMain& window)
{
    std::vector<std::string> keys;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        keys.push_back(keyOf(window.ListView->topLevelItem(i)));
    return keys;
}

// Linear search that returns the first row whose key matches, or nullptr when none does. It cannot
// see duplicate rows, which is why the host test counts matching keys separately.
QTreeWidgetItem* listRow(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (keyOf(window.ListView->topLevelItem(i)) == key)
            return window.ListView->topLevelItem(i);
    return nullptr;
}

// Palette entries carry their key, such as "!DA29", as a string under Qt::UserRole. A null return
// is how the tests check that an entry is no longer offered.
QListWidgetItem* paletteItem(const TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.lstAdd->count(); ++i)
        if (window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString() == key)
            return window.lstAdd->item(i);
    return nullptr;
}

// Selects the device-type row whose KeyRole text is the decimal type. It sets both the current
// item and the selection, so code that reads either one sees the pick.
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
    // A non-fatal failure: the dialog script goes on with whatever row was already current.
    ADD_FAILURE() << "no row of type " << type;
}

void choose(QComboBox* box, const QString& text)
{
    // findText is an exact match and gives -1 when the text is not offered.
    const int at = box->findText(text);
    // Inside a void helper, ASSERT only returns from choose, not from the test. A missing text
    // leaves the combo unchanged and is recorded as a failure.
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

// Delivers a drag onto a point of a view's viewport as the platform does: enter, move, drop.
// True when the drop was taken.
bool dropAt(QWidget* viewport, const QPoint& at, const QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Entered counts only when both the enter and the move events were accepted. The drop's own
    // acceptance must agree, so a view that refuses while hovering but still takes the drop, or
    // the reverse, fails here.
    const bool entered = enter.isAccepted() && move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(entered, drop.isAccepted());
    return drop.isAccepted();
}

// Each test builds its own project through a MainWindowBench. The destructor calls
// ResetEditionBlock so that whatever it resets does not carry into the next test.
class MainAddDialogsTest : public ::testing::Test {
protected:
    ~MainAddDialogsTest() override { ResetEditionBlock(); }

    // Panel H (record 0, address 1): one loop with hosts of type 11 at 5 and 9. Panel A
    // (record 1, address 2): one loop with devices at 1 to 5, I/O modules at 1 and 3.
    TfrmMain& open()
    {
        // The lambda fills the new network before it is saved as Site.qsn. The vectors h and a
        // receive each panel's loop records, and .at(0) is the single loop that every device and
        // module goes on.
        project = bench.makeProject("Site.qsn", [](TNetwork& network) {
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
        // The window is sized, shown and given an event pass before the project opens. Later steps
        // read item rectangles, such as the drop point on the loop node, which need a laid-out
        // view.
        TfrmMain& window = bench.window();
        window.resize(1000, 800);
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        SetZephraMode(false);
        return window;
    }
    void select(TfrmMain& window, const std::string& key)
    {
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
    }
    int32_t loopOf(TfrmMain& window, int32_t panel)
    {
        // FindFirst positions the loop table on the panel record's first loop and CurrentRecord
        // returns its record number. The result is -1 when the panel has no loop.
        TLoop& loops = *window.GetNetwork().Nodes->Loops;
        return loops.FindFirst(panel) ? loops.CurrentRecord() : -1;
    }
    int32_t deviceAt(TfrmMain& window, int32_t loop, int32_t address)
    {
        TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
        // Returns the device record at an address on a loop, or -1 when the address is free. The
        // tests use a negative result to prove that nothing was placed there.
        return devices.Find(loop, address) ? devices.CurrentRecord() : -1;
    }
    bool inTree(TfrmMain& window, const std::string& parentKey, const std::string& key)
    {
        // Looks only at the direct children of the parent node, and returns false when the parent
        // key has no tree item.
        QTreeWidgetItem* parent = window.TreeItemOfKey(parentKey);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (keyOf(parent->child(i)) == key)
                return true;
        return false;
    }
    // The list as it stands equals what a refresh of the same selection lists.
    void expectListAsRefreshed(TfrmMain& window)
    {
        // Compares the list as the commands kept it, row by row, with a full rebuild of the same
        // selection, so any row that was missed, duplicated or misplaced shows up.
        const std::vector<std::string> kept = listKeys(window);
        window.RefreshContentView(false);
        EXPECT_EQ(kept, listKeys(window));
    }

    MainWindowBench bench;
    std::string project;
};

} // namespace

TEST_F(MainAddDialogsTest, NewDeviceAddsRunsTurnByTurnAndTheListFollowsRowByRow)
{
    TfrmMain& window = open();
    // Record 1 is panel A, whose loop already holds devices at addresses 1 to 5.
    const int32_t loop = loopOf(window, 1);
    const std::string loopKey = MakeItemKey('C', loop);
    select(window, loopKey);
    // A mark on a row shows the list was not rebuilt by the command.
    QTreeWidgetItem* first = listRow(window, MakeItemKey('D', deviceAt(window, loop, 1)));
    ASSERT_NE(first, nullptr);
    // A full rebuild would create new items without this flag. Seeing it later proves that the
    // existing row was kept.
    first->setData(0, MarkRole, true);

    // Each then() step handles the next modal window of that type in order. titles counts the
    // windows shown and unscripted counts those shown with no step left.
    ModalScript script;
    script
        .then<TfrmDevice>([](TfrmDevice& d) {
            // Free addresses from 6 to 126; quantities 1 to 126.
            EXPECT_EQ(d.cmbAddress->itemText(0), QStringLiteral("6"));
            // Addresses 1 to 5 are taken, so 126 - 6 + 1 = 121 free addresses are offered,
            // starting at 6.
            EXPECT_EQ(d.cmbAddress->count(), 121);
            EXPECT_TRUE(d.cmbQty->isEnabled());
            EXPECT_EQ(d.cmbQty->count(), 126);
            d.pgcDevType->setCurrentWidget(d.tabApolloDisco);
            pick(d.lstApolloDevicesDisco, 29);
            choose(d.cmbAddress, QStringLiteral("10"));
            // Address 10 with quantity 3 places devices at 10, 11 and 12.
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
    // Zero unscripted windows means that no third device window opened after the second turn.
    EXPECT_EQ(script.unscripted, 0);
    // The two turns together give 9 from the second turn and 10 to 12 from the first. 13 stays
    // free because the second turn stopped at the taken 10.
    for (int32_t address : {9, 10, 11, 12}) {
        const int32_t device = deviceAt(window, loop, address);
        ASSERT_GE(device, 0) << address;
        EXPECT_TRUE(inTree(window, loopKey, MakeItemKey('D', device))) << address;
        EXPECT_NE(listRow(window, MakeItemKey('D', device)), nullptr) << address;
    }
    EXPECT_LT(deviceAt(window, loop, 13), 0);
    EXPECT_TRUE(first->data(0, MarkRole).toBool());
    // Column 3 of the content list shows the location typed in the first turn.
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
    TfrmMain& window = open();
    // Record 0 is panel H, whose loop holds the hosts of type 11 at 5 and 9.
    const int32_t loop = loopOf(window, 0);
    const std::string loopKey = MakeItemKey('C', loop);
    select(window, loopKey);
    const int32_t lobby = deviceAt(window, loop, 5);
    const int32_t stairs = deviceAt(window, loop, 9);

    ModalScript script;
    script
        .then<TfrmDevice>([](TfrmDevice& d) {
            pick(d.lstOstaraDevices, 7);
            d.cmdOKClick();
        })
        .then<TfrmHost>([](TfrmHost& d) {
            // Both hosts on the loop are listed as candidates, and both are ticked.
            ASSERT_EQ(d.lsvSensors->topLevelItemCount(), 2);
            for (int i = 0; i < 2; ++i)
                d.lsvSensorsClick(d.lsvSensors->topLevelItem(i));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
    // The next turn finds no host left and is cancelled by the unscripted show.
    window.actNewItem->trigger();

    // Three windows were shown: the device window, the host window, and the device window of the
    // next turn that went unscripted.
    EXPECT_EQ(script.titles.size(), 3u);
    EXPECT_EQ(script.unscripted, 1);
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    // Each host is paired with the address its sounder is expected at. The fields are read from
    // the host's record after Read(host), then from the sounder's record after Read(sounder).
    for (const auto& [host, address, zone] : {std::tuple{lobby, 132, 3}, std::tuple{stairs, 136, 4}}) {
        const int32_t sounder = deviceAt(window, loop, address);
        ASSERT_GE(sounder, 0) << address;
        ASSERT_TRUE(devices.Read(host));
        EXPECT_TRUE(devices.GetHasBaseSounder());
        EXPECT_EQ(devices.GetBaseSounderIndex(), sounder);
        ASSERT_TRUE(devices.Read(sounder));
        EXPECT_EQ(devices.GetCatalogType(), 7);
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

TEST_F(MainAddDialogsTest, PaletteBaseSounderAsksForItsHostsAndIsRemembered)
{
    TfrmMain& window = open();
    const int32_t loop = loopOf(window, 0);
    const int32_t lobby = deviceAt(window, loop, 5);
    select(window, MakeItemKey('D', lobby));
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
    ASSERT_TRUE(devices.Read(lobby));
    EXPECT_TRUE(devices.GetHasBaseSounder());
    // The host stays selected; it offers no second sounder.
    EXPECT_EQ(keyOf(window.TreeView->currentItem()), MakeItemKey('D', lobby));
    EXPECT_EQ(window.SelectedKey(), MakeItemKey('D', lobby));
    // Once the selected host has its sounder, the palette no longer offers the base-sounder entry.
    EXPECT_EQ(paletteItem(window, "!DH7"), nullptr);
    // The placement is remembered as a single adder item that holds panel number, loop number and
    // address.
    ASSERT_EQ(window.Adder().DeviceItems().size(), 1u);
    EXPECT_EQ(window.Adder().DeviceItems()[0].PanelNumber, 1);
    EXPECT_EQ(window.Adder().DeviceItems()[0].LoopNumber, 1);
    EXPECT_EQ(window.Adder().DeviceItems()[0].Address, 125);
    EXPECT_TRUE(window.Project().IsModified());

    // Cancelled in the host window: nothing placed.
    const int32_t stairs = deviceAt(window, loop, 9);
    select(window, MakeItemKey('D', stairs));
    // Selecting the stairs host, which has no sounder, brings the palette entry back.
    ASSERT_NE(paletteItem(window, "!DH7"), nullptr);
    window.lstAdd->setCurrentItem(paletteItem(window, "!DH7"));
    ModalScript cancel;
    window.lstAddDblClick();
    EXPECT_EQ(cancel.unscripted, 1);
    EXPECT_LT(deviceAt(window, loop, 136), 0);
    ASSERT_TRUE(devices.Read(stairs));
    EXPECT_FALSE(devices.GetHasBaseSounder());
}

TEST_F(MainAddDialogsTest, NewIOModuleTakesTheBoardWindowsChoice)
{
    TfrmMain& window = open();
    // Record 1 is panel A, which holds I/O modules at addresses 1 and 3.
    const std::string panelKey = MakeItemKey('B', 1);
    select(window, panelKey);
    TIOModule& modules = *window.GetNetwork().Nodes->Modules;

    // Cancel adds nothing and leaves the project unmodified.
    {
        ModalScript cancel;
        window.actNewIOModule->trigger();
        EXPECT_EQ(cancel.unscripted, 1);
        EXPECT_FALSE(modules.Find(1, 2));
        // The cancel runs first, so the project is still unmodified and the later IsModified check
        // reflects only the real add.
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
    // Find positions the module table on panel 1, address 2, so the getters and CurrentRecord
    // below read the new module.
    ASSERT_TRUE(modules.Find(1, 2));
    EXPECT_EQ(modules.GetModuleType(), 4);
    EXPECT_EQ(modules.GetModuleName(), "Relays East");
    EXPECT_TRUE(inTree(window, panelKey, MakeItemKey('H', modules.CurrentRecord())));
    EXPECT_NE(listRow(window, MakeItemKey('H', modules.CurrentRecord())), nullptr);
    EXPECT_TRUE(window.Project().IsModified());
}

TEST_F(MainAddDialogsTest, DropEventsOnTheViewsAddOrAreRefused)
{
    TfrmMain& window = open();
    const int32_t loop = loopOf(window, 1);
    const std::string loopKey = MakeItemKey('C', loop);
    select(window, loopKey);
    QTreeWidgetItem* loopItem = window.TreeItemOfKey(loopKey);
    ASSERT_NE(loopItem, nullptr);
    // Scrolling the loop node into view and processing events gives it a valid rectangle, whose
    // center becomes the drop point.
    window.TreeView->scrollToItem(loopItem);
    QApplication::processEvents();
    const QPoint onLoop = window.TreeView->visualItemRect(loopItem).center();

    // A palette entry as its drag carries it.
    QListWidgetItem* entry = paletteItem(window, "!DA29");
    ASSERT_NE(entry, nullptr);
    window.lstAdd->setCurrentItem(entry);
    // Setting DragKey by hand reproduces what the palette's drag start would store. DragData then
    // packages that key the way a real drag carries it.
    window.DragKey = entry->data(Qt::UserRole).toString().toStdString();
    std::unique_ptr<QMimeData> drag(window.DragData());

    EXPECT_TRUE(dropAt(window.TreeView->viewport(), onLoop, drag.get()));
    // The first free address on the loop is 6. The drop on the list then takes the next free one,
    // 7.
    EXPECT_GE(deviceAt(window, loop, 6), 0);
    window.lstAdd->setCurrentItem(paletteItem(window, "!DA29"));
    EXPECT_TRUE(dropAt(window.ListView->viewport(), QPoint(20, 20), drag.get()));
    EXPECT_GE(deviceAt(window, loop, 7), 0);
    EXPECT_TRUE(window.Project().IsModified());

    // Text from another program and a node dragged out of the navigator are refused; the
    // navigator moves nothing.
    const int panels = window.TreeView->topLevelItem(0)->childCount();
    QMimeData foreign;
    // Plain text carrying the same key as a palette entry must still be refused, because only the
    // window's own drag data is accepted.
    foreign.setText(QStringLiteral("!DA29"));
    EXPECT_FALSE(dropAt(window.TreeView->viewport(), onLoop, &foreign));
    EXPECT_FALSE(dropAt(window.ListView->viewport(), QPoint(20, 20), &foreign));
    select(window, MakeItemKey('B', 1));
    // Starting a drag from the navigator records the selected panel's key as DragKey. Ending the
    // drag before dropping leaves only the built data in play.
    window.TreeViewStartDrag();
    EXPECT_EQ(window.DragKey, MakeItemKey('B', 1));
    std::unique_ptr<QMimeData> node(window.DragData());
    window.TreeViewEndDrag();
    QTreeWidgetItem* site = window.TreeItemOfKey("A0");
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(dropAt(window.TreeView->viewport(), window.TreeView->visualItemRect(site).center(), node.get()));
    EXPECT_FALSE(dropAt(window.ListView->viewport(), QPoint(20, 20), node.get()));
    // An unchanged panel count under the site node, and no device at 8, show that the refused
    // drops changed nothing.
    EXPECT_EQ(window.TreeView->topLevelItem(0)->childCount(), panels);
    EXPECT_LT(deviceAt(window, loop, 8), 0);
    EXPECT_TRUE(bench.prompts.texts().empty());
}

TEST_F(MainAddDialogsTest, PaletteSortsWithoutCaseAndShowsItsHint)
{
    TfrmMain& window = open();
    select(window, MakeItemKey('C', loopOf(window, 1)));
    ASSERT_GT(window.lstAdd->count(), 2);

    QListWidgetItem upper(QStringLiteral("Beta")), lower(QStringLiteral("alpha"));
    // The comparison ignores case: "alpha" sorts before "Beta" even though 'B' comes before 'a' in
    // character codes.
    EXPECT_TRUE(TfrmMain::lstAddCompare(lower, upper));
    EXPECT_FALSE(TfrmMain::lstAddCompare(upper, lower));
    // Each adjacent pair is checked so that no item sorts before the one above it.
    for (int i = 1; i < window.lstAdd->count(); ++i)
        EXPECT_FALSE(TfrmMain::lstAddCompare(*window.lstAdd->item(i), *window.lstAdd->item(i - 1))) << i;
    // A caption change sorts the palette again.
    window.lstAdd->item(window.lstAdd->count() - 1)->setText(QStringLiteral("aaa first"));
    EXPECT_EQ(window.lstAdd->item(0)->text(), QStringLiteral("aaa first"));

    // The hint is checked after a focus-in event delivered to the palette.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window.lstAdd, &in);
    EXPECT_EQ(window.lstAdd->toolTip(), QStringLiteral("Double Click to Add or Drag to New Location"));
}
