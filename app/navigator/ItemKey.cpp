#include "app/navigator/ItemKey.h"

#include "model/TextHelpers.h"

namespace corvex {

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    using S = KeySource;
    namespace T = KindTrait;
    static const std::vector<ItemKeyKind> Kinds = {
        // ---- Nodes of the tree -------------------------------------------------------
        {'A', S::Navigator, "site (root)", "0", "", 0, 0},
        {'B', S::Navigator, "panel", "panel record", "", -1, 0},
        {'C', S::Navigator, "loop", "loop record", "", -1, 0},
        {'D', S::Navigator, "loop device", "device record", "", -1, T::TreeEdit},
        {'E', S::Navigator, "sub-address of a device", "sub-device record", "", -1, T::TreeEdit | T::ListEdit},
        {'o', S::Navigator, "panel I/O folder", "panel record", "", 23, 0},
        {'p', S::Navigator, "panel I/O point", "local-I/O record", "", -1, T::TreeEdit | T::ListEdit},
        {'q', S::Navigator, "modem of a panel", "panel record", "Modem", 28, T::TreeEdit | T::ListEdit},
        {'v', S::Navigator, "dialer of a panel", "panel record", "Dialer", 50, T::TreeEdit | T::ListEdit},
        {'H', S::Navigator, "I/O module", "module record", "", -1, 0},
        {'I', S::Navigator, "I/O channel", "channel record", "", -1, T::TreeEdit | T::ListEdit},
        {'r', S::Navigator, "repeater channel", "channel record", "", 25, 0},
        {'J', S::Navigator, "cause-and-effect folder", "0", "Cause & Effect", 12, 0},
        {'G', S::Navigator, "action", "action record", "", 13, T::CEEntry | T::CENode | T::Copyable},
        {'K', S::Navigator, "action's Cause folder", "action record", "Cause", -1, T::CENode | T::TreeEdit},
        {'P', S::Navigator, "action's Effect folder", "action record", "Effect", -1, T::CENode | T::TreeEdit},
        {'F', S::Navigator, "disablement", "disablement record", "", 14, T::CEEntry | T::CENode | T::Copyable},
        {'U', S::Navigator, "disablement's Cause folder", "disablement record", "Cause", -1, T::CENode | T::TreeEdit},
        {'Y', S::Navigator, "disablement's Effect folder", "disablement record", "Effect", 14, T::CENode | T::TreeEdit},
        {'g', S::Navigator, "test mode", "test record", "", 20, T::CEEntry | T::CENode | T::Copyable},
        {'h', S::Navigator, "test mode's Cause folder", "test record", "Cause", -1, T::CENode | T::TreeEdit},
        {'l', S::Navigator, "test mode's Effect folder", "test record", "Effect", -1, T::CENode | T::TreeEdit},
        {'y', S::Navigator, "group", "group record", "", 54, T::CEEntry | T::CENode | T::Copyable},
        {'z', S::Navigator, "group's inputs", "group record", "Cause", -1, T::CENode | T::TreeEdit},
        {'x', S::Navigator, "area", "area record", "", 52, T::CEEntry | T::CENode},
        {'*', S::Navigator, "area's inputs", "area record", "Area Inputs", 55, T::CENode | T::TreeEdit},
        {'^', S::Navigator, "area's outputs", "area record", "Area Outputs", 56, T::CENode | T::TreeEdit},
        {'1', S::Navigator, "sensor mode change", "mode-change header", "", 59, T::CEEntry | T::CENode | T::Copyable},
        {'2', S::Navigator, "mode change's Cause folder", "mode-change header", "Cause", -1, T::CENode | T::ListEdit},
        {'3', S::Navigator, "mode change's Effect folder", "mode-change header", "Effect", 60, T::CENode | T::ListEdit},
        // ---- Rows of the content list -------------------------------------------------
        {'L', S::ContentList, "action cause: loop point", "sub-device record", "", -1, T::ListEdit},
        {'M', S::ContentList, "action cause: I/O channel", "channel record", "", -1, T::ListEdit},
        {'O', S::ContentList, "action cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit},
        {'~', S::ContentList, "action cause: its group", "group record", "", -1, 0},
        {'N', S::ContentList, "action cause: zone", "zone", "", -1, T::ListEdit},
        {'9', S::ContentList, "action or disablement cause: start time", "entry record", "", -1, 0},
        {'Q', S::ContentList, "action effect: loop point", "sub-device record", "", -1, T::ListEdit},
        {'R', S::ContentList, "action effect: I/O channel", "channel record", "", -1, T::ListEdit},
        {'T', S::ContentList, "action effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit},
        {'S', S::ContentList, "action effect: zone", "zone", "", -1, T::ListEdit},
        {'V', S::ContentList, "disablement cause: loop point", "sub-device record", "", -1, T::ListEdit},
        {'W', S::ContentList, "disablement cause: I/O channel", "channel record", "", -1, T::ListEdit},
        {'X', S::ContentList, "disablement cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit},
        {'Z', S::ContentList, "disablement effect: loop input", "sub-device record", "", -1, T::ListEdit},
        {'a', S::ContentList, "disablement effect: loop output", "sub-device record", "", -1, T::ListEdit},
        {'b', S::ContentList, "disablement effect: I/O input", "channel record", "", -1, T::ListEdit},
        {'c', S::ContentList, "disablement effect: I/O output", "channel record", "", -1, T::ListEdit},
        {'d', S::ContentList, "disablement effect: loop", "loop record", "", -1, T::ListEdit},
        {'e', S::ContentList, "disablement effect: zone", "zone", "", -1, T::ListEdit},
        {'f', S::ContentList, "disablement effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit},
        {'i', S::ContentList, "test mode cause: loop point", "sub-device record", "", -1, T::ListEdit},
        {'j', S::ContentList, "test mode cause: I/O channel", "channel record", "", -1, T::ListEdit},
        {'k', S::ContentList, "test mode cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit},
        {'m', S::ContentList, "test mode: zone to test", "zone", "", -1, T::ListEdit},
        // No list makes it: the test-mode effect page has no second tab. The editor and the
        // delete still answer to it as a key of that page.
        {'n', S::ContentList, "test mode effect: second tab (never made)", "none", "", -1, T::ListEdit},
        {'+', S::ContentList, "group input: loop point", "sub-device record", "", -1, 0},
        {'-', S::ContentList, "group input: I/O channel", "channel record", "", -1, 0},
        {'_', S::ContentList, "group input: panel I/O point", "local-I/O record", "", -1, 0},
        {'=', S::ContentList, "group input: zone", "zone", "", -1, 0},
        {'*', S::ContentList, "area input", "referenced record", "", -1, 0},
        {'^', S::ContentList, "area output", "referenced record", "", -1, 0},
        {'4', S::ContentList, "mode change cause: loop point", "sub-device record", "", -1, 0},
        {'5', S::ContentList, "mode change cause: I/O channel", "channel record", "", -1, 0},
        {'7', S::ContentList, "mode change cause: panel I/O point", "local-I/O record", "", -1, 0},
        {'6', S::ContentList, "mode change cause: zone", "zone", "", -1, 0},
        {'8', S::ContentList, "mode change cause: start time", "header record", "", -1, 0},
        {'s', S::ContentList, "where used: action", "action record", "", 13, 0},
        {'t', S::ContentList, "where used: disablement", "disablement record", "", 14, 0},
        {'u', S::ContentList, "where used: test mode", "test record", "", 20, 0},
        {'}', S::ContentList, "where used by a loop point: group", "group record", "", 54, 0},
        {'#', S::ContentList, "where used by a loop point: area", "area record", "", 52, 0},
        {'{', S::ContentList, "where used by a loop point: mode change", "header record", "", 59, 0},
        {'y', S::ContentList, "where used by an I/O point: group", "group record", "", 54, 0},
        {'x', S::ContentList, "where used by an I/O point: area", "area record", "", 52, 0},
        {'1', S::ContentList, "where used by an I/O point: mode change", "header record", "", 59, T::ListEdit},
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
    // A row of the list means the content list's kind of the letter where it has one.
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::ContentList);
    if (!kind)
        kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind && (kind->Traits & KindTrait::ListEdit) != 0;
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
