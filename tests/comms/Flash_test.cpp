/*
 * Exercises the flash upload path from block framing up to a whole session. The pure helpers come
 * first: a block's frame bytes, escaping and checksum, the segment plan for each image size, and
 * loading an image file only when its size is exactly one of the two image sizes. The fixture
 * builds a simulated panel on a virtual clock with a boot monitor, joined to the session by a pipe
 * port. Running FlashSession::Run over it drives the handshake, every block and the end marks in
 * process, and scripted monitor replies steer the retries and failures. Two small SerialPort stubs
 * cover an output buffer that never frees and a port that will not open, checking the outcome,
 * message and blocks sent.
 */
#include <gtest/gtest.h>

#include "comms/FlashImage.h"
#include "comms/FlashSession.h"
#include "platform/Clock.h"
#include "support/TempDir.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimBootMonitor.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Builds one record's worth of identical bytes, the length EncodeFlashBlock reads through its data
// pointer.
std::vector<uint8_t> record(uint8_t fill)
{
    return std::vector<uint8_t>(FlashRecordBytes, fill);
}

// The frame here is '~', the segment, a zero byte and the block index, then the data, then the sum
// low byte first, a high byte and '#'. With an all-0xFF record the data is left out, so the sum is
// 9 + 4 = 13, and 13 is itself escaped to 0xBD 0x02.
TEST(FlashBlocks, FramesEscapesAndSums)
{
    // An erased record goes without its data; its sum is segment + block index.
    EXPECT_EQ(EncodeFlashBlock(9, 4, record(0xFF).data()),
              (std::vector<uint8_t>{'~', 9, 0, 4, 0xBD, 0x02, 0, '#'})) << "sum 13, escaped";

    // A data byte 13 is escaped and counted as 13; a sum byte 0x23 is escaped as well.
    std::vector<uint8_t> data = record(0);
    data[0] = 13;
    // This byte works out to 13 as well, so the sum is 8 + 1 + 13 + 13 = 35 = 0x23, the '#' that
    // ends a frame.
    data[1] = 0x23 - 13 - 8 - 1;
    const std::vector<uint8_t> frame = EncodeFlashBlock(8, 1, data.data());
    // Guards the indexing and the four-byte tail below against a frame shorter than header plus
    // sum and end.
    ASSERT_GE(frame.size(), 8u);
    // The data starts right after the four header bytes, so the escaped first byte 13 sits at
    // positions 4 and 5.
    EXPECT_EQ(frame[4], 0xBD);
    EXPECT_EQ(frame[5], 0x02);
    // The last four bytes are the escaped low sum byte, the high byte 0 and the closing '#'.
    const std::vector<uint8_t> tail(frame.end() - 4, frame.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0xBD, 0x03, 0, '#'})) << "sum 0x0023";

    // Each of the four bytes that mean something in a frame becomes 0xBD followed by a small
    // index, and 0xBD itself is escaped so it never stands alone. Any other byte, here 'A', passes
    // through unchanged.
    std::vector<uint8_t> escaped;
    for (const uint8_t b : {uint8_t{13}, uint8_t{'#'}, uint8_t{'~'}, uint8_t{0xBD}, uint8_t{'A'}})
        AppendFlashEscaped(escaped, b);
    EXPECT_EQ(escaped, (std::vector<uint8_t>{0xBD, 2, 0xBD, 3, 0xBD, 1, 0xBD, 0, 'A'}));
}

// Both plans hold 256 records per segment: 8 segments give records 0 to 2047, and 15 segments give
// records 0 to 3839.
TEST(FlashBlocks, SegmentPlans)
{
    const FlashPlan small = FlashPlanFor(FlashSmallImageBytes);
    EXPECT_EQ(small.FirstSegment, 8);
    EXPECT_EQ(small.Segments, 8);
    EXPECT_EQ(small.LastRecord, 2047);
    const FlashPlan large = FlashPlanFor(FlashLargeImageBytes);
    EXPECT_EQ(large.FirstSegment, 1);
    EXPECT_EQ(large.Segments, 15);
    EXPECT_EQ(large.LastRecord, 3839);
}

// Only a regular file whose size equals exactly the small or the large image size loads. Sizes one
// byte either side, a directory, a device and a missing path all give no value.
TEST(FlashBlocks, OnlyAFileOfAnImageSizeIsLoaded)
{
    TempDir dir;
    auto make = [&](const std::string& name, int64_t size) {
        const std::string path = dir.file(name);
        // Writes size copies of one fill byte, so each file's length is exactly the size asked
        // for.
        std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(size), '\x5A');
        return path;
    };
    struct Case {
        std::string path;
        bool loads;
    };
    const std::string folder = dir.file("folder.bin");
    std::filesystem::create_directory(folder);
    // This file is created apart from the table so it can be loaded, then truncated afterwards.
    const std::string shortened = make("cut.bin", FlashSmallImageBytes);
    const Case cases[] = {
        {make("empty.bin", 0), false},
        {make("short.bin", FlashSmallImageBytes - 1), false},
        {make("small.bin", FlashSmallImageBytes), true},
        {make("large.bin", FlashLargeImageBytes), true},
        {make("long.bin", FlashSmallImageBytes + 1), false},
        {folder, false},
        {"/dev/zero", false},
        {dir.file("missing.bin"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto image = LoadFlashImage(c.path);
        EXPECT_EQ(image.has_value(), c.loads);
        if (image) {
            // A loaded image holds the whole file, no more and no less.
            EXPECT_EQ(static_cast<int64_t>(image->size()), std::filesystem::file_size(c.path));
        }
    }
    // The bytes read when the file was chosen are what is sent, whatever happens to the file.
    const auto chosen = LoadFlashImage(shortened);
    ASSERT_TRUE(chosen);
    std::filesystem::resize_file(shortened, 1000);
    EXPECT_EQ(chosen->size(), static_cast<std::size_t>(FlashSmallImageBytes));
    EXPECT_FALSE(LoadFlashImage(shortened));
}

// A boot monitor in process on a virtual clock at 115200 baud.
class FlashAgainstMonitor : public ::testing::Test, public FlashObserver {
protected:
    // Members are built in declaration order, so clock exists before port takes it and monitor is
    // made before this body hands it to the sim.
    FlashAgainstMonitor() : sim({}, 115200), port(sim, clock)
    {
        // The sim keeps a copy of this shared pointer, so the tests must reset the monitor in
        // place and not replace it.
        sim.BootMonitor = monitor;
        // Half the image erased, the rest patterned with bytes that need escaping.
        image.assign(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
        // i * 7 truncated to a byte runs through all 256 values in any 256 consecutive i, because
        // 7 is odd. The escaped bytes therefore show up many times in the first half.
        for (std::size_t i = 0; i < image.size() / 2; ++i)
            image[i] = static_cast<uint8_t>(i * 7);
    }
    // Keeps only the first argument of the latest progress call, so a test can check where
    // progress ended.
    void Progress(int32_t total, int32_t) override { lastTotal = total; }
    // Each call starts a new session on the fixture's port and monitor. The second argument of Run
    // shows up as the port number in the open-failure message, as the "2" in the later test shows.
    FlashResult flash()
    {
        FlashSession session(port, *this);
        return session.Run(image, "1");
    }

    VirtualClock clock;
    sim::PanelSim sim;
    sim::PipePort port;
    std::shared_ptr<sim::SimBootMonitor> monitor = std::make_shared<sim::SimBootMonitor>();
    std::vector<uint8_t> image;
    int32_t lastTotal = -1;
};

TEST_F(FlashAgainstMonitor, TheWholeImageArrivesAndTheEndIsMarked)
{
    const FlashResult result = flash();
    ASSERT_EQ(result.Outcome, FlashOutcome::Done) << result.Message;
    // The monitor rebuilds 2048 records from segment 8 on, which is the small plan, and they must
    // equal the image byte for byte.
    EXPECT_EQ(monitor->Image(8, 2048), image);
    EXPECT_EQ(monitor->BadFrames, 0);
    // A clean run leaves two end marks at the monitor and reports progress up to 100.
    EXPECT_EQ(monitor->EndMarks, 2);
    EXPECT_EQ(result.BlocksSent, 2048);
    EXPECT_EQ(lastTotal, 100);
}

// Each script gives the monitor's reply to successive handshakes or blocks, with '\0' meaning
// silence. Blocks sent counts resends, so two retried blocks make 2048 + 2 = 2050. Different
// reject characters all count as rejections, and three in a row end the run. A single silence
// before the handshake answer still ends in NoReply, while a wrong reply followed by a good one
// goes on to finish.
TEST_F(FlashAgainstMonitor, RepliesRetriesAndRestarts)
{
    struct Case {
        const char* what;
        std::deque<char> handshake;
        std::deque<char> blocks;
        FlashOutcome outcome;
        const char* message;
        int64_t blocksSent; // -1: not checked
    };
    const Case cases[] = {
        {"two rejections then accepted", {}, {'<', '*'}, FlashOutcome::Done, "", 2050},
        {"three rejections", {}, {'<', '=', '>'}, FlashOutcome::Rejected, "Zarvon Panel Flash Failed Error 1", 3},
        {"three silences", {}, {'\0', '\0', '\0'}, FlashOutcome::TimedOut, "Zarvon Panel Flash Failed Error 2", 3},
        {"three unknown replies", {}, {'k', 'k', 'k'}, FlashOutcome::Failed, "Zarvon Panel Flash Failed Error 3", 3},
        {"a new start asked for once", {}, {'+', '?'}, FlashOutcome::Done, "", 2050},
        {"new starts asked for without end", {}, {'?', '?', '?', '?'}, FlashOutcome::Failed,
         "Zarvon Panel Flash Failed Error 3", 4},
        {"handshake silent twice", {'\0', '\0'}, {}, FlashOutcome::NoReply,
         "The panel is not replying. Check the cable, and the panel is in Flash upload mode (Blank LCD screen).", 0},
        {"handshake silent once, then answered", {'\0', '%'}, {}, FlashOutcome::NoReply, nullptr, 0},
        {"handshake answered wrongly three times", {'k', 'k', 'k'}, {}, FlashOutcome::WrongReply,
         "The panel is replying, but incorrectly.", 0},
        {"handshake answered wrongly, then ready", {'k', '?'}, {}, FlashOutcome::Done, "", 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *monitor = sim::SimBootMonitor{};
        monitor->HandshakeScript = c.handshake;
        monitor->BlockScript = c.blocks;
        const FlashResult result = flash();
        EXPECT_EQ(result.Outcome, c.outcome) << result.Message;
        // A null message means only the outcome is checked for that case.
        if (c.message) {
            EXPECT_EQ(result.Message, c.message);
        }
        if (c.blocksSent >= 0) {
            EXPECT_EQ(result.BlocksSent, c.blocksSent);
        }
        if (c.outcome == FlashOutcome::Done) {
            EXPECT_EQ(monitor->Image(8, 2048), image);
        } else {
            // A run that did not finish must never have sent an end mark.
            EXPECT_EQ(monitor->EndMarks, 0);
        }
    }
}

// A port that takes nothing: every byte finds the output buffer full.
class FullPort final : public SerialPort {
public:
    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(int32_t) override { return true; }
    int32_t baudRate() const override { return 115200; }
    // Reports at most one byte, matching read, which hands out one byte per call in arrival order.
    int64_t bytesWaiting() override { return m_replies.empty() ? 0 : 1; }
    int64_t outputRoom() override { return m_room; }
    int64_t read(uint8_t* data, int64_t max) override
    {
        if (m_replies.empty() || max < 1)
            return 0;
        data[0] = m_replies.front();
        m_replies.erase(m_replies.begin());
        return 1;
    }
    bool write(const uint8_t*, int64_t count) override
    {
        ++m_writes;
        if (count == 1 && m_room > 0)
            m_replies.push_back('%');
        m_room = 0; // after the handshake the buffer never frees again
        return true;
    }
    void flushInput() override {}
    void flushOutput() override {}
    bool waitForData(int64_t) override { return !m_replies.empty(); }

    // Public so the test can count the writes made.
    int32_t m_writes = 0;

private:
    bool m_open = false;
    int64_t m_room = 1;
    std::vector<uint8_t> m_replies;
};

// Only the handshake byte is ever written. The first block, counted as sent, meets a full buffer
// and ends the run with one fixed message.
TEST(FlashWrites, AByteThatCannotBeWrittenStopsTheFlashWithOneMessage)
{
    FullPort port;
    FlashObserver quiet;
    FlashSession session(port, quiet);
    const std::vector<uint8_t> image(static_cast<std::size_t>(FlashSmallImageBytes), 0);
    const FlashResult result = session.Run(image, "1");
    EXPECT_EQ(result.Outcome, FlashOutcome::WriteFailed);
    EXPECT_EQ(result.Message, "Download Failed! Reflash the Panel");
    EXPECT_EQ(result.BlocksSent, 1);
    EXPECT_EQ(port.m_writes, 1) << "nothing more is written once a byte failed";
}

// A port that opens a given number of times and then refuses, saying why; it answers the
// handshake and then stays silent, so the flash closes and opens it again after a block.
class FlashTestRefusingPort final : public SerialPort {
public:
    explicit FlashTestRefusingPort(int32_t opens) : m_opens(opens) {}
    // Compares before decrementing, so exactly opens calls succeed and every later call fails.
    bool open() override { return m_open = m_opens-- > 0; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(int32_t) override { return true; }
    int32_t baudRate() const override { return 115200; }
    int64_t bytesWaiting() override { return m_reply ? 1 : 0; }
    int64_t outputRoom() override { return 4096; }
    int64_t read(uint8_t* data, int64_t max) override
    {
        if (!m_reply || max < 1)
            return 0;
        data[0] = m_reply;
        m_reply = 0;
        return 1;
    }
    // A closed port accepts nothing. Only the first one-byte write while open gets the '%' reply,
    // and everything after it meets silence.
    bool write(const uint8_t*, int64_t count) override
    {
        if (!m_open)
            return false;
        if (count == 1 && !m_answered) {
            m_reply = '%';
            m_answered = true;
        }
        return true;
    }
    void flushInput() override {}
    void flushOutput() override {}
    bool waitForData(int64_t) override { return m_reply != 0; }
    // Gives the port's reason only while closed, so a successful open reports nothing.
    std::string openFailure() const override { return m_open ? std::string() : "/dev/ttyUSB0 is in use"; }

private:
    int32_t m_opens;
    bool m_open = false;
    bool m_answered = false;
    uint8_t m_reply = 0;
};

// A port that will not open, at the start or again after a silent block, ends the flash with
// the port's message and the port's own reason under it.
TEST(FlashWrites, APortThatWillNotOpenSaysWhy)
{
    const std::vector<uint8_t> image(static_cast<std::size_t>(FlashSmallImageBytes), 0);
    // The session's own text with the port name from Run, then two carriage returns and the port's
    // reason.
    const std::string said = "The COM port 2 couldnt be opened, ensure that it is not in use by another application."
                             "\r\r/dev/ttyUSB0 is in use";
    for (const int32_t opens : {0, 1}) {
        SCOPED_TRACE(opens);
        FlashTestRefusingPort port(opens);
        FlashObserver quiet;
        FlashSession session(port, quiet);
        const FlashResult result = session.Run(image, "2");
        EXPECT_EQ(result.Outcome, FlashOutcome::PortFailed);
        EXPECT_EQ(result.Message, said);
        // The failure must not be flagged as information, and the session must leave the port
        // closed.
        EXPECT_FALSE(result.Information);
        EXPECT_FALSE(port.isOpen());
    }
}

} // namespace
