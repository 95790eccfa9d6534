// The older record layouts are converted field by field: every field an older record holds
// reaches its current field whole and in place, whatever else the current layout gained, and a
// field whose size no longer agrees refuses the conversion rather than shifting a byte.

#include <gtest/gtest.h>

#include "model/ConvertRecords.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/OldRecordFields.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "model/VNetNode.h"
#include "support/OldSiteBuilder.h"
#include "support/TempDir.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;
namespace N = NodeField;

namespace {

// Every byte set and no two neighbours alike, so that a byte moved by one shows.
RecordBuffer filled(std::size_t size, uint8_t seed)
{
    RecordBuffer r(size);
    for (std::size_t at = 0; at < size; ++at)
        r.data()[at] = static_cast<uint8_t>(1 + (seed + 7 * at) % 251);
    return r;
}

struct Layout {
    const char* name;
    std::span<const OldFields::OldField> fields;
    std::span<const RecordField* const> current;
};

const Layout Layouts[] = {
    {"panel 809", OldFields::Node809::Fields, N::All},
    {"panel 823", OldFields::Node823::Fields, N::All},
    {"panel 838", OldFields::Node838::Fields, N::All},
    {"panel 1102", OldFields::Node1102::Fields, N::All},
    {"loop 51", OldFields::Loop51::Fields, LoopField::All},
    {"device 29", OldFields::Device29::Fields, DeviceField::All},
    {"sub-device 103", OldFields::SubDev103::Fields, SubDevField::All},
    {"I/O module 23", OldFields::IOMod23::Fields, IOModField::All},
    {"I/O channel 88", OldFields::IOChan88::Fields, IOChanField::All},
    {"local I/O 90", OldFields::LIO90::Fields, LIOField::All},
};

} // namespace

// Each older layout names fields of the record it converts into, each once; the compiler
// checks that the fields cover the older record end to end.
TEST(OldLayouts, EachOlderFieldNamesOneCurrentFieldOnce)
{
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.name);
        EXPECT_TRUE(OldFields::NamesCurrentFields(layout.fields, layout.current));
    }
}

// The copy itself, over a made-up pair of layouts in which the current one took a field from
// the front of the reserved block: the block's tail keeps its place, the new field stays as the
// new record has it, and no byte lands anywhere else; a field whose size changed refuses.
TEST(OldLayouts, AFieldTakenFromTheReservedBlockShiftsNoByte)
{
    static constexpr RecordField Kept{0, FieldType::Int16, "Kept"};
    static constexpr RecordField Added{2, FieldType::Int16, "Added"};
    static constexpr RecordField Reserved{4, FieldType::Bytes, 6, "Reserved"};
    static constexpr RecordField After{10, FieldType::Int16, "After"};
    const OldFields::OldField old[] = {{&Kept, 0, 2}, {&Reserved, 2, 8}, {&After, 10, 2}};
    const RecordBuffer before = filled(12, 3);
    RecordBuffer now(12);
    ASSERT_TRUE(OldFields::CopyOldFields(now, before, old));
    EXPECT_EQ(now.getBytes(0, 2), before.getBytes(0, 2));
    EXPECT_EQ(now.getInt16(Added.Offset), 0);
    EXPECT_EQ(now.getBytes(4, 6), before.getBytes(4, 6)); // the block's last six bytes, in place
    EXPECT_EQ(now.getBytes(10, 2), before.getBytes(10, 2));

    // A number that changed its width is not a block to cut: the conversion is refused.
    static constexpr RecordField Wider{2, FieldType::Int32, "Wider"};
    const OldFields::OldField narrower[] = {{&Kept, 0, 2}, {&Wider, 2, 2}};
    RecordBuffer refused(12);
    EXPECT_FALSE(OldFields::CopyOldFields(refused, before, narrower));
    // Bytes no current field takes over are read past, not copied.
    const OldFields::OldField dropped[] = {{&Kept, 0, 2}, {&OldFields::NotKept, 2, 10}};
    RecordBuffer rest(12);
    ASSERT_TRUE(OldFields::CopyOldFields(rest, before, dropped));
    EXPECT_EQ(rest.getBytes(2, 10), std::vector<uint8_t>(10, 0));
}

namespace {

// A current panel record aged to an older layout at that layout's own offsets, written here
// from the layouts' descriptions independently of the converters' field lists.
RecordBuffer oldPanel1102(const RecordBuffer& cur)
{
    RecordBuffer old = filled(1102, 99);
    std::memcpy(old.data(), cur.data(), 969);
    std::memcpy(old.data() + 993, cur.data() + 993, 12);      // virtual-node host, class-B nodes
    std::memcpy(old.data() + 1010, cur.data() + 1009, 65);    // reserved string[64]
    std::memcpy(old.data() + 1075, cur.data() + 1074, 17);    // reserved string[16]
    std::memcpy(old.data() + 1092, cur.data() + 1091, 2);     // AC fail delay
    return old;
}

RecordBuffer oldPanel838(const RecordBuffer& cur)
{
    RecordBuffer old(838);
    std::memcpy(old.data(), cur.data(), 836);
    old.data()[836] = cur.data()[N::GraphicsFitted];
    old.data()[837] = cur.data()[N::LoopsOffset];
    return old;
}

RecordBuffer oldPanel823(const RecordBuffer& cur)
{
    RecordBuffer old = filled(823, 41);
    std::memcpy(old.data(), cur.data(), 147);                 // up to the sounder pattern
    std::memcpy(old.data() + 149, cur.data() + 149, 6);       // the three counts
    std::memcpy(old.data() + 155, cur.data() + 155, 640 + 14); // the five tables, the seven tones
    old.data()[809] = cur.data()[N::Deleted];
    std::memcpy(old.data() + 812, cur.data() + N::FirstZoneLed, 2);
    std::memcpy(old.data() + 814, cur.data() + N::ZoneIndicatorSetting, 2);
    return old;
}

RecordBuffer oldPanel809(const RecordBuffer& cur)
{
    RecordBuffer old = filled(809, 17);
    std::memcpy(old.data(), cur.data(), 147);
    std::memcpy(old.data() + 149, cur.data() + 149, 6);
    std::memcpy(old.data() + 155, cur.data() + 155, 640);
    old.data()[795] = cur.data()[N::Deleted];
    std::memcpy(old.data() + 798, cur.data() + N::FirstZoneLed, 2);
    std::memcpy(old.data() + 800, cur.data() + N::ZoneIndicatorSetting, 2);
    old.data()[808] = cur.data()[N::LoopsOffset];
    return old;
}

} // namespace

// A current panel record with every byte set, the reserved blocks whole, aged to each older
// panel layout and converted back: every field the older layout holds comes back byte for
// byte; the fields it lacks are the conversion's own (not checked here: the panel layouts'
// own test names them).
TEST(OldLayouts, EveryPanelFieldAnOlderLayoutHoldsComesBackByteForByte)
{
    TempDir dir;
    const std::string node = dir.file("Node.vdb");
    // The tables the older panel conversions also convert, empty.
    for (const char* name : {"LIO.vdb", "SubDev.vdb", "Device.vdb", "IOChan.vdb", "IOMod.vdb"})
        WriteFileBytes(dir.file(name), "");
    struct Case {
        std::size_t layout;
        std::function<RecordBuffer(const RecordBuffer&)> age;
        std::function<bool(const std::string&)> convert;
        std::vector<const RecordField*> kept;
    };
    const std::vector<const RecordField*> block = {
        &N::OwnNumber,       &N::Name,           &N::LocationText,    &N::NetworkAddress, &N::Protocol,
        &N::Modified,        &N::OldDayNightTimes, &N::CalibrationHour, &N::CalibrationMinute,
        &N::DefaultVolume,   &N::SoundersDelayed, &N::RingingMode,    &N::Level2Code,     &N::Level3Code,
        &N::IntrinsicallySafe, &N::LoopCount,    &N::IOModuleCount,   &N::PointsInUse,    &N::EventMasks,
        &N::Deleted,         &N::FirstZoneLed,   &N::ZoneIndicatorSetting};
    auto with = [&](std::vector<const RecordField*> more) {
        std::vector<const RecordField*> all = block;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<const RecordField*> upTo838 = {&N::SounderPattern, &N::FireTone,   &N::OtherTones,
                                                     &N::ModemNumber,    &N::FirstLoopNumber, &N::ModemFitted,
                                                     &N::GraphicsFitted, &N::LoopsOffset};
    std::vector<const RecordField*> upTo1102 = upTo838;
    upTo1102.insert(upTo1102.end(), {&N::DialerPhones, &N::DialerLineMonitoring, &N::DialerAccounts,
                                     &N::VirtualNodeHost, &N::ClassBFirst, &N::ClassBLast, &N::Reserved64,
                                     &N::Reserved16, &N::AcFailDelay});
    const std::vector<Case> cases = {
        {809, oldPanel809,
         [&](const std::string& p) {
             return TNetNode::ConvertFrom809(p, dir.file("LIO.vdb"), dir.file("SubDev.vdb"), dir.file("Device.vdb"),
                                             dir.file("IOChan.vdb"), dir.file("IOMod.vdb"));
         },
         with({&N::LoopsOffset})},
        {823, oldPanel823,
         [&](const std::string& p) { return TNetNode::ConvertFrom823(p, dir.file("Device.vdb"), 0, 0); },
         with({&N::FireTone, &N::OtherTones})},
        {838, oldPanel838, [](const std::string& p) { return TNetNode::ConvertFrom838(p); }, with(upTo838)},
        {1102, oldPanel1102, [](const std::string& p) { return TNetNode::ConvertFrom1102(p); }, with(upTo1102)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const RecordBuffer current = filled(NodeRecordSize, static_cast<uint8_t>(c.layout % 200));
        ASSERT_TRUE(WriteRecords(node, c.layout, {c.age(current)}));
        ASSERT_TRUE(c.convert(node));
        const std::vector<RecordBuffer> converted = ReadRecords(node, NodeRecordSize);
        ASSERT_EQ(converted.size(), 1u);
        for (const RecordField* field : c.kept)
            EXPECT_EQ(converted[0].getBytes(field->Offset, field->Size), current.getBytes(field->Offset, field->Size))
                << field->Caption << " at " << field->Offset;
    }
}
