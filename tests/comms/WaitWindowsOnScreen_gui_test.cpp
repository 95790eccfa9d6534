// The windows the connection window shows while it waits (a scan's search window, a fetch's
// progress window, the dialer, a read's load window) come up whole on the screen wherever they
// were left: a place kept from an earlier drag, the connection window itself off the screen,
// or a screen whose available area changed while they showed. The search window of a scan that waits on a panel gone silent after its node type
// is the active window and holds the keys; shown off the screen, it left the user a
// connection window that took no input and a Stop Search no one could see.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrPC.h"
#include "comms/WireCodes.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrLoad.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/TextLine.h"

namespace corvex {
namespace {

using testing::ModalScript;

struct WaitWindowsOnScreen;

// A panel at every address: the scan that opens the window asks nothing in vain.
sim::SimNetwork everyAddressAnswers()
{
    sim::SimNetwork network;
    network.CableAddress = 3;
    for (int32_t address = 1; address <= 64; ++address)
        network.Panels.push_back(testing::SampleSimPanel(address));
    return network;
}

// One wait window, brought up the way the program brings it up, with `seen` called while it
// shows (during the wait it stands for), and then ended as a user ends it.
struct WaitWindowCase {
    const char* Name;
    QWidget* (*Window)(WaitWindowsOnScreen&);
    void (*BringUp)(WaitWindowsOnScreen&, const std::function<void()>& seen);
};

// Where the window, or the connection window under it, was left before it shows.
struct Place {
    const char* Name;
    QPoint Window;       // the wait window's own place; (0, 0): left where the program puts it
    QPoint Owner;        // the connection window's place; (0, 0): where it opened
    // The window is put at Window while it shows, and its screen then tells of a new available
    // area (a smaller screen, a panel added to the desktop) that leaves it there.
    bool WhileShown = false;
};

void PrintTo(const WaitWindowCase& c, std::ostream* out)
{
    *out << c.Name;
}
void PrintTo(const Place& p, std::ostream* out)
{
    *out << p.Name;
}

struct WaitWindowsOnScreen : ::testing::TestWithParam<std::tuple<WaitWindowCase, Place>> {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{everyAddressAnswers()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = testing::CableSession(open.network, port, strings);
    }
    void TearDown() override { pc.reset(); }
};

// ---- The wait windows, each as the program brings it up ----------------------------------

// A Full Compare over a panel that answers its node type and then keeps silent: the scan
// waits on its name. The user stops it with Escape where the keys go.
void fullCompareOverASilentPanel(WaitWindowsOnScreen& t, const std::function<void()>& seen)
{
    t.panels.Faults = {testing::SilentForGood(PanelCommand::PanelName, 2)};
    bool stopped = false;
    testing::WaitingHand hand([&] {
        if (t.pc->frmNetFnd->isHidden() || !t.pc->Link.LinkBusy || t.panels.Requests.empty() ||
            t.panels.Requests.back().Command != PanelCommand::PanelName || t.panels.Requests.back().Address != 2)
            return false;
        seen();
        EXPECT_EQ(QApplication::activeWindow(), t.pc->frmNetFnd);
        EXPECT_EQ(QApplication::focusWidget(), t.pc->frmNetFnd->cmdStop);
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
        stopped = true;
        return true;
    });
    // The click on Full Compare makes the connection window the active one.
    t.pc->activateWindow();
    QTest::mouseClick(t.pc->cmdCompare, Qt::LeftButton);
    EXPECT_TRUE(stopped) << "the scan ended without waiting on the silent panel";
    EXPECT_TRUE(t.pc->frmNetFnd->isHidden());
}

// The event log of a panel gone silent: the progress window shows once the wait has lasted a
// second, and its Cancel ends the fetch.
void eventLogOfASilentPanel(WaitWindowsOnScreen& t, const std::function<void()>& seen)
{
    t.pc->pgcPCConnect->setCurrentWidget(t.pc->tabEventLog);
    t.pc->cmbEventPanel->setCurrentIndex(0);
    t.panels.Faults = {testing::SilentForGood(-1)};
    bool cancelled = false;
    testing::WaitingHand hand([&] {
        if (t.pc->frmTrans->isHidden() || !t.pc->Link.LinkBusy)
            return false;
        seen();
        QTest::mouseClick(t.pc->frmTrans->BitBtn1, Qt::LeftButton);
        cancelled = true;
        return true;
    });
    QTest::mouseClick(t.pc->cmdGetEvents, Qt::LeftButton);
    EXPECT_TRUE(cancelled) << "no progress window during the wait";
    EXPECT_TRUE(t.pc->frmTrans->isHidden());
}

// The dialer opens over the connection window as a dial-up link is set up.
void dialerOpens(WaitWindowsOnScreen& t, const std::function<void()>& seen)
{
    t.pc->frmDialer->show();
    t.pc->frmDialer->raise();
    seen();
    t.pc->frmDialer->hide();
}

// The load window shows over the connection window while a loop is read from a panel.
void loadWindowOpens(WaitWindowsOnScreen& t, const std::function<void()>& seen)
{
    TfrmLoad& load = *t.pc->findChild<TfrmLoad*>(QStringLiteral("waitLoad"));
    load.show();
    seen();
    load.hide();
}

const WaitWindowCase Windows[] = {
    {"SearchWindow", [](WaitWindowsOnScreen& t) -> QWidget* { return t.pc->frmNetFnd; }, fullCompareOverASilentPanel},
    {"ProgressWindow", [](WaitWindowsOnScreen& t) -> QWidget* { return t.pc->frmTrans; }, eventLogOfASilentPanel},
    {"Dialer", [](WaitWindowsOnScreen& t) -> QWidget* { return t.pc->frmDialer; }, dialerOpens},
    {"LoadWindow",
     [](WaitWindowsOnScreen& t) -> QWidget* {
         auto* load = new TfrmLoad(t.pc.get());
         load->setObjectName(QStringLiteral("waitLoad"));
         return load;
     },
     loadWindowOpens},
};

const Place Places[] = {
    // The reported case: a drag in an earlier scan left the window below and right of the screen.
    {"LeftBelowRightOfTheScreen", QPoint(4000, 3000), QPoint()},
    {"LeftAboveLeftOfTheScreen", QPoint(-3000, -2000), QPoint()},
    {"OverlappingTheRightEdge", QPoint(1300, 100), QPoint()},
    {"ConnectionWindowOffTheScreen", QPoint(), QPoint(-5000, -4000)},
    {"ScreenChangedWhileShown", QPoint(4000, 3000), QPoint(), true},
};

TEST_P(WaitWindowsOnScreen, ComesUpWholeOnTheScreen)
{
    const WaitWindowCase& window = std::get<0>(GetParam());
    const Place& place = std::get<1>(GetParam());
    QWidget* wait = window.Window(*this);
    bool seen = false;
    QRect frameSeen, available;
    ModalScript script;
    script.then([&](QDialog&) {
        if (!place.Owner.isNull())
            pc->move(place.Owner);
        if (!place.Window.isNull() && !place.WhileShown)
            wait->move(place.Window);
        window.BringUp(*this, [&] {
            if (place.WhileShown) {
                wait->move(place.Window);
                QScreen* screen = wait->screen();
                Q_EMIT screen->availableGeometryChanged(screen->availableGeometry());
            }
            seen = true;
            frameSeen = wait->frameGeometry();
            const QScreen* screen = wait->screen() ? wait->screen() : QGuiApplication::primaryScreen();
            available = screen->availableGeometry();
            EXPECT_TRUE(wait->isVisible());
        });
        pc->move(QPoint(10, 10));
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(available.contains(frameSeen))
        << window.Name << " shown at " << frameSeen.x() << "," << frameSeen.y() << " " << frameSeen.width() << "x"
        << frameSeen.height() << ", the screen's available area " << available.width() << "x" << available.height();
}

// One suite a window, each over every place.
std::string placeName(const ::testing::TestParamInfo<std::tuple<WaitWindowCase, Place>>& info)
{
    return std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(SearchWindow, WaitWindowsOnScreen,
                         ::testing::Combine(::testing::Values(Windows[0]), ::testing::ValuesIn(Places)), placeName);
INSTANTIATE_TEST_SUITE_P(ProgressWindow, WaitWindowsOnScreen,
                         ::testing::Combine(::testing::Values(Windows[1]), ::testing::ValuesIn(Places)), placeName);
INSTANTIATE_TEST_SUITE_P(Dialer, WaitWindowsOnScreen,
                         ::testing::Combine(::testing::Values(Windows[2]), ::testing::ValuesIn(Places)), placeName);
INSTANTIATE_TEST_SUITE_P(LoadWindow, WaitWindowsOnScreen,
                         ::testing::Combine(::testing::Values(Windows[3]), ::testing::ValuesIn(Places)), placeName);

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// The search window's lines (where the scan stands and the time it may take, the attempt, the
// time left of the wait) take the window's width, which they never widen: one longer than it
// ends in "…" at the window's edge, not cut there mid-word. And the window opens over the
// connection window it belongs to, wherever that stands.
TEST(SearchWindowLines, ALongLineEndsInAnEllipsisAndTheWindowOpensOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(QRect(480, 300, 900, 700));
    owner.show();
    TfrmNetFnd search(&owner);
    search.show();
    search.SetSearchProgress(12, 64, (21 * 60 + 20) * 1000);
    search.SetAttempt(2, 12);
    search.WaitStarted((21 * 60 + 20) * 1000, 0);
    for (QLabel* line : {search.lblProgress, search.lblAttempt, search.lblWait}) {
        SCOPED_TRACE(line->objectName().toStdString());
        const auto* textLine = dynamic_cast<const TextLine*>(line);
        const QString shown = textLine ? textLine->ShownText() : line->text();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width())
            << "cut at the window's edge: " << shown.toStdString();
        EXPECT_TRUE(shown == line->text()
                    || (shown.endsWith(QChar(0x2026)) && line->text().startsWith(shown.chopped(1))))
            << shown.toStdString();
    }
    EXPECT_LT(search.lblProgress->width(), search.fontMetrics().horizontalAdvance(search.lblProgress->text()))
        << "the line is not longer than the window: nothing shows how it is cut";
    const QRect over = owner.frameGeometry();
    EXPECT_TRUE(over.contains(search.frameGeometry().center()))
        << "opened at " << search.x() << "," << search.y() << ", not over the connection window";
    search.hide();
}

} // namespace
} // namespace corvex
