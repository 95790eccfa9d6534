#include "comms/PanelLink.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace corvex {

LinkObserver& NullLinkObserver()
{
    static LinkObserver none;
    return none;
}

bool IsUnsolicitedCode(uint8_t code)
{
    return code >= 0xE0 && code <= 0xEF;
}

std::string TrimControls(const std::string& text)
{
    auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    const auto first = std::find_if(text.begin(), text.end(), keep);
    if (first == text.end())
        return {};
    const auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    return std::string(first, last);
}

std::string TrimControlsAtEnd(const std::string& text)
{
    const auto last = std::find_if(text.rbegin(), text.rend(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    return std::string(text.begin(), last.base());
}

PanelLink::PanelLink(SerialPort* port, Clock& clock, LinkObserver& observer) : m_clock(&clock), m_observer(&observer)
{
    SetPort(port);
}

PanelLink::~PanelLink()
{
    if (ComPort) {
        ComPort->setDataAvailable({});
        ComPort->setLineLost({});
    }
}

void PanelLink::SetPort(SerialPort* port)
{
    if (ComPort) {
        ComPort->setDataAvailable({});
        ComPort->setLineLost({});
    }
    ComPort = port;
    if (ComPort) {
        ComPort->setDataAvailable([this](int64_t count) { ComPortTriggerAvail(count); });
        ComPort->setLineLost([this](const std::string& reason) { PortLineLost(reason); });
    }
    PortReopened();
}

void PanelLink::ResetSequences()
{
    TxSequence = 0;
    LastRxSequence = 0;
    LineLost = false;
    LineLostReason.clear();
    Cancelled = false;
}

void PanelLink::PortLineLost(const std::string& reason)
{
    if (!LineLost) {
        LineLost = true;
        LineLostReason = reason;
    }
    EndReplyWait();
    m_observer->LineLost(reason);
}

void PanelLink::PortReopened()
{
    if (!LineLost)
        return;
    LineLost = false;
    LineLostReason.clear();
    Cancelled = false;
}

std::string LineLostLine(const std::string& reason)
{
    return "Connection lost (" + reason + ")";
}

void PanelLink::ClearReply()
{
    std::fill(ReplyBuffer.begin(), ReplyBuffer.begin() + ClearedReplyBytes, uint8_t{0});
}

bool PanelLink::SendPacket(uint8_t address, uint8_t command, int32_t length, const std::vector<uint8_t>& data)
{
    ClearReply();
    m_lastWaitOk = false;
    m_endedByCancel = false;
    ++TxSequence;
    if (TxSequence > 255 || TxSequence < 1)
        TxSequence = 1;
    if (!ComPort || !ComPort->isOpen()) {
        RxState = RxIdle;
        return true;
    }
    const int32_t count = std::clamp<int32_t>(length, 0, 255);
    // The frame goes to the port in one write: byte by byte, each write is a system call
    // (and on a USB adapter a transfer of its own) between the bytes of the request.
    m_frame.clear();
    m_frame.reserve(2 * (static_cast<std::size_t>(count) + 5) + 1);
    m_frame.push_back(LinkByte::FrameStart);
    int32_t sum = 0;
    SendByteEscaped(static_cast<uint8_t>(TxSequence), sum);
    SendByteEscaped(address, sum);
    SendByteEscaped(command, sum);
    SendByteEscaped(static_cast<uint8_t>(count), sum);
    for (int32_t i = 0; i < count; ++i)
        SendByteEscaped(static_cast<std::size_t>(i) < data.size() ? data[static_cast<std::size_t>(i)] : 0, sum);
    const uint8_t total = static_cast<uint8_t>(sum);
    SendByteEscaped(total, sum);
    ComPort->write(m_frame.data(), static_cast<int64_t>(m_frame.size()));
    RxState = RxIdle;
    return true;
}

bool PanelLink::SendTextPacket(uint8_t address, uint8_t command, const std::string& text, int32_t prefixLength,
                               const std::vector<uint8_t>& prefix)
{
    const int32_t prefixCount = std::clamp<int32_t>(prefixLength, 0, 255);
    const int32_t total = std::min<int64_t>(255, static_cast<int64_t>(prefixCount) + static_cast<int64_t>(text.size()));
    std::vector<uint8_t> data(static_cast<std::size_t>(total), 0);
    for (int32_t i = 0; i < total; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (i < prefixCount)
            data[at] = at < prefix.size() ? prefix[at] : 0;
        else
            data[at] = static_cast<uint8_t>(text[static_cast<std::size_t>(i - prefixCount)]);
    }
    return SendPacket(address, command, total, data);
}

void PanelLink::SendByteEscaped(uint8_t value, int32_t& sum)
{
    if (value == LinkByte::FrameStart || value == LinkByte::Escape) {
        m_frame.push_back(LinkByte::Escape);
        m_frame.push_back(value == LinkByte::FrameStart ? LinkByte::EscapedStart : LinkByte::EscapedEscape);
    } else {
        m_frame.push_back(value);
    }
    sum = (sum + value) & 0xFF;
}

void PanelLink::ComPortTriggerAvail(int64_t count)
{
    if (!DialUpPending && !MonitorMode)
        ComRx(count);
    else
        m_observer->ProcessMessages();
}

void PanelLink::ComRx(int64_t count)
{
    if (!ComPort || !ComPort->isOpen())
        return;
    int64_t read = 0;
    for (;;) {
        uint8_t byte = 0;
        if (m_heldStart) {
            byte = LinkByte::FrameStart;
        } else {
            if (read >= count || ComPort->read(&byte, 1) != 1)
                break;
            ++read;
        }
        if (RxState == RxComplete) {
            // A complete reply waits to be taken. A frame start is kept back until it is
            // (taking it now would abandon the reply); any other byte is dropped. The rest of
            // the batch stays in the port.
            m_heldStart = byte == LinkByte::FrameStart;
            return;
        }
        m_heldStart = false;
        handleByte(byte);
    }
    m_observer->PacketReceived();
}

void PanelLink::handleByte(uint8_t byte)
{
    if (byte == LinkByte::FrameStart) {
        RxState = RxSequence;
        m_escape = false;
        return;
    }
    if (m_escape) {
        m_escape = false;
        if (byte == LinkByte::EscapedEscape) {
            byte = LinkByte::Escape;
        } else if (byte == LinkByte::EscapedStart) {
            byte = LinkByte::FrameStart;
        } else {
            RxState = RxIdle;
            return;
        }
    } else if (byte == LinkByte::Escape) {
        m_escape = true;
        return;
    }
    switch (RxState) {
    case RxSequence:
        if (byte == (TxSequence & 0xFF) && byte != (LastRxSequence & 0xFF)) {
            LastRxSequence = TxSequence;
            m_sum = byte;
            RxState = RxAddress;
        } else {
            RxState = RxIdle;
        }
        break;
    case RxAddress:
        ReplyBuffer[0] = byte;
        m_sum += byte;
        RxState = RxCode;
        break;
    case RxCode:
        if (IsUnsolicitedCode(byte)) {
            RxState = RxIdle;
        } else {
            ReplyBuffer[1] = byte;
            m_sum += byte;
            RxState = RxLength;
        }
        break;
    case RxLength:
        ReplyBuffer[2] = byte;
        m_dataIndex = 3;
        m_endIndex = static_cast<std::size_t>(byte) + 3;
        if (byte == 0) {
            RxState = RxSum;
        } else {
            m_sum += byte;
            RxState = RxData;
        }
        break;
    case RxData:
        m_sum += byte;
        if (m_dataIndex < ReplyBuffer.size())
            ReplyBuffer[m_dataIndex] = byte;
        ++m_dataIndex;
        if (m_dataIndex >= m_endIndex)
            RxState = RxSum;
        break;
    case RxSum:
        // A wrong sum keeps the state: a later byte may still match, or a frame start
        // begins the next frame.
        if (byte == (m_sum & 0xFF))
            RxState = RxComplete;
        break;
    default:
        break;
    }
}

void PanelLink::readWaiting()
{
    if (!ComPort || !ComPort->isOpen() || DialUpPending || MonitorMode)
        return;
    const int64_t waiting = ComPort->bytesWaiting();
    if (waiting > 0 || m_heldStart)
        ComRx(waiting);
}

bool PanelLink::WaitForReply(int32_t milliseconds)
{
    ReplyTimedOut = false;
    tmrTimeout.Interval = milliseconds;
    tmrTimeout.Enabled = true;
    // The timer runs on the link's clock: a deadline checked on every pass.
    const int64_t deadline = m_clock->nowMs() + std::max<int32_t>(milliseconds, 0);
    m_observer->WaitStarted(milliseconds);
    struct BusyGuard {
        bool& busy;
        ~BusyGuard() { busy = false; }
    } guard{LinkBusy};
    m_lastWaitOk = false;
    // Busy from the first pump on: a timer that fires inside the wait must see it.
    LinkBusy = true;
    // The window is served once a step (its pending events, the time-out bar), not once per
    // batch of bytes: a reply comes in a few bytes at a time, and window work per batch (a
    // repaint each time) would hold the wait long after the reply's last byte. Between
    // steps the wait takes the bytes as they arrive and ends on the last one.
    // The time-out bar counts the steps that have passed: a reply within the first step,
    // as nearly every one comes, leaves it at 0 and costs no repaint.
    int64_t nextStep = m_clock->nowMs();
    bool firstStep = true;
    for (;;) {
        const bool step = m_clock->nowMs() >= nextStep;
        if (step) {
            m_observer->ProcessMessages();
            nextStep = m_clock->nowMs() + WaitStepMs;
        }
        // Bytes left in the port by an earlier batch get no new data-available event.
        readWaiting();
        LinkBusy = true;
        if (step && !firstStep)
            m_observer->WaitPass();
        if (step)
            firstStep = false;
        if (!ComPort || !ComPort->isOpen())
            return false;
        if (RxState == RxComplete) {
            tmrTimeout.Enabled = false;
            // Ended by Cancel, the buffer may hold part of a frame: never a usable reply.
            m_lastWaitOk = !m_endedByCancel;
            return true;
        }
        if (m_observer->StopRequested())
            return false;
        if (ReplyTimedOut)
            return false;
        const int64_t now = m_clock->nowMs();
        const int64_t left = deadline - now;
        if (left <= 0) {
            // One more whole pass, the window's events included, sees a reply that
            // completed just now.
            tmrTimeoutTimer();
            nextStep = now;
            continue;
        }
        const int64_t idle = std::min(left, nextStep - now);
        if (idle <= 0)
            continue;
        // Bytes that a dial-up set-up or monitor mode owns stay waiting in the port, so
        // the port cannot be asked to wake on them. The window answers a key or the
        // accessibility bus as it comes, not at the next step: a reader waits on every answer.
        SerialPort* wakes = DialUpPending || MonitorMode ? nullptr : ComPort;
        if (m_observer->IdleWithEvents(wakes, idle))
            continue;
        if (wakes)
            wakes->waitForData(idle);
        else
            m_clock->idleMs(idle);
    }
}

void PanelLink::BeginReplyWait(int32_t milliseconds)
{
    ReplyTimedOut = false;
    tmrTimeout.Interval = milliseconds;
    tmrTimeout.Enabled = true;
    m_replyDeadline = m_clock->nowMs() + std::max<int32_t>(milliseconds, 0);
    m_lastWaitOk = false;
    m_observer->WaitStarted(milliseconds);
}

PanelLink::ReplyWait PanelLink::PollReply()
{
    // Bytes left in the port by an earlier batch get no new data-available event.
    readWaiting();
    if (!ComPort || !ComPort->isOpen()) {
        tmrTimeout.Enabled = false;
        return ReplyWait::Failed;
    }
    if (RxState == RxComplete) {
        tmrTimeout.Enabled = false;
        m_lastWaitOk = !m_endedByCancel;
        return ReplyWait::Complete;
    }
    if (ReplyTimedOut || m_clock->nowMs() >= m_replyDeadline) {
        tmrTimeoutTimer();
        return ReplyWait::Failed;
    }
    return ReplyWait::Waiting;
}

int64_t PanelLink::ReplyWaitLeftMs() const
{
    if (!tmrTimeout.Enabled)
        return 0;
    return std::max<int64_t>(0, m_replyDeadline - m_clock->nowMs());
}

void PanelLink::tmrTimeoutTimer()
{
    ReplyTimedOut = true;
    tmrTimeout.Enabled = false;
}

void PanelLink::EndReplyWait()
{
    RxState = RxComplete;
    Cancelled = true;
    m_endedByCancel = true;
}

bool PanelLink::ReplyIs(int32_t address, int32_t code) const
{
    return m_lastWaitOk && ReplyBuffer[0] == address && ReplyBuffer[1] == code;
}

std::string PanelLink::DataText() const
{
    const std::size_t length = ReplyBuffer[2];
    return std::string(reinterpret_cast<const char*>(ReplyBuffer.data()) + 3, length);
}

std::string PanelLink::BufferText() const
{
    return std::string(reinterpret_cast<const char*>(ReplyBuffer.data()) + 3, 253);
}

} // namespace corvex
