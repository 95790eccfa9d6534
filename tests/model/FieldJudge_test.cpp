// Every number of every record is judged by its field's declaration alike at the gate the open
// and every read-back pass and at the send: a value one below a field's range, one above it and
// one far outside is put back by the gate with a line naming it (and a second pass changes
// nothing), or, where the field says what its record is, named by the send's check before a
// panel is touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "model/CheckChanges.h"
#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/IOChanView.h"
#include "model/IOModView.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/SubDevView.h"
#include "model/Edition.h"
#include "model/FieldJudge.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/IOPointNumbers.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/LoopFields.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/QrGlob.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/IOModuleTypes.h"
#include "model/SubDeviceTemplates.h"
#include "model/VProto.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;

namespace {

// One record of the small site, reached by number through its own table.
struct JudgedRecord {
    const char* name;
    std::span<const RecordField* const> fields;
    PointUse use;
    std::function<std::optional<RecordBuffer>(TNetwork&)> read;
    std::function<bool(TNetwork&, const RecordBuffer&)> write;
};

template <class Table>
std::optional<RecordBuffer> bytesOf(const Table& table, int32_t n)
{
    const auto record = table.at(n);
    return record ? std::optional<RecordBuffer>(RecordBuffer(record->Bytes())) : std::nullopt;
}

// The values one below, one above and far outside `range` that the field's type can store.
std::vector<int64_t> valuesOutside(const RecordField& field, const StoredRange& range)
{
    const StoredRange storable = FieldTypeRange(field.Type);
    std::vector<int64_t> values{int64_t{range.Lo} - 1, int64_t{range.Hi} + 1, int64_t{range.Hi} + 1000,
                                int64_t{range.Lo} - 1000};
    // Between two codes of a field of codes.
    if (!range.Only.empty() && !range.Holds(range.Only[0] + 1))
        values.push_back(range.Only[0] + 1);
    std::vector<int64_t> kept;
    for (const int64_t v : values)
        if (v >= storable.Lo && v <= storable.Hi && std::find(kept.begin(), kept.end(), v) == kept.end())
            kept.push_back(v);
    return kept;
}

class FieldJudgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = corvex::testing::BuildSmallSite(network);
        ASSERT_FALSE(site.panels.empty());
        ASSERT_TRUE(network.PassEntryGate().Passed());
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }

    int32_t localPoint(bool output)
    {
        TLocalIO& points = *network.Nodes->LocalIO;
        for (const int32_t n : points.OfNode(site.panels.front()))
            if (const auto p = points.at(n); p && (p->GetLioChannelType() >= LIOFirstOutputType) == output)
                return n;
        ADD_FAILURE() << "no local " << (output ? "output" : "input");
        return -1;
    }
    int32_t firstOf(const std::vector<int32_t>& records)
    {
        EXPECT_FALSE(records.empty());
        return records.empty() ? -1 : records.front();
    }

    std::vector<JudgedRecord> records()
    {
        const int32_t panel = site.panels.front();
        TNetNode& nodes = *network.Nodes;
        const int32_t loop = firstOf(nodes.Loops->OfNode(panel));
        const int32_t device = firstOf(nodes.Loops->Devices->LoopDevices(loop));
        const int32_t point = firstOf(site.subDevices);
        const int32_t module = firstOf(nodes.Modules->OfNode(panel));
        const int32_t channel = firstOf(site.channels);
        const int32_t input = localPoint(false), output = localPoint(true);
        const auto localIO = [](int32_t n) {
            return JudgedRecord{"", LIOField::All, PointUse::Any,
                                [n](TNetwork& net) { return bytesOf(*net.Nodes->LocalIO, n); },
                                [n](TNetwork& net, const RecordBuffer& b) {
                                    std::optional<LocalIORecord> r = net.Nodes->LocalIO->at(n);
                                    return r && (r->Edit() = b, net.Nodes->LocalIO->Write(n, *r));
                                }};
        };
        JudgedRecord in = localIO(input), out = localIO(output);
        in.name = "local input";
        in.use = PointUse::Inputs;
        out.name = "local output";
        out.use = PointUse::Outputs;
        return {
            {"panel", NodeField::All, PointUse::Any, [panel](TNetwork& net) { return bytesOf(*net.Nodes, panel); },
             [panel](TNetwork& net, const RecordBuffer& b) {
                 return net.Nodes->UpdateNode(panel, [&b](RecordBuffer& r) { r = b; });
             }},
            {"loop", LoopField::All, PointUse::Any, [loop](TNetwork& net) { return bytesOf(*net.Nodes->Loops, loop); },
             [loop](TNetwork& net, const RecordBuffer& b) {
                 return net.Nodes->Loops->UpdateLoop(loop, [&b](RecordBuffer& r) { r = b; });
             }},
            {"device", DeviceField::All, PointUse::Any,
             [device](TNetwork& net) { return bytesOf(*net.Nodes->Loops->Devices, device); },
             [device](TNetwork& net, const RecordBuffer& b) {
                 return net.Nodes->Loops->Devices->UpdateDevice(device, [&b](RecordBuffer& r) { r = b; });
             }},
            {"sub-address", SubDevField::All, PointUse::Any,
             [point](TNetwork& net) { return bytesOf(*net.Nodes->Loops->Devices->SubDevices, point); },
             [point](TNetwork& net, const RecordBuffer& b) {
                 return net.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(point, [&b](RecordBuffer& r) { r = b; });
             }},
            {"I/O module", IOModField::All, PointUse::Any,
             [module](TNetwork& net) { return bytesOf(*net.Nodes->Modules, module); },
             [module](TNetwork& net, const RecordBuffer& b) {
                 return net.Nodes->Modules->UpdateModule(module, [&b](RecordBuffer& r) { r = b; });
             }},
            {"I/O channel", IOChanField::All, PointUse::Any,
             [channel](TNetwork& net) { return bytesOf(*net.Nodes->Modules->Channels, channel); },
             [channel](TNetwork& net, const RecordBuffer& b) {
                 std::optional<IOChannelRecord> r = net.Nodes->Modules->Channels->at(channel);
                 return r && (r->Edit() = b, net.Nodes->Modules->Channels->Write(channel, *r));
             }},
            in,
            out,
        };
    }

    corvex::testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    corvex::testing::BuiltSite site;
};

bool anyLineHas(const std::vector<std::string>& lines, const std::string& words)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(words) != std::string::npos; });
}

TEST_F(FieldJudgeTest, EveryNumberOutsideItsFieldIsPutBackOrRefusedAlikeAtTheGateAndTheSend)
{
    const int32_t panel = site.panels.front();
    int32_t judged = 0;
    for (const JudgedRecord& record : records()) {
        for (const RecordField* field : record.fields) {
            const std::optional<JudgedRange> range = RangeInContext(*field, {false, record.use});
            if (!range)
                continue;
            ++judged;
            for (const int64_t value : valuesOutside(*field, range->Range)) {
                SCOPED_TRACE(std::string(record.name) + ": " + field->Caption + " @" + std::to_string(field->Offset) +
                             " = " + std::to_string(value));
                const std::optional<RecordBuffer> held = record.read(network);
                ASSERT_TRUE(held);
                RecordBuffer changed = *held;
                WriteNumber(changed, *field, static_cast<int32_t>(value));
                ASSERT_TRUE(record.write(network, changed));
                const std::string named = std::string(field->Caption) + " " + CountText(*field, static_cast<int32_t>(value));

                // The send names the value before anything reaches a panel.
                const std::vector<std::string> refused = ValuesTheSendRefuses(network, panel);
                EXPECT_TRUE(anyLineHas(refused, named + " is outside what the panel takes"))
                    << ::testing::PrintToString(refused);
                if (LeavesRecordOut(*field)) {
                    ASSERT_TRUE(record.write(network, *held));
                    continue;
                }
                // The gate puts it back with a line, and the send then has nothing to refuse.
                const TNetwork::GateResult gate = network.PassEntryGate();
                EXPECT_TRUE(gate.Passed()) << ::testing::PrintToString(gate.Lines);
                EXPECT_TRUE(anyLineHas(gate.Lines, named + " put back to")) << ::testing::PrintToString(gate.Lines);
                const std::optional<RecordBuffer> after = record.read(network);
                ASSERT_TRUE(after);
                EXPECT_TRUE(range->Range.Holds(ReadNumber(*after, *field))) << ReadNumber(*after, *field);
                EXPECT_EQ(ValuesTheSendRefuses(network, panel), std::vector<std::string>{});
                EXPECT_EQ(network.PassEntryGate().Lines, std::vector<std::string>{}) << "a second pass changed the project";
                ASSERT_TRUE(record.write(network, *held));
            }
        }
    }
    // The day and night times, the tones and the output type of a local output among them.
    EXPECT_GE(judged, 60);
}

// A loop point of the kind and type a row judges: sub-address `subAddress` of a device of
// `type` given sub type `kind` (and `outputType`).
struct JudgedPointKind {
    int32_t kind;
    int32_t type;
    int32_t subAddress;
    int32_t outputType;
    const char* what;
};

// The numbers of a loop point that change with what it is (modes first: the sensitivities are
// judged in them).
constexpr const RecordField* JudgedByThePointInTest[] = {&SubDevField::DayMode,          &SubDevField::NightMode,
                                                        &SubDevField::DaySensitivity,   &SubDevField::NightSensitivity,
                                                        &SubDevField::FirstStageDelay,  &SubDevField::SecondStageDelay};

// Every sub type, and the types whose words mean something of their own, judge the numbers that
// change with what the point is alike at the gate and at the send: one below, one above and far
// outside the point's range is named by the send before a panel is touched, put back by the gate
// with a line, and a second pass changes nothing.
TEST_F(FieldJudgeTest, EveryKindOfLoopPointJudgesItsNumbersAlikeAtTheGateAndTheSend)
{
    const int32_t panel = site.panels.front();
    const int32_t loop = firstOf(network.Nodes->Loops->OfNode(panel));
    const JudgedPointKind rows[] = {
        {0, 9, 1, 0, "none"},
        {1, 9, 1, 0, "common"},
        {2, 9, 1, 0, "sensor without a window"},
        {3, 9, 1, 0, "call point"},
        {4, 9, 1, 0, "base"},
        {5, 9, 1, 0, "input"},
        {6, 9, 1, 0, "output"},
        {6, 9, 1, ExtinguishantOutputType, "output of whole-unit delays"},
        {7, 9, 1, 0, "sounder"},
        {2, 11, 0, 0, "photo sensor in its window"},
        {2, 80, 0, 0, "heat sensor whose modes go offset"},
        {2, 14, 0, 0, "multi-sensor"},
        {4, 1, 0, 0, "addressable base"},
        {7, 6, 0, 0, "loop sounder: its volume"},
        {7, 114, 0, 0, "high-output sounder: its off time"},
    };
    int32_t address = 10;
    for (const JudgedPointKind& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t device = corvex::testing::AddLoopDevice(network, panel, loop, row.type, address++);
        ASSERT_GE(device, 0);
        const int32_t point = corvex::testing::PointOf(network, device, row.subAddress);
        ASSERT_GE(point, 0);
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        // The point as the row makes it, each judged number at its default there.
        ASSERT_TRUE(points.UpdateSubDevice(point, [&](RecordBuffer& r) {
            WriteNumber(r, SubDevField::Kind, row.kind);
            WriteNumber(r, SubDevField::OutputType, row.outputType);
            for (const RecordField* field : JudgedByThePointInTest)
                if (const auto range = LoopPointRange(*field, LoopPointOf(r, row.type)))
                    WriteNumber(r, *field, range->Default);
        }));
        ASSERT_TRUE(network.PassEntryGate().Passed());
        ASSERT_EQ(ValuesTheSendRefuses(network, panel), std::vector<std::string>{});
        const std::optional<RecordBuffer> held = bytesOf(points, point);
        ASSERT_TRUE(held);
        for (const RecordField* field : JudgedByThePointInTest) {
            const std::optional<JudgedRange> range = LoopPointRange(*field, LoopPointOf(*held, row.type));
            if (!range) {
                // Only a point that sends its input delay in their place leaves its stage delays unjudged.
                EXPECT_TRUE(SubDevField::TakesInputDelay(row.kind) || InTypeSet(TypeSet::InputDelayBase, row.type))
                    << field->Caption;
                continue;
            }
            for (const int64_t value : valuesOutside(*field, range->Range)) {
                // The multi-sensor's modes of older files are converted, not put back.
                if (row.type == MultiSensorCatalogType && IsMultiSensorModeOfAnyVersion(static_cast<int32_t>(value)) &&
                    (field == &SubDevField::DayMode || field == &SubDevField::NightMode))
                    continue;
                SCOPED_TRACE(std::string(field->Caption) + " = " + std::to_string(value));
                ASSERT_TRUE(points.UpdateSubDevice(point, [&](RecordBuffer& r) {
                    r = *held;
                    WriteNumber(r, *field, static_cast<int32_t>(value));
                }));
                const std::string named = std::string(field->Caption) + " " + std::to_string(value);
                EXPECT_TRUE(anyLineHas(ValuesTheSendRefuses(network, panel), named + " is outside what the panel takes"));
                const TNetwork::GateResult gate = network.PassEntryGate();
                EXPECT_TRUE(gate.Passed()) << ::testing::PrintToString(gate.Lines);
                EXPECT_TRUE(anyLineHas(gate.Lines, named + " put back to " + std::to_string(range->Default)))
                    << ::testing::PrintToString(gate.Lines);
                const std::optional<RecordBuffer> after = bytesOf(points, point);
                ASSERT_TRUE(after);
                EXPECT_EQ(ReadNumber(*after, *field), range->Default);
                EXPECT_EQ(ValuesTheSendRefuses(network, panel), std::vector<std::string>{});
                EXPECT_EQ(network.PassEntryGate().Lines, std::vector<std::string>{}) << "a second pass changed the project";
            }
            ASSERT_TRUE(points.UpdateSubDevice(point, [&](RecordBuffer& r) { r = *held; }));
        }
    }
}

// What each kind holds where its words mean something of their own: a base holds no mode or
// sensitivity of its own, a loop sounder's day mode is a volume, a sensor's sensitivity stays in
// its type's window.
TEST_F(FieldJudgeTest, AKindsOwnWordsAreHeldToWhatItMeans)
{
    const auto holds = [](int32_t kind, int32_t type, const RecordField& field, int32_t value) {
        RecordBuffer r(SubDevRecordSize);
        WriteNumber(r, SubDevField::Kind, kind);
        const std::optional<JudgedRange> range = LoopPointRange(field, LoopPointOf(r, type));
        return range && range->Range.Holds(value);
    };
    const struct {
        int32_t kind, type;
        const RecordField* field;
        int32_t value;
        bool held;
    } cases[] = {
        {4, 1, &SubDevField::NightMode, 0, true},        {4, 1, &SubDevField::NightMode, 999, false},
        {4, 9, &SubDevField::DaySensitivity, 1, false},  {6, 9, &SubDevField::NightMode, 999, true},
        {7, 6, &SubDevField::DayMode, 85, true},         {7, 6, &SubDevField::DayMode, 86, false},
        {7, 6, &SubDevField::DayMode, 0, true},          {7, 9, &SubDevField::DayMode, 86, true},
        {7, 114, &SubDevField::DayMode, 102, true},      {7, 114, &SubDevField::DaySensitivity, 61, false},
        {2, 11, &SubDevField::DaySensitivity, 550, true}, {2, 11, &SubDevField::DaySensitivity, 551, false},
        {2, 80, &SubDevField::DayMode, 996, true},       {2, 80, &SubDevField::DayMode, 997, false},
        {2, 9, &SubDevField::DayMode, -1, true},         {2, 14, &SubDevField::DayMode, 3, false},
        {6, 9, &SubDevField::FirstStageDelay, 16, true}, {6, 9, &SubDevField::FirstStageDelay, 17, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.kind, c.type, *c.field, c.value), c.held)
            << "kind " << c.kind << " type " << c.type << " " << c.field->Caption << " " << c.value;
}

// A normal output's stage delay goes as whole seconds in three digits: a delay of whole minutes
// inside the range whose fraction takes it past 999 seconds (16.9 minutes) is named by the send
// and put back by the gate; one that fits (16.5 minutes, 990 seconds) stands. Before, it passed
// both as 16 minutes and stopped the send part way with the panel in program mode.
TEST_F(FieldJudgeTest, AStageDelayIsJudgedBySecondsOnTheWire)
{
    for (const auto& [delay, fits] : {std::pair{16.9f, false}, std::pair{16.5f, true}, std::pair{16.0f, true}}) {
        SCOPED_TRACE(delay);
        RecordBuffer point(SubDevRecordSize);
        WriteNumber(point, SubDevField::Kind, 6);
        point.setSingle(SubDevField::FirstStageDelay, delay);
        const std::vector<RefusedValue> refused = LoopPointValuesRefused(point, 9, false);
        ASSERT_EQ(refused.size(), fits ? 0u : 1u);
        if (!fits) {
            EXPECT_EQ(refused.front().Field, &SubDevField::FirstStageDelay);
            EXPECT_EQ(refused.front().Shown, "16.9");
        }
        const std::vector<PutBackValue> put = PutBackLoopPoint(point, 9, false);
        ASSERT_EQ(put.size(), fits ? 0u : 1u);
        if (!fits) {
            EXPECT_EQ(PutBackLine(put.front()), "1st Delay 16.9 put back to 0");
        }
        EXPECT_EQ(point.getSingle(SubDevField::FirstStageDelay), fits ? delay : 0.0f);
        EXPECT_TRUE(LoopPointValuesRefused(point, 9, false).empty());
    }
}

// A field that only inputs read is not judged on an output (a local output holds an input
// action of 0), and a word a single-panel project uses for something else is judged by that.
TEST_F(FieldJudgeTest, APointIsJudgedByWhatItIsAndAPanelByItsKindOfProject)
{
    RecordBuffer output(LIORecordSize);
    WriteNumber(output, LIOField::ChannelType, LIOFirstOutputType);
    WriteNumber(output, LIOField::InputAction, 0);
    WriteNumber(output, LIOField::OutputType, 2);
    const auto refused = [](const RecordBuffer& r, std::span<const RecordField* const> fields, JudgeContext c) {
        std::vector<std::string> names;
        for (const RefusedValue& v : ValuesRefused(r, fields, c))
            names.push_back(std::string(v.Field->Caption) + " " + std::to_string(v.Value));
        return names;
    };
    EXPECT_EQ(refused(output, LIOField::All, {false, PointUse::Outputs}), std::vector<std::string>{"Output Type 2"});
    EXPECT_EQ(refused(output, LIOField::All, {false, PointUse::Inputs}), std::vector<std::string>{"Input Action 0"});

    RecordBuffer node(NodeRecordSize);
    const std::optional<RecordBuffer> stored = bytesOf(*network.Nodes, site.panels.front());
    ASSERT_TRUE(stored);
    node = *stored;
    const struct {
        int32_t fireWord;
        int32_t delayedWord;
        std::vector<std::string> network;
        std::vector<std::string> single;
    } cases[] = {
        {0, 0, {"Fire (Def. Ring) 0", "Panel Sounders Delayed 0"}, {}},
        {10, 1, {}, {}},
        {11, 2, {}, {"Fire (Def. Ring) 11", "Panel Sounders Delayed 2"}},
        {51, 1, {}, {"Fire (Def. Ring) 51"}},
        {52, 1, {"Fire (Def. Ring) 52"}, {"Fire (Def. Ring) 52"}},
    };
    const RecordField* const words[] = {&NodeField::FireTone, &NodeField::SoundersDelayed};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fireWord);
        WriteNumber(node, NodeField::FireTone, c.fireWord);
        WriteNumber(node, NodeField::SoundersDelayed, c.delayedWord);
        EXPECT_EQ(refused(node, words, {false, PointUse::Any}), c.network);
        EXPECT_EQ(refused(node, words, {true, PointUse::Any}), c.single);
    }
    // A single panel keeps 0 for its own default level.
    const RecordField* const volume[] = {&NodeField::DefaultVolume};
    for (const auto& [level, network, single] :
         {std::tuple{0, true, false}, std::tuple{49, true, true}, std::tuple{85, false, false}, std::tuple{99, true, true}}) {
        SCOPED_TRACE(level);
        WriteNumber(node, NodeField::DefaultVolume, level);
        EXPECT_EQ(!refused(node, volume, {false, PointUse::Any}).empty(), network);
        EXPECT_EQ(!refused(node, volume, {true, PointUse::Any}).empty(), single);
    }
}

// The Vireo marker is one fact: every reader asks the one function, and the open's check puts
// an older form to the current one and any other value to none.
TEST_F(FieldJudgeTest, TheVireoMarkerIsReadOneWayAndPutBackToOneForm)
{
    const int32_t panel = site.panels.front();
    // An older form means what the current one does and becomes it; a value that marks no
    // panel goes back to none. Each is named in the list, and the send names what it refuses.
    const struct {
        double stored;
        double opened;
        const char* line; // the gate's line, or none
        bool sendRefuses;
    } cases[] = {{0.0, 0.0, nullptr, false},
                 {0.1, 0.1, nullptr, false},
                 {-0.0, -0.0, nullptr, false},
                 {1.0, 0.1, "Vireo Marker 1 put back to 0.1", false},
                 {3.1, 0.1, "Vireo Marker 3.1 put back to 0.1", false},
                 {2.0, 0.0, "Vireo Marker 2 put back to 0", true},
                 {-0.9, 0.0, "Vireo Marker -0.9 put back to 0", true},
                 {0.15, 0.0, "Vireo Marker 0.15 put back to 0", true},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0, "Vireo Marker nan put back to 0", true},
                 {std::numeric_limits<double>::infinity(), 0.0, "Vireo Marker inf put back to 0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(network.Nodes->UpdateNode(panel, [&](RecordBuffer& r) { r.setDouble(NodeField::VireoMarker, c.stored); }));
        EXPECT_EQ(IsVireoMarker(c.stored), c.opened != 0.0);
        if (c.sendRefuses) {
            // The send names it in the field's unit before a panel is touched.
            const std::string shown = std::string(c.line).substr(0, std::string(c.line).find(" put back"));
            EXPECT_TRUE(anyLineHas(ValuesTheSendRefuses(network, panel), shown + " is outside what the panel takes (0 or 0.1)"))
                << ::testing::PrintToString(ValuesTheSendRefuses(network, panel));
        }
        const TNetwork::GateResult gate = network.PassEntryGate();
        const std::optional<RecordBuffer> after = bytesOf(*network.Nodes, panel);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->getDouble(NodeField::VireoMarker), c.opened);
        EXPECT_EQ(IsVireoMarker(*after), c.opened != 0.0);
        if (c.line)
            EXPECT_TRUE(anyLineHas(gate.Lines, c.line)) << ::testing::PrintToString(gate.Lines);
        else
            EXPECT_EQ(gate.Lines, std::vector<std::string>{});
        EXPECT_EQ(network.PassEntryGate().Lines, std::vector<std::string>{});
    }
}

} // namespace

namespace {

// A file of the current layout whose values no panel takes opens with each put back and named
// in one list, the project marked as differing from its file; saved, it opens without a word.
TEST_F(FieldJudgeTest, TheOpenPutsBackWhatItsFieldsRefuseAndListsItOnce)
{
    const int32_t panel = site.panels.front();
    TLocalIO& points = *network.Nodes->LocalIO;
    const int32_t input = localPoint(false), output = localPoint(true);
    ASSERT_TRUE(network.Nodes->UpdateNode(panel, [](RecordBuffer& r) {
        WriteNumber(r, NodeField::DayTimeAt(1, NodeField::DayTimePart::StartHour), 77);
        WriteNumber(r, NodeField::StandbyHours, 100);
    }));
    for (const auto& [n, field, value] : {std::tuple{input, &LIOField::Zone, -5}, std::tuple{output, &LIOField::OutputType, 2}}) {
        std::optional<LocalIORecord> point = points.at(n);
        ASSERT_TRUE(point);
        WriteNumber(point->Edit(), *field, value);
        ASSERT_TRUE(points.Write(n, *point));
    }
    const int32_t sub = site.subDevices.front();
    ASSERT_TRUE(network.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(
        sub, [](RecordBuffer& r) { WriteNumber(r, SubDevField::Zone, 600); }));
    ASSERT_TRUE(network.WriteHeader());
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    host.lists.clear();

    ASSERT_EQ(network.OpenConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false), 0);
    ASSERT_EQ(host.lists.size(), 1u);
    EXPECT_EQ(host.lists.front().message, TNetwork::GateHeading);
    const std::vector<std::string>& lines = host.lists.front().lines;
    for (const char* words : {"Monday Day Start Hour 77 put back to 8", "Standby Period 100 put back to 24",
                              "Zone -5 put back to 0", "Output Type 2 put back to 0", "Zone 600 put back to 0"})
        EXPECT_TRUE(anyLineHas(lines, words)) << words << " in " << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(network.CheckChangedProject);
    EXPECT_EQ(ValuesTheSendRefuses(network, panel), std::vector<std::string>{});

    // Saved, the project opens as it was saved.
    ASSERT_TRUE(network.WriteHeader());
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    host.lists.clear();
    ASSERT_EQ(network.OpenConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false), 0);
    EXPECT_TRUE(host.lists.empty()) << ::testing::PrintToString(host.lists.front().lines);
    EXPECT_FALSE(network.CheckChangedProject);
}

} // namespace
