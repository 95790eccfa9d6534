#pragma once
// The fixed sub-address templates of the loop devices: for every catalog type, how its
// sub-addresses 0..16 are set up when the device is created or retyped, and how many
// sub-device records the device owns (one, or all seventeen).

#include <cstdint>
#include <optional>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

// Sub-addresses 0..16 of one loop device.
inline constexpr int32_t SubAddressCount = 17;

// How one sub-address is set. A kind of CatalogKind takes the kind of the device's catalog
// row. Every flag not set here is written as 0 when the setting is applied.
struct SubAddressSetting {
    static constexpr int16_t CatalogKind = -1;

    int16_t kind = CatalogKind;
    int16_t action = 0;          // input action, 1-based (1 Fire, 2 Fault, ...)
    bool latching = false;
    bool ledFlash = false;
    bool bypass = false;         // inputs: bypass output delays; outputs: delayed
    bool showPreAlarm = false;
    bool evacuate = false;       // output follows Evacuate
    bool fire = false;           // output follows Fire
    bool alert = false;          // output follows Alert
    bool silenceable = false;
    bool pulsed = false;
    bool resettable = false;
    int16_t daySensitivity = 0;
    int16_t nightSensitivity = 0;
    int16_t dayMode = 0;         // sensors: day mode; sounders and outputs: volume or pattern
    int16_t nightMode = 0;
};

struct SubDeviceTemplate {
    // Settings of sub-addresses 0..settings.size()-1; a device that owns seventeen records has
    // its further sub-addresses made empty (kind 0).
    std::vector<SubAddressSetting> settings;
    // The device owns only its sub-address 0 record.
    bool ownsOneRecord = false;
    // Sub-address 0 stays as a freshly created record of the type (catalog kind, no action,
    // follows Evacuate and silenceable set); `settings` is empty.
    bool keepsCreatedRecord = false;
};

// The template of a catalog type below DeviceTemplateCount; nullptr for any other value and for
// a type the table gives none.
const SubDeviceTemplate* FindSubDeviceTemplate(int32_t catalogType);

// Number of sub-device records a device of the type owns: 17, or 1 for the types that own only
// sub-address 0 and for values outside the catalog.
int32_t TemplateRecordCount(int32_t catalogType);

// Action message number stored with an input action: the action, or the action + 7 above 12.
int16_t ActionMessageFor(int16_t action);

// Writes the fields a template governs into a sub-device record buffer; the device index,
// zone, sub-address, location text and every other setting are left as they are.
void ApplySubAddressSetting(const SubAddressSetting& setting, int32_t catalogType, RecordBuffer& record);

// The setting that gives a freshly created record of the type.
SubAddressSetting CreatedRecordSetting();

// The multi-sensor (catalog type 14) keeps one of three modes in each of its day and night
// mode words: 0 multi, 1 optical, 2 heat. Files of older versions hold these three higher
// (3 to 5); such a mode is lowered by 3, and the heat mode reached so takes the heat
// sensitivity 6000. Any other mode is no setting at all and takes the new device's mode; its
// sensitivity is kept, to be judged in that mode by the checks after this rule (a mode outside
// its range costs the mode alone). A mode of 0 to 2 is left as it is, so the rule changes a
// record once: a project it has passed opens unchanged.
struct MultiSensorSetting {
    int16_t mode = 0;
    int16_t sensitivity = 0;
};
// The setting the rule makes of a stored mode and its sensitivity (the same when it holds).
MultiSensorSetting CurrentMultiSensorSetting(int16_t mode, int16_t sensitivity);
inline constexpr int32_t MultiSensorCatalogType = 14;
// The modes the multi-sensor holds now (0 to 2) and those of older files (3 to 5).
inline constexpr int32_t MultiSensorModeCount = 3;
constexpr bool IsMultiSensorModeOfAnyVersion(int32_t mode)
{
    return mode >= 0 && mode < 2 * MultiSensorModeCount;
}

// The window a sensor's stored day and night sensitivities (hundredths as stored) are kept in,
// and the values put back when either is outside it: the rule the open's full check, and with
// it every transfer into the project, holds a sensor to. None for a type held to no window.
struct SensitivityWindow {
    int32_t DayLo;
    int32_t DayHi;
    int32_t NightLo;
    int32_t NightHi;
    int16_t Day;
    int16_t Night;
    bool HoldsDay(int32_t day) const { return day >= DayLo && day <= DayHi; }
    bool HoldsNight(int32_t night) const { return night >= NightLo && night <= NightHi; }
    bool Holds(int32_t day, int32_t night) const { return HoldsDay(day) && HoldsNight(night); }
};
std::optional<SensitivityWindow> StoredSensitivityWindow(int32_t catalogType, int32_t dayMode, int32_t nightMode);

} // namespace corvex
