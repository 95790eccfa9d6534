// The content list's own rows that Delete or Edit acts on: a row of an entry's cause or effect
// list ('L', 'Q', 'V', ...) and of a group's inputs ('+', '-', '_', '='), a where-used row of a
// point ('s', 't', 'u'), and an I/O point's where-used row of a group, an area or a mode
// change ('y', 'x', '1').
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"

namespace corvex {

namespace {

// A row of an entry's list: Delete takes it out of the list of the entry the content list
// shows; Edit opens that entry's wizard (the record source names the owner) on the row's page.
void removeRow(DeleteContext& context, const ItemKeyKind&, int32_t)
{
    context.RemoveSelectedListRow();
}

// A where-used row of a point: Delete takes the point out of the entry the row names; Edit
// opens that entry.
void removeFromUsingEntry(DeleteContext& context, const ItemKeyKind& kind, int32_t n)
{
    context.RemoveUsingEntry(kind.Letter, n);
}

} // namespace

extern const KindOperations ActionListRowOperations;
const KindOperations ActionListRowOperations = {
    .Delete = removeRow,
    .Edit = EditCEEntryOf<EntryTable::Action>,
};

extern const KindOperations DisablementListRowOperations;
const KindOperations DisablementListRowOperations = {
    .Delete = removeRow,
    .Edit = EditCEEntryOf<EntryTable::Disablement>,
};

extern const KindOperations TestListRowOperations;
const KindOperations TestListRowOperations = {
    .Delete = removeRow,
    .Edit = EditCEEntryOf<EntryTable::Test>,
};

// A group's inputs are kept as the group writes them: Delete leaves its rows alone.
extern const KindOperations GroupListRowOperations;
const KindOperations GroupListRowOperations = {
    .Edit = EditCEEntryOf<EntryTable::Group>,
};

extern const KindOperations WhereUsedActionRowOperations;
const KindOperations WhereUsedActionRowOperations = {
    .Delete = removeFromUsingEntry,
    .Edit = EditCEEntryOf<EntryTable::Action>,
};

extern const KindOperations WhereUsedDisablementRowOperations;
const KindOperations WhereUsedDisablementRowOperations = {
    .Delete = removeFromUsingEntry,
    .Edit = EditCEEntryOf<EntryTable::Disablement>,
};

extern const KindOperations WhereUsedTestRowOperations;
const KindOperations WhereUsedTestRowOperations = {
    .Delete = removeFromUsingEntry,
    .Edit = EditCEEntryOf<EntryTable::Test>,
};

// An I/O point's where-used row of a group, an area or a sensor mode change: Delete takes the
// entry itself, as on its node (its Edit is the node's: the tree's kind of the letter).
extern const KindOperations WhereUsedGroupRowOperations;
const KindOperations WhereUsedGroupRowOperations = {
    .Delete = DeleteCEEntry,
};

extern const KindOperations WhereUsedAreaRowOperations;
const KindOperations WhereUsedAreaRowOperations = {
    .Delete = DeleteCEEntry,
};

extern const KindOperations WhereUsedModeChangeRowOperations;
const KindOperations WhereUsedModeChangeRowOperations = {
    .Delete = DeleteCEEntry,
};

} // namespace corvex
