/*
 * Keeps the table of sensor families and the rules that pick and apply them. SensFamilies is a
 * static table, and SensFamilyOf finds a family's row by the enum's value. ApplySensitivity first
 * converts the typed values once with SensHundredths. It then walks the given loop records and
 * filters each device by the family's catalog types, protocol letter and catalog family. For each
 * sensor that passes, it stages a copy of the device's first sub-device, edits it and writes it
 * back, and at the end it stamps every panel that changed.
 */
#include "editors/SensManager.h"

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/USensorModes.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <algorithm>
#include <cstdint>

namespace corvex {

namespace {

// Template Kind of a sensor; a matching device of any other kind is passed over, though progress
// has already been called for it.
constexpr int32_t SensorKind = 2;

bool contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const std::vector<SensFamilyInfo>& SensFamilies()
{
    // Rows must stay in SensFamily order, because SensFamilyOf indexes by the enum's value; for
    // example ApolloXP95 (5) is the sixth row. Types is matched against the catalog type, SubKinds
    // against the template's Family.
    static const std::vector<SensFamilyInfo> families = {
        {SensFamily::OstaraPhoto, "All Selected Ostara Photo Sensors", {11}, 'H', {0}},
        {SensFamily::OstaraIon, "All Selected Ostara Ion Sensors", {13}, 'H', {0}},
        {SensFamily::OstaraHeat, "All Selected Ostara Heat Sensors", {12, 80}, 'H', {0}},
        {SensFamily::OstaraMulti, "All Selected Ostara Multi Sensors", {14}, 'H', {0}},
        {SensFamily::ApolloDiscovery, "All Selected Apollo Discovery Sensors", {}, 'A', {1}},
        {SensFamily::ApolloXP95, "All Selected Apollo XP95/Xplorer/S90 Sensors", {}, 'A', {2, 3, 4}},
        {SensFamily::RorezPhoto, "All Selected Rorez Photo Sensors", {83, 91}, 'U', {6}},
        {SensFamily::RorezHeat, "All Selected Rorez Heat Sensors", {85}, 'U', {6}},
        {SensFamily::RorezMulti, "All Selected Rorez Multi Sensors", {84, 92}, 'U', {6}},
    };
    return families;
}

const SensFamilyInfo& SensFamilyOf(SensFamily family)
{
    // at() throws std::out_of_range for a value past the table's end instead of reading beyond it.
    return SensFamilies().at(static_cast<std::size_t>(family));
}

SensFamily SensFamilyNamed(const std::string& name)
{
    // Names compare exactly and case-sensitively against the table's Name texts.
    for (const SensFamilyInfo& info : SensFamilies())
        if (name == info.Name)
            return info.Family;
    return SensFamily::OstaraPhoto;
}

std::vector<SensFamily> OfferedSensFamilies(bool hasH, bool hasA, bool hasU)
{
    std::vector<SensFamily> offered;
    // Keeps table order, and a family appears at most once because each row has one protocol
    // letter.
    for (const SensFamilyInfo& info : SensFamilies())
        if ((info.Protocol == 'H' && hasH) || (info.Protocol == 'A' && hasA) || (info.Protocol == 'U' && hasU))
            offered.push_back(info.Family);
    return offered;
}

bool SensTakesNumber(SensFamily family)
{
    // The Rorez families take list choices, which are stored through EncodeUSensorModes rather
    // than as hundredths.
    return family != SensFamily::RorezPhoto && family != SensFamily::RorezHeat && family != SensFamily::RorezMulti;
}

std::optional<int32_t> SensHundredths(const std::string& typed)
{
    // Two decimal steps, so "0.29" gives 29 and "1.5" gives 150.
    return DecimalSteps(typed, 2);
}

void SensRange(SensFamily family, int32_t mode, double& low, double& high)
{
    // Fills both bounds from the catalog limit of one type and mode: false asks for the low bound,
    // true for the high one.
    auto limits = [&](int32_t type, int32_t m) {
        low = SensitivityLimit(type, false, m);
        high = SensitivityLimit(type, true, m);
    };
    switch (family) {
    case SensFamily::OstaraPhoto:
        limits(11, 0);
        break;
    case SensFamily::OstaraIon:
        limits(13, 0);
        break;
    case SensFamily::OstaraHeat:
        limits(12, 0);
        break;
    case SensFamily::OstaraMulti:
        // Mode 2 uses a fixed 0..80 range; every other mode uses the type 14 catalog limits for
        // that mode.
        if (mode == 2) {
            low = 0;
            high = 80;
        } else {
            limits(14, mode);
        }
        break;
    case SensFamily::ApolloDiscovery:
        low = 1;
        high = 5;
        break;
    case SensFamily::ApolloXP95:
        low = 25;
        high = 75;
        break;
    // Reached only by the Rorez families, whose list indexes run 0..4.
    default:
        low = 0;
        high = 4;
        break;
    }
}

int32_t ApplySensitivity(TNetwork& network, SensFamily family, const SensValues& values,
                         const std::vector<int32_t>& loopRecords, const std::set<int32_t>* chosen,
                         const std::function<void(int32_t)>& progress)
{
    const SensFamilyInfo& info = SensFamilyOf(family);
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    // Typed values are converted once, from the text itself; a text that does not convert (or
    // does not fit the field) sets nothing rather than writing 0 into every sensor.
    int32_t dayHundredths = 0;
    int32_t nightHundredths = 0;
    if (SensTakesNumber(family)) {
        const auto day = SensHundredths(values.DayText);
        const auto night = SensHundredths(values.NightText);
        // The setters take int16_t, so a value above INT16_MAX returns 0 with nothing written; for
        // example "400" gives 40000, which is above 32767.
        if (!day || !night || *day > INT16_MAX || *night > INT16_MAX)
            return 0;
        dayHundredths = *day;
        nightHundredths = *night;
    }
    int32_t count = 0;
    std::set<int32_t> changedNodes;
    for (const int32_t loopRecord : loopRecords) {
        const std::optional<LoopRecord> loop = loops.at(loopRecord);
        // Unreadable or deleted loop records are skipped and contribute no devices.
        if (!loop || loop->IsDeleted())
            continue;
        const int32_t node = loop->GetNodeNumber();
        for (const int32_t n : devices.onLoop(loopRecord)) {
            const std::optional<DeviceRef> device = devices.at(n);
            if (!device)
                continue;
            const int32_t type = device->GetCatalogType();
            const int32_t firstPoint = device->GetFirstSubDevice();
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
            if ((!info.Types.empty() && !contains(info.Types, type)) || tmpl.Protocol != info.Protocol
                || !contains(info.SubKinds, tmpl.Family))
                continue;
            // Called before the chosen filter, so a device that is not chosen still reports the
            // unchanged count.
            if (progress)
                progress(count);
            // A null chosen set means every matching device on the loops.
            if (chosen && !chosen->count(n))
                continue;
            // Only sensors are staged, as a copy of the first point; edits go to the copy, so a
            // failed Write leaves the stored record unchanged.
            std::optional<SubDeviceRecord> staged = tmpl.Kind == SensorKind ? CopyOf(subDevices.at(firstPoint)) : std::nullopt;
            if (!staged)
                continue;
            RecordBuffer& b = staged->Edit();
            switch (family) {
            case SensFamily::OstaraPhoto:
            case SensFamily::OstaraIon:
            case SensFamily::OstaraHeat:
            case SensFamily::ApolloXP95:
                SubDeviceSetters::SetDaySensitivity(b, static_cast<int16_t>(dayHundredths));
                SubDeviceSetters::SetNightSensitivity(b, static_cast<int16_t>(nightHundredths));
                break;
            case SensFamily::OstaraMulti:
                SubDeviceSetters::SetDaySensitivity(b, static_cast<int16_t>(dayHundredths));
                SubDeviceSetters::SetNightSensitivity(b, static_cast<int16_t>(nightHundredths));
                SubDeviceSetters::SetDayMode(b, static_cast<int16_t>(values.DayIndex));
                SubDeviceSetters::SetNightMode(b, static_cast<int16_t>(values.NightIndex));
                break;
            case SensFamily::ApolloDiscovery:
                // The whole part of the value.
                SubDeviceSetters::SetDayMode(b, static_cast<int16_t>(dayHundredths / 100));
                SubDeviceSetters::SetNightMode(b, static_cast<int16_t>(nightHundredths / 100));
                break;
            case SensFamily::RorezPhoto:
            case SensFamily::RorezHeat:
            case SensFamily::RorezMulti:
                // The words as the device editor, the send and the read-back take them.
                StoreUSensorWords(b, EncodeUSensorModes(type,
                                                        {values.DayIndex, values.NightIndex, values.DaySensor,
                                                         values.NightSensor},
                                                        USensorWordsOf(b)));
                break;
            }
            // The count and the panel are recorded only when the write succeeds.
            if (subDevices.Write(firstPoint, *staged)) {
                ++count;
                changedNodes.insert(node);
            }
        }
    }
    // Synchronise compares stamps: every panel whose sensors changed is stamped.
    for (const int32_t node : changedNodes)
        nodes.Touch(node);
    return count;
}

} // namespace corvex
