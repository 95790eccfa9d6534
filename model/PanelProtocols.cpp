/*
 * Holds one constant row per panel protocol letter and the lookups the rest of the model asks
 * instead of switching on letters. Every lookup goes through FindPanelProtocol, a linear search of
 * the five rows, and each helper gives an unknown letter a fixed answer: nullptr, false, None or
 * 0. Rows are written with designated initializers, so any member a row leaves out takes the
 * default from the struct, for example WirelessPalette true and Family None. The rows live in
 * static storage for the whole run, so the pointers and span handed out never dangle.
 */
#include "model/PanelProtocols.h"

#include "model/LoopRules.h"

namespace corvex {

namespace {

// Used by the 'H' row only; each column pairs a heading with a number.
constexpr KindColumn LoopCurrentColumns[] = {{"Loop Current", 190}, {"Usage", 200}};
// A single placeholder column, used by 'A' and '0'. It differs from the empty span the 'L' row
// gives, which adds no column at all.
constexpr KindColumn EmptyColumn[] = {{"-", 0}};
// Used by the 'U' row only.
constexpr KindColumn RadioColumns[] = {{"Radio Device Status", 300}};

// The repeater 'L' lists columns of its own in place of "Name" and "Details" (the content list).
constexpr PanelProtocol Protocols[] = {
    {.Letter = 'H', .NewPanelName = "Ostara Panel", .ListName = "Ostara", .HasLoops = true, .MaxLoopAddress = 127,
     .MaxLoopDevices = 254, .BaseSounderOffset = 127, .MaxBaseSounderAddress = 127 + 127,
     .SounderAddressChecked = false, .PanelColumns = LoopCurrentColumns, .ImageTwoLoops = 1, .ImageFourLoops = 34,
     .TreeImages = {.One = 1, .Two = 1, .Four = 34}, .Sensitivity = SensitivityText::Hundredths,
     .DisplayOnly = false, .SoundersAboveHosts = false, .LoopCalculation = false, .DefaultVolumeShown = true,
     .LoopDetail = LoopListDetail::SounderCurrent, .SinglePanelOffered = true, .CarriesDevicesOf = "H",
     .Family = PanelFamily::First},
    {.Letter = 'A', .NewPanelName = "Apollo Panel", .ListName = "Apollo", .HasLoops = true, .MaxLoopAddress = 126,
     .MaxLoopDevices = 252, .BaseSounderOffset = 126, .MaxBaseSounderAddress = 126 + 126,
     .SounderAddressChecked = false, .PanelColumns = EmptyColumn, .ImageTwoLoops = 36, .ImageFourLoops = 35,
     .TreeImages = {.One = 36, .Two = 36, .Four = 35}, .Sensitivity = SensitivityText::ModeOrWhole,
     .DisplayOnly = false, .SoundersAboveHosts = false, .LoopCalculation = true,
     .DeviceFilters = LoopDeviceFilters::Families, .NumberedModes = true, .SinglePanelOffered = true,
     .WirelessPalette = false, .CarriesDevicesOf = "A", .ZephraProjectCarries = "H", .Family = PanelFamily::First,
     .RadioCapacity = &TLoopRules::RadioCapacityAvailableA},
    {.Letter = 'U', .NewPanelName = "Rorez Panel", .ListName = "Rorez Vega", .HasLoops = true, .MaxLoopAddress = 240,
     .MaxLoopDevices = 240, .BaseSounderOffset = 120, .MaxBaseSounderAddress = 240, .SounderAddressChecked = true,
     .PanelColumns = RadioColumns, .ImageTwoLoops = -1, .ImageFourLoops = -1,
     .TreeImages = {.One = 0, .Two = 1, .Four = 34}, .Sensitivity = SensitivityText::Blank, .DisplayOnly = false,
     .SoundersAboveHosts = true, .LoopCalculation = false, .LoopDetail = LoopListDetail::RadioDevices,
     .DeviceFilters = LoopDeviceFilters::WirelessAndIntelligent, .CarriesDevicesOf = "UHA",
     .Family = PanelFamily::Zephra, .RadioCapacity = &TLoopRules::RadioCapacityAvailableU},
    {.Letter = 'L', .NewPanelName = "Vantor Repeater", .ListName = {}, .HasLoops = false, .MaxLoopAddress = 0,
     .MaxLoopDevices = 0, .BaseSounderOffset = 0, .MaxBaseSounderAddress = 0, .SounderAddressChecked = false,
     .PanelColumns = {}, .ImageTwoLoops = -1, .ImageFourLoops = -1, .Sensitivity = SensitivityText::Blank,
     .DisplayOnly = true, .SoundersAboveHosts = false, .LoopCalculation = false, .CarriesDevicesOf = "L"},
    {.Letter = '0', .NewPanelName = {}, .ListName = "Repeater", .HasLoops = false, .MaxLoopAddress = 0,
     .MaxLoopDevices = 0, .BaseSounderOffset = 0, .MaxBaseSounderAddress = 0, .SounderAddressChecked = false,
     .PanelColumns = EmptyColumn, .ImageTwoLoops = -1, .ImageFourLoops = -1, .Sensitivity = SensitivityText::Blank,
     .DisplayOnly = false, .SoundersAboveHosts = false, .LoopCalculation = false, .WithoutLoops = true,
     .CarriesDevicesOf = "0"},
};

} // namespace

// Returns the first row whose Letter matches, so each letter must appear in one row only. An
// unknown letter, '\0' among them, gives nullptr.
const PanelProtocol* FindPanelProtocol(char letter)
{
    for (const PanelProtocol& protocol : Protocols)
        if (protocol.Letter == letter)
            return &protocol;
    return nullptr;
}

// A view over the whole static array, in row order: 'H', 'A', 'U', 'L', '0'.
std::span<const PanelProtocol> PanelProtocols()
{
    return Protocols;
}

// Reads any bool member through a pointer to member. For example, ProtocolHas('L',
// &PanelProtocol::DisplayOnly) is true and ProtocolHas('0', &PanelProtocol::WithoutLoops) is true.
// The && stops before dereferencing when the letter has no row.
bool ProtocolHas(char letter, bool PanelProtocol::*trait)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol && protocol->*trait;
}

// The 'L' and '0' rows leave Family at its default of None, so a repeater and an unknown letter
// give the same answer.
PanelFamily FamilyOf(char letter)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol ? protocol->Family : PanelFamily::None;
}

// 'H' gives 127, 'A' 126 and 'U' 240; both repeaters give 0.
int32_t MaxLoopAddressOf(char letter)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol ? protocol->MaxLoopAddress : 0;
}

// The highest sounder address minus the offset, so a host at this address still has its sounder in
// range. 'H' gives 254 - 127 = 127, 'A' 252 - 126 = 126, 'U' 240 - 120 = 120, and the loopless
// rows 0.
int32_t HighestHostAddress(const PanelProtocol& protocol)
{
    return protocol.MaxBaseSounderAddress - protocol.BaseSounderOffset;
}

// A template letter is accepted if it is in the loop row's own list, or in its Zephra list when
// zephraProject is set. A 'U' loop takes 'H' always, since "UHA" holds it. An 'A' loop takes 'H'
// only in a Zephra project. An 'H' loop never takes 'A'. A row that leaves ZephraProjectCarries
// empty never matches there.
bool LoopTakesDevicesOf(char loopProtocol, char templateProtocol, bool zephraProject)
{
    const PanelProtocol* protocol = FindPanelProtocol(loopProtocol);
    if (!protocol)
        return false;
    return protocol->CarriesDevicesOf.find(templateProtocol) != std::string_view::npos
           || (zephraProject && protocol->ZephraProjectCarries.find(templateProtocol) != std::string_view::npos);
}

} // namespace corvex
