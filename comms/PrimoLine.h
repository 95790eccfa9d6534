#pragma once
// The single panel's line protocol: "$", two hexadecimal digits of the payload's byte sum,
// the payload, CR. Requests that read are a lower-case letter; writes are an upper-case
// letter with "~"-separated fields, answered by the letter alone.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace corvex {

// The longest received line before its CR, "$" and the two digits included.
inline constexpr std::size_t PrimoMaxLine = 128;
inline constexpr int32_t PrimoReplySeconds = 2;

// "$" and the two lower-case hex digits of the byte sum modulo 256, then the text.
std::string AddChecksum(const std::string& text);

// A received line (without its CR): at least 4 characters, "$", and digits that equal
// (in either case) the sum of the rest; then the line becomes the payload. False otherwise,
// and the line is unchanged.
bool VerifyChecksum(std::string& line);

// The text before the first "~", and rest loses it with the "~"; without a "~" the whole
// rest (and rest becomes empty). Always true.
bool NextField(std::string& rest, std::string& field);

enum class PrimoRead { Ok, TimedOut, TooLong, BadChecksum };

// The line primitives on a port, waiting on the port's clock and pumping the window's
// messages while no byte is there.
class PrimoLine {
public:
    PrimoLine(SerialPort& port, Clock& clock, std::function<void()> pump = {})
        : m_port(port), m_clock(clock), m_pump(std::move(pump))
    {
    }

    // Frames the payload, empties both buffers and writes the line with its CR.
    bool SendCommand(const std::string& payload);
    // One byte before the deadline (now plus seconds; 0 seconds: only what is there).
    bool ReadChar(uint8_t& byte, int32_t seconds);
    // A whole line: LF skipped, CR ends it, every byte with a fresh deadline.
    PrimoRead ReadReply(std::string& payload, int32_t seconds = PrimoReplySeconds);
    // True when the reply is exactly the letter.
    bool ExpectEcho(const std::string& letter);

    SerialPort& Port() { return m_port; }
    // Set when a line arrived with a checksum that did not match: the user hears of the
    // corruption before the transfer's own message.
    bool CorruptionSeen = false;

private:
    SerialPort& m_port;
    Clock& m_clock;
    std::function<void()> m_pump;
};

} // namespace corvex
