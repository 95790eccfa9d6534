#pragma once
// How the device editor's sensor page shows a sensor's sensitivity, by catalog type: the one
// table the page's layout, units, limits and limit labels come from.

#include <cstdint>

namespace corvex {

enum class SensorPageStyle {
    Other,         // nothing of the sensitivity page is set by type (the `U` sensors have their own)
    Scale,         // one sensitivity for day and one for night, within the row's limits
    MultiMode,     // the multi-sensor: a mode each for day and night, each with its own range
    ModesOnly,     // modes in place of a sensitivity: the sensitivity boxes and limits hidden
    NoSensitivity, // a sensor whose sensitivity is set on the device itself: nothing shown
};

struct SensorPageRow {
    int32_t CatalogType;
    SensorPageStyle Style;
    const char* Units;    // the units label and the limits group's caption (Scale)
    double Upper, Lower;  // the limits a value typed must lie within (Scale)
    const char* UpperText;
    const char* LowerText;
};

// The row of a catalog type; a row of style Other for a type the table does not name.
const SensorPageRow& SensorPageOf(int32_t catalogType);

} // namespace corvex
