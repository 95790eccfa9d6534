#include <gtest/gtest.h>

#include "editors/QrZones.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScreenReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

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
    EXPECT_EQ(window.lstZone->topLevelItemCount(), 501);
    EXPECT_EQ(window.lstZone->topLevelItem(500)->text(0), QStringLiteral("Zone 500"));
    EXPECT_EQ(window.cmbViewPnls->count(), 4);
    EXPECT_EQ(window.cmbViewPnls->itemText(3), QStringLiteral("Cause And Effects"));
    EXPECT_EQ(window.SelectedZone(), 0);
    EXPECT_TRUE(window.lstZoneItm->font().bold());
    EXPECT_TRUE(window.ZoneInUse(1));
    EXPECT_FALSE(window.ZoneInUse(480));

    window.SelectZone(1);
    EXPECT_EQ(window.lblZnDesc->text(), QStringLiteral("Viewing Zone 1"));
    ASSERT_GE(window.lstZoneItm->topLevelItemCount(), 2);
    EXPECT_TRUE(window.lblloctxt->text().endsWith(QStringLiteral("Item(s) in Current Zone")));
    window.lstZoneItm->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(window.lblloctxt->text().startsWith(QStringLiteral(" Selected item on Loop 1: ")));
    EXPECT_TRUE(window.lblloctxt->text().endsWith(QStringLiteral("Location Text: Reception")));
}

TEST_F(ZoneWindowTest, DroppingItemsMovesThemAndUpdatesTheZoneIcons)
{
    window.SelectZone(1);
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
    window.SelectZone(480);
    EXPECT_EQ(window.lstZoneItm->topLevelItemCount(), count);

    // The cause-and-effect view lists entries and takes no drop.
    window.cmbViewPnls->setCurrentIndex(3);
    window.SelectZone(5);
    ASSERT_EQ(window.lstZoneItm->topLevelItemCount(), 1);
    EXPECT_EQ(window.lstZoneItm->topLevelItem(0)->text(0), QStringLiteral("Evacuate all"));
    EXPECT_FALSE(window.lstZoneDragOver(6));
}

TEST_F(ZoneWindowTest, ActivatingReselectsZoneZeroUnlessComingBackFromAnotherApplication)
{
    window.SelectZone(2);
    EXPECT_EQ(window.lblZnDesc->text(), QStringLiteral("Viewing Zone 2"));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(window.SelectedZone(), 0);
    EXPECT_EQ(window.lblZnDesc->text(), QStringLiteral("Viewing Zone 0"));
    EXPECT_EQ(window.focusWidget(), window.lstZone);

    // Switching to another program and back is not an activation of the window.
    window.SelectZone(2);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QEvent back(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &back);
    EXPECT_EQ(window.SelectedZone(), 2);
    QEvent again(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &again);
    EXPECT_EQ(window.SelectedZone(), 0);
}

TEST_F(ZoneWindowTest, DragsOfSeveralItemsCarryTheirCursorAndAnEndedDragRestoresTheStatus)
{
    window.SelectZone(1);
    const int count = window.lstZoneItm->topLevelItemCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(window.MakeItemDrag(), nullptr); // nothing selected

    window.lstZoneItm->topLevelItem(0)->setSelected(true);
    QDrag* one = window.MakeItemDrag();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->source(), window.lstZoneItm);
    EXPECT_TRUE(one->dragCursor(Qt::CopyAction).isNull());
    delete one;

    window.mnuSelectAllClick();
    QDrag* several = window.MakeItemDrag();
    ASSERT_NE(several, nullptr);
    EXPECT_FALSE(several->dragCursor(Qt::CopyAction).isNull());
    delete several;

    // A drag given up over another zone leaves the status line on the selection again.
    EXPECT_TRUE(window.lstZoneDragOver(480));
    window.lstZoneItmEndDrag();
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("%1 Items Selected").arg(count));

    window.SelectZone(480);
    ASSERT_EQ(window.lstZoneItm->topLevelItemCount(), 0);
    EXPECT_TRUE(window.lstZoneDragOver(5));
    window.lstZoneItmEndDrag();
    EXPECT_EQ(window.lblloctxt->text(), QStringLiteral("Empty Zone"));
}

TEST_F(ZoneWindowTest, EveryWayOfClosingClearsTheItemSelection)
{
    window.SelectZone(1);
    window.mnuSelectAllClick();
    ASSERT_FALSE(window.lstZoneItm->selectedItems().isEmpty());
    window.btnBackClick();
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.lstZoneItm->selectedItems().isEmpty());

    window.show();
    QApplication::processEvents();
    window.SelectZone(1);
    window.mnuSelectAllClick();
    window.close();
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(window.lstZoneItm->selectedItems().isEmpty());
}

// A reader finds the words it says as the window opens (its title, the zone viewed, the items in
// it) by asking the window's controls over the bus; the 501 zones, each asked as a list's item,
// held those words and the first Tabs after them for seconds. The zones' rows are passed over as
// a tree's are, and the words are the same.
TEST_F(ZoneWindowTest, TheOpeningWordsAreFoundWithoutAskingEveryZone)
{
    EXPECT_EQ(OpeningWords(&window).join(QLatin1Char('|')).toStdString(), "Viewing Zone 0|41 Item(s) in Current Zone");
    EXPECT_LT(OpeningWordsAsked(&window), 100);
}

// A listener reported every control silent on its second visit by Tab: each control the keys
// reach is told as it takes the focus on every round, not only on the first.
TEST_F(ZoneWindowTest, EveryControlIsToldOnEveryVisitByTab)
{
    QApplication::setActiveWindow(&window);
    window.lstZone->setFocus();
    QApplication::processEvents();
    ScreenReaderListener reader;
    std::map<QWidget*, int> visits;
    for (int stop = 0; stop < 15; ++stop) {
        reader.Clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), &window);
        ++visits[focus];
        EXPECT_FALSE(reader.Of(focus, QAccessible::Focus).empty())
            << focus->metaObject()->className() << " " << HeardName(focus).toStdString() << ", visit " << visits[focus];
    }
    // Fifteen stops go round the window's controls at least twice.
    ASSERT_GE(visits.size(), 4u);
    for (const auto& [control, count] : visits)
        EXPECT_GE(count, 2) << HeardName(control).toStdString();
}

} // namespace
