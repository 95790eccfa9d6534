#include "model/QrGlob.h"
#include "model/Edition.h"
#include "model/FixedLabels.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"

#include "platform/FileExists.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace corvex {

namespace {

struct EditionBlock {
    std::string productTitle = "Corvex";
    std::string liteEditionName = "Corvex Lite";
    std::string singlePanelEditionName = "Corvex Primo";
    int32_t memorySize = DefaultMemorySize;
    bool dialUpOnlyMode = false;
};

EditionBlock& edition()
{
    static EditionBlock block;
    return block;
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<int32_t> ParseDecimalInt32(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') {
        ++begin;
        // "+-7" is not a number.
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseTypedNumber(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return ParseDecimalInt32(text);
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ProductTitle() { return edition().productTitle; }
std::string LiteEditionName() { return edition().liteEditionName; }
std::string SinglePanelEditionName() { return edition().singlePanelEditionName; }

void SetEditionNames(const std::string& applicationTitle)
{
    edition().productTitle = applicationTitle;
    edition().liteEditionName = applicationTitle + " Lite";
    edition().singlePanelEditionName = applicationTitle + " Primo";
}

std::string ProgramVersion() { return "4.90"; }
std::string ReleaseDate() { return "19/03/2008"; }

bool IsUsaEdition() { return false; }
bool IsItalianEdition() { return false; }
bool IsClassTransferSkipped() { return false; }

std::string PanelFamilyRefusal(const ProjectKind& kind, char letter)
{
    const bool repeater = letter == '0' || letter == 'L';
    if (kind.SinglePanel) {
        if (letter == 'H' || letter == 'A')
            return {};
        return "Unable to add Panel\rA single panel project holds one Ostara or Apollo panel";
    }
    if (kind.Zephra) {
        if (letter == 'U' || repeater)
            return {};
        return "Unable to add Panel\rA Rorez project holds Rorez panels and repeaters only";
    }
    if (letter == 'H' || letter == 'A' || repeater)
        return {};
    return "Unable to add Panel\rThis project holds Ostara and Apollo panels and repeaters only";
}

int32_t MemorySize() { return edition().memorySize; }
void SetMemorySize(int32_t size) { edition().memorySize = std::clamp(size, 0, 2); }

int64_t SubDeviceCapacityFor(int32_t memorySize)
{
    switch (memorySize) {
    case 0: return 58519;
    case 1: return 103632;
    default: return 552704;
    }
}

int64_t SubDeviceCapacity() { return SubDeviceCapacityFor(MemorySize()); }

bool DialUpOnlyMode() { return edition().dialUpOnlyMode; }
void SetDialUpOnlyMode(bool on) { edition().dialUpOnlyMode = on; }

void ResetEditionBlock() { edition() = EditionBlock{}; }

std::string CaddelRepeaterLabel() { return "Caddel Repeater"; }
std::string RepeaterPanelName() { return "Zarvon Brannic Repeater"; }
std::string DefaultRingLabel() { return "Def. Ring"; }
std::string EvacuateShortLabel() { return "Evac"; }
int32_t IntermittentRingCode() { return 1; }
int32_t ContinuousRingCode() { return 2; }
int32_t MarchRingCode() { return 3; }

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
    if (vireo && channel == 8)
        return "Evacuate";
    if (vireo && channel == 9)
        return "Function";
    return Names[channel];
}

std::string SinglePanelIONames(int32_t channel)
{
    if (channel < 0 || channel >= SinglePanelIOChannelCount)
        return {};
    const int number = channel + 1;
    return std::string("Output ") + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10);
}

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

bool IsLiteLocalIOChannel(int32_t channel)
{
    switch (channel) {
    case 8: case 9: case 10: case 11: case 16: case 17: case 19: case 20:
        return true;
    default:
        return false;
    }
}

bool IsRepeaterLocalIOChannel(int32_t channel)
{
    switch (channel) {
    case 8: case 9: case 14: case 15: case 17: case 20: case 22: case 23: case 24:
        return true;
    default:
        return false;
    }
}

int64_t ParseItemKey(const std::string& key)
{
    if (key.empty())
        return -1;
    // A trailing "N" marks a Vireo panel; a leading "N" is the kind letter.
    std::string_view number(key);
    number.remove_prefix(1);
    if (!number.empty() && number.back() == 'N')
        number.remove_suffix(1);
    const auto value = ParseDecimalInt32(number);
    return value ? static_cast<int64_t>(*value) : -1;
}

std::string LowerFileExt(const std::string& fileName)
{
    const auto slash = fileName.find_last_of("/\\");
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool FileExistsOrNetworkPath(const std::string& fileName)
{
    return RegularFileOrNetworkPath(fileName);
}

std::optional<int32_t> DecimalSteps(const std::string& typed, int32_t decimals)
{
    const auto first = typed.find_first_not_of(' ');
    const std::string text =
        first == std::string::npos ? std::string() : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    std::size_t i = 0;
    int64_t whole = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (++digits > 7)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    int64_t fraction = 0;
    int32_t fractionDigits = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (fractionDigits < decimals)
                fraction = fraction * 10 + (text[i] - '0');
            else if (text[i] != '0')
                return std::nullopt;
            ++fractionDigits;
            ++digits;
        }
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    for (int32_t d = std::min(fractionDigits, decimals); d < decimals; ++d)
        fraction *= 10;
    int64_t scale = 1;
    for (int32_t d = 0; d < decimals; ++d)
        scale *= 10;
    return static_cast<int32_t>(whole * scale + fraction);
}

std::optional<double> StrToFloatAnySep(const std::string& text)
{
    std::string normal = trimBlanks(text);
    if (normal.empty())
        return std::nullopt;
    // Only one decimal separator is allowed, of either kind.
    if (std::count(normal.begin(), normal.end(), '.') + std::count(normal.begin(), normal.end(), ',') > 1)
        return std::nullopt;
    std::replace(normal.begin(), normal.end(), ',', '.');
    const char* begin = normal.data();
    const char* end = begin + normal.size();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double FractionOf(double value)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc())
        return value;
    const std::string shown(text, end);
    const auto dot = shown.find('.');
    if (dot == std::string::npos || shown.find('e') != std::string::npos)
        return value;
    const auto fraction = StrToFloatAnySep("0." + shown.substr(dot + 1));
    return fraction ? *fraction : value;
}

void ReadFixedWidthField(int32_t kind, int32_t width, int32_t& position, FieldValue& value,
                         const std::string& text)
{
    std::string field;
    if (position >= 1 && width > 0 && static_cast<std::size_t>(position) <= text.size())
        field = text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(width));
    field = trimBlanks(field);
    position += width;
    if (kind == 1) {
        const auto number = ParseDecimalInt32(field);
        value = number ? *number : -1;
    } else if (kind == 2) {
        value = field;
    }
}

} // namespace corvex
