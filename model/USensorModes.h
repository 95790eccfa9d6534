#pragma once
// The modes of the sensors on `U` loops, as the sub-device record holds them. The device
// frame carries the four words unscaled (day value, night value, day mode, night mode), so
// what is stored is what the panel is sent and what a read-back stores, word for word; these
// two functions are the only place that says which word holds which choice, and the device
// editor and the sensitivity manager both go through them. (The report shows no setting for
// these sensors.)
//
//   optical (83, 91):  day / night value = mode number 1..4 ("Mode 1".."Mode 4");
//                      the mode words are not used
//   multi (84, 92):    day / night value = mode number 1..4;
//                      day / night mode = sensor 0 Multi, 1 Photo, 2 Heat
//   mode panel (85, 93, 102, 106, 107, 109..111):
//                      day / night value = list index from 0 (heat: 0 rate of rise,
//                      1 static high temperature); the mode words hold the mode-of-operation
//                      lists, which these functions leave alone
//
// A new sensor's template stores value 1 and mode 0: Mode 1 and the Multi sensor. Earlier
// versions of the sensitivity manager stored an optical's mode from 0; a stored 0 therefore
// reads as Mode 1.

#include <cstdint>

namespace corvex {

class RecordBuffer;

enum class USensorKind { None, Optical, Multi, ModePanel };

// The mode layout of a catalog type (None for types without `U` sensor modes).
USensorKind USensorKindOf(int32_t catalogType);

// The four 16-bit words of a sub-device (and of the device frame) that hold the modes.
struct USensorWords {
    int32_t DayValue = 0;
    int32_t NightValue = 0;
    int32_t DayMode = 0;
    int32_t NightMode = 0;
    bool operator==(const USensorWords&) const = default;
};

// The words of a sub-device record, and the words written back into one.
USensorWords USensorWordsOf(const RecordBuffer& subDevice);
void StoreUSensorWords(RecordBuffer& subDevice, const USensorWords& words);

// The choices as list indexes from 0: the mode lists and, for the multi type, the sensor lists.
struct USensorModes {
    int32_t Day = 0;
    int32_t Night = 0;
    int32_t DaySensor = 0;
    int32_t NightSensor = 0;
    bool operator==(const USensorModes&) const = default;
};

inline constexpr int32_t USensorModeCount = 4;   // "Mode 1".."Mode 4"
inline constexpr int32_t USensorSensorCount = 3; // "Multi", "Photo", "Heat"

// The choices the stored words mean. A word outside its list reads as the first entry, as
// the editor's lists show it.
USensorModes DecodeUSensorModes(int32_t catalogType, const USensorWords& stored);
// The stored words for the choices; words the type does not use keep their value.
USensorWords EncodeUSensorModes(int32_t catalogType, const USensorModes& modes, const USensorWords& stored);

} // namespace corvex
