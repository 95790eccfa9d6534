#include "app/navigator/EditDispatch.h"

#include "app/navigator/ItemKey.h"

#include <cstring>

namespace corvex {

namespace {

bool oneOf(char letter, const char* letters)
{
    return letter != '\0' && std::strchr(letters, letter) != nullptr;
}

} // namespace

EditRoute EditRouteOf(char letter)
{
    using B = EditBranch;
    using S = RecordSource;
    switch (letter) {
    case 'A': return {B::Site, S::None};
    case 'B': return {B::Panel, S::OwnKey};
    case 'o': return {B::PanelIO, S::NodeCursor};
    case 'q': return {B::Modem, S::NodeCursor};
    case 'r': return {B::Repeater, S::None};
    case 'H': return {B::IOModule, S::OwnKey};
    case 'I': return {B::IOChannel, S::OwnKey};
    case 'p': return {B::PanelIOPoint, S::OwnKey};
    case 'D': return {B::LoopDevice, S::OwnKey};
    case 'E': return {B::SubDevice, S::OwnKey};
    case 'J': return {B::CESummary, S::None};
    default: break;
    }
    // Cause-and-effect entries: the entry's own letters carry its number, the rows and lists
    // inside its folders carry the number of what they name, so the entry is found through
    // the folder node that owns them.
    struct CERow {
        EditBranch branch;
        const char* own;
        const char* owner;
    };
    static const CERow Rows[] = {
        {B::Area, "x", "*^"},
        {B::Group, "yz", "+-=_"},
        {B::Action, "GKPs", "LMNOQRST"},
        {B::Disablement, "FUYt", "VWXZabcdef"},
        {B::TestMode, "ghlu", "ijkmn"},
        {B::ModeChange, "123", ""},
    };
    for (const CERow& row : Rows) {
        if (oneOf(letter, row.own))
            return {row.branch, S::OwnKey};
        if (oneOf(letter, row.owner))
            return {row.branch, S::OwnerKey};
    }
    return {};
}

bool IsCEEditBranch(EditBranch branch)
{
    return branch >= EditBranch::Area;
}

EditTarget PlanEdit(const std::string& key, const std::string& ownerKey)
{
    EditTarget target;
    target.SecondTypePanel = IsSecondTypePanelKey(key);
    if (key.empty())
        return target;
    const EditRoute route = EditRouteOf(key.front());
    target.Branch = route.Branch;
    target.Source = route.Source;
    if (route.Branch == EditBranch::None)
        return target;
    int64_t record = -1;
    if (route.Source == RecordSource::OwnKey)
        record = ItemKeyRecord(key);
    else if (route.Source == RecordSource::OwnerKey)
        record = ownerKey.empty() ? -1 : ItemKeyRecord(ownerKey);
    const bool needsNumber = route.Source == RecordSource::OwnKey || route.Source == RecordSource::OwnerKey;
    if (needsNumber && (record < 0 || record > INT32_MAX))
        return target;
    target.Record = static_cast<int32_t>(record);
    target.Runnable = true;
    return target;
}

} // namespace corvex
