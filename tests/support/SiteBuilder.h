#pragma once
// Builds small, complete sites in code for the tests: panels of every loop protocol with
// loops, devices (with a base sounder), I/O modules, local I/O and one entry of each
// cause-and-effect kind with references to all of them.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {
class TNetwork;
}

namespace corvex::testing {

struct BuiltSite {
    std::vector<int32_t> panels;      // node record numbers, in the order added
    std::vector<int32_t> subDevices;  // sub-device records referenced by the entries
    std::vector<int32_t> channels;    // I/O channel records referenced by the entries
    std::vector<int32_t> localIO;     // local-I/O records referenced by the entries
};

// Adds a panel with `loops` loops (record numbers of the loops through loopRecords).
int32_t AddPanel(TNetwork& network, const std::string& name, const std::string& protocol, int16_t loops,
                 int16_t address, std::vector<int32_t>* loopRecords = nullptr);

// Fills an open, empty configuration: panels H (two loops, a base sounder, a 17-record unit,
// I/O modules of types 1, 8 and 9), A, U and L, and one action, disablement, test mode,
// group, area and sensor mode change whose lists are filled to the last usable slot.
BuiltSite BuildSmallSite(TNetwork& network);

// Fits a modem dialled at `number` to the first live panel; false when there is none or the
// record was not stored.
bool FitFirstPanelsModem(TNetwork& network, const std::string& number);

// Runs the save sequence of the project handling on an open configuration.
bool SaveSequence(TNetwork& network);

} // namespace corvex::testing
