// Reading panels back from the main window against the simulated panels: a ZU Dirivez
// session that reads a panel (with the loop renumbering after it) and Get Loop From Panel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/QrMain.h"
#include "app/QrStrings.h"
#include "comms/GetLoop.h"
#include "comms/QrPC.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/Pump.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainReadBackTest : public ::testing::Test {
protected:
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        SetZephraMode(false);
        project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.frmPC->SetPort(&port);
        bench.prompts.clear();
        return window;
    }
    int32_t nodeRecordOf(TfrmMain& window, int32_t address)
    {
        return window.GetNetwork().Nodes->FindByAddress(address) ? window.GetNetwork().Nodes->CurrentRecord() : -1;
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    std::string project;
};

TEST_F(MainReadBackTest, ASessionReadsAPanelBackAndItsLoopsAreNumberedAfterIt)
{
    panels.Network.CableAddress = 1;
    sim::SimPanel cable = ConfiguredSimPanel(1);
    panels.Network.Panels.push_back(cable);
    sim::SimPanel far = ConfiguredSimPanel(9);
    far.Config.CauseEffect.clear();
    far.Config.Settings.LoopOffset = 6; // the panel counts its loops on from other panels'
    panels.Network.Panels.push_back(far);
    TfrmMain& window = open([](TNetwork& network) { BuildSmallSite(network); });
    ASSERT_TRUE(window.frmPC->cmdSync != nullptr);

    std::vector<QStringList> lists;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        QTreeWidget* list = pc.lsvTransfere;
        ASSERT_EQ(list->topLevelItemCount(), 5);
        const QRect rect = list->visualItemRect(list->topLevelItem(4));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
        QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
        EXPECT_TRUE(pc.cmdSync->isEnabled());
        QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        lists.push_back(list.Lines());
        list.accept();
    });
    window.actPCConnect->trigger();

    TNetwork& network = window.GetNetwork();
    const int32_t node = nodeRecordOf(window, 9);
    ASSERT_GE(node, 0);
    EXPECT_EQ(network.Nodes->GetName(), "Read Panel 9");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].contains(QStringLiteral("Node 9 - Read Panel 9 : Added")));
    // Renumbered after the session: its loops follow those of the panels below it (the L
    // panel at 4 has none, so panel 3's two loops from 0 end at 2), not the panel's own 6.
    EXPECT_EQ(network.Nodes->Buffer().getByte(NodeField::LoopsOffset), 1);
    EXPECT_EQ(network.Nodes->Buffer().getInt16(NodeField::FirstLoopNumber), 2);
    // The navigator's captions follow the new numbers.
    ASSERT_TRUE(network.Nodes->Loops->Find(node, 0));
    QTreeWidgetItem* loop =
        window.TreeItemOfKey("C" + std::to_string(network.Nodes->Loops->CurrentRecord()));
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->text(0).startsWith(QStringLiteral("Loop 3"))) << loop->text(0).toStdString();
    EXPECT_EQ(script.unscripted, 0);
}

// A project without cause and effect: panel 1 'H' with two loops and a device at 9 that the
// panel on the cable does not have.
void loopSite(TNetwork& network)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    network.Nodes->AddDevice(node, loops[0], 14, 9, 1, "Gone");
    network.Nodes->AddDevice(node, loops[0], 14, 1, 1, "Stays");
}

struct GetLoopTest : MainReadBackTest {
    TfrmMain& openLoopSite()
    {
        panels.Network.CableAddress = 1;
        panels.Network.Panels.push_back(ConfiguredSimPanel(1));
        TfrmMain& window = open(loopSite);
        // Detection counts the window as active (a modal window would make it inactive).
        window.SetDetectionActive([] { return true; });
        const int32_t node = nodeRecordOf(window, 1);
        TLoop& loops = *window.GetNetwork().Nodes->Loops;
        EXPECT_TRUE(loops.Find(node, 0));
        loopKey = "C" + std::to_string(loops.CurrentRecord());
        window.TreeView->setCurrentItem(window.TreeItemOfKey(loopKey));
        return window;
    }
    std::string loopKey;
};

TEST_F(GetLoopTest, ReadsTheSelectedLoopAndDeletesDevicesThePanelLacks)
{
    TfrmMain& window = openLoopSite();
    panels.Network.Panels.front().Config.Loops[0].Devices[200].Code = PanelCodeOf(20, 'H');
    ModalScript script;
    QStringList lines;
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        lines = list.Lines();
        list.accept();
    });
    window.mnuGetLoopFromPanel->trigger();

    TNetwork& network = window.GetNetwork();
    const int32_t node = nodeRecordOf(window, 1);
    TLoop& loops = *network.Nodes->Loops;
    ASSERT_TRUE(loops.Find(node, 0));
    const int32_t loop = loops.CurrentRecord();
    EXPECT_FALSE(loops.Devices->FindAndRead(loop, 9));
    ASSERT_TRUE(loops.Devices->FindAndRead(loop, 1));
    EXPECT_EQ(loops.Devices->GetCatalogType(), 14);
    EXPECT_TRUE(loops.Devices->FindAndRead(loop, 130));
    // Only the selected loop: loop 1's device at 5 on the panel did not come.
    ASSERT_TRUE(loops.Find(node, 1));
    EXPECT_FALSE(loops.Devices->FindAndRead(loops.CurrentRecord(), 5));
    // The device at 200 has no points on the panel: its lines are shown at the end.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].contains(QStringLiteral("No data sent from panel"))) << lines[0].toStdString();
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(window.frmPC->Port(), &port);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.tmrPoll->isActive());
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(GetLoopTest, ASensorModeChangeIsCauseAndEffectEnough)
{
    TfrmMain& window = openLoopSite();
    ASSERT_TRUE(window.GetNetwork().AddModeHeader("Night mode"));
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(CauseEffectPresentText)}));
    EXPECT_EQ(panels.CountRequests(46), 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.tmrPoll->isActive());
}

TEST_F(GetLoopTest, AnotherProtocolIsRefusedBeforeAnyDeviceQuery)
{
    panels.Network.CableAddress = 1;
    sim::SimPanel a = ConfiguredSimPanel(1);
    a.Config.Settings.LoopProtocolCode = 512;
    panels.Network.Panels.push_back(a);
    TfrmMain& window = open(loopSite);
    window.SetDetectionActive([] { return true; });
    const int32_t node = nodeRecordOf(window, 1);
    TLoop& loops = *window.GetNetwork().Nodes->Loops;
    ASSERT_TRUE(loops.Find(node, 0));
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(loops.CurrentRecord())));
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(ProtocolDiffersText)}));
    EXPECT_EQ(panels.CountRequests(17), 0);
}

TEST_F(GetLoopTest, ASilentPanelIsAskedFourTimesThenNothing)
{
    TfrmMain& window = openLoopSite();
    // Detected first, then silent to the protocol query.
    window.tmrPollTimer();
    ASSERT_EQ(window.Detection().Address, 1);
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = 46;
    silent.Times = 0;
    panels.Faults = {silent};
    const int before = panels.CountRequests(46);
    window.mnuGetLoopFromPanel->trigger();
    // Two tries of the query's whole pattern, twice.
    EXPECT_EQ(panels.CountRequests(46) - before, 4 * 12);
    EXPECT_TRUE(bench.prompts.texts().empty());
    EXPECT_EQ(panels.CountRequests(17), 0);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
