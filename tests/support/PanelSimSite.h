#pragma once
// Simulated panel networks for the link tests, the benchmarks and the panelsim program.

#include "tools/panelsim/SimPanel.h"

namespace corvex::testing {

// A panel at address with a whole configuration: identity (protocol version 4.9 unless
// given), stamp 15 January 2008 12:30, settings, texts, options, local I/O, two loops of
// devices with their points, I/O modules with channels, cause and effect, repeater data,
// event log, analogue values, display, LEDs.
sim::SimPanel SampleSimPanel(int32_t address, const std::string& protocolVersion = "4.9");

// Panels 1 (on the cable), 2 (protocol 3.9, an older panel) and 5 (an LCD repeater).
sim::SimNetwork SampleSimNetwork();

// A loop with a device at every address 1..254 and points at sub-addresses
// 0..subAddresses-1 of each: the largest loop a panel reads back.
sim::SimLoop FullSimLoop(int32_t subAddresses = 4);

// One event of a panel's log, in the fields the event record lays out.
struct SimEvent {
    std::string Text;
    std::string Type;
    int32_t Node = 1;
    int32_t AddressType = 0;
    int32_t Number = 0;
    int32_t SubAddress = 0;
    int32_t Loop = 0;
    int32_t Zone = 0;
    std::string Action;
    std::string Location;
    std::string Stamp; // "yyyymmddhhmm"
};
// The event record of command 250: the stamp one place later for panels above code 3.96.
std::string EventRecordText(const SimEvent& event, bool stampAfter396 = true);

// A point record of 94 characters for the device at address and sub-address.
std::string PointRecordText(int32_t address, int32_t subAddress);

} // namespace corvex::testing
