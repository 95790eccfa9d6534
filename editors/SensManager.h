#pragma once
// The sensitivity manager's rules, without a window: the sensor families offered for the
// loop protocols of a project, the values a family takes and their ranges, and the writing
// of those values into the first point of every matching sensor of the chosen loops.

#include <cstdint>
#include <optional>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

enum class SensFamily : int32_t {
    OstaraPhoto,
    OstaraIon,
    OstaraHeat,
    OstaraMulti,
    ApolloDiscovery,
    ApolloXP95,
    RorezPhoto,
    RorezHeat,
    RorezMulti,
};

struct SensFamilyInfo {
    SensFamily Family;
    const char* Name;
    std::vector<int32_t> Types; // empty: any catalog type
    char Protocol;
    std::vector<int32_t> SubKinds; // catalog families
};

const std::vector<SensFamilyInfo>& SensFamilies();
const SensFamilyInfo& SensFamilyOf(SensFamily family);
// The family a text names; Ostara Photo for any other text.
SensFamily SensFamilyNamed(const std::string& name);
// The families offered for the loop protocols present, in list order.
std::vector<SensFamily> OfferedSensFamilies(bool hasH, bool hasA, bool hasU);
// The families that take a typed number (the others choose from lists).
bool SensTakesNumber(SensFamily family);

// The number x 100, worked out on the decimal text ("0.29" gives 29, "0.290" 29); "," counts
// as "." and blanks around it are ignored; nothing for a text that is no plain decimal (a
// sign or an exponent included) or whose third or later decimal is not 0 ("0.285": the
// hundredths stored could not hold it, and another number would be stored).
std::optional<int32_t> SensHundredths(const std::string& text);
// The range of a typed value (bounds included); for Ostara Multi the mode (0 Multi,
// 1 Optical, 2 Heat) chooses it.
void SensRange(SensFamily family, int32_t mode, double& low, double& high);

// What "Set Sensitivity" writes.
struct SensValues {
    std::string DayText;   // typed values (families that take a number)
    std::string NightText;
    int32_t DayIndex = 0;  // selected entries of the day / night lists
    int32_t NightIndex = 0;
    int32_t DaySensor = 0; // Rorez Multi sensor lists
    int32_t NightSensor = 0;
};

// Writes the values into the first point of every matching sensor on the loops (in the
// given order); with devices given, only those devices. A typed value that SensHundredths
// cannot convert sets nothing. Answers the number of sensors set;
// every panel changed is stamped. progress hears the running count of sensors set each time
// a device of the family is reached, before it is set.
int32_t ApplySensitivity(TNetwork& network, SensFamily family, const SensValues& values,
                         const std::vector<int32_t>& loops, const std::set<int32_t>* devices,
                         const std::function<void(int32_t)>& progress = {});

} // namespace corvex
