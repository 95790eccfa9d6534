#pragma once
// The panel link: framed requests out, replies rebuilt from the received bytes, and the
// reply wait. The program is always the master: one request, then at most one reply.
//
// Frame on the wire (requests and replies alike):
//   0xDB  sequence  address  command-or-code  length n  data[n]  sum
// 0xDB is sent raw as the frame start only. Every later byte, the sum included, is escaped:
// 0xDB -> 0xBD 0x01, 0xBD -> 0xBD 0x00. The sum is the low 8 bits of sequence + address +
// command + length + data, over the unescaped values.
//
// Plain C++: the connection window owns one link and forwards its operations of these names.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comms/LinkObserver.h"

namespace corvex {

class Clock;
class SerialPort;

namespace LinkByte {
inline constexpr uint8_t FrameStart = 0xDB;
inline constexpr uint8_t Escape = 0xBD;
inline constexpr uint8_t EscapedEscape = 0x00; // 0xBD 0x00 stands for 0xBD
inline constexpr uint8_t EscapedStart = 0x01;  // 0xBD 0x01 stands for 0xDB
} // namespace LinkByte

// Address of the panel on the serial cable; network panels are 1..64.
inline constexpr int32_t CablePanelAddress = 65;
inline constexpr int32_t MaxNetworkAddress = 64;

namespace ReplyCode {
inline constexpr uint8_t Refused = 0;
inline constexpr uint8_t Done = 1;
inline constexpr uint8_t Busy = 60; // busy with a fire event; on dial-up: the panel hung up
} // namespace ReplyCode

// Reply codes 0xE0..0xEF are never taken as a reply.
bool IsUnsolicitedCode(uint8_t code);

// The reply time-out as the wait runs it: the interval each wait sets, and whether it is
// still running (it stops when a reply completes or the time-out passes).
struct ReplyTimer {
    int32_t Interval = 0;
    bool Enabled = false;
};

class PanelLink {
public:
    static constexpr std::size_t ReplyBufferSize = 258; // address, code, length, 255 data bytes
    static constexpr std::size_t ClearedReplyBytes = 256;
    // Longest idle step of a reply wait between two looks at the port and the window.
    static constexpr int64_t WaitStepMs = 20;

    // Receiver states.
    static constexpr uint8_t RxIdle = 0;
    static constexpr uint8_t RxSequence = 1;
    static constexpr uint8_t RxAddress = 2;
    static constexpr uint8_t RxCode = 3;
    static constexpr uint8_t RxLength = 4;
    static constexpr uint8_t RxData = 5;
    static constexpr uint8_t RxSum = 6;
    static constexpr uint8_t RxComplete = 7;

    // port, clock and observer are not owned; port may be null (then nothing is sent and
    // every wait fails at once).
    PanelLink(SerialPort* port, Clock& clock, LinkObserver& observer = NullLinkObserver());
    ~PanelLink();
    PanelLink(const PanelLink&) = delete;
    PanelLink& operator=(const PanelLink&) = delete;

    // Binds the port's data-available event to ComPortTriggerAvail.
    void SetPort(SerialPort* port);
    void SetObserver(LinkObserver& observer) { m_observer = &observer; }
    LinkObserver& Observer() const { return *m_observer; }
    Clock& LinkClock() const { return *m_clock; }

    // Sequence numbers back to 0, so the next frame carries 1; clears a cancel.
    void ResetSequences();

    // Always true. Clears the reply, counts the sequence (255 is followed by 1) and writes
    // the frame with `length` data bytes (missing bytes of data are sent as 0). With the
    // port closed nothing is written.
    bool SendPacket(uint8_t address, uint8_t command, int32_t length, const std::vector<uint8_t>& data);
    // Data: the first prefixLength bytes of prefix, then the characters of text; 255 at most.
    bool SendTextPacket(uint8_t address, uint8_t command, const std::string& text, int32_t prefixLength,
                        const std::vector<uint8_t>& prefix);
    // Zeroes ReplyBuffer bytes 0..255.
    void ClearReply();

    // The port's data-available event: runs the bytes through the receiver unless a dial-up
    // call is being set up or monitor mode owns them.
    void ComPortTriggerAvail(int64_t count);
    // Reads up to count bytes and runs them through the receiver.
    void ComRx(int64_t count);

    // True when a complete reply is in ReplyBuffer (or the wait was ended by EndReplyWait).
    bool WaitForReply(int32_t milliseconds);
    // The reply time-out: sets ReplyTimedOut and stops the timer.
    void tmrTimeoutTimer();

    // A reply wait that hands control back at once, for a caller that runs from the event
    // loop and is woken by the port's data signal or a timer: BeginReplyWait starts the wait
    // (the time-out on the link's clock, as WaitForReply sets it) and PollReply takes the
    // bytes the port holds and answers how the wait stands. Nothing is pumped and the user's
    // input is never held; the result (LastWaitSucceeded, ReplyIs, ...) reads as after
    // WaitForReply.
    enum class ReplyWait { Waiting, Complete, Failed };
    void BeginReplyWait(int32_t milliseconds);
    ReplyWait PollReply();
    // Milliseconds until the running wait's time-out (0 when passed or none runs).
    int64_t ReplyWaitLeftMs() const;
    // Cancel or Close during a wait: the wait returns at once with whatever ReplyBuffer holds
    // (zeros when nothing came), and the link stays cancelled until ResetSequences or
    // ClearCancel, so the running command makes no further attempt.
    void EndReplyWait();
    // A line the port reported gone stays cancelled: no command may wait on it again.
    void ClearCancel() { Cancelled = LineLost; }
    // The port reported the line gone: the wait ends now, the running command makes no
    // further attempt (as after Cancel) and the observer hears of it. Cleared when the
    // port is opened again (ResetSequences, PortReopened).
    void PortLineLost(const std::string& reason);
    void PortReopened();

    // ReplyBuffer[0] is address and [1] is code, after a wait that saw a complete reply.
    bool ReplyIs(int32_t address, int32_t code) const;
    bool LastWaitSucceeded() const { return m_lastWaitOk; }
    uint8_t ReplyAddress() const { return ReplyBuffer[0]; }
    uint8_t ReplyCodeByte() const { return ReplyBuffer[1]; }
    uint8_t ReplyLength() const { return ReplyBuffer[2]; }
    // ReplyBuffer bytes 3 .. 2+length, one character each (zero bytes included).
    std::string DataText() const;
    // ReplyBuffer bytes 3..255 whatever the length says (253 characters).
    std::string BufferText() const;

    SerialPort* ComPort = nullptr;
    int32_t TxSequence = 0;
    int32_t LastRxSequence = 0;
    uint8_t RxState = RxIdle;
    std::array<uint8_t, ReplyBufferSize> ReplyBuffer{};
    bool ReplyTimedOut = false;
    bool LinkBusy = false;
    ReplyTimer tmrTimeout;
    // A dial-up call is being set up, or monitor mode reads the port itself: the receiver
    // leaves the bytes alone.
    bool DialUpPending = false;
    bool MonitorMode = false;
    // Set by EndReplyWait.
    bool Cancelled = false;
    // Set by PortLineLost, with the port's words (the device and what the system said).
    bool LineLost = false;
    std::string LineLostReason;

private:
    void handleByte(uint8_t byte);
    void readWaiting();
    // Appends value, escaped, to the frame SendPacket is building and adds it to sum (mod 256).
    void SendByteEscaped(uint8_t value, int32_t& sum);

    Clock* m_clock;
    LinkObserver* m_observer;
    // The frame being built, kept so that each send reuses its storage.
    std::vector<uint8_t> m_frame;
    bool m_escape = false;
    int32_t m_sum = 0;
    std::size_t m_dataIndex = 0;
    std::size_t m_endIndex = 0;
    // A frame start that came while a complete reply waited to be taken.
    bool m_heldStart = false;
    bool m_lastWaitOk = false;
    bool m_endedByCancel = false;
    int64_t m_replyDeadline = 0;
};

// The line of a transfer that the port's loss ended: "Connection lost (<reason>)".
std::string LineLostLine(const std::string& reason);

// Removes leading and trailing characters up to and including the blank (zeros too).
std::string TrimControls(const std::string& text);
// Removes the trailing ones only: a reply of fixed-width fields keeps its first field's
// padding (" -1"), which would otherwise move every field after it.
std::string TrimControlsAtEnd(const std::string& text);

} // namespace corvex
