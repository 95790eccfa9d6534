#include <gtest/gtest.h>

#include "editors/QrZones.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class ZoneWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        BuildSmallSite(network);
        window.FillZoneList();
        window.SetNetwork(&network);
        window.SetBoldFonts(true);
        window.FillPanelList();
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.hide();
        network.CloseAll();
        ResetEditionBlock();
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    TfrmZone window;
};

TEST_F(ZoneWindowTest, ShowsZoneZeroMarksUsedZonesAndListsASelectedZone)
{
    EXPECT_EQ(window.lstZone->count(), 501);
    EXPECT_EQ(window.lstZone->item(500)->text(), QStringLiteral("Zone 500"));
    EXPECT_EQ(window.cmbViewPnls->count(), 4);
    EXPECT_EQ(window.cmbViewPnls->itemText(3), QStringLiteral("Cause And Effects"));
    EXPECT_EQ(window.SelectedZone(), 0);
    EXPECT_TRUE(window.lstZoneItm->font().bold());
    EXPECT_TRUE(window.ZoneInUse(1));
    EXPECT_FALSE(window.ZoneInUse(480));

    window.lstZone->setCurrentRow(1);
    EXPECT_EQ(window.lblZnDesc->text(), QStringLiteral("Viewing Zone 1"));
    ASSERT_GE(window.lstZoneItm->topLevelItemCount(), 2);
    EXPECT_TRUE(window.lblloctxt->text().endsWith(QStringLiteral("Item(s) in Current Zone")));
    window.lstZoneItm->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(window.lblloctxt->text().startsWith(QStringLiteral(" Selected item on Loop 1: ")));
    EXPECT_TRUE(window.lblloctxt->text().endsWith(QStringLiteral("Location Text: Reception")));
}

TEST_F(ZoneWindowTest, DroppingItemsMovesThemAndUpdatesTheZoneIcons)
{
    window.lstZone->setCurrentRow(1);
    const int count = window.lstZoneItm->topLevelItemCount();
    window.mnuSelectAllClick();
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("%1 Items Selected").arg(count));
    EXPECT_FALSE(window.lstZoneDragOver(1));
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("Item(s) already in current Zone"));
    EXPECT_TRUE(window.lstZoneDragOver(480));
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("Move item(s) to Zone 480"));
    window.lstZoneDragDrop(480);
    EXPECT_TRUE(window.ZoneInUse(480));
    EXPECT_EQ(window.lstZoneItm->topLevelItemCount(), 0);
    EXPECT_FALSE(window.ZoneInUse(1));
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("Empty Zone"));
    window.lstZone->setCurrentRow(480);
    EXPECT_EQ(window.lstZoneItm->topLevelItemCount(), count);

    // The cause-and-effect view lists entries and takes no drop.
    window.cmbViewPnls->setCurrentIndex(3);
    window.lstZone->setCurrentRow(5);
    ASSERT_EQ(window.lstZoneItm->topLevelItemCount(), 1);
    EXPECT_EQ(window.lstZoneItm->topLevelItem(0)->text(0), QStringLiteral("Evacuate all"));
    EXPECT_FALSE(window.lstZoneDragOver(6));
}

} // namespace
