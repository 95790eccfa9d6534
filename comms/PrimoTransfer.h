#pragma once
// Sending a single-panel project to its panel over the single panel's line protocol.

#include <cstdint>
#include <functional>
#include <string>

#include "comms/PrimoLine.h"

namespace corvex {

class TNetwork;

// The project's protocol version flag: 1 for a "1.9" panel, 0 for "1.8".
int32_t SinglePanelVersionFlag(TNetwork& network, int32_t node);

class PrimoSender {
public:
    PrimoSender(TNetwork& network, PrimoLine& line) : m_network(network), m_line(line) {}

    // Writes the whole project to the panel. True on success; otherwise ErrorText() says
    // what went wrong at the stage where it stopped. Nothing happens without a panel.
    bool SendConfiguration();
    const std::string& ErrorText() const { return m_error; }

    // Sends "D" + address + "~" + code and expects "D".
    bool SendDevice(int32_t address, int32_t code);
    // The "S" line of sub-address k of the current device.
    bool SendSubDevice(int32_t address, int32_t subAddress, int32_t versionFlag);
    bool SendBaseSounder(int32_t zone, int32_t flags, int32_t versionFlag, const std::string& text, int32_t volumeCode);

    // Gauge steps of the send (+10 each) and the end (100).
    std::function<void(int32_t)> Progress;

private:
    bool send(const std::string& payload, const std::string& echo);
    bool sendEntries();
    void step();

    TNetwork& m_network;
    PrimoLine& m_line;
    std::string m_error;
    int32_t m_node = -1;
    int32_t m_loop = -1;
    int32_t m_gauge = 0;
};

} // namespace corvex
