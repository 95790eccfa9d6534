#include "support/PointSettings.h"

#include <functional>
#include <optional>

#include "model/SubDevFields.h"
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

} // namespace corvex::testing
