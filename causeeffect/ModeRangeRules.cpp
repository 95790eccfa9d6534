/*
 * Converts sensor sensitivities between whole hundredths and the text of the range dialog, gives
 * each named mode its default value and bounds, and checks the two texts OK submits.
 * CheckSensitivities parses each text, applies the mode's bounds, and then requires at most two
 * decimals so the value maps exactly onto hundredths.
 */
#include "causeeffect/ModeRangeRules.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "model/TextHelpers.h"

namespace corvex {

std::string SensitivityText(int32_t hundredths)
{
    const bool negative = hundredths < 0;
    // The magnitude is widened to int64, so negating the lowest int32 cannot overflow.
    const int64_t magnitude = negative ? -static_cast<int64_t>(hundredths) : hundredths;
    std::string text = std::to_string(magnitude / 100);
    const int64_t fraction = magnitude % 100;
    // Prints tenths always and hundredths only when nonzero: 550 gives "5.5", 29 gives "0.29",
    // -105 gives "-1.05".
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return negative ? "-" + text : text;
}

int32_t SensitivityHundredths(const std::string& text)
{
    // OK took only whole hundredths; a text it did not check is rounded as before.
    if (const std::optional<int32_t> steps = DecimalSteps(text, 2))
        return *steps;
    // Texts DecimalSteps rejects are parsed as floats. Magnitudes above 2.0e7 give 0 so that times
    // 100 still fits in int32, and the rest round to nearest: "3.999" gives 400.
    const std::optional<double> value = StrToFloatAnySep(text);
    if (!value || std::fabs(*value) > 2.0e7)
        return 0;
    return static_cast<int32_t>(std::lround(*value * 100.0));
}

std::string SensitivityDefault(int32_t mode)
{
    switch (mode) {
    case SensorModeMulti: return "4";
    case SensorModeOptical: return "3";
    case SensorModeHeat: return "60";
    default: return "";
    }
}

double SensitivityMinimum(int32_t mode)
{
    return mode == SensorModeHeat ? 0.0 : 1.0;
}

double SensitivityMaximum(int32_t mode)
{
    return mode == SensorModeHeat ? 80.0 : 5.5;
}

std::string CheckSensitivities(int32_t dayMode, const std::string& dayText, int32_t nightMode, const std::string& nightText)
{
    const std::optional<double> day = StrToFloatAnySep(dayText);
    if (!day)
        return "Invalid day sensitivity";
    const std::optional<double> night = StrToFloatAnySep(nightText);
    if (!night)
        return "Invalid night sensitivity";
    // Negative values get the combined message before the mode bounds are checked.
    if (*day < 0 || *night < 0)
        return "Invalid day sensitivity / Invalid night sensitivity";
    if (*day < SensitivityMinimum(dayMode) || *day > SensitivityMaximum(dayMode))
        return "Invalid day sensitivity";
    if (*night < SensitivityMinimum(nightMode) || *night > SensitivityMaximum(nightMode))
        return "Invalid night sensitivity";
    // A number of the range that the stored hundredths cannot hold (a decimal more, a sign,
    // an exponent) would be stored as another: named with the box's range and step.
    const auto steps = [](const char* box, int32_t mode) {
        std::ostringstream words;
        words << box << " must be a number from " << SensitivityMinimum(mode) << " to " << SensitivityMaximum(mode)
              << " in steps of 0.01";
        return words.str();
    };
    // A text inside the bounds but with more than two decimals, such as "4.123", is refused here
    // with the box's range: "Day Mode Value must be a number from 1 to 5.5 in steps of 0.01".
    if (!DecimalSteps(dayText, 2))
        return steps("Day Mode Value", dayMode);
    if (!DecimalSteps(nightText, 2))
        return steps("Night Mode Value", nightMode);
    return {};
}

} // namespace corvex
