// How the simulated panels answer the live commands: the keep-alive, the virtual panel's
// display and LEDs, the event log and the analogue values. Key presses and the clock are set
// commands (SimAnswers.cpp records them).

#include <string>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

bool SecondConfigurationType(const SimPanel& panel)
{
    return AnswersFromConfiguration(panel) && panel.Config.Settings.LoopProtocolCode == VireoLoopProtocolCode;
}

Bytes VireoEventRecord(const Bytes& record)
{
    // Positions 83 and 84 (from 1) hold the address type; the character goes in at 98.
    constexpr std::size_t TypeAt = 82;
    constexpr std::size_t ExtraAt = 97;
    if (record.size() < ExtraAt || record[TypeAt] != '0')
        return record;
    const uint8_t type = record[TypeAt + 1];
    if (type != '0' && type != '1' && type != '6' && type != '8')
        return record;
    Bytes out = record;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(ExtraAt), static_cast<uint8_t>(' '));
    return out;
}

std::optional<SimReply> AnswerLive(SimPanel& panel, int32_t address, const SimRequest& request)
{
    const Bytes& in = request.Data;
    switch (request.Command) {
    case 86:
        // A panel that ends a dial-up link answers the keep-alive as busy with data.
        if (panel.EndsLink)
            return SimReply{address, ReplyBusy, {1}};
        return SimReply{address, ReplyDone, {}};
    case 62: {
        const auto it = panel.AnalogueValues.find(in);
        if (it == panel.AnalogueValues.end())
            return SimReply{address, 62, {}}; // an empty block: no device from there on
        return SimReply{address, 62, it->second};
    }
    case 64: {
        const auto it = panel.LoopStatus.find(in.empty() ? -1 : in[0]);
        if (it == panel.LoopStatus.end())
            return SimReply{address, ReplyRefused, {}};
        return SimReply{address, 64, it->second};
    }
    case 247:
        return SimReply{address, 247, panel.Leds};
    case 249:
        return SimReply{address, panel.DisplayCode, panel.Display};
    case 251: {
        if (!panel.EventCountText.empty())
            return SimReply{address, 251, panel.EventCountText};
        const std::string count = std::to_string(panel.EventLog.size());
        Bytes text(count.begin(), count.end());
        text.push_back(0);
        return SimReply{address, 251, text};
    }
    case 250: {
        // One byte numbers the first 256 events, two bytes (high first) any of them.
        int32_t number = -1;
        if (in.size() == 1)
            number = in[0];
        else if (in.size() >= 2)
            number = in[0] * 256 + in[1];
        const auto it = panel.EventLog.find(number);
        if (it == panel.EventLog.end())
            return SimReply{address, ReplyRefused, {}};
        // A panel of the second configuration type (its loops of the 'U' family) carries one
        // more character before the action text of a device, unexpected-device, panel-input
        // or I/O-module event; the log holds the records as the first type sends them.
        return SimReply{address, 250, SecondConfigurationType(panel) ? VireoEventRecord(it->second) : it->second};
    }
    default:
        return std::nullopt;
    }
}

} // namespace corvex::sim
