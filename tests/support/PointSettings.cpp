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

namespace SubDevFieldAt {
const RecordField DayMode = SubDevField::DayMode;
const RecordField DaySensitivity = SubDevField::DaySensitivity;
const RecordField Deleted = SubDevField::Deleted;
const RecordField InputAction = SubDevField::InputAction;
const RecordField Kind = SubDevField::Kind;
const RecordField LedFlash = SubDevField::LedFlash;
const RecordField LocationText = SubDevField::LocationText;
const RecordField NightMode = SubDevField::NightMode;
const RecordField NightSensitivity = SubDevField::NightSensitivity;
const RecordField Zone = SubDevField::Zone;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
const RecordField CalibrationHour = NodeField::CalibrationHour;
const RecordField CalibrationMinute = NodeField::CalibrationMinute;
const RecordField DayNightHours = NodeField::DayNightHours;
const RecordField DefaultVolume = NodeField::DefaultVolume;
const RecordField EventMasks = NodeField::EventMasks;
const RecordField FireTone = NodeField::FireTone;
const RecordField FirstZoneLed = NodeField::FirstZoneLed;
const RecordField IOModuleCount = NodeField::IOModuleCount;
const RecordField Level2Code = NodeField::Level2Code;
const RecordField Level3Code = NodeField::Level3Code;
const RecordField OldDayNightTimes = NodeField::OldDayNightTimes;
const RecordField RingingMode = NodeField::RingingMode;
const RecordField SoundersDelayed = NodeField::SoundersDelayed;
} // namespace NodeFieldAt
namespace DeviceFieldAt {
const RecordField CatalogType = DeviceField::CatalogType;
const RecordField OwnNumber = DeviceField::OwnNumber;
} // namespace DeviceFieldAt
namespace IOChanFieldAt {
const RecordField BypassOutputDelays = IOChanField::BypassOutputDelays;
const RecordField ChannelNumber = IOChanField::ChannelNumber;
const RecordField Direction = IOChanField::Direction;
const RecordField Latching = IOChanField::Latching;
const RecordField MimicLedMode = IOChanField::MimicLedMode;
const RecordField Name = IOChanField::Name;
const RecordField SecondStageDelay = IOChanField::SecondStageDelay;
const RecordField Zone = IOChanField::Zone;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
const RecordField FirstStageDelay = LIOField::FirstStageDelay;
const RecordField InputAction = LIOField::InputAction;
const RecordField InputDelay = LIOField::InputDelay;
const RecordField Latching = LIOField::Latching;
const RecordField NodeNumber = LIOField::NodeNumber;
const RecordField OutputType = LIOField::OutputType;
const RecordField SecondStageDelay = LIOField::SecondStageDelay;
const RecordField Silenceable = LIOField::Silenceable;
const RecordField Text = LIOField::Text;
const RecordField Zone = LIOField::Zone;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
const RecordField BypassOutputDelays = IOPointField::BypassOutputDelays;
const RecordField Latching = IOPointField::Latching;
} // namespace IOPointFieldAt
namespace NodeFieldAt {
const std::size_t RecordSize = NodeRecordSize;
}
const std::size_t PointRecordSize = SubDevRecordSize;
namespace LIOFieldAt {
const std::size_t RecordSize = LIORecordSize;
}
namespace IOChanFieldAt {
const std::size_t RecordSize = IOChanRecordSize;
}
namespace NodeFieldAt {
const RecordField ClassBFirst = NodeField::ClassBFirst;
const RecordField DelaysActiveOnInit = NodeField::DelaysActiveOnInit;
const RecordField IntrinsicallySafe = NodeField::IntrinsicallySafe;
const RecordField LoopCount = NodeField::LoopCount;
const RecordField ModemFitted = NodeField::ModemFitted;
const RecordField OemVirtualNode = NodeField::OemVirtualNode;
const RecordField OtherTones = NodeField::OtherTones;
const RecordField VirtualNodeHost = NodeField::VirtualNodeHost;
const RecordField ZoneIndicatorSetting = NodeField::ZoneIndicatorSetting;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
const RecordField FollowsFault = SubDevField::FollowsFault;
const RecordField Latching = SubDevField::Latching;
const RecordField Silenceable = SubDevField::Silenceable;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
const RecordField DialerFitted = NodeField::DialerFitted;
const RecordField DialerLineMonitoring = NodeField::DialerLineMonitoring;
const std::size_t DialerPhoneCapacity = NodeField::DialerPhoneCapacity;
const RecordField DialerPhones = NodeField::DialerPhones;
const RecordField NetworkAddress = NodeField::NetworkAddress;
const RecordField OwnNumber = NodeField::OwnNumber;
const RecordField PointsInUse = NodeField::PointsInUse;
const RecordField Protocol = NodeField::Protocol;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
const RecordField DeviceIndex = SubDevField::DeviceIndex;
const RecordField InputDelay = SubDevField::InputDelay;
const std::size_t LocationTextCapacity = SubDevField::LocationTextCapacity;
const RecordField OwnIndex = SubDevField::OwnIndex;
const RecordField SubAddress = SubDevField::SubAddress;
} // namespace SubDevFieldAt
namespace LIOFieldAt {
const RecordField ActionMessage = LIOField::ActionMessage;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
const RecordField ActionMessage = IOPointField::ActionMessage;
const RecordField InputAction = IOPointField::InputAction;
} // namespace IOPointFieldAt
namespace DeviceFieldAt {
const RecordField FirstSubDevice = DeviceField::FirstSubDevice;
} // namespace DeviceFieldAt
namespace LoopFieldAt {
const RecordField DeviceCount = LoopField::DeviceCount;
} // namespace LoopFieldAt
namespace NodeFieldAt {
const RecordField AlarmVerification = NodeField::AlarmVerification;
const std::size_t CodeCapacity = NodeField::CodeCapacity;
const std::span<const RecordField* const> PutBackOnOpen = NodeField::PutBackOnOpen;
const RecordField StandbyHours = NodeField::StandbyHours;
} // namespace NodeFieldAt
namespace SubDevFieldAt {
const RecordField ActionMessage = SubDevField::ActionMessage;
} // namespace SubDevFieldAt

} // namespace corvex::testing
