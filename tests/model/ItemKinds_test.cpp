#include <gtest/gtest.h>

#include "model/ItemKinds.h"

#include <map>
#include <set>
#include <string>

using namespace corvex;

namespace {

TEST(ItemKeyTest, EveryLetterNamesOneKindOnItsSide)
{
    std::map<char, int> navigator;
    std::map<char, int> list;
    for (const ItemKeyKind& kind : ItemKeyKinds())
        ++(kind.Source == KeySource::Navigator ? navigator : list)[kind.Letter];
    for (const auto& [letter, count] : navigator)
        EXPECT_EQ(count, 1) << "navigator letter " << letter;
    for (const auto& [letter, count] : list)
        EXPECT_EQ(count, 1) << "content-list letter " << letter;
    EXPECT_EQ(navigator.size(), 30u);

    // The list reuses tree letters only where it names the same kind of item.
    std::set<char> shared;
    for (const auto& [letter, count] : list)
        if (navigator.count(letter))
            shared.insert(letter);
    EXPECT_EQ(shared, (std::set<char>{'*', '^', 'y', 'x', '1'}));
    for (const char letter : shared)
        EXPECT_EQ(FindItemKeyKind(letter)->Source, KeySource::Navigator);
    EXPECT_EQ(FindItemKeyKind('!'), nullptr);
    EXPECT_EQ(FindItemKeyKind('\0'), nullptr);
}

TEST(ItemKeyTest, ConstantsOfEachKind)
{
    using W = ReportSection;
    struct Case {
        char letter;
        const char* caption;
        int32_t image;
        ReportSection report = W::None;
    } cases[] = {
        {'A', "", 0},
        {'B', "", -1, W::PanelSettings},
        {'C', "", -1, W::Loop},
        {'D', "", -1},
        {'E', "", -1},
        {'o', "", 23, W::LocalIO},
        {'p', "", -1},
        {'q', "Modem", 28},
        {'v', "Dialer", 50},
        {'H', "", -1, W::IOModule},
        {'I', "", -1},
        {'r', "", 25},
        {'J', "Cause & Effect", 12},
        {'G', "", 13, W::Actions},
        {'K', "Cause", -1},
        {'P', "Effect", -1},
        {'F', "", 14, W::Disablements},
        {'U', "Cause", -1},
        {'Y', "Effect", 14},
        {'g', "", 20, W::TestModes},
        {'h', "Cause", -1},
        {'l', "Effect", -1},
        {'y', "", 54},
        {'z', "Cause", -1},
        {'x', "", 52},
        {'*', "Area Inputs", 55},
        {'^', "Area Outputs", 56},
        {'1', "", 59},
        {'2', "Cause", -1},
        {'3', "Effect", 60},
        {'s', "", 13},
        {'t', "", 14},
        {'u', "", 20},
        {'}', "", 54},
        {'#', "", 52},
        {'{', "", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        const ItemKeyKind* kind = FindItemKeyKind(c.letter);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->FixedCaption, c.caption);
        EXPECT_EQ(kind->FixedImage, c.image);
        EXPECT_EQ(ReportSectionOf(c.letter), c.report);
    }
    // A row of the content list names no report section, even where it shares a tree letter.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::ContentList) {
            EXPECT_EQ(kind.Report, W::None) << kind.Letter;
        }
    }
    EXPECT_EQ(ReportSectionOf('\0'), W::None);
}

TEST(ItemKeyTest, KeysAreBuiltAndReadBack)
{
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = MakeItemKey(c.letter, c.record, c.second);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(ItemKeyLetter(key), c.letter);
        EXPECT_EQ(ItemKeyRecord(key), c.record);
        EXPECT_EQ(IsSecondTypePanelKey(key), c.secondKey);
    }
    EXPECT_EQ(ItemKeyLetter(""), '\0');
    EXPECT_EQ(ItemKeyRecord(""), -1);
    EXPECT_EQ(ItemKeyRecord("D"), -1);
    EXPECT_EQ(ItemKeyRecord("Dx1"), -1);
    EXPECT_FALSE(IsSecondTypePanelKey("BN"));
}

TEST(ItemKeyTest, DoubleClickAndEntryLetters)
{
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*^~_=+-#{}!";
    std::string tree;
    std::string list;
    std::string entries;
    std::string ceNodes;
    std::string copyable;
    for (const char c : all) {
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
    EXPECT_FALSE(IsTreeEditLetter('\0'));

    EXPECT_EQ(ExploreTargetKey("s4"), "G4");
    EXPECT_EQ(ExploreTargetKey("t2"), "F2");
    EXPECT_EQ(ExploreTargetKey("u1"), "g1");
    EXPECT_EQ(ExploreTargetKey("}3"), "}3");
    EXPECT_EQ(ExploreTargetKey("D5"), "D5");
    EXPECT_EQ(ExploreTargetKey(""), "");
}

} // namespace
