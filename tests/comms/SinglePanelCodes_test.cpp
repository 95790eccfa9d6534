/*
 * Tests the single-panel line codec against a real site model. Pure helpers are checked first with
 * tables of inputs: splitting '~'-separated lines, converting action, volume and device codes, and
 * mapping input functions. The fixture then builds a one-panel configuration in a temporary
 * folder. It adds devices to the panel's first loop, feeds them flag bytes or file lines through
 * ParseDeviceLine or ParseLocalIOLine, and reads back the point bytes or re-encodes them. Global
 * edition state is reset before and after each case so that cases do not leak into one another.
 */
#include <gtest/gtest.h>

#include "comms/SinglePanelCodes.h"
#include "model/DeviceView.h"
#include "model/FixedLabels.h"
#include "model/LIOView.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Pins how a line with fewer than four fields is split: "abc" yields the whole line in every
// field, and "a~b" yields "a" again as its third field.
TEST(SinglePanelFields, FieldsOfALine)
{
    struct Case {
        const char* line;
        const char* first;
        const char* second;
        const char* third;
        const char* last;
    };
    // Each row is a line followed by the four fields expected from it, so a change to one splitter
    // shows on the row it breaks.
    const Case cases[] = {
        {"3~48~35~Hall.", "3", "48", "35", "Hall."},
        {"abc", "abc", "abc", "abc", "abc"},
        {"a~b", "a", "b", "a", "b"},
        {"~~~", "", "", "", ""},
        {"1~Reception~", "1", "Reception", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FirstField(c.line), c.first);
        EXPECT_EQ(SecondField(c.line), c.second);
        EXPECT_EQ(ThirdField(c.line), c.third);
        EXPECT_EQ(LastField(c.line), c.last);
    }
}

TEST(SinglePanelFields, ActionTypeVolumeAndDeviceCodes)
{
    EXPECT_EQ(ConvertActionTypeCode(10, ActionTypeOperator, 1, false), 2);
    EXPECT_EQ(ConvertActionTypeCode(10, ActionTypeRingPattern, 1, false), ContinuousRingCode());
    EXPECT_EQ(ConvertActionTypeCode(4, ActionTypeRingPattern, 1, false), IntermittentRingCode());
    EXPECT_EQ(ConvertActionTypeCode(3, ActionTypeOperator, 1, false), 0);
    EXPECT_EQ(ConvertActionTypeCode(4, 0, 0, true), 12);
    EXPECT_EQ(ConvertActionTypeCode(2, 0, 1, true), 2);
    EXPECT_EQ(ConvertActionTypeCode(3, 0, 1, true), 0);
    EXPECT_EQ(ConvertActionTypeCode(1, 0, 2, true), 0);

    EXPECT_EQ(SounderVolumeFromCode("17"), 0);
    EXPECT_EQ(SounderVolumeFromCode("8"), 255);
    EXPECT_EQ(SounderVolumeFromCode("12"), 88);
    EXPECT_EQ(SounderVolumeToCode(255, 85), "10");
    EXPECT_EQ(SounderVolumeToCode(94, 85), "13");
    EXPECT_EQ(SounderVolumeToCode(0, 91), "7") << "0 is the node's default";
    EXPECT_EQ(SounderVolumeToCode(0, 0), "17") << "a default that is the panel's own does not loop";

    // With the flag false the code must be followed by a '~' within the first four characters:
    // "136" alone fails, while "165" alone passes with the flag true. A number the catalog lacks
    // gives -1, which differs from the empty result of a malformed code.
    EXPECT_EQ(ParseDeviceCode("12~136~", false, 'H'), 11);
    EXPECT_EQ(ParseDeviceCode("165", true, 'A'), 29);
    EXPECT_EQ(ParseDeviceCode("12~999~", false, 'H'), -1) << "a code the catalog does not know";
    EXPECT_FALSE(ParseDeviceCode("12~x1~", false, 'H')) << "not a number";
    EXPECT_FALSE(ParseDeviceCode("12345~136", false, 'H')) << "the first ~ lies past the fourth character";
    EXPECT_FALSE(ParseDeviceCode("136", false, 'H'));

    // Panel actions 0 to 5 survive the round trip through an input function, and an unknown
    // function such as 99 falls back to action 0.
    for (int32_t action = 0; action <= 5; ++action)
        EXPECT_EQ(PanelActionOfInputFunction(InputFunctionOfPanelAction(action)), action);
    EXPECT_EQ(InputFunctionOfPanelAction(3), TransparentFunctionCode);
    EXPECT_EQ(PanelActionOfInputFunction(99), 0);
}

// Each case gets a fresh configuration holding one panel, "Primo". node and loop name that panel
// and its first loop, and every helper below works on them.
class SinglePanelRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Edition state is global, so it is cleared before the configuration is created and again
        // after it is closed.
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
        std::vector<int32_t> loops;
        node = AddPanel(network, "Primo", "A", 1, 1, &loops);
        loop = loops[0];
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    // Returns -1 after flagging a failure, so a later lookup on it fails visibly rather than
    // touching another device.
    int32_t addDevice(int32_t type, int32_t address)
    {
        const std::optional<int32_t> added = network.Nodes->AddDevice(node, loop, type, address, 1, "");
        EXPECT_TRUE(added);
        return added.value_or(-1);
    }
    // Returns a copy of the point's bytes, not a view, so a later comparison sees the state at the
    // time of the call. A missing point records a failure and yields a blank buffer of point size,
    // so comparisons still run. The lookup also moves the device table's cursors, which the cursor
    // test relies on.
    RecordBuffer sub(int32_t device, int32_t subAddress = 0)
    {
        TDevice& devices = *network.Nodes->Loops->Devices;
        EXPECT_TRUE(devices.at(device));
        const std::optional<SubDeviceRef> point = devices.SubDevices->point(device, subAddress);
        EXPECT_TRUE(point);
        return point ? RecordBuffer(point->Bytes()) : RecordBuffer(corvex::testing::PointRecordSize);
    }
    // Applies a flag byte the way the line protocol does: on the device's first point.
    DeviceLineResult applyFlags(int32_t device, int32_t flags)
    {
        return ParseDeviceLine({network, node, loop}, device, 0, std::to_string(flags), FieldMode::Line);
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    int32_t node = -1;
    int32_t loop = -1;
};

TEST_F(SinglePanelRecords, OutputFlagBytesSetAndEncodeTheirOptions)
{
    // Applying 6 and then 2 shows that value 2 drives Latching and value 4 drives Silenceable.
    // Each flag byte replaces the earlier one rather than adding to it.
    const int32_t sounder = addDevice(49, 5); // an output of the second protocol
    ASSERT_TRUE(applyFlags(sounder, 6).Ok);
    EXPECT_EQ(sub(sounder).getByte(corvex::testing::SubDevFieldAt::Latching), 1);
    EXPECT_EQ(sub(sounder).getByte(corvex::testing::SubDevFieldAt::Silenceable), 1) << "bit 2 after bit 1 leaves it set";
    ASSERT_TRUE(applyFlags(sounder, 2).Ok);
    EXPECT_EQ(sub(sounder).getByte(corvex::testing::SubDevFieldAt::Latching), 1);
    EXPECT_EQ(sub(sounder).getByte(corvex::testing::SubDevFieldAt::Silenceable), 0);
    EXPECT_EQ(EncodeDeviceFlags(network, sounder, 0), 0) << "no flag at all";
    ASSERT_TRUE(applyFlags(sounder, 4).Ok);
    EXPECT_EQ(EncodeDeviceFlags(network, sounder, 0), 4) << "only silenceable";
    ASSERT_TRUE(applyFlags(sounder, 8 + 64 + 1 + 128).Ok);
    const RecordBuffer b = sub(sounder);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::FollowsEvacuate), 1);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::FollowsFire), 1);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::BypassOrDelayed), 1);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::Pulsed), 1);
    // The encoded byte carries 2 beside the bits just applied, as the test expects.
    EXPECT_EQ(EncodeDeviceFlags(network, sounder, 0), 8 + 64 + 2 + 1 + 128);
    EXPECT_EQ(EncodeDeviceFlags(network, sounder, 20), 0) << "a sub-address the device does not have";
    // A flag byte must fit in 0..255, and a non-number is refused as well.
    EXPECT_FALSE(applyFlags(sounder, 256).Ok);
    EXPECT_FALSE(ParseDeviceLine({network, node, loop}, sounder, 0, "x", FieldMode::Line).Ok);
}

// ParseDeviceLine must write to the point it is given by device and sub-address, even when the
// table's cursors were last left on a different device.
TEST_F(SinglePanelRecords, ALineGoesToThePointItNamesWhereverTheCursorsStand)
{
    // A device of this panel's protocol with more than one point.
    int32_t type = -1;
    // The first template of protocol 'A' with at least two points and OtherMarket 0 is taken, so
    // the test needs no fixed type number.
    for (int32_t index = 0; index < DeviceTemplateCount && type < 0; ++index) {
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        if (tmpl.Protocol == 'A' && tmpl.Points >= 2 && tmpl.OtherMarket == 0)
            type = index;
    }
    ASSERT_GE(type, 0);
    const int32_t multi = addDevice(type, 20);
    const int32_t other = addDevice(27, 30); // added last: both cursors stand on it
    const RecordBuffer first = sub(multi, 0);
    const RecordBuffer untouched = sub(other);

    // The same point is written once by a bare flag byte and once by a file line whose second
    // field is the same 48, so both paths are held to the same target.
    for (const FieldMode mode : {FieldMode::Line, FieldMode::File}) {
        SCOPED_TRACE(mode == FieldMode::Line ? "flag byte" : "file line");
        sub(other); // the device and point cursors on another device
        const std::string line = mode == FieldMode::Line ? "48" : "7~48~0~Second#";
        ASSERT_TRUE(ParseDeviceLine({network, node, loop}, multi, 1, line, mode).Ok);
        const RecordBuffer second = sub(multi, 1);
        EXPECT_EQ(second.getByte(corvex::testing::SubDevFieldAt::ShowPreAlarm), 1);
        EXPECT_EQ(second.getByte(corvex::testing::SubDevFieldAt::DayNightSwitching), 1);
        EXPECT_EQ(sub(multi, 0), first) << "the device's other point";
        EXPECT_EQ(sub(other), untouched) << "the device the cursors stood on";
    }
    // The file line's first field became the zone (7), and its text lost the trailing '#'.
    EXPECT_EQ(sub(multi, 1).getInt16(corvex::testing::SubDevFieldAt::Zone), 7);
    EXPECT_EQ(sub(multi, 1).getString(corvex::testing::SubDevFieldAt::LocationText, 40), "Second");
    EXPECT_FALSE(ParseDeviceLine({network, node, loop}, multi, 40, "48", FieldMode::Line).Ok) << "no such point";
}

// On sensor type 29, bit 128 does not set Pulsed. Instead it adds a type-74 device at address 138
// that is linked back to the sensor through the base-sounder fields.
TEST_F(SinglePanelRecords, Bit7OnASensorOfTheSecondProtocolAddsItsBaseSounder)
{
    const int32_t sensor = addDevice(29, 12);
    const DeviceLineResult result = applyFlags(sensor, 128 + 16);
    ASSERT_TRUE(result.Ok);
    ASSERT_GE(result.AddedBaseSounder, 0);
    TDevice& devices = *network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> sounder = devices.at(result.AddedBaseSounder);
    ASSERT_TRUE(sounder);
    EXPECT_EQ(sounder->GetCatalogType(), 74);
    EXPECT_EQ(sounder->GetAddress(), 138);
    // The text holds two spaces before the address, as the result string is expected to read.
    EXPECT_EQ(sub(result.AddedBaseSounder).getString(corvex::testing::SubDevFieldAt::LocationText, 40), "Attached to address  12");
    const std::optional<DeviceRef> host = devices.at(sensor);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->GetHasBaseSounder());
    EXPECT_EQ(host->GetBaseSounderIndex(), result.AddedBaseSounder);
    EXPECT_EQ(sub(sensor).getByte(corvex::testing::SubDevFieldAt::Pulsed), 0) << "bit 7 went to the base sounder";
    EXPECT_EQ(sub(sensor).getByte(corvex::testing::SubDevFieldAt::DayNightSwitching), 1);
}

// On input type 27 even 0xFF leaves every output field as it was, while the two input-side options
// still take effect.
TEST_F(SinglePanelRecords, AnInputIgnoresTheOutputBits)
{
    const int32_t callPoint = addDevice(27, 3);
    const RecordBuffer before = sub(callPoint);
    ASSERT_TRUE(applyFlags(callPoint, 0xFF).Ok);
    const RecordBuffer b = sub(callPoint);
    for (const std::size_t field : {corvex::testing::SubDevFieldAt::FollowsEvacuate, corvex::testing::SubDevFieldAt::FollowsFire, corvex::testing::SubDevFieldAt::Silenceable,
                                    corvex::testing::SubDevFieldAt::Latching, corvex::testing::SubDevFieldAt::BypassOrDelayed, corvex::testing::SubDevFieldAt::Pulsed})
        EXPECT_EQ(b.getByte(field), before.getByte(field)) << field;
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::ShowPreAlarm), 1);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::DayNightSwitching), 1);
    TDevice& devices = *network.Nodes->Loops->Devices;
    ASSERT_TRUE(devices.at(callPoint));
    EXPECT_FALSE(devices.at(callPoint)->GetHasBaseSounder()) << "only a sensor carries a base sounder";
}

// The file line "3~48~35~Hall#" sets zone 3, the 48 options, a day sensitivity of 350 from 35, and
// the text "Hall".
TEST_F(SinglePanelRecords, FileLinesSetZoneLevelFunctionAndText)
{
    const int32_t sensor = addDevice(29, 4);
    ASSERT_TRUE(ParseDeviceLine({network, node, loop}, sensor, 0, "3~48~35~Hall#", FieldMode::File).Ok);
    RecordBuffer b = sub(sensor);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::Zone), 3);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 350);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::ShowPreAlarm), 1);
    EXPECT_EQ(b.getString(corvex::testing::SubDevFieldAt::LocationText, 40), "Hall");

    // Third field 3 on an input stores TransparentFunctionCode, the function that panel action 3
    // maps to.
    const int32_t input = addDevice(27, 6);
    ASSERT_TRUE(ParseDeviceLine({network, node, loop}, input, 0, "2~0~3~Door#", FieldMode::File).Ok);
    EXPECT_EQ(sub(input).getInt16(corvex::testing::SubDevFieldAt::InputAction), TransparentFunctionCode);
    // 131 is 128 + 3: the 128 bit sets LED flash, and the 3 goes into both day and night mode. The
    // encoder adds 128 back onto the action.
    ASSERT_TRUE(ParseDeviceLine({network, node, loop}, input, 0, "2~0~131~Door#", FieldMode::File).Ok);
    b = sub(input);
    EXPECT_EQ(b.getByte(corvex::testing::SubDevFieldAt::LedFlash), 1);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::DayMode), 3);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::NightMode), 3);
    EXPECT_EQ(EncodeInputFunction(network, input, 0), PanelActionOfInputFunction(b.getInt16(corvex::testing::SubDevFieldAt::InputAction)) + 128);

    // Lines in error change nothing.
    for (const char* line : {"x~0~3~Door#", "2~x~3~Door#", "2~0~y~Door#", "501~0~3~Door#", "2~0~3~Door#"}) {
        SCOPED_TRACE(line);
        const bool valid = std::string(line) == "2~0~3~Door#";
        // The well-formed line is sent to point 19 so that it fails as well; each refused line
        // must leave the record byte for byte as b.
        EXPECT_EQ(ParseDeviceLine({network, node, loop}, input, valid ? 19 : 0, line, FieldMode::File).Ok, false);
        EXPECT_EQ(sub(input), b);
    }
}

// Panel I/O lines carry zone, flag byte and text. The point given as 3 lands on the record that
// PointOf returns for 2.
TEST_F(SinglePanelRecords, PanelIOLinesAndTheirFlagByte)
{
    const SinglePanelPlace place{network, node, loop};
    ASSERT_TRUE(ParseLocalIOLine(place, 3, "4~203~Door.", FieldMode::File));
    TLocalIO& points = *network.Nodes->LocalIO;
    const std::optional<int32_t> found = points.PointOf(node, 2);
    ASSERT_TRUE(found.has_value());
    const int32_t record = *found;
    const LocalIORecord point = *points.at(record);
    EXPECT_EQ(point.GetLioZone(), 4);
    EXPECT_EQ(point.GetLioText(), "Door.");
    EXPECT_EQ(point.GetDirection(), 1);
    EXPECT_EQ(point.GetLatching(), 1);
    EXPECT_EQ(point.GetSilenceable(), 0);
    // Flags 203 decode to direction 1, latching 1 and silenceable 0, and encoding gives 203 back
    // unchanged.
    EXPECT_EQ(EncodeLocalIOFlags(network, record), 203);
    EXPECT_FALSE(ParseLocalIOLine(place, 3, "x~203~Door.", FieldMode::File));
    EXPECT_FALSE(ParseLocalIOLine(place, 3, "4~300~Door.", FieldMode::File));
    EXPECT_FALSE(ParseLocalIOLine(place, 40, "4~3~Door.", FieldMode::File)) << "no such point";
    // The three refused lines (a bad zone, flags over 255, and no such point) leave the stored
    // flags at 203.
    EXPECT_EQ(EncodeLocalIOFlags(network, record), 203);

    // The flag byte alone goes to the point it names and is stored; zone and text stay, and
    // no other point changes.
    const std::optional<LocalIORecord> other = points.PointRecordOf(node, 5);
    ASSERT_TRUE(other.has_value());
    // A bare flag byte replaces only the flags, so 6 encodes back as 6 while the zone and text
    // stay and point 5 keeps its bytes.
    ASSERT_TRUE(ParseLocalIOLine(place, 3, "6", FieldMode::Line));
    EXPECT_EQ(EncodeLocalIOFlags(network, record), 6);
    EXPECT_EQ(points.at(record)->GetLioZone(), 4);
    EXPECT_EQ(points.at(record)->GetLioText(), "Door.");
    EXPECT_EQ(points.PointRecordOf(node, 5)->Bytes(), other->Bytes());
    EXPECT_FALSE(ParseLocalIOLine(place, 3, "256", FieldMode::Line));
    EXPECT_EQ(EncodeLocalIOFlags(network, record), 6);
}

} // namespace
