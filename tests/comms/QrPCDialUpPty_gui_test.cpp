// The connection window's dial-up over the program's own serial port: the simulated modem and
// panels on a pseudo-terminal.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrLedShape.h"
#include "comms/QrLivePictures.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/HayesModem.h"
#include "platform/Pump.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimModem.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// The simulated modem and panels on a pseudo-terminal, reached through the program's own serial
// port on COM1. Every address answers, so a scan runs at the line's speed.
class DialUpPtyTest : public ::testing::Test {
protected:
    static sim::SimNetwork everyAddress()
    {
        sim::SimNetwork network;
        network.CableAddress = 3;
        for (int32_t address = 1; address <= 64; ++address)
            network.Panels.push_back(testing::SampleSimPanel(address));
        return network;
    }
    void SetUp() override
    {
        far.AnswerDelayMs = 100;
        far.GuardMs = 100;
        ASSERT_TRUE(transport.Start()) << transport.StartFailure();
        ASSERT_TRUE(open.created);
    }
    void TearDown() override { transport.Stop(); }
    // The window's COM1 is the pseudo-terminal.
    void onCom1(TfrmPC& pc) const
    {
        std::array<std::string, 8> devices = ProgramSettings::DefaultComDevices();
        devices[0] = transport.SlavePath();
        pc.SetComDevices(devices);
    }

    sim::PanelSim panels{everyAddress()};
    sim::SimModem far{panels};
    sim::PtyTransport transport{panels};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
};

TEST_F(DialUpPtyTest, FreeDiallingConnectsScansAndHangsUp)
{
    {
        TfrmPC pc;
        onCom1(pc);
        pc.InitSession(&open.network, 0, true, true, false);
        ASSERT_NE(pc.Modem(), nullptr);
        pc.Modem()->GuardTimeMs = 150;
        QString readyStatus;
        QTimer robot;
        robot.setInterval(1);
        QObject::connect(&robot, &QTimer::timeout, [&] {
            TfrmDialer& dialer = *pc.frmDialer;
            if (dialer.isHidden() || !dialer.cmdDial->isEnabled())
                return;
            robot.stop();
            readyStatus = dialer.lblstatus->text();
            QTest::keyClicks(dialer.txtNewnum, "123");
            QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        });
        robot.start();
        ModalScript script;
        script.then([&](QDialog&) {
            QApplication::processEvents(); // the dial, once the window is shown
            EXPECT_EQ(readyStatus, "Modem Using COM 1");
            ASSERT_TRUE(pc.IsDialUp());
            EXPECT_EQ(pc.lsvTransfere->topLevelItemCount(), 64);
            EXPECT_FALSE(pc.imgPhone->isHidden());
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        EXPECT_EQ(ShowModal(pc), QDialog::Accepted);
        EXPECT_FALSE(pc.IsDialUp());
        EXPECT_TRUE(prompts.shown.empty());
    }
    transport.WithSim([&](sim::PanelSim&) {
        EXPECT_EQ(far.Dialled, (std::vector<std::string>{"123"}));
        EXPECT_EQ(far.HangUps, 1);
        EXPECT_FALSE(far.InCall());
    });
}

// Busy, no carrier and no dial tone from the simulated modem on a pseudo-terminal, through the
// program's own serial port: each leaves Dial enabled with its status; after Busy the dots go
// on (a redial is expected) and the number stays locked, after the others they stop.
TEST_F(DialUpPtyTest, FailedDialsLeaveTheDialerInTheirStates)
{
    struct Case {
        sim::DialOutcome outcome;
        QString status;
        bool dotsRunning;
    };
    const std::vector<Case> cases = {
        {sim::DialOutcome::Busy, "Modem Busy", true},
        {sim::DialOutcome::NoCarrier, "No Carrier", false},
        {sim::DialOutcome::NoDialTone, "No Dial Tone", false},
    };
    {
        TfrmPC pc;
        onCom1(pc);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.status.toStdString());
            transport.WithSim([&](sim::PanelSim&) { far.Outcome = c.outcome; });
            pc.InitSession(&open.network, 0, true, true, false);
            bool dialled = false;
            QString status, dotsAtResult;
            bool timerActive = false, numberEnabled = false, dotsMoved = false;
            int waited = 0;
            QTimer robot;
            robot.setInterval(1);
            QObject::connect(&robot, &QTimer::timeout, [&] {
                TfrmDialer& dialer = *pc.frmDialer;
                if (dialer.isHidden() || !dialer.cmdDial->isEnabled())
                    return;
                if (!dialled) {
                    QTest::keyClicks(dialer.txtNewnum, "123");
                    QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
                    dialled = true;
                    return;
                }
                if (status.isEmpty()) {
                    status = dialer.lblstatus->text();
                    timerActive = dialer.Timer1->isActive();
                    numberEnabled = dialer.txtNewnum->isEnabled();
                    dotsAtResult = dialer.lbldots->text();
                }
                // After Busy the dots go on moving (bounded, should they not).
                if (c.dotsRunning && !dotsMoved && ++waited < 3000) {
                    dotsMoved = dialer.lbldots->text() != dotsAtResult;
                    if (!dotsMoved)
                        return;
                }
                robot.stop();
                QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
            });
            robot.start();
            ModalScript script;
            script.then([&](QDialog&) {
                QApplication::processEvents();
                EXPECT_TRUE(pc.isHidden());
            });
            ShowModal(pc);
            robot.stop();
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(timerActive, c.dotsRunning);
            EXPECT_EQ(dotsMoved, c.dotsRunning);
            if (!c.dotsRunning) {
                EXPECT_TRUE(dotsAtResult.isEmpty());
            }
            EXPECT_EQ(numberEnabled, !c.dotsRunning);
            EXPECT_FALSE(pc.IsDialUp());
        }
        EXPECT_TRUE(prompts.shown.empty());
    }
    transport.WithSim([&](sim::PanelSim&) {
        EXPECT_EQ(far.Dialled, (std::vector<std::string>{"123", "123", "123"}));
        EXPECT_EQ(far.HangUps, 0);
        EXPECT_FALSE(far.InCall());
    });
}

// The synchronisation's progress window steps its bars and names each item in transfer many
// times a second: a screen reader hears each bar at a tenth of its way and at its end, and the
// item line when it asks (every step told made 131 events in the window's first 2 s).
TEST(TransferProgress, TellsAReaderItsBarsByTenthsAndNotEachItem)
{
    TfrmTrans window;
    window.show();
    QApplication::processEvents();
    testing::ScreenReaderListener reader;
    window.ResetProgress(400);
    window.WaitStarted(4000, 0);
    for (int step = 0; step < 400; ++step) {
        window.SetMessage(QStringLiteral("Local Input %1").arg(step));
        window.StepProgress();
        window.WaitPass(step * 10);
    }
    EXPECT_EQ(window.pgbCurrentTrans->value(), 400);
    EXPECT_EQ(window.lblTransfer->text(), QStringLiteral("Local Input 399"));
    const auto told = [&](const QObject* bar) { return reader.Of(bar, QAccessible::ValueChanged).size(); };
    EXPECT_GE(told(window.pgbCurrentTrans), 10u);
    EXPECT_LE(told(window.pgbCurrentTrans), 11u);
    EXPECT_LE(told(window.progtimeout), 11u);
    EXPECT_TRUE(reader.Of(window.lblTransfer, QAccessible::NameChanged).empty());
}

// As the synchronisation runs: every record is a request with a reply wait of its own, which the
// panel answers within a step or two of the wait bar. The wait bar's return to empty at each
// request is no news to a reader (told, it made one update per record sent).
TEST(TransferProgress, AReplyWaitStartedForEachRecordIsNotToldEachTime)
{
    TfrmTrans window;
    window.show();
    QApplication::processEvents();
    testing::ScreenReaderListener reader;
    window.ResetProgress(200);
    for (int record = 0; record < 200; ++record) {
        window.StepProgress();
        window.WaitStarted(2000, record * 100);
        window.WaitPass(record * 100 + 20);
        window.WaitPass(record * 100 + 40);
    }
    EXPECT_EQ(window.progtimeout->value(), 2);
    EXPECT_TRUE(reader.Of(window.progtimeout, QAccessible::ValueChanged).empty());
    EXPECT_LE(reader.Of(window.pgbCurrentTrans, QAccessible::ValueChanged).size(), 11u);
    // A long wait is still heard by its tenths.
    reader.Clear();
    window.WaitStarted(2000, 0);
    for (int pass = 0; pass < 100; ++pass)
        window.WaitPass(pass * 20);
    EXPECT_EQ(reader.Of(window.progtimeout, QAccessible::ValueChanged).size(), 10u);

    // The packet lamp blinks with every reply: not a showing and a hiding told for each.
    reader.Clear();
    for (int packet = 0; packet < 50; ++packet) {
        window.PacketSeen();
        window.tmrshowpktTimer();
    }
    for (const testing::HeardUpdate& heard : reader.Heard())
        EXPECT_NE(heard.Object, window.shpon) << "an update of the packet lamp, type " << heard.Type;
}

} // namespace
} // namespace corvex
