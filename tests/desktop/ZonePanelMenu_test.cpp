// The action wizard's zones by panel chosen by keys on the desktop's own platform, keys sent
// through the X server at real intervals: Space ticks a zone and opens its panel menu, Down
// and Return choose a panel, and the zone stays ticked with that panel every time (the
// Return's release, reaching the list after the menu closed, once inverted the tick). The
// menu says whose panel it chooses as it opens.

#include "causeeffect/QrCEAction.h"
#include "desktop/XDesktop.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidgetItem>

#include <memory>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

TEST(ZonePanelMenu, APanelChosenByDownAndReturnLandsEveryTimeAndTheMenuIsNamed)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    BuildSmallSite(network);
    {
        TfrmCEActionWiz wizard;
        wizard.FillLists(network, true);
        wizard.SetNameList(network.RecentTexts);
        ASSERT_TRUE(ShowActive(wizard));
        wizard.ShowPage(1);
        wizard.pgcActionOutputs->setCurrentIndex(TfrmCEActionWiz::tabZoneOutputs);
        wizard.rgZoneOutputsByNode->setChecked(true);
        CECheckList& zones = *wizard.lsvZoneOutputs;
        ASSERT_TRUE(zones.isVisible());
        ASSERT_EQ(zones.columnCount(), 2);
        ASSERT_GE(zones.RowCount(), 5);
        const QString firstPanel = wizard.ZonePanels().value(0);
        ASSERT_FALSE(firstPanel.isEmpty());
        zones.setFocus();
        ASSERT_TRUE(WaitUntil([&] { return zones.hasFocus(); }));
        for (int i = 0; i < 5; ++i) {
            QTreeWidgetItem* row = zones.topLevelItem(i);
            SCOPED_TRACE("zone row " + std::to_string(i));
            zones.setCurrentItem(row);
            XKeyClick(Qt::Key_Space);
            ASSERT_TRUE(WaitUntil([] { return ShownMenu() != nullptr; })) << "Space opened no panel menu";
            QMenu* menu = ShownMenu();
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(menu);
            ASSERT_NE(heard, nullptr);
            EXPECT_EQ(heard->role(), QAccessible::PopupMenu);
            EXPECT_EQ(heard->text(QAccessible::Name),
                      QStringLiteral("Panel for Zone %1").arg(CECheckList::KeyOf(row)));
            XKeyClick(Qt::Key_Down);
            XKeyClick(Qt::Key_Return);
            EXPECT_TRUE(WaitUntil([] { return ShownMenu() == nullptr; })) << "Return left the menu open";
            EXPECT_EQ(row->checkState(0), Qt::Checked);
            EXPECT_EQ(row->text(1), firstPanel);
        }
        wizard.close();
    }
    network.CloseAll();
    ResetEditionBlock();
}

} // namespace
