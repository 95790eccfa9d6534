/*
 * Plans one edit request from an item key: the kind found from the key's first letter supplies the
 * editor, through its operations, and the record source. The record number is parsed from the key
 * itself or from ownerKey, and the target is marked runnable only when a needed number fits in
 * int32.
 */
#include "app/navigator/EditDispatch.h"

#include "app/navigator/KindOperations.h"
#include "model/ItemKinds.h"

namespace corvex {

EditTarget PlanEdit(const std::string& key, const std::string& ownerKey)
{
    EditTarget target;
    // Set before any early return, so every target carries this flag, even one for an empty key.
    target.VireoPanel = IsVireoPanelKey(key);
    if (key.empty())
        return target;
    const ItemKeyKind* kind = FindItemKeyKind(key.front());
    const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
    if (!operations || !operations->Edit)
        return target;
    target.Edit = operations->Edit;
    target.Source = kind->EditRecord;
    int64_t record = -1;
    if (target.Source == RecordSource::OwnKey)
        record = ItemKeyRecord(key);
    else if (target.Source == RecordSource::OwnerKey)
        record = ownerKey.empty() ? -1 : ItemKeyRecord(ownerKey);
    const bool needsNumber = target.Source == RecordSource::OwnKey || target.Source == RecordSource::OwnerKey;
    // For example, an OwnerKey kind with an empty ownerKey gets -1 and stays not runnable, while a
    // kind needing no number keeps Record -1 and still runs.
    if (needsNumber && (record < 0 || record > INT32_MAX))
        return target;
    target.Record = static_cast<int32_t>(record);
    target.Runnable = true;
    return target;
}

} // namespace corvex
