// Numbering rules, reference searches and the failure rules of the cause-and-effect tables.

#include <gtest/gtest.h>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VTest.h"
#include "support/CEEntries.h"
#include "support/ModeChanges.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

class CERecordTableTempFolder {
public:
    CERecordTableTempFolder()
    {
        static int sequence = 0;
        // Each folder name joins the process id, a per-process counter and the running test's
        // name. Other test processes sharing the temp directory therefore get different folders,
        // and so does a second folder made in the same test. Outside a running test there is no
        // test info, so "x" stands in for the name.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("corvex_ce_") + std::to_string(::getpid()) + "_" + std::to_string(sequence++) +
                           "_" + (info ? info->name() : "x");
        // A '/' in the name would make a nested path below the temp directory, so it is flattened
        // to '_' to keep the folder a single path component.
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = fs::temp_directory_path() / name;
        fs::create_directories(m_path);
    }
    ~CERecordTableTempFolder()
    {
        // Uses the error_code overload so that cleanup failure is ignored and the destructor never
        // throws.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // Only builds a path inside the folder; the file itself is created or opened by the table
    // under test.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

// ---- Numbers -------------------------------------------------------------------------------

// Headers are never removed: a deleted header stays in its file, is no longer reached, and
// numbers keep growing.
TEST(CEModeHeaders, ADeletedHeaderKeepsItsPlace)
{
    CERecordTableTempFolder folder;
    TCEMode modes;
    ASSERT_TRUE(modes.CreateFiles(folder.file("ModeHdr.vdb"), folder.file("ModeDev.vdb")));
    EXPECT_TRUE(modes.LiveHeaders().empty());
    EXPECT_FALSE(modes.HeaderAt(0));
    // The trace runs as follows. "M" takes number 0, and deleting it leaves its record in the
    // file, so HeaderRecordCount stays 1. "N" then gets number 1 rather than reusing 0, and
    // LiveHeaders lists only 1.
    ASSERT_EQ(modes.AppendHeader("M"), 0);
    ASSERT_TRUE(modes.DeleteHeader(0));
    EXPECT_EQ(modes.HeaderRecordCount(), 1);
    EXPECT_TRUE(modes.LiveHeaders().empty());
    EXPECT_EQ(modes.AppendHeader("N"), 1);
    EXPECT_EQ(modes.LiveHeaders(), (std::vector<int32_t>{1}));
    // Numbers outside the records present (-1, or 2 with only records 0 and 1) give an empty
    // result, not an error.
    EXPECT_FALSE(modes.HeaderAt(-1));
    EXPECT_FALSE(modes.HeaderAt(2));
}

// Entries that refer to an item are found in file order, each once.
TEST(CEReferencing, FoundInFileOrder)
{
    CERecordTableTempFolder folder;
    TVAction actions;
    ASSERT_TRUE(actions.CreateFile(folder.file("Action.vdb")));
    // Entry 0 gets effect point 5, entry 1 is left without references, entry 2 gets 5 and entry 3
    // gets 6. So "E5" must yield {0, 2}, and a live entry that refers to nothing is skipped.
    for (int i = 0; i < 4; ++i) {
        const std::optional<int32_t> added = actions.AppendNamed("A");
        ASSERT_TRUE(added);
        if (i != 1) {
            ASSERT_TRUE(StoreEditedEntry(actions, *added, [i](ActionRecord& a) { a.SetOutLoopPoints(0, i == 3 ? 6 : 5); }));
        }
    }
    EXPECT_EQ(actions.Referencing("E5"), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(actions.Referencing("E7").empty());

    TCEMode modes;
    ASSERT_TRUE(modes.CreateFiles(folder.file("ModeHdr.vdb"), folder.file("ModeDev.vdb")));
    // Headers 0 and 2 refer to panel I/O 9 and header 1 to 8. This checks the same file-order rule
    // on the mode header file.
    for (int i = 0; i < 3; ++i) {
        const std::optional<int32_t> added = modes.AppendHeader("M");
        ASSERT_TRUE(added);
        ASSERT_TRUE(StoreEditedHeader(modes, *added, [i](ModeHeaderRecord& m) { m.SetInPanelIO(0, i == 1 ? 8 : 9); }));
    }
    EXPECT_EQ(modes.HeadersReferencing("p9"), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(modes.HeadersReferencing("p7").empty());
}

// ---- References ----------------------------------------------------------------------------

namespace {

// Selects which record type referencesAfterWriting instantiates for a row.
enum class Kind { Group, Action, Disable, Test, Area, ModeHeader };

// One table row: a label for SCOPED_TRACE, the record kind, the list and slot to write, the value,
// the key to search for and whether References must report a match.
struct ReferenceCase {
    const char* what;
    Kind kind;
    CEListField list;
    int32_t slot;
    // Held as int64 so that the 64-bit rows can carry values whose high half differs from the sign
    // extension of the low half. Narrower slot types get a cast copy.
    int64_t value;
    const char* key;
    bool found;
};

// Starts from an initialised record so every other slot keeps its initial contents. It writes the
// single value into the raw bytes, loads them back with SetBytes, and then asks References. Only
// the written slot can therefore cause a match.
template <class Record>
bool referencesAfterWriting(const ReferenceCase& row)
{
    Record record;
    record.InitRecord();
    RecordBuffer bytes = record.Bytes();
    // The list's own slot type picks the write width. For example, value 17 written to an Int16
    // list is cast to int16_t 17.
    switch (row.list.Type) {
    case CESlotType::Int16: ceWriteSlot<int16_t>(bytes, row.list, row.slot, static_cast<int16_t>(row.value)); break;
    case CESlotType::Int32: ceWriteSlot<int32_t>(bytes, row.list, row.slot, static_cast<int32_t>(row.value)); break;
    case CESlotType::Int64: ceWriteSlot<int64_t>(bytes, row.list, row.slot, row.value); break;
    case CESlotType::Double: ceWriteSlot<double>(bytes, row.list, row.slot, static_cast<double>(row.value)); break;
    }
    EXPECT_TRUE(record.SetBytes(bytes));
    return record.References(row.key);
}

// Maps the runtime Kind to the record type. The trailing return false only covers a value outside
// the enum.
bool referencesAfterWriting(const ReferenceCase& row)
{
    switch (row.kind) {
    case Kind::Group: return referencesAfterWriting<GroupRecord>(row);
    case Kind::Action: return referencesAfterWriting<ActionRecord>(row);
    case Kind::Disable: return referencesAfterWriting<DisableRecord>(row);
    case Kind::Test: return referencesAfterWriting<TestRecord>(row);
    case Kind::Area: return referencesAfterWriting<AreaRecord>(row);
    case Kind::ModeHeader: return referencesAfterWriting<ModeHeaderRecord>(row);
    }
    return false;
}

// Low half 17, high half not the sign extension of 17.
constexpr int64_t Low17HighOnes = static_cast<int64_t>(0xFFFFFFFF00000011ULL);
// Both constants have low 32 bits equal to 17. One has high half 0xFFFFFFFF and the other has high
// half 1. Their rows expect no match for "E17", so a 64-bit slot must hold 17 as a whole value and
// not just in its low half.
constexpr int64_t Low17HighOne = 0x0000000100000011LL;

} // namespace

TEST(CEReferences, ListsSearchedByKeyLetter)
{
    const std::vector<ReferenceCase> cases = {
        {"group input point", Kind::Group, GroupField::InLoopPoints, 0, 17, "E17", true},
        {"group point with another number", Kind::Group, GroupField::InLoopPoints, 0, 17, "E18", false},
        {"group point asked as a channel", Kind::Group, GroupField::InLoopPoints, 0, 17, "I17", false},
        {"group channel in the last usable slot", Kind::Group, GroupField::InIOChannels, 511, 5, "I5", true},
        {"group channel in the spare slot", Kind::Group, GroupField::InIOChannels, 512, 5, "I5", false},
        {"group panel I/O", Kind::Group, GroupField::InPanelIO, 640 - 1, 9, "p9", true},
        {"group zones are not searched", Kind::Group, GroupField::InZones, 0, 9, "E9", false},
        {"action cause point", Kind::Action, ActionField::InLoopPoints, 3, 17, "E17", true},
        {"action effect point", Kind::Action, ActionField::OutLoopPoints, 1999, 17, "E17", true},
        {"action point in the spare slot", Kind::Action, ActionField::InLoopPoints, 2000, 17, "E17", false},
        {"action effect channel", Kind::Action, ActionField::OutIOChannels, 0, 4, "I4", true},
        {"action cause panel I/O", Kind::Action, ActionField::InPanelIO, 0, 4, "p4", true},
        {"action effect panel I/O", Kind::Action, ActionField::OutPanelIO, 0, 4, "p4", true},
        {"action zones are not searched", Kind::Action, ActionField::OutZones, 0, 4, "E4", false},
        {"action reserved lists are not searched", Kind::Action, ActionField::Reserved1, 0, 4, "E4", false},
        {"action key with a trailing N", Kind::Action, ActionField::InLoopPoints, 0, 12, "E12N", true},
        {"disablement cause point, 64 bits", Kind::Disable, DisableField::InLoopPoints, 0, 17, "E17", true},
        {"disablement point to disable (inputs)", Kind::Disable, DisableField::DisLoopInputs, 7, 17, "E17", true},
        {"disablement point to disable (outputs)", Kind::Disable, DisableField::DisLoopOutputs, 0, 17, "E17", true},
        {"64-bit slot whose high half is all ones", Kind::Disable, DisableField::DisLoopOutputs, 0, Low17HighOnes,
         "E17", false},
        {"64-bit slot whose high half is one", Kind::Disable, DisableField::InLoopPoints, 0, Low17HighOne, "E17", false},
        {"64-bit spare slot", Kind::Disable, DisableField::DisLoopInputs, 2000, 17, "E17", false},
        {"whole loop is not a loop point", Kind::Disable, DisableField::DisLoops, 0, 17, "E17", false},
        {"whole loop is not a channel", Kind::Disable, DisableField::DisLoops, 0, 17, "I17", false},
        {"whole loop is not a panel I/O point", Kind::Disable, DisableField::DisLoops, 0, 17, "p17", false},
        {"disablement channel to disable (outputs)", Kind::Disable, DisableField::DisIOOutputs, 0, 2, "I2", true},
        {"disablement panel I/O to disable", Kind::Disable, DisableField::DisPanelIO, 0, 2, "p2", true},
        {"disablement reserved list", Kind::Disable, DisableField::Reserved1, 0, 2, "I2", false},
        {"test cause point, 64 bits", Kind::Test, TestField::InLoopPoints, 5, 300, "E300", true},
        {"test cause channel", Kind::Test, TestField::InIOChannels, 5, 300, "I300", true},
        {"test loops are not searched", Kind::Test, TestField::TestLoops, 0, 300, "E300", false},
        {"area channel in slot 1999", Kind::Area, AreaField::InIOChannels, 1999, 8, "I8", true},
        {"area channel in the spare slot 2000", Kind::Area, AreaField::OutIOChannels, 2000, 8, "I8", false},
        {"area output point", Kind::Area, AreaField::OutLoopPoints, 0, 8, "E8", true},
        {"area output panel I/O", Kind::Area, AreaField::OutPanelIO, 0, 8, "p8", true},
        {"area groups are not searched", Kind::Area, AreaField::InGroups, 0, 4, "y4", false},
        {"mode cause point, 64 bits", Kind::ModeHeader, ModeHeaderField::InLoopPoints, 0, 17, "E17", true},
        {"mode point in the spare slot", Kind::ModeHeader, ModeHeaderField::InLoopPoints, 2000, 17, "E17", false},
        {"mode cause panel I/O", Kind::ModeHeader, ModeHeaderField::InPanelIO, 0, 3, "p3", true},
        {"mode zones are not searched", Kind::ModeHeader, ModeHeaderField::InZones, 0, 3, "E3", false},
    };
    for (const ReferenceCase& row : cases) {
        // Names the failing row in the test output, since all rows share one EXPECT.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(referencesAfterWriting(row), row.found);
    }
}

TEST(CEReferences, GroupOfAnActionIsFoundByItsKey)
{
    ActionRecord action;
    action.InitRecord();
    // The group number is matched only by a "y" key with the same number. An "E" key with the same
    // digits does not match.
    action.SetGroup(4);
    EXPECT_TRUE(action.References("y4"));
    EXPECT_FALSE(action.References("y5"));
    EXPECT_FALSE(action.References("E4"));
    // Without a group (-1) no key, not even one without a number, matches.
    action.SetGroup(-1);
    EXPECT_FALSE(action.References("y"));
    EXPECT_FALSE(action.References("y-1"));
}

// A key without a valid number (or a negative one) refers to nothing, even though every
// fresh list is full of empty (-1) slots.
TEST(CEReferences, NegativeOrMissingNumberMatchesNothing)
{
    // Every record is only initialised, so its lists hold nothing but empty slots.
    GroupRecord group;
    ActionRecord action;
    DisableRecord disable;
    TestRecord test;
    AreaRecord area;
    ModeHeaderRecord mode;
    group.InitRecord();
    action.InitRecord();
    disable.InitRecord();
    test.InitRecord();
    area.InitRecord();
    mode.InitRecord();
    // Keys that are negative, have no digits, have trailing garbage or have a number beyond
    // INT32_MAX ("I99999999999") must match no record of any of the six kinds.
    for (const char* key : {"E", "E-1", "I-1", "p-1", "Ex", "E-5", "y-1", "", "I99999999999"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(group.References(key));
        EXPECT_FALSE(action.References(key));
        EXPECT_FALSE(disable.References(key));
        EXPECT_FALSE(test.References(key));
        EXPECT_FALSE(area.References(key));
        EXPECT_FALSE(mode.References(key));
    }
}

// ---- Failure rules of the five single-file kinds --------------------------------------------

template <class Table>
class CETableFaults : public ::testing::Test {
protected:
    // Declared before path, whose initialiser calls folder.file, so members are constructed in the
    // order the initialisers need.
    CERecordTableTempFolder folder;
    // Default-constructed with no file open. Each test decides whether to create, open or leave it
    // closed.
    Table table;
    std::string path = folder.file("table.vdb");
};

using FiveTables = ::testing::Types<TGroup, TVAction, TDisable, TTest, TArea>;
// Runs every TYPED_TEST below once for each of the five table types.
TYPED_TEST_SUITE(CETableFaults, FiveTables);

// Own numbers are int16: the record after 32767 is refused and the file is left as it was.
TYPED_TEST(CETableFaults, AppendStopsAtTheLastInt16Number)
{
    auto& t = this->table;
    ASSERT_TRUE(t.CreateFile(this->path));
    t.CloseFile();
    const auto recordSize = static_cast<std::uintmax_t>(TypeParam::RecordSize);
    // Fills numbers 0 to 32766 with all-zero records, so the next append lands on 32767, the
    // largest int16 number.
    fs::resize_file(this->path, recordSize * 32767); // sparse: no disk space used
    ASSERT_TRUE(t.OpenFile(this->path));
    EXPECT_EQ(t.AppendNamed("Last"), 32767);
    ASSERT_TRUE(t.at(32767));
    EXPECT_EQ(t.at(32767)->GetNumber(), 32767);
    EXPECT_EQ(t.NameAt(32767), "Last");
    // The record for 32768 is refused, and the file stays at exactly 32768 records.
    EXPECT_FALSE(t.AppendNamed("One more"));
    EXPECT_EQ(fs::file_size(this->path), recordSize * 32768);

    // Records a damaged file holds beyond that are not reached.
    t.CloseFile();
    // Two extra records are appended by resizing. RecordCount is capped at 32768, so numbers 32768
    // and 32769 are neither reachable nor live, and appends stay refused.
    fs::resize_file(this->path, recordSize * 32770);
    ASSERT_TRUE(t.OpenFile(this->path));
    EXPECT_EQ(t.RecordCount(), 32768);
    EXPECT_FALSE(t.at(32768));
    EXPECT_FALSE(t.IsLiveAt(32768));
    EXPECT_FALSE(t.AppendNamed("Beyond"));
}

// A file that ends in part of a record, and records with absurd contents, are read without
// harm: the partial record is not a record, numbers come from positions, and walks end.
TYPED_TEST(CETableFaults, DamagedFileIsReadSafely)
{
    auto& t = this->table;
    const std::size_t size = TypeParam::RecordSize;
    {
        // Three whole records plus half of a fourth.
        std::vector<uint8_t> bytes(size * 3 + size / 2, 0);
        // Record 0: live, own number 900, name length 255.
        bytes[0] = 0x84;
        bytes[1] = 0x03;
        bytes[2] = 255;
        // Record 1: a deleted byte that is neither 0 nor 1.
        bytes[size + TypeParam::DeletedOffset] = 7;
        // Record 2: own number -3 (walking by it would go backwards forever).
        bytes[2 * size] = 0xFD;
        bytes[2 * size + 1] = 0xFF;
        // The partial fourth record claims to be live and full of references.
        for (std::size_t i = 3 * size; i < bytes.size(); ++i)
            bytes[i] = 0x11;
        // The temporary stream is destroyed at the end of the statement, flushing and closing the
        // file before OpenFile reads it.
        std::ofstream(this->path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(t.OpenFile(this->path));
    // 3.5 records' worth of bytes counts as 3, so the trailing half record is ignored.
    EXPECT_EQ(t.RecordCount(), 3);
    ASSERT_TRUE(t.at(0));
    // Numbers come from file positions, so the stored 900 and -3 are never used. The 255 name
    // length is clamped to CENameCapacity.
    EXPECT_EQ(t.at(0)->GetNumber(), 0);
    EXPECT_EQ(t.at(0)->GetName().size(), CENameCapacity);
    EXPECT_EQ(t.at(2)->GetNumber(), 2);
    // The deleted byte 7 is not read as live, so record 1 is unreachable while records 0 and 2
    // stay live.
    EXPECT_FALSE(t.at(1));
    EXPECT_FALSE(t.at(3));
    EXPECT_EQ(t.LiveEntries(), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(t.Referencing("E286331153").empty()); // 0x11111111 lives only in the partial record

    // An append replaces the partial record exactly.
    EXPECT_EQ(t.AppendNamed("New"), 3);
    EXPECT_EQ(fs::file_size(this->path), size * 4);
}

TYPED_TEST(CETableFaults, ClosedOrMissingFileGivesResultsNotExceptions)
{
    auto& t = this->table;
    // The table never gets an open file here. A missing file, a directory and a path in a missing
    // folder all fail.
    EXPECT_FALSE(t.OpenFile(this->folder.file("missing.vdb")));
    EXPECT_FALSE(t.OpenFile(this->folder.path().string()));
    EXPECT_FALSE(t.CreateFile(this->folder.file("no/such/folder.vdb")));
    // -1 marks "no file open" and differs from 0, an open but empty file. Each later call fails or
    // returns empty without throwing.
    EXPECT_EQ(t.RecordCount(), -1);
    EXPECT_FALSE(t.AppendNamed("A"));
    EXPECT_FALSE(t.at(0));
    EXPECT_FALSE(t.IsLiveAt(0));
    EXPECT_EQ(t.NameAt(0), "");
    EXPECT_TRUE(t.LiveEntries().empty());
    EXPECT_TRUE(t.Referencing("E1").empty());
    EXPECT_FALSE(t.Write(0, typename TypeParam::RecordType()));
    EXPECT_FALSE(t.Delete(0));
}

// The rules by number every single-file kind keeps: numbers are positions, a deleted entry is
// not reached, deleting the last live entry empties the file, a stored entry keeps its number.
TYPED_TEST(CETableFaults, EntriesByNumber)
{
    auto& t = this->table;
    ASSERT_TRUE(t.CreateFile(this->path));
    // Each append returns its position: names E0 to E7 get numbers 0 to 7.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(t.AppendNamed("E" + std::to_string(i)), i);
    for (const int32_t n : {0, 2, 4, 5, 6})
        ASSERT_TRUE(t.Delete(n));
    EXPECT_EQ(t.LiveEntries(), (std::vector<int32_t>{1, 3, 7}));
    // Delete refuses already-deleted, past-the-end and negative numbers alike.
    EXPECT_FALSE(t.Delete(2)) << "already deleted";
    EXPECT_FALSE(t.Delete(8)) << "past the end";
    EXPECT_FALSE(t.Delete(-1));
    EXPECT_FALSE(t.at(4));
    EXPECT_EQ(t.NameAt(3), "E3");

    // A staged copy of one entry stored over another takes the other's number.
    auto staged = t.at(3);
    ASSERT_TRUE(staged);
    staged->SetName("Moved");
    ASSERT_TRUE(t.Write(7, *staged));
    EXPECT_EQ(t.at(7)->GetNumber(), 7);
    EXPECT_EQ(t.NameAt(7), "Moved");
    EXPECT_EQ(t.NameAt(3), "E3");

    // After 3 and 1 go, entry 7 is the only live one, so the file keeps all 8 records. Deleting 7
    // leaves none live, the file is emptied, and numbering restarts at 0.
    ASSERT_TRUE(t.Delete(3));
    ASSERT_TRUE(t.Delete(1));
    EXPECT_EQ(t.RecordCount(), 8) << "a live entry is left: numbers stay";
    ASSERT_TRUE(t.Delete(7));
    EXPECT_EQ(t.RecordCount(), 0) << "the last live entry gone: the file is emptied";
    EXPECT_EQ(t.AppendNamed("Again"), 0);
}

// ---- Entry counters ------------------------------------------------------------------------

TEST(CECounters, RaisedOnlyWhenTheAddSucceeded)
{
    CERecordTableTempFolder folder;
    TVAction actions;
    int32_t count = 0;
    // No file: the append fails and the counter stays.
    EXPECT_FALSE(AddCEEntry(actions, count, "Fire"));
    EXPECT_EQ(count, 0);

    ASSERT_TRUE(actions.CreateFile(folder.file("Action.vdb")));
    EXPECT_EQ(AddCEEntry(actions, count, "Fire"), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(actions.NameAt(0), "Fire") << "the name is stored with the entry";

    // At the limit nothing is appended.
    count = CEEntryLimit;
    EXPECT_FALSE(AddCEEntry(actions, count, "More"));
    EXPECT_EQ(count, CEEntryLimit);
    EXPECT_EQ(actions.RecordCount(), 1);

    // A file that cannot take another record (int16 numbers used up) fails the add.
    TGroup groups;
    ASSERT_TRUE(groups.CreateFile(folder.file("Group.vdb")));
    groups.CloseFile();
    // 32768 zero records use up every int16 number. The add fails even though the counter (7) is
    // far below the limit, and the counter is unchanged.
    fs::resize_file(folder.file("Group.vdb"), static_cast<std::uintmax_t>(GroupRecordSize) * 32768);
    ASSERT_TRUE(groups.OpenFile(folder.file("Group.vdb")));
    count = 7;
    EXPECT_FALSE(AddCEEntry(groups, count, "Full"));
    EXPECT_EQ(count, 7);
}

TEST(CECounters, LoweredOnlyWhenTheDeleteSucceeded)
{
    CERecordTableTempFolder folder;
    TGroup groups;
    int32_t count = 0;
    ASSERT_TRUE(groups.CreateFile(folder.file("Group.vdb")));
    ASSERT_TRUE(AddCEEntry(groups, count, "A"));
    ASSERT_TRUE(AddCEEntry(groups, count, "B"));
    ASSERT_EQ(count, 2);
    // The counter drops only when Delete succeeds. Already-deleted, missing and negative numbers
    // leave it at 1.
    EXPECT_TRUE(DeleteCEEntry(groups, count, 0));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(DeleteCEEntry(groups, count, 0)); // already deleted
    EXPECT_FALSE(DeleteCEEntry(groups, count, 9)); // no such record
    EXPECT_FALSE(DeleteCEEntry(groups, count, -1));
    EXPECT_EQ(count, 1);
    // Deleting the last live entry also empties the file, as RecordCount 0 shows.
    EXPECT_TRUE(DeleteCEEntry(groups, count, 1));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(groups.RecordCount(), 0);
}

TEST(CECounters, AddedNamesAreUniqueAmongLiveEntries)
{
    CERecordTableTempFolder folder;
    TDisable table;
    int32_t count = 0;
    ASSERT_TRUE(table.CreateFile(folder.file("Disab.vdb")));
    const std::string forty(40, 'X');
    struct Row {
        const char* what;
        std::string given;
        std::string stored;
    };
    // The rows run in order against the growing table, so each result depends on the names stored
    // before it. "PLANT ROOM" clashes with "Plant Room" ignoring case and gets (1). "plant room"
    // clashes with both and gets (2). A 42-character name is cut to 40. The same 40 X's clash with
    // the stored 40 X's, so the name is cut to 37 to leave room for "(1)". The bytes \xC9 and \xE9
    // are compared as case variants of each other.
    const std::vector<Row> rows = {
        {"a new name stays", "Plant Room", "Plant Room"},
        {"a taken name, other letter case", "PLANT ROOM", "PLANT ROOM(1)"},
        {"the next free number", "plant room", "plant room(2)"},
        {"a long name is cut", forty + "YZ", forty},
        {"the suffix fits into 40 characters", forty, std::string(37, 'X') + "(1)"},
        {"accented letters compare without case", "\xC9t\xE9", "\xC9t\xE9"},
        {"accented letters compare without case (taken)", "\xE9T\xC9", "\xE9T\xC9(1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<int32_t> added = AddCEEntry(table, count, row.given);
        ASSERT_TRUE(added);
        EXPECT_EQ(table.NameAt(*added), row.stored);
    }
    // A deleted entry's name is free again.
    ASSERT_TRUE(DeleteCEEntry(table, count, 0));
    const std::optional<int32_t> again = AddCEEntry(table, count, "Plant Room");
    ASSERT_TRUE(again);
    EXPECT_EQ(table.NameAt(*again), "Plant Room");
}
