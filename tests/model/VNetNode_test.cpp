/*
 * Tests the panel table and the tables it owns (loops, devices, sub-devices, I/O modules, channels
 * and local I/O) over seven record files, along with the loop rules that work out sounder and
 * radio figures, and the panel field setters and views. The NodeTables fixture makes the files in
 * a temporary directory and adds each panel in three steps: AddNode, then UpdateNode to store its
 * address and loop count, then SetLoopCount to build the loops. The project kind and settings are
 * fixture members the table is built from, and tests change them afterwards and expect the table
 * to see the change. Records are reached by number, and deleted ones read as absent.
 */
#include <gtest/gtest.h>

#include "model/ProjectSettings.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/LIOView.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MimicAddressChooser.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/TempDir.h"

#include <cmath>
#include <map>

using namespace corvex;
using corvex::testing::ReadFileBytes;
using corvex::testing::TempDir;

namespace {

// Position matters: path(i) feeds CreateFiles and OpenFiles in this order, so index 0 is the panel
// file and 6 the local I/O file. snapshot keys its map by these names.
const char* const TableNames[7] = {"Node.vdb", "Loop.vdb", "Device.vdb", "SubDev.vdb",
                                   "IOMod.vdb", "IOChan.vdb", "LIO.vdb"};

class NodeTables : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }

    std::string path(int i) const { return m_dir.file(TableNames[i]); }
    bool create() { return nodes.CreateFiles(path(0), path(1), path(2), path(3), path(4), path(5), path(6)); }
    // Closing everything first makes OpenFiles read only what reached the disk, which the
    // byte-identity checks rely on.
    bool reopen()
    {
        nodes.CloseAll();
        return nodes.OpenFiles(path(0), path(1), path(2), path(3), path(4), path(5), path(6));
    }
    // File contents keyed by name, so all seven files can be compared before and after an
    // operation in one expectation.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (int i = 0; i < 7; ++i)
            files[TableNames[i]] = ReadFileBytes(path(i));
        return files;
    }
    // Adds a panel with its loops and answers its record number.
    int32_t addPanel(const std::string& name, const std::string& protocol, int16_t loops, int16_t address)
    {
        const std::optional<int32_t> added = nodes.AddNode(name, protocol, false, false);
        EXPECT_TRUE(added);
        // Answers -1 after the failed expectation, so the test can go on and report further
        // failures.
        if (!added)
            return -1;
        // The loop count is stored before SetLoopCount runs. SetLoopCount is told the old count,
        // here 0, and builds loops up to the stored one: a count of 2 gives loops named "Loop 1"
        // and "Loop 2".
        EXPECT_TRUE(nodes.UpdateNode(*added, [&](RecordBuffer& bytes) {
            NodeSetters::SetNetworkAddress(bytes, address);
            NodeSetters::SetLoopCountField(bytes, loops);
        }));
        nodes.SetLoopCount(*added, 0, protocol);
        return *added;
    }
    // Stores a new loop count in panel n and gives it the loops it asks for.
    void changeLoopCount(int32_t node, int16_t from, int16_t to, const std::string& protocol)
    {
        // Same order as in addPanel: the new count must already be in the record when SetLoopCount
        // is given the old one.
        ASSERT_TRUE(nodes.UpdateNode(node, [&](RecordBuffer& bytes) { NodeSetters::SetLoopCountField(bytes, to); }));
        nodes.SetLoopCount(node, from, protocol);
    }
    // Live panel n as stored (an empty record, and a failure, when it is not live).
    NodeRecord panel(int32_t n) const
    {
        const std::optional<NodeRecord> record = nodes.at(n);
        EXPECT_TRUE(record) << "panel " << n;
        return record ? *record : NodeRecord(RecordBuffer(NodeRecordSize));
    }
    int32_t loopOf(int32_t node, int32_t loopNumber)
    {
        // Loop numbers start at 0, so loop 3 of a four-loop panel is named "Loop 4".
        const std::optional<int32_t> loop = nodes.Loops->LoopOf(node, loopNumber);
        EXPECT_TRUE(loop);
        return loop.value_or(-1);
    }

    TempDir m_dir;
    // The kind of the project the table belongs to, as its network would hold it.
    ProjectKind kind;
    // What the program hands a project; a test changes it before the tables are made.
    ProjectSettings settings;
    // Members are built in declaration order, so kind and settings already exist when nodes is
    // built from them.
    TNetNode nodes{kind, settings};
};

} // namespace

TEST_F(NodeTables, NewPanelDefaults)
{
    ASSERT_TRUE(create());
    const int32_t node = addPanel("Main Building Fire Panel", "H", 2, 1);
    const NodeRecord stored = panel(node);
    // The 24-character name is cut to its first 15 characters.
    EXPECT_EQ(stored.GetName(), "Main Building F");
    EXPECT_EQ(stored.GetPointsInUse(), 0);
    EXPECT_EQ(stored.GetLoopCount(), 2);
    EXPECT_EQ(stored.GetProtocol(), 'H');
    // A panel stores its own record number.
    EXPECT_EQ(stored.GetOwnNumber(), node);
    EXPECT_FALSE(stored.IsVireoPanel());
    EXPECT_EQ(stored.Bytes().getString(NodeField::Level2Code, 4), "4312");
    EXPECT_EQ(stored.Bytes().getString(NodeField::Level3Code, 4), "2314");
    // Event masks are 16-bit words, so index 200 lies 400 bytes into the field.
    EXPECT_EQ(stored.Bytes().getUInt16(NodeField::EventMasks + 2 * 200), 1023);
    EXPECT_EQ(stored.Bytes().getInt32(NodeField::VirtualNodeHost), 5);
    EXPECT_EQ(stored.Bytes().getByte(NodeField::DayNightHours + 3), 0x80);
    EXPECT_EQ(stored.Bytes().getInt16(NodeField::OtherTones), 1) << "tone 1 in either kind";
    // An H panel with two loops starts with 25 local I/O records.
    EXPECT_EQ(nodes.LocalIO->OfNode(node).size(), 25u);
    int loops = 0;
    for (const int32_t loop : nodes.Loops->OfNode(node)) {
        // Loops are listed in order and named from 1, so the i-th is "Loop i+1".
        EXPECT_EQ(nodes.Loops->at(loop)->GetName(), "Loop " + std::to_string(loops + 1));
        ++loops;
    }
    EXPECT_EQ(loops, 2);

    // A display-only repeater has no local I/O; a single panel gets one type-1 module at 1.
    const int32_t repeater = addPanel("Repeater", "L", 0, 2);
    EXPECT_TRUE(nodes.LocalIO->OfNode(repeater).empty());
    // Changed on the fixture member after the table was built; panels added from here on are made
    // as single-panel ones.
    kind.SinglePanel = true;
    const int32_t single = addPanel("Primo", "H", 1, 3);
    // A single panel takes a different level-3 default from the networked panel above.
    EXPECT_EQ(panel(single).Bytes().getString(NodeField::Level3Code, 4), "6958");
    EXPECT_EQ(panel(single).GetIOModuleCount(), 1);
    ASSERT_EQ(nodes.Modules->OfNode(single).size(), 1u);
    const std::optional<IOModuleRecord> module = nodes.Modules->at(nodes.Modules->OfNode(single).front());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetModuleType(), 1);
    EXPECT_EQ(module->GetIOAddress(), 1);
}

TEST_F(NodeTables, FlushAndReopenIsByteIdentical)
{
    ASSERT_TRUE(create());
    struct Panel {
        const char* protocol;
        int16_t loops;
        std::vector<int32_t> types;
    } panels[] = {
        {"H", 2, {11, 4, 9}},    // 1, 3 and 17 sub-device records
        {"A", 2, {28, 27}},
        {"U", 4, {88}},
        {"L", 0, {}},
        {"0", 0, {}},
    };
    int16_t address = 1;
    // Each panel takes the next network address, and its devices go on its first loop at addresses
    // 1, 2 and so on.
    for (const auto& panel : panels) {
        const int32_t node = addPanel(std::string("Panel ") + panel.protocol, panel.protocol, panel.loops, address++);
        int32_t deviceAddress = 1;
        for (const int32_t type : panel.types)
            ASSERT_TRUE(nodes.AddDevice(node, loopOf(node, 0), type, deviceAddress++, 3, "Stair " + std::to_string(type)));
        if (std::string(panel.protocol) == "H") {
            // Five modules, each at an address equal to its type and filled with that type's
            // channel template.
            for (const int32_t moduleType : {1, 2, 4, 8, 9}) {
                const std::optional<int32_t> module = nodes.AddIOModule(node, "Module", false, moduleType, moduleType);
                ASSERT_TRUE(module);
                nodes.Modules->Channels->ApplyModuleTemplate(*module, moduleType);
            }
            EXPECT_EQ(this->panel(node).GetIOModuleCount(), 5);
            // The 21 points come from the three devices alone; modules raise the module count, not
            // the points.
            EXPECT_EQ(this->panel(node).GetPointsInUse(), 1 + 3 + 17);
        }
    }
    // Taken before any flush, to compare each file with its flushed form.
    const auto beforeFlush = snapshot();
    EXPECT_EQ(beforeFlush.at("Device.vdb"), "") << "devices reach their file only at flush";
    EXPECT_EQ(beforeFlush.at("SubDev.vdb"), "");
    ASSERT_TRUE(nodes.Flush());
    const auto flushed = snapshot();
    // Six devices in all: three on the H panel, two on the A panel and one on the U panel.
    EXPECT_EQ(flushed.at("Device.vdb").size(), 6u * DeviceRecordSize);
    EXPECT_EQ(flushed.at("SubDev.vdb").size(),
              static_cast<std::size_t>(nodes.Loops->Devices->SubDevices->RecordCount()) * corvex::testing::PointRecordSize);
    // Each file that already had bytes before the flush must be left unchanged by it; only the two
    // empty files gain records.
    for (const auto& [name, bytes] : flushed)
        EXPECT_EQ(beforeFlush.at(name).empty() ? bytes : beforeFlush.at(name), bytes) << name;

    ASSERT_TRUE(reopen());
    ASSERT_TRUE(nodes.Flush());
    EXPECT_EQ(snapshot(), flushed) << "a reopened, unchanged site writes the same bytes";
    // Every record reads back and writes back unchanged.
    const std::vector<int32_t> live = nodes.LivePanels();
    ASSERT_EQ(live.size(), std::size(panels));
    for (const int32_t n : live)
        ASSERT_TRUE(nodes.Write(n, panel(n)));
    EXPECT_EQ(snapshot(), flushed);
}

TEST_F(NodeTables, PointLimitRefusesWithoutChangingAnything)
{
    // Network type 0 allows 800 points, and type 1, set as a single-panel kind, allows 200, both
    // with memory size 2. Each case makes its own directory and table, so the cases share nothing.
    struct Case {
        uint8_t networkType;
        int32_t limit;
    } cases[] = {{0, 800}, {1, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TempDir dir;
        const ProjectKind kind{.SinglePanel = c.networkType == 1};
        const ProjectSettings settings = ProjectSettings::WithMemorySize(2);
        TNetNode panel(kind, settings);
        auto at = [&](const char* name) { return dir.file(name); };
        ASSERT_TRUE(panel.CreateFiles(at("N"), at("L"), at("D"), at("S"), at("M"), at("C"), at("I")));
        const std::optional<int32_t> added = panel.AddNode("P", "H", false, false);
        ASSERT_TRUE(added);
        const int32_t node = *added;
        // Same steps as addPanel: store two loops, then build them from 0.
        ASSERT_TRUE(panel.UpdateNode(node, [](RecordBuffer& bytes) { NodeSetters::SetLoopCountField(bytes, 2); }));
        panel.SetLoopCount(node, 0, "H");
        ASSERT_TRUE(panel.Loops->LoopOf(node, 0));
        const int32_t loop = *panel.Loops->LoopOf(node, 0);
        // Fill to limit - 1 with 17-point and 1-point devices.
        int32_t address = 1;
        int32_t points = 0;
        // Worked numbers: for 800, 47 type-9 devices make 799 points and no single-point device is
        // needed; for 200, 11 make 187, and twelve type-11 devices bring it to 199.
        while (points + 17 <= c.limit - 1) {
            ASSERT_TRUE(panel.AddDevice(node, loop, 9, address++, 1, ""));
            points += 17;
        }
        while (points < c.limit - 1) {
            ASSERT_TRUE(panel.AddDevice(node, loop, 11, address++, 1, ""));
            ++points;
        }
        ASSERT_TRUE(panel.at(node));
        ASSERT_EQ(panel.at(node)->GetPointsInUse(), c.limit - 1);
        // What a refused add must leave untouched: the panel record, the loop's device count and
        // both record counts.
        const RecordBuffer nodeBefore = panel.at(node)->Bytes();
        ASSERT_TRUE(panel.Loops->at(loop));
        const int16_t loopDevicesBefore = panel.Loops->at(loop)->GetDeviceCount();
        const int32_t devicesBefore = panel.Loops->Devices->RecordCount();
        const int32_t subDevicesBefore = panel.Loops->Devices->SubDevices->RecordCount();

        // address is not advanced, since a refused add takes no address; the final add reuses it.
        EXPECT_FALSE(panel.AddDevice(node, loop, 5, address, 1, "")) << "3 points over the limit";
        EXPECT_FALSE(panel.AddDevice(node, loop, 17, address, 1, "")) << "2 points over the limit";
        ASSERT_TRUE(panel.at(node));
        // The panel record is compared byte for byte.
        EXPECT_EQ(panel.at(node)->Bytes(), nodeBefore);
        ASSERT_TRUE(panel.Loops->at(loop));
        EXPECT_EQ(panel.Loops->at(loop)->GetDeviceCount(), loopDevicesBefore);
        EXPECT_EQ(panel.Loops->Devices->RecordCount(), devicesBefore);
        EXPECT_EQ(panel.Loops->Devices->SubDevices->RecordCount(), subDevicesBefore);

        EXPECT_TRUE(panel.AddDevice(node, loop, 11, address, 1, "")) << "reaching the limit exactly is allowed";
        ASSERT_TRUE(panel.at(node));
        EXPECT_EQ(panel.at(node)->GetPointsInUse(), c.limit);
        // The accepted add also marks the battery figures stale.
        EXPECT_TRUE(panel.at(node)->GetBatteryStale());
        // Closed inside the loop, while the case's directory still exists.
        panel.CloseAll();
    }
}

TEST_F(NodeTables, LoopCountGrowsAndShrinksWithItsDevices)
{
    ASSERT_TRUE(create());
    const int32_t node = addPanel("P", "A", 2, 1);
    // Growing from 2 to 4 loops adds loops 2 and 3.
    changeLoopCount(node, 2, 4, "A");
    ASSERT_TRUE(nodes.Loops->LoopRecordOf(node, 3));
    EXPECT_EQ(nodes.Loops->LoopRecordOf(node, 3)->GetName(), "Loop 4");
    const int32_t loop3 = *nodes.Loops->LoopOf(node, 3);
    // A type-28 device counts one point on the panel.
    ASSERT_TRUE(nodes.AddDevice(node, loop3, 28, 5, 1, ""));
    EXPECT_EQ(panel(node).GetPointsInUse(), 1);

    // Shrinking back to 2 removes loops 2 and 3, takes the device on loop 3 with them, and takes
    // its point off the panel.
    changeLoopCount(node, 4, 2, "A");
    EXPECT_FALSE(nodes.Loops->LoopOf(node, 2));
    EXPECT_FALSE(nodes.Loops->LoopOf(node, 3));
    EXPECT_TRUE(nodes.Loops->LoopOf(node, 1));
    EXPECT_EQ(panel(node).GetPointsInUse(), 0);
    EXPECT_EQ(panel(node).GetLoopCount(), 2);
    // It was the only device, so it was record 0.
    EXPECT_FALSE(nodes.Loops->Devices->at(0)) << "the device went with its loop";
}

TEST_F(NodeTables, ADeviceNamedUnderAnotherLoopIsKeptWithThePanelsCount)
{
    ASSERT_TRUE(create());
    const int32_t node = addPanel("P", "H", 2, 1);
    const int32_t first = loopOf(node, 0);
    const int32_t second = loopOf(node, 1);
    ASSERT_TRUE(nodes.AddDevice(node, first, 11, 5, 1, ""));
    const int32_t device = nodes.Loops->Devices->LoopDevices(first).at(0);
    // Flushed first, so the device is on disk before the snapshot.
    ASSERT_TRUE(nodes.Flush());
    const auto before = snapshot();

    // Not a device of that loop: nothing is deleted, so nothing is counted off or stamped.
    EXPECT_TRUE(nodes.DeleteDevice(node, second, device)) << "the device is kept";
    ASSERT_TRUE(nodes.Flush());
    EXPECT_TRUE(snapshot() == before) << "no file changed";
    EXPECT_EQ(panel(node).GetPointsInUse(), 1);
    EXPECT_EQ(nodes.Loops->at(first)->GetDeviceCount(), 1);
    EXPECT_TRUE(nodes.Loops->Devices->at(device));

    // Named under its own loop it goes, and the counts follow.
    EXPECT_FALSE(nodes.DeleteDevice(node, first, device));
    EXPECT_EQ(panel(node).GetPointsInUse(), 0);
    EXPECT_TRUE(panel(node).GetBatteryStale());
    // The loop's device count and the panel's points each drop by one, and the battery figures are
    // marked stale.
    EXPECT_EQ(nodes.Loops->at(first)->GetDeviceCount(), 0);
    EXPECT_FALSE(nodes.Loops->Devices->at(device));
}

TEST_F(NodeTables, DeletedPanelsAreNotLiveAndDialUpOnlyModeSeesNone)
{
    ASSERT_TRUE(create());
    const int32_t a = addPanel("A", "H", 0, 1);
    const int32_t b = addPanel("B", "H", 0, 2);
    const int32_t c = addPanel("C", "H", 0, 3);
    ASSERT_TRUE(nodes.MarkDeleted(b));
    EXPECT_FALSE(nodes.MarkDeleted(b)) << "a deleted panel is not deleted twice";
    // Marking keeps the record in the file; only LivePanels and at() stop seeing it.
    EXPECT_EQ(nodes.RecordCount(), 3);
    EXPECT_EQ(nodes.LivePanels(), (std::vector<int32_t>{a, c}));
    EXPECT_FALSE(nodes.at(b));
    // 3 is one past the last record.
    EXPECT_FALSE(nodes.at(3));
    EXPECT_FALSE(nodes.at(-1));
    EXPECT_EQ(nodes.PanelOfAddress(2), -1) << "the deleted panel's address is free";
    EXPECT_EQ(nodes.NumberOfAddress(3), c);
    // Address lookups find only live panels; an unused address, or a deleted panel's, answers a
    // space for its protocol.
    EXPECT_EQ(nodes.ProtocolOfAddress(1), 'H');
    EXPECT_EQ(nodes.ProtocolOfAddress(2), ' ');
    EXPECT_EQ(nodes.ProtocolOfAddress(9), ' ');
    // Changed on the settings the table was built from: every panel then reads as not live, and
    // address lookups fail.
    settings.DialUpOnly = true;
    EXPECT_TRUE(nodes.LivePanels().empty());
    EXPECT_EQ(nodes.PanelOfAddress(1), -1);
}

// A Vireo panel is stored with its marker from the start; the table remembers
// that it marked one.
TEST_F(NodeTables, SecondPanelTypeIsMarkedWhenAdded)
{
    ASSERT_TRUE(create());
    const int32_t plain = addPanel("P", "H", 2, 1);
    EXPECT_EQ(nodes.GetVireoMarked(), 0);
    // The third argument asks for the marker; the stored protocol is 'U' even though "H" was
    // passed.
    const std::optional<int32_t> added = nodes.AddNode("V", "H", true, false);
    ASSERT_TRUE(added);
    EXPECT_FALSE(panel(plain).IsVireoPanel());
    EXPECT_TRUE(panel(*added).IsVireoPanel());
    // A panel marked this way holds 0.1 in the marker field.
    EXPECT_DOUBLE_EQ(panel(*added).Bytes().getDouble(NodeField::VireoMarker), 0.1);
    EXPECT_EQ(panel(*added).GetProtocol(), 'U');
    // The table counts the panels it has marked.
    EXPECT_EQ(nodes.GetVireoMarked(), 1);
}

// By number: the panel is marked and stored, and a panel that is not live is refused with
// nothing marked.
TEST_F(NodeTables, SecondPanelTypeMarkedByNumber)
{
    ASSERT_TRUE(create());
    const int32_t marked = addPanel("V", "H", 2, 1);
    const int32_t other = addPanel("W", "H", 1, 2);
    // other + 1 is one past the last record, and -1 is before the first.
    EXPECT_FALSE(nodes.MarkVireoPanel(other + 1));
    EXPECT_FALSE(nodes.MarkVireoPanel(-1));
    // Refused calls mark nothing.
    EXPECT_EQ(nodes.GetVireoMarked(), 0);

    ASSERT_TRUE(nodes.MarkVireoPanel(marked));
    ASSERT_TRUE(nodes.at(marked));
    // Marked through the table, the stored record holds the same 0.1.
    EXPECT_DOUBLE_EQ(nodes.at(marked)->Bytes().getDouble(NodeField::VireoMarker), 0.1);
    EXPECT_FALSE(nodes.at(other)->IsVireoPanel());
    EXPECT_EQ(nodes.GetVireoMarked(), 1);
}

// A panel record held by value tells its type from the same markers, and a value read from an
// older file (1.0) stays as it is.
TEST_F(NodeTables, SecondPanelTypeOfARecordValue)
{
    ASSERT_TRUE(create());
    const int32_t panel = addPanel("V", "H", 2, 1);
    // Each marker is stored through Write and read back; the table gives the stored values that
    // read as a Vireo panel and those that do not.
    const struct {
        double marker;
        bool vireo;
    } cases[] = {{0.0, false}, {0.1, true}, {1.0, true}, {2.0, false}, {2.1, true}, {0.2, false},
                 {-0.9, false}, {std::nan(""), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        std::optional<NodeRecord> record = nodes.at(panel);
        ASSERT_TRUE(record);
        record->Edit().setDouble(NodeField::VireoMarker, c.marker);
        ASSERT_TRUE(nodes.Write(panel, *record));
        const std::optional<NodeRecord> stored = nodes.at(panel);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->IsVireoPanel(), c.vireo);
        const double kept = stored->Bytes().getDouble(NodeField::VireoMarker);
        // Write keeps the value exactly; NaN never equals itself, so that case is matched with
        // isnan.
        EXPECT_TRUE(kept == c.marker || (std::isnan(kept) && std::isnan(c.marker))) << kept;
    }
}

// Marking a staged record value and marking a stored panel by number leave the same marker:
// one marker, whatever an older marker held.
TEST_F(NodeTables, MarkingAStagedRecordAsAVireoPanel)
{
    ASSERT_TRUE(create());
    const int32_t panel = addPanel("V", "H", 2, 1);
    const struct {
        double marker;
        double marked;
    } cases[] = {{0.0, 0.1}, {0.1, 0.1}, {1.0, 0.1}, {2.0, 0.1}, {2.1, 0.1}, {std::nan(""), 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        std::optional<NodeRecord> record = nodes.at(panel);
        ASSERT_TRUE(record);
        record->Edit().setDouble(NodeField::VireoMarker, c.marker);
        ASSERT_TRUE(nodes.Write(panel, *record));
        // The staged copy still holds the marker just stored; marking its bytes, and then marking
        // the stored panel by number, both leave 0.1.
        NodeSetters::MarkVireoPanel(record->Edit());
        EXPECT_DOUBLE_EQ(record->Bytes().getDouble(NodeField::VireoMarker), c.marked);
        ASSERT_TRUE(nodes.MarkVireoPanel(panel));
        EXPECT_DOUBLE_EQ(nodes.at(panel)->Bytes().getDouble(NodeField::VireoMarker), c.marked);
    }
}

namespace {

// Keeps the arguments of the last call and a count of calls; the starting values -1 and -2 show
// whether any call was made.
class RecordingChooser : public MimicAddressChooser {
public:
    void ChooseCommonMimicAddress(int32_t module, const std::vector<std::string>& list, int32_t selected,
                                  int32_t led) override
    {
        calls++;
        moduleRecord = module;
        addresses = list;
        selectedIndex = selected;
        ledChoice = led;
    }
    int calls = 0;
    int32_t moduleRecord = -1;
    std::vector<std::string> addresses;
    int32_t selectedIndex = -2;
    int32_t ledChoice = -2;
};

} // namespace

TEST_F(NodeTables, Type9ModuleAsksForTheCommonMimicAddress)
{
    ASSERT_TRUE(create());
    RecordingChooser chooser;
    nodes.SetMimicAddressChooser(&chooser);
    const int32_t node = addPanel("P", "H", 2, 1);
    // Three type-8 modules, two of them at address 4, ask the chooser nothing.
    for (const int32_t address : {4, 7, 4})
        ASSERT_TRUE(nodes.AddIOModule(node, "Mimic 8", false, 8, address));
    EXPECT_EQ(chooser.calls, 0);
    ASSERT_TRUE(nodes.AddIOModule(node, "Mimic 16", false, 9, 9));
    EXPECT_EQ(chooser.calls, 1);
    // Each existing address appears once, in the order it was first added.
    EXPECT_EQ(chooser.addresses, (std::vector<std::string>{"4", "7"}));
    EXPECT_EQ(chooser.ledChoice, 3) << "a channel without a mode takes the fourth choice";
    EXPECT_EQ(panel(node).GetIOModuleCount(), 4);
    // The chooser was given a module record number, and deleting by that number lowers the count
    // from 4 to 3.
    ASSERT_TRUE(nodes.DeleteIOModule(chooser.moduleRecord));
    EXPECT_EQ(panel(node).GetIOModuleCount(), 3);
    EXPECT_FALSE(nodes.DeleteIOModule(chooser.moduleRecord)) << "a module is uncounted once";
}

// A module is counted on its own panel: deleting lowers the module's panel, not another.
TEST_F(NodeTables, AModuleIsCountedOnItsOwnPanel)
{
    ASSERT_TRUE(create());
    const int32_t north = addPanel("North", "H", 2, 1);
    const int32_t south = addPanel("South", "H", 2, 2);
    const auto count = [&](int32_t n) { return panel(n).GetIOModuleCount(); };
    const std::optional<int32_t> moduleAdded = nodes.AddIOModule(north, "Relays", false, 1, 1);
    ASSERT_TRUE(moduleAdded);
    const int32_t module = *moduleAdded;
    EXPECT_EQ(count(north), 1);
    EXPECT_EQ(count(south), 0);
    // A module of the same type and address on the other panel, so a deletion counted on the wrong
    // panel would show.
    ASSERT_TRUE(nodes.AddIOModule(south, "Relays", false, 1, 1));
    ASSERT_TRUE(nodes.DeleteIOModule(module));
    EXPECT_EQ(count(north), 0);
    EXPECT_EQ(count(south), 1);
}

TEST_F(NodeTables, BatteryWorkedExample)
{
    ASSERT_TRUE(create());
    const int32_t node = addPanel("P", "H", 2, 1);
    TBatteryResult result;
    // No devices and every flag off give the base figures.
    nodes.BatteryCalculation(node, 2, false, false, false, 24, 0, 0, result);
    EXPECT_DOUBLE_EQ(result.TotalQuiescentCurrent, 255.0);
    EXPECT_NEAR(result.FullAlarmCurrent, 652.8, 1e-9);
    EXPECT_NEAR(result.StandbyBatteries, 8.364, 1e-3);
    EXPECT_NEAR(result.RechargeCurrent, 323.2, 0.05);

    // Devices and options add to it; a U panel adds no loop current.
    ASSERT_TRUE(nodes.AddDevice(node, loopOf(node, 0), 11, 1, 1, ""));
    // Adding a device marks the stored battery figures stale until BatteryCalculation runs again.
    EXPECT_TRUE(panel(node).GetBatteryStale());
    // Worked totals once the device above is added and the three flags and the last two arguments
    // are set: quiescent grows from 255 by 0.39, 40, 50, 65 and 10, and alarm grows from 652.8 by
    // 19, 40, 50, 70 and 20.
    nodes.BatteryCalculation(node, 2, true, true, true, 24, 10, 20, result);
    EXPECT_NEAR(result.TotalQuiescentCurrent, 255 + 0.39 + 40 + 50 + 65 + 10, 1e-4);
    EXPECT_NEAR(result.FullAlarmCurrent, 652.8 + 19 + 40 + 50 + 70 + 20, 1e-4);
    EXPECT_FALSE(panel(node).GetBatteryStale()) << "the worked-out currents are stored";
    EXPECT_NEAR(panel(node).Bytes().getSingle(NodeField::CachedAlarm), 19.0, 1e-4);

    const int32_t u = addPanel("U", "U", 4, 2);
    nodes.BatteryCalculation(u, 4, false, false, false, 24, 0, 0, result);
    EXPECT_DOUBLE_EQ(result.FullAlarmCurrent, 650.0);

    TBatteryResult untouched;
    untouched.FullAlarmCurrent = 42;
    // Panel 99 does not exist.
    nodes.BatteryCalculation(99, 4, false, false, false, 24, 0, 0, untouched);
    EXPECT_EQ(untouched.FullAlarmCurrent, 42) << "no such panel leaves the result alone";
    // The fixture member again, now with a panel that does exist.
    kind.SinglePanel = true;
    nodes.BatteryCalculation(u, 4, false, false, false, 24, 0, 0, untouched);
    EXPECT_EQ(untouched.FullAlarmCurrent, 42) << "a single-panel configuration leaves the result alone";
}

TEST_F(NodeTables, SounderCurrentsByVolume)
{
    ASSERT_TRUE(create());
    SilentModelHost host;
    TLoopRules rules(nodes, host);
    const int32_t node = addPanel("P", "H", 2, 1);
    struct Case {
        uint8_t networkType;
        int32_t code;
        float milliamps;
    } cases[] = {{0, 98, 16.2f}, {0, 50, 0.8f}, {0, 100, 8.0f}, {0, 0, 3.0f}, {0, 42, 0.0f},
                 {1, 80, 0.0f},  {1, 100, 0.0f}, {1, 81, 1.9f}, {1, 0, 2.8f}};
    for (const auto& c : cases) {
        // Set on the fixture member before each case.
        kind.SinglePanel = c.networkType == 1;
        EXPECT_FLOAT_EQ(rules.SounderCurrent(node, c.code), c.milliamps) << c.code;
    }
    kind.SinglePanel = false;
    // 16.2 mA is about 4.15 percent of the load on a network panel; 18 mA is exactly 10 percent on
    // a single panel.
    EXPECT_NEAR(rules.SounderLoadPercent(16.2f), 4.15, 0.01);
    kind.SinglePanel = true;
    EXPECT_NEAR(rules.SounderLoadPercent(18.0f), 10.0, 1e-4);
    kind.SinglePanel = false;
    // With the panel's default volume stored as 0, the code that drew 16.2 mA draws nothing.
    ASSERT_TRUE(nodes.UpdateNode(node, [](RecordBuffer& bytes) { NodeSetters::SetDefaultVolume(bytes, 0); }));
    EXPECT_EQ(rules.SounderCurrent(node, 98), 0.0f) << "a panel volume of 0 silences every sounder";
}

TEST_F(NodeTables, LoopSounderCurrentIsCachedInTheLoop)
{
    ASSERT_TRUE(create());
    SilentModelHost host;
    TLoopRules rules(nodes, host);
    const int32_t node = addPanel("P", "H", 2, 1);
    const int32_t loop = loopOf(node, 0);
    ASSERT_TRUE(nodes.AddDevice(node, loop, 16, 1, 1, "")); // high output sounder: code 100
    ASSERT_TRUE(nodes.AddDevice(node, loop, 11, 2, 1, ""));
    // Another panel added after: the loop is named, not found as the panel added last.
    addPanel("Q", "H", 1, 2);
    // The loop's total is 8.0 mA, the code-100 figure from the volume table, so the type-11 device
    // adds nothing; the total is also stored in the loop record.
    EXPECT_FLOAT_EQ(rules.LoopSounderCurrent(loop, true), 8.0f);
    EXPECT_FLOAT_EQ(nodes.Loops->at(loop)->GetSounderCurrent(), 8.0f);

    // A cache left on a loop without devices is cleared.
    const int32_t empty = loopOf(node, 1);
    // A cached 5.0 on a loop that has no devices.
    ASSERT_TRUE(nodes.Loops->UpdateLoop(empty, [](RecordBuffer& bytes) { LoopSetters::SetSounderCurrent(bytes, 5.0f); }));
    EXPECT_EQ(rules.LoopSounderCurrent(empty, false), 0.0f);
    EXPECT_EQ(nodes.Loops->at(empty)->GetSounderCurrent(), 0.0f);
}

TEST_F(NodeTables, RadioCapacityOfUAndALoops)
{
    // Set before the files are made.
    settings.MemorySize = 2;
    ASSERT_TRUE(create());
    SilentModelHost host;
    TLoopRules rules(nodes, host);
    // Connects the rules to the table, so the device and loop deletions below consult them.
    nodes.SetLoopRules(&rules);

    // U loop: one master serves 32 radio devices of 91..97 and 106..108 together.
    const int32_t u = addPanel("U", "U", 2, 1);
    const int32_t uLoop = loopOf(u, 0);
    // No master (type 98) is on the loop yet, so the check is refused and one message goes to the
    // host.
    EXPECT_FALSE(rules.RadioCapacityAvailableU(u, uLoop, 91));
    EXPECT_EQ(host.messages.size(), 1u);
    ASSERT_TRUE(nodes.AddDevice(u, uLoop, 98, 1, 1, ""));
    int32_t address = 2;
    // 32 devices alternating types 106 and 91, each checked before it is added; a 33rd radio
    // device, type 92, then does not fit.
    for (int i = 0; i < 32; ++i) {
        const int32_t type = i % 2 ? 91 : 106;
        ASSERT_TRUE(rules.RadioCapacityAvailableU(u, uLoop, type)) << i;
        ASSERT_TRUE(nodes.AddDevice(u, uLoop, type, address++, 1, ""));
    }
    EXPECT_FALSE(rules.RadioCapacityAvailableU(u, uLoop, 92));
    EXPECT_EQ(rules.RadioDevicesText(u, uLoop), "16 Radio Devices Installed");

    // A second master may go while what it serves fits the first; the check counts the same
    // radio types as the capacity check.
    ASSERT_TRUE(nodes.AddDevice(u, uLoop, 98, address++, 1, ""));
    // The 32 radio devices fit one master, so the second master may go; adding type 107 makes 33,
    // and then it may not.
    EXPECT_TRUE(rules.CanDeleteRadioMaster(u, uLoop, 98));
    ASSERT_TRUE(nodes.AddDevice(u, uLoop, 107, address++, 1, ""));
    EXPECT_FALSE(rules.CanDeleteRadioMaster(u, uLoop, 98));

    // A loop: at most five interfaces, 15 radio devices each; an interface that still serves
    // devices cannot be removed.
    const int32_t a = addPanel("A", "A", 2, 2);
    const int32_t aLoop = loopOf(a, 0);
    address = 1;
    std::vector<int32_t> interfaces;
    // Two type-117 interfaces give room for 30 devices, which are added cycling through types 118
    // to 124.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rules.RadioCapacityAvailableA(a, aLoop, 117));
        const std::optional<int32_t> added = nodes.AddDevice(a, aLoop, 117, address++, 1, "");
        ASSERT_TRUE(added);
        interfaces.push_back(*added);
    }
    for (int i = 0; i < 30; ++i) {
        // Each of the 30 passes the check before it is added.
        ASSERT_TRUE(rules.RadioCapacityAvailableA(a, aLoop, 118 + i % 7)) << i;
        ASSERT_TRUE(nodes.AddDevice(a, aLoop, 118 + i % 7, address++, 1, ""));
    }
    EXPECT_FALSE(rules.RadioCapacityAvailableA(a, aLoop, 118));
    EXPECT_TRUE(nodes.DeleteDevice(a, aLoop, interfaces[0])) << "refused: 30 devices need both";
    // The radio rule also keeps a loop alive: its interfaces cannot go while radio devices
    // stand behind them in index order.
    EXPECT_FALSE(nodes.DeleteLoop(aLoop));
    ASSERT_TRUE(nodes.Loops->at(aLoop));
    // The refused loop deletion leaves the loop live and the first interface in place.
    EXPECT_FALSE(nodes.Loops->at(aLoop)->IsDeleted());
    ASSERT_TRUE(nodes.Loops->Devices->at(interfaces[0]));
    // Three more interfaces make five.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(nodes.AddDevice(a, aLoop, 117, address++, 1, ""));
    EXPECT_FALSE(rules.RadioCapacityAvailableA(a, aLoop, 117)) << "a sixth interface";
}

TEST_F(NodeTables, DamagedPanelFileIsRefused)
{
    ASSERT_TRUE(create());
    addPanel("P", "H", 2, 1);
    nodes.CloseAll();
    const std::string bytes = ReadFileBytes(path(0));
    // Seven extra bytes leave a partial record at the end of the panel file, and the whole open is
    // refused.
    corvex::testing::WriteFileBytes(path(0), bytes + "partial");
    EXPECT_FALSE(nodes.OpenFiles(path(0), path(1), path(2), path(3), path(4), path(5), path(6)));
    // The exact original bytes open again.
    corvex::testing::WriteFileBytes(path(0), bytes);
    EXPECT_TRUE(reopen());
}

// Every table reaches a record by number and stores a staged record whole.
TEST_F(NodeTables, HandlesReadAndWriteByNumberWithoutMovingACursor)
{
    ASSERT_TRUE(create());
    const int32_t first = addPanel("North", "H", 2, 1);
    const int32_t second = addPanel("South", "H", 1, 2);
    const int32_t loop = loopOf(first, 0);
    // Each device's address equals its type.
    for (const int32_t type : {11, 9, 4})
        ASSERT_TRUE(nodes.AddDevice(first, loop, type, type, 3, "Stair " + std::to_string(type)));
    ASSERT_TRUE(nodes.AddIOModule(first, "Module", false, 1, 1));
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& points = *devices.SubDevices;
    TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    TLocalIO& lio = *nodes.LocalIO;

    EXPECT_EQ(nodes.LivePanels(), (std::vector<int32_t>{first, second}));
    ASSERT_TRUE(nodes.at(first));
    EXPECT_EQ(nodes.at(first)->GetName(), "North");
    EXPECT_EQ(loops.OfNode(first).size(), 2u);
    ASSERT_TRUE(loops.at(loop));
    EXPECT_EQ(loops.at(loop)->GetNodeNumber(), first);
    // Listed in the order the devices were added.
    const std::vector<int32_t> onLoop = devices.onLoop(loop);
    ASSERT_EQ(onLoop.size(), 3u);
    std::vector<int16_t> types;
    for (const int32_t d : onLoop)
        types.push_back(devices.at(d)->GetCatalogType());
    EXPECT_EQ(types, (std::vector<int16_t>{11, 9, 4}));
    const DeviceRecord nine = devices.at(onLoop[1])->Copy();
    // Sub-address 2 of the type-9 device.
    const auto point = points.point(onLoop[1], 2);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetSubAddress(), 2);
    EXPECT_EQ(point->GetDeviceIndex(), onLoop[1]);
    // A point's index is its device's first sub-device plus its sub-address.
    EXPECT_EQ(points.IndexOf(onLoop[1], 2), nine.GetFirstSubDevice() + 2);
    EXPECT_FALSE(points.point(onLoop[1], 17)) << "type 9 has sub-addresses 0..2";
    ASSERT_EQ(modules.OfNode(first).size(), 1u);
    const int32_t module = modules.OfNode(first).front();
    EXPECT_EQ(modules.at(module)->GetModuleType(), 1);
    // A type-1 module has 16 channels numbered from 1, so index 3 is channel 4.
    EXPECT_EQ(channels.OfModule(module).size(), 16u);
    EXPECT_EQ(channels.at(channels.OfModule(module)[3])->GetChannelNumber(), 4);
    EXPECT_FALSE(lio.OfNode(first).empty());
    EXPECT_EQ(lio.at(lio.OfNode(first).front())->GetNodeNumber(), first);

    // A staged edit is stored whole and read back by number.
    SubDeviceRecord staged = point->Copy();
    // The copy is edited; the stored point changes only at Write.
    SubDeviceSetters::SetLocationText(staged.Edit(), "Staged");
    ASSERT_TRUE(points.Write(points.IndexOf(onLoop[1], 2), staged));
    // Read back by device and sub-address, the stored point carries the edited text.
    EXPECT_EQ(points.point(onLoop[1], 2)->GetLocationText(), "Staged");
    NodeRecord renamed = *nodes.at(second);
    NodeSetters::SetName(renamed.Edit(), "East");
    ASSERT_TRUE(nodes.Write(second, renamed));
    EXPECT_EQ(nodes.at(second)->GetName(), "East");
    // The other panel is left as it was.
    EXPECT_EQ(nodes.at(first)->GetName(), "North");

    // Nothing is read past the end, and a deleted panel or device is not live.
    EXPECT_FALSE(nodes.at(99));
    EXPECT_FALSE(loops.at(-1));
    // RecordCount is one past the last record of each table.
    EXPECT_FALSE(devices.at(devices.RecordCount()));
    EXPECT_FALSE(channels.at(static_cast<int32_t>(channels.RecordCount())));
    // Writing past the end is refused rather than appending.
    EXPECT_FALSE(nodes.Write(99, renamed));
    ASSERT_TRUE(nodes.MarkDeleted(second));
    EXPECT_FALSE(nodes.at(second));
    EXPECT_EQ(nodes.LivePanels(), (std::vector<int32_t>{first}));
}

// The records an item stands under, for every kind of the panel family, by number alone.
TEST_F(NodeTables, OwnersOfEveryPanelItemByNumber)
{
    ASSERT_TRUE(create());
    addPanel("North", "H", 1, 1);
    // The second panel and its second loop, so owners that fell back to the first of either would
    // not match.
    const int32_t panel = addPanel("South", "H", 2, 2);
    const int32_t loop = loopOf(panel, 1);
    const std::optional<int32_t> added = nodes.AddDevice(panel, loop, 9, 5, 3, "Hall");
    ASSERT_TRUE(added);
    const int32_t device = *added;
    const std::optional<int32_t> moduleAdded = nodes.AddIOModule(panel, "Module", false, 1, 1);
    ASSERT_TRUE(moduleAdded);
    const int32_t module = *moduleAdded;
    const int32_t channel = nodes.Modules->Channels->OfModule(module).at(2);
    const int32_t point = nodes.Loops->Devices->SubDevices->IndexOf(device, 1);
    const int32_t lio = nodes.LocalIO->OfNode(panel).at(0);
    // A device's owners name its first sub-device.
    const int32_t firstSub = nodes.Loops->Devices->at(device)->GetFirstSubDevice();

    // Every tree kind of the kinds table, by the record its row says its number names: a kind
    // kept in a panel's tables that named none would find no owners and no command would act on it.
    struct Want {
        int32_t n;
        ItemOwners owners;
    };
    // Expected owners for each record kind; fields not named keep the ItemOwners defaults.
    const std::map<PanelRecord, Want> byRecord = {
        {PanelRecord::Panel, {panel, {.Panel = panel}}},
        {PanelRecord::Loop, {loop, {.Panel = panel, .Loop = loop}}},
        {PanelRecord::Device, {device, {.Panel = panel, .Loop = loop, .Device = device, .SubDevice = firstSub}}},
        {PanelRecord::SubDevice, {point, {.Panel = panel, .Loop = loop, .Device = device, .SubDevice = point}}},
        {PanelRecord::Module, {module, {.Panel = panel, .Module = module}}},
        {PanelRecord::Channel, {channel, {.Panel = panel, .Module = module, .Channel = channel}}},
        {PanelRecord::LocalIO, {lio, {.Panel = panel, .LocalIO = lio}}},
    };
    // Fields in one fixed order, so a mismatch shows which owner differs.
    const auto fields = [](const ItemOwners& o) {
        return std::vector<int32_t>{o.Panel, o.Loop, o.Device, o.SubDevice, o.Module, o.Channel, o.LocalIO};
    };
    std::string withOwners;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        // Only kinds whose key comes from the navigator are checked.
        if (kind.Source != KeySource::Navigator)
            continue;
        SCOPED_TRACE(std::string(1, kind.Letter));
        // A kind marked as kept on a panel must name a record kind, or no owners could be found
        // for it.
        if ((kind.Traits & KindTrait::OnPanel) != 0) {
            EXPECT_NE(kind.Record, PanelRecord::None) << "kept in a panel's tables";
        }
        if (kind.Record == PanelRecord::None) {
            // Kinds with no record kind find no owners, here tried with number 0.
            EXPECT_FALSE(OwnersOfItem(nodes, kind.Letter, 0)) << "not of the panel family";
            continue;
        }
        withOwners += kind.Letter;
        // The number tried is the record made above for that kind.
        const Want& want = byRecord.at(kind.Record);
        const std::optional<ItemOwners> owners = OwnersOfItem(nodes, kind.Letter, want.n);
        ASSERT_TRUE(owners);
        EXPECT_EQ(fields(*owners), fields(want.owners));
    }
    // Every navigator kind that found owners, in kinds-table order.
    EXPECT_EQ(withOwners, "BCDEopqvHIr");
    EXPECT_FALSE(OwnersOfItem(nodes, 'G', 0)) << "not of the panel family";
    // Numbers past the end or below zero find no owners.
    EXPECT_FALSE(OwnersOfItem(nodes, 'D', 999));
    EXPECT_FALSE(OwnersOfItem(nodes, 'C', -1));
    ASSERT_TRUE(nodes.MarkDeleted(panel));
    EXPECT_FALSE(OwnersOfItem(nodes, 'E', point)) << "its panel is deleted";
}

namespace {

// Whether every byte of a record outside `field` is still 0.
bool onlyFieldWritten(const RecordBuffer& bytes, const RecordField& field)
{
    // Expects the buffer to start as zeros, which each caller ensures by building a new buffer or
    // clearing it.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((i < field.Offset || i >= field.End()) && bytes.getByte(i) != 0)
            return false;
    return true;
}

// A panel accessor pair: what the room sets (null: the value is written by the entry) and what
// it reads back (null: read by the entry only).
struct PanelNumberAccessor {
    const char* name;
    const RecordField& field;
    void (*set)(RecordBuffer&, int32_t);
    int32_t (*get)(const NodeView&);
    // Values are picked so that a field too narrow would not read them back: a one-byte field
    // could not hold 513, and 70000 does not fit 16 bits.
    int32_t value;
};

} // namespace

// The rooms that need a panel field or two read and set it through the view and the table, not
// the field list: each accessor reads and writes its own field's bytes and no other.
TEST(PanelAccessors, EachReadsAndWritesItsOwnFieldOnly)
{
    // Each entry pairs a field-table entry with its setter and, where it has one, its getter.
    const PanelNumberAccessor cases[] = {
        {"first loop", NodeField::FirstLoopNumber,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetFirstLoopNumber(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetFirstLoopNumber(); }, 7},
        {"loops offset", NodeField::LoopsOffset,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetLoopsOffset(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetLoopsOffset(); }, 1},
        {"modem fitted", NodeField::ModemFitted,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetModemFitted(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetModemFitted(); }, 1},
        {"dialer fitted", NodeField::DialerFitted,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetDialerFitted(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetDialerFitted(); }, 1},
        {"graphics fitted", NodeField::GraphicsFitted,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetGraphicsFitted(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetGraphicsFitted(); }, 1},
        {"intrinsically safe", NodeField::IntrinsicallySafe,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetIntrinsicallySafe(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetIntrinsicallySafe(); }, 1},
        {"any two bypass delays", NodeField::AnyTwoBypassDelays,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetAnyTwoBypassDelays(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetAnyTwoBypassDelays(); }, 1},
        {"resound alarm", NodeField::ResoundAlarm,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetResoundAlarm(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetResoundAlarm(); }, 1},
        {"display invert", NodeField::DisplayInvert,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetDisplayInvert(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetDisplayInvert(); }, 1},
        {"delays active on init", NodeField::DelaysActiveOnInit,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetDelaysActiveOnInit(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetDelaysActiveOnInit(); }, 1},
        {"hide delay disablement", NodeField::HideDelayDisablement,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetHideDelayDisablement(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetHideDelayDisablement(); }, 1},
        {"class B first", NodeField::ClassBFirst, [](RecordBuffer& b, int32_t v) { NodeSetters::SetClassBFirst(b, v); },
         [](const NodeView& n) -> int32_t { return n.GetClassBFirst(); }, 63},
        {"class B last", NodeField::ClassBLast, [](RecordBuffer& b, int32_t v) { NodeSetters::SetClassBLast(b, v); },
         [](const NodeView& n) -> int32_t { return n.GetClassBLast(); }, 64},
        {"alarm verification", NodeField::AlarmVerification,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetAlarmVerification(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetAlarmVerification(); }, 60},
        {"first zone LED", NodeField::FirstZoneLed,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetFirstZoneLed(b, static_cast<uint16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetFirstZoneLed(); }, 48},
        {"zone indicators", NodeField::ZoneIndicatorSetting,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetZoneIndicatorSetting(b, static_cast<uint16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetZoneIndicatorSetting(); }, 496},
        {"I/O module count", NodeField::IOModuleCount,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetIOModuleCount(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetIOModuleCount(); }, 12},
        {"sounder pattern", NodeField::SounderPattern,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetSounderPattern(b, static_cast<int16_t>(v)); }, nullptr, 16},
        {"battery stale", NodeField::BatteryStale, [](RecordBuffer& b, int32_t v) { NodeSetters::SetBatteryStale(b, v != 0); },
         [](const NodeView& n) -> int32_t { return n.GetBatteryStale() ? 1 : 0; }, 1},
        {"OEM virtual node", NodeField::OemVirtualNode,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetOemVirtualNode(b, static_cast<uint8_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetOemVirtualNode(); }, 1},
        {"virtual node host", NodeField::VirtualNodeHost,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetVirtualNodeHost(b, v); },
         [](const NodeView& n) -> int32_t { return n.GetVirtualNodeHost(); }, 70000},
        {"ringing mode", NodeField::RingingMode,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetRingingMode(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetRingingMode(); }, 3},
        {"sounders delayed", NodeField::SoundersDelayed,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetSoundersDelayed(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetSoundersDelayed(); }, 513},
        {"calibration hour", NodeField::CalibrationHour,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetCalibrationHour(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetCalibrationHour(); }, 23},
        {"calibration minute", NodeField::CalibrationMinute,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetCalibrationMinute(b, static_cast<int16_t>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetCalibrationMinute(); }, 30},
        {"protocol", NodeField::Protocol,
         [](RecordBuffer& b, int32_t v) { NodeSetters::SetProtocol(b, static_cast<char>(v)); },
         [](const NodeView& n) -> int32_t { return n.GetProtocol(); }, 'U'},
        {"deleted", NodeField::Deleted, [](RecordBuffer& b, int32_t v) { NodeSetters::SetDeleted(b, v != 0); },
         [](const NodeView& n) -> int32_t { return n.IsDeleted() ? 1 : 0; }, 1},
    };
    for (const PanelNumberAccessor& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh buffer for each case, so one case's bytes cannot mask another's.
        RecordBuffer bytes(NodeRecordSize);
        // Entries without a setter are written through WriteNumber and the field entry.
        if (c.set)
            c.set(bytes, c.value);
        else
            WriteNumber(bytes, c.field, c.value);
        // The field entry must read back what the setter wrote, so the setter and the field table
        // agree on offset and width.
        EXPECT_EQ(ReadNumber(bytes, c.field), c.value);
        EXPECT_TRUE(onlyFieldWritten(bytes, c.field));
        if (c.get) {
            // The getter reads through a view over the same bytes.
            EXPECT_EQ(c.get(NodeView(&bytes)), c.value);
        }
    }
}

TEST(PanelAccessors, TextsAndStampsKeepToTheirFields)
{
    RecordBuffer bytes(NodeRecordSize);
    // The setters below write the same buffer the view reads.
    const NodeView view(&bytes);
    // A phone number longer than the record holds is cut to its capacity, never spilling over.
    NodeSetters::SetModemNumber(bytes, std::string(40, '7'));
    // The setter's capacity is the field's.
    EXPECT_EQ(NodeSetters::PhoneCapacity(), NodeField::PhoneCapacity);
    EXPECT_EQ(view.GetModemNumber(), std::string(NodeField::PhoneCapacity, '7'));
    EXPECT_EQ(ReadText(bytes, NodeField::ModemNumber), view.GetModemNumber());
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::ModemNumber));

    // Cleared between checks, so each check sees only its own writes.
    bytes.clear();
    // Four 30-character numbers, each cut to the dialer's capacity.
    for (int32_t i = 0; i < NodeSetters::DialerPhoneCount; ++i)
        NodeSetters::SetDialerPhone(bytes, i, std::string(30, static_cast<char>('1' + i)));
    // A number past the dialer's four goes nowhere.
    NodeSetters::SetDialerPhone(bytes, NodeSetters::DialerPhoneCount, "999");
    NodeSetters::SetDialerPhone(bytes, -1, "999");
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::DialerPhones));
    for (int32_t i = 0; i < NodeSetters::DialerPhoneCount; ++i)
        EXPECT_EQ(view.GetDialerPhone(i), std::string(NodeField::DialerPhoneCapacity, static_cast<char>('1' + i)));
    // An index past the last reads as empty.
    EXPECT_EQ(view.GetDialerPhone(NodeSetters::DialerPhoneCount), "");

    bytes.clear();
    NodeSetters::SetLevel2Code(bytes, "1234");
    NodeSetters::SetLevel3Code(bytes, "4321");
    EXPECT_EQ(view.GetLevel2Code(), "1234");
    EXPECT_EQ(view.GetLevel3Code(), "4321");
    EXPECT_EQ(ReadText(bytes, NodeField::Level2Code), "1234");
    EXPECT_EQ(ReadText(bytes, NodeField::Level3Code), "4321");
    // A code longer than the field is cut to it, never running into the next.
    NodeSetters::SetLevel2Code(bytes, "123456789");
    // Cutting the long code leaves the level-3 code untouched.
    EXPECT_EQ(view.GetLevel2Code(), "1234");
    EXPECT_EQ(view.GetLevel3Code(), "4321");

    bytes.clear();
    // A double stamp is stored and read back exactly, touching only its own field.
    NodeSetters::SetModified(bytes, 45000.25);
    EXPECT_DOUBLE_EQ(view.GetModified(), 45000.25);
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::Modified));

    bytes.clear();
    // Byte 20 is the field's last: the vector read back has the field's size and ends with that
    // byte.
    bytes.setByte(NodeField::DayNightHours + 20, 0x81);
    const std::vector<uint8_t> hours = view.GetDayNightHours();
    ASSERT_EQ(hours.size(), NodeField::DayNightHours.Size);
    EXPECT_EQ(hours.back(), 0x81);
}

// The fields held in numbered parts (the seven tones, the 28 day/night times, the event masks,
// the day hours' bytes): each number reads and writes its own part, where the field's entry puts
// it, and a number outside the field writes nothing and reads as 0.
TEST(PanelAccessors, NumberedPartsKeepToTheirPlaces)
{
    RecordBuffer bytes(NodeRecordSize);
    const NodeView view(&bytes);
    // Tones 0 to 6 get 40 to 46; 7 and -1 are outside and write nothing.
    for (int32_t tone = 0; tone < 7; ++tone)
        NodeSetters::SetTone(bytes, tone, static_cast<int16_t>(tone + 40));
    NodeSetters::SetTone(bytes, 7, 99);
    NodeSetters::SetTone(bytes, -1, 99);
    // The tones span from the fire tone to the end of the other tones, checked here as one field.
    EXPECT_TRUE(onlyFieldWritten(bytes, {NodeField::FireTone.Offset, FieldType::Bytes,
                                         NodeField::OtherTones.End() - NodeField::FireTone.Offset, "tones"}));
    EXPECT_EQ(bytes.getInt16(NodeField::FireTone), 40);
    // Tone 0 is the fire tone and tones 1 to 6 follow in the other tones, so tone 6 sits 10 bytes
    // in and holds 46.
    EXPECT_EQ(bytes.getInt16(NodeField::OtherTones + 10), 46);
    for (int32_t tone = 0; tone < 7; ++tone)
        EXPECT_EQ(view.GetTone(tone), tone + 40);
    // A tone outside 0..6 reads as 0.
    EXPECT_EQ(view.GetTone(7), 0);

    bytes.clear();
    for (int32_t n = 0; n < 28; ++n)
        NodeSetters::SetTimeOfDay(bytes, n, static_cast<int16_t>(n));
    NodeSetters::SetTimeOfDay(bytes, 28, 99);
    // Slot 28 is outside the field and writes nothing.
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::OldDayNightTimes));
    using P = NodeField::DayTimePart;
    // Slot n holds n, so the slot for day 6's end hour holds its own slot number.
    EXPECT_EQ(bytes.getInt16(NodeField::DayTimeAt(6, P::EndHour)), NodeField::DayTimeNumber(6, P::EndHour));
    EXPECT_EQ(view.GetTimeOfDay(27), 27);
    EXPECT_EQ(view.GetTimeOfDay(28), 0);

    bytes.clear();
    // Groups run 0 to 4 and peers 1 to 64: group 0, peer 1 is the first mask and group 4, peer 64
    // the last, and the four pairs below lie outside.
    NodeSetters::SetEventMask(bytes, 0, 1, 0x1111);
    NodeSetters::SetEventMask(bytes, 4, 64, 0x4444);
    for (const auto& [group, peer] : {std::pair{5, 1}, std::pair{-1, 1}, std::pair{0, 0}, std::pair{0, 65}})
        NodeSetters::SetEventMask(bytes, group, peer, 0xFFFF);
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::EventMasks));
    EXPECT_EQ(bytes.getUInt16(NodeField::EventMasks), 0x1111);
    EXPECT_EQ(bytes.getUInt16(NodeField::EventMasks.End() - 2), 0x4444);
    EXPECT_EQ(view.GetEventMask(4, 64), 0x4444);
    // A mask outside the field reads as 0.
    EXPECT_EQ(view.GetEventMask(5, 1), 0);

    bytes.clear();
    // 21 and -1 are outside the field.
    NodeSetters::SetDayNightHoursByte(bytes, 20, 0x81);
    NodeSetters::SetDayNightHoursByte(bytes, 21, 0xFF);
    NodeSetters::SetDayNightHoursByte(bytes, -1, 0xFF);
    EXPECT_TRUE(onlyFieldWritten(bytes, NodeField::DayNightHours));
    EXPECT_EQ(view.GetDayNightHours().back(), 0x81);
}
