/*
 * Builds the loop manager's rows from a loop's device and sub-device tables, and moves one point's
 * attributes between its stored record and a LoopAttributes value. PointClassOf decides which
 * attributes a point takes. ReadLoopPoint reads every flag and maps the two stored delays to list
 * entries through LoopDelayIndex. WriteLoopPoint stages a copy of the record, sets only the fields
 * of the point's class, and stores it whole. LoopManagerRows walks the devices on a loop, using
 * the first sub-device for the device row and the records after it for the further points the
 * device template counts.
 */
#include "editors/LoopManager.h"

#include "model/DeviceView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

// Example: kind 3 gives Input, kind 6 gives Output, and kind 1 or 9 gives Common.
PointClass PointClassOf(int32_t kind)
{
    if (kind >= 2 && kind <= 5)
        return PointClass::Input;
    if (kind == 0 || kind == 6 || kind == 7)
        return PointClass::Output;
    return PointClass::Common;
}

const std::vector<std::string>& LoopDelayEntries()
{
    // The list is built once, on the first call, as a function-local static, so the returned
    // reference stays valid for the life of the program.
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> list = {"0"};
        // k / 2 is integer division and gives the whole part, and an odd k adds ".5". Example: k =
        // 3 gives "1.5" and k = 4 gives "2.0". With "0" at the front the list has 21 entries, and
        // entry k is k x 0.5 minutes.
        for (int k = 1; k <= 20; ++k)
            list.push_back(std::to_string(k / 2) + (k % 2 ? ".5" : ".0"));
        return list;
    }();
    return entries;
}

int32_t LoopDelayIndex(float minutes)
{
    // The exact float comparison works because every half-minute step up to 10.0 is exactly
    // representable. Example: 2.5 gives 5, and 2.4 matches no step and gives -1.
    for (int32_t k = 0; k <= 20; ++k)
        if (minutes == static_cast<float>(k) * 0.5f)
            return k;
    return -1;
}

bool HasNoAlertOutput(int32_t catalogType)
{
    // Plain membership in a fixed list of catalog types. WriteLoopPoint uses it to clear the alert
    // flag.
    for (const int32_t type : {46, 50, 51, 57, 58, 64, 74, 77, 78, 116, 124})
        if (catalogType == type)
            return true;
    return false;
}

LoopAttributes ReadLoopPoint(const SubDeviceView& point)
{
    const RecordBuffer b(point.Bytes());
    LoopAttributes a;
    // Every field is read whatever the point's class, and a flag counts as set for any nonzero
    // byte.
    a.ByPass = b.getByte(SubDevField::BypassOrDelayed) != 0;
    a.Poll = b.getByte(SubDevField::LedFlash) != 0;
    a.DefRing = b.getByte(SubDevField::FollowsFire) != 0;
    a.Evacuatable = b.getByte(SubDevField::FollowsEvacuate) != 0;
    a.AlertOutput = b.getByte(SubDevField::FollowsAlert) != 0;
    a.PreAlarmOutput = b.getByte(SubDevField::FollowsPreAlarm) != 0;
    a.TechAlarmOutput = b.getByte(SubDevField::FollowsTechAlarm) != 0;
    a.FaultOutput = b.getByte(SubDevField::FollowsFault) != 0;
    a.Security = b.getByte(SubDevField::FollowsSecurity) != 0;
    a.Silencable = b.getByte(SubDevField::Silenceable) != 0;
    // A stored delay that is not on a half-minute step from 0 to 10 becomes -1. On write, -1
    // leaves the stored delay untouched.
    a.StageOne = LoopDelayIndex(b.getSingle(SubDevField::FirstStageDelay));
    a.StageTwo = LoopDelayIndex(b.getSingle(SubDevField::SecondStageDelay));
    return a;
}

bool WriteLoopPoint(TSubDevice& points, int32_t record, int32_t catalogType, const LoopAttributes& a)
{
    // A missing record returns false before anything is staged or written.
    std::optional<SubDeviceRecord> point = CopyOf(points.at(record));
    if (!point)
        return false;
    RecordBuffer& b = point->Edit();
    // A common point returns before any byte changes and before Write, so nothing is stored. An
    // input sets only its two fields, and an output sets only its own, so the other class's bytes
    // keep their stored values.
    switch (PointClassOf(point->GetKind())) {
    case PointClass::Common:
        return false;
    case PointClass::Input:
        b.setByte(SubDevField::BypassOrDelayed, a.ByPass ? 1 : 0);
        b.setByte(SubDevField::LedFlash, a.Poll ? 1 : 0);
        break;
    case PointClass::Output:
        b.setByte(SubDevField::FollowsFire, a.DefRing ? 1 : 0);
        b.setByte(SubDevField::FollowsEvacuate, a.Evacuatable ? 1 : 0);
        // The flag is forced to 0 for the listed types even when the attribute is set. Example:
        // catalog type 46 with AlertOutput true stores 0.
        b.setByte(SubDevField::FollowsAlert, a.AlertOutput && !HasNoAlertOutput(catalogType) ? 1 : 0);
        b.setByte(SubDevField::FollowsPreAlarm, a.PreAlarmOutput ? 1 : 0);
        b.setByte(SubDevField::FollowsTechAlarm, a.TechAlarmOutput ? 1 : 0);
        b.setByte(SubDevField::FollowsFault, a.FaultOutput ? 1 : 0);
        b.setByte(SubDevField::FollowsSecurity, a.Security ? 1 : 0);
        b.setByte(SubDevField::Silenceable, a.Silencable ? 1 : 0);
        // A delay shown as no entry (stored off the list) keeps its stored value.
        if (a.StageOne >= 0 && a.StageOne <= 20)
            b.setSingle(SubDevField::FirstStageDelay, static_cast<float>(a.StageOne) * 0.5f);
        if (a.StageTwo >= 0 && a.StageTwo <= 20)
            b.setSingle(SubDevField::SecondStageDelay, static_cast<float>(a.StageTwo) * 0.5f);
        break;
    }
    // The result of the table's Write is the function's result.
    return points.Write(record, *point);
}

std::vector<LoopManagerRow> LoopManagerRows(TNetwork& network, int32_t loopRecord)
{
    std::vector<LoopManagerRow> rows;
    // The network must have its node, loop, device and sub-device tables, because they are
    // dereferenced here without a check.
    TDevice& devices = *network.Nodes->Loops->Devices;
    const TSubDevice& subDevices = *devices.SubDevices;
    // Rows follow the order onLoop returns, and a device record that cannot be read is left out.
    for (const int32_t n : devices.onLoop(loopRecord)) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            continue;
        const int32_t type = device->GetCatalogType();
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
        // A device's points are taken as consecutive sub-device records starting at this one.
        const int32_t firstPoint = device->GetFirstSubDevice();
        const std::optional<SubDeviceRef> first = subDevices.at(firstPoint);
        // When the first point is missing, the whole device, further points included, is left out.
        if (!first)
            continue; // an unreadable device is skipped
        LoopManagerRow row;
        row.Device = n;
        row.SubDevice = firstPoint;
        row.Address = device->GetAddress();
        row.CatalogType = type;
        row.Kind = first->GetKind();
        row.HasBaseSounder = device->GetHasBaseSounder();
        row.Zone = first->GetZone();
        row.TypeText = tmpl.Name;
        row.LocationText = first->GetLocationText();
        // The template's point count includes the first point. Example: Points = 3 reads records
        // first+1 and first+2 as points 1 and 2, and a count of 1 or less gives no further points.
        for (int32_t j = 1; j < tmpl.Points; ++j) {
            const std::optional<SubDeviceRef> read = subDevices.at(firstPoint + j);
            // A missing point is skipped, but the others keep j as their Point number, so
            // numbering can have gaps.
            if (!read)
                continue;
            LoopManagerRow point;
            point.Device = row.Device;
            point.SubDevice = firstPoint + j;
            point.Point = j;
            point.Address = row.Address;
            point.CatalogType = type;
            point.Kind = read->GetKind();
            point.Zone = read->GetZone();
            // Further points are captioned with their kind's name, while the device row takes the
            // template's name.
            point.TypeText = SubDeviceKindName(point.Kind);
            point.LocationText = read->GetLocationText();
            row.Points.push_back(std::move(point));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace corvex
