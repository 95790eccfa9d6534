/*
 * Exercises TNetwork, which keeps a project as a CRLF-separated text header plus table files named
 * from a prefix of the header's name. Each test runs in NetworkTest: SetUp resets the edition
 * block and attaches a silent host, and TearDown closes every table and resets the block again, so
 * no test inherits another's state. The usual path is to create a project, add panels or entries,
 * then save or close it. The test then changes files on disk, often header lines through
 * editHeader, and opens again. The open's result code, the table names it uses, the project kind
 * it sets and the entry limits are then checked.
 */
#include <gtest/gtest.h>

#include "model/ProjectSettings.h"
#include "model/Edition.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VSubDev.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/KindProject.h"

#include <filesystem>
#include <map>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Record length in bytes of each table, keyed by the table name without its prefix; a saved table
// must be a whole number of records long, so for Loop.vdb 180 bytes passes and 170 fails.
const std::map<std::string, std::size_t> RecordSizes = {
    {"Node.vdb", 1155}, {"Loop.vdb", 60},     {"Device.vdb", 31},   {"SubDev.vdb", 106}, {"IOMod.vdb", 25},
    {"IOChan.vdb", 91}, {"Action.vdb", 28004}, {"Disab.vdb", 66432}, {"Test.vdb", 27757}, {"LIO.vdb", 93},
    {"Group.vdb", 14680}, {"Area.vdb", 37604}, {"ModeHdr.vdb", 24712}, {"ModeDev.vdb", 35}};

// Gives each test its own temporary folder, a silent host and a network bound to that host; every
// helper below works on files in that folder.
class NetworkTest : public ::testing::Test {
protected:
    // Resets the edition block first so a kind left by an earlier test cannot carry in, then
    // attaches the host before the test body creates or opens anything.
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
    }
    void TearDown() override
    {
        // Runs even after a failed assertion, so a test that stops midway still leaves no open
        // tables or edition state behind.
        network.CloseAll();
        ResetEditionBlock();
    }
    std::string header(const char* name = "Site.vqr") const { return dir.file(name); }
    // Uses a .qsn project file, which the kind test shows gives neither a single-panel nor a
    // Zephra project; the last argument false keeps it from being lite, while true makes it lite.
    bool create(const char* name = "Site.vqr") { return network.CreateConfiguration(header(name), "/p/Site.qsn", "", false); }
    // Returns the open's code: 0 for a project with panels, 19 for one with none, 2 for a damaged
    // or missing header, and a table's own code when that table cannot be opened.
    int32_t reopen(const char* name = "Site.vqr", bool quick = true)
    {
        return network.OpenConfiguration(header(name), "/p/Site.qsn", "", quick);
    }
    // Reads every table the network names into a map keyed by file name, so one comparison covers
    // all tables before and after an operation.
    std::map<std::string, std::string> tableBytes() const
    {
        std::map<std::string, std::string> files;
        for (const auto& name : network.TableFileNames())
            files[name] = ReadFileBytes(dir.file(name));
        return files;
    }
    // Rewrites header line n (1-based) with text; a negative n cuts the header after -n lines.
    void editHeader(int line, const std::string& text, const char* name = "Site.vqr")
    {
        // Splits on CRLF only; bytes after the last CRLF are dropped, so "a\r\nb\r\nc" yields the
        // lines a and b.
        std::string bytes = ReadFileBytes(header(name));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        // With -18 the first 18 lines stay; resize pads a shorter header with empty lines, and a
        // positive line past the end makes at() throw.
        if (line < 0)
            lines.resize(static_cast<std::size_t>(-line));
        else
            lines.at(static_cast<std::size_t>(line - 1)) = text;
        // Every line, the last included, goes back with a CRLF, the separator the split looked
        // for.
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        WriteFileBytes(header(name), out);
    }

    // Members are destroyed in reverse order: the network first, then the host it points at, then
    // the folder holding its files.
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

} // namespace

TEST_F(NetworkTest, NewConfigurationHeaderAndTables)
{
    ASSERT_TRUE(create("a.vqr"));
    // The prefix is the first two bytes of a.vqr, "a.", so the node table is a.Node.vdb; the site
    // name is the header name without its extension.
    EXPECT_EQ(network.NodeFileName, "a.Node.vdb");
    EXPECT_EQ(network.SiteName, "a");
    // A new project starts with 20 action messages: the name of input function 0 first and a
    // numbered user message last.
    EXPECT_EQ(network.ActionMessages.size(), 20u);
    EXPECT_EQ(network.ActionMessages.at(0), InputFunctionName(0));
    EXPECT_EQ(network.ActionMessages.at(19), "User Message10");
    for (const auto& name : network.TableFileNames())
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    const std::string text = ReadFileBytes(header("a.vqr"));
    // The header opens with four CRLF lines, edition, two version strings and site name: 8 + 6 + 6
    // + 3 bytes make the 23 compared.
    EXPECT_EQ(text.substr(0, 23), "Corvex\r\n4.90\r\n3.10\r\na\r\n");
    EXPECT_EQ(TNetwork::ReadHeaderVersion(header("a.vqr")), 0);
    network.CloseAll();
    EXPECT_EQ(network.CountNodes(), 0);
    EXPECT_EQ(reopen("a.vqr"), 19) << "a configuration without a panel is empty";
    // Code 19 does not stop the load: the messages come back, and the notes file is made in the
    // header's folder.
    EXPECT_EQ(network.ActionMessages.size(), 20u);
    EXPECT_EQ(network.NotesPath, dir.folder() + "Notes.txt");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Notes.txt")));
}

TEST_F(NetworkTest, SaveSequenceAndReopenKeepEveryRecord)
{
    // The settings are handed over before create, so the new project is made under them.
    network.UseSettings(ProjectSettings::WithMemorySize(2));
    ASSERT_TRUE(create());
    // BuildSmallSite gives four panels and one each of action, group, area and mode header, the
    // counts checked after the reopen.
    BuildSmallSite(network);
    EXPECT_EQ(network.NodeCount, 4);
    ASSERT_TRUE(SaveSequence(network));
    const auto saved = tableBytes();
    for (const auto& [name, bytes] : saved) {
        // Names here carry the prefix "Si" from Site.vqr; dropping two bytes gives the RecordSizes
        // key, so SiNode.vdb becomes Node.vdb.
        const auto base = name.substr(2);
        EXPECT_EQ(bytes.size() % RecordSizes.at(base), 0u) << name;
        EXPECT_FALSE(bytes.empty()) << name << " holds the site's records";
    }
    ASSERT_EQ(reopen(), 0);
    EXPECT_EQ(network.NodeCount, 4);
    EXPECT_EQ(network.ActionCount, 1);
    EXPECT_EQ(network.GroupCount, 1);
    EXPECT_EQ(network.AreaCount, 1);
    EXPECT_EQ(network.CountModeHeaders(), 1);
    EXPECT_EQ(network.CountNodes(), 4);
    // Saving again without a change writes every table byte for byte as before (the panel
    // records only take a new modification time).
    network.WriteHeader();
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    auto again = tableBytes();
    for (const auto& [name, bytes] : saved)
        EXPECT_EQ(again.at(name), bytes) << name;
}

TEST_F(NetworkTest, PanelAndEntryLimits)
{
    ASSERT_TRUE(create());
    // Panels P1 to P64 all go in; the 65th add fails and changes neither the stored count nor the
    // panels counted in the table.
    for (int i = 1; i <= 64; ++i)
        ASSERT_TRUE(network.AddNode("P" + std::to_string(i), "0", false, false)) << i;
    EXPECT_EQ(network.NodeCount, 64);
    EXPECT_FALSE(network.AddNode("P65", "0", false, false));
    EXPECT_EQ(network.NodeCount, 64);
    EXPECT_EQ(network.CountNodes(), 64);

    // ActionCount is set straight to 499 to reach the limit without adding 499 records; one add
    // makes 500, and the next is refused without writing a record.
    network.ActionCount = 499;
    EXPECT_TRUE(network.AddAction("A"));
    EXPECT_EQ(network.ActionCount, 500);
    const int64_t records = network.Actions->RecordCount();
    EXPECT_FALSE(network.AddAction("B"));
    EXPECT_EQ(network.ActionCount, 500);
    EXPECT_EQ(network.Actions->RecordCount(), records);
}

TEST_F(NetworkTest, EntryNamesAreMadeUnique)
{
    ASSERT_TRUE(create());
    // Names match without regard to letter case: with PUMP present, Pump becomes Pump(1) and pump
    // becomes pump(2), each keeping its own letters.
    ASSERT_TRUE(network.AddAction("PUMP"));
    const std::optional<int32_t> pump1 = network.AddAction("Pump");
    ASSERT_TRUE(pump1);
    EXPECT_EQ(network.Actions->NameAt(*pump1), "Pump(1)");
    const std::optional<int32_t> pump2 = network.AddAction("pump");
    ASSERT_TRUE(pump2);
    EXPECT_EQ(network.Actions->NameAt(*pump2), "pump(2)");
    // A 40-character name stays within 40 characters and stays unique.
    const std::string longName(40, 'X');
    ASSERT_TRUE(network.AddGroup(longName));
    const std::optional<int32_t> second = network.AddGroup(longName);
    ASSERT_TRUE(second);
    // The suffix (1) takes three characters, so the 40 X's are cut to 37 before it.
    EXPECT_EQ(network.Groups->NameAt(*second), std::string(37, 'X') + "(1)");

    // Deleting the first of three actions leaves two; an index already deleted is refused, and so
    // is a node index with no panel behind it.
    ASSERT_TRUE(network.DeleteAction(0));
    EXPECT_EQ(network.ActionCount, 2);
    EXPECT_FALSE(network.DeleteAction(0)) << "deleting twice";
    EXPECT_EQ(network.ActionCount, 2);
    EXPECT_FALSE(network.DeleteNode(7));
}

TEST_F(NetworkTest, RecentTexts)
{
    ASSERT_TRUE(create());
    // The panel makes the reopen below return 0 rather than 19.
    ASSERT_TRUE(network.AddNode("P", "0", false, false));
    // Spaces and tabs at both ends are cut; a text equal but for letter case is not added again,
    // and an all-blank text is ignored.
    network.AddRecentString("  Boiler room \t");
    EXPECT_EQ(network.RecentTexts, (std::vector<std::string>{"Boiler room"}));
    network.AddRecentString("BOILER ROOM");
    EXPECT_EQ(network.RecentTexts.size(), 1u);
    network.AddRecentString("   ");
    // Boiler room plus Text 2 to Text 16 makes 16 texts, one over the limit of 15; newest stand
    // first, so Boiler room, the oldest, is dropped.
    for (int i = 2; i <= 16; ++i)
        network.AddRecentString("Text " + std::to_string(i));
    EXPECT_EQ(network.RecentTexts.size(), 15u);
    EXPECT_EQ(network.RecentTexts.front(), "Text 16");
    EXPECT_EQ(network.RecentTexts.back(), "Text 2") << "the oldest went";
    // The CRLF is stored as two spaces, keeping the text on one header line.
    network.AddRecentString("Line one\r\nLine two");
    network.CloseAll();
    ASSERT_EQ(reopen(), 0);
    EXPECT_EQ(network.RecentTexts.size(), 15u);
    EXPECT_EQ(network.RecentTexts.front(), "Line one  Line two") << "a line break cannot split the header";
}

TEST_F(NetworkTest, HeaderLinesAndResultCodes)
{
    ASSERT_TRUE(create());
    network.AddNode("P", "H", false, false);
    network.DialTimeoutIndex = 2;
    network.WriteHeader();
    network.CloseAll();

    struct Case {
        int line;
        std::string text;
        int32_t openResult;
        uint8_t version;
    } cases[] = {
        {3, "3.1", 1, 2},         {3, " 3.10", 1, 2},      {3, "3.00", 1, 1},       {1, "Corvex Pro", 1, 0},
        {15, "x", 2, 0},          {16, "", 2, 0},          {5, "../x", 2, 0},       {5, "/etc/passwd", 2, 0},
        {6, "..\\Loop.vdb", 2, 0}, {7, "C:Device.vdb", 2, 0}, {12, "sub/Action.vdb", 2, 0},
    };
    const std::string original = ReadFileBytes(header());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The unedited header is restored before every case, so no case sees another's edit.
        WriteFileBytes(header(), original);
        editHeader(c.line, c.text);
        EXPECT_EQ(network.OpenConfiguration(header(), "", "", true), c.openResult);
        network.CloseAll();
        EXPECT_EQ(TNetwork::ReadHeaderVersion(header()), c.version);
    }
    // A missing header counts as damaged: version 2 and open code 2.
    EXPECT_EQ(TNetwork::ReadHeaderVersion(dir.file("missing.vqr")), 2);
    EXPECT_EQ(network.OpenConfiguration(dir.file("missing.vqr"), "", "", true), 2);
    network.CloseAll();

    // Edition lines decide the project kind.
    WriteFileBytes(header(), original);
    // The reopen passes the .qsn project file, so the kind here comes from the edition line alone.
    editHeader(1, "Corvex Lite");
    EXPECT_EQ(reopen(), 0);
    EXPECT_TRUE(network.LiteProject());
    network.CloseAll();
    editHeader(1, "Corvex Primo");
    EXPECT_EQ(reopen(), 0);
    EXPECT_TRUE(network.SinglePanelProject());
    EXPECT_FALSE(network.LiteProject());
    network.CloseAll();
}

TEST_F(NetworkTest, ShortAndDamagedHeaderTails)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(network.AddNode("P", "0", false, false));
    // GroupCount 3 goes into the full header, so reading 0 from the cut one shows the open keeps
    // nothing from before.
    network.GroupCount = 3;
    network.WriteHeader();
    network.CloseAll();
    const std::string original = ReadFileBytes(header());

    // A header that ends after line 18: no messages, no texts, tables created under prefix names.
    editHeader(-18, "");
    // The group table is removed so the open must make it again under the prefix name.
    std::filesystem::remove(dir.file("SiGroup.vdb"));
    ASSERT_EQ(reopen(), 0);
    EXPECT_TRUE(network.ActionMessages.empty());
    EXPECT_TRUE(network.RecentTexts.empty());
    EXPECT_EQ(network.DialTimeoutIndex, 0);
    EXPECT_EQ(network.GroupCount, 0) << "nothing of an earlier open is kept";
    EXPECT_EQ(network.GroupFileName, "SiGroup.vdb");
    EXPECT_TRUE(std::filesystem::exists(dir.file("SiGroup.vdb")));
    network.CloseAll();

    // Dial timeout 9 opens as 0; a huge message count is bounded, not looped over.
    WriteFileBytes(header(), original);
    editHeader(19 + 20 + 2, "9");
    ASSERT_EQ(reopen(), 0);
    EXPECT_EQ(network.DialTimeoutIndex, 0);
    network.CloseAll();
    WriteFileBytes(header(), original);
    // A count of 2000000000 yields no messages rather than two billion reads.
    editHeader(19, "2000000000");
    ASSERT_EQ(reopen(), 0);
    EXPECT_TRUE(network.ActionMessages.empty());
    network.CloseAll();
    WriteFileBytes(header(), original);
    editHeader(19, "40");
    ASSERT_EQ(reopen(), 0);
    EXPECT_EQ(network.ActionMessages.size(), 29u) << "20 messages and the 9 lines after them, then the end of the file";
    network.CloseAll();

    // A group file name that leaves the working folder is damage.
    WriteFileBytes(header(), original);
    editHeader(19 + 20 + 4, "../../Group.vdb");
    EXPECT_EQ(reopen(), 2);
    network.CloseAll();
}

TEST_F(NetworkTest, TableNamesMatchLetterCaseLoosely)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(network.AddNode("P", "0", false, false));
    network.CloseAll();
    // Only letter case differs between the name the header gives and the file on disk.
    std::filesystem::rename(dir.file("SiNode.vdb"), dir.file("SINODE.VDB"));
    EXPECT_EQ(reopen(), 0);
}

TEST_F(NetworkTest, TableOpenFailuresGiveTheirCodes)
{
    // The project has no panel, so an intact reopen gives 19. A missing node or sub-device table
    // gives 3 instead, and missing action, disablement and test tables give 4, 5 and 6.
    ASSERT_TRUE(create());
    network.CloseAll();
    struct Case {
        const char* file;
        int32_t code;
    } cases[] = {{"SiNode.vdb", 3}, {"SiSubDev.vdb", 3}, {"SiAction.vdb", 4}, {"SiDisab.vdb", 5}, {"SiTest.vdb", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir.file(c.file);
        // The file is moved aside and back again, so only one table is missing in each case.
        std::filesystem::rename(path, path + ".away");
        EXPECT_EQ(reopen(), c.code);
        network.CloseAll();
        std::filesystem::rename(path + ".away", path);
    }
    // A group or area file that exists but cannot be opened.
    std::filesystem::remove(dir.file("SiGroup.vdb"));
    // A folder under the table's name exists but cannot be opened as a table, giving 17 for groups
    // and 18 for areas.
    std::filesystem::create_directory(dir.file("SiGroup.vdb"));
    EXPECT_EQ(reopen(), 17);
    network.CloseAll();
    std::filesystem::remove(dir.file("SiGroup.vdb"));
    std::filesystem::remove(dir.file("SiArea.vdb"));
    std::filesystem::create_directory(dir.file("SiArea.vdb"));
    EXPECT_EQ(reopen(), 18);
    network.CloseAll();
}

TEST_F(NetworkTest, EveryNameANewProjectCanTakeOpensAgainUnderItsTableNames)
{
    // The table files are named from the header's name; each is a bare name in the project's
    // own folder, whatever bytes it begins with. A cut through a UTF-8 character takes the
    // whole character; a name in another encoding keeps its first two bytes.
    const struct {
        std::string header;
        std::string prefix;
    } cases[] = {
        {"..x.vqr", ".."},          {"\tab.vqr", "\ta"},          {"\x01\x02z.vqr", "\x01\x02"},
        {".vqr", ".v"},             {"ab.vqr", "ab"},              {"\xC3\xA9lan.vqr", "\xC3\xA9"},
        {"a\xC3\xA9" "bc.vqr", "a\xC3\xA9"}, {"\xE2\x82\xACuro.vqr", "\xE2\x82\xAC"},
        {"\xF0\x9F\x94\xA5x.vqr", "\xF0\x9F\x94\xA5"}, {"\xE9t\xE9.vqr", "\xE9t"}, {"a\xC3.vqr", "a\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(TableFilePrefix(c.header), c.prefix);
        EXPECT_EQ(TableNamesProblem(c.header), "");
        // The create and the reopen use the same name, so the tables the create makes must be the
        // ones the reopen finds; one panel makes the reopen return 0.
        ASSERT_TRUE(create(c.header.c_str()));
        EXPECT_EQ(network.NodeFileName, c.prefix + "Node.vdb");
        ASSERT_TRUE(network.AddNode("P", "H", false, false));
        network.CloseAll();
        EXPECT_EQ(reopen(c.header.c_str()), 0);
        EXPECT_EQ(network.NodeFileName, c.prefix + "Node.vdb");
        EXPECT_EQ(network.ModeDevFileName, c.prefix + "ModeDev.vdb");
        EXPECT_EQ(network.CountNodes(), 1);
        network.CloseAll();
    }
    // What cannot be a line of the header cannot begin a table name.
    EXPECT_NE(TableNamesProblem("\nx.vqr"), "");
    EXPECT_NE(TableNamesProblem("x\r.vqr"), "");
    EXPECT_EQ(TableNamesProblem("x.\r.vqr"), "") << "only the prefix is a header line";
}

TEST_F(NetworkTest, AStoredProjectKeepsTheTableNamesItsHeaderGives)
{
    // A project stored when the prefix was always two bytes: "aé..." named its tables
    // "a\xC3Node.vdb". The names are the header's; they open, and stay, as they are.
    ASSERT_TRUE(create("Xx.vqr"));
    ASSERT_TRUE(network.AddNode("P", "H", false, false));
    network.CloseAll();
    const std::string old = "a\xC3";
    std::string bytes = ReadFileBytes(header("Xx.vqr"));
    for (const auto& name : std::vector<std::string>{"Node.vdb", "Loop.vdb", "Device.vdb", "SubDev.vdb", "IOMod.vdb",
                                                     "IOChan.vdb", "Action.vdb", "Disab.vdb", "Test.vdb", "Group.vdb",
                                                     "Area.vdb", "LIO.vdb", "ModeHdr.vdb", "ModeDev.vdb"}) {
        std::filesystem::rename(dir.file("Xx" + name), dir.file(old + name));
        // Each header mention of a table under Xx has those two bytes replaced, until none is
        // left, so the header names the renamed files.
        for (std::size_t at; (at = bytes.find("Xx" + name)) != std::string::npos;)
            bytes.replace(at, 2, old);
    }
    const std::string headerName = "a\xC3\xA9" "bc.vqr";
    // The header's own name would give a three-byte prefix, so the open can only find the tables
    // by the names the header gives.
    WriteFileBytes(header(headerName.c_str()), bytes);
    ASSERT_EQ(reopen(headerName.c_str()), 0);
    EXPECT_EQ(network.NodeFileName, old + "Node.vdb");
    EXPECT_EQ(network.GroupFileName, old + "Group.vdb");
    EXPECT_EQ(network.CountNodes(), 1);
    // Writing the header and opening once more shows the stored names also survive a save.
    ASSERT_TRUE(network.WriteHeader());
    network.CloseAll();
    ASSERT_EQ(reopen(headerName.c_str()), 0);
    EXPECT_EQ(network.ModeDevFileName, old + "ModeDev.vdb");
    network.CloseAll();
}

TEST_F(NetworkTest, EveryOpenAndNewSetsTheProjectKindFromTheProjectAlone)
{
    // Whatever the project before left, the kind is the header's edition and the file's type.
    ASSERT_TRUE(create());
    network.CloseAll();
    const struct {
        const char* edition;
        const char* project;
        uint8_t networkType;
        bool lite;
        bool zephra;
    } cases[] = {
        {"Corvex Primo", "/p/Site.prm", 1, false, false}, {"Corvex", "/p/Site.qsv", 0, false, true},
        {"Corvex Lite", "/p/Site.qsn", 0, true, false},   {"Corvex Primo", "/p/Site.prm", 1, false, false},
        {"Corvex", "/p/Site.QSV", 0, false, true},         {"Corvex", "/p/Site.qsn", 0, false, false},
        // A single-panel project's file makes it one whatever its header's edition.
        {"Corvex", "/p/Site.prm", 1, false, false},        {"Corvex Primo", "/p/Site.qsn", 1, false, false},
    };
    // The first pass starts each case already of the expected kind. The second starts from the
    // opposite kind, with another project of the other single-panel kind alive, so it passes only
    // if the open takes the kind from the file alone.
    for (const bool leftover : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.edition) + " " + c.project);
            // A project of the other kind open before.
            std::optional<KindProject> before;
            if (leftover)
                before.emplace(c.networkType == 1 ? ProjectKindOf::Network : ProjectKindOf::SinglePanel);
            network.ConvertProjectKind(leftover != c.zephra);
            network.ConvertLiteKind(leftover != c.lite);
            editHeader(1, c.edition);
            // None of these projects has a panel, so every case gives 19.
            EXPECT_EQ(network.OpenConfiguration(header(), c.project, "", true), 19);
            EXPECT_EQ(network.SinglePanelProject(), c.networkType == 1);
            EXPECT_EQ(network.NetworkType(), c.networkType);
            EXPECT_EQ(network.LiteProject(), c.lite);
            EXPECT_EQ(network.ZephraProject(), c.zephra);
            // The other project alive keeps its own kind.
            if (before) {
                EXPECT_EQ(before->network.SinglePanelProject(), c.networkType != 1);
            }
            network.CloseAll();
        }
    }
    // Panels all of one family say the second kind whatever the file's type (a read-back of
    // Ostara panels into a ".qsv" file); a site with both goes by the file's type.
    editHeader(1, "Corvex");
    ASSERT_EQ(reopen(), 19);
    const int32_t ostara = AddPanel(network, "Ostara", "H", 2, 1);
    ASSERT_GE(ostara, 0);
    network.WriteHeader();
    network.CloseAll();
    EXPECT_EQ(network.OpenConfiguration(header(), "/p/Site.qsv", "", true), 0);
    EXPECT_FALSE(network.ZephraProject());
    // Swapping the Ostara panel for a Rorez one makes the same site Zephra even under .qsn.
    ASSERT_GE(AddPanel(network, "Rorez", "U", 2, 2), 0);
    ASSERT_TRUE(network.DeleteNode(ostara));
    network.WriteHeader();
    network.CloseAll();
    EXPECT_EQ(network.OpenConfiguration(header(), "/p/Site.qsn", "", true), 0);
    EXPECT_TRUE(network.ZephraProject());
    ASSERT_GE(AddPanel(network, "Apollo", "A", 2, 3), 0);
    network.WriteHeader();
    network.CloseAll();
    for (const char* project : {"/p/Site.qsn", "/p/Site.qsv"}) {
        EXPECT_EQ(network.OpenConfiguration(header(), project, "", true), 0);
        EXPECT_EQ(network.ZephraProject(), LowerFileExt(project) == ".qsv") << project;
        network.CloseAll();
    }

    // A new project is of the kind it is made as, and of its file's type.
    network.ConvertProjectKind(true);
    ASSERT_TRUE(network.CreateConfiguration(header("N.vqr"), "/p/N.qsn", "", false));
    EXPECT_FALSE(network.ZephraProject());
    EXPECT_FALSE(network.SinglePanelProject());
    network.CloseAll();
    ASSERT_TRUE(network.CreateConfiguration(header("P.vqr"), "/p/P.prm", "", false));
    EXPECT_TRUE(network.SinglePanelProject());
    EXPECT_FALSE(network.ZephraProject());
    network.CloseAll();
    // Under .qsn, P.vqr stays single-panel because its header holds the single-panel edition; with
    // no panel the code is 19.
    EXPECT_EQ(network.OpenConfiguration(header("P.vqr"), "/p/P.qsn", "", true), 19)
        << "its header names the single-panel edition";
    EXPECT_TRUE(network.SinglePanelProject());
    network.CloseAll();
    // A .qsv project created with the last argument true is both Zephra and lite.
    ASSERT_TRUE(network.CreateConfiguration(header("R.vqr"), "/p/R.qsv", "", true));
    EXPECT_TRUE(network.ZephraProject());
    EXPECT_TRUE(network.LiteProject());
    network.CloseAll();

    // Closed, the project's kind reaches nothing: no project is open, and none is Zephra.
    network.CloseProject();
    EXPECT_FALSE(network.ZephraProject());

    // A single-panel project, then a header the open refuses: nothing of the kind before is
    // left, neither the project's nor the rules'.
    ASSERT_TRUE(network.CreateConfiguration(header("Q.vqr"), "/p/Q.prm", "", false));
    ASSERT_TRUE(network.SinglePanelProject());
    network.CloseAll();
    // An edition the open does not know gives OpenBadEdition and leaves the network neither
    // single-panel nor of type 1.
    editHeader(1, "Corvex Primo Deluxe", "Q.vqr");
    EXPECT_EQ(network.OpenConfiguration(header("Q.vqr"), "/p/Q.qsn", "", true), OpenBadEdition);
    EXPECT_FALSE(network.SinglePanelProject());
    EXPECT_EQ(network.NetworkType(), 0);
}

// A file that says it is a single-panel project (its header's edition, or a ".prm" project
// file) but holds what a single panel cannot (more panels, a repeater, a U panel) is refused
// before anything is checked or written: its tables stay byte for byte, and no kind of it is
// left. A single panel, and a network of any of these, open as they are.
TEST_F(NetworkTest, ASinglePanelFileThatHoldsANetworkIsRefusedAndLeftAsItWas)
{
    const struct {
        const char* what;
        std::vector<const char*> panels; // loop-protocol letters
        const char* edition;
        const char* project;
        int32_t result;
    } cases[] = {
        {"three panels under a .prm", {"H", "A", "H"}, "Corvex", "/p/Site.prm", OpenKindMismatch},
        {"two panels under the single-panel edition", {"H", "A"}, "Corvex Primo", "/p/Site.qsn", OpenKindMismatch},
        {"a panel and a repeater under a .prm", {"H", "L"}, "Corvex Primo", "/p/Site.prm", OpenKindMismatch},
        {"a repeater alone under a .prm", {"L"}, "Corvex", "/p/Site.prm", OpenKindMismatch},
        {"a U panel under a .prm", {"U"}, "Corvex", "/p/Site.prm", OpenKindMismatch},
        {"one Ostara panel under a .prm", {"H"}, "Corvex Primo", "/p/Site.prm", OpenOk},
        {"one Apollo panel under a .prm", {"A"}, "Corvex", "/p/Site.prm", OpenOk},
        {"three panels under a network file", {"H", "A", "H"}, "Corvex", "/p/Site.qsn", OpenOk},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own header, so its tables are new files with their own prefix: S3.vqr
        // gives S3Node.vdb and so on.
        const std::string name = "S" + std::to_string(++run) + ".vqr";
        // Every case is made as a network so it can hold several panels; the single-panel claim
        // comes afterwards, from the edition line and the project file passed to the open.
        ASSERT_TRUE(network.CreateConfiguration(header(name.c_str()), "/p/Site.qsn", "", false));
        int16_t address = 0;
        for (const char* letter : c.panels)
            ASSERT_GE(AddPanel(network, "P", letter, *letter == 'L' ? 0 : 1, ++address), 0);
        ASSERT_TRUE(SaveSequence(network));
        editHeader(1, c.edition, name.c_str());
        // Read after the edition edit, so the snapshot is exactly what a refused open must leave
        // unchanged.
        const std::map<std::string, std::string> before = tableBytes();
        const std::string headerBefore = ReadFileBytes(header(name.c_str()));

        EXPECT_EQ(network.OpenConfiguration(header(name.c_str()), c.project, "", true), c.result);
        if (c.result == OpenKindMismatch) {
            EXPECT_FALSE(network.SinglePanelProject());
            EXPECT_FALSE(network.LiteProject());
            // After a refusal the node table is either never made or closed again.
            EXPECT_FALSE(network.Nodes && network.Nodes->IsOpen());
            EXPECT_EQ(tableBytes(), before);
            EXPECT_EQ(ReadFileBytes(header(name.c_str())), headerBefore);
            EXPECT_EQ(OpenCodeOf(c.result).Kind, OpenCodeKind::PlainError);
            EXPECT_NE(std::string(OpenCodeOf(c.result).Text).find("single-panel project but holds a network"),
                      std::string::npos);
        } else {
            EXPECT_EQ(network.CountNodes(), static_cast<int32_t>(c.panels.size()));
        }
        network.CloseAll();
        // CloseProject as well as CloseAll, so the next case starts with no project open.
        network.CloseProject();
    }
}

namespace {

// What the program's settings decide of a project is handed to that project, never read from
// a store of the whole process: two projects alive at once, one made as the dial-up-only start
// makes it with the smallest memory size and access codes of its own, each answer by their own.
TEST_F(NetworkTest, TwoProjectsAliveAtOnceEachAnswerByTheSettingsTheyWereHanded)
{
    // The first project gets memory size 0, dial-up only and a level-2 code of its own; the second
    // gets no settings at all.
    ProjectSettings dialUp = ProjectSettings::WithMemorySize(0);
    dialUp.DialUpOnly = true;
    dialUp.DefaultCodes.Level2 = "1111";
    network.UseSettings(dialUp);
    ASSERT_TRUE(create());
    TempDir otherDir;
    TNetwork other;
    SilentModelHost otherHost;
    other.SetHost(&otherHost);
    ASSERT_TRUE(other.CreateConfiguration(otherDir.file("Other.vqr"), "/p/Other.qsn", "", false));
    for (TNetwork* project : {&network, &other})
        ASSERT_GE(AddPanel(*project, "P", "H", 1, 1), 0);

    EXPECT_TRUE(network.Nodes->LivePanels().empty()) << "a dial-up-only project offers no panel";
    ASSERT_EQ(other.Nodes->LivePanels().size(), 1u);
    const std::optional<NodeRecord> panel = other.Nodes->at(other.Nodes->LivePanels().front());
    ASSERT_TRUE(panel);
    // The project given no settings stores 4312 as its panel's level-2 code, and the first stores
    // the 1111 it was handed.
    EXPECT_EQ(panel->Bytes().getString(NodeField::Level2Code, NodeField::CodeCapacity), "4312");
    EXPECT_EQ(network.Nodes->at(0)->Bytes().getString(NodeField::Level2Code, NodeField::CodeCapacity), "1111");
    // Memory size 0 gives a sub-device capacity of 58519, against 103632 for the second project.
    EXPECT_EQ(network.Nodes->Loops->Devices->SubDevices->Capacity(), 58519);
    EXPECT_EQ(other.Nodes->Loops->Devices->SubDevices->Capacity(), 103632);
    // The fixture's TearDown closes only the first project, so the second is closed here.
    other.CloseAll();
}

} // namespace
