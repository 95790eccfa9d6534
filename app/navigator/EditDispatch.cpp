#include "app/navigator/EditDispatch.h"

#include "model/ItemKinds.h"

namespace corvex {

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
