#pragma once
// Sending a firmware image to a panel's boot monitor: the handshake, the blocks with their
// replies, retries and restarts, over any serial port and clock.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SerialPort.h"

namespace corvex {

// How far the image has gone: its blocks accepted and in all, and of each the erased ones (a
// frame without data, sent in a moment), so that the time left can be reckoned by kind.
struct FlashCount {
    int64_t Accepted = 0;
    int64_t Total = 0;
    int64_t ErasedAccepted = 0;
    int64_t ErasedTotal = 0;
    bool LastErased = false; // the block just accepted
};

class FlashObserver {
public:
    virtual ~FlashObserver() = default;
    // Pending window messages, between the polls of a reply wait.
    virtual void Pump() {}
    // The total bar (0..100) and the segment bar (blocks of the segment accepted, 0..256).
    virtual void Progress(int32_t totalPercent, int32_t segmentBlocks) { (void)totalPercent, (void)segmentBlocks; }
    // A block accepted (repeats not counted).
    virtual void BlocksAccepted(const FlashCount& count) { (void)count; }
    // The first block of the image goes on the line: from here on a stop could leave the panel
    // with part of a firmware, so the flash runs to its end.
    virtual void ImageStarted() {}
    // Asked between the polls of a reply wait while nothing of the image has been sent (the
    // handshake): a stop there leaves the panel's firmware as it was.
    virtual bool StopAsked() { return false; }
};

enum class FlashOutcome { Done, PortFailed, NoReply, WrongReply, Rejected, TimedOut, Failed, WriteFailed, Stopped };

struct FlashResult {
    FlashOutcome Outcome = FlashOutcome::Done;
    std::string Message;        // the box to show; empty when done
    bool Information = false;   // an information box rather than an error box
    int32_t Restarts = 0;       // new starts the panel asked for
    int64_t BlocksSent = 0;     // frames written, repeats included
};

class FlashSession {
public:
    // How often a panel may ask for a new start before the flash gives up.
    static constexpr int32_t MaxRestarts = 3;
    static constexpr int32_t MaxRetries = 3;

    // Waits run on the port's own clock.
    FlashSession(SerialPort& port, FlashObserver& observer) : m_port(port), m_observer(observer) {}

    // Sends the image (a checked image of one of the two sizes). comName names the port in
    // the message when it cannot be opened (at the start, or again after a silent block),
    // which the port's own reason follows.
    FlashResult Run(const std::vector<uint8_t>& image, const std::string& comName);

    // Writes a byte when the output buffer has room (checked at most 10,000 times); a byte
    // that cannot be placed sets the write-failure flag.
    void FlashPutByte(uint8_t byte);
    void FlashPutEscaped(uint8_t byte);
    void FlashPutSummed(uint8_t byte);
    // The first byte of a reply, polled n × 20 times a millisecond apart; 't' when none
    // came, 's' when the user stopped the flash before its image started. The rest of what
    // arrived is dropped and both buffers emptied.
    char FlashWaitReply(int32_t n);

    bool WriteFailed() const { return m_writeFailed; }

private:
    enum class Pass { Done, Restart, Stop };
    Pass runOnce(const std::vector<uint8_t>& image, FlashResult& result);
    bool handshake(FlashResult& result);
    void putFrame(const std::vector<uint8_t>& frame);
    void flushBoth();
    void portFailed(FlashResult& result);
    bool stoppedBeforeImage(FlashResult& result);

    SerialPort& m_port;
    std::string m_comName;
    FlashObserver& m_observer;
    uint32_t m_sum = 0;
    bool m_writeFailed = false;
    bool m_imageStarted = false;
};

} // namespace corvex
