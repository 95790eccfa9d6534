/*
 * Checks the device catalog against fixed expectations: row look-up by index in three forms, and
 * look-up by the code and protocol letter a panel reports. Alarm current by sounder volume,
 * sensitivity limits and the sensor page that must stay within them, and the fixed name and tone
 * lists are checked too. Type sets, code sets and twin maps are each tried over every type from -1
 * to DeviceTemplateCount, or every code from -1 to 256, so a member gained or lost anywhere fails.
 * Negative indexes, DeviceTemplateCount itself and the gaps in the catalog all answer the empty
 * row.
 */
#include <gtest/gtest.h>

#include "model/QrGlob.h"
#include "model/SensorPage.h"
#include "model/SubDeviceTemplates.h"
#include "model/VProto.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <map>
#include <set>
#include <utility>

using namespace corvex;

namespace {

// Expected contents of one catalog row, in the order expectTemplate compares them; an empty row
// has code -1, a blank letter, family -1 and empty names.
struct VProtoTemplateCase {
    int32_t index;
    int32_t code;
    char protocol;
    int32_t kind;
    int32_t family;
    const char* name;
    const char* shortName;
    int32_t points;
    int32_t image;
    double quiescent;
    double alarm;
    uint8_t other;
};

// Compares all eleven fields, so a look-up that fills only some fails; currents are compared as
// doubles within a few units in the last place, so 0.23 from a table matches the literal 0.23.
void expectTemplate(const VProtoTemplateCase& c, const RDeviceTemplateV2& t)
{
    SCOPED_TRACE("index " + std::to_string(c.index));
    EXPECT_EQ(t.DeviceCode, c.code);
    EXPECT_EQ(t.Protocol, c.protocol);
    EXPECT_EQ(t.Kind, c.kind);
    EXPECT_EQ(t.Family, c.family);
    EXPECT_EQ(t.Name, c.name);
    EXPECT_EQ(t.ShortName, c.shortName);
    EXPECT_EQ(t.Points, c.points);
    EXPECT_EQ(t.ImageIndex, c.image);
    EXPECT_DOUBLE_EQ(t.QuiescentMA, c.quiescent);
    EXPECT_DOUBLE_EQ(t.AlarmMA, c.alarm);
    EXPECT_EQ(t.OtherMarket, c.other);
}

// Catalog indexes with no row; with 44 H, 60 A and 18 U rows these 14 make 136, the value
// DeviceTemplateCount must have for the count test to pass.
const std::set<int32_t> EmptyIndexes = {72, 87, 93, 102, 105, 106, 108, 110, 111, 128, 131, 132, 133, 134};

} // namespace

TEST(VProto, LookupByIndexFillsWholeRowOrEmptyRecord)
{
    const VProtoTemplateCase cases[] = {
        {0, 0, 'H', 3, 0, "DPV-R/TPV-R Call Point", "DPV-R/TPV-R", 1, 0, 0.23, 4.1, 0},
        {9, 122, 'H', 1, 0, "TEXU Multi I/O Unit", "TEXU", 17, 9, 10, 118, 0},
        {17, 137, 'H', 2, 0, "Duct Sensor", "QF-61N/NX", 2, 28, 0, 0, 1},
        // trailing blanks and a double blank belong to these names
        {57, 2, 'A', 1, 3, "3 Channel I/O Unit S90", "S90 3 Channel ", 7, 47, 0.33, 2.13, 0},
        {58, 34, 'A', 1, 3, "1 Channel I/O Unit S90", "S90 1 Channel ", 3, 48, 0.15, 0.78, 0},
        {64, 130, 'A', 1, 2, "3 Channel I/O Unit XP95", "XP 3Channel ", 7, 54, 3, 6.5, 0},
        {116, 177, 'A', 7, 1, "Sounder Beacon Discovery", "D  Sounder Beacon", 2, 86, 0.15, 3, 0},
        {79, 136, 'A', 1, 5, "Addressable Status Unit", "Status Unit", 7, 77, 10, 10, 0},
        {101, 254, 'U', 7, 6, "Platform sounder", "Platform Sounder", 1, 7, 0.22, 0, 0},
        {124, 129, 'A', 7, 7, "Sounder Beacon XPander", "Radio XP Sounder Beacon", 1, 86, 0, 0, 0},
        {126, 251, 'H', 1, 0, "DEXU Multi I/O Unit", "DEXU", 9, 9, 10, 118, 0},
        {135, 250, 'H', 2, 0, "RNY-S Photo Sensor", "RNY-S", 1, 11, 0.39, 19, 1},
        // indexes without a row, and out of range
        {72, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
        {134, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
        {-1, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
        {DeviceTemplateCount, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
        {INT32_MIN, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
        {INT32_MAX, -1, ' ', 0, -1, "", "", 0, 0, 0, 0, 0},
    };
    // -1, DeviceTemplateCount, INT32_MIN and INT32_MAX must all give the empty row, so the look-up
    // has to reject both extremes without indexing.
    for (const auto& c : cases) {
        // Reuse one record filled from another row: every field must be reset.
        RDeviceTemplateV2 t;
        // Filling from row 9 first means any field the second look-up leaves unset still holds row
        // 9's value and fails the comparison.
        GetDeviceTemplate(9, t);
        GetDeviceTemplate(c.index, t);
        expectTemplate(c, t);
        // The returning form and the reference form must answer exactly as the fill-in form does.
        expectTemplate(c, GetDeviceTemplate(c.index));
        // The copy-free look-up answers the same row.
        expectTemplate(c, DeviceTemplateOf(c.index));
        // HasDeviceTemplate is true exactly for indexes whose row has a code other than -1.
        EXPECT_EQ(HasDeviceTemplate(c.index), c.code != -1);
    }
}

TEST(VProto, RowCountsPerProtocolAndEmptyIndexes)
{
    int h = 0, a = 0, u = 0;
    std::set<int32_t> empty;
    // Every index lands in one protocol bucket or is an empty row with code -1, so the counts and
    // the empty set together cover the whole catalog.
    for (int32_t i = 0; i < DeviceTemplateCount; ++i) {
        const RDeviceTemplateV2 t = GetDeviceTemplate(i);
        switch (t.Protocol) {
        case 'H': ++h; break;
        case 'A': ++a; break;
        case 'U': ++u; break;
        default:
            EXPECT_EQ(t.Protocol, ' ') << i;
            EXPECT_EQ(t.DeviceCode, -1) << i;
            empty.insert(i);
            break;
        }
        // Filled rows need both names, at least one point and an image index from 0 to 89.
        if (t.Protocol != ' ') {
            EXPECT_FALSE(t.Name.empty()) << i;
            EXPECT_FALSE(t.ShortName.empty()) << i;
            EXPECT_GE(t.Points, 1) << i;
            EXPECT_GE(t.ImageIndex, 0) << i;
            EXPECT_LE(t.ImageIndex, 89) << i;
        }
    }
    EXPECT_EQ(h, 44);
    EXPECT_EQ(a, 60);
    EXPECT_EQ(u, 18);
    EXPECT_EQ(empty, EmptyIndexes);
}

TEST(VProto, FindTemplateByPanelCode)
{
    struct Case {
        int32_t code;
        char protocol;
        int32_t expected;
    };
    // A code matches only under its protocol letter: code 1 gives 82 under H, 77 under A and 83
    // under U. Codes absent from the catalog, unknown letters and the blank letter give -1.
    const Case cases[] = {
        {8, 'H', 74},   {8, 'A', 74},   {8, 'U', 86},    {253, 'A', 64},  {253, 'H', 104},
        {94, 'H', 6},   {136, 'H', 11}, {254, 'H', 112}, {252, 'H', 113}, {129, 'A', 49},
        {130, 'A', 51}, {1, 'U', 83},   {1, 'H', 82},    {1, 'A', 77},    {0, 'A', 61},
        {0, 'H', 0},    {254, 'U', 101}, {254, 'A', 74}, {250, 'H', 135}, {136, 'A', 79},
        {999, 'H', -1}, {1, 'L', -1},   {8, 'L', -1},    {0, '0', -1},    {253, 'U', -1},
        // the blank letter of the indexes without a row never resolves
        {-1, ' ', -1},  {8, ' ', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTemplateByPanelCode(c.code, c.protocol), c.expected)
            << "code " << c.code << " protocol '" << c.protocol << "'";

    // Every row resolves to itself or to a lower row with the same code and letter.
    for (int32_t i = 0; i < DeviceTemplateCount; ++i) {
        const RDeviceTemplateV2 t = GetDeviceTemplate(i);
        // Codes 8 and 253 are left out; code 8, for one, answers row 74 under both H and A, so
        // that row cannot match both letters.
        if (t.Protocol == ' ' || t.DeviceCode == 8 || t.DeviceCode == 253)
            continue;
        // The answer may be this row or an earlier one with the same code and letter, never a
        // later one.
        const int32_t found = FindTemplateByPanelCode(t.DeviceCode, t.Protocol);
        ASSERT_GE(found, 0) << i;
        EXPECT_LE(found, i);
        const RDeviceTemplateV2 f = GetDeviceTemplate(found);
        EXPECT_EQ(f.DeviceCode, t.DeviceCode) << i;
        EXPECT_EQ(f.Protocol, t.Protocol) << i;
    }
}

TEST(VProto, SounderAlarmCurrentByVolume)
{
    struct Case {
        int32_t index, ownVolume, panelVolume;
        double alarm;
    };
    // Index 7 traces the rule: own volume 80 with panel 85 gives 0, 98 gives 16.2 and 100 gives 8,
    // while own 0 with panel 85 gives 3 and both 0 give 0. Empty and out-of-range rows give 0.
    const Case cases[] = {
        {7, 0, 85, 3},     {6, 0, 85, 3},    {7, 80, 85, 0},   {7, 98, 0, 16.2}, {7, 100, 0, 8},
        {7, 0, 0, 0},      {112, 80, 0, 2},  {113, 50, 0, 0.8}, {129, 0, 98, 16}, {130, 81, 0, 0},
        {52, 0, 90, 3},    {52, 86, 0, 8},   {52, 85, 0, 3},   {116, 5, 0, 0.8}, {116, 0, 90, 0.8},
        {116, 8, 0, 3},    {116, -1, 0, 3},  {0, 98, 98, 4.1}, {72, 85, 85, 0},  {DeviceTemplateCount, 85, 85, 0},
    };
    for (const auto& c : cases) {
        RDeviceTemplateV2 t;
        // Only the alarm current depends on the volumes; quiescent current and name must stay
        // those of the plain look-up.
        GetDeviceCurrents(c.index, c.ownVolume, c.panelVolume, t);
        SCOPED_TRACE("index " + std::to_string(c.index) + " own " + std::to_string(c.ownVolume) +
                     " panel " + std::to_string(c.panelVolume));
        EXPECT_DOUBLE_EQ(t.AlarmMA, c.alarm);
        EXPECT_DOUBLE_EQ(t.QuiescentMA, GetDeviceTemplate(c.index).QuiescentMA);
        EXPECT_EQ(t.Name, GetDeviceTemplate(c.index).Name);
    }
}

TEST(VProto, BaseSounderTests)
{
    // Seven base sounders; the auxiliary form with true leaves out 71, the one type the trait sets
    // list as the auxiliary base sounder.
    const std::set<int32_t> baseSounders = {7, 71, 74, 78, 101, 112, 113};
    for (int32_t i = -1; i <= DeviceTemplateCount; ++i) {
        EXPECT_EQ(IsBaseSounder(i), baseSounders.count(i) == 1) << i;
        EXPECT_EQ(IsBaseSounderAux(i, false), baseSounders.count(i) == 1) << i;
        EXPECT_EQ(IsBaseSounderAux(i, true), i != 71 && baseSounders.count(i) == 1) << i;
    }

    struct Case {
        int32_t sounder, host;
        bool ok;
    };
    // Pairs of sounder and host type: 7 fits on 11, 76 and 81 but not on 125 or 72; a non-sounder
    // such as 11, or host -1, is refused.
    const Case cases[] = {
        {7, 11, true},    {7, 125, false}, {7, 76, true},    {7, 81, true},    {112, 28, true},
        {113, 0, false},  {71, 11, true},  {71, 17, false},  {72, 14, true},   {71, 76, false},
        {74, 28, true},   {74, 34, true},  {74, 77, true},   {74, 65, false},  {74, 38, false},
        {78, 65, true},   {78, 28, false}, {101, 83, true},  {101, 109, true}, {101, 102, true},
        {101, 101, false}, {101, 86, false}, {11, 11, false}, {7, 72, false},  {7, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanCarryBaseSounder(c.sounder, c.host), c.ok) << c.sounder << " on " << c.host;
}

TEST(VProto, KindAndModeTests)
{
    // Only kinds 2 to 5 count as input kinds, tried from -1 to 8.
    for (int32_t k = -1; k <= 8; ++k)
        EXPECT_EQ(IsInputKind(k), k >= 2 && k <= 5) << k;
    // The same six types as the ModeChangeSensor type set below.
    const std::set<int32_t> modeChange = {14, 28, 29, 30, 31, 63};
    for (int32_t i = -1; i <= DeviceTemplateCount; ++i)
        EXPECT_EQ(SupportsModeChange(i), modeChange.count(i) == 1) << i;
}

// The editor's and the report's traits, each the list of types the windows were written for.
TEST(VProto, TraitSetsHoldExactlyTheirTypes)
{
    const std::pair<TypeSet, std::set<int32_t>> sets[] = {
        {TypeSet::UOpticalSensor, {83, 91}},
        {TypeSet::UMultiSensor, {84, 92}},
        {TypeSet::UModePanel, {85, 93, 102, 106, 107, 109, 110, 111}},
        {TypeSet::UModeLists, {83, 84, 85, 91, 102, 106, 107, 109, 110, 111}},
        {TypeSet::UModeAB, {84, 85, 102, 106, 107, 109, 110, 111}},
        {TypeSet::BaseSounder, {7, 74, 78, 101, 112, 113}},
        {TypeSet::AuxBaseSounder, {71}},
        {TypeSet::ModeChangeSensor, {14, 28, 29, 30, 31, 63}},
        {TypeSet::LoopSounder, {6, 7, 112, 113, 129, 130}},
        {TypeSet::HighOutputSounder, {114}},
        {TypeSet::VoiceSounder, {113, 130}},
        {TypeSet::LowVolumeSounder, {112, 113, 129, 130}},
        {TypeSet::PollingLedSensor, {14, 80, 83, 84, 85, 86, 89, 109, 110}},
        {TypeSet::NoFlashLedSensor, {14, 80}},
        {TypeSet::RateOfRiseHeatSensor, {80}},
        {TypeSet::DuctSensor, {17}},
        {TypeSet::NoInputDelay, {22, 23, 24, 25, 135}},
        {TypeSet::FixedLatching, {3, 4, 48}},
        {TypeSet::NoLatchingChoice, {47, 61}},
        {TypeSet::ModeDrivenContactMonitor, {103, 104}},
        {TypeSet::NoAlertOutput, {46, 50, 51, 57, 58, 64, 74, 77, 78}},
        {TypeSet::PatternSounder, {19, 71, 72, 105}},
        {TypeSet::PatternModule, {19, 105}},
        {TypeSet::NoSounderGroup, {76, 81}},
        {TypeSet::LoopIndicator, {76, 77, 81}},
        {TypeSet::FixedVolumeOutput, {16, 81}},
        {TypeSet::NoPulseOutput, {49, 56, 127}},
        {TypeSet::PoweredOutputModule, {115}},
        {TypeSet::RestrictedToneSounder, {6, 7, 16}},
        {TypeSet::LoadCheckedSounder, {6, 16, 114}},
        {TypeSet::SounderBeacon, {113, 116, 124, 130}},
        {TypeSet::NoSounderVolumeBox, {52, 74, 75, 77, 78, 124}},
        {TypeSet::ModeBoxesOnly, {93}},
        {TypeSet::CallPointLedFlash, {0, 27, 86, 87, 89, 132, 133, 134}},
        {TypeSet::NoSensorPage, {60}},
        {TypeSet::FireOrTechnicalAlarmOnly, {99}},
        {TypeSet::InputPageFirst, {95}},
        {TypeSet::OutputPageFirst, {96}},
        {TypeSet::UNoAlertOutput, {88, 100, 101}},
        {TypeSet::SharedZoneModule, {19}},
        {TypeSet::FirstPointOnly, {79}},
        {TypeSet::FullVolumeSounder, {16, 114}},
        {TypeSet::FlatCurrentIndicator, {76, 81}},
        {TypeSet::FixedTypeSounder, {71, 72}},
        {TypeSet::HPhotoSensor, {11, 125}},
        {TypeSet::HIonSensor, {13}},
        {TypeSet::HHeatSensor, {12}},
        {TypeSet::SinglePanelTenthsSensor, {11, 125, 135}},
        {TypeSet::HostedAnywhere, {101}},
        {TypeSet::AncillaryBaseSounder, {74}},
        {TypeSet::AncillaryBaseHost, {27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 39, 63, 77, 116}},
        {TypeSet::OwnFamilyBaseSounder, {78}},
        {TypeSet::URadioDevice, {91, 92, 93, 94, 95, 96, 97, 106, 107, 108}},
        {TypeSet::XPanderDevice, {118, 119, 120, 121, 122, 123, 124}},
        {TypeSet::XplorerLowAddress, {65, 66, 67}},
        {TypeSet::XplorerHighAddress, {68, 69, 70}},
        {TypeSet::InputDelayBase, {1, 2}},
        {TypeSet::RefinedByFirstPoint, {33, 35, 36, 37, 43, 51, 64, 112, 113, 118, 119, 120, 121, 122, 126}},
        {TypeSet::HostListedBaseSounder, {7, 71, 74, 78}},
        {TypeSet::NotOnWirelessPalette, {54, 58}},
        {TypeSet::SinglePanelVolumeSounder, {6, 7}},
        {TypeSet::SounderControlUnit, {49, 127}},
        {TypeSet::LoopPoweredSounderA, {75}},
        {TypeSet::LoopBeaconA, {77}},
        {TypeSet::BeamDetector, {38}},
        {TypeSet::LowVolumeListSounder, {113, 129, 130}},
        {TypeSet::En54Bypass, {0, 33, 53, 54, 122}},
        {TypeSet::En54Message, {0, 1, 2, 4, 27, 33, 47, 48, 53, 54, 86, 117, 122}},
        {TypeSet::En54Fire, {0, 1, 2, 4, 27, 33, 47, 48, 53, 54, 61, 117, 122}},
        {TypeSet::En54Delay, {0,  1,  2,  3,  4,  11, 12, 13, 14, 28, 29,  30,  31,  33,  34,  35,  36,  39, 40, 41,
                              42, 47, 48, 53, 54, 60, 61, 63, 73, 117, 118, 119, 120, 121, 122, 125, 135}},
        {TypeSet::En54Threshold, {34, 35, 36, 37, 39, 40, 41, 42, 62, 73, 118, 119, 120, 121}},
        {TypeSet::En54DelayFree, {86, 94}},
        {TypeSet::En54SinglePanelFire, {3, 4}},
        {TypeSet::XplorerDevice, {65, 66, 67, 68, 69, 70}},
        {TypeSet::InputOutputUnit, {51}},
        {TypeSet::MultiIOUnit, {126, 128}},
        {TypeSet::LedOptionSensor, {14, 80}},
        {TypeSet::ULedOptionSensor, {83, 84, 85, 109}},
        {TypeSet::PatternOptionModule, {105}},
    };
    // Every type from -1 to DeviceTemplateCount is tried, so the ends of the range and the empty
    // rows must answer false unless listed.
    for (const auto& [set, members] : sets)
        for (int32_t type = -1; type <= DeviceTemplateCount; ++type)
            EXPECT_EQ(InTypeSet(set, type), members.count(type) == 1) << static_cast<int>(set) << " " << type;
    // Every set has its row (the last set of the enum stays last).
    std::set<int> listed;
    for (const auto& row : sets)
        listed.insert(static_cast<int>(row.first));
    // NotOnWirelessPalette is taken as the enum's last value; each value from 0 up to it needs
    // exactly one row, so a set added to the enum without a row fails here.
    for (int set = 0; set <= static_cast<int>(TypeSet::NotOnWirelessPalette); ++set)
        EXPECT_EQ(listed.count(set), 1u) << "no row for type set " << set;
}

// The panel's device codes each code set holds, every code a panel can report tried.
TEST(VProto, CodeSetsHoldExactlyTheirCodes)
{
    const std::pair<CodeSet, std::set<int32_t>> sets[] = {
        {CodeSet::Wireless, {32, 33, 37, 38, 39, 40, 41, 43, 44}},
        {CodeSet::VireoOnlyOstara, {66, 126, 153, 252, 253, 254}},
        {CodeSet::SensorPageContactMonitor, {26, 253}},
    };
    // Codes -1 to 256 cover every byte value plus one past each end.
    for (const auto& [set, members] : sets)
        for (int32_t code = -1; code <= 256; ++code)
            EXPECT_EQ(InCodeSet(set, code), members.count(code) == 1) << static_cast<int>(set) << " " << code;
    std::set<int> listed;
    for (const auto& row : sets)
        listed.insert(static_cast<int>(row.first));
    // SensorPageContactMonitor is taken as the last CodeSet value; every value up to it needs a
    // row.
    for (int set = 0; set <= static_cast<int>(CodeSet::SensorPageContactMonitor); ++set)
        EXPECT_EQ(listed.count(set), 1u) << "no row for code set " << set;
}

// The twins a panel reports under one code and the sounders the read-back hangs under their
// host, each type of the catalog tried: exactly these, nothing else.
TEST(VProto, TwinsAndHostedSoundersAreExactlyTheseTypes)
{
    using Map = std::map<int32_t, int32_t>;
    // Each map pairs a function with the only types it answers non-zero for; every other type, the
    // range ends included, must answer 0.
    const std::pair<int32_t (*)(int32_t), Map> maps[] = {
        {BaseSounderTwinOf, {{6, 7}, {129, 112}, {130, 113}}},
        {WallSounderTwinOf, {{7, 6}, {112, 129}, {113, 130}}},
        {XPanderTwinOf, {{33, 122}, {35, 118}, {36, 120}, {37, 121}}},
        {XplorerTwinOf, {{33, 68}, {35, 65}, {36, 66}, {37, 67}, {43, 70}, {51, 69}}},
        {HostedSounderOffset, {{7, 127}, {71, 127}, {112, 127}, {113, 127}, {90, 120}, {101, 120}}},
    };
    for (std::size_t m = 0; m < std::size(maps); ++m)
        for (int32_t type = -1; type <= DeviceTemplateCount; ++type) {
            const auto found = maps[m].second.find(type);
            EXPECT_EQ(maps[m].first(type), found == maps[m].second.end() ? 0 : found->second) << m << " " << type;
        }
}

// A panel reports a twin under its wired or wall type's code: each twin must be of the same
// protocol and kind, so that the retyped device keeps its points' meaning.
TEST(VProto, TwinsShareProtocolAndKind)
{
    for (int32_t type = -1; type <= DeviceTemplateCount; ++type) {
        // A twin must match its source in protocol, kind and device code, since the panel reports
        // both under one code; 0 means no twin and is skipped.
        for (const int32_t twin : {XPanderTwinOf(type), XplorerTwinOf(type), BaseSounderTwinOf(type)}) {
            if (twin == 0)
                continue;
            SCOPED_TRACE(std::to_string(type) + " -> " + std::to_string(twin));
            EXPECT_EQ(GetDeviceTemplate(twin).Protocol, GetDeviceTemplate(type).Protocol);
            EXPECT_EQ(GetDeviceTemplate(twin).Kind, GetDeviceTemplate(type).Kind);
            EXPECT_EQ(GetDeviceTemplate(twin).DeviceCode, GetDeviceTemplate(type).DeviceCode);
        }
        // The base and wall sounder maps undo each other: 6 goes to 7 and 7 back to 6.
        if (const int32_t base = BaseSounderTwinOf(type); base != 0) {
            EXPECT_EQ(WallSounderTwinOf(base), type);
        }
    }
    EXPECT_EQ(XPanderTwinOf(35), 118);
    EXPECT_EQ(XplorerTwinOf(51), 69);
    EXPECT_EQ(XPanderTwinOf(43), 0);
    // XplorerTwinOf(35) is 65, so the Xplorer base sounder type must share row 65's family.
    EXPECT_EQ(GetDeviceTemplate(XplorerBaseSounderType).Family, GetDeviceTemplate(XplorerTwinOf(35)).Family);
}

TEST(VProto, SensitivityLimit)
{
    struct Case {
        int32_t index, mode;
        double lower, upper;
    };
    // For type 14 the mode picks the range: mode 2 gives 0 to 88, as type 12 does, while modes 0
    // and 1 give 1 to 5, as type 11 does. Types without a range, empty rows and out-of-range
    // indexes give 0 for both ends.
    const Case cases[] = {
        {11, 0, 1, 5},     {22, 0, 1, 5},     {125, 0, 1, 5},   {12, 0, 0, 88},  {80, 0, 0, 88},
        {13, 0, 0.1, 0.45}, {24, 0, 0.1, 0.45}, {14, 2, 0, 88},  {14, 0, 1, 5},   {14, 1, 1, 5},
        {85, 0, 0, 1},     {135, 0, 0.5, 3.8}, {35, 0, 25, 70},  {79, 0, 25, 70}, {127, 2, 25, 70},
        {17, 0, 0, 0},     {0, 0, 0, 0},      {72, 0, 0, 0},    {-1, 0, 0, 0},   {DeviceTemplateCount, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // false asks for the lower limit and true for the upper.
        EXPECT_DOUBLE_EQ(SensitivityLimit(c.index, false, c.mode), c.lower) << c.index;
        EXPECT_DOUBLE_EQ(SensitivityLimit(c.index, true, c.mode), c.upper) << c.index;
    }
}

// The editor's sensor page takes a value only within the limits the open keeps a stored
// sensitivity to, whatever the modes, so the next open never puts back what the user typed.
TEST(VProto, EverySensorPageLimitIsKeptByTheOpen)
{
    for (int32_t type = 0; type < DeviceTemplateCount; ++type) {
        const SensorPageRow& page = SensorPageOf(type);
        // Only pages drawn as a scale carry limits to check.
        if (page.Style != SensorPageStyle::Scale)
            continue;
        EXPECT_LT(page.Lower, page.Upper) << type;
        // The texts shown on the page must parse to the very limits the page enforces.
        EXPECT_DOUBLE_EQ(std::stod(page.UpperText), page.Upper) << type;
        EXPECT_DOUBLE_EQ(std::stod(page.LowerText), page.Lower) << type;
        // Each mode 0 to 3 that has a stored window is tried; a mode with none is skipped.
        for (int32_t mode = 0; mode <= 3; ++mode) {
            const std::optional<SensitivityWindow> window = StoredSensitivityWindow(type, mode, mode);
            if (!window)
                continue;
            // Limits become hundredths by rounding, not truncation: 0.29 * 100 comes out just
            // under 29 in double arithmetic and would truncate to 28.
            const auto hundredths = [](double value) { return static_cast<int32_t>(std::lround(value * 100)); };
            // Each end of the page's range, given as both arguments, must lie inside the window.
            EXPECT_TRUE(window->Holds(hundredths(page.Upper), hundredths(page.Upper))) << type << " mode " << mode;
            EXPECT_TRUE(window->Holds(hundredths(page.Lower), hundredths(page.Lower))) << type << " mode " << mode;
        }
    }
}

TEST(VProto, FixedNameLists)
{
    // Out-of-range arguments give an empty string in every list below.
    EXPECT_EQ(SubDeviceKindName(0), "None");
    EXPECT_EQ(SubDeviceKindName(3), "Call Point");
    EXPECT_EQ(SubDeviceKindName(7), "Sounder");
    EXPECT_EQ(SubDeviceKindName(8), "");
    EXPECT_EQ(SubDeviceKindName(-1), "");

    EXPECT_EQ(InputFunctionName(0), "<None>");
    EXPECT_EQ(InputFunctionName(TransparentFunctionCode), "Transparent");
    EXPECT_EQ(InputFunctionName(DisablementFunctionCode), "Disablement");
    EXPECT_EQ(InputFunctionName(TestModeFunctionCode), "Test Mode");
    EXPECT_EQ(InputFunctionName(15), "Released p. sw.");
    EXPECT_EQ(InputFunctionName(17), "Mode switch");
    EXPECT_EQ(InputFunctionName(18), "");
    EXPECT_EQ(InputFunctionName(-1), "");

    EXPECT_EQ(PanelInputFunctionName(0), "Fault Input");
    EXPECT_EQ(PanelInputFunctionName(4), "Ack. Alarm Input (SIL)");
    EXPECT_EQ(PanelInputFunctionName(11), "");
    EXPECT_EQ(PanelInputFunctionName(13), "Evac");
    EXPECT_EQ(PanelInputFunctionName(15), "");
    EXPECT_EQ(PanelInputFunctionName(16), "Pre Alarm");
    EXPECT_EQ(PanelInputFunctionName(17), "Evac");
    EXPECT_EQ(PanelInputFunctionName(18), "");

    // Without the second flag only modes 0 to 2 have names; with it, any mode is named by its
    // number.
    EXPECT_EQ(SensorModeName(0, false), "Multi");
    EXPECT_EQ(SensorModeName(2, false), "Heat");
    EXPECT_EQ(SensorModeName(3, false), "");
    EXPECT_EQ(SensorModeName(3, true), "Mode 3");
    EXPECT_EQ(SensorModeName(12, true), "Mode 12");

    EXPECT_EQ(DeviceFilterName(0), "(Any Device)");
    EXPECT_EQ(DeviceFilterName(5), "Loop Device Switched Inputs Only");
    EXPECT_EQ(DeviceFilterName(7), "Local Panel I/O Inputs Only");
    EXPECT_EQ(DeviceFilterName(8), "");

    // The high list has ten volumes from 70 to 98; the full list puts 50, 55 and 60 in front of
    // it.
    const std::vector<std::string> high = {"70", "78", "80", "85", "88", "90", "93", "94", "95", "98"};
    EXPECT_EQ(VolumeChoiceList(true), high);
    std::vector<std::string> all = {"50", "55", "60"};
    all.insert(all.end(), high.begin(), high.end());
    EXPECT_EQ(VolumeChoiceList(false), all);
}

TEST(VProto, SounderToneListFollowsProjectKind)
{
    const auto shortList = SounderToneList(false, true);
    const auto longList = SounderToneList(false, false);
    // The short list is the first 7 entries of the 51-entry long list.
    ASSERT_EQ(shortList.size(), 7u);
    ASSERT_EQ(longList.size(), 51u);
    EXPECT_TRUE(std::equal(shortList.begin(), shortList.end(), longList.begin()));
    EXPECT_EQ(longList[0], "1. 952Hz/628Hz @ 2Hz");
    EXPECT_EQ(longList[6], "7. 670Hz 250ms / 845Hz 375ms");
    EXPECT_EQ(longList[44], "45. (German) Whoop 1200Hz-500Hz 1000ms / Off 10ms");
    EXPECT_EQ(longList[50], "51. Whoop 500Hz-1200Hz 3500ms/500ms");
    // Every entry starts with its 1-based number and a dot; rfind from position 0 tests only the
    // start of the string.
    for (size_t i = 0; i < longList.size(); ++i)
        EXPECT_EQ(longList[i].rfind(std::to_string(i + 1) + ". ", 0), 0u) << longList[i];

    // With the first flag set, the three-entry list is the same whatever the second flag.
    const std::vector<std::string> zephra = {"800/970Hz", "970Hz Continuous", "970Hz Intermittent"};
    EXPECT_EQ(SounderToneList(true, true), zephra);
    EXPECT_EQ(SounderToneList(true, false), zephra);
}
