#pragma once
// A single panel on its line protocol: it takes "$", two hex digits, a payload and CR, keeps
// every line it took and answers a write with its letter, the version request with its
// version. Faults: silence from a given line on, or a wrong echo to a given line.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

class SimSinglePanel {
public:
    std::string Version = "1.9";         // answered to "F" as "F" + Version
    std::vector<std::string> Lines;      // payloads with a good checksum, in order
    int32_t BadLines = 0;
    int32_t SilentFrom = -1;             // no answer from this line (0-based) on
    int32_t WrongEchoAt = -1;            // this line is answered with "?"
    int32_t BadChecksumAt = -1;          // this line's answer carries wrong digits
    bool UpperCaseDigits = false;        // checksum digits in upper case
    bool LineFeeds = false;              // an LF before every CR
    int32_t PauseAt = -1;                // this line's answer stops half-way ...
    int64_t PauseNs = 0;                 // ... for this long
    // After a send's "X" the panel hands out what it was sent (the program mode).
    bool KeepSends = false;

    // What the panel answers to each read request, in order (a request with nothing left
    // stays unanswered).
    std::map<char, std::deque<std::string>> Replies;
    // Makes the configuration the panel took in its last send the one it hands out.
    void KeepSentConfiguration();

    void Receive(PanelSim& sim, uint8_t byte, int64_t atNs);

private:
    void answer(PanelSim& sim, const std::string& payload, int64_t atNs, int32_t index);

    std::string m_line;
    bool m_inLine = false;
    int64_t m_lineFreeNs = 0;
};

} // namespace corvex::sim
