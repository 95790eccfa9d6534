#include "app/navigator/ItemKey.h"

#include <cstring>

#include "model/TextHelpers.h"

namespace corvex {

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    using S = KeySource;
    static const std::vector<ItemKeyKind> Kinds = {
        // ---- Nodes of the tree -------------------------------------------------------
        {'A', S::Navigator, "site (root)", "0", "", 0},
        {'B', S::Navigator, "panel", "panel record", "", -1},
        {'C', S::Navigator, "loop", "loop record", "", -1},
        {'D', S::Navigator, "loop device", "device record", "", -1},
        {'E', S::Navigator, "sub-address of a device", "sub-device record", "", -1},
        {'o', S::Navigator, "panel I/O folder", "panel record", "", 23},
        {'p', S::Navigator, "panel I/O point", "local-I/O record", "", -1},
        {'q', S::Navigator, "modem of a panel", "panel record", "Modem", 28},
        {'v', S::Navigator, "dialer of a panel", "panel record", "Dialer", 50},
        {'H', S::Navigator, "I/O module", "module record", "", -1},
        {'I', S::Navigator, "I/O channel", "channel record", "", -1},
        {'r', S::Navigator, "repeater channel", "channel record", "", 25},
        {'J', S::Navigator, "cause-and-effect folder", "0", "Cause & Effect", 12},
        {'G', S::Navigator, "action", "action record", "", 13},
        {'K', S::Navigator, "action's Cause folder", "action record", "Cause", -1},
        {'P', S::Navigator, "action's Effect folder", "action record", "Effect", -1},
        {'F', S::Navigator, "disablement", "disablement record", "", 14},
        {'U', S::Navigator, "disablement's Cause folder", "disablement record", "Cause", -1},
        {'Y', S::Navigator, "disablement's Effect folder", "disablement record", "Effect", 14},
        {'g', S::Navigator, "test mode", "test record", "", 20},
        {'h', S::Navigator, "test mode's Cause folder", "test record", "Cause", -1},
        {'l', S::Navigator, "test mode's Effect folder", "test record", "Effect", -1},
        {'y', S::Navigator, "group", "group record", "", 54},
        {'z', S::Navigator, "group's inputs", "group record", "Cause", -1},
        {'x', S::Navigator, "area", "area record", "", 52},
        {'*', S::Navigator, "area's inputs", "area record", "Area Inputs", 55},
        {'^', S::Navigator, "area's outputs", "area record", "Area Outputs", 56},
        {'1', S::Navigator, "sensor mode change", "mode-change header", "", 59},
        {'2', S::Navigator, "mode change's Cause folder", "mode-change header", "Cause", -1},
        {'3', S::Navigator, "mode change's Effect folder", "mode-change header", "Effect", 60},
        // ---- Rows of the content list -------------------------------------------------
        {'L', S::ContentList, "action cause: loop point", "sub-device record", "", -1},
        {'M', S::ContentList, "action cause: I/O channel", "channel record", "", -1},
        {'O', S::ContentList, "action cause: panel I/O point", "local-I/O record", "", -1},
        {'~', S::ContentList, "action cause: its group", "group record", "", -1},
        {'N', S::ContentList, "action cause: zone", "zone", "", -1},
        {'9', S::ContentList, "action or disablement cause: start time", "entry record", "", -1},
        {'Q', S::ContentList, "action effect: loop point", "sub-device record", "", -1},
        {'R', S::ContentList, "action effect: I/O channel", "channel record", "", -1},
        {'T', S::ContentList, "action effect: panel I/O point", "local-I/O record", "", -1},
        {'S', S::ContentList, "action effect: zone", "zone", "", -1},
        {'V', S::ContentList, "disablement cause: loop point", "sub-device record", "", -1},
        {'W', S::ContentList, "disablement cause: I/O channel", "channel record", "", -1},
        {'X', S::ContentList, "disablement cause: panel I/O point", "local-I/O record", "", -1},
        {'Z', S::ContentList, "disablement effect: loop input", "sub-device record", "", -1},
        {'a', S::ContentList, "disablement effect: loop output", "sub-device record", "", -1},
        {'b', S::ContentList, "disablement effect: I/O input", "channel record", "", -1},
        {'c', S::ContentList, "disablement effect: I/O output", "channel record", "", -1},
        {'d', S::ContentList, "disablement effect: loop", "loop record", "", -1},
        {'e', S::ContentList, "disablement effect: zone", "zone", "", -1},
        {'f', S::ContentList, "disablement effect: panel I/O point", "local-I/O record", "", -1},
        {'i', S::ContentList, "test mode cause: loop point", "sub-device record", "", -1},
        {'j', S::ContentList, "test mode cause: I/O channel", "channel record", "", -1},
        {'k', S::ContentList, "test mode cause: panel I/O point", "local-I/O record", "", -1},
        {'m', S::ContentList, "test mode: zone to test", "zone", "", -1},
        {'+', S::ContentList, "group input: loop point", "sub-device record", "", -1},
        {'-', S::ContentList, "group input: I/O channel", "channel record", "", -1},
        {'_', S::ContentList, "group input: panel I/O point", "local-I/O record", "", -1},
        {'=', S::ContentList, "group input: zone", "zone", "", -1},
        {'*', S::ContentList, "area input", "referenced record", "", -1},
        {'^', S::ContentList, "area output", "referenced record", "", -1},
        {'4', S::ContentList, "mode change cause: loop point", "sub-device record", "", -1},
        {'5', S::ContentList, "mode change cause: I/O channel", "channel record", "", -1},
        {'7', S::ContentList, "mode change cause: panel I/O point", "local-I/O record", "", -1},
        {'6', S::ContentList, "mode change cause: zone", "zone", "", -1},
        {'8', S::ContentList, "mode change cause: start time", "header record", "", -1},
        {'s', S::ContentList, "where used: action", "action record", "", 13},
        {'t', S::ContentList, "where used: disablement", "disablement record", "", 14},
        {'u', S::ContentList, "where used: test mode", "test record", "", 20},
        {'}', S::ContentList, "where used by a loop point: group", "group record", "", 54},
        {'#', S::ContentList, "where used by a loop point: area", "area record", "", 52},
        {'{', S::ContentList, "where used by a loop point: mode change", "header record", "", 59},
        {'y', S::ContentList, "where used by an I/O point: group", "group record", "", 54},
        {'x', S::ContentList, "where used by an I/O point: area", "area record", "", 52},
        {'1', S::ContentList, "where used by an I/O point: mode change", "header record", "", 59},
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
    return letter != '\0' && std::strchr("GFgyx1", letter) != nullptr;
}

bool IsCENodeLetter(char letter)
{
    return letter != '\0' && std::strchr("GKPFUYghlyzx*^123", letter) != nullptr;
}

bool IsTreeEditLetter(char letter)
{
    return letter != '\0' && std::strchr("*DEIKPUY^hlpqvz", letter) != nullptr;
}

bool IsListEditLetter(char letter)
{
    if (letter >= 'a' && letter <= 'f')
        return true;
    return letter != '\0' && std::strchr("123EILMNOQRSTVWXZijkmnpqv", letter) != nullptr;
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
