/*
 * Tests of the loop window on a site with one panel and a device of type 50 on the panel's first
 * loop, whose two points are set to kind 6 with stage delays 7.5 and 1.2 and fault following on.
 * The fixture loads that loop into a shown window, and each test picks rows in TreeList, reads or
 * sets the controls, presses cmdSetAttribs and reads the stored point records back. Points are
 * found as the device's first sub-device plus an index, so pointRecord, point and editPoint all
 * depend on the device number that SetUp keeps.
 */
#include <gtest/gtest.h>

#include "editors/QrLoopMgr.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class LoopWindowTest : public ::testing::Test {
protected:
    // The points are edited before LoadLoop, so the window's first view already shows these stored
    // values.
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        const int32_t a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
        const std::optional<int32_t> added = network.Nodes->AddDevice(a, loops[0], 50, 1, 1, "Output unit");
        ASSERT_TRUE(added);
        device = *added;
        // A second-stage delay of 1.2 is stored on both points. The tests later show that it
        // matches no entry in the list and that it must survive a write.
        for (int sub = 0; sub < 2; ++sub)
            editPoint(sub, [](RecordBuffer& b) {
                SubDeviceSetters::SetKind(b, 6);
                b.setSingle(corvex::testing::SubDevFieldAt::FirstStageDelay, 7.5f);
                b.setSingle(corvex::testing::SubDevFieldAt::SecondStageDelay, 1.2f);
                b.setByte(corvex::testing::SubDevFieldAt::FollowsFault, 1);
            });
        // The window is shown and events are processed so that enabled and hidden states reflect a
        // live window.
        window.LoadLoop(&network, loops[0]);
        window.show();
        QApplication::processEvents();
    }
    // The window is hidden before the network closes. ResetEditionBlock runs again so the next
    // test starts as SetUp left it.
    void TearDown() override
    {
        window.hide();
        network.CloseAll();
        ResetEditionBlock();
    }
    // The record of the device's point `sub`, as stored.
    int32_t pointRecord(int sub)
    {
        // When the device cannot be found, the expectation fails and the function returns -1, so
        // later lookups fail visibly instead of crashing.
        const std::optional<DeviceRef> found = network.Nodes->Loops->Devices->at(device);
        EXPECT_TRUE(found);
        return found ? found->GetFirstSubDevice() + sub : -1;
    }
    RecordBuffer point(int sub)
    {
        const std::optional<SubDeviceRef> found = network.Nodes->Loops->Devices->SubDevices->at(pointRecord(sub));
        EXPECT_TRUE(found) << sub;
        // When the point is missing, the function returns a buffer of the point record size, so
        // field reads still have bytes to read after the failed expectation.
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(corvex::testing::PointRecordSize);
    }
    template <typename Edit>
    void editPoint(int sub, Edit edit)
    {
        EXPECT_TRUE(network.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(pointRecord(sub), edit)) << sub;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::vector<int32_t> loops;
    int32_t device = -1;
    ScriptedPrompts prompts;
    TfrmLoops window;
};

TEST_F(LoopWindowTest, ShowsTheDeviceWithItsPointsAndTheStoredDelays)
{
    ASSERT_EQ(window.TreeList->topLevelItemCount(), 1);
    QTreeWidgetItem* row = window.TreeList->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("001"));
    EXPECT_EQ(row->text(1), QStringLiteral("Output Unit XP95"));
    EXPECT_EQ(row->text(2), QStringLiteral("001"));
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->child(0)->text(0), QStringLiteral("01"));
    window.TreeList->setCurrentItem(row);
    EXPECT_EQ(window.cmbStageOne->currentText(), QStringLiteral("7.5"));
    // Because 1.2 is on no entry, the stage-two combo shows no selection instead of a rounded
    // entry.
    EXPECT_EQ(window.cmbStageTwo->currentIndex(), -1); // 1.2 is on no entry
    EXPECT_TRUE(window.chbFaultOutput->isChecked());
    // A row with points enables both groups; an output point alone only the output group.
    EXPECT_TRUE(window.chbByPass->isEnabled());
    window.TreeList->setCurrentItem(row->child(0));
    EXPECT_TRUE(window.chbDefRing->isEnabled());
    EXPECT_FALSE(window.chbByPass->isEnabled());
}

TEST_F(LoopWindowTest, SettingADeviceRowAndItsPointWritesBothAndKeepsOffListDelays)
{
    QTreeWidgetItem* row = window.TreeList->topLevelItem(0);
    window.TreeList->setCurrentItem(row);
    // Both the device row and its point are selected, so a single press writes both stored points.
    row->setSelected(true);
    row->child(0)->setSelected(true);
    EXPECT_EQ(window.cmdSetAttribs->text(), QStringLiteral("Set Devices Attributes"));
    window.chbAlertOutput->setChecked(true);
    // Ticking the alert output clears the fault output, although the fault output was stored as
    // on.
    EXPECT_FALSE(window.chbFaultOutput->isChecked());
    EXPECT_FALSE(window.pnlAlert->isHidden());
    window.chbSilencable->setChecked(true);
    // Index 3 of the stage-one list is the 1.5 that is read back from both points and shown again
    // below.
    window.cmbStageOne->setCurrentIndex(3);
    int modified = 0;
    window.SetModifiedHook([&] { ++modified; });
    window.cmdSetAttribs->click();
    EXPECT_EQ(modified, 1);
    for (int sub = 0; sub < 2; ++sub) {
        const RecordBuffer b = point(sub);
        EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::FollowsAlert), 0) << sub; // type 50 has no alert output
        EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::FollowsFault), 0) << sub;
        EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::Silenceable), 1) << sub;
        EXPECT_EQ(b.getSingle(corvex::testing::SubDevFieldAt::FirstStageDelay), 1.5f) << sub;
        // The off-list 1.2 is written back unchanged rather than being replaced by a list entry.
        EXPECT_EQ(b.getSingle(corvex::testing::SubDevFieldAt::SecondStageDelay), 1.2f) << sub;
    }
    window.TreeList->setCurrentItem(row->child(0));
    EXPECT_EQ(window.cmbStageOne->currentText(), QStringLiteral("1.5"));

    // With nothing selected, the press only brings up the prompt. The hook still fires, so the
    // count goes from 1 to 2.
    window.TreeList->clearSelection();
    window.cmdSetAttribs->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Please Select an item to set the attributes to"));
    EXPECT_EQ(modified, 2);
}

TEST_F(LoopWindowTest, ACommonPointSelectsTheFocusedRowsPointsOnly)
{
    // An I/O unit whose first and third points are common.
    TNetNode& nodes = *network.Nodes;
    ASSERT_TRUE(nodes.Loops->at(loops[0]));
    // The unit is of type 51 and has four points, of kinds 1, 5, 1 and 6. The tree shows three
    // rows under it.
    const std::optional<int32_t> ioUnit =
        nodes.AddDevice(nodes.Loops->at(loops[0])->GetNodeNumber(), loops[0], 51, 2, 1, "I/O unit");
    ASSERT_TRUE(ioUnit);
    TDevice& devices = *nodes.Loops->Devices;
    const int32_t first = devices.at(*ioUnit)->GetFirstSubDevice();
    const int32_t kinds[] = {1, 5, 1, 6};
    for (int sub = 0; sub < 4; ++sub) {
        ASSERT_TRUE(devices.SubDevices->UpdateSubDevice(
            first + sub, [&](RecordBuffer& b) { SubDeviceSetters::SetKind(b, static_cast<int16_t>(kinds[sub])); }));
    }
    // The loop is reloaded so that the tree picks up the unit added after SetUp.
    window.LoadLoop(&network, loops[0]);
    ASSERT_EQ(window.TreeList->topLevelItemCount(), 2);
    QTreeWidgetItem* unit = window.TreeList->topLevelItem(1);
    ASSERT_EQ(unit->childCount(), 3);

    // Making the unit row current selects all three of its point rows, which enables both groups.
    window.TreeList->setCurrentItem(unit);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(unit->child(i)->isSelected()) << i;
    EXPECT_TRUE(window.chbByPass->isEnabled());
    EXPECT_TRUE(window.chbDefRing->isEnabled());

    // The common point row has no points of its own: its siblings stay unselected.
    window.TreeList->setCurrentItem(unit->child(1));
    EXPECT_TRUE(unit->child(1)->isSelected());
    EXPECT_FALSE(unit->child(0)->isSelected());
    EXPECT_FALSE(unit->child(2)->isSelected());
    EXPECT_FALSE(unit->isSelected());
}

TEST_F(LoopWindowTest, BoxesUnderTheAlertNoteStayClearedAndLockedWhileAlertIsTicked)
{
    for (int sub = 0; sub < 2; ++sub) {
        // Both stored points follow the alert output before the reload, so the window opens with
        // alert ticked.
        editPoint(sub, [](RecordBuffer& b) { b.setByte(corvex::testing::SubDevFieldAt::FollowsAlert, 1); });
    }
    window.LoadLoop(&network, loops[0]);
    QTreeWidgetItem* row = window.TreeList->topLevelItem(0);
    QCheckBox* const under[] = {window.chbPreAlarmOutput, window.chbTechAlarmOutput, window.chbFaultOutput,
                                window.chbSecurity};
    // Each of the four boxes must be both unticked and disabled. The failure message names the
    // state and the box.
    auto expectLocked = [&](const char* when) {
        for (QCheckBox* box : under) {
            EXPECT_FALSE(box->isChecked()) << when << " " << box->text().toStdString();
            EXPECT_FALSE(box->isEnabled()) << when << " " << box->text().toStdString();
        }
    };

    // The stored fault output is written cleared under an alert output, so it shows cleared.
    window.TreeList->setCurrentItem(row);
    EXPECT_TRUE(window.chbAlertOutput->isChecked());
    EXPECT_FALSE(window.pnlAlert->isHidden());
    expectLocked("loaded");
    window.TreeList->setCurrentItem(row->child(0));
    expectLocked("point row");
    // The device row and its point are both selected here, to check the lock with more than one
    // row selected.
    row->setSelected(true);
    ASSERT_EQ(window.TreeList->selectedItems().size(), 2);
    EXPECT_TRUE(window.chbDefRing->isEnabled());
    expectLocked("several rows");

    // Unticking alert frees all four boxes. Ticking fault and then alert again must clear fault
    // and lock the boxes once more.
    window.chbAlertOutput->setChecked(false);
    for (QCheckBox* box : under)
        EXPECT_TRUE(box->isEnabled()) << box->text().toStdString();
    window.chbFaultOutput->setChecked(true);
    window.chbAlertOutput->setChecked(true);
    expectLocked("ticked again");
}

} // namespace
