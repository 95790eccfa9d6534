// The link's framing, receiver and reply wait, fed exact byte streams.

#include <gtest/gtest.h>

#include <random>

#include "comms/PanelLink.h"
#include "support/BytePort.h"
#include "tools/panelsim/PanelSim.h"

namespace corvex {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::BytePort;

struct LinkFixture : ::testing::Test {
    VirtualClock clock;
    BytePort port;
    // The link is built after port and clock because members initialise in declaration order; it
    // is handed the port's address and the clock.
    PanelLink link{&port, clock};

    LinkFixture()
    {
        // The port reads the same VirtualClock as the link, so a wait's elapsed time shows up in
        // clock.nowMs() and no test sleeps.
        port.Time = &clock;
        port.open();
    }
    // The simulator's encoder builds the replies: it shares no code with the link.
    static Bytes reply(int32_t sequence, int32_t address, int32_t code, Bytes data = {}, int32_t sumOffset = 0)
    {
        // sumOffset is passed straight to the encoder; the wrong-sum case uses 1 to produce a
        // frame whose sum does not match.
        return sim::EncodeReplyFrame(sequence, sim::SimReply{address, code, std::move(data)}, sumOffset);
    }
    // Queues the bytes and hands their count to ComRx at once. Tests that only call port.Feed
    // leave the bytes for WaitForReply to pull from the port itself.
    void feed(const Bytes& bytes)
    {
        port.Feed(bytes);
        link.ComRx(port.bytesWaiting());
    }
};

// Each frame reaches the port in one write, so no pause of the program's can fall between
// its bytes.
TEST_F(LinkFixture, FramesAreEscapedAndSummedOverTheUnescapedBytes)
{
    struct Case {
        const char* name;
        int32_t previousSequence;
        uint8_t address, command;
        int32_t length;
        Bytes data;
        Bytes wire;
    };
    // Worked sums: previous sequence 0 sends sequence 1, and 0x01+0x41+0x02+0x01+0x00 gives 0x45.
    // In "sum 0xDB", 1+1+0xD9+0 is 0xDB, so the sum byte itself goes out escaped as 0xBD 0x01. 255
    // is followed by 1, so sequence 0 is never sent. In the last case length 2 with one data byte
    // sends 4 then 0, and 1+2+7+2+4+0 gives 0x10.
    const Case cases[] = {
        {"one data byte", 0, 65, 2, 1, {0}, {0xDB, 0x01, 0x41, 0x02, 0x01, 0x00, 0x45}},
        {"0xDB and 0xBD in the payload", 0, 1, 5, 2, {0xDB, 0xBD},
         {0xDB, 0x01, 0x01, 0x05, 0x02, 0xBD, 0x01, 0xBD, 0x00, 0xA1}},
        {"sum 0xDB", 0, 1, 0xD9, 0, {}, {0xDB, 0x01, 0x01, 0xD9, 0x00, 0xBD, 0x01}},
        {"sum 0xBD", 0, 1, 0xBB, 0, {}, {0xDB, 0x01, 0x01, 0xBB, 0x00, 0xBD, 0x00}},
        {"0xDB as sequence", 0xDA, 1, 2, 0, {}, {0xDB, 0xBD, 0x01, 0x01, 0x02, 0x00, 0xDE}},
        {"sequence 255", 254, 3, 4, 0, {}, {0xDB, 0xFF, 0x03, 0x04, 0x00, 0x06}},
        {"after 255 comes 1", 255, 3, 4, 0, {}, {0xDB, 0x01, 0x03, 0x04, 0x00, 0x08}},
        {"length decides, missing data is 0", 0, 2, 7, 2, {4}, {0xDB, 0x01, 0x02, 0x07, 0x02, 0x04, 0x00, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is reset for each case, so only this packet's bytes and write count are
        // compared.
        port.Written.clear();
        port.WriteCalls = 0;
        // SendPacket uses one more than this value, so each case chooses the sequence that goes on
        // the wire.
        link.TxSequence = c.previousSequence;
        EXPECT_TRUE(link.SendPacket(c.address, c.command, c.length, c.data));
        EXPECT_EQ(port.Written, c.wire);
        EXPECT_EQ(port.WriteCalls, 1);
        // Sending leaves the receiver idle.
        EXPECT_EQ(link.RxState, PanelLink::RxIdle);
    }
}

TEST_F(LinkFixture, TextFramesPutThePrefixFirstAndStopAt255Bytes)
{
    // The prefix length 3 with two prefix bytes gives 9, 8, 0, followed by the text, so the length
    // byte is 3 + 2 = 5.
    link.SendTextPacket(1, 23, "AB", 3, {9, 8});
    EXPECT_EQ(port.Written, (Bytes{0xDB, 0x01, 0x01, 23, 5, 9, 8, 0, 'A', 'B', static_cast<uint8_t>(1 + 1 + 23 + 5 + 9 + 8 + 'A' + 'B')}));
    port.Written.clear();
    link.SendTextPacket(1, 33, std::string(300, 'x'), 0, {});
    EXPECT_EQ(port.Written[4], 255);
    // 300 characters with no prefix are cut to 255 data bytes. The frame is the 0xDB start,
    // sequence, address, command, length, 255 data bytes and the sum. No 'x' needs escaping, so
    // the size is exact.
    EXPECT_EQ(port.Written.size(), 1u + 4 + 255 + 1);
}

TEST_F(LinkFixture, AClosedPortGetsNothingButTheSequenceStillCounts)
{
    // Filling the buffer with 7 makes the cleared range visible.
    link.ReplyBuffer.fill(7);
    port.close();
    EXPECT_TRUE(link.SendPacket(1, 2, 1, {0}));
    EXPECT_TRUE(port.Written.empty());
    EXPECT_EQ(link.TxSequence, 1);
    EXPECT_EQ(link.ReplyBuffer[0], 0);
    EXPECT_EQ(link.ReplyBuffer[255], 0);
    EXPECT_EQ(link.ReplyBuffer[256], 7); // only bytes 0..255 are cleared
    EXPECT_FALSE(link.WaitForReply(8000));
    // The wait on a closed port returns false at once, and the clock never moves.
    EXPECT_EQ(clock.nowMs(), 0);
}

TEST_F(LinkFixture, ReceiverRebuildsRepliesFromByteStreams)
{
    // The cases set TxSequence 5 and LastRxSequence 4, so this reply is the expected one.
    const Bytes good = reply(5, 1, 5, {'o', 'k'});
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* name;
        int32_t txSequence, lastRxSequence;
        std::vector<Bytes> batches;
        uint8_t state;
        Bytes replyHead; // address, code, length, data when complete
        // Counts the bytes ComRx left unread in the port.
        std::size_t leftInPort;
    };
    // Compare the stray-0xDB case with the cut-frame case. A cut frame with sequence 4 (already
    // seen) is dropped, and the full reply that follows completes. A cut frame with sequence 5
    // uses up that sequence, so the full reply is then ignored. After a completed reply one
    // trailing byte is consumed and the rest stay in the port.
    const Case cases[] = {
        {"whole reply", 5, 4, {good}, 7, {1, 5, 2, 'o', 'k'}, 0},
        {"byte by byte", 5, 4, [&] { std::vector<Bytes> b; for (uint8_t x : good) b.push_back({x}); return b; }(), 7,
         {1, 5, 2, 'o', 'k'}, 0},
        {"length 0", 5, 4, {reply(5, 65, 1)}, 7, {65, 1, 0}, 0},
        {"stray 0xDB restarts", 5, 4, {join({{0xDB, 0x04, 0x01}, good})}, 7, {1, 5, 2, 'o', 'k'}, 0},
        {"a cut frame spends its sequence", 5, 4, {join({{0xDB, 0x05, 0x01}, good})}, 0, {}, 0},
        {"garbage before", 5, 4, {join({{0x00, 0x41, 0xBD, 0x00, 0x07}, good})}, 7, {1, 5, 2, 'o', 'k'}, 0},
        {"bad escape abandons", 5, 4, {{0xDB, 0x05, 0x01, 0xBD, 0x07, 0x02, 0x00, 0x08}}, 0, {}, 0},
        {"wrong sum waits for a match", 5, 4, {reply(5, 1, 5, {'o', 'k'}, 1)}, 6, {}, 0},
        {"wrong sequence", 5, 4, {reply(6, 1, 5, {'o', 'k'})}, 0, {}, 0},
        {"repeated sequence", 5, 5, {reply(5, 1, 5, {'o', 'k'})}, 0, {}, 0},
        {"unsolicited code 0xE0", 5, 4, {reply(5, 1, 0xE0, {1})}, 0, {}, 0},
        {"unsolicited code 0xEF", 5, 4, {reply(5, 1, 0xEF)}, 0, {}, 0},
        {"code 0xDF is a reply", 5, 4, {reply(5, 1, 0xDF)}, 7, {1, 0xDF, 0}, 0},
        {"bytes after a reply: one dropped, rest left", 5, 4, {join({good, {0x07, 0x08, 0x09}})}, 7,
         {1, 5, 2, 'o', 'k'}, 2},
        {"0xDB after a reply keeps the reply", 5, 4, {join({good, reply(5, 2, 9, {1})})}, 7, {1, 5, 2, 'o', 'k'},
         reply(5, 2, 9, {1}).size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh link, so no receiver state carries over. The port is shared, so
        // its Input is cleared.
        PanelLink fresh(&port, clock);
        port.Input.clear();
        fresh.TxSequence = c.txSequence;
        fresh.LastRxSequence = c.lastRxSequence;
        // Each batch goes through its own ComRx call, so the byte-by-byte case tests state kept
        // between calls.
        for (const Bytes& batch : c.batches) {
            port.Feed(batch);
            fresh.ComRx(port.bytesWaiting());
        }
        EXPECT_EQ(fresh.RxState, c.state);
        if (c.state == PanelLink::RxComplete) {
            EXPECT_EQ(Bytes(fresh.ReplyBuffer.begin(), fresh.ReplyBuffer.begin() + c.replyHead.size()), c.replyHead);
        }
        EXPECT_EQ(port.Input.size(), c.leftInPort);
    }
}

TEST_F(LinkFixture, EverySplitOfAReplyIsAssembled)
{
    // The data holds 0xDB and 0xBD, so some cuts fall between an escape byte and the byte after
    // it.
    const Bytes frame = reply(1, 65, 7, {0xDB, 'a', 0xBD, 'b'});
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        SCOPED_TRACE(cut);
        link.SendPacket(65, 7, 0, {});
        link.LastRxSequence = 0;
        // SendPacket advanced TxSequence. Forcing it back to 1, with LastRxSequence at 0, makes
        // the same sequence-1 frame acceptable on every pass.
        link.TxSequence = 1;
        feed(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut)));
        // Even a cut that leaves only the sum missing must not complete.
        EXPECT_NE(link.RxState, PanelLink::RxComplete);
        feed(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end()));
        ASSERT_EQ(link.RxState, PanelLink::RxComplete);
        EXPECT_EQ(link.DataText(), std::string("\xDB" "a\xBD" "b"));
    }
}

TEST_F(LinkFixture, ARepeatedSequenceIsIgnoredAlsoAfterTheSenderWrapped)
{
    link.SendPacket(1, 5, 1, {0});
    feed(reply(1, 1, 5, {'x'}));
    ASSERT_TRUE(link.WaitForReply(8000));
    // 255 frames later the sender is back at sequence 1 without an accepted reply since.
    for (int i = 0; i < 255; ++i)
        link.SendPacket(1, 5, 1, {0});
    ASSERT_EQ(link.TxSequence, 1);
    // This matches the last accepted sequence, so it is dropped, and the wait then times out with
    // ReplyTimedOut set.
    feed(reply(1, 1, 5, {'y'}));
    EXPECT_EQ(link.RxState, PanelLink::RxIdle);
    EXPECT_FALSE(link.WaitForReply(8000));
    EXPECT_TRUE(link.ReplyTimedOut);
}

TEST_F(LinkFixture, AReplyFollowedByAFrameStartInTheSameBatchEndsTheWait)
{
    link.SendPacket(1, 8, 1, {0});
    Bytes batch = reply(1, 1, 8, {'2', '0'});
    batch.push_back(0xDB);
    batch.push_back(0x01); // the start of a repeat of the same reply
    port.Feed(batch);
    // WaitForReply reads the queued bytes itself and finishes without the clock moving.
    EXPECT_TRUE(link.WaitForReply(8000));
    EXPECT_TRUE(link.ReplyIs(1, 8));
    EXPECT_EQ(link.DataText(), "20");
    EXPECT_EQ(clock.nowMs(), 0);
    // The next request's reply still comes through after the leftover bytes.
    link.SendPacket(1, 8, 1, {0});
    // Sequence 2 matches the second request. The left-over 0xDB 0x01 must not stop this reply from
    // completing.
    port.Feed(reply(2, 1, 8, {'x'}));
    EXPECT_TRUE(link.WaitForReply(8000));
    EXPECT_EQ(link.DataText(), "x");
}

TEST_F(LinkFixture, WaitsEndByTimeOutStopOrCancel)
{
    // WaitPass runs once per wait pass. With cancel set, the stopAt-th pass calls EndReplyWait.
    // Otherwise StopRequested turns true from that pass on.
    struct StopAfter : LinkObserver {
        int passes = 0, stopAt = 0;
        PanelLink* cancel = nullptr;
        void WaitPass() override
        {
            if (++passes == stopAt && cancel)
                cancel->EndReplyWait();
        }
        bool StopRequested() override { return !cancel && stopAt > 0 && passes >= stopAt; }
    };
    link.SendPacket(1, 7, 0, {});
    EXPECT_FALSE(link.WaitForReply(50000));
    EXPECT_GE(clock.nowMs(), 50000);
    // With no observer the full 50000 ms pass, overshooting by at most one WaitStepMs, and
    // LinkBusy is cleared afterwards.
    EXPECT_LE(clock.nowMs(), 50000 + PanelLink::WaitStepMs);
    EXPECT_FALSE(link.LinkBusy);

    StopAfter stop;
    stop.stopAt = 3;
    link.SetObserver(stop);
    link.SendPacket(1, 7, 0, {});
    EXPECT_FALSE(link.WaitForReply(50000));
    // The wait ends on exactly the third pass.
    EXPECT_EQ(stop.passes, 3);

    StopAfter cancel;
    cancel.stopAt = 2;
    cancel.cancel = &link;
    link.SetObserver(cancel);
    link.SendPacket(1, 7, 0, {});
    // A half-received frame is not a reply even though the wait returns true.
    port.Feed({0xDB, static_cast<uint8_t>(link.TxSequence), 1, 7});
    EXPECT_TRUE(link.WaitForReply(50000));
    EXPECT_TRUE(link.Cancelled);
    EXPECT_FALSE(link.ReplyIs(1, 7));
    // Puts a NullLinkObserver back in place of the local observers.
    link.SetObserver(NullLinkObserver());
}

TEST_F(LinkFixture, DialUpSetUpAndMonitorModeLeaveTheBytesInThePort)
{
    for (bool* owner : {&link.DialUpPending, &link.MonitorMode}) {
        link.SendPacket(1, 5, 1, {0});
        *owner = true;
        // The reply uses the current TxSequence, so it is the expected one.
        port.Feed(reply(static_cast<uint8_t>(link.TxSequence), 1, 5, {'x'}));
        link.ComPortTriggerAvail(port.bytesWaiting());
        EXPECT_FALSE(link.WaitForReply(100));
        EXPECT_FALSE(port.Input.empty());
        *owner = false;
        // Once the flag is cleared, the next wait reads the bytes still in the port and leaves
        // tmrTimeout disabled.
        EXPECT_TRUE(link.WaitForReply(100));
        EXPECT_EQ(link.DataText(), "x");
        EXPECT_FALSE(link.tmrTimeout.Enabled);
    }
}

TEST_F(LinkFixture, RandomBytesNeverLeaveTheReplyBuffer)
{
    // A fixed seed makes the noise repeat from run to run.
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> batch(1, 600);
    for (int round = 0; round < 400; ++round) {
        link.SendPacket(static_cast<uint8_t>(byte(random)), 5, 0, {});
        Bytes noise(static_cast<std::size_t>(batch(random)));
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(random() % 4 == 0 ? 0xDB : byte(random));
        feed(noise);
        // Passes on any bytes the first ComRx left behind, such as those after a completed reply.
        link.ComRx(port.bytesWaiting());
        EXPECT_LE(link.RxState, PanelLink::RxComplete);
        // Leftover bytes are cleared so they do not join the next round's noise.
        port.Input.clear();
    }
}

} // namespace
} // namespace corvex
