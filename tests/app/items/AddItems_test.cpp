/*
 * Exercises ItemAdder and the palette functions on a project stored on disk, with no window:
 * adding panels, I/O modules, modems and devices, base sounders with their hosts, and the
 * palette's offers, tips and drop rules. Dialogs are replaced by scripted classes returning
 * prepared answers, so every add path runs under test control. Each create() makes a fresh
 * configuration in its own folder; tests then add records straight into the node tables, rebuild
 * the navigator, and compare every table file's bytes before and after an add to show a refusal
 * wrote nothing. Messages the adder shows are captured by the host and compared as text.
 */
#include <gtest/gtest.h>

#include "app/items/AddItems.h"
#include "app/items/Palette.h"
#include "model/ProjectSettings.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "model/FixedLabels.h"
#include "model/LoopView.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/KindProject.h"
#include "support/ModelProjectTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The add-device dialog as a test answers it.
class ScriptedDeviceDialog : public DeviceDialogOps {
public:
    void SetAddMode(bool add) override { addMode = add; }
    void SetProtocol(char letter) override { protocol = letter; }
    void SetAddressList(const std::vector<std::string>& list) override { addresses = list; }
    void SetLocationList(const std::vector<std::string>&) override {}
    void SetQuantityList(const std::vector<std::string>& list) override { quantities = list; }
    // Each call takes the next scripted turn and reports OK; once the turns run out it reports
    // cancel, which the tests use to end a New Device run, so shown counts how often the dialog
    // came up.
    bool Execute() override
    {
        if (turns.empty())
            return false;
        current = turns.front();
        turns.erase(turns.begin());
        ++shown;
        return true;
    }
    int32_t GetSelectedDeviceType() override { return current.type; }
    int32_t GetAddress() override { return current.address; }
    int32_t GetQuantity() override { return current.quantity; }
    // Zone and location are fixed answers; a sounder's point gets its location from its host
    // instead, as checked below.
    int32_t GetZone() override { return 3; }
    std::string GetLocationText() override { return "Corridor"; }

    // One answer of the dialog: the device type chosen, the start address and how many to add.
    struct Turn {
        int32_t type, address, quantity;
    };
    std::vector<Turn> turns;
    // Value-initialised to zeros until Execute takes a turn.
    Turn current{};
    int shown = 0;
    bool addMode = false;
    char protocol = 0;
    std::vector<std::string> addresses, quantities;
};

// The host picker: ticks the candidates at the given addresses.
class ScriptedHostDialog : public HostDialogOps {
public:
    // The adder rebuilds the candidate list through ClearCandidates and AddCandidate; only each
    // candidate's record and address are kept.
    void ClearCandidates() override { offered.clear(); }
    void AddCandidate(int32_t, int32_t, int32_t record, const std::string&, int32_t, const std::string&,
                      int32_t address) override
    {
        offered.push_back({record, address});
    }
    bool Execute() override { return answer; }
    // Maps ticked addresses back to the offered records, in offering order; a ticked address that
    // was never offered is ignored.
    std::vector<int32_t> GetCheckedHosts() override
    {
        std::vector<int32_t> records;
        for (const auto& [record, address] : offered)
            if (tick.count(address))
                records.push_back(record);
        return records;
    }
    std::vector<std::pair<int32_t, int32_t>> offered;
    std::set<int32_t> tick;
    bool answer = true;
};

// Stands in for the I/O board dialog: records the addresses the adder marks as unavailable and
// returns a preset name, address and module type.
class ScriptedBoardDialog : public IOBoardDialogOps {
public:
    // SetDefaults empties removed, so a test can tell whether the dialog was prepared: the
    // full-panel case seeds 99 and checks it survives.
    void SetDefaults() override { removed.clear(); }
    void RemoveAvailableAddress(int32_t address, int32_t) override { removed.push_back(address); }
    bool Execute() override { return answer; }
    std::string GetName() override { return name; }
    int32_t GetAddress() override { return address; }
    int32_t GetModuleType() override { return type; }
    std::vector<int32_t> removed;
    bool answer = true;
    std::string name = "Plant Room Board";
    int32_t address = 2;
    int32_t type = 4;
};

class AddItemsTest : public ModelProjectTest {
protected:
    // The second path differs by kind: qsv for a Zephra project, prm for a single-panel one, qsn
    // otherwise; lite is passed through unchanged.
    void create(bool zephra = false, bool single = false, bool lite = false)
    {
        // Each configuration of a test gets a folder of its own.
        folder = dir.path() / ("run" + std::to_string(++runs));
        // A fresh folder per create() keeps the files of an earlier configuration out of the byte
        // snapshot that model() reads.
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(network.CreateConfiguration((folder / "Site.vqr").string(),
                                                zephra ? "/p/Site.qsv" : (single ? "/p/Site.prm" : "/p/Site.qsn"), "",
                                                lite));
    }
    // The navigator tree is filled from the tables here, so a test that adds records directly must
    // call this before looking up nodes.
    void rebuild() { navigator.RebuildNavigator(); }
    // Every table file's bytes, after the tables wrote what they hold.
    std::map<std::string, std::string> model()
    {
        // Flushing first makes the files hold what the tables hold, so equal snapshots mean equal
        // model state.
        network.Flush();
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const auto& shown : host.messages)
            all.push_back(shown.text);
        return all;
    }
    // -1 when the panel has no loop with that number, for example a number equal to its loop
    // count.
    int32_t loopOf(int32_t panel, int32_t number = 0)
    {
        return network.Nodes->Loops->LoopOf(panel, number).value_or(-1);
    }
    std::vector<int32_t> addresses(int32_t loop)
    {
        std::vector<int32_t> found;
        TDevice& devices = *network.Nodes->Loops->Devices;
        // Gathers the addresses of the loop's devices, skipping records that no longer resolve,
        // and sorts them so comparisons ignore record order.
        for (const int32_t n : devices.onLoop(loop))
            if (const std::optional<DeviceRef> device = devices.at(n))
                found.push_back(device->GetAddress());
        std::sort(found.begin(), found.end());
        return found;
    }
    int32_t deviceAt(int32_t loop, int32_t address)
    {
        return network.Nodes->Loops->Devices->DeviceAt(loop, address).value_or(-1);
    }
    void addDevices(int32_t panel, int32_t loop, int32_t type, std::initializer_list<int32_t> at)
    {
        for (const int32_t address : at)
            ASSERT_TRUE(network.Nodes->AddDevice(panel, loop, type, address, 1, "")) << address;
    }
    void addModule(int32_t panel, int32_t type, int32_t address)
    {
        ASSERT_TRUE(network.Nodes->at(panel));
        ASSERT_TRUE(network.Nodes->AddIOModule(panel, "M", false, type, address));
    }
    // Writes the panel's points-in-use field directly, so point-budget rules can be tested without
    // adding that many devices.
    void setPoints(int32_t panel, int16_t points)
    {
        network.Nodes->UpdateNode(panel, [&](RecordBuffer& bytes) {
            NodeSetters::SetPointsInUse(bytes, points);
        });
    }
    NavigatorNode* node(const std::string& key) { return tree.FindByKey(key); }

    std::filesystem::path folder;
    int runs = 0;
    NavigatorTree tree;
    // Members are built in declaration order, so tree comes before the navigator built on it, and
    // the navigator before the adder that takes it.
    Navigator navigator{network, tree};
    ItemAdder adder{network, navigator, host};
};

// ---- Panels and modules ----------------------------------------------------------------------

TEST_F(AddItemsTest, PanelNumbersAndPaletteKeys)
{
    // A Zephra project, whose site offer includes the U panel entries added below.
    create(true);
    AddPanel(network, "One", "U", 2, 1);
    AddPanel(network, "Two", "U", 2, 2);
    AddPanel(network, "Four", "U", 2, 4);
    rebuild();

    // Panels 1, 2 and 4 taken out of 1 to 64 leave 61 free numbers, starting 3, 5 and ending at
    // 64.
    const std::vector<std::string> free = FreePanelNumbers(*network.Nodes);
    ASSERT_EQ(free.size(), 61u);
    EXPECT_EQ(free.front(), "3");
    EXPECT_EQ(free[1], "5");
    EXPECT_EQ(free.back(), "64");
    EXPECT_EQ(SortedPanelNumbers(*network.Nodes), (std::vector<int32_t>{1, 2, 4}));

    // Expected result of adding each key: protocol letter, loop count, name, and the panel number
    // it takes. Each add takes the lowest free number, so the cases land on 3, then 5, 6, 7 and 8
    // in turn.
    struct Case {
        const char* key;
        char letter;
        int loops;
        const char* name;
        int16_t number;
    } cases[] = {
        {"!BU2", 'U', 2, "Rorez Panel", 3},  {"!BU1N", 'U', 1, "Rorez Vireo", 5},
        {"!BU4", 'U', 4, "Rorez Panel", 6},  {"!BL", 'L', 0, "Vantor Repeater", 7},
        {"!B0", '0', 0, "", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        // The Vireo flag is passed as true only for a five-character key ending in N.
        ASSERT_TRUE(adder.AddPanel(key, key.size() == 5 && key[4] == 'N', false));
        TNetNode& nodes = *network.Nodes;
        const int32_t panel = nodes.PanelOfAddress(c.number);
        ASSERT_GE(panel, 0);
        EXPECT_EQ(nodes.at(panel)->GetProtocol(), c.letter);
        EXPECT_EQ(nodes.at(panel)->GetLoopCount(), c.loops);
        // The entry with letter '0' has no fixed name here; it is compared with RepeaterPanelName
        // cut to 15 characters, the same limit that shortens module names.
        if (*c.name)
            EXPECT_EQ(nodes.at(panel)->GetName(), c.name);
        else
            EXPECT_EQ(nodes.at(panel)->GetName(), RepeaterPanelName().substr(0, 15));
        EXPECT_EQ(nodes.at(panel)->IsVireoPanel(), key.back() == 'N');
        // Each loop is named "Loop n" counting from 1 and has a tree node; a loop numbered c.loops
        // must not exist.
        for (int n = 0; n < c.loops; ++n) {
            const int32_t loop = loopOf(panel, n);
            ASSERT_GE(loop, 0);
            EXPECT_EQ(network.Nodes->Loops->at(loop)->GetName(), "Loop " + std::to_string(n + 1));
            EXPECT_NE(tree.FindByKey(MakeItemKey('C', loop)), nullptr);
        }
        EXPECT_EQ(loopOf(panel, c.loops), -1);
        // The panel's tree key takes the Vireo flag as its third argument.
        EXPECT_NE(tree.FindByKey(MakeItemKey('B', panel, key.back() == 'N')), nullptr);
    }
    EXPECT_TRUE(adder.Modified);
    EXPECT_TRUE(host.messages.empty());

    // Malformed keys add nothing.
    const auto before = model();
    // Each key breaks the shape the cases above follow: no letter, an unknown letter, a count the
    // palette does not use, no count, a trailing character, a count after L, or a device prefix.
    for (const char* key : {"!B", "!BX2", "!BU9", "!BU", "!BU2X", "!BL3", "!DU2"})
        EXPECT_FALSE(adder.AddPanel(key, false, false)) << key;
    // Equal file bytes show none of the refused keys wrote anything.
    EXPECT_EQ(model(), before);
}

TEST_F(AddItemsTest, SixtyFourPanelsRefuseAnotherAndChangeNothing)
{
    create();
    // Sixty-four panels fill every number from 1 to 64, so the free list is empty and one more
    // panel must be refused.
    for (int16_t n = 1; n <= 64; ++n)
        AddPanel(network, "P", "L", 0, n);
    const auto before = model();
    EXPECT_FALSE(adder.AddPanel("!BL", false, false));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Unable to add Panel. The maximum number of panels are already in use"}));
    EXPECT_EQ(model(), before);
    EXPECT_TRUE(FreePanelNumbers(*network.Nodes).empty());
}

TEST_F(AddItemsTest, IOModuleLimitsFromThePalette)
{
    create();
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    const int32_t repeaterPanel = AddPanel(network, "Rep", "L", 0, 2);
    // Modules at 1 and 3 leave 2 as the lowest free address for the next add.
    addModule(panel, 1, 1);
    addModule(panel, 1, 3);
    rebuild();
    NavigatorNode* panelNode = node(MakeItemKey('B', panel));
    ASSERT_NE(panelNode, nullptr);

    // The next module takes the lowest free address and its type's name and channels.
    ASSERT_TRUE(adder.AddIOModule(panel, 4, panelNode));
    TIOModule& modules = *network.Nodes->Modules;
    const std::optional<int32_t> added = modules.ModuleAt(panel, 2);
    ASSERT_TRUE(added);
    EXPECT_EQ(modules.at(*added)->GetModuleType(), 4);
    // The added module's name comes from NewModuleName for its type.
    EXPECT_EQ(modules.at(*added)->GetModuleName(), NewModuleName(4));
    EXPECT_NE(tree.FindChildByKey(panelNode, MakeItemKey('H', *added)), nullptr);

    // The cases run in order and their arrange steps accumulate: later cases rely on the modules
    // earlier ones added.
    struct Refusal {
        const char* what;
        std::function<void()> arrange;
        int32_t panel, type;
        std::vector<std::string> messages;
    } refusals[] = {
        {"type 9 without a type 8", [] {}, panel, 9,
         {"An 8 channel Mimic must be added first before adding this module"}},
        {"a repeater panel takes no modules", [] {}, repeaterPanel, 1, {}},
        {"fifteen Caddel repeaters",
         [&] {
             // Fifteen type 6 modules at 5 to 19; with 1, 2 and 3 already used, only 4 stays free
             // below 20.
             for (int32_t a = 5; a <= 19; ++a)
                 addModule(panel, 6, a);
         },
         panel, 6, {"A Maximum of 15 is allowed per panel."}},
        {"Caddel repeater with addresses 1 to 15 taken",
         [&] {
             // The lowest free address is 20 now, above 15.
             addModule(panel, 1, 4);
         },
         panel, 6,
         {"A maximum of  15 I/O Modules allowed per panel.\rDevice address out of range. Should be between (1 -  15)"}},
        {"all 32 addresses taken",
         [&] {
             // Type 1 modules at 20 to 32 use up the last addresses, so with 1 to 32 all taken the
             // add fails without a message.
             for (int32_t a = 20; a <= 32; ++a)
                 addModule(panel, 1, a);
         },
         panel, 1, {}},
    };
    // Messages are cleared and files snapshotted after arrange, so only the refused add itself is
    // judged.
    for (Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.arrange();
        host.messages.clear();
        const auto before = model();
        EXPECT_FALSE(adder.AddIOModule(r.panel, r.type, panelNode));
        EXPECT_EQ(texts(), r.messages);
        EXPECT_EQ(model(), before);
    }
}

TEST_F(AddItemsTest, MimicSixteenNeedsAnEightAndNewIOModuleUsesTheDialog)
{
    create();
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    // A type 8 module at 1 lets a type 9 module in; it takes 2, the gap between 1 and 3.
    addModule(panel, 8, 1);
    addModule(panel, 1, 3);
    rebuild();
    NavigatorNode* panelNode = node(MakeItemKey('B', panel));
    EXPECT_TRUE(adder.CanAddIOModuleType(panel, 9));
    ASSERT_TRUE(adder.AddIOModule(panel, 9, panelNode));
    EXPECT_TRUE(network.Nodes->Modules->ModuleAt(panel, 2));

    ScriptedBoardDialog dialog;
    dialog.address = 4;
    ASSERT_TRUE(adder.NewIOModule(panel, panelNode, dialog));
    // The dialog is told each used address in the order the modules were added, 1, 3 then 2.
    EXPECT_EQ(dialog.removed, (std::vector<int32_t>{1, 3, 2}));
    const std::optional<int32_t> board = network.Nodes->Modules->ModuleAt(panel, 4);
    ASSERT_TRUE(board);
    // The 16-character preset name is stored as its first 15 characters.
    EXPECT_EQ(network.Nodes->Modules->at(*board)->GetModuleName(), "Plant Room Boar");
    EXPECT_EQ(network.Nodes->Modules->at(*board)->GetModuleType(), 4);

    // Cancel adds nothing; a full panel never shows the dialog.
    dialog.answer = false;
    auto before = model();
    EXPECT_FALSE(adder.NewIOModule(panel, panelNode, dialog));
    EXPECT_EQ(model(), before);
    // Modules at 5 to 32 fill the panel, so the next attempt is refused before the dialog.
    for (int32_t a = 5; a <= 32; ++a)
        addModule(panel, 1, a);
    before = model();
    dialog.answer = true;
    // Seeding removed with 99 shows whether SetDefaults ran: it stays, so the dialog was never
    // prepared.
    dialog.removed = {99};
    EXPECT_FALSE(adder.NewIOModule(panel, panelNode, dialog));
    EXPECT_EQ(texts(), (std::vector<std::string>{"32 I/O Modules allowed per panel."}));
    EXPECT_EQ(dialog.removed, (std::vector<int32_t>{99}));
    EXPECT_EQ(model(), before);
}

TEST_F(AddItemsTest, ModemOncePerPanelAndNeverOnARepeater)
{
    create();
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    const int32_t repeater = AddPanel(network, "Rep", "L", 0, 2);
    rebuild();
    // The modem shows in the tree under the 'q' key of its panel's record.
    ASSERT_TRUE(adder.AddModem(panel, node(MakeItemKey('B', panel))));
    EXPECT_NE(tree.FindByKey(MakeItemKey('q', panel)), nullptr);
    const auto before = model();
    // A second modem on the same panel and any modem on the repeater panel are both refused, and
    // the files stay unchanged.
    EXPECT_FALSE(adder.AddModem(panel, node(MakeItemKey('B', panel))));
    EXPECT_FALSE(adder.AddModem(repeater, node(MakeItemKey('B', repeater))));
    EXPECT_EQ(model(), before);
}

// ---- Devices ---------------------------------------------------------------------------------

TEST_F(AddItemsTest, NewDeviceRunsAtConsecutiveAddressesAndStopsOnATakenOne)
{
    create();
    const int32_t panel = AddPanel(network, "Main", "A", 1, 1);
    const int32_t loop = loopOf(panel);
    // Devices at 1 to 5, so the dialog's address list starts at 6.
    addDevices(panel, loop, 29, {1, 2, 3, 4, 5});
    rebuild();
    NavigatorNode* loopNode = node(MakeItemKey('C', loop));
    ScriptedDeviceDialog dialog;
    ScriptedHostDialog hosts;
    // First turn: three devices from 10, placing 10, 11 and 12. Second turn: three from 4, which
    // is taken, so none are placed. The script then runs out.
    dialog.turns = {{29, 10, 3}, {29, 4, 3}};
    adder.NewDevice(loop, loopNode, dialog, hosts);
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(dialog.protocol, 'A');
    EXPECT_TRUE(dialog.addMode);
    // The quantity list has 126 entries, as many as a loop's addresses 1 to 126 filled in the
    // full-loop test below.
    EXPECT_EQ(dialog.quantities.size(), 126u);
    EXPECT_EQ(dialog.addresses.front(), "6");
    EXPECT_EQ(addresses(loop), (std::vector<int32_t>{1, 2, 3, 4, 5, 10, 11, 12}));
    EXPECT_TRUE(host.messages.empty());
    for (const int32_t address : {10, 11, 12})
        EXPECT_NE(tree.FindChildByKey(loopNode, MakeItemKey('D', deviceAt(loop, address))), nullptr);
    EXPECT_TRUE(adder.Modified);
}

TEST_F(AddItemsTest, BaseSounderAddressesFollowTheHostByProtocol)
{
    // Host and sounder types per protocol and where the sounders for hosts 5 and 9 must land: the
    // offset is 127 for H (5 to 132), 126 for A (5 to 131), 120 for U (5 to 125).
    struct Case {
        const char* letter;
        bool zephra;
        int32_t hostType, sounderType, first, second;
    } cases[] = {{"H", false, 11, 7, 132, 136}, {"A", false, 29, 74, 131, 135}, {"U", true, 83, 101, 125, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // TearDown then SetUp gives each case a fresh fixture within one test.
        TearDown();
        SetUp();
        create(c.zephra);
        const int32_t panel = AddPanel(network, "Main", c.letter, 1, 1);
        const int32_t loop = loopOf(panel);
        addDevices(panel, loop, c.hostType, {5, 9});
        rebuild();
        ScriptedDeviceDialog dialog;
        ScriptedHostDialog hosts;
        hosts.tick = {5, 9};
        // The dialog's address is 0: a base sounder's address comes from its host, not from the
        // dialog.
        dialog.turns = {{c.sounderType, 0, 1}};
        adder.NewDevice(loop, node(MakeItemKey('C', loop)), dialog, hosts);
        EXPECT_EQ(hosts.offered.size(), 2u);
        EXPECT_EQ(addresses(loop), (std::vector<int32_t>{5, 9, c.first, c.second}));
        TDevice& devices = *network.Nodes->Loops->Devices;
        const int32_t sounder = deviceAt(loop, c.first);
        const std::optional<DeviceRef> hostRecord = devices.at(deviceAt(loop, 5));
        ASSERT_TRUE(hostRecord);
        EXPECT_TRUE(hostRecord->GetHasBaseSounder());
        // The host records that it carries a sounder and which device record that sounder is.
        EXPECT_EQ(hostRecord->GetBaseSounderIndex(), sounder);
        const std::optional<DeviceRef> sounderRecord = devices.at(sounder);
        ASSERT_TRUE(sounderRecord);
        const std::optional<SubDeviceRef> point = devices.SubDevices->at(sounderRecord->GetFirstSubDevice());
        ASSERT_TRUE(point);
        // The sounder's first point names its host's address as three digits.
        EXPECT_EQ(point->GetLocationText(), "Attached to address 005");
        EXPECT_TRUE(host.messages.empty()) << (host.messages.empty() ? "" : host.messages[0].text);
    }
}

TEST_F(AddItemsTest, PointBudgetXPlorerAndRadioRules)
{
    create(true);
    const int32_t h = AddPanel(network, "H", "H", 1, 1);
    const int32_t a = AddPanel(network, "A", "A", 1, 2);
    const int32_t u = AddPanel(network, "U", "U", 1, 3);
    const int32_t hLoop = loopOf(h), aLoop = loopOf(a), uLoop = loopOf(u);
    addDevices(a, aLoop, 29, {1, 2});
    rebuild();
    // 790 of a network panel's 800 points used leaves 10, fewer than the 17 the type 9 device
    // needs.
    setPoints(h, 790);

    // The device dialog and the palette word the same refusal differently; a case with a null key
    // has no palette counterpart and is checked on the dialog path only.
    struct Case {
        const char* what;
        int32_t loop;
        int32_t type, address; // New Device
        const char* key;       // the palette's entry for the same device
        std::string dialogMessage, paletteMessage;
    } cases[] = {
        {"790 points plus 17", hLoop, 9, 1, "!DH9",
         "Can not add Device.\rThe device you have selected requires 17 Sub Addresses.\rThis Panel has 10 Sub "
         "Addresses free.",
         "There are Not enough Free Sub Addresses on this Loop to add that Device"},
        {"XPlorer low type above 63", aLoop, 66, 64, nullptr, "Cannot Add that Type of Device to Address 64 or above",
         ""},
        {"XPlorer high type below 64", aLoop, 69, 3, nullptr, "Cannot Add that Type of Device to Address 63 or below",
         ""},
        {"radio device without a master on a U loop", uLoop, 91, 1, "!DU91",
         "There are no free Radio addresses.\rYou must add a Radio Expander Master to add a Radio device to this "
         "loop.",
         "There are no free Radio addresses.\rYou must add a Radio Expander Master to add a Radio device to this "
         "loop."},
        {"XPander device without an interface on an A loop", aLoop, 118, 3, "!DA118",
         "There are no free Radio addresses.\rYou must add an XPander Loop Interface to add a Radio device to this "
         "loop.",
         "There are no free Radio addresses.\rYou must add an XPander Loop Interface to add a Radio device to this "
         "loop."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> before = addresses(c.loop);
        ScriptedDeviceDialog dialog;
        ScriptedHostDialog hosts;
        // Two identical turns: a radio refusal brings the dialog back, so both are used, while the
        // other refusals end the run after the first.
        dialog.turns = {{c.type, c.address, 1}, {c.type, c.address, 1}};
        host.messages.clear();
        adder.NewDevice(c.loop, node(MakeItemKey('C', c.loop)), dialog, hosts);
        // The radio rules skip the device and the dialog comes back; the others end the run.
        const bool radio = c.type == 91 || c.type == 118;
        EXPECT_EQ(dialog.shown, radio ? 2 : 1);
        EXPECT_EQ(texts(), std::vector<std::string>(radio ? 2 : 1, c.dialogMessage));
        EXPECT_EQ(addresses(c.loop), before);
        if (c.key) {
            host.messages.clear();
            const auto model0 = model();
            // The palette path must refuse too, showing its own message and leaving every file
            // unchanged.
            EXPECT_FALSE(adder.PlaceDevice(c.loop, c.key, node(MakeItemKey('C', c.loop)), false, &hosts));
            EXPECT_EQ(texts(), (std::vector<std::string>{c.paletteMessage}));
            EXPECT_EQ(model(), model0);
        }
    }

    // The palette puts an XPlorer output unit on the lowest free address from 64 up.
    ASSERT_TRUE(adder.PlaceDevice(aLoop, "!DA69", node(MakeItemKey('C', aLoop)), false, nullptr));
    EXPECT_EQ(addresses(aLoop), (std::vector<int32_t>{1, 2, 64}));
    // A master makes room for the radio device, on both paths.
    addDevices(u, uLoop, 98, {1});
    ASSERT_TRUE(adder.PlaceDevice(uLoop, "!DU91", node(MakeItemKey('C', uLoop)), false, nullptr));
    EXPECT_EQ(addresses(uLoop), (std::vector<int32_t>{1, 2}));
}

TEST_F(AddItemsTest, PaletteDevicesTakeTheLowestFreeAddressAndTheProtocolRule)
{
    create();
    const int32_t h = AddPanel(network, "H", "H", 1, 1);
    const int32_t a = AddPanel(network, "A", "A", 1, 2);
    const int32_t hLoop = loopOf(h), aLoop = loopOf(a);
    // Devices at 1 and 3, so the palette device must take 2.
    addDevices(h, hLoop, 11, {1, 3});
    rebuild();
    NavigatorNode* hNode = node(MakeItemKey('C', hLoop));
    ASSERT_TRUE(adder.PlaceDevice(hLoop, "!DH12", hNode, false, nullptr));
    EXPECT_EQ(addresses(hLoop), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_NE(tree.FindChildByKey(hNode, MakeItemKey('D', deviceAt(hLoop, 2))), nullptr);

    const auto before = model();
    // The key's protocol letter must match the loop's panel, and a device dropped onto a device is
    // refused, all without a message.
    EXPECT_FALSE(adder.PlaceDevice(aLoop, "!DH12", node(MakeItemKey('C', aLoop)), false, nullptr)) << "H on A";
    EXPECT_FALSE(adder.PlaceDevice(hLoop, "!DA29", hNode, false, nullptr)) << "A on H";
    EXPECT_FALSE(adder.PlaceDevice(hLoop, "!DH12", hNode, true, nullptr)) << "dropped on a device";
    // Each malformed or unlisted key is refused silently, and the snapshot afterwards shows
    // nothing was stored.
    for (const char* bad : {"!DH", "!DH136", "!DHx1", "!DX12", "!DH-1", "!DH72"})
        EXPECT_FALSE(adder.PlaceDevice(hLoop, bad, hNode, false, nullptr)) << bad;
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(model(), before);

    // A full loop: no free address.
    addDevices(a, aLoop, 29, {});
    // Devices at every address 1 to 126 leave the loop with no free address.
    for (int32_t address = 1; address <= 126; ++address)
        network.Nodes->AddDevice(a, aLoop, 29, address, 1, "");
    const auto full = model();
    EXPECT_FALSE(adder.PlaceDevice(aLoop, "!DA29", node(MakeItemKey('C', aLoop)), false, nullptr));
    EXPECT_EQ(texts(), (std::vector<std::string>{"There are No Free Addresses on this Loop"}));
    EXPECT_EQ(model(), full);
}

// The wireless palette goes by the panel the selected item stands on, not by the panel added last.
TEST_F(AddItemsTest, ThePanelLetterOfTheSelectionIsItsOwnPanels)
{
    create(true);
    const int32_t u = AddPanel(network, "U", "U", 1, 3);
    const int32_t loop = loopOf(u);
    addDevices(u, loop, 83, {5});
    const int32_t a = AddPanel(network, "A", "A", 1, 4);
    // The record of the U panel's device at 5, used as a device key below.
    const int32_t device = network.Nodes->Loops->Devices->onLoop(loop).at(0);
    // Device, loop and panel keys all resolve to their own panel's letter; an unknown device
    // record, a key of another kind and an empty key give '\0'.
    const struct {
        std::string key;
        char letter;
    } cases[] = {
        {MakeItemKey('B', u), 'U'}, {MakeItemKey('C', loop), 'U'}, {MakeItemKey('D', device), 'U'},
        {MakeItemKey('B', a), 'A'}, {MakeItemKey('D', 999), '\0'}, {"G0", '\0'}, {"", '\0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelLetterOfSelection(network, c.key), c.letter) << c.key;
}

TEST_F(AddItemsTest, PaletteBaseSoundersAndTheirAddressList)
{
    create(true);
    const int32_t u = AddPanel(network, "U", "U", 1, 3);
    const int32_t loop = loopOf(u);
    addDevices(u, loop, 83, {5, 6});
    rebuild();
    NavigatorNode* loopNode = node(MakeItemKey('C', loop));
    ScriptedHostDialog hosts;
    hosts.tick = {5, 6};
    // Hosts at 5 and 6 are both ticked, so one drop places two sounders, at 125 and 126.
    ASSERT_TRUE(adder.PlaceDevice(loop, "!DU101", loopNode, false, &hosts));
    EXPECT_EQ(addresses(loop), (std::vector<int32_t>{5, 6, 125, 126}));
    // The adder remembers each placed sounder with its panel number, loop number and address.
    ASSERT_EQ(adder.DeviceItems().size(), 2u);
    EXPECT_EQ(adder.DeviceItems()[0].PanelNumber, 3);
    EXPECT_EQ(adder.DeviceItems()[0].LoopNumber, 1);
    EXPECT_EQ(adder.DeviceItems()[0].Address, 125);
    EXPECT_EQ(adder.DeviceItems()[1].Address, 126);
    // With the panel and loop numbers the remembered item holds, address 125 no longer counts as
    // free.
    EXPECT_FALSE(adder.IsBaseSounderAddressFree(loop, 3, 1, 125));

    // Both hosts carry one now: nothing to offer.
    host.messages.clear();
    const auto before = model();
    // Both hosts now carry a sounder, so no candidate is left and the drop is refused with a
    // message.
    EXPECT_FALSE(adder.PlaceDevice(loop, "!DU101", loopNode, false, &hosts));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Can not add Base Sounder. There are no sensors available to host a Base "
                                                 "Sounder"}));
    EXPECT_EQ(model(), before);
}

// A sounder placed from the palette is remembered at the address it took (the host's plus its
// protocol's offset); a protocol that checks sounder addresses refuses one whose address is
// taken, from the palette and from New Device alike, and places nothing.
TEST_F(AddItemsTest, BaseSounderAddressesAreRememberedAndCheckedByProtocol)
{
    struct Case {
        const char* letter;
        bool zephra;
        int32_t hostType, sounderType, sounderAt;
    } cases[] = {{"H", false, 11, 7, 132}, {"A", false, 29, 74, 131}, {"U", true, 83, 101, 125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        TearDown();
        SetUp();
        create(c.zephra);
        const int32_t panel = AddPanel(network, "Main", c.letter, 1, 1);
        const int32_t loop = loopOf(panel);
        addDevices(panel, loop, c.hostType, {5});
        rebuild();
        ScriptedHostDialog hosts;
        hosts.tick = {5};
        // Builds the palette key as "!D", the protocol letter and the sounder type.
        const std::string key = std::string("!D") + c.letter + std::to_string(c.sounderType);
        // The adder remembers every sounder of its session.
        const std::size_t before = adder.DeviceItems().size();
        ASSERT_TRUE(adder.PlaceDevice(loop, key, node(MakeItemKey('C', loop)), false, &hosts));
        ASSERT_EQ(adder.DeviceItems().size(), before + 1);
        EXPECT_EQ(adder.DeviceItems().back().Address, c.sounderAt);
        EXPECT_NE(deviceAt(loop, c.sounderAt), -1);
    }

    // The radio protocol's sounder address already taken by a device of its own.
    for (const bool palette : {true, false}) {
        SCOPED_TRACE(palette ? "palette" : "New Device");
        TearDown();
        SetUp();
        create(true);
        const int32_t panel = AddPanel(network, "Main", "U", 1, 1);
        const int32_t loop = loopOf(panel);
        // A device already sits at 125, the address the U sounder for host 5 would take.
        addDevices(panel, loop, 83, {5, 125});
        rebuild();
        ScriptedHostDialog hosts;
        hosts.tick = {5};
        const auto before = model();
        if (palette) {
            // This call reports true; the message, unchanged addresses and unmarked host below
            // show nothing was placed.
            EXPECT_TRUE(adder.PlaceDevice(loop, "!DU101", node(MakeItemKey('C', loop)), false, &hosts));
        } else {
            ScriptedDeviceDialog dialog;
            dialog.turns = {{101, 0, 1}};
            adder.NewDevice(loop, node(MakeItemKey('C', loop)), dialog, hosts);
        }
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts().front(), "Address already in use. Please delete a device before adding this Base Sounder");
        EXPECT_EQ(addresses(loop), (std::vector<int32_t>{5, 125}));
        const std::optional<DeviceRef> hostRecord = network.Nodes->Loops->Devices->at(deviceAt(loop, 5));
        ASSERT_TRUE(hostRecord);
        EXPECT_FALSE(hostRecord->GetHasBaseSounder());
        // The palette's drop leaves every file as it was (New Device stamps its panel).
        if (palette) {
            // Only the palette path is compared byte for byte.
            EXPECT_EQ(model(), before);
        }
    }
}

TEST_F(AddItemsTest, AFailedSounderAddLeavesTheHostUnmarked)
{
    create(false, true);
    const int32_t h = AddPanel(network, "H", "H", 1, 1);
    const int32_t loop = loopOf(h);
    addDevices(h, loop, 11, {5});
    rebuild();
    // 200 points used fills a single panel's 200-point budget, so the sounder cannot get its sub
    // addresses.
    setPoints(h, 200);
    ScriptedHostDialog hosts;
    hosts.tick = {5};
    const auto before = model();
    // The call reports true while placing nothing; the message, unchanged files and empty
    // DeviceItems below carry the refusal.
    ASSERT_TRUE(adder.PlaceDevice(loop, "!DH7", node(MakeItemKey('C', loop)), false, &hosts));
    EXPECT_EQ(texts(), (std::vector<std::string>{"There are Not enough free Sub Addresses on this Loop"}));
    EXPECT_EQ(model(), before);
    const std::optional<DeviceRef> hostRecord = network.Nodes->Loops->Devices->at(deviceAt(loop, 5));
    ASSERT_TRUE(hostRecord);
    EXPECT_FALSE(hostRecord->GetHasBaseSounder());
    EXPECT_TRUE(adder.DeviceItems().empty());
}

TEST_F(AddItemsTest, RepeatedPlacementStopsAtTheFirstRefusal)
{
    create();
    const int32_t a = AddPanel(network, "A", "A", 1, 1);
    const int32_t loop = loopOf(a);
    // Devices at 1 to 123 leave exactly three free addresses, 124 to 126.
    for (int32_t address = 1; address <= 123; ++address)
        network.Nodes->AddDevice(a, loop, 29, address, 1, "");
    rebuild();
    // Five are asked for; three are placed, then the fourth attempt stops the run with one
    // message.
    EXPECT_EQ(adder.PlaceDevices(loop, "!DA29", node(MakeItemKey('C', loop)), false, 5, nullptr), 3);
    EXPECT_EQ(addresses(loop).size(), 126u);
    EXPECT_EQ(texts(), (std::vector<std::string>{"There are No Free Addresses on this Loop"}));
}

// ---- Palette offer ---------------------------------------------------------------------------

std::vector<std::string> keysOf(const std::vector<PaletteEntry>& entries)
{
    // Keys are sorted so offers compare regardless of palette order.
    std::vector<std::string> keys;
    for (const auto& e : entries)
        keys.push_back(e.Key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST_F(AddItemsTest, SiteOfferByProjectKind)
{
    struct Case {
        const char* what;
        bool zephra, single, lite, withPanel;
        std::vector<std::string> keys;
    } cases[] = {
        {"single panel, none yet", false, true, false, false, {"!BA1", "!BH1"}},
        {"single panel with its panel", false, true, false, true, {}},
        {"first network kind", false, false, false, true, {"!B0", "!BL", "!H6"}},
        {"Zephra project", true, false, false, true, {"!B0", "!BL", "!BU1N", "!BU2", "!BU4", "!H6"}},
        {"lite, no panel", true, false, true, false, {"!BU1N", "!BU2", "!BU4"}},
        {"lite with a panel", true, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        create(c.zephra, c.single, c.lite);
        if (c.withPanel)
            AddPanel(network, "P", "H", 1, 1);
        PaletteState state;
        // "A0" is the site item's key, so each case checks the site offer for its project kind.
        EXPECT_EQ(keysOf(OfferForSelection(network, "A0", state).Entries), c.keys);
    }
}

// The adder and the palette answer for the project they are given, whatever project was
// opened after it: a single-panel project keeps its single-panel rules (one Ostara or Apollo
// panel made as a single panel, its 200-point budget, its site offer) while a network of
// panels is open beside it, and the other project keeps its own.
TEST_F(AddItemsTest, TheRulesAreThoseOfTheProjectGivenNotOfTheOneOpenedLast)
{
    create(false, true);
    // A second project of the network kind, open beside the single-panel one.
    KindProject other(ProjectKindOf::Network);
    ASSERT_TRUE(network.SinglePanelProject());
    ASSERT_FALSE(other.network.SinglePanelProject());

    PaletteState state;
    // The same palette state gives each network its own kind's site offer.
    EXPECT_EQ(keysOf(OfferForSelection(network, "A0", state).Entries), (std::vector<std::string>{"!BA1", "!BH1"}));
    EXPECT_EQ(keysOf(OfferForSelection(other.network, "A0", state).Entries),
              (std::vector<std::string>{"!B0", "!BL", "!H6"}));

    // A repeater and a U panel are refused by the single-panel rule, and nothing is stored.
    const auto empty = model();
    for (const char* key : {"!BL", "!BU2"}) {
        SCOPED_TRACE(key);
        host.messages.clear();
        EXPECT_FALSE(adder.AddPanel(key, false, false));
        EXPECT_EQ(texts(), (std::vector<std::string>{
                               "Unable to add Panel\rA single panel project holds one Ostara or Apollo panel"}));
        EXPECT_EQ(model(), empty);
    }
    // The Ostara panel is made as a single panel: its own I/O module and single-panel code.
    ASSERT_TRUE(adder.AddPanel("!BH1", false, false));
    const int32_t panel = network.Nodes->PanelOfAddress(1);
    ASSERT_GE(panel, 0);
    // The single-panel Ostara panel is made with one I/O module and the single-panel level 3 code
    // from the settings.
    EXPECT_EQ(network.Nodes->at(panel)->GetIOModuleCount(), 1);
    EXPECT_EQ(network.Nodes->at(panel)->Bytes().getString(NodeField::Level3Code, 4),
              network.Settings().DefaultCodes.SinglePanelLevel3);

    // 190 points used: a 17-point device passes a network's 800 but not a single panel's 200.
    const int32_t loop = loopOf(panel);
    rebuild();
    // 190 points plus the device's 17 make 207, over a single panel's 200 though under a network's
    // 800.
    setPoints(panel, 190);
    host.messages.clear();
    const auto before = model();
    EXPECT_FALSE(adder.PlaceDevice(loop, "!DH9", node(MakeItemKey('C', loop)), false, nullptr));
    EXPECT_EQ(texts(), (std::vector<std::string>{"There are Not enough Free Sub Addresses on this Loop to add that Device"}));
    EXPECT_EQ(model(), before);
}

TEST_F(AddItemsTest, PanelLoopDeviceAndCauseEffectOffers)
{
    create();
    const int32_t h = AddPanel(network, "H", "H", 1, 1);
    const int32_t a = AddPanel(network, "A", "A", 1, 2);
    const int32_t hLoop = loopOf(h), aLoop = loopOf(a);
    PaletteState state;
    EXPECT_EQ(keysOf(OfferForSelection(network, MakeItemKey('B', h), state).Entries),
              (std::vector<std::string>{"!H1", "!H3", "!H4", "!H5", "!H8", "!H9", "!q"}));
    // Modules at 1 to 32 fill the panel, so only the modem entry stays on offer.
    for (int32_t address = 1; address <= 32; ++address)
        addModule(h, 1, address);
    EXPECT_EQ(keysOf(OfferForSelection(network, MakeItemKey('B', h), state).Entries),
              (std::vector<std::string>{"!q"}));

    // Devices: a host offers its base sounders until it carries one.
    addDevices(h, hLoop, 11, {1});
    addDevices(a, aLoop, 29, {1});
    const int32_t hHost = deviceAt(hLoop, 1);
    EXPECT_EQ(keysOf(OfferForSelection(network, MakeItemKey('D', hHost), state).Entries),
              (std::vector<std::string>{"!DH112", "!DH113", "!DH7"}));
    EXPECT_EQ(keysOf(OfferForSelection(network, MakeItemKey('D', deviceAt(aLoop, 1)), state).Entries),
              (std::vector<std::string>{"!DA74"}));
    // Marking the host as carrying a sounder empties its device offer.
    ASSERT_TRUE(network.Nodes->Loops->Devices->UpdateDevice(
        hHost, [](RecordBuffer& bytes) { DeviceSetters::SetHasBaseSounder(bytes, true); }));
    EXPECT_TRUE(OfferForSelection(network, MakeItemKey('D', hHost), state).Entries.empty());

    // Loops: the repeat items; the A loop slides the filter panel in once.
    PaletteOffer hOffer = OfferForSelection(network, MakeItemKey('C', hLoop), state);
    EXPECT_TRUE(hOffer.ShowRepeatItems);
    EXPECT_FALSE(hOffer.ShowFilterPanel);
    EXPECT_NE(std::find(hOffer.Entries.begin(), hOffer.Entries.end(), PaletteEntry{"DEXU Multi I/O Unit", GetDeviceTemplate(126).ImageIndex, "!DH126"}),
              hOffer.Entries.end());
    PaletteOffer aOffer = OfferForSelection(network, MakeItemKey('C', aLoop), state);
    EXPECT_TRUE(aOffer.StartSlide);
    EXPECT_TRUE(aOffer.PressDiscovery);
    // With SlideIn already set the A loop no longer starts the slide, and selecting a panel asks
    // for SlideIn to be cleared.
    state.SlideIn = true;
    EXPECT_FALSE(OfferForSelection(network, MakeItemKey('C', aLoop), state).StartSlide);
    EXPECT_TRUE(OfferForSelection(network, MakeItemKey('B', h), state).ClearSlideIn);

    // Cause-and-effect folder: three entries in a network project.
    EXPECT_EQ(keysOf(OfferForSelection(network, "J0", state).Entries), (std::vector<std::string>{"!F", "!G", "!g"}));
}

TEST_F(AddItemsTest, SinglePanelOstaraLoopNeverOffersDexu)
{
    create(false, true);
    const int32_t h = AddPanel(network, "H", "H", 1, 1);
    const PaletteOffer offer = OfferForSelection(network, MakeItemKey('C', loopOf(h)), PaletteState{});
    ASSERT_FALSE(offer.Entries.empty());
    for (const PaletteEntry& e : offer.Entries)
        EXPECT_NE(GetDeviceTemplate(ParseDeviceKey(e.Key)->Type).ShortName, "DEXU") << e.Key;
    EXPECT_EQ(keysOf(OfferForSelection(network, MakeItemKey('B', h), PaletteState{}).Entries),
              (std::vector<std::string>{"!r"}));
    EXPECT_EQ(keysOf(OfferForSelection(network, "J0", PaletteState{}).Entries), (std::vector<std::string>{"!F", "!G"}));
}

TEST(PaletteRulesTest, FiltersTipsAndDropRules)
{
    bool pressed = false;
    // Without filters the Discovery button is reported pressed and only family 1 devices are
    // offered, sorted by caption ignoring case.
    const std::vector<PaletteEntry> discovery = FillPalette({}, false, &pressed);
    EXPECT_TRUE(pressed);
    ASSERT_FALSE(discovery.empty());
    for (const PaletteEntry& e : discovery)
        EXPECT_EQ(GetDeviceTemplate(ParseDeviceKey(e.Key)->Type).Family, 1) << e.Key;
    EXPECT_TRUE(std::is_sorted(discovery.begin(), discovery.end(), [](const PaletteEntry& x, const PaletteEntry& y) {
        return QString::fromStdString(x.Caption).compare(QString::fromStdString(y.Caption), Qt::CaseInsensitive) < 0;
    }));
    PaletteFilters xpander;
    xpander.XPander = true;
    // The XPander filter gives eight entries and releases Discovery; the second argument set to
    // true gives none.
    EXPECT_EQ(FillPalette(xpander, false, &pressed).size(), 8u);
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(FillPalette(xpander, true).empty());
    PaletteFilters status;
    status.Status = true;
    EXPECT_EQ(keysOf(FillPalette(status, false)), (std::vector<std::string>{"!DA79"}));
    // A wireless palette exists for U panels but is empty for A.
    EXPECT_TRUE(FillWirelessPalette('A').empty());
    EXPECT_FALSE(FillWirelessPalette('U').empty());

    struct Tip {
        const char* key;
        std::string tip;
    } tips[] = {
        {"!BU2", " X\r Type: Fire Alarm Panel\r Adds To: Network\r"},
        {"!DA29", " X\r Type: Device\r Adds To: Loop\r"},
        {"!DH7", " X\r Type:Base Sounder Device\rAdds To: Ostara Sensor\r"},
        {"!H1", " X\r Type: Input/Output Module\r Adds To: Panel\r"},
        {"!q", " X\r Type: Panel Modem\r Adds To: Panel\r"},
        {"!r", " X\r Type: Repeater\r Adds To: Panel\r"},
        {"!G", " X\r Type: Cause And Effect Action\r Adds To: Cause And Effects\r"},
        {"!F", " X\r Type: Cause And Effect Disablement\r Adds To: Cause And Effects\r"},
        {"!g", " X\r Type: Cause And Effect Test Mode\r Adds To: Cause And Effects\r"},
        {"%2", " X\r  Type: New Configuration Project\r"},
        {"", ""},
    };
    // Each tip starts with the caption and then gives the item's type and its parent; an empty key
    // gives an empty tip.
    for (const Tip& t : tips)
        EXPECT_EQ(PaletteInfoTip(t.key, "X"), t.tip) << t.key;
    // Repeat items fit a loop device key only, not a base sounder or a module.
    EXPECT_TRUE(RepeatItemsFit("!DA29"));
    EXPECT_FALSE(RepeatItemsFit("!DH7"));
    EXPECT_FALSE(RepeatItemsFit("!H1"));

    // Drag key against the letter of the node under the mouse.
    const std::string letters = "ABCDEFGHIJKgpq";
    const std::map<std::string, std::string> accepted = {
        {"!BU2", "A"}, {"!H1", "B"}, {"!q", "B"}, {"!DA29", "CD"},
        {"!G", "J"},   {"!F", "J"},  {"!g", "J"}, {"|text", "BDEGFgIp"},
        {"!r", ""},    {"B3", ""},   {"D12", ""}, {"", ""},
    };
    for (const auto& [drag, letterSet] : accepted)
        for (const char letter : letters)
            EXPECT_EQ(TreeAcceptsDrop(drag, std::string(1, letter) + "1"), letterSet.find(letter) != std::string::npos)
                << drag << " on " << letter;
    // The list view accepts a device key but refuses node keys and "|" text drags.
    EXPECT_TRUE(ListAcceptsDrop("!DA29"));
    EXPECT_FALSE(ListAcceptsDrop("B3"));
    EXPECT_FALSE(ListAcceptsDrop("|text"));
}

} // namespace
