// The main window's panel connection: ZU Dirivez with its change report, the detection of
// the panel on the cable and the code upgrade, against the simulated panels.

#include <gtest/gtest.h>

#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/PanelCommands.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "editors/QrQConf.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/DetectionSteps.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/RadioGroup.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Reading panel 5 adds it to the project, as the read-back does.
struct AddingTransfers : NodeTransfers {
    TNetwork* network = nullptr;
    std::vector<std::string> calls;
    void DownloadNode(int32_t address) override { calls.push_back("D" + std::to_string(address)); }
    void UploadNode(int32_t address) override
    {
        calls.push_back("U" + std::to_string(address));
        std::vector<int32_t> loops;
        AddPanel(*network, "Far", "H", 1, static_cast<int16_t>(address), &loops);
    }
};

class MainConnectTest : public ::testing::Test {
protected:
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        transfers.network = &window.GetNetwork();
        bench.prompts.clear();
        return window;
    }
    void tagAndSync(TfrmPC& pc, int row)
    {
        QTreeWidget* list = pc.lsvTransfere;
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->header()->sectionPosition(3) + 4,
                                                                       rect.center().y()));
        QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
        QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    AddingTransfers transfers;
    std::string project;
};

TEST_F(MainConnectTest, ASessionReportsTheItemsNewToTheProject)
{
    TfrmMain& window = open();
    window.Connection().frmPC->SetTransfers(&transfers);
    QStringList lines;
    QString header;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
        tagAndSync(pc, 4); // panel 5, not in the project: read it
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        header = list.lblMsg->text();
        lines = list.Lines();
        list.accept();
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"U5"}));
    EXPECT_EQ(header, "New items in the Configuration :");
    EXPECT_EQ(lines, (QStringList{"Node 5 - Far : Added", "Loop 1 (Node 5) : Added"}));
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(window.Connection().ChangeTreeHasItem("H", "B1", 1, 0));
    EXPECT_FALSE(window.Connection().ChangeTreeHasItem("H", "B5", 5, 0));
    // The navigator was rebuilt with the panel read.
    EXPECT_NE(window.TreeItemOfKey("B" + std::to_string(window.GetNetwork().Nodes->NumberOfAddress(5))), nullptr);
    EXPECT_EQ(script.unscripted, 0);
}

// A session that changes nothing leaves a saved project saved: the scan alone, and a send to a
// panel, which reads nothing into the project. A read-back marks it (above).
TEST_F(MainConnectTest, ASessionThatChangesNothingLeavesTheProjectSaved)
{
    TfrmMain& window = open();
    window.Connection().frmPC->SetTransfers(&transfers);
    ASSERT_FALSE(window.Project().IsModified());
    ASSERT_EQ(window.StatusText(2), QStringLiteral("Saved"));
    struct Session {
        const char* name;
        std::function<void(TfrmPC&)> act;
    };
    const Session sessions[] = {
        {"the scan alone", [](TfrmPC&) {}},
        {"a send to panel 1", [this](TfrmPC& pc) { tagAndSync(pc, 0); }},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
            session.act(pc);
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        window.actPCConnect->trigger();
        EXPECT_FALSE(window.Project().IsModified());
        EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved"));
        EXPECT_FALSE(window.actSave->isEnabled());
    }
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"D1"}));
}

TEST_F(MainConnectTest, NoReportWhenViewChangesIsUnticked)
{
    TfrmMain& window = open();
    window.Connection().frmPC->SetTransfers(&transfers);
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        pc.chkviewc->setChecked(false);
        tagAndSync(pc, 4);
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"U5"}));
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
    window.Connection().frmPC->chkviewc->setChecked(true);
}

TEST_F(MainConnectTest, CommandLineSOpensTheSession)
{
    project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    ModalScript script;
    bool scanned = false;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        scanned = pc.lsvTransfere->topLevelItemCount() == 5;
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    CommandLine line;
    line.ProjectFile = project;
    line.Action = "S";
    window.StartUp(line, false);
    EXPECT_TRUE(scanned);
    EXPECT_EQ(script.titles, (std::vector<QString>{"Communications"}));
}

// Synchronize chosen from the launcher's menu with no file: the user is told, the start dialog
// asks for the project, and the session opens on the project opened there; a project made new
// there opens no session.
TEST_F(MainConnectTest, CommandLineSWithoutAFileConnectsTheProjectOpenedAtTheStart)
{
    project = bench.makeProject("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    for (const StartChoice::Action kind : {StartChoice::Action::Open, StartChoice::Action::New}) {
        SCOPED_TRACE(kind == StartChoice::Action::Open ? "open" : "new");
        if (window.Project().IsOpen())
            window.CloseProject();
        bench.prompts.shown.clear();
        window.SetStartDialog([&](const StartDialogLists&) -> std::optional<StartChoice> {
            StartChoice choice;
            choice.Kind = kind;
            choice.File = kind == StartChoice::Action::Open ? project : bench.projectPath("Fresh.qsn");
            return choice;
        });
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) { QTest::mouseClick(pc.cmdClose, Qt::LeftButton); });
        window.StartUp(ReadStartArguments({"S"}).Line, false);
        ASSERT_FALSE(bench.prompts.shown.empty());
        EXPECT_TRUE(bench.prompts.shown[0].text.startsWith(QLatin1String("No project file was given for Synchronize.")));
        EXPECT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(script.titles, kind == StartChoice::Action::Open ? std::vector<QString>{"Communications"}
                                                                   : std::vector<QString>{});
    }
}

TEST_F(MainConnectTest, DetectionFollowsThePanelOnTheCable)
{
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    window.Connection().SetDetectionActive([] { return true; });
    window.tmrPollTimer(); // no project: nothing happens
    EXPECT_TRUE(panels.Requests.empty());

    open();
    window.tmrPollTimer();
    // The tick only sends: the result comes from the event loop.
    EXPECT_TRUE(window.Connection().DetectionWaiting());
    EXPECT_TRUE(window.StatusText(4).isEmpty()); // nothing shown before a result
    EXPECT_FALSE(window.Connection().tmrPoll->isActive());
    FinishDetection(window.Connection(), clock);
    EXPECT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    EXPECT_EQ(window.Connection().Detection().Picture, ConnectPictureFound);
    QWidget* first = window.Connection().Balloon();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    EXPECT_TRUE(window.Connection().tmrBalloon->isActive());
    EXPECT_FALSE(port.isOpen());

    window.tmrPollTimer(); // still there: no new balloon
    FinishDetection(window.Connection(), clock);
    EXPECT_EQ(window.Connection().Balloon(), first);

    panels.Network.Panels.clear();
    window.tmrPollTimer();
    const int64_t start = clock.nowMs();
    FinishDetection(window.Connection(), clock);
    EXPECT_GE(clock.nowMs() - start, ReplyTimeoutMs);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(window.StatusText(4), "Not Connected");
    EXPECT_NE(window.Connection().Balloon(), nullptr);
    EXPECT_NE(window.Connection().Balloon(), first);
    window.tmrBalloonTimer();
    EXPECT_EQ(window.Connection().Balloon(), nullptr);

    // The panel back, then its USB adapter pulled out: a port that cannot be opened has no
    // panel behind it. The status bar stops naming the panel and says why; no balloon tells of
    // a lost panel, and the poll goes on.
    panels.Network = SampleSimNetwork();
    window.tmrPollTimer();
    FinishDetection(window.Connection(), clock);
    ASSERT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    window.tmrBalloonTimer();
    port.Unplugged = true;
    window.Connection().tmrPoll->stop();
    window.tmrPollTimer();
    EXPECT_FALSE(window.Connection().DetectionWaiting());
    EXPECT_EQ(window.StatusText(4), "Not Connected: the port could not be opened");
    EXPECT_EQ(window.Connection().Detection().Address, 0);
    EXPECT_EQ(window.Connection().Balloon(), nullptr);
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    // Plugged in again with no panel behind it: nothing was connected, so nothing was lost.
    port.Unplugged = false;
    panels.Network.Panels.clear();
    window.tmrPollTimer();
    FinishDetection(window.Connection(), clock);
    EXPECT_EQ(window.StatusText(4), "Not Connected");
    EXPECT_EQ(window.Connection().Balloon(), nullptr);
    panels.Network = SampleSimNetwork();

    // Inactive: nothing is asked.
    port.Unplugged = false;
    panels.Requests.clear();
    window.Connection().SetDetectionActive([] { return false; });
    window.tmrPollTimer();
    EXPECT_TRUE(panels.Requests.empty());
    EXPECT_FALSE(window.Connection().DetectionWaiting());
}

// Working offline with the port set to a device that is not there: every tick the port fails
// to open, and the status bar gives the port's own reason, the same text each time; no balloon
// of a lost panel, ever, and no message box.
TEST_F(MainConnectTest, APortThatCannotBeOpenedIsSaidInTheStatusBarWithoutABalloon)
{
    struct MissingDevicePort final : SerialPort {
        bool open() override { return false; }
        void close() override {}
        bool isOpen() const override { return false; }
        bool setBaudRate(int32_t) override { return true; }
        int32_t baudRate() const override { return DefaultBaudRate; }
        int64_t bytesWaiting() override { return 0; }
        int64_t outputRoom() override { return 0; }
        int64_t read(uint8_t*, int64_t) override { return 0; }
        bool write(const uint8_t*, int64_t) override { return false; }
        void flushInput() override {}
        void flushOutput() override {}
        bool waitForData(int64_t) override { return false; }
        std::string openFailure() const override { return "/dev/ttyS0: no such device"; }
    } missing;
    TfrmMain& window = open();
    window.Connection().frmPC->SetPort(&missing);
    window.Connection().SetDetectionActive([] { return true; });
    for (int tick = 0; tick < 3; ++tick) {
        window.tmrPollTimer();
        EXPECT_FALSE(window.Connection().DetectionWaiting());
        EXPECT_EQ(window.StatusText(4), "Not Connected: /dev/ttyS0: no such device");
        EXPECT_EQ(window.Connection().Balloon(), nullptr);
        EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    }
    EXPECT_TRUE(bench.prompts.texts().empty());
    window.Connection().frmPC->SetPort(&port);
}

// The panel found on the cable, then its adapter pulled out and P.C. Connect pressed: the
// session's port will not open. The status bar says so as the failure's message shows, not
// five seconds later at the poll's next tick.
TEST_F(MainConnectTest, ASessionsPortThatWillNotOpenIsSaidInTheStatusBarAtOnce)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    window.tmrPollTimer();
    FinishDetection(window.Connection(), clock);
    ASSERT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    window.tmrBalloonTimer();

    port.Unplugged = true;
    QString shownWithTheMessage;
    bench.prompts.onShow = [&](const ScriptedPrompts::Shown&) { shownWithTheMessage = window.StatusText(4); };
    const int64_t start = clock.nowMs();
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        if (!pc.isHidden())
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    window.actPCConnect->trigger();
    bench.prompts.onShow = nullptr;
    ASSERT_FALSE(bench.prompts.texts().empty());
    EXPECT_TRUE(bench.prompts.texts().front().startsWith("Failed to open")) << bench.prompts.texts().front().toStdString();
    EXPECT_EQ(shownWithTheMessage, "Not Connected: the port could not be opened");
    EXPECT_EQ(window.StatusText(4), "Not Connected: the port could not be opened");
    EXPECT_EQ(window.Connection().Detection().Address, 0);
    EXPECT_LT(clock.nowMs() - start, 5000); // no poll tick came between
    EXPECT_EQ(window.Connection().Balloon(), nullptr);
    port.Unplugged = false;
}

// While the connection window is open the status bar follows the session's link, not the
// poll's last word: the panel the session finds on the cable is named as the scan finds it,
// though the poll last said the port would not open; the port's report of the line gone is
// said at that moment, before the message about it, not when the window has closed.
TEST_F(MainConnectTest, TheStatusBarFollowsTheSessionsLinkWhileTheConnectionWindowIsOpen)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    port.Unplugged = true;
    window.tmrPollTimer();
    ASSERT_EQ(window.StatusText(4), "Not Connected: the port could not be opened");
    port.Unplugged = false;

    QString whenTheScanFoundIt, afterTheScan, atThePull, withTheMessage;
    int32_t panelsListedAtFind = -1;
    bench.prompts.onShow = [&](const ScriptedPrompts::Shown&) { withTheMessage = window.StatusText(4); };
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        afterTheScan = window.StatusText(4);
        port.PullOut("/dev/ttyUSB0: No such device");
        atThePull = window.StatusText(4);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pc.isHidden(); }, 2000));
    });
    // Looked at as each byte goes out on the line: the moment the scan finds the panel on the
    // cable, it is named, while the scan still runs (its list not yet filled).
    TfrmPC& pc = *window.Connection().frmPC;
    panels.Intercept = [&](uint8_t, int64_t) {
        if (whenTheScanFoundIt.isEmpty() && window.StatusText(4).startsWith("Connected")) {
            whenTheScanFoundIt = window.StatusText(4);
            panelsListedAtFind = pc.lsvTransfere->topLevelItemCount();
        }
        return false;
    };
    window.actPCConnect->trigger();
    panels.Intercept = nullptr;
    bench.prompts.onShow = nullptr;
    EXPECT_EQ(whenTheScanFoundIt, "Connected Node : 1");
    EXPECT_EQ(panelsListedAtFind, 0) << "said as the scan found it, before the list was filled";
    EXPECT_EQ(afterTheScan, "Connected Node : 1");
    EXPECT_EQ(atThePull, "Not Connected: the line was lost (/dev/ttyUSB0: No such device)");
    EXPECT_EQ(withTheMessage, atThePull);
    EXPECT_EQ(window.Connection().Detection().Address, 0);
    EXPECT_EQ(window.Connection().Balloon(), nullptr) << "no balloon over the session's window";
}

// Flash Upgrade opened from the Tools menu again and again comes back after every way out of
// it: File > Close, Escape, Start with no file chosen, a COM port that would not open. Each COM
// button names the device Options set for it, in its tooltip and to a screen reader.
TEST_F(MainConnectTest, FlashUpgradeComesBackAfterEveryWayOutAndNamesItsDevices)
{
    // Devices that are not there: no port opens.
    std::vector<QString> devices;
    for (int com = 1; com <= 8; ++com) {
        devices.push_back(QString::fromStdString(bench.dir.file("absent-tty" + std::to_string(com))));
        bench.setSetting(QStringLiteral("Settings/ComDevice%1").arg(com), devices.back());
    }
    TfrmMain& window = open();
    struct Way {
        const char* name;
        std::function<void(TfrmFlash&)> leave;
    };
    const Way ways[] = {
        {"File > Close", [](TfrmFlash& flash) { flash.Exit1->trigger(); }},
        {"Escape", [](TfrmFlash& flash) { QTest::keyClick(&flash, Qt::Key_Escape); }},
        {"Start with no file, then Escape",
         [](TfrmFlash& flash) {
             QTest::mouseClick(flash.cmdFlash, Qt::LeftButton);
             QTest::keyClick(&flash, Qt::Key_Escape);
         }},
        {"another COM port that will not open, then File > Close",
         [](TfrmFlash& flash) {
             QTest::mouseClick(flash.radComm->button(2), Qt::LeftButton);
             EXPECT_EQ(flash.radComm->itemIndex(), 2);
             EXPECT_EQ(flash.lblopen->text(), "CLOSED");
             flash.Exit1->trigger();
         }},
        {"once more, File > Close", [](TfrmFlash& flash) { flash.Exit1->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool shown = false;
        bool left = false;
        ModalScript script;
        script.then<TfrmFlash>([&](TfrmFlash& flash) {
            shown = flash.isVisible();
            EXPECT_TRUE(flash.cmdopen->isEnabled());
            EXPECT_TRUE(flash.radComm->isEnabled());
            for (int i = 0; i < 8; ++i) {
                QRadioButton* button = flash.radComm->button(i);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->toolTip(), devices[static_cast<std::size_t>(i)]);
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
                ASSERT_NE(spoken, nullptr);
                EXPECT_EQ(spoken->text(QAccessible::Name),
                          QStringLiteral("COM%1 ").arg(i + 1) + devices[static_cast<std::size_t>(i)]);
            }
            way.leave(flash);
            left = flash.isHidden();
        });
        window.mnuFlash->trigger();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(left);
        EXPECT_EQ(script.titles, std::vector<QString>{QStringLiteral("Flash Upgrade")});
        EXPECT_EQ(script.unscripted, 0);
    }
}

// A poll tick while the connection window is open (a slow session outlasts the poll's interval)
// neither asks the panel nor closes the port the session is using.
TEST_F(MainConnectTest, ThePollLeavesAnOpenConnectionWindowAlone)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    bool portKept = false;
    size_t asked = 0;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_TRUE(port.isOpen());
        panels.Requests.clear();
        window.tmrPollTimer();
        asked = panels.Requests.size();
        portKept = port.isOpen();
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(asked, 0u);
    EXPECT_TRUE(portKept);
    EXPECT_EQ(script.unscripted, 0);
}

// A key that reaches the queue as the poll starts waiting is handled at the window's next
// pass over its events, while the panel has not answered yet, and once.
TEST_F(MainConnectTest, AKeyPressedWhileThePollWaitsIsHandledAtOnceAndOnce)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    TfrmQConf quick;
    quick.ClearGrids();
    quick.SetPanel("Main Panel", 1, ProjectKind{});
    quick.AddLoopDevice(0, 2, 0, 2, "Heat", "Sensor", "Room", 101);
    quick.show();
    quick.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));
    quick.Grid(0)->setCurrentCell(0, TfrmQConf::TextColumn);
    ASSERT_TRUE(quick.CellEditorOpen(0, 0, TfrmQConf::TextColumn));
    auto* editor = qobject_cast<QLineEdit*>(quick.focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->end(false);

    QueueKeyClick(quick.windowHandle(), Qt::Key_X, QStringLiteral("x"));
    window.tmrPollTimer();
    ASSERT_TRUE(window.Connection().DetectionWaiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("Roomx"));
    EXPECT_EQ(quick.Rows()[0][0].LocationText, "Roomx");
    EXPECT_TRUE(window.Connection().DetectionWaiting());

    FinishDetection(window.Connection(), clock);
    EXPECT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("Roomx"));
}

// With a port that never answers, the user goes on working in the main window while the
// poll waits its eight seconds; the wait then ends in "Not Connected" and the port is free.
TEST_F(MainConnectTest, AClickAndAKeyOnTheMainWindowAreHandledWhileThePollWaits)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    panels.Network.Panels.clear(); // the port opens; nothing answers
    ExpandEveryItem(*window.TreeView);
    QTreeWidgetItem* panelItem = window.TreeItemOfKey("B" + std::to_string(window.GetNetwork().Nodes->NumberOfAddress(1)));
    ASSERT_NE(panelItem, nullptr);
    window.TreeView->setCurrentItem(window.TreeView->topLevelItem(0));
    const std::string before = window.SelectedKey();

    window.tmrPollTimer();
    ASSERT_TRUE(window.Connection().DetectionWaiting());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(panels.CountRequests(PanelCommand::WhoIsConnected), 1);

    // A click on the panel's tree item: the navigator's handler runs now.
    window.TreeView->scrollToItem(panelItem);
    QTest::mouseClick(window.TreeView->viewport(), Qt::LeftButton, {},
                      window.TreeView->visualItemRect(panelItem).center());
    EXPECT_EQ(window.TreeView->currentItem(), panelItem);
    EXPECT_NE(window.SelectedKey(), before);
    const std::string clicked = window.SelectedKey();

    // A click and a key as the windowing system delivers them, queued and handled at the
    // window's next pass over its events.
    QTreeWidgetItem* root = window.TreeView->topLevelItem(0);
    window.TreeView->scrollToItem(root);
    QueueMouseClick(window.TreeView->viewport(), window.TreeView->visualItemRect(root).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.TreeView->currentItem(), root);
    EXPECT_NE(window.SelectedKey(), clicked);
    const std::string rootKey = window.SelectedKey();
    window.TreeView->setFocus();
    QueueKeyClick(window.windowHandle(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_NE(window.TreeView->currentItem(), root);
    EXPECT_NE(window.SelectedKey(), rootKey);
    EXPECT_TRUE(window.Connection().DetectionWaiting());
    EXPECT_TRUE(window.StatusText(4).isEmpty()); // nothing shown before a result

    // Half the time-out later the pass still waits; at the time-out it ends.
    clock.advanceMs(ReplyTimeoutMs / 2);
    window.Connection().DetectionTimer();
    EXPECT_TRUE(window.Connection().DetectionWaiting());
    FinishDetection(window.Connection(), clock);
    EXPECT_FALSE(window.Connection().DetectionWaiting());
    EXPECT_EQ(window.StatusText(4), "Not Connected");
    EXPECT_EQ(window.Connection().Detection().Address, 0);
    EXPECT_EQ(window.Connection().Balloon(), nullptr);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
    EXPECT_EQ(panels.CountRequests(PanelCommand::WhoIsConnected), 1);
    EXPECT_TRUE(bench.prompts.texts().empty());
}

// P.C. Connect while the poll waits: the poll ends and lets go of the port first, the session
// then opens it and scans as always, and the poll goes on after the session.
TEST_F(MainConnectTest, TheConnectionWindowOpensWhileThePollWaits)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = PanelCommand::WhoIsConnected;
    silent.Times = 0;
    panels.Faults = {silent};
    window.tmrPollTimer();
    ASSERT_TRUE(window.Connection().DetectionWaiting());

    bool waitingInSession = true;
    int scanned = -1;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        waitingInSession = window.Connection().DetectionWaiting();
        scanned = pc.lsvTransfere->topLevelItemCount();
        // A poll tick during the session asks nothing.
        const std::size_t asked = panels.Requests.size();
        window.tmrPollTimer();
        EXPECT_EQ(panels.Requests.size(), asked);
        EXPECT_TRUE(port.isOpen());
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    QWidget* connectButton = window.tlbMain->widgetForAction(window.cmdConnect);
    ASSERT_NE(connectButton, nullptr);
    QTest::mouseClick(connectButton, Qt::LeftButton);
    EXPECT_EQ(script.titles, (std::vector<QString>{"Communications"}));
    EXPECT_FALSE(waitingInSession);
    EXPECT_EQ(scanned, 5);
    EXPECT_TRUE(window.StatusText(4).isEmpty()); // the ended pass showed nothing
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());

    // The next tick finds the panel as before.
    panels.Faults.clear();
    window.tmrPollTimer();
    FinishDetection(window.Connection(), clock);
    EXPECT_EQ(window.StatusText(4), "Connected Node : 1 Name : Panel 1");
}

// A modal window opened over a waiting pass (About, from the menu) ends the pass without a
// result at its next step, and lets go of the port.
TEST_F(MainConnectTest, AModalWindowOpenedDuringThePollEndsThePass)
{
    TfrmMain& window = open();
    window.Connection().SetDetectionActive([] { return true; });
    window.tmrPollTimer();
    ASSERT_TRUE(window.Connection().DetectionWaiting());
    bool waiting = true;
    bool portOpen = true;
    ModalScript script;
    script.then([&](QDialog& about) {
        clock.advanceMs(PanelLink::WaitStepMs);
        window.Connection().DetectionTimer();
        waiting = window.Connection().DetectionWaiting();
        portOpen = port.isOpen();
        about.reject();
    });
    window.mnuAbout->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_FALSE(waiting);
    EXPECT_FALSE(portOpen);
    EXPECT_TRUE(window.StatusText(4).isEmpty()); // the ended pass showed nothing
    EXPECT_EQ(window.Connection().Balloon(), nullptr);
    EXPECT_TRUE(window.Connection().tmrPoll->isActive());
}

TEST_F(MainConnectTest, UpgradeAsksAndMarksTheProject)
{
    TfrmMain& window = open();
    EXPECT_EQ(window.lblNavigator->text(), "Navigator");
    EXPECT_TRUE(window.mnuupgrade->isVisible() == false || !window.mnuupgrade->isVisible());
    bench.prompts.answers = {PromptAnswer::No};
    window.mnuupgrade->trigger();
    EXPECT_EQ(window.GetNetwork().UpgradeMarker, "");
    bench.prompts.answers = {PromptAnswer::Yes};
    window.mnuupgrade->trigger();
    EXPECT_EQ(window.GetNetwork().UpgradeMarker, "6-");
    EXPECT_EQ(window.lblNavigator->text(), "Navigator - Upgraded Panel Code");
    EXPECT_TRUE(window.Project().IsModified());
    TNetNode& nodes = *window.GetNetwork().Nodes;
    const std::optional<NodeRecord> panel2 = nodes.at(nodes.PanelOfAddress(2));
    ASSERT_TRUE(panel2);
    EXPECT_EQ(panel2->GetDayNightHours().at(1), 0xFF); // 08:00 to 18:00
}

} // namespace
