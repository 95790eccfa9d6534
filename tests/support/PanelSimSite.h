#pragma once
// Simulated panel networks for the link tests, the benchmarks and the panelsim program.

#include "tools/panelsim/SimFaults.h"
#include "tools/panelsim/SimPanel.h"

namespace corvex::testing {

// A panel at address with a whole configuration: identity (protocol version 4.9 unless
// given), stamp 15 January 2008 12:30, settings, texts, options, local I/O, two loops of
// devices with their points, I/O modules with channels, cause and effect, repeater data,
// event log, analogue values, display, LEDs.
sim::SimPanel SampleSimPanel(int32_t address, const std::string& protocolVersion = "4.9");

// Panels 1 (on the cable), 2 (protocol 3.9, an older panel) and 5 (an LCD repeater).
sim::SimNetwork SampleSimNetwork();

// One point of a readable panel: zone, kind, text and the sensor values.
sim::SimPoint SimPointOf(int32_t zone, int32_t kind, const std::string& text, int32_t day = 0, int32_t night = 0);

// A panel at `address` of protocol `protocolVersion` that answers the read-back queries from
// a whole configuration: settings (2 loops, 'H'), masks for peers 1 and 2, the ten user
// texts, local inputs and outputs, an I/O module of type 1 at address 1 with its channels, on
// loop 0 an optical sensor at 1 with a wall sounder at 3 and its base sounder at 130, on loop
// 1 a heat sensor at 5, and an action (a zone cause, a device effect) with a group.
sim::SimPanel ReadableSimPanel(int32_t address, const std::string& protocolVersion = "4.9");

// The panels of SampleSimNetwork, each answering a read-back from a whole configuration (that
// of ReadableSimPanel; the repeater without loops, modules or cause and effect): the network
// the panelsim program starts with.
sim::SimNetwork ReadableSampleSimNetwork();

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

// A fault that keeps the panels silent from now on: to `command` (-1 every command), from the
// panel at `address` (-1 every panel).
sim::SimFault SilentForGood(int32_t command = -1, int32_t address = -1);

// A point record of 94 characters for the device at address and sub-address.
std::string PointRecordText(int32_t address, int32_t subAddress);

} // namespace corvex::testing
