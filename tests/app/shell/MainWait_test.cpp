// No command of the main window starts inside another's wait. Each long operation runs as the
// user starts it, against the simulated panels on the virtual clock; meanwhile the user asks
// a command of the main window through its own control (tool button, menu item, short cut,
// double click, the window's close). The operation ends as it would alone, the command is
// refused with a word (or, where nothing waits with events handled, runs after), nothing
// nests, and the project is as the operation left it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCETotal.h"
#include "comms/CompareList.h"
#include "comms/ConnectionCommands.h"
#include "comms/FlashImage.h"
#include "comms/QrDialing.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/QrPrimo.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "reports/QrPrint.h"
#include "support/ListSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimBootMonitor.h"
#include "tools/panelsim/SimModem.h"
#include "tools/panelsim/SimSinglePanel.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

const QString BusyWord = QStringLiteral("Busy: wait until");

QWidget* toolButton(TfrmMain& window, QAction* button)
{
    return window.tlbMain->widgetForAction(button);
}

// A click on an item of a menu of the main window, as the user gives it once the menu is
// open; no item: the menu's first (a menu that makes its items as it opens).
void clickMenuItem(TfrmMain& window, QMenu* menu, QAction* item = nullptr)
{
    menu->popup(window.mapToGlobal(QPoint(20, 20)));
    if (!item)
        item = menu->actions().value(0);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    menu->hide();
}

// What became of the command asked during the operation.
enum class Outcome { NotAsked, Refused, RanAfter, Nested };

const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NotAsked:
        return "not asked";
    case Outcome::Refused:
        return "refused";
    case Outcome::RanAfter:
        return "ran after";
    case Outcome::Nested:
        return "NESTED";
    }
    return "";
}

class MainWaitTest : public ::testing::Test {
protected:
    MainWaitTest()
    {
        // The panel on the cable and one the project does not have, each readable.
        panels.Network.CableAddress = 1;
        panels.Network.Panels.push_back(ConfiguredSimPanel(1));
        panels.Network.Panels.push_back(ConfiguredSimPanel(9));
        // The panel on the cable has an event log to fetch.
        const sim::SimPanel sample = SampleSimPanel(1);
        panels.Network.Panels[0].EventLog = sample.EventLog;
        panels.Network.Panels[0].EventCountText = sample.EventCountText;
    }
    void TearDown() override { ResetEditionBlock(); }

    // The project a case opens: the small site unless a row asks for another.
    std::string projectName = "Site.qsn";
    int32_t networkType = 0; // a single-panel project's name is a ".prm" file's
    std::function<void(TNetwork&)> buildSite = [](TNetwork& network) { BuildSmallSite(network); };

    TfrmMain& open()
    {
        TfrmMain& window = bench.openShown(projectName, buildSite);
        projectPath = bench.projectPath(projectName);
        // The simulated line is the connection window's (a window reads what arrives on its port).
        if (networkType == 0)
            window.Connection().frmPC->SetPort(&port);
        // A panel selected: Delete, the editor and the report work on it.
        QTreeWidgetItem* panel = panelItem(window, 1);
        EXPECT_NE(panel, nullptr);
        window.TreeView->setCurrentItem(panel);
        // Changed since its save: Save is there to be asked.
        window.SetModified(true);
        bench.prompts.clear();
        return window;
    }
    static QTreeWidgetItem* panelItem(TfrmMain& window, int32_t address)
    {
        return window.TreeItemOfKey("B" + std::to_string(window.GetNetwork().Nodes->NumberOfAddress(address)));
    }
    static bool hasPanel(TfrmMain& window, int32_t address, const std::string& name)
    {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        if (!nodes.IsOpen())
            return false;
        const std::optional<NodeRecord> panel = nodes.at(nodes.PanelOfAddress(address));
        return panel && panel->GetName() == name;
    }

    // Gives input the first time the program handles events after this call, and notes
    // whether that was inside a long operation's wait and whether the operation still ran.
    void askMeanwhile(TfrmMain& window, std::function<void()> input)
    {
        QTimer::singleShot(0, &window, [this, &window, input = std::move(input)] {
            asked = true;
            askedInWait = AppPump().WaitRunning();
            askedDuringOperation = operationRunning;
            input();
            wordAfterAsking = window.StatusText(0);
        });
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    std::string projectPath;
    bool operationRunning = false;
    bool asked = false;
    bool askedInWait = false;
    bool askedDuringOperation = false;
    QString wordAfterAsking;
};

// The user clicks the main window's Connect while the connection window searches: the
// search goes on to its end, no second session opens, the status bar says why.
TEST_F(MainWaitTest, ConnectClickedWhileTheConnectionWindowSearchesOpensNoSecondSession)
{
    TfrmMain& window = open();
    QWidget* connect = toolButton(window, window.cmdConnect);
    ASSERT_NE(connect, nullptr);
    int rows = -1;
    int depth = 0;
    ModalScript script;
    script.then<TfrmPC>([&](TfrmPC& pc) {
        rows = pc.lsvTransfere->topLevelItemCount();
        depth = ModalDepth();
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    // Queued as the windowing system gives it: handled at the scan's first pass over events.
    QueueMouseClick(connect, connect->rect().center());
    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_EQ(script.titles, (std::vector<QString>{QStringLiteral("Communications")}));
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_EQ(bench.unscriptedModals, 0);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(window.StatusText(0).startsWith(BusyWord)) << window.StatusText(0).toStdString();
    // A screen reader reads the same word from the status bar.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window.StatusPanels[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), window.StatusText(0));
    EXPECT_TRUE(window.Connection().frmPC->isHidden());
}

// Through the dialog's real exec(): the connection window's scan waits only once the window
// is modal, so the windowing system itself keeps the user's input from the main window.
TEST_F(MainWaitTest, TheConnectionWindowScansOnlyOnceItIsModal)
{
    TfrmMain& window = open();
    TfrmPC& pc = *window.Connection().frmPC;
    bool scanned = false, scannedModal = false;
    int execs = 0;
    // Looks in at each pass over the events until one is inside the scan's wait; there it
    // notes whether the window is modal and presses Escape, which stops the search.
    std::function<void()> watch = [&] {
        QTimer::singleShot(0, &window, [&] {
            if (!AppPump().WaitRunning()) {
                watch();
                return;
            }
            scanned = true;
            scannedModal = QApplication::activeModalWidget() == &pc && pc.isModal();
            QTest::keyClick(&pc, Qt::Key_Escape);
        });
    };
    const ModalHookOverride realExec([&](QDialog& dialog) {
        if (&dialog != &pc)
            return static_cast<int>(QDialog::Rejected); // nothing else may wait for a person
        ++execs;
        watch();
        return dialog.exec();
    });
    window.actPCConnect->trigger();
    EXPECT_EQ(execs, 1);
    EXPECT_TRUE(scanned);
    EXPECT_TRUE(scannedModal);
    EXPECT_TRUE(pc.isHidden());
    EXPECT_EQ(window.Project().CurrentProjectPath(), projectPath);
}

// The table: each long operation x each command the user can reach meanwhile. A command's
// Ask gives the user's input and calls ran when the command's handler ran.
struct ReachableCommand {
    const char* Name;
    std::function<void(TfrmMain&, const std::function<void()>& ran)> Ask;
};

// The input of an action's control (enabled, as the user finds it), with ran told when the
// action was triggered.
template <typename Input>
auto Triggering(QAction* TfrmMain::*action, Input input)
{
    return [action, input](TfrmMain& window, const std::function<void()>& ran) {
        // Refused because it was not there would prove nothing.
        EXPECT_TRUE((window.*action)->isEnabled()) << (window.*action)->text().toStdString();
        const QMetaObject::Connection probe = QObject::connect(window.*action, &QAction::triggered, &window, ran);
        input(window);
        QObject::disconnect(probe);
    };
}

std::vector<ReachableCommand> ReachableCommands(const ScriptedPrompts& prompts)
{
    return {
        {"Connect", Triggering(&TfrmMain::actPCConnect,
                               [](TfrmMain& w) { QTest::mouseClick(toolButton(w, w.cmdConnect), Qt::LeftButton); })},
        {"File > Close",
         Triggering(&TfrmMain::mnuClose, [](TfrmMain& w) { clickMenuItem(w, w.mnuFile, w.mnuClose); })},
        {"File > Exit", Triggering(&TfrmMain::mnuExit, [](TfrmMain& w) { clickMenuItem(w, w.mnuFile, w.mnuExit); })},
        {"window close",
         [&prompts](TfrmMain& w, const std::function<void()>& ran) {
             // It ran when the window closed or asked whether to save the changes first.
             const std::size_t shown = prompts.shown.size();
             if (w.close() || prompts.shown.size() > shown)
                 ran();
         }},
        {"File > New > Config",
         Triggering(&TfrmMain::mnuNewConfig, [](TfrmMain& w) { clickMenuItem(w, w.mnuNew, w.mnuNewConfig); })},
        {"File > Open", Triggering(&TfrmMain::mnuOpen, [](TfrmMain& w) { clickMenuItem(w, w.mnuFile, w.mnuOpen); })},
        {"File > Reopen",
         [](TfrmMain& w, const std::function<void()>& ran) {
             const QMetaObject::Connection probe = QObject::connect(w.mnuReopen, &QMenu::triggered, &w, ran);
             clickMenuItem(w, w.mnuReopen);
             QObject::disconnect(probe);
         }},
        {"Save (Ctrl+S)",
         Triggering(&TfrmMain::actSave, [](TfrmMain& w) { QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier); })},
        {"Delete", Triggering(&TfrmMain::actDelete,
                              [](TfrmMain& w) { QTest::mouseClick(toolButton(w, w.cmdDelete), Qt::LeftButton); })},
        {"Edit (an editor)",
         Triggering(&TfrmMain::actEdit, [](TfrmMain& w) { QTest::mouseClick(toolButton(w, w.cmdEdit), Qt::LeftButton); })},
        // A key the window itself turns into a command, in the tree that has the focus.
        {"Return in the tree", Triggering(&TfrmMain::actEdit, [](TfrmMain& w) {
             w.TreeView->setFocus();
             QTest::keyClick(w.TreeView, Qt::Key_Return);
         })},
        {"Print", Triggering(&TfrmMain::actPrint,
                             [](TfrmMain& w) { QTest::mouseClick(toolButton(w, w.cmdPrint), Qt::LeftButton); })},
    };
}

} // namespace

class MainWaitTableTest : public MainWaitTest {
protected:
    // Runs the whole operation; arm is called where the user asks the command meanwhile (it is
    // given at the next pass over the events). Answers whether the operation ended as alone.
    using Operation = std::function<bool(TfrmMain&, const std::function<void()>& arm)>;

    // Runs `operation` with `command` asked meanwhile; answers what became of the command.
    // waits: the operation waits with events handled, so the command is asked inside it.
    Outcome runCase(const ReachableCommand& command, const Operation& operation, bool waits)
    {
        TfrmMain& window = open();
        bool ranDuring = false, ranAfter = false;
        const std::function<void()> ran = [&] { (operationRunning ? ranDuring : ranAfter) = true; };
        const int unscriptedBefore = bench.unscriptedModals;
        operationRunning = true;
        const bool ended = operation(window, [&] { askMeanwhile(window, [&] { command.Ask(window, ran); }); });
        operationRunning = false;
        expectEndedAsAlone(window, ended, unscriptedBefore);
        if (waits) {
            EXPECT_TRUE(asked && askedInWait) << "the command was not asked inside the wait";
            if (!ranDuring) {
                EXPECT_TRUE(wordAfterAsking.startsWith(BusyWord)) << wordAfterAsking.toStdString();
            }
        } else {
            // Nothing handled the user's input inside it, not even outside the pump.
            EXPECT_FALSE(asked && askedDuringOperation) << "events were handled inside the operation";
        }
        // Input the operation left queued is handled now.
        QApplication::processEvents();
        if (ranDuring)
            return Outcome::Nested;
        if (!asked)
            return Outcome::NotAsked;
        return ranAfter ? Outcome::RanAfter : Outcome::Refused;
    }

    // The operation ended as it does alone, no window opened inside it, and the project is as
    // the operation left it: open, under its own name, the window up.
    void expectEndedAsAlone(TfrmMain& window, bool ended, int unscriptedBefore)
    {
        EXPECT_TRUE(ended) << "the operation did not end as it does alone";
        EXPECT_EQ(bench.unscriptedModals, unscriptedBefore) << "a window opened inside the operation";
        EXPECT_EQ(window.Project().CurrentProjectPath(), projectPath);
        EXPECT_TRUE(window.GetNetwork().Nodes->IsOpen());
        EXPECT_TRUE(window.isVisible());
    }

    // An operation that waits with events handled is run once: at its wait's first pass over
    // the events the user asks every command in turn, each of which must be refused with a
    // word and none nested. (Each command asked in its own run of the operation proved no more
    // and cost a whole operation per command.)
    void runAllInOneWait(const char* name, const Operation& operation)
    {
        const std::vector<ReachableCommand> commands = ReachableCommands(bench.prompts);
        TfrmMain& window = open();
        std::vector<char> ranDuring(commands.size(), 0), ranAfter(commands.size(), 0);
        std::vector<QString> words(commands.size());
        const int unscriptedBefore = bench.unscriptedModals;
        operationRunning = true;
        const bool ended = operation(window, [&] {
            QTimer::singleShot(0, &window, [&] {
                asked = true;
                askedInWait = AppPump().WaitRunning();
                for (std::size_t i = 0; i < commands.size(); ++i) {
                    commands[i].Ask(window, [&, i] { (operationRunning ? ranDuring : ranAfter)[i] = 1; });
                    words[i] = window.StatusText(0);
                }
            });
        });
        operationRunning = false;
        expectEndedAsAlone(window, ended, unscriptedBefore);
        EXPECT_TRUE(asked && askedInWait) << "the commands were not asked inside the wait";
        QApplication::processEvents();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(std::string(name) + " x " + commands[i].Name);
            const Outcome outcome = ranDuring[i] ? Outcome::Nested
                                    : !asked     ? Outcome::NotAsked
                                    : ranAfter[i] ? Outcome::RanAfter
                                                  : Outcome::Refused;
            std::printf("%-22s x %-22s : %s\n", name, commands[i].Name, OutcomeName(outcome));
            EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(Outcome::Refused)));
            if (!ranDuring[i]) {
                EXPECT_TRUE(words[i].startsWith(BusyWord)) << words[i].toStdString();
            }
        }
        resetCase();
    }

    // Every command against one operation; expected: the outcome each must have.
    void runTable(const char* name, const Operation& operation, bool waits, Outcome expected)
    {
        if (waits) {
            ASSERT_EQ(expected, Outcome::Refused) << "inside a wait every command is refused";
            runAllInOneWait(name, operation);
            return;
        }
        for (const ReachableCommand& command : ReachableCommands(bench.prompts)) {
            SCOPED_TRACE(std::string(name) + " x " + command.Name);
            const Outcome outcome = runCase(command, operation, waits);
            std::printf("%-22s x %-22s : %s\n", name, command.Name, OutcomeName(outcome));
            EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(expected)));
            resetCase();
        }
    }
    void resetCase()
    {
        bench.destroyWindow();
        bench.prompts.clear();
        bench.prompts.files.clear();
        bench.unscriptedModals = 0;
        std::filesystem::remove_all(bench.projectPath(""));
        std::filesystem::create_directories(bench.projectPath(""));
        asked = askedInWait = askedDuringOperation = false;
        wordAfterAsking.clear();
        panels.Requests.clear();
    }
    int32_t panelCount(TfrmMain& window) { return window.GetNetwork().CountNodes(); }
};

// The rows in suites of their own, so that they run side by side.
using MainWaitTransferTest = MainWaitTableTest;
using MainWaitLocalTest = MainWaitTableTest;

// The scan of the connection window, started with the tool bar's Connect.
TEST_F(MainWaitTableTest, TheConnectionScan)
{
    runTable("connection scan", [this](TfrmMain& window, const std::function<void()>& arm) {
        const int32_t before = panelCount(window);
        int rows = -1;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            rows = pc.lsvTransfere->topLevelItemCount();
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        arm();
        QTest::mouseClick(toolButton(window, window.cmdConnect), Qt::LeftButton);
        return rows == 5 && script.titles.size() == 1 && script.unscripted == 0 && panelCount(window) == before
               && window.Connection().frmPC->isHidden();
    }, true, Outcome::Refused);
}

// A read-back of a panel the project does not have, from the connection window.
TEST_F(MainWaitTableTest, AReadBack)
{
    runTable("read-back", [this](TfrmMain& window, const std::function<void()>& arm) {
        QStringList report;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
            TagCompareRow(pc, 4); // panel 9, which the project does not have: read it
            arm();
            QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            report = list.Lines();
            list.accept();
        });
        QTest::mouseClick(toolButton(window, window.cmdConnect), Qt::LeftButton);
        return script.titles.size() == 2 && script.unscripted == 0 && hasPanel(window, 9, "Read Panel 9")
               && report.contains(QStringLiteral("Node 9 - Read Panel 9 : Added"));
    }, true, Outcome::Refused);
}


// A send of the project's panel on the cable, from the connection window.
TEST_F(MainWaitTransferTest, ASend)
{
    runTable("send", [this](TfrmMain& window, const std::function<void()>& arm) {
        std::size_t requestsBeforeSync = 0, requestsOfSync = 0;
        QString direction;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 5);
            QTreeWidgetItem* row = pc.lsvTransfere->topLevelItem(0);
            TagCompareRow(pc, 0);
            for (int i = 0; i < 3 && row->text(CompareColumn::Direction + 1) != QStringLiteral("-->"); ++i)
                QTest::mouseClick(pc.cmdChange, Qt::LeftButton);
            direction = row->text(CompareColumn::Direction + 1);
            requestsBeforeSync = panels.Requests.size();
            arm();
            QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
            requestsOfSync = panels.Requests.size() - requestsBeforeSync;
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) { list.accept(); });
        QTest::mouseClick(toolButton(window, window.cmdConnect), Qt::LeftButton);
        // A whole panel's records went out.
        return direction == QStringLiteral("-->") && requestsOfSync > 100 && script.unscripted == 0;
    }, true, Outcome::Refused);
}

// The report of the selected panel: it is built without handling events, so a command asked
// meanwhile is handled once the report window has closed.
TEST_F(MainWaitLocalTest, TheReportBuild)
{
    runTable("report build", [](TfrmMain& window, const std::function<void()>& arm) {
        const int32_t builds = window.frmPrint->BuildCount();
        ModalScript script;
        script.then<TfrmPrint>([](TfrmPrint& report) { report.reject(); });
        arm();
        window.mnuPrint->trigger();
        return window.frmPrint->BuildCount() == builds + 1 && script.titles.size() == 1 && script.unscripted == 0;
    }, false, Outcome::RanAfter);
}

// An export of the network: written without handling events, so a command asked meanwhile
// is handled once the export has ended.
TEST_F(MainWaitLocalTest, AnExport)
{
    runTable("export", [this](TfrmMain& window, const std::function<void()>& arm) {
        const std::string target = bench.dir.file("site.cx2");
        std::filesystem::remove(target);
        bench.prompts.files.push_back(target);
        arm();
        window.mnuKAVIRVersion2->trigger();
        return ReadFileBytes(target).substr(0, 8) == "Corvex\r\n";
    }, false, Outcome::RanAfter);
}

// A live page's fetch in the connection window: the event log of the panel on the cable.
TEST_F(MainWaitLocalTest, ALiveFetch)
{
    runTable("live fetch (event log)", [this](TfrmMain& window, const std::function<void()>& arm) {
        int events = -1;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            pc.pgcPCConnect->setCurrentWidget(pc.tabEventLog);
            pc.cmbEventPanel->setCurrentIndex(0);
            arm();
            QTest::mouseClick(pc.cmdGetEvents, Qt::LeftButton);
            events = pc.lsvEvent->topLevelItemCount();
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(window, window.cmdConnect), Qt::LeftButton);
        const std::size_t logged = panels.Network.Find(1)->EventLog.size();
        return logged > 0 && events == static_cast<int>(logged) && script.titles.size() == 1 && script.unscripted == 0;
    }, true, Outcome::Refused);
}

// A dial-up over the first panel's modem: the command is asked while the modem dials, and
// the connected session is then closed (hung up) with the window's Close.
TEST_F(MainWaitTransferTest, ADialUp)
{
    buildSite = [](TNetwork& network) {
        BuildSmallSite(network);
        ASSERT_TRUE(FitFirstPanelsModem(network, "0400 5"));
    };
    runTable("dial-up", [this](TfrmMain& window, const std::function<void()>& arm) {
        sim::SimModem modem{panels};
        modem.AnswerDelayMs = 1000;
        bool dialled = false;
        // The dialer waits for the user in a wait of its own: Dial is pressed once it is ready.
        QTimer robot;
        robot.setInterval(1);
        QObject::connect(&robot, &QTimer::timeout, [&] {
            TfrmDialer& dialer = *window.Connection().frmPC->frmDialer;
            if (dialled || dialer.isHidden() || !dialer.cmdDial->isEnabled())
                return;
            dialled = true;
            arm();
            QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        });
        robot.start();
        bool connected = false;
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            QApplication::processEvents(); // the dial, once the window is shown
            connected = pc.IsDialUp();
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        window.actDialUp->trigger();
        robot.stop();
        return connected && modem.Dialled == std::vector<std::string>{"0400 5"} && script.titles.size() == 1
               && script.unscripted == 0 && !window.Connection().frmPC->IsDialUp();
    }, true, Outcome::Refused);
}

// Tools > Flash: the command is asked while the image goes to a panel's boot monitor.
TEST_F(MainWaitTransferTest, AFlash)
{
    const std::string imagePath = bench.dir.file("panel.bin");
    std::vector<uint8_t> image(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
    for (std::size_t i = 0; i < 4 * FlashRecordBytes; ++i)
        image[i] = static_cast<uint8_t>(i * 13);
    std::ofstream(imagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    runTable("flash", [&, this](TfrmMain& window, const std::function<void()>& arm) {
        auto monitor = std::make_shared<sim::SimBootMonitor>();
        panels.BootMonitor = monitor;
        window.Connection().frmFlash->UsePort(&port);
        ModalScript script;
        script.then<TfrmFlash>([&](TfrmFlash& flash) {
            bench.prompts.files.push_back(imagePath);
            QTest::mouseClick(flash.cmdopen, Qt::LeftButton);
            arm();
            QTest::mouseClick(flash.cmdFlash, Qt::LeftButton);
        });
        window.mnuFlash->trigger();
        panels.BootMonitor = nullptr;
        return monitor->Image(8, 2048) == image && monitor->EndMarks == 2 && script.titles.size() == 1
               && script.unscripted == 0 && window.Connection().frmFlash->isHidden();
    }, true, Outcome::Refused);
}

// The single-panel transfer: Connect on a single-panel project opens it, and the command is
// asked while the configuration goes to the panel.
TEST_F(MainWaitTransferTest, ASinglePanelTransfer)
{
    networkType = 1;
    projectName = "Solo.prm";
    buildSite = [](TNetwork& network) { AddPanel(network, "Primo", "H", 1, 1); };
    auto single = std::make_shared<sim::SimSinglePanel>();
    single->Version = "1.8";
    panels.SinglePanel = single;
    runTable("single-panel transfer", [&, this](TfrmMain& window, const std::function<void()>& arm) {
        window.Connection().frmPrimo->UsePort(&port);
        window.Connection().frmPrimo->UseClock(&clock);
        const std::size_t lines = single->Lines.size();
        QString said;
        ModalScript script;
        script.then<TfrmPrimo>([&](TfrmPrimo& primo) {
            arm();
            QTest::mouseClick(primo.cmdSend, Qt::LeftButton);
            said = bench.prompts.last();
            QTest::mouseClick(primo.cmdclose, Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(window, window.cmdConnect), Qt::LeftButton);
        EXPECT_EQ(said.toStdString(), "Configuration successfully transferred");
        return said == QStringLiteral("Configuration successfully transferred") && single->Lines.size() > lines
               && single->Lines.back() == "X" && script.titles.size() == 1 && script.unscripted == 0;
    }, true, Outcome::Refused);
}

// ---- A window's own commands inside its own wait ------------------------------------------------

// Collects the toolkit's warnings for its lifetime ("QDialog::exec: Recursive call detected").
class WarningLog {
public:
    WarningLog() { s_log = this; m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_log)
            s_log->lines.append(text);
        if (s_log && s_log->m_previous)
            s_log->m_previous(type, context, text);
    }
    static inline WarningLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The summary's Return on a kind of entry starts its wizard. F10 and Return in the summary while
// the wizard runs, and once more in the moment the wizard has hidden but its run has not
// returned, start no second wizard: the summary refuses its own commands until the first
// wizard's run is over, and no dialog's run is entered again.
TEST_F(MainWaitTest, TheSummaryStartsNoSecondWizardWhileItsFirstRuns)
{
    buildSite = [](TNetwork& network) {
        BuildSmallSite(network);
        EmptyModeChangeLists(network, 0);
    };
    TfrmMain& window = open();
    TfrmCETotal& summary = window.CauseAndEffect().CESummaryWindow();
    int wizards = 0, running = 0, deepest = 0;
    bool summaryOpenAfter = false;
    const WarningLog warnings;
    const ModalHookOverride hook([&](QDialog& dialog) {
        if (&dialog == &summary) {
            summary.show();
            summary.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&summary));
            // Its show places the focus past the show; the user's click comes after.
            QCoreApplication::processEvents();
            summary.lstCE->setFocus();
            summary.lstCE->setCurrentRow(0);
            EXPECT_TRUE(summary.lstCE->hasFocus());
            QTest::keyClick(summary.lstCE, Qt::Key_Return);
            summaryOpenAfter = summary.isVisible();
            summary.hide();
            return static_cast<int>(QDialog::Rejected);
        }
        if (!qobject_cast<TfrmCEActionWiz*>(&dialog))
            return static_cast<int>(QDialog::Rejected);
        ++wizards;
        deepest = std::max(deepest, ++running);
        if (running > 1) { // entered again: its run goes no deeper, so that the test ends
            const int result = dialog.exec();
            --running;
            return result;
        }
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(summary.lstCE, Qt::Key_F10);
            QTest::keyClick(summary.lstCE, Qt::Key_Return);
            dialog.reject();
            QTest::keyClick(summary.lstCE, Qt::Key_Return);
            const QRect row = summary.lstCE->visualItemRect(summary.lstCE->item(0));
            QTest::mouseDClick(summary.lstCE->viewport(), Qt::LeftButton, {}, row.center());
        });
        const int result = dialog.exec();
        --running;
        return result;
    });
    window.mnuCESummary->trigger();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(summaryOpenAfter) << "the summary was closed by a key meant for the wizard";
    EXPECT_FALSE(warnings.lines.join('\n').contains(QStringLiteral("Recursive call"))) << warnings.lines.join('\n').toStdString();
}
