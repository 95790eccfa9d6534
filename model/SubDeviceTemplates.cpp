/*
 * Maps each catalog type to how its sub-addresses are set up, in a table built once on the first
 * call to table() and shared by every lookup after. Set chains build one SubAddressSetting, and
 * assign copies a template into each listed type's slot. FindSubDeviceTemplate and
 * TemplateRecordCount read that table, and ApplySubAddressSetting writes one setting into a record
 * buffer. CurrentMultiSensorSetting and StoredSensitivityWindow take the multi-sensor's mode and a
 * sensor's default sensitivities from the same table.
 */
#include "model/SubDeviceTemplates.h"

#include <array>
#include <optional>
#include <cmath>
#include <initializer_list>

#include "model/SubDevFields.h"
#include "model/VProto.h"

namespace corvex {

namespace {

// Values of the record's Kind field (0..7); SubDevFields.h names sensor and input the same way.
constexpr int16_t KindSensor = 2;
constexpr int16_t KindInput = 5;
constexpr int16_t KindOutput = 6;
constexpr int16_t KindSounder = 7;

// Builds one sub-address setting in the words of the template table.
class Set {
public:
    // Every other member keeps its SubAddressSetting default (0 or false), so a chain names only
    // what differs.
    explicit Set(int16_t kind) { m_setting.kind = kind; }

    // Only the action is held; its action message is worked out when the setting is applied.
    Set& act(int16_t action) { m_setting.action = action; return *this; }
    Set& latch() { m_setting.latching = true; return *this; }
    Set& led() { m_setting.ledFlash = true; return *this; }
    Set& bypass() { m_setting.bypass = true; return *this; }
    Set& preAlarm() { m_setting.showPreAlarm = true; return *this; }
    Set& fire() { m_setting.fire = true; return *this; }
    Set& evac() { m_setting.evacuate = true; return *this; }
    Set& alert() { m_setting.alert = true; return *this; }
    Set& sil() { m_setting.silenceable = true; return *this; }
    Set& reset() { m_setting.resettable = true; return *this; }
    Set& dayValue(int16_t value) { m_setting.daySensitivity = value; return *this; }
    Set& values(int16_t day, int16_t night)
    {
        m_setting.daySensitivity = day;
        m_setting.nightSensitivity = night;
        return *this;
    }
    Set& modes(int16_t day, int16_t night)
    {
        m_setting.dayMode = day;
        m_setting.nightMode = night;
        return *this;
    }
    // The value at offset 86: a sounder's volume or pattern, a switch's mode.
    Set& at86(int16_t value) { m_setting.dayMode = value; return *this; }

    // The conversion lets a chain stand wherever a SubAddressSetting is expected, as in the lists
    // passed to seventeen.
    operator SubAddressSetting() const { return m_setting; }

private:
    SubAddressSetting m_setting;
};

// The kind stays CatalogKind here and becomes the catalog row's kind only in
// ApplySubAddressSetting.
Set cat() { return Set(SubAddressSetting::CatalogKind); }
Set input(int16_t action) { return Set(KindInput).act(action); }
Set output() { return Set(KindOutput); }
Set sounder() { return Set(KindSounder); }
// A sensor: Fire action, latching, no outputs, with its day and night values.
Set sensor(int16_t day, int16_t night) { return Set(KindSensor).act(1).latch().values(day, night); }
// An input entry with values takes the sensor settings.
Set sensorInput(int16_t day, int16_t night) { return Set(KindInput).act(1).latch().values(day, night); }

// Shorthands for the output and input settings many types below repeat.
Set outFireEvacAlert() { return output().fire().evac().alert().sil(); }
Set outFireReset() { return output().fire().reset(); }
Set inFireLatched() { return input(1).latch(); }

// A catalog type the assignments below leave out has no template: a device of it is refused
// rather than made with settings nobody chose for it.
using Table = std::array<std::optional<SubDeviceTemplate>, DeviceTemplateCount>;

// Each listed type gets its own copy, and a later assign to the same type replaces the earlier
// one; every listed type must be below DeviceTemplateCount.
void assign(Table& table, std::initializer_list<int32_t> types, const SubDeviceTemplate& tmpl)
{
    for (const int32_t type : types)
        table[static_cast<std::size_t>(type)] = tmpl;
}

// The list sets sub-addresses 0 to size-1 in order; the device still owns all seventeen records.
SubDeviceTemplate seventeen(std::initializer_list<SubAddressSetting> settings)
{
    return SubDeviceTemplate{settings, false, false};
}

// ownsOneRecord makes TemplateRecordCount give 1 for these types.
SubDeviceTemplate oneRecord(const SubAddressSetting& setting)
{
    return SubDeviceTemplate{{setting}, true, false};
}

Table buildTable()
{
    // Every slot starts empty, so a type no assign names gets no template.
    Table t;
    // For example type 0: sub-address 0 takes the catalog kind, action 1, latching and bypass;
    // sub-addresses 1 to 16 are left empty.
    assign(t, {0, 18, 33, 44, 53, 54, 68, 86, 94, 99, 122}, seventeen({cat().act(1).latch().bypass()}));
    assign(t, {1, 2, 3, 25}, seventeen({cat().act(1).latch()}));
    assign(t, {4, 26}, seventeen({cat(), inFireLatched(), inFireLatched()}));
    assign(t, {5}, seventeen({cat(), inFireLatched(), input(2)}));
    assign(t, {6, 7, 16, 52, 74, 75, 76, 77, 78, 81, 90, 97, 112, 114, 124, 129},
           seventeen({sounder().fire().evac().alert().sil()}));
    assign(t, {8}, seventeen({cat(), outFireEvacAlert(), outFireEvacAlert(), input(2)}));
    // Type 9 lists seventeen settings: the catalog kind at 0, inputs alternating actions 1 and 2
    // at 1 to 8, and outputs at 9 to 16.
    assign(t, {9}, seventeen({cat(), input(1), input(2), input(1), input(2), input(1), input(2), input(1),
                              input(2), outFireReset(), outFireReset(), outFireReset(), outFireReset(),
                              outFireReset(), outFireReset(), outFireReset(), outFireReset()}));
    assign(t, {10}, seventeen({cat(), outFireReset(), outFireReset(), input(2)}));
    assign(t, {11, 125}, seventeen({sensor(300, 300).preAlarm()}));
    assign(t, {12, 80}, seventeen({sensor(6000, 6000).preAlarm()}));
    assign(t, {13}, seventeen({sensor(28, 28).preAlarm()}));
    assign(t, {14}, seventeen({sensor(400, 400).preAlarm()}));
    assign(t, {15}, seventeen({cat(), outFireReset(), input(2)}));
    assign(t, {17}, seventeen({sensor(200, 200).preAlarm(), output().fire().evac()}));
    assign(t, {19, 105}, seventeen({cat(), output().fire().sil().at86(2)}));
    assign(t, {20, 82}, seventeen({cat().reset(), outFireEvacAlert()}));
    assign(t, {21}, seventeen({cat(), output(), output()}));
    assign(t, {22, 135}, seventeen({sensor(250, 250).preAlarm()}));
    assign(t, {23}, seventeen({sensor(135, 135).preAlarm()}));
    assign(t, {24}, seventeen({sensor(33, 33).preAlarm()}));
    assign(t, {27}, seventeen({cat().act(1).latch().led().bypass()}));
    assign(t, {28, 29, 30, 31, 63}, seventeen({sensor(5500, 5500).led().preAlarm().modes(3, 3)}));
    // No settings; ownsOneRecord and keepsCreatedRecord are both set, so sub-address 0 stays as
    // created.
    assign(t, {32, 108, 117, 131}, SubDeviceTemplate{{}, true, true});
    assign(t, {34, 35, 36, 37, 38, 39, 40, 41, 42, 60, 62, 65, 66, 67, 73, 118, 119, 120, 121},
           seventeen({sensor(5500, 5500).preAlarm()}));
    assign(t, {43, 45, 59, 70}, seventeen({cat(), inFireLatched()}));
    assign(t, {46}, seventeen({cat(), inFireLatched(), output()}));
    assign(t, {47, 48, 55}, seventeen({inFireLatched()}));
    assign(t, {49, 56, 123, 127}, seventeen({outFireEvacAlert()}));
    assign(t, {50, 69}, seventeen({cat(), outFireReset()}));
    assign(t, {51}, seventeen({cat(), outFireReset(), inFireLatched(), inFireLatched()}));
    assign(t, {57}, seventeen({cat(), inFireLatched(), outFireReset(), inFireLatched(), outFireReset(),
                               inFireLatched(), outFireReset()}));
    assign(t, {58}, seventeen({cat(), inFireLatched(), outFireReset()}));
    assign(t, {61}, seventeen({cat(), inFireLatched(), inFireLatched(), outFireEvacAlert()}));
    assign(t, {64}, seventeen({cat(), output(), inFireLatched(), inFireLatched(), output().reset(),
                               output().reset(), inFireLatched()}));
    assign(t, {71, 72}, seventeen({sounder().fire().sil().at86(2)}));
    assign(t, {79}, seventeen({cat(), output(), input(17), input(14), output().reset(), output().reset(),
                               input(13).latch()}));
    assign(t, {83, 84, 85, 93, 102, 106, 107, 109, 110, 111},
           seventeen({sensor(1, 1).preAlarm(), output().fire().evac()}));
    assign(t, {87, 89, 95}, oneRecord(cat().act(1).latch()));
    assign(t, {88}, oneRecord(cat().latch().fire().evac()));
    assign(t, {91, 92}, seventeen({sensor(1, 1).preAlarm()}));
    assign(t, {96, 100}, oneRecord(cat().latch().fire()));
    assign(t, {98}, seventeen({cat()}));
    assign(t, {101}, seventeen({sounder().fire().evac().sil()}));
    assign(t, {103}, seventeen({cat(), sensorInput(160, 80).preAlarm()}));
    assign(t, {104}, seventeen({cat(), sensorInput(160, 80).preAlarm(), sensorInput(160, 80).preAlarm()}));
    assign(t, {113, 130}, seventeen({sounder().fire().evac().alert().sil(), sounder().fire().evac().alert().sil()}));
    // dayValue sets the day sensitivity alone, leaving the night one 0; the output at sub-address
    // 1 also carries action 1.
    assign(t, {115}, seventeen({cat().dayValue(7), output().act(1), inFireLatched(), input(2)}));
    assign(t, {116}, seventeen({sounder().fire().evac().alert().sil().at86(6), sounder().fire().evac().sil()}));
    assign(t, {126, 128}, seventeen({cat(), input(1), input(2), input(1), input(2), outFireReset(), outFireReset(),
                                     outFireReset(), outFireReset()}));
    // These three differ only in action and in the value at offset 86.
    assign(t, {132}, seventeen({cat().act(3).latch().bypass().at86(10)}));
    assign(t, {133}, seventeen({cat().act(1).latch().bypass().at86(11)}));
    assign(t, {134}, seventeen({cat().act(4).latch().bypass().at86(12)}));
    return t;
}

const Table& table()
{
    // Built on the first call and reused for the rest of the run; C++ makes this one-time
    // initialisation safe across threads.
    static const Table t = buildTable();
    return t;
}

} // namespace

const SubDeviceTemplate* FindSubDeviceTemplate(int32_t catalogType)
{
    // Negative and too-large types are turned away here, before they can index the array.
    if (catalogType < 0 || catalogType >= DeviceTemplateCount)
        return nullptr;
    const std::optional<SubDeviceTemplate>& entry = table()[static_cast<std::size_t>(catalogType)];
    // The pointer leads into the static table and stays valid for the whole run.
    return entry ? &*entry : nullptr;
}

int32_t TemplateRecordCount(int32_t catalogType)
{
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(catalogType);
    // For example type 87, whose template is oneRecord, gives 1; type 0 gives 17; and -1, with no
    // template, gives 1.
    return (tmpl == nullptr || tmpl->ownsOneRecord) ? 1 : SubAddressCount;
}

int16_t ActionMessageFor(int16_t action)
{
    // For example action 13 stores message 20, while action 12 stores 12.
    return action > 12 ? static_cast<int16_t>(action + 7) : action;
}

SubAddressSetting CreatedRecordSetting()
{
    // Kind stays CatalogKind and action 0; only Evacuate and silenceable are set.
    SubAddressSetting setting;
    setting.evacuate = true;
    setting.silenceable = true;
    return setting;
}

// Worked cases: mode 1 with 300 gives {1, 300}; mode 4 gives {1, 300}; mode 5 is lowered to 2, the
// heat mode, and gives {2, 6000}; mode 9 or -1 takes the new device's mode.
MultiSensorSetting CurrentMultiSensorSetting(int16_t mode, int16_t sensitivity)
{
    constexpr auto ModeCount = static_cast<int16_t>(MultiSensorModeCount);
    constexpr int16_t HeatMode = 2;
    constexpr int16_t HeatSensitivity = 6000;
    if (mode >= 0 && mode < ModeCount)
        return {mode, sensitivity};
    if (mode >= ModeCount && mode < 2 * ModeCount) {
        const auto current = static_cast<int16_t>(mode - ModeCount);
        return {current, current == HeatMode ? HeatSensitivity : sensitivity};
    }
    // Only the mode is outside what it holds: it goes back to the new device's, and the
    // sensitivity stays for the checks that judge it in that mode.
    const SubAddressSetting& created = table()[static_cast<std::size_t>(MultiSensorCatalogType)].value().settings.front();
    // Type 14's template is sensor(400, 400), which leaves dayMode 0, so mode 9 with sensitivity
    // 300 gives {0, 300}.
    return {created.dayMode, sensitivity};
}

void ApplySubAddressSetting(const SubAddressSetting& setting, int32_t catalogType, RecordBuffer& record)
{
    namespace F = SubDevField;
    // CatalogKind is swapped for the catalog row's kind of this type; any other kind is written as
    // given.
    const int16_t kind = setting.kind == SubAddressSetting::CatalogKind
                             ? static_cast<int16_t>(GetDeviceTemplate(catalogType).Kind)
                             : setting.kind;
    record.setInt16(F::Kind, kind);
    record.setInt16(F::InputAction, setting.action);
    // The message always follows the action written on the line above, so the two never disagree.
    record.setInt16(F::ActionMessage, ActionMessageFor(setting.action));
    record.setBool(F::LedFlash, setting.ledFlash);
    record.setBool(F::Latching, setting.latching);
    record.setBool(F::BypassOrDelayed, setting.bypass);
    record.setBool(F::ShowPreAlarm, setting.showPreAlarm);
    record.setBool(F::FollowsEvacuate, setting.evacuate);
    record.setBool(F::FollowsFire, setting.fire);
    record.setBool(F::Silenceable, setting.silenceable);
    record.setBool(F::FollowsAlert, setting.alert);
    record.setBool(F::Pulsed, setting.pulsed);
    // Both stage delays are set to 0 whatever the setting is.
    record.setSingle(F::FirstStageDelay, 0.0f);
    record.setSingle(F::SecondStageDelay, 0.0f);
    record.setInt16(F::DaySensitivity, setting.daySensitivity);
    record.setInt16(F::NightSensitivity, setting.nightSensitivity);
    record.setInt16(F::DayMode, setting.dayMode);
    record.setInt16(F::NightMode, setting.nightMode);
    // Other fields are never written here, among them FollowsFault, FollowsTechAlarm,
    // FollowsSecurity and the input delay, so they keep whatever the buffer held.
    record.setBool(F::Resettable, setting.resettable);
}

std::optional<SensitivityWindow> StoredSensitivityWindow(int32_t catalogType, int32_t dayMode, int32_t nightMode)
{
    // These windows use the same limits and the same value to put back by day and by night.
    const auto same = [](int32_t lo, int32_t hi, int16_t value) {
        return SensitivityWindow{lo, hi, lo, hi, value, value};
    };
    // The type sets are tested first, so a type in one of them gets that window whatever its
    // number or protocol.
    if (InTypeSet(TypeSet::HPhotoSensor, catalogType))
        return same(100, 550, 300);
    if (InTypeSet(TypeSet::HIonSensor, catalogType))
        return same(10, 45, 28);
    if (InTypeSet(TypeSet::HHeatSensor, catalogType))
        return same(0, 8800, 6000);
    // The types before the first of the ranged families keep no window beyond the sets above.
    constexpr int32_t firstRangedType = 28;
    if (catalogType < firstRangedType)
        return std::nullopt;
    // Every protocol-'A' type from 28 upward shares one window, 2500 to 7000, and 5500 is put
    // back.
    if (GetDeviceTemplate(catalogType).Protocol == 'A')
        return same(2500, 7000, 5500);
    // The other families have their own ranges by mode; a type without a known range, or
    // without a setting to put back, is held to none.
    const auto scaled = [](double limit) { return static_cast<int32_t>(std::lround(limit * 100.0)); };
    // A limit is turned into stored hundredths and rounded, so 4.5 becomes 450.
    const int32_t dayHi = scaled(SensitivityLimit(catalogType, true, dayMode));
    const int32_t nightHi = scaled(SensitivityLimit(catalogType, true, nightMode));
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(catalogType);
    // A top limit of 0 or below counts as no known range, and so does a missing template or one
    // with no settings, which leaves nothing to put back.
    if (dayHi <= 0 || nightHi <= 0 || !tmpl || tmpl->settings.empty())
        return std::nullopt;
    // The values put back are the day and night sensitivities of the template's first setting, the
    // one for sub-address 0.
    return SensitivityWindow{scaled(SensitivityLimit(catalogType, false, dayMode)), dayHi,
                             scaled(SensitivityLimit(catalogType, false, nightMode)), nightHi,
                             tmpl->settings.front().daySensitivity, tmpl->settings.front().nightSensitivity};
}

} // namespace corvex
