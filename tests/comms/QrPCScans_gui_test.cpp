// Every scan the connection window runs, as the engineer meets it: the session's opening scan,
// Full Compare, the closing scan of a synchronise after a read-back and after a send, and the
// scan a live page runs when its panel chooser is empty. Each
// shows the search window with its count over the whole network, and Stop Search, Escape and the
// search window's close end it within one step of the wait. The closing scan of a synchronise
// is a full compare of every address: the panels that answered before are listed again with
// their names, and no moment passes with the window greyed and nothing shown to stop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <vector>

#include "comms/CompareList.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// Calls back as the watched window hides.
class HideWatch final : public QObject {
public:
    HideWatch(QWidget& window, std::function<void()> hidden) : m_hidden(std::move(hidden)) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        return false;
    }

private:
    std::function<void()> m_hidden;
};

// The small site (panels 1 to 4 configured) against panels 1, 2, 5 and three more that the
// project does not know, 7, 12 and 33.
struct ScanWindow : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{network()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;

    static sim::SimNetwork network()
    {
        sim::SimNetwork net = testing::ReadableSampleSimNetwork();
        for (int32_t address : {7, 12, 33})
            net.Panels.push_back(testing::SampleSimPanel(address));
        return net;
    }
    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = testing::CableSession(open.network, port, strings);
    }
    void TearDown() override { pc.reset(); }

    QTreeWidgetItem* rowOf(int address)
    {
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            if (pc->lsvTransfere->topLevelItem(i)->text(1).toInt() == address)
                return pc->lsvTransfere->topLevelItem(i);
        return nullptr;
    }
    std::vector<int> listedAddresses()
    {
        std::vector<int> addresses;
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            addresses.push_back(pc->lsvTransfere->topLevelItem(i)->text(1).toInt());
        return addresses;
    }
    // As the user does it: the row clicked, Change pressed until it shows the direction, and
    // the row ticked.
    void mark(int address, const char* direction)
    {
        QTreeWidgetItem* row = rowOf(address);
        ASSERT_NE(row, nullptr) << address;
        QTreeWidget* list = pc->lsvTransfere;
        const QRect rect = list->visualItemRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
        for (int i = 0; i < 3 && row->text(CompareColumn::Direction + 1) != QLatin1String(direction); ++i)
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        ASSERT_EQ(row->text(CompareColumn::Direction + 1), QLatin1String(direction)) << address;
        if (row->checkState(0) != Qt::Checked)
            QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        ASSERT_EQ(row->checkState(0), Qt::Checked);
    }
    int32_t nodeTypeRequestsAfter(std::size_t from) const
    {
        int32_t count = 0;
        for (std::size_t i = from; i < panels.Requests.size(); ++i)
            count += panels.Requests[i].Command == PanelCommand::NodeType;
        return count;
    }
};

// ---- One table over every scan ---------------------------------------------------------------

struct ScanKind {
    const char* name;
    // Starts the scan from the window as it stands after its opening scan; nothing for the
    // opening scan itself.
    std::function<void(ScanWindow&)> start;
    // Before the window opens (nothing: the panels as they are).
    std::function<void(ScanWindow&)> before = nullptr;
};

struct StopWay {
    const char* name;
    std::function<void(TfrmNetFnd&)> act;
    // The way closes the connection window too, once the scan has stopped.
    bool endsTheSession = false;
};

const ScanKind ScanKinds[] = {
    {"OpeningScan", nullptr},
    {"FullCompare", [](ScanWindow& t) { QTest::mouseClick(t.pc->cmdCompare, Qt::LeftButton); }},
    {"AfterReadBack",
     [](ScanWindow& t) {
         t.mark(2, ArrowFromPanel);
         QTest::mouseClick(t.pc->cmdSync, Qt::LeftButton);
     }},
    {"AfterSend",
     [](ScanWindow& t) {
         t.mark(2, ArrowToPanel);
         QTest::mouseClick(t.pc->cmdSync, Qt::LeftButton);
     }},
    // The session opened with nothing on the line: the live page's panel chooser is empty, and
    // Get Values scans first, once the panels are there.
    {"LivePageWithNoPanelChosen",
     [](ScanWindow& t) {
         t.panels.Network = ScanWindow::network();
         t.pc->pgcPCConnect->setCurrentWidget(t.pc->tabAnalog);
         QTest::mouseClick(t.pc->cmdGetValues, Qt::LeftButton);
     },
     [](ScanWindow& t) { t.panels.Network.Panels.clear(); }},
};

const StopWay StopWays[] = {
    {"StopSearch", [](TfrmNetFnd& w) { QTest::mouseClick(w.cmdStop, Qt::LeftButton); }},
    {"Escape", [](TfrmNetFnd& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"Close", [](TfrmNetFnd& w) { EXPECT_FALSE(w.close()); }},
    // The window manager's close of the connection window under it.
    {"ConnectionWindowClose", [](TfrmNetFnd& w) { w.parentWidget()->close(); }, true},
};

void PrintTo(const ScanKind& kind, std::ostream* os)
{
    *os << kind.name;
}
void PrintTo(const StopWay& way, std::ostream* os)
{
    *os << way.name;
}

class EveryScan : public ScanWindow, public ::testing::WithParamInterface<std::tuple<ScanKind, StopWay>> {};

// The user stops the scan as it waits on address 20, where no panel answers: the search window
// was shown counting over the 64 addresses, the scan ends within a step of the wait, asks no
// further address, and the window is the user's again with the session open.
TEST_P(EveryScan, ShowsTheSearchWindowAndStopsWithinAStep)
{
    const ScanKind& kind = std::get<0>(GetParam());
    const StopWay& way = std::get<1>(GetParam());
    bool armed = kind.start == nullptr, acted = false, shownWhenActed = false;
    QString countWhenActed;
    std::size_t requestsAtAct = 0;
    int64_t actedAtMs = -1, endedAtMs = -1;
    bool enabledAfter = false, openAfter = false;
    if (kind.before)
        kind.before(*this);
    testing::WaitingHand hand([&] {
        if (!armed || pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "20")
            return false;
        acted = true;
        shownWhenActed = pc->frmNetFnd->isVisible();
        countWhenActed = pc->frmNetFnd->lblProgress->text();
        requestsAtAct = panels.Requests.size();
        actedAtMs = clock.nowMs();
        way.act(*pc->frmNetFnd);
        return true;
    });
    // The scan ended as the search window hid.
    const HideWatch ended(*pc->frmNetFnd, [&] {
        if (acted && endedAtMs < 0)
            endedAtMs = clock.nowMs();
    });
    ModalScript script;
    script.then([&](QDialog&) {
        if (kind.start) {
            armed = true;
            kind.start(*this);
        }
        enabledAfter = pc->pgcPCConnect->isEnabled() && pc->cmdClose->isEnabled();
        openAfter = pc->isVisible();
        if (!pc->isHidden())
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    ASSERT_TRUE(acted) << "the scan never asked address 20 with its search window shown";
    EXPECT_TRUE(shownWhenActed);
    EXPECT_TRUE(countWhenActed.startsWith(QStringLiteral("Address 20 of 64,"))) << countWhenActed.toStdString();
    EXPECT_EQ(nodeTypeRequestsAfter(requestsAtAct), 0);
    ASSERT_GE(endedAtMs, actedAtMs);
    EXPECT_LE(endedAtMs - actedAtMs, 2 * PanelLink::WaitStepMs);
    if (way.endsTheSession) {
        EXPECT_TRUE(pc->isHidden());
    } else {
        EXPECT_TRUE(enabledAfter);
        EXPECT_TRUE(openAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, EveryScan, ::testing::Combine(::testing::ValuesIn(ScanKinds), ::testing::ValuesIn(StopWays)),
    [](const ::testing::TestParamInfo<std::tuple<ScanKind, StopWay>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- The closing scan of a synchronise -------------------------------------------------------

// A run of one row, with the panels' silences it meets.
struct SyncCase {
    const char* name;
    int address;
    const char* direction;
    // The command the panels keep silent to from the run's start (-1: none).
    int32_t silentTo;
};

const SyncCase SyncCases[] = {
    {"ReadBack", 2, ArrowFromPanel, -1},
    {"Send", 2, ArrowToPanel, -1},
    // The panel on the cable is restarted after its send, and never answers the restart.
    {"SendToTheCablePanelThatNeverRestarts", 1, ArrowToPanel, PanelCommand::Restart},
    // Nothing answers the question of which panel is on the cable, which starts every run.
    {"NoAnswerToWhoIsOnTheCable", 2, ArrowFromPanel, PanelCommand::WhoIsConnected},
};

void PrintTo(const SyncCase& run, std::ostream* os)
{
    *os << run.name;
}

class ClosingScan : public ScanWindow, public ::testing::WithParamInterface<SyncCase> {};

// The run ends with a full compare of the whole network: every panel that answered before is
// listed again, each with its name rather than "(Panel Found)", and from the moment the
// synchronise starts to its end the window is never greyed without a progress or search window
// (or a message) on show for longer than a step.
TEST_P(ClosingScan, ComparesTheWholeNetworkInSight)
{
    const SyncCase& run = GetParam();
    std::vector<int> listedBefore, listedAfter;
    std::vector<QString> namesAfter;
    QString lastCount;
    bool running = false;
    int64_t hiddenSinceMs = -1, longestHiddenMs = 0;
    testing::WaitingHand watch([&] {
        if (!running)
            return false;
        const bool greyed = !pc->pgcPCConnect->isEnabled();
        const bool shown = pc->frmTrans->isVisible() || pc->frmNetFnd->isVisible() ||
                           (QApplication::activeModalWidget() && QApplication::activeModalWidget() != pc.get());
        if (pc->frmNetFnd->isVisible())
            lastCount = pc->frmNetFnd->lblProgress->text();
        const int64_t now = clock.nowMs();
        if (greyed && !shown) {
            if (hiddenSinceMs < 0)
                hiddenSinceMs = now;
            longestHiddenMs = std::max(longestHiddenMs, now - hiddenSinceMs);
        } else {
            hiddenSinceMs = -1;
        }
        return false;
    });
    ModalScript script;
    script.then([&](QDialog&) {
        listedBefore = listedAddresses();
        mark(run.address, run.direction);
        if (run.silentTo >= 0) {
            sim::SimFault silent;
            silent.Kind = sim::FaultKind::Silence;
            silent.Command = run.silentTo;
            silent.Times = 0;
            panels.Faults = {silent};
        }
        running = true;
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        running = false;
        listedAfter = listedAddresses();
        for (int address : {1, 2, 5, 7, 12, 33})
            namesAfter.push_back(rowOf(address) ? rowOf(address)->text(CompareColumn::PanelNetwork + 1) : QString());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_EQ(listedBefore, (std::vector<int>{1, 2, 3, 4, 5, 7, 12, 33}));
    EXPECT_EQ(listedAfter, listedBefore);
    for (std::size_t i = 0; i < namesAfter.size(); ++i) {
        EXPECT_FALSE(namesAfter[i].isEmpty()) << i;
        EXPECT_NE(namesAfter[i], QLatin1String(PanelFoundText)) << i;
    }
    EXPECT_EQ(lastCount, "Address 64 of 64, at most 20 s left if no more panels answer");
    // A wait shows what it waits for once it has lasted a second.
    EXPECT_LE(longestHiddenMs, TfrmPC::SlowWaitMs + 2 * PanelLink::WaitStepMs);
}

INSTANTIATE_TEST_SUITE_P(SyncRuns, ClosingScan, ::testing::ValuesIn(SyncCases),
                         [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// The question of the panel on the cable, left unanswered, shows in the progress window what it
// waits for and its attempt, and its Cancel ends the wait within a step: nothing is read, and the run ends
// with its closing scan.
TEST_F(ScanWindow, CancelEndsTheWaitForThePanelOnTheCable)
{
    QString step;
    bool cancelled = false;
    int64_t cancelledAtMs = -1, askedAgainAfterMs = -1;
    std::size_t requestsAtCancel = 0;
    testing::WaitingHand hand([&] {
        if (!pc->frmTrans->isVisible() || pc->frmTrans->lblAttempt->text() != QLatin1String("Retrying 2 of 4"))
            return false;
        step = pc->frmTrans->lblTransfer->text();
        cancelled = true;
        cancelledAtMs = clock.nowMs();
        requestsAtCancel = panels.Requests.size();
        QTest::mouseClick(pc->frmTrans->BitBtn1, Qt::LeftButton);
        return true;
    });
    ModalScript script;
    script.then([&](QDialog&) {
        mark(2, ArrowFromPanel);
        sim::SimFault silent;
        silent.Kind = sim::FaultKind::Silence;
        silent.Command = PanelCommand::WhoIsConnected;
        silent.Times = 0;
        panels.Faults = {silent};
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    panels.Intercept = [&](uint8_t, int64_t) {
        if (cancelled && askedAgainAfterMs < 0)
            askedAgainAfterMs = clock.nowMs() - cancelledAtMs;
        return false;
    };
    ShowModal(*pc);
    panels.Intercept = nullptr;
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(step, QLatin1String(WhoIsOnTheCableText));
    // The next request is the closing scan's first, a step after the Cancel; panel 2 was not read.
    EXPECT_GE(askedAgainAfterMs, 0);
    EXPECT_LE(askedAgainAfterMs, 2 * PanelLink::WaitStepMs);
    ASSERT_GT(panels.Requests.size(), requestsAtCancel);
    EXPECT_EQ(panels.Requests[requestsAtCancel].Command, PanelCommand::NodeType);
    EXPECT_EQ(panels.Requests[requestsAtCancel].Address, 1);
}

} // namespace
} // namespace corvex
