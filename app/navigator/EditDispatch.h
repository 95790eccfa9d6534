#pragma once
// Which editor an item key opens, and where the record it edits comes from. The editor of each
// kind is its Edit operation (KindOperations.h), the record source its entry in the kinds table
// (model/ItemKinds.h); this plans one request from them, without the main window.

#include <cstdint>
#include <string>

#include "model/ItemKinds.h"

namespace corvex {

class EditContext;

// What one edit request comes to: the editor of the key's kind, the record number it edits (-1
// when it needs none or the key named none), and whether the key marks a panel of the second
// type.
struct EditTarget {
    void (*Edit)(EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) = nullptr;
    RecordSource Source = RecordSource::None;
    int32_t Record = -1;
    bool VireoPanel = false;
    // False when the key opens nothing, or its editor needs a record number from a key that
    // carries no valid one: the request then opens nothing.
    bool Runnable = false;
};

// Plans the edit of key; ownerKey is the key of the tree node standing for the item's owner
// (empty for none). The letter's kind is the tree's where both lists make it.
EditTarget PlanEdit(const std::string& key, const std::string& ownerKey);

} // namespace corvex
