/*
 * Holds the value rules behind the device edit dialog: number text conversion, the EN54 warning,
 * the zone and sensitivity checks, input action mapping, the delay, volume and powered output
 * module lists, and the single-panel output boxes. Each function takes plain values or a small
 * state struct and returns a result, and none keeps state of its own apart from the constant
 * volume tables. The volume functions work as a set. VolumeEntries builds the shown rows from
 * volumeCodes, and VolumeIndexOfCode and VolumeCodeOfIndex translate between a stored code and a
 * row of that same list.
 */
#include "editors/DeviceEditRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/TextHelpers.h"
#include "model/VProto.h"

namespace corvex {

namespace {

// Strips only spaces and tabs from both ends, so text made of nothing else becomes empty.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int32_t clampToInt32(double value)
{
    // NaN fails the self-equality test and maps to 0. Values at or past the int32 limits saturate,
    // and any other value has its fraction truncated toward zero.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

// ---- Numbers ---------------------------------------------------------------------------

std::string FloatToStr(double value)
{
    // to_chars with no format gives the shortest text that reads back as the same double, so 0.1
    // gives "0.1" and 55.0 gives "55". An error gives "0".
    std::array<char, 64> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer.data(), ptr);
}

std::string CommaToPoint(const std::string& text)
{
    std::string result = text;
    // Every comma becomes a point, thousands separators included, so "1,234,5" becomes "1.234.5".
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

// ---- EN54 ------------------------------------------------------------------------------

bool En54WarningShown(const En54State& s)
{
    // The warning never shows while the output page is active.
    if (s.OutputPageActive)
        return false;
    // Single-panel projects look only at day/night mode and, for the En54SinglePanelFire set, at a
    // nonzero SinglePanelAction. The rules below apply to every other project.
    if (s.SinglePanel)
        return s.DayNightMode || (InTypeSet(TypeSet::En54SinglePanelFire, s.DeviceType) && s.SinglePanelAction != 0);

    // A delay counts whenever its text is non-empty and not exactly "0", so "0.0" counts as
    // delayed.
    const bool delayed = !s.InputDelayText.empty() && s.InputDelayText != "0";
    // Delay-free types are decided here and skip all the later rules. They warn when not bypassed
    // or when delayed.
    if (InTypeSet(TypeSet::En54DelayFree, s.DeviceType))
        return !s.Bypass || delayed;

    // The remaining checks run in turn and the first hit warns. The thresholds compare texts with
    // "55", so "55.0" warns.
    if (s.NonLatching && s.Action == 0)
        return true;
    if (InTypeSet(TypeSet::En54Bypass, s.DeviceType) && !s.Bypass)
        return true;
    if (InTypeSet(TypeSet::En54Message, s.DeviceType) && s.ActionMessage != 1)
        return true;
    if (InTypeSet(TypeSet::En54Delay, s.DeviceType) && delayed)
        return true;
    if (InTypeSet(TypeSet::En54Threshold, s.DeviceType) && (s.DaySensText != "55" || s.NightSensText != "55"))
        return true;
    if (InTypeSet(TypeSet::En54Fire, s.DeviceType) && s.Action != 0)
        return true;
    return false;
}

// ---- Zone ------------------------------------------------------------------------------

ZoneCheck CheckZoneText(const std::string& text, bool strict, int32_t zoneCount)
{
    ZoneCheck result;
    const std::optional<int32_t> value = ParseTypedNumber(text);
    // Blank text that does not parse passes only when strict is off. With zoneCount 8, only "0" to
    // "8" pass.
    if (!value && trim(text).empty()) {
        result.Passed = !strict;
        return result;
    }
    result.Passed = value && *value >= 0 && *value <= zoneCount;
    return result;
}

// ---- Input action ----------------------------------------------------------------------

int32_t ClampActionForInputType(int32_t index, bool extinguishant, int32_t itemCount)
{
    // Indexes from 12 up belong to extinguishant inputs. A non-extinguishant input above 11 falls
    // back to 0. An extinguishant one below 12 moves to 12, or to the last item when the list is
    // shorter, or to 0 when it is empty.
    if (!extinguishant && index > 11)
        return 0;
    if (extinguishant && index < 12)
        return std::min<int32_t>(12, std::max<int32_t>(itemCount - 1, 0));
    return index;
}

int32_t ActionMessageForAction(int32_t index)
{
    // A negative index gives -1. Up to ActionIndexReset the message is one above the index,
    // indexes after that up to 11 give 0, and from 12 on the message is index plus 8, so 12 gives
    // 20.
    if (index < 0)
        return -1;
    if (index <= ActionIndexReset)
        return index + 1;
    if (index < 12)
        return 0;
    return index + 8;
}

bool ActionChangeNeedsWhereUsed(int32_t previous, int32_t next)
{
    // True only for a real change where either side is at or above ActionIndexDisablement. Changes
    // between two lower actions need no where-used check.
    return next != previous && (previous >= ActionIndexDisablement || next >= ActionIndexDisablement);
}

InputModuleAction InputModuleActionRule(int32_t action)
{
    // Action 7, the reset action and the transparent action all become the transparent action with
    // message 0. Any higher action keeps its index and gets message 0. Every other action leaves
    // Message empty.
    InputModuleAction result{action, std::nullopt};
    if (action == 7 || action == ActionIndexReset || action == ActionIndexTransparent) {
        result.Action = ActionIndexTransparent;
        result.Message = 0;
    } else if (action > ActionIndexTransparent) {
        result.Message = 0;
    }
    return result;
}

// ---- Sensitivity -----------------------------------------------------------------------

int32_t SensitivityToStored(const std::string& text)
{
    // Blank text reads as "0", and text that StrToFloatAnySep rejects gives 0.
    const std::string source = trim(text).empty() ? std::string("0") : trim(text);
    const std::optional<double> number = StrToFloatAnySep(source);
    if (!number)
        return 0;

    // A plain decimal text is scaled by moving its separator two places, so "0.29" gives
    // exactly 29 (0.29 × 100 in binary is 28.999...). Ties go to the even neighbour.
    std::string digits = source;
    bool negative = false;
    std::size_t pos = 0;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        pos = 1;
    }
    std::string whole;
    std::string fraction;
    bool separator = false;
    // A text counts as plain only if it has at least one character after the sign and holds only
    // digits and separators. Anything else, such as an exponent, leaves plain false.
    bool plain = pos < digits.size();
    for (std::size_t i = pos; i < digits.size() && plain; ++i) {
        const char c = digits[i];
        if (c == '.' || c == ',') {
            separator = true;
        } else if (c >= '0' && c <= '9') {
            (separator ? fraction : whole) += c;
        } else {
            plain = false;
        }
    }
    // Text that is not plain, or that has more than 15 digits, uses the double product rounded by
    // nearbyint instead.
    if (!plain || whole.size() + fraction.size() > 15)
        return clampToInt32(std::nearbyint(*number * 100.0));

    // Keeps two fraction digits and pads when there are fewer. "0.29" gives "029", which is 29.
    // "1.5" gives "150", which is 150. "0.125" gives 12 with rest "5", an exact half on an even
    // value, so it stays 12, while "0.135" rounds 13 up to 14.
    std::string scaled = whole + fraction.substr(0, std::min<std::size_t>(2, fraction.size()));
    scaled.append(fraction.size() < 2 ? 2 - fraction.size() : 0, '0');
    const std::string rest = fraction.size() > 2 ? fraction.substr(2) : std::string();
    int64_t value = 0;
    for (char c : scaled)
        value = value * 10 + (c - '0');
    if (!rest.empty()) {
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool exactHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        if (aboveHalf || (exactHalf && (value % 2) != 0))
            ++value;
    }
    if (negative)
        value = -value;
    // Saturates at the int32 limits, which a long whole part can reach once scaled by 100.
    return clampToInt32(static_cast<double>(value));
}

SensitivityCheck CheckSensitivity(const std::string& text, bool night, double minimum, double maximum,
                                  const std::string& minLabel, const std::string& maxLabel)
{
    SensitivityCheck result;
    // Blank or unparseable text is Invalid, with a day or night message. A value in range keeps
    // the default verdict and an empty message.
    const std::optional<double> value = trim(text).empty() ? std::nullopt : StrToFloatAnySep(text);
    if (!value) {
        result.Verdict = SensitivityVerdict::Invalid;
        result.Message = night ? "Invalid night sensitivity" : "Invalid day sensitivity";
        return result;
    }
    // Equal bounds fall back to the numbers in the range labels, with 0 for a label that does not
    // parse. For example, bounds 0 and 0 with labels "0.5" and "3" check the value against 0.5 to
    // 3.
    if (maximum == minimum) {
        maximum = StrToFloatAnySep(maxLabel).value_or(0.0);
        minimum = StrToFloatAnySep(minLabel).value_or(0.0);
    }
    if (*value < minimum || *value > maximum) {
        result.Verdict = SensitivityVerdict::OutOfRange;
        result.Message = "Sensitivity to be between  " + FloatToStr(minimum) + " && " + FloatToStr(maximum);
    }
    return result;
}

// ---- Output delays ---------------------------------------------------------------------

int32_t DelayIndex(float minutes)
{
    // Needs an exact float match on the half-minute steps. 0.5 gives 1 and 10.0 gives 20, which is
    // the row of the same text in StageDelayEntries. Any other value, 0.75 for example, gives 0.
    for (int32_t k = 1; k <= 20; ++k)
        if (minutes == static_cast<float>(k) * 0.5f)
            return k;
    return 0;
}

std::vector<std::string> StageDelayEntries()
{
    std::vector<std::string> entries{"0"};
    for (int32_t k = 1; k <= 20; ++k)
        entries.push_back(std::to_string(k / 2) + (k % 2 ? ".5" : ".0"));
    return entries;
}

bool StageDelaysExceedLimit(const std::string& first, const std::string& second)
{
    // An empty side never exceeds the limit. Otherwise both sides must parse and their sum must be
    // above 10, so "5.0" and "5.0" give false, while "5.0" and "5.5" give true.
    if (first.empty() || second.empty())
        return false;
    const auto a = StrToFloatAnySep(first);
    const auto b = StrToFloatAnySep(second);
    return a && b && *a + *b > 10.0;
}

std::vector<std::string> SinglePanelDelayEntries(int32_t setting)
{
    std::vector<std::string> entries{"0"};
    // Setting 0 offers "0.5", settings 1 to 10 offer that whole number, and any other setting
    // offers only "0".
    if (setting == 0)
        entries.push_back("0.5");
    else if (setting >= 1 && setting <= 10)
        entries.push_back(std::to_string(setting));
    return entries;
}

std::vector<std::string> InputDelayEntries()
{
    std::vector<std::string> entries;
    // Thirteen rows, from 0 to 120 seconds in steps of 10.
    for (int32_t seconds = 0; seconds <= 120; seconds += 10)
        entries.push_back(std::to_string(seconds));
    return entries;
}

// ---- Sounder volume --------------------------------------------------------------------

namespace {

const std::vector<int32_t>& volumeCodes(VolumeListKind kind)
{
    // Each table lists the stored codes in row order. For ProtocolA the table gives only the shown
    // texts, because the stored code there is the 1-based row.
    static const std::vector<int32_t> a{60, 70, 74, 78, 82, 86, 92};
    static const std::vector<int32_t> single{70, 78, 81, 85, 88, 91, 93, 94, 95, 98};
    static const std::vector<int32_t> t113{50, 55, 60, 70, 78, 80, 85, 88, 90, 93, 94, 95, 98};
    static const std::vector<int32_t> t114{90, 95, 98, 100, 102};
    static const std::vector<int32_t> other{70, 78, 80, 85, 88, 90, 93, 94, 95, 98};
    switch (kind) {
    case VolumeListKind::ProtocolA: return a;
    case VolumeListKind::SinglePanel: return single;
    case VolumeListKind::LowVolumes: return t113;
    case VolumeListKind::HighOutput: return t114;
    case VolumeListKind::Other: break;
    }
    return other;
}

bool hasDefaultEntry(VolumeListKind kind)
{
    // The other three kinds add a final "(Def.)" row, which stored code 0 selects.
    return kind != VolumeListKind::ProtocolA && kind != VolumeListKind::HighOutput;
}

} // namespace

VolumeListKind VolumeListFor(bool singlePanel, int32_t catalogType, char protocol)
{
    if (protocol == 'A')
        return VolumeListKind::ProtocolA;
    if (singlePanel)
        return VolumeListKind::SinglePanel;
    if (InTypeSet(TypeSet::LowVolumeListSounder, catalogType))
        return VolumeListKind::LowVolumes;
    if (InTypeSet(TypeSet::HighOutputSounder, catalogType))
        return VolumeListKind::HighOutput;
    return VolumeListKind::Other;
}

std::vector<std::string> VolumeEntries(VolumeListKind kind, int32_t defaultDb)
{
    std::vector<std::string> entries;
    for (int32_t code : volumeCodes(kind))
        entries.push_back(std::to_string(code));
    if (hasDefaultEntry(kind)) {
        // The Other list shows a default of at least 70, so defaultDb 65 shows "(Def.) 70". The
        // other kinds that have a default show defaultDb as given.
        const int32_t shown = kind == VolumeListKind::Other ? std::max<int32_t>(defaultDb, 70) : defaultDb;
        entries.push_back("(Def.) " + std::to_string(shown));
    }
    return entries;
}

int32_t VolumeIndexOfCode(VolumeListKind kind, int32_t code)
{
    const std::vector<int32_t>& codes = volumeCodes(kind);
    const int32_t count = static_cast<int32_t>(codes.size());
    if (kind == VolumeListKind::ProtocolA) {
        // ProtocolA stores the 1-based row, and 0 stands for index 3. Code 2 gives index 1, and
        // code 9 gives -1.
        const int32_t step = code == 0 ? 4 : code;
        return step >= 1 && step <= count ? step - 1 : -1;
    }
    // Code 0 picks the "(Def.)" row at index count, or index 3 for HighOutput, which has no such
    // row. A code not in the table gives -1.
    if (code == 0)
        return kind == VolumeListKind::HighOutput ? 3 : count;
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : static_cast<int32_t>(it - codes.begin());
}

int32_t VolumeCodeOfIndex(VolumeListKind kind, int32_t index)
{
    const std::vector<int32_t>& codes = volumeCodes(kind);
    if (kind == VolumeListKind::ProtocolA)
        return index + 1 < 0 ? 0 : index + 1;
    if (index >= 0 && index < static_cast<int32_t>(codes.size()))
        return codes[static_cast<std::size_t>(index)];
    // Rows past the table, the "(Def.)" row among them, store 0, except for HighOutput, which
    // stores 3.
    return kind == VolumeListKind::HighOutput ? 3 : 0;
}

// ---- Powered output module -------------------------------------------------------------

int16_t PomOutputFlags(bool normallyOn, bool dropOnReset)
{
    // Off gives 0. On gives 1, or 3 when the output drops on reset.
    if (!normallyOn)
        return 0;
    return dropOnReset ? 3 : 1;
}

PomDurationWords PomDurationToWords(bool singleShot, int32_t index)
{
    PomDurationWords words;
    // Negative indexes count as 0. Single shot keeps the index in Second, capped at 255, and sets
    // Third to 1. Otherwise First holds index × 5, capped at 30, so index 4 gives 20.
    const int32_t chosen = std::max<int32_t>(index, 0);
    if (singleShot) {
        words.Second = static_cast<int16_t>(std::min<int32_t>(chosen, 255));
        words.Third = 1;
    } else {
        words.First = static_cast<int16_t>(std::min<int32_t>(chosen * 5, 30));
    }
    return words;
}

int32_t PomDurationIndex(const PomDurationWords& words, int32_t listCount)
{
    // Third equal to 1 marks single shot. In that case an out-of-list index reads as 0, while
    // otherwise it reads as -1. First 20 reads back as index 4.
    if (words.Third == 1)
        return words.Second >= 0 && words.Second <= 255 && words.Second < listCount ? words.Second : 0;
    const int32_t index = words.First / 5;
    return index >= 0 && index < listCount ? index : -1;
}

std::vector<std::string> PomShutDownEntries(bool singleShot)
{
    // Row 0 is "Infinity", so single-shot row n means n × 20 ms (up to row 255, "5100ms") and the
    // other list's row n means n × 5 minutes. This matches PomDurationToWords.
    std::vector<std::string> entries{"Infinity"};
    if (singleShot) {
        for (int32_t ms = 20; ms <= 5100; ms += 20)
            entries.push_back(std::to_string(ms) + "ms");
    } else {
        for (int32_t minutes = 5; minutes <= 30; minutes += 5)
            entries.push_back(std::to_string(minutes) + " Min");
    }
    return entries;
}

std::vector<std::string> PomCurrentLimitEntries()
{
    std::vector<std::string> entries;
    // Sixteen rows, from 2 to 32 mA.
    for (int32_t ma = 2; ma <= 32; ma += 2)
        entries.push_back(std::to_string(ma) + " mA");
    return entries;
}

// ---- Single-panel outputs --------------------------------------------------------------

SinglePanelOutputBoxes ApplySinglePanelOutputRule(SinglePanelOutputBoxes boxes, bool resettableClicked)
{
    // Resettable and Silenceable work as a pair. If the click leaves both set, the other box is
    // cleared. If both end up clear, the other box is set again when DefRingMode or Evacuatable
    // holds, and otherwise NoteShown is raised. For example, clicking Resettable on while
    // Silenceable is on turns Silenceable off.
    boxes.NoteShown = false;
    bool& clicked = resettableClicked ? boxes.Resettable : boxes.Silenceable;
    bool& other = resettableClicked ? boxes.Silenceable : boxes.Resettable;
    if (clicked && other) {
        other = false;
    } else if (!clicked && !other) {
        if (boxes.DefRingMode || boxes.Evacuatable)
            other = true;
        else
            boxes.NoteShown = true;
    }
    return boxes;
}

} // namespace corvex
