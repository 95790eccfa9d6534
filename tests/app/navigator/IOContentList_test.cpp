// Content lists of I/O modules and channels, the panel I/O folder and its points, the modem,
// the dialer and the repeater channels.

#include <gtest/gtest.h>

#include "app/navigator/ContentList.h"
#include "model/IOModView.h"
#include "model/IOPointView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ContentRows.h"
#include "support/ListSite.h"
#include "support/LocalPoints.h"
#include "support/ModuleChannels.h"
#include "support/NavigatorSiteTest.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// For example, ('H', 42) gives "H42". Callers pass int32_t record numbers, which widen without
// loss.
std::string ioContentListKey(char letter, int64_t record)
{
    return std::string(1, letter) + std::to_string(record);
}

// Numbers below 10 get a leading zero: numbered(8, 10, " - Channel ") gives "08 - Channel ", "09 -
// Channel " and "10 - Channel ". It returns an empty list when first is greater than last.
std::vector<std::string> numbered(int32_t first, int32_t last, const std::string& suffix)
{
    std::vector<std::string> out;
    for (int32_t n = first; n <= last; ++n)
        out.push_back((n < 10 ? "0" : "") + std::to_string(n) + suffix);
    return out;
}

// The channel types of the listed panel I/O rows.
std::vector<int32_t> listedTypes(TNetwork& network, const ContentView& view)
{
    // A row is kept only if its key resolves to a local I/O record. Any other row, such as a
    // folder or where-used row, adds no type, so the result holds one type per listed point, in
    // row order.
    std::vector<int32_t> types;
    TLocalIO& points = *network.Nodes->LocalIO;
    for (const ContentRow& row : view.Rows)
        if (const std::optional<LocalIORecord> point = points.at(static_cast<int32_t>(ParseItemKey(row.Key))))
            types.push_back(point->GetLioChannelType());
    return types;
}

// Most tests call build() first; until then panel stays at -1. The single-panel tests create their
// own configuration and set panel themselves.
class IOContentListTest : public NavigatorSiteTest {
protected:
    void build()
    {
        buildSite();
        panel = site.site.panels.at(0);
    }
    // Applies edit to the channel's record buffer through EditChannel, and fails if the record
    // could not be edited.
    template <typename Edit>
    void editChannel(int32_t record, Edit edit)
    {
        TIOChannel& channels = *network.Nodes->Modules->Channels;
        ASSERT_TRUE(EditChannel(channels, record, edit));
    }
    template <typename Edit>
    void editPoint(int32_t record, Edit edit)
    {
        ASSERT_TRUE(EditLocalPoint(*network.Nodes->LocalIO, record, edit));
    }

    int32_t panel = -1;
};

// The channel columns that follow the three leading columns. Each entry is a caption with a number
// after the slash, in the same form ColumnLines reports.
const std::vector<std::string> AllChannelColumns = {
    "Zone/45", "Action/75", "Action Msg/85", "Input Delay/85", "Latch/50", "Evac/50", "Def. Ring/70",
    "Silenceable/85", "Delay Stage 1/100", "Delay Stage 2/100"};

// head is taken by value, so the caller's list is copied and the tail is appended to the copy.
std::vector<std::string> withHead(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(IOContentListTest, ChannelVisibilityAndCaptionsPerModuleType)
{
    build();
    const auto named = withHead({"Item/140", "Name/200", "Type/75"}, AllChannelColumns);
    const auto located = withHead({"Item/140", "Location Text/200", "Type/75"}, AllChannelColumns);
    // Types 2 and 32 lead with a "Name" column, the other multi-channel types with "Location
    // Text". Types 6, 8 and 9 have only a single name column, and type 9 numbers its channels from
    // 09.
    struct Case {
        int32_t type;
        std::vector<std::string> columns;
        std::vector<std::string> captions;
    } cases[] = {
        {2, named, numbered(1, 16, " - Channel ")},
        {3, located,
         withHead(numbered(1, 6, " - Sounder"), {"Input 01", "Input 02", "Output 01", "Output 02"})},
        {4, located, {"Relay 01", "Relay 02", "Relay 03", "Relay 04", "Relay 05", "Relay 06", "Relay 07", "Relay 08"}},
        {5, located,
         {"01 - Sounder 01", "03 - Sounder 02", "05 - Fire Relay", "06 - Fault Relay", "09 - Detection Zone 01",
          "11 - Detection Zone 02", "13 - Detection Zone 03", "15 - Detection Zone 04"}},
        {6, {"Name/250"}, {"Type 6"}},
        {8, {"Name/200"}, numbered(1, 8, " - Channel ")},
        {9, {"Name/200"}, numbered(9, 24, " - Channel ")},
        {32, named, numbered(1, 16, " - Channel ")},
    };
    // Each module gets the next address, starting at 10, so the modules added in the loop never
    // share an address.
    int32_t address = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int32_t module = AddModule(network, panel, c.type, address++, "Type " + std::to_string(c.type));
        ASSERT_GE(module, 0);
        // A module always gets its own columns.
        const ContentView view = RefreshContentView(network, ioContentListKey('H', module), false);
        EXPECT_EQ(ColumnLines(view), c.columns);
        EXPECT_EQ(Captions(view), c.captions);
        for (const ContentRow& row : view.Rows)
            EXPECT_EQ(row.Key.front(), c.type == 6 ? 'H' : 'I');
        if (c.type == 6) {
            ASSERT_EQ(view.Rows.size(), 1u);
            EXPECT_EQ(view.Rows[0].Key, ioContentListKey('H', module));
            EXPECT_EQ(view.Rows[0].ImageIndex, 57);
        }
        // Freshly added modules have a valid type and message indexes, so the listing repairs
        // nothing.
        EXPECT_FALSE(view.RecordsRepaired);
    }
}

TEST_F(IOContentListTest, ModuleShowsBothDirectionsAChannelOnlyItsOwn)
{
    build();
    network.ActionMessages = {"M0", "M1"};
    const int32_t module = AddModule(network, panel, 3, 10, "Sounders");
    // Channel 1 is the first sounder; channel 15 is "Input 01", which comes seventh in the
    // module's list after the six sounders, hence rows.at(6) below.
    const int32_t sounder = ChannelRecord(network, module, 1);
    const int32_t input = ChannelRecord(network, module, 15);
    editChannel(sounder, [](RecordBuffer& b) {
        IOChannelSetters::SetZone(b, 4);
        IOPointEdit::SetFollowsEvacuate(b, 1);
        IOPointEdit::SetFollowsFire(b, 0);
        IOPointEdit::SetSilenceable(b, 1);
        IOPointEdit::SetFirstStageDelay(b, 1.5f);
        IOPointEdit::SetSecondStageDelay(b, 2.0f);
        IOChannelSetters::SetOutputType(b, 0);
    });
    editChannel(input, [](RecordBuffer& b) {
        IOChannelSetters::SetZone(b, 0);
        IOPointEdit::SetInputAction(b, 1);
        IOPointEdit::SetActionMessage(b, 1);
        IOPointEdit::SetInputDelay(b, 30);
        IOPointEdit::SetLatching(b, 1);
    });
    std::vector<std::string> searched;
    ContentOptions options;
    // Records each item it is asked about and always answers the same six keys, whichever item was
    // asked about.
    options.WhereUsed = [&](const std::string& item) {
        searched.push_back(item);
        return std::vector<std::string>{"G0", "y0", "x0", "F0", "g0", "10"};
    };

    const ContentView all = RefreshContentView(network, ioContentListKey('H', module), false, options);
    const std::vector<std::string> rows = RowLines(all);
    // A row reads "key | caption | image | cells joined by ';'". Under the module, the output row
    // leaves the four input cells empty and the input row leaves the six output cells empty, so
    // every row has one cell per column. Zone 0 shows as "None", and action message 1 shows the
    // second message, "M1".
    EXPECT_EQ(rows.front(),
              ioContentListKey('I', sounder) + " | 01 - Sounder | 41 | Sounder 01;Output;4;;;;;Yes;No;Yes;1.5 Minute(s);2.0 Minute(s)");
    EXPECT_EQ(rows.at(6), ioContentListKey('I', input) + " | Input 01 | 40 | Input 01;Input;None;Fire;M1;30 Seconds;Yes;;;;;;;");
    EXPECT_TRUE(searched.empty()); // channels listed under their module show no where-used rows

    const auto located = std::vector<std::string>{"Item/140", "Location Text/200", "Type/75", "Zone/45"};
    // Listed alone with rebuild set, the sounder gets only its output columns.
    ContentView one = RefreshContentView(network, ioContentListKey('I', sounder), true, options);
    EXPECT_EQ(ColumnLines(one), withHead(located, {"Evac/50", "Def. Ring/70", "Silenceable/85", "Delay Stage 1/100",
                                                   "Delay Stage 2/100"}));
    EXPECT_EQ(RowLines(one).front(),
              ioContentListKey('I', sounder) + " | 01 - Sounder | 41 | Sounder 01;Output;4;Yes;No;Yes;1.5 Minute(s);2.0 Minute(s)");

    // An output type other than 0 keeps its delays in seconds.
    editChannel(sounder, [](RecordBuffer& b) { IOChannelSetters::SetOutputType(b, 1); });
    // Without rebuild, Columns is left empty rather than repeating the previous columns.
    one = RefreshContentView(network, ioContentListKey('I', sounder), false, options);
    EXPECT_FALSE(one.Columns.has_value());
    EXPECT_EQ(RowLines(one).front(),
              ioContentListKey('I', sounder) + " | 01 - Sounder | 41 | Sounder 01;Output;4;Yes;No;Yes;1.5 Seconds;2.0 Seconds");

    searched.clear();
    // Across the where-used rows, "G0", "F0" and "g0" come back as "s0", "t0" and "u0", while the
    // other keys keep their letters.
    one = RefreshContentView(network, ioContentListKey('I', input), true, options);
    EXPECT_EQ(ColumnLines(one), withHead(located, {"Action/75", "Action Msg/85", "Input Delay/85", "Latch/50"}));
    // A channel's where-used rows keep the tree letters of groups, areas and mode changes.
    EXPECT_EQ(RowLines(one), (std::vector<std::string>{
                                 ioContentListKey('I', input) + " | Input 01 | 40 | Input 01;Input;None;Fire;M1;30 Seconds;Yes",
                                 "s0 | Evacuate all | 13 |", "y0 | Stairs | 54 |", "x0 | East wing | 52 |",
                                 "t0 | Night works | 14 |", "u0 | Weekly test | 20 |", "10 | Day mode | 59 |"}));
    EXPECT_EQ(searched, std::vector<std::string>{ioContentListKey('I', input)});
}

TEST_F(IOContentListTest, ListingRepairsModuleTypeAndMessageIndexes)
{
    build();
    // With two messages, only indexes 0 and 1 exist, so the 5 and 9 set below are out of range.
    network.ActionMessages = {"A", "B"};
    const int32_t module = AddModule(network, panel, 1, 10);
    TIOModule& modules = *network.Nodes->Modules;
    // Module type 0 is the case the listing must repair.
    ASSERT_TRUE(modules.UpdateModule(module, [](RecordBuffer& b) { IOModuleSetters::SetModuleType(b, 0); }));
    const int32_t channel = ChannelRecord(network, module, 2);
    editChannel(channel, [](RecordBuffer& b) { IOPointEdit::SetActionMessage(b, 5); });
    const int32_t point = LocalIORecordNumber(network, panel, 1);
    editPoint(point, [](RecordBuffer& b) {
        IOPointEdit::SetDirection(b, 0);
        IOPointEdit::SetActionMessage(b, 9);
    });

    // A module without a type keeps the list's columns; its channels are listed as the
    // general module's and the module becomes one.
    ContentView view = RefreshContentView(network, ioContentListKey('H', module), true);
    // Even with rebuild set, the untyped module produces no columns.
    EXPECT_FALSE(view.Columns.has_value());
    EXPECT_EQ(Captions(view), numbered(1, 16, " - Channel "));
    EXPECT_TRUE(view.RecordsRepaired);
    ASSERT_TRUE(modules.at(module));
    EXPECT_EQ(modules.at(module)->GetModuleType(), 1);
    TIOChannel& channels = *modules.Channels;
    ASSERT_TRUE(channels.at(channel));
    EXPECT_EQ(channels.at(channel)->GetActionMessage(), 1);
    // Both repaired indexes end up as 1, so the listed cell shows the second message, "B".
    EXPECT_EQ(view.Rows.at(1).Cells.at(4), "B");

    view = RefreshContentView(network, ioContentListKey('p', point), false);
    EXPECT_TRUE(view.RecordsRepaired);
    EXPECT_EQ(view.Rows.at(0).Cells.at(3), "B");
    ASSERT_TRUE(network.Nodes->LocalIO->at(point));
    EXPECT_EQ(network.Nodes->LocalIO->at(point)->GetActionMessage(), 1);

    // Listed again, nothing is left to repair.
    EXPECT_FALSE(RefreshContentView(network, ioContentListKey('H', module), true).RecordsRepaired);
    EXPECT_FALSE(RefreshContentView(network, ioContentListKey('p', point), true).RecordsRepaired);
}

TEST_F(IOContentListTest, PanelIOFolderFiltersByProjectAndPanelKind)
{
    build();
    // "noLoops" is a second panel whose folder offers a different set of types.
    const int32_t noLoops = AddPanel(network, "Bare", "0", 0, 9);
    ASSERT_GE(noLoops, 0);
    std::vector<int32_t> all;
    for (int32_t t = 0; t <= 24; ++t)
        all.push_back(t);
    const std::vector<int32_t> vireo = {0, 1, 2, 3, 4, 8, 9, 10, 11, 16, 17, 20};
    struct Case {
        const char* name;
        bool lite;
        bool vireoPanel;
        int32_t panel;
        std::vector<int32_t> types;
    } cases[] = {
        {"network", false, false, panel, all},
        {"lite", true, false, panel, {8, 9, 10, 11, 16, 17, 19, 20}},
        {"no loops", false, false, noLoops, {8, 9, 14, 15, 17, 20, 22, 23, 24}},
        {"no loops, lite", true, false, noLoops, {8, 9, 10, 11, 16, 17, 19, 20}},
        {"Vireo panel", false, true, panel, vireo},
        {"Vireo panel, lite", true, true, panel, vireo},
    };
    // The Vireo mark is never cleared inside the loop. The Vireo cases come last, so the earlier
    // cases run on an unmarked panel, and moving a Vireo case earlier would change what later
    // cases see.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project kind is set again on every pass, so each case depends only on its own lite
        // flag.
        network.ConvertLiteKind(c.lite);
        if (c.vireoPanel) {
            ASSERT_TRUE(MarkVireoPanel(network, c.panel));
        }
        const ContentView view = RefreshContentView(network, ioContentListKey('o', c.panel), true);
        // The expected list is the channel types of the points the folder shows, in row order. A
        // Vireo panel gets the same list whether or not the project is lite.
        EXPECT_EQ(listedTypes(network, view), c.types);
    }
}

TEST_F(IOContentListTest, SinglePanelLocalOutputs)
{
    // A fresh single-panel configuration, without the site that build() creates.
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.prm", "", false));
    panel = AddPanel(network, "Primo", "H", 1, 1);
    const int32_t first = LocalIORecordNumber(network, panel, 0);
    editPoint(first, [](RecordBuffer& b) {
        LocalIOSetters::SetLioText(b, "Bell");
        LocalIOSetters::SetLioZone(b, 2);
        IOPointEdit::SetBypassOutputDelays(b, 1);
        IOPointEdit::SetFollowsEvacuate(b, 1);
        IOPointEdit::SetFollowsFire(b, 1);
        IOPointEdit::SetSilenceable(b, 0);
    });

    const ContentView folder = RefreshContentView(network, ioContentListKey('o', panel), true);
    EXPECT_EQ(ColumnLines(folder), (std::vector<std::string>{"Item/140", "Location Text/250", "Zone/45",
                                                             "Delayed Output/90", "Evac/50", "Def. Ring/70",
                                                             "Silenceable/85"}));
    std::vector<std::string> captions;
    for (int32_t n = 1; n <= 24; ++n)
        captions.push_back("Output " + std::string(n < 10 ? "0" : "") + std::to_string(n));
    // The expected captions run from "Output 01" to "Output 24".
    EXPECT_EQ(Captions(folder), captions); // type 24 is no output of a single panel
    // The single-panel row ends with an empty cell after the Silenceable value.
    EXPECT_EQ(RowLines(folder).front(), ioContentListKey('p', first) + " | Output 01 | 38 | Bell;2;Yes;Yes;Yes;No;");
}

TEST_F(IOContentListTest, PanelIOPointRowsByDirection)
{
    build();
    network.ActionMessages = {"M0", "M1", "M2"};
    // The numbers are point indexes within the panel; record order follows these indexes, so the
    // points land at rows 0, 8 and 10 below.
    const int32_t sounder = LocalIORecordNumber(network, panel, 10);
    const int32_t function = LocalIORecordNumber(network, panel, 8);
    const int32_t fault = LocalIORecordNumber(network, panel, 0);
    editPoint(sounder, [](RecordBuffer& b) {
        IOPointEdit::SetDirection(b, 1);
        LocalIOSetters::SetLioText(b, "Corridor");
        LocalIOSetters::SetLioZone(b, 0);
        IOPointEdit::SetFollowsEvacuate(b, 0);
        IOPointEdit::SetFollowsFire(b, 1);
        IOPointEdit::SetSilenceable(b, 1);
        IOPointEdit::SetFirstStageDelay(b, 0.5f);
        IOPointEdit::SetSecondStageDelay(b, 3.0f);
        LocalIOSetters::SetOutputType(b, 1);
    });
    // Both input points get the same values; input action 5 is listed as "Evacuate", and message
    // index 2 as "M2".
    for (const int32_t input : {function, fault})
        editPoint(input, [](RecordBuffer& b) {
            IOPointEdit::SetDirection(b, 0);
            LocalIOSetters::SetLioText(b, "Key switch");
            LocalIOSetters::SetLioZone(b, 3);
            IOPointEdit::SetInputAction(b, 5);
            IOPointEdit::SetActionMessage(b, 2);
            IOPointEdit::SetInputDelay(b, 10);
            IOPointEdit::SetLatching(b, 0);
        });

    // The folder mixes directions, so it gets the input and output columns together. Each row
    // leaves the other direction's cells empty and ends with one more empty cell.
    const ContentView folder = RefreshContentView(network, ioContentListKey('o', panel), true);
    EXPECT_EQ(ColumnLines(folder),
              (std::vector<std::string>{"Item/140", "Location Text/250", "Zone/45", "Action/80", "Action Msg/85",
                                        "Input Delay/85", "Latch/50", "Evac/50", "Def. Ring/70", "Silenceable/85",
                                        "Delay Stage 1/100", "Delay Stage 2/100"}));
    const std::vector<std::string> rows = RowLines(folder);
    // Points by record number, so the types' order.
    EXPECT_EQ(rows.at(0), ioContentListKey('p', fault) + " | Fault Input (FLT) | 39 | Key switch;3;Evacuate;M2;10 Seconds;No;;;;;;;");
    EXPECT_EQ(rows.at(8), ioContentListKey('p', function) + " | Function 1 | 69 | Key switch;3;Evacuate;M2;10 Seconds;No;;;;;;;");
    EXPECT_EQ(rows.at(10), ioContentListKey('p', sounder) + " | Sounder Circuit 1 | 38 | Corridor;None;;;;;No;Yes;Yes;0.5 Seconds;3.0 Seconds;");

    // A point always gets the columns of its direction.
    ContentView one = RefreshContentView(network, ioContentListKey('p', sounder), false);
    EXPECT_EQ(ColumnLines(one), (std::vector<std::string>{"Item/140", "Location Text/250", "Zone/45", "Evac/50",
                                                          "Def. Ring/70", "Silenceable/85", "Delay Stage 1/100",
                                                          "Delay Stage 2/100"}));
    EXPECT_EQ(RowLines(one), std::vector<std::string>{ioContentListKey('p', sounder)
                                                      + " | Sounder Circuit 1 | 38 | Corridor;None;No;Yes;Yes;0.5 "
                                                        "Seconds;3.0 Seconds;"});
    std::vector<std::string> searched;
    ContentOptions options;
    options.WhereUsed = [&](const std::string& item) {
        searched.push_back(item);
        return std::vector<std::string>{"x0"};
    };
    // The where-used callback is asked only for the input point; its one answer is added as the
    // last row.
    one = RefreshContentView(network, ioContentListKey('p', function), false, options);
    EXPECT_EQ(ColumnLines(one), (std::vector<std::string>{"Item/140", "Location Text/250", "Zone/45", "Action/80",
                                                          "Action Msg/85", "Input Delay/85", "Latch/50"}));
    EXPECT_EQ(RowLines(one).back(), "x0 | East wing | 52 |");
    EXPECT_EQ(searched, std::vector<std::string>{ioContentListKey('p', function)});
}

TEST_F(IOContentListTest, ModemDialerAndRepeaterRows)
{
    build();
    TNetNode& nodes = *network.Nodes;
    // Stores the modem number that the modem row shows as its only cell.
    ASSERT_TRUE(nodes.UpdateNode(panel, [&](RecordBuffer& bytes) {
        NodeSetters::SetModemNumber(bytes, "0123");
    }));
    const int32_t dialerPanel = site.site.panels.at(1);
    // Fills every dialer phone slot with "55" followed by its index; the row below expects these
    // four numbers joined by ';'.
    ASSERT_TRUE(nodes.UpdateNode(dialerPanel, [](RecordBuffer& bytes) {
        for (int32_t i = 0; i < NodeSetters::DialerPhoneCount; ++i)
            NodeSetters::SetDialerPhone(bytes, i, "55" + std::to_string(i));
    }));

    ContentView view = RefreshContentView(network, ioContentListKey('q', panel), true);
    EXPECT_EQ(ColumnLines(view), (std::vector<std::string>{"Details/100", "Site Phone Number/200"}));
    EXPECT_EQ(RowLines(view), std::vector<std::string>{ioContentListKey('q', panel) + " | Modem | 28 | 0123"});

    // The dialer row is the same whether or not the list is rebuilt; only a rebuild returns its
    // five columns.
    for (const bool rebuild : {true, false}) {
        SCOPED_TRACE(rebuild);
        view = RefreshContentView(network, ioContentListKey('v', dialerPanel), rebuild);
        EXPECT_EQ(ColumnLines(view).size(), rebuild ? 5u : 0u);
        EXPECT_EQ(RowLines(view), std::vector<std::string>{ioContentListKey('v', dialerPanel) + " | Dialer | 50 | 550;551;552;553"});
    }
}

TEST_F(IOContentListTest, SinglePanelRepeaterChannel)
{
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.prm", "", false));
    panel = AddPanel(network, "Primo", "H", 1, 1);
    TIOModule& modules = *network.Nodes->Modules;
    ASSERT_TRUE(modules.FirstModuleOf(panel));
    // Channel 3 of the panel's first module; once named and marked as fitted with a repeater, it
    // is listed under its own "r" key.
    const int32_t channel = ChannelRecord(network, *modules.FirstModuleOf(panel), 3);
    editChannel(channel, [](RecordBuffer& b) {
        IOChannelSetters::SetChannelName(b, "Gate house");
        IOChannelSetters::SetRepeaterFitted(b, 1);
    });
    const ContentView view = RefreshContentView(network, ioContentListKey('r', channel), true);
    EXPECT_EQ(ColumnLines(view), std::vector<std::string>{"Repeater/200"});
    // The caption pairs the zero-padded channel number with the channel name, and the row has no
    // cells.
    EXPECT_EQ(RowLines(view), std::vector<std::string>{ioContentListKey('r', channel) + " | 03 - Gate house | 25 |"});
}

} // namespace
