/*
 * Checks that PlanEdit turns a key's first letter into an editor call and a record number, and
 * that EditRecordOf agrees on where that number comes from. RecordingEditors stands in for the
 * editors: each override writes a one-line summary into Done. The first test compares that summary
 * with the table from expectedEditors for every printable character, using the key "<letter>12"
 * and the owner "K7". The second test covers a trailing "N" on the key, which sets VireoPanel, and
 * keys or owners whose number is missing or unreadable.
 */
#include <gtest/gtest.h>

#include "app/navigator/EditDispatch.h"

#include <map>
#include <string>

#include "app/navigator/KindContext.h"
#include "support/KindWorkRecorder.h"

using namespace corvex;

namespace {

// What each editor was asked to open: its name, then the key, record and owner it received.
class RecordingEditors : public corvex::testing::KindWorkRecorder<EditContext> {
public:
    // Each override replaces Done rather than appending to it, so it holds only the summary of the
    // last call.
    std::string Done;
    void EditSite() override { Done = "Site"; }
    void EditPanel(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("Panel", key, record, owner);
    }
    void EditPanelIO(int32_t panel) override { Done = "PanelIO " + std::to_string(panel); }
    void EditModem(int32_t panel) override { Done = "Modem " + std::to_string(panel); }
    void EditRepeater(const std::string& key, const std::string& owner) override
    {
        Done = "Repeater " + key + " " + owner;
    }
    void EditIOModule(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("IOModule", key, record, owner);
    }
    void EditIOChannel(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("IOChannel", key, record, owner);
    }
    void EditPanelIOPoint(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("PanelIOPoint", key, record, owner);
    }
    void EditLoopDevice(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("LoopDevice", key, record, owner);
    }
    void EditSubDevice(const std::string& key, int32_t record, const std::string& owner) override
    {
        note("SubDevice", key, record, owner);
    }
    // Names.at throws for a table not listed here, which fails the test instead of producing an
    // empty name; EntryTable::Test is spelled "TestMode" to match the wizards table below.
    void EditCEEntry(EntryTable wizard, const std::string& key, int32_t record) override
    {
        static const std::map<EntryTable, std::string> Names = {
            {EntryTable::Action, "Action"}, {EntryTable::Disablement, "Disablement"}, {EntryTable::Test, "TestMode"},
            {EntryTable::Group, "Group"},   {EntryTable::Area, "Area"},
            {EntryTable::ModeChange, "ModeChange"},
        };
        Done = "Wizard " + Names.at(wizard) + " " + key + " " + std::to_string(record);
    }
    void EditCESummary() override { Done = "Summary"; }

private:
    // For example, ("Panel", "B12", 12, "K7") gives "Panel B12 12 K7".
    void note(const std::string& what, const std::string& key, int32_t record, const std::string& owner)
    {
        Done = what + " " + key + " " + std::to_string(record) + " " + owner;
    }
};

using S = RecordSource;

// One row of the letter table: the exact summary that RecordingEditors should produce, and which
// part of the input supplies the record number.
struct Expected {
    std::string editor; // what a key "<letter>12" under the owner "K7" opens
    RecordSource source;
};

// What each letter opens and where its number comes from; every printable character not
// listed here opens nothing.
const std::map<char, Expected>& expectedEditors()
{
    static const std::map<char, Expected> Editors = {
        {'A', {"Site", S::None}},
        {'B', {"Panel B12 12 K7", S::OwnKey}},
        {'o', {"PanelIO 12", S::OwnKey}},
        {'q', {"Modem 12", S::OwnKey}},
        {'r', {"Repeater r12 K7", S::None}},
        {'H', {"IOModule H12 12 K7", S::OwnKey}},
        {'I', {"IOChannel I12 12 K7", S::OwnKey}},
        {'p', {"PanelIOPoint p12 12 K7", S::OwnKey}},
        {'D', {"LoopDevice D12 12 K7", S::OwnKey}},
        {'E', {"SubDevice E12 12 K7", S::OwnKey}},
        {'J', {"Summary", S::None}},
    };
    // Built once on first use. It copies Editors, then adds the wizard letters; because all[*c]
    // assigns, a later entry would replace an earlier one for the same letter.
    static const std::map<char, Expected> All = [] {
        std::map<char, Expected> all = Editors;
        // The cause-and-effect letters: the wizard of the entry's table, with the entry's record
        // from the key (the entry's node and folders, where-used rows) or from the owner (rows
        // of the entry's lists).
        const struct {
            const char* wizard;
            const char* ownKey;
            const char* ownerKey;
        } wizards[] = {
            {"Action", "GKPs", "LMNOQRST"}, {"Disablement", "FUYt", "VWXZabcdef"}, {"TestMode", "ghlu", "ijkmn"},
            {"Group", "yz", "+-=_"},         {"Area", "x", "*^"},                   {"ModeChange", "123", ""},
        };
        for (const auto& w : wizards) {
            for (const char* c = w.ownKey; *c; ++c)
                all[*c] = {std::string("Wizard ") + w.wizard + " " + *c + "12 12", S::OwnKey};
            for (const char* c = w.ownerKey; *c; ++c)
                all[*c] = {std::string("Wizard ") + w.wizard + " " + *c + "12 7", S::OwnerKey};
        }
        return all;
    }();
    return All;
}

TEST(EditDispatchTest, EveryPrintableLetterOpensItsEditorWithTheRecordOfItsSource)
{
    // The loop runs from ' ' to '~' inclusive, which is every printable ASCII character; '~' is
    // below the largest char value, so ++letter cannot wrap around.
    for (char letter = ' '; letter <= '~'; ++letter) {
        SCOPED_TRACE(std::string("letter '") + letter + "'");
        const auto expected = expectedEditors().find(letter);
        const std::string key = std::string(1, letter) + "12";
        const EditTarget target = PlanEdit(key, "K7");
        // None of these keys carries the trailing mark, so VireoPanel must stay false for every
        // letter.
        EXPECT_FALSE(target.VireoPanel);
        if (expected == expectedEditors().end()) {
            EXPECT_EQ(target.Edit, nullptr);
            EXPECT_FALSE(target.Runnable);
            continue;
        }
        EXPECT_EQ(EditRecordOf(letter), expected->second.source);
        EXPECT_TRUE(target.Runnable);
        const S source = expected->second.source;
        // The owner "K7" gives 7 and the key "<letter>12" gives 12; letters that need no number
        // get -1.
        EXPECT_EQ(target.Record, source == S::OwnKey ? 12 : source == S::OwnerKey ? 7 : -1);
        ASSERT_NE(target.Edit, nullptr);
        RecordingEditors editors;
        // The planned record is passed back in, so a wrong record would show up in the summary
        // string.
        target.Edit(editors, key, target.Record, "K7");
        EXPECT_EQ(editors.Done, expected->second.editor);
    }
    // Spot checks of letters that must open nothing.
    for (const char letter : {'C', '#', '}', '{', '!', '|', '0', '4', '5', '6', '7', '8', '9', '~', ' '})
        EXPECT_EQ(PlanEdit(std::string(1, letter) + "1", "K7").Edit, nullptr) << letter;
}

TEST(EditDispatchTest, VireoPanelMarkAndMissingNumbers)
{
    struct Case {
        std::string key;
        std::string owner;
        bool opens; // the key's kind has an editor
        int32_t record;
        bool vireo;
        bool runnable;
    };
    // The "L" rows need a number from the owner: an empty owner or "Kq" leaves the record at -1,
    // so the editor is found but the target is not runnable. "D99999999999" is too large for an
    // int32_t and is treated as having no number.
    const Case cases[] = {
        {"B12N", "A0", true, 12, true, true},
        {"B12", "A0", true, 12, false, true},
        {"B3N", "", true, 3, true, true},
        // No valid number: nothing opens.
        {"B", "A0", true, -1, false, false},
        {"Dx", "C0", true, -1, false, false},
        {"D99999999999", "C0", true, -1, false, false},
        {"L5", "", true, -1, false, false},
        {"L5", "Kq", true, -1, false, false},
        // Letters that need no number open even so.
        {"A0", "", true, -1, false, true},
        {"J0", "A0", true, -1, false, true},
        {"", "A0", false, -1, false, false},
    };
    for (const Case& c : cases) {
        const EditTarget target = PlanEdit(c.key, c.owner);
        EXPECT_EQ(target.Edit != nullptr, c.opens) << c.key;
        EXPECT_EQ(target.Record, c.record) << c.key;
        EXPECT_EQ(target.VireoPanel, c.vireo) << c.key;
        EXPECT_EQ(target.Runnable, c.runnable) << c.key;
    }
}

} // namespace
