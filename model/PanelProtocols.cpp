#include "model/PanelProtocols.h"

namespace corvex {

namespace {

constexpr KindColumn LoopCurrentColumns[] = {{"Loop Current", 190}, {"Usage", 200}};
constexpr KindColumn EmptyColumn[] = {{"-", 0}};
constexpr KindColumn RadioColumns[] = {{"Radio Device Status", 300}};

// The repeater 'L' lists columns of its own in place of "Name" and "Details" (the content list).
constexpr PanelProtocol Protocols[] = {
    {'H', "Ostara Panel", "Ostara", true, 127, 254, 127, 127 + 127, false, LoopCurrentColumns, 1, 34, SensitivityText::Hundredths, false, false, false},
    {'A', "Apollo Panel", "Apollo", true, 126, 252, 126, 126 + 126, false, EmptyColumn, 36, 35, SensitivityText::ModeOrWhole, false, false, true},
    {'U', "Rorez Panel", "Rorez Vega", true, 240, 240, 120, 240, true, RadioColumns, -1, -1, SensitivityText::Blank, false, true, false},
    {'L', "Vantor Repeater", {}, false, 0, 0, 0, 0, false, {}, -1, -1, SensitivityText::Blank, true, false, false},
    {'0', {}, "Repeater", false, 0, 0, 0, 0, false, EmptyColumn, -1, -1, SensitivityText::Blank, false, false, false},
};

} // namespace

const PanelProtocol* FindPanelProtocol(char letter)
{
    for (const PanelProtocol& protocol : Protocols)
        if (protocol.Letter == letter)
            return &protocol;
    return nullptr;
}

std::span<const PanelProtocol> PanelProtocols()
{
    return Protocols;
}

bool ProtocolHas(char letter, bool PanelProtocol::*trait)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol && protocol->*trait;
}

int32_t HighestHostAddress(const PanelProtocol& protocol)
{
    return protocol.MaxBaseSounderAddress - protocol.BaseSounderOffset;
}

} // namespace corvex
