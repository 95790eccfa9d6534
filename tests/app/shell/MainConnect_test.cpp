// The main window's panel connection: ZU Dirivez with its change report, the detection of
// the panel on the cable and the code upgrade, against the simulated panels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "editors/QrQConf.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Reading panel 5 adds it to the project, as the read-back does.
struct AddingTransfers : NodeTransfers {
    TNetwork* network = nullptr;
    std::vector<std::string> calls;
    void DownloadNode(int32_t address) override { calls.push_back("D" + std::to_string(address)); }
    void UploadNode(int32_t address) override
    {
        calls.push_back("U" + std::to_string(address));
        std::vector<int32_t> loops;
        AddPanel(*network, "Far", "H", 1, static_cast<int16_t>(address), &loops);
    }
};

class MainConnectTest : public ::testing::Test {
protected:
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        SetZephraMode(false);
        project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        transfers.network = &window.GetNetwork();
        bench.prompts.clear();
        return window;
    }
    void tagAndSync(TfrmPC& pc, int row)
    {
        QTreeWidget* list = pc.lsvTransfere;
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->header()->sectionPosition(3) + 4,
                                                                       rect.center().y()));
        QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
        QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    AddingTransfers transfers;
    std::string project;
};

TEST_F(MainConnectTest, ASessionReportsTheItemsNewToTheProject)
{
    TfrmMain& window = open();
    window.Connection().frmPC->SetTransfers(&transfers);
    QStringList lines;
    QString header;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
        tagAndSync(pc, 4); // panel 5, not in the project: read it
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        header = list.lblMsg->text();
        lines = list.Lines();
        list.accept();
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"U5"}));
    EXPECT_EQ(header, "New items in the Configuration :");
    EXPECT_EQ(lines, (QStringList{"Node 5 - Far : Added", "Loop 1 (Node 5) : Added"}));
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(window.Connection().ChangeTreeHasItem("H", "B1", 1, 0));
    EXPECT_FALSE(window.Connection().ChangeTreeHasItem("H", "B5", 5, 0));
    // The navigator was rebuilt with the panel read.
    EXPECT_NE(window.TreeItemOfKey("B" + std::to_string(window.GetNetwork().Nodes->NumberOfAddress(5))), nullptr);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainConnectTest, NoReportWhenViewChangesIsUnticked)
{
    TfrmMain& window = open();
    window.Connection().frmPC->SetTransfers(&transfers);
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        pc.chkviewc->setChecked(false);
        tagAndSync(pc, 4);
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"U5"}));
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
    window.Connection().frmPC->chkviewc->setChecked(true);
}

TEST_F(MainConnectTest, CommandLineSOpensTheSession)
{
    SetZephraMode(false);
    project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    ModalScript script;
    bool scanned = false;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        scanned = pc.lsvTransfere->topLevelItemCount() == 5;
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    CommandLine line;
    line.ProjectFile = project;
    line.Action = "S";
    window.StartUp(line, false);
    EXPECT_TRUE(scanned);
    EXPECT_EQ(script.titles, (std::vector<QString>{"Communications"}));
}

TEST_F(MainConnectTest, DetectionFollowsThePanelOnTheCable)
{
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    window.Connection().SetDetectionActive([] { return true; });
    window.tmrPollTimer(); // no project: nothing happens
    EXPECT_TRUE(panels.Requests.empty());

    open();
    window.tmrPollTimer();
    EXPECT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    EXPECT_EQ(window.Connection().Detection().Picture, ConnectPictureFound);
    QWidget* first = window.Connection().Balloon();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    EXPECT_TRUE(window.Connection().tmrBalloon->isActive());
    EXPECT_FALSE(port.isOpen());

    window.tmrPollTimer(); // still there: no new balloon
    EXPECT_EQ(window.Connection().Balloon(), first);

    panels.Network.Panels.clear();
    window.tmrPollTimer();
    EXPECT_EQ(window.StatusText(4), "Not Connected");
    EXPECT_NE(window.Connection().Balloon(), nullptr);
    EXPECT_NE(window.Connection().Balloon(), first);
    window.tmrBalloonTimer();
    EXPECT_EQ(window.Connection().Balloon(), nullptr);

    // The panel back, then its USB adapter pulled out: a port that cannot be opened has no
    // panel behind it. The status bar stops naming the panel, the loss is told once, and the
    // poll goes on.
    panels.Network = SampleSimNetwork();
    window.tmrPollTimer();
    ASSERT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    window.tmrBalloonTimer();
    port.Unplugged = true;
    window.Connection().tmrPoll->stop();
    window.tmrPollTimer();
    EXPECT_EQ(window.StatusText(4), "Not Connected");
    EXPECT_EQ(window.Connection().Detection().Address, 0);
    EXPECT_NE(window.Connection().Balloon(), nullptr);
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    window.tmrBalloonTimer();
    window.tmrPollTimer();
    EXPECT_EQ(window.Connection().Balloon(), nullptr);

    // Inactive: nothing is asked.
    port.Unplugged = false;
    panels.Requests.clear();
    window.Connection().SetDetectionActive([] { return false; });
    window.tmrPollTimer();
    EXPECT_TRUE(panels.Requests.empty());
}

// A poll tick while the connection window is open (a slow session outlasts the poll's interval)
// neither asks the panel nor closes the port the session is using.
TEST_F(MainConnectTest, ThePollLeavesAnOpenConnectionWindowAlone)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    bool portKept = false;
    size_t asked = 0;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_TRUE(port.isOpen());
        panels.Requests.clear();
        window.tmrPollTimer();
        asked = panels.Requests.size();
        portKept = port.isOpen();
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(asked, 0u);
    EXPECT_TRUE(portKept);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainConnectTest, AKeyPressedWhileThePollWaitsIsHandledAfterTheWaitOnce)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    TfrmQConf quick;
    quick.ClearGrids();
    quick.SetPanel("Main Panel", 1, 500);
    quick.AddLoopDevice(0, 2, 0, 2, "Heat", "Sensor", "Room", 101);
    quick.show();
    quick.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));
    quick.Grid(0)->setCurrentCell(0, TfrmQConf::TextColumn);
    ASSERT_TRUE(quick.CellEditorOpen(0, 0, TfrmQConf::TextColumn));
    auto* editor = qobject_cast<QLineEdit*>(quick.focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->end(false);

    // The key reaches the window's queue as the user types it, just before the poll waits.
    QueueKeyClick(quick.windowHandle(), Qt::Key_X, QStringLiteral("x"));
    window.tmrPollTimer();
    EXPECT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    EXPECT_EQ(editor->text(), QStringLiteral("Room"));
    EXPECT_EQ(quick.Rows()[0][0].LocationText, "Room");

    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("Roomx"));
    EXPECT_EQ(quick.Rows()[0][0].LocationText, "Roomx");
}

TEST_F(MainConnectTest, UpgradeAsksAndMarksTheProject)
{
    TfrmMain& window = open();
    EXPECT_EQ(window.lblNavigator->text(), "Navigator");
    EXPECT_TRUE(window.mnuupgrade->isVisible() == false || !window.mnuupgrade->isVisible());
    bench.prompts.answers = {PromptAnswer::No};
    window.mnuupgrade->trigger();
    EXPECT_EQ(window.GetNetwork().UpgradeMarker, "");
    bench.prompts.answers = {PromptAnswer::Yes};
    window.mnuupgrade->trigger();
    EXPECT_EQ(window.GetNetwork().UpgradeMarker, "6-");
    EXPECT_EQ(window.lblNavigator->text(), "Navigator - Upgraded Panel Code");
    EXPECT_TRUE(window.Project().IsModified());
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_TRUE(nodes.FindByAddress(2));
    EXPECT_EQ(nodes.Buffer().getByte(NodeField::DayNightHours + 1), 0xFF); // 08:00 to 18:00
}

} // namespace
