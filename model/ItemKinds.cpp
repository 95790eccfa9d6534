#include "model/ItemKinds.h"

#include "model/TextHelpers.h"

namespace corvex {

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    using S = KeySource;
    namespace T = KindTrait;
    using E = EditBranch;
    using R = RecordSource;
    using W = ReportSection;
    static const std::vector<ItemKeyKind> Kinds = {
        // ---- Nodes of the tree -------------------------------------------------------
        {'A', S::Navigator, "site (root)", "0", "", 0, 0, 90, {E::Site, R::None}, "", ""},
        {'B', S::Navigator, "panel", "panel record", "", -1, 0, 1, {E::Panel, R::OwnKey},
         "A", " Type: Fire Alarm Panel\r Adds To: Network", W::PanelSettings},
        {'C', S::Navigator, "loop", "loop record", "", -1, 0, 10, {}, "", "", W::Loop},
        {'D', S::Navigator, "loop device", "device record", "", -1, T::TreeEdit, 20, {E::LoopDevice, R::OwnKey},
         "CD", " Type: Device\r Adds To: Loop"},
        {'E', S::Navigator, "sub-address of a device", "sub-device record", "", -1, T::TreeEdit | T::ListEdit, 21, {E::SubDevice, R::OwnKey}, "", ""},
        {'o', S::Navigator, "panel I/O folder", "panel record", "", 23, 0, 13, {E::PanelIO, R::NodeCursor}, "", "", W::LocalIO},
        {'p', S::Navigator, "panel I/O point", "local-I/O record", "", -1, T::TreeEdit | T::ListEdit, 23, {E::PanelIOPoint, R::OwnKey}, "", ""},
        {'q', S::Navigator, "modem of a panel", "panel record", "Modem", 28, T::TreeEdit | T::ListEdit, 11, {E::Modem, R::NodeCursor},
         "B", " Type: Panel Modem\r Adds To: Panel"},
        {'v', S::Navigator, "dialer of a panel", "panel record", "Dialer", 50, T::TreeEdit | T::ListEdit, 12, {}, "", ""},
        {'H', S::Navigator, "I/O module", "module record", "", -1, 0, 14, {E::IOModule, R::OwnKey},
         "B", " Type: Input/Output Module\r Adds To: Panel", W::IOModule},
        {'I', S::Navigator, "I/O channel", "channel record", "", -1, T::TreeEdit | T::ListEdit, 22, {E::IOChannel, R::OwnKey}, "", ""},
        {'r', S::Navigator, "repeater channel", "channel record", "", 25, 0, 15, {E::Repeater, R::None},
         "", " Type: Repeater\r Adds To: Panel"},
        {'J', S::Navigator, "cause-and-effect folder", "0", "Cause & Effect", 12, 0, 2, {E::CESummary, R::None}, "", ""},
        {'G', S::Navigator, "action", "action record", "", 13, T::CEEntry | T::CENode | T::Copyable, 30, {E::Action, R::OwnKey},
         "J", " Type: Cause And Effect Action\r Adds To: Cause And Effects", W::Actions},
        {'K', S::Navigator, "action's Cause folder", "action record", "Cause", -1, T::CENode | T::TreeEdit, 90, {E::Action, R::OwnKey}, "", ""},
        {'P', S::Navigator, "action's Effect folder", "action record", "Effect", -1, T::CENode | T::TreeEdit, 90, {E::Action, R::OwnKey}, "", ""},
        {'F', S::Navigator, "disablement", "disablement record", "", 14, T::CEEntry | T::CENode | T::Copyable, 31, {E::Disablement, R::OwnKey},
         "J", " Type: Cause And Effect Disablement\r Adds To: Cause And Effects", W::Disablements},
        {'U', S::Navigator, "disablement's Cause folder", "disablement record", "Cause", -1, T::CENode | T::TreeEdit, 90, {E::Disablement, R::OwnKey}, "", ""},
        {'Y', S::Navigator, "disablement's Effect folder", "disablement record", "Effect", 14, T::CENode | T::TreeEdit, 90, {E::Disablement, R::OwnKey}, "", ""},
        {'g', S::Navigator, "test mode", "test record", "", 20, T::CEEntry | T::CENode | T::Copyable, 32, {E::TestMode, R::OwnKey},
         "J", " Type: Cause And Effect Test Mode\r Adds To: Cause And Effects", W::TestModes},
        {'h', S::Navigator, "test mode's Cause folder", "test record", "Cause", -1, T::CENode | T::TreeEdit, 90, {E::TestMode, R::OwnKey}, "", ""},
        {'l', S::Navigator, "test mode's Effect folder", "test record", "Effect", -1, T::CENode | T::TreeEdit, 90, {E::TestMode, R::OwnKey}, "", ""},
        {'y', S::Navigator, "group", "group record", "", 54, T::CEEntry | T::CENode | T::Copyable, 90, {E::Group, R::OwnKey}, "", ""},
        {'z', S::Navigator, "group's inputs", "group record", "Cause", -1, T::CENode | T::TreeEdit, 90, {E::Group, R::OwnKey}, "", ""},
        {'x', S::Navigator, "area", "area record", "", 52, T::CEEntry | T::CENode, 90, {E::Area, R::OwnKey}, "", ""},
        {'*', S::Navigator, "area's inputs", "area record", "Area Inputs", 55, T::CENode | T::TreeEdit, 90, {E::Area, R::OwnerKey}, "", ""},
        {'^', S::Navigator, "area's outputs", "area record", "Area Outputs", 56, T::CENode | T::TreeEdit, 90, {E::Area, R::OwnerKey}, "", ""},
        {'1', S::Navigator, "sensor mode change", "mode-change header", "", 59, T::CEEntry | T::CENode | T::Copyable, 90, {E::ModeChange, R::OwnKey}, "", ""},
        {'2', S::Navigator, "mode change's Cause folder", "mode-change header", "Cause", -1, T::CENode | T::ListEdit, 90, {E::ModeChange, R::OwnKey}, "", ""},
        {'3', S::Navigator, "mode change's Effect folder", "mode-change header", "Effect", 60, T::CENode | T::ListEdit, 90, {E::ModeChange, R::OwnKey}, "", ""},
        // ---- Rows of the content list -------------------------------------------------
        {'L', S::ContentList, "action cause: loop point", "sub-device record", "", -1, T::ListEdit, 50, {E::Action, R::OwnerKey}, "", ""},
        {'M', S::ContentList, "action cause: I/O channel", "channel record", "", -1, T::ListEdit, 51, {E::Action, R::OwnerKey}, "", ""},
        {'O', S::ContentList, "action cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 52, {E::Action, R::OwnerKey}, "", ""},
        {'~', S::ContentList, "action cause: its group", "group record", "", -1, 0, 53, {}, "", ""},
        {'N', S::ContentList, "action cause: zone", "zone", "", -1, T::ListEdit, 54, {E::Action, R::OwnerKey}, "", ""},
        {'9', S::ContentList, "action or disablement cause: start time", "entry record", "", -1, 0, 55, {}, "", ""},
        {'Q', S::ContentList, "action effect: loop point", "sub-device record", "", -1, T::ListEdit, 56, {E::Action, R::OwnerKey}, "", ""},
        {'R', S::ContentList, "action effect: I/O channel", "channel record", "", -1, T::ListEdit, 57, {E::Action, R::OwnerKey}, "", ""},
        {'T', S::ContentList, "action effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 58, {E::Action, R::OwnerKey}, "", ""},
        {'S', S::ContentList, "action effect: zone", "zone", "", -1, T::ListEdit, 59, {E::Action, R::OwnerKey}, "", ""},
        {'V', S::ContentList, "disablement cause: loop point", "sub-device record", "", -1, T::ListEdit, 60, {E::Disablement, R::OwnerKey}, "", ""},
        {'W', S::ContentList, "disablement cause: I/O channel", "channel record", "", -1, T::ListEdit, 61, {E::Disablement, R::OwnerKey}, "", ""},
        {'X', S::ContentList, "disablement cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 62, {E::Disablement, R::OwnerKey}, "", ""},
        {'Z', S::ContentList, "disablement effect: loop input", "sub-device record", "", -1, T::ListEdit, 63, {E::Disablement, R::OwnerKey}, "", ""},
        {'a', S::ContentList, "disablement effect: loop output", "sub-device record", "", -1, T::ListEdit, 64, {E::Disablement, R::OwnerKey}, "", ""},
        {'b', S::ContentList, "disablement effect: I/O input", "channel record", "", -1, T::ListEdit, 65, {E::Disablement, R::OwnerKey}, "", ""},
        {'c', S::ContentList, "disablement effect: I/O output", "channel record", "", -1, T::ListEdit, 66, {E::Disablement, R::OwnerKey}, "", ""},
        {'d', S::ContentList, "disablement effect: loop", "loop record", "", -1, T::ListEdit, 67, {E::Disablement, R::OwnerKey}, "", ""},
        {'e', S::ContentList, "disablement effect: zone", "zone", "", -1, T::ListEdit, 68, {E::Disablement, R::OwnerKey}, "", ""},
        {'f', S::ContentList, "disablement effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 69, {E::Disablement, R::OwnerKey}, "", ""},
        {'i', S::ContentList, "test mode cause: loop point", "sub-device record", "", -1, T::ListEdit, 70, {E::TestMode, R::OwnerKey}, "", ""},
        {'j', S::ContentList, "test mode cause: I/O channel", "channel record", "", -1, T::ListEdit, 71, {E::TestMode, R::OwnerKey}, "", ""},
        {'k', S::ContentList, "test mode cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 72, {E::TestMode, R::OwnerKey}, "", ""},
        {'m', S::ContentList, "test mode: zone to test", "zone", "", -1, T::ListEdit, 73, {E::TestMode, R::OwnerKey}, "", ""},
        // No list makes it: the test-mode effect page has no second tab. The editor and the
        // delete still answer to it as a key of that page.
        {'n', S::ContentList, "test mode effect: second tab (never made)", "none", "", -1, T::ListEdit, 90, {E::TestMode, R::OwnerKey}, "", ""},
        {'+', S::ContentList, "group input: loop point", "sub-device record", "", -1, 0, 74, {E::Group, R::OwnerKey}, "", ""},
        {'-', S::ContentList, "group input: I/O channel", "channel record", "", -1, 0, 75, {E::Group, R::OwnerKey}, "", ""},
        {'_', S::ContentList, "group input: panel I/O point", "local-I/O record", "", -1, 0, 76, {E::Group, R::OwnerKey}, "", ""},
        {'=', S::ContentList, "group input: zone", "zone", "", -1, 0, 77, {E::Group, R::OwnerKey}, "", ""},
        {'*', S::ContentList, "area input", "referenced record", "", -1, 0, 78, {E::Area, R::OwnerKey}, "", ""},
        {'^', S::ContentList, "area output", "referenced record", "", -1, 0, 79, {E::Area, R::OwnerKey}, "", ""},
        {'4', S::ContentList, "mode change cause: loop point", "sub-device record", "", -1, 0, 80, {}, "", ""},
        {'5', S::ContentList, "mode change cause: I/O channel", "channel record", "", -1, 0, 81, {}, "", ""},
        {'7', S::ContentList, "mode change cause: panel I/O point", "local-I/O record", "", -1, 0, 82, {}, "", ""},
        {'6', S::ContentList, "mode change cause: zone", "zone", "", -1, 0, 83, {}, "", ""},
        {'8', S::ContentList, "mode change cause: start time", "header record", "", -1, 0, 84, {}, "", ""},
        {'s', S::ContentList, "where used: action", "action record", "", 13, 0, 40, {E::Action, R::OwnKey}, "", ""},
        {'t', S::ContentList, "where used: disablement", "disablement record", "", 14, 0, 43, {E::Disablement, R::OwnKey}, "", ""},
        {'u', S::ContentList, "where used: test mode", "test record", "", 20, 0, 44, {E::TestMode, R::OwnKey}, "", ""},
        {'}', S::ContentList, "where used by a loop point: group", "group record", "", 54, 0, 41, {}, "", ""},
        {'#', S::ContentList, "where used by a loop point: area", "area record", "", 52, 0, 42, {}, "", ""},
        {'{', S::ContentList, "where used by a loop point: mode change", "header record", "", 59, 0, 45, {}, "", ""},
        {'y', S::ContentList, "where used by an I/O point: group", "group record", "", 54, 0, 41, {E::Group, R::OwnKey}, "", ""},
        {'x', S::ContentList, "where used by an I/O point: area", "area record", "", 52, 0, 42, {E::Area, R::OwnKey}, "", ""},
        {'1', S::ContentList, "where used by an I/O point: mode change", "header record", "", 59, T::ListEdit, 45, {E::ModeChange, R::OwnKey}, "", ""},
    };
    return Kinds;
}

const ItemKeyKind* FindItemKeyKind(char letter)
{
    const ItemKeyKind* found = nullptr;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Letter != letter)
            continue;
        if (kind.Source == KeySource::Navigator)
            return &kind;
        if (!found)
            found = &kind;
    }
    return found;
}

const ItemKeyKind* FindItemKeyKind(char letter, KeySource source)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Letter == letter && kind.Source == source)
            return &kind;
    }
    return nullptr;
}

bool HasTrait(char letter, KeySource source, uint32_t trait)
{
    const ItemKeyKind* kind = letter == '\0' ? nullptr : FindItemKeyKind(letter, source);
    return kind && (kind->Traits & trait) != 0;
}

ReportSection ReportSectionOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Report : ReportSection::None;
}

int32_t IOModuleImage(int32_t moduleType)
{
    switch (moduleType) {
    case 1: return 3;
    case 2: case 8: case 9: case 32: return 29;
    case 3: return 46;
    case 4: return 47;
    case 5: return 49;
    case 6: return 57;
    case 7: return 76;
    default: return -1;
    }
}

std::string KindCaption(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? std::string(kind->FixedCaption) : std::string();
}

int32_t KindImage(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->FixedImage : -1;
}

std::string MakeItemKey(char letter, int64_t record, bool secondPanelType)
{
    std::string key(1, letter);
    key += std::to_string(record);
    if (secondPanelType && letter == 'B')
        key += 'N';
    return key;
}

char ItemKeyLetter(const std::string& key)
{
    return key.empty() ? '\0' : key.front();
}

int64_t ItemKeyRecord(const std::string& key)
{
    return ParseItemKey(key);
}

bool IsPanelKey(const std::string& key)
{
    return ItemKeyLetter(key) == 'B';
}

bool IsSecondTypePanelKey(const std::string& key)
{
    return key.size() > 2 && key.front() == 'B' && key.back() == 'N';
}

bool IsCEEntryLetter(char letter)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::CEEntry);
}

bool IsCENodeLetter(char letter)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::CENode);
}

bool IsTreeEditLetter(char letter)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::TreeEdit);
}

bool IsListEditLetter(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind && (kind->Traits & KindTrait::ListEdit) != 0;
}

EditRoute EditRouteOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter);
    return kind ? kind->Edit : EditRoute{};
}

const ItemKeyKind* FindListKind(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::ContentList);
    return kind ? kind : FindItemKeyKind(letter, KeySource::Navigator);
}

const ItemKeyKind* FindPaletteKind(const std::string& paletteKey)
{
    if (paletteKey.size() < 2 || paletteKey[0] != '!')
        return nullptr;
    return FindItemKeyKind(paletteKey[1], KeySource::Navigator);
}

int32_t KindImageInList(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->FixedImage : -1;
}

int32_t ListRank(char letter)
{
    if (letter == '\0')
        return 99;
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->ListRank : 90;
}

bool IsCopyableLetter(char letter)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::Copyable);
}

std::string ExploreTargetKey(const std::string& rowKey)
{
    if (rowKey.empty())
        return rowKey;
    std::string target = rowKey;
    switch (target.front()) {
    case 's': target.front() = 'G'; break;
    case 't': target.front() = 'F'; break;
    case 'u': target.front() = 'g'; break;
    default: break;
    }
    return target;
}

} // namespace corvex
