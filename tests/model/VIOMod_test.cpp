/*
 * Exercises the I/O module table and the channel table it reaches through Channels: record
 * layouts, template lookup, creating and reopening the two record files, and adding modules, each
 * with 16 channel records. It also covers applying module templates, the input and output defaults
 * a channel takes, the finders, and how bad numbers, damaged files and failed writes are refused.
 * The fixture gives each test a temporary directory with both file paths, and every test creates
 * or opens the files before use. Expectations are built as plain bytes or per-channel rows and
 * compared field by field, or with whole files before and after.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;
using corvex::testing::FileSizeLimit;

namespace {

// Reads a whole file as raw bytes, so tests can compare a file before and after calls that must
// leave it unchanged or restore it exactly.
std::vector<uint8_t> vioModFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies every byte as stored; it skips no whitespace, which matters for
    // binary records.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fixture shared by the table tests; each test must call CreateFile or OpenFile before touching
// channels().
class IOModuleTest : public ::testing::Test {
protected:
    // Closing here means a test that stops at a failed ASSERT still releases both files before the
    // fixture's members, the temporary directory among them, are destroyed.
    void TearDown() override { m_mod.CloseFile(); }

    // Dereferences Channels directly, so it is only used after the files were created or opened.
    TIOChannel& channels() { return *m_mod.Channels; }
    // The module's channel with that number, by value (none when there is none).
    std::optional<IOChannelRecord> channel(int32_t module, int32_t number)
    {
        return channels().ChannelRecordOf(module, number);
    }

    // Declared before the two paths so it is constructed first; their default initializers call
    // file() on it.
    corvex::testing::TempDir m_dir;
    std::string m_modPath = m_dir.file("IOMod.vdb");
    std::string m_chanPath = m_dir.file("IOChan.vdb");
    TIOModule m_mod;
};

// Zero-pads to at least two digits: 7 gives "07", 12 gives "12". The values used here fit the
// 8-byte buffer, and snprintf truncates rather than overruns.
std::string twoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%.2d", n);
    return text;
}

// What a channel holds after its module took the template. follows: F Fire, E Evacuate,
// A Alert, S silenceable, T Fault.
struct ChannelExpect {
    // The channel's number within its module, 1 to 16.
    int32_t channel;
    // 0 for an input, 1 for an output, as the in() and out() helpers below set it.
    uint8_t direction;
    int16_t zone;
    const char* follows;
    // With message, the input's action; plain inputs expect 2 for both, outputs 0.
    int16_t action;
    int16_t message;
    uint8_t latching;
    // 1 marks a channel the template leaves unused.
    uint8_t notFitted;
    std::string name;
};

// Input with the plain defaults, output following Fire, an unused channel.
ChannelExpect in(int32_t ch, std::string name) { return {ch, 0, 0, "", 2, 2, 0, 0, std::move(name)}; }
// Zone defaults to 0; only mimic LEDs pass one.
ChannelExpect out(int32_t ch, const char* follows, std::string name, int16_t zone = 0)
{
    return {ch, 1, zone, follows, 0, 0, 0, 0, std::move(name)};
}
// An unused channel: an input with action and message 0 and the not-fitted flag set, keeping
// whatever name the template gives.
ChannelExpect unfitted(int32_t ch, std::string name) { return {ch, 0, 0, "", 0, 0, 0, 1, std::move(name)}; }

// One module type and the channels expected after its template is applied.
struct TemplateCase {
    int16_t type;
    std::vector<ChannelExpect> channels; // every channel for the types listed in full
};

// The order of push_back matters: the template test adds one module per case to a new file, so
// module number m is the case at index m.
std::vector<TemplateCase> templateCases()
{
    std::vector<TemplateCase> cases;

    // All 16 channels of type 1 are plain inputs, numbered into their names: channel 3 ends in
    // "03".
    TemplateCase general{1, {}};
    for (int ch = 1; ch <= 16; ++ch)
        general.channels.push_back(in(ch, "New I/0 Channel " + twoDigits(ch)));
    cases.push_back(general);

    // Type 2 is listed channel by channel; only channel 16 is left unused and unnamed.
    cases.push_back({2,
                     {out(1, "FES", "NAC Output 1"), out(2, "FES", "NAC Output 2"), out(3, "FES", "NAC Output 3"),
                      out(4, "FES", "NAC Output 4"), in(5, "NAC 1 Trouble"), in(6, "NAC 2 Trouble"),
                      in(7, "NAC 3 Trouble"), in(8, "NAC 4 Trouble"), in(9, "NAC Power Supply Trouble"),
                      out(10, "FES", "Outputs 1 & 2 Class A or B"), out(11, "FES", "Outputs 1 & 2 Temp/Cont"),
                      out(12, "FES", "Outputs 3 & 4 Class A or B"), out(13, "FES", "Outputs 3 & 4 Temp/Cont"),
                      in(14, "Common Local Inputs"), out(15, "FES", "Auxiliary Power Off"), unfitted(16, "")}});

    // Type 4: channels 1 to 8 are outputs that follow nothing; 9 to 16 are unused yet keep their
    // names, such as "Relay 09".
    TemplateCase relay{4, {}};
    for (int ch = 1; ch <= 8; ++ch)
        relay.channels.push_back(out(ch, "", "Relay " + twoDigits(ch)));
    for (int ch = 9; ch <= 16; ++ch)
        relay.channels.push_back(unfitted(ch, "Relay " + twoDigits(ch)));
    cases.push_back(relay);

    // Type 8: channels 1 to 13 are outputs lit for the zone equal to their channel number; 9
    // follows fire, 10 follows fault, 11 to 13 follow nothing. Channels 14 to 16 are inputs whose
    // action and message are 14, 9 and 8.
    TemplateCase mimic8{8, {}};
    for (int ch = 1; ch <= 8; ++ch)
        mimic8.channels.push_back(out(ch, "F", "Zone " + twoDigits(ch), static_cast<int16_t>(ch)));
    mimic8.channels.push_back(out(9, "F", " 09", 9));
    mimic8.channels.push_back(out(10, "T", " 10", 10));
    for (int ch = 11; ch <= 13; ++ch)
        mimic8.channels.push_back(out(ch, "", " " + twoDigits(ch), static_cast<int16_t>(ch)));
    mimic8.channels.push_back({14, 0, 0, "", 14, 14, 0, 0, " 14"});
    mimic8.channels.push_back({15, 0, 0, "", 9, 9, 0, 0, " 15"});
    mimic8.channels.push_back({16, 0, 0, "", 8, 8, 0, 0, " 16"});
    cases.push_back(mimic8);

    // Type 9 covers zones 9 to 24: channel 1 is "Zone 09" in zone 9, channel 16 is "Zone 24" in
    // zone 24.
    TemplateCase mimic16{9, {}};
    for (int ch = 1; ch <= 16; ++ch)
        mimic16.channels.push_back(out(ch, "F", "Zone " + twoDigits(ch + 8), static_cast<int16_t>(ch + 8)));
    cases.push_back(mimic16);

    // Types with rules of their own, checked where the rules bite.
    cases.push_back({3,
                     {out(1, "FEAS", "Sounder 01"), out(6, "FEAS", "Sounder 06"), out(7, "", "Output 01"),
                      {10, 0, 0, "", 2, 2, 1, 1, "Sounder 02 Fault"}, in(15, "Input 01")}});
    // Type 5 is checked at sample channels only; channels 10 and 12 are latching unused inputs
    // with no name.
    cases.push_back({5,
                     {out(1, "FEAS", "Sounder 01"), {2, 0, 0, "", 2, 2, 0, 1, ""}, out(5, "FEAS", "Fire Relay"),
                      out(6, "T", "Fault Relay"), {9, 0, 0, "", 1, 1, 0, 0, "Detection Zone 01 - Fire"},
                      {10, 0, 0, "", 2, 2, 1, 1, ""}, {12, 0, 0, "", 2, 2, 1, 1, ""}, {16, 0, 0, "", 2, 2, 0, 1, ""}}});
    // Type 6: both end channels unused and unnamed.
    cases.push_back({6, {unfitted(1, ""), unfitted(16, "")}});
    // Every channel of a third-party device is a latching input; the template's names are
    // not applied to it.
    cases.push_back({7, {{1, 0, 0, "", 1, 1, 1, 0, "Marquell Channel"}, {16, 0, 0, "", 1, 1, 1, 0, "Marquell Channel"}}});
    // Type 32 is the only case whose action and message differ, 11 and 12 on channel 14.
    cases.push_back({32,
                     {out(1, "F", ""), out(10, "F", ""), in(11, ""), {12, 0, 0, "", 2, 2, 1, 0, ""},
                      {13, 0, 0, "", 17, 17, 1, 0, ""}, {14, 0, 0, "", 11, 12, 0, 0, ""},
                      {15, 0, 0, "", 13, 13, 1, 0, ""}, {16, 0, 0, "", 14, 14, 0, 0, ""}}});
    return cases;
}

// Checks every getter against one expectation, then every trailing byte, so a template that writes
// a field it should not is caught even where no getter reads it.
void expectChannel(const IOChannelView& c, const ChannelExpect& e, int16_t type)
{
    // Failures then name the module type and channel they belong to.
    SCOPED_TRACE("type " + std::to_string(type) + " channel " + std::to_string(e.channel));
    const std::string follows = e.follows;
    // Turns the follows letters into the 0 or 1 the getters return: "FES" gives fire, evacuate and
    // silenceable 1, alert and fault 0.
    auto has = [&](char f) -> uint8_t { return follows.find(f) != std::string::npos ? 1 : 0; };
    EXPECT_EQ(c.GetChannelNumber(), e.channel);
    EXPECT_EQ(c.GetDirection(), e.direction);
    EXPECT_EQ(c.GetZone(), e.zone);
    EXPECT_EQ(c.GetChannelName(), e.name);
    EXPECT_EQ(c.GetInputAction(), e.action);
    EXPECT_EQ(c.GetActionMessage(), e.message);
    EXPECT_EQ(c.GetLatching(), e.latching);
    EXPECT_EQ(c.GetNotFitted(), e.notFitted);
    EXPECT_EQ(c.GetFollowsFire(), has('F'));
    EXPECT_EQ(c.GetFollowsEvacuate(), has('E'));
    EXPECT_EQ(c.GetFollowsAlert(), has('A'));
    EXPECT_EQ(c.GetSilenceable(), has('S'));
    EXPECT_EQ(c.GetFollowsFault(), has('T'));
    EXPECT_EQ(c.GetFollowsPreAlarm(), 0);
    EXPECT_EQ(c.GetRepeaterFitted(), 0);
    EXPECT_EQ(c.GetFirstStageDelay(), 0.0f);
    EXPECT_EQ(c.GetInputDelay(), 0);
    // Bytes no template rule names stay as a new channel has them: cleared.
    for (std::size_t b = 82; b < IOChanRecordSize; ++b) {
        // The not-fitted byte is skipped because unused channels hold 1 there.
        if (b != IOChanField::NotFitted) {
            EXPECT_EQ(c.Bytes().getByte(b), 0) << "byte " << b;
        }
    }
}

} // namespace

// Pins sizes and offsets to those of the stored files, so a moved field fails here rather than
// misreading existing data: the module record is 25 bytes with Deleted as its last byte at 24, and
// the channel record is 91 bytes with RepeaterFitted at 89.
TEST(IORecords, LayoutMatchesTheStoredFiles)
{
    EXPECT_EQ(IOModRecordSize, 25u);
    EXPECT_EQ(IOModField::IOAddress, 20u);
    EXPECT_EQ(IOModField::Deleted, 24u);
    EXPECT_EQ(IOChanRecordSize, 91u);
    EXPECT_EQ(IOChanField::ChannelNumber, 47u);
    EXPECT_EQ(IOChanField::SecondStageDelay, 73u);
    EXPECT_EQ(IOChanField::MimicLedMode, 78u);
    EXPECT_EQ(IOChanField::RepeaterFitted, 89u);
}

// Types outside the table (0, 10, 33, -1) and channel numbers outside 1 to 16 all give no channel
// kind and an empty name, as does an unused channel such as type 2 channel 16.
TEST(IOTemplateTable, KindsAndNamesAtTheEdges)
{
    struct Row { int32_t type; int32_t channel; int32_t kind; const char* name; };
    const Row rows[] = {
        {3, 10, IOChannelNone, "Sounder 02 Fault"}, // the board watches its sounders itself
        {3, 15, IOChannelInput, "Input 01"},
        {3, 8, IOChannelOutput, "Output 02"},
        {4, 9, IOChannelNone, "Relay 09"},
        {2, 16, IOChannelNone, ""},
        {32, 11, IOChannelInput, ""},
        {8, 14, IOChannelInput, " 14"},
        {6, 1, IOChannelNone, ""},
        {0, 1, IOChannelNone, ""},
        {10, 1, IOChannelNone, ""},
        {33, 1, IOChannelNone, ""},
        {-1, 1, IOChannelNone, ""},
        {1, 0, IOChannelNone, ""},
        {1, 17, IOChannelNone, ""},
        {4, 17, IOChannelNone, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TIOModule::TemplateChannelKind(r.type, r.channel), r.kind) << r.type << "/" << r.channel;
        EXPECT_EQ(TIOModule::TemplateChannelName(r.type, r.channel), r.name) << r.type << "/" << r.channel;
    }
    // A template's module name already fits the name field, so the 15-character "I/O Sounder Boa"
    // is stored as written.
    EXPECT_STREQ(IOTemplateOf(3).ModuleName, "I/O Sounder Boa");
    EXPECT_STREQ(IOTemplateOf(9).ModuleName, "Mimic 16 Zone");
    EXPECT_STREQ(IOTemplateOf(32).ModuleName, "Extinguishant");
    EXPECT_STREQ(IOTemplateOf(12).ModuleName, "");
    // Every template name must fit the module name field, so Add never cuts one.
    for (const IOModuleTemplate& t : IOTemplate)
        EXPECT_LE(std::string(t.ModuleName).size(), IOModField::NameCapacity) << t.ModuleType;
}

// Channels 9 to 16 come in pairs per detection zone, fire then fault: channel 13 is zone (13 - 9)
// / 2 + 1 = 3. The short form drops the " - Fire" or " - Fault" suffix; the other rows shown read
// the same either way they are asked.
TEST(IOTemplateTable, ZoneBoardChannelNames)
{
    struct Row { int32_t channel; bool longForm; const char* name; };
    const Row rows[] = {
        {1, true, "Sounder 01"},   {2, false, "Sounder Fault 01"}, {4, true, "Sounder Fault 02"},
        {7, false, "Reset"},       {8, true, "Power Fault"},
        {9, true, "Detection Zone 01 - Fire"},  {9, false, "Detection Zone 01"},
        {10, true, "Detection Zone 01 - Fault"}, {13, true, "Detection Zone 03 - Fire"},
        {16, true, "Detection Zone 04 - Fault"}, {16, false, "Detection Zone 04"},
        {0, true, ""},             {17, true, ""},                 {-3, false, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TIOChannel::ZoneBoardChannelName(r.channel, r.longForm), r.name) << r.channel;
}

// A new module: its record, and exactly 16 channel records numbered 1..16 in zone 0, named or
// unnamed, with every other byte cleared.
TEST_F(IOModuleTest, AddWritesTheModuleAndSixteenClearedChannels)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    // Two modules in a row, so the second shows numbering continues from the first.
    for (bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        // A new module's number is the record count before the Add: 0, then 1.
        const int32_t module = static_cast<int32_t>(m_mod.RecordCount());
        // Channel records continue from the existing ones: 0, then 16.
        const int32_t firstChannel = static_cast<int32_t>(channels().RecordCount());

        // Node 3, type 1, address 7, as the expected record below shows; the 22-character name is
        // stored as its first 15 characters.
        EXPECT_EQ(m_mod.Add(3, "Boiler House Panel I/O", unnamed, 1, 7), module);
        // Starts from an all-zero record, so any byte Add writes beyond these five fields, Deleted
        // included, fails the comparison.
        RecordBuffer expected(IOModRecordSize);
        expected.setUInt16(IOModField::OwnNumber, static_cast<uint16_t>(module));
        expected.setUInt16(IOModField::NodeNumber, 3);
        expected.setString(IOModField::Name, IOModField::NameCapacity, "Boiler House Pa");
        expected.setInt16(IOModField::IOAddress, 7);
        expected.setInt16(IOModField::ModuleType, 1);
        ASSERT_TRUE(m_mod.at(module));
        EXPECT_EQ(m_mod.at(module)->Bytes(), expected);

        EXPECT_EQ(channels().RecordCount(), firstChannel + 16);
        int32_t seen = 0;
        // The channel record numbers come back in file order and consecutive, firstChannel to
        // firstChannel + 15.
        for (const int32_t n : channels().OfModule(module)) {
            ++seen;
            EXPECT_EQ(n, firstChannel + seen - 1);
            RecordBuffer channel(IOChanRecordSize);
            channel.setUInt16(IOChanField::OwnNumber, static_cast<uint16_t>(firstChannel + seen - 1));
            channel.setUInt16(IOChanField::ModuleNumber, static_cast<uint16_t>(module));
            // Unnamed channels keep an empty name field; named ones take the default name with the
            // channel number in two digits.
            channel.setString(IOChanField::Name, IOChanField::NameCapacity,
                              unnamed ? "" : "New I/0 Channel  " + twoDigits(seen));
            channel.setInt16(IOChanField::ChannelNumber, static_cast<int16_t>(seen));
            EXPECT_EQ(channels().at(n)->Bytes(), channel) << "channel " << seen;
        }
        // Exactly 16 channels, no more and no fewer.
        EXPECT_EQ(seen, 16);
    }
}

// What making a channel an input or an output writes, field by field: a channel whose every
// byte after its channel number holds a filler takes a module type's defaults, and each field
// is then exactly one of kept (every byte still the filler), set to a value of its own (no byte
// the filler) or cleared (every byte 0). A cleared range one byte short or long, or reaching
// into a field it should keep (the common mimic address in the second stage delay), shows here.
struct DefaultsCase {
    // Label shown in failure traces.
    const char* name;
    int32_t moduleType;
    int32_t channel;
    bool output;
    // Fields whose bytes must be left exactly as they were.
    std::vector<const RecordField*> kept;
    std::vector<const RecordField*> set; // to a value other than 0
};

// Every channel field must come out as exactly one of kept, set or cleared, so a default that
// clears a byte too many or too few fails at the field it reaches.
TEST_F(IOModuleTest, ChannelDefaultsClearExactlyTheirFields)
{
    namespace F = IOChanField;
    // What no default touches: the channel's identity and the fields of its own settings.
    const std::vector<const RecordField*> identity = {&F::OwnNumber, &F::ModuleNumber, &F::Zone,
                                                      &F::Name, &F::ChannelNumber, &F::Reserved77,
                                                      &F::MimicLedMode, &F::OutputType, &F::Reserved82,
                                                      &F::Reserved90};
    // Takes the list by value, so identity itself is never changed by a case.
    auto plus = [](std::vector<const RecordField*> fields, std::initializer_list<const RecordField*> more) {
        fields.insert(fields.end(), more);
        return fields;
    };
    // Returns a copy without one field; std::erase removes every match.
    auto minus = [](std::vector<const RecordField*> fields, const RecordField* gone) {
        std::erase(fields, gone);
        return fields;
    };
    // Mimic cases drop Zone from the kept list because their defaults write it, setting it for
    // LEDs and clearing it for the input. Mimic outputs also keep SecondStageDelay, where the
    // common mimic address lives.
    const std::vector<DefaultsCase> cases = {
        {"plain input", PlainModuleType, 3, false, identity, {&F::InputAction, &F::ActionMessage}},
        {"zone board fire input", ZoneBoardModuleType, 9, false, identity, {&F::InputAction, &F::ActionMessage}},
        {"zone board latching input", ZoneBoardModuleType, 10, false, identity,
         {&F::InputAction, &F::ActionMessage, &F::Latching}},
        {"8-zone mimic input", Mimic8ModuleType, 15, false, minus(identity, &F::Zone),
         {&F::InputAction, &F::ActionMessage}},
        {"plain output", PlainModuleType, 3, true, identity, {&F::Direction, &F::FollowsFire}},
        {"relay board output", RelayBoardModuleType, 2, true, identity, {&F::Direction}},
        {"notification output", NacModuleType, 1, true, identity,
         {&F::Direction, &F::FollowsEvacuate, &F::FollowsFire, &F::Silenceable}},
        {"sounder board sounder", SounderBoardModuleType, 1, true, identity,
         {&F::Direction, &F::FollowsEvacuate, &F::FollowsFire, &F::FollowsAlert, &F::Silenceable}},
        {"8-zone mimic fault LED", Mimic8ModuleType, 10, true,
         plus(minus(identity, &F::Zone), {&F::SecondStageDelay}), {&F::Direction, &F::Zone, &F::FollowsFault}},
        {"16-zone mimic LED", Mimic16ModuleType, 1, true, plus(minus(identity, &F::Zone), {&F::SecondStageDelay}),
         {&F::Direction, &F::Zone, &F::FollowsFire}},
    };
    // A nonzero filler tells the three outcomes apart: still the filler is kept, 0 is cleared,
    // anything else was set.
    constexpr uint8_t Filler = 0xA5;
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    // Each case adds its own module at a new address, so no two share one.
    int16_t address = 1;
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<int32_t> module = m_mod.Add(0, "", true, c.moduleType, address++);
        ASSERT_TRUE(module);
        // Fills every byte after the channel number, and both zone bytes, with the filler; the
        // identity bytes before them keep what Add wrote.
        ASSERT_TRUE(channels().UpdateChannel(*module, c.channel, [](RecordBuffer& bytes) {
            for (std::size_t b = F::ChannelNumber.End(); b < IOChanRecordSize; ++b)
                bytes.setByte(b, Filler);
            bytes.setByte(F::Zone, Filler);
            bytes.setByte(F::Zone + 1, Filler);
        }));
        const std::optional<IOChannelRecord> before = channel(*module, c.channel);
        ASSERT_TRUE(before);
        // Channel numbers here are 1-based within the module, as everywhere in channels().
        ASSERT_TRUE(c.output ? channels().InitOutput(c.moduleType, *module, c.channel)
                             : channels().InitInput(c.moduleType, *module, c.channel));
        const std::optional<IOChannelRecord> after = channel(*module, c.channel);
        ASSERT_TRUE(after);
        for (const RecordField* field : F::All) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), field) != c.kept.end();
            const bool set = std::find(c.set.begin(), c.set.end(), field) != c.set.end();
            int32_t same = 0, zero = 0;
            // Counts, byte by byte, how many are unchanged and how many are zero.
            for (std::size_t b = field->Offset; b < field->End(); ++b) {
                same += after->Bytes().getByte(b) == before->Bytes().getByte(b) ? 1 : 0;
                zero += after->Bytes().getByte(b) == 0 ? 1 : 0;
            }
            const int32_t size = static_cast<int32_t>(field->Size);
            // A 2-byte set field with one byte rewritten and the other still the filler gives same
            // = 1, which passes none of the three checks.
            if (kept)
                EXPECT_EQ(same, size) << field->Caption << " at " << field->Offset << " is kept";
            else if (set)
                EXPECT_TRUE(same == 0 && zero < size) << field->Caption << " at " << field->Offset << " is set";
            else
                EXPECT_EQ(zero, size) << field->Caption << " at " << field->Offset << " is cleared";
        }
    }
}

// Modules of every type on one panel take their templates; applying one module's template
// touches no other module's channels.
TEST_F(IOModuleTest, TemplatesSetTheChannelsOfEachModuleType)
{
    // Every type is added to one panel, so a template that wrote into a neighbour's channels would
    // break that neighbour's expectations.
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    const std::vector<TemplateCase> cases = templateCases();
    int16_t address = 1;
    for (const TemplateCase& c : cases) {
        // Distinct addresses keep each module apart; the name comes from the module type's
        // template.
        const std::optional<int32_t> module = m_mod.Add(0, IOTemplateOf(c.type).ModuleName, false, c.type, address++);
        ASSERT_TRUE(module);
        ASSERT_TRUE(channels().ApplyModuleTemplate(*module, c.type)) << "type " << c.type;
    }
    // Applying a template adds no records: 10 cases give 160 channels.
    EXPECT_EQ(channels().RecordCount(), static_cast<int64_t>(16 * cases.size()));

    // Module number m is case m because the modules were added in case order to an empty file.
    for (std::size_t m = 0; m < cases.size(); ++m) {
        EXPECT_EQ(channels().OfModule(static_cast<int32_t>(m)).size(), 16u) << "type " << cases[m].type;
        for (const ChannelExpect& e : cases[m].channels) {
            const std::optional<IOChannelRecord> c = channel(static_cast<int32_t>(m), e.channel);
            ASSERT_TRUE(c);
            expectChannel(*c, e, cases[m].type);
        }
    }
}

// The common mimic address lives in channel 1's second stage delay: taking the template again
// keeps it, while other types clear the delay.
TEST_F(IOModuleTest, TemplateKeepsTheCommonMimicAddress)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_TRUE(m_mod.Add(0, "Mimic 16 Zone", false, 9, 1));
    ASSERT_TRUE(m_mod.Add(0, "Relay", false, 4, 2));
    for (int32_t module : {0, 1}) {
        // Both modules' channel 1 get the same mimic address and LED mode before their template is
        // applied.
        ASSERT_TRUE(channels().UpdateChannel(module, 1, [](RecordBuffer& bytes) {
            IOChannelSetters::SetMimicAddress(bytes, 3.0f);
            IOChannelSetters::SetMimicLedMode(bytes, 2);
        }));
        ASSERT_TRUE(channels().ApplyModuleTemplate(module, module == 0 ? 9 : 4));
    }
    EXPECT_EQ(channel(0, 1)->GetMimicAddress(), 3.0f);
    EXPECT_EQ(channel(0, 1)->GetMimicLedMode(), 2);
    // The relay type's template clears the same bytes the mimic address uses.
    EXPECT_EQ(channel(1, 1)->GetSecondStageDelay(), 0.0f);
}

// Zones 0 to 500 are stored as given; 501, -1 and 70000 are stored as 0. A 45-character name is
// cut to 40.
TEST_F(IOModuleTest, StoreNameAndZoneKeepsZonesInRange)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_TRUE(m_mod.Add(0, "", false, 1, 1));
    struct Row { int32_t zone; int16_t stored; };
    for (const Row& r : {Row{0, 0}, Row{12, 12}, Row{500, 500}, Row{501, 0}, Row{-1, 0}, Row{70000, 0}}) {
        ASSERT_TRUE(channels().StoreNameAndZone(0, 5, r.zone, std::string(45, 'x')));
        EXPECT_EQ(channel(0, 5)->GetZone(), r.stored) << r.zone;
        EXPECT_EQ(channel(0, 5)->GetChannelName(), std::string(40, 'x'));
    }
    // Channel 17 does not exist, and neither does module 1, so both calls fail.
    EXPECT_FALSE(channels().StoreNameAndZone(0, 17, 1, "none"));
    EXPECT_FALSE(channels().StoreNameAndZone(1, 5, 1, "none"));
}

// The finders answer the numbers of the panel's live modules: in file order, by address, the
// first; a deleted module is none of them, though its record and channels stay.
TEST_F(IOModuleTest, FindersAnswerTheLiveModulesOfThePanel)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_EQ(m_mod.Add(0, "A", false, 1, 1), 0);
    ASSERT_EQ(m_mod.Add(1, "B", false, 4, 1), 1);
    ASSERT_EQ(m_mod.Add(0, "C", false, 8, 2), 2);

    // Node 0's modules in file order, skipping module 1 on node 1.
    EXPECT_EQ(m_mod.OfNode(0), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(m_mod.FirstModuleOf(0), 0);
    EXPECT_EQ(m_mod.FirstModuleOf(1), 1);
    // Looks a module up by node and address.
    EXPECT_EQ(m_mod.ModuleAt(1, 1), 1);
    EXPECT_EQ(m_mod.ModuleAt(0, 2), 2);
    EXPECT_EQ(m_mod.ModuleAt(0, 3), std::nullopt);
    // A node number that does not fit 16 bits finds nothing.
    EXPECT_EQ(m_mod.ModuleAt(70000, 1), std::nullopt);
    EXPECT_EQ(m_mod.at(2)->GetModuleName(), "C");

    // Deleting only flags the record; the finders then skip it.
    ASSERT_TRUE(m_mod.MarkDeleted(2));
    EXPECT_EQ(m_mod.ModuleAt(0, 2), std::nullopt);
    ASSERT_TRUE(m_mod.ModuleOfNumber(2));
    EXPECT_TRUE(m_mod.ModuleOfNumber(2)->IsDeleted());
    // 3 modules times 16 channels: deleting removes none.
    EXPECT_EQ(channels().RecordCount(), 48) << "a deleted module's channels stay";
    EXPECT_EQ(m_mod.OfNode(0), (std::vector<int32_t>{0}));
    EXPECT_EQ(m_mod.FirstModuleOf(5), std::nullopt);
    EXPECT_FALSE(m_mod.MarkDeleted(3)) << "no such record";
    EXPECT_EQ(m_mod.RecordCount(), 3);

    // A module's channel found by its number; none for a number or module that has none.
    EXPECT_EQ(channels().ChannelOf(1, 3), 18);
    EXPECT_EQ(channel(1, 3)->GetChannelNumber(), 3);
    EXPECT_EQ(channels().ChannelOf(1, 17), std::nullopt);
    EXPECT_EQ(channels().ChannelOf(9, 1), std::nullopt);
    EXPECT_TRUE(channels().OfModule(9).empty());
}

// A module's own number names it in keys and channels; its record is found by it, a deleted
// module's too.
TEST_F(IOModuleTest, RecordOfNumberFindsTheOwnNumber)
{
    // Three modules with own numbers 0, 1 and 2 to start.
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_TRUE(m_mod.Add(0, "A", false, 1, 1));
    ASSERT_TRUE(m_mod.Add(0, "B", false, 4, 2));
    ASSERT_TRUE(m_mod.Add(1, "C", false, 8, 1));
    // Record 1 carries own number 7 (a file whose numbers no longer follow the records).
    std::optional<IOModuleRecord> staged = m_mod.at(1);
    ASSERT_TRUE(staged);
    staged->Edit().setUInt16(IOModField::OwnNumber, 7);
    ASSERT_TRUE(m_mod.Write(1, *staged));
    ASSERT_TRUE(m_mod.MarkDeleted(2));

    const struct {
        int32_t ownNumber;
        std::optional<int32_t> record;
    } cases[] = {{0, 0}, {7, 1}, {2, 2}, {1, std::nullopt}, {-1, std::nullopt}, {70000, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownNumber);
        EXPECT_EQ(m_mod.RecordOfNumber(c.ownNumber), c.record);
        EXPECT_EQ(m_mod.ModuleOfNumber(c.ownNumber).has_value(), c.record.has_value());
    }
}

TEST_F(IOModuleTest, RecordsSurviveReopeningByteIdentical)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    // Two modules give 32 channel records, module 0's first.
    ASSERT_TRUE(m_mod.Add(0, "", true, 1, 1));
    ASSERT_TRUE(m_mod.Add(0, "Mimic", false, 8, 2));
    ASSERT_TRUE(channels().ApplyModuleTemplate(1, 8));
    ASSERT_TRUE(channels().UpdateChannel(0, 4, [](RecordBuffer& bytes) {
        IOChannelSetters::SetRepeaterFitted(bytes, 1);
        IOChannelSetters::SetChannelName(bytes, "Repeater Panel");
        // Bytes 82 to 87 are set to show that a read and write keeps bytes no field names.
        bytes.setBytes(82, {1, 2, 3, 4, 5, 6}); // bytes this program does not name
    }));
    ASSERT_TRUE(m_mod.UpdateModule(1, [](RecordBuffer& bytes) { IOModuleSetters::SetModuleName(bytes, "Reception mimic"); }));
    // Closing before reading the files captures what was written.
    m_mod.CloseFile();
    const std::vector<uint8_t> modBytes = vioModFileBytes(m_modPath);
    const std::vector<uint8_t> chanBytes = vioModFileBytes(m_chanPath);
    // The files hold records only: 2 * 25 and 32 * 91 bytes.
    ASSERT_EQ(modBytes.size(), 2 * IOModRecordSize);
    ASSERT_EQ(chanBytes.size(), 32 * IOChanRecordSize);

    TIOModule reopened;
    ASSERT_TRUE(reopened.OpenFile(m_modPath, m_chanPath));
    ASSERT_TRUE(reopened.Channels);
    // Each record read must match its 91-byte slice of the file and is then written back
    // unchanged.
    for (int32_t n = 0; n < 32; ++n) {
        const std::optional<IOChannelRecord> read = reopened.Channels->at(n);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Bytes().bytes(), std::vector<uint8_t>(chanBytes.begin() + n * IOChanRecordSize,
                                                              chanBytes.begin() + (n + 1) * IOChanRecordSize));
        ASSERT_TRUE(reopened.Channels->Write(n, *read));
    }
    const std::optional<IOModuleRecord> mimic = reopened.at(1);
    ASSERT_TRUE(mimic);
    EXPECT_EQ(mimic->GetModuleName(), "Reception mimic");
    EXPECT_EQ(mimic->GetModuleType(), 8);
    // Writing the module record back too, so both files go through a full read and write.
    ASSERT_TRUE(reopened.Write(1, *mimic));
    const std::optional<IOChannelRecord> repeater = reopened.Channels->ChannelRecordOf(0, 4);
    ASSERT_TRUE(repeater);
    EXPECT_EQ(repeater->GetRepeaterFitted(), 1);
    EXPECT_EQ(repeater->GetChannelName(), "Repeater Panel");
    reopened.CloseFile();
    // Byte-identical files show the round trip changed nothing, the unnamed bytes included.
    EXPECT_EQ(vioModFileBytes(m_modPath), modBytes);
    EXPECT_EQ(vioModFileBytes(m_chanPath), chanBytes);
}

TEST_F(IOModuleTest, DamagedOrMissingFilesAreRefused)
{
    // A missing module file is refused.
    EXPECT_FALSE(m_mod.OpenFile(m_dir.file("none.vdb"), m_chanPath));
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_TRUE(m_mod.Add(0, "", false, 1, 1));
    m_mod.CloseFile();

    struct Case { const char* what; std::string path; };
    // Appending 3 bytes leaves the file no whole number of records long.
    for (const Case& c : {Case{"module file", m_modPath}, Case{"channel file", m_chanPath}}) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> good = vioModFileBytes(c.path);
        {
            std::ofstream out(c.path, std::ios::binary | std::ios::app);
            out << "xyz";
        }
        const std::vector<uint8_t> damaged = vioModFileBytes(c.path);
        TIOModule table;
        // The damaged file is refused, the table stays closed, Add fails, and the file is left
        // exactly as it was, not cut back.
        EXPECT_FALSE(table.OpenFile(m_modPath, m_chanPath));
        EXPECT_FALSE(table.IsOpen());
        EXPECT_FALSE(table.Add(0, "", false, 1, 2));
        EXPECT_EQ(vioModFileBytes(c.path), damaged);
        // Restores the good length so the next case and the final open see sound files.
        fs::resize_file(c.path, good.size());
    }
    TIOModule table;
    // A good module file is still refused when its channel file is missing.
    EXPECT_FALSE(table.OpenFile(m_modPath, m_dir.file("none.vdb")));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_TRUE(table.OpenFile(m_modPath, m_chanPath));
}

// Record numbers and values a record cannot hold are refused, and stored garbage is read
// within the record.
TEST_F(IOModuleTest, OutOfRangeNumbersAreRefusedWithTheTablesUnchanged)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    // Write only overwrites an existing record; on an empty file there is none.
    EXPECT_FALSE(m_mod.Write(0, IOModuleRecord(RecordBuffer(IOModRecordSize)))) << "no record 0 to write over";
    EXPECT_FALSE(m_mod.MarkDeleted(0));
    EXPECT_FALSE(channels().Write(0, IOChannelRecord(RecordBuffer(IOChanRecordSize))));
    // Applying a template to a module that does not exist fails.
    EXPECT_FALSE(channels().ApplyModuleTemplate(0, 1)) << "no module with channels";
    EXPECT_EQ(m_mod.RecordCount(), 0);
    EXPECT_EQ(channels().RecordCount(), 0);

    // One module: record 0 with channel records 0 to 15.
    ASSERT_TRUE(m_mod.Add(0, "", false, 1, 1));
    const std::vector<uint8_t> modBytes = vioModFileBytes(m_modPath);
    const std::vector<uint8_t> chanBytes = vioModFileBytes(m_chanPath);

    struct Add { int32_t node; int32_t type; int32_t address; };
    // Node -1 and 65536 do not fit 16 unsigned bits; type 40000 and address -40000 do not fit 16
    // signed bits.
    for (const Add& a : {Add{-1, 1, 1}, Add{65536, 1, 1}, Add{0, 40000, 1}, Add{0, 1, -40000}})
        EXPECT_FALSE(m_mod.Add(a.node, "", false, a.type, a.address)) << a.node << "/" << a.type << "/" << a.address;
    EXPECT_FALSE(channels().Add(-1, "", 1, 0));
    EXPECT_FALSE(channels().Add(65536, "", 1, 0));
    EXPECT_FALSE(channels().Add(0, "", 40000, 0));
    EXPECT_FALSE(channels().Add(0, "", 1, -40000));
    EXPECT_FALSE(m_mod.ModuleOfNumber(-1));
    EXPECT_FALSE(m_mod.FirstModuleOf(-1));
    EXPECT_FALSE(m_mod.ModuleAt(70000, 1));
    // A 24-byte buffer is not a module record.
    EXPECT_FALSE(m_mod.Write(0, IOModuleRecord(RecordBuffer(IOModRecordSize - 1)))) << "a record of another size";
    EXPECT_FALSE(m_mod.UpdateModule(1, [](RecordBuffer&) {})) << "no record 1";
    // 16 is one past the last channel record, 15.
    for (int32_t n : {-1, 16, 1 << 30}) {
        EXPECT_FALSE(channels().at(n)) << n;
        EXPECT_FALSE(channels().Write(n, IOChannelRecord(RecordBuffer(IOChanRecordSize)))) << n;
    }
    EXPECT_FALSE(channels().Write(0, IOChannelRecord(RecordBuffer(IOChanRecordSize - 1))))
        << "a record of another size";
    EXPECT_EQ(channels().ChannelOf(-1, 1), std::nullopt);
    EXPECT_FALSE(channels().ApplyModuleTemplate(70000, 1));
    bool edited = false;
    // The callback must not run when the channel is missing.
    EXPECT_FALSE(channels().UpdateChannel(0, 17, [&](RecordBuffer&) { edited = true; }));
    EXPECT_FALSE(edited) << "no channel 17 to stage";
    // Channel numbers start at 1, so channel 0 is refused.
    EXPECT_FALSE(channels().InitInput(1, 0, 0));
    EXPECT_FALSE(channels().InitOutput(6, 0, 1)) << "a repeater module has no outputs";
    // None of the refused calls wrote a byte to either file.
    EXPECT_EQ(vioModFileBytes(m_modPath), modBytes);
    EXPECT_EQ(vioModFileBytes(m_chanPath), chanBytes);

    // Garbage read from a file: a length byte past the capacity, a type without a template.
    std::optional<IOChannelRecord> garbage = channels().at(0);
    ASSERT_TRUE(garbage);
    // Only a copy is changed: the name's length byte claims more than the field holds, and reading
    // stops at the 40-byte capacity.
    garbage->Edit().data()[IOChanField::Name] = 0xFF;
    EXPECT_EQ(garbage->GetChannelName().size(), 40u);
    // A type with no template still succeeds, and channel 16 comes out unused and unnamed, like
    // the no-template rows in the table test.
    ASSERT_TRUE(channels().ApplyModuleTemplate(0, -7));
    EXPECT_EQ(channel(0, 16)->GetNotFitted(), 1);
    EXPECT_EQ(channel(0, 16)->GetChannelName(), "");
}

TEST_F(IOModuleTest, FullModuleTableRefusesAnotherModule)
{
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    m_mod.CloseFile();
    // 65536 modules: the 16-bit own number of another one could not be stored.
    fs::resize_file(m_modPath, 65536 * IOModRecordSize);
    ASSERT_TRUE(m_mod.OpenFile(m_modPath, m_chanPath));
    // Module number 65536 would not fit the own-number field, so Add fails without writing.
    EXPECT_FALSE(m_mod.Add(0, "", false, 1, 1));
    EXPECT_EQ(m_mod.RecordCount(), 65536);
    // No channels were written for the refused module.
    EXPECT_EQ(channels().RecordCount(), 0);
}

// A module whose channels cannot all be written is taken back whole: both files and the next
// module's record number are as if it had never been tried.
TEST_F(IOModuleTest, FailedAddLeavesBothTablesAsTheyWere)
{
    // After one module the channel file holds 16 * 91 = 1456 bytes.
    ASSERT_TRUE(m_mod.CreateFile(m_modPath, m_chanPath));
    ASSERT_TRUE(m_mod.Add(0, "First", false, 1, 1));
    const std::vector<uint8_t> modBytes = vioModFileBytes(m_modPath);
    const std::vector<uint8_t> chanBytes = vioModFileBytes(m_chanPath);
    {
        // Room for the module record and five and a half channels.
        FileSizeLimit limit(chanBytes.size() + 5 * IOChanRecordSize + 40);
        // Fails partway, after the module record and five channels were written.
        EXPECT_FALSE(m_mod.Add(0, "Second", false, 4, 2));
    }
    // Both files are back to their earlier bytes: the module record and the partial channels are
    // gone.
    EXPECT_EQ(vioModFileBytes(m_modPath), modBytes);
    EXPECT_EQ(vioModFileBytes(m_chanPath), chanBytes);

    // The retry gets module number 1, so the failed attempt used up no number.
    ASSERT_EQ(m_mod.Add(0, "Second", false, 4, 2), 1);
    EXPECT_EQ(m_mod.at(1)->GetOwnNumber(), 1);
    // Its first channel is record 16, straight after module 0's channels 0 to 15.
    EXPECT_EQ(channel(1, 1)->Bytes().getUInt16(IOChanField::OwnNumber), 16);
}
