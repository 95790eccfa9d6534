#include <gtest/gtest.h>

#include "editors/QrLoopMgr.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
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
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        const int32_t a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
        ASSERT_TRUE(network.Nodes->AddDevice(a, loops[0], 50, 1, 1, "Output unit"));
        device = network.Nodes->Loops->Devices->CurrentRecord();
        for (int sub = 0; sub < 2; ++sub) {
            TSubDevice& p = point(sub);
            p.SetKind(6);
            p.Buffer().setSingle(SubDevField::FirstStageDelay, 7.5f);
            p.Buffer().setSingle(SubDevField::SecondStageDelay, 1.2f);
            p.Buffer().setByte(SubDevField::FollowsFault, 1);
            p.WriteCurrent();
        }
        window.LoadLoop(&network, loops[0]);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.hide();
        network.CloseAll();
        ResetEditionBlock();
    }
    TSubDevice& point(int sub)
    {
        TDevice& devices = *network.Nodes->Loops->Devices;
        EXPECT_TRUE(devices.Read(device));
        EXPECT_TRUE(devices.SubDevices->Read(devices.GetFirstSubDevice() + sub));
        return *devices.SubDevices;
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
    row->setSelected(true);
    row->child(0)->setSelected(true);
    EXPECT_EQ(window.cmdSetAttribs->text(), QStringLiteral("Set Devices Attributes"));
    window.chbAlertOutput->setChecked(true);
    EXPECT_FALSE(window.chbFaultOutput->isChecked());
    EXPECT_FALSE(window.pnlAlert->isHidden());
    window.chbSilencable->setChecked(true);
    window.cmbStageOne->setCurrentIndex(3);
    int modified = 0;
    window.SetModifiedHook([&] { ++modified; });
    window.cmdSetAttribs->click();
    EXPECT_EQ(modified, 1);
    for (int sub = 0; sub < 2; ++sub) {
        const RecordBuffer& b = point(sub).Buffer();
        EXPECT_EQ(b.getByte(SubDevField::FollowsAlert), 0) << sub; // type 50 has no alert output
        EXPECT_EQ(b.getByte(SubDevField::FollowsFault), 0) << sub;
        EXPECT_EQ(b.getByte(SubDevField::Silenceable), 1) << sub;
        EXPECT_EQ(b.getSingle(SubDevField::FirstStageDelay), 1.5f) << sub;
        EXPECT_EQ(b.getSingle(SubDevField::SecondStageDelay), 1.2f) << sub;
    }
    window.TreeList->setCurrentItem(row->child(0));
    EXPECT_EQ(window.cmbStageOne->currentText(), QStringLiteral("1.5"));

    window.TreeList->clearSelection();
    window.cmdSetAttribs->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Please Select an item to set the attributes to"));
    EXPECT_EQ(modified, 2);
}

} // namespace
