// The dial-up command of the main window and the dial-up-only program, against the simulated
// modem and panels in process on a virtual clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "app/project/ProgramStart.h"
#include "app/project/ProjectFiles.h"
#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrDialing.h"
#include "comms/QrPC.h"
#include "model/ProjectSettings.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimModem.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainDialUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        far.AnswerDelayMs = 1000;
        robot.setInterval(1);
        QObject::connect(&robot, &QTimer::timeout, [this] {
            if (act)
                act();
        });
    }
    void TearDown() override
    {
        robot.stop();
        ResetEditionBlock();
    }

    // The window shown with the small site open, its first panel fitted with a modem (or a
    // dialer) of that number, the window's link on the simulator.
    TfrmMain& openModemSite(void (*fit)(RecordBuffer&, uint8_t), const std::string& number)
    {
        const std::string project = bench.makeProject("Site.qsn", [&](TNetwork& network) {
            BuildSmallSite(network);
            TNetNode& nodes = *network.Nodes;
            ASSERT_FALSE(nodes.LivePanels().empty());
            ASSERT_TRUE(nodes.UpdateNode(nodes.LivePanels().front(), [&](RecordBuffer& bytes) {
                fit(bytes, 1);
                NodeSetters::SetModemNumber(bytes, number);
            }));
        });
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        return window;
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{SampleSimNetwork()};
    sim::SimModem far{panels};
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    QTimer robot;
    std::function<void()> act;
};

TEST_F(MainDialUpTest, TheDialerProgramRunsSessionsUntilCancel)
{
    bench.setSetting("Settings/ModemNum/Number0", "0300 1");
    bench.setSetting("Settings/ModemNum/NumName0", "Head office");
    TfrmMain& window = bench.window();
    window.Connection().frmPC->SetPort(&port);
    int sessions = 0;
    QStringList pages;
    int width = 0;
    // First session: dial the phone book's number, then close; second: Cancel in the dialer.
    act = [&] {
        TfrmDialer& dialer = *window.Connection().frmPC->frmDialer;
        if (dialer.isHidden() || !dialer.cmdDial->isEnabled())
            return;
        ++sessions;
        if (sessions == 1) {
            EXPECT_EQ(dialer.lstvwModem->topLevelItemCount(), 1);
            EXPECT_FALSE(dialer.cmdSave->isHidden());
            dialer.lstvwModem->setCurrentItem(dialer.lstvwModem->topLevelItem(0));
            QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        } else {
            QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
        }
    };
    robot.start();
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        QApplication::processEvents(); // the dial, once the window is shown
        ASSERT_TRUE(pc.IsDialUp());
        for (int i = 0; i < pc.pgcPCConnect->count(); ++i)
            if (pc.pgcPCConnect->isTabVisible(i))
                pages << pc.pgcPCConnect->tabText(i);
        width = pc.width();
        EXPECT_EQ(pc.cmbVPanel->count(), 3); // the network was scanned over the line
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    script.then<TfrmPC>([&](TfrmPC&) { QApplication::processEvents(); });
    window.StartUp(CommandLine{}, true);
    EXPECT_TRUE(window.GetNetwork().Settings().DialUpOnly);
    EXPECT_EQ(sessions, 2);
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"0300 1"}));
    EXPECT_EQ(pages.value(0), "Virtual Panel");
    EXPECT_FALSE(pages.contains("Transfer"));
    EXPECT_FALSE(pages.contains("Monitor Mode"));
    EXPECT_EQ(width, 595);
    EXPECT_TRUE(window.Connection().StopDialling);
    EXPECT_TRUE(window.ExitRequested());
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainDialUpTest, CancellingAPanelListSessionEndsOnlyThatSession)
{
    TfrmMain& window = openModemSite(&NodeSetters::SetDialerFitted, "0400");
    window.SetModified(false);
    // A caption only a rebuild puts back.
    QTreeWidgetItem* site = window.TreeView->topLevelItem(0);
    ASSERT_NE(site, nullptr);
    site->setText(0, QStringLiteral("stale"));
    act = [&] {
        TfrmDialer& dialer = *window.Connection().frmPC->frmDialer;
        if (!dialer.isHidden() && dialer.cmdDial->isEnabled())
            QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
    };
    robot.start();
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        QApplication::processEvents();
        EXPECT_TRUE(pc.isHidden());
    });
    window.actDialUp->trigger();
    EXPECT_FALSE(window.Connection().frmPC->IsDialUp());
    EXPECT_EQ(far.Commands.front(), "ATZ");
    EXPECT_TRUE(far.Dialled.empty());
    // A dial-up that never connected leaves the project and the navigator as they were.
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_EQ(window.TreeView->topLevelItem(0)->text(0), QStringLiteral("stale"));
    // Cancel skipped this session's rebuild only: the next session rebuilds again, and the
    // program goes on (only the dial-up-only program ends with Cancel).
    EXPECT_TRUE(window.Connection().RefreshAfterDialUp);
    EXPECT_FALSE(window.Connection().StopDialling);
    EXPECT_FALSE(window.ExitRequested());
}

// A keyboard user reaches the dial-up from the File menu (the tool bar's Dial button is no Tab
// stop, and the start page offers it only for a new project): Alt+F, Down to the item and
// Return open the dial-up session as the button does.
TEST_F(MainDialUpTest, TheFileMenuReachesTheDialUpByKeys)
{
    TfrmMain& window = openModemSite(&NodeSetters::SetDialerFitted, "0400");
    act = [&] {
        TfrmDialer& dialer = *window.Connection().frmPC->frmDialer;
        if (!dialer.isHidden() && dialer.cmdDial->isEnabled())
            QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton);
    };
    robot.start();
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC&) { QApplication::processEvents(); });
    window.activateWindow();
    window.TreeView->setFocus();
    QApplication::processEvents();
    QTest::keyClick(window.focusWidget(), Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
    const QAction* dialUp = window.findChild<QAction*>(QStringLiteral("mnuDialUp"));
    ASSERT_NE(dialUp, nullptr) << "the File menu has no dial-up item";
    for (int i = 0; i < 40 && menu->activeAction() != dialUp; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), dialUp) << "the dial-up is not reached by Down in the File menu";
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
    ASSERT_FALSE(far.Commands.empty()) << "the dial-up did not start";
    EXPECT_EQ(far.Commands.front(), "ATZ");
}

// However a session ended, the next one's dialer reaches the user: on the screen above its
// window, active, and waiting there until the user acts. Before, a Cancel after "Invalid Phone
// Number" was left set when the window closed unactivated and shut the next dialer as it
// opened; and a dialer was shown from inside its window's show, before that window was on
// the screen, which a window manager stacked behind the main window after a hang-up.
TEST_F(MainDialUpTest, TheNextSessionsDialerOpensAboveItsWindowAndWaitsForTheUser)
{
    TfrmMain& window = openModemSite(&NodeSetters::SetModemFitted, "0400 5");
    TfrmPC& pc = *window.Connection().frmPC;
    TfrmDialer& dialer = *pc.frmDialer;
    struct Seen {
        bool windowOnScreen = false;
        bool dialerOnScreen = false;
        bool dialerActive = false;
    };
    std::vector<Seen> seen;
    std::function<void()> hand;
    act = [&] {
        if (!hand || dialer.isHidden() || !dialer.cmdDial->isEnabled())
            return;
        seen.push_back({pc.windowHandle() && pc.windowHandle()->isVisible(),
                        dialer.windowHandle() && dialer.windowHandle()->isVisible(),
                        QApplication::activeWindow() == &dialer});
        std::function<void()> once = std::move(hand);
        hand = nullptr;
        once();
    };
    robot.start();
    auto cancel = [&] { QTest::mouseClick(dialer.cmdCancel, Qt::LeftButton); };
    auto invalidThenCancel = [&] {
        // The panel's row unselected (Ctrl and a click), so Dial has no number to dial.
        QTreeWidget* list = dialer.lstvwModem;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->topLevelItem(0)).center());
        ASSERT_TRUE(list->selectedItems().isEmpty());
        QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        EXPECT_EQ(bench.prompts.last(), "Invalid Phone Number");
        cancel();
    };
    auto dial = [&] { QTest::mouseClick(dialer.cmdDial, Qt::LeftButton); };
    // One session: the hand acts on the dialer once it is ready; a connected line is closed
    // (hung up) with the window's Close.
    auto session = [&](std::function<void()> acting) {
        hand = std::move(acting);
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC&) {
            QApplication::processEvents(); // the dial, once the window is shown
            if (pc.IsDialUp())
                QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(pc.isHidden());
        });
        window.actDialUp->trigger();
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_FALSE(pc.IsDialUp());
    };

    struct Case {
        const char* name;
        std::function<void()> first;
    };
    const Case cases[] = {{"cancelled on Invalid Phone Number", invalidThenCancel}, {"connected, then hung up", dial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        session(c.first);
        session(cancel);
        ASSERT_EQ(seen.size(), 2u) << "the second dialer never reached the user";
        for (const Seen& s : seen) {
            EXPECT_TRUE(s.windowOnScreen) << "the dialer opened before its window was on the screen";
            EXPECT_TRUE(s.dialerOnScreen);
            EXPECT_TRUE(s.dialerActive);
        }
    }
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"0400 5"}));
    EXPECT_FALSE(window.ExitRequested());
}

// A connected session over a panel's modem ends with the navigator rebuilt, unless the dialer's
// Cancel ran during it (here: the panel ended the link), which skips that one rebuild only; a
// session that read nothing leaves the project saved.
TEST_F(MainDialUpTest, AConnectedSessionRebuildsTheNavigatorAndMarksTheProjectOnlyWhenChanged)
{
    TfrmMain& window = openModemSite(&NodeSetters::SetModemFitted, "0400 77");
    ASSERT_TRUE(window.Project().IsOpen());
    act = [&] {
        TfrmDialer& dialer = *window.Connection().frmPC->frmDialer;
        if (!dialer.isHidden() && dialer.cmdDial->isEnabled())
            QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
    };
    robot.start();

    struct Case {
        const char* name;
        bool panelEndsLink;
        bool rebuilt;
    };
    const Case cases[] = {{"closed by the user", false, true}, {"ended by the panel", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.SetModified(false);
        panels.Network.Find(1)->EndsLink = false;
        // A caption only a rebuild puts back.
        QTreeWidgetItem* site = window.TreeView->topLevelItem(0);
        ASSERT_NE(site, nullptr);
        const QString siteCaption = site->text(0);
        site->setText(0, QStringLiteral("stale"));
        bool connected = false;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            QApplication::processEvents(); // the dial, once the window is shown
            connected = pc.IsDialUp();
            EXPECT_EQ(pc.lsvTransfere->topLevelItemCount() > 0, connected); // scanned over the line
            if (c.panelEndsLink) {
                panels.Network.Find(1)->EndsLink = true;
                pc.TimerHTimer();
                EXPECT_FALSE(pc.IsDialUp());
                EXPECT_FALSE(window.Connection().RefreshAfterDialUp);
            }
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        window.actDialUp->trigger();
        EXPECT_TRUE(connected);
        EXPECT_FALSE(window.Connection().frmPC->IsDialUp());
        // It scanned and read nothing into the project: a saved project stays saved.
        EXPECT_FALSE(window.Project().IsModified());
        EXPECT_EQ(window.TreeView->topLevelItem(0)->text(0), c.rebuilt ? siteCaption : QStringLiteral("stale"));
        // The next session rebuilds again.
        EXPECT_TRUE(window.Connection().RefreshAfterDialUp);
        EXPECT_FALSE(window.ExitRequested());
        EXPECT_EQ(script.unscripted, 0);
    }
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"0400 77", "0400 77"}));
}

// The Dial button follows the project: off for a lite project, on for a standard one, set
// whenever a project is created or opened.
TEST_F(MainDialUpTest, DialIsOffForALiteProject)
{
    TfrmMain& window = bench.window();
    window.show();
    QApplication::processEvents();
    const QAction* dialUp = window.findChild<QAction*>(QStringLiteral("mnuDialUp"));
    ASSERT_NE(dialUp, nullptr);
    for (const int32_t lite : {1, 0, 1}) {
        SCOPED_TRACE(lite);
        const std::string path = bench.projectPath(lite ? "Lite.qsn" : "Standard.qsn");
        window.CloseProject();
        window.NewProject(path, lite);
        ASSERT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(window.GetNetwork().LiteProject(), lite == 1);
        EXPECT_EQ(window.cmdDialUp->isEnabled(), lite == 0);
        EXPECT_EQ(dialUp->isEnabled(), lite == 0);
        window.CloseProject();
        window.OpenProject(path, false);
        ASSERT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(window.GetNetwork().LiteProject(), lite == 1);
        EXPECT_EQ(window.cmdDialUp->isEnabled(), lite == 0);
        EXPECT_EQ(dialUp->isEnabled(), lite == 0);
    }
}

// The window's GetLiteProject and SetLiteProject ask and set the open project's kind, and the
// Dial button and its menu item follow a change as they follow an open.
TEST_F(MainDialUpTest, TheWindowsLiteAccessorsAskAndSetTheOpenProject)
{
    TfrmMain& window = bench.window();
    window.show();
    const QAction* dialUp = window.findChild<QAction*>(QStringLiteral("mnuDialUp"));
    ASSERT_NE(dialUp, nullptr);
    window.CloseProject();
    window.NewProject(bench.projectPath("Standard.qsn"), false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_FALSE(window.GetLiteProject());
    for (const bool lite : {true, false}) {
        SCOPED_TRACE(lite);
        window.SetLiteProject(lite);
        EXPECT_EQ(window.GetLiteProject(), lite);
        EXPECT_EQ(window.GetNetwork().LiteProject(), lite);
        EXPECT_EQ(window.cmdDialUp->isEnabled(), !lite);
        EXPECT_EQ(dialUp->isEnabled(), !lite);
    }
}

} // namespace
