// What a user waits for: the transfers run through their windows against the simulated
// panels on a pseudo-terminal paced at the port's speed, on the real clock, from the button
// to the last line. A send and a read-back are each one press of Synchronize in the
// connection window (the panels ticked, the direction set beforehand, as a user does), timed
// until the press returns with its closing scan and its lines done; a flash is one press of
// Start in the flash window. Each is set beside its wire time: every byte that crossed the
// line, both ways, at 10 bit times (the sites here have no prescribed pauses). Target: 1.05.
//
//   bench_paced_transfers [send] [readback] [flash] [--panels N] [--baud N] [--entries N] [--trace]
//                         [--floor]
//
// No argument runs all three. --panels (default 1) panels of 508 devices each, --entries
// (default 1) records of each cause-and-effect kind, --baud (default 19200) the connection
// window's line; the flash runs at 115200, as its window starts. With another line or site,
// the read-back of one panel at 19200 baud, the panels' own rate, follows. The machine's load average
// is printed with each figure: a busy machine delays every reply by its scheduling latency.
// --trace adds, for the send and the read-back, where each exchange spent its time beyond
// its wire time (PacedTrace.h); --floor then sends the same requests again from a client that
// only writes them and reads the replies, without the program: the pseudo-terminal's and the
// simulator's own share, the least any program could take here.

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSendSite.h"
#include "BenchSupport.h"
#include "PacedTrace.h"
#include "widgets/ShowModal.h"
#include "comms/CompareList.h"
#include "comms/FlashImage.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "model/ProjectSettings.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "platform/QtSerialPort.h"
#include "support/PanelSimSite.h"
#include "support/RepairSite.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimBootMonitor.h"

using namespace corvex;

namespace {

using bench::CountingPort;

// The line speed of the panels themselves.
constexpr int32_t PanelsBaud = 19200;

struct Options {
    std::set<std::string> runs;
    int32_t panels = 1;
    int32_t baud = SerialPort::DefaultBaudRate;
    int32_t entries = 1;
    bool trace = false;
    bool floor = false;
};

double loadAverage()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

void printRatio(const char* what, double elapsedS, int64_t sent, int64_t received, int32_t baud, const char* extra)
{
    const double wire = static_cast<double>(sent + received) * 10.0 / bench::PacedBaud(baud);
    std::printf("%s at %d baud: %.2f s, wire time %.2f s (%lld bytes out, %lld in): %.3f times (target 1.05), "
                "load %.1f%s\n",
                what, baud, elapsedS, wire, static_cast<long long>(sent), static_cast<long long>(received),
                elapsedS / wire, loadAverage(), extra);
    std::fflush(stdout);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every address of the network answers, so the window's scans run at the line's speed; the
// panels the project holds start empty and take what is sent to them.
sim::SimNetwork pacedNetwork(int32_t panels)
{
    sim::SimNetwork network;
    network.CableAddress = 1;
    for (int32_t address = 1; address <= MaxNetworkAddress; ++address) {
        sim::SimPanel panel = testing::SampleSimPanel(address, "5.0");
        if (address <= panels)
            panel.Loops.clear();
        network.Panels.push_back(panel);
    }
    return network;
}

// Ticks the rows of the project's panels (and no other), sets every direction with the
// window's own button, then presses Synchronize; answers the seconds until the press returned.
double synchronise(TfrmPC& pc, int32_t panels, QPushButton* direction)
{
    direction->click();
    QTreeWidget* list = pc.lsvTransfere;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const int address = item->text(1).toInt();
        item->setCheckState(0, address >= 1 && address <= panels ? Qt::Checked : Qt::Unchecked);
    }
    if (!pc.cmdSync->isEnabled() || pc.cmdSync->isHidden()) {
        std::fprintf(stderr, "Synchronize cannot be pressed\n");
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    pc.cmdSync->click();
    return secondsSince(start);
}

int runConnectionWindow(const Options& options)
{
    testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.UseSettings(ProjectSettings::WithMemorySize(2));
    network.SetHost(&host);
    network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false);
    const testing::LargestSite built = testing::BuildLargestSite(network, options.panels, options.entries);
    bench::GiveEntriesTheirSettings(network);

    sim::PanelSim panels(pacedNetwork(options.panels), bench::PacedBaud(options.baud));
    sim::PtyTransport transport(panels);
    std::vector<sim::PtyTraceEvent> simEvents;
    if (options.trace || options.floor)
        transport.Trace = &simEvents;
    if (!transport.Start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    QtSerialPort serial(transport.SlavePath());
    serial.setBaudRate(options.baud);
    bench::TracedPort traced(serial);
    CountingPort port(traced);
    testing::ScriptedPrompts prompts;
    int status = 0;
    // Each run's requests as the panels saw them, for --floor.
    std::vector<std::pair<std::string, std::vector<sim::SimRequest>>> replays;
    {
        TfrmPC pc;
        pc.SetPort(&port);
        pc.InitSession(&network, 0, false, false, false);
        // The error list closes as soon as it is shown; the window itself runs the script.
        ModalHookOverride hook([&](QDialog& dialog) {
            if (&dialog != &pc) {
                dialog.show();
                dialog.hide();
                return static_cast<int>(QDialog::Accepted);
            }
            dialog.show();
            // The window starts its session (the opening scan) past its show, in its own event
            // loop: that runs first, as exec() would run it, so Synchronize is offered.
            QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
            // A read-back needs the panels sent first: until then they hold nothing to read.
            for (const bool send : {true, false}) {
                const bool shown = options.runs.count(send ? "send" : "readback") > 0;
                if (!send && !shown)
                    break;
                const int64_t sentBefore = port.Sent, receivedBefore = port.Received;
                std::size_t requestsBefore = 0;
                transport.WithSim([&](sim::PanelSim& sim) {
                    simEvents.clear();
                    requestsBefore = sim.Requests.size();
                });
                traced.Events.clear();
                traced.On = options.trace && shown;
                const double elapsed =
                    synchronise(pc, built.panels, send ? pc.cmdchangeallR : pc.cmdChangeAllL);
                const int64_t endNs = bench::SteadyNs();
                if (elapsed < 0) {
                    status = 1;
                    break;
                }
                if (!shown)
                    continue;
                const std::vector<std::string> lines =
                    pc.Commands.ErrorList ? *pc.Commands.ErrorList : std::vector<std::string>{};
                char site[128];
                std::snprintf(site, sizeof site, ", %d panels of %d devices, %d records of each kind, %zu lines",
                              built.panels, built.devices / std::max(built.panels, 1), built.entriesPerKind,
                              lines.size());
                printRatio(send ? "send" : "read-back", elapsed, port.Sent - sentBefore,
                           port.Received - receivedBefore, options.baud, site);
                for (const std::string& line : lines)
                    std::printf("  %s\n", line.c_str());
                const int64_t startNs = endNs - static_cast<int64_t>(elapsed * 1e9);
                transport.WithSim([&](sim::PanelSim& sim) {
                    if (traced.On)
                        bench::PrintExchangeGaps(traced.Events, simEvents, sim.ByteNs(), startNs, endNs);
                    replays.push_back({send ? "send" : "read-back", {sim.Requests.begin() +
                                       static_cast<std::ptrdiff_t>(requestsBefore), sim.Requests.end()}});
                });
                traced.On = false;
            }
            pc.cmdClose->click();
            return dialog.result();
        });
        ShowModal(pc);
    }
    serial.close();
    for (const auto& [what, requests] : replays) {
        if (!options.floor || status != 0)
            break;
        std::vector<bench::TracedPort::Event> events;
        int64_t startNs = 0, endNs = 0;
        transport.WithSim([&](sim::PanelSim&) { simEvents.clear(); });
        if (!bench::ReplayWithoutProgram(transport.SlavePath(), requests, events, startNs, endNs)) {
            std::fprintf(stderr, "cannot open %s again\n", transport.SlavePath().c_str());
            return 1;
        }
        int64_t sent = 0, received = 0;
        for (const bench::TracedPort::Event& event : events)
            (event.Write ? sent : received) += event.Bytes;
        const std::string name = "the " + what + "'s requests without the program";
        printRatio(name.c_str(), static_cast<double>(endNs - startNs) / 1e9, sent, received, options.baud, "");
        transport.WithSim([&](sim::PanelSim& sim) {
            bench::PrintExchangeGaps(events, simEvents, sim.ByteNs(), startNs, endNs);
        });
    }
    transport.Stop();
    return status;
}

int runFlash()
{
    constexpr int32_t FlashBaud = 115200;
    testing::TempDir dir;
    testing::ScriptedPrompts prompts;
    sim::PanelSim panel({}, bench::PacedBaud(FlashBaud));
    auto monitor = std::make_shared<sim::SimBootMonitor>();
    panel.BootMonitor = monitor;
    sim::PtyTransport transport(panel);
    if (!transport.Start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const std::vector<uint8_t> image = bench::HalfErasedFlashImage();
    const std::string path = dir.file("panel.bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    QtSerialPort serial(transport.SlavePath());
    CountingPort port(serial);
    double elapsed = 0;
    {
        TfrmFlash window;
        window.UsePort(&port);
        window.show();
        prompts.files.push_back(path);
        window.cmdopen->click();
        if (!window.cmdFlash->isEnabled() || window.txtBin->text().isEmpty()) {
            std::fprintf(stderr, "Start cannot be pressed\n");
            return 1;
        }
        const int64_t sentBefore = port.Sent, receivedBefore = port.Received;
        const auto start = std::chrono::steady_clock::now();
        window.cmdFlash->click();
        elapsed = secondsSince(start);
        port.Sent -= sentBefore;
        port.Received -= receivedBefore;
    }
    std::vector<uint8_t> received;
    transport.WithSim([&](sim::PanelSim&) { received = monitor->Image(8, 2048); });
    transport.Stop();
    const bool boxShown = std::any_of(prompts.shown.begin(), prompts.shown.end(), [](const auto& shown) {
        return shown.kind == testing::ScriptedPrompts::Kind::Message;
    });
    if (received != image || boxShown) {
        std::fprintf(stderr, "the flash failed: %s\n", prompts.last().toStdString().c_str());
        return 1;
    }
    printRatio("flash of 2048 records (half erased)", elapsed, port.Sent, port.Received, FlashBaud, "");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on every raise would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int32_t& value) {
            if (i + 1 < argc)
                value = std::atoi(argv[++i]);
            return value > 0;
        };
        bool ok = true;
        if (arg == "--panels")
            ok = number(options.panels) && options.panels <= MaxNetworkAddress;
        else if (arg == "--baud")
            ok = number(options.baud);
        else if (arg == "--entries")
            ok = number(options.entries);
        else if (arg == "--trace")
            options.trace = true;
        else if (arg == "--floor")
            options.floor = true;
        else if (arg == "send" || arg == "readback" || arg == "flash")
            options.runs.insert(arg);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: bench_paced_transfers [send] [readback] [flash] [--panels N] [--baud N] "
                                 "[--entries N] [--trace] [--floor]\n");
            return 2;
        }
    }
    if (options.runs.empty())
        options.runs = {"send", "readback", "flash"};
    int status = 0;
    if (options.runs.count("send") || options.runs.count("readback"))
        status |= runConnectionWindow(options);
    // The panels' own rate: the read-back of one panel at 19,200 baud is printed too, whatever
    // line and site the run above had (its panel is sent first, unprinted).
    if (options.runs.count("readback") && (options.baud != PanelsBaud || options.panels != 1) && !bench::Smallest()) {
        Options panelsRate = options;
        panelsRate.runs = {"readback"};
        panelsRate.baud = PanelsBaud;
        panelsRate.panels = 1;
        status |= runConnectionWindow(panelsRate);
    }
    if (options.runs.count("flash"))
        status |= runFlash();
    return status;
}
