// The rules behind the I/O module editor, the add I/O board dialog, the add or change device
// dialog and the base-sounder host picker, without windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/DeviceDialogRules.h"
#include "editors/IOModuleEdit.h"

using namespace corvex;

namespace {

// Returns the decimal strings first to last inclusive, e.g. numbers(3, 5) gives {"3", "4", "5"}.
// The result is empty when first > last.
std::vector<std::string> numbers(int first, int last)
{
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n)
        out.push_back(std::to_string(n));
    return out;
}

bool contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The page array is indexed by the DevicePage value cast to a size.
const std::vector<int32_t>& page(const std::array<std::vector<int32_t>, DevicePageCount>& pages, DevicePage p)
{
    return pages[static_cast<std::size_t>(p)];
}

} // namespace

// ---- Module address lists ----------------------------------------------------------------------

TEST(ModuleAddressLists, AddBoardDialogOffersTheAddressesNoModuleUses)
{
    // The full list runs from "1" to "32". Removing addresses 1 and 2 leaves "3" to "32", and the
    // selection goes back to 0.
    AddressChoice list = FullModuleAddressList();
    RebuildForModuleType(list, 1);
    RemoveAvailableAddress(list, 1, 1);
    RemoveAvailableAddress(list, 2, 1);
    EXPECT_EQ(list.Items, numbers(3, 32));
    EXPECT_EQ(list.Selected, 0);

    // An address that is not offered changes nothing, not even the selection.
    list.Selected = 4;
    // 40 is not in the list, so both the items and the selection index 4 stay as they were.
    RemoveAvailableAddress(list, 40, 1);
    EXPECT_EQ(list.Items, numbers(3, 32));
    EXPECT_EQ(list.Selected, 4);
}

TEST(ModuleAddressLists, RepeaterModulesEndAtFifteenAndAreCutOnce)
{
    AddressChoice list = FullModuleAddressList();
    // For the repeater type the 32-entry list is cut to "1" to "15".
    RebuildForModuleType(list, RepeaterModuleType);
    EXPECT_EQ(list.Items, numbers(1, 15));
    // A list of another length is left alone: preparing twice cuts once.
    RebuildForModuleType(list, 1);
    EXPECT_EQ(list.Items, numbers(1, 15));
    // The removal happens on the cut list: taking out address 3 leaves 14 entries.
    RemoveAvailableAddress(list, 3, RepeaterModuleType);
    EXPECT_EQ(list.Items.size(), 14u);

    AddressChoice editor = FullModuleAddressList();
    editor.Selected = 4;
    // SelectModuleAddress also cuts the full list to 15 entries. Address 20 is no longer offered,
    // so selection index 4 is kept.
    SelectModuleAddress(editor, 20, RepeaterModuleType);
    EXPECT_EQ(editor.Items, numbers(1, 15));
    EXPECT_EQ(editor.Selected, 4); // 20 is gone: the selection stays
    SelectModuleAddress(editor, 12, RepeaterModuleType);
    EXPECT_EQ(editor.Items, numbers(1, 15));
    // Address 12 is found at index 11, because the list starts at "1".
    EXPECT_EQ(editor.Selected, 11);
}

TEST(ModuleAddressLists, EditorTakesOutAUsedAddressAndSelectsTheFirst)
{
    AddressChoice list = FullModuleAddressList();
    list.Selected = 9;
    // Unlike RemoveAvailableAddress, RemoveModuleAddress resets the selection to 0, here from 9.
    RemoveModuleAddress(list, 5, 1);
    std::vector<std::string> expected = numbers(1, 32);
    // Address 5 sits at index 4 of the full list.
    expected.erase(expected.begin() + 4);
    EXPECT_EQ(list.Items, expected);
    EXPECT_EQ(list.Selected, 0);
    SelectModuleAddress(list, 7, 1);
    // After the removal, address 7 moves to index 5, so the test checks the selected text rather
    // than an index.
    EXPECT_EQ(list.Items[list.Selected], "7");
}

// ---- Zone cells and fields -------------------------------------------------------------------

TEST(ZoneChecks, ChannelZoneCells)
{
    struct Case {
        std::string text;
        int32_t zoneCount;
        int32_t zone;       // -1: refused
        std::string error;
    };
    // A zone from 0 to the zone count inclusive is accepted. Text with a sign, a decimal point or
    // no digits is reported as non-numeric. The too-large message names the count, e.g. 17 of 16
    // gives "greater than 16".
    const std::vector<Case> cases = {
        {"0", 500, 0, ""},
        {"500", 500, 500, ""},
        {"17", 500, 17, ""},
        {"501", 500, -1, "Zone can not be greater than 500"},
        {"17", 16, -1, "Zone can not be greater than 16"},
        {"abc", 500, -1, "Zone must be numeric"},
        {"", 500, -1, "Zone must be numeric"},
        {"-3", 500, -1, "Zone must be numeric"},
        {"1.5", 500, -1, "Zone must be numeric"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " of " + std::to_string(c.zoneCount));
        const ZoneCellCheck check = CheckChannelZone(c.text, c.zoneCount);
        // A refused cell has no zone, which value_or turns into -1 to match the table.
        EXPECT_EQ(check.Zone.value_or(-1), c.zone);
        EXPECT_EQ(check.Error, c.error);
    }
}

// A zone outside 0 to the zone count fails and is never replaced by another.
TEST(ZoneChecks, DeviceZoneFieldPassesOnlyAZoneOfTheRange)
{
    struct Case {
        std::string text;
        bool emptyAllowed;
        int32_t zoneCount;
        bool valid;
    };
    // Empty text passes only when emptyAllowed is set. The top of the range is inclusive, so 16 of
    // 16 passes and 17 of 16 fails.
    const std::vector<Case> cases = {
        {"", false, 500, false}, {"", true, 500, true},  {"abc", true, 500, false}, {"-3", false, 500, false},
        {"501", false, 500, false}, {"17", false, 16, false}, {"16", false, 16, true},  {"0", false, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValidateZoneText(c.text, c.emptyAllowed, c.zoneCount).Valid, c.valid);
    }
}

// ---- Add or change device dialog -------------------------------------------------------------------

TEST(DeviceDialogRules, ChoiceCompleteStates)
{
    struct Case {
        const char* what;
        DeviceChoiceState state;
        bool complete;
    };
    // Builds a state with the address list visible unless told otherwise. onPage defaults to true
    // so that most cases leave it out.
    auto state = [](char letter, int32_t type, bool zoneValid, bool addressesEmpty, bool onPage = true) {
        DeviceChoiceState s;
        s.Letter = letter;
        s.SelectedType = type;
        s.ZoneValid = zoneValid;
        s.AddressListEmpty = addressesEmpty;
        s.OnDevicePage = onPage;
        return s;
    };
    // With the address list hidden, an empty address list no longer blocks completion.
    DeviceChoiceState hidden = state('H', 11, true, true);
    hidden.AddressListVisible = false;
    // The H types 7 and 71 and the A types 74 and 78 complete with a bad zone and no free address.
    // H type 112 completes with a bad zone but needs a free address. An A type must also be on a
    // device page. A type of -1 (no selection) is never complete, and neither is any letter other
    // than H, A or U.
    const std::vector<Case> cases = {
        {"H sensor", state('H', 11, true, false), true},
        {"H sensor, bad zone", state('H', 11, false, false), false},
        {"H sensor, no free address", state('H', 11, true, true), false},
        {"H sensor, address list hidden", hidden, true},
        {"H base sounder 7, no free address", state('H', 7, false, true), true},
        {"H aux sounder 71, no free address", state('H', 71, false, true), true},
        {"H base sounder 112, no free address", state('H', 112, false, true), false},
        {"H base sounder 112", state('H', 112, false, false), true},
        {"A base sounder 74, no free address", state('A', 74, false, true), true},
        {"A base sounder 78, no free address", state('A', 78, false, true), true},
        {"A sensor off the A pages", state('A', 28, true, false, false), false},
        {"A sensor", state('A', 28, true, false), true},
        {"U empty zone", state('U', 83, false, false), false},
        {"U", state('U', 83, true, false), true},
        {"no selection H", state('H', -1, true, false), false},
        {"no selection A", state('A', -1, true, false), false},
        {"no selection U", state('U', -1, true, false), false},
        {"other letter", state('L', 11, true, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeviceChoiceComplete(c.state), c.complete);
    }
}

TEST(DeviceDialogRules, CatalogPagesPerLetter)
{
    // The three flags set the project kind. The variables below are named network, single,
    // liteFirst and liteSecond after these flag sets.
    const DeviceProjectKind network{false, false, false};
    const auto a = DeviceCatalogPages('A', network);
    EXPECT_TRUE(contains(page(a, DevicePage::ApolloDisco), 27));
    EXPECT_TRUE(contains(page(a, DevicePage::ApolloDisco), 116));
    EXPECT_TRUE(contains(page(a, DevicePage::ApolloXP95), 34));
    EXPECT_TRUE(contains(page(a, DevicePage::ApolloS90), 40));
    EXPECT_TRUE(contains(page(a, DevicePage::XPlorer), 78));
    EXPECT_TRUE(contains(page(a, DevicePage::XPander), 117));
    // The status unit (sub-kind 5) is on no page of any letter.
    for (const char letter : {'A', 'H', 'U'})
        for (const auto& list : DeviceCatalogPages(letter, network))
            EXPECT_FALSE(contains(list, 79)) << letter;
    // A network project shows five pages for A.
    EXPECT_EQ(VisibleDevicePages('A', network).size(), 5u);

    const DeviceProjectKind single{true, false, false};
    const auto aSingle = DeviceCatalogPages('A', single);
    // The single kind drops 116 from its page and hides the XPander page altogether. liteFirst
    // also drops 116, while liteSecond keeps both 116 and five pages.
    EXPECT_FALSE(contains(page(aSingle, DevicePage::ApolloDisco), 116));
    const std::vector<DevicePage> singlePages = VisibleDevicePages('A', single);
    EXPECT_EQ(std::count(singlePages.begin(), singlePages.end(), DevicePage::XPander), 0);
    const DeviceProjectKind liteFirst{false, true, false};
    EXPECT_FALSE(contains(page(DeviceCatalogPages('A', liteFirst), DevicePage::ApolloDisco), 116));
    const DeviceProjectKind liteSecond{false, true, true};
    EXPECT_TRUE(contains(page(DeviceCatalogPages('A', liteSecond), DevicePage::ApolloDisco), 116));
    EXPECT_EQ(VisibleDevicePages('A', liteSecond).size(), 5u);

    // H: entries of the other market never; the Vireo-only entries only where allowed.
    const std::vector<int32_t> vireoOnly = {80, 81, 112, 113, 114, 115, 126, 129, 130};
    const auto h = DeviceCatalogPages('H', network);
    EXPECT_TRUE(contains(page(h, DevicePage::Ostara), 0));
    EXPECT_TRUE(contains(page(h, DevicePage::Ostara), 7));
    EXPECT_FALSE(contains(page(h, DevicePage::Ostara), 17));
    EXPECT_FALSE(contains(page(h, DevicePage::Ostara), 104));
    for (const int32_t index : vireoOnly) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(contains(page(h, DevicePage::Ostara), index));
        EXPECT_FALSE(contains(page(DeviceCatalogPages('H', single), DevicePage::Ostara), index));
        EXPECT_FALSE(contains(page(DeviceCatalogPages('H', liteFirst), DevicePage::Ostara), index));
        EXPECT_TRUE(contains(page(DeviceCatalogPages('H', liteSecond), DevicePage::Ostara), index));
    }

    const auto u = DeviceCatalogPages('U', network);
    EXPECT_TRUE(contains(page(u, DevicePage::Intelligent), 83));
    EXPECT_TRUE(contains(page(u, DevicePage::Wireless), 91));
    EXPECT_TRUE(contains(page(u, DevicePage::Wireless), 107));
    // 91 is on the Wireless page only, so a U index sits on one page.
    EXPECT_FALSE(contains(page(u, DevicePage::Intelligent), 91));
    // Catalog indexes without a row are never listed.
    for (const char letter : {'A', 'H', 'U'})
        for (const auto& list : DeviceCatalogPages(letter, network))
            for (const int32_t index : {72, 87, 93, 102, 105, 106, 108, 110, 111, 128})
                EXPECT_FALSE(contains(list, index));
}

TEST(DeviceDialogRules, LocationCompletionIsCaseSensitivePrefix)
{
    const std::vector<std::string> entries = {"Ground", "First floor", "First aid room"};
    // Matching is by prefix in list order: "Fi" fits both "First" entries, and the earlier one,
    // "First floor", wins.
    EXPECT_EQ(CompleteLocationText("Fi", entries), std::optional<std::string>("First floor"));
    EXPECT_EQ(CompleteLocationText("First a", entries), std::optional<std::string>("First aid room"));
    // Lowercase "fi" finds nothing because matching is case sensitive. Empty text and text longer
    // than every entry also give no completion.
    EXPECT_EQ(CompleteLocationText("fi", entries), std::nullopt);
    EXPECT_EQ(CompleteLocationText("", entries), std::nullopt);
    EXPECT_EQ(CompleteLocationText("Ground floor", entries), std::nullopt);
}

// ---- Host picker -------------------------------------------------------------------------------

TEST(HostPickerRules, WhichHostsABaseSounderTakes)
{
    struct Case {
        int32_t sounder;
        int32_t host;
        int32_t address;
        bool zephra;
        bool accepted;
    };
    // The sounder and host indexes are catalog indexes. Each base sounder takes only certain host
    // types. For type 7 on host 11, address 121 is refused only when the zephra flag is set, while
    // 120 passes either way.
    const std::vector<Case> cases = {
        {74, 28, 5, false, true},   // Discovery
        {74, 34, 5, false, true},   // XP95 in the list
        {74, 38, 5, false, false},  // XP95 beam, not in the list
        {74, 77, 5, false, true},
        {74, 40, 5, false, false},  // S90
        {74, 65, 5, false, false},  // XPlorer
        {78, 65, 5, false, true},
        {78, 34, 5, false, false},  // XPlorer base sounder on an XP95 sensor
        {78, 28, 5, false, false},
        {7, 11, 5, false, true},
        {7, 11, 120, true, true},
        {7, 11, 121, true, false},
        {7, 11, 121, false, true},
    };
    for (const Case& c : cases) {
        // The trace names sounder, host and address, so a failing case can be found in the table.
        SCOPED_TRACE(std::to_string(c.sounder) + " on " + std::to_string(c.host) + " at " + std::to_string(c.address));
        EXPECT_EQ(HostCandidateAccepted(c.sounder, c.host, c.address, c.zephra), c.accepted);
    }
}
