// Mouse and keys at random over every window the program opens, with simulated panels
// answering at every address: no session nests in another, no dialog is run while it already
// runs, no command of the main window starts inside another's wait, and every window the run
// opened can be closed again by the user. The choices come from a fixed seed each (the seed
// and the last inputs are printed when a run fails; CORVEX_RANDOM_TRACE=1 prints every input
// as it is given). The inputs are a millisecond apart on timers of the event loop, so a waiting
// operation's own passes are never starved, and the order in which they meet the program's
// own events may differ from run to run: what is checked holds for every order.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "model/QrGlob.h"
#include "platform/Pump.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/ShowModal.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Qt's own word for a dialog run inside its own run.
bool g_recursiveExec = false;
QtMessageHandler g_previousHandler = nullptr;

void WatchQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QStringLiteral("Recursive call detected")))
        g_recursiveExec = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The widgets of window a person could aim at: shown, enabled, and of a kind that takes input.
std::vector<QWidget*> Targets(QWidget& window)
{
    std::vector<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible() || !child->isEnabled() || child->window() != &window)
            continue;
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QAbstractItemView*>(child)
            || qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) || qobject_cast<QTabBar*>(child)
            || qobject_cast<QMenuBar*>(child))
            found.push_back(child);
    }
    return found;
}

const Qt::Key Keys[] = {Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Down,
                        Qt::Key_Up,   Qt::Key_Right,  Qt::Key_Left,   Qt::Key_Delete, Qt::Key_F2,
                        Qt::Key_Home, Qt::Key_1,      Qt::Key_A,      Qt::Key_Backtab};

// The run's size from the environment: CORVEX_RANDOM_SEEDS "first:count" (seeds 1 to 3 by
// default), CORVEX_RANDOM_INPUTS inputs per seed (250).
std::vector<unsigned> RandomSeeds()
{
    const QString text = qEnvironmentVariable("CORVEX_RANDOM_SEEDS");
    const QStringList parts = text.split(QLatin1Char(':'));
    bool firstOk = false, countOk = false;
    const unsigned first = parts.value(0).toUInt(&firstOk);
    const unsigned count = parts.value(1).toUInt(&countOk);
    if (parts.size() != 2 || !firstOk || !countOk || count == 0)
        return {1u, 2u, 3u};
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i)
        seeds.push_back(first + i);
    return seeds;
}

int RandomInputs()
{
    bool ok = false;
    const int inputs = qEnvironmentVariableIntValue("CORVEX_RANDOM_INPUTS", &ok);
    return ok && inputs > 0 ? inputs : 250;
}

// How often the closing phase tries to close what is on top before the run gives up.
constexpr int CloseAttempts = 400;

// The windows still open at the end: the modal windows shown, and the dialogs still running.
QString OpenWindowTitles(const std::set<QDialog*>& running)
{
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isModal())
            titles << QStringLiteral("\"%1\" (%2, shown)").arg(top->windowTitle(), QString::fromLatin1(top->metaObject()->className()));
    for (QDialog* dialog : running)
        if (!dialog->isVisible())
            titles << QStringLiteral("\"%1\" (%2, running unseen)")
                          .arg(dialog->windowTitle(), QString::fromLatin1(dialog->metaObject()->className()));
    return titles.join(QStringLiteral(", "));
}

// The search window's texts, to tell whether it changed.
QString SearchWindowText(const TfrmPC& pc)
{
    QStringList texts;
    for (const QLabel* label : pc.frmNetFnd->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

class RandomInputTest : public ::testing::TestWithParam<unsigned> {
protected:
    RandomInputTest()
    {
        // A panel answering at every address; the first is on the cable.
        panels.Network.CableAddress = 1;
        for (int32_t address = 1; address <= 64; ++address)
            panels.Network.Panels.push_back(ConfiguredSimPanel(address));
        g_recursiveExec = false;
        g_previousHandler = qInstallMessageHandler(WatchQtMessages);
    }
    ~RandomInputTest() override { qInstallMessageHandler(g_previousHandler); }
    void TearDown() override { ResetEditionBlock(); }

    void note(const QString& what)
    {
        if (qEnvironmentVariableIsSet("CORVEX_RANDOM_TRACE"))
            std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
        log.push_back(what);
        if (log.size() > 12)
            log.pop_front();
    }
    std::string lastInputs() const
    {
        std::string text;
        for (const QString& line : log)
            text += "  " + line.toStdString() + "\n";
        return text;
    }

    // One input to a random widget of the window the windowing system lets the user reach: a
    // pop-up menu when one is open, else the modal dialog on top, else any shown window. A key
    // goes to the window's focused control. While an operation waits with events handled, the
    // main window now and then gets the input all the same, as input the windowing system took
    // just before the wait began and hands over in the wait's pass over the events.
    void inject(TfrmMain& main)
    {
        QWidget* window = QApplication::activePopupWidget();
        if (!window)
            window = QApplication::activeModalWidget();
        if (!window) {
            std::vector<QWidget*> windows;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && !qobject_cast<QMenu*>(top))
                    windows.push_back(top);
            if (windows.empty())
                return;
            window = windows[random() % windows.size()];
        }
        if (AppPump().WaitRunning() && random() % 6 == 0)
            window = &main;
        const QString title = window->windowTitle();
        if (QMenu* menu = qobject_cast<QMenu*>(window)) {
            const QList<QAction*> items = menu->actions();
            if (items.isEmpty() || random() % 5 == 0) {
                note(QStringLiteral("Escape in a menu"));
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            QAction* item = items[static_cast<int>(random() % items.size())];
            if (menu->actionGeometry(item).isEmpty())
                return;
            note(QStringLiteral("menu item \"%1\"").arg(item->text()));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return;
        }
        const std::vector<QWidget*> targets = Targets(*window);
        if (targets.empty() || random() % 3 == 0) {
            const Qt::Key key = Keys[random() % std::size(Keys)];
            QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
            note(QStringLiteral("key %1 to %2 of \"%3\"")
                     .arg(key)
                     .arg(QString::fromLatin1(focus->metaObject()->className()), title));
            QTest::keyClick(focus, key);
            return;
        }
        QWidget* target = targets[random() % targets.size()];
        QWidget* area = target;
        if (auto* view = qobject_cast<QAbstractItemView*>(target))
            area = view->viewport();
        const QPoint at(static_cast<int>(random() % std::max(1, area->width())),
                        static_cast<int>(random() % std::max(1, area->height())));
        const bool twice = random() % 8 == 0;
        note(QStringLiteral("%1 at %2 \"%3\" of \"%4\" %5,%6")
                 .arg(twice ? "double click" : "click", QString::fromLatin1(target->metaObject()->className()),
                      target->objectName(), title)
                 .arg(at.x())
                 .arg(at.y()));
        if (twice)
            QTest::mouseDClick(area, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(area, Qt::LeftButton, {}, at);
    }

    // Closes what is on top as a person would: Escape, then the window's close.
    bool closeTop(int attempt)
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return true;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        if (attempt % 2 == 0)
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        else
            modal->close();
        return true;
    }

    unsigned random() { return static_cast<unsigned>(generator()); }

    // Now and then a panel is killed (it answers nothing from now on, a reply on its way
    // still arrives), or all of them, or every panel is restarted.
    void killOrRestartPanels()
    {
        if (random() % 25 != 0)
            return;
        std::vector<sim::SimPanel>& live = panels.Network.Panels;
        const unsigned what = random() % 4;
        if (what == 0 || live.empty()) {
            note(QStringLiteral("every panel restarted"));
            live.clear();
            for (int32_t address = 1; address <= 64; ++address)
                live.push_back(ConfiguredSimPanel(address));
            ++restarts;
        } else if (what == 1) {
            note(QStringLiteral("every panel killed"));
            live.clear();
            ++kills;
        } else {
            const std::size_t at = random() % live.size();
            note(QStringLiteral("panel %1 killed").arg(live[at].Address));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            ++kills;
        }
    }

    // The search window looked at: what it shows must change while a scan waits (at least
    // every StillLimitMs of the pump's clock), and it shows only while a scan runs.
    static constexpr int64_t StillLimitMs = 5000;
    void watchSearchWindow(const TfrmPC& pc)
    {
        if (pc.frmNetFnd->isHidden()) {
            searchShown.clear();
            return;
        }
        if (!pc.ExchangeRunning()) {
            ++searchingWithoutScan;
            note(QStringLiteral("SEARCH WINDOW SHOWN WITH NO SCAN"));
        }
        const QString now = SearchWindowText(pc);
        if (now != searchShown) {
            searchShown = now;
            searchChangedAt = clock.nowMs();
            stillSeen = false;
            return;
        }
        if (!stillSeen && clock.nowMs() - searchChangedAt >= StillLimitMs) {
            stillSeen = true;
            ++stillWindows;
            note(QStringLiteral("SEARCH WINDOW STILL FOR %1 ms: %2").arg(clock.nowMs() - searchChangedAt).arg(now));
        }
    }

    std::mt19937 generator{GetParam()};
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    std::deque<QString> log;
    int kills = 0, restarts = 0, stillWindows = 0, searchingWithoutScan = 0;
    QString searchShown;
    int64_t searchChangedAt = 0;
    bool stillSeen = false;
};

TEST_P(RandomInputTest, NoSessionNestsAndEveryWindowCloses)
{
    const int Inputs = RandomInputs();
    TfrmMain& window = bench.openShown("Site.qsn", [](TNetwork& network) { BuildSmallSite(network); });
    const std::string project = bench.projectPath("Site.qsn");
    window.Connection().frmPC->SetPort(&port);

    // Dialogs run for real, each watched for a run inside its own run.
    std::set<QDialog*> running;
    int nestedDialogs = 0, sessions = 0, nestedSessions = 0, dialogs = 0, sessionsRun = 0;
    const ModalHookOverride realExec([&](QDialog& dialog) {
        if (running.count(&dialog)) {
            ++nestedDialogs;
            note(QStringLiteral("NESTED run of \"%1\"").arg(dialog.windowTitle()));
            return static_cast<int>(QDialog::Rejected);
        }
        const bool session = qobject_cast<TfrmPC*>(&dialog) != nullptr;
        if (session && sessions > 0)
            ++nestedSessions;
        sessions += session;
        sessionsRun += session;
        ++dialogs;
        running.insert(&dialog);
        note(QStringLiteral("run of \"%1\"").arg(dialog.windowTitle()));
        const int result = dialog.exec();
        note(QStringLiteral("end of \"%1\"").arg(dialog.windowTitle()));
        running.erase(&dialog);
        sessions -= session;
        return result;
    });
    // A command of the main window that starts inside a wait.
    int startedInWait = 0;
    for (QAction* action : window.findChildren<QAction*>())
        QObject::connect(action, &QAction::triggered, &window, [&, action] {
            if (AppPump().WaitRunning()) {
                ++startedInWait;
                note(QStringLiteral("STARTED IN A WAIT: \"%1\"").arg(action->text()));
            }
        });

    int given = 0, closing = 0;
    bool done = false;
    QString stuck;
    // Each input is given from a timer of its own, armed before the input: a dialog or a wait
    // that the input starts handles the next input in its own pass over the events (a timer is
    // not run again inside its own handler). A millisecond apart, never at once, so a wait's
    // own pass is never filled with inputs.
    std::function<void()> act;
    auto next = [&] { QTimer::singleShot(1, &window, [&] { act(); }); };
    // How deep the inputs run inside one another: an input runs inside the pass over the events
    // of a command an earlier input started (its dialog, its wait, or the pass a command makes
    // before it opens its window).
    int acting = 0;
    act = [&] {
        const struct Acting {
            int& depth;
            explicit Acting(int& d) : depth(d) { ++depth; }
            ~Acting() { --depth; }
        } inside(acting);
        watchSearchWindow(*window.Connection().frmPC);
        if (given < Inputs) {
            ++given;
            next();
            killOrRestartPanels();
            // A person reopens the project the run closed, between operations.
            if (!window.Project().IsOpen() && !ModalDialogOpen() && !AppPump().WaitRunning()
                && !QApplication::activePopupWidget() && random() % 4 == 0) {
                note(QStringLiteral("reopen the project"));
                window.OpenProject(project, false);
                window.Connection().frmPC->SetPort(&port);
                return;
            }
            if (!window.isVisible() && !ModalDialogOpen())
                window.show();
            // Now and then a long operation is started with its own tool button, so that the
            // run spends its inputs in the connection window, the dialer and the report too.
            if (!ModalDialogOpen() && !AppPump().WaitRunning() && !QApplication::activePopupWidget()
                && random() % 12 == 0) {
                QAction* const starts[] = {window.cmdConnect, window.cmdConnect, window.cmdDialUp, window.cmdPrint};
                QAction* start = starts[random() % std::size(starts)];
                if (QWidget* button = window.tlbMain->widgetForAction(start); button && button->isEnabled()) {
                    note(QStringLiteral("tool button \"%1\"").arg(start->text()));
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            inject(window);
            return;
        }
        // Then every window the run left open is closed by the user's own means. The run ends
        // only from the outermost pass: inside a command's own pass (one that has not opened its
        // window yet) nothing may show open, and the window it opens next would run forever
        // with no input left to close it.
        if (acting == 1 && !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
            running.empty() && !AppPump().WaitRunning() && AppPump().PassDepth() == 0) {
            done = true;
            return;
        }
        next();
        if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() && running.empty())
            return; // a command's own pass: it ends, or opens its window, in a moment
        // (A dialog may still run a moment after its window hid; one that runs on unseen until
        // the attempts are spent is one the user could never end.)
        if (closing < CloseAttempts) {
            closeTop(closing++);
            return;
        }
        // The user's means are spent: the run fails, naming what would not close, and ends the
        // windows itself so that it stops instead of waiting inside a run no input reaches.
        if (stuck.isEmpty()) {
            stuck = OpenWindowTitles(running);
            note(QStringLiteral("COULD NOT CLOSE: %1").arg(stuck));
        }
        if (++closing > 2 * CloseAttempts) {
            std::fprintf(stderr, "windows that would not end even when told to: %s\n%s", qPrintable(stuck),
                         lastInputs().c_str());
            std::abort();
        }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
        for (QDialog* dialog : std::vector<QDialog*>(running.begin(), running.end()))
            dialog->done(QDialog::Rejected);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->hide();
    };
    next();
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", last inputs:\n" + lastInputs());
    EXPECT_EQ(nestedDialogs, 0);
    EXPECT_EQ(nestedSessions, 0);
    EXPECT_FALSE(g_recursiveExec) << "Qt saw a dialog run inside its own run";
    EXPECT_EQ(startedInWait, 0);
    EXPECT_TRUE(stuck.isEmpty()) << "windows the user could not close: " << stuck.toStdString();
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(stillWindows, 0) << "a search window stood still";
    EXPECT_EQ(searchingWithoutScan, 0) << "a search window was shown with no scan running";
    std::printf("seed %u: %d inputs, %d dialogs run, %d of them sessions, %d panel kills, %d restarts, "
                "%lld ms of the pump's clock\n",
                GetParam(), given, dialogs, sessionsRun, kills, restarts, static_cast<long long>(clock.nowMs()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest, ::testing::ValuesIn(RandomSeeds()));

} // namespace
