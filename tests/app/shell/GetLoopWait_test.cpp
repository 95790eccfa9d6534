// Get Loop From Panel's wait, met as a user meets it against the simulated panel: the panel goes
// silent as the loop's read begins, and the progress window shows the address, the time left of the answer and
// a Cancel; Cancel, Escape and the window's close end the read within a step of its wait; a panel
// that stays silent, or a line that closes, ends it with one box that says the line was lost, and
// none says the read was cancelled. Whatever ends it, the project is as it was and the main window
// is usable again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelLink.h"
#include "comms/PanelUpload.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

const std::string PulledOut = "/dev/ttyUSB0: Input/output error";

struct WaitEnd {
    const char* name;
    // What the user (or the line) does once the silent answer's time left is shown.
    std::function<void(TfrmTrans&, sim::PipePort&)> act;
    // The list's one line: the loop, then why nothing of it was read.
    std::string said;
};

class GetLoopWait : public ::testing::TestWithParam<WaitEnd> {
protected:
    void TearDown() override { ResetEditionBlock(); }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
};

// Panel 1 'H' with two loops; its first loop holds a device at 9 the panel on the cable lacks.
void loopSite(TNetwork& network)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    network.Nodes->AddDevice(node, loops[0], 14, 9, 1, "Gone");
}

TEST_P(GetLoopWait, ShowsItsTimeLeftAndEndsWithOneTrueWord)
{
    const WaitEnd& end = GetParam();
    panels.Network.CableAddress = 1;
    panels.Network.Panels.push_back(ConfiguredSimPanel(1));
    const std::string project = bench.makeProject("Site.qsn", loopSite);
    TfrmMain& window = bench.window();
    window.show();
    window.OpenProject(project, false);
    window.Connection().frmPC->SetPort(&port);
    window.Connection().SetDetectionActive([] { return true; });
    TNetwork& network = window.GetNetwork();
    const int32_t node = network.Nodes->PanelOfAddress(1);
    const std::optional<int32_t> loop = network.Nodes->Loops->LoopOf(node, 0);
    ASSERT_TRUE(loop);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(*loop)));
    bench.prompts.clear();

    TfrmTrans& trans = *window.Connection().frmPC->frmTrans;
    const PanelLink& link = window.Connection().frmPC->Link;
    bool acted = false, cancelReachable = false, mainUsable = false;
    QString step, timeLeft;
    std::size_t requestsAtAct = 0;
    int64_t actedAtMs = -1, listedAtMs = -1;
    QStringList listed;
    int lists = 0;
    // The panel answers the detection and its protocol, then keeps silent to the loop's reads.
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = PanelCommand::LoopDeviceTypes;
    silent.Times = 0;
    panels.Faults = {silent};
    WaitingHand hand([&] {
        if (trans.isHidden() || !link.LinkBusy || !trans.lblWait->text().contains(QStringLiteral(" left")))
            return false;
        step = trans.lblTransfer->text();
        timeLeft = trans.lblWait->text();
        cancelReachable = trans.BitBtn1->isVisibleTo(&trans) && trans.BitBtn1->isEnabled();
        mainUsable = window.isEnabled();
        acted = true;
        requestsAtAct = panels.Requests.size();
        actedAtMs = clock.nowMs();
        end.act(trans, port);
        return true;
    });
    ModalScript script;
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        ++lists;
        listedAtMs = clock.nowMs();
        listed = list.Lines();
        list.accept();
    });
    window.mnuGetLoopFromPanel->trigger();

    ASSERT_TRUE(acted) << "the silent answer's wait never showed its time left";
    EXPECT_EQ(step, QStringLiteral("Loop 1 Address 001"));
    EXPECT_EQ(trans.windowTitle(), QString::fromLatin1(GetLoopTitle));
    EXPECT_TRUE(timeLeft.startsWith(QStringLiteral("Waiting for the answer: "))) << timeLeft.toStdString();
    EXPECT_TRUE(cancelReachable);
    EXPECT_TRUE(mainUsable) << "the main window was greyed behind the wait";
    // One box, and it says what happened.
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(listed.join(QLatin1Char('|')).toStdString(), "Loop 1 " + end.said);
    EXPECT_TRUE(bench.prompts.texts().empty()) << bench.prompts.last().toStdString();
    if (end.said != CancelledText) {
        EXPECT_FALSE(listed.join(QLatin1Char('|')).contains(QStringLiteral("cancelled")));
    } else {
        EXPECT_EQ(panels.Requests.size(), requestsAtAct) << "asked the panel again after the Cancel";
        EXPECT_LT(listedAtMs - actedAtMs, 2 * PanelLink::WaitStepMs);
    }
    // The project is as it was, and the window the user's again.
    EXPECT_TRUE(network.Nodes->Loops->Devices->DeviceAt(*loop, 9));
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(trans.isHidden());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(script.unscripted, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GetLoopWait,
    ::testing::Values(
        WaitEnd{"PanelStaysSilent", [](TfrmTrans&, sim::PipePort&) {}, LinkLostText},
        WaitEnd{"LineCloses", [](TfrmTrans&, sim::PipePort& port) { port.PullOut(PulledOut); },
                "Connection lost (" + PulledOut + ")"},
        WaitEnd{"CancelButton", [](TfrmTrans& trans, sim::PipePort&) { QTest::mouseClick(trans.BitBtn1, Qt::LeftButton); },
                CancelledText},
        WaitEnd{"Escape", [](TfrmTrans& trans, sim::PipePort&) { QTest::keyClick(&trans, Qt::Key_Escape); },
                CancelledText},
        WaitEnd{"CloseBox", [](TfrmTrans& trans, sim::PipePort&) { trans.close(); }, CancelledText}),
    [](const ::testing::TestParamInfo<WaitEnd>& info) { return std::string(info.param.name); });

} // namespace
