// The live tools' decoders, ratings and files, and the event and analogue fetches against
// the simulated panels in process on a virtual clock.

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "comms/LiveTools.h"
#include "comms/PanelCommands.h"
#include "model/FixedLabels.h"
#include "model/VProto.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

// Turns each int into one char, so byte values above 127 can be written into the test strings.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += static_cast<char>(v);
    return text;
}

// Pads with spaces, or cuts, to exactly width characters; 40 is the display's line width.
std::string pad(const std::string& text, std::size_t width = 40)
{
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

// In these streams 253 pads the current line out to 40 characters and 254 shows as '>'. A leading
// 255 means no display, which gives eight lines of 'X'. Only complete lines are kept, at most
// eight of them.
TEST(DisplayStream, BuildsFortyCharacterLines)
{
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> lines; // the first lines; the rest must be empty
        bool noDisplay;
    };
    // Nine full lines of 40 characters, 360 in all, of which only the first eight may appear.
    const std::string nine = [] {
        std::string all;
        for (int i = 0; i < 9; ++i)
            all += pad("line " + std::to_string(i));
        return all;
    }();
    const std::vector<Case> cases = {
        {"pad, arrow, pad", "AB" + bytes({253}) + "C" + bytes({254, 253}), {pad("AB"), pad("C>")}, false},
        {"no display", bytes({255, 'A', 'B'}), std::vector<std::string>(8, std::string(40, 'X')), true},
        {"partial last line is not shown", pad("one") + "tw", {pad("one"), ""}, false},
        {"nine lines keep eight", nine,
         {pad("line 0"), pad("line 1"), pad("line 2"), pad("line 3"), pad("line 4"), pad("line 5"), pad("line 6"),
          pad("line 7")},
         false},
        {"empty", "", {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayReply reply = DecodeDisplayStream(c.data);
        EXPECT_EQ(reply.NoDisplay, c.noDisplay);
        // Every line the decoder returns is checked, and any line past the expected ones must be
        // empty.
        for (std::size_t i = 0; i < reply.Lines.size(); ++i)
            EXPECT_EQ(reply.Lines[i], i < c.lines.size() ? c.lines[i] : std::string()) << "line " << i;
    }
}

// Each byte holds four LEDs, two bits each, with the first LED in the top bits. For 0x9C (10 01 11
// 00), LED 0 is 2, LED 1 is 1, LED 2 is 3, which reads as 0, and LED 3 is 0.
TEST(LedReply, TwoBitsPerLedFirstInTheTopBits)
{
    const std::string reply = bytes({0x9C, 0x00, 0x40, 0x00, 0x0E});
    EXPECT_TRUE(LedReplyUsable(reply));
    EXPECT_EQ(LedState(reply, 0), 2); // Fire flashing
    EXPECT_EQ(LedState(reply, 1), 1); // Power Fault lit
    EXPECT_EQ(LedState(reply, 2), 0); // value 3 reads as off
    EXPECT_EQ(LedState(reply, 3), 0);
    // LED 8 is the top pair of the third byte, 0x40, which is 01.
    EXPECT_EQ(LedState(reply, 8), 1);
    EXPECT_EQ(LedState(reply, 18), 0); // 0x0E: positions 16..19 are 00 00 11 10
    EXPECT_EQ(LedState(reply, 19), 2);
    EXPECT_EQ(LedCaption(19), "Power On");
    EXPECT_EQ(LedColourCode(0), 1);
    EXPECT_EQ(LedColourCode(19), 2);
    EXPECT_EQ(LedColourCode(14), -1);

    // Two bytes are too few to use, and reading LED 19 from them gives 0 instead of reading past
    // the end.
    const std::string shortReply = bytes({0x9C, 0x00});
    EXPECT_FALSE(LedReplyUsable(shortReply));
    EXPECT_EQ(LedState(shortReply, 19), 0); // never read past the reply
}

// Builds one event record from fixed event, type, node, action and location texts, varying only
// the address fields and the stamp. The flag picks the layout used after 3.96 or the one up to it.
std::string liveToolsRecord(int type, int number, int sub, int loop, int zone, const std::string& stamp = "200803051407",
                   bool after396 = true)
{
    return testing::EventRecordText(
        {"FIRE", "Alarm", 3, type, number, sub, loop, zone, "Evacuate", "Kitchen, east", stamp}, after396);
}

// Which of the six columns from Address Type to Location Text are filled depends on the address
// type. Loop 2 shows as 3 for a device but as 2 for an unexpected device, and an I/O module shows
// '-' for its loop.
TEST(EventRecord, ColumnsFollowTheAddressType)
{
    const EventRecordContext now{5.21, false, false};
    struct Case {
        int type;
        std::vector<std::string> columns; // Address Type .. Location Text
    };
    const std::vector<Case> cases = {
        {0, {"Device", "12.1", "3", "7", "Evacuate", "Kitchen, east"}},
        {1, {"Unexpected", "12.1", "2", "7", "Evacuate", ""}},
        {2, {"Common", "", "", "", "", ""}},
        {3, {"Panel", "", "", "", "", ""}},
        {4, {"Zone", "", "", "", "", ""}},
        {5, {"Loop", "", "", "", "", ""}},
        {6, {"Panel Input", PanelInputFunctionName(12), "", "7", "Evacuate", "Kitchen, east"}},
        {7, {"Panel Output", LocalIOChannelName(22, false), "", "7", "", ""}},
        {8, {"I/O Module", "12.1", "-", "7", "Evacuate", "Kitchen, east"}},
        {9, {"", "", "", "", "", ""}},
        {10, {"Disablement", "", "", "", "", ""}},
        {12, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::optional<EventLogRow> row = DecodeEventRecord(liveToolsRecord(c.type, 12, 1, 2, 7), now);
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[EventColumn::Event], "FIRE");
        EXPECT_EQ((*row)[EventColumn::Type], "Alarm");
        // Node 3 is shown zero-padded to two digits.
        EXPECT_EQ((*row)[EventColumn::Node], "03");
        EXPECT_EQ((std::vector<std::string>(row->begin() + 3, row->begin() + 9)), c.columns);
        // The twelve-digit stamp (year, month, day, hour, minute) becomes day/month/year
        // hour:minute.
        EXPECT_EQ((*row)[EventColumn::TimeStamp], "05/03/2008 14:07");
        EXPECT_EQ((*row)[EventColumn::Status], "");
    }
}

TEST(EventRecord, CodeVersionZephraAndDamage)
{
    // Up to 3.96 the stamp starts one place earlier and a panel input's action text too.
    const std::optional<EventLogRow> old = DecodeEventRecord(liveToolsRecord(6, 2, 0, 0, 1, "200803051407", false),
                                                          EventRecordContext{3.96, false, false});
    ASSERT_TRUE(old);
    EXPECT_EQ((*old)[EventColumn::TimeStamp], "05/03/2008 14:07");
    EXPECT_EQ((*old)[EventColumn::ActionText], "Evacuate"); // position 97 is a blank
    const std::optional<EventLogRow> newer =
        DecodeEventRecord(liveToolsRecord(0, 2, 0, 0, 1), EventRecordContext{3.97, false, false});
    EXPECT_EQ((*newer)[EventColumn::TimeStamp], "05/03/2008 14:07");

    // In a Zephra project the character at 98 goes before the fields are read.
    std::string withExtra = liveToolsRecord(0, 2, 0, 0, 1);
    // Puts one extra character in front of index 97, the 98th position, which a Zephra context
    // drops before reading the fields.
    withExtra.insert(97, "*");
    const std::optional<EventLogRow> zephra = DecodeEventRecord(withExtra, EventRecordContext{5.0, true, false});
    EXPECT_EQ((*zephra)[EventColumn::ActionText], "Evacuate");
    EXPECT_EQ((*zephra)[EventColumn::LocationText], "Kitchen, east");
    const std::optional<EventLogRow> panel = DecodeEventRecord(withExtra, EventRecordContext{5.0, true, false});
    EXPECT_EQ((*panel)[EventColumn::AddressType], "Device");

    // Short, unparsable and typeless records.
    EXPECT_FALSE(DecodeEventRecord(pad("FIRE", 82) + "xx", EventRecordContext{}));
    EXPECT_FALSE(DecodeEventRecord("", EventRecordContext{}));
    // A record cut at 89 characters still gives its address, while the later fields such as loop
    // and stamp come out empty.
    const std::optional<EventLogRow> cut = DecodeEventRecord(liveToolsRecord(0, 2, 0, 0, 1).substr(0, 89), EventRecordContext{});
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)[EventColumn::Address], "2.0");
    EXPECT_EQ((*cut)[EventColumn::Loop], "");
    EXPECT_EQ((*cut)[EventColumn::TimeStamp], "");
    std::string garbage = liveToolsRecord(0, 2, 0, 0, 1);
    // The address field starts at index 84, and three characters that do not parse as a number
    // leave the address blank.
    garbage.replace(84, 3, "1x2");
    EXPECT_EQ((*DecodeEventRecord(garbage, EventRecordContext{}))[EventColumn::Address], "");
}

// A record's layout is told by the record: one character more than a whole ordinary record
// is a Vireo panel's, whatever the project is; a record of neither length is read as the
// project's type says.
TEST(EventRecord, TheRecordsLengthTellsItsLayout)
{
    // first is a whole ordinary record. second is one character longer, so its length alone marks
    // the extra character.
    const std::string first = liveToolsRecord(0, 2, 0, 0, 1);
    std::string second = first;
    second.insert(97, " ");
    const std::string firstOld = liveToolsRecord(0, 2, 0, 0, 1, "200803051407", false);
    std::string secondOld = firstOld;
    secondOld.insert(97, " ");
    struct Case {
        const char* name;
        std::string record;
        EventRecordContext context;
        bool extra;
    };
    const std::vector<Case> cases = {
        {"ordinary record, Zephra project", first, {5.21, true, false}, false},
        {"Vireo record, other project", second, {5.21, false, false}, true},
        {"ordinary record, other project", first, {5.21, false, false}, false},
        {"Vireo record, Zephra project", second, {5.21, true, false}, true},
        {"code 3.96: ordinary record, Zephra project", firstOld, {3.96, true, false}, false},
        {"code 3.96: Vireo record, other project", secondOld, {3.96, false, false}, true},
        // A code version a hair above 3.96 (read from other text, or reached by other
        // arithmetic) is 3.96: its records keep the earlier layout.
        {"code a hair above 3.96: ordinary record", firstOld, {std::nextafter(3.96, 4.0), true, false}, false},
        {"code a hair above 3.96: Vireo record", secondOld, {std::nextafter(3.96, 4.0), false, false}, true},
        {"zero bytes after the record are no part of it", first + std::string(3, '\0'), {5.21, true, false}, false},
        {"a cut record follows the project: second", first.substr(0, 120), {5.21, true, false}, true},
        {"a cut record follows the project: first", first.substr(0, 120), {5.21, false, false}, false},
        {"a panel of unknown code version follows the project", second, {0, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventRecordHasExtraCharacter(c.record, 0, c.context), c.extra);
        // Cut records, and contexts with no known code version, are checked only for the extra
        // character and never decoded.
        if (c.record.size() < first.size() || c.context.CodeVersion <= 0)
            continue;
        const std::optional<EventLogRow> row = DecodeEventRecord(c.record, c.context);
        ASSERT_TRUE(row);
        // (Up to 3.96 only a panel input's action text starts one place earlier.)
        if (c.record != firstOld && c.record != secondOld) {
            EXPECT_EQ((*row)[EventColumn::ActionText], "Evacuate");
        }
        EXPECT_EQ((*row)[EventColumn::LocationText], "Kitchen, east");
        EXPECT_EQ((*row)[EventColumn::TimeStamp], "05/03/2008 14:07");
    }
    // Only records of a device, an unexpected device, a panel input or an I/O module carry it.
    for (int type : {2, 3, 4, 5, 7, 9, 10})
        EXPECT_FALSE(EventRecordHasExtraCharacter(second, type, EventRecordContext{5.21, true, false})) << type;
}

// Up to 4.9 the number goes in one byte (300 becomes 300 - 256 = 44) and at most 256 events can be
// fetched. Above 4.9 it is two bytes, high byte first: 1 and 44 make 300.
TEST(EventNumbers, OneByteUpToProtocol49)
{
    // A version read from text or reached by other arithmetic a hair above 4.9 is still 4.9:
    // its panel takes one byte and lists 256 events.
    for (const double version : {4.9, std::nextafter(4.9, 5.0), std::nextafter(4.9, 0.0), 4.8 + 0.1, 2.0}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(EventNumberPayload(300, version), (std::vector<uint8_t>{44}));
        EXPECT_EQ(FetchableEventCount(300, version), 256);
    }
    for (const double version : {4.91, 5.0}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(EventNumberPayload(300, version), (std::vector<uint8_t>{1, 44}));
        EXPECT_EQ(FetchableEventCount(300, version), 300);
    }
    // Parsing stops at a NUL, so the text after it is ignored. The largest count accepted is
    // 65536, and any character that is not a digit fails.
    EXPECT_EQ(ParseEventCount(std::string("120\0junk", 8)), 120);
    EXPECT_EQ(ParseEventCount("0"), 0);
    EXPECT_FALSE(ParseEventCount(""));
    EXPECT_FALSE(ParseEventCount("12a"));
    EXPECT_FALSE(ParseEventCount("65537"));
    EXPECT_EQ(ParseEventCount("65536"), 65536);
    // Both numbers are zero-padded to three digits.
    EXPECT_EQ(EventProgressText(1, 120), "Event 001 of 120");
}

// Index is the device catalogue entry and value the raw reading. Lime and White show picture 5,
// Yellow 6, Red 7 and Blue 8.
TEST(SensorHealth, RatingsAndBands)
{
    struct Case {
        int index, value, health;
        HealthColour colour;
        int picture;
    };
    const std::vector<Case> cases = {
        {12, 90, 45, HealthColour::White, 5},   // heat sensor at 25 degrees
        {80, 90, 45, HealthColour::White, 5},
        {12, 20, 10, HealthColour::Blue, 8},    // -10 degrees: 10, blue
        {12, 200, 100, HealthColour::Yellow, 6},
        {20, 20, 100, HealthColour::Lime, 5},
        {20, 37, 50, HealthColour::Yellow, 6},
        {20, 45, 0, HealthColour::Red, 7},
        {20, 7, 0, HealthColour::Red, 7},
        {11, 80, 90, HealthColour::Lime, 5},
        {11, 40, 50, HealthColour::Yellow, 6},
        {11, 34, 0, HealthColour::Red, 7},
        {14, 60, 100, HealthColour::Lime, 5},
        {125, 88, 10, HealthColour::Red, 7},
        {13, 103, 0, HealthColour::Red, 7},
        {13, 90, 65, HealthColour::Yellow, 6},
        {13, 15, 0, HealthColour::Red, 7},
        {13, 50, 100, HealthColour::Lime, 5},
        {20, 39, 30, HealthColour::Red, 7},
        {DeviceTemplateCount, 20, 0, HealthColour::Red, 7},
    };
    // An index equal to DeviceTemplateCount, one past the catalogue, rates as Red with health 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.value));
        const SensorRating r = RateSensor(c.index, c.value);
        EXPECT_EQ(r.Health, c.health);
        EXPECT_EQ(r.Colour, c.colour);
        EXPECT_EQ(r.Picture, c.picture);
    }
    EXPECT_EQ(RateSensor(12, 90).Temperature, 25);
    // A negative index is not a known sensor.
    EXPECT_FALSE(RateSensor(-1, 20).Known);
}

// Each entry is seven bytes: a code, the address, the value, the zero point, the fire point and a
// zone of two bytes, high byte first, so 1 and 4 give zone 260. Code 136 reads as catalogue entry
// 11 and 152 as 12. With loop argument 1 the rows report loop 2. Codes with no row are skipped,
// and code 0 stops the walk.
TEST(AnalogueBlock, WalksWholeEntriesOfSensors)
{
    // Photo sensor, heat sensor, relay module (no row), an unknown code, then code 0 ends.
    const std::string block = bytes({136, 1, 25, 10, 20, 0, 3, 152, 2, 30, 11, 90, 1, 4, 124, 3, 0, 0, 0, 0, 4,
                                     99, 4, 0, 0, 0, 0, 0, 0, 5, 1, 1, 1, 1, 1, 136, 6});
    const std::vector<AnalogueRow> rows = WalkAnalogueBlock(block, 'H', 3, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption, GetDeviceTemplate(11).Name);
    EXPECT_EQ(rows[0].Loop, 2);
    EXPECT_EQ(rows[0].Address, 1);
    EXPECT_EQ(rows[0].Value, 25);
    EXPECT_EQ(rows[0].ZeroPoint, 10);
    EXPECT_EQ(rows[0].FirePoint, 20);
    EXPECT_EQ(rows[0].Zone, 3);
    EXPECT_EQ(rows[1].CatalogIndex, 12);
    EXPECT_EQ(rows[1].Zone, 260);
    // A trailing part entry is never read.
    EXPECT_EQ(WalkAnalogueBlock(bytes({136, 1, 25, 10, 20, 0}), 'H', 3, 0).size(), 0u);
    EXPECT_TRUE(WalkAnalogueBlock(bytes({0, 1, 25, 10, 20, 0, 3}), 'H', 3, 0).empty());
}

TEST(LiveFiles, CsvKeepsElevenFieldsAndQuotesOnlyWhenNeeded)
{
    EventLogRow plain{};
    plain[0] = "FIRE";
    plain[EventColumn::AddressType] = "Device";
    EventLogRow comma = plain;
    comma[EventColumn::LocationText] = "Kitchen, \"east\"";
    // The header carries a trailing comma, and every row has eleven fields. A field is quoted only
    // when it holds a comma or a quote, with inner quotes doubled; lines end in CRLF.
    const std::string csv = EventLogCsv({plain, comma});
    EXPECT_EQ(csv, "Event,Type,Node,Address Type,Address,Loop,Zone,Action Text,Location Text,Time Stamp,\r\n"
                   "FIRE,,,Device,,,,,,,\r\n"
                   "FIRE,,,Device,,,,,\"Kitchen, \"\"east\"\"\",,\r\n");

    AnalogueRow row;
    row.Caption = "RNK/RNW Photo Sensor";
    row.Node = 3;
    row.Loop = 1;
    row.Address = 4;
    row.Zone = 2;
    row.Value = 25;
    row.ZeroPoint = 10;
    row.FirePoint = 20;
    row.CatalogIndex = 11;
    EXPECT_EQ(AnalogueCsv({row}), "Sensor Type,Node,Loop,Address,Zone,Value,Zero Point,Fire Point, \r\n"
                                  "RNK/RNW Photo Sensor,3,1,4,2,25,10,20\r\n");
    // The year goes out high byte first (7 × 256 + 216), followed by the month, day, hour, minute
    // and the last argument as given.
    EXPECT_EQ(SetTimePayload(2008, 3, 5, 14, 7, 4), (std::vector<uint8_t>{7, 216, 3, 5, 14, 7, 4}));
}

struct LiveFetch : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    // Panel 1 of the sample network, whose event log and replies the tests change directly.
    sim::SimPanel& panel = *panels.Network.Find(1);

    LiveFetch() { port.open(); }
    // Replaces the log with count records numbered from 0, each with its number in the event text.
    void fillEvents(int count)
    {
        panel.EventLog.clear();
        for (int n = 0; n < count; ++n)
            panel.EventLog[n] = sim::BytesOf(testing::EventRecordText(
                {"Event " + std::to_string(n), "Fault", 1, 3, 0, 0, 0, 0, "", "", "200801151230"}));
    }
    // Collects the event number of every command 250 request, reading one byte as is or two bytes
    // high byte first.
    std::vector<int> eventNumbersAsked() const
    {
        std::vector<int> numbers;
        for (const sim::SimRequest& r : panels.Requests)
            if (r.Command == 250)
                numbers.push_back(r.Data.size() == 1 ? r.Data[0] : r.Data[0] * 256 + r.Data[1]);
        return numbers;
    }
};

TEST_F(LiveFetch, EventCountsAndNumbering)
{
    // A count of "0" ends the fetch with one row that says so.
    panel.EventCountText = sim::BytesOf("0");
    EventFetchResult none = FetchEvents(commands, 1, {}, false);
    EXPECT_EQ(none.Outcome, EventFetchOutcome::NoEvents);
    ASSERT_EQ(none.Rows.size(), 1u);
    EXPECT_EQ(none.Rows[0][0], "No Events");
    panel.EventCountText.clear();

    // The numbering follows the asked panel, whatever the session's protocol version is.
    fillEvents(300);
    // The session claims 5.0, but the panel's own version keeps one-byte numbers, so only 256
    // events are asked and the last is 255.
    commands.ProtocolVersion = 5.0;
    EventFetchResult old = FetchEvents(commands, 1, {}, false);
    EXPECT_EQ(old.Outcome, EventFetchOutcome::Complete);
    ASSERT_EQ(old.Rows.size(), 256u);
    EXPECT_EQ(old.Rows[255][0], "Event 255");
    EXPECT_EQ(eventNumbersAsked().back(), 255);
    for (const sim::SimRequest& r : panels.Requests) {
        if (r.Command == 250) {
            EXPECT_EQ(r.Data.size(), 1u);
        }
    }

    // A 5.0 panel after a quick scan, which assumes 4.0 for the session.
    panels.Requests.clear();
    // Once the panel reports 5.0, all 300 events are fetched even though the session assumes 4.0.
    // The last request is 1 and 43, which is 299.
    panel.ProtocolVersion = sim::BytesOf("5.0");
    commands.ProtocolVersion = 4.0;
    EventFetchResult newer = FetchEvents(commands, 1, {}, false);
    ASSERT_EQ(newer.Rows.size(), 300u);
    EXPECT_EQ(newer.Rows[299][0], "Event 299");
    EXPECT_EQ(eventNumbersAsked().back(), 299);
    EXPECT_EQ(panels.Requests.back().Data, (sim::Bytes{1, 43}));

    // A panel that does not tell its version is asked with one-byte numbers.
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = 46;
    silent.Times = 0;
    panels.Faults = {silent};
    EXPECT_EQ(FetchEvents(commands, 1, {}, false).Rows.size(), 256u);
    panels.Faults.clear();

    // Text that is not a number, a count above 65536 and a blank all count as a missing count.
    for (const char* bad : {"lots", "70000", " "}) {
        panel.EventCountText = sim::BytesOf(bad);
        EXPECT_EQ(FetchEvents(commands, 1, {}, false).Outcome, EventFetchOutcome::CountMissing) << bad;
    }
}

TEST_F(LiveFetch, AMissingRecordIsAskedThreeTimesAndTheRowsReadStay)
{
    fillEvents(5);
    commands.ProtocolVersion = 5.0;
    // The third record is never answered.
    struct Progress : EventFetchProgress {
        sim::PanelSim* sim;
        void Step(int32_t number, int32_t) override
        {
            if (number == 3) {
                sim::SimFault f;
                f.Kind = sim::FaultKind::Silence;
                f.Command = 250;
                f.Times = 3;
                sim->Faults.push_back(f);
            }
        }
    } progress;
    progress.sim = &panels;
    const EventFetchResult result = FetchEvents(commands, 1, {}, false, &progress);
    EXPECT_EQ(result.Outcome, EventFetchOutcome::Incomplete);
    EXPECT_EQ(result.Rows.size(), 2u);
    // Record 2 is asked three times and the fetch then stops, keeping the two rows already read.
    EXPECT_EQ(eventNumbersAsked(), (std::vector<int>{0, 1, 2, 2, 2}));

    // Another panel's or another command's reply is no record.
    panels.Faults.clear();
    // A reply from another address to command 251 is refused, and the fetch reports the count as
    // missing.
    sim::SimFault foreign;
    foreign.Kind = sim::FaultKind::ForeignAddress;
    foreign.Command = 251;
    panels.Faults.push_back(foreign);
    EXPECT_EQ(FetchEvents(commands, 1, {}, false).Outcome, EventFetchOutcome::CountMissing);
}

TEST_F(LiveFetch, AnalogueValuesOfALoop)
{
    // Loop status 1 selects protocol 'H'. The walk yields two rows after eight block requests with
    // command 62.
    panel.LoopStatus[0] = sim::Bytes{1};
    char protocol = ' ';
    const std::optional<std::vector<AnalogueRow>> rows = FetchAnalogue(commands, 1, 0, protocol);
    ASSERT_TRUE(rows);
    EXPECT_EQ(protocol, 'H');
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].CatalogIndex, 12);
    EXPECT_EQ(panels.CountRequests(62), 8);

    // A block never answered after four attempts fails the fetch.
    sim::SimFault silence;
    silence.Kind = sim::FaultKind::Silence;
    silence.Command = 62;
    silence.Times = 4;
    panels.Faults.push_back(silence);
    EXPECT_FALSE(FetchAnalogue(commands, 1, 0, protocol));
    // An unknown loop protocol fails it too.
    panel.LoopStatus[0] = sim::Bytes{7};
    EXPECT_FALSE(FetchAnalogue(commands, 1, 0, protocol));
}

} // namespace
} // namespace corvex
