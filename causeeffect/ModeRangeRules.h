#pragma once
// The sensor range dialog's rules without a window: sensitivity values carried in hundredths,
// shown with their decimals and read back by rounding, and the checks OK makes.

#include <cstdint>
#include <string>

namespace corvex {

// Named sensor modes (the mode box's item index).
inline constexpr int32_t SensorModeMulti = 0;
inline constexpr int32_t SensorModeOptical = 1;
inline constexpr int32_t SensorModeHeat = 2;
inline constexpr int32_t NumberedSensorModes = 5;

// The value as shown: 550 "5.5", 410 "4.1", 6000 "60", 29 "0.29".
std::string SensitivityText(int32_t hundredths);
// A shown value in hundredths, rounded (4.1 is 410, not 409); 0 for an empty or bad text.
int32_t SensitivityHundredths(const std::string& text);
// The value a named mode puts into its box when chosen: "4", "3", "60".
std::string SensitivityDefault(int32_t mode);
// The bounds of a named mode: 0 to 80 for heat, 1 to 5.5 otherwise.
double SensitivityMinimum(int32_t mode);
double SensitivityMaximum(int32_t mode);
// The message OK gives for these values of named modes; empty when both are valid. Texts
// with "," are read with "." (the caller shows them so).
std::string CheckSensitivities(int32_t dayMode, const std::string& dayText, int32_t nightMode, const std::string& nightText);

} // namespace corvex
