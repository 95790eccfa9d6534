// Two bulk editors beside the plain model work under them, both offscreen:
//  - quick configuration: filling and first showing the four grids of a panel with four full
//    loops, beside a walk of the model gathering the same rows (target: at most 5 times the walk),
//    and the fill alone without the painting; beside them the least any painting of the four
//    grids can cost here: one screen of each grid's cells drawn from texts laid out beforehand
//    into a plain widget of the grid's size, with no fill, no grid widget and no styling;
//  - the zone manager: listing one zone in its cause-and-effect view on the largest site (500
//    entries of each kind with full zone lists), beside a plain scan of the same lists
//    (target: at most 2 times the scan).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QDialog>
#include <QHeaderView>
#include <QPainter>
#include <QStaticText>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "app/shell/QrMain.h"
#include "editors/BulkEditCommands.h"
#include "editors/QrQConf.h"
#include "editors/QrZones.h"
#include "editors/ZoneManager.h"
#include "model/ActionFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"
#include "widgets/ShowModal.h"

using namespace corvex;

namespace {

using bench::WindowSite;

using bench::MsSince;

// Times the whole state loop on the steady clock and divides by the iteration count. The count is
// clamped to at least 1, so a run that stops before its first iteration returns the elapsed time
// instead of dividing by zero. The result is milliseconds per iteration, which main prints as
// ratios.
template <typename Run>
double perIteration(benchmark::State& state, Run run)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        run();
    return MsSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Figures each benchmark leaves for main's after-step. A benchmark that is filtered out leaves its
// figure at 0, and the ratio then prints 0 whenever that figure is the divisor.
double g_quickConfigMs = 0;
double g_quickFillMs = 0;
double g_walkMs = 0;
double g_leastPaintMs = 0;
double g_zoneListMs = 0;
double g_zoneScanMs = 0;

// The windows go before the application does.
std::unique_ptr<WindowSite> g_fourLoops;
std::unique_ptr<WindowSite> g_largest;

// Built on first use, so only benchmarks that run pay for building the site. The fill, fill-only,
// least-paint and walk benchmarks all share this one window and its network.
WindowSite& fourLoops()
{
    if (!g_fourLoops)
        g_fourLoops = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, 1, 0); });
    return *g_fourLoops;
}

// The size goes through SitePanels and SiteEntries. With CORVEX_BENCH_SMALLEST set, 64 panels
// become 4 and 500 entries become 31 (500 / 16).
WindowSite& largest()
{
    if (!g_largest)
        g_largest = std::make_unique<WindowSite>([](TNetwork& network) { corvex::testing::BuildLargestSite(network, bench::SitePanels(64), bench::SiteEntries(500)); });
    return *g_largest;
}

// One quick-configuration row as the model walk gathers it. loop is the index within the panel's
// loop list (0 to 3), not a loop record. record is the sub-device record number.
struct QuickRow {
    int32_t loop, address, subAddress, zone, record;
    std::string type, kind, text;
};

// Each iteration clears the grids, refills them and shows the form. It then selects every tab in
// turn and processes events, so each grid gets its first show and paint inside the timing. Hiding
// afterwards lets the next iteration show the form afresh. The row counter is the sum over the
// four grids after the last iteration.
void BM_QuickConfigFillAndFirstShow(benchmark::State& state)
{
    TfrmMain& window = *fourLoops().window;
    TfrmQConf& grids = *window.Bulk().frmQConf;
    std::size_t rows = 0;
    g_quickConfigMs = perIteration(state, [&] {
        grids.ClearGrids();
        window.Bulk().FillQuickConfig(1);
        grids.show();
        for (int i = 0; i < grids.pgcQConf->count(); ++i) {
            grids.pgcQConf->setCurrentIndex(i);
            QApplication::processEvents();
        }
        grids.hide();
        rows = 0;
        for (int32_t loop = 0; loop < 4; ++loop)
            rows += static_cast<std::size_t>(grids.Grid(loop)->rowCount());
    });
    state.counters["rows"] = static_cast<double>(rows);
}

// Calls FormShow directly and never shows the widget, so nothing is painted. This figure is the
// fill cost alone.
void BM_QuickConfigFillOnly(benchmark::State& state)
{
    TfrmMain& window = *fourLoops().window;
    TfrmQConf& grids = *window.Bulk().frmQConf;
    g_quickFillMs = perIteration(state, [&] {
        grids.ClearGrids();
        window.Bulk().FillQuickConfig(1);
        grids.FormShow();
    });
}

// Gathers the same rows straight from the model. For each loop of the panel at address 1, it takes
// each live device and that device's template Points sub-devices, numbered consecutively from its
// first sub-device. A device's points stop at the first missing sub-device record.
void BM_ModelWalkOfTheSameRows(benchmark::State& state)
{
    TNetwork& network = fourLoops().window->GetNetwork();
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    std::vector<QuickRow> rows;
    g_walkMs = perIteration(state, [&] {
        rows.clear();
        const int32_t node = nodes.NumberOfAddress(1);
        const std::vector<int32_t> panelLoops = loops.OfNode(node);
        for (int32_t index = 0; index < static_cast<int32_t>(panelLoops.size()); ++index) {
            const int32_t loopRecord = panelLoops[static_cast<std::size_t>(index)];
            for (const int32_t d : devices.LoopDevices(loopRecord)) {
                const std::optional<DeviceRef> device = devices.at(d);
                if (!device)
                    continue;
                const RDeviceTemplateV2 tmpl = GetDeviceTemplate(device->GetCatalogType());
                for (int32_t j = 0; j < tmpl.Points; ++j) {
                    const int32_t n = device->GetFirstSubDevice() + j;
                    const std::optional<SubDeviceRef> point = subDevices.at(n);
                    if (!point)
                        break;
                    rows.push_back({index, device->GetAddress(), point->GetSubAddress(), point->GetZone(), n, tmpl.Name,
                                    SubDeviceKindName(point->GetKind()), point->GetLocationText()});
                }
            }
        }
        // Keeps the compiler from dropping the gathered rows as unused.
        benchmark::DoNotOptimize(rows.data());
    });
    state.counters["rows"] = static_cast<double>(rows.size());
}

// A screen of cells drawn from texts laid out beforehand: the cheapest text drawing the toolkit
// has, used as the floor under any painting of a grid.
class PreparedCells : public QWidget {
public:
    // Copies the grid's column widths and default row height, then lays out only the rows that fit
    // the given height plus one partial row. For example, a 600-pixel viewport with 30-pixel rows
    // prepares 21 rows, or fewer if the grid has fewer. The max with 1 guards the division when
    // the row height is 0.
    PreparedCells(const QTableWidget& grid, QSize size) : m_rowHeight(grid.verticalHeader()->defaultSectionSize())
    {
        resize(size);
        for (int c = 0; c < grid.columnCount(); ++c)
            m_widths.push_back(grid.columnWidth(c));
        const int rows = std::min(grid.rowCount(), size.height() / std::max(m_rowHeight, 1) + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < grid.columnCount(); ++c) {
                const QTableWidgetItem* item = grid.item(r, c);
                m_cells.emplace_back(item ? item->text() : QString());
                m_cells.back().prepare();
            }
    }

protected:
    // Cells are stored row by row, so cell i sits in row i / columns and column i % columns. Its x
    // position is summed from the widths of the earlier columns. A row's separator line is queued
    // once, at its first column, and all lines are drawn in one call.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int columns = static_cast<int>(m_widths.size());
        QVector<QLine> lines;
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
            int x = 0;
            for (int c = 0; c < column; ++c)
                x += m_widths[static_cast<std::size_t>(c)];
            painter.drawStaticText(QPoint(x + 2, row * m_rowHeight + 2), m_cells[i]);
            if (column == 0)
                lines.push_back(QLine(0, (row + 1) * m_rowHeight - 1, width(), (row + 1) * m_rowHeight - 1));
        }
        painter.drawLines(lines);
    }

private:
    int m_rowHeight;
    std::vector<int> m_widths;
    std::vector<QStaticText> m_cells;
};

// Everything before the timed loop is setup. The grids are filled and shown once so their items
// and widths exist. Each floor widget is then sized to the active grid's viewport, which gives all
// four the same size. Only the synchronous repaint of the four prepared widgets is timed.
void BM_LeastPaintOfFourGridScreens(benchmark::State& state)
{
    TfrmMain& window = *fourLoops().window;
    TfrmQConf& grids = *window.Bulk().frmQConf;
    grids.ClearGrids();
    window.Bulk().FillQuickConfig(1);
    grids.show();
    QApplication::processEvents();
    std::vector<std::unique_ptr<PreparedCells>> screens;
    for (int32_t loop = 0; loop < 4; ++loop) {
        QTableWidget& grid = *grids.Grid(loop);
        screens.push_back(std::make_unique<PreparedCells>(grid, grids.ActiveGrid()->viewport()->size()));
        screens.back()->show();
    }
    grids.hide();
    QApplication::processEvents();
    g_leastPaintMs = perIteration(state, [&] {
        for (auto& screen : screens)
            screen->repaint();
    });
}

// The zone the listing and the scan look for: every entry's zone lists hold it.
constexpr int32_t ListedZone = 7;

// Picks the cause-and-effect view by mapping each combo entry through ZoneViewOfEntry. If several
// entries match, the last one is selected. If none matches, the benchmark skips with an error
// instead of timing another view.
void BM_ZoneManagerListsOneZoneOfTheCauseAndEffectView(benchmark::State& state)
{
    WindowSite& site = largest();
    TfrmZone& zones = *site.window->Bulk().frmZone;
    zones.SetNetwork(&site.window->GetNetwork());
    zones.FillPanelList();
    for (int i = 0; i < zones.cmbViewPnls->count(); ++i)
        if (ZoneViewOfEntry(zones.cmbViewPnls->itemText(i).toStdString()) == ZoneViewCauseEffect)
            zones.cmbViewPnls->setCurrentIndex(i);
    if (zones.View() != ZoneViewCauseEffect) {
        state.SkipWithError("the zone manager offers no cause-and-effect view");
        return;
    }
    // Only ShowZoneItems is timed. The panel list and view selection above stay outside the
    // measurement.
    g_zoneListMs = perIteration(state, [&] { zones.ShowZoneItems(ListedZone); });
    // The item count is read after the last iteration, for comparison with the scan's items
    // counter.
    state.counters["items"] = static_cast<double>(zones.lstZoneItm->topLevelItemCount());
}

// The same lists read record by record, keeping the name of every entry naming the zone.
template <typename Table, typename Zones>
void scanTable(Table* table, int32_t slotCount, Zones zonesOf, std::vector<std::string>& names)
{
    // A table that was never created is skipped. Entries are read by number from LiveEntries, and
    // the break records an entry's name once even when several of its slots hold the zone.
    if (!table)
        return;
    for (const int32_t n : table->LiveEntries()) {
        const auto entry = table->at(n);
        if (!entry)
            continue;
        for (int32_t slot = 0; slot < slotCount; ++slot)
            if (zonesOf(*entry, slot) == ListedZone) {
                names.push_back(entry->GetName());
                break;
            }
    }
}

void BM_PlainScanOfTheSameZoneLists(benchmark::State& state)
{
    TNetwork& network = largest().window->GetNetwork();
    std::vector<std::string> names;
    g_zoneScanMs = perIteration(state, [&] {
        names.clear();
        // The action slots run through the in-zones first, then the out-zones. With InZones.Slots
        // equal to k, slot k reads out-zone 0.
        scanTable(network.Actions.get(), ActionField::InZones.Slots + ActionField::OutZones.Slots,
                  [](const ActionRecord& a, int32_t slot) {
                      return slot < ActionField::InZones.Slots ? a.GetInZones(slot)
                                                               : a.GetOutZones(slot - ActionField::InZones.Slots);
                  },
                  names);
        scanTable(network.Disablements.get(), DisableField::DisZones.Slots,
                  [](const DisableRecord& d, int32_t slot) { return static_cast<int64_t>(d.GetDisZones(slot)); }, names);
        scanTable(network.Tests.get(), TestField::TestZones.Slots,
                  [](const TestRecord& t, int32_t slot) { return static_cast<int64_t>(t.GetTestZones(slot)); }, names);
        scanTable(network.Groups.get(), GroupField::InZones.Slots,
                  [](const GroupRecord& g, int32_t slot) { return static_cast<int64_t>(g.GetInZones(slot)); }, names);
        // Mode-change headers are scanned only when the table exists and is open, so a site
        // without them adds nothing to the scan.
        if (TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen())
            for (const int32_t n : modes->LiveHeaders()) {
                const auto header = modes->HeaderAt(n);
                for (int32_t slot = 0; header && slot < ModeHeaderField::InZones.Slots; ++slot)
                    if (static_cast<int64_t>(header->GetInZones(slot)) == ListedZone) {
                        names.push_back(header->GetName());
                        break;
                    }
            }
        benchmark::DoNotOptimize(names.data());
    });
    state.counters["items"] = static_cast<double>(names.size());
}

} // namespace

// Reported in wall time, matching the steady-clock figures that perIteration stores for the
// summary.
BENCHMARK(BM_QuickConfigFillAndFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuickConfigFillOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeastPaintOfFourGridScreens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelWalkOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoneManagerListsOneZoneOfTheCauseAndEffectView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainScanOfTheSameZoneLists)->Unit(benchmark::kMillisecond)->UseRealTime();

// The after-step frees both windows while the application still exists, then prints each measured
// time beside its reference. ratio gives 0 when the reference is 0, for example when its benchmark
// was filtered out.
int main(int argc, char** argv)
{
    return corvex::bench::RunWindowBenchmarks(argc, argv, [] {
        g_fourLoops.reset();
        g_largest.reset();
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("quick configuration fill and first show %.2f ms, model walk %.2f ms: %.1f times (target 5)\n",
                    g_quickConfigMs, g_walkMs, ratio(g_quickConfigMs, g_walkMs));
        std::printf("  of which filling the grids without showing them %.2f ms: %.1f times the walk\n", g_quickFillMs,
                    ratio(g_quickFillMs, g_walkMs));
        std::printf("  the least painting of one screen of each of the four grids (texts laid out beforehand) %.2f ms: "
                    "%.1f times the walk\n",
                    g_leastPaintMs, ratio(g_leastPaintMs, g_walkMs));
        std::printf("zone manager listing of one zone %.2f ms, plain scan %.2f ms: %.1f times (target 2)\n", g_zoneListMs,
                    g_zoneScanMs, ratio(g_zoneListMs, g_zoneScanMs));
    });
}
