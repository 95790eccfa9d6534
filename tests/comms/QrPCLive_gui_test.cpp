// The connection window's live pages and its modem link, driven as a user would against the
// simulated panels (and their modem) in process on a virtual clock.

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
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/HayesModem.h"
#include "platform/Pump.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/TempDir.h"
#include "support/gui/ConnectionSteps.h"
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

// Key presses and releases the panels took, as "253 H".
std::vector<std::string> keys(const sim::PanelSim& panels)
{
    std::vector<std::string> out;
    for (const sim::SimRequest& r : panels.Requests)
        if ((r.Command == 253 || r.Command == 254) && !r.Data.empty())
            out.push_back(std::to_string(r.Command) + " " + static_cast<char>(r.Data[0]));
    return out;
}

// Counts the times a widget was shown.
struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

struct LivePages : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    testing::TempDir files;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = testing::CableSession(open.network, port, strings);
    }
    void TearDown() override { pc.reset(); }
    // Runs body inside the shown window, then closes it.
    void shown(const std::function<void()>& body)
    {
        ModalScript script;
        script.then([&](QDialog&) {
            body();
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        });
        ShowModal(*pc);
    }
    QColor led(int position) { return pc->LedShape(position)->Shown(); }
    // Fetch on the Event Log page for the panel on the cable.
    void fetchEventLog()
    {
        pc->pgcPCConnect->setCurrentWidget(pc->tabEventLog);
        pc->cmbEventPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdGetEvents, Qt::LeftButton);
    }
    // A panel of the second configuration type (its loops of the 'U' family).
    static void makeVireo(sim::SimPanel& panel)
    {
        panel.Config = testing::ReadableSimPanel(1).Config;
        panel.Config.Settings.LoopProtocolCode = sim::VireoLoopProtocolCode;
        panel.AnswersFromConfig = true;
    }
};

TEST_F(LivePages, VirtualPanelKeysDisplayAndLeds)
{
    shown([&] {
        pc->pgcPCConnect->setCurrentWidget(pc->tabVirtualPanel);
        // Nothing is sent before a session runs.
        QTest::mouseClick(pc->cmdVReset, Qt::LeftButton);
        EXPECT_TRUE(keys(panels).empty());

        pc->cmbVPanel->setCurrentIndex(0); // "01 ...", the panel on the cable
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        ASSERT_TRUE(pc->VirtualPanelActive);
        EXPECT_EQ(pc->cmdVPanel->text(), "&Stop");
        EXPECT_EQ(pc->tmrDisplay->interval(), 1000);
        EXPECT_FALSE(pc->lblcon->isHidden());
        EXPECT_EQ(pc->DisplayText().value(0).trimmed(), "SYSTEM NORMAL");
        EXPECT_EQ(pc->DisplayText().value(1).trimmed(), "Panel 1");
        // 0x9C: Fire flashing, Power Fault lit, General and Sounder Fault off; Power On lit.
        EXPECT_EQ(led(0), QColor(Qt::red));
        EXPECT_TRUE(pc->LedShape(0)->Flashing);
        EXPECT_EQ(led(1), QColor(Qt::yellow));
        EXPECT_EQ(led(2), QColor(Qt::black));
        EXPECT_EQ(led(3), QColor(Qt::black));
        EXPECT_EQ(led(19), QColor(0, 255, 0));
        EXPECT_EQ(pc->LedShape(14), nullptr);
        pc->tmrLEDTimer();
        EXPECT_EQ(led(0) == QColor(Qt::black), pc->FlashPhase);
        pc->tmrLEDTimer();
        EXPECT_EQ(led(0), QColor(Qt::red));

        struct Key {
            QPushButton* button;
            std::vector<std::string> sent;
        };
        const std::vector<Key> table = {
            {pc->cmdVHelp, {"253 H", "254 H"}},  {pc->cmdVFunc1, {"253 Z", "254 Z"}},
            {pc->cmdVFunc2, {"253 X", "254 X"}}, {pc->dmcV1, {"253 8"}},
            {pc->cmdV3, {"253 2"}},              {pc->cmdV4, {"253 4"}},
            {pc->cmdV2, {"253 6"}},              {pc->cmdVExit, {"253 Q"}},
            {pc->cmdVEnter, {"253  "}},          {pc->cmdVMoreFires, {"253 7"}},
            {pc->cmdVMoreEvents, {"253 9"}},     {pc->cmdVReSound, {"253 A"}},
            {pc->cmdVAckAlarm, {"253 S"}},       {pc->cmdVSilence, {"253 B"}},
            {pc->cmdVReset, {"253 R"}},          {pc->cmdVLampTest, {}},
        };
        QTest::mouseClick(pc->cmdBuzz, Qt::LeftButton); // no beeps from here on
        for (const Key& key : table) {
            SCOPED_TRACE(key.button->objectName().toStdString());
            panels.Requests.clear();
            QTest::mousePress(key.button, Qt::LeftButton);
            std::vector<std::string> afterPress = keys(panels);
            QTest::mouseRelease(key.button, Qt::LeftButton);
            EXPECT_EQ(keys(panels), key.sent);
            // A press sends only for the keys that also send a release.
            EXPECT_EQ(afterPress.size(), key.sent.size() == 2 ? 1u : 0u);
            // Each answered key refreshes the display at once.
            EXPECT_EQ(panels.CountRequests(249), static_cast<int>(key.sent.size()));
        }

        // Another panel, reached through the network, is read every 4 s.
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_FALSE(pc->VirtualPanelActive);
        EXPECT_EQ(led(1), QColor(Qt::black));
        EXPECT_EQ(pc->DisplayText().value(0), " ");
        pc->cmbVPanel->setCurrentIndex(1);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_EQ(pc->tmrDisplay->interval(), 4000);
        EXPECT_TRUE(pc->lblcon->isHidden());

        // A display tick that comes while a key waits for its reply starts nothing.
        panels.Requests.clear();
        panels.ReplyDelayNs = 200'000'000;
        QTimer tick;
        tick.setInterval(0);
        bool ticked = false;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (pc->Link.LinkBusy && !ticked) {
                ticked = true;
                pc->tmrDisplayTimer();
            }
        });
        tick.start();
        QTest::mouseClick(pc->cmdVReset, Qt::LeftButton);
        tick.stop();
        EXPECT_TRUE(ticked);
        panels.ReplyDelayNs = 0;
        EXPECT_EQ(panels.CountRequests(253), 1);
        EXPECT_EQ(panels.CountRequests(249), 1); // the refresh after the key's reply only
        EXPECT_EQ(panels.CountRequests(247), 0);
        EXPECT_EQ(panels.CountRequests(86), 0);

        // A tick of its own reads display and LEDs and keeps the line alive.
        panels.Requests.clear();
        pc->tmrDisplayTimer();
        EXPECT_EQ(panels.CountRequests(249), 1);
        EXPECT_EQ(panels.CountRequests(247), 1);
        EXPECT_EQ(panels.CountRequests(86), 1);

        // A panel without a display shows crosses; a short LED reply keeps the drawing.
        panels.Network.Find(2)->Display = {255};
        panels.Network.Find(2)->Leds = {0x40};
        pc->tmrDisplayTimer();
        EXPECT_EQ(pc->DisplayText().value(7), QString(40, QLatin1Char('X')));
        EXPECT_EQ(led(1), QColor(Qt::yellow));

        // Changing the page ends the session.
        pc->pgcPCConnect->setCurrentWidget(pc->tabEventLog);
        EXPECT_FALSE(pc->VirtualPanelActive);
    });
    EXPECT_TRUE(prompts.shown.empty());
}

// A key that comes while another exchange waits for its reply is kept and sent once that
// exchange ends, in order: a quick click's release must reach the panel, or it sees the key
// held down.
TEST_F(LivePages, KeysThatComeDuringAnExchangeAreSentAfterIt)
{
    shown([&] {
        pc->cmbVPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        ASSERT_TRUE(pc->VirtualPanelActive);
        QTest::mouseClick(pc->cmdBuzz, Qt::LeftButton);
        panels.ReplyDelayNs = 200'000'000;

        // Runs hand once, inside the first reply wait of start.
        auto duringWait = [&](const std::function<void()>& start, const std::function<void()>& hand) {
            QTimer tick;
            tick.setInterval(0);
            bool done = false;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                if (pc->Link.LinkBusy && !done) {
                    done = true;
                    // A zero timer left running would keep every pump of the waits busy.
                    tick.stop();
                    hand();
                }
            });
            tick.start();
            start();
            tick.stop();
            EXPECT_TRUE(done);
        };
        struct Case {
            const char* name;
            std::function<void()> start;
            std::function<void()> hand;
            std::vector<std::string> sent;
        };
        const std::vector<Case> cases = {
            {"release during the press's exchange",
             [&] { QTest::mousePress(pc->cmdVHelp, Qt::LeftButton); },
             [&] { QTest::mouseRelease(pc->cmdVHelp, Qt::LeftButton); },
             {"253 H", "254 H"}},
            {"a click during a display tick",
             [&] { pc->tmrDisplayTimer(); },
             [&] { QTest::mouseClick(pc->cmdVReset, Qt::LeftButton); },
             {"253 R"}},
            {"a function key's quick click during a display tick",
             [&] { pc->tmrDisplayTimer(); },
             [&] {
                 QTest::mouseClick(pc->cmdVFunc1, Qt::LeftButton);
                 QTest::mouseClick(pc->cmdV3, Qt::LeftButton);
             },
             {"253 Z", "254 Z", "253 2"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            panels.Requests.clear();
            duringWait(c.start, c.hand);
            EXPECT_EQ(keys(panels), c.sent);
            // One exchange at a time: every key went out after the one before was answered.
            EXPECT_FALSE(pc->Link.LinkBusy);
            EXPECT_TRUE(pc->tmrDisplay->isActive());
        }
        panels.ReplyDelayNs = 0;

        // A key kept while the session ends is dropped with it.
        panels.Requests.clear();
        duringWait([&] { QTest::mousePress(pc->cmdVFunc2, Qt::LeftButton); },
                   [&] { QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton); });
        QTest::mouseRelease(pc->cmdVFunc2, Qt::LeftButton);
        EXPECT_FALSE(pc->VirtualPanelActive);
        EXPECT_EQ(keys(panels), (std::vector<std::string>{"253 X"}));
    });
}

// The Start / Stop buttons' pictures: the reading picture while a tick reads the panel, the
// running one between ticks, the stopped one after Stop; monitor mode shows running or stopped.
TEST_F(LivePages, StartButtonPicturesFollowTheSessions)
{
    shown([&] {
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdVPanel), LiveImage::Stopped);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdStartMonitor), LiveImage::Stopped);
        pc->cmbVPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        ASSERT_TRUE(pc->VirtualPanelActive);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdVPanel), LiveImage::Reading);

        int32_t duringRead = -1;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pc->Link.LinkBusy && duringRead < 0)
                duringRead = TfrmPC::ButtonImage(pc->cmdVPanel);
        });
        watch.start();
        pc->tmrDisplayTimer();
        watch.stop();
        EXPECT_EQ(duringRead, LiveImage::Reading);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdVPanel), LiveImage::Running);

        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_FALSE(pc->VirtualPanelActive);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdVPanel), LiveImage::Stopped);
        // A tick that finds the session gone leaves the stopped picture.
        pc->tmrDisplayTimer();
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdVPanel), LiveImage::Stopped);
        EXPECT_FALSE(pc->cmdVPanel->icon().isNull());

        pc->pgcPCConnect->setCurrentWidget(pc->tabMonitor);
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdStartMonitor), LiveImage::Running);
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
        EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdStartMonitor), LiveImage::Stopped);
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
    });
    // Closing the window stops monitor mode with its picture.
    EXPECT_EQ(TfrmPC::ButtonImage(pc->cmdStartMonitor), LiveImage::Stopped);
}

// The display cannot be edited: a click hands the focus on to the pages, and a key that reaches
// the display is neither typed nor sent to the panel; only the front's keys send.
TEST_F(LivePages, TheDisplayTakesNoKeys)
{
    shown([&] {
        pc->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pc.get()));
        pc->pgcPCConnect->setCurrentWidget(pc->tabVirtualPanel);
        pc->cmbVPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        ASSERT_TRUE(pc->VirtualPanelActive);
        const QStringList shownText = pc->DisplayText();
        panels.Requests.clear();
        // A screen reader hears the display by name, and its lines as they are shown.
        QAccessibleInterface* display = QAccessible::queryAccessibleInterface(pc->txtLCD);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("Panel Display"));
        ASSERT_FALSE(shownText.isEmpty());
        EXPECT_TRUE(display->text(QAccessible::Value).contains(shownText.front().trimmed()))
            << display->text(QAccessible::Value).toStdString();

        pc->cmbVPanel->setFocus();
        QTest::mouseClick(pc->txtLCD->viewport(), Qt::LeftButton);
        EXPECT_TRUE(pc->pgcPCConnect->hasFocus());

        const Qt::Key typed[] = {Qt::Key_R, Qt::Key_H, Qt::Key_Space, Qt::Key_Return,
                                 Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Up, Qt::Key_F1};
        for (const Qt::Key key : typed) {
            SCOPED_TRACE(key);
            pc->cmbVPanel->setFocus();
            QTest::keyClick(pc->txtLCD, key);
            EXPECT_TRUE(pc->pgcPCConnect->hasFocus());
        }
        EXPECT_TRUE(keys(panels).empty());
        EXPECT_EQ(pc->DisplayText(), shownText);
        EXPECT_TRUE(pc->VirtualPanelActive);
        EXPECT_EQ(pc->pgcPCConnect->currentWidget(), pc->tabVirtualPanel);

        QTest::mouseClick(pc->cmdVReset, Qt::LeftButton);
        EXPECT_EQ(keys(panels), (std::vector<std::string>{"253 R"}));
    });
}

// The progress window's packet light is lit for a moment by each batch of received bytes.
TEST_F(LivePages, ThePacketLightBlinksWhileTheEventLogIsRead)
{
    shown([&] {
        EXPECT_TRUE(pc->frmTrans->shpon->isHidden());
        pc->pgcPCConnect->setCurrentWidget(pc->tabEventLog);
        pc->cmbEventPanel->setCurrentIndex(0);
        ShowCounter light;
        pc->frmTrans->shpon->installEventFilter(&light);
        QTest::mouseClick(pc->cmdGetEvents, Qt::LeftButton);
        EXPECT_GT(light.shows, 0);
        // The event log comes from the panel: the panel's picture is on the left.
        EXPECT_FALSE(pc->frmTrans->PanelOnRight());
        pc->frmTrans->SetDirection(QStringLiteral("Computer"), QStringLiteral("Panel"));
        EXPECT_TRUE(pc->frmTrans->PanelOnRight());
        pc->frmTrans->PacketSeen();
        EXPECT_FALSE(pc->frmTrans->shpon->isHidden());
        EXPECT_TRUE(pc->frmTrans->tmrshowpkt->isActive());
        pc->frmTrans->tmrshowpktTimer();
        EXPECT_TRUE(pc->frmTrans->shpon->isHidden());
    });
}

TEST_F(LivePages, AVirtualPanelWithoutAReplyStopsWithItsWarning)
{
    shown([&] {
        sim::SimFault silent;
        silent.Kind = sim::FaultKind::Silence;
        silent.Command = 249;
        panels.Faults.push_back(silent);
        pc->cmbVPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_FALSE(pc->VirtualPanelActive);
        EXPECT_EQ(prompts.last(), "Connection to Panel Lost!");
    });
}

// A Zephra project talks to panels of its type, whose records
// carry one more character before the action text: the sample panels send them so, and the
// window shows the action and the time whole.
TEST_F(LivePages, AVireoPanelsEventsReadWhole)
{
    makeVireo(*panels.Network.Find(1));
    open.network.ConvertProjectKind(true);
    shown([&] {
        fetchEventLog();
        ASSERT_EQ(pc->lsvEvent->topLevelItemCount(), 2);
        const QTreeWidgetItem* fire = pc->lsvEvent->topLevelItem(0);
        EXPECT_EQ(fire->text(0), "FIRE");
        EXPECT_EQ(fire->text(7), "Evacuate");
        EXPECT_EQ(fire->text(8), "Kitchen");
        EXPECT_EQ(fire->text(9), "15/01/2008 12:30");
        // A loop event has no such character.
        const QTreeWidgetItem* fault = pc->lsvEvent->topLevelItem(1);
        EXPECT_EQ(fault->text(0), "FAULT");
        EXPECT_EQ(fault->text(9), "15/01/2008 12:45");
    });
}

// The record's layout is the panel's, whatever type the project is: a project of the second
// configuration type fetching from a panel of the first, and the other way round, show the
// action, the location and the time whole, as the matching pairs do; so do panels whose
// stamp sits one place earlier (code version 3.96 and older).
TEST_F(LivePages, EventsReadWholeWhicheverTypeTheProjectAndThePanelAre)
{
    struct Case {
        const char* name;
        bool zephraProject;
        bool vireoPanel;
        const char* codeVersion;
    };
    const Case cases[] = {
        {"Zephra project, ordinary panel", true, false, "5.21"},
        {"other project, Vireo panel", false, true, "5.21"},
        {"both of the first type", false, false, "5.21"},
        {"a Vireo panel in a Zephra project", true, true, "5.21"},
        {"Zephra project, ordinary panel of code 3.96", true, false, "3.96"},
        {"other project, Vireo panel of code 3.96", false, true, "3.96"},
    };
    sim::SimPanel& panel = *panels.Network.Find(1);
    const sim::SimPanel sample = panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel = sample;
        if (c.vireoPanel)
            makeVireo(panel);
        const bool after396 = std::string(c.codeVersion) != "3.96";
        panel.CodeVersion = sim::BytesOf(c.codeVersion);
        panel.EventLog[0] = sim::BytesOf(testing::EventRecordText(
            {"FIRE", "Alarm", 1, 0, 12, 0, 0, 3, "Evacuate", "Kitchen", "200801151230"}, after396));
        // A panel input's record carries the character too; a loop's does not.
        panel.EventLog[1] = sim::BytesOf(testing::EventRecordText(
            {"INPUT", "Alarm", 1, 6, 2, 0, 0, 4, "Call Point", "Foyer", "200801151240"}, after396));
        panel.EventLog[2] = sim::BytesOf(testing::EventRecordText(
            {"FAULT", "Fault", 1, 5, 0, 0, 1, 0, "", "", "200801151245"}, after396));
        open.network.ConvertProjectKind(c.zephraProject);
        shown([&] {
            fetchEventLog();
            ASSERT_EQ(pc->lsvEvent->topLevelItemCount(), 3);
            const QTreeWidgetItem* fire = pc->lsvEvent->topLevelItem(0);
            EXPECT_EQ(fire->text(0), "FIRE");
            EXPECT_EQ(fire->text(3), "Device");
            EXPECT_EQ(fire->text(4), "12.0");
            // (Up to 3.96 only a panel input's action text starts one place earlier.)
            if (after396) {
                EXPECT_EQ(fire->text(7), "Evacuate");
            }
            EXPECT_EQ(fire->text(8), "Kitchen");
            EXPECT_EQ(fire->text(9), "15/01/2008 12:30");
            const QTreeWidgetItem* input = pc->lsvEvent->topLevelItem(1);
            EXPECT_EQ(input->text(3), "Panel Input");
            EXPECT_EQ(input->text(7), "Call Point");
            EXPECT_EQ(input->text(8), "Foyer");
            EXPECT_EQ(input->text(9), "15/01/2008 12:40");
            const QTreeWidgetItem* fault = pc->lsvEvent->topLevelItem(2);
            EXPECT_EQ(fault->text(0), "FAULT");
            EXPECT_EQ(fault->text(3), "Loop");
            EXPECT_EQ(fault->text(9), "15/01/2008 12:45");
        });
    }
}

TEST_F(LivePages, EventLogFetchAndSave)
{
    const std::string path = files.file("events.csv");
    shown([&] {
        pc->pgcPCConnect->setCurrentWidget(pc->tabEventLog);
        QTest::mouseClick(pc->cmdSave, Qt::LeftButton);
        EXPECT_EQ(prompts.last(), "There are no events uploaded from panel");
        pc->cmbEventPanel->setCurrentIndex(0);
        sim::SimPanel& panel = *panels.Network.Find(1);
        panel.EventLog[1] = sim::BytesOf(testing::EventRecordText(
            {"FAULT", "Fault", 1, 0, 4, 1, 0, 2, "", "Store, \"north\"", "200801151245"}));
        pc->KeepAliveCount = 7;
        QTest::mouseClick(pc->cmdGetEvents, Qt::LeftButton);
        EXPECT_EQ(pc->KeepAliveCount, 0);
        ASSERT_EQ(pc->lsvEvent->topLevelItemCount(), 2);
        const QTreeWidgetItem* first = pc->lsvEvent->topLevelItem(0);
        EXPECT_EQ(first->text(0), "FIRE");
        EXPECT_EQ(first->text(3), "Device");
        EXPECT_EQ(first->text(4), "12.0");
        EXPECT_EQ(first->text(5), "1");
        EXPECT_EQ(first->text(9), "15/01/2008 12:30");
        EXPECT_TRUE(pc->isEnabled());
        EXPECT_TRUE(pc->frmTrans->isHidden());

        prompts.files.push_back(path);
        QTest::mouseClick(pc->cmdSave, Qt::LeftButton);
        EXPECT_EQ(prompts.shown.back().request.Title, "Save Event Log");
        EXPECT_EQ(prompts.shown.back().request.DefaultExt, "csv");
        EXPECT_TRUE(prompts.shown.back().request.ConfirmOverwrite);

        // A panel that has none gives one row.
        panel.EventLog.clear();
        QTest::mouseClick(pc->cmdGetEvents, Qt::LeftButton);
        ASSERT_EQ(pc->lsvEvent->topLevelItemCount(), 1);
        EXPECT_EQ(pc->lsvEvent->topLevelItem(0)->text(0), "No Events");
    });
    const QStringList lines = QString::fromStdString(testing::ReadFileBytes(path)).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Event,Type,Node,Address Type,Address,Loop,Zone,Action Text,Location Text,Time Stamp,");
    EXPECT_EQ(lines[1].count(','), 10);
    EXPECT_TRUE(lines[2].contains("\"Store, \"\"north\"\"\""));
}

TEST_F(LivePages, AnalogueValuesFetchRateAndSave)
{
    const std::string path = files.file("analogue.csv");
    sim::SimPanel& panel = *panels.Network.Find(1);
    panel.LoopStatus[0] = sim::Bytes{1};
    shown([&] {
        pc->pgcPCConnect->setCurrentWidget(pc->tabAnalog);
        pc->cmbAnalog->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdGetValues, Qt::LeftButton);
        ASSERT_EQ(pc->lstvwAnalog->topLevelItemCount(), 2);
        EXPECT_FALSE(pc->lstvwAnalog->isColumnHidden(7));
        pc->lstvwAnalog->setCurrentItem(pc->lstvwAnalog->topLevelItem(1));
        EXPECT_EQ(pc->lblsens->text(), "Heat Sensor Temperature: 25");
        EXPECT_EQ(pc->pgbDev->value(), 45);
        EXPECT_EQ(pc->lblmintag->text(), "Cold");
        EXPECT_EQ(pc->lblDev->text(), "02 - RJM/RJW Heat Sensor");
        pc->lstvwAnalog->setCurrentItem(pc->lstvwAnalog->topLevelItem(0));
        // A photo sensor whose fire point byte is 20 needs replacing.
        EXPECT_EQ(pc->lblsens->text(), "Sensor Health 0%");
        EXPECT_EQ(pc->pgbDev->value(), 0);
        EXPECT_EQ(pc->lblmintag->text(), "Replace");

        // An A loop hides the points but the file keeps them.
        panel.LoopStatus[0] = sim::Bytes{0};
        panel.AnalogueValues[sim::Bytes{0, 0, 0}] = sim::Bytes{165, 9, 40, 11, 22, 0, 1};
        QTest::mouseClick(pc->cmdGetValues, Qt::LeftButton);
        ASSERT_EQ(pc->lstvwAnalog->topLevelItemCount(), 1);
        EXPECT_TRUE(pc->lstvwAnalog->isColumnHidden(7));
        prompts.files.push_back(path);
        QTest::mouseClick(pc->cmdSaveAnalog, Qt::LeftButton);

        // A loop without sensors, and a panel that does not answer.
        panel.AnalogueValues.clear();
        QTest::mouseClick(pc->cmdGetValues, Qt::LeftButton);
        EXPECT_EQ(prompts.last(), "No Sensors Present on Loop");
        panel.LoopStatus.clear();
        QTest::mouseClick(pc->cmdGetValues, Qt::LeftButton);
        EXPECT_EQ(prompts.last(), "Failed to retrieve Analogue Values");
        EXPECT_TRUE(pc->isEnabled());
    });
    EXPECT_EQ(testing::ReadFileBytes(path), "Sensor Type,Node,Loop,Address,Zone,Value,Zero Point,Fire Point, \r\n"
                                            "Photoelectric Monitor Discovery,1,1,9,1,40,11,22\r\n");
}

TEST_F(LivePages, MonitorModeShowsThePortAndSavesRichText)
{
    const std::string path = files.file("Monitor.rtf");
    shown([&] {
        pc->pgcPCConnect->setCurrentWidget(pc->tabMonitor);
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
        EXPECT_TRUE(pc->MonitorMode);
        EXPECT_TRUE(pc->Link.MonitorMode);
        EXPECT_EQ(pc->cmdStartMonitor->text(), "Stop");
        panels.QueueBytes(sim::BytesOf("PANEL TRAFFIC"), clock.nowMs() * 1'000'000);
        clock.advanceMs(50);
        pc->TimerMonitorTimer();
        EXPECT_TRUE(pc->txtcom->toPlainText().endsWith("PANEL TRAFFIC"));
        prompts.files.push_back(path);
        QTest::mouseClick(pc->cmdSavemonitor, Qt::LeftButton);
        EXPECT_EQ(prompts.shown.back().request.FileName, "Monitor.rtf");
        pc->pgcPCConnect->setCurrentWidget(pc->tabTransfer);
        EXPECT_FALSE(pc->MonitorMode);
        EXPECT_FALSE(pc->Link.MonitorMode);
        QTest::mouseClick(pc->cmdClear, Qt::LeftButton);
        EXPECT_TRUE(pc->txtcom->toPlainText().isEmpty());
    });
    const std::string rtf = testing::ReadFileBytes(path);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("PANEL TRAFFIC"), std::string::npos);
    EXPECT_NE(rtf.find("Corvex Monitor Mode"), std::string::npos);
}

TEST_F(LivePages, SyncTimeSetsTheClockOfThePanelOnTheCable)
{
    pc->Now = [] { return QDateTime(QDate(2008, 3, 5), QTime(14, 7)); }; // a Wednesday
    shown([&] {
        // The button is on the Transfer page, shown and enabled once the scan found panels;
        // only the logo's button stays hidden.
        ASSERT_EQ(pc->pgcPCConnect->currentWidget(), pc->tabTransfer);
        ASSERT_TRUE(pc->cmdSyncTime->isVisibleTo(pc.get()));
        ASSERT_TRUE(pc->cmdSyncTime->isEnabled());
        EXPECT_FALSE(pc->cmdSendLogo->isVisibleTo(pc.get()));
        QTest::mouseClick(pc->cmdSyncTime, Qt::LeftButton);
        EXPECT_EQ(panels.Network.Find(1)->Clock, (sim::Bytes{7, 216, 3, 5, 14, 7, 4}));
        EXPECT_EQ(prompts.last(), "Time Synchronized Correctly");
        sim::SimFault refused;
        refused.Kind = sim::FaultKind::Refusal;
        refused.Command = 88;
        panels.Faults.push_back(refused);
        QTest::mouseClick(pc->cmdSyncTime, Qt::LeftButton);
        EXPECT_EQ(prompts.last(), "Node 1 - Unable to Synchronise Time ");
        pc->Commands.ConnectedNode = 0;
        prompts.clear();
        QTest::mouseClick(pc->cmdSyncTime, Qt::LeftButton);
        EXPECT_TRUE(prompts.shown.empty());
        pc->Commands.ConnectedNode = 1;
    });
}

// ---- Dial-up -----------------------------------------------------------------------------

struct DialUp : LivePages {
    sim::SimModem far{panels};
    QTimer robot;
    std::function<void()> act;

    void SetUp() override
    {
        LivePages::SetUp();
        far.AnswerDelayMs = 2000;
        far.GuardMs = 1000;
        TNetNode& nodes = *open.network.Nodes;
        ASSERT_FALSE(nodes.LivePanels().empty());
        ASSERT_TRUE(nodes.UpdateNode(nodes.LivePanels().front(), [](RecordBuffer& b) {
            NodeSetters::SetModemFitted(b, 1);
            NodeSetters::SetModemNumber(b, "0123 456");
        }));
        // The user's hand while the window waits for the line.
        robot.setInterval(1);
        QObject::connect(&robot, &QTimer::timeout, [this] {
            if (act)
                act();
        });
        robot.start();
    }
    void TearDown() override
    {
        robot.stop();
        LivePages::TearDown();
    }
    void dialWhenReady()
    {
        act = [this] {
            if (pc->frmDialer->cmdDial->isEnabled() && !pc->frmDialer->isHidden()) {
                robot.stop();
                QTest::mouseClick(pc->frmDialer->cmdDial, Qt::LeftButton);
            }
        };
    }
    void session(bool freeDialling, const std::function<void()>& body)
    {
        robot.start();
        pc->InitSession(&open.network, 0, true, freeDialling, false);
        ModalScript script;
        script.then([&](QDialog&) {
            // The dial starts once the window is shown, and runs here.
            QApplication::processEvents();
            act = nullptr;
            body();
            if (!pc->isHidden())
                QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        });
        ShowModal(*pc);
    }
    // A session that ends without the user's Close (the dialer cancelled, or no dialer at all):
    // the window is hidden again by the time the modal loop runs.
    void endedSession(bool freeDialling)
    {
        pc->InitSession(&open.network, 0, true, freeDialling, false);
        ModalScript script;
        script.then([&](QDialog&) {
            QApplication::processEvents();
            EXPECT_TRUE(pc->isHidden());
        });
        ShowModal(*pc);
    }
};

TEST_F(DialUp, PanelListSessionConnectsScansKeepsAliveAndTimesOut)
{
    dialWhenReady();
    session(false, [&] {
        EXPECT_EQ(far.Dialled, (std::vector<std::string>{"0123 456"}));
        EXPECT_TRUE(pc->IsDialUp());
        EXPECT_TRUE(pc->frmDialer->isHidden());
        EXPECT_FALSE(pc->imgPhone->isHidden());
        EXPECT_FALSE(pc->Commands.DialUpPending());
        EXPECT_EQ(pc->lsvTransfere->topLevelItemCount(), 5); // the scan ran over the line
        EXPECT_EQ(pc->frmDialer->lstvwModem->topLevelItem(0)->text(0).left(4), "1 - ");

        // Over a modem the LEDs stay black, and the packet light is on for the session.
        EXPECT_TRUE(pc->shp->isHidden());
        pc->cmbVPanel->setCurrentIndex(0);
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_TRUE(pc->VirtualPanelActive);
        EXPECT_FALSE(pc->shp->isHidden());
        pc->tmrDisplayTimer();
        EXPECT_EQ(panels.CountRequests(247), 0);
        EXPECT_EQ(led(1), QColor(Qt::black));
        QTest::mouseClick(pc->cmdVPanel, Qt::LeftButton);
        EXPECT_TRUE(pc->shp->isHidden());

        // A keep-alive lights it while its packet is out.
        bool litDuringKeepAlive = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            litDuringKeepAlive = litDuringKeepAlive || (pc->Link.LinkBusy && !pc->shp->isHidden());
        });
        watch.start();
        pc->TimerHTimer();
        watch.stop();
        EXPECT_TRUE(litDuringKeepAlive);
        EXPECT_TRUE(pc->shp->isHidden());
        EXPECT_EQ(pc->KeepAliveCount, 1);

        // Three failed keep-alives in a row keep the link; a success starts the count again.
        sim::SimFault silent;
        silent.Kind = sim::FaultKind::Silence;
        silent.Command = 86;
        silent.Times = 3;
        panels.Faults = {silent};
        for (int tick = 0; tick < 3; ++tick)
            pc->TimerHTimer();
        EXPECT_EQ(pc->KeepAliveFailures, 3);
        EXPECT_TRUE(pc->IsDialUp());
        pc->TimerHTimer();
        EXPECT_EQ(pc->KeepAliveFailures, 0);
        EXPECT_TRUE(pc->TimerH->isActive());

        // Left alone the line is hung up after more than 120 ticks (choice 0).
        pc->KeepAliveCount = 0;
        for (int tick = 0; tick < 120; ++tick)
            pc->TimerHTimer();
        EXPECT_TRUE(pc->IsDialUp());
        pc->TimerHTimer();
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_EQ(prompts.last(), "Dial-Up Connection to Panel has Timed Out");
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(far.InCall());
        EXPECT_EQ(far.Commands.back(), "ATH0");
        EXPECT_EQ(pc->cmbEventPanel->count(), 0);
    });
}

TEST_F(DialUp, FourFailedKeepAlivesDropTheLink)
{
    dialWhenReady();
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        sim::SimFault silent;
        silent.Kind = sim::FaultKind::Silence;
        silent.Command = 86;
        silent.Times = 0;
        panels.Faults = {silent};
        for (int tick = 0; tick < 3; ++tick)
            pc->TimerHTimer();
        EXPECT_TRUE(pc->IsDialUp());
        pc->TimerHTimer();
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_EQ(prompts.last(), "Connection to Panel Lost!");
        EXPECT_TRUE(pc->imgPhone->isHidden());
        EXPECT_EQ(pc->lsvTransfere->topLevelItemCount(), 0);
    });
    // The next session starts without the failures of this one.
    EXPECT_EQ(pc->KeepAliveFailures, 0);
}

// The user closes a modem session and the modem goes while it hangs up: the user asked to
// close, so no box says the connection was lost.
TEST_F(DialUp, AModemLostWhileTheClosedSessionHangsUpSaysNothing)
{
    dialWhenReady();
    bool pulled = false;
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        prompts.clear();
        // The modem's escape ("+++") starts the hang-up: the adapter goes with its first byte.
        const auto modem = panels.Intercept;
        panels.Intercept = [&, modem](uint8_t byte, int64_t atNs) {
            const bool taken = modem(byte, atNs);
            if (byte == '+' && !pulled) {
                pulled = true;
                port.PullOut("/dev/ttyUSB0: No such device");
            }
            return taken;
        };
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        panels.Intercept = modem;
    });
    QApplication::processEvents();
    EXPECT_TRUE(pulled);
    EXPECT_TRUE(pc->isHidden());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
}

// Closing a session over a modem that answers nothing takes about thirteen seconds of
// hang-up. From its first moment on the progress window says what the hang-up waits for,
// the window's controls and the dialer take nothing, and Cancel ends the waiting at the next
// step: nothing more is sent, the port is closed and the window goes.
TEST_F(DialUp, TheHangUpIsShownAndItsCancelEndsItAtTheNextStep)
{
    const QStringList waits = {"Hanging up: keeping the line silent before the modem's escape",
                               "Hanging up: keeping the line silent after the modem's escape",
                               "Hanging up: waiting for the modem to leave the call",
                               "Hanging up: waiting for the modem to hang up"};
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "waited out");
        QStringList said;
        QString title;
        bool locked = true;
        int64_t start = 0, shownAt = -1, cancelledAt = -1, ended = 0;
        std::size_t commandsAtCancel = 0;
        dialWhenReady();
        session(false, [&] {
            ASSERT_TRUE(pc->IsDialUp());
            far.Responds = false;
            // Each step of the hang-up's waits moves its time-out bar.
            const QMetaObject::Connection watch =
                QObject::connect(pc->frmTrans->progtimeout, &QProgressBar::valueChanged, [&] {
                    TfrmTrans& trans = *pc->frmTrans;
                    if (!pc->HangingUp() || trans.isHidden())
                        return;
                    if (shownAt < 0)
                        shownAt = clock.nowMs();
                    title = trans.windowTitle();
                    if (said.isEmpty() || said.back() != trans.lblTransfer->text())
                        said.push_back(trans.lblTransfer->text());
                    locked = locked && !pc->cmdClose->isEnabled() && !pc->pgcPCConnect->isEnabled() &&
                             !pc->frmDialer->isEnabled();
                    if (cancel && cancelledAt < 0 && said.back() == waits[2]) {
                        cancelledAt = clock.nowMs();
                        commandsAtCancel = far.Commands.size();
                        QTest::mouseClick(trans.BitBtn1, Qt::LeftButton);
                    }
                });
            start = clock.nowMs();
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
            ended = clock.nowMs();
            QObject::disconnect(watch);
        });
        far.Responds = true;
        EXPECT_TRUE(pc->isHidden());
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(pc->frmTrans->isHidden());
        EXPECT_TRUE(pc->frmDialer->isEnabled());
        EXPECT_FALSE(pc->HangingUp());
        EXPECT_EQ(title, "Hanging Up");
        EXPECT_TRUE(locked);
        EXPECT_LT(shownAt - start, 2 * PanelLink::WaitStepMs) << "shown from the hang-up's first moment";
        if (!cancel) {
            EXPECT_EQ(said, waits);
            EXPECT_GT(ended - start, 12000);
        } else {
            EXPECT_EQ(said, waits.mid(0, 3));
            ASSERT_GE(cancelledAt, 0);
            EXPECT_LE(ended - cancelledAt, 2 * 20);
            EXPECT_EQ(far.Commands.size(), commandsAtCancel); // no ATH0 after the Cancel
        }
    }
}

// Counts the paint events a window receives.
class PaintCount final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The hang-up of a connected line starts by keeping the line silent for a second: the
// "Hanging Up" window is on the screen, drawn, with what it waits for, before that wait
// moves its time-out bar the first time, not a second later over a connection window greyed
// and without a word.
TEST_F(DialUp, TheHangUpWindowIsDrawnWithItsWaitBeforeTheFirstWait)
{
    dialWhenReady();
    bool visible = false;
    QString said, title;
    int paintsBefore = -1;
    int64_t start = 0, firstStepAt = -1;
    PaintCount paints;
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        pc->frmTrans->installEventFilter(&paints);
        const QMetaObject::Connection watch =
            QObject::connect(pc->frmTrans->progtimeout, &QProgressBar::valueChanged, [&] {
                if (firstStepAt >= 0 || !pc->HangingUp())
                    return;
                firstStepAt = clock.nowMs();
                visible = pc->frmTrans->isVisible();
                said = pc->frmTrans->lblTransfer->text();
                title = pc->frmTrans->windowTitle();
                paintsBefore = paints.count;
            });
        start = clock.nowMs();
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        QObject::disconnect(watch);
        pc->frmTrans->removeEventFilter(&paints);
    });
    ASSERT_GE(firstStepAt, 0);
    EXPECT_LT(firstStepAt - start, 2 * PanelLink::WaitStepMs);
    EXPECT_TRUE(visible);
    EXPECT_EQ(title, "Hanging Up");
    EXPECT_EQ(said, "Hanging up: keeping the line silent before the modem's escape");
    EXPECT_GT(paintsBefore, 0) << "shown but not yet drawn";
    EXPECT_TRUE(pc->isHidden());
}

// Connect over the cable right after a dial-up session in the same window: nothing of the
// modem session holds the port or the link, and the scan asks address 1 at once.
TEST_F(DialUp, ConnectRightAfterADialUpSessionScansAtOnce)
{
    dialWhenReady();
    session(false, [&] { ASSERT_TRUE(pc->IsDialUp()); });
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(far.InCall());
    // The cable: the panels answer directly, with no modem in front of them.
    panels.Intercept = nullptr;
    const std::size_t start = panels.Requests.size();
    const int64_t startMs = clock.nowMs();
    int rows = -1;
    pc->InitSession(&open.network, 0, false, false, false);
    ModalScript script;
    script.then([&](QDialog&) {
        rows = pc->lsvTransfere->topLevelItemCount();
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_TRUE(pc->imgPhone->isHidden());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    ASSERT_LT(start, panels.Requests.size());
    EXPECT_EQ(panels.Requests[start].Command, PanelCommand::NodeType);
    EXPECT_EQ(panels.Requests[start].Address, 1);
    EXPECT_LT(panels.Requests[start].AtNs / 1'000'000 - startMs, 2 * PanelLink::WaitStepMs);
    EXPECT_EQ(rows, 5); // the project's panels 1 to 4 and the repeater at 5
    EXPECT_FALSE(port.isOpen());
}

TEST_F(DialUp, APanelThatEndsTheLinkAndTheLongestIdleLimit)
{
    open.network.DialTimeoutIndex = 3;
    dialWhenReady();
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        EXPECT_EQ(pc->Modem()->DialTimeoutSec, 300);
        for (int tick = 0; tick < 300; ++tick)
            pc->TimerHTimer();
        EXPECT_TRUE(pc->IsDialUp());
        pc->TimerHTimer();
        EXPECT_FALSE(pc->IsDialUp());
    });
    dialWhenReady();
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        panels.Network.Find(1)->EndsLink = true;
        pc->TimerHTimer();
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_EQ(prompts.messages(MessageKind::Warning).back(), "The Connection has been terminated by the panel");
        EXPECT_FALSE(port.isOpen());
    });
}

TEST_F(DialUp, FailedDialsLeaveTheDialerReadyAgain)
{
    struct Case {
        sim::DialOutcome outcome;
        QString status;
        bool numberEnabled;
    };
    const std::vector<Case> cases = {
        {sim::DialOutcome::Busy, "Modem Busy", false},
        {sim::DialOutcome::NoCarrier, "No Carrier", true},
        {sim::DialOutcome::NoDialTone, "No Dial Tone", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        far.Outcome = c.outcome;
        bool dialled = false;
        QString status;
        bool dialEnabled = false, numberEnabled = false;
        act = [&] {
            TfrmDialer& dialer = *pc->frmDialer;
            if (dialer.isHidden())
                return;
            if (!dialled && dialer.cmdDial->isEnabled()) {
                EXPECT_TRUE(dialer.lstvwModem->isHidden()); // free dialling: the number edit only
                QTest::keyClicks(dialer.txtNewnum, "555");
                QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
                dialled = true;
            } else if (dialled && dialer.cmdDial->isEnabled()) {
                status = dialer.lblstatus->text();
                dialEnabled = true;
                numberEnabled = dialer.txtNewnum->isEnabled();
                QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
            }
        };
        endedSession(true);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(dialEnabled);
        EXPECT_EQ(numberEnabled, c.numberEnabled);
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(pc->IsDialUp());
    }
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"555", "555", "555"}));
}

// Monitor mode owns the port's bytes, so no reply could be decoded: the keep-alive ticks send
// nothing and count no failures, and the line stays up.
TEST_F(DialUp, MonitorModeSendsNoKeepAlives)
{
    dialWhenReady();
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        pc->pgcPCConnect->setCurrentWidget(pc->tabMonitor);
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
        ASSERT_TRUE(pc->MonitorMode);
        panels.Requests.clear();
        for (int tick = 0; tick < 6; ++tick)
            pc->TimerHTimer();
        EXPECT_EQ(panels.CountRequests(86), 0);
        EXPECT_EQ(pc->KeepAliveFailures, 0);
        EXPECT_TRUE(pc->IsDialUp());
        EXPECT_TRUE(pc->TimerH->isActive());
        EXPECT_TRUE(prompts.shown.empty());
        // Stopped, the keep-alives go again.
        QTest::mouseClick(pc->cmdStartMonitor, Qt::LeftButton);
        pc->TimerHTimer();
        EXPECT_EQ(panels.CountRequests(86), 1);
        EXPECT_EQ(pc->KeepAliveFailures, 0);
    });
}

// "Sync. Time" clicked while a keep-alive waits for its reply does nothing: nested, it would
// share the wait and could take the keep-alive's reply for its own.
TEST_F(DialUp, SyncTimeStartsNothingInsideAKeepAlive)
{
    pc->Now = [] { return QDateTime(QDate(2008, 3, 5), QTime(14, 7)); };
    dialWhenReady();
    session(false, [&] {
        ASSERT_TRUE(pc->IsDialUp());
        ASSERT_GT(pc->Commands.ConnectedNode, 0);
        panels.Requests.clear();
        panels.ReplyDelayNs = 200'000'000;
        QTimer hand;
        hand.setInterval(0);
        bool clicked = false;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (pc->Link.LinkBusy && !clicked) {
                clicked = true;
                hand.stop();
                pc->cmdSyncTimeClick();
            }
        });
        hand.start();
        pc->TimerHTimer();
        hand.stop();
        panels.ReplyDelayNs = 0;
        EXPECT_TRUE(clicked);
        EXPECT_EQ(panels.CountRequests(86), 1);
        EXPECT_EQ(panels.CountRequests(88), 0);
        EXPECT_EQ(pc->KeepAliveFailures, 0);
        EXPECT_TRUE(prompts.shown.empty());
        // With the link free it sets the clock.
        pc->cmdSyncTimeClick();
        EXPECT_EQ(panels.CountRequests(88), 1);
        EXPECT_EQ(prompts.last(), "Time Synchronized Correctly");
    });
}

// A modem that answers its initialisation with ERROR cannot dial: the dialer shows the error
// and Dial stays off; Cancel still ends the session.
TEST_F(DialUp, AModemThatRefusesItsInitialisationNeverEnablesDial)
{
    far.RefusedCommand = "E0";
    bool dialEverEnabled = false;
    QString status;
    act = [&] {
        TfrmDialer& dialer = *pc->frmDialer;
        if (dialer.isHidden())
            return;
        dialEverEnabled = dialEverEnabled || dialer.cmdDial->isEnabled();
        if (dialer.lblstatus->text() == "Error with modem" && status.isEmpty()) {
            status = dialer.lblstatus->text();
            QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
        }
    };
    endedSession(true);
    EXPECT_EQ(status, "Error with modem");
    EXPECT_FALSE(dialEverEnabled);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(far.Dialled.empty());
    EXPECT_FALSE(pc->IsDialUp());
    EXPECT_FALSE(port.isOpen());
}

// Escape in the dialer ends the dial-up at once, whatever the modem is doing: waiting for
// the number, answering nothing at all, or dialling. One Escape: the modem is told to hang
// up (nothing more is waited for from a modem in no call), the port is closed and both
// windows are gone; nothing is asked.
TEST_F(DialUp, EscapeInTheDialerEndsTheDialUpAtOnce)
{
    enum class Modem { Ready, Silent, Dialling };
    for (const Modem modem : {Modem::Ready, Modem::Silent, Modem::Dialling}) {
        SCOPED_TRACE(static_cast<int>(modem));
        far.Responds = modem != Modem::Silent;
        // The far end never answers the dial: the Escape comes while it is still dialling.
        far.Outcome = modem == Modem::Dialling ? sim::DialOutcome::Silence : sim::DialOutcome::Connect;
        far.Commands.clear();
        int32_t escapes = 0;
        int64_t escapedAt = -1;
        bool dialled = false;
        const int64_t start = clock.nowMs();
        act = [&] {
            TfrmDialer& dialer = *pc->frmDialer;
            if (dialer.isHidden() || !dialer.isEnabled())
                return;
            if (modem == Modem::Dialling && !dialled) {
                if (!dialer.cmdDial->isEnabled())
                    return;
                QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
                dialled = true;
                return;
            }
            if (modem == Modem::Ready && !dialer.cmdDial->isEnabled())
                return;
            // A dial counts its seconds ("1 S") until it is answered or times out.
            if (modem == Modem::Dialling && !dialer.lblstatus->text().endsWith(QStringLiteral(" S")))
                return;
            if (modem == Modem::Silent && clock.nowMs() - start < 500)
                return;
            ++escapes;
            escapedAt = clock.nowMs();
            QTest::keyClick(dialer.focusWidget() ? dialer.focusWidget() : &dialer, Qt::Key_Escape);
        };
        endedSession(false);
        const int64_t ended = clock.nowMs();
        act = nullptr;
        EXPECT_EQ(escapes, 1);
        ASSERT_GE(escapedAt, 0);
        EXPECT_LE(ended - escapedAt, 2 * 20) << "ended within one step of the Escape";
        EXPECT_TRUE(pc->isHidden());
        EXPECT_TRUE(pc->frmDialer->isHidden());
        EXPECT_TRUE(pc->frmTrans->isHidden());
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(far.InCall());
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_TRUE(prompts.shown.empty());
        if (modem != Modem::Silent) {
            ASSERT_FALSE(far.Commands.empty());
            EXPECT_EQ(far.Commands.back(), "ATH0");
        }
    }
    far.Responds = true;
    far.Outcome = sim::DialOutcome::Connect;
}

// The dialer opens over the connection window once that window is active, and is activated
// once: shown while the window's own activation was still to come, it took the activation,
// lost it to the window and took it back, and a reader announced it twice. An Escape in the
// window meanwhile ends the dial-up at once, the dialer never shown.
struct DialerOverAnInactiveWindow : DialUp {
    struct DialerEvents : QObject {
        TfrmPC* pc = nullptr;
        int activations = 0;
        int shows = 0;
        bool shownOverAnInactiveWindow = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            activations += event->type() == QEvent::WindowActivate ? 1 : 0;
            if (event->type() == QEvent::Show) {
                ++shows;
                shownOverAnInactiveWindow = shownOverAnInactiveWindow || !pc->isActiveWindow();
            }
            return false;
        }
    } dialer;
    int activationsAtTheEscape = -1;
    int64_t escapedAt = -1;
    bool inactiveAtTheEscape = false;

    // The session as the window manager runs it: the connection window's activation comes
    // after the window is shown, when the dial has begun; or the user presses Escape in the
    // window before that.
    void dial(bool escapeWhileWaiting)
    {
        dialer.pc = pc.get();
        pc->frmDialer->installEventFilter(&dialer);
        act = [this] {
            TfrmDialer& shown = *pc->frmDialer;
            if (shown.isHidden() || !shown.isActiveWindow() || activationsAtTheEscape >= 0)
                return;
            activationsAtTheEscape = dialer.activations;
            QTest::keyClick(shown.focusWidget() ? shown.focusWidget() : &shown, Qt::Key_Escape);
        };
        pc->InitSession(&open.network, 0, true, false, false);
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!pc->Dialling)
                return;
            user.stop();
            inactiveAtTheEscape = !pc->isActiveWindow();
            escapedAt = clock.nowMs();
            QTest::keyClick(pc.get(), Qt::Key_Escape);
        });
        if (escapeWhileWaiting)
            user.start();
        ModalScript script;
        script.then([&](QDialog&) {
            QApplication::processEvents();
            EXPECT_TRUE(pc->isHidden());
        });
        ShowModal(*pc);
        act = nullptr;
        pc->frmDialer->removeEventFilter(&dialer);
        EXPECT_FALSE(dialer.shownOverAnInactiveWindow) << "the dialer opened before the window was active";
        EXPECT_TRUE(pc->frmDialer->isHidden());
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(pc->IsDialUp());
        EXPECT_TRUE(prompts.shown.empty());
    }
};

TEST_F(DialerOverAnInactiveWindow, OpensOnceTheWindowIsActiveAndIsActivatedOnce)
{
    dial(false);
    EXPECT_EQ(dialer.shows, 1);
    EXPECT_EQ(activationsAtTheEscape, 1);
}

TEST_F(DialerOverAnInactiveWindow, AnEscapeInTheWaitingWindowEndsTheDialUpAtOnce)
{
    dial(true);
    EXPECT_EQ(dialer.shows, 0);
    ASSERT_GE(escapedAt, 0);
    EXPECT_TRUE(inactiveAtTheEscape);
    EXPECT_LE(clock.nowMs() - escapedAt, 2 * 20) << "ended within one step of the Escape";
}

TEST_F(DialUp, NoPanelWithAModemRefusesWithoutTheDialer)
{
    TNetNode& nodes = *open.network.Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    ASSERT_TRUE(nodes.UpdateNode(nodes.LivePanels().front(),
                                 [](RecordBuffer& b) { NodeSetters::SetModemFitted(b, 0); }));
    bool dialerShown = false;
    act = [&] { dialerShown = dialerShown || !pc->frmDialer->isHidden(); };
    endedSession(false);
    EXPECT_FALSE(dialerShown);
    EXPECT_EQ(prompts.last(), "There are No Modems attached to any panels on the Network");
    EXPECT_TRUE(far.Commands.empty());
}

} // namespace
} // namespace corvex
