// The wait windows under a window manager (openbox on the test's own X server), as a user's
// desktop shows them: each opens whole on the screen, its title bar and close box neither above
// the top edge nor its frame below the bottom, wherever the window it belongs to stands (at the
// screen's top edge, at its bottom edge, partly below it), and whatever the size of that window;
// each opens as the active window, the keys going to it without a click. Where the frame stands
// is read from the X server, with the frame the manager drew. And Escape given through the X
// server, or the close box as the window manager hands it over, stops each wait where that is
// safe, within a step of it, or leaves it running and says why with the time left (the flash
// while its firmware goes out); a wait that runs on the program's own thread (a loop's first
// load, a cause-and-effect fill) takes them at its steps. The waits run against the simulated
// panels in process, on the pump's virtual clock.

#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "desktop/XDesktop.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The window the wait window belongs to (the main window, the connection window), shown and
// put where the case puts it.
struct OwnerPlace {
    const char* Name;
    // The owner's frame's place in the work area: its top-left as a part of the room left
    // beside and below it (0 the left or top edge, 1 the right or bottom edge), and how far it
    // is moved down from there (past the bottom edge, or up past the top).
    double Across;
    double Down;
    int Further;
};

void PrintTo(const OwnerPlace& place, std::ostream* out)
{
    *out << place.Name;
}

// One wait window, made and shown the way the program shows it, over owner; `seen` is called
// once the window manager has framed it, and the window is ended after.
struct WaitWindowUnderWM {
    const char* Name;
    void (*BringUp)(QWidget& owner, const std::function<void(QWidget&)>& seen);
};

void PrintTo(const WaitWindowUnderWM& window, std::ostream* out)
{
    *out << window.Name;
}

// Shown without a modal run (the waits show them as they start), framed, seen, hidden.
void shownModeless(QWidget& window, const std::function<void(QWidget&)>& seen)
{
    if (window.isHidden())
        window.show();
    if (WaitUntil([&] { return FramedByWindowManager(window); }))
        seen(window);
    else
        ADD_FAILURE() << "the window manager never framed the window";
    window.hide();
}

// Run modally as ShowModal runs it, seen once framed, then closed.
void shownModal(QDialog& dialog, const std::function<void(QWidget&)>& seen)
{
    bool framed = false;
    QTimer::singleShot(0, &dialog, [&] {
        framed = WaitUntil([&] { return FramedByWindowManager(dialog); });
        if (framed)
            seen(dialog);
        dialog.reject();
    });
    ShowModal(dialog);
    EXPECT_TRUE(framed) << "the window manager never framed the window";
}

const WaitWindowUnderWM WaitWindows[] = {
    {"ProgressWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmTrans window(&owner);
         window.SetMessage(QStringLiteral("Reading the event log"));
         shownModeless(window, seen);
     }},
    // Get Loop From Panel, from the main window: the progress window of a connection window
    // that is not shown.
    {"GetLoopProgressWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmPC connection(&owner);
         shownModeless(*connection.frmTrans, seen);
     }},
    {"SearchWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmNetFnd window(&owner);
         shownModeless(window, seen);
     }},
    {"Dialer",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmPC connection(&owner);
         TfrmDialer window(connection, &owner);
         shownModeless(window, seen);
     }},
    {"PleaseWaitWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmLoad window(&owner);
         window.ShowStep(QStringLiteral("Loading Loop 1"), QStringLiteral("Please Wait..."));
         shownModeless(window, seen);
     }},
    {"CauseAndEffectProgress",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmProgress window(&owner);
         shownModeless(window, seen);
     }},
    {"FlashWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         TfrmFlash window(&owner);
         shownModal(window, seen);
     }},
    // Opened over a line where a panel answers at every address: its opening scan waits on
    // nothing, on the pump's virtual clock.
    {"ConnectionWindow",
     [](QWidget& owner, const std::function<void(QWidget&)>& seen) {
         VirtualClock clock;
         PumpClockOverride pumpClock(AppPump(), clock);
         sim::SimNetwork network;
         network.CableAddress = 1;
         for (int32_t address = 1; address <= 64; ++address)
             network.Panels.push_back(SampleSimPanel(address));
         sim::PanelSim panels(network);
         sim::PipePort port(panels, clock);
         OpenSmallSite open;
         ASSERT_TRUE(open.created);
         ScriptedPrompts prompts;
         TfrmStrings strings;
         TfrmPC window(&owner);
         window.SetPort(&port);
         window.frmStrings = &strings;
         window.InitSession(&open.network, 0, false, false, false);
         shownModal(window, seen);
     }},
};

const OwnerPlace OwnerPlaces[] = {
    {"AtTheTopEdge", 0.0, 0.0, 0},
    {"AtTheBottomEdge", 1.0, 1.0, 0},
    {"PartlyBelowTheBottom", 0.5, 1.0, 60},
    {"PartlyAboveTheTop", 0.3, 0.0, -50},
};

class WaitWindowsUnderAWindowManager
    : public ::testing::TestWithParam<std::tuple<WaitWindowUnderWM, OwnerPlace>> {
protected:
    static void SetUpTestSuite() { s_manager = std::make_unique<WindowManager>(); }
    static void TearDownTestSuite() { s_manager.reset(); }
    static std::unique_ptr<WindowManager> s_manager;
};

std::unique_ptr<WindowManager> WaitWindowsUnderAWindowManager::s_manager;

// The owner is smaller than every wait window, so that a window centred on it at an edge
// reaches past that edge unless it is brought back.
TEST_P(WaitWindowsUnderAWindowManager, OpensWholeOnTheScreen)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    ASSERT_TRUE(s_manager->Running()) << s_manager->Failure().toStdString();
    const WaitWindowUnderWM& wait = std::get<0>(GetParam());
    const OwnerPlace& place = std::get<1>(GetParam());
    const QRect area = ScreenWorkArea();
    ASSERT_FALSE(area.isEmpty()) << "the window manager states no work area";

    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.resize(220, 90);
    owner.show();
    // Framed, and the frame known to the toolkit, which places the frame by it.
    ASSERT_TRUE(WaitUntil([&] { return FramedByWindowManager(owner) && owner.frameGeometry() != owner.geometry(); }));
    const QSize frameSize = FrameOnScreen(owner).size();
    const QPoint wanted(area.left() + int(place.Across * (area.width() - frameSize.width())),
                        area.top() + int(place.Down * (area.height() - frameSize.height())) + place.Further);
    owner.move(wanted);
    EXPECT_TRUE(WaitUntil([&] { return FrameOnScreen(owner).topLeft() == wanted; }))
        << "the window manager kept the owner from " << wanted.x() << "," << wanted.y();

    QRect frame;
    wait.BringUp(owner, [&](QWidget& window) {
        // Once the window manager has framed it and the program has had its say on the place.
        WaitUntil([&] { return area.contains(FrameOnScreen(window)); });
        frame = FrameOnScreen(window);
    });
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(area.contains(frame)) << wait.Name << "'s frame at " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height() << ", the work area " << area.x()
                                      << "," << area.y() << " " << area.width() << "x" << area.height();
}

INSTANTIATE_TEST_SUITE_P(EveryWaitWindow, WaitWindowsUnderAWindowManager,
                         ::testing::Combine(::testing::ValuesIn(WaitWindows), ::testing::ValuesIn(OwnerPlaces)),
                         [](const ::testing::TestParamInfo<std::tuple<WaitWindowUnderWM, OwnerPlace>>& info) {
                             return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
                         });

// Each wait window opens as the active one, on the toolkit's side and on the server's (the
// window manager's active window, the server's keyboard focus), over an owner the user was
// working in: Escape then reaches it without a click first.
class WaitWindowsOpenActive : public ::testing::TestWithParam<WaitWindowUnderWM> {
protected:
    static void SetUpTestSuite() { s_manager = std::make_unique<WindowManager>(); }
    static void TearDownTestSuite() { s_manager.reset(); }
    static std::unique_ptr<WindowManager> s_manager;
};

std::unique_ptr<WindowManager> WaitWindowsOpenActive::s_manager;

TEST_P(WaitWindowsOpenActive, TakesTheKeysAsItOpens)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    ASSERT_TRUE(s_manager->Running()) << s_manager->Failure().toStdString();
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.resize(320, 200);
    ASSERT_TRUE(ShowActive(owner));
    bool active = false;
    GetParam().BringUp(owner, [&](QWidget& window) {
        active = WaitUntil([&] { return ActiveOnTheServer(window); });
    });
    EXPECT_TRUE(active) << GetParam().Name << " opened behind the window the keys go to: "
                        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                         : std::string("none"));
}

INSTANTIATE_TEST_SUITE_P(EveryWaitWindow, WaitWindowsOpenActive, ::testing::ValuesIn(WaitWindows),
                         [](const ::testing::TestParamInfo<WaitWindowUnderWM>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace

#include "comms/FlashImage.h"
#include "support/TempDir.h"
#include "support/gui/ConnectionSteps.h"
#include "tools/panelsim/SimBootMonitor.h"

#include "app/shell/QrMain.h"
#include "comms/CompareList.h"
#include "comms/ConnectionCommands.h"
#include "comms/GetLoop.h"
#include "comms/PanelUpload.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "app/cecommands/CECommands.h"
#include "causeeffect/QrCEAction.h"
#include "support/ListSite.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "tools/panelsim/SimModem.h"
#include "comms/PanelCommands.h"
#include "comms/PanelLink.h"
#include "support/ReadBackSite.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrStrings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <optional>

namespace {

// ---- Escape and the close box, as a user gives them on the desktop ---------------------------

// How the user asks a wait window to stop: Escape through the X server, to the window that has
// the keyboard, or the close box of the frame the window manager drew (its close request).
struct WayToStop {
    const char* Name;
    void (*Give)(QWidget& window);
    // Given to the window that has the keyboard (not to one the user points at).
    bool ByKeys;
    // Only sent to the server, for a window whose program takes no input meanwhile: the program
    // meets it once it handles its events again.
    void (*Send)(const QWidget& window);
};

// Counts the close requests the window manager hands a window.
class CloseRequestsSeen final : public QObject {
public:
    explicit CloseRequestsSeen(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Close;
        return false;
    }
};

const WayToStop WaysToStop[] = {
    {"Escape",
     [](QWidget& window) {
         // The window the keys go to for the toolkit and for the server alike: a wait window
         // the window manager left behind another would take no key without a click.
         const bool active = WaitUntil([&] { return ActiveOnTheServer(window); });
         const QWidget* other = QApplication::activeWindow();
         EXPECT_TRUE(active) << "the keys go to "
                             << (other ? other->windowTitle().toStdString() : std::string("no window of the program"));
         XKeyClickClosing(Qt::Key_Escape, window);
     },
     true, [](const QWidget&) { XKeySend(Qt::Key_Escape); }},
    {"CloseBox",
     [](QWidget& window) {
         CloseRequestsSeen seen(window);
         CloseBoxClick(window);
         EXPECT_TRUE(WaitUntil([&] { return seen.count > 0; })) << "the close box's request never came";
     },
     false, [](const QWidget& window) { CloseBoxClick(window); }},
};

// One wait window in its wait, stopped by way: the case checks what the user then sees.
struct StoppedWait {
    const char* Name;
    void (*Run)(const WayToStop& way);
};

// The flash against the boot monitor in process, on the pump's virtual clock.
struct FlashOnDesktop {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panel{{}, 115200};
    sim::PipePort port{panel, clock};
    std::shared_ptr<sim::SimBootMonitor> monitor = std::make_shared<sim::SimBootMonitor>();
    ScriptedPrompts prompts;
    TempDir dir;
    std::vector<uint8_t> image;
    TfrmFlash window;

    FlashOnDesktop()
    {
        panel.BootMonitor = monitor;
        image.assign(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
        for (std::size_t i = 0; i < image.size(); ++i)
            if ((i / FlashRecordBytes) % 4 == 0)
                image[i] = static_cast<uint8_t>(i * 3);
        const std::string path = dir.file("desktop.bin");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        window.UsePort(&port);
        prompts.files.push_back(path);
    }
    // Shown and active, the image chosen; the flash runs until `during` answers true once.
    void flash(const std::function<bool()>& during)
    {
        ASSERT_TRUE(ShowActive(window));
        window.cmdopen->click();
        prompts.clear();
        corvex::testing::WaitingHand hand(during);
        window.cmdFlash->click();
    }
};

// The connection window over the sample network (no panel at address 3), its session begun
// over the cable, on the pump's virtual clock; what it shows modally is answered by `script`.
struct ConnectionOnDesktop {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    OpenSmallSite open;
    ScriptedPrompts prompts;
    TfrmStrings strings;
    ModalScript script;
    std::unique_ptr<TfrmPC> pc;
    // The lists of errors shown, each as one line.
    QStringList lists;

    ConnectionOnDesktop()
    {
        pc = CableSession(open.network, port, strings);
    }
    std::size_t nodeTypeRequestsAfter(std::size_t from) const
    {
        std::size_t count = 0;
        for (std::size_t i = from; i < panels.Requests.size(); ++i)
            count += panels.Requests[i].Command == PanelCommand::NodeType;
        return count;
    }
    // Runs `start` in the shown window; the lists it shows are kept; the window closes after.
    void inTheWindow(const std::function<void()>& start)
    {
        script.then([&](QDialog&) {
            ASSERT_TRUE(WaitUntil([&] { return FramedByWindowManager(*pc); }));
            prompts.clear();
            start();
            if (pc->isVisible())
                QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        });
        for (int i = 0; i < 3; ++i)
            script.then<TfrmStrings>([this](TfrmStrings& list) {
                lists << list.Lines().join(QLatin1Char('|'));
                list.accept();
            });
        ShowModal(*pc);
    }
};

// When a wait the window shows was asked to stop and when it stopped (the link let go).
struct StopSeen {
    int64_t AskedAtMs = -1;
    int64_t StoppedAtMs = -1;
    std::size_t RequestsAtAsk = 0;
    QString Title;
};

// Gives way to window once `ready` holds while it waits (`waiting`); notes when the wait ends.
std::unique_ptr<WaitingHand> handThatStopsTheWait(const VirtualClock& clock, sim::PanelSim& panels,
                                                  std::function<bool()> waiting, QWidget& window,
                                                  const WayToStop& way, std::function<bool()> ready, StopSeen& seen)
{
    return std::make_unique<WaitingHand>([&clock, &panels, waiting = std::move(waiting), &window, &way,
                                          ready = std::move(ready), &seen] {
        if (seen.AskedAtMs < 0) {
            if (window.isHidden() || !waiting() || !ready())
                return false;
            seen.Title = window.windowTitle();
            seen.RequestsAtAsk = panels.Requests.size();
            seen.AskedAtMs = clock.nowMs();
            way.Give(window);
            // The panel answers again: what follows the stop (a closing scan) runs at once.
            panels.Faults.clear();
        }
        if (waiting() && !window.isHidden())
            return false;
        seen.StoppedAtMs = clock.nowMs();
        return true;
    });
}

std::unique_ptr<WaitingHand> handThatStopsTheWait(ConnectionOnDesktop& c, QWidget& window, const WayToStop& way,
                                      std::function<bool()> ready, StopSeen& seen)
{
    return handThatStopsTheWait(c.clock, c.panels, [&c] { return c.pc->Link.LinkBusy; }, window, way,
                                std::move(ready), seen);
}

// Within one step of the link's wait, from the ask to the link let go.
void expectWaitStoppedWithinAStep(const StopSeen& seen, int64_t stepMs = PanelLink::WaitStepMs)
{
    ASSERT_GE(seen.AskedAtMs, 0) << "the wait never came";
    ASSERT_GE(seen.StoppedAtMs, 0) << "the wait never stopped";
    EXPECT_LE(seen.StoppedAtMs - seen.AskedAtMs, stepMs) << "the wait went on past its step";
}

// A silent address of the connection window's opening scan: the scan ends there, asks no further
// address, and the window stays open with the panels found before.
void searchOnASilentAddress(const WayToStop& way)
{
    ConnectionOnDesktop c;
    StopSeen seen;
    TfrmNetFnd& search = *c.pc->frmNetFnd;
    const auto hand = handThatStopsTheWait(c, search, way, [&] { return search.lblPanel->text() == "03"; }, seen);
    const ProjectBytes before = TakeProjectBytes(c.open.network);
    c.inTheWindow([&] { EXPECT_TRUE(search.isHidden()); });
    expectWaitStoppedWithinAStep(seen);
    EXPECT_EQ(c.nodeTypeRequestsAfter(seen.RequestsAtAsk), 0u) << "asked a further address after the stop";
    EXPECT_EQ(search.lstFound->count(), 2);
    EXPECT_TRUE(c.prompts.shown.empty()) << c.prompts.last().toStdString();
    EXPECT_TRUE(c.lists.isEmpty()) << c.lists.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(TakeProjectBytes(c.open.network) == before) << "the stopped scan changed the project";
}

// The progress window of the event log's fetch ("Processing") on a panel gone silent: the fetch
// ends within the step, with no message.
void progressOfAFetch(const WayToStop& way)
{
    ConnectionOnDesktop c;
    StopSeen seen;
    TfrmTrans& trans = *c.pc->frmTrans;
    const auto ready = [&] { return trans.lblWait->text().contains(QStringLiteral(" left")); };
    c.inTheWindow([&] {
        const auto hand = handThatStopsTheWait(c, trans, way, ready, seen);
        c.pc->pgcPCConnect->setCurrentWidget(c.pc->tabEventLog);
        c.pc->cmbEventPanel->setCurrentIndex(0);
        c.panels.Faults = {SilentForGood()};
        QTest::mouseClick(c.pc->cmdGetEvents, Qt::LeftButton);
    });
    expectWaitStoppedWithinAStep(seen);
    EXPECT_EQ(seen.Title, QStringLiteral("Processing"));
    EXPECT_TRUE(trans.isHidden());
    EXPECT_TRUE(c.prompts.shown.empty()) << c.prompts.last().toStdString();
    EXPECT_TRUE(c.lists.isEmpty()) << c.lists.join(QLatin1Char('/')).toStdString();
}

// The progress window of a read-back ("Syncronization Process") on a panel gone silent: the
// read ends within the step, one list says it was cancelled, and the project is as it was.
void progressOfAReadBack(const WayToStop& way)
{
    ConnectionOnDesktop c;
    StopSeen seen;
    TfrmTrans& trans = *c.pc->frmTrans;
    const auto ready = [&] { return trans.lblWait->text().contains(QStringLiteral(" left")); };
    const ProjectBytes before = TakeProjectBytes(c.open.network);
    c.inTheWindow([&] {
        TagCompareRow(*c.pc, 0);
        QTreeWidgetItem* row = c.pc->lsvTransfere->topLevelItem(0);
        for (int i = 0; i < 3 && row->text(CompareColumn::Direction + 1) != "<--"; ++i)
            QTest::mouseClick(c.pc->cmdChange, Qt::LeftButton);
        ASSERT_EQ(row->text(CompareColumn::Direction + 1), "<--");
        const std::size_t start = c.panels.Requests.size();
        WaitingHand silence([&] {
            if (c.panels.Requests.size() < start + 3 || !c.pc->Link.LinkBusy)
                return false;
            c.panels.Faults = {SilentForGood()};
            return true;
        });
        const auto hand = handThatStopsTheWait(c, trans, way, ready, seen);
        QTest::mouseClick(c.pc->cmdSync, Qt::LeftButton);
    });
    expectWaitStoppedWithinAStep(seen);
    EXPECT_TRUE(seen.Title.startsWith(QStringLiteral("Syncronization Process"))) << seen.Title.toStdString();
    EXPECT_TRUE(trans.isHidden());
    EXPECT_TRUE(c.prompts.shown.empty()) << c.prompts.last().toStdString();
    ASSERT_EQ(c.lists.size(), 1) << c.lists.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(c.lists.front().contains(QStringLiteral("ancel"))) << c.lists.front().toStdString();
    EXPECT_TRUE(TakeProjectBytes(c.open.network) == before) << "the stopped read-back changed the project";
}

// The connection window itself while its fetch of the event log waits on a silent panel: the
// user clicks into it beside the progress window. The keys stay with the progress window, so
// Escape stops the fetch within the step and leaves the connection window open; its close box
// stops the fetch within the step and closes it after. No message either way.
void connectionWindowDuringAFetch(const WayToStop& way)
{
    ConnectionOnDesktop c;
    StopSeen seen;
    TfrmPC& pc = *c.pc;
    TfrmTrans& trans = *pc.frmTrans;
    QWidget& target = way.ByKeys ? static_cast<QWidget&>(trans) : pc;
    bool closed = false;
    c.inTheWindow([&] {
        // A point of the connection window the progress window leaves uncovered.
        const auto beside = [&] {
            const QRect inside = pc.rect().adjusted(4, 4, -4, -4);
            for (const QPoint& at : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()}) {
                const QPoint global = pc.mapToGlobal(at);
                if (!FrameOnScreen(trans).contains(global) && ScreenWorkArea().contains(global)) {
                    XClick(&pc, at);
                    return true;
                }
            }
            ADD_FAILURE() << "the progress window covers every corner of the connection window";
            return true;
        };
        const auto hand = handThatStopsTheWait(c.clock, c.panels, [&] { return pc.Link.LinkBusy; }, target, way, [&] {
            return !trans.isHidden() && trans.lblWait->text().contains(QStringLiteral(" left")) && beside();
        }, seen);
        pc.pgcPCConnect->setCurrentWidget(pc.tabEventLog);
        pc.cmbEventPanel->setCurrentIndex(0);
        c.panels.Faults = {SilentForGood()};
        QTest::mouseClick(pc.cmdGetEvents, Qt::LeftButton);
        // The fetch has ended: nothing waits on the line any more.
        if (seen.AskedAtMs >= 0 && seen.StoppedAtMs < 0)
            seen.StoppedAtMs = c.clock.nowMs();
        if (way.ByKeys) {
            EXPECT_TRUE(pc.isVisible() && pc.cmdClose->isEnabled()) << "the connection window is not the user's again";
            EXPECT_TRUE(WaitUntil([&] { return ActiveOnTheServer(pc); }))
                << "the keys went nowhere after the progress window";
        }
        else
            closed = WaitUntil([&] { return pc.isHidden(); });
    });
    expectWaitStoppedWithinAStep(seen);
    EXPECT_EQ(closed, !way.ByKeys) << "the connection window's close box left it open";
    EXPECT_TRUE(trans.isHidden());
    EXPECT_TRUE(c.prompts.shown.empty()) << c.prompts.last().toStdString();
    EXPECT_TRUE(c.lists.isEmpty()) << c.lists.join(QLatin1Char('/')).toStdString();
}

// The main window on a project with a panel, on the pump's virtual clock, its connection's link
// on the simulator; the panel answers the detection.
struct MainOnDesktop {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    ModalScript script;
    QStringList lists;

    ~MainOnDesktop() { ResetEditionBlock(); }
    // Opens the project build makes, the window shown and active.
    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        const std::string project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.window();
        EXPECT_TRUE(ShowActive(window));
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        bench.prompts.clear();
        return window;
    }
    void keepLists()
    {
        for (int i = 0; i < 3; ++i)
            script.then<TfrmStrings>([this](TfrmStrings& list) {
                lists << list.Lines().join(QLatin1Char('|'));
                list.accept();
            });
    }
};

// Get Loop From Panel's progress window while the panel keeps silent to the loop's read: the
// read ends within the step, one list says it was cancelled, and the loop is as it was.
void getLoopOnASilentPanel(const WayToStop& way)
{
    MainOnDesktop m;
    m.panels.Network.CableAddress = 1;
    m.panels.Network.Panels.push_back(ConfiguredSimPanel(1));
    std::optional<int32_t> loop;
    TfrmMain& window = m.open([](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
        network.Nodes->AddDevice(node, loops[0], 14, 9, 1, "Gone");
    });
    TNetwork& network = window.GetNetwork();
    loop = network.Nodes->Loops->LoopOf(network.Nodes->PanelOfAddress(1), 0);
    ASSERT_TRUE(loop);
    window.Connection().SetDetectionActive([] { return true; });
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(*loop)));
    sim::SimFault silent = SilentForGood(PanelCommand::LoopDeviceTypes);
    m.panels.Faults = {silent};
    TfrmPC& pc = *window.Connection().frmPC;
    TfrmTrans& trans = *pc.frmTrans;
    StopSeen seen;
    const auto hand = handThatStopsTheWait(m.clock, m.panels, [&] { return pc.Link.LinkBusy; }, trans, way,
                               [&] { return trans.lblWait->text().contains(QStringLiteral(" left")); }, seen);
    m.keepLists();
    window.mnuGetLoopFromPanel->trigger();
    expectWaitStoppedWithinAStep(seen);
    EXPECT_EQ(seen.Title, QString::fromLatin1(GetLoopTitle));
    EXPECT_TRUE(trans.isHidden());
    EXPECT_TRUE(m.bench.prompts.shown.empty()) << m.bench.prompts.last().toStdString();
    ASSERT_EQ(m.lists.size(), 1) << m.lists.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(m.lists.front().toStdString(), std::string("Loop 1 ") + CancelledText);
    EXPECT_TRUE(network.Nodes->Loops->Devices->DeviceAt(*loop, 9));
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(window.isEnabled());
}

// The dialer while the far modem has not yet answered the dial: the dial ends (the modem
// hangs up) within the dial's step, with no message, and the project is as it was.
void dialerBeforeTheAnswer(const WayToStop& way)
{
    MainOnDesktop m;
    m.panels.Network = SampleSimNetwork();
    sim::SimModem far{m.panels};
    far.AnswerDelayMs = 5000;
    TfrmMain& window = m.open([](TNetwork& network) {
        BuildSmallSite(network);
        ASSERT_TRUE(FitFirstPanelsModem(network, "0400 5"));
    });
    window.SetModified(false);
    TfrmPC& pc = *window.Connection().frmPC;
    TfrmDialer& dialer = *pc.frmDialer;
    // The user dials the panel the dialer offers, as soon as Dial is there.
    WaitingHand dial([&] {
        if (dialer.isHidden() || !dialer.cmdDial->isEnabled())
            return false;
        QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        return true;
    });
    StopSeen seen;
    const auto hand = handThatStopsTheWait(m.clock, m.panels, [&] { return pc.Dialling; },
                               dialer, way, [&] { return !far.Dialled.empty() && !far.Online(); }, seen);
    m.script.then<TfrmPC>([&](TfrmPC&) { QCoreApplication::sendPostedEvents(); });
    m.keepLists();
    window.actDialUp->trigger();
    expectWaitStoppedWithinAStep(seen, 2 * PanelLink::WaitStepMs);
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"0400 5"}));
    EXPECT_FALSE(far.Online());
    EXPECT_TRUE(dialer.isHidden());
    EXPECT_TRUE(pc.isHidden());
    EXPECT_FALSE(pc.IsDialUp());
    EXPECT_TRUE(m.bench.prompts.shown.empty()) << m.bench.prompts.last().toStdString();
    EXPECT_TRUE(m.lists.isEmpty()) << m.lists.join(QLatin1Char('/')).toStdString();
    EXPECT_FALSE(window.Project().IsModified());
}

// Counts the Escape presses and close requests the program meets while it lives.
class EscapeOrCloseMet final : public QObject {
public:
    EscapeOrCloseMet() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Close ||
                 (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape);
        return false;
    }
};

// Gives way to window from inside a wait that takes its input only at its steps, once the server
// has given the window the keyboard; returns when the program has met the ask (the wait's next
// step acts on it), the pump's clock moved on so that the step takes the window's input. False
// when the window never had the keyboard.
bool askFromInsideTheWait(const WayToStop& way, QWidget& window, VirtualClock& clock, const EscapeOrCloseMet& met)
{
    const bool hadTheKeys = ServerGaveTheKeys(window);
    way.Send(window);
    EXPECT_TRUE(WaitUntil([&] { return met.count > 0; })) << "the program never met the " << way.Name;
    clock.idleMs(Pump::DueIntervalMs);
    return hadTheKeys;
}

// The please-wait window over a loop's first loading (the project opened to load each loop when
// it is first chosen). Loading only fills the tree, so it stops: Escape, or the close box's
// request, given while the window is up and has the keyboard, stops the load within its next
// device. The loop is folded as before ("Click to Load Loop"), the item chosen before is selected
// again, the project is as it was, nothing is said, and the main window has the keyboard again.
void pleaseWaitOverALoopsLoad(const WayToStop& way)
{
    MainOnDesktop m;
    const std::string project = m.bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
    TfrmMain& window = m.bench.window();
    ASSERT_TRUE(ShowActive(window));
    window.OpenProject(project, true);
    m.bench.prompts.clear();
    const ProjectBytes before = TakeProjectBytes(window.GetNetwork());
    window.TreeItemOfKey("B0")->setExpanded(true);
    QTreeWidgetItem* loop = window.TreeItemOfKey("C0");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->childCount(), 0);
    const QString folded = loop->text(0);
    const std::string chosenBefore = window.SelectedKey();
    EscapeOrCloseMet met;
    // Given from inside the load, as its first row goes into the tree; the rows after the ask
    // are counted.
    bool given = false, hadTheKeys = false;
    int rowsAfterAsk = 0;
    const QMetaObject::Connection hand =
        QObject::connect(window.TreeView->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (given) {
                ++rowsAfterAsk;
                return;
            }
            if (window.frmLoad->isHidden())
                return;
            given = true;
            hadTheKeys = askFromInsideTheWait(way, *window.frmLoad, m.clock, met);
        });
    window.TreeView->setCurrentItem(loop);
    QObject::disconnect(hand);
    ASSERT_TRUE(given) << "the load put no row into the tree while the please-wait window was up";
    EXPECT_TRUE(hadTheKeys) << "the please-wait window never had the keyboard";
    EXPECT_LE(rowsAfterAsk, 1) << "the load went on past its next device";
    EXPECT_TRUE(WaitUntil([&] { return ActiveOnTheServer(window); })) << "the main window never had the keyboard again";
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_EQ(loop->childCount(), 0) << "the stopped load left devices under the loop";
    EXPECT_EQ(loop->text(0), folded);
    EXPECT_EQ(window.SelectedKey(), chosenBefore);
    EXPECT_TRUE(TakeProjectBytes(window.GetNetwork()) == before) << "the stopped load changed the project";
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(window.isVisible() && window.isEnabled());
    EXPECT_TRUE(m.bench.prompts.shown.empty()) << m.bench.prompts.last().toStdString();
}

// The cause-and-effect progress window while a new action's wizard fills its lists, the fill
// having lasted past the second after which the window shows. The fill only reads the project,
// so it stops: Escape, or the close box's request, given while the window is up and has the
// keyboard, stops it within its next step. The wizard does not open, no action is added, the
// project is as it was, nothing is said, and the main window has the keyboard again.
void ceProgressOverAWizardsFill(const WayToStop& way)
{
    MainOnDesktop m;
    const std::string project = m.bench.makeProject("Site.qsn", [](TNetwork& network) {
        BuildSmallSite(network);
        EmptyModeChangeLists(network, 0);
    });
    TfrmMain& window = m.bench.window();
    ASSERT_TRUE(ShowActive(window));
    window.OpenProject(project, false);
    m.bench.prompts.clear();
    TNetwork& network = window.GetNetwork();
    const int32_t actions = network.GetActionCount();
    const ProjectBytes before = TakeProjectBytes(network);
    TfrmProgress& progress = *window.frmProgress;
    EscapeOrCloseMet met;
    // Given from inside the fill, at a step of its bar once the window shows; the fill's first
    // step finds a second gone. The steps after the ask are counted.
    bool lasted = false, given = false, hadTheKeys = false;
    int stepsAfterAsk = 0;
    const QMetaObject::Connection hand = QObject::connect(progress.pgbProgress, &QProgressBar::valueChanged, [&] {
        if (given) {
            ++stepsAfterAsk;
            return;
        }
        if (progress.isHidden()) {
            if (!lasted)
                m.clock.idleMs(TfrmProgress::ShownAfterMs);
            lasted = true;
            return;
        }
        given = true;
        hadTheKeys = askFromInsideTheWait(way, progress, m.clock, met);
    });
    bool wizardOpened = false;
    m.script.then<TfrmCEActionWiz>([&](TfrmCEActionWiz& wizard) {
        wizardOpened = true;
        if (wizard.isVisible())
            wizard.cmdCancel->click();
    });
    window.CauseAndEffect().NewAction(false);
    QObject::disconnect(hand);
    ASSERT_TRUE(given) << "the progress window never showed over the fill";
    EXPECT_TRUE(hadTheKeys) << "the progress window never had the keyboard";
    EXPECT_LE(stepsAfterAsk, 1) << "the fill went on past its next step";
    EXPECT_FALSE(wizardOpened) << "the wizard opened over a stopped fill";
    EXPECT_TRUE(progress.isHidden());
    EXPECT_EQ(network.GetActionCount(), actions);
    EXPECT_TRUE(TakeProjectBytes(network) == before) << "the stopped fill changed the project";
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(m.bench.prompts.shown.empty()) << m.bench.prompts.last().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return ActiveOnTheServer(window); })) << "the main window never had the keyboard again";
}

const StoppedWait StoppedWaits[] = {
    {"CauseAndEffectProgressOverAWizardsFill", ceProgressOverAWizardsFill},
    {"PleaseWaitOverALoopsLoad", pleaseWaitOverALoopsLoad},
    {"ConnectionWindowDuringAFetch", connectionWindowDuringAFetch},
    {"GetLoopOnASilentPanel", getLoopOnASilentPanel},
    {"DialerBeforeTheAnswer", dialerBeforeTheAnswer},
    {"SearchWindowOnASilentAddress", searchOnASilentAddress},
    {"ProgressWindowOfAFetch", progressOfAFetch},
    {"ProgressWindowOfAReadBack", progressOfAReadBack},
    // Nothing of the firmware has gone out: the flash stops within a step, the panel as it was.
    {"FlashInItsHandshake",
     [](const WayToStop& way) {
         FlashOnDesktop f;
         f.monitor->HandshakeReply = '\0';
         int64_t askedAtMs = -1;
         f.flash([&] {
             if (!f.window.Flashing() || f.clock.nowMs() < 300)
                 return false;
             askedAtMs = f.clock.nowMs();
             way.Give(f.window);
             return true;
         });
         ASSERT_GE(askedAtMs, 0);
         EXPECT_LE(f.clock.nowMs() - askedAtMs, 2) << "the flash went on past a step of its wait";
         EXPECT_EQ(f.monitor->FramesReceived, 0);
         EXPECT_TRUE(f.window.isHidden());
         EXPECT_TRUE(f.prompts.shown.empty()) << f.prompts.last().toStdString();
     }},
    // The firmware goes out: the flash runs to its end, and the window says why with the time left.
    {"FlashWhileTheFirmwareGoesOut",
     [](const WayToStop& way) {
         FlashOnDesktop f;
         QString said;
         bool flashingAfter = false;
         f.flash([&] {
             if (f.monitor->Blocks.size() < 64)
                 return false;
             way.Give(f.window);
             said = f.window.lblmsgbx->text();
             flashingAfter = f.window.Flashing() && f.window.isVisible();
             return true;
         });
         EXPECT_TRUE(flashingAfter);
         EXPECT_TRUE(said.contains(QStringLiteral("could leave the panel without firmware")) &&
                     said.contains(QStringLiteral("in about ")))
             << said.toStdString();
         EXPECT_EQ(f.monitor->Image(8, 2048), f.image);
         EXPECT_EQ(f.window.result(), QDialog::Accepted);
     }},
};

class WaitWindowsStopUnderAWindowManager
    : public ::testing::TestWithParam<std::tuple<StoppedWait, WayToStop>> {
protected:
    static void SetUpTestSuite() { s_manager = std::make_unique<WindowManager>(); }
    static void TearDownTestSuite() { s_manager.reset(); }
    static std::unique_ptr<WindowManager> s_manager;
};

std::unique_ptr<WindowManager> WaitWindowsStopUnderAWindowManager::s_manager;

void PrintTo(const StoppedWait& wait, std::ostream* out)
{
    *out << wait.Name;
}
void PrintTo(const WayToStop& way, std::ostream* out)
{
    *out << way.Name;
}

TEST_P(WaitWindowsStopUnderAWindowManager, StopsOrSaysWhyNot)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    ASSERT_TRUE(s_manager->Running()) << s_manager->Failure().toStdString();
    std::get<0>(GetParam()).Run(std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryWaitWindow, WaitWindowsStopUnderAWindowManager,
                         ::testing::Combine(::testing::ValuesIn(StoppedWaits), ::testing::ValuesIn(WaysToStop)),
                         [](const ::testing::TestParamInfo<std::tuple<StoppedWait, WayToStop>>& info) {
                             return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
                         });

} // namespace
