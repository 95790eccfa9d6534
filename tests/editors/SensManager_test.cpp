/*
 * Tests the sensitivity helpers: which sensor families are offered for the protocols a project
 * has, how decimal text becomes hundredths, the range bounds of a family, and ApplySensitivity
 * writing day and night values into matching sensors on chosen loops. The fixture builds a project
 * with panels H and A, one loop each, and puts four sensors on them. Each sensor's first point
 * gets day sensitivity 11, so a point left untouched can be recognised. ApplySensitivity returns
 * the number of sensors it changed, and can take a set of ticked devices and a progress callback.
 */
#include <gtest/gtest.h>

#include "editors/SensManager.h"
#include "model/DeviceView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <set>

using namespace corvex;
using namespace corvex::testing;

namespace {

TEST(SensRulesTest, FamiliesFollowTheProtocolsPresent)
{
    // With all three protocols present nine families are offered; each flag alone narrows the
    // list, and the tests check the length and the first entry.
    EXPECT_EQ(OfferedSensFamilies(true, true, true).size(), 9u);
    const auto onlyU = OfferedSensFamilies(false, false, true);
    ASSERT_EQ(onlyU.size(), 3u);
    EXPECT_EQ(onlyU.front(), SensFamily::RorezPhoto);
    const auto noH = OfferedSensFamilies(false, true, false);
    ASSERT_EQ(noH.size(), 2u);
    EXPECT_EQ(noH.front(), SensFamily::ApolloDiscovery);
    // An unknown family name gives no error: it falls back to the Ostara photo family.
    EXPECT_EQ(SensFamilyNamed("All Selected Rorez Heat Sensors"), SensFamily::RorezHeat);
    EXPECT_EQ(SensFamilyNamed("nonsense"), SensFamily::OstaraPhoto);
}

TEST(SensRulesTest, HundredthsComeFromTheDecimalText)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // A comma counts as the decimal point and a whole number is scaled by 100, so 60 gives 6000. A
    // third decimal place is accepted only when it is zero: 0.280 gives 28, but 0.285 gives
    // nothing. Empty, signed, repeated-point and very long texts also give nothing.
    const Case cases[] = {{"0.29", 29}, {"0.28", 28}, {"0.285", std::nullopt}, {"0.280", 28}, {"0,3", 30}, {"3", 300}, {"60", 6000},
                          {".5", 50},   {"", std::nullopt},           {"x", std::nullopt},
                          {"1.5.2", std::nullopt},                    {"-1", std::nullopt},
                          {"99999999", std::nullopt},
                          // Blanks around the number are ignored, as the window's number check
                          // ignores them; a sign or an exponent is no plain decimal.
                          {" 0.3", 30}, {"0.3 ", 30}, {" 55", 5500}, {" ", std::nullopt},
                          {"+50", std::nullopt}, {"5e1", std::nullopt}, {"0.3e0", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(SensHundredths(c.text), c.value) << c.text;
    double low = 0;
    double high = 0;
    // The middle argument selects within the family; only the bounds checked here are relied on.
    SensRange(SensFamily::OstaraMulti, 2, low, high);
    EXPECT_EQ(high, 80);
    SensRange(SensFamily::ApolloXP95, 0, low, high);
    EXPECT_EQ(low, 25);
    EXPECT_EQ(high, 75);
}

class SensApplyTest : public ::testing::Test {
protected:
    // ResetEditionBlock runs both here and in TearDown, so no test starts with state another test
    // left behind. The host is set before the configuration is created.
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        h = AddPanel(network, "Main", "H", 1, 1, &hLoops);
        a = AddPanel(network, "Annexe", "A", 1, 2, &aLoops);
        // The device numbers kept here are what the tests pass to field() and to the tick sets.
        ion = addDevice(h, hLoops[0], 13, 1);
        photo = addDevice(h, hLoops[0], 11, 2);
        discovery = addDevice(a, aLoops[0], 28, 1);
        xpander = addDevice(a, aLoops[0], 118, 2);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    // A failed add records a test failure and returns -1 rather than stopping the test. The day
    // sensitivity of 11 is the marker that later checks compare against.
    int32_t addDevice(int32_t node, int32_t loop, int32_t type, int32_t address)
    {
        const std::optional<int32_t> added = network.Nodes->AddDevice(node, loop, type, address, 1, "x");
        EXPECT_TRUE(added);
        const int32_t device = added.value_or(-1);
        EXPECT_TRUE(network.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(
            firstPoint(device), [](RecordBuffer& b) { b.setInt16(corvex::testing::SubDevFieldAt::DaySensitivity, 11); }));
        return device;
    }
    int32_t firstPoint(int32_t device)
    {
        const std::optional<DeviceRef> found = network.Nodes->Loops->Devices->at(device);
        EXPECT_TRUE(found);
        return found ? found->GetFirstSubDevice() : -1;
    }
    // If the point is not found, a blank record of the point size is returned, so field() can
    // still read it while the failure is recorded.
    RecordBuffer sub(int32_t device)
    {
        const std::optional<SubDeviceRef> found = network.Nodes->Loops->Devices->SubDevices->at(firstPoint(device));
        EXPECT_TRUE(found);
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(corvex::testing::PointRecordSize);
    }
    int16_t field(int32_t device, std::size_t offset) { return sub(device).getInt16(offset); }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::vector<int32_t> hLoops, aLoops;
    int32_t h = -1, a = -1, ion = -1, photo = -1, discovery = -1, xpander = -1;
};

TEST_F(SensApplyTest, IonValuesAreStoredInHundredthsOnMatchingSensorsOnly)
{
    SensValues values;
    values.DayText = "0,3";
    values.NightText = "0.29";
    ASSERT_TRUE(network.Nodes->at(h));
    const double stamp = network.Nodes->at(h)->GetModified();
    // Both loops are searched, but only the ion sensor matches. "0,3" is stored as 30 and "0.29"
    // as 29, and the photo sensor keeps its marker.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0], aLoops[0]}, nullptr), 1);
    EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::DaySensitivity), 30);
    EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::NightSensitivity), 29);
    EXPECT_EQ(field(photo, corvex::testing::SubDevFieldAt::DaySensitivity), 11);
    ASSERT_TRUE(network.Nodes->at(h));
    // Applying a value marks the owning node as modified.
    EXPECT_NE(network.Nodes->at(h)->GetModified(), stamp);
}

TEST_F(SensApplyTest, TheRunningCountIsReportedAtEachSensorOfTheFamily)
{
    const int32_t second = addDevice(h, hLoops[0], 13, 3);
    SensValues values;
    values.DayText = "0.5";
    values.NightText = "0.5";
    std::vector<int32_t> shown;
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0], aLoops[0]}, nullptr,
                               [&](int32_t counter) { shown.push_back(counter); }),
              2);
    // With two ion sensors the callback receives 0 and then 1, so each call carries the count of
    // sensors finished before that one.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(field(second, corvex::testing::SubDevFieldAt::DaySensitivity), 50);
}

TEST_F(SensApplyTest, DiscoveryTakesTheWholePartAsModeAndXPanderIsLeftAlone)
{
    SensValues values;
    values.DayText = "4.7";
    values.NightText = "2";
    // For Discovery the whole part of each text becomes the mode: 4.7 gives 4 and 2 gives 2. The
    // sensitivity field keeps its marker of 11.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::ApolloDiscovery, values, {aLoops[0]}, nullptr), 1);
    EXPECT_EQ(field(discovery, corvex::testing::SubDevFieldAt::DayMode), 4);
    EXPECT_EQ(field(discovery, corvex::testing::SubDevFieldAt::NightMode), 2);
    EXPECT_EQ(field(discovery, corvex::testing::SubDevFieldAt::DaySensitivity), 11);
    values.DayText = "55";
    values.NightText = "60";
    // The XPander sensor belongs to neither Apollo family.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::ApolloXP95, values, {aLoops[0]}, nullptr), 0);
    EXPECT_EQ(field(xpander, corvex::testing::SubDevFieldAt::DaySensitivity), 11);
}

TEST_F(SensApplyTest, ValuesThatDoNotConvertSetNothing)
{
    SensValues values;
    values.DayText = "0.3";
    const int16_t night = field(ion, corvex::testing::SubDevFieldAt::NightSensitivity);
    // One bad night text stops the valid day value from being written as well: both texts must
    // convert before anything is stored.
    for (const char* bad : {"+0.3", "3e-1", "", "x"}) {
        values.NightText = bad;
        EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0]}, nullptr), 0) << bad;
        EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::DaySensitivity), 11) << bad;
        EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::NightSensitivity), night) << bad;
    }
    // A leading blank is trimmed, so " 0.3" is stored as 30.
    values.NightText = " 0.3";
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0]}, nullptr), 1);
    EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::NightSensitivity), 30);
}

TEST_F(SensApplyTest, OnlyTheFirstPointOfASensorChanges)
{
    // A two-point duct sensor changed into an Ion sensor keeps its second point.
    TDevice& devices = *network.Nodes->Loops->Devices;
    // The device is added as a two-point type and then changed to the ion type, which gives an ion
    // sensor whose second point already exists.
    const std::optional<int32_t> added = network.Nodes->AddDevice(h, hLoops[0], 17, 5, 1, "Duct");
    ASSERT_TRUE(added);
    const int32_t twoPoint = *added;
    ASSERT_TRUE(devices.ChangeType(twoPoint, 13));
    TSubDevice& points = *devices.SubDevices;
    const int32_t second = points.IndexOf(twoPoint, 1);
    ASSERT_TRUE(points.UpdateSubDevice(second, [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::DaySensitivity, 11);
        b.setInt16(corvex::testing::SubDevFieldAt::NightSensitivity, 12);
    }));

    SensValues values;
    values.DayText = "0.4";
    values.NightText = "0.2";
    // The count is 2 because the fixture's ion sensor on the same loop is changed as well.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0]}, nullptr), 2);
    EXPECT_EQ(field(twoPoint, corvex::testing::SubDevFieldAt::DaySensitivity), 40);
    EXPECT_EQ(field(twoPoint, corvex::testing::SubDevFieldAt::NightSensitivity), 20);
    const std::optional<SubDeviceRef> kept = points.at(second);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetSubAddress(), 1);
    EXPECT_EQ(kept->Bytes().getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 11);
    EXPECT_EQ(kept->Bytes().getInt16(corvex::testing::SubDevFieldAt::NightSensitivity), 12);
}

TEST_F(SensApplyTest, UntickedDevicesAndUnmatchedRunsChangeNothing)
{
    SensValues values;
    values.DayText = "4";
    values.NightText = "4";
    const std::set<int32_t> none;
    // An empty tick set excludes every device, whereas nullptr places no limit on the devices.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraIon, values, {hLoops[0]}, &none), 0);
    EXPECT_EQ(field(ion, corvex::testing::SubDevFieldAt::DaySensitivity), 11);
    const std::set<int32_t> both = {ion, photo};
    std::vector<int32_t> shown;
    // Ticking both sensors still changes only the one whose family matches. "4" is stored as 400.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::OstaraPhoto, values, {hLoops[0]}, &both,
                               [&](int32_t counter) { shown.push_back(counter); }),
              1);
    EXPECT_EQ(shown, std::vector<int32_t>{0}) << "the running count is shown for the one photo sensor";
    EXPECT_EQ(field(photo, corvex::testing::SubDevFieldAt::DaySensitivity), 400);
    // No sensor on these loops is in the Rorez photo family, and the unknown loop 999 causes no
    // error: the result is simply 0.
    EXPECT_EQ(ApplySensitivity(network, SensFamily::RorezPhoto, values, {hLoops[0], aLoops[0], 999}, nullptr), 0);
}

} // namespace
