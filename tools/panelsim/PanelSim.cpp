/*
 * Takes request bytes one at a time through Receive, which passes them to an intercept, a boot
 * monitor or a single-panel handler when one is set, and otherwise parses framed requests itself.
 * A frame whose sum checks is recorded in Requests, matched against Faults, and answered through
 * AnswerRequest or a refusal. Replies are escaped and queued into Output with a time for each
 * byte, so replies follow one another on the line, and a matched fault can change a reply's
 * timing, address, sum, sequence or bytes.
 */
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/SimBootMonitor.h"
#include "tools/panelsim/SimSinglePanel.h"

#include <algorithm>

namespace corvex::sim {

namespace {

constexpr uint8_t Start = 0xDB;
constexpr uint8_t Esc = 0xBD;
constexpr uint8_t UnsolicitedCode = 0xE0;

// Start and Esc inside a frame become Esc followed by 0x01 or 0x00, so a raw Start only ever
// begins a frame; Receive undoes this.
void putEscaped(Bytes& out, uint8_t value)
{
    if (value == Start) {
        out.push_back(Esc);
        out.push_back(0x01);
    } else if (value == Esc) {
        out.push_back(Esc);
        out.push_back(0x00);
    } else {
        out.push_back(value);
    }
}

// Sequences run from 1 to 255 and wrap to 1, never 0: 7 gives 8, 255 gives 1.
int32_t nextSequence(int32_t sequence)
{
    return sequence >= 255 ? 1 : sequence + 1;
}

} // namespace

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// With duplicate addresses the first panel wins; null when none has the address.
SimPanel* SimNetwork::Find(int32_t address)
{
    for (SimPanel& panel : Panels)
        if (panel.Address == address)
            return &panel;
    return nullptr;
}

const SimPanel* SimNetwork::Find(int32_t address) const
{
    return const_cast<SimNetwork*>(this)->Find(address);
}

Bytes EncodeReplyFrame(int32_t sequence, const SimReply& reply, int32_t sumOffset)
{
    // The length byte caps the data at 255; longer Data is cut to its first 255 bytes.
    const std::size_t length = std::min<std::size_t>(reply.Data.size(), 255);
    Bytes plain = {static_cast<uint8_t>(sequence), static_cast<uint8_t>(reply.Address), static_cast<uint8_t>(reply.Code),
                   static_cast<uint8_t>(length)};
    plain.insert(plain.end(), reply.Data.begin(), reply.Data.begin() + static_cast<std::ptrdiff_t>(length));
    uint32_t sum = 0;
    for (uint8_t b : plain)
        sum += b;
    // Low byte of the header and data sum plus sumOffset: bytes 1,2,3,2,10,20 sum to 38, and an
    // offset of 1 sends 39, one off.
    plain.push_back(static_cast<uint8_t>((sum + static_cast<uint32_t>(sumOffset)) & 0xFF));
    // Only the leading Start stays raw; every later byte, the sum included, is escaped.
    Bytes wire = {Start};
    for (uint8_t b : plain)
        putEscaped(wire, b);
    return wire;
}

// A nonpositive baud falls back to 19200; a byte takes ten bit times, so at 19200 m_byteNs is
// 520833.
PanelSim::PanelSim(SimNetwork network, int32_t baud)
    : Network(std::move(network)), m_baud(baud > 0 ? baud : 19200), m_byteNs(10'000'000'000LL / m_baud)
{
}

int32_t PanelSim::CountRequests(int32_t command, int32_t address) const
{
    // A negative address counts the command at every address.
    return static_cast<int32_t>(std::count_if(Requests.begin(), Requests.end(), [&](const SimRequest& r) {
        return r.Command == command && (address < 0 || r.Address == address);
    }));
}

void PanelSim::Receive(uint8_t byte, int64_t atNs)
{
    // An intercept returning true swallows the byte; a boot monitor or single panel then takes
    // each byte instead of the parser below.
    if (Intercept && Intercept(byte, atNs))
        return;
    if (BootMonitor) {
        BootMonitor->Receive(*this, byte, atNs);
        return;
    }
    if (SinglePanel) {
        SinglePanel->Receive(*this, byte, atNs);
        return;
    }
    // A raw Start restarts parsing even mid-frame, dropping the partial request.
    if (byte == Start) {
        m_in = In::Sequence;
        m_escape = false;
        m_request = SimRequest{};
        return;
    }
    if (m_in == In::Idle)
        return;
    // After Esc only 0x00 and 0x01 are valid; any other byte drops the frame until the next Start.
    if (m_escape) {
        m_escape = false;
        if (byte == 0x00)
            byte = Esc;
        else if (byte == 0x01)
            byte = Start;
        else {
            m_in = In::Idle;
            return;
        }
    } else if (byte == Esc) {
        m_escape = true;
        return;
    }
    switch (m_in) {
    case In::Sequence:
        m_request.Sequence = byte;
        m_in = In::Address;
        break;
    case In::Address:
        m_request.Address = byte;
        m_in = In::Command;
        break;
    case In::Command:
        m_request.Command = byte;
        m_in = In::Length;
        break;
    case In::Length:
        m_length = byte;
        // A zero length goes straight to the sum.
        m_in = m_length == 0 ? In::Sum : In::Data;
        break;
    case In::Data:
        m_request.Data.push_back(byte);
        if (static_cast<int32_t>(m_request.Data.size()) == m_length)
            m_in = In::Sum;
        break;
    case In::Sum: {
        uint32_t sum = static_cast<uint32_t>(m_request.Sequence + m_request.Address + m_request.Command + m_length);
        for (uint8_t b : m_request.Data)
            sum += b;
        m_in = In::Idle;
        // A request with a bad sum is not answered.
        if ((sum & 0xFF) == byte) {
            // The request is stamped with the time of its sum byte, its last.
            m_request.AtNs = atNs;
            handleFrame(m_request);
        }
        break;
    }
    case In::Idle:
        break;
    }
}

SimFault* PanelSim::matchFault(const SimRequest& request)
{
    for (SimFault& fault : Faults) {
        // Times of zero or less means no limit; negative Command, Address or Frame match anything,
        // and the first matching fault in the list is used.
        if (fault.Times > 0 && fault.Used >= fault.Times)
            continue;
        if (fault.Command >= 0 && fault.Command != request.Command)
            continue;
        if (fault.Address >= 0 && fault.Address != request.Address)
            continue;
        if (fault.Frame >= 0 && fault.Frame != m_frames)
            continue;
        ++fault.Used;
        return &fault;
    }
    return nullptr;
}

void PanelSim::handleFrame(const SimRequest& request)
{
    // Counting before matchFault makes the first frame number 1; every checked request is
    // recorded, even one a fault silences.
    ++m_frames;
    Requests.push_back(request);
    SimFault* fault = matchFault(request);
    if (fault && fault->Kind == FaultKind::Silence)
        return;
    std::optional<SimReply> reply;
    if (fault && (fault->Kind == FaultKind::Refusal || fault->Kind == FaultKind::Busy)) {
        // Only a panel that exists can refuse; a refused set command is not taken.
        if (AnsweringPanel(Network, request.Address))
            reply = SimReply{request.Address, fault->Kind == FaultKind::Refusal ? 0 : 60, {}};
    } else {
        reply = AnswerRequest(*this, request);
    }
    if (reply)
        queueReply(request, std::move(*reply), fault);
}

void PanelSim::queueBytes(const Bytes& bytes, int64_t startNs)
{
    // A reply waits until the line is free; at 19200, three bytes from 0 land at 520833, 1041666
    // and 1562499.
    int64_t at = std::max(startNs, m_lineFreeNs);
    for (uint8_t b : bytes) {
        at += m_byteNs;
        Output.push_back({at, b});
    }
    m_lineFreeNs = at;
}

void PanelSim::queueReply(const SimRequest& request, SimReply reply, SimFault* fault)
{
    int64_t start = request.AtNs + ReplyDelayNs;
    int32_t sequence = request.Sequence;
    int32_t sumOffset = 0;
    // Silence is only a placeholder when there is no fault; each check below also tests faulty.
    const FaultKind kind = fault ? fault->Kind : FaultKind::Silence;
    const bool faulty = fault != nullptr;
    const Bytes garbage = fault && !fault->Garbage.empty() ? fault->Garbage : Bytes{0x00, 0x55, 0x07};
    if (faulty && kind == FaultKind::LateReply)
        start += static_cast<int64_t>(fault->DelayMs) * 1'000'000;
    // Moves the address to the next one, wrapping: 7 gives 8, 255 gives 1.
    if (faulty && kind == FaultKind::ForeignAddress)
        reply.Address = reply.Address % 255 + 1;
    if (faulty && kind == FaultKind::BadSum)
        sumOffset = 1;
    if (faulty && kind == FaultKind::WrongSequence)
        sequence = nextSequence(sequence);
    // Trims only when the data is longer; a negative Length leaves it empty, and the length byte
    // and sum follow the shorter data.
    if (faulty && kind == FaultKind::ShortReply && reply.Data.size() > static_cast<std::size_t>(fault->Length))
        reply.Data.resize(static_cast<std::size_t>(std::max(fault->Length, 0)));

    Bytes frame = EncodeReplyFrame(sequence, reply, sumOffset);
    if (faulty && kind == FaultKind::GarbageInside)
        frame.insert(frame.begin() + 3, garbage.begin(), garbage.end());
    if (faulty && kind == FaultKind::StrayStart)
        frame.insert(frame.begin() + 4, Start);

    if (faulty && kind == FaultKind::Unsolicited)
        queueBytes(EncodeReplyFrame(sequence, SimReply{reply.Address, UnsolicitedCode, BytesOf("event")}), start);
    if (faulty && kind == FaultKind::GarbageBefore)
        queueBytes(garbage, start);
    if (faulty && kind == FaultKind::SplitReply) {
        const auto half = static_cast<std::ptrdiff_t>(frame.size() / 2);
        queueBytes(Bytes(frame.begin(), frame.begin() + half), start);
        // The second half starts DelayMs after the first half ends.
        queueBytes(Bytes(frame.begin() + half, frame.end()),
                   m_lineFreeNs + static_cast<int64_t>(fault->DelayMs) * 1'000'000);
    } else {
        queueBytes(frame, start);
    }
    if (faulty && kind == FaultKind::RepeatedSequence)
        queueBytes(frame, start);
    if (faulty && kind == FaultKind::TrailingBytes)
        queueBytes(fault->Garbage.empty() ? Bytes{Start} : fault->Garbage, start);
}

} // namespace corvex::sim
