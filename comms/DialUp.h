#pragma once
// The plain rules of a dial-up session: the panels that can be dialled, and what the site's
// dial-in time-out choice sets.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

struct ModemPanel {
    int32_t Address = 0;
    std::string Name;
    std::string Number; // the modem's phone number
};
// Every live panel with a modem or a dialer fitted, in node order.
std::vector<ModemPanel> ModemPanels(TNetwork& network);
// "12 - Name".
std::string ModemPanelCaption(const ModemPanel& panel);

struct DialTimeouts {
    int32_t DialSec = 120;
    int32_t AnswerSec = 0;  // 0: the modem's default
    int32_t IdleTicks = 120; // the line is hung up after more keep-alive ticks than this
};
// Choice 0 "60 Seconds", 1 "2 Minute(s)", 2 "3 Minute(s)", 3 "4 Minute(s)"; anything else
// reads as 0.
DialTimeouts DialTimeoutsOf(int32_t choice);

inline constexpr int32_t KeepAliveIntervalMs = 3000;
inline constexpr int32_t PauseBeforeKeepAliveMs = 3000;
// Failed keep-alives in a row that the link survives.
inline constexpr int32_t KeepAliveFailuresTolerated = 3;

} // namespace corvex
