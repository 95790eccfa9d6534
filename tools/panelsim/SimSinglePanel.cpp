#include "tools/panelsim/SimSinglePanel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvex::sim {

void SimSinglePanel::answer(PanelSim& sim, const std::string& payload, int64_t atNs)
{
    unsigned sum = 0;
    for (const char c : payload)
        sum += static_cast<uint8_t>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%.2x", sum & 0xFF);
    const std::string line = "$" + std::string(digits, 2) + payload + "\r";
    int64_t at = std::max(atNs, m_lineFreeNs);
    for (const char c : line) {
        at += sim.ByteNs();
        sim.Output.push_back({at, static_cast<uint8_t>(c)});
    }
    m_lineFreeNs = at;
}

void SimSinglePanel::Receive(PanelSim& sim, uint8_t byte, int64_t atNs)
{
    if (byte == '$') {
        m_inLine = true;
        m_line.clear();
        return;
    }
    if (!m_inLine)
        return;
    if (byte != '\r') {
        m_line.push_back(static_cast<char>(byte));
        return;
    }
    m_inLine = false;
    if (m_line.size() < 3) {
        ++BadLines;
        return;
    }
    const std::string payload = m_line.substr(2);
    unsigned sum = 0;
    for (const char c : payload)
        sum += static_cast<uint8_t>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%.2x", sum & 0xFF);
    if (std::tolower(static_cast<unsigned char>(m_line[0])) != digits[0] ||
        std::tolower(static_cast<unsigned char>(m_line[1])) != digits[1] || payload.empty()) {
        ++BadLines;
        return;
    }
    const int32_t index = static_cast<int32_t>(Lines.size());
    Lines.push_back(payload);
    if (SilentFrom >= 0 && index >= SilentFrom)
        return;
    if (index == WrongEchoAt) {
        answer(sim, "?", atNs);
        return;
    }
    if (payload == "F") {
        answer(sim, "F" + Version, atNs);
        return;
    }
    if (std::isupper(static_cast<unsigned char>(payload[0])))
        answer(sim, payload.substr(0, 1), atNs);
}

} // namespace corvex::sim
