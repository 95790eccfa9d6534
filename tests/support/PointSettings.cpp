/*
 * Gives tests short ways to change one setting of a stored point or device. It also re-exports the
 * model's field descriptors and record sizes under FieldAt namespaces, so tests can read and write
 * record bytes by field. The point setters go through editPoint, which stages a copy, edits it and
 * writes it back, and each setter reports whether the point was found and the write succeeded. The
 * device setters use TDevice::UpdateDevice and return its result.
 */
#include "support/PointSettings.h"

#include <functional>
#include <optional>

#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/IOPointFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VSubDev.h"

namespace corvex::testing {

namespace {

// Answers false without writing when no record exists at point. Otherwise the edit goes on a copy,
// so the stored record changes only through the final Write, whose result is returned.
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
    // The function is stored as the point's input action, narrowed to 16 bits.
    return editPoint(points, point,
                     [&](RecordBuffer& b) { b.setInt16(SubDevField::InputAction, static_cast<int16_t>(function)); });
}

bool MakePointExtinguishant(TSubDevice& points, int32_t point)
{
    // Output type 1 and the follows-fire flag are set on one staged copy and stored by a single
    // Write.
    return editPoint(points, point, [](RecordBuffer& b) {
        b.setInt16(SubDevField::OutputType, 1);
        b.setByte(SubDevField::FollowsFire, 1);
    });
}

bool SetPointSensitivities(TSubDevice& points, int32_t point, int16_t day, int16_t night)
{
    // Day and night sensitivities are written in the same staged copy.
    return editPoint(points, point, [&](RecordBuffer& b) {
        b.setInt16(SubDevField::DaySensitivity, day);
        b.setInt16(SubDevField::NightSensitivity, night);
    });
}

// The record is taken by value, so the caller's buffer stays unchanged. Zeroing the point's own
// index and its device index leaves only the settings, so points of different records or devices
// can compare equal byte for byte.
RecordBuffer PointSettingsOnly(RecordBuffer record)
{
    record.setInt32(SubDevField::OwnIndex, 0);
    record.setUInt16(SubDevField::DeviceIndex, 0);
    return record;
}

bool SetDeviceOwnNumber(TDevice& devices, int32_t device, uint16_t number)
{
    // The number is stored as an unsigned 16-bit value, and UpdateDevice's result is returned as
    // it stands.
    return devices.UpdateDevice(device, [&](RecordBuffer& b) { b.setUInt16(DeviceField::OwnNumber, number); });
}

bool SetDeviceCatalogType(TDevice& devices, int32_t device, int16_t type)
{
    return devices.UpdateDevice(device, [&](RecordBuffer& b) { b.setInt16(DeviceField::CatalogType, type); });
}

// A point record has the size of a sub-device record.
const std::size_t PointRecordSize = SubDevRecordSize;
namespace SubDevFieldAt {
// Each alias copies the model's field descriptor, so a test writes SubDevFieldAt::Zone where the
// model uses SubDevField::Zone. The offsets and widths are the model's own.
const RecordField ActionMessage = SubDevField::ActionMessage;
const RecordField BypassOrDelayed = SubDevField::BypassOrDelayed;
const RecordField DayMode = SubDevField::DayMode;
const RecordField DayNightSwitching = SubDevField::DayNightSwitching;
const RecordField DaySensitivity = SubDevField::DaySensitivity;
const RecordField Deleted = SubDevField::Deleted;
const RecordField DeviceIndex = SubDevField::DeviceIndex;
const RecordField ExtraOption = SubDevField::ExtraOption;
const RecordField FirstStageDelay = SubDevField::FirstStageDelay;
const RecordField FollowsAlert = SubDevField::FollowsAlert;
const RecordField FollowsEvacuate = SubDevField::FollowsEvacuate;
const RecordField FollowsFault = SubDevField::FollowsFault;
const RecordField FollowsFire = SubDevField::FollowsFire;
const RecordField FollowsPreAlarm = SubDevField::FollowsPreAlarm;
const RecordField InputAction = SubDevField::InputAction;
const RecordField InputDelay = SubDevField::InputDelay;
const RecordField Kind = SubDevField::Kind;
const RecordField Latching = SubDevField::Latching;
const RecordField LedFlash = SubDevField::LedFlash;
const RecordField LocationText = SubDevField::LocationText;
const RecordField NightMode = SubDevField::NightMode;
const RecordField NightSensitivity = SubDevField::NightSensitivity;
const RecordField OutputType = SubDevField::OutputType;
const RecordField OwnIndex = SubDevField::OwnIndex;
const RecordField PulseTime = SubDevField::PulseTime;
const RecordField Pulsed = SubDevField::Pulsed;
const RecordField SecondStageDelay = SubDevField::SecondStageDelay;
const RecordField ShowPreAlarm = SubDevField::ShowPreAlarm;
const RecordField Silenceable = SubDevField::Silenceable;
const RecordField SubAddress = SubDevField::SubAddress;
const RecordField Zone = SubDevField::Zone;
// The capacity that string writes to the location text need, as in setString(field, capacity,
// text).
const std::size_t LocationTextCapacity = SubDevField::LocationTextCapacity;
} // namespace SubDevFieldAt
namespace NodeFieldAt {
const RecordField AlarmVerification = NodeField::AlarmVerification;
const RecordField CalibrationHour = NodeField::CalibrationHour;
const RecordField CalibrationMinute = NodeField::CalibrationMinute;
const RecordField ClassBFirst = NodeField::ClassBFirst;
const RecordField DayNightHours = NodeField::DayNightHours;
const RecordField DefaultVolume = NodeField::DefaultVolume;
const RecordField DelaysActiveOnInit = NodeField::DelaysActiveOnInit;
const RecordField DialerFitted = NodeField::DialerFitted;
const RecordField DialerLineMonitoring = NodeField::DialerLineMonitoring;
const RecordField DialerPhones = NodeField::DialerPhones;
const RecordField EventMasks = NodeField::EventMasks;
const RecordField FireTone = NodeField::FireTone;
const RecordField FirstZoneLed = NodeField::FirstZoneLed;
const RecordField IntrinsicallySafe = NodeField::IntrinsicallySafe;
const RecordField IOModuleCount = NodeField::IOModuleCount;
const RecordField Level2Code = NodeField::Level2Code;
const RecordField Level3Code = NodeField::Level3Code;
const RecordField LoopCount = NodeField::LoopCount;
const RecordField ModemFitted = NodeField::ModemFitted;
const RecordField NetworkAddress = NodeField::NetworkAddress;
const RecordField OemVirtualNode = NodeField::OemVirtualNode;
const RecordField OldDayNightTimes = NodeField::OldDayNightTimes;
const RecordField OtherTones = NodeField::OtherTones;
const RecordField OwnNumber = NodeField::OwnNumber;
const RecordField PointsInUse = NodeField::PointsInUse;
const RecordField Protocol = NodeField::Protocol;
const RecordField RingingMode = NodeField::RingingMode;
const RecordField SoundersDelayed = NodeField::SoundersDelayed;
const RecordField StandbyHours = NodeField::StandbyHours;
const RecordField VirtualNodeHost = NodeField::VirtualNodeHost;
const RecordField ZoneIndicatorSetting = NodeField::ZoneIndicatorSetting;
// The node record size sits with the node fields so a test can check a whole node record's length.
const std::size_t RecordSize = NodeRecordSize;
const std::size_t CodeCapacity = NodeField::CodeCapacity;
const std::size_t DialerPhoneCapacity = NodeField::DialerPhoneCapacity;
// A span over the model's own list of node fields; it views that list rather than holding a copy.
const std::span<const RecordField* const> PutBackOnOpen = NodeField::PutBackOnOpen;
} // namespace NodeFieldAt
namespace DeviceFieldAt {
// Only three device fields are exposed, and below them only the loop's device count.
const RecordField CatalogType = DeviceField::CatalogType;
const RecordField FirstSubDevice = DeviceField::FirstSubDevice;
const RecordField OwnNumber = DeviceField::OwnNumber;
} // namespace DeviceFieldAt
namespace LoopFieldAt {
const RecordField DeviceCount = LoopField::DeviceCount;
} // namespace LoopFieldAt
namespace IOChanFieldAt {
const RecordField BypassOutputDelays = IOChanField::BypassOutputDelays;
const RecordField ChannelNumber = IOChanField::ChannelNumber;
const RecordField Direction = IOChanField::Direction;
const RecordField FirstStageDelay = IOChanField::FirstStageDelay;
const RecordField Latching = IOChanField::Latching;
const RecordField MimicLedMode = IOChanField::MimicLedMode;
const RecordField Name = IOChanField::Name;
const RecordField SecondStageDelay = IOChanField::SecondStageDelay;
const RecordField Zone = IOChanField::Zone;
const std::size_t RecordSize = IOChanRecordSize;
} // namespace IOChanFieldAt
namespace LIOFieldAt {
const RecordField ActionMessage = LIOField::ActionMessage;
const RecordField FirstStageDelay = LIOField::FirstStageDelay;
const RecordField InputAction = LIOField::InputAction;
const RecordField InputDelay = LIOField::InputDelay;
const RecordField Latching = LIOField::Latching;
const RecordField NodeNumber = LIOField::NodeNumber;
const RecordField OutputMode = LIOField::OutputMode;
const RecordField OutputType = LIOField::OutputType;
const RecordField SecondStageDelay = LIOField::SecondStageDelay;
const RecordField Silenceable = LIOField::Silenceable;
const RecordField Text = LIOField::Text;
const RecordField Zone = LIOField::Zone;
const std::size_t RecordSize = LIORecordSize;
} // namespace LIOFieldAt
namespace IOPointFieldAt {
// The I/O point fields are exposed without a record size.
const RecordField ActionMessage = IOPointField::ActionMessage;
const RecordField BypassOutputDelays = IOPointField::BypassOutputDelays;
const RecordField InputAction = IOPointField::InputAction;
const RecordField Latching = IOPointField::Latching;
} // namespace IOPointFieldAt

} // namespace corvex::testing
