#include <gtest/gtest.h>

#include "app/navigator/EditDispatch.h"

#include <map>
#include <string>

using namespace corvex;

namespace {

using B = EditBranch;
using S = RecordSource;

// What each letter opens and where its number comes from; every printable character not
// listed here opens nothing.
const std::map<char, EditRoute>& expectedRoutes()
{
    static const std::map<char, EditRoute> Routes = {
        {'A', {B::Site, S::None}},          {'B', {B::Panel, S::OwnKey}},
        {'o', {B::PanelIO, S::OwnKey}},     {'q', {B::Modem, S::OwnKey}},
        {'r', {B::Repeater, S::None}},      {'H', {B::IOModule, S::OwnKey}},
        {'I', {B::IOChannel, S::OwnKey}},   {'p', {B::PanelIOPoint, S::OwnKey}},
        {'D', {B::LoopDevice, S::OwnKey}},  {'E', {B::SubDevice, S::OwnKey}},
        {'x', {B::Area, S::OwnKey}},        {'*', {B::Area, S::OwnerKey}},
        {'^', {B::Area, S::OwnerKey}},      {'y', {B::Group, S::OwnKey}},
        {'z', {B::Group, S::OwnKey}},       {'+', {B::Group, S::OwnerKey}},
        {'-', {B::Group, S::OwnerKey}},     {'=', {B::Group, S::OwnerKey}},
        {'_', {B::Group, S::OwnerKey}},     {'G', {B::Action, S::OwnKey}},
        {'K', {B::Action, S::OwnKey}},      {'P', {B::Action, S::OwnKey}},
        {'L', {B::Action, S::OwnerKey}},    {'M', {B::Action, S::OwnerKey}},
        {'N', {B::Action, S::OwnerKey}},    {'O', {B::Action, S::OwnerKey}},
        {'Q', {B::Action, S::OwnerKey}},    {'R', {B::Action, S::OwnerKey}},
        {'S', {B::Action, S::OwnerKey}},    {'T', {B::Action, S::OwnerKey}},
        {'F', {B::Disablement, S::OwnKey}}, {'U', {B::Disablement, S::OwnKey}},
        {'Y', {B::Disablement, S::OwnKey}}, {'V', {B::Disablement, S::OwnerKey}},
        {'W', {B::Disablement, S::OwnerKey}}, {'X', {B::Disablement, S::OwnerKey}},
        {'Z', {B::Disablement, S::OwnerKey}}, {'a', {B::Disablement, S::OwnerKey}},
        {'b', {B::Disablement, S::OwnerKey}}, {'c', {B::Disablement, S::OwnerKey}},
        {'d', {B::Disablement, S::OwnerKey}}, {'e', {B::Disablement, S::OwnerKey}},
        {'f', {B::Disablement, S::OwnerKey}}, {'g', {B::TestMode, S::OwnKey}},
        {'h', {B::TestMode, S::OwnKey}},    {'l', {B::TestMode, S::OwnKey}},
        {'i', {B::TestMode, S::OwnerKey}},  {'j', {B::TestMode, S::OwnerKey}},
        {'k', {B::TestMode, S::OwnerKey}},  {'m', {B::TestMode, S::OwnerKey}},
        {'n', {B::TestMode, S::OwnerKey}},  {'1', {B::ModeChange, S::OwnKey}},
        {'2', {B::ModeChange, S::OwnKey}},  {'3', {B::ModeChange, S::OwnKey}},
        {'J', {B::CESummary, S::None}},     {'s', {B::Action, S::OwnKey}},
        {'t', {B::Disablement, S::OwnKey}}, {'u', {B::TestMode, S::OwnKey}},
    };
    return Routes;
}

TEST(EditDispatchTest, EveryPrintableLetterHasItsBranchAndRecordSource)
{
    for (char letter = ' '; letter <= '~'; ++letter) {
        const auto expected = expectedRoutes().find(letter);
        const EditRoute want = expected == expectedRoutes().end() ? EditRoute{} : expected->second;
        EXPECT_EQ(EditRouteOf(letter), want) << "letter '" << letter << "'";

        // A key "<letter>12" under an owner node "K7": the number comes from where the table
        // says, and only a panel key with the mark is a second-type panel.
        const EditTarget target = PlanEdit(std::string(1, letter) + "12", "K7");
        EXPECT_EQ(target.Branch, want.Branch) << letter;
        EXPECT_FALSE(target.SecondTypePanel) << letter;
        EXPECT_EQ(target.Runnable, want.Branch != B::None) << letter;
        const int32_t record = want.Source == S::OwnKey ? 12 : want.Source == S::OwnerKey ? 7 : -1;
        EXPECT_EQ(target.Record, record) << letter;
    }
    // Spot checks of letters that must open nothing.
    for (const char letter : {'C', '#', '}', '{', '!', '|', '0', '4', '5', '6', '7', '8', '9', '~', ' '})
        EXPECT_EQ(EditRouteOf(letter).Branch, B::None) << letter;
}

TEST(EditDispatchTest, SecondTypePanelMarkAndMissingNumbers)
{
    struct Case {
        std::string key;
        std::string owner;
        EditBranch branch;
        int32_t record;
        bool secondType;
        bool runnable;
    };
    const Case cases[] = {
        {"B12N", "A0", B::Panel, 12, true, true},
        {"B12", "A0", B::Panel, 12, false, true},
        {"B3N", "", B::Panel, 3, true, true},
        // No valid number: nothing opens.
        {"B", "A0", B::Panel, -1, false, false},
        {"Dx", "C0", B::LoopDevice, -1, false, false},
        {"D99999999999", "C0", B::LoopDevice, -1, false, false},
        {"L5", "", B::Action, -1, false, false},
        {"L5", "Kq", B::Action, -1, false, false},
        // Letters that need no number open even so.
        {"A0", "", B::Site, -1, false, true},
        {"J0", "A0", B::CESummary, -1, false, true},
        {"", "A0", B::None, -1, false, false},
    };
    for (const Case& c : cases) {
        const EditTarget target = PlanEdit(c.key, c.owner);
        EXPECT_EQ(target.Branch, c.branch) << c.key;
        EXPECT_EQ(target.Record, c.record) << c.key;
        EXPECT_EQ(target.SecondTypePanel, c.secondType) << c.key;
        EXPECT_EQ(target.Runnable, c.runnable) << c.key;
    }
}

} // namespace
