// One exchange at a time in the connection window, as a user meets it: while a scan, a send
// or a read-back runs, nothing else can start one (buttons, the keep-alive timer, keys),
// while Stop Search and Cancel work from the first moment.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <set>

#include "comms/PanelDownload.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/PtyTransport.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// The keep-alive timer's tick during a run: quick, so it fires many times inside it.
constexpr int KeepAliveTickMs = 2;

// A button a person can press: shown within its window and enabled.
bool qrPCExchangeReachable(const QWidget* button)
{
    return button->isVisibleTo(button->window()) && button->isEnabled();
}

// ---- Stop Search over the pseudo-terminal ------------------------------------------------

// Only the panel at address 5 answers; address 1 and every other stays silent, each costing
// its full reply wait on the real clock. Stop Search is pressed in the first wait.
TEST(PCWindowPtyStop, StopSearchEndsTheFirstScanWithinOneReplyWait)
{
    sim::SimNetwork network;
    network.CableAddress = 5;
    network.Panels.push_back(testing::SampleSimPanel(5));
    sim::PanelSim panels{network};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    testing::ScriptedPrompts prompts;
    bool stopReachable = false, pressed = false;
    QElapsedTimer sincePress;
    qint64 stopTookMs = -1;
    {
        TfrmPC pc;
        std::array<std::string, 8> devices = ProgramSettings::DefaultComDevices();
        devices[0] = transport.SlavePath();
        pc.SetComDevices(devices);
        pc.InitSession(&open.network, 0, false, false, false);
        testing::WaitingHand hand([&] {
            if (pc.frmNetFnd->isHidden() || !pc.Link.LinkBusy)
                return false;
            stopReachable = qrPCExchangeReachable(pc.frmNetFnd->cmdStop);
            pressed = true;
            sincePress.start();
            QTest::mouseClick(pc.frmNetFnd->cmdStop, Qt::LeftButton);
            // A button out of reach took no click: end the scan anyway, so the test reports
            // instead of waiting out 64 silent addresses.
            if (!stopReachable)
                pc.frmNetFnd->StopRequested = true;
            return true;
        });
        ModalScript script;
        script.then([&](QDialog&) {
            stopTookMs = sincePress.isValid() ? sincePress.elapsed() : -1;
            EXPECT_TRUE(pc.frmNetFnd->isHidden());
            EXPECT_TRUE(qrPCExchangeReachable(pc.cmdClose));
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        EXPECT_EQ(ShowModal(pc), QDialog::Accepted);
    }
    int32_t beyondFirst = 0;
    transport.WithSim([&](sim::PanelSim& sim) {
        for (const sim::SimRequest& r : sim.Requests)
            if (r.Command == PanelCommand::NodeType && r.Address > 1)
                ++beyondFirst;
    });
    transport.Stop();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(stopReachable) << "Stop Search must be usable during the first scan";
    EXPECT_GE(stopTookMs, 0);
    EXPECT_LT(stopTookMs, ReplyTimeoutMs / 2) << "the scan stops inside the wait it was in";
    EXPECT_EQ(beyondFirst, 0);
}

// ---- Entry points during a running exchange -----------------------------------------------

struct ExchangeWindow : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;
    QStringList errorLines;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = testing::CableSession(open.network, port, strings);
    }
    void TearDown() override { pc.reset(); }
    QTreeWidgetItem* row(int index) { return pc->lsvTransfere->topLevelItem(index); }
    void clickRow(int index)
    {
        QTreeWidget* list = pc->lsvTransfere;
        const QRect rect = list->visualItemRect(row(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
    }
    // Ticks the panel on the cable (row 0) for the direction given.
    void tickFirstRow(const QString& direction)
    {
        clickRow(0);
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        for (int i = 0; i < 3 && row(0)->text(CompareColumn::Direction + 1) != direction; ++i)
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        ASSERT_EQ(row(0)->text(CompareColumn::Direction + 1), direction);
        ASSERT_EQ(row(0)->checkState(0), Qt::Checked);
    }
    void scriptErrorList(ModalScript& script)
    {
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            errorLines = list.Lines();
            list.accept();
        });
    }
};

struct EntryCase {
    const char* name;
    QString direction;    // the first row's direction; empty: Full Compare instead of Synchronize
    int32_t runningAfter; // requests into the run when the hand acts
    // What a second run would have repeated: a command that the run sends exactly once.
    uint8_t onceCommand;
    int32_t onceAddress;
};

class EntryPoints : public ExchangeWindow, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryPoints, NothingStartsAnotherExchangeWhileOneRuns)
{
    const EntryCase& c = GetParam();
    std::vector<QString> reachableStarters;
    int enabledTicks = 0, cancelSeen = 0, cancelUnreachable = 0, acted = 0, keepAliveTicks = 0;
    QObject::connect(pc->TimerH, &QTimer::timeout, [&] { ++keepAliveTicks; });
    std::size_t start = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        const bool scan = c.direction.isEmpty();
        if (!scan)
            tickFirstRow(c.direction);
        start = panels.Requests.size();
        // The read of the panel gets its replies at once: from the request the hand waits for, a few go unanswered, so that the hand
        // finds the read waiting on the line (in any build, however quick its passes).
        const bool readBack = c.direction == QLatin1String(ArrowFromPanel);
        bool silenced = false;
        // Every byte the window sends: the buttons as they stand at that moment.
        panels.Intercept = [&](uint8_t, int64_t) {
            if (readBack && !silenced && panels.Requests.size() + 1 >= start + static_cast<std::size_t>(c.runningAfter)) {
                silenced = true;
                sim::SimFault silent;
                silent.Times = 6;
                panels.Faults = {silent};
            }
            // Stop Search or Cancel is in reach from the first wait its window shows in.
            QWidget* stop = scan ? static_cast<QWidget*>(pc->frmNetFnd->cmdStop) : pc->frmTrans->BitBtn1;
            if (!stop->window()->isHidden()) {
                ++cancelSeen;
                if (!qrPCExchangeReachable(stop))
                    ++cancelUnreachable;
            }
            if (acted > 0 && (pc->cmdSync->isEnabled() || pc->cmdCompare->isEnabled() || pc->cmdClose->isEnabled()))
                ++enabledTicks;
            return false;
        };
        testing::WaitingHand hand([&] {
            if (!pc->Link.LinkBusy || panels.Requests.size() < start + static_cast<std::size_t>(c.runningAfter))
                return false;
            ++acted;
            for (QPushButton* b : {pc->cmdSync, pc->cmdCompare, pc->cmdClose, pc->cmdTag, pc->cmdSyncTime})
                if (qrPCExchangeReachable(b))
                    reachableStarters.push_back(b->text());
            QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
            QTest::mouseClick(pc->cmdCompare, Qt::LeftButton);
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
            QTest::keyClick(pc.get(), Qt::Key_Return);
            QTest::keyClick(pc->lsvTransfere, Qt::Key_Space);
            clickRow(0);
            // The menu commands, and the keep-alive timer ticking from now on.
            pc->actSync->trigger();
            pc->actCompare->trigger();
            pc->TimerH->start(KeepAliveTickMs);
            if (c.direction == QLatin1String(ArrowFromPanel)) {
                // Waits on the line after the hand: the keep-alive timer ticks within them.
                sim::SimFault silent;
                silent.Times = 6;
                panels.Faults = {silent};
            }
            return true;
        });
        QTest::mouseClick(scan ? pc->cmdCompare : pc->cmdSync, Qt::LeftButton);
        hand.timer.stop();
        panels.Intercept = nullptr;
        pc->TimerH->stop();
        EXPECT_TRUE(qrPCExchangeReachable(pc->cmdClose));
        EXPECT_TRUE(pc->pgcPCConnect->isEnabled());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    scriptErrorList(script);
    EXPECT_EQ(ShowModal(*pc), QDialog::Accepted);
    EXPECT_EQ(acted, 1);
    EXPECT_TRUE(reachableStarters.empty()) << reachableStarters.front().toStdString();
    EXPECT_GT(keepAliveTicks, 0);
    EXPECT_EQ(enabledTicks, 0) << "a timer tick enabled the window during the run";
    EXPECT_GT(cancelSeen, 0);
    EXPECT_EQ(cancelUnreachable, 0);
    int32_t once = 0;
    for (std::size_t i = start; i < panels.Requests.size(); ++i)
        if (panels.Requests[i].Command == c.onceCommand && panels.Requests[i].Address == c.onceAddress)
            ++once;
    EXPECT_EQ(once, 1) << "a second exchange ran inside the first";
    EXPECT_LE(panels.CountRequests(PanelCommand::Restart), c.direction == "-->" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EntryPoints,
    ::testing::Values(EntryCase{"Send", "-->", 40, PanelCommand::ProgramMode, 1},
                      EntryCase{"ReadBack", "<--", 10, PanelCommand::PanelSettings, 1},
                      EntryCase{"Scan", QString(), 3, PanelCommand::NodeType, 64}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The panel dies in the middle of a send: the progress window names the step and its retry,
// Cancel ends the send within the reply wait it was in, the closing scan follows within a reply
// wait, and the list says the panel was left in program mode.
TEST_F(ExchangeWindow, CancelDuringTheRetriesOfADeadPanel)
{
    QString retryShown, stepShown;
    bool cancelReachable = false;
    int64_t pressedAtMs = -1;
    int32_t stepCommand = -1;
    ModalScript script;
    script.then([&](QDialog&) {
        tickFirstRow("-->");
        testing::WaitingHand hand([&] {
            if (panels.Faults.empty()) {
                if (panels.CountRequests(PanelCommand::ProgramMode) > 0 && panels.SetCommands.size() > 5) {
                    sim::SimFault silent;
                    silent.Times = 0;
                    panels.Faults = {silent};
                }
                return false;
            }
            if (pc->frmTrans->lblAttempt->text() != QStringLiteral("Retrying 2 of 4") || !pc->Link.LinkBusy)
                return false;
            retryShown = pc->frmTrans->lblAttempt->text();
            stepShown = pc->frmTrans->lblTransfer->text();
            cancelReachable = qrPCExchangeReachable(pc->frmTrans->BitBtn1);
            pressedAtMs = clock.nowMs();
            stepCommand = panels.Requests.back().Command;
            QTest::mouseClick(pc->frmTrans->BitBtn1, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    scriptErrorList(script);
    ShowModal(*pc);
    EXPECT_EQ(retryShown, "Retrying 2 of 4");
    EXPECT_FALSE(stepShown.isEmpty());
    ASSERT_TRUE(cancelReachable);
    // No further attempt of the step after the press (only the frame that was on its way),
    // and the closing scan asks within one reply wait.
    ASSERT_GE(pressedAtMs, 0);
    int32_t laterAttempts = 0;
    int64_t scanAtMs = -1;
    for (const sim::SimRequest& r : panels.Requests) {
        const int64_t atMs = r.AtNs / 1'000'000;
        if (atMs < pressedAtMs)
            continue;
        if (r.Command == stepCommand)
            ++laterAttempts;
        if (r.Command == PanelCommand::NodeType && scanAtMs < 0)
            scanAtMs = atMs;
    }
    EXPECT_LE(laterAttempts, 1);
    ASSERT_GE(scanAtMs, 0);
    EXPECT_LT(scanAtMs - pressedAtMs, ReplyTimeoutMs);
    // An early end is followed by the same closing scan as any run: the whole network's,
    // shown in the search window, where the user can stop it.
    std::set<int32_t> scanned;
    for (const sim::SimRequest& r : panels.Requests)
        if (r.AtNs / 1'000'000 >= pressedAtMs && r.Command == PanelCommand::NodeType)
            scanned.insert(r.Address);
    EXPECT_EQ(scanned.size(), 64u);
    EXPECT_EQ(errorLines, (QStringList{"Node 1 Cancelled by the user: panel 1 left in program mode"}));
    EXPECT_EQ(panels.CountRequests(PanelCommand::Restart), 0);
    EXPECT_TRUE(panels.Network.Find(1)->InProgramMode);
}

// Escape during a send is a request to close: the send stops, and the window closes once it
// has unwound, never under it.
TEST_F(ExchangeWindow, EscapeDuringASendStopsItAndClosesAfterwards)
{
    bool closedDuringRun = false;
    ModalScript script;
    script.then([&](QDialog&) {
        tickFirstRow("-->");
        testing::WaitingHand hand([&] {
            if (!pc->Link.LinkBusy || panels.SetCommands.size() < 10)
                return false;
            QTest::keyClick(pc.get(), Qt::Key_Escape);
            closedDuringRun = pc->isHidden() || !port.isOpen();
            return true;
        });
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        EXPECT_FALSE(pc->isHidden());
        // The close waits for the loop to come round.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pc->isHidden(); }, 2000));
    });
    scriptErrorList(script);
    EXPECT_EQ(ShowModal(*pc), QDialog::Accepted);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_EQ(errorLines, (QStringList{"Node 1 Cancelled by the user: panel 1 left in program mode"}));
    EXPECT_EQ(panels.CountRequests(24), 0);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// ---- Retries of a read-back ---------------------------------------------------------------

struct RetryCase {
    const char* name;
    uint8_t command; // silenced on panel 1 for the whole run
    const char* shown;
};

class ReadBackRetries : public ExchangeWindow, public ::testing::WithParamInterface<RetryCase> {};

// A command of the read-back goes unanswered: the progress window names the step and the
// attempt, Cancel ends the retries within the wait it was in, and no retry line is left
// standing once the run is over.
TEST_P(ReadBackRetries, TheProgressWindowNamesTheRetryAndCancelEndsIt)
{
    const RetryCase& c = GetParam();
    panels.Network = testing::ReadableSampleSimNetwork();
    sim::SimFault silent;
    silent.Command = c.command;
    silent.Address = 1;
    silent.Times = 0;
    panels.Faults = {silent};
    QString retryShown, stepShown;
    bool cancelReachable = false;
    int64_t pressedAtMs = -1;
    ModalScript script;
    script.then([&](QDialog&) {
        tickFirstRow("<--");
        testing::WaitingHand hand([&] {
            if (pc->frmTrans->lblAttempt->text() != QString::fromLatin1(c.shown) || !pc->Link.LinkBusy)
                return false;
            retryShown = pc->frmTrans->lblAttempt->text();
            stepShown = pc->frmTrans->lblTransfer->text();
            cancelReachable = qrPCExchangeReachable(pc->frmTrans->BitBtn1);
            pressedAtMs = clock.nowMs();
            QTest::mouseClick(pc->frmTrans->BitBtn1, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        EXPECT_TRUE(pc->frmTrans->lblAttempt->text().isEmpty());
        EXPECT_TRUE(qrPCExchangeReachable(pc->cmdClose));
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    scriptErrorList(script);
    ShowModal(*pc);
    EXPECT_EQ(retryShown, QString::fromLatin1(c.shown));
    EXPECT_FALSE(stepShown.isEmpty());
    EXPECT_TRUE(cancelReachable);
    ASSERT_GE(pressedAtMs, 0);
    int32_t laterAttempts = 0;
    for (const sim::SimRequest& r : panels.Requests)
        if (r.AtNs / 1'000'000 >= pressedAtMs && r.Command == c.command && r.Address == 1)
            ++laterAttempts;
    EXPECT_LE(laterAttempts, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadBackRetries,
                         ::testing::Values(RetryCase{"Query", PanelCommand::PanelSettings, "Retrying 2 of 12"},
                                           RetryCase{"Repeat", PanelCommand::LocalInput, "Retrying 2 of 4"},
                                           RetryCase{"LoopBlock", PanelCommand::LoopDeviceTypes,
                                                     "Retrying 2 of 6"}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace corvex
