// The older record layouts are converted field by field: every field an older record holds
// reaches its current field whole and in place, whatever else the current layout gained, and a
// field whose size no longer agrees refuses the conversion rather than shifting a byte.

#include <gtest/gtest.h>

#include "model/ConvertRecords.h"
#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/OldRecordFields.h"
#include "model/ProjectKind.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"
#include "model/TableConverters.h"
#include "support/OldSiteBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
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

// No older layout names a current reserved block: its reserved bytes are written by where they
// went, so a current block given to a new field leaves every frozen list as it is.
TEST(OldLayouts, NoOlderLayoutNamesACurrentReservedBlock)
{
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.name);
        for (const OldFields::OldField& field : layout.fields)
            if (OldFields::NamesAField(field)) {
                EXPECT_FALSE(OldFields::IsReservedBlock(*field.Now)) << "at older offset " << field.Offset;
            }
    }
}

// The copy itself, over made-up layouts in which the current one gave reserved bytes to new
// fields: the older record's reserved bytes still reserved come over in place, a new field
// among them stays as the new record has it (never the older file's byte), and no byte lands
// anywhere else; a field whose size changed refuses.
TEST(OldLayouts, ReservedBytesGoOnlyWhereTheCurrentRecordStillReservesThem)
{
    static constexpr RecordField Kept{0, FieldType::Int16, "Kept"};
    static constexpr RecordField Added{2, FieldType::Int16, "Added"};
    static constexpr RecordField Reserved{4, FieldType::Bytes, 5, "Reserved"};
    static constexpr RecordField AddedLast{9, FieldType::Byte, "Added last"};
    static constexpr RecordField After{10, FieldType::Int16, "After"};
    static constexpr const RecordField* Current[] = {&Kept, &Added, &Reserved, &AddedLast, &After};
    static_assert(FieldsCoverRecord(Current, 12));
    // Frozen when bytes 2 to 9 were one reserved block.
    static constexpr auto Old = OldFields::LayOut(std::to_array<OldFields::OldSlot>({
        {&Kept, 2}, OldFields::ReservedTo(2, 8), {&After, 2}}));
    const RecordBuffer before = filled(12, 3);
    RecordBuffer now(12);
    ASSERT_TRUE(OldFields::CopyOldFields(now, before, Old, Current));
    EXPECT_EQ(now.getBytes(0, 2), before.getBytes(0, 2));
    EXPECT_EQ(now.getInt16(Added.Offset), 0);
    EXPECT_EQ(now.getBytes(Reserved.Offset, Reserved.Size), before.getBytes(Reserved.Offset, Reserved.Size));
    EXPECT_EQ(now.getByte(AddedLast.Offset), 0);
    EXPECT_EQ(now.getBytes(10, 2), before.getBytes(10, 2));

    // Through the whole conversion, the new fields take their entries' defaults.
    static constexpr RecordField AddedWithDefault{2, FieldType::Int16, {1, 9}, 7, "Added"};
    static constexpr const RecordField* WithDefault[] = {&Kept, &AddedWithDefault, &Reserved, &AddedLast, &After};
    RecordBuffer converted(12);
    ASSERT_TRUE(OldFields::ConvertOldRecord(converted, before, Old, nullptr, WithDefault));
    EXPECT_EQ(converted.getInt16(AddedWithDefault.Offset), 7);
    EXPECT_EQ(converted.getByte(AddedLast.Offset), 0);
    EXPECT_EQ(converted.getBytes(Reserved.Offset, Reserved.Size), before.getBytes(Reserved.Offset, Reserved.Size));

    // A number that changed its width is not a block to cut: the conversion is refused.
    static constexpr RecordField Wider{2, FieldType::Int32, "Wider"};
    const OldFields::OldField narrower[] = {{&Kept, 0, 2}, {&Wider, 2, 2}};
    RecordBuffer refused(12);
    EXPECT_FALSE(OldFields::CopyOldFields(refused, before, narrower, Current));
    // Bytes no current field takes over are read past, not copied.
    const OldFields::OldField dropped[] = {{&Kept, 0, 2}, {&OldFields::NotKept, 2, 10}};
    RecordBuffer rest(12);
    ASSERT_TRUE(OldFields::CopyOldFields(rest, before, dropped, Current));
    EXPECT_EQ(rest.getBytes(2, 10), std::vector<uint8_t>(10, 0));
    // Reserved bytes said to go past the record's end refuse the conversion.
    const OldFields::OldField pastTheEnd[] = {{&Kept, 0, 2}, {&OldFields::ReservedThen, 2, 8, 6}};
    RecordBuffer outside(12);
    EXPECT_FALSE(OldFields::CopyOldFields(outside, before, pastTheEnd, Current));
}

// Where each older layout's reserved bytes go lies inside the current record and over none of
// the current fields the layout carries, so no reserved byte lands on a value. (The import test
// reads that each lands where today's record still reserves it.)
TEST(OldLayouts, ReservedBytesOfOlderLayoutsLandOnNoCarriedField)
{
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.name);
        std::size_t size = 0;
        for (const RecordField* field : layout.current)
            size = std::max(size, field->End());
        for (const OldFields::OldField& reserved : layout.fields) {
            if (reserved.Now != &OldFields::ReservedThen)
                continue;
            EXPECT_LE(reserved.To + reserved.Size, size) << "older offset " << reserved.Offset;
            for (const OldFields::OldField& field : layout.fields)
                if (OldFields::NamesAField(field)) {
                    EXPECT_TRUE(reserved.To + reserved.Size <= field.Now->Offset || field.Now->End() <= reserved.To)
                        << "older offset " << reserved.Offset << " over " << field.Now->Caption;
                }
        }
    }
}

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
        {809, [](const RecordBuffer& r) { return AgeThroughFields(r, OldFields::Node809::Fields, 809); },
         [&](const std::string& p) {
             return convert::TNetNode::ConvertFrom809(p, dir.file("LIO.vdb"), dir.file("SubDev.vdb"), dir.file("Device.vdb"),
                                             dir.file("IOChan.vdb"), dir.file("IOMod.vdb"), false);
         },
         with({&N::LoopsOffset})},
        {823, [](const RecordBuffer& r) { return AgeThroughFields(r, OldFields::Node823::Fields, 823); },
         [&](const std::string& p) { return convert::TNetNode::ConvertFrom823(p, dir.file("Device.vdb"), 0, 0); },
         with({&N::FireTone, &N::OtherTones})},
        {838, [](const RecordBuffer& r) { return AgeThroughFields(r, OldFields::Node838::Fields, 838); }, [](const std::string& p) { return convert::TNetNode::ConvertFrom838(p); }, with(upTo838)},
        {1102, [](const RecordBuffer& r) { return AgeThroughFields(r, OldFields::Node1102::Fields, 1102); }, [](const std::string& p) { return convert::TNetNode::ConvertFrom1102(p); }, with(upTo1102)},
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

// Every field of the current record that an older layout lacks (by the layout's frozen field
// list) takes its entry's default in the conversion, the parts of a block the check reads (the
// tones) each their own: left at 0 where the range starts above it, the open's full check would
// put it back and list it beside the upgrade for a value the file never held. Only the values a
// conversion gives on purpose are its own (each named with why). The older record is every byte
// set, so no lacked field can take its value from a neighbour by accident.
TEST(OldLayouts, EveryFieldAnOlderLayoutLacksTakesItsDefault)
{
    TempDir dir;
    const std::string file = dir.file("Table.vdb");
    for (const char* name : {"LIO.vdb", "SubDev.vdb", "Device.vdb", "IOChan.vdb", "IOMod.vdb"})
        WriteFileBytes(dir.file(name), "");
    auto convert809 = [&](const std::string& p, bool singlePanel) {
        return convert::TNetNode::ConvertFrom809(p, dir.file("LIO.vdb"), dir.file("SubDev.vdb"), dir.file("Device.vdb"),
                                        dir.file("IOChan.vdb"), dir.file("IOMod.vdb"), singlePanel);
    };
    auto from809 = [&](const std::string& p) { return convert809(p, false); };
    using Entries = std::span<const RecordField* const>;
    struct Case {
        const char* name;
        std::size_t layout;
        std::size_t recordSize;
        // The frozen list of the layout the last step converts from (169 and 681 go through 809).
        std::span<const OldFields::OldField> fields;
        std::function<bool(const std::string&)> convert;
        std::vector<Entries> entries;
        // Fields the conversion gives a value of its own.
        std::vector<const RecordField*> own;
    };
    // A converted panel has the alarm verification of a new one (1, which the check keeps).
    const std::vector<const RecordField*> panelOwn = {&N::AlarmVerification};
    const std::vector<Entries> panel = {N::All, N::PutBackOnOpen};
    const std::vector<Case> cases = {
        {"panel 169", OldLayout::Node169, NodeRecordSize, OldFields::Node809::Fields,
         [&](const std::string& p) {
             return convert::TNetNode::ConvertFrom169(p, dir.file("IOMod.vdb")) && convert::TNetNode::ConvertFrom681(p) && from809(p);
         },
         panel, panelOwn},
        {"panel 681", OldLayout::Node681, NodeRecordSize, OldFields::Node809::Fields,
         [&](const std::string& p) { return convert::TNetNode::ConvertFrom681(p) && from809(p); }, panel, panelOwn},
        {"panel 809", OldLayout::Node809, NodeRecordSize, OldFields::Node809::Fields, from809, panel, panelOwn},
        {"panel 823", OldLayout::Node823, NodeRecordSize, OldFields::Node823::Fields,
         [&](const std::string& p) { return convert::TNetNode::ConvertFrom823(p, dir.file("Device.vdb"), 0, 0); }, panel,
         panelOwn},
        // The virtual-node host of a panel of that time was panel 5.
        {"panel 838", OldLayout::Node838, NodeRecordSize, OldFields::Node838::Fields, convert::TNetNode::ConvertFrom838, panel,
         {&N::AlarmVerification, &N::VirtualNodeHost}},
        {"panel 1102", OldLayout::Node1102, NodeRecordSize, OldFields::Node1102::Fields, convert::TNetNode::ConvertFrom1102,
         panel, panelOwn},
        {"loop 51", OldLayout::Loop51, LoopRecordSize, OldFields::Loop51::Fields, convert::TLoop::ConvertFrom51,
         {LoopField::All}, {}},
        {"device 29", OldLayout::Device29, DeviceRecordSize, OldFields::Device29::Fields, convert::TDevice::ConvertFrom29,
         {DeviceField::All}, {}},
        // An output that followed Evacuate follows Alert too.
        {"sub-device 103", OldLayout::SubDev103, SubDevRecordSize, OldFields::SubDev103::Fields,
         convert::TSubDevice::ConvertFrom103, {SubDevField::All, SubDevField::PutBackOnOpen}, {&SubDevField::FollowsAlert}},
        // A module without a type was the general I/O module.
        {"I/O module 23", OldLayout::IOMod23, IOModRecordSize, OldFields::IOMod23::Fields, convert::TIOModule::ConvertFrom23,
         {IOModField::All}, {&IOModField::ModuleType}},
        {"I/O channel 88", OldLayout::IOChan88, IOChanRecordSize, OldFields::IOChan88::Fields,
         convert::TIOChannel::ConvertFrom88, {IOChanField::All, IOChanField::PutBackOnOpen}, {&IOChanField::FollowsAlert}},
        {"local I/O 90", OldLayout::LIO90, LIORecordSize, OldFields::LIO90::Fields, convert::TLocalIO::ConvertFrom90,
         {LIOField::All, LIOField::PutBackOnOpen}, {&LIOField::FollowsAlert}},
    };
    int32_t lackedWithADefault = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteRecords(file, c.layout, {filled(c.layout, 5)}));
        ASSERT_TRUE(c.convert(file));
        const std::vector<RecordBuffer> converted = ReadRecords(file, c.recordSize);
        ASSERT_EQ(converted.size(), 1u);
        for (const Entries& entries : c.entries)
            for (const RecordField* field : entries) {
                if (!field->IsNumber() || field->Type == FieldType::Single || OldFields::HoldsField(c.fields, *field) ||
                    std::find(c.own.begin(), c.own.end(), field) != c.own.end())
                    continue;
                lackedWithADefault += field->Default != 0 ? 1 : 0;
                EXPECT_EQ(ReadNumber(converted[0], *field), field->Default) << field->Caption << " at " << field->Offset;
            }
    }
    // The panel's tones (809 and before) and its standby period are among them.
    EXPECT_GT(lackedWithADefault, 0);

    // In a single-panel project the fire tone's word is the global delay, whose first choice
    // (0) a new single panel has too; the other tones take their default.
    ASSERT_TRUE(WriteRecords(file, OldLayout::Node809, {filled(OldLayout::Node809, 5)}));
    ASSERT_TRUE(convert809(file, true));
    const std::vector<RecordBuffer> single = ReadRecords(file, NodeRecordSize);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(ReadNumber(single[0], N::FireTone), 0);
    for (std::size_t tone = 1; tone < 7; ++tone)
        EXPECT_EQ(ReadNumber(single[0], N::ToneAt(tone)), N::ToneAt(tone).Default) << tone;
}
