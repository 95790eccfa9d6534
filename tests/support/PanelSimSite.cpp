#include "PanelSimSite.h"

#include <cstdio>

namespace corvex::testing {

using sim::Bytes;
using sim::BytesOf;

namespace {

std::string padded(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

} // namespace

std::string PointRecordText(int32_t address, int32_t subAddress)
{
    char head[32];
    std::snprintf(head, sizeof head, "%03d%02d%03d", address % 1000, subAddress % 100, 1);
    return padded(std::string(head) + padded("Point " + std::to_string(address) + "." + std::to_string(subAddress), 40),
                  94);
}

std::string EventRecordText(const SimEvent& e, bool stampAfter396)
{
    char numbers[32];
    if (e.AddressType == 7) // a panel output's zone sits one place earlier
        std::snprintf(numbers, sizeof numbers, "%02d%02d%03d%02d0%03d ", e.Node % 100, e.AddressType % 100,
                      e.Number % 1000, e.SubAddress % 100, e.Zone % 1000);
    else
        std::snprintf(numbers, sizeof numbers, "%02d%02d%03d%02d%02d%03d", e.Node % 100, e.AddressType % 100,
                      e.Number % 1000, e.SubAddress % 100, e.Loop % 100, e.Zone % 1000);
    // Panels above code version 3.96 start the action text at 98 and the stamp at 153; older
    // ones at 97 and 152.
    std::string record = padded(e.Text, 40) + padded(e.Type, 40) + numbers + (stampAfter396 ? "   " : "  ");
    return record + padded(e.Action, 15) + padded(e.Location, 40) + e.Stamp;
}

sim::SimLoop FullSimLoop(int32_t subAddresses)
{
    sim::SimLoop loop;
    for (int32_t a = 1; a <= sim::LoopAddresses; ++a) {
        loop.DeviceCodes[static_cast<std::size_t>(a - 1)] = static_cast<uint8_t>(a % 40);
        for (int32_t s = 0; s < subAddresses; ++s)
            loop.Points[{a, s}] = BytesOf(PointRecordText(a, s));
    }
    return loop;
}

sim::SimPanel SampleSimPanel(int32_t address, const std::string& protocolVersion)
{
    sim::SimPanel p;
    p.Address = address;
    p.NodeType = 1;
    p.Name = BytesOf(padded("Panel " + std::to_string(address), 15));
    p.ConfigStamp = BytesOf("200801151230");
    p.ProtocolVersion = BytesOf(protocolVersion);
    p.CodeVersion = BytesOf("5.21");
    p.Settings = BytesOf(padded("0102030405" + std::string(60, '0'), 120));
    p.ClassSettings = BytesOf("1");
    p.Texts = BytesOf(padded("Main entrance", 40) + padded("Plant room", 40));
    p.Options = Bytes{1, 6, 0, 16, 0, 3};
    p.RepeaterName = BytesOf("Repeater A");
    p.RepeaterText = BytesOf("Reception desk repeater");
    p.Display = BytesOf(padded("SYSTEM NORMAL", 40) + padded("Panel " + std::to_string(address), 40));
    p.Leds = Bytes{0x9C, 0, 0, 0, 0x01};
    for (int32_t i = 0; i < 8; ++i) {
        p.LocalInputs[i] = BytesOf(padded("Input " + std::to_string(i + 1), 40) + "001");
        p.LocalOutputs[i] = BytesOf(padded("Output " + std::to_string(i + 1), 40) + "002");
    }
    for (int32_t m = 1; m <= 2; ++m) {
        p.Modules[m] = BytesOf(padded("Module " + std::to_string(m), 15) + "01");
        for (int32_t c = 0; c < 4; ++c)
            p.Channels[{m, c}] = BytesOf(padded("Channel " + std::to_string(c + 1), 40));
    }
    for (int32_t r = 0; r < 3; ++r) {
        p.CauseEffect[r] = BytesOf("Action " + std::to_string(r + 1));
        p.Numbered37[r] = BytesOf("Group " + std::to_string(r + 1));
        p.Numbered38[r] = BytesOf("Area " + std::to_string(r + 1));
    }
    p.RepeaterBlocks[0] = BytesOf("repeater block 0");
    p.ModuleLists[0] = Bytes{1, 2};
    p.LoopStatus[0] = Bytes{'H'};
    p.AnalogueValues[Bytes{1, 1, 0}] = Bytes{25, 26, 27};
    p.EventLog[0] = BytesOf(EventRecordText({"FIRE", "Alarm", 1, 0, 12, 0, 0, 3, "Evacuate", "Kitchen", "200801151230"}));
    p.EventLog[1] = BytesOf(EventRecordText({"FAULT", "Fault", 1, 5, 0, 0, 1, 0, "", "", "200801151245"}));
    p.LoopStatus[1] = Bytes{1};
    // Loop 0, first block: a photo sensor, a heat sensor and a relay module (no row).
    p.AnalogueValues[Bytes{0, 0, 0}] = Bytes{136, 1, 25, 10, 20, 0, 3, 152, 2, 30, 11, 90, 0, 3, 124, 3, 0, 0, 0, 0, 4};
    sim::SimLoop first;
    for (int32_t a = 1; a <= 10; ++a)
        first.DeviceCodes[static_cast<std::size_t>(a - 1)] = static_cast<uint8_t>(a);
    first.DeviceCodes[199] = 33; // address 200, in the second block
    for (int32_t a = 1; a <= 10; ++a)
        first.Points[{a, 0}] = BytesOf(PointRecordText(a, 0));
    p.Loops[1] = first;
    p.Loops[2] = sim::SimLoop{};
    return p;
}

sim::SimNetwork SampleSimNetwork()
{
    sim::SimNetwork network;
    network.CableAddress = 1;
    network.Panels.push_back(SampleSimPanel(1));
    network.Panels.push_back(SampleSimPanel(2, "3.9"));
    sim::SimPanel repeater = SampleSimPanel(5);
    repeater.NodeType = 3;
    repeater.Loops.clear();
    network.Panels.push_back(repeater);
    return network;
}

} // namespace corvex::testing
