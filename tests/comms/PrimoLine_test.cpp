/*
 * Tests the checksummed line format and the reply reader over a port whose bytes are due at
 * moments of a virtual clock. AddChecksum and VerifyChecksum are checked with worked sums, and
 * NextField splits fields ending in '~'. TimedPort queues bytes with the time each falls due, and
 * its waitForData moves the clock forward instead of sleeping, so PrimoLine's per-byte deadline
 * can be tested exactly and at once. Replies cover plain and LF-padded lines, the greatest length,
 * checksum failures, lateness and echoes.
 */
#include <gtest/gtest.h>

#include "comms/PrimoLine.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <deque>

using namespace corvex;

namespace {

// Bytes that arrive at set moments of a virtual clock; what is written is kept.
class TimedPort final : public SerialPort {
public:
    explicit TimedPort(VirtualClock& clock) : m_clock(clock) {}
    // Every byte of text is due at the same atMs; calls must come in rising time, since read stops
    // at the first byte not yet due.
    void arrive(const std::string& text, int64_t atMs)
    {
        for (const char c : text)
            m_in.push_back({atMs, static_cast<uint8_t>(c)});
    }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    bool setBaudRate(int32_t) override { return true; }
    int32_t baudRate() const override { return 19200; }
    // Counts only the bytes whose time has come, whatever their place in the queue.
    int64_t bytesWaiting() override
    {
        int64_t n = 0;
        for (const auto& [at, b] : m_in)
            if (at <= m_clock.nowMs())
                ++n;
        return n;
    }
    int64_t outputRoom() override { return 4096; }
    int64_t read(uint8_t* data, int64_t max) override
    {
        int64_t n = 0;
        // Takes due bytes from the front in arrival order, up to max.
        while (n < max && !m_in.empty() && m_in.front().first <= m_clock.nowMs()) {
            data[n++] = m_in.front().second;
            m_in.pop_front();
        }
        return n;
    }
    bool write(const uint8_t* data, int64_t count) override
    {
        Written.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count));
        return true;
    }
    void flushInput() override {}
    void flushOutput() override {}
    // With nothing due it moves the clock to the next byte's time, at least 1 ms and at most ms,
    // or the whole ms if the queue is empty; e.g. now 0, next byte at 1900, ms 2000 advances to
    // 1900 and returns true.
    bool waitForData(int64_t ms) override
    {
        if (bytesWaiting() == 0)
            m_clock.advanceMs(m_in.empty() ? ms : std::clamp<int64_t>(m_in.front().first - m_clock.nowMs(), 1, ms));
        return bytesWaiting() > 0;
    }

    std::string Written;

private:
    VirtualClock& m_clock;
    std::deque<std::pair<int64_t, uint8_t>> m_in;
};

TEST(PrimoLineFormat, ChecksumsAndFields)
{
    // The checksum is the byte sum of the payload in two hex digits after '$': 'e' is 0x65; 'G'
    // 0x47 plus '1' 0x31 gives 0x78.
    EXPECT_EQ(AddChecksum("e"), "$65e");
    EXPECT_EQ(AddChecksum("G1"), "$78G1");
    std::string line = "$78G1";
    // On success the "$xx" prefix is stripped, leaving the payload in place.
    EXPECT_TRUE(VerifyChecksum(line));
    EXPECT_EQ(line, "G1");
    // A wrong sum, no '$', a line too short, an empty line and non-hex digits all fail and leave
    // the string untouched.
    for (std::string bad : {"$79G1", "78G1", "$7", "", "$ZZG1"}) {
        const std::string before = bad;
        EXPECT_FALSE(VerifyChecksum(bad)) << before;
        EXPECT_EQ(bad, before);
    }
    std::string upper = AddChecksum("y480~480~");
    upper[1] = static_cast<char>(std::toupper(upper[1]));
    upper[2] = static_cast<char>(std::toupper(upper[2]));
    EXPECT_TRUE(VerifyChecksum(upper)) << "upper-case digits are accepted";

    // Each call takes the text up to the next '~' and removes it with its '~'; an empty rest still
    // succeeds with an empty field.
    std::string rest = "480~0~";
    std::string field;
    EXPECT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "480");
    EXPECT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "0");
    EXPECT_EQ(rest, "");
    EXPECT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "");
}

TEST(PrimoLineFormat, RepliesOnTheWire)
{
    struct Case {
        const char* what;
        std::string bytes;
        int64_t atMs;
        PrimoRead expected;
        std::string payload;
    };
    // The payload of longest is PrimoMaxLine - 3 characters, so with "$xx" the line is exactly
    // PrimoMaxLine; tooLong is one more, and the trailing CR is not counted.
    const std::string longest = AddChecksum("l" + std::string(PrimoMaxLine - 4, 'N'));
    const std::string tooLong = AddChecksum("l" + std::string(PrimoMaxLine - 3, 'N'));
    ASSERT_EQ(longest.size(), PrimoMaxLine);
    // "nothing in time" has its bytes due at 2100 ms, past the 2 s wait for the first byte.
    const Case cases[] = {
        {"a plain reply", AddChecksum("g1") + "\r", 5, PrimoRead::Ok, "g1"},
        {"LF before and inside", "\n" + AddChecksum("F1.9") + "\n\r", 5, PrimoRead::Ok, "F1.9"},
        {"128 characters", longest + "\r", 5, PrimoRead::Ok, longest.substr(3)},
        {"129 characters", tooLong + "\r", 5, PrimoRead::TooLong, ""},
        {"bad checksum", "$00g1\r", 5, PrimoRead::BadChecksum, ""},
        {"nothing in time", AddChecksum("g1") + "\r", 2100, PrimoRead::TimedOut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        TimedPort port(clock);
        port.arrive(c.bytes, c.atMs);
        PrimoLine line(port, clock);
        std::string payload;
        EXPECT_EQ(line.ReadReply(payload), c.expected);
        if (c.expected == PrimoRead::Ok) {
            EXPECT_EQ(payload, c.payload);
        }
    }
    // Every byte has its own deadline: a line whose bytes each come within 2 s is read.
    VirtualClock clock;
    TimedPort port(clock);
    const std::string reply = AddChecksum("o50") + "\r";
    // One byte every 1900 ms: each gap is under 2 s although the whole line takes far longer.
    for (std::size_t i = 0; i < reply.size(); ++i)
        port.arrive(reply.substr(i, 1), static_cast<int64_t>(1900 * (i + 1)));
    PrimoLine line(port, clock);
    std::string payload;
    EXPECT_EQ(line.ReadReply(payload), PrimoRead::Ok);
    EXPECT_EQ(payload, "o50");

    // A byte later than 2 s after the one before fails the line.
    TimedPort slow(clock);
    // Gap between the "$6" and the rest is 2190 ms, over the 2 s a byte may take.
    slow.arrive("$6", clock.nowMs() + 10);
    slow.arrive("6f\r", clock.nowMs() + 2200);
    PrimoLine slowLine(slow, clock);
    EXPECT_EQ(slowLine.ReadReply(payload), PrimoRead::TimedOut);

    TimedPort echo(clock);
    PrimoLine echoLine(echo, clock);
    // SendCommand writes the checksummed line followed by a CR.
    EXPECT_TRUE(echoLine.SendCommand("G1"));
    EXPECT_EQ(echo.Written, "$78G1\r");
    echo.arrive(AddChecksum("G") + "\r", clock.nowMs() + 5);
    EXPECT_TRUE(echoLine.ExpectEcho("G"));
    // The echo must match exactly: "Gx" is not the echo of "G".
    echo.arrive(AddChecksum("Gx") + "\r", clock.nowMs() + 5);
    EXPECT_FALSE(echoLine.ExpectEcho("G"));
}

} // namespace
