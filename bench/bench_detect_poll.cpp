// The time from a click on the main window to its handler while the detection poll waits on a
// serial port with no panel behind it (the usual office case: the port opens, nothing answers,
// each wait lasts the whole reply time-out), beside the same click with no poll running.
// The port is the program's serial port class on a pseudo-terminal whose simulator reads every
// request and answers none; the clock is the real one. The click goes into the queue of the
// windowing system, as a person's click does, just after the poll has started waiting; the
// handler is the navigator's (a tree item made current). Target: 50 ms or less with the poll.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrPC.h"
#include "model/VNetwork.h"
#include "platform/QtSerialPort.h"
#include "platform/ZipArchive.h"
#include "support/SiteBuilder.h"
#include "support/gui/QueuedInput.h"
#include "tools/panelsim/PtyTransport.h"

using namespace corvex;

namespace {

// How long after the poll's tick the click comes, and the longest a click may take.
constexpr int ClickAfterMs = 100;
constexpr int GiveUpMs = 20000;

struct Figures {
    std::vector<double> withPoll;
    std::vector<double> withoutPoll;
    bool pollWaited = true;
};
Figures g_figures;

std::unique_ptr<bench::WindowSite> g_site;
std::unique_ptr<sim::PanelSim> g_silent;
std::unique_ptr<sim::PtyTransport> g_transport;
std::unique_ptr<QtSerialPort> g_port;

// The small site saved as a project and opened into the window, with the silent
// pseudo-terminal as the poll's port.
bool prepare()
{
    if (g_site)
        return g_port != nullptr;
    g_site = std::make_unique<bench::WindowSite>([](TNetwork& network) { corvex::testing::BuildSmallSite(network); });
    TfrmMain& window = *g_site->window;
    TNetwork& network = window.GetNetwork();
    if (!network.WriteHeader() || !network.Flush())
        return false;
    std::vector<ZipSourceFile> files{{std::filesystem::path(network.HeaderPath).filename().string(), network.HeaderPath}};
    for (const std::string& name : network.TableFileNames())
        files.push_back({name, network.Folder + "/" + name});
    const std::string path = g_site->dir.file("Small.qsn");
    std::string error;
    if (!ZipArchive::write(path, files, false, error))
        return false;
    network.CloseAll();
    window.OpenProject(path, false);
    if (window.TreeView->topLevelItemCount() == 0)
        return false;
    window.TreeView->expandAll();

    g_silent = std::make_unique<sim::PanelSim>(); // no panel: every request goes unanswered
    g_transport = std::make_unique<sim::PtyTransport>(*g_silent);
    if (!g_transport->Start())
        return false;
    g_port = std::make_unique<QtSerialPort>(g_transport->SlavePath());
    window.Connection().frmPC->SetPort(g_port.get());
    // Offscreen no window counts as active; the poll runs as for the active main window.
    window.Connection().SetDetectionActive([] { return true; });
    window.Connection().tmrPoll->stop();
    return true;
}

// Two items of the tree, made current in turn by the clicks.
QTreeWidgetItem* clickTarget(TfrmMain& window, int run)
{
    QTreeWidgetItem* root = window.TreeView->topLevelItem(0);
    QTreeWidgetItem* child = root->childCount() > 0 ? root->child(0) : root;
    return run % 2 == 0 ? child : root;
}

// Queues a click on the item ClickAfterMs after the poll's tick (from the event loop, as the
// poll timer starts it) and answers the milliseconds from the click to the navigator's handler.
double clickToHandlerMs(TfrmMain& window, int run, bool poll)
{
    QTreeWidgetItem* target = clickTarget(window, run);
    if (window.TreeView->currentItem() == target)
        window.TreeView->setCurrentItem(clickTarget(window, run + 1));
    window.TreeView->scrollToItem(target);
    const QPoint at = window.TreeView->visualItemRect(target).center();

    QEventLoop loop;
    std::chrono::steady_clock::time_point clicked{};
    double elapsed = -1;
    const QMetaObject::Connection handled =
        QObject::connect(window.TreeView, &QTreeWidget::currentItemChanged, &loop, [&](QTreeWidgetItem* current) {
            if (current == target && elapsed < 0) {
                elapsed = bench::MsSince(clicked);
                loop.quit();
            }
        });
    if (poll)
        QTimer::singleShot(0, &window, [&window] { window.tmrPollTimer(); });
    QTimer::singleShot(ClickAfterMs, &loop, [&] {
        if (poll && !window.Connection().DetectionWaiting())
            g_figures.pollWaited = false;
        clicked = std::chrono::steady_clock::now();
        corvex::testing::QueueMouseClick(window.TreeView->viewport(), at);
    });
    QTimer::singleShot(GiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(handled);
    // The pass ends; the poll timer stays off between runs.
    window.Connection().EndDetectionPass();
    window.Connection().tmrPoll->stop();
    return elapsed;
}

void runClicks(benchmark::State& state, bool poll, std::vector<double>& into)
{
    if (!prepare()) {
        state.SkipWithError("the window or the pseudo-terminal could not be prepared");
        return;
    }
    TfrmMain& window = *g_site->window;
    int run = 0;
    for (auto _ : state) {
        const double ms = clickToHandlerMs(window, run++, poll);
        if (ms < 0) {
            state.SkipWithError("the click was not handled");
            return;
        }
        into.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_ClickWhileThePollWaitsOnASilentPort(benchmark::State& state)
{
    runClicks(state, true, g_figures.withPoll);
}
BENCHMARK(BM_ClickWhileThePollWaitsOnASilentPort)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickWithNoPoll(benchmark::State& state)
{
    runClicks(state, false, g_figures.withoutPoll);
}
BENCHMARK(BM_ClickWithNoPoll)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        const double with = median(g_figures.withPoll);
        const double without = median(g_figures.withoutPoll);
        const double worst = g_figures.withPoll.empty()
                                 ? 0
                                 : *std::max_element(g_figures.withPoll.begin(), g_figures.withPoll.end());
        std::printf("click to handler while the detection poll waits on a silent pseudo-terminal: median %.2f ms "
                    "(worst %.2f ms, %zu clicks%s); with no poll %.2f ms; ratio %.2f (target 50 ms or less)\n",
                    with, worst, g_figures.withPoll.size(),
                    g_figures.pollWaited ? "" : ", the poll was not waiting at some click", without,
                    without > 0 ? with / without : 0.0);
        if (g_site)
            g_site->window->Connection().frmPC->SetPort(nullptr);
        g_port.reset();
        if (g_transport)
            g_transport->Stop();
        g_transport.reset();
        g_silent.reset();
        g_site.reset();
    });
}
