// Converters of the panel-family tables from the record layouts of earlier versions. Every
// converter rewrites one file whole (convertRecordFile): the old records are read in file
// order and each new record starts zero-filled, so fields an older layout lacks are 0 unless
// set here.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/ConvertRecords.h"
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

// Where the converters rely on the current panel layout still matching the older ones.
static_assert(NodeField::EventMasks == ON::EventMasks && NodeField::SounderPattern == ON::SounderPattern);
static_assert(NodeField::DialerFitted == OldFields::Node838::SharedBytes);
static_assert(NodeField::DialerFormats == OldFields::Node1102::SharedBytes);
// Each run the device converter copies lands on the current fields of the same
// names and no further: a field added among them fails the build here, not a conversion.
static_assert(DeviceField::FirstSubDevice == OldFields::Device29::SharedBytes &&
              DeviceField::HasBaseSounder + OldFields::Device29::TailBytes == DeviceRecordSize);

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

// The 155-byte block without the sounder pattern, which the older records used otherwise.
bool copyCommonBlockWithoutPattern(RecordBuffer& out, const RecordBuffer& old)
{
    if (!copyRecordBytes(out, 0, old, 0, ON::CommonBlock))
        return false;
    out.setInt16(NodeField::SounderPattern, 0);
    return true;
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

bool node809ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    namespace O = OldFields::Node809;
    // All five tables: the 809-byte record holds the Buzz table of the current record, and
    // the user's settings in it are kept.
    if (!copyCommonBlockWithoutPattern(out, old) ||
        !copyRecordBytes(out, NodeField::EventMasks, old, ON::EventMasks, 5 * ON::EventMaskTableBytes) ||
        !copyRecordBytes(out, NodeField::Deleted, old, O::Deleted, 1) ||
        !copyRecordBytes(out, NodeField::FirstZoneLed, old, O::FirstZoneLed, 2) ||
        !copyRecordBytes(out, NodeField::ZoneIndicatorSetting, old, O::ZoneIndicatorSetting, 2) ||
        !copyRecordBytes(out, NodeField::LoopsOffset, old, O::LoopsOffset, 1))
        return false;
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    setDayNightAndStandbyDefaults(out);
    return true;
}

bool node823ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    namespace O = OldFields::Node823;
    // The fifth table is the Buzz table here too (the 809-byte layout it grew from, and the
    // 838-byte layout after it, hold it at the same place).
    if (!copyCommonBlockWithoutPattern(out, old) ||
        !copyRecordBytes(out, NodeField::EventMasks, old, ON::EventMasks, 5 * ON::EventMaskTableBytes) ||
        !copyRecordBytes(out, NodeField::Deleted, old, O::Deleted, 1) ||
        !copyRecordBytes(out, NodeField::FirstZoneLed, old, O::FirstZoneLed, 2) ||
        !copyRecordBytes(out, NodeField::ZoneIndicatorSetting, old, O::ZoneIndicatorSetting, 2) ||
        !old.fits(O::FireTone, 2 * O::ToneCount) || !out.fits(NodeField::FireTone, 2 * O::ToneCount))
        return false;
    for (std::size_t i = 0; i < O::ToneCount; ++i) {
        const int16_t tone = old.getInt16(O::FireTone + 2 * i);
        out.setInt16(NodeField::FireTone + 2 * i, tone == 0 ? 1 : tone);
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
    namespace O = OldFields::Node838;
    if (!copyRecordBytes(out, 0, old, 0, O::SharedBytes) ||
        !copyRecordBytes(out, NodeField::GraphicsFitted, old, O::GraphicsFitted, 1) ||
        !copyRecordBytes(out, NodeField::LoopsOffset, old, O::LoopsOffset, 1))
        return false;
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    // Phone and account numbers stay empty, line monitoring 0.
    out.setInt32(NodeField::VirtualNodeHost, ConvertedVirtualNodeHost);
    setFieldsFrom1093(out);
    return true;
}

bool node1102ToCurrent(const RecordBuffer& old, RecordBuffer& out)
{
    namespace O = OldFields::Node1102;
    // The virtual-node panel and the two class-B node numbers.
    if (!copyRecordBytes(out, 0, old, 0, O::SharedBytes) ||
        !copyRecordBytes(out, NodeField::VirtualNodeHost, old, O::VirtualNodeHost, O::VirtualNodeBytes) ||
        !copyRecordBytes(out, NodeField::Reserved64, old, O::Reserved64, 65) ||
        !copyRecordBytes(out, NodeField::Reserved16, old, O::Reserved16, 17) ||
        !copyRecordBytes(out, NodeField::AcFailDelay, old, O::AcFailDelay, 2))
        return false;
    out.setInt16(NodeField::AlarmVerification, ConvertedAlarmVerification);
    out.setByte(NodeField::DialerFitted, 0);
    setFieldsFrom1093(out);
    return true;
}

bool convertNodes(const std::string& path, std::size_t fromSize, bool (*convert)(const RecordBuffer&, RecordBuffer&))
{
    return convertRecordFile(path, fromSize, NodeRecordSize, MaxConvertedRecords16, convert);
}

} // namespace

// ---- Panels -------------------------------------------------------------------------------

bool TNetNode::ConvertFrom169(const std::string& nodePath, const std::string& ioModPath)
{
    return convertRecordFile(nodePath, OldLayout::Node169, OldLayout::Node681, MaxConvertedRecords16, node169To681) &&
           TIOModule::ConvertFrom23(ioModPath);
}

bool TNetNode::ConvertFrom681(const std::string& nodePath)
{
    return convertRecordFile(nodePath, OldLayout::Node681, OldLayout::Node809, MaxConvertedRecords16, node681To809);
}

bool TNetNode::ConvertFrom809(const std::string& nodePath, const std::string& lioPath, const std::string& subDevPath,
                              const std::string& devicePath, const std::string& ioChanPath,
                              const std::string& ioModPath)
{
    return convertNodes(nodePath, OldLayout::Node809, node809ToCurrent) && TLocalIO::ConvertFrom90(lioPath) &&
           TIOModule::ConvertChannels(ioModPath, ioChanPath) && TDevice::ConvertSubDevices(devicePath, subDevPath);
}

bool TNetNode::ConvertFrom823(const std::string& nodePath, const std::string& devicePath, int32_t step,
                              int32_t variant)
{
    if ((step != 0 && step != 1) || (variant != 0 && variant != 1))
        return false;
    if (step == 0 && !convertNodes(nodePath, OldLayout::Node823, node823ToCurrent))
        return false;
    return TDevice::RenumberTypes(devicePath, step, variant);
}

bool TNetNode::ConvertFrom838(const std::string& nodePath)
{
    return convertNodes(nodePath, OldLayout::Node838, node838ToCurrent);
}

bool TNetNode::ConvertFrom1102(const std::string& nodePath)
{
    return convertNodes(nodePath, OldLayout::Node1102, node1102ToCurrent);
}

bool TNetNode::ConvertDevices(const std::string& devicePath)
{
    return TDevice::ConvertFrom29(devicePath);
}

bool TNetNode::ConvertLoops(const std::string& loopPath)
{
    return TLoop::ConvertFrom51(loopPath);
}

// ---- Loops, devices, sub-devices ------------------------------------------------------------

bool TLoop::ConvertFrom51(const std::string& loopPath)
{
    // The 51 bytes are the current record's first 51; the cached sounder current and the
    // reserved bytes after them start at 0.
    return convertRecordFile(loopPath, OldLayout::Loop51, LoopRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 return copyRecordBytes(out, 0, old, 0, OldFields::Loop51::SharedBytes);
                             });
}

bool TDevice::ConvertFrom29(const std::string& devicePath)
{
    return convertRecordFile(devicePath, OldLayout::Device29, DeviceRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::Device29;
                                 if (!copyRecordBytes(out, 0, old, 0, O::SharedBytes) ||
                                     !old.fits(O::FirstSubDevice, 2))
                                     return false;
                                 // The 16-bit index widens without sign: 65,534 stays 65,534.
                                 out.setUInt32(DeviceField::FirstSubDevice, old.getUInt16(O::FirstSubDevice));
                                 // Base-sounder flag and link, deleted byte, reserved bytes.
                                 return copyRecordBytes(out, DeviceField::HasBaseSounder, old, O::HasBaseSounder,
                                                        O::TailBytes);
                             });
}

bool TDevice::RenumberTypes(const std::string& devicePath, int32_t step, int32_t variant)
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

bool TDevice::ConvertSubDevices(const std::string& devicePath, const std::string& subDevPath)
{
    return TSubDevice::ConvertFrom103(subDevPath);
}

namespace {

// Copies an older record's field into its current field. A field of the same size is copied
// whole; a different size refuses the conversion (the layouts no longer agree), except for the
// reserved bytes: a field added to the current layout takes them from the front, so their tail
// keeps its place before the fields that follow.
bool copyOldField(RecordBuffer& out, const RecordBuffer& old, const OldFields::OldField& field)
{
    const RecordField& now = *field.Now;
    if (now.Type != FieldType::Bytes)
        return field.Size == now.Size && copyRecordBytes(out, now.Offset, old, field.Offset, field.Size);
    const std::size_t kept = std::min(field.Size, now.Size);
    return copyRecordBytes(out, now.End() - kept, old, field.Offset + field.Size - kept, kept);
}

} // namespace

bool TSubDevice::ConvertFrom103(const std::string& subDevPath)
{
    return convertRecordFile(subDevPath, OldLayout::SubDev103, SubDevRecordSize, MaxSubDeviceRecords,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::SubDev103;
                                 // Field by field, each to its own place, so that a field added
                                 // to the current layout moves none of them onto another; the
                                 // fields the older layout lacks stay 0.
                                 for (const OldFields::OldField& field : O::Fields)
                                     if (!copyOldField(out, old, field))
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

// Offsets 0..62 are shared by the older channel and local-I/O records and the current ones;
// the bytes after the three newer follows bytes are the older records' bytes from 63 on.
static_assert(IOChanField::FollowsAlert == OldFields::IO::SharedBytes &&
              LIOField::FollowsAlert == OldFields::IO::SharedBytes);
static_assert(IOChanField::FollowsEvacuate == OldFields::IO::FollowsEvacuate &&
              LIOField::FollowsEvacuate == OldFields::IO::FollowsEvacuate);
constexpr std::size_t IOChanAfterFollows = IOChanField::FollowsSecurity + 1;
constexpr std::size_t LIOAfterFollows = LIOField::FollowsSecurity + 1;
// Local-I/O action message numbers above this were not valid in the older records.
constexpr int16_t MaxOldLocalIOActionMessage = 10;

} // namespace

bool TIOModule::ConvertFrom23(const std::string& ioModPath)
{
    return convertRecordFile(ioModPath, OldLayout::IOMod23, IOModRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::IOMod23;
                                 // Modules had no type: each was the general I/O module.
                                 out.setInt16(IOModField::ModuleType, 1);
                                 return copyRecordBytes(out, 0, old, 0, O::SharedBytes) &&
                                        copyRecordBytes(out, IOModField::Deleted, old, O::Deleted, 1);
                             });
}

bool TIOModule::ConvertChannels(const std::string& ioModPath, const std::string& ioChanPath)
{
    return TIOChannel::ConvertFrom88(ioChanPath);
}

bool TIOChannel::ConvertFrom88(const std::string& ioChanPath)
{
    return convertRecordFile(ioChanPath, OldLayout::IOChan88, IOChanRecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::IOChan88;
                                 // Reserved bytes, both stage delays, mimic LED mode, output
                                 // type and reserved words move up by the three follows bytes.
                                 // Old 85 is not read: the not-fitted byte starts at 0.
                                 if (!copyRecordBytes(out, 0, old, 0, OldFields::IO::SharedBytes) ||
                                     !copyRecordBytes(out, IOChanAfterFollows, old, O::AfterFollows,
                                                      O::AfterFollowsBytes) ||
                                     !copyRecordBytes(out, IOChanField::RepeaterFitted, old, O::RepeaterFitted, 2))
                                     return false;
                                 out.setByte(IOChanField::FollowsAlert, out.getByte(IOChanField::FollowsEvacuate));
                                 return true;
                             });
}

bool TLocalIO::ConvertFrom90(const std::string& lioPath)
{
    return convertRecordFile(lioPath, OldLayout::LIO90, LIORecordSize, MaxConvertedRecords16,
                             [](const RecordBuffer& old, RecordBuffer& out) {
                                 namespace O = OldFields::LIO90;
                                 // Everything after the follows bytes moves up by three.
                                 if (!copyRecordBytes(out, 0, old, 0, OldFields::IO::SharedBytes) ||
                                     !copyRecordBytes(out, LIOAfterFollows, old, O::AfterFollows, O::AfterFollowsBytes))
                                     return false;
                                 if (old.getInt16(O::ActionMessage) > MaxOldLocalIOActionMessage)
                                     out.setInt16(LIOField::ActionMessage, 0);
                                 out.setByte(LIOField::FollowsAlert, out.getByte(LIOField::FollowsEvacuate));
                                 return true;
                             });
}

} // namespace corvex
