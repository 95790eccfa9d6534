#include "support/PointSettings.h"

#include <functional>
#include <optional>

#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "model/VSubDev.h"

namespace corvex::testing {

namespace {

bool editPoint(TSubDevice& points, int32_t point, const std::function<void(RecordBuffer&)>& edit)
{
    const std::optional<SubDeviceRef> found = points.at(point);
    if (!found)
        return false;
    SubDeviceRecord staged = found->Copy();
    edit(staged.Edit());
    return points.Write(point, staged);
}

} // namespace

bool SetPointFunction(TSubDevice& points, int32_t point, int32_t function)
{
    return editPoint(points, point,
                     [&](RecordBuffer& b) { b.setInt16(SubDevField::InputAction, static_cast<int16_t>(function)); });
}

bool MakePointExtinguishant(TSubDevice& points, int32_t point)
{
    return editPoint(points, point, [](RecordBuffer& b) {
        b.setInt16(SubDevField::OutputType, 1);
        b.setByte(SubDevField::FollowsFire, 1);
    });
}

bool SetPointSensitivities(TSubDevice& points, int32_t point, int16_t day, int16_t night)
{
    return editPoint(points, point, [&](RecordBuffer& b) {
        b.setInt16(SubDevField::DaySensitivity, day);
        b.setInt16(SubDevField::NightSensitivity, night);
    });
}

RecordBuffer PointSettingsOnly(RecordBuffer record)
{
    record.setInt32(SubDevField::OwnIndex, 0);
    record.setUInt16(SubDevField::DeviceIndex, 0);
    return record;
}

bool SetDeviceOwnNumber(TDevice& devices, int32_t device, uint16_t number)
{
    return devices.UpdateDevice(device, [&](RecordBuffer& b) { b.setUInt16(DeviceField::OwnNumber, number); });
}

bool SetDeviceCatalogType(TDevice& devices, int32_t device, int16_t type)
{
    return devices.UpdateDevice(device, [&](RecordBuffer& b) { b.setInt16(DeviceField::CatalogType, type); });
}

const std::size_t PointRecordSize = SubDevRecordSize;
namespace SubDevFieldAt {
const RecordField DayMode = SubDevField::DayMode;
const RecordField DaySensitivity = SubDevField::DaySensitivity;
const RecordField DeviceIndex = SubDevField::DeviceIndex;
const RecordField ExtraOption = SubDevField::ExtraOption;
const RecordField FollowsEvacuate = SubDevField::FollowsEvacuate;
const RecordField InputAction = SubDevField::InputAction;
const RecordField Kind = SubDevField::Kind;
const RecordField LedFlash = SubDevField::LedFlash;
const RecordField LocationText = SubDevField::LocationText;
const RecordField NightMode = SubDevField::NightMode;
const RecordField NightSensitivity = SubDevField::NightSensitivity;
const RecordField OwnIndex = SubDevField::OwnIndex;
const RecordField Zone = SubDevField::Zone;
} // namespace SubDevFieldAt
namespace IOChanFieldAt {
const RecordField ChannelNumber = IOChanField::ChannelNumber;
const RecordField FirstStageDelay = IOChanField::FirstStageDelay;
const RecordField Latching = IOChanField::Latching;
const RecordField Name = IOChanField::Name;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
const RecordField OutputMode = LIOField::OutputMode;
} // namespace LIOFieldAt
namespace DeviceFieldAt {
const RecordField FirstSubDevice = DeviceField::FirstSubDevice;
} // namespace DeviceFieldAt

} // namespace corvex::testing
