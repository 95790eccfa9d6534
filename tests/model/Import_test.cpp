#include <gtest/gtest.h>

#include "model/ConvertRecords.h"
#include "model/DeviceFields.h"
#include "model/Edition.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/OldRecordFields.h"
#include "model/QrGlob.h"
#include "model/SubDevFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "model/TableConverters.h"
#include "support/KindProject.h"
#include "support/OldSiteBuilder.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/CESettings.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>

using namespace corvex;
using namespace corvex::testing;
namespace N = NodeField;

namespace {

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }

    std::string path(const std::string& name) const { return dir.file(name); }
    std::vector<std::string> headerLines(const std::string& name = "Site.vqr") const
    {
        const std::string bytes = ReadFileBytes(path(name));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

RecordBuffer noise(std::size_t size, uint32_t seed)
{
    RecordBuffer r(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        r.data()[i] = static_cast<uint8_t>(seed >> 16);
    }
    return r;
}

std::vector<uint8_t> bytesOf(const RecordBuffer& r, std::size_t offset, std::size_t count)
{
    return r.getBytes(offset, count);
}

// ---- Panel records --------------------------------------------------------------------------

// The block every older panel layout shares with the current record, with values a test can
// recognise.
RecordBuffer oldPanel(std::size_t layout)
{
    RecordBuffer r(layout);
    r.setUInt16(N::OwnNumber, 0);
    r.setString(N::Name, N::NameCapacity, "Panel 7");
    r.setString(N::LocationText, N::TextCapacity, "Plant room");
    r.setInt16(N::NetworkAddress, 7);
    r.setChar(N::Protocol, 'H');
    r.setDouble(N::Modified, 40000.5);
    r.setInt16(N::CalibrationHour, 6);
    r.setInt16(N::DefaultVolume, 90);
    r.setString(N::Level2Code, N::CodeCapacity, "1234");
    r.setByte(N::IntrinsicallySafe, 1);
    r.setInt16(N::SounderPattern, 16);
    r.setInt16(N::LoopCount, 4);
    r.setInt16(N::IOModuleCount, 2);
    r.setInt16(N::PointsInUse, 123);
    return r;
}

void setMasks(RecordBuffer& r, int tables, uint16_t base)
{
    for (int t = 0; t < tables; ++t)
        for (int i = 0; i < 64; ++i)
            r.setUInt16(N::EventMasks + 128 * t + 2 * i, static_cast<uint16_t>(base + 64 * t + i));
}

struct PanelCase {
    std::size_t layout;
    std::function<void(RecordBuffer&)> fill;
    std::function<bool(const std::string& node, const std::string& ioMod, const std::string& device)> convert;
    bool patternKept;
    // Masks of the five tables: copied from the old record (base 100) or 7.
    int maskTablesCopied;
    std::function<void(const RecordBuffer&)> check;
    // Bytes above 838 a conversion may set; every other one stays 0.
    std::vector<std::pair<std::size_t, std::size_t>> setAbove838;
};

void expectNewerDefaults(const RecordBuffer& r)
{
    for (std::size_t day = 0; day < 7; ++day) {
        EXPECT_EQ(r.getByte(N::DayNightHours + 3 * day), 0x80);
        EXPECT_EQ(r.getByte(N::DayNightHours + 3 * day + 1), 0xFF);
        EXPECT_EQ(r.getByte(N::DayNightHours + 3 * day + 2), 0x01);
    }
    EXPECT_EQ(r.getInt32(N::StandbyHours), 24);
}

const std::vector<std::pair<std::size_t, std::size_t>> NewerDefaults = {{N::DayNightHours, 21}, {N::StandbyHours, 4}};

} // namespace

// Every older panel layout reaches the current record with its fields where they belong,
// the new ones filled as an old panel behaved, and nothing else set.
TEST_F(ImportTest, PanelLayoutsReachTheCurrentRecord)
{
    const std::string node = path("Node.vdb"), ioMod = path("IOMod.vdb"), device = path("Device.vdb");
    auto from809 = [&](const std::string& n) {
        return convert::TNetNode::ConvertFrom809(n, path("LIO.vdb"), path("SubDev.vdb"), device, path("IOChan.vdb"), ioMod,
                                                 false);
    };
    const std::vector<PanelCase> cases = {
        {169,
         [](RecordBuffer& r) {
             r.setByte(155, 1);
             r.setInt16(158, 48);
             r.setInt16(160, 3);
             r.setByte(168, 1);
         },
         [&](auto& n, auto& m, auto&) {
             return convert::TNetNode::ConvertFrom169(n, m) && convert::TNetNode::ConvertFrom681(n) && from809(n);
         },
         false, 0,
         [](const RecordBuffer& r) {
             EXPECT_EQ(r.getByte(N::Deleted), 1);
             EXPECT_EQ(r.getUInt16(N::FirstZoneLed), 48);
             EXPECT_EQ(r.getUInt16(N::ZoneIndicatorSetting), 3);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 1);
             EXPECT_EQ(r.getInt16(N::FireTone), 1); // the layout had no tones: each is the first
         },
         NewerDefaults},
        {681,
         [](RecordBuffer& r) {
             setMasks(r, 4, 100);
             r.setByte(667, 1);
             r.setInt16(670, 96);
             r.setInt16(672, 2);
             r.setByte(680, 1);
         },
         [&](auto& n, auto&, auto&) { return convert::TNetNode::ConvertFrom681(n) && from809(n); }, false, 4,
         [](const RecordBuffer& r) {
             EXPECT_EQ(r.getByte(N::Deleted), 1);
             EXPECT_EQ(r.getUInt16(N::FirstZoneLed), 96);
             EXPECT_EQ(r.getUInt16(N::ZoneIndicatorSetting), 2);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 1);
         },
         NewerDefaults},
        {809,
         [](RecordBuffer& r) {
             setMasks(r, 5, 100);
             r.setByte(795, 1);
             r.setInt16(796, 99);
             r.setInt16(798, 16);
             r.setInt16(800, 1);
             r.setByte(808, 1);
         },
         [&](auto& n, auto&, auto&) { return from809(n); }, false, 5,
         [](const RecordBuffer& r) {
             EXPECT_EQ(r.getByte(N::Deleted), 1);
             EXPECT_EQ(r.getUInt16(N::FirstZoneLed), 16);
             EXPECT_EQ(r.getUInt16(N::ZoneIndicatorSetting), 1);
             EXPECT_EQ(r.getInt16(N::AlarmVerification), 1);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 1);
             for (std::size_t i = 0; i < 7; ++i)
                 EXPECT_EQ(ReadNumber(r, N::ToneAt(i)), 1) << i;
         },
         NewerDefaults},
        {823,
         [](RecordBuffer& r) {
             setMasks(r, 5, 100);
             const int16_t tones[7] = {0, 2, 3, 0, 5, 6, 7};
             for (int i = 0; i < 7; ++i)
                 r.setInt16(795 + 2 * i, tones[i]);
             r.setByte(809, 1);
             r.setInt16(812, 48);
             r.setInt16(814, 3);
             r.setByte(822, 1);
         },
         [&](auto& n, auto&, auto& d) { return convert::TNetNode::ConvertFrom823(n, d, 0, 0); }, false, 5,
         [](const RecordBuffer& r) {
             const int16_t tones[7] = {1, 2, 3, 1, 5, 6, 7};
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(r.getInt16(N::FireTone + 2 * i), tones[i]) << i;
             EXPECT_EQ(r.getByte(N::Deleted), 1);
             EXPECT_EQ(r.getUInt16(N::FirstZoneLed), 48);
             EXPECT_EQ(r.getUInt16(N::ZoneIndicatorSetting), 3);
             EXPECT_EQ(r.getInt16(N::AlarmVerification), 1);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 0);
             EXPECT_EQ(r.getInt32(N::VirtualNodeHost), 0);
         },
         NewerDefaults},
        {838,
         [](RecordBuffer& r) {
             setMasks(r, 5, 100);
             r.setInt16(N::FireTone, 3);
             r.setString(N::ModemNumber, N::PhoneCapacity, "01234 567");
             r.setUInt16(N::FirstZoneLed, 48);
             r.setInt16(N::FirstLoopNumber, 6);
             r.setInt16(N::AlarmVerification, 30);
             r.setByte(N::ModemFitted, 1);
             r.setByte(836, 1);
             r.setByte(837, 1);
         },
         [&](auto& n, auto&, auto&) { return convert::TNetNode::ConvertFrom838(n); }, true, 5,
         [](const RecordBuffer& r) {
             EXPECT_EQ(r.getInt16(N::FireTone), 3);
             EXPECT_EQ(r.getString(N::ModemNumber, N::PhoneCapacity), "01234 567");
             EXPECT_EQ(r.getUInt16(N::FirstZoneLed), 48);
             EXPECT_EQ(r.getInt16(N::FirstLoopNumber), 6);
             EXPECT_EQ(r.getInt16(N::AlarmVerification), 1);
             EXPECT_EQ(r.getByte(N::ModemFitted), 1);
             EXPECT_EQ(r.getByte(N::DialerFitted), 0);
             EXPECT_EQ(r.getByte(N::GraphicsFitted), 1);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 1);
             EXPECT_EQ(r.getInt32(N::VirtualNodeHost), 5);
         },
         {{N::DayNightHours, 21}, {N::StandbyHours, 4}, {N::VirtualNodeHost, 4}}},
        {1102,
         [](RecordBuffer& r) {
             setMasks(r, 5, 100);
             r.setByte(N::DialerFitted, 1);
             r.setByte(N::GraphicsFitted, 1);
             r.setByte(N::LoopsOffset, 1);
             r.setString(N::DialerPhones, N::DialerPhoneCapacity, "999");
             r.setByte(N::DialerLineMonitoring, 1);
             r.setString(N::DialerAccounts, N::DialerAccountCapacity, "A1");
             for (std::size_t i = 969; i < 993; ++i)
                 r.setByte(i, 0x33);
             r.setInt32(N::VirtualNodeHost, 9);
             r.setInt32(N::ClassBFirst, 2);
             r.setInt32(N::ClassBLast, 4);
             for (std::size_t i = 1005; i < 1010; ++i)
                 r.setByte(i, 0x44);
             r.setString(1010, 64, "kept text");
             r.setString(1075, 16, "short");
             r.setInt16(1092, 15);
             for (std::size_t i = 1094; i < 1102; ++i)
                 r.setByte(i, 0x55);
         },
         [&](auto& n, auto&, auto&) { return convert::TNetNode::ConvertFrom1102(n); }, true, 5,
         [](const RecordBuffer& r) {
             EXPECT_EQ(r.getByte(N::DialerFitted), 0);
             EXPECT_EQ(r.getByte(N::GraphicsFitted), 1);
             EXPECT_EQ(r.getByte(N::LoopsOffset), 1);
             EXPECT_EQ(r.getString(N::DialerPhones, N::DialerPhoneCapacity), "999");
             EXPECT_EQ(r.getByte(N::DialerLineMonitoring), 1);
             EXPECT_EQ(r.getString(N::DialerAccounts, N::DialerAccountCapacity), "A1");
             for (std::size_t i = 969; i < 993; ++i)
                 EXPECT_EQ(r.getByte(i), 0) << i;
             EXPECT_EQ(r.getInt32(N::VirtualNodeHost), 9);
             EXPECT_EQ(r.getInt32(N::ClassBFirst), 2);
             EXPECT_EQ(r.getInt32(N::ClassBLast), 4);
             EXPECT_EQ(r.getString(N::Reserved64, 64), "kept text");
             EXPECT_EQ(r.getString(N::Reserved16, 16), "short");
             EXPECT_EQ(r.getUInt16(N::AcFailDelay), 15);
         },
         {{839, 993 - 839}, {N::VirtualNodeHost, 12}, {N::Reserved64, 65 + 17 + 2}, {N::DayNightHours, 21},
          {N::StandbyHours, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        for (const char* name : {"LIO.vdb", "SubDev.vdb", "Device.vdb", "IOChan.vdb", "IOMod.vdb"})
            WriteFileBytes(path(name), "");
        RecordBuffer old = oldPanel(c.layout);
        c.fill(old);
        ASSERT_TRUE(WriteRecords(node, c.layout, {old, oldPanel(c.layout)}));
        ASSERT_TRUE(c.convert(node, ioMod, device));

        const auto records = ReadRecords(node, NodeRecordSize);
        ASSERT_EQ(std::filesystem::file_size(node), 2 * NodeRecordSize);
        const RecordBuffer& r = records.at(0);
        RecordBuffer block = oldPanel(c.layout);
        if (!c.patternKept)
            block.setInt16(N::SounderPattern, 0);
        EXPECT_EQ(bytesOf(r, 0, 155), bytesOf(block, 0, 155));
        for (int t = 0; t < 5; ++t)
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(r.getUInt16(N::EventMasks + 128 * t + 2 * i), t < c.maskTablesCopied ? 100 + 64 * t + i : 7)
                    << t << "/" << i;
        c.check(r);
        expectNewerDefaults(r);
        for (std::size_t at = 839; at < NodeRecordSize; ++at) {
            bool allowed = false;
            for (const auto& [from, width] : c.setAbove838)
                allowed = allowed || (at >= from && at < from + width);
            if (!allowed) {
                EXPECT_EQ(r.getByte(at), 0) << "offset " << at;
            }
        }
        EXPECT_FALSE(records.at(1).getByte(N::Deleted));
    }
}

// Devices: the 29-byte record widens, then the three catalog passes renumber the types in
// order, each comparing what the one before wrote.
TEST_F(ImportTest, DevicesWidenAndTheirCatalogTypesAreRenumbered)
{
    const std::string device = path("Device.vdb");
    const int16_t types[] = {15, 16, 53, 24, 60, -1};
    // 24 is raised by the first pass (>= 16) to 34, and by the third (>= 25) to 35.
    const int16_t renumbered[] = {15, 27, 65, 35, 72, -1};
    std::vector<RecordBuffer> old;
    for (int i = 0; i < 6; ++i) {
        RecordBuffer r = noise(29, 40 + i);
        r.setUInt16(0, static_cast<uint16_t>(i));
        r.setInt16(4, types[i]);
        r.setUInt16(8, 0xFFFE);
        old.push_back(r);
    }
    ASSERT_TRUE(WriteRecords(device, 29, old));
    ASSERT_TRUE(convert::TNetNode::ConvertDevices(device));
    ASSERT_TRUE(convert::TDevice::RenumberTypes(device, 0, 0));
    ASSERT_TRUE(convert::TDevice::RenumberTypes(device, 1, 0));
    ASSERT_TRUE(convert::TDevice::RenumberTypes(device, 1, 1));

    const auto records = ReadRecords(device, DeviceRecordSize);
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const RecordBuffer& r = records[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.getInt16(DeviceField::CatalogType), renumbered[i]) << types[i];
        EXPECT_EQ(bytesOf(r, 0, 4), bytesOf(old[i], 0, 4));
        EXPECT_EQ(bytesOf(r, 6, 2), bytesOf(old[i], 6, 2));
        EXPECT_EQ(r.getInt32(DeviceField::FirstSubDevice), 65534);
        EXPECT_EQ(bytesOf(r, DeviceField::HasBaseSounder, 19), bytesOf(old[i], 10, 19));
    }

    // A pass of no known kind changes nothing.
    const std::string before = ReadFileBytes(device);
    EXPECT_FALSE(convert::TDevice::RenumberTypes(device, 2, 0));
    EXPECT_FALSE(convert::TNetNode::ConvertFrom823(path("Node.vdb"), device, 0, 5));
    EXPECT_EQ(ReadFileBytes(device), before);
}

namespace {

// A byte range moved from an older record to the current one.
struct Move {
    std::size_t from, to, count;
};

// The bytes a conversion moves, read from the older layout's frozen field list: each field it
// keeps to its current field's place, its reserved bytes to where the list says they went (the
// current records still reserve all of them). `except` is a field the case checks itself.
std::vector<Move> movesOf(std::span<const OldFields::OldField> fields, const RecordField* except = nullptr)
{
    std::vector<Move> moves;
    for (const OldFields::OldField& field : fields) {
        if (field.Now == &OldFields::NotKept || field.Now == except)
            continue;
        if (field.Now == &OldFields::ReservedThen)
            moves.push_back({field.Offset, field.To, field.Size});
        else
            moves.push_back({field.Offset, field.Now->Offset, field.Size});
    }
    return moves;
}

// The fields added to the sub-device record since its 103-byte layout, besides the three
// follows bytes: a conversion gives each 0. A field added to the current layout is added here.
const std::vector<const RecordField*> SubDeviceFieldsAfter103 = {};

// The bytes of the sub-device fields added since the 103-byte layout, each 0 after a conversion,
// with the three follows bytes that are not set from follows Evacuate.
std::vector<std::pair<std::size_t, int>> subDeviceBytesAfter103()
{
    std::vector<std::pair<std::size_t, int>> bytes = {{SubDevField::FollowsTechAlarm, 0},
                                                      {SubDevField::FollowsSecurity, 0}};
    for (const RecordField* field : SubDeviceFieldsAfter103)
        for (std::size_t at = field->Offset; at < field->End(); ++at)
            bytes.emplace_back(at, 0);
    return bytes;
}

struct TableCase {
    const char* name;
    std::size_t oldSize, newSize;
    std::function<bool(const std::string&)> convert;
    std::vector<Move> moves;
    // Current bytes that are set from other fields or start at 0 (offset, expected value).
    std::vector<std::pair<std::size_t, int>> fixed;
};

} // namespace

// The other panel-family tables: every field of the older record lands at its current offset,
// the fields the older layout lacks start as the rules say, and nothing else is set.
TEST_F(ImportTest, OtherPanelTablesMoveEveryField)
{
    const std::string file = path("Table.vdb");
    const std::vector<TableCase> cases = {
        {"loop", 51, LoopRecordSize, convert::TLoop::ConvertFrom51, movesOf(OldFields::Loop51::Fields), {}},
        {"sub-device",
         103,
         SubDevRecordSize,
         convert::TSubDevice::ConvertFrom103,
         movesOf(OldFields::SubDev103::Fields),
         subDeviceBytesAfter103()},
        {"I/O module", 23, IOModRecordSize, convert::TIOModule::ConvertFrom23, movesOf(OldFields::IOMod23::Fields),
         {{IOModField::ModuleType, 1}, {IOModField::ModuleType + 1, 0}}},
        {"I/O channel",
         88,
         IOChanRecordSize,
         [&](const std::string& p) { return convert::TIOModule::ConvertChannels(path("IOMod.vdb"), p); },
         movesOf(OldFields::IOChan88::Fields),
         {{IOChanField::FollowsTechAlarm, 0}, {IOChanField::FollowsSecurity, 0}, {IOChanField::NotFitted, 0}}},
        {"local I/O",
         90,
         LIORecordSize,
         convert::TLocalIO::ConvertFrom90,
         movesOf(OldFields::LIO90::Fields, &LIOField::ActionMessage),
         {{LIOField::FollowsTechAlarm, 0}, {LIOField::FollowsSecurity, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordBuffer> old;
        for (uint32_t seed = 1; seed <= 3; ++seed)
            old.push_back(noise(c.oldSize, seed * 77));
        // Local I/O keeps action message numbers up to 10 only.
        const int16_t messages[3] = {11, 10, -3};
        if (c.oldSize == 90)
            for (int i = 0; i < 3; ++i)
                old[i].setInt16(LIOField::ActionMessage, messages[i]);
        // The follows-Evacuate byte set on the first record, clear on the second.
        if (c.oldSize != 51 && c.oldSize != 23) {
            const std::size_t evacuate = c.oldSize == 103 ? SubDevField::FollowsEvacuate : IOChanField::FollowsEvacuate;
            old[0].setByte(evacuate, 1);
            old[1].setByte(evacuate, 0);
        }
        ASSERT_TRUE(WriteRecords(file, c.oldSize, old));
        ASSERT_TRUE(c.convert(file));
        const auto records = ReadRecords(file, c.newSize);
        ASSERT_EQ(std::filesystem::file_size(file), 3 * c.newSize);
        for (std::size_t n = 0; n < 3; ++n) {
            const RecordBuffer& r = records[n];
            std::vector<bool> covered(c.newSize, false);
            for (const Move& m : c.moves) {
                EXPECT_EQ(bytesOf(r, m.to, m.count), bytesOf(old[n], m.from, m.count)) << m.from;
                for (std::size_t i = 0; i < m.count; ++i)
                    covered[m.to + i] = true;
            }
            for (const auto& [at, value] : c.fixed) {
                EXPECT_EQ(r.getByte(at), value) << at;
                covered[at] = true;
            }
            if (c.oldSize == 90) {
                EXPECT_EQ(r.getInt16(LIOField::ActionMessage), n == 0 ? 0 : messages[n]);
                covered[52] = covered[53] = true;
            }
            if (c.oldSize != 51 && c.oldSize != 23) {
                const std::size_t alert = c.oldSize == 103 ? SubDevField::FollowsAlert : IOChanField::FollowsAlert;
                const std::size_t evacuate =
                    c.oldSize == 103 ? SubDevField::FollowsEvacuate : IOChanField::FollowsEvacuate;
                EXPECT_EQ(r.getByte(alert), r.getByte(evacuate));
                EXPECT_EQ(r.getByte(alert), n == 0 ? 1 : old[n].getByte(evacuate));
                covered[alert] = true;
            }
            for (std::size_t at = 0; at < c.newSize; ++at)
                if (!covered[at]) {
                    EXPECT_EQ(r.getByte(at), 0) << "offset " << at;
                }
        }
    }
}

// Failures: a missing file, or one that is not in the layout the converter reads, gives false
// and leaves the file as it was; an empty file stays empty.
TEST_F(ImportTest, PanelConvertersRefuseFilesNotInTheirLayout)
{
    const std::string file = path("Table.vdb");
    const std::vector<std::pair<std::size_t, std::function<bool(const std::string&)>>> converters = {
        {169, [&](const std::string& p) { return convert::TNetNode::ConvertFrom169(p, path("Empty.vdb")); }},
        {681, convert::TNetNode::ConvertFrom681},
        {809,
         [&](const std::string& p) {
             return convert::TNetNode::ConvertFrom809(p, path("Empty.vdb"), path("Empty.vdb"), path("Empty.vdb"),
                                             path("Empty.vdb"), path("Empty.vdb"), false);
         }},
        {823, [&](const std::string& p) { return convert::TNetNode::ConvertFrom823(p, path("Empty.vdb"), 0, 0); }},
        {838, convert::TNetNode::ConvertFrom838},
        {1102, convert::TNetNode::ConvertFrom1102},
        {29, convert::TNetNode::ConvertDevices},
        {31, [](const std::string& p) { return convert::TDevice::RenumberTypes(p, 1, 0); }},
        {51, convert::TNetNode::ConvertLoops},
        {103, convert::TSubDevice::ConvertFrom103},
        {23, convert::TIOModule::ConvertFrom23},
        {88, convert::TIOChannel::ConvertFrom88},
        {90, convert::TLocalIO::ConvertFrom90},
    };
    for (const auto& [size, convert] : converters) {
        SCOPED_TRACE(size);
        std::filesystem::remove(file);
        EXPECT_FALSE(convert(file));
        EXPECT_FALSE(std::filesystem::exists(file));

        WriteFileBytes(path("Empty.vdb"), "");
        const std::string partial(size + size / 2, 'x');
        WriteFileBytes(file, partial);
        EXPECT_FALSE(convert(file));
        EXPECT_EQ(ReadFileBytes(file), partial);

        WriteFileBytes(file, "");
        EXPECT_TRUE(convert(file));
        EXPECT_EQ(ReadFileBytes(file), "");
    }
    // The later steps of a combined converter run only after the panel file converted.
    WriteFileBytes(path("Node.vdb"), std::string(10, 'x'));
    const std::string modules = std::string(23, '\x01');
    WriteFileBytes(path("IOMod.vdb"), modules);
    EXPECT_FALSE(convert::TNetNode::ConvertFrom169(path("Node.vdb"), path("IOMod.vdb")));
    EXPECT_EQ(ReadFileBytes(path("IOMod.vdb")), modules);
}

namespace {

struct RoundTripCase {
    const char* name;
    std::size_t oldSize, newSize;
    std::function<RecordBuffer(const RecordBuffer&)> toOld;  // the older version's record
    std::function<bool(const std::string&)> convert;
    // The current record as the conversion gives it back: the fields the older layout lacks.
    std::function<void(RecordBuffer&)> expected;
    // Values the older layout could not hold, kept in range before aging.
    std::function<void(RecordBuffer&)> inRange = [](RecordBuffer&) {};
};

void expectFollowsFromEvacuate(RecordBuffer& r, std::size_t evacuate, std::size_t alert, std::size_t tech,
                               std::size_t security)
{
    r.setByte(alert, r.getByte(evacuate));
    r.setByte(tech, 0);
    r.setByte(security, 0);
}

} // namespace

// A current record with every byte set (no field 0) aged to each older layout at that
// layout's own offsets and converted back keeps every field; only the fields the older
// layout lacks take the values a conversion gives them. A field added to the current layout
// that made a converter copy onto the wrong field, or skip one, fails here.
TEST_F(ImportTest, EveryOlderLayoutGivesBackEveryField)
{
    const std::string file = path("Table.vdb");
    const std::vector<RoundTripCase> cases = {
        {"loop 51", 51, LoopRecordSize, OldLoopRecord, convert::TLoop::ConvertFrom51,
         [](RecordBuffer& r) {
             for (std::size_t at = 51; at < LoopRecordSize; ++at)
                 r.setByte(at, 0);
         }},
        {"device 29", 29, DeviceRecordSize, OldDeviceRecord, convert::TNetNode::ConvertDevices, [](RecordBuffer&) {},
         [](RecordBuffer& r) { r.setInt32(DeviceField::FirstSubDevice, 65534); }},
        {"sub-device 103", 103, SubDevRecordSize, OldSubDevRecord, convert::TSubDevice::ConvertFrom103,
         [](RecordBuffer& r) {
             expectFollowsFromEvacuate(r, SubDevField::FollowsEvacuate, SubDevField::FollowsAlert,
                                       SubDevField::FollowsTechAlarm, SubDevField::FollowsSecurity);
             for (const RecordField* field : SubDeviceFieldsAfter103)
                 WriteNumber(r, *field, 0);
         }},
        {"I/O module 23", 23, IOModRecordSize, OldIOModRecord, convert::TIOModule::ConvertFrom23,
         [](RecordBuffer& r) { r.setInt16(IOModField::ModuleType, 1); }},
        {"I/O channel 88", 88, IOChanRecordSize, OldIOChanRecord, convert::TIOChannel::ConvertFrom88,
         [](RecordBuffer& r) {
             expectFollowsFromEvacuate(r, IOChanField::FollowsEvacuate, IOChanField::FollowsAlert,
                                       IOChanField::FollowsTechAlarm, IOChanField::FollowsSecurity);
             r.setByte(IOChanField::NotFitted, 0);
         }},
        {"local I/O 90", 90, LIORecordSize, OldLIORecord, convert::TLocalIO::ConvertFrom90,
         [](RecordBuffer& r) {
             expectFollowsFromEvacuate(r, LIOField::FollowsEvacuate, LIOField::FollowsAlert,
                                       LIOField::FollowsTechAlarm, LIOField::FollowsSecurity);
         },
         [](RecordBuffer& r) { r.setInt16(LIOField::ActionMessage, 9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordBuffer> current;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            RecordBuffer r = noise(c.newSize, seed * 131);
            for (std::size_t at = 0; at < c.newSize; ++at)
                if (r.data()[at] == 0)
                    r.data()[at] = 0xA5;
            c.inRange(r);
            current.push_back(r);
        }
        std::vector<RecordBuffer> old;
        for (const auto& r : current)
            old.push_back(c.toOld(r));
        ASSERT_TRUE(WriteRecords(file, c.oldSize, old));
        ASSERT_TRUE(c.convert(file));
        const auto converted = ReadRecords(file, c.newSize);
        ASSERT_EQ(converted.size(), current.size());
        for (std::size_t n = 0; n < current.size(); ++n) {
            RecordBuffer expected = current[n];
            c.expected(expected);
            for (std::size_t at = 0; at < c.newSize; ++at)
                EXPECT_EQ(converted[n].getByte(at), expected.getByte(at)) << "record " << n << " offset " << at;
        }
    }
}

// A conversion whose copy does not fit the records it moves between (a layout that no longer
// agrees with its converter) is refused: false, the old file as it was and no file beside it.
TEST_F(ImportTest, AConversionWhoseCopyDoesNotFitIsRefused)
{
    const std::string file = path("Table.vdb");
    std::vector<RecordBuffer> old = {noise(10, 3), noise(10, 5)};
    ASSERT_TRUE(WriteRecords(file, 10, old));
    const std::string before = ReadFileBytes(file);
    struct Copy {
        std::size_t to, from, count;
        bool fits;
    };
    const std::vector<Copy> copies = {{0, 0, 10, true},  {2, 0, 10, true},  {3, 0, 10, false},
                                      {0, 1, 10, false}, {12, 0, 0, true},  {13, 0, 0, false}};
    for (const Copy& copy : copies) {
        SCOPED_TRACE(::testing::Message() << copy.to << " " << copy.from << " " << copy.count);
        RecordBuffer to(12);
        EXPECT_EQ(copyRecordBytes(to, copy.to, old[0], copy.from, copy.count), copy.fits);
    }
    // The second record's copy alone does not fit: nothing is written.
    int calls = 0;
    EXPECT_FALSE(convertRecordFile(file, 10, 12, 100, [&](const RecordBuffer& from, RecordBuffer& to) {
        return copyRecordBytes(to, 0, from, 0, 10) && copyRecordBytes(to, calls++ == 0 ? 2 : 3, from, 0, 10);
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.folder()), {}), 1);
}

// ---- Headers --------------------------------------------------------------------------------

namespace {

struct HeaderCase {
    std::string version;
    std::vector<std::string> tail;
    int32_t dial;
    int32_t groups;
    std::string groupName;
    int32_t areas;
    std::string areaName;
    std::string modeHdr, modeDev, marker;
};

OldHeader baseHeader(const std::string& version)
{
    OldHeader header;
    header.version = version;
    header.siteName = "North site";
    header.names = OldTableNames("Si");
    header.nodeCount = 2;
    header.actionCount = 3;
    header.disablementCount = 4;
    header.testCount = 5;
    header.messages = OldActionMessages();
    header.recentTexts = {"Boiler room", "Kitchen"};
    return header;
}

// Empty table files in the layouts of every version (an empty file converts to an empty
// file).
void writeEmptyTables(const TempDir& dir)
{
    for (const auto& name : OldTableNames("Si"))
        WriteFileBytes(dir.file(name), "");
}

} // namespace

// The optional header lines of each version are read and the header is rewritten in the
// current layout with the same names, counts, messages and texts.
TEST_F(ImportTest, HeaderVersionsAndTheirOptionalLines)
{
    const std::vector<HeaderCase> cases = {
        {"1.24", {"7"}, 0, 0, "", 0, "", "", "", ""},
        {"1.21", {"2"}, 2, 0, "", 0, "", "", "", ""},
        {"1.22", {""}, 0, 0, "", 0, "", "", "", ""},
        {"1.19", {}, 0, 0, "", 0, "", "", "", ""},
        {"1.15", {}, 0, 0, "", 0, "", "", "", ""},
        {"1.99", {"3", "4", "SiGroup.vdb", "", "SiArea.vdb"}, 3, 4, "SiGroup.vdb", 0, "SiArea.vdb", "", "", ""},
        {"1.25", {"1"}, 1, 0, "", 0, "", "", "", ""},
        {"3.00", {"1", "SiModeHdr.vdb", "SiModeDev.vdb", "6-"}, 1, 0, "", 0, "", "SiModeHdr.vdb", "SiModeDev.vdb",
         "6-"},
        {"3.00",
         {"3", "4", "SiGroup.vdb", "5", "SiArea.vdb", "SiModeHdr.vdb", "SiModeDev.vdb", ""},
         3, 4, "SiGroup.vdb", 5, "SiArea.vdb", "SiModeHdr.vdb", "SiModeDev.vdb", ""},
        {"3.00",
         {"0", "", "SiGroup.vdb", "", "SiArea.vdb", "SiModeHdr.vdb", "SiModeDev.vdb", "6-"},
         0, 0, "SiGroup.vdb", 0, "SiArea.vdb", "SiModeHdr.vdb", "SiModeDev.vdb", "6-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + " " + std::to_string(c.tail.size()));
        writeEmptyTables(dir);
        OldHeader old = baseHeader(c.version);
        old.tail = c.tail;
        WriteFileBytes(path("Site.vqr"), OldHeaderText(old));
        // What a project opened before in the same run left behind.
        network.GroupCount = 9;
        network.GroupFileName = "Other.vdb";
        network.UpgradeMarker = "6-";
        network.DialTimeoutIndex = 3;
        network.ActionMessages = {"stale"};

        ASSERT_TRUE(network.ImportOldVersion(path("Site.vqr")));
        EXPECT_TRUE(host.messages.empty());

        std::vector<std::string> expected = {"Corvex", ProgramVersion(), "3.10", "North site"};
        for (const auto& name : OldTableNames("Si"))
            expected.push_back(name);
        for (const char* count : {"2", "3", "4", "5", "20"})
            expected.push_back(count);
        for (const auto& message : OldActionMessages())
            expected.push_back(message);
        for (const char* line : {"2", "Boiler room", "Kitchen"})
            expected.push_back(line);
        for (const std::string& line : {std::to_string(c.dial), std::to_string(c.groups), c.groupName,
                                        std::to_string(c.areas), c.areaName, c.modeHdr, c.modeDev, c.marker})
            expected.push_back(line);
        EXPECT_EQ(headerLines(), expected);
        EXPECT_EQ(TNetwork::ReadHeaderVersion(path("Site.vqr")), 0);
    }
}

// The edition line: the four texts older versions wrote are accepted; the rewritten header
// keeps a lite or single-panel project what it was.
TEST_F(ImportTest, EditionLines)
{
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"Corvex", true, "Corvex"},
        {"USA Corvex", true, "Corvex"},
        {"Corvex Lite", true, "Corvex Lite"},
        {"Corvex Primo", true, "Corvex Primo"},
        {"Corvex Pro", false, ""},
        {"", false, ""},
    };
    for (const auto& [edition, accepted, rewritten] : cases) {
        SCOPED_TRACE(edition);
        ResetEditionBlock();
        writeEmptyTables(dir);
        OldHeader old = baseHeader("1.23");
        old.edition = edition.empty() ? " " : edition;
        old.tail = {"1"};
        const std::string text = OldHeaderText(old);
        WriteFileBytes(path("Site.vqr"), text);
        EXPECT_EQ(network.ImportOldVersion(path("Site.vqr")), accepted);
        if (accepted) {
            EXPECT_EQ(headerLines().at(0), rewritten);
        } else {
            EXPECT_EQ(ReadFileBytes(path("Site.vqr")), text);
        }
    }
}

// Fewer than twenty action messages: one warning, the stored ones dropped, the recreated list
// in their place, and the lines after them still read where they are.
TEST_F(ImportTest, TooFewActionMessagesAreRecreatedWithOneWarning)
{
    writeEmptyTables(dir);
    OldHeader old = baseHeader("1.24");
    old.messages = {"m1", "m2", "m3", "m4", "m5"};
    old.tail = {"2"};
    WriteFileBytes(path("Site.vqr"), OldHeaderText(old));
    ASSERT_TRUE(network.ImportOldVersion(path("Site.vqr")));

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(host.messages[0].text,
              "The User Action Messages were found to be invalid, and were recreated. You may need to re-add them.");
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(InputFunctionName(i));
    for (int i = 0; i <= 10; ++i)
        expected.push_back("User Message" + std::to_string(i));
    EXPECT_EQ(network.ActionMessages, expected);
    EXPECT_EQ(network.RecentTexts, (std::vector<std::string>{"Boiler room", "Kitchen"}));
    EXPECT_EQ(network.DialTimeoutIndex, 2);
    const auto lines = headerLines();
    EXPECT_EQ(lines.at(18), "21");
    EXPECT_EQ(lines.at(19 + 21), "2");
}

// A header that cannot be read as one of the older versions is refused, and neither it nor
// any table file is changed.
TEST_F(ImportTest, DamagedHeadersAreRefusedAndNothingChanges)
{
    auto withLine = [](int line, const std::string& text) {
        return [=](OldHeader& h, std::string& bytes) {
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
                lines.push_back(bytes.substr(start, end - start));
            lines.at(static_cast<std::size_t>(line - 1)) = text;
            bytes.clear();
            for (const auto& l : lines)
                bytes += l + "\r\n";
        };
    };
    using Edit = std::function<void(OldHeader&, std::string&)>;
    const std::vector<std::pair<const char*, Edit>> cases = {
        {"unknown version", withLine(3, "2.50")},
        {"current version", withLine(3, "3.10")},
        {"version with a blank", withLine(3, "1.24 ")},
        {"count not a number", withLine(16, "x")},
        {"message count not a number", withLine(19, "many")},
        {"message count out of bounds", withLine(19, "10001")},
        {"recent count out of bounds", withLine(40, "2000000")},
        {"dial-up index not a number", withLine(43, "soon")},
        {"table outside the folder", withLine(7, "../Device.vdb")},
        {"table name empty", withLine(5, "")},
        {"two tables in one file", withLine(6, "sinode.vdb")},
        {"a table in the header file", withLine(9, "site.vqr")},
        {"cut after the counts", [](OldHeader&, std::string& bytes) {
             std::size_t at = 0;
             for (int i = 0; i < 18; ++i)
                 at = bytes.find("\r\n", at) + 2;
             bytes.resize(at);
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> tables;
        for (const auto& table : OldTableNames("Si")) {
            tables[table] = std::string(838, 'p');
            WriteFileBytes(path(table), tables[table]);
        }
        OldHeader old = baseHeader("1.24");
        old.tail = {"1"};
        std::string bytes = OldHeaderText(old);
        edit(old, bytes);
        WriteFileBytes(path("Site.vqr"), bytes);
        EXPECT_FALSE(network.ImportOldVersion(path("Site.vqr")));
        EXPECT_EQ(ReadFileBytes(path("Site.vqr")), bytes);
        for (const auto& [table, content] : tables)
            EXPECT_EQ(ReadFileBytes(path(table)), content) << table;
    }
    EXPECT_FALSE(network.ImportOldVersion(path("Missing.vqr")));

    // 1.99: its group count must be a number too.
    writeEmptyTables(dir);
    OldHeader old = baseHeader("1.99");
    old.tail = {"1", "four", "SiGroup.vdb", "0", "SiArea.vdb"};
    WriteFileBytes(path("Site.vqr"), OldHeaderText(old));
    EXPECT_FALSE(network.ImportOldVersion(path("Site.vqr")));
}

// A converter that fails ends the import: the header keeps its older form and the table
// that failed keeps its bytes.
TEST_F(ImportTest, AFailedConversionLeavesTheHeaderAndThatTable)
{
    writeEmptyTables(dir);
    const std::string damaged(51324 + 100, 'a');
    WriteFileBytes(path("SiAction.vdb"), damaged);
    OldHeader old = baseHeader("1.24");
    old.tail = {"1"};
    const std::string header = OldHeaderText(old);
    WriteFileBytes(path("Site.vqr"), header);
    EXPECT_FALSE(network.ImportOldVersion(path("Site.vqr")));
    EXPECT_EQ(ReadFileBytes(path("Site.vqr")), header);
    EXPECT_EQ(ReadFileBytes(path("SiAction.vdb")), damaged);

    // A table file the header names but the folder lacks.
    writeEmptyTables(dir);
    std::filesystem::remove(path("SiDisab.vdb"));
    EXPECT_FALSE(network.ImportOldVersion(path("Site.vqr")));
    EXPECT_EQ(ReadFileBytes(path("Site.vqr")), header);
}

// ---- Whole projects --------------------------------------------------------------------------

namespace {

std::vector<RecordBuffer> withBytes(std::vector<RecordBuffer> records, const std::function<void(RecordBuffer&)>& edit)
{
    for (auto& r : records)
        edit(r);
    return records;
}

void expectSameRecords(const std::vector<RecordBuffer>& actual, const std::vector<RecordBuffer>& expected,
                       const char* table)
{
    ASSERT_EQ(actual.size(), expected.size()) << table;
    for (std::size_t n = 0; n < actual.size(); ++n)
        for (std::size_t at = 0; at < actual[n].size(); ++at)
            if (actual[n].data()[at] != expected[n].data()[at]) {
                ADD_FAILURE() << table << " record " << n << " differs first at offset " << at;
                break;
            }
}

} // namespace

// What the full check lists on opening the small site as it was built, never converted.
std::vector<std::string> checkLinesOfTheBuiltSite()
{
    TempDir dir;
    SilentModelHost host;
    {
        TNetwork built;
        built.SetHost(&host);
        if (!built.CreateConfiguration(dir.file("Site.vqr"), "", "", false))
            return {};
        BuildSmallSite(built);
        SaveSequence(built);
    }
    TNetwork network;
    network.SetHost(&host);
    network.ListCheckChanges = true;
    network.OpenConfiguration(dir.file("Site.vqr"), "", "", false);
    network.CloseAll();
    return host.lists.empty() ? std::vector<std::string>{} : host.lists.front().lines;
}

class ImportProjectTest : public ImportTest, public ::testing::WithParamInterface<const char*> {};

// A small site saved by each older version is converted without losing an entry, a zone or a
// reference, and opens with the current tables under the full check.
TEST_P(ImportProjectTest, ConvertedProjectKeepsItsSiteAndOpens)
{
    const std::string version = GetParam();
    const OldSite site = BuildOldSite(dir.folder(), version);
    const OldLayouts layouts = LayoutsOf(version);
    ASSERT_TRUE(network.ImportOldVersion(site.header));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(TNetwork::ReadHeaderVersion(site.header), 0);

    auto current = [&](const char* base) -> const std::vector<RecordBuffer>& { return site.current.at(base); };
    auto file = [&](int index, std::size_t size) { return ReadRecords(dir.file(site.names[index]), size); };

    // Panels: the block every layout holds (the sounder pattern of the 809 and 823 layouts
    // aside), the deleted byte, the LED zone and its indicator choice.
    const auto panels = file(0, NodeRecordSize);
    ASSERT_EQ(std::filesystem::file_size(dir.file(site.names[0])), current("Node.vdb").size() * NodeRecordSize);
    for (std::size_t n = 0; n < panels.size(); ++n) {
        const RecordBuffer& was = current("Node.vdb")[n];
        EXPECT_EQ(bytesOf(panels[n], 0, N::SounderPattern), bytesOf(was, 0, N::SounderPattern)) << n;
        EXPECT_EQ(bytesOf(panels[n], N::LoopCount, 6), bytesOf(was, N::LoopCount, 6)) << n;
        EXPECT_EQ(panels[n].getByte(N::Deleted), was.getByte(N::Deleted));
        EXPECT_EQ(panels[n].getUInt16(N::FirstZoneLed), was.getUInt16(N::FirstZoneLed));
        if (layouts.node >= 681) {
            EXPECT_EQ(bytesOf(panels[n], N::EventMasks, 4 * 128), bytesOf(was, N::EventMasks, 4 * 128));
        }
    }

    // Loops, devices (catalog types back to what the site was built with), sub-devices,
    // I/O and local I/O: every byte, but for what the older layouts could not hold.
    expectSameRecords(file(1, LoopRecordSize), withBytes(current("Loop.vdb"), [&](RecordBuffer& r) {
                          if (layouts.loop)
                              for (std::size_t at = 51; at < LoopRecordSize; ++at)
                                  r.setByte(at, 0);
                      }),
                      "loops");
    expectSameRecords(file(2, DeviceRecordSize), current("Device.vdb"), "devices");
    expectSameRecords(file(3, SubDevRecordSize), withBytes(current("SubDev.vdb"), [&](RecordBuffer& r) {
                          if (!layouts.subDev)
                              return;
                          r.setByte(SubDevField::FollowsAlert, r.getByte(SubDevField::FollowsEvacuate));
                          r.setByte(SubDevField::FollowsTechAlarm, 0);
                          r.setByte(SubDevField::FollowsSecurity, 0);
                      }),
                      "sub-devices");
    expectSameRecords(file(4, IOModRecordSize), withBytes(current("IOMod.vdb"), [&](RecordBuffer& r) {
                          if (layouts.ioMod)
                              r.setInt16(IOModField::ModuleType, 1);
                      }),
                      "I/O modules");
    expectSameRecords(file(5, IOChanRecordSize), withBytes(current("IOChan.vdb"), [&](RecordBuffer& r) {
                          if (!layouts.ioChan)
                              return;
                          r.setByte(IOChanField::FollowsAlert, r.getByte(IOChanField::FollowsEvacuate));
                          r.setByte(IOChanField::FollowsTechAlarm, 0);
                          r.setByte(IOChanField::FollowsSecurity, 0);
                          r.setByte(IOChanField::NotFitted, 0);
                      }),
                      "I/O channels");
    expectSameRecords(file(9, LIORecordSize), withBytes(current("LIO.vdb"), [&](RecordBuffer& r) {
                          if (!layouts.lio)
                              return;
                          r.setByte(LIOField::FollowsAlert, r.getByte(LIOField::FollowsEvacuate));
                          r.setByte(LIOField::FollowsTechAlarm, 0);
                          r.setByte(LIOField::FollowsSecurity, 0);
                          if (r.getInt16(LIOField::ActionMessage) > 10)
                              r.setInt16(LIOField::ActionMessage, 0);
                      }),
                      "local I/O");

    // Cause and effect: the 101-entry zone lists of 1.16 to 1.18 keep their 101 entries (the
    // 1.16 fractions scaled back to zone numbers) and the rest become empty; every other
    // layout keeps all 501.
    const bool shortZones = layouts.action == 44924;
    const bool fractions = version == "1.16";
    expectSameRecords(file(6, ActionRecordSize), withBytes(current("Action.vdb"), [&](RecordBuffer& r) {
                          for (const CEListField& list : {ActionFieldAt::InZones, ActionFieldAt::OutZones})
                              for (int32_t i = 0; i < list.Slots; ++i) {
                                  const int16_t zone = r.getInt16(list.SlotOffset(i));
                                  if (shortZones && i > 100)
                                      r.setInt16(list.SlotOffset(i), -1);
                                  else if (fractions && zone > 0)
                                      r.setInt16(list.SlotOffset(i), static_cast<int16_t>(zone % 100));
                              }
                      }),
                      "actions");
    expectSameRecords(file(7, DisableRecordSize), withBytes(current("Disab.vdb"), [&](RecordBuffer& r) {
                          if (shortZones)
                              for (int32_t i = 101; i < DisableFieldAt::DisZones.Slots; ++i)
                                  r.setDouble(DisableFieldAt::DisZones.SlotOffset(i), -1.0);
                      }),
                      "disablements");
    if (layouts.test == 1) {
        EXPECT_EQ(ReadFileBytes(dir.file(site.names[8])), site.oldTestBytes);
    } else {
        expectSameRecords(file(8, TestRecordSize), current("Test.vdb"), "tests");
    }

    // The converted project opens with the current tables and passes the full check, which
    // lists every value it puts back (as the upgrade's open does): it lists nothing the site
    // opened as it was built does not get too (that site's cause and effect names points the
    // small site lacks), so no value is put back: what the older layouts lacked was given its
    // default by the conversion.
    network.ListCheckChanges = true;
    ASSERT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    network.ListCheckChanges = false;
    EXPECT_TRUE(host.messages.empty());
    const std::vector<std::string> own = checkLinesOfTheBuiltSite();
    ASSERT_LE(host.lists.size(), 1u);
    for (const std::string& line : host.lists.empty() ? std::vector<std::string>{} : host.lists.front().lines) {
        EXPECT_EQ(line.find("put back"), std::string::npos) << line;
        EXPECT_NE(std::find(own.begin(), own.end(), line), own.end()) << line;
    }
    EXPECT_EQ(network.CountNodes(), 4);
    EXPECT_EQ(network.GetActionCount(), 1);
    const std::optional<ActionSettings> action = FirstActionFields(*network.Actions);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Name, "Evacuate all");
    EXPECT_EQ(action->Group, -1);
    EXPECT_EQ(action->Tone, 1);
    ASSERT_FALSE(network.Disablements->LiveEntries().empty());
    EXPECT_EQ(network.Disablements->NameAt(network.Disablements->LiveEntries().front()), "Night works");
    const bool groups = version == "1.99" || version == "3.00";
    EXPECT_EQ(network.GetGroupCount(), groups ? 1 : 0);
    EXPECT_EQ(!network.Groups->LiveEntries().empty(), groups);
    EXPECT_EQ(!network.Areas->LiveEntries().empty(), groups);
    EXPECT_EQ(network.CountModeHeaders(), version == "3.00" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, ImportProjectTest,
                         ::testing::Values("1.15", "1.16", "1.17", "1.18", "1.19", "1.21", "1.22", "1.23", "1.24",
                                           "1.25", "1.99", "3.00"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(name.find('.'), 1);
                             return "V" + name;
                         });

// A 3.00 project keeps its groups, areas and sensor mode changes, with the references between
// them.
TEST_F(ImportTest, Version300ProjectKeepsGroupsAreasAndModeChanges)
{
    const OldSite site = BuildOldSite(dir.folder(), "3.00");
    ASSERT_TRUE(network.ImportOldVersion(site.header));
    ASSERT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    EXPECT_EQ(network.GetGroupCount(), 1);
    EXPECT_EQ(network.GetAreaCount(), 1);
    EXPECT_EQ(network.UpgradeMarker, "6-");
    ASSERT_EQ(network.Groups->LiveEntries().size(), 1u);
    const int32_t group = network.Groups->LiveEntries().front();
    EXPECT_EQ(network.Groups->NameAt(group), "Stairs");
    ASSERT_EQ(network.Areas->LiveEntries().size(), 1u);
    const int32_t wing = network.Areas->LiveEntries().front();
    const std::optional<AreaSettings> area = AreaFieldsOf(*network.Areas, wing);
    ASSERT_TRUE(area);
    EXPECT_EQ(network.Areas->NameAt(wing), "East wing");
    bool referencesGroup = false;
    // The usable slots: all but the spare one at the end.
    for (std::size_t slot = 0; slot + 1 < area->InGroups.size(); ++slot)
        referencesGroup = referencesGroup || area->InGroups[slot] == group;
    EXPECT_TRUE(referencesGroup);
    ASSERT_FALSE(network.ModeChanges->LiveHeaders().empty());
    EXPECT_EQ(network.ModeChanges->HeaderNameAt(network.ModeChanges->LiveHeaders().front()), "Day mode");

    // Without the group lines the 3.00 header still brings its mode changes.
    network.CloseAll();
    TempDir other;
    const OldSite plain = BuildOldSite(other.folder(), "3.00", false);
    ASSERT_TRUE(network.ImportOldVersion(plain.header));
    ASSERT_EQ(network.OpenConfiguration(plain.header, "", "", false), 0);
    EXPECT_EQ(network.GetGroupCount(), 0);
    EXPECT_EQ(network.CountModeHeaders(), 1);
}

// 1.18 devices go through all three catalog passes after widening: 15, 16 and 60 end as 15,
// 27 and 72.
TEST_F(ImportTest, Version118DevicesAreRenumbered)
{
    const OldSite site = BuildOldSite(dir.folder(), "1.18");
    const std::string devices = dir.file(site.names[2]);
    auto old = ReadRecords(devices, 29);
    ASSERT_GE(old.size(), 3u);
    const int16_t types[3] = {15, 16, 60};
    for (int i = 0; i < 3; ++i)
        old[i].setInt16(4, types[i]);
    ASSERT_TRUE(WriteRecords(devices, 29, old));

    ASSERT_TRUE(network.ImportOldVersion(site.header));
    const auto converted = ReadRecords(devices, DeviceRecordSize);
    const int16_t expected[3] = {15, 27, 72};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(converted.at(i).getInt16(DeviceField::CatalogType), expected[i]);
}

// A 1.16 action whose zone was stored as 2.07 comes out as zone 7, and a disablement's as 7.0.
TEST_F(ImportTest, Version116ZoneFractionsBecomeZoneNumbers)
{
    const OldSite site = BuildOldSite(dir.folder(), "1.16");
    const std::string actions = dir.file(site.names[6]), disablements = dir.file(site.names[7]);
    auto action = ReadRecords(actions, 44924);
    auto disablement = ReadRecords(disablements, 63204);
    ASSERT_EQ(action.size(), 1u);
    ASSERT_EQ(disablement.size(), 1u);
    action[0].setDouble(18103, 2.07);
    action[0].setDouble(41539, 3.12);
    disablement[0].setDouble(59819, 2.07);
    ASSERT_TRUE(WriteRecords(actions, 44924, action));
    ASSERT_TRUE(WriteRecords(disablements, 63204, disablement));

    ASSERT_TRUE(network.ImportOldVersion(site.header));
    ASSERT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    const std::optional<ActionSettings> firstAction = FirstActionFields(*network.Actions);
    ASSERT_TRUE(firstAction);
    EXPECT_EQ(firstAction->InZones[0], 7);
    EXPECT_EQ(firstAction->OutZones[0], 12);
    ASSERT_FALSE(network.Disablements->LiveEntries().empty());
    EXPECT_EQ(DisableFieldsOf(*network.Disablements, network.Disablements->LiveEntries().front())->DisZones[0], 7.0);
}

// The panel file of a 1.15 project passes through the 681 and 809 layouts once; the later
// panel conversions of its sequence leave it alone.
TEST_F(ImportTest, Version115PanelFileIsConvertedOnce)
{
    const OldSite site = BuildOldSite(dir.folder(), "1.15");
    const std::string nodes = dir.file(site.names[0]);
    auto old = ReadRecords(nodes, 169);
    ASSERT_FALSE(old.empty());
    old[0].setInt16(158, 48);
    old[0].setInt16(160, 3);
    old[0].setByte(168, 1);
    ASSERT_TRUE(WriteRecords(nodes, 169, old));

    ASSERT_TRUE(network.ImportOldVersion(site.header));
    const auto panels = ReadRecords(nodes, NodeRecordSize);
    ASSERT_EQ(std::filesystem::file_size(nodes), old.size() * NodeRecordSize);
    EXPECT_EQ(panels[0].getUInt16(N::FirstZoneLed), 48);
    EXPECT_EQ(panels[0].getUInt16(N::ZoneIndicatorSetting), 3);
    EXPECT_EQ(panels[0].getByte(N::LoopsOffset), 1);
    // A second pass through the 838 conversion would have set the virtual-node panel to 5.
    EXPECT_EQ(panels[0].getInt32(N::VirtualNodeHost), 0);
    EXPECT_EQ(panels[0].getString(N::Name, N::NameCapacity), "Main Panel");
}

// The 1.15 test file, of a layout nothing reads, is left as it is and the project opens; a
// 1.15 project without one gets an empty one.
TEST_F(ImportTest, Version115TestFileIsKeptAndTheProjectOpens)
{
    const OldSite site = BuildOldSite(dir.folder(), "1.15");
    ASSERT_TRUE(network.ImportOldVersion(site.header));
    EXPECT_EQ(ReadFileBytes(dir.file(site.names[8])), site.oldTestBytes);
    EXPECT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    network.CloseAll();

    TempDir other;
    const OldSite without = BuildOldSite(other.folder(), "1.15");
    std::filesystem::remove(other.file(without.names[8]));
    ASSERT_TRUE(network.ImportOldVersion(without.header));
    EXPECT_EQ(ReadFileBytes(other.file(without.names[8])), "");
    EXPECT_EQ(network.OpenConfiguration(without.header, "", "", false), 0);
}

// A converted project enters the project from outside: its open lists each value the full
// check put back, and the next open changes nothing.
TEST_F(ImportTest, AConvertedProjectsOpenListsWhatTheCheckPutBackAndTheNextOpenChangesNothing)
{
    const OldSite site = BuildOldSite(dir.folder(), "3.00");
    ASSERT_TRUE(network.ImportOldVersion(site.header));
    // A ringing mode no panel holds, as a damaged older file may carry it.
    {
        std::fstream nodes(dir.file(site.names[0]), std::ios::in | std::ios::out | std::ios::binary);
        nodes.seekp(static_cast<std::streamoff>(NodeField::RingingMode.Offset));
        const char seven[2] = {7, 0};
        nodes.write(seven, 2);
        ASSERT_TRUE(nodes.good());
    }
    network.ListCheckChanges = true;
    ASSERT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    network.ListCheckChanges = false;
    ASSERT_EQ(host.lists.size(), 1u);
    EXPECT_EQ(host.lists.front().message, TNetwork::GateHeading);
    bool listed = false;
    for (const std::string& line : host.lists.front().lines)
        listed = listed || line.find(": Default Ringing Mode 7 put back to 0") != std::string::npos;
    EXPECT_TRUE(listed) << ::testing::PrintToString(host.lists.front().lines);

    ASSERT_TRUE(network.Flush());
    const std::string opened = ReadFileBytes(dir.file(site.names[0])) + ReadFileBytes(dir.file(site.names[3]));
    network.CloseAll();
    host.lists.clear();
    ASSERT_EQ(network.OpenConfiguration(site.header, "", "", false), 0);
    EXPECT_TRUE(host.lists.empty());
    ASSERT_TRUE(network.Flush());
    EXPECT_EQ(ReadFileBytes(dir.file(site.names[0])) + ReadFileBytes(dir.file(site.names[3])), opened);
}

// An older layout converts as the kind its own header names, whatever project is open beside
// it, and the project open beside it keeps its own kind: a panel it adds afterwards is made as
// a panel of that project. A single panel's fire tone word is its global delay (0 after the
// conversion); a network's panels take the tone's default, which the 809 layout lacks.
TEST_F(ImportTest, AnOlderLayoutConvertsAsItsOwnKindBesideAnotherOpenProject)
{
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single-panel layout" : "network layout");
        TempDir folder;
        const OldSite site = BuildOldSite(folder.folder(), "1.17");
        if (single) {
            std::string header = ReadFileBytes(site.header);
            header.replace(0, header.find("\r\n"), SinglePanelEditionName());
            WriteFileBytes(site.header, header);
        }
        KindProject beside(single ? ProjectKindOf::Network : ProjectKindOf::SinglePanel);
        SilentModelHost converterHost;
        TNetwork converting;
        converting.SetHost(&converterHost);
        ASSERT_TRUE(converting.ImportOldVersion(site.header));

        const std::vector<RecordBuffer> before = site.current.at("Node.vdb");
        const std::vector<RecordBuffer> after = ReadRecords(folder.folder() + site.names[0], NodeRecordSize);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t n = 0; n < after.size(); ++n)
            EXPECT_EQ(ReadNumber(after[n], NodeField::FireTone), single ? 0 : NodeField::FireTone.Default) << n;

        EXPECT_EQ(beside.network.SinglePanelProject(), !single);
        const std::optional<int32_t> added = beside.network.AddNode("Beside", "H", false, false);
        ASSERT_TRUE(added);
        EXPECT_EQ(beside.network.Nodes->at(*added)->GetIOModuleCount(), single ? 0 : 1)
            << "a single panel is made with its own module, a network's panel without";
        converting.CloseAll();
    }
}
