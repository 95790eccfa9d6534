/*
 * Simulates one panel on a line protocol framed as "$", two hex checksum digits, a payload and CR.
 * Receive assembles these frames byte by byte and checks the digits against the payload's byte
 * sum. It records each good payload in Lines and replies through answer, which frames the reply
 * the same way and queues it on sim.Output paced by sim.ByteNs. When KeepSends is set, an "X"
 * payload makes KeepSentConfiguration turn the recorded lines into queued replies in Replies, and
 * Lines starts over.
 */
#include "tools/panelsim/SimSinglePanel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvex::sim {

// The checksum is the payload's byte sum modulo 256. For example, "e1" sums 0x65+0x31 = 0x96,
// giving "$96e1\r". index is the received line's position and selects the injected faults.
void SimSinglePanel::answer(PanelSim& sim, const std::string& payload, int64_t atNs, int32_t index)
{
    unsigned sum = 0;
    for (const char c : payload)
        sum += static_cast<uint8_t>(c);
    if (index == BadChecksumAt)
        ++sum;
    char digits[3];
    // The three-byte buffer holds two digits and the terminator; masking with 0xFF keeps the value
    // to two digits.
    std::snprintf(digits, sizeof digits, UpperCaseDigits ? "%.2X" : "%.2x", sum & 0xFF);
    const std::string line = "$" + std::string(digits, 2) + payload + (LineFeeds ? "\n\r" : "\r");
    // A reply starts no earlier than the end of the previous reply, so replies never overlap on
    // the line.
    int64_t at = std::max(atNs, m_lineFreeNs);
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The pause falls before the middle byte. For a 7-byte line it comes before index 3, the
        // fourth byte.
        if (index == PauseAt && i == line.size() / 2)
            at += PauseNs;
        at += sim.ByteNs();
        sim.Output.push_back({at, static_cast<uint8_t>(line[i])});
    }
    // The next reply queues behind this reply's last byte.
    m_lineFreeNs = at;
}

// Rebuilds Replies from Lines. Each upper-case line becomes a reply to its lower-case letter, in
// the order sent. For example, "D12" then "D34" give 'd' the replies "d12" then "d34".
void SimSinglePanel::KeepSentConfiguration()
{
    Replies.clear();
    char protocol = 'H';
    int32_t devices = 0;
    int32_t actions = 0;
    int32_t disablements = 0;
    for (const std::string& line : Lines) {
        // Receive stores only non-empty payloads, so line[0] exists for them.
        const char letter = line[0];
        const std::string rest = line.substr(1);
        switch (letter) {
        // The last Q line sets the protocol letter. A bare Q, or no Q at all, leaves 'H'.
        case 'Q': protocol = rest.empty() ? 'H' : rest[0]; break;
        case 'D': ++devices; break;
        case 'K': ++actions; break;
        case 'J': ++disablements; break;
        default: break;
        }
        // F, Q, X and anything not upper case are never queued.
        if (letter == 'F' || letter == 'Q' || letter == 'X' || !std::isupper(static_cast<unsigned char>(letter)))
            continue;
        const char request = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        Replies[request].push_back(std::string(1, request) + rest);
    }
    // 'e' and 'b' are set after the loop, so they replace anything queued from E or B lines. For
    // example, Version "1.9", protocol 'H' and three D lines give "e1.9H~3".
    Replies['e'] = {"e" + Version + std::string(1, protocol) + "~" + std::to_string(devices)};
    // For example, two K lines and one J line give "b2~1".
    Replies['b'] = {"b" + std::to_string(actions) + "~" + std::to_string(disablements)};
}

void SimSinglePanel::Receive(PanelSim& sim, uint8_t byte, int64_t atNs)
{
    // A "$" always restarts the frame and drops any partial line. Bytes outside a frame are
    // ignored.
    if (byte == '$') {
        m_inLine = true;
        m_line.clear();
        return;
    }
    if (!m_inLine)
        return;
    // Every byte except CR, LF included, is kept. The first two bytes are the checksum digits.
    if (byte != '\r') {
        m_line.push_back(static_cast<char>(byte));
        return;
    }
    m_inLine = false;
    // A good frame needs two digits plus at least one payload byte.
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
    // The received digits are lowered first, so upper- or lower-case hex both pass.
    if (std::tolower(static_cast<unsigned char>(m_line[0])) != digits[0] ||
        std::tolower(static_cast<unsigned char>(m_line[1])) != digits[1] || payload.empty()) {
        ++BadLines;
        return;
    }
    // index counts only good lines. It restarts when Lines is cleared after a kept send, so fault
    // positions then count from that point.
    const int32_t index = static_cast<int32_t>(Lines.size());
    Lines.push_back(payload);
    // Silent lines are still recorded in Lines; they just get no reply.
    if (SilentFrom >= 0 && index >= SilentFrom)
        return;
    if (index == WrongEchoAt) {
        answer(sim, "?", atNs, index);
        return;
    }
    if (payload == "F") {
        answer(sim, "F" + Version, atNs, index);
        return;
    }
    // An upper-case payload is echoed by its first letter alone. For example, "D12" is answered
    // "$44D\r".
    if (std::isupper(static_cast<unsigned char>(payload[0]))) {
        answer(sim, payload.substr(0, 1), atNs, index);
        // The X's echo is queued first; then the configuration is kept and Lines cleared, so the
        // next send starts a fresh list.
        if (payload == "X" && KeepSends) {
            KeepSentConfiguration();
            Lines.clear();
        }
        return;
    }
    auto queued = Replies.find(payload[0]);
    // Only one-character requests are served. An unknown, used-up or longer request gets no
    // answer, and each queued reply is handed out once.
    if (payload.size() == 1 && queued != Replies.end() && !queued->second.empty()) {
        answer(sim, queued->second.front(), atNs, index);
        queued->second.pop_front();
    }
}

} // namespace corvex::sim
