#pragma once
// The simulated panel network's side of the link. It is written from the wire format
// alone and shares no code with the program's link, so a fault in one cannot hide in the
// other. It takes request bytes with the time each one finished arriving and queues reply
// bytes with the time each one finishes arriving at the program, paced at the baud rate
// (10 bit times a byte). Transports (PipePort in process, PtyTransport over a
// pseudo-terminal) move the bytes and supply the clock.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tools/panelsim/SimFaults.h"
#include "tools/panelsim/SimPanel.h"

namespace corvex::sim {

struct TimedByte {
    int64_t AtNs = 0;
    uint8_t Value = 0;
};

// One request as the panels saw it.
struct SimRequest {
    int32_t Sequence = 0;
    int32_t Address = 0;
    int32_t Command = 0;
    Bytes Data;
    int64_t AtNs = 0;
};

struct SimReply {
    int32_t Address = 0;
    int32_t Code = 0;
    Bytes Data;
};

// The codes of a reply: done, refused, and busy (the panel is in the middle of something).
constexpr int32_t ReplyDone = 1;
constexpr int32_t ReplyRefused = 0;
constexpr int32_t ReplyBusy = 60;

class SimBootMonitor;
class SimSinglePanel;

class PanelSim {
public:
    explicit PanelSim(SimNetwork network = {}, int32_t baud = 19200);

    int64_t ByteNs() const { return m_byteNs; }
    int32_t BaudRate() const { return m_baud; }

    // A request byte that finished arriving at atNs.
    void Receive(uint8_t byte, int64_t atNs);
    // Reply bytes not yet taken by the transport, in order of arrival time.
    std::deque<TimedByte> Output;

    SimNetwork Network;
    std::vector<SimFault> Faults;
    // Every request frame with a good sum, in order.
    std::vector<SimRequest> Requests;
    // Every set command a panel accepted, in order.
    std::vector<SimRequest> SetCommands;
    // Time a panel takes before it starts a reply.
    int64_t ReplyDelayNs = 0;
    // A panel held in its boot monitor for a firmware upload takes every byte instead of
    // the network.
    std::shared_ptr<SimBootMonitor> BootMonitor;
    // A single panel on its own line protocol in place of the network.
    std::shared_ptr<SimSinglePanel> SinglePanel;

    // A device in front of the panels (the modem) sees each byte first; true when it took
    // the byte for itself.
    std::function<bool(uint8_t, int64_t)> Intercept;
    // Queues bytes for the program from startNs on, after what is queued already.
    void QueueBytes(const Bytes& bytes, int64_t startNs) { queueBytes(bytes, startNs); }

    // How many requests carried this command (and this address, unless -1).
    int32_t CountRequests(int32_t command, int32_t address = -1) const;

private:
    void handleFrame(const SimRequest& request);
    SimFault* matchFault(const SimRequest& request);
    void queueReply(const SimRequest& request, SimReply reply, SimFault* fault);
    void queueBytes(const Bytes& bytes, int64_t startNs);

    int32_t m_baud;
    int64_t m_byteNs;
    int64_t m_lineFreeNs = 0;
    // Request decoder.
    enum class In { Idle, Sequence, Address, Command, Length, Data, Sum } m_in = In::Idle;
    bool m_escape = false;
    SimRequest m_request;
    int32_t m_length = 0;
    int32_t m_frames = 0;
};

// The reply a panel of the network gives to a request, without faults; nothing when no
// panel answers. Records set commands into sim.SetCommands.
std::optional<SimReply> AnswerRequest(PanelSim& sim, const SimRequest& request);

// Whether the read-back queries answer from Config: when told so, or once the panel was sent
// its settings.
bool AnswersFromConfiguration(const SimPanel& panel);
// The loop-protocol code of the second configuration type ('U' loops).
constexpr int32_t VireoLoopProtocolCode = 768;
// The panel is configured as a Vireo panel: it answers from Config and its loops are 'U'.
bool SecondConfigurationType(const SimPanel& panel);
// An event record as a panel of the second configuration type sends it: one more character
// at position 98 (from 1) for address types 0, 1, 6 and 8.
Bytes VireoEventRecord(const Bytes& record);
// The reply of a read-back query built from the panel's Config; nothing for other commands.
std::optional<SimReply> AnswerFromConfig(SimPanel& panel, int32_t address, const SimRequest& request);
// The live commands (keep-alive, display, LEDs, event log, analogue values); nothing for
// any other command.
std::optional<SimReply> AnswerLive(SimPanel& panel, int32_t address, const SimRequest& request);

// The panel that answers a request to address: 65 is the panel on the cable; a missing
// address has none.
SimPanel* AnsweringPanel(SimNetwork& network, int32_t address);

// The reply frame on the wire: start, sequence, address, code, length, data, sum, escaped.
Bytes EncodeReplyFrame(int32_t sequence, const SimReply& reply, int32_t sumOffset = 0);

} // namespace corvex::sim
