#pragma once
// A kind's behaviour as code, beside its entry in the kinds table (model/ItemKinds.h). The
// table holds what a kind is (its constants and traits); what the program does for a kind
// that is code rather than a value lives in the kind's operations, in a file of its own under
// app/navigator/kinds/ (an item shares it with its points or channels, an entry with its
// Cause and Effect folders): the commands offered while one of its nodes is selected, whether
// the records a key of the kind names exist (read by number), the content list of one of its
// nodes, the row its item makes in a list of items, what decides the list's columns, its node's
// image, where its item is kept, its status-bar path, and the commands' work on it (Delete,
// Edit, notes text, palette drops and offers, where-used, Add to Cause and Effect).
//
// A new kind is an entry in the kinds table, an operations file, and the line of the registry
// (KindOperations.cpp) that puts the two side by side. The operations that start a command's
// work (Delete, ...) reach it through the interfaces of KindContext.h.

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "model/ItemKinds.h"

namespace corvex {

struct CEAddItem;
class DeleteContext;
class EditContext;
class LoopDeviceContext;
class PaletteDropContext;
class PaletteOfferContext;
class WhereUsedParts;
class TNetwork;
class RecordBuffer;
struct CommandInputs;
class CommandRules;
class Navigator;
struct NavigatorNode;
struct LoopTarget;

namespace contentlist {
class ContentLister;
}

// Where an item is kept: its panel record and, for an I/O module and its channels, the module
// record; no value where the item is kept in none or a record on the way cannot be read.
struct ItemPlace {
    std::optional<int32_t> Panel;
    std::optional<int32_t> Module;
};

// Where Copy or Move takes an item: the empty loop a loop's devices go to (a menu entry names
// it), or, for a device (Loop -1), an address of its own loop: the next free one (a Copy with
// NextFreeAddress) or the one the user picks.
struct CopyMoveTarget {
    int32_t Loop = -1;
    bool NextFreeAddress = false;
};

struct KindOperations {
    // What the selection of a node of the kind offers, over the general rules; nullptr: the
    // general rules alone.
    void (*Commands)(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& rules) = nullptr;
    // Whether record n of the kind and every record it stands under can be read
    // (ItemRecordExists); no cursor moves. nullptr: the key names no record.
    bool (*Exists)(const TNetwork& network, int32_t n) = nullptr;
    // The content list of a selected node of the kind, record n. Called once Exists has
    // found the key's record, unless ListWithoutRecord (a node with no record of its own).
    void (*List)(contentlist::ContentLister& lister, int32_t n) = nullptr;
    bool ListWithoutRecord = false;
    // The row record n of the kind makes in a list of items (BuildItemRows); nullptr: none.
    void (*ItemRow)(contentlist::ContentLister& lister, int32_t record, bool details) = nullptr;
    // The detail of record n that makes the content list change its columns (a kind with
    // KindTrait::ColumnsByDetail); no value when it cannot be read.
    std::optional<int32_t> (*ColumnDetail)(TNetwork& network, int32_t n) = nullptr;
    // The image of the tree node of record n, chosen from the record (0 when it cannot be
    // read); nullptr: the kind's fixed image.
    int32_t (*NodeImage)(Navigator& navigator, int32_t n) = nullptr;
    // Place and Path read the panel tables: they are called only while PanelTablesOpen.
    // Where record n's item is kept, read by number (the cursors not moved); nullptr: nowhere.
    ItemPlace (*Place)(const TNetwork& network, int32_t n) = nullptr;
    // The status-bar path of record n's item, read by number (the cursors not moved); no value
    // when a record on its way cannot be read. nullptr: the kind leaves the path as it is.
    std::optional<std::string> (*Path)(const ItemKeyKind& kind, TNetwork& network, int32_t n) = nullptr;
    // What Delete does to a key of the kind, record n: a node of the tree, or a row of the
    // content list (a row's letter means the content list's kind where it has one, else the
    // tree's). nullptr: nothing. A key whose number is not a record number deletes nothing,
    // unless DeleteWithoutRecord (a delete the kind refuses whatever the number).
    void (*Delete)(DeleteContext& context, const ItemKeyKind& kind, int32_t n) = nullptr;
    bool DeleteWithoutRecord = false;
    // Text dragged from the notes onto a node of the kind, record n (n >= 0): written where the
    // kind keeps its text or name, the record read by number and written whole. True when the
    // tree must be made again (a name changed). nullptr: the node takes no text.
    bool (*TakeNotesText)(TNetwork& network, int32_t n, const std::string& text) = nullptr;
    // The editor a key of the kind opens (a double click, Edit Settings): record is the number
    // the kind's record source (ItemKeyKind::EditRecord) names, ownerKey the key of the tree
    // node standing for the item's owner. nullptr: the key opens nothing.
    void (*Edit)(EditContext& context, const std::string& key, int32_t record, const std::string& ownerKey) = nullptr;
    // What a palette entry adding an item of the kind (key "!" + the kind's letter ...) does when
    // dropped on a node (targetKey, targetIndex; empty: the selection) or double clicked; the
    // nodes it may be dropped on are the kind's DropParents. nullptr: the palette adds none.
    void (*DropFromPalette)(PaletteDropContext& context, const std::string& key, const std::string& targetKey,
                            const std::string& targetIndex) = nullptr;
    // The where-used search of record n of a kind offering Where Used (KindTrait::WhereUsed),
    // where it searches the item's parts; nullptr: the entries that name the item's own key.
    void (*SearchWhereUsed)(WhereUsedParts& search, int32_t n) = nullptr;
    // What the item palette offers while a node of the kind, record n (-1: the key carries no
    // record number), is selected. nullptr: nothing.
    void (*OfferPalette)(PaletteOfferContext& offer, int32_t n) = nullptr;
    // Record n's item as Add to Cause and Effect's rules test it (causeeffect/CEAddRules.h),
    // read by number, and the value an entry's list keeps for it; false when a record cannot be
    // read. nullptr: the list keeps the record number, and the rules see the kind's letter.
    bool (*ReadCEAddItem)(const TNetwork& network, int32_t n, CEAddItem& item, int64_t& value) = nullptr;
    // Copy and Move of record n of the kind to the target (Copy Device, Change Address, Copy and
    // Move Loop Devices); a target the kind's items do not go to does nothing. nullptr: the
    // kind's items are neither copied nor moved.
    // Records are read by number.
    void (*Copy)(LoopDeviceContext& context, const TNetwork& network, int32_t n, const CopyMoveTarget& to) = nullptr;
    void (*Move)(LoopDeviceContext& context, const TNetwork& network, int32_t n, const CopyMoveTarget& to) = nullptr;
    // The loops record n's items may be moved or copied onto (the menus of Move and Copy Loop
    // Devices), and the removal of them all (Delete All Devices on Loop). nullptr: none.
    std::vector<LoopTarget> (*CopyMoveLoops)(TNetwork& network, int32_t n) = nullptr;
    void (*ClearDevices)(LoopDeviceContext& context, int32_t n) = nullptr;
    // The tree node's children of record n of the kind, added below its node (node's Key names
    // record n), read by number. nullptr: the node has none.
    void (*AddChildren)(Navigator& navigator, NavigatorNode& node, int32_t n) = nullptr;
};

// The operations of a kind of the table; nullptr for a kind with none of its own (rows of the
// content list's own letters that nothing acts on).
const KindOperations* OperationsOf(const ItemKeyKind& kind);
// The operations of the letter's kind of that source; nullptr for an unknown letter or a kind
// without operations.
const KindOperations* OperationsOf(char letter, KeySource source);
// The Edit of a cause-and-effect kind, and of a content-list row of an entry's list: the
// wizard of that table's entries.
void EditCEEntryIn(EditContext& context, EntryTable wizard, const std::string& key, int32_t record);
template <EntryTable Wizard>
void EditCEEntryOf(EditContext& context, const std::string& key, int32_t record, const std::string&)
{
    EditCEEntryIn(context, Wizard, key, record);
}

// Whether the panel table is open with its loop, I/O module and panel I/O tables (every kind
// kept in a panel's tables reads them).
bool PanelTablesOpen(const TNetwork& network);
// Whether the item of a panel-family kind (letter) numbered n and the records it stands under
// can be read (model/ItemOwners.h), while the panel tables are open: the Exists of those kinds.
bool PanelItemExists(const TNetwork& network, char letter, int32_t n);
template <char Letter>
bool PanelItemExistsOf(const TNetwork& network, int32_t n)
{
    return PanelItemExists(network, Letter, n);
}
// The Exists of a cause-and-effect kind kept in one of the network's entry tables.
template <auto Table>
bool CEEntryExists(const TNetwork& network, int32_t n)
{
    return (network.*Table) && (network.*Table)->at(n).has_value();
}

// The pieces of the status-bar paths: the site's ("Site\"), the cause-and-effect folder's
// ("Site\C&E\"), a panel's ("Site\Panel\"), a loop's ("Site\Panel\Loop 2\", numbered
// from its panel's first loop) and an entry's ("Site\C&E\Action\Name"). A panel or loop
// path has no value when its record (or the loop's panel) cannot be read.
std::string SitePath(const TNetwork& network);
std::string CEPath(const TNetwork& network);
std::optional<std::string> PanelPath(const TNetwork& network, int32_t panel);
std::optional<std::string> LoopPath(const TNetwork& network, int32_t loop);
std::string EntryPath(const TNetwork& network, const ItemKeyKind& kind, const std::string& name);
// The Path of a cause-and-effect kind kept in one of the network's entry tables: the entry's
// path, its record read by number.
template <auto Table>
std::optional<std::string> CEEntryPathOf(const ItemKeyKind& kind, TNetwork& network, int32_t n)
{
    const auto entry = (network.*Table) ? (network.*Table)->at(n) : std::nullopt;
    if (!entry)
        return std::nullopt;
    return EntryPath(network, kind, entry->GetName());
}
// Record n of a table read by number, changed by setText on its copy and written whole; nothing
// when it cannot be read. The notes' text dropped on a panel-family item goes in this way.
template <typename Table, typename SetText>
void RetextRecord(Table& table, int32_t n, SetText setText)
{
    if (const auto found = table.at(n)) {
        auto value = found->Copy();
        setText(value.Edit());
        table.Write(n, value);
    }
}
// The text made a name no other entry of record n's kind has (findOther: the network's
// FindOther...Named of that kind).
std::string UniqueNameOf(TNetwork& network, int32_t n, const std::string& text,
                         int32_t (TNetwork::*findOther)(const std::string&, int32_t));
// The TakeNotesText of a cause-and-effect entry kept in one of the network's entry tables:
// the entry renamed to the text, made unique among its kind by FindOther (the network's
// FindOther...Named). The tree is made again even when the table is not open.
template <auto Table, auto FindOther>
bool RenameEntryFromNotes(TNetwork& network, int32_t n, const std::string& text)
{
    if (!(network.*Table))
        return true;
    const std::string name = UniqueNameOf(network, n, text, FindOther);
    if (auto entry = (network.*Table)->at(n)) {
        entry->SetName(name);
        (network.*Table)->Write(n, *entry);
    }
    return true;
}
// The AddChildren of a cause-and-effect entry: its folders (their letters), each keyed with the
// entry's record.
void AddFolderChild(Navigator& navigator, NavigatorNode& node, char folder, int32_t n);
template <char... Folders>
void AddFolderChildren(Navigator& navigator, NavigatorNode& node, int32_t n)
{
    (AddFolderChild(navigator, node, Folders, n), ...);
}
// The place of a panel's own item (the panel, its panel I/O folder, modem and dialer).
ItemPlace PanelPlace(const TNetwork& network, int32_t panel);

// The Delete of a cause-and-effect entry of any table, by the table its kind's entry names (the
// entry's node, and an I/O point's where-used row of a group, an area or a mode change): asked
// with the entry's name, deleted from the network with every use of it, its node taken out and
// the entry menus and summary made again. A group some entry still uses is not deleted: the
// entries using it are shown. Nothing when the entry cannot be read.
void DeleteCEEntry(DeleteContext& context, const ItemKeyKind& kind, int32_t record);
// The Delete of what panel record n has fitted (its modem, its dialer): asked, the panel read
// again after the question, changed by clear, written whole and the tree made again.
void RemovePanelFitting(DeleteContext& context, int32_t panel, const std::string& question,
                        void (*clear)(RecordBuffer& node));

} // namespace corvex
