/*
 * Acts as a Hayes-style modem by claiming every byte offered to the PanelSim through its Intercept
 * hook. take() returns true when the modem consumes the byte and false when the byte should reach
 * the panels. In Command mode it collects a line up to the carriage return for commandLine().
 * Dialling waits for the scheduled answer time, and Data mode passes bytes on except for a guarded
 * "+++". Answers are queued on the sim's output at nanosecond times, and the modem's state changes
 * even when Responds is off.
 */
#include "tools/panelsim/SimModem.h"

#include <algorithm>
#include <cctype>

namespace corvex::sim {

namespace {

// Characters beyond 80 in one command line are dropped; the line itself is still handled at the
// carriage return.
constexpr std::size_t MaxLine = 80;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

SimModem::SimModem(PanelSim& sim) : m_sim(sim)
{
    // The hook captures this. Copying is deleted, so the captured pointer always names the live
    // modem, and the destructor removes the hook again.
    m_sim.Intercept = [this](uint8_t byte, int64_t atNs) { return take(byte, atNs); };
}

SimModem::~SimModem()
{
    m_sim.Intercept = nullptr;
}

void SimModem::answer(const std::string& text, int64_t atNs)
{
    if (!Responds)
        return;
    // Every result is framed by CR LF on both sides, e.g. "\r\nOK\r\n".
    const std::string line = "\r\n" + text + "\r\n";
    m_sim.QueueBytes(Bytes(line.begin(), line.end()), atNs);
}

void SimModem::DropCarrier(int64_t atNs)
{
    if (!m_inCall)
        return;
    m_inCall = false;
    m_mode = Mode::Command;
    // Forgets any pluses that were held back for an escape.
    m_plus = 0;
    answer("NO CARRIER", atNs);
}

bool SimModem::take(uint8_t byte, int64_t atNs)
{
    // While held pluses are being replayed through Receive, any byte offered here goes straight to
    // the panels.
    if (m_passing)
        return false;
    // The first byte ever counts as coming after a full guard time; with GuardMs 1000 that is 1e9
    // ns.
    const int64_t silence = m_lastByteNs < 0 ? GuardMs * 1'000'000 : atNs - m_lastByteNs;
    m_lastByteNs = atNs;
    switch (m_mode) {
    case Mode::Data:
        // Only the first plus needs the guard silence before it. For example, '+' after 1.2 s of
        // silence and then "++" right away switches to Command mode and queues OK one GuardMs
        // after the third plus.
        if (byte == '+' && (m_plus > 0 || silence >= GuardMs * 1'000'000)) {
            if (++m_plus == 3) {
                m_plus = 0;
                m_mode = Mode::Command;
                answer("OK", atNs + GuardMs * 1'000'000);
            }
            return true;
        }
        // The held pluses are released ahead of the current byte, and returning false then lets
        // the current byte follow them.
        if (m_plus > 0) {
            // Not an escape after all: the held pluses were the panels' data.
            m_passing = true;
            for (int32_t i = 0; i < m_plus; ++i)
                m_sim.Receive('+', atNs);
            m_passing = false;
            m_plus = 0;
        }
        return false;
    case Mode::Dialling:
        // A byte before the answer time ends the dial. Every output byte queued later than this
        // byte is removed, including the pending CONNECT or BUSY. With the Silence outcome the
        // answer time is INT64_MAX, so any byte ends the dial.
        if (atNs < m_dialAnswerNs) {
            // A key while dialling ends the dial; the answer is withdrawn.
            auto& out = m_sim.Output;
            out.erase(std::remove_if(out.begin(), out.end(), [&](const TimedByte& b) { return b.AtNs > atNs; }),
                      out.end());
            m_mode = Mode::Command;
            m_inCall = false;
            m_line.clear();
            return true;
        }
        // The mode after the dial is settled by the first byte after the answer time. If the call
        // connected, that byte is handled again as data; otherwise it is handled as a command.
        m_mode = m_inCall ? Mode::Data : Mode::Command;
        if (m_mode == Mode::Data)
            return take(byte, atNs);
        [[fallthrough]];
    case Mode::Command:
        if (m_echo && Responds)
            m_sim.QueueBytes(Bytes{byte}, atNs);
        if (byte == '\r') {
            const std::string line = m_line;
            m_line.clear();
            commandLine(line, atNs);
        } else if (byte != '\n' && m_line.size() < MaxLine) {
            m_line += static_cast<char>(byte);
        }
        return true;
    }
    return true;
}

void SimModem::commandLine(const std::string& raw, int64_t atNs)
{
    // A line with no "AT" gets no answer, and any text before the "AT" is dropped. The command
    // list keeps the line as typed, while the matching uses upper case, so RefusedCommand must be
    // in upper case.
    const std::string line = upper(raw);
    const auto at = line.find("AT");
    if (at == std::string::npos)
        return;
    Commands.push_back(raw.substr(at));
    const std::string body = line.substr(at + 2);
    if (!RefusedCommand.empty() && body.rfind(RefusedCommand, 0) == 0) {
        answer("ERROR", atNs);
        return;
    }
    if (!body.empty() && body[0] == 'D') {
        std::string number;
        // Only digits and blanks are kept, so "ATDT 0123" records " 0123".
        for (const char c : body.substr(1))
            if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ')
                number += c;
        Dialled.push_back(number);
        m_mode = Mode::Dialling;
        m_dialAnswerNs = atNs + AnswerDelayMs * 1'000'000;
        switch (Outcome) {
        case DialOutcome::Connect:
            // The call counts from the dial, but Data mode begins only with the first byte after
            // m_dialAnswerNs.
            m_inCall = true;
            answer("CONNECT " + std::to_string(LineSpeed), m_dialAnswerNs);
            break;
        case DialOutcome::Busy: answer("BUSY", m_dialAnswerNs); break;
        case DialOutcome::NoCarrier: answer("NO CARRIER", m_dialAnswerNs); break;
        case DialOutcome::NoDialTone: answer("NO DIALTONE", m_dialAnswerNs); break;
        case DialOutcome::Error: answer("ERROR", m_dialAnswerNs); break;
        case DialOutcome::Silence:
            m_dialAnswerNs = INT64_MAX;
            break;
        }
        return;
    }
    if (body == "O" || body == "O0") {
        if (m_inCall) {
            m_mode = Mode::Data;
            answer("CONNECT " + std::to_string(LineSpeed), atNs);
        } else {
            answer("NO CARRIER", atNs);
        }
        return;
    }
    // The checks for H, Z and E0 are made one after another on the same body, so "ATZE0" turns
    // echo on and then off. Every command that reaches this point is answered OK.
    if (body.rfind("H", 0) == 0) {
        if (m_inCall)
            ++HangUps;
        m_inCall = false;
    }
    if (body.rfind("Z", 0) == 0)
        m_echo = true;
    if (body.find("E0") != std::string::npos)
        m_echo = false;
    answer("OK", atNs);
}

} // namespace corvex::sim
