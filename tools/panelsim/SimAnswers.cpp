// How the simulated panels answer each command, one group at a time. Layouts are those of
// the command table: queries answer with their own command number as the code and the
// panel's text or bytes as data; set commands answer 1 (done) and are recorded in order.

#include <algorithm>

#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/SimDecode.h"

namespace corvex::sim {

namespace {

constexpr int32_t CableAddress = 65;

// Gives -1 for a missing byte, so a short request never reads past its data; the -1 then serves as
// the table key.
int32_t byteAt(const Bytes& data, std::size_t index)
{
    return index < data.size() ? data[index] : -1;
}

// Big-endian: bytes 1 and 2 give 258; -1 when fewer than two bytes remain.
int32_t wordAt(const Bytes& data, std::size_t index)
{
    return index + 1 < data.size() ? data[index] * 256 + data[index + 1] : -1;
}

SimReply data(int32_t address, int32_t code, Bytes bytes)
{
    return SimReply{address, code, std::move(bytes)};
}

// A query answered from a table of texts; a missing entry is refused.
template <typename Key>
SimReply fromTable(int32_t address, int32_t command, const std::map<Key, Bytes>& table, const Key& key)
{
    const auto it = table.find(key);
    if (it == table.end())
        return data(address, ReplyRefused, {});
    return data(address, command, it->second);
}

std::optional<SimReply> identity(SimPanel& panel, int32_t address, const SimRequest& request)
{
    switch (request.Command) {
    case 2:
        // Answers with code 1 rather than the command number, the node type's high byte first.
        return data(address, ReplyDone, {static_cast<uint8_t>(panel.NodeType >> 8), static_cast<uint8_t>(panel.NodeType)});
    case 7:
        return data(address, 7, panel.Name);
    case 8:
        return data(address, 8, panel.ConfigStamp);
    case 26:
        // A Lite panel answers three bytes starting with 1, any other panel a single 0.
        return data(address, 26, panel.Lite ? Bytes{1, 0, 0} : Bytes{0});
    case 45:
        return data(address, 45, panel.CodeVersion);
    case 46:
        return data(address, 46, panel.ProtocolVersion);
    default:
        return std::nullopt;
    }
}

std::optional<SimReply> settingsAndTexts(SimPanel& panel, int32_t address, const SimRequest& request)
{
    const int32_t b0 = byteAt(request.Data, 0);
    switch (request.Command) {
    case 5:
        return data(address, 5, panel.Settings);
    case 9:
        return fromTable(address, 9, panel.LocalInputs, b0);
    case 10:
        return data(address, 10, panel.ClassSettings);
    case 16:
        return fromTable(address, 16, panel.LocalOutputs, b0);
    case 32:
        return data(address, 32, panel.Texts);
    case 36:
        return fromTable(address, 36, panel.CauseEffect, wordAt(request.Data, 0));
    case 37:
        return fromTable(address, 37, panel.Numbered37, wordAt(request.Data, 0));
    case 38:
        return fromTable(address, 38, panel.Numbered38, wordAt(request.Data, 0));
    case 39:
        // Channels are keyed by the first two data bytes together.
        return fromTable(address, 39, panel.Channels, std::make_pair(b0, byteAt(request.Data, 1)));
    case 41:
        return fromTable(address, 41, panel.Modules, b0);
    case 44:
        return fromTable(address, 44, panel.RepeaterBlocks, b0);
    case 79:
        return fromTable(address, 79, panel.ModuleLists, b0);
    case 115:
        return data(address, 115, panel.Options);
    case 210:
        return data(address, 210, panel.AssignedTable);
    case 244:
        return data(address, 244, panel.RepeaterText);
    case 246:
        return data(address, 246, panel.RepeaterName);
    default:
        return std::nullopt;
    }
}

std::optional<SimReply> loops(SimPanel& panel, int32_t address, const SimRequest& request)
{
    const int32_t loop = byteAt(request.Data, 0);
    const int32_t first = byteAt(request.Data, 1);
    const auto it = panel.Loops.find(loop);
    switch (request.Command) {
    case 17: {
        // Refused for an unknown loop or a first address below 1, since first indexes DeviceCodes
        // counting from 1.
        if (it == panel.Loops.end() || first < 1)
            return data(address, ReplyRefused, {});
        // One device code per address from the first one asked, 254 in all.
        Bytes codes;
        // Always LoopAddresses codes, with addresses past the last giving NoDevice: with 254
        // addresses and first 250, the codes hold addresses 250 to 254 from DeviceCodes, then 249
        // NoDevice.
        for (int32_t a = first; a < first + LoopAddresses; ++a)
            codes.push_back(a <= LoopAddresses ? it->second.DeviceCodes[static_cast<std::size_t>(a - 1)] : NoDevice);
        return data(address, 17, codes);
    }
    case 18:
        if (it == panel.Loops.end())
            return data(address, ReplyRefused, {});
        // Points are keyed by the second and third data bytes; the first byte picks the loop.
        return fromTable(address, 18, it->second.Points, std::make_pair(first, byteAt(request.Data, 2)));
    default:
        return std::nullopt;
    }
}

std::optional<SimReply> live(SimPanel& panel, int32_t address, const SimRequest& request)
{
    const int32_t b0 = byteAt(request.Data, 0);
    switch (request.Command) {
    case 62:
        // The whole request data is the key, so only an exact match answers.
        return fromTable(address, 62, panel.AnalogueValues, request.Data);
    case 64:
        return fromTable(address, 64, panel.LoopStatus, b0);
    case 79:
        return fromTable(address, 79, panel.ModuleLists, b0);
    case 247:
        return data(address, 247, panel.Leds);
    case 249:
        return data(address, 249, panel.Display);
    case 250:
    case 251:
        // Two or more data bytes select the entry by a word, fewer by the single first byte (-1
        // when there is none).
        return fromTable(address, request.Command, panel.EventLog,
                         request.Data.size() >= 2 ? wordAt(request.Data, 0) : b0);
    default:
        return std::nullopt;
    }
}

// Every other command sets something: the panel takes it and says done. Configuration
// records are decoded into the panel's configuration; one it cannot read is refused.
SimReply set(PanelSim& sim, SimPanel& panel, int32_t address, const SimRequest& request)
{
    // Decoding comes first: a refused record returns before any state changes or SetCommands
    // entry.
    if (DecodeSetCommand(panel, request.Command, request.Data) == SetOutcome::Refused)
        return data(address, ReplyRefused, {});
    switch (request.Command) {
    case 3:
        // A panel with a fire event refuses program mode as busy, and the request goes unrecorded.
        if (panel.FireEvent)
            return data(address, ReplyBusy, {});
        // The first entry into program mode discards a sample configuration, so the panel starts
        // from an empty Config with AnswersFromConfig cleared.
        if (panel.ConfigIsSample) {
            panel.Config = SimConfig{};
            panel.AnswersFromConfig = false;
            panel.ConfigIsSample = false;
        }
        panel.InProgramMode = true;
        ++panel.Config.ProgramModeEntries;
        break;
    case 4:
        panel.InProgramMode = false;
        ++panel.Config.Restarts;
        break;
    case 88:
        panel.Clock = request.Data;
        break;
    case 208:
        panel.AssignedTable = request.Data;
        // Pads with zeros or cuts to exactly 64 bytes.
        panel.AssignedTable.resize(64, 0);
        break;
    default:
        break;
    }
    // Recorded only once accepted, in the order received.
    sim.SetCommands.push_back(request);
    return data(address, ReplyDone, {});
}

} // namespace

SimPanel* AnsweringPanel(SimNetwork& network, int32_t address)
{
    // A network has at most 64 panels; nothing answers beyond 65.
    if (address < 1 || address > CableAddress)
        return nullptr;
    // Address 65 reaches whichever panel the network names as on the cable; 1 to 64 are looked up
    // as they stand.
    return network.Find(address == CableAddress ? network.CableAddress : address);
}

std::optional<SimReply> AnswerRequest(PanelSim& sim, const SimRequest& request)
{
    SimPanel* panel = AnsweringPanel(sim.Network, request.Address);
    if (!panel)
        return std::nullopt;
    const int32_t address = request.Address;
    // The reply gives the answering panel's own address, so a request to 65 learns the real
    // address of the panel on the cable.
    if (request.Command == 107) // who is on the cable: the reply carries its own address
        return data(panel->Address, 1, {0});
    // A panel answering from configuration tries its Config first; commands Config does not cover
    // fall through to the groups.
    if (AnswersFromConfiguration(*panel))
        if (std::optional<SimReply> reply = AnswerFromConfig(*panel, address, request))
            return reply;
    // The first group with a reply wins, so their order decides overlapping commands; a command no
    // group claims is treated as a set command.
    for (auto group : {identity, settingsAndTexts, loops, AnswerLive, live})
        if (std::optional<SimReply> reply = group(*panel, address, request))
            return reply;
    return set(sim, *panel, address, request);
}

} // namespace corvex::sim
