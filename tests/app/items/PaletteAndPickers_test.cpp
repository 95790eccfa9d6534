// The main window's palette filter buttons on a 'U' loop, and the reused device dialog and
// item chooser as the user meets them after an earlier use.

#include <gtest/gtest.h>

#include "app/items/AddCommands.h"
#include "app/items/Palette.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMain.h"
#include "editors/QrDevice.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/QrSelNode.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::set<std::string> paletteKeys(const TfrmMain& window)
{
    std::set<std::string> keys;
    for (int i = 0; i < window.lstAdd->count(); ++i)
        keys.insert(window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString());
    return keys;
}

std::set<std::string> paletteAndPickersKeysOf(const std::vector<PaletteEntry>& entries)
{
    std::set<std::string> keys;
    for (const PaletteEntry& e : entries)
        keys.insert(e.Key);
    return keys;
}

class PaletteAndPickersTest : public ::testing::Test {
protected:
    ~PaletteAndPickersTest() override { ResetEditionBlock(); }

    // An 'A' panel with devices at 1 and 2 and a 'U' panel, both with one loop.
    TfrmMain& open()
    {
        const std::string project = bench.makeProject("Site.qsn", [this](TNetwork& network) {
            aPanel = AddPanel(network, "Apollo", "A", 1, 1, &aLoops);
            network.Nodes->AddDevice(aPanel, aLoops.at(0), 29, 1, 1, "");
            network.Nodes->AddDevice(aPanel, aLoops.at(0), 29, 2, 1, "");
            AddPanel(network, "Rorez", "U", 1, 2, &uLoops);
        });
        return bench.openProject(project);
    }
    int32_t deviceAt(TfrmMain& window, int32_t address)
    {
        return window.GetNetwork().Nodes->Loops->Devices->DeviceAt(aLoops.at(0), address).value_or(-1);
    }

    MainWindowBench bench;
    int32_t aPanel = -1;
    std::vector<int32_t> aLoops;
    std::vector<int32_t> uLoops;
};

TEST_F(PaletteAndPickersTest, WirelessAndIntelligentSwitchTheListOfAULoop)
{
    TfrmMain& window = open();
    window.GetNetwork().ConvertProjectKind(true); // 'U' panels belong to Zephra projects
    SelectTreeKey(window, MakeItemKey('C', uLoops.at(0)));

    // Two buttons with their own captions; the Apollo families are not offered.
    EXPECT_FALSE(window.Adds().pnlApollo->isHidden());
    EXPECT_FALSE(window.Adds().cmdLoop->isHidden());
    EXPECT_FALSE(window.Adds().cmdRadioDevices->isHidden());
    EXPECT_EQ(window.Adds().cmdLoop->text(), QStringLiteral("Intelligent"));
    EXPECT_EQ(window.Adds().cmdRadioDevices->text(), QStringLiteral("Wireless"));
    for (QToolButton* hidden : {window.Adds().cmdlstDisco, window.Adds().cmdlstXP95, window.Adds().cmdlstS90, window.Adds().cmdlstXplorer})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    const std::set<std::string> wired = paletteKeys(window);
    ASSERT_FALSE(wired.empty());
    const std::set<std::string> wireless = paletteAndPickersKeysOf(corvex::FillWirelessPalette('U'));
    ASSERT_FALSE(wireless.empty());
    ASSERT_NE(wired, wireless);

    QTest::mouseClick(window.Adds().cmdRadioDevices, Qt::LeftButton);
    EXPECT_TRUE(window.Adds().cmdRadioDevices->isChecked());
    EXPECT_EQ(paletteKeys(window), wireless);
    // Released, it brings the wired devices back.
    QTest::mouseClick(window.Adds().cmdRadioDevices, Qt::LeftButton);
    EXPECT_FALSE(window.Adds().cmdRadioDevices->isChecked());
    EXPECT_EQ(paletteKeys(window), wired);
    // "Intelligent" pressed while "Wireless" is down gives the wired list and releases it.
    QTest::mouseClick(window.Adds().cmdRadioDevices, Qt::LeftButton);
    QTest::mouseClick(window.Adds().cmdLoop, Qt::LeftButton);
    EXPECT_TRUE(window.Adds().cmdLoop->isChecked());
    EXPECT_FALSE(window.Adds().cmdRadioDevices->isChecked());
    EXPECT_EQ(paletteKeys(window), wired);

    // Back on an 'A' loop: one "XPander" button, Discovery pressed once.
    window.GetNetwork().ConvertProjectKind(false);
    SelectTreeKey(window, MakeItemKey('C', aLoops.at(0)));
    EXPECT_TRUE(window.Adds().cmdLoop->isHidden());
    EXPECT_EQ(window.Adds().cmdRadioDevices->text(), QStringLiteral("XPander"));
    EXPECT_FALSE(window.Adds().cmdlstDisco->isHidden());
}

// The palettes of the site, a panel and a loop show each entry with its picture, as the
// cause-and-effect entries are; the filter buttons of a 'U' loop go with the project closed.
TEST_F(PaletteAndPickersTest, PalettesShowPicturesAndTheFiltersGoWithTheProject)
{
    TfrmMain& window = open();
    for (const std::string& key : {MakeItemKey('A', 0), MakeItemKey('B', aPanel), MakeItemKey('C', aLoops.at(0))}) {
        SelectTreeKey(window, key);
        ASSERT_GT(window.lstAdd->count(), 0) << key;
        for (int i = 0; i < window.lstAdd->count(); ++i)
            EXPECT_FALSE(window.lstAdd->item(i)->icon().isNull()) << key << ": " << window.lstAdd->item(i)->text().toStdString();
    }
    window.GetNetwork().ConvertProjectKind(true);
    SelectTreeKey(window, MakeItemKey('C', uLoops.at(0)));
    ASSERT_FALSE(window.Adds().pnlApollo->isHidden());
    window.mnuClose->trigger();
    ASSERT_FALSE(window.Project().IsOpen());
    EXPECT_TRUE(window.Adds().pnlApollo->isHidden()) << "\"Intelligent\" and \"Wireless\" with no project";
    EXPECT_FALSE(window.Adds().cmdLoop->isVisibleTo(&window));
}

TEST_F(PaletteAndPickersTest, ChangeDeviceTypeHidesTheAddressListAndAddingBringsItBack)
{
    TfrmMain& window = open();
    const int32_t device = deviceAt(window, 2);
    ASSERT_GE(device, 0);
    SelectTreeKey(window, MakeItemKey('D', device));

    bool changeSeen = false;
    {
        ModalScript script;
        script.then<TfrmDevice>([&](TfrmDevice& d) {
            changeSeen = true;
            EXPECT_EQ(WithoutMnemonic(d.cmdOK->text()), QStringLiteral("Change"));
            EXPECT_FALSE(d.cmbAddress->isVisibleTo(&d));
            EXPECT_FALSE(d.cmbAddress->parentWidget()->isVisibleTo(&d)) << "no empty Address box";
            EXPECT_FALSE(d.cmbQty->isEnabled());
            EXPECT_TRUE(d.speZone->isEnabled());
            EXPECT_TRUE(d.cmdOK->isEnabled());
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        window.actChangeDevType->trigger();
    }
    EXPECT_TRUE(changeSeen);

    // The same dialog adding devices offers the addresses and the quantity again.
    SelectTreeKey(window, MakeItemKey('C', aLoops.at(0)));
    bool addSeen = false;
    {
        ModalScript script;
        script.then<TfrmDevice>([&](TfrmDevice& d) {
            addSeen = true;
            EXPECT_EQ(d.cmdOK->text(), QStringLiteral("&Add"));
            EXPECT_TRUE(d.cmbAddress->isVisibleTo(&d));
            EXPECT_TRUE(d.cmbQty->isEnabled());
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        window.actNewDevice->trigger();
    }
    EXPECT_TRUE(addSeen);
}

TEST_F(PaletteAndPickersTest, ChangeAddressShowsOnlyTheAddressPageAfterAPanelChoice)
{
    TfrmMain& window = open();
    TfrmSelNode& chooser = *window.frmSelNode;
    // An earlier use chose a panel: the panel rows are still in the dialog.
    ASSERT_TRUE(chooser.FillPanels(window.GetNetwork(), false));
    ASSERT_GT(chooser.ListView->count(), 0);

    SelectTreeKey(window, MakeItemKey('D', deviceAt(window, 2)));
    bool seen = false;
    ModalScript script;
    script.then<TfrmSelNode>([&](TfrmSelNode& d) {
        seen = true;
        EXPECT_TRUE(d.pnlAddress->isVisibleTo(&d));
        EXPECT_TRUE(d.lblAddress->isVisibleTo(&d));
        EXPECT_FALSE(d.ListView->isVisibleTo(&d)) << "old panel pictures under the header";
        EXPECT_GT(d.lstAddress->topLevelItemCount(), 0);
        QTest::mouseClick(d.cmdcancel, Qt::LeftButton);
    });
    window.mnuMoveDevice->trigger();
    EXPECT_TRUE(seen);

    // Choosing a panel afterwards shows the panels again.
    ASSERT_TRUE(chooser.FillPanels(window.GetNetwork(), false));
    EXPECT_TRUE(chooser.ListView->isVisibleTo(&chooser));
    EXPECT_FALSE(chooser.pnlAddress->isVisibleTo(&chooser));
}

} // namespace
