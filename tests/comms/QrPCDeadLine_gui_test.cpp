// A dead line in the connection window, met as a user meets it: the search window's Escape
// and close icon stop the scan, a live fetch shows its wait with the attempt and a Cancel that
// ends it, the progress window's time left, Escape and close in every wait it shows, a send or
// read-back on a line gone silent telling its errors before the closing scan, the port's own
// report of the line gone ending a send at once, and a port that cannot be opened saying which
// device and why.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <tuple>
#include <vector>

#include "comms/LiveTools.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "model/MessageKind.h"
#include "model/RecordFile.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/TempDir.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/ScreenReader.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

bool reachable(const QWidget* button)
{
    return button->isVisibleTo(button->window()) && button->isEnabled();
}

// Virtual time in which things come from outside while the program waits: a key given at a
// moment is posted to the focus, as the window system or the accessibility bus's own thread posts
// what it brings, once the waiting program lets the clock pass that moment.
class ArrivalClock final : public Clock {
public:
    int64_t nowMs() const override { return m_time.nowMs(); }
    void idleMs(int64_t ms) override
    {
        m_time.idleMs(ms);
        while (!m_arrivals.empty() && m_arrivals.front().AtMs <= m_time.nowMs()) {
            const Arrival arrival = m_arrivals.front();
            m_arrivals.erase(m_arrivals.begin());
            if (QWidget* focus = QApplication::focusWidget()) {
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, arrival.Key, arrival.Modifiers));
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, arrival.Key, arrival.Modifiers));
            }
        }
    }
    void Give(Qt::Key key, int64_t atMs, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_arrivals.push_back({key, modifiers, atMs});
    }

private:
    struct Arrival {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int64_t AtMs;
    };
    VirtualClock m_time;
    std::vector<Arrival> m_arrivals;
};

struct DeadLine : ::testing::Test {
    ArrivalClock clock;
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
    int32_t nodeTypeRequestsAfter(std::size_t from) const
    {
        int32_t count = 0;
        for (std::size_t i = from; i < panels.Requests.size(); ++i)
            count += panels.Requests[i].Command == PanelCommand::NodeType;
        return count;
    }
};

// ---- The search window -----------------------------------------------------------------------

// A key as the system delivers it: to the focus widget of the active window.
void pressOnTheFocus(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    EXPECT_EQ(focus->window()->objectName(), QStringLiteral("frmNetFnd"))
        << "the key goes to " << focus->metaObject()->className() << " of " << focus->window()->windowTitle().toStdString();
    QTest::keyClick(focus, key);
}

struct StopCase {
    const char* name;
    std::function<void(TfrmNetFnd&)> act;
};

class SearchWindowStop : public DeadLine, public ::testing::WithParamInterface<StopCase> {};

// Escape, or the close of the window, while the scan waits on a silent address: the window
// stays up until the scan has ended within that wait, and no further address is asked.
TEST_P(SearchWindowStop, EndsTheScanInsteadOfHidingIt)
{
    // Address 3 has no panel: its wait is the one the user stops.
    bool shownDuringWait = false, acted = false;
    std::size_t requestsAtAct = 0;
    int64_t actedAtMs = -1, endedAtMs = -1;
    ModalScript script;
    script.then([&](QDialog&) {
        endedAtMs = clock.nowMs();
        EXPECT_TRUE(pc->frmNetFnd->isHidden());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    testing::WaitingHand hand([&] {
        if (pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "03")
            return false;
        acted = true;
        requestsAtAct = panels.Requests.size();
        actedAtMs = clock.nowMs();
        GetParam().act(*pc->frmNetFnd);
        shownDuringWait = !pc->frmNetFnd->isHidden();
        return true;
    });
    ShowModal(*pc);
    ASSERT_TRUE(acted);
    EXPECT_TRUE(shownDuringWait) << "the only Stop Search control went away while the scan ran";
    EXPECT_EQ(nodeTypeRequestsAfter(requestsAtAct), 0);
    EXPECT_LT(endedAtMs - actedAtMs, PanelLink::WaitStepMs * 5);
    // Panels 1 and 2 were found before the stop.
    EXPECT_EQ(pc->frmNetFnd->lstFound->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SearchWindowStop,
    ::testing::Values(StopCase{"Escape", [](TfrmNetFnd& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
                      StopCase{"CloseIcon", [](TfrmNetFnd& w) { EXPECT_FALSE(w.close()); }},
                      // Where a person's key lands: the active window's focus, which the
                      // search window must hold, on Stop Search, for Space and Return to stop.
                      StopCase{"SpaceWhereTheFocusIs", [](TfrmNetFnd&) { pressOnTheFocus(Qt::Key_Space); }},
                      StopCase{"ReturnWhereTheFocusIs", [](TfrmNetFnd&) { pressOnTheFocus(Qt::Key_Return); }}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// While the scan runs, a reader asking where the focus is hears the address asked and the time
// left: the description of Stop Search, which holds the focus.
TEST_F(DeadLine, TheSearchWindowTellsWhereTheScanStandsOnItsFocus)
{
    QString described;
    bool focused = false;
    ModalScript script;
    script.then([&](QDialog&) { QTest::mouseClick(pc->cmdClose, Qt::LeftButton); });
    testing::WaitingHand hand([&] {
        if (pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "03")
            return false;
        QPushButton* stop = pc->frmNetFnd->cmdStop;
        focused = QApplication::focusWidget() == stop;
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stop))
            described = face->text(QAccessible::Description);
        QTest::keyClick(pc->frmNetFnd, Qt::Key_Escape);
        return true;
    });
    ShowModal(*pc);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(described.startsWith(QStringLiteral("Looking for panel 03. Address 3 of "))) << described.toStdString();
    EXPECT_TRUE(described.contains(QStringLiteral(" left"))) << described.toStdString();
}

// A window manager activates the connection window as it maps it, after the search window has
// shown and taken the activation (and may again at any time during the scan): the keys go back
// to Stop Search, or Space and Return land on a window that can do nothing for the whole scan.
TEST_F(DeadLine, TheSearchWindowTakesTheKeysBackFromTheConnectionWindow)
{
    bool searchActive = false, stopFocused = false, described = false;
    ModalScript script;
    script.then([&](QDialog&) { QTest::mouseClick(pc->cmdClose, Qt::LeftButton); });
    testing::WaitingHand hand([&] {
        if (pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "03")
            return false;
        pc->activateWindow();
        QCoreApplication::processEvents();
        searchActive = QApplication::activeWindow() == pc->frmNetFnd;
        stopFocused = QApplication::focusWidget() == pc->frmNetFnd->cmdStop;
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(QApplication::focusWidget()))
            described = face->text(QAccessible::Description).startsWith(QStringLiteral("Looking for panel 03"));
        pressOnTheFocus(Qt::Key_Space);
        return true;
    });
    ShowModal(*pc);
    EXPECT_TRUE(searchActive) << "the connection window kept the activation during the scan";
    EXPECT_TRUE(stopFocused);
    EXPECT_TRUE(described) << "a reader asking where the focus is hears no address";
}

// Keys a person gives while the scan waits on a silent address come between two looks of the
// wait at the window: each is taken within a few milliseconds of its coming, not at the wait's
// next look (a reader's questions over the accessibility bus come the same way, and a reader asks
// many for every key). Tab leaves Stop Search, Shift+Tab comes back to it, Space stops the scan.
TEST_F(DeadLine, KeysGivenWhileTheScanWaitsAreTakenAtOnce)
{
    struct Given {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int64_t atMs = -1, takenAtMs = -1;
    };
    std::vector<Given> keys = {{"Tab", Qt::Key_Tab, Qt::NoModifier},
                               {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                               {"Space", Qt::Key_Space, Qt::NoModifier}};
    std::size_t next = 0;
    // Each key comes a few milliseconds after the wait's last look, once the one before was taken.
    auto give = [&] {
        if (next >= keys.size())
            return;
        keys[next].atMs = clock.nowMs() + 5;
        clock.Give(keys[next].key, keys[next].atMs, keys[next].modifiers);
    };
    auto taken = [&](std::size_t which) {
        if (next != which || keys[which].takenAtMs >= 0)
            return;
        keys[which].takenAtMs = clock.nowMs();
        ++next;
        give();
    };
    QWidget* focusAfterTab = nullptr;
    const QMetaObject::Connection focusMoves =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            if (next == 0 && now && now != pc->frmNetFnd->cmdStop) {
                focusAfterTab = now;
                taken(0);
            } else if (next == 1 && now == pc->frmNetFnd->cmdStop) {
                taken(1);
            }
        });
    QObject::connect(pc->frmNetFnd->cmdStop, &QPushButton::clicked, [&] { taken(2); });
    ModalScript script;
    script.then([&](QDialog&) { QTest::mouseClick(pc->cmdClose, Qt::LeftButton); });
    testing::WaitingHand hand([&] {
        if (pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "03")
            return false;
        EXPECT_EQ(QApplication::focusWidget(), pc->frmNetFnd->cmdStop);
        give();
        return true;
    });
    ShowModal(*pc);
    QObject::disconnect(focusMoves);
    for (const Given& key : keys) {
        ASSERT_GE(key.takenAtMs, 0) << key.name << " was never taken";
        EXPECT_LE(key.takenAtMs - key.atMs, Pump::EventLookMs)
            << key.name << " waited for the wait's next look (a step is " << PanelLink::WaitStepMs << " ms)";
    }
    EXPECT_EQ(focusAfterTab, pc->frmNetFnd->lstFound);
    EXPECT_TRUE(pc->frmNetFnd->isHidden());
    // Panels 1 and 2 were found before the stop.
    EXPECT_EQ(pc->frmNetFnd->lstFound->count(), 2);
}

// As a reader meets the scan: the search window is the active one, its focus is Stop Search, the
// window's default, and the panels found as it runs are added to the list beside it without a
// word of the focus moving there (a reader told so spoke "02" and took the list for where the keys
// go). Asked over the accessibility interface at address 3, after panels 1 and 2 were found.
TEST_F(DeadLine, TheSearchWindowKeepsTheFocusOnStopSearchAsPanelsAreFound)
{
    testing::ScreenReaderListener reader;
    QString focusName;
    bool windowActive = false, stopDefault = false;
    int found = 0;
    ModalScript script;
    script.then([&](QDialog&) { QTest::mouseClick(pc->cmdClose, Qt::LeftButton); });
    testing::WaitingHand hand([&] {
        if (pc->frmNetFnd->isHidden() || !pc->Link.LinkBusy || pc->frmNetFnd->lblPanel->text() != "03")
            return false;
        found = pc->frmNetFnd->lstFound->count();
        // The focus as a reader finds it: from the program down through the active window.
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(qApp);
        for (int depth = 0; focus && focus->focusChild() && depth < 8; ++depth)
            focus = focus->focusChild();
        if (focus) {
            focusName = focus->text(QAccessible::Name);
            stopDefault = focus->state().defaultButton;
        }
        if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(pc->frmNetFnd))
            windowActive = window->state().active;
        QTest::keyClick(pc->frmNetFnd, Qt::Key_Escape);
        return true;
    });
    ShowModal(*pc);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(focusName, QStringLiteral("Stop Search"));
    EXPECT_TRUE(windowActive) << "the search window is not the active one";
    EXPECT_TRUE(stopDefault) << "Stop Search is not the search window's default";
    for (const testing::HeardUpdate& update : reader.Of(pc->frmNetFnd->lstFound, QAccessible::Focus))
        ADD_FAILURE() << "the focus was told on found panel " << update.ChildName.toStdString()
                      << " while it was on Stop Search";
}

TEST_F(DeadLine, TheSearchWindowStaysOnTopWithoutBorderIcons)
{
    const Qt::WindowFlags flags = pc->frmNetFnd->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
}

// ---- A live fetch on a dead line ---------------------------------------------------------

struct FetchCase {
    const char* name;
    QWidget* TfrmPC::*page;
    QComboBox* TfrmPC::*panels;
    QPushButton* TfrmPC::*fetch;
    const char* step;
    int32_t silentCommand; // -1: the panel answers nothing
};

class LiveFetchCancel : public DeadLine, public ::testing::WithParamInterface<FetchCase> {};

// The panel goes silent after the scan. The fetch's wait shows the progress window once it
// has lasted a second, naming the step, the panel and then the attempt; Cancel ends the fetch
// within the wait it was in, with no message, and the window is usable again.
TEST_P(LiveFetchCancel, TheProgressWindowShowsTheWaitAndCancelEndsIt)
{
    const FetchCase& c = GetParam();
    int64_t clickedAtMs = -1, shownAtMs = -1, pressedAtMs = -1, endedAtMs = -1;
    QString stepShown, addressShown, attemptShown;
    bool cancelReachable = false, windowLocked = false;
    std::size_t requestsAtPress = 0;
    panels.Network.Find(1)->LoopStatus[0] = sim::Bytes{1}; // loop 1 reads as an H loop
    ModalScript script;
    script.then([&](QDialog&) {
        pc->pgcPCConnect->setCurrentWidget((*pc).*c.page);
        ((*pc).*c.panels)->setCurrentIndex(0);
        panels.Faults = {testing::SilentForGood(c.silentCommand)};
        prompts.clear();
        testing::WaitingHand hand([&] {
            if (pc->frmTrans->isHidden())
                return false;
            if (shownAtMs < 0) {
                shownAtMs = clock.nowMs();
                stepShown = pc->frmTrans->lblTransfer->text();
                addressShown = pc->frmTrans->lblAddr->text();
            }
            if (pc->frmTrans->lblAttempt->text().isEmpty() || !pc->Link.LinkBusy)
                return false;
            attemptShown = pc->frmTrans->lblAttempt->text();
            cancelReachable = reachable(pc->frmTrans->BitBtn1);
            windowLocked = !pc->cmdClose->isEnabled();
            requestsAtPress = panels.Requests.size();
            pressedAtMs = clock.nowMs();
            QTest::mouseClick(pc->frmTrans->BitBtn1, Qt::LeftButton);
            return true;
        });
        clickedAtMs = clock.nowMs();
        QTest::mouseClick((*pc).*c.fetch, Qt::LeftButton);
        endedAtMs = clock.nowMs();
        EXPECT_TRUE(pc->frmTrans->isHidden());
        EXPECT_TRUE(reachable(pc->cmdClose));
        EXPECT_TRUE(pc->pgcPCConnect->isEnabled());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    ASSERT_GE(shownAtMs, 0) << "no progress window during the wait";
    EXPECT_GE(shownAtMs - clickedAtMs, TfrmPC::SlowWaitMs);
    EXPECT_LT(shownAtMs - clickedAtMs, TfrmPC::SlowWaitMs + 10 * PanelLink::WaitStepMs);
    EXPECT_EQ(stepShown, QString::fromLatin1(c.step));
    EXPECT_EQ(addressShown, "1");
    EXPECT_TRUE(attemptShown.startsWith("Retrying 2 of ")) << attemptShown.toStdString();
    EXPECT_TRUE(cancelReachable);
    EXPECT_TRUE(windowLocked) << "the fetch is an exchange: nothing else may start meanwhile";
    ASSERT_GE(pressedAtMs, 0);
    EXPECT_EQ(panels.Requests.size(), requestsAtPress) << "a command was sent after Cancel";
    EXPECT_LT(endedAtMs - pressedAtMs, 2 * PanelLink::WaitStepMs);
    EXPECT_TRUE(prompts.texts().empty()) << prompts.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LiveFetchCancel,
    ::testing::Values(FetchCase{"EventLog", &TfrmPC::tabEventLog, &TfrmPC::cmbEventPanel, &TfrmPC::cmdGetEvents,
                                "Reading Event Log", -1},
                      FetchCase{"AnalogueValues", &TfrmPC::tabAnalog, &TfrmPC::cmbAnalog, &TfrmPC::cmdGetValues,
                                "Reading Analogue Values", LiveCommand::AnalogueBlock}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

// The virtual panel's first read on a dead line: Cancel stops it without "Connection to Panel
// Lost!", and no tick asks the panel again.
TEST_F(DeadLine, CancelOfTheVirtualPanelsFirstReadStopsIt)
{
    QString stepShown;
    std::size_t requestsAtPress = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        pc->pgcPCConnect->setCurrentWidget(pc->tabVirtualPanel);
        pc->cmbVPanel->setCurrentIndex(0);
        panels.Faults = {testing::SilentForGood()};
        prompts.clear();
        testing::WaitingHand hand([&] {
            if (pc->frmTrans->isHidden() || !pc->Link.LinkBusy)
                return false;
            stepShown = pc->frmTrans->lblTransfer->text();
            requestsAtPress = panels.Requests.size();
            QTest::mouseClick(pc->frmTrans->BitBtn1, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_FALSE(pc->VirtualPanelActive);
        EXPECT_FALSE(pc->tmrDisplay->isActive());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_EQ(stepShown, "Reading Panel Display");
    EXPECT_EQ(panels.Requests.size(), requestsAtPress);
    EXPECT_TRUE(prompts.texts().empty()) << prompts.last().toStdString();
}

// ---- The progress window's own ways out ------------------------------------------------------

// Every wait the progress window shows (a live page's fetch, a send, a read-back) on a panel gone
// silent: the window counts the answer's time left down, and Escape and its close are its Cancel.
// Hidden alone, it left the wait running with nothing on the screen to stop it.
struct ProgressWait {
    const char* name;
    // Starts the wait with the panel silent from its `asked`-th request on; returns once it ended.
    std::function<void(DeadLine&, const std::function<void()>& silence)> run;
};

struct ProgressWayOut {
    const char* name;
    std::function<void(TfrmTrans&)> act;
};

class ProgressWindowWayOut : public DeadLine,
                             public ::testing::WithParamInterface<std::tuple<ProgressWait, ProgressWayOut>> {};

TEST_P(ProgressWindowWayOut, EndsTheWaitItShows)
{
    // Named references, not a structured binding: clang 14 captures no binding in a lambda.
    const ProgressWait& wait = std::get<0>(GetParam());
    const ProgressWayOut& way = std::get<1>(GetParam());
    bool acted = false, hiddenAfter = false;
    QString timeLeft;
    int64_t actedAtMs = -1, endedAtMs = -1;
    ModalScript script;
    script.then([&](QDialog&) {
        prompts.clear();
        testing::WaitingHand hand([&] {
            TfrmTrans& trans = *pc->frmTrans;
            if (trans.isHidden() || !pc->Link.LinkBusy || panels.Faults.empty() ||
                !trans.lblWait->text().contains(QStringLiteral(" left")))
                return false;
            timeLeft = trans.lblWait->text();
            acted = true;
            actedAtMs = clock.nowMs();
            way.act(trans);
            hiddenAfter = trans.isHidden();
            // The panel answers again: what follows the wait (a closing scan) runs at once.
            panels.Faults.clear();
            return true;
        });
        wait.run(*this, [this] { panels.Faults = {testing::SilentForGood()}; });
        endedAtMs = clock.nowMs();
        EXPECT_TRUE(pc->frmTrans->isHidden());
        EXPECT_TRUE(reachable(pc->cmdClose));
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        errorLines = list.Lines();
        list.accept();
    });
    ShowModal(*pc);
    ASSERT_TRUE(acted) << "the wait never showed the answer's time left";
    EXPECT_TRUE(timeLeft.startsWith(QStringLiteral("Waiting for the answer: "))) << timeLeft.toStdString();
    EXPECT_TRUE(hiddenAfter);
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty()) << prompts.messages(MessageKind::Error).front().toStdString();
    // A transfer's list says it was cancelled; a fetch says nothing and ends within the wait's
    // next step, where it would have asked again and again.
    const QString said = errorLines.join(QLatin1Char('|'));
    if (errorLines.isEmpty())
        EXPECT_LT(endedAtMs - actedAtMs, 2 * PanelLink::WaitStepMs);
    else
        EXPECT_TRUE(said.contains(QStringLiteral("ancel"))) << said.toStdString();
}

// A transfer of the first row in the given direction, the panel silent after `asked` requests.
void transferOfTheFirstRow(DeadLine& f, const std::function<void()>& silence, const char* direction, std::size_t asked)
{
    testing::TagCompareRow(*f.pc, 0);
    for (int i = 0; i < 3 && f.row(0)->text(CompareColumn::Direction + 1) != direction; ++i)
        QTest::mouseClick(f.pc->cmdChange, Qt::LeftButton);
    ASSERT_EQ(f.row(0)->text(CompareColumn::Direction + 1), direction);
    const std::size_t start = f.panels.Requests.size();
    testing::WaitingHand hand([&] {
        if (f.panels.Requests.size() < start + asked || !f.pc->Link.LinkBusy)
            return false;
        silence();
        return true;
    });
    QTest::mouseClick(f.pc->cmdSync, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ProgressWindowWayOut,
    ::testing::Combine(
        ::testing::Values(ProgressWait{"EventLog",
                                       [](DeadLine& f, const std::function<void()>& silence) {
                                           f.pc->pgcPCConnect->setCurrentWidget(f.pc->tabEventLog);
                                           f.pc->cmbEventPanel->setCurrentIndex(0);
                                           silence();
                                           QTest::mouseClick(f.pc->cmdGetEvents, Qt::LeftButton);
                                       }},
                          ProgressWait{"Send",
                                       [](DeadLine& f, const std::function<void()>& silence) {
                                           transferOfTheFirstRow(f, silence, "-->", 30);
                                       }},
                          ProgressWait{"ReadBack",
                                       [](DeadLine& f, const std::function<void()>& silence) {
                                           transferOfTheFirstRow(f, silence, "<--", 3);
                                       }}),
        ::testing::Values(ProgressWayOut{"Escape", [](TfrmTrans& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
                          ProgressWayOut{"CloseBox", [](TfrmTrans& w) { w.close(); }})),
    [](const ::testing::TestParamInfo<std::tuple<ProgressWait, ProgressWayOut>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// ---- The port reports the line gone ---------------------------------------------------------

// The adapter is pulled out in the middle of a send or of a read-back: the transfer ends at once
// (no retry, no closing scan on the dead port), its line in the list of errors says why, and the
// window closes after it. One fault is told once: no second box says the line was lost.
struct LineGoneCase {
    const char* Name;
    const char* Direction; // of the panel's row
    const char* Lost;      // the list's line, after the node and the reason
    std::size_t Asked;     // the transfer's requests before the adapter is pulled out
};

class LineGoneMidTransfer : public DeadLine, public ::testing::WithParamInterface<LineGoneCase> {};

TEST_P(LineGoneMidTransfer, EndsItAtOnceAndIsToldOnce)
{
    const LineGoneCase& c = GetParam();
    const std::string reason = "/dev/ttyUSB0: Input/output error";
    int64_t pulledAtMs = -1, endedAtMs = -1;
    std::size_t requestsAtPull = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        QTreeWidget* list = pc->lsvTransfere;
        const QRect rect = list->visualItemRect(row(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        for (int i = 0; i < 3 && row(0)->text(CompareColumn::Direction + 1) != c.Direction; ++i)
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        ASSERT_EQ(row(0)->text(CompareColumn::Direction + 1), c.Direction);
        const std::size_t requestsAtStart = panels.Requests.size();
        testing::WaitingHand hand([&] {
            // Into the transfer, while it waits on the line.
            if (panels.Requests.size() < requestsAtStart + c.Asked || !pc->Link.LinkBusy)
                return false;
            requestsAtPull = panels.Requests.size();
            pulledAtMs = clock.nowMs();
            port.PullOut(reason);
            return true;
        });
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        endedAtMs = clock.nowMs();
        // The window closes once the transfer has unwound and its list was read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pc->isHidden(); }, 2000));
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        errorLines = list.Lines();
        list.accept();
    });
    EXPECT_EQ(ShowModal(*pc), QDialog::Accepted);
    ASSERT_GE(pulledAtMs, 0);
    EXPECT_LT(endedAtMs - pulledAtMs, 2 * PanelLink::WaitStepMs) << "the transfer waited on after the port's report";
    EXPECT_EQ(panels.Requests.size(), requestsAtPull);
    EXPECT_EQ(errorLines.join(QLatin1Char('|')).toStdString(), "Node 1 Connection lost (" + reason + ")" + c.Lost);
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty()) << prompts.messages(MessageKind::Error).front().toStdString();
    EXPECT_TRUE(pc->PortFailed());
}

INSTANTIATE_TEST_SUITE_P(SendAndReadBack, LineGoneMidTransfer,
                         ::testing::Values(LineGoneCase{"Send", "-->", ": panel 1 left in program mode", 30},
                                           LineGoneCase{"ReadBack", "<--", "", 3}),
                         [](const ::testing::TestParamInfo<LineGoneCase>& info) { return info.param.Name; });

// The panel goes silent in the middle of a send or of a read-back: once the transfer has given
// up on it, its list of errors comes first, before the closing scan asks any address of the
// line (a scan of a silent line waits out every address, minutes in all), the loss its first
// line in the same words for both. The scan still follows the list, which says so and how to
// end it, and finds the panel that answers again.
class SilentMidTransfer : public DeadLine, public ::testing::WithParamInterface<LineGoneCase> {};

TEST_P(SilentMidTransfer, TellsTheLossBeforeTheClosingScan)
{
    const LineGoneCase& c = GetParam();
    std::size_t requestsAtSilence = 0;
    int32_t scannedBeforeList = -1;
    bool rescannedAfter = false;
    ModalScript script;
    script.then([&](QDialog&) {
        testing::TagCompareRow(*pc, 0);
        for (int i = 0; i < 3 && row(0)->text(CompareColumn::Direction + 1) != c.Direction; ++i)
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        ASSERT_EQ(row(0)->text(CompareColumn::Direction + 1), c.Direction);
        const std::size_t requestsAtStart = panels.Requests.size();
        testing::WaitingHand hand([&] {
            if (panels.Requests.size() < requestsAtStart + c.Asked || !pc->Link.LinkBusy)
                return false;
            requestsAtSilence = panels.Requests.size();
            panels.Faults = {testing::SilentForGood()};
            return true;
        });
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        rescannedAfter = nodeTypeRequestsAfter(requestsAtSilence) > 0;
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        scannedBeforeList = nodeTypeRequestsAfter(requestsAtSilence);
        errorLines = list.Lines();
        // The panel answers again: the closing scan finds it.
        panels.Faults.clear();
        list.accept();
    });
    ShowModal(*pc);
    ASSERT_GT(requestsAtSilence, 0u);
    ASSERT_FALSE(errorLines.isEmpty()) << "no list of errors";
    // The send says it as the read-back does, first of the panel's lines (before the steps the
    // silence cut short), and the list ends with the scan that follows and how to end it.
    EXPECT_TRUE(errorLines[0].startsWith(QStringLiteral("Node 1 Communications with the panel were lost")))
        << errorLines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(errorLines.back(), QString::fromLatin1(ClosingScanFollowsText));
    EXPECT_EQ(scannedBeforeList, 0) << "the closing scan asked the silent line before the loss was told";
    EXPECT_TRUE(rescannedAfter);
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty()) << prompts.messages(MessageKind::Error).front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(SendAndReadBack, SilentMidTransfer,
                         ::testing::Values(LineGoneCase{"Send", "-->", "", 30}, LineGoneCase{"ReadBack", "<--", "", 3}),
                         [](const ::testing::TestParamInfo<LineGoneCase>& info) { return info.param.Name; });

// The adapter is pulled out while the window waits for the user: the message comes at once
// and the window closes; nothing is sent on the dead port.
TEST_F(DeadLine, ThePortsReportOfTheLineGoneWhileIdleClosesTheWindow)
{
    std::size_t requestsAtPull = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        requestsAtPull = panels.Requests.size();
        port.PullOut("/dev/ttyUSB0: No such device");
        EXPECT_TRUE(QTest::qWaitFor([&] { return pc->isHidden(); }, 2000));
    });
    EXPECT_EQ(ShowModal(*pc), QDialog::Accepted);
    EXPECT_EQ(panels.Requests.size(), requestsAtPull);
    const std::vector<QString> errors = prompts.messages(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("/dev/ttyUSB0: No such device")) << errors[0].toStdString();
}

// ---- A port that cannot be opened -------------------------------------------------------------

// The window's own port on a device that is not there, or on a plain file: the sentence the
// user knows, then the device and the reason.
TEST(PCWindowOpen, APortThatCannotBeOpenedNamesTheDeviceAndTheReason)
{
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    testing::TempDir dir;
    const std::string plain = dir.file("ttyS9");
    testing::WriteFileBytes(plain, "a plain file");
    struct Case {
        std::string device;
        std::string says;
    };
    for (const Case& c : {Case{dir.file("ttyUSB4"), " does not exist"}, Case{plain, " is not a serial port"}}) {
        testing::ScriptedPrompts prompts;
        TfrmPC pc;
        std::array<std::string, 8> devices = ProgramSettings::DefaultComDevices();
        devices[2] = c.device;
        pc.SetComDevices(devices);
        pc.InitSession(&open.network, 2, false, false, false);
        ModalScript script;
        script.then([&](QDialog&) {
            QApplication::processEvents();
            EXPECT_TRUE(pc.isHidden());
        });
        ShowModal(pc);
        const std::vector<QString> errors = prompts.messages(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith("Failed to open COM port - please set up in the Options menu\r\r"))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromStdString(c.device + c.says))) << errors[0].toStdString();
        EXPECT_TRUE(pc.PortFailed());
    }
    EXPECT_EQ(testing::ReadFileBytes(plain), "a plain file");
}

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// A Full Compare whose query goes unanswered: the search window, the scan's progress window,
// shows the attempt, and Stop Search still ends the scan from there.
TEST_F(DeadLine, TheSearchWindowShowsTheRetriesOfAQuery)
{
    QString attemptShown;
    std::size_t requestsAtStop = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        panels.Faults = {testing::SilentForGood(PanelCommand::PanelName)};
        testing::WaitingHand hand([&] {
            if (pc->frmNetFnd->isHidden() || pc->frmNetFnd->lblAttempt->text().isEmpty() || !pc->Link.LinkBusy)
                return false;
            attemptShown = pc->frmNetFnd->lblAttempt->text();
            requestsAtStop = panels.Requests.size();
            QTest::mouseClick(pc->frmNetFnd->cmdStop, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(pc->cmdCompare, Qt::LeftButton);
        EXPECT_TRUE(pc->frmNetFnd->isHidden());
        EXPECT_TRUE(pc->frmNetFnd->lblAttempt->text().isEmpty());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_EQ(attemptShown, "Retrying 2 of 12");
    EXPECT_EQ(nodeTypeRequestsAfter(requestsAtStop), 0);
    int32_t retriesAfterStop = 0;
    for (std::size_t i = requestsAtStop; i < panels.Requests.size(); ++i)
        retriesAfterStop += panels.Requests[i].Command == PanelCommand::PanelName;
    EXPECT_EQ(retriesAfterStop, 0) << "Stop Search left the query trying again";
}

} // namespace
} // namespace corvex
