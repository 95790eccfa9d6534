#pragma once
// Which editor an item key opens, and where the record it edits comes from. The route of each
// kind is in the kinds table (model/ItemKinds.h); this plans one request from it,
// without the main window.

#include <cstdint>
#include <string>

#include "model/ItemKinds.h"

namespace corvex {

// True for the branches of cause-and-effect entries (Area to CESummary).
bool IsCEEditBranch(EditBranch branch);

// What one edit request comes to: the branch, the record number it edits (-1 when the branch
// needs none or the key named none), and whether the key marks a panel of the second type.
struct EditTarget {
    EditBranch Branch = EditBranch::None;
    RecordSource Source = RecordSource::None;
    int32_t Record = -1;
    bool SecondTypePanel = false;
    // False when the branch needs a record number from a key that carries no valid one: the
    // request then opens nothing.
    bool Runnable = false;
};

// Plans the edit of key; ownerKey is the key of the tree node standing for the item's owner
// (empty for none). The node-cursor record is filled in by the caller.
EditTarget PlanEdit(const std::string& key, const std::string& ownerKey);

} // namespace corvex
