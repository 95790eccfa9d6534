#include "support/PointSettings.h"

#include <functional>
#include <optional>

#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/IOPointFields.h"
#include "model/LIOFields.h"
#include "model/NodeFields.h"
#include "model/LoopFields.h"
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

namespace SubDevPlace {
const std::size_t DayMode = SubDevField::DayMode;
const std::size_t DaySensitivity = SubDevField::DaySensitivity;
const std::size_t Deleted = SubDevField::Deleted;
const std::size_t InputAction = SubDevField::InputAction;
const std::size_t Kind = SubDevField::Kind;
const std::size_t LedFlash = SubDevField::LedFlash;
const std::size_t LocationText = SubDevField::LocationText;
const std::size_t NightMode = SubDevField::NightMode;
const std::size_t NightSensitivity = SubDevField::NightSensitivity;
const std::size_t Zone = SubDevField::Zone;
} // namespace SubDevPlace
namespace NodePlace {
const std::size_t CalibrationHour = NodeField::CalibrationHour;
const std::size_t CalibrationMinute = NodeField::CalibrationMinute;
const std::size_t DayNightHours = NodeField::DayNightHours;
const std::size_t DefaultVolume = NodeField::DefaultVolume;
const std::size_t EventMasks = NodeField::EventMasks;
const std::size_t FireTone = NodeField::FireTone;
const std::size_t FirstZoneLed = NodeField::FirstZoneLed;
const std::size_t IOModuleCount = NodeField::IOModuleCount;
const std::size_t Level2Code = NodeField::Level2Code;
const std::size_t Level3Code = NodeField::Level3Code;
const std::size_t OldDayNightTimes = NodeField::OldDayNightTimes;
const std::size_t RingingMode = NodeField::RingingMode;
const std::size_t SoundersDelayed = NodeField::SoundersDelayed;
} // namespace NodePlace
namespace DevicePlace {
const std::size_t CatalogType = DeviceField::CatalogType;
const std::size_t OwnNumber = DeviceField::OwnNumber;
} // namespace DevicePlace
namespace IOChanPlace {
const std::size_t BypassOutputDelays = IOChanField::BypassOutputDelays;
const std::size_t ChannelNumber = IOChanField::ChannelNumber;
const std::size_t Direction = IOChanField::Direction;
const std::size_t Latching = IOChanField::Latching;
const std::size_t MimicLedMode = IOChanField::MimicLedMode;
const std::size_t Name = IOChanField::Name;
const std::size_t SecondStageDelay = IOChanField::SecondStageDelay;
const std::size_t Zone = IOChanField::Zone;
} // namespace IOChanPlace
namespace LIOPlace {
const std::size_t FirstStageDelay = LIOField::FirstStageDelay;
const std::size_t InputAction = LIOField::InputAction;
const std::size_t InputDelay = LIOField::InputDelay;
const std::size_t Latching = LIOField::Latching;
const std::size_t NodeNumber = LIOField::NodeNumber;
const std::size_t OutputType = LIOField::OutputType;
const std::size_t SecondStageDelay = LIOField::SecondStageDelay;
const std::size_t Silenceable = LIOField::Silenceable;
const std::size_t Text = LIOField::Text;
const std::size_t Zone = LIOField::Zone;
} // namespace LIOPlace
namespace IOPointPlace {
const std::size_t BypassOutputDelays = IOPointField::BypassOutputDelays;
const std::size_t Latching = IOPointField::Latching;
} // namespace IOPointPlace
namespace NodePlace {
const std::size_t RecordSize = NodeRecordSize;
}
namespace SubDevPlace {
const std::size_t RecordSize = SubDevRecordSize;
}
namespace LIOPlace {
const std::size_t RecordSize = LIORecordSize;
}
namespace IOChanPlace {
const std::size_t RecordSize = IOChanRecordSize;
}
namespace NodePlace {
const std::size_t ClassBFirst = NodeField::ClassBFirst;
const std::size_t DelaysActiveOnInit = NodeField::DelaysActiveOnInit;
const std::size_t IntrinsicallySafe = NodeField::IntrinsicallySafe;
const std::size_t LoopCount = NodeField::LoopCount;
const std::size_t ModemFitted = NodeField::ModemFitted;
const std::size_t OemVirtualNode = NodeField::OemVirtualNode;
const std::size_t OtherTones = NodeField::OtherTones;
const std::size_t VirtualNodeHost = NodeField::VirtualNodeHost;
const std::size_t ZoneIndicatorSetting = NodeField::ZoneIndicatorSetting;
} // namespace NodePlace
namespace SubDevPlace {
const std::size_t FollowsFault = SubDevField::FollowsFault;
const std::size_t Latching = SubDevField::Latching;
const std::size_t Silenceable = SubDevField::Silenceable;
} // namespace SubDevPlace
namespace NodePlace {
const std::size_t DialerFitted = NodeField::DialerFitted;
const std::size_t DialerLineMonitoring = NodeField::DialerLineMonitoring;
const std::size_t DialerPhoneCapacity = NodeField::DialerPhoneCapacity;
const std::size_t DialerPhones = NodeField::DialerPhones;
const std::size_t NetworkAddress = NodeField::NetworkAddress;
const std::size_t OwnNumber = NodeField::OwnNumber;
const std::size_t PointsInUse = NodeField::PointsInUse;
const std::size_t Protocol = NodeField::Protocol;
} // namespace NodePlace
namespace SubDevPlace {
const std::size_t DeviceIndex = SubDevField::DeviceIndex;
const std::size_t InputDelay = SubDevField::InputDelay;
const std::size_t LocationTextCapacity = SubDevField::LocationTextCapacity;
const std::size_t OwnIndex = SubDevField::OwnIndex;
const std::size_t SubAddress = SubDevField::SubAddress;
} // namespace SubDevPlace
namespace LIOPlace {
const std::size_t ActionMessage = LIOField::ActionMessage;
} // namespace LIOPlace
namespace IOPointPlace {
const std::size_t ActionMessage = IOPointField::ActionMessage;
const std::size_t InputAction = IOPointField::InputAction;
} // namespace IOPointPlace
namespace DevicePlace {
const std::size_t FirstSubDevice = DeviceField::FirstSubDevice;
} // namespace DevicePlace
namespace LoopPlace {
const std::size_t DeviceCount = LoopField::DeviceCount;
} // namespace LoopPlace
namespace NodePlace {
const std::size_t AlarmVerification = NodeField::AlarmVerification;
const std::size_t CodeCapacity = NodeField::CodeCapacity;
const std::span<const RecordField* const> PutBackOnOpen = NodeField::PutBackOnOpen;
const std::size_t StandbyHours = NodeField::StandbyHours;
} // namespace NodePlace
namespace SubDevPlace {
const std::size_t ActionMessage = SubDevField::ActionMessage;
} // namespace SubDevPlace

} // namespace corvex::testing
