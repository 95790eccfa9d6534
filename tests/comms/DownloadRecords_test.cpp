// The payloads a panel is sent, byte for byte, over the edge cases of their fields.

#include <gtest/gtest.h>

#include <functional>

#include "comms/DownloadRecords.h"
#include "model/IOChanView.h"
#include "model/SubDevView.h"
#include "model/NodeView.h"
#include "model/VIOChan.h"
#include "model/VLocalIO.h"
#include "model/LIOView.h"
#include "model/VNetNode.h"
#include "model/USensorModes.h"
#include "model/VSubDev.h"
#include "support/PointSettings.h"

namespace corvex {
namespace {

std::string text(const Payload& p)
{
    return p ? std::string(p->begin(), p->end()) : std::string("<none>");
}

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// Truncates as well as pads, since resize drops what lies past width: padded("Main", 15) gives
// "Main" and eleven blanks.
std::string padded(const std::string& s, std::size_t width)
{
    std::string out = s;
    out.resize(width, ' ');
    return out;
}

// A node record as a new panel holds it, with a name and a location text.
struct Node {
    // Every Node starts from a fresh buffer of the node record's size, so no case sees another's
    // edits.
    NodeRecord record{RecordBuffer(testing::NodeFieldAt::RecordSize)};
    // Declared after record because members initialise in declaration order; placed above record
    // it would bind to an object not yet built.
    RecordBuffer& r = record.Edit();
    Node()
    {
        NodeSetters::SetName(r, "Main");
        NodeSetters::SetLocationText(r, "Hall");
        // Address 2 is not 1, so ZoneIndicatorPayload sends the stored loop offset unless a case
        // sets the address to 1.
        NodeSetters::SetNetworkAddress(r, 2);
        // Both codes fill their four-character fields; the settings text ends with them, and a
        // shorter code yields no payload at all.
        r.setString(testing::NodeFieldAt::Level2Code, 4, "4312");
        r.setString(testing::NodeFieldAt::Level3Code, 4, "2314");
    }
};

// A sub-device with its kind and catalog source.
struct Point {
    SubDeviceRecord point{RecordBuffer(testing::PointRecordSize)};
    RecordBuffer& r = point.Edit();
    PointSource source;
    // catalogType picks the catalog entry the point text is built for, and kind goes into the
    // record's Kind word.
    Point(int32_t catalogType, int16_t kind)
    {
        source.CatalogType = catalogType;
        source.CatalogProtocol = 'H';
        r.setInt16(testing::SubDevFieldAt::Kind, kind);
        r.setInt16(testing::SubDevFieldAt::Zone, 7);
        // Input action 1 is the starting value; SensorWithoutActionSends01 sets it to 0 to see
        // what the builder sends instead.
        r.setInt16(testing::SubDevFieldAt::InputAction, 1);
        r.setString(testing::SubDevFieldAt::LocationText, 40, "Lobby");
    }
    // Fields 7 to 11 (V1, V2, W, N, O) of the point text.
    std::string values(double pv = 4.9)
    {
        bool action01 = false;
        const std::string t = text(PointText(point, source, pv, action01));
        return t.size() >= 30 ? t.substr(15, 15) : t;
    }
};

struct GoldenCase {
    const char* name;
    std::function<std::string()> build;
    std::string expected;
};

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, BuildsTheExactBytes)
{
    // The whole returned string is compared, so a builder that adds or drops a byte fails even
    // when the visible fields match.
    EXPECT_EQ(GetParam().build(), GetParam().expected);
}

// The location cases check centring in 40 characters: for "abc" the 37 spare blanks split 18
// before and 19 after, 39 characters get one blank after, and 40 fill the field. Each case's name
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Payloads, GoldenTest,
    ::testing::Values(
        GoldenCase{"Location39", [] { return CentredLocationText(std::string(39, 'x')); }, std::string(39, 'x') + " "},
        GoldenCase{"Location3", [] { return CentredLocationText("abc"); }, blanks(18) + "abc" + blanks(19)},
        GoldenCase{"Location40", [] { return CentredLocationText(std::string(40, 'y')); }, std::string(40, 'y')},
        GoldenCase{"HourBytesAt50",
                   [] {
                       Node n;
                       // Odd and even hours alternate between two bytes with the high bit set, and
                       // the next line zeroes the first, so the case sees raw bytes, a zero among
                       // them, reach the payload unchanged.
                       for (std::size_t i = 0; i < 21; ++i)
                           n.r.setByte(testing::NodeFieldAt::DayNightHours + i, i % 2 ? 0xDB : 0xBD);
                       n.r.setByte(testing::NodeFieldAt::DayNightHours, 0);
                       // At protocol 5.0 the hour bytes start at offset 55, right after the
                       // 15-character name and the 40-character centred location.
                       const std::string t = text(SettingsPayload(n.record, 5.0, 0, 256));
                       return t.substr(55, 21);
                   },
                   [] {
                       std::string s;
                       // The expected bytes are built the same way: 0 first, then 0xDB at odd
                       // indices and 0xBD at even ones.
                       for (int i = 0; i < 21; ++i)
                           s += static_cast<char>(i == 0 ? 0 : i % 2 ? 0xDB : 0xBD);
                       return s;
                   }()},
        GoldenCase{"WholeSettingsAt49",
                   [] {
                       Node n;
                       n.r.setInt16(testing::NodeFieldAt::CalibrationHour, 3);
                       n.r.setInt16(testing::NodeFieldAt::RingingMode, 1);
                       // Loop count 2 appears as "02" near the end of the expected text.
                       NodeSetters::SetLoopCountField(n.r, 2);
                       // At 4.9 the 56 zeros follow the location; calibration hour 3 then goes as
                       // "03", the third argument 9 as "09", ringing mode 1 as "01" and the fourth
                       // argument 256 as "256", ahead of the two access codes.
                       return text(SettingsPayload(n.record, 4.9, 9, 256));
                   },
                   padded("Main", 15) + blanks(18) + "Hall" + blanks(18) + std::string(56, '0') + "03" + "00" + "09" +
                       "00" + "01" + "256" + "0" + "96" + "02" + "00" + "000" + "4312" + "2314"},
        GoldenCase{"HotelModeAt48",
                   [] {
                       Node n;
                       n.r.setInt16(testing::NodeFieldAt::RingingMode, 3);
                       // Offset 55 + 56 + 8 = 119 skips name, location, the 56 zeros and four
                       // two-digit fields to reach the ringing mode; at 4.8 a ringing mode of 3
                       // goes out as 00.
                       return text(SettingsPayload(n.record, 4.8, 0, 0)).substr(55 + 56 + 8, 2);
                   },
                   "00"},
        GoldenCase{"HotelModeAt49",
                   [] {
                       Node n;
                       n.r.setInt16(testing::NodeFieldAt::RingingMode, 3);
                       return text(SettingsPayload(n.record, 4.9, 0, 0)).substr(55 + 56 + 8, 2);
                   },
                   "03"},
        // 4.9 reached by a sum is a hair below 4.9 as a double, and still 4.9.
        GoldenCase{"HotelModeAt49BySum",
                   [] {
                       Node n;
                       n.r.setInt16(testing::NodeFieldAt::RingingMode, 3);
                       // 4.8 + 0.1 is 4.8999999999999995 as a double, so a plain version >= 4.9
                       // test would send 00 here; the builder has to count it as 4.9.
                       return text(SettingsPayload(n.record, 4.8 + 0.1, 0, 0)).substr(55 + 56 + 8, 2);
                   },
                   "03"},
        GoldenCase{"ShortAccessCodeIsNoRecord",
                   [] {
                       Node n;
                       // Only two characters in the four-character field: the whole settings
                       // record is refused, not padded.
                       n.r.setString(testing::NodeFieldAt::Level2Code, 4, "12");
                       return text(SettingsPayload(n.record, 4.9, 0, 0));
                   },
                   "<none>"},
        GoldenCase{"AddressOneSendsLoopOffset00",
                   [] {
                       Node n;
                       // At address 1 the loop offset goes as "00" whatever is stored, so the
                       // expected text is offset 00, LED 016, then 000.
                       NodeSetters::SetNetworkAddress(n.r, 1);
                       NodeSetters::SetLoopsOffset(n.r, 4);
                       n.r.setInt16(testing::NodeFieldAt::FirstZoneLed, 16);
                       return text(ZoneIndicatorPayload(n.record));
                   },
                   "00016000"},
        GoldenCase{"OtherAddressSendsItsLoopOffset",
                   [] {
                       Node n;
                       // At the node's address 2 the stored offset 4 goes out as "04".
                       NodeSetters::SetLoopsOffset(n.r, 4);
                       return text(ZoneIndicatorPayload(n.record));
                   },
                   "04000000"},
        GoldenCase{"PeerWords",
                   [] {
                       Node n;
                       // Masks are two-byte words, so peer 3 is word index 2. Blocks are 128 bytes
                       // apart, and Buzz, 4 * 128 bytes on, is the fifth. The expected text is
                       // peer 0003, the third argument 0009, then one four-digit word per block:
                       // 1023, three zeros, and 0005.
                       n.r.setInt16(testing::NodeFieldAt::EventMasks + 2 * 2, 1023);       // Process, peer 3
                       n.r.setInt16(testing::NodeFieldAt::EventMasks + 4 * 128 + 2 * 2, 5); // Buzz, peer 3
                       return text(PeerResponsePayload(n.record, 3, 9));
                   },
                   "0003000910230000000000000005"},
        GoldenCase{"PeerWordTooWide",
                   [] {
                       Node n;
                       // A stored word of -1 leaves the builder with no four-digit text, so no
                       // payload.
                       n.r.setInt16(testing::NodeFieldAt::EventMasks, -1);
                       return text(PeerResponsePayload(n.record, 1, 1));
                   },
                   "<none>"},
        GoldenCase{"ActionMessagesCutTo15",
                   [] {
                       // Twenty messages with only the eleventh set; the first 30 bytes hold it
                       // cut to 15 characters, then 15 blanks, and the slice needs the payload to
                       // be at least 30 bytes long.
                       std::vector<std::string> m(20, "");
                       m[10] = "Twenty characters!!!";
                       const PayloadBytes b = ActionMessagePayload(m);
                       return std::string(b.begin(), b.begin() + 30);
                   },
                   "Twenty characte" + blanks(15)},
        GoldenCase{"StampOfADate",
                   [] {
                       // 15 January 2008 12:30.
                       return text(StampPayload(39462.5208333333));
                   },
                   "200801151230"},
        GoldenCase{"ExtinguishantLocalOutputDelaysUnscaled",
                   [] {
                       LocalIORecord lio{RecordBuffer(testing::LIOFieldAt::RecordSize)};
                       LocalIOSetters::SetLioZone(lio.Edit(), 12);
                       // Output type 1 is the extinguishant kind, whose stage delays go out as
                       // stored: from offset 1, zone 012, then 030 and 045.
                       lio.Edit().setInt16(testing::LIOFieldAt::OutputType, 1);
                       lio.Edit().setSingle(testing::LIOFieldAt::FirstStageDelay, 30);
                       lio.Edit().setSingle(testing::LIOFieldAt::SecondStageDelay, 45);
                       const std::string t = text(LocalOutputPayload(lio, 0, 4.9));
                       return t.substr(1, 9);
                   },
                   "012030045"},
        GoldenCase{"NormalLocalOutputDelaysInSeconds",
                   [] {
                       LocalIORecord lio{RecordBuffer(testing::LIOFieldAt::RecordSize)};
                       // With output type 0 a stored 0.5 goes out as 030, sixty times the stored
                       // value, after the zone's 000.
                       lio.Edit().setSingle(testing::LIOFieldAt::FirstStageDelay, 0.5f);
                       return text(LocalOutputPayload(lio, 0, 4.9)).substr(1, 6);
                   },
                   "000030"},
        GoldenCase{"ZoneOf1000IsNoRecord",
                   [] {
                       LocalIORecord lio{RecordBuffer(testing::LIOFieldAt::RecordSize)};
                       // 1000 needs four digits where the zone has three, so the input is refused.
                       LocalIOSetters::SetLioZone(lio.Edit(), 1000);
                       return text(LocalInputPayload(lio, 0));
                   },
                   "<none>"},
        GoldenCase{"NegativeDelayIsNoRecord",
                   [] {
                       LocalIORecord lio{RecordBuffer(testing::LIOFieldAt::RecordSize)};
                       // A negative input delay is refused the same way as an oversized zone.
                       lio.Edit().setInt16(testing::LIOFieldAt::InputDelay, -1);
                       return text(LocalInputPayload(lio, 0));
                   },
                   "<none>"},
        GoldenCase{"MimicChannelOne",
                   [] {
                       IOChannelRecord ch{RecordBuffer(testing::IOChanFieldAt::RecordSize)};
                       ch.Edit().setByte(testing::IOChanFieldAt::Direction, 1);
                       ch.Edit().setSingle(testing::IOChanFieldAt::SecondStageDelay, 7); // the common mimic address
                       ch.Edit().setInt16(testing::IOChanFieldAt::MimicLedMode, 2);
                       ChannelSource s;
                       s.ModuleAddress = 9;
                       s.ModuleType = 9;
                       s.Channel = 1;
                       // Offset 57 passes 2 address bytes, a 3-digit zone, 2 and 6 characters, the
                       // 40-character text and 4 more; on channel 1 the delay field's 7 comes out
                       // as 07 followed by mimic mode 02.
                       return text(ChannelPayload(ch, s, 4.9)).substr(2 + 3 + 2 + 6 + 40 + 4, 8);
                   },
                   "00000702"},
        GoldenCase{"MimicChannelTwo",
                   [] {
                       IOChannelRecord ch{RecordBuffer(testing::IOChanFieldAt::RecordSize)};
                       ch.Edit().setByte(testing::IOChanFieldAt::Direction, 1);
                       ch.Edit().setSingle(testing::IOChanFieldAt::SecondStageDelay, 1);
                       ch.Edit().setInt16(testing::IOChanFieldAt::MimicLedMode, 2);
                       ChannelSource s;
                       s.ModuleAddress = 9;
                       s.ModuleType = 9;
                       s.Channel = 2;
                       // Channel 2 with the same mode and a delay of 1 gives 00006000, so the 07
                       // and 02 layout seen on channel 1 does not appear here.
                       return text(ChannelPayload(ch, s, 4.9)).substr(2 + 3 + 2 + 6 + 40 + 4, 8);
                   },
                   "00006000"},
        GoldenCase{"ZoneBoardChannel10CarriesChannel9",
                   [] {
                       IOChannelRecord ch{RecordBuffer(testing::IOChanFieldAt::RecordSize)};
                       IOChannelSetters::SetZone(ch.Edit(), 3);
                       ChannelSource s;
                       s.ModuleAddress = 5;
                       s.ModuleType = 5;
                       s.Channel = 10;
                       // With Carried set, the carried zone 44 and text go out instead of the
                       // record's zone 3, and the second byte is 9 where the module type is 5.
                       s.Carried = true;
                       s.CarriedZone = 44;
                       s.CarriedText = "Nine";
                       const std::string t = text(ChannelPayload(ch, s, 4.9));
                       // Keeps the 2 address bytes, the 3-digit zone and the 40-character text
                       // from offset 13, skipping the 8 characters between.
                       return t.substr(0, 2) + t.substr(2, 3) + t.substr(13, 40);
                   },
                   std::string("\x05\x09") + "044" + padded("Nine", 40)},
        GoldenCase{"MultiSensorHeatMode",
                   [] {
                       Point p(14, 2);
                       // 5700 goes out as 057, the stored value divided by 100.
                       p.r.setInt16(testing::SubDevFieldAt::DaySensitivity, 5700);
                       p.r.setInt16(testing::SubDevFieldAt::DayMode, 2);
                       return p.values().substr(0, 3);
                   },
                   "057"},
        GoldenCase{"Type80DayMode0",
                   [] {
                       Point p(80, 2);
                       p.r.setInt16(testing::SubDevFieldAt::DayMode, 0);
                       // Offset 6 is the third field, W; day mode 0 on type 80 sends 003.
                       return p.values().substr(6, 3);
                   },
                   "003"},
        // A `U` sensor's words go as stored, also an optical's 0 that earlier versions stored for
        // Mode 1: value words then mode words.
        GoldenCase{"UOpticalModes",
                   [] {
                       Point p(83, 2);
                       p.source.CatalogProtocol = 'U';
                       StoreUSensorWords(p.r, {2, 4, 0, 0});
                       // The first reading is taken before the words are replaced, since values()
                       // rebuilds the text from the record on each call.
                       const std::string stored = p.values().substr(0, 12);
                       StoreUSensorWords(p.r, {0, 3, 0, 0});
                       return stored + " " + p.values().substr(0, 12);
                   },
                   "002004000000 000003000000"},
        GoldenCase{"UMultiModesAndSensors",
                   [] {
                       Point p(84, 2);
                       p.source.CatalogProtocol = 'U';
                       // The four words go out in the order stored, three digits each.
                       StoreUSensorWords(p.r, {3, 1, 2, 1});
                       return p.values().substr(0, 12);
                   },
                   "003001002001"},
        GoldenCase{"Sounder55dBOnType6", [] { return std::to_string(PcVolumeToPanel(55, 6, false)); }, "0"},
        GoldenCase{"Sounder55dBOnType112", [] { return std::to_string(PcVolumeToPanel(55, 112, false)); }, "2"},
        GoldenCase{"DefaultVolumeRestricted", [] { return std::to_string(PcVolumeToPanel(50, 255, true)); }, "0"},
        GoldenCase{"DefaultVolumeFull", [] { return std::to_string(PcVolumeToPanel(50, 255, false)); }, "1"},
        GoldenCase{"Type114Table", [] { return std::to_string(PcVolumeToPanel(102, 114, false)); }, "11"},
        GoldenCase{"SensorWithoutActionSends01",
                   [] {
                       Point p(11, 2);
                       p.r.setInt16(testing::SubDevFieldAt::InputAction, 0);
                       bool action01 = false;
                       // With input action 0 the two characters at offset 5 read 01 and action01
                       // comes back true.
                       const std::string t = text(PointText(p.point, p.source, 4.9, action01));
                       return t.substr(5, 2) + (action01 ? "+" : "-");
                   },
                   "01+"},
        GoldenCase{"PointTextLengths",
                   [] {
                       Point p(11, 2);
                       bool a = false;
                       // The same point gives 94 characters at protocol 3.0 and 88 at 2.9, six
                       // more from 3.0 on; a is reused because only the lengths are checked.
                       return std::to_string(text(PointText(p.point, p.source, 3.0, a)).size()) + " " +
                              std::to_string(text(PointText(p.point, p.source, 2.9, a)).size());
                   },
                   "94 88"},
        GoldenCase{"PointZoneTooWide",
                   [] {
                       Point p(11, 2);
                       // A zone of 1000 has no three-digit form, so the whole point text is
                       // refused.
                       p.r.setInt16(testing::SubDevFieldAt::Zone, 1000);
                       bool a = false;
                       return text(PointText(p.point, p.source, 4.9, a));
                   },
                   "<none>"},
        GoldenCase{"BaseSounderHostModeByte",
                   [] {
                       Point p(28, 2);
                       p.source.CatalogFamily = 1;
                       // A point that carries a base sounder on catalog family 1 gets a four-byte
                       // prefix at 4.0, checked as loop 1, address 9 and 3 in the last byte, and a
                       // three-byte one at 3.9.
                       p.source.CarriesBaseSounder = true;
                       p.source.Loop = 1;
                       p.source.Address = 9;
                       const PayloadBytes b = PointPrefix(p.point, p.source, 4.0);
                       const PayloadBytes old = PointPrefix(p.point, p.source, 3.9);
                       return std::to_string(b.size()) + ":" + std::to_string(b[0]) + "," + std::to_string(b[1]) +
                              "," + std::to_string(b[3]) + " " + std::to_string(old.size());
                   },
                   "4:1,9,3 3"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvex
