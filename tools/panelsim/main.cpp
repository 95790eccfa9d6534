// panelsim: a simulated panel network on a pseudo-terminal. It prints the device path to
// give the program (Options, COM Port page), serves until interrupted and keeps its panels
// and the set commands they took in a state file. With --boot-monitor it is a panel held in
// its boot monitor instead: it takes a firmware image from the flash window and writes what
// it received into IMAGE when it stops. With --single-panel VERSION it is a single panel of
// that protocol version ("1.8" or "1.9") on its line protocol, which hands out what it was
// last sent.
//
// panelsim --help lists every option and fault kind with examples.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

#include "support/PanelSimSite.h"
#include "tools/panelsim/DeviceLink.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimBootMonitor.h"
#include "tools/panelsim/SimDecode.h"
#include "tools/panelsim/SimModem.h"
#include "tools/panelsim/SimSinglePanel.h"
#include "tools/panelsim/SimState.h"

namespace {

// Written only by onSignal and polled by main's loop.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

const char* const UsageLine = "Usage: panelsim [--state FILE] [--link PATH] [--baud N] [--modem] [--fault FAULT]... "
                              "[--field FIELD]... "
                              "[--boot-monitor IMAGE] [--single-panel VERSION] [--help]\n";

// Exit code 2 marks a command-line error.
int usage()
{
    std::fprintf(stderr, "%s(panelsim --help lists every option and fault)\n", UsageLine);
    return 2;
}

// Prints to stdout and returns 0, so --help ends the program successfully.
int help()
{
    std::string text = UsageLine;
    text += R"(
A simulated panel network on a pseudo-terminal. panelsim prints the device path to give the
program (Options, COM Port page: type it beside a COM button) and serves until interrupted
(Ctrl+C). The system takes a new pseudo-terminal at each start; with --link the path stays. Out of the box it holds
panel 1 (protocol 4.9, on the cable), panel 2 (protocol 3.9) and panel 5 (an LCD repeater), each
with a whole configuration that can be read back; what the program sends replaces it.

Options:
  --state FILE           keep the panels and the set commands they took in FILE, and start
                         from it when it exists (default: panelsim.state)
  --link PATH            make PATH a symbolic link to the pseudo-terminal, print PATH instead
                         of the device, and remove the link on exit: one path for every run
                         (a link to a pseudo-terminal, as an earlier run leaves, is
                         replaced; no other file is touched)
  --baud N               the port speed the replies are paced at (default: 19200)
  --modem                a Hayes modem answers first; a dial connects after three seconds
  --fault FAULT          make a fault (may be given more than once; see below)
  --field FIELD          send given characters in a read-back reply's field (may be given more
                         than once): cmd=C:at=P[:req=A,B,...][:addr=N]:text=TEXT puts TEXT, as
                         written to the end, over the reply to command C from position P
                         (counted from 1), for requests whose data starts with A,B,... (default:
                         every request), from panel N (default: every panel)
  --boot-monitor IMAGE   be a panel held in its boot monitor: take a firmware image from the
                         flash window and write what was received into IMAGE on exit
  --single-panel VERSION
                         be a single panel of that protocol version (1.8 or 1.9) on its line
                         protocol, which hands out what it was last sent
  --help                 this text

FAULT is kind[:cmd=N][:addr=N][:frame=N][:times=N][:ms=N][:len=N]
  cmd=N    only requests with command N (default: any command)
  addr=N   only requests to panel address N (default: any address)
  frame=N  only the N-th request frame, counted from 1 (default: any frame)
  times=N  this many times, 0 for every time (default: 1)
  ms=N     the delay of late-reply and split-reply in milliseconds (default: 300)
  len=N    the data bytes short-reply keeps (default: 1)
Kinds:
)";
    text += corvex::sim::FaultKindsHelp();
    text += R"(
Examples:
  panelsim --fault bad-sum:cmd=7:times=2        the panel name's reply has a bad sum twice
  panelsim --fault silence:addr=2:times=0       panel 2 never answers
  panelsim --fault late-reply:cmd=18:ms=900     one point reply comes 900 ms late
  panelsim --field "cmd=39:at=1:req=1,2:text= -1"   module 1's channel 3 sends its zone as " -1"
  panelsim --state site.state --modem           a panel behind a modem, its state kept
  panelsim --link /tmp/ttyPANELS                the panels always at /tmp/ttyPANELS
)";
    std::fputs(text.c_str(), stdout);
    return 0;
}

// A sample panel that was never put into program mode still holds the sample configuration
// (the state file keeps only what was sent).
void keepSampleConfigurations(corvex::sim::PanelSim& sim, const corvex::sim::SimNetwork& sample)
{
    using namespace corvex::sim;
    // Panels missing from the sample, or whose sample configuration is not marked as sample, keep
    // what was loaded.
    for (SimPanel& panel : sim.Network.Panels) {
        const SimPanel* original = sample.Find(panel.Address);
        if (!original || !original->ConfigIsSample)
            continue;
        // A panel counts as programmed when AnsweringPanel maps the address of any stored command
        // 3 to it.
        const bool programmed = std::any_of(sim.SetCommands.begin(), sim.SetCommands.end(), [&](const SimRequest& r) {
            return r.Command == 3 && AnsweringPanel(sim.Network, r.Address) == &panel;
        });
        if (programmed)
            continue;
        // The sample configuration and both of its flags are restored together.
        panel.Config = original->Config;
        panel.AnswersFromConfig = true;
        panel.ConfigIsSample = true;
    }
}

// What the command line asks for.
struct Options {
    // Used both to load at start and to save while running.
    std::string statePath = "panelsim.state";
    int32_t baud = 19200;
    std::vector<corvex::sim::SimFault> faults;
    std::vector<corvex::sim::SimFieldFault> fields;
    bool modem = false;
    // Empty means no boot monitor.
    std::string imagePath;
    // Empty means no single panel; otherwise "1.8" or "1.9".
    std::string singleVersion;
    // Empty means no link is made.
    std::string linkPath;
};

// Reads the command line into options; the exit code where the program is to end at once.
std::optional<int> parseOptions(int argc, char** argv, Options& options)
{
    using namespace corvex::sim;
    // Options are read left to right. Repeated single-value options keep the last value, while
    // --fault and --field accumulate.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --help ends parsing at once, even if bad options follow it.
        if (arg == "--help" || arg == "-h")
            return help();
        if (arg == "--modem") {
            options.modem = true;
            continue;
        }
        // Every option except --help and --modem takes the next argument, so a missing value at
        // the end is a usage error.
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (arg == "--state") {
            options.statePath = value;
        } else if (arg == "--link") {
            options.linkPath = value;
        } else if (arg == "--baud") {
            // atoi gives 0 for non-numeric text, so "--baud fast" ends in a usage error with exit
            // code 2.
            options.baud = std::atoi(value.c_str());
            if (options.baud <= 0)
                return usage();
        } else if (arg == "--single-panel") {
            if (value != "1.8" && value != "1.9")
                return usage();
            options.singleVersion = value;
        } else if (arg == "--boot-monitor") {
            options.imagePath = value;
        } else if (arg == "--fault") {
            const std::optional<SimFault> fault = ParseFault(value);
            if (!fault) {
                std::fprintf(stderr, "panelsim: not a fault: %s\n", value.c_str());
                return 2;
            }
            options.faults.push_back(*fault);
        } else if (arg == "--field") {
            const std::optional<SimFieldFault> field = ParseFieldFault(value);
            if (!field) {
                std::fprintf(stderr, "panelsim: not a field: %s\n", value.c_str());
                return 2;
            }
            options.fields.push_back(*field);
        } else {
            return usage();
        }
    }
    // No exit code means the program runs.
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace corvex::sim;
    // Sequence: parse, load or create the state, configure the simulator, open the
    // pseudo-terminal, serve until signalled, then save and write the image.
    Options options;
    if (const std::optional<int> exitCode = parseOptions(argc, argv, options))
        return *exitCode;
    const std::string& statePath = options.statePath;
    const std::string& imagePath = options.imagePath;
    const std::string& linkPath = options.linkPath;

    // The sample is both the starting network and the reference that keepSampleConfigurations
    // restores from.
    const SimNetwork sample = corvex::testing::ReadableSampleSimNetwork();
    PanelSim sim(sample, options.baud);
    // A loaded state replaces the sample network, and its set commands are replayed onto it before
    // unprogrammed sample panels are restored.
    if (const std::optional<SimState> state = LoadStateFile(statePath)) {
        sim.Network = state->Network;
        sim.SetCommands = state->SetCommands;
        ReplayConfiguration(sim.Network, sim.SetCommands);
        keepSampleConfigurations(sim, sample);
    } else if (!SaveStateFile(statePath, sim.Network, sim.SetCommands)) {
        std::fprintf(stderr, "panelsim: cannot write the state file %s\n", statePath.c_str());
        return 1;
    }
    sim.Faults = options.faults;
    // A field with a negative address goes to every panel. Field texts are attached at each start
    // and are not part of the state file.
    for (const SimFieldFault& field : options.fields)
        for (SimPanel& panel : sim.Network.Panels)
            if (field.Address < 0 || field.Address == panel.Address)
                panel.FieldTexts.push_back(field.Field);
    std::unique_ptr<SimModem> farModem;
    if (options.modem)
        farModem = std::make_unique<SimModem>(sim);
    if (!options.singleVersion.empty()) {
        auto single = std::make_shared<SimSinglePanel>();
        single->Version = options.singleVersion;
        // With KeepSends, an "X" line makes the lines sent before it become the single panel's
        // replies.
        single->KeepSends = true;
        sim.SinglePanel = single;
    }
    std::shared_ptr<SimBootMonitor> monitor;
    if (!imagePath.empty()) {
        // main keeps its own pointer so it can read Blocks after the transport stops.
        monitor = std::make_shared<SimBootMonitor>();
        sim.BootMonitor = monitor;
    }

    PtyTransport transport(sim);
    // Counts the set commands already on disk.
    std::size_t saved = sim.SetCommands.size();
    transport.AfterRequest = [&](PanelSim& s) {
        // Saves only when the count has changed. A failed save leaves saved alone, so the next
        // request tries again.
        if (s.SetCommands.size() != saved && SaveStateFile(statePath, s.Network, s.SetCommands))
            saved = s.SetCommands.size();
    };
    // A start failure exits before any link or signal handler exists.
    if (!transport.Start()) {
        std::fprintf(stderr, "panelsim: cannot open a pseudo-terminal: %s\n", transport.StartFailure().c_str());
        return 1;
    }
    if (!linkPath.empty()) {
        // An empty result means the link was made; otherwise it holds the reason it was not.
        const std::string why = MakeDeviceLink(linkPath, transport.SlavePath());
        if (!why.empty()) {
            std::fprintf(stderr, "panelsim: no link was made: %s\n", why.c_str());
            // The transport is already running, so it is stopped before exiting.
            transport.Stop();
            return 1;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A closed terminal stops the panels as Ctrl+C does, so the link goes with them.
    std::signal(SIGHUP, onSignal);
    // The single line on stdout is the path to give the program. It is flushed so a reader on a
    // pipe gets it at once.
    std::printf("%s\n", linkPath.empty() ? transport.SlavePath().c_str() : linkPath.c_str());
    std::fflush(stdout);
    if (monitor)
        transport.WithSim([&](PanelSim& s) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            // The monitor announces itself once at start, stamped with the steady clock in
            // nanoseconds.
            monitor->Announce(s, "VMon", std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        });
    // Polled every 100 ms, since the handler only sets the flag.
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The link is removed before the transport stops.
    if (!linkPath.empty())
        RemoveDeviceLink(linkPath, transport.SlavePath());
    transport.Stop();
    // A final save catches set commands that a failed AfterRequest save missed.
    SaveStateFile(statePath, sim.Network, sim.SetCommands);
    if (monitor && !monitor->Blocks.empty()) {
        // The first part of each Blocks key is used as a 256-byte block index. The image spans the
        // lowest to the highest, so blocks 4 to 6 give 768 bytes starting at block 4.
        const int32_t first = monitor->Blocks.begin()->first.first;
        const int32_t last = monitor->Blocks.rbegin()->first.first;
        const std::vector<uint8_t> image = monitor->Image(first, (last - first + 1) * 256);
        std::ofstream(imagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    return 0;
}
