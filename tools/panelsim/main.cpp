// panelsim: a simulated panel network on a pseudo-terminal. It prints the device path to
// give the program (Options, COM Port page), serves until interrupted and keeps its panels
// and the set commands they took in a state file.
//
//   panelsim [--state FILE] [--baud N] [--modem] [--fault FAULT]...
//   --modem: a Hayes modem answers first; a dial connects after three seconds.
//   FAULT: kind[:cmd=N][:addr=N][:frame=N][:times=N][:ms=N][:len=N], e.g. bad-sum:cmd=7:times=2

#include <csignal>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/PanelSimSite.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimModem.h"
#include "tools/panelsim/SimState.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: panelsim [--state FILE] [--baud N] [--modem] [--fault FAULT]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace corvex::sim;
    std::string statePath = "panelsim.state";
    int32_t baud = 19200;
    std::vector<SimFault> faults;
    bool modem = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--modem") {
            modem = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (arg == "--state") {
            statePath = value;
        } else if (arg == "--baud") {
            baud = std::atoi(value.c_str());
            if (baud <= 0)
                return usage();
        } else if (arg == "--fault") {
            const std::optional<SimFault> fault = ParseFault(value);
            if (!fault) {
                std::fprintf(stderr, "panelsim: not a fault: %s\n", value.c_str());
                return 2;
            }
            faults.push_back(*fault);
        } else {
            return usage();
        }
    }

    PanelSim sim(corvex::testing::SampleSimNetwork(), baud);
    if (const std::optional<SimState> state = LoadStateFile(statePath)) {
        sim.Network = state->Network;
        sim.SetCommands = state->SetCommands;
    } else if (!SaveStateFile(statePath, sim.Network, sim.SetCommands)) {
        std::fprintf(stderr, "panelsim: cannot write the state file %s\n", statePath.c_str());
        return 1;
    }
    sim.Faults = faults;
    std::unique_ptr<SimModem> farModem;
    if (modem)
        farModem = std::make_unique<SimModem>(sim);

    PtyTransport transport(sim);
    std::size_t saved = sim.SetCommands.size();
    transport.AfterRequest = [&](PanelSim& s) {
        if (s.SetCommands.size() != saved && SaveStateFile(statePath, s.Network, s.SetCommands))
            saved = s.SetCommands.size();
    };
    if (!transport.Start()) {
        std::fprintf(stderr, "panelsim: cannot open a pseudo-terminal\n");
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", transport.SlavePath().c_str());
    std::fflush(stdout);
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    transport.Stop();
    SaveStateFile(statePath, sim.Network, sim.SetCommands);
    return 0;
}
