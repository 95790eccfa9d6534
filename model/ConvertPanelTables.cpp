// Converters of the panel-family tables from the record layouts of earlier versions. Every
// converter rewrites one file whole (convertRecordFile): the old records are read in file
// order and each new record starts zero-filled; a field of the current layout that an older one
// lacks takes its entry's default (ConvertOldRecord) unless set here, so that the open's full
// check finds nothing to put back that the file did not hold.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "model/ConvertRecords.h"
#include "model/DeviceFields.h"
#include "model/TableConverters.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/OldRecordFields.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

namespace ON = OldFields::Node;

constexpr std::size_t EventMaskEntries = 64;
// The event mask a panel gets where its older record had no table: Fire, Evacuate, Alert.
constexpr uint16_t ConvertedEventMask = 7;
constexpr int16_t ConvertedAlarmVerification = 1;
constexpr int32_t ConvertedVirtualNodeHost = 5;
constexpr int32_t DefaultStandbyHours = 24;


// Sub-device own indexes are int32.
constexpr int64_t MaxSubDeviceRecords = int64_t{std::numeric_limits<int32_t>::max()} + 1;

// The newer day/night hours and the standby period, which the older layouts do not hold:
// day from 07:00 to 17:00 every day (bits 7..16 set) and 24 hours of standby, as a panel of
// that time behaved. Left at 0 the panel would run on night settings all day.
void setDayNightAndStandbyDefaults(RecordBuffer& out)
{
    for (std::size_t day = 0; day < 7; ++day) {
        out.setByte(NodeField::DayNightHours + 3 * day, 0x80);
        out.setByte(NodeField::DayNightHours + 3 * day + 1, 0xFF);
        out.setByte(NodeField::DayNightHours + 3 * day + 2, 0x01);
    }
    out.setInt32(NodeField::StandbyHours, DefaultStandbyHours);
}

// 169 and 681 convert into the next older layout, not the current one.
bool node169To681(const RecordBuffer& old, RecordBuffer& out)
{
    if (!copyRecordBytes(out, 0, old, 0, ON::CommonBlock))
        return false;
    fillRecordUInt16(out, ON::EventMasks, 4 * EventMaskEntries, ConvertedEventMask);
    // Deleted byte, five int16 (the LED zone and indicator choice among them), three bytes:
    // all move up by the four tables.
    return copyRecordBytes(out, OldFields::Node681::Deleted, old, OldFields::Node169::Deleted,
                           OldFields::Node169::TailBytes);
}

bool node681To809(const RecordBuffer& old, RecordBuffer& out)
{
    if (!copyRecordBytes(out, 0, old, 0, ON::EventMasks + 4 * ON::EventMaskTableBytes))
        return false;
    fillRecordUInt16(out, ON::EventMasks + 4 * ON::EventMaskTableBytes, EventMaskEntries, ConvertedEventMask);
    return copyRecordBytes(out, OldFields::Node809::Deleted, old, OldFields::Node681::Deleted,
                           OldFields::Node681::TailBytes);
}

// The panel's fields the older layout lacks take their defaults; the tones are parts of one block
// of the record's fields, each with its own default.
bool convertNode(const RecordBuffer& old, RecordBuffer& out, std::span<const OldFields::OldField> fields)
{
    return OldFields::ConvertOldRecord(out, old, fields, nullptr, NodeField::All, NodeField::PutBackOnOpen);
}

bool node809ToCurrent(const RecordBuffer& old, RecordBuffer& out, bool singlePanel)
{
    // All five tables: the 809-byte record holds the Buzz table of the current record, and
    // the user's settings in it are kept. The word the record used otherwise is no pattern.
    if (!convertNode(old, out, OldFields::Node809::Fields))
        return false;
    // In a single-panel project the fire tone's word is the panel's global delay, whose first
    // choice is 0, as a new single panel has it; the open's check leaves a single panel's
    // tones as they are.
    if (singlePanel)
        WriteNumber(out, NodeField::FireTone, 0);
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    setDayNightAndStandbyDefaults(out);
    return true;
}

bool node823ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    namespace O = OldFields::Node823;
    // The fifth table is the Buzz table here too (the 809-byte layout it grew from, and the
    // 838-byte layout after it, hold it at the same place).
    if (!convertNode(old, out, O::Fields))
        return false;
    // A tone of 0 was the first tone.
    for (std::size_t i = 0; i < O::ToneCount; ++i) {
        const RecordField tone = NodeField::ToneAt(i);
        if (ReadNumber(out, tone) == 0)
            WriteNumber(out, tone, 1);
    }
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    setDayNightAndStandbyDefaults(out);
    return true;
}

// What the 838-byte and 1102-byte conversions give the fields from 1093 on.
void setFieldsFrom1093(RecordBuffer& out)
{
    out.setDouble(NodeField::VireoMarker, 0.0);
    setDayNightAndStandbyDefaults(out);
}

bool node838ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    if (!convertNode(old, out, OldFields::Node838::Fields))
        return false;
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    // Phone and account numbers stay empty, line monitoring 0.
    out.setInt32(NodeField::VirtualNodeHost, ConvertedVirtualNodeHost);
    setFieldsFrom1093(out);
    return true;
}

bool node1102ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    // The virtual-node panel and the two class-B node numbers among them.
    if (!convertNode(old, out, OldFields::Node1102::Fields))
        return false;
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    out.setByte(NodeField::DialerFitted, 0);
    setFieldsFrom1093(out);
    return true;
}

template <typename Convert>
bool convertNodes(const std::string& path, std::size_t fromSize, Convert convert)
{
    return convertRecordFile(path, fromSize, NodeRecordSize, MaxConvertedRecords16, convert);
}

} // namespace

// ---- Panels -------------------------------------------------------------------------------

bool convert::TNetNode::ConvertFrom169(const std::string& nodePath, const std::string& ioModPath)
{
    return convertRecordFile(nodePath, OldLayout::Node169, OldLayout::Node681, MaxConvertedRecords16, node169To681) &&
           TIOModule::ConvertFrom23(ioModPath);
}

bool convert::TNetNode::ConvertFrom681(const std::string& nodePath)
{
    return convertRecordFile(nodePath, OldLayout::Node681, OldLayout::Node809, MaxConvertedRecords16, node681To809);
}

bool convert::TNetNode::ConvertFrom809(const std::string& nodePath, const std::string& lioPath, const std::string& subDevPath,
                              const std::string& devicePath, const std::string& ioChanPath,
                              const std::string& ioModPath, bool singlePanel)
{
    const auto toCurrent = [singlePanel](const RecordBuffer& old, RecordBuffer& out) {
        return node809ToCurrent(old, out, singlePanel);
    };
    return convertNodes(nodePath, OldLayout::Node809, toCurrent) && TLocalIO::ConvertFrom90(lioPath) &&
           TIOModule::ConvertChannels(ioModPath, ioChanPath) && TDevice::ConvertSubDevices(devicePath, subDevPath);
}

bool convert::TNetNode::ConvertFrom823(const std::string& nodePath, const std::string& devicePath, int32_t step,
                              int32_t variant)
{
    if ((step != 0 && step != 1) || (variant != 0 && variant != 1))
        return false;
    if (step == 0 && !convertNodes(nodePath, OldLayout::Node823, node823ToCurrent))
        return false;
    return TDevice::RenumberTypes(devicePath, step, variant);
}

bool convert::TNetNode::ConvertFrom838(const std::string& nodePath)
{
    return convertNodes(nodePath, OldLayout::Node838, node838ToCurrent);
}

bool convert::TNetNode::ConvertFrom1102(const std::string& nodePath)
{
    return convertNodes(nodePath, OldLayout::Node1102, node1102ToCurrent);
}

bool convert::TNetNode::ConvertDevices(const std::string& devicePath)
{
    return TDevice::ConvertFrom29(devicePath);
}

bool convert::TNetNode::ConvertLoops(const std::string& loopPath)
{
    return TLoop::ConvertFrom51(loopPath);
}

// ---- Loops, devices, sub-devices ------------------------------------------------------------

bool convert::TLoop::ConvertFrom51(const std::string& loopPath)
{
    // The 51 bytes are the current record's first 51; the cached sounder current and the
    // reserved bytes after them start at 0.
    return convertRecordFile(loopPath, OldLayout::Loop51, LoopRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 return OldFields::ConvertOldRecord(out, old, OldFields::Loop51::Fields, nullptr,
                                                                    LoopField::All);
                             });
}

bool convert::TDevice::ConvertFrom29(const std::string& devicePath)
{
    return convertRecordFile(devicePath, OldLayout::Device29, DeviceRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::Device29;
                                 if (!OldFields::ConvertOldRecord(out, old, O::Fields, &DeviceField::FirstSubDevice,
                                                                  DeviceField::All) ||
                                     !old.fits(O::FirstSubDevice, 2))
                                     return false;
                                 // The 16-bit index widens without sign: 65,534 stays 65,534.
                                 out.setUInt32(DeviceField::FirstSubDevice, old.getUInt16(O::FirstSubDevice));
                                 return true;
                             });
}

bool convert::TDevice::RenumberTypes(const std::string& devicePath, int32_t step, int32_t variant)
{
    if ((step != 0 && step != 1) || (variant != 0 && variant != 1))
        return false;
    int32_t from = 63;
    int32_t add = 1;
    if (variant == 1)
        from = 25;
    else if (step == 0) {
        from = 16;
        add = 10;
    }
    return convertRecordFile(devicePath, DeviceRecordSize, DeviceRecordSize, MaxConvertedRecords16,
                             [&](const RecordBuffer& old, RecordBuffer& out) {
                                 if (!copyRecordBytes(out, 0, old, 0, DeviceRecordSize))
                                     return false;
                                 const int32_t type = old.getInt16(DeviceField::CatalogType);
                                 // A damaged type near the int16 limit is left for validation
                                 // to report rather than wrapped round to a valid one.
                                 if (type >= from && type + add <= std::numeric_limits<int16_t>::max())
                                     out.setInt16(DeviceField::CatalogType, static_cast<int16_t>(type + add));
                                 return true;
                             });
}

bool convert::TDevice::ConvertSubDevices(const std::string& devicePath, const std::string& subDevPath)
{
    return TSubDevice::ConvertFrom103(subDevPath);
}


bool convert::TSubDevice::ConvertFrom103(const std::string& subDevPath)
{
    return convertRecordFile(subDevPath, OldLayout::SubDev103, SubDevRecordSize, MaxSubDeviceRecords,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::SubDev103;
                                 if (!OldFields::ConvertOldRecord(out, old, O::Fields, nullptr, SubDevField::All,
                                                                  SubDevField::PutBackOnOpen))
                                     return false;
                                 if (!old.fits(O::FollowsEvacuate, 1))
                                     return false;
                                 // An output that followed Evacuate follows Alert too.
                                 out.setByte(SubDevField::FollowsAlert, old.getByte(O::FollowsEvacuate));
                                 return true;
                             });
}

// ---- I/O modules, channels, local I/O -------------------------------------------------------

namespace {

// Local-I/O action message numbers above this were not valid in the older records.
constexpr int16_t MaxOldLocalIOActionMessage = 10;

} // namespace

bool convert::TIOModule::ConvertFrom23(const std::string& ioModPath)
{
    return convertRecordFile(ioModPath, OldLayout::IOMod23, IOModRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 // Modules had no type: each was the general I/O module.
                                 if (!OldFields::ConvertOldRecord(out, old, OldFields::IOMod23::Fields, nullptr,
                                                                  IOModField::All))
                                     return false;
                                 out.setInt16(IOModField::ModuleType, 1);
                                 return true;
                             });
}

bool convert::TIOModule::ConvertChannels(const std::string& ioModPath, const std::string& ioChanPath)
{
    return TIOChannel::ConvertFrom88(ioChanPath);
}

bool convert::TIOChannel::ConvertFrom88(const std::string& ioChanPath)
{
    return convertRecordFile(ioChanPath, OldLayout::IOChan88, IOChanRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 // Reserved bytes, both stage delays, mimic LED mode, output
                                 // type and reserved words move up by the three follows bytes.
                                 if (!OldFields::ConvertOldRecord(out, old, OldFields::IOChan88::Fields, nullptr,
                                                                  IOChanField::All, IOChanField::PutBackOnOpen))
                                     return false;
                                 out.setByte(IOChanField::FollowsAlert, out.getByte(IOChanField::FollowsEvacuate));
                                 return true;
                             });
}

bool convert::TLocalIO::ConvertFrom90(const std::string& lioPath)
{
    return convertRecordFile(lioPath, OldLayout::LIO90, LIORecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::LIO90;
                                 // Everything after the follows bytes moves up by three.
                                 if (!OldFields::ConvertOldRecord(out, old, O::Fields, nullptr, LIOField::All,
                                                                  LIOField::PutBackOnOpen))
                                     return false;
                                 if (old.getInt16(O::ActionMessage) > MaxOldLocalIOActionMessage)
                                     out.setInt16(LIOField::ActionMessage, 0);
                                 out.setByte(LIOField::FollowsAlert, out.getByte(LIOField::FollowsEvacuate));
                                 return true;
                             });
}

} // namespace corvex
