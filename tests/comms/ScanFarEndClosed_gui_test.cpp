// A Full Compare over the program's own serial port, with the simulated network on a
// pseudo-terminal: a panel keeps silent on one of the scan's queries and, while the scan waits
// on it, the simulator goes away (its end of the line closes). The port reports the line gone:
// the wait ends at once, nothing more is asked, and the user is told once. Without that report
// a silent panel's name alone is a wait of twelve sends of 50 s.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <ostream>

#include "comms/PanelCommands.h"
#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PtyTransport.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// The query of the scan the panel keeps silent on, and the address it is sent to.
struct SilentQuery {
    const char* Name;
    int32_t Command;
    int32_t Address;
};

void PrintTo(const SilentQuery& q, std::ostream* out)
{
    *out << q.Name;
}

class ScanFarEndClosed : public ::testing::TestWithParam<SilentQuery> {};

TEST_P(ScanFarEndClosed, EndsTheScanAtOnceAndSaysSoOnce)
{
    const SilentQuery& q = GetParam();
    using Steady = std::chrono::steady_clock;
    sim::SimNetwork network;
    network.CableAddress = 3;
    for (int32_t address = 1; address <= 64; ++address)
        network.Panels.push_back(testing::SampleSimPanel(address));
    // A fast line keeps the test short; the pacing is the simulator's own.
    sim::PanelSim panels{network, 115200};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    testing::ScriptedPrompts prompts;
    TfrmStrings strings;
    TfrmPC pc;
    pc.frmStrings = &strings;
    std::array<std::string, 8> devices = ProgramSettings::DefaultComDevices();
    devices[0] = transport.SlavePath();
    pc.SetComDevices(devices);
    pc.InitSession(&open.network, 0, false, false, false);

    bool closed = false, stoppedByHand = false;
    Steady::time_point closedAt, endedAt;
    int ticksAfterClose = 0;
    QString waitShown;
    QTimer hand;
    hand.setInterval(1);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (closed) {
            // Only when the wait missed the port's report: the scan is stopped as a user
            // would, so that the failure costs a second and not the query's ten minutes.
            if (++ticksAfterClose == 50 && !pc.frmNetFnd->isHidden()) {
                stoppedByHand = true;
                QTest::mouseClick(pc.frmNetFnd->cmdStop, Qt::LeftButton);
            }
            return;
        }
        bool asked = false;
        transport.WithSim([&](sim::PanelSim& sim) {
            for (const sim::SimRequest& request : sim.Requests)
                asked = asked || (request.Command == q.Command && request.Address == q.Address);
        });
        if (!asked || !pc.Link.LinkBusy)
            return;
        waitShown = pc.frmNetFnd->lblWait->text();
        closed = true;
        closedAt = Steady::now();
        transport.Stop();
    });
    ModalScript script;
    script.then([&](QDialog&) {
        // The first, quick scan has run; the panel keeps silent on the query from now on.
        transport.WithSim([&](sim::PanelSim& sim) {
            sim::SimFault silent;
            silent.Kind = sim::FaultKind::Silence;
            silent.Command = q.Command;
            silent.Address = q.Address;
            silent.Times = 0;
            sim.Faults = {silent};
            sim.Requests.clear();
        });
        hand.start();
        QTest::mouseClick(pc.cmdCompare, Qt::LeftButton);
        endedAt = Steady::now();
        hand.stop();
        // The window closes once the scan has unwound and the loss was told.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pc.isHidden(); }, 2000));
    });
    ShowModal(pc);
    ASSERT_TRUE(closed) << "the scan never waited on the silent query";
    EXPECT_FALSE(waitShown.isEmpty()) << "the search window did not say what it waited for";
    EXPECT_FALSE(stoppedByHand) << "the scan waited on after the port reported the line gone";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - closedAt).count(), 1000);
    const std::vector<QString> errors = prompts.messages(MessageKind::Error);
    EXPECT_EQ(script.unscripted, 0) << "a list of errors came beside the message";
    ASSERT_EQ(prompts.texts().size(), 1u) << "one lost line, told once";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QString::fromStdString(transport.SlavePath() + ": the device closed the line")))
        << errors[0].toStdString();
    EXPECT_TRUE(pc.PortFailed());
}

// Every query the Full Compare sends to a panel (the one to the panel on the cable was answered
// by the first scan and is not sent again): the reported case is the name of panel 21, whose
// node type was answered.
INSTANTIATE_TEST_SUITE_P(
    EveryQuery, ScanFarEndClosed,
    ::testing::Values(SilentQuery{"NodeType", PanelCommand::NodeType, 21},
                      SilentQuery{"ProtocolVersion", PanelCommand::ProtocolVersion, 21},
                      SilentQuery{"PanelName", PanelCommand::PanelName, 21},
                      SilentQuery{"ConfigurationStamp", PanelCommand::ConfigStamp, 21}),
    [](const ::testing::TestParamInfo<SilentQuery>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace corvex
