// How the simulated panels answer the live commands: the keep-alive, the virtual panel's
// display and LEDs, the event log and the analogue values. Key presses and the clock are set
// commands (SimAnswers.cpp records them).

#include <string>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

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
        return SimReply{address, 250, it->second};
    }
    default:
        return std::nullopt;
    }
}

} // namespace corvex::sim
