// Reading panels back from the main window against the simulated panels: a ZU Dirivez
// session that reads a panel (with the loop renumbering after it) and Get Loop From Panel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "app/editing/EditCommands.h"
#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/QrFlash.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "editors/QrNode.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/DetectionSteps.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainReadBackTest : public ::testing::Test {
protected:
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        bench.prompts.clear();
        return window;
    }
    int32_t nodeRecordOf(TfrmMain& window, int32_t address)
    {
        return window.GetNetwork().Nodes->PanelOfAddress(address);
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
    ASSERT_TRUE(window.Connection().frmPC->cmdSync != nullptr);

    std::vector<QStringList> lists;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
        TagCompareRow(pc, 4);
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
    ASSERT_TRUE(network.Nodes->at(node));
    EXPECT_EQ(network.Nodes->at(node)->GetName(), "Read Panel 9");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].contains(QStringLiteral("Node 9 - Read Panel 9 : Added")));
    // Renumbered after the session: its loops follow those of the panels below it (the L
    // panel at 4 has none, so panel 3's two loops from 0 end at 2), not the panel's own 6.
    EXPECT_EQ(network.Nodes->at(node)->GetLoopsOffset(), 1);
    EXPECT_EQ(network.Nodes->at(node)->GetFirstLoopNumber(), 2);
    // The navigator's captions follow the new numbers.
    ASSERT_TRUE(network.Nodes->Loops->LoopOf(node, 0));
    QTreeWidgetItem* loop =
        window.TreeItemOfKey("C" + std::to_string(*network.Nodes->Loops->LoopOf(node, 0)));
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->text(0).startsWith(QStringLiteral("Loop 3"))) << loop->text(0).toStdString();
    EXPECT_EQ(script.unscripted, 0);
}

// The connection window read directly (no session window): the main window's host follows.
struct WindowReadTest : MainReadBackTest {
    TfrmMain& openWith(const sim::SimPanel& panel)
    {
        panels.Network.CableAddress = panel.Address;
        panels.Network.Panels.push_back(panel);
        TfrmMain& window = open([](TNetwork& network) { BuildSmallSite(network); });
        TfrmPC& pc = *window.Connection().frmPC;
        pc.InitSession(&window.GetNetwork(), 0, false, false, false);
        EXPECT_TRUE(pc.OpenPort()) << (pc.Port() ? pc.Port()->openFailure() : std::string("no port"));
        pc.Commands.ErrorList = std::make_unique<std::vector<std::string>>();
        return window;
    }
    void TearDown() override
    {
        MainReadBackTest::TearDown();
    }
};

TEST_F(WindowReadTest, AUPanelGivesTheZephraNameToTheSaveDialogTheProjectAndTheCaption)
{
    sim::SimPanel u = ConfiguredSimPanel(7);
    u.Config.Settings.LoopProtocolCode = 768;
    u.Config.CauseEffect.clear();
    TfrmMain& window = openWith(u);
    TNetwork& network = window.GetNetwork();
    const std::string path = network.ProjectPath;
    ASSERT_EQ(LowerFileExt(path), ".qsn");
    const std::string stem = path.substr(0, path.size() - 4);
    ASSERT_TRUE(window.windowTitle().endsWith(QStringLiteral(".qsn")));
    // The project was named in the start dialog's save dialog (the letter case of the
    // extension does not matter).
    window.frmNew->dlgSave.FileName = stem + ".QSN";

    TfrmPC& pc = *window.Connection().frmPC;
    ASSERT_TRUE(pc.Transfers->Upload.UploadNode(7)) << ::testing::PrintToString(*pc.Commands.ErrorList);
    EXPECT_TRUE(window.GetNetwork().ZephraProject());
    EXPECT_EQ(window.frmNew->dlgSave.FileName, stem + ".qsv");
    EXPECT_EQ(network.ProjectPath, stem + ".qsv");
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(".qsv"))) << window.windowTitle().toStdString();
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral(".qsn")));

    // A name of another kind is left as it is.
    window.frmNew->dlgSave.FileName = stem + ".prm";
    ASSERT_TRUE(pc.Transfers->Upload.UploadNode(7));
    EXPECT_EQ(window.frmNew->dlgSave.FileName, stem + ".prm");
    EXPECT_EQ(network.ProjectPath, stem + ".qsv");
}

TEST_F(WindowReadTest, AReadReplacesThePanelWindowsListWhichServesTheConnection)
{
    // Panel 7 serves the project's repeater at 4 and a virtual node 12 for panel 3 that the
    // project does not hold.
    sim::SimPanel p = ConfiguredSimPanel(7);
    p.Config.CauseEffect.clear();
    p.AssignedTable[2] = 12;
    p.AssignedTable[6] = 4;
    TfrmMain& window = openWith(p);
    TfrmNode& form = window.Editing().PanelSettingsWindow();
    form.AssignedPanels = {{40, 41}};

    ASSERT_TRUE(window.Connection().frmPC->Transfers->Upload.UploadNode(7));
    EXPECT_EQ(form.AssignedPanels, (AssignedPanelList{{12, 3}, {4, 7}}));

    // A read that stops replaces nothing.
    panels.Faults = {[] {
        sim::SimFault f;
        f.Kind = sim::FaultKind::Refusal;
        f.Command = 44;
        return f;
    }()};
    EXPECT_FALSE(window.Connection().frmPC->Transfers->Upload.UploadNode(7));
    EXPECT_EQ(form.AssignedPanels, (AssignedPanelList{{12, 3}, {4, 7}}));
    panels.Faults.clear();

    // The connection's list comes from the window: the first panel is loaded into it, which
    // builds the list again from the node records (the repeater's record holds its pair).
    form.LoadedRecord = -1;
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t first = nodes.LivePanels().front();
    const std::vector<TOEMNodesAssignedPanels> served = window.Connection().frmPC->Commands.LoadAssignedPanels();
    EXPECT_EQ(form.LoadedRecord, first);
    EXPECT_EQ(served, (AssignedPanelList{{4, 7}}));
    EXPECT_EQ(form.AssignedPanels, served);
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
        window.Connection().SetDetectionActive([] { return true; });
        const int32_t node = nodeRecordOf(window, 1);
        TLoop& loops = *window.GetNetwork().Nodes->Loops;
        EXPECT_TRUE(loops.LoopOf(node, 0));
        loopKey = "C" + std::to_string(loops.LoopOf(node, 0).value_or(-1));
        window.TreeView->setCurrentItem(window.TreeItemOfKey(loopKey));
        return window;
    }
    std::string loopKey;
};

TEST_F(GetLoopTest, ReadsTheSelectedLoopAndDeletesDevicesThePanelLacks)
{
    TfrmMain& window = openLoopSite();
    // At 100: above 127 a device needs its host 127 lower, or it is left out.
    panels.Network.Panels.front().Config.Loops[0].Devices[100].Code = PanelCodeOf(20, 'H');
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
    ASSERT_TRUE(loops.LoopOf(node, 0));
    const int32_t loop = *loops.LoopOf(node, 0);
    EXPECT_FALSE(loops.Devices->DeviceAt(loop, 9));
    const std::optional<int32_t> atOne = loops.Devices->DeviceAt(loop, 1);
    ASSERT_TRUE(atOne);
    EXPECT_EQ(loops.Devices->at(*atOne)->GetCatalogType(), 14);
    EXPECT_TRUE(loops.Devices->DeviceAt(loop, 130));
    // Only the selected loop: loop 1's device at 5 on the panel did not come.
    ASSERT_TRUE(loops.LoopOf(node, 1));
    EXPECT_FALSE(loops.Devices->DeviceAt(*loops.LoopOf(node, 1), 5));
    // The device at 100 has no points on the panel: its lines are shown at the end.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].contains(QStringLiteral("No data sent from panel"))) << lines[0].toStdString();
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(window.Connection().frmPC->Port(), &port);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    EXPECT_EQ(script.unscripted, 0);
}

// The loop read is the one the selected item stands on, wherever an earlier command left the
// loop cursor; a selection on no loop reads nothing and says what to select.
TEST_F(GetLoopTest, TheLoopIsTheSelectedItemsNotTheLoopCursors)
{
    TfrmMain& window = openLoopSite();
    TNetwork& network = window.GetNetwork();
    const int32_t node = nodeRecordOf(window, 1);
    TLoop& loops = *network.Nodes->Loops;
    ASSERT_TRUE(loops.LoopOf(node, 0));
    const int32_t first = *loops.LoopOf(node, 0);
    const std::optional<int32_t> device = loops.Devices->DeviceAt(first, 1);
    ASSERT_TRUE(device);
    const std::string deviceKey = MakeItemKey('D', *device);

    // A panel selected: nothing is asked of the panel, nothing changes.
    window.TreeView->setCurrentItem(window.TreeItemOfKey(MakeItemKey('B', node)));
    const int before = panels.CountRequests(17);
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(SelectLoopFirstText)}));
    EXPECT_EQ(panels.CountRequests(17), before);
    EXPECT_TRUE(loops.Devices->DeviceAt(first, 9));
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());

    // A device of the first loop selected.
    bench.prompts.clear();
    window.TreeView->setCurrentItem(window.TreeItemOfKey(MakeItemKey('C', first))); // loads its devices
    window.TreeView->setCurrentItem(window.TreeItemOfKey(deviceKey));
    ASSERT_NE(window.TreeView->currentItem(), nullptr);
    ASSERT_TRUE(loops.LoopOf(node, 1));
    ModalScript script;
    script.then<TfrmStrings>([](TfrmStrings& list) { list.accept(); });
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_TRUE(bench.prompts.texts().empty());
    EXPECT_FALSE(loops.Devices->DeviceAt(first, 9)) << "the device the panel lacks left the selected loop";
    EXPECT_TRUE(loops.Devices->DeviceAt(first, 1));
}

TEST_F(GetLoopTest, ASensorModeChangeIsCauseAndEffectEnough)
{
    TfrmMain& window = openLoopSite();
    ASSERT_TRUE(window.GetNetwork().AddModeHeader("Night mode"));
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(CauseEffectPresentText)}));
    EXPECT_EQ(panels.CountRequests(46), 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
}

TEST_F(GetLoopTest, AnotherProtocolIsRefusedBeforeAnyDeviceQuery)
{
    panels.Network.CableAddress = 1;
    sim::SimPanel a = ConfiguredSimPanel(1);
    a.Config.Settings.LoopProtocolCode = 512;
    panels.Network.Panels.push_back(a);
    TfrmMain& window = open(loopSite);
    window.Connection().SetDetectionActive([] { return true; });
    const int32_t node = nodeRecordOf(window, 1);
    TLoop& loops = *window.GetNetwork().Nodes->Loops;
    ASSERT_TRUE(loops.LoopOf(node, 0));
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(*loops.LoopOf(node, 0))));
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(ProtocolDiffersText)}));
    EXPECT_EQ(panels.CountRequests(17), 0);
}

TEST_F(GetLoopTest, ASilentPanelIsAskedFourTimesThenNothing)
{
    TfrmMain& window = openLoopSite();
    // Detected first, then silent to the protocol query.
    window.tmrPollTimer();
    FinishDetection(window.Connection(), clock);
    ASSERT_EQ(window.Connection().Detection().Address, 1);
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

// Every path that opens the port gives it back, and Connect right after it scans at once:
// the panel on the cable answers its first question, and nothing else holds the device.
TEST_F(GetLoopTest, ConnectRightAfterEachPathThatUsesThePortScansAtOnce)
{
    TfrmMain& window = openLoopSite();
    // The flash window opens the same device through a port of its own.
    sim::PipePort flashPort{panels, clock};
    window.Connection().frmFlash->UsePort(&flashPort);
    struct OwnPortBack {
        TfrmFlash* flash;
        ~OwnPortBack() { flash->UsePort(nullptr); }
    } ownPortBack{window.Connection().frmFlash};
    struct Path {
        const char* name;
        std::function<void()> run;
    };
    const Path paths[] = {
        {"detection poll",
         [&] {
             window.tmrPollTimer();
             FinishDetection(window.Connection(), clock);
             ASSERT_EQ(window.Connection().Detection().Address, 1);
         }},
        {"Get Loop From Panel",
         [&] {
             ModalScript script;
             script.then<TfrmStrings>([](TfrmStrings& list) { list.accept(); });
             window.TreeView->setCurrentItem(window.TreeItemOfKey(loopKey));
             window.mnuGetLoopFromPanel->trigger();
         }},
        {"Flash, left with Escape",
         [&] {
             bool opened = false;
             ModalScript script;
             script.then([&](QDialog& dialog) {
                 opened = flashPort.isOpen();
                 QTest::keyClick(&dialog, Qt::Key_Escape);
             });
             window.mnuFlash->trigger();
             EXPECT_TRUE(opened);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        path.run();
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(flashPort.isOpen());
        const std::size_t start = panels.Requests.size();
        const int64_t startMs = clock.nowMs();
        int64_t firstRequestMs = -1;
        bool panelListed = false;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            for (std::size_t i = start; i < panels.Requests.size() && firstRequestMs < 0; ++i)
                firstRequestMs = panels.Requests[i].AtNs / 1'000'000;
            for (int i = 0; i < pc.lsvTransfere->topLevelItemCount(); ++i)
                panelListed = panelListed || (pc.lsvTransfere->topLevelItem(i)->text(1) == "1" &&
                                              pc.lsvTransfere->topLevelItem(i)->text(5) == PanelFoundText);
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([](TfrmStrings& list) { list.accept(); });
        window.actPCConnect->trigger();
        EXPECT_TRUE(panelListed);
        // Asked at once, and answered the first time: no wait on address 1.
        ASSERT_GE(firstRequestMs, 0);
        EXPECT_LT(firstRequestMs - startMs, PanelLink::WaitStepMs * 2);
        int32_t askedOne = 0;
        for (std::size_t i = start; i < panels.Requests.size(); ++i)
            askedOne += panels.Requests[i].Command == PanelCommand::NodeType && panels.Requests[i].Address == 1;
        EXPECT_EQ(askedOne, 1);
        EXPECT_FALSE(port.isOpen());
    }
}

// Get Loop From Panel says what is wrong before it opens the line: nothing is sent to the
// cable, at once, whatever the panel on it would answer.
TEST_F(GetLoopTest, SaysWhatIsWrongBeforeItOpensTheLine)
{
    struct Case {
        const char* name;
        std::function<void(TfrmMain&)> setUp;
        const char* said;
    };
    const Case cases[] = {
        {"a panel selected, no loop",
         [this](TfrmMain& w) { w.TreeView->setCurrentItem(w.TreeItemOfKey(MakeItemKey('B', nodeRecordOf(w, 1)))); },
         SelectLoopFirstText},
        {"cause and effect in the project", [](TfrmMain& w) { ASSERT_TRUE(w.GetNetwork().AddModeHeader("Night")); },
         CauseEffectPresentText},
        {"no port set for the panel", [](TfrmMain& w) { w.Settings().CommPort = 9; }, NoComPortText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panels.Network.Panels.clear();
        TfrmMain& window = openLoopSite();
        c.setUp(window);
        const std::size_t before = panels.Requests.size();
        const int64_t startMs = clock.nowMs();
        window.mnuGetLoopFromPanel->trigger();
        EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(c.said)}));
        EXPECT_EQ(panels.Requests.size(), before);
        EXPECT_EQ(clock.nowMs(), startMs);
        EXPECT_FALSE(port.isOpen());
        window.CloseProject();
        window.Settings().CommPort = 0;
        bench.prompts.clear();
    }
}

// With no panel on the cable, the wait for one shows in the progress window what it waits for
// once it has lasted a second, and its Cancel ends it within a step of the wait, with nothing
// more said; left alone, it ends with "No Panel Detected".
TEST_F(GetLoopTest, TheWaitForThePanelIsShownAndCancelEndsIt)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "left to end");
        TfrmMain& window = openLoopSite();
        panels.Network.Panels.clear();
        TfrmTrans& trans = *window.Connection().frmPC->frmTrans;
        const int64_t startMs = clock.nowMs();
        int64_t shownAtMs = -1, cancelledAtMs = -1;
        QString step, where;
        QTimer hand;
        hand.setInterval(1);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (shownAtMs >= 0 || !trans.isVisible())
                return;
            shownAtMs = clock.nowMs();
            step = trans.lblTransfer->text();
            where = trans.lblAddr->text();
            if (cancel) {
                cancelledAtMs = clock.nowMs();
                QTest::mouseClick(trans.BitBtn1, Qt::LeftButton);
            }
        });
        hand.start();
        window.mnuGetLoopFromPanel->trigger();
        hand.stop();
        const int64_t endMs = clock.nowMs();
        ASSERT_GE(shownAtMs, 0) << "the wait was never shown";
        EXPECT_LE(shownAtMs - startMs, TfrmPC::SlowWaitMs + 2 * PanelLink::WaitStepMs);
        EXPECT_EQ(step, QString::fromLatin1(LookingForPanelText));
        EXPECT_EQ(where, QStringLiteral("on the cable"));
        if (cancel) {
            EXPECT_LE(endMs - cancelledAtMs, 2 * PanelLink::WaitStepMs);
            EXPECT_TRUE(bench.prompts.texts().empty());
        } else {
            EXPECT_EQ(bench.prompts.texts(), (std::vector<QString>{QString::fromLatin1(NoPanelDetectedText)}));
        }
        EXPECT_TRUE(trans.isHidden());
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(window.Connection().tmrPoll->isActive());
        window.CloseProject();
        bench.prompts.clear();
    }
}

} // namespace
