/*
 * Supplies this edition's fixed answers: product and edition names, edition flags, ring and
 * repeater labels, day and local I/O channel names, and which channels each panel kind has. It
 * also decides which panel letters a project kind may hold and gives the shared default project
 * settings. Most functions return a constant. The naming functions check their index first and
 * return an empty string when it is out of range.
 */
#include "model/QrGlob.h"
#include "model/Edition.h"
#include "model/FixedLabels.h"
#include "model/ProjectKind.h"
#include "model/PanelProtocols.h"
#include "model/ProjectSettings.h"

#include <algorithm>

namespace corvex {

namespace {

// The base of the product title and of both edition names built below.
constexpr const char* ProductName = "Corvex";

} // namespace

// Constant: the open compares a file's first line with them, and nothing may change what a
// file of this program is taken for.
std::string ProductTitle() { return ProductName; }
std::string LiteEditionName() { return std::string(ProductName) + " Lite"; }
std::string SinglePanelEditionName() { return std::string(ProductName) + " Primo"; }

std::string ProgramVersion() { return "4.90"; }
std::string ReleaseDate() { return "19/03/2008"; }

// These flags are constants here, so every branch on them takes the false path.
bool IsUsaEdition() { return false; }
bool IsItalianEdition() { return false; }
bool IsClassTransferSkipped() { return false; }

// A repeater is any row with WithoutLoops or DisplayOnly, which is '0' or 'L'. The single-panel
// test runs first, so a kind with both SinglePanel and Zephra set follows the single-panel rule,
// which refuses repeaters. For example, a Zephra kind with 'H' is refused, because 'H' is First
// family and not a repeater. Each refusal text puts '\r' between its heading and its reason.
std::string PanelFamilyRefusal(const ProjectKind& kind, char letter)
{
    const bool repeater = ProtocolHas(letter, &PanelProtocol::WithoutLoops) || ProtocolHas(letter, &PanelProtocol::DisplayOnly);
    if (kind.SinglePanel) {
        if (FamilyOf(letter) == PanelFamily::First)
            return {};
        return "Unable to add Panel\rA single panel project holds one Ostara or Apollo panel";
    }
    if (kind.Zephra) {
        if (FamilyOf(letter) == PanelFamily::Zephra || repeater)
            return {};
        return "Unable to add Panel\rA Rorez project holds Rorez panels and repeaters only";
    }
    if (FamilyOf(letter) == PanelFamily::First || repeater)
        return {};
    return "Unable to add Panel\rThis project holds Ostara and Apollo panels and repeaters only";
}

// A function-local static is built once, on the first call, and every caller then shares that same
// object.
const ProjectSettings& DefaultProjectSettings()
{
    static const ProjectSettings defaults;
    return defaults;
}

void ResetEditionBlock() {}

std::string CaddelRepeaterLabel() { return "Caddel Repeater"; }
std::string RepeaterPanelName() { return "Zarvon Brannic Repeater"; }
std::string DefaultRingLabel() { return "Def. Ring"; }
std::string EvacuateShortLabel() { return "Evac"; }
int32_t IntermittentRingCode() { return 1; }
int32_t ContinuousRingCode() { return 2; }
int32_t MarchRingCode() { return 3; }

// Index 0 is "Off", 1 to 7 run from Sunday to Saturday, and 8 is "Every Day". For example,
// DayName(2) is "Monday"; -1 and 9 give an empty string.
std::string DayName(int32_t day)
{
    static const char* const Names[] = {"Off",      "Sunday", "Monday",   "Tuesday",  "Wednesday",
                                        "Thursday", "Friday", "Saturday", "Every Day"};
    if (day < 0 || day > 8)
        return {};
    return Names[day];
}

std::string LocalIOChannelName(int32_t channel, bool vireo)
{
    static const char* const Names[LocalIOChannelCount] = {
        "Fault Input (FLT)", "Reset Input (RES)", "Intermittent Input (INT)", "Continuous Input (CNT)",
        "Ack. Alarm Input (SIL)", "Input 1 (PR1)", "Input 2 (PR2)", "Input 3 (PR3)",
        "Function 1", "Function 2", "Sounder Circuit 1", "Sounder Circuit 2",
        "Sounder Circuit 3", "Sounder Circuit 4", "Relay 1", "Relay 2",
        "Fire Contact", "Alarm Contact", "Fire Routing", "Extinguishant",
        "Fault Contact", "Monitored Aux O/P", "LED 1", "LED 2",
        "LED 3", "Reset", "Buzz Silence", "Alert",
        "Evacuate", "Silence"};
    if (channel < 0 || channel >= LocalIOChannelCount)
        return {};
    // On a Vireo panel, channels 8 and 9 are renamed from "Function 1" and "Function 2". The bound
    // check above already ran, so an out-of-range channel never reaches this.
    if (vireo && channel == 8)
        return "Evacuate";
    if (vireo && channel == 9)
        return "Function";
    return Names[channel];
}

// Formats channel + 1 as two digits, so channel 0 gives "Output 01" and channel 11 gives "Output
// 12".
std::string SinglePanelIONames(int32_t channel)
{
    if (channel < 0 || channel >= SinglePanelIOChannelCount)
        return {};
    const int number = channel + 1;
    return std::string("Output ") + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10);
}

// Lists the thirteen channels a Vireo panel lacks. Every other value answers true, including
// values outside 0 to LocalIOChannelCount - 1.
bool IsVireoLocalIOChannel(int32_t channel)
{
    switch (channel) {
    case 5: case 6: case 7: case 12: case 13: case 14: case 15:
    case 18: case 19: case 21: case 22: case 23: case 24:
        return false;
    default:
        return true;
    }
}

// Only these eight channels are true, for example 8 ("Function 1") and 16 ("Fire Contact"); every
// other value is false.
bool IsLiteLocalIOChannel(int32_t channel)
{
    switch (channel) {
    case 8: case 9: case 10: case 11: case 16: case 17: case 19: case 20:
        return true;
    default:
        return false;
    }
}

// Nine channels are true, for example 14 ("Relay 1") and 22 ("LED 1"); every other value is false.
bool IsRepeaterLocalIOChannel(int32_t channel)
{
    switch (channel) {
    case 8: case 9: case 14: case 15: case 17: case 20: case 22: case 23: case 24:
        return true;
    default:
        return false;
    }
}

} // namespace corvex
