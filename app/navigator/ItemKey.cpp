/*
 * Keeps one table of item key kinds, keyed by the letter that starts each item key, with a row for
 * the tree and a row for the content list where both use a letter. The lookups below resolve a
 * letter to its row and answer trait, caption, image and rank questions from it. Plain lookups and
 * trait tests prefer the tree's row, while list lookups prefer the content list's row. MakeItemKey
 * builds keys as letter plus record number, and ExploreTargetKey turns a where-used row's key into
 * the key of the entry it names.
 */
#include "app/navigator/ItemKey.h"

#include "model/TextHelpers.h"

namespace corvex {

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    using S = KeySource;
    namespace T = KindTrait;
    // A function-local static, so it is built once on first call and lives for the whole program;
    // the pointers the Find functions return stay valid. Each letter appears at most once per
    // source, and '*', '^', 'y', 'x' and '1' appear once in each, so every lookup must settle
    // which row wins. The -1 and 90 values match what KindImage and ListRank return for unknown
    // letters.
    static const std::vector<ItemKeyKind> Kinds = {
        // ---- Nodes of the tree -------------------------------------------------------
        {'A', S::Navigator, "site (root)", "0", "", 0, 0, 90},
        {'B', S::Navigator, "panel", "panel record", "", -1, 0, 1},
        {'C', S::Navigator, "loop", "loop record", "", -1, 0, 10},
        {'D', S::Navigator, "loop device", "device record", "", -1, T::TreeEdit, 20},
        {'E', S::Navigator, "sub-address of a device", "sub-device record", "", -1, T::TreeEdit | T::ListEdit, 21},
        {'o', S::Navigator, "panel I/O folder", "panel record", "", 23, 0, 13},
        {'p', S::Navigator, "panel I/O point", "local-I/O record", "", -1, T::TreeEdit | T::ListEdit, 23},
        {'q', S::Navigator, "modem of a panel", "panel record", "Modem", 28, T::TreeEdit | T::ListEdit, 11},
        {'v', S::Navigator, "dialer of a panel", "panel record", "Dialer", 50, T::TreeEdit | T::ListEdit, 12},
        {'H', S::Navigator, "I/O module", "module record", "", -1, 0, 14},
        {'I', S::Navigator, "I/O channel", "channel record", "", -1, T::TreeEdit | T::ListEdit, 22},
        {'r', S::Navigator, "repeater channel", "channel record", "", 25, 0, 15},
        {'J', S::Navigator, "cause-and-effect folder", "0", "Cause & Effect", 12, 0, 2},
        {'G', S::Navigator, "action", "action record", "", 13, T::CEEntry | T::CENode | T::Copyable, 30},
        {'K', S::Navigator, "action's Cause folder", "action record", "Cause", -1, T::CENode | T::TreeEdit, 90},
        {'P', S::Navigator, "action's Effect folder", "action record", "Effect", -1, T::CENode | T::TreeEdit, 90},
        {'F', S::Navigator, "disablement", "disablement record", "", 14, T::CEEntry | T::CENode | T::Copyable, 31},
        {'U', S::Navigator, "disablement's Cause folder", "disablement record", "Cause", -1, T::CENode | T::TreeEdit, 90},
        {'Y', S::Navigator, "disablement's Effect folder", "disablement record", "Effect", 14, T::CENode | T::TreeEdit, 90},
        {'g', S::Navigator, "test mode", "test record", "", 20, T::CEEntry | T::CENode | T::Copyable, 32},
        {'h', S::Navigator, "test mode's Cause folder", "test record", "Cause", -1, T::CENode | T::TreeEdit, 90},
        {'l', S::Navigator, "test mode's Effect folder", "test record", "Effect", -1, T::CENode | T::TreeEdit, 90},
        {'y', S::Navigator, "group", "group record", "", 54, T::CEEntry | T::CENode | T::Copyable, 90},
        {'z', S::Navigator, "group's inputs", "group record", "Cause", -1, T::CENode | T::TreeEdit, 90},
        {'x', S::Navigator, "area", "area record", "", 52, T::CEEntry | T::CENode, 90},
        {'*', S::Navigator, "area's inputs", "area record", "Area Inputs", 55, T::CENode | T::TreeEdit, 90},
        {'^', S::Navigator, "area's outputs", "area record", "Area Outputs", 56, T::CENode | T::TreeEdit, 90},
        {'1', S::Navigator, "sensor mode change", "mode-change header", "", 59, T::CEEntry | T::CENode | T::Copyable, 90},
        {'2', S::Navigator, "mode change's Cause folder", "mode-change header", "Cause", -1, T::CENode | T::ListEdit, 90},
        {'3', S::Navigator, "mode change's Effect folder", "mode-change header", "Effect", 60, T::CENode | T::ListEdit, 90},
        // ---- Rows of the content list -------------------------------------------------
        {'L', S::ContentList, "action cause: loop point", "sub-device record", "", -1, T::ListEdit, 50},
        {'M', S::ContentList, "action cause: I/O channel", "channel record", "", -1, T::ListEdit, 51},
        {'O', S::ContentList, "action cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 52},
        {'~', S::ContentList, "action cause: its group", "group record", "", -1, 0, 53},
        {'N', S::ContentList, "action cause: zone", "zone", "", -1, T::ListEdit, 54},
        {'9', S::ContentList, "action or disablement cause: start time", "entry record", "", -1, 0, 55},
        {'Q', S::ContentList, "action effect: loop point", "sub-device record", "", -1, T::ListEdit, 56},
        {'R', S::ContentList, "action effect: I/O channel", "channel record", "", -1, T::ListEdit, 57},
        {'T', S::ContentList, "action effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 58},
        {'S', S::ContentList, "action effect: zone", "zone", "", -1, T::ListEdit, 59},
        {'V', S::ContentList, "disablement cause: loop point", "sub-device record", "", -1, T::ListEdit, 60},
        {'W', S::ContentList, "disablement cause: I/O channel", "channel record", "", -1, T::ListEdit, 61},
        {'X', S::ContentList, "disablement cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 62},
        {'Z', S::ContentList, "disablement effect: loop input", "sub-device record", "", -1, T::ListEdit, 63},
        {'a', S::ContentList, "disablement effect: loop output", "sub-device record", "", -1, T::ListEdit, 64},
        {'b', S::ContentList, "disablement effect: I/O input", "channel record", "", -1, T::ListEdit, 65},
        {'c', S::ContentList, "disablement effect: I/O output", "channel record", "", -1, T::ListEdit, 66},
        {'d', S::ContentList, "disablement effect: loop", "loop record", "", -1, T::ListEdit, 67},
        {'e', S::ContentList, "disablement effect: zone", "zone", "", -1, T::ListEdit, 68},
        {'f', S::ContentList, "disablement effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 69},
        {'i', S::ContentList, "test mode cause: loop point", "sub-device record", "", -1, T::ListEdit, 70},
        {'j', S::ContentList, "test mode cause: I/O channel", "channel record", "", -1, T::ListEdit, 71},
        {'k', S::ContentList, "test mode cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 72},
        {'m', S::ContentList, "test mode: zone to test", "zone", "", -1, T::ListEdit, 73},
        // No list makes it: the test-mode effect page has no second tab. The editor and the
        // delete still answer to it as a key of that page.
        {'n', S::ContentList, "test mode effect: second tab (never made)", "none", "", -1, T::ListEdit, 90},
        {'+', S::ContentList, "group input: loop point", "sub-device record", "", -1, 0, 74},
        {'-', S::ContentList, "group input: I/O channel", "channel record", "", -1, 0, 75},
        {'_', S::ContentList, "group input: panel I/O point", "local-I/O record", "", -1, 0, 76},
        {'=', S::ContentList, "group input: zone", "zone", "", -1, 0, 77},
        {'*', S::ContentList, "area input", "referenced record", "", -1, 0, 78},
        {'^', S::ContentList, "area output", "referenced record", "", -1, 0, 79},
        {'4', S::ContentList, "mode change cause: loop point", "sub-device record", "", -1, 0, 80},
        {'5', S::ContentList, "mode change cause: I/O channel", "channel record", "", -1, 0, 81},
        {'7', S::ContentList, "mode change cause: panel I/O point", "local-I/O record", "", -1, 0, 82},
        {'6', S::ContentList, "mode change cause: zone", "zone", "", -1, 0, 83},
        {'8', S::ContentList, "mode change cause: start time", "header record", "", -1, 0, 84},
        {'s', S::ContentList, "where used: action", "action record", "", 13, 0, 40},
        {'t', S::ContentList, "where used: disablement", "disablement record", "", 14, 0, 43},
        {'u', S::ContentList, "where used: test mode", "test record", "", 20, 0, 44},
        {'}', S::ContentList, "where used by a loop point: group", "group record", "", 54, 0, 41},
        {'#', S::ContentList, "where used by a loop point: area", "area record", "", 52, 0, 42},
        {'{', S::ContentList, "where used by a loop point: mode change", "header record", "", 59, 0, 45},
        {'y', S::ContentList, "where used by an I/O point: group", "group record", "", 54, 0, 41},
        {'x', S::ContentList, "where used by an I/O point: area", "area record", "", 52, 0, 42},
        {'1', S::ContentList, "where used by an I/O point: mode change", "header record", "", 59, T::ListEdit, 45},
    };
    return Kinds;
}

// Returns the tree row when one exists, otherwise the content-list row, or nullptr. For example,
// 'y' gives the tree's group row, not the list's where-used row, while 'L' gives its only, list,
// row.
const ItemKeyKind* FindItemKeyKind(char letter)
{
    const ItemKeyKind* found = nullptr;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Letter != letter)
            continue;
        // Returns at once, so a tree row wins wherever it stands in the table.
        if (kind.Source == KeySource::Navigator)
            return &kind;
        // Keeps the first content-list match in case no tree row turns up later in the scan.
        if (!found)
            found = &kind;
    }
    return found;
}

// Exact match on both letter and source; no fallback to the other source.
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
    // '\0' is what ItemKeyLetter gives for an empty key. No row uses it, so this only skips the
    // scan.
    const ItemKeyKind* kind = letter == '\0' ? nullptr : FindItemKeyKind(letter, source);
    // Any set bit of trait counts, so a mask of several traits asks whether the row has any one of
    // them.
    return kind && (kind->Traits & trait) != 0;
}

// Only tree rows are read. An unknown letter and a row with an empty caption both give "", for
// example 'B'; 'J' gives "Cause & Effect".
std::string KindCaption(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? std::string(kind->FixedCaption) : std::string();
}

// An unknown letter and a row with no image both give -1.
int32_t KindImage(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->FixedImage : -1;
}

// For example, ('B', 7, true) gives "B7N", but ('C', 7, true) gives "C7", because the suffix is
// added only for panels. A negative record is written with its sign, as in "B-1".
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
    // '\0' matches no row, so lookups on an empty key's letter find nothing.
    return key.empty() ? '\0' : key.front();
}

int64_t ItemKeyRecord(const std::string& key)
{
    return ParseItemKey(key);
}

bool IsSecondTypePanelKey(const std::string& key)
{
    // The size check keeps "BN", with no digits between, from counting; "B7N" counts.
    return key.size() > 2 && key.front() == 'B' && key.back() == 'N';
}

bool IsCEEntryLetter(char letter)
{
    // Only the tree row is tested. 'y' is an entry through its tree row, even though its list row
    // has no traits.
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

// Uses the list-first lookup, so the list row decides. '1' is true through its where-used list
// row, although its tree row lacks ListEdit. '2' has only a tree row, which has ListEdit, so it is
// also true through the fallback.
bool IsListEditLetter(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind && (kind->Traits & KindTrait::ListEdit) != 0;
}

// This is the reverse preference of FindItemKeyKind(letter). For example, 'x' gives the list's
// "where used by an I/O point: area" row, rank 42, not the tree's area row, rank 90.
const ItemKeyKind* FindListKind(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::ContentList);
    return kind ? kind : FindItemKeyKind(letter, KeySource::Navigator);
}

int32_t KindImageInList(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->FixedImage : -1;
}

int32_t ListRank(char letter)
{
    // An empty key ranks 99, after unknown letters at 90, which rank with the table's 90 rows. For
    // example, ListRank('B') is 1 and ListRank('A') is 90.
    if (letter == '\0')
        return 99;
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->ListRank : 90;
}

bool IsCopyableLetter(char letter)
{
    // On the tree's rows, only 'G', 'F', 'g', 'y' and '1' carry Copyable.
    return HasTrait(letter, KeySource::Navigator, KindTrait::Copyable);
}

std::string ExploreTargetKey(const std::string& rowKey)
{
    // Returned unchanged, because calling front() on an empty string would be undefined.
    if (rowKey.empty())
        return rowKey;
    std::string target = rowKey;
    // Only the letter changes and the record digits stay, so "s12" becomes "G12", "t5" becomes
    // "F5" and "u3" becomes "g3". Any other key is returned as it came.
    switch (target.front()) {
    case 's': target.front() = 'G'; break;
    case 't': target.front() = 'F'; break;
    case 'u': target.front() = 'g'; break;
    default: break;
    }
    return target;
}

} // namespace corvex
