/*
 * Frames and unframes the panel's serial lines: a "$", two lower-case hex digits of the payload's
 * byte sum modulo 256, the payload, then CR. PrimoLine empties both port buffers before it writes
 * a framed command. It then reads the reply one byte at a time, each byte with its own deadline,
 * and pumps messages while it waits. On CR the checksum is checked and the prefix stripped.
 * NextField splits "~"-separated fields off the front of a payload.
 */
#include "comms/PrimoLine.h"

#include <cctype>
#include <cstdio>

namespace corvex {

namespace {

uint8_t byteSum(const std::string& text, std::size_t from = 0)
{
    uint32_t sum = 0;
    for (std::size_t i = from; i < text.size(); ++i)
        sum += static_cast<uint8_t>(text[i]);
    // Only the low 8 bits are kept. For example, "D1~5" sums to 68+49+126+53 = 296, which gives
    // 40, so AddChecksum yields "$28D1~5".
    return static_cast<uint8_t>(sum & 0xFF);
}

} // namespace

std::string AddChecksum(const std::string& text)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%.2x", static_cast<unsigned>(byteSum(text)));
    return "$" + std::string(digits, 2) + text;
}

bool VerifyChecksum(std::string& line)
{
    if (line.size() < 4 || line[0] != '$')
        return false;
    char digits[3];
    // The sum starts at index 3, so the "$" and the two received digits are left out of what they
    // are checked against.
    std::snprintf(digits, sizeof digits, "%.2x", static_cast<unsigned>(byteSum(line, 3)));
    // The received digits are lowered first, so upper-case hex is accepted as well; the digits
    // computed here are lower-case because of "%.2x".
    if (std::tolower(static_cast<unsigned char>(line[1])) != digits[0] ||
        std::tolower(static_cast<unsigned char>(line[2])) != digits[1])
        return false;
    line.erase(0, 3);
    return true;
}

bool NextField(std::string& rest, std::string& field)
{
    const std::size_t at = rest.find('~');
    if (at == std::string::npos) {
        field = rest;
        rest.clear();
        return true;
    }
    field = rest.substr(0, at);
    rest.erase(0, at + 1);
    return true;
}

bool PrimoLine::SendCommand(const std::string& payload)
{
    const std::string line = AddChecksum(payload) + '\r';
    // Stale bytes are dropped, so the next reply read belongs to this command.
    m_port.flushInput();
    m_port.flushOutput();
    return m_port.write(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int64_t>(line.size()));
}

bool PrimoLine::ReadChar(uint8_t& byte, int32_t seconds)
{
    const int64_t deadline = m_clock.nowMs() + static_cast<int64_t>(seconds) * 1000;
    for (;;) {
        if (m_port.bytesWaiting() > 0 && m_port.read(&byte, 1) == 1)
            return true;
        const int64_t left = deadline - m_clock.nowMs();
        if (left <= 0)
            return false;
        if (m_pump)
            m_pump();
        // The wait is capped at 10 ms, so the pump keeps running while the deadline is still far
        // off.
        m_port.waitForData(std::min<int64_t>(left, 10));
    }
}

PrimoRead PrimoLine::ReadReply(std::string& payload, int32_t seconds)
{
    payload.clear();
    for (;;) {
        uint8_t byte = 0;
        if (!ReadChar(byte, seconds))
            return PrimoRead::TimedOut;
        if (byte == '\n')
            continue;
        if (byte == '\r') {
            if (VerifyChecksum(payload))
                return PrimoRead::Ok;
            CorruptionSeen = true;
            return PrimoRead::BadChecksum;
        }
        // The length is checked before the byte is stored, so the payload never grows past
        // PrimoMaxLine; the rest of an overlong line stays unread in the port.
        if (payload.size() >= PrimoMaxLine)
            return PrimoRead::TooLong;
        payload.push_back(static_cast<char>(byte));
    }
}

bool PrimoLine::ExpectEcho(const std::string& letter)
{
    std::string payload;
    return ReadReply(payload) == PrimoRead::Ok && payload == letter;
}

} // namespace corvex
