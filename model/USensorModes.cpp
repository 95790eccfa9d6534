/*
 * Translates between the four stored sensor words of a sub-device record and the list choices an
 * editor shows, chosen by the sensor kind of its catalog type. Decode and Encode share one switch
 * shape. The multi kind sets its sensor choices, then falls through to the optical rule of mode
 * numbers from 1. The mode panel keeps list indexes from 0 and leaves the mode words alone.
 */
#include "model/USensorModes.h"

#include "model/RecordBuffer.h"
#include "model/SubDevFields.h"
#include "model/VProto.h"

namespace corvex {

namespace {

// Any value outside 0..count-1 reads as 0, the first list entry.
int32_t uSensorIndexIn(int32_t value, int32_t count)
{
    return value >= 0 && value < count ? value : 0;
}

} // namespace

USensorKind USensorKindOf(int32_t t)
{
    // The type sets are tried in this order, so a type in more than one set takes the first kind
    // that holds it.
    if (InTypeSet(TypeSet::UOpticalSensor, t))
        return USensorKind::Optical;
    if (InTypeSet(TypeSet::UMultiSensor, t))
        return USensorKind::Multi;
    if (InTypeSet(TypeSet::UModePanel, t))
        return USensorKind::ModePanel;
    return USensorKind::None;
}

USensorWords USensorWordsOf(const RecordBuffer& b)
{
    return {b.getInt16(SubDevField::DaySensitivity), b.getInt16(SubDevField::NightSensitivity),
            b.getInt16(SubDevField::DayMode), b.getInt16(SubDevField::NightMode)};
}

void StoreUSensorWords(RecordBuffer& b, const USensorWords& w)
{
    // The words are narrowed to int16, as the record holds them.
    b.setInt16(SubDevField::DaySensitivity, static_cast<int16_t>(w.DayValue));
    b.setInt16(SubDevField::NightSensitivity, static_cast<int16_t>(w.NightValue));
    b.setInt16(SubDevField::DayMode, static_cast<int16_t>(w.DayMode));
    b.setInt16(SubDevField::NightMode, static_cast<int16_t>(w.NightMode));
}

USensorModes DecodeUSensorModes(int32_t catalogType, const USensorWords& stored)
{
    USensorModes m;
    switch (USensorKindOf(catalogType)) {
    case USensorKind::Multi:
        m.DaySensor = uSensorIndexIn(stored.DayMode, USensorSensorCount);
        m.NightSensor = uSensorIndexIn(stored.NightMode, USensorSensorCount);
        [[fallthrough]];
    case USensorKind::Optical:
        // Mode numbers from 1; the 0 of earlier versions is Mode 1.
        m.Day = uSensorIndexIn(stored.DayValue - 1, USensorModeCount);
        m.Night = uSensorIndexIn(stored.NightValue - 1, USensorModeCount);
        break;
    case USensorKind::ModePanel:
        m.Day = uSensorIndexIn(stored.DayValue, USensorModeCount);
        m.Night = uSensorIndexIn(stored.NightValue, USensorModeCount);
        break;
    case USensorKind::None:
        break;
    }
    return m;
}

USensorWords EncodeUSensorModes(int32_t catalogType, const USensorModes& modes, const USensorWords& stored)
{
    USensorWords w = stored;
    switch (USensorKindOf(catalogType)) {
    case USensorKind::Multi:
        w.DayMode = uSensorIndexIn(modes.DaySensor, USensorSensorCount);
        w.NightMode = uSensorIndexIn(modes.NightSensor, USensorSensorCount);
        [[fallthrough]];
    case USensorKind::Optical:
        // A choice outside its list is stored as the first entry, value 1 here; for None every
        // word keeps its stored value.
        w.DayValue = uSensorIndexIn(modes.Day, USensorModeCount) + 1;
        w.NightValue = uSensorIndexIn(modes.Night, USensorModeCount) + 1;
        break;
    case USensorKind::ModePanel:
        w.DayValue = uSensorIndexIn(modes.Day, USensorModeCount);
        w.NightValue = uSensorIndexIn(modes.Night, USensorModeCount);
        break;
    case USensorKind::None:
        break;
    }
    return w;
}

} // namespace corvex
