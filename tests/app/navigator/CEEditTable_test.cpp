/*
 * Checks that each one-character key letter leads, through the edit dispatch, to the wizard,
 * record source, page, tab and absence-check flag the cause-and-effect table expects. wizardOf
 * builds a key from a letter, asks PlanEdit for an edit target and runs its Edit callback against
 * a recorder that keeps only the wizard EditCEEntry receives. CEEditPlaceOf then turns that wizard
 * and the letter into a CEEditPlace. The sweep covers every printable ASCII character, so letters
 * missing from the table must give a default CEEditPlace.
 */
#include <gtest/gtest.h>

#include "app/navigator/CEEditTable.h"

#include <map>
#include <string>

#include "app/navigator/EditDispatch.h"
#include "app/navigator/KindContext.h"
#include "support/KindWorkRecorder.h"

using namespace corvex;

namespace {

using B = EntryTable;
using S = RecordSource;

// The wizard a key's editor opens; None for every other editor.
class WizardOpened : public corvex::testing::KindWorkRecorder<EditContext> {
public:
    // Stays None unless EditCEEntry runs, so a letter whose editor is a panel, device, site or
    // summary editor reads as None.
    EntryTable Wizard = EntryTable::None;
    void EditSite() override {}
    void EditPanel(const std::string&, int32_t, const std::string&) override {}
    void EditPanelIO(int32_t) override {}
    void EditModem(int32_t) override {}
    void EditRepeater(const std::string&, const std::string&) override {}
    void EditIOModule(const std::string&, int32_t, const std::string&) override {}
    void EditIOChannel(const std::string&, int32_t, const std::string&) override {}
    void EditPanelIOPoint(const std::string&, int32_t, const std::string&) override {}
    void EditLoopDevice(const std::string&, int32_t, const std::string&) override {}
    void EditSubDevice(const std::string&, int32_t, const std::string&) override {}
    // The only override that records anything; the key and record arguments are ignored because
    // only the wizard is compared.
    void EditCEEntry(EntryTable wizard, const std::string&, int32_t) override { Wizard = wizard; }
    void EditCESummary() override {}
};

// The wizard the editor of a key of the letter opens.
EntryTable wizardOf(char letter)
{
    // Only the letter picks the editor; the record number is fixed, so 'G' becomes "G12".
    const std::string key = std::string(1, letter) + "12";
    const EditTarget target = PlanEdit(key, "K7");
    WizardOpened opened;
    // PlanEdit can return a target with no Edit callback, and then the wizard stays None.
    if (target.Edit)
        target.Edit(opened, key, target.Record, "K7");
    return opened.Wizard;
}

// Each map entry lists the place fields in the order CEEditPlace declares them: wizard, source,
// page, tab, absent check.
TEST(CEEditTableTest, EveryCauseAndEffectLetterOpensItsWizardPageAndTab)
{
    // letter -> wizard, record source, page, tab, absent check
    const std::map<char, CEEditPlace> expected = {
        {'x', {B::Area, S::OwnKey, -1, -1, false}},      {'*', {B::Area, S::OwnerKey, 0, -1, false}},
        {'^', {B::Area, S::OwnerKey, 1, -1, false}},     {'y', {B::Group, S::OwnKey, 0, 0, true}},
        {'z', {B::Group, S::OwnKey, 0, 0, true}},        {'+', {B::Group, S::OwnerKey, 0, 0, true}},
        {'-', {B::Group, S::OwnerKey, 0, 1, true}},      {'=', {B::Group, S::OwnerKey, 0, 2, true}},
        {'_', {B::Group, S::OwnerKey, 0, 3, true}},      {'G', {B::Action, S::OwnKey, 0, 0, true}},
        {'K', {B::Action, S::OwnKey, 0, 0, true}},       {'L', {B::Action, S::OwnerKey, 0, 0, true}},
        {'M', {B::Action, S::OwnerKey, 0, 1, true}},     {'N', {B::Action, S::OwnerKey, 0, 2, true}},
        {'O', {B::Action, S::OwnerKey, 0, 3, true}},     {'P', {B::Action, S::OwnKey, 1, 0, true}},
        {'Q', {B::Action, S::OwnerKey, 1, 0, true}},     {'R', {B::Action, S::OwnerKey, 1, 1, true}},
        {'S', {B::Action, S::OwnerKey, 1, 2, true}},     {'T', {B::Action, S::OwnerKey, 1, 3, true}},
        {'F', {B::Disablement, S::OwnKey, 0, 0, true}},  {'U', {B::Disablement, S::OwnKey, 0, 0, true}},
        {'V', {B::Disablement, S::OwnerKey, 0, 0, true}}, {'W', {B::Disablement, S::OwnerKey, 0, 1, true}},
        {'X', {B::Disablement, S::OwnerKey, 0, 2, true}}, {'Y', {B::Disablement, S::OwnKey, 1, 0, true}},
        {'Z', {B::Disablement, S::OwnerKey, 1, 0, true}}, {'a', {B::Disablement, S::OwnerKey, 1, 1, true}},
        {'b', {B::Disablement, S::OwnerKey, 1, 2, true}}, {'c', {B::Disablement, S::OwnerKey, 1, 3, true}},
        {'d', {B::Disablement, S::OwnerKey, 1, 4, true}}, {'e', {B::Disablement, S::OwnerKey, 1, 5, true}},
        {'f', {B::Disablement, S::OwnerKey, 1, 6, true}}, {'g', {B::Test, S::OwnKey, 0, 0, true}},
        {'h', {B::Test, S::OwnKey, 0, 0, true}},     {'i', {B::Test, S::OwnerKey, 0, 0, true}},
        {'j', {B::Test, S::OwnerKey, 0, 1, true}},   {'k', {B::Test, S::OwnerKey, 0, 2, true}},
        {'l', {B::Test, S::OwnKey, 1, 0, true}},     {'m', {B::Test, S::OwnerKey, 1, 0, true}},
        {'n', {B::Test, S::OwnerKey, 1, 1, true}},   {'1', {B::ModeChange, S::OwnKey, -1, -1, true}},
        {'2', {B::ModeChange, S::OwnKey, -1, -1, true}}, {'3', {B::ModeChange, S::OwnKey, -1, -1, true}},
        {'s', {B::Action, S::OwnKey, -1, -1, false}},    {'t', {B::Disablement, S::OwnKey, -1, -1, false}},
        {'u', {B::Test, S::OwnKey, -1, -1, false}},
    };
    // The loop runs from space to tilde, so it checks both that the listed letters map correctly
    // and that every other printable letter maps to nothing.
    for (char letter = ' '; letter <= '~'; ++letter) {
        const auto found = expected.find(letter);
        // A letter missing from the map expects a default-constructed place.
        const CEEditPlace want = found == expected.end() ? CEEditPlace{} : found->second;
        // The wizard comes from the dispatch itself rather than from the table, so a wrong wizard
        // in either PlanEdit or CEEditPlaceOf fails here.
        const CEEditPlace got = CEEditPlaceOf(wizardOf(letter), letter);
        EXPECT_EQ(got.Wizard, want.Wizard) << letter;
        EXPECT_EQ(got.Source, want.Source) << letter;
        EXPECT_EQ(got.Page, want.Page) << letter;
        EXPECT_EQ(got.Tab, want.Tab) << letter;
        EXPECT_EQ(got.CheckAbsent, want.CheckAbsent) << letter;
    }
    // Panels, devices, the site and the summary open no wizard.
    for (const char letter : {'A', 'B', 'D', 'E', 'H', 'I', 'o', 'p', 'q', 'r', 'J'})
        EXPECT_EQ(wizardOf(letter), B::None) << letter;
    // 'G' has a table entry, yet it gives the default place when no wizard is passed, so the
    // wizard argument gates the lookup.
    EXPECT_EQ(CEEditPlaceOf(B::None, 'G'), CEEditPlace{});
}

} // namespace
