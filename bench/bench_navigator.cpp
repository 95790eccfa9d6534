// The navigator of the largest site (64 panels of four full loops, 500 entries of each
// cause-and-effect kind) rebuilt into the main window's tree view, and the content list of a
// loop of 254 devices (127 sensors, each with its base sounder, which the list shows on its
// host's row) filled, both offscreen. And an arrow in the navigator and in the content list of
// that site with a screen reader listening: the view's handling of the key (for the navigator,
// the content list of the item reached, with its where-used rows), then the questions a reader
// asks of the item the arrow reached, timed apart.
// Targets on a desktop machine: the rebuild within 0.3 s and within three times a plain walk
// that reads every record of the same tables, the list within 16 ms, an arrow and a reader's
// questions each within 50 ms.
// Measured (build/opt, this machine): a navigator arrow 19.5 ms, its questions 0.03 ms (15
// updates sent, 12 of them the list's model changes); a list arrow 0.06 ms, its questions
// 0.004 ms (5 updates).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QAccessible>
#include <QKeyEvent>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "app/shell/QrMain.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/IOChanView.h"
#include "model/LoopView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScreenReader.h"
#include "widgets/CurrentItem.h"
#include "widgets/ShowModal.h"

using namespace corvex;

namespace {

double g_rebuildMs = 0;
double g_walkMs = 0;
double g_listMs = 0;

using bench::WindowSite;

using bench::MsSince;

// The windows go before the application does.
std::unique_ptr<WindowSite> g_largest;
std::unique_ptr<WindowSite> g_oneLoop;

void BM_RebuildNavigatorIntoTheView(benchmark::State& state)
{
    if (!g_largest)
        g_largest = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, bench::SitePanels(64), bench::SiteEntries(500)); });
    TfrmMain& window = *g_largest->window;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window.RebuildNavigator();
        // The view lays out what it was given, as it does before it next paints: a column
        // sized by the view measures its shown rows here.
        window.TreeView->doItemsLayout();
    }
    g_rebuildMs = MsSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["tree nodes"] = static_cast<double>(window.Tree().NodeCount());
}

// Every record of the tables the navigator reads, read once in file order: the floor for the
// rebuild.
int64_t readEveryRecord(TNetwork& network)
{
    int64_t read = 0;
    TNetNode& nodes = *network.Nodes;
    // Every table is read by number: a copy of each record, as the table's own read makes.
    for (int32_t n = 0; n < nodes.RecordCount(); ++n)
        read += nodes.IdentityAt(n) ? 1 : 0;
    const TDevice& devices = *nodes.Loops->Devices;
    for (int32_t n = 0; n < devices.RecordCount(); ++n)
        read += CopyOf(devices.at(n)) ? 1 : 0;
    for (int32_t n = 0; n < nodes.Loops->RecordCount(); ++n)
        read += nodes.Loops->at(n) ? 1 : 0;
    for (int32_t n = 0; n < nodes.Loops->Devices->SubDevices->RecordCount(); ++n)
        read += CopyOf(nodes.Loops->Devices->SubDevices->at(n)) ? 1 : 0;
    for (int32_t n = 0; n < nodes.Modules->Channels->RecordCount(); ++n)
        read += nodes.Modules->Channels->at(n) ? 1 : 0;
    for (int32_t n = 0; n < nodes.LocalIO->RecordCount(); ++n)
        read += nodes.LocalIO->at(n) ? 1 : 0;
    const int64_t panels = nodes.RecordCount();
    for (int64_t panel = 0; panel < panels; ++panel)
        for (const int32_t module : nodes.Modules->OfNode(static_cast<int32_t>(panel)))
            read += nodes.Modules->at(module) ? 1 : 0;
    // The entry kinds are read only by number: a copy of each.
    auto walkByNumber = [&read](const auto& table) {
        for (int32_t n = 0; n < table.RecordCount(); ++n)
            read += table.at(n) ? 1 : 0;
    };
    walkByNumber(*network.Actions);
    walkByNumber(*network.Disablements);
    walkByNumber(*network.Tests);
    walkByNumber(*network.Groups);
    walkByNumber(*network.Areas);
    for (const int32_t n : network.ModeChanges->LiveHeaders())
        read += network.ModeChanges->HeaderAt(n) ? 1 : 0;
    return read;
}

void BM_PlainWalkOfTheSameRecords(benchmark::State& state)
{
    if (!g_largest)
        g_largest = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, bench::SitePanels(64), bench::SiteEntries(500)); });
    TNetwork& network = g_largest->window->GetNetwork();
    int64_t records = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        records = readEveryRecord(network);
    g_walkMs = MsSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["records"] = static_cast<double>(records);
}

void BM_FillTheListOfALoopOf254Devices(benchmark::State& state)
{
    static int32_t loopRecord = -1;
    if (!g_oneLoop)
        g_oneLoop = std::make_unique<WindowSite>([](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t panel = corvex::testing::AddPanel(network, "Main", "H", 2, 1, &loops);
        for (int32_t address = 1; address <= 127; ++address) {
            const int32_t host = corvex::testing::AddLoopDevice(network, panel, loops[0], 11, address);
            const int32_t sounder = corvex::testing::AddLoopDevice(network, panel, loops[0], 7, address + 127);
            corvex::testing::LinkBaseSounder(network, host, sounder);
        }
        loopRecord = loops[0];
    });
    TfrmMain& window = *g_oneLoop->window;
    window.RebuildNavigator();
    QTreeWidgetItem* loop = window.TreeItemOfKey("C" + std::to_string(loopRecord));
    if (!loop) {
        state.SkipWithError("the loop has no navigator node");
        return;
    }
    window.TreeView->setCurrentItem(loop);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        window.RefreshContentView(true);
    g_listMs = MsSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["rows"] = static_cast<double>(window.ListView->topLevelItemCount());
    if (window.ListView->topLevelItemCount() != 127)
        state.SkipWithError("the loop does not list its 127 sensors");
}

// What a screen reader asks of a view after an arrow moved its current item, as Orca does on the
// focus it is told: the item (the view's child the focus names) with its name, description,
// role, state and place among the view's children, its row and column, the view's size and its
// column header. Returns a count, so nothing is left out.
int64_t askAsAReader(QAbstractItemView& view)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    const int child = CurrentItemChild(view);
    QAccessibleInterface* item = face && child >= 0 ? face->child(child) : nullptr;
    if (!item)
        return 0;
    int64_t asked = face->childCount() + face->indexOfChild(item);
    asked += item->text(QAccessible::Name).size() + item->text(QAccessible::Description).size();
    asked += static_cast<int64_t>(item->role()) + (item->state().focused ? 1 : 0) + (item->state().expanded ? 1 : 0);
    asked += item->childCount() + (item->parent() == face ? 1 : 0);
    if (QAccessibleTableCellInterface* cell = item->tableCellInterface()) {
        asked += cell->rowIndex() + cell->columnIndex() + cell->rowExtent();
        for (QAccessibleInterface* header : cell->columnHeaderCells())
            asked += header->text(QAccessible::Name).size();
    }
    if (QAccessibleTableInterface* table = face->tableInterface())
        asked += table->rowCount() + table->columnCount() + table->selectedCellCount();
    return asked;
}

// The navigator's node of the first panel's first loop, opened with the nodes above it.
QTreeWidgetItem* firstLoop(TfrmMain& window)
{
    TNetNode& nodes = *window.GetNetwork().Nodes;
    const std::vector<int32_t> panels = nodes.LivePanels();
    const std::optional<int32_t> loop = panels.empty() ? std::nullopt : nodes.Loops->FirstLoopOf(panels.front());
    QTreeWidgetItem* item = loop ? window.TreeItemOfKey("C" + std::to_string(*loop)) : nullptr;
    for (QTreeWidgetItem* up = item; up; up = up->parent())
        window.TreeView->expandItem(up);
    return item;
}

// An arrow in a view (Down, then Up, so it stays among the same items), the view's handling of
// it (in the navigator that fills the content list for the new item), then the reader's
// questions; the two timed apart.
double g_arrowMs[2] = {0, 0};
double g_askMs[2] = {0, 0};

void arrowsAndQuestions(benchmark::State& state, QAbstractItemView& view, int which)
{
    corvex::testing::ScreenReaderListener reader;
    view.setFocus();
    double arrows = 0;
    double questions = 0;
    int64_t asked = 0;
    bool down = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        down = !down;
        auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
        arrows += MsSince(start);
        start = std::chrono::steady_clock::now();
        asked += askAsAReader(view);
        questions += MsSince(start);
    }
    // The updates the program sends for each arrow (most of them the content list's model
    // changes, which the desktop's bridge passes on to no reader).
    state.counters["updates per arrow"] =
        static_cast<double>(reader.Heard().size()) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    g_arrowMs[which] = arrows / n;
    g_askMs[which] = questions / n;
    state.counters["arrow ms"] = g_arrowMs[which];
    state.counters["questions ms"] = g_askMs[which];
    if (asked == 0)
        state.SkipWithError("the reader found no current item to ask about");
}

void BM_AReadersQuestionsOnANavigatorArrow(benchmark::State& state)
{
    if (!g_largest)
        g_largest = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, bench::SitePanels(64), bench::SiteEntries(500)); });
    TfrmMain& window = *g_largest->window;
    window.RebuildNavigator();
    // On the first loop of the first panel, opened: the arrows go between its devices.
    QTreeWidgetItem* loop = firstLoop(window);
    if (!loop || loop->childCount() < 2) {
        state.SkipWithError("the site's first loop has no devices in the navigator");
        return;
    }
    window.TreeView->setCurrentItem(loop->child(0));
    arrowsAndQuestions(state, *window.TreeView, 0);
}

void BM_AReadersQuestionsOnAListArrow(benchmark::State& state)
{
    if (!g_largest)
        g_largest = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, bench::SitePanels(64), bench::SiteEntries(500)); });
    TfrmMain& window = *g_largest->window;
    window.RebuildNavigator();
    QTreeWidgetItem* loop = firstLoop(window);
    if (!loop) {
        state.SkipWithError("the site has no loop in the navigator");
        return;
    }
    window.TreeView->setCurrentItem(loop);
    window.RefreshContentView(true);
    if (window.ListView->topLevelItemCount() < 2) {
        state.SkipWithError("the loop lists no devices");
        return;
    }
    window.ListView->setCurrentItem(window.ListView->topLevelItem(0));
    arrowsAndQuestions(state, *window.ListView, 1);
}

} // namespace

BENCHMARK(BM_AReadersQuestionsOnANavigatorArrow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AReadersQuestionsOnAListArrow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildNavigatorIntoTheView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWalkOfTheSameRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillTheListOfALoopOf254Devices)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        g_largest.reset();
        g_oneLoop.reset();
        std::printf("navigator rebuild into the view %.1f ms (target 300 ms), %.1fx a plain walk of its records (%.1f ms; "
                    "target 3x), list of 254 devices %.2f ms (target 16 ms)\n",
                    g_rebuildMs, g_walkMs > 0 ? g_rebuildMs / g_walkMs : 0.0, g_walkMs, g_listMs);
        std::printf("a navigator arrow %.2f ms and a reader's questions after it %.3f ms; a list arrow %.2f ms and the "
                    "questions %.3f ms (target: each under 50 ms)\n",
                    g_arrowMs[0], g_askMs[0], g_arrowMs[1], g_askMs[1]);
    });
}
