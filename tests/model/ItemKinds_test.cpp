/*
 * Checks the lookup table of item-key kinds from model/ItemKinds.h through its query functions,
 * with no shared state between tests. Each letter belongs to a kind on the navigator side, the
 * content-list side or both. The tests pin down each kind's constants, the entry table and name it
 * belongs to, its fixed list columns, how keys are built and parsed, and which letters carry each
 * trait.
 */
#include <gtest/gtest.h>

#include "model/ItemKinds.h"

#include <map>
#include <set>
#include <string>

using namespace corvex;

namespace {

TEST(ItemKeyTest, EveryLetterNamesOneKindOnItsSide)
{
    // One count per letter on each side, so a letter listed twice on the same side shows up as a
    // count above one.
    std::map<char, int> navigator;
    std::map<char, int> list;
    for (const ItemKeyKind& kind : ItemKeyKinds())
        ++(kind.Source == KeySource::Navigator ? navigator : list)[kind.Letter];
    for (const auto& [letter, count] : navigator)
        EXPECT_EQ(count, 1) << "navigator letter " << letter;
    for (const auto& [letter, count] : list)
        EXPECT_EQ(count, 1) << "content-list letter " << letter;
    // The navigator side has exactly 30 distinct letters.
    EXPECT_EQ(navigator.size(), 30u);

    // The list reuses tree letters only where it names the same kind of item.
    std::set<char> shared;
    for (const auto& [letter, count] : list)
        if (navigator.count(letter))
            shared.insert(letter);
    EXPECT_EQ(shared, (std::set<char>{'*', '^', 'y', 'x', '1'}));
    for (const char letter : shared)
        EXPECT_EQ(FindItemKeyKind(letter)->Source, KeySource::Navigator);
    // '!' is in no kind, and neither lookup nor NUL may match a kind.
    EXPECT_EQ(FindItemKeyKind('!'), nullptr);
    EXPECT_EQ(FindItemKeyKind('\0'), nullptr);
}

TEST(ItemKeyTest, ConstantsOfEachKind)
{
    using W = ReportSection;
    // The report field defaults to None, so rows without a report section leave it out.
    struct Case {
        char letter;
        const char* caption;
        int32_t image;
        int32_t treeRank;
        ReportSection report = W::None;
    } cases[] = {
        {'A', "", 0, 50},
        {'B', "", -1, 1, W::PanelSettings},
        {'C', "", -1, 10, W::Loop},
        {'D', "", -1, 50},
        {'E', "", -1, 50},
        {'o', "", 23, 11, W::LocalIO},
        {'p', "", -1, 30},
        {'q', "Modem", 28, 12},
        {'v', "Dialer", 50, 14},
        {'H', "", -1, 13, W::IOModule},
        {'I', "", -1, 50},
        {'r', "", 25, 13},
        {'J', "Cause & Effect", 12, 2},
        {'G', "", 13, 20, W::Actions},
        {'K', "Cause", -1, 50},
        {'P', "Effect", -1, 50},
        {'F', "", 14, 21, W::Disablements},
        {'U', "Cause", -1, 50},
        {'Y', "Effect", 14, 50},
        {'g', "", 20, 22, W::TestModes},
        {'h', "Cause", -1, 50},
        {'l', "Effect", -1, 50},
        {'y', "", 54, 24},
        {'z', "Cause", -1, 50},
        {'x', "", 52, 50},
        {'*', "Area Inputs", 55, 50},
        {'^', "Area Outputs", 56, 50},
        {'1', "", 59, 23},
        {'2', "Cause", -1, 50},
        {'3', "Effect", 60, 50},
        {'s', "", 13, 50},
        {'t', "", 14, 50},
        {'u', "", 20, 50},
        {'}', "", 54, 50},
        {'#', "", 52, 50},
        {'{', "", 59, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        const ItemKeyKind* kind = FindItemKeyKind(c.letter);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->FixedCaption, c.caption);
        EXPECT_EQ(kind->FixedImage, c.image);
        EXPECT_EQ(ReportSectionOf(c.letter), c.report);
        // Tree rank is checked only for navigator kinds, because a list-only letter such as 's'
        // has no tree position.
        if (kind->Source == KeySource::Navigator) {
            EXPECT_EQ(TreeRank(c.letter), c.treeRank);
        }
    }
    // A row of the content list names no report section, even where it shares a tree letter.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::ContentList) {
            EXPECT_EQ(kind.Report, W::None) << kind.Letter;
        }
    }
    EXPECT_EQ(ReportSectionOf('\0'), W::None);
    // NUL gets 99, distinct from the 50 that most kinds share; 'w' appears in no row above yet
    // still gets 50.
    EXPECT_EQ(TreeRank('\0'), 99);
    EXPECT_EQ(TreeRank('w'), 50);

    // The cause-and-effect record an entry's node and its folders name.
    const std::map<EntryTable, std::string> tables = {
        {EntryTable::Action, "GKP"}, {EntryTable::Disablement, "FUY"}, {EntryTable::Test, "ghl"},
        {EntryTable::Group, "yz"},   {EntryTable::Area, "x*^"},        {EntryTable::ModeChange, "123"},
    };
    // For each navigator letter, the expected group is the letter string that contains it, or
    // empty if none does. For example, 'K' lies in "GKP", so EntryTableOf('K') must be Action and
    // map back to "GKP".
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source != KeySource::Navigator)
            continue;
        std::string expected;
        for (const auto& [table, letters] : tables)
            if (letters.find(kind.Letter) != std::string::npos)
                expected = letters;
        const EntryTable table = EntryTableOf(kind.Letter);
        // EntryTable::None has no entry in the map, so it is compared as an empty string.
        EXPECT_EQ(table == EntryTable::None ? std::string() : tables.at(table), expected) << kind.Letter;
    }
    // The kind's name, shared by the entry and its folders.
    const std::map<std::string, std::string> names = {
        {"GKP", "Action"}, {"FUY", "Disablement"}, {"ghl", "Test Mode"},
        {"yz", "Group"},   {"x*^", "Area"},        {"123", "Mode"},
    };
    for (const auto& [letters, name] : names)
        for (const char letter : letters)
            EXPECT_EQ(EntryName(letter), name) << letter;
    // The cause-and-effect root 'J' and the list letter 's' have no entry name.
    EXPECT_EQ(EntryName('J'), "");
    EXPECT_EQ(EntryName('s'), "");
}

// The list widens the last of an action's cause columns for the two-in-zone operators.
TEST(ItemKeyTest, FixedListColumns)
{
    // These are the navigator letters whose KindColumns must be non-empty; every other navigator
    // letter must have none.
    const std::string fixed = "CqvrJGKPFUYghlyzx*^123";
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source != KeySource::Navigator)
            continue;
        EXPECT_EQ(!KindColumns(kind.Letter).empty(), fixed.find(kind.Letter) != std::string::npos) << kind.Letter;
    }
    ASSERT_FALSE(KindColumns('K').empty());
    // For 'K', the widened cause column comes last and is captioned "Operator".
    EXPECT_EQ(KindColumns('K').back().Caption, "Operator");
    EXPECT_TRUE(KindColumns('\0').empty());
}

TEST(ItemKeyTest, KeysAreBuiltAndReadBack)
{
    // second asks MakeItemKey for the second-panel form, and secondKey is what IsVireoPanelKey
    // should report for the result.
    struct Case {
        char letter;
        int64_t record;
        bool second;
        const char* key;
        bool secondKey;
    } cases[] = {
        {'B', 3, true, "B3N", true}, {'B', 12, false, "B12", false}, {'D', 17, false, "D17", false},
        {'1', 0, false, "10", false}, {'N', 5, false, "N5", false},   {'C', 7, true, "C7", false},
        {'*', 42, false, "*42", false},
    };
    // With second set, 'B' with record 3 becomes "B3N", but 'C' with record 7 stays "C7", so only
    // 'B' takes the N suffix. ItemKeyRecord still reads 3 from "B3N".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = MakeItemKey(c.letter, c.record, c.second);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(ItemKeyLetter(key), c.letter);
        // The letter is always the first character, even when it is a digit: "10" is letter '1'
        // with record 0.
        EXPECT_EQ(ItemKeyRecord(key), c.record);
        EXPECT_EQ(IsVireoPanelKey(key), c.secondKey);
    }
    EXPECT_EQ(ItemKeyLetter(""), '\0');
    // An empty key, a key with no digits, or a non-digit after the letter all give -1.
    EXPECT_EQ(ItemKeyRecord(""), -1);
    EXPECT_EQ(ItemKeyRecord("D"), -1);
    EXPECT_EQ(ItemKeyRecord("Dx1"), -1);
    // Without a record number, "BN" is not a second-panel key.
    EXPECT_FALSE(IsVireoPanelKey("BN"));
}

TEST(ItemKeyTest, DoubleClickAndEntryLetters)
{
    // '!' is included to confirm that a letter with no kind falls into no set.
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*^~_=+-#{}!";
    std::string tree;
    std::string list;
    std::string entries;
    std::string ceNodes;
    std::string copyable;
    std::string deletable;
    std::string deletableWithRows;
    std::string whereUsed;
    std::string onPanel;
    std::string byFirstCell;
    std::string byRecord;
    std::string whereUsedRows;
    std::string columnsEverySelection;
    std::string columnsByDetail;
    // The sets are built in the order of all, so each expected string lists its letters in that
    // order.
    for (const char c : all) {
        if (HasTrait(c, KeySource::Navigator, KindTrait::ColumnsEverySelection))
            columnsEverySelection += c;
        if (HasTrait(c, KeySource::Navigator, KindTrait::ColumnsByDetail))
            columnsByDetail += c;
        if (HasTrait(c, KeySource::Navigator, KindTrait::WhereUsed))
            whereUsed += c;
        if (HasTrait(c, KeySource::Navigator, KindTrait::OnPanel))
            onPanel += c;
        // FindListKind looks on the content-list side only. The sort traits are read from that
        // row's bit flags.
        const ItemKeyKind* row = FindListKind(c);
        if (row && (row->Traits & KindTrait::SortByFirstCell) != 0)
            byFirstCell += c;
        if (row && (row->Traits & KindTrait::SortByRecord) != 0)
            byRecord += c;
        if (IsWhereUsedRowLetter(c))
            whereUsedRows += c;
        if (DeleteOffered(c, false))
            deletable += c;
        if (DeleteOffered(c, true))
            deletableWithRows += c;
        if (IsTreeEditLetter(c))
            tree += c;
        if (IsListEditLetter(c))
            list += c;
        if (IsCEEntryLetter(c))
            entries += c;
        if (IsCENodeLetter(c))
            ceNodes += c;
        if (IsCopyableLetter(c))
            copyable += c;
    }
    EXPECT_EQ(tree, "DEIKPUYhlpqvz*^");
    EXPECT_EQ(list, "EILMNOQRSTVWXZabcdefijkmnpqv123");
    EXPECT_EQ(entries, "FGgxy1");
    EXPECT_EQ(ceNodes, "FGKPUYghlxyz123*^");
    EXPECT_EQ(copyable, "FGgy1");
    // A loop offers Delete only for the devices selected in its list; the site and the panel
    // I/O folder never.
    EXPECT_EQ(deletable, "BDEFGHIJKPUYghlpqrvxyz123*^");
    EXPECT_EQ(deletableWithRows, "BCDEFGHIJKPUYghlpqrvxyz123*^");
    EXPECT_EQ(whereUsed, "DEHIp");
    EXPECT_EQ(onPanel, "BCDEHIopqv");
    EXPECT_EQ(byFirstCell, "BFG");
    EXPECT_EQ(byRecord, "p");
    EXPECT_EQ(whereUsedRows, "stuxy1#{}");
    EXPECT_EQ(columnsEverySelection, "C");
    EXPECT_EQ(columnsByDetail, "DEI");
    EXPECT_FALSE(IsTreeEditLetter('\0'));

    // Every entry has its where-used row in the lists of both kinds of point.
    std::string loopRows;
    std::string ioRows;
    // entries is "FGgxy1", so the row letters line up with it one to one. For a loop point, x, y
    // and 1 map to '#', '}' and '{'; for an I/O point, they map to themselves.
    for (const char entry : entries) {
        loopRows += WhereUsedRowLetter(entry, false);
        ioRows += WhereUsedRowLetter(entry, true);
    }
    EXPECT_EQ(loopRows, "tsu#}{");
    EXPECT_EQ(ioRows, "tsuxy1");
    // 'K' is not an entry letter, so it has no where-used row.
    EXPECT_EQ(WhereUsedRowLetter('K', false), '\0');
    EXPECT_EQ(WhereUsedRowLetter('\0', true), '\0');

    // A where-used row key maps to its entry's key with the same record number: s→G, t→F, u→g. A
    // '}' or 'y' key, a non-row key such as "D5", and an empty key all come back unchanged.
    EXPECT_EQ(ExploreTargetKey("s4"), "G4");
    EXPECT_EQ(ExploreTargetKey("t2"), "F2");
    EXPECT_EQ(ExploreTargetKey("u1"), "g1");
    EXPECT_EQ(ExploreTargetKey("}3"), "}3");
    EXPECT_EQ(ExploreTargetKey("y3"), "y3");
    EXPECT_EQ(ExploreTargetKey("D5"), "D5");
    EXPECT_EQ(ExploreTargetKey(""), "");
}

} // namespace
