#pragma once
// Where editing a cause-and-effect item opens its wizard: the wizard, the page and inner tab
// the item stands for, where the entry's record number comes from and whether an entry with
// absent items is refused. Plain lookup, without the main window.

#include "model/ItemKinds.h"

namespace corvex {

struct CEEditPlace {
    EntryTable Wizard = EntryTable::None;
    RecordSource Source = RecordSource::None;
    // The wizard's page (0 cause, 1 effect) and inner tab; -1 leaves the page as it is.
    int Page = -1;
    int Tab = -1;
    // False for areas and for the content-list rows s, t and u, which open without the check.
    bool CheckAbsent = false;
    bool operator==(const CEEditPlace&) const = default;
};

// The place of a letter in the wizard of the entries of that table (the wizard the letter's
// kind opens: its Edit operation); Wizard None for no table.
CEEditPlace CEEditPlaceOf(EntryTable wizard, char letter);

// The text shown instead of the wizard when an entry lacks items the panels hold.
inline constexpr const char* CEAbsentText =
    "This Cause and Effect is absent some entries as the network has not been fully retrieved yet.\r"
    " To fix this you must extract configurations from All the panels from the network.";

} // namespace corvex
