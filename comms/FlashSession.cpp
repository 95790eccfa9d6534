/*
 * Sends a firmware image to a panel over a serial port: Run opens the port when it is closed, then
 * repeats runOnce until a pass finishes or stops, or until the panel has asked for more than
 * MaxRestarts new starts. Each pass first handshakes with carriage returns. It then writes every
 * block of every planned segment as one encoded frame and waits for a one-character reply: '+'
 * moves to the next block, '?' ends the pass for a restart, and anything else is a retry. The byte
 * writers set m_writeFailed, which is checked after each frame. Once m_imageStarted is set, stop
 * requests are ignored for the rest of Run, across restarts.
 */
#include "comms/FlashSession.h"

#include "comms/FlashImage.h"

namespace corvex {

namespace {

// Passed as n to FlashWaitReply, so each reply wait makes up to 100 × 20 = 2000 polls.
constexpr int32_t ReplyWait = 100;
constexpr int32_t PutAttempts = 10000;

// These replies only choose the message once a block has failed MaxRetries times; until then they
// are retried like any other reply that is not '+'.
bool isRejection(char reply)
{
    return reply == '<' || reply == '=' || reply == '>' || reply == '*' || reply == '^';
}

// Replies the handshake accepts as ready. '?' is among them, although inside a pass the same reply
// asks for a restart.
bool isReady(char reply)
{
    return reply == '%' || reply == '?' || reply == '\r';
}

} // namespace

void FlashSession::flushBoth()
{
    m_port.flushInput();
    m_port.flushOutput();
}

void FlashSession::FlashPutByte(uint8_t byte)
{
    // Polls for room up to PutAttempts times. Once there is room exactly one write is tried, and a
    // failed write ends the loop at once. The flag is only ever set here; runOnce clears it at the
    // start of each pass.
    for (int32_t attempt = 0; attempt < PutAttempts; ++attempt) {
        if (m_port.outputRoom() > 0) {
            if (m_port.write(&byte, 1))
                return;
            break;
        }
    }
    m_writeFailed = true;
}

void FlashSession::FlashPutEscaped(uint8_t byte)
{
    std::vector<uint8_t> bytes;
    // Escaping may turn one byte into several, and each is written and checked on its own.
    AppendFlashEscaped(bytes, byte);
    for (const uint8_t b : bytes)
        FlashPutByte(b);
}

void FlashSession::FlashPutSummed(uint8_t byte)
{
    FlashPutEscaped(byte);
    // The sum takes the unescaped value, not the bytes that went on the line.
    m_sum += byte;
}

void FlashSession::putFrame(const std::vector<uint8_t>& frame)
{
    // A frame the buffer takes whole goes in one write; otherwise byte by byte.
    if (m_port.outputRoom() >= static_cast<int64_t>(frame.size()) &&
        m_port.write(frame.data(), static_cast<int64_t>(frame.size())))
        return;
    // Stops at the first byte that could not be placed, leaving m_writeFailed set for the caller
    // to see.
    for (const uint8_t b : frame) {
        FlashPutByte(b);
        if (m_writeFailed)
            return;
    }
}

char FlashSession::FlashWaitReply(int32_t n)
{
    for (int32_t poll = 0; poll < n * 20; ++poll) {
        // Stop requests are honoured only before ImageStarted; after that a wait runs until a
        // reply arrives or the polls run out.
        if (!m_imageStarted && m_observer.StopAsked())
            return 's';
        if (m_port.bytesWaiting() > 0) {
            uint8_t first = 0;
            m_port.read(&first, 1);
            uint8_t rest[256];
            // Whatever else arrived is read in 256-byte chunks and dropped, so only the first byte
            // counts as the reply.
            while (m_port.bytesWaiting() > 0 && m_port.read(rest, sizeof rest) > 0) {
            }
            // Both buffers are emptied so that a late byte of this reply is not taken as the next
            // one.
            flushBoth();
            return static_cast<char>(first);
        }
        m_observer.Pump();
        m_port.waitForData(1);
    }
    return 't';
}

bool FlashSession::handshake(FlashResult& result)
{
    const uint8_t cr = 13;
    FlashPutByte(cr);
    char reply = FlashWaitReply(ReplyWait);
    if (reply == 's')
        return stoppedBeforeImage(result);
    // A silent panel gets one more carriage return. That second reply is only checked for a stop;
    // any other reply gives NoReply.
    if (reply == 't') {
        FlashPutByte(cr);
        if (FlashWaitReply(ReplyWait) == 's')
            return stoppedBeforeImage(result);
        result.Outcome = FlashOutcome::NoReply;
        result.Message =
            "The panel is not replying. Check the cable, and the panel is in Flash upload mode (Blank LCD screen).";
        return false;
    }
    // A reply that is not a ready character gets up to two more carriage returns. A timeout here
    // is not handled specially and ends as WrongReply. For example, three '+' replies in a row
    // give WrongReply.
    for (int32_t again = 0; again < 2 && !isReady(reply); ++again) {
        FlashPutByte(cr);
        reply = FlashWaitReply(ReplyWait);
        if (reply == 's')
            return stoppedBeforeImage(result);
    }
    if (!isReady(reply)) {
        result.Outcome = FlashOutcome::WrongReply;
        result.Message = "The panel is replying, but incorrectly.";
        return false;
    }
    return true;
}

FlashSession::Pass FlashSession::runOnce(const std::vector<uint8_t>& image, FlashResult& result)
{
    if (!handshake(result))
        return Pass::Stop;
    flushBoth();
    const FlashPlan plan = FlashPlanFor(static_cast<int64_t>(image.size()));
    m_writeFailed = false;
    int32_t record = 0;
    FlashCount count;
    // Total counts every block the plan sends, while ErasedTotal only looks at records that lie
    // wholly inside the image.
    count.Total = int64_t(plan.Segments) * FlashBlocksPerSegment;
    for (int64_t r = 0; r < count.Total && (r + 1) * FlashRecordBytes <= int64_t(image.size()); ++r)
        count.ErasedTotal += FlashRecordErased(image.data() + r * FlashRecordBytes);
    // Fires once per Run: a restarted pass sends the image again without a second ImageStarted.
    if (!m_imageStarted) {
        m_imageStarted = true;
        m_observer.ImageStarted();
    }
    for (int32_t s = 1; s <= plan.Segments; ++s) {
        const int32_t segment = plan.FirstSegment + s - 1;
        int32_t retries = 0;
        // block advances only on '+'. record counts accepted blocks across all segments, so the
        // image offset is record × FlashRecordBytes.
        for (int32_t block = 0; block < FlashBlocksPerSegment;) {
            m_sum = 0;
            m_port.flushOutput();
            const std::size_t at = static_cast<std::size_t>(record) * FlashRecordBytes;
            if (at + FlashRecordBytes > image.size()) {
                result.Outcome = FlashOutcome::Failed;
                result.Message = "Zarvon Panel Flash Failed Error 3";
                result.Information = true;
                return Pass::Stop;
            }
            putFrame(EncodeFlashBlock(segment, block, image.data() + at));
            ++result.BlocksSent;
            if (m_writeFailed) {
                // One message, and the flash ends: a byte that never left cannot be repaired
                // by sending more.
                result.Outcome = FlashOutcome::WriteFailed;
                result.Message = "Download Failed! Reflash the Panel";
                return Pass::Stop;
            }
            const char reply = FlashWaitReply(ReplyWait);
            if (reply == '+') {
                flushBoth();
                count.LastErased = FlashRecordErased(image.data() + at);
                ++count.Accepted;
                count.ErasedAccepted += count.LastErased;
                // Computed before block is increased. With 2 segments, s = 2 and block = 51, it
                // gives 50 + 51/255 × 100/2 = 60.
                const int32_t total = static_cast<int32_t>((s - 1) * 100.0 / plan.Segments +
                                                           block / 255.0 * 100.0 / plan.Segments);
                ++block;
                ++record;
                retries = 0;
                m_observer.Progress(total, block);
                m_observer.BlocksAccepted(count);
                continue;
            }
            // record and block start from zero again in the next pass, so the whole image is sent
            // again.
            if (reply == '?')
                return Pass::Restart;
            // retries is reset on each '+', so it counts only the failures of the current block.
            ++retries;
            if (reply == 't') {
                m_port.close();
                if (!m_port.open()) {
                    // The retries would only meet a closed port and end as a silent panel.
                    portFailed(result);
                    return Pass::Stop;
                }
                flushBoth();
            }
            // MaxRetries failures of one block end the flash, and the last reply chooses the
            // outcome.
            if (retries >= MaxRetries) {
                result.Information = true;
                if (isRejection(reply)) {
                    result.Outcome = FlashOutcome::Rejected;
                    result.Message = "Zarvon Panel Flash Failed Error 1";
                } else if (reply == 't') {
                    result.Outcome = FlashOutcome::TimedOut;
                    result.Message = "Zarvon Panel Flash Failed Error 2";
                } else {
                    result.Outcome = FlashOutcome::Failed;
                    result.Message = "Zarvon Panel Flash Failed Error 3";
                }
                return Pass::Stop;
            }
        }
        m_observer.Progress(static_cast<int32_t>(s * 100.0 / plan.Segments), 0);
    }
    m_observer.Progress(100, FlashBlocksPerSegment);
    // Two 'x' bytes end the upload. Their write results are not checked, and the pass counts as
    // Done.
    const uint8_t done = 'x';
    m_port.write(&done, 1);
    m_port.write(&done, 1);
    return Pass::Done;
}

bool FlashSession::stoppedBeforeImage(FlashResult& result)
{
    result.Outcome = FlashOutcome::Stopped;
    result.Message.clear();
    return false;
}

void FlashSession::portFailed(FlashResult& result)
{
    // The port's reason is read before the close, then appended after two carriage returns when it
    // is not empty. Information false makes this an error box.
    const std::string reason = m_port.openFailure();
    m_port.close();
    result.Outcome = FlashOutcome::PortFailed;
    result.Information = false;
    result.Message = "The COM port " + m_comName +
                     " couldnt be opened, ensure that it is not in use by another application." +
                     (reason.empty() ? std::string() : "\r\r" + reason);
}

FlashResult FlashSession::Run(const std::vector<uint8_t>& image, const std::string& comName)
{
    FlashResult result;
    m_comName = comName;
    m_imageStarted = false;
    if (!m_port.isOpen() && !m_port.open()) {
        portFailed(result);
        return result;
    }
    // One result is shared by all passes, so BlocksSent and Restarts add up across restarts.
    for (;;) {
        switch (runOnce(image, result)) {
        case Pass::Done:
        case Pass::Stop:
            return result;
        case Pass::Restart:
            // The panel asked for a new start; a panel that keeps asking is given up on.
            if (++result.Restarts > MaxRestarts) {
                result.Outcome = FlashOutcome::Failed;
                result.Message = "Zarvon Panel Flash Failed Error 3";
                result.Information = true;
                return result;
            }
            break;
        }
    }
}

} // namespace corvex
