// Escape and the close box over the main window's own waits, as a user gives them while the
// work runs: the please-wait window over a loop's first load, a project's open, its save and a
// network export, and the progress window over a cause-and-effect wizard's fill. Each wait takes the user's input at
// its steps, on the pump's virtual clock. A wait that can stop stops within the step that met
// the ask and leaves things as they were before it began; the save, which cannot stop safely,
// runs to its end, and the window says why and how long it still takes. Nothing else is said.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrCEAction.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/ListSite.h"
#include "support/NavigatorSite.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// How the user asks: Escape, or the close box (the window manager's close request). Posted as
// the window system hands them over, so that only a wait that handles its events meets them.
struct WaitAskWay {
    const char* Name;
    void (*Post)(QWidget& window);
};

const WaitAskWay WaitAskWays[] = {
    {"Escape",
     [](QWidget& window) {
         QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
     }},
    {"CloseBox", [](QWidget& window) { QCoreApplication::postEvent(&window, new QCloseEvent); }},
};

// The main window on the pump's virtual clock, its modal windows scripted.
struct WaitAnswerBench {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    MainWindowBench bench;
    ModalScript script;

    ~WaitAnswerBench() { ResetEditionBlock(); }
    // The user's ask, given as the work reaches a step: the pump's next pass is due by then.
    void ask(const WaitAskWay& way, QWidget& window, int64_t lastedMs = Pump::DueIntervalMs)
    {
        clock.idleMs(lastedMs);
        way.Post(window);
    }
};

std::string waitFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Calls `at` once, when `window` first shows.
class WaitShownHook final : public QObject {
public:
    WaitShownHook(QWidget& window, std::function<void()> at) : m_at(std::move(at)) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_at) {
            const auto at = std::move(m_at);
            m_at = {};
            at();
        }
        return false;
    }

private:
    std::function<void()> m_at;
};

// A loop's first load (the project opened to load each loop when first chosen): the load
// stops at its next device, the loop is folded as before with the item chosen before selected
// again, and chosen once more it loads whole.
void loopsFirstLoadStops(const WaitAskWay& way)
{
    WaitAnswerBench b;
    const std::string project = b.bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
    TfrmMain& window = b.bench.window();
    window.show();
    window.OpenProject(project, true);
    b.bench.prompts.clear();
    const ProjectBytes before = TakeProjectBytes(window.GetNetwork());
    QTreeWidgetItem* panel = window.TreeItemOfKey("B0");
    ASSERT_NE(panel, nullptr);
    panel->setExpanded(true);
    window.TreeView->setCurrentItem(panel);
    QTreeWidgetItem* loop = window.TreeItemOfKey("C0");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->childCount(), 0);
    const QString folded = loop->text(0);
    int rowsAfterAsk = -1;
    QString title;
    const QMetaObject::Connection hand =
        QObject::connect(window.TreeView->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (rowsAfterAsk >= 0) {
                ++rowsAfterAsk;
                return;
            }
            if (window.frmLoad->isHidden())
                return;
            title = window.frmLoad->lblload->text();
            rowsAfterAsk = 0;
            b.ask(way, *window.frmLoad);
        });
    window.TreeView->setCurrentItem(loop);
    QObject::disconnect(hand);
    ASSERT_GE(rowsAfterAsk, 0) << "the load put no row into the tree under the please-wait window";
    EXPECT_EQ(title, QStringLiteral("Loading Loop 1..."));
    EXPECT_LE(rowsAfterAsk, 1) << "the load went on past the device that met the ask";
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_EQ(loop->childCount(), 0) << "the stopped load left devices under the loop";
    EXPECT_EQ(loop->text(0), folded);
    EXPECT_EQ(window.SelectedKey(), "B0");
    EXPECT_TRUE(TakeProjectBytes(window.GetNetwork()) == before) << "the stopped load changed the project";
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(b.bench.prompts.shown.empty()) << b.bench.prompts.last().toStdString();
    // Nothing was lost: chosen again, the loop loads whole.
    window.TreeView->setCurrentItem(loop);
    EXPECT_EQ(loop->text(0), QStringLiteral("Loop 1"));
    EXPECT_EQ(loop->childCount(), 4);
    EXPECT_EQ(window.SelectedKey(), "C0");
}

// A project's open: it stops at its next step, the file untouched; the project open before was
// closed as the open began, so no project is open; the file then opens as ever.
void projectsOpenStops(const WaitAskWay& way)
{
    WaitAnswerBench b;
    const std::string earlier = b.bench.makeProject("Earlier.qsn");
    const std::string project = b.bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
    TfrmMain& window = b.bench.openProject(earlier);
    b.bench.prompts.clear();
    const std::string bytes = waitFileBytes(project);
    QString title;
    WaitShownHook hook(*window.frmLoad, [&] {
        title = window.frmLoad->lblload->text();
        b.ask(way, *window.frmLoad);
    });
    window.OpenProject(project, false);
    EXPECT_EQ(title, QStringLiteral("Loading Project, Please Wait..."));
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_FALSE(window.Project().IsOpen()) << "the stopped open left a project open";
    EXPECT_EQ(waitFileBytes(project), bytes) << "the stopped open changed the file";
    EXPECT_TRUE(b.bench.prompts.shown.empty()) << b.bench.prompts.last().toStdString();
    EXPECT_TRUE(window.isEnabled());
    window.OpenProject(project, false);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_NE(window.TreeItemOfKey("C0"), nullptr);
}

// A save: cut short it could leave the file half written, so it runs to its end; once asked,
// the window says why and tells the time left, and the file holds the change.
void projectsSaveSaysWhyNot(const WaitAskWay& way)
{
    WaitAnswerBench b;
    TfrmMain& window = b.bench.openShown("Site.qsn");
    const std::string path = window.GetNetwork().ProjectPath;
    window.GetNetwork().SiteName = "Renamed Site";
    window.SetModified(true);
    const std::string bytes = waitFileBytes(path);
    QString title, said;
    WaitShownHook shown(*window.frmLoad, [&] {
        title = window.frmLoad->lblload->text();
        // The save has lasted two seconds by its first step.
        b.ask(way, *window.frmLoad, 2000);
    });
    WaitShownHook told(*window.frmLoad->lblStop, [&] { said = window.frmLoad->lblStop->text(); });
    window.actSave->trigger();
    EXPECT_EQ(title, QStringLiteral("Saving Project, Please Wait..."));
    EXPECT_TRUE(said.contains(QStringLiteral("cannot be stopped now")) &&
                said.contains(QStringLiteral("could leave the project file half written")) &&
                said.contains(QStringLiteral("It ends by itself in about ")))
        << said.toStdString();
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_NE(waitFileBytes(path), bytes) << "the save did not run to its end";
    EXPECT_TRUE(b.bench.prompts.shown.empty()) << b.bench.prompts.last().toStdString();
}

// A network export: built only in memory until it is written, it stops before the write; no
// file is made, and nothing is said.
void networkExportStops(const WaitAskWay& way)
{
    WaitAnswerBench b;
    TfrmMain& window = b.bench.openShown("Site.qsn");
    const std::string target = b.bench.projectPath("site.cx2");
    b.bench.prompts.clear();
    b.bench.prompts.files.push_back(target);
    QString title;
    WaitShownHook hook(*window.frmLoad, [&] {
        title = window.frmLoad->lblload->text();
        b.ask(way, *window.frmLoad);
    });
    ASSERT_TRUE(window.mnuKAVIRVersion2->isEnabled());
    window.mnuKAVIRVersion2->trigger();
    EXPECT_FALSE(title.isEmpty()) << "the please-wait window never showed over the export";
    EXPECT_TRUE(window.frmLoad->isHidden());
    EXPECT_FALSE(std::ifstream(target).good()) << "the stopped export wrote its file";
    ASSERT_EQ(b.bench.prompts.shown.size(), 1u);
    EXPECT_EQ(b.bench.prompts.shown.front().kind, ScriptedPrompts::Kind::SaveFile);
    EXPECT_FALSE(window.Project().IsModified());
}

// A new action's wizard filling its lists, the fill having lasted past the second after which
// the progress window shows: the fill stops within its step, the wizard does not open, and no
// action is added.
void causeAndEffectFillStops(const WaitAskWay& way)
{
    WaitAnswerBench b;
    TfrmMain& window = b.bench.openShown("Site.qsn", [](TNetwork& network) {
        BuildSmallSite(network);
        EmptyModeChangeLists(network, 0);
    });
    b.bench.prompts.clear();
    TNetwork& network = window.GetNetwork();
    const int32_t actions = network.GetActionCount();
    const ProjectBytes before = TakeProjectBytes(network);
    TfrmProgress& progress = *window.frmProgress;
    bool lasted = false;
    int stepsAfterAsk = -1;
    const QMetaObject::Connection hand = QObject::connect(progress.pgbProgress, &QProgressBar::valueChanged, [&] {
        if (stepsAfterAsk >= 0) {
            ++stepsAfterAsk;
            return;
        }
        if (progress.isHidden()) {
            if (!lasted)
                b.clock.idleMs(TfrmProgress::ShownAfterMs);
            lasted = true;
            return;
        }
        stepsAfterAsk = 0;
        b.ask(way, progress);
    });
    bool wizardOpened = false;
    b.script.then<TfrmCEActionWiz>([&](TfrmCEActionWiz& wizard) {
        wizardOpened = true;
        wizard.reject();
    });
    window.CauseAndEffect().NewAction(false);
    QObject::disconnect(hand);
    ASSERT_GE(stepsAfterAsk, 0) << "the progress window never showed over the fill";
    EXPECT_LE(stepsAfterAsk, 1) << "the fill went on past the step that met the ask";
    EXPECT_FALSE(wizardOpened) << "the wizard opened over a stopped fill";
    EXPECT_TRUE(progress.isHidden());
    EXPECT_EQ(network.GetActionCount(), actions);
    EXPECT_TRUE(TakeProjectBytes(network) == before) << "the stopped fill changed the project";
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_TRUE(b.bench.prompts.shown.empty()) << b.bench.prompts.last().toStdString();
    // The wizard's next run fills whole and opens.
    window.CauseAndEffect().NewAction(false);
    EXPECT_TRUE(wizardOpened);
}

struct AnsweringWait {
    const char* Name;
    void (*Run)(const WaitAskWay& way);
};

const AnsweringWait AnsweringWaits[] = {
    {"LoopsFirstLoad", loopsFirstLoadStops},
    {"ProjectsOpen", projectsOpenStops},
    {"ProjectsSave", projectsSaveSaysWhyNot},
    {"NetworkExport", networkExportStops},
    {"CauseAndEffectFill", causeAndEffectFillStops},
};

void PrintTo(const AnsweringWait& wait, std::ostream* out)
{
    *out << wait.Name;
}
void PrintTo(const WaitAskWay& way, std::ostream* out)
{
    *out << way.Name;
}

class WaitWindowsAnswer : public ::testing::TestWithParam<std::tuple<AnsweringWait, WaitAskWay>> {};

TEST_P(WaitWindowsAnswer, StopsOrSaysWhyNot)
{
    std::get<0>(GetParam()).Run(std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EscapeAndCloseBox, WaitWindowsAnswer,
                         ::testing::Combine(::testing::ValuesIn(AnsweringWaits), ::testing::ValuesIn(WaitAskWays)),
                         [](const ::testing::TestParamInfo<std::tuple<AnsweringWait, WaitAskWay>>& info) {
                             return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
                         });

} // namespace
