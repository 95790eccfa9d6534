#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"

#include "model/TextHelpers.h"

#include <iterator>
#include <vector>

namespace corvex {

namespace {

// The content list's fixed column sets.
constexpr KindColumn LoopColumns[] = {{"Address", 75}, {"Device Type", 180}, {"Zone", 50}, {"Location Text", 300}};
constexpr KindColumn ModemColumns[] = {{"Details", 100}, {"Site Phone Number", 200}};
constexpr KindColumn DialerColumns[] = {{"Details", 100},         {"Phone Number 1", 200}, {"Phone Number 2", 200},
                                        {"Phone Number 3", 200}, {"Phone Number 4", 200}};
constexpr KindColumn RepeaterColumns[] = {{"Repeater", 200}};
constexpr KindColumn CEFolderColumns[] = {{"Type", 150}, {"Name", 300}};
constexpr KindColumn EntryColumns[] = {{"C & E", 80}, {"Type", 100}, {"Description", 300}};
constexpr KindColumn TestModeColumns[] = {{"C & E", 80}, {"Type", 100}, {"Description", 300}, {"Call Points", 250}};
constexpr KindColumn AreaColumns[] = {{"Area Name", 150}, {"Type", 300}};
constexpr KindColumn ModeChangeColumns[] = {{"Item", 140}, {"Total Inputs ", 120}, {"Duration", 120}};
// A cause list; an action's widens the operator column for the two-in-zone operators.
constexpr KindColumn CauseColumns[] = {{"Input", 200}, {"Panel", 150}, {"Text", 200}, {"Operator", 100}};
constexpr KindColumn ActionEffectColumns[] = {{"Output", 200}, {"Panel", 150}, {"Text", 200}, {"Output Type", 100}};
constexpr KindColumn DisablementEffectColumns[] = {{"Item", 140}, {"Panel", 150}, {"Text", 200}, {"Effect", 100}};
constexpr KindColumn TestEffectColumns[] = {{"Item", 140}, {"Panel", 150}, {"Test Type", 100}};
constexpr KindColumn SensorRangeColumns[] = {{"Type", 185},      {"Address / Range", 100}, {"Node", 50},
                                             {"Loop", 50},       {"Day Mode", 60},         {"Day Value", 60},
                                             {"Night Mode", 70}, {"Night Value", 70}};
constexpr KindColumn AreaOutputColumns[] = {{"Output", 200}, {"Panel", 150}, {"Text", 200}, {"Operator", 100}};

// The table's parts, with short names for its columns (a namespace of their own, so the
// short names meet no other file's).
namespace kindtable {

using S = KeySource;
namespace T = KindTrait;
using R = RecordSource;
using W = ReportSection;
using B = EntryTable;

// Each entry of the parts below in the order of ItemKeyKind's fields: letter, source, item,
// number, fixed caption and image, traits, list rank, tree rank, edit record source, entry
// table, palette drop parents and hint; then, where the kind has them, report section, list
// columns and the entry a where-used row names.

// The tree's nodes of the site, its panels and what they hold.
std::vector<ItemKeyKind> panelNodeKinds()
{
    return {
        // ---- Nodes of the tree -------------------------------------------------------
        {'A', S::Navigator, "site (root)", "0", "", 0, 0, 90, 50, R::None, B::None, "", ""},
        {'B', S::Navigator, "panel", "panel record", "", -1, T::Deletable | T::OnPanel | T::SortByFirstCell, 1, 1,
         R::OwnKey, B::None, "A", " Type: Fire Alarm Panel\r Adds To: Network", W::PanelSettings},
        {'C', S::Navigator, "loop", "loop record", "", -1, T::DeletesRows | T::OnPanel | T::ColumnsEverySelection, 10,
         10, R::None, B::None, "", "", W::Loop, LoopColumns, '\0', {},
         "Loops can not be deleted. Change the number of Loops via panel settings."},
        {'D', S::Navigator, "loop device", "device record", "", -1,
         T::TreeEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail | T::WholeDevice, 20, 50,
         R::OwnKey, B::None, "CD", " Type: Device\r Adds To: Loop"},
        {'E', S::Navigator, "sub-address of a device", "sub-device record", "", -1,
         T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail | T::DevicePoint, 21,
         50,
         R::OwnKey, B::None, "", "", W::None, {}, '\0', {}, "Individual Sub Devices can not be deleted."},
        {'o', S::Navigator, "panel I/O folder", "panel record", "", 23, T::OnPanel, 13, 11,
         R::OwnKey, B::None, "", "", W::LocalIO},
        {'p', S::Navigator, "panel I/O point", "local-I/O record", "", -1,
         T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::SortByRecord, 23, 30,
         R::OwnKey, B::None, "", ""},
        {'q', S::Navigator, "modem of a panel", "panel record", "Modem", 28,
         T::TreeEdit | T::ListEdit | T::Deletable | T::OnPanel, 11, 12, R::OwnKey, B::None, "B",
         " Type: Panel Modem\r Adds To: Panel", W::None, ModemColumns},
        {'v', S::Navigator, "dialer of a panel", "panel record", "Dialer", 50,
         T::TreeEdit | T::ListEdit | T::Deletable | T::OnPanel, 12, 14, R::None, B::None, "", "", W::None,
         DialerColumns},
        {'H', S::Navigator, "I/O module", "module record", "", -1, T::Deletable | T::WhereUsed | T::OnPanel, 14, 13,
         R::OwnKey, B::None, "B", " Type: Input/Output Module\r Adds To: Panel", W::IOModule},
        {'I', S::Navigator, "I/O channel", "channel record", "", -1,
         T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail, 22, 50,
         R::OwnKey, B::None, "", ""},
        {'r', S::Navigator, "repeater channel", "channel record", "", 25, T::Deletable, 15, 13,
         R::None, B::None, "", " Type: Repeater\r Adds To: Panel", W::None, RepeaterColumns},
    };
}

// The tree's cause-and-effect nodes.
std::vector<ItemKeyKind> causeEffectNodeKinds()
{
    return {
        {'J', S::Navigator, "cause-and-effect folder", "0", "Cause & Effect", 12, T::Deletable, 2, 2,
         R::None, B::None, "", "", W::None, CEFolderColumns},
        {'G', S::Navigator, "action", "action record", "", 13,
         T::CEEntry | T::CENode | T::Copyable | T::Deletable | T::SortByFirstCell, 30, 20, R::OwnKey,
         B::Action, "J", " Type: Cause And Effect Action\r Adds To: Cause And Effects", W::Actions, EntryColumns, '\0',
         "Action"},
        {'K', S::Navigator, "action's Cause folder", "action record", "Cause", -1,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Action, "", "", W::None, CauseColumns},
        {'P', S::Navigator, "action's Effect folder", "action record", "Effect", -1,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Action, "", "", W::None, ActionEffectColumns},
        {'F', S::Navigator, "disablement", "disablement record", "", 14,
         T::CEEntry | T::CENode | T::Copyable | T::Deletable | T::SortByFirstCell, 31, 21,
         R::OwnKey, B::Disablement, "J",
         " Type: Cause And Effect Disablement\r Adds To: Cause And Effects", W::Disablements, EntryColumns, '\0',
         "Disablement"},
        {'U', S::Navigator, "disablement's Cause folder", "disablement record", "Cause", -1,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Disablement, "", "", W::None, CauseColumns},
        {'Y', S::Navigator, "disablement's Effect folder", "disablement record", "Effect", 14,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Disablement, "", "", W::None,
         DisablementEffectColumns},
        {'g', S::Navigator, "test mode", "test record", "", 20, T::CEEntry | T::CENode | T::Copyable | T::Deletable,
         32, 22, R::OwnKey, B::Test, "J",
         " Type: Cause And Effect Test Mode\r Adds To: Cause And Effects", W::TestModes,
         TestModeColumns, '\0', "Test Mode"},
        {'h', S::Navigator, "test mode's Cause folder", "test record", "Cause", -1,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Test, "", "", W::None, CauseColumns},
        {'l', S::Navigator, "test mode's Effect folder", "test record", "Effect", -1,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnKey, B::Test, "", "", W::None, TestEffectColumns},
        {'y', S::Navigator, "group", "group record", "", 54, T::CEEntry | T::CENode | T::Copyable | T::Deletable, 90,
         24, R::OwnKey, B::Group, "", "", W::None, EntryColumns, '\0', "Group"},
        {'z', S::Navigator, "group's inputs", "group record", "Cause", -1, T::CENode | T::TreeEdit | T::Deletable, 90,
         50, R::OwnKey, B::Group, "", "", W::None, CauseColumns},
        {'x', S::Navigator, "area", "area record", "", 52, T::CEEntry | T::CENode | T::Deletable, 90, 50,
         R::OwnKey, B::Area, "", "", W::None, AreaColumns, '\0', "Area"},
        {'*', S::Navigator, "area's inputs", "area record", "Area Inputs", 55, T::CENode | T::TreeEdit | T::Deletable,
         90, 50, R::OwnerKey, B::Area, "", "", W::None, CauseColumns},
        {'^', S::Navigator, "area's outputs", "area record", "Area Outputs", 56,
         T::CENode | T::TreeEdit | T::Deletable, 90, 50, R::OwnerKey, B::Area, "", "", W::None, AreaOutputColumns},
        {'1', S::Navigator, "sensor mode change", "mode-change header", "", 59,
         T::CEEntry | T::CENode | T::Copyable | T::Deletable, 90, 23, R::OwnKey, B::ModeChange, "",
         "", W::None, ModeChangeColumns, '\0', "Mode"},
        {'2', S::Navigator, "mode change's Cause folder", "mode-change header", "Cause", -1,
         T::CENode | T::ListEdit | T::Deletable, 90, 50, R::OwnKey, B::ModeChange, "", "", W::None, CauseColumns},
        {'3', S::Navigator, "mode change's Effect folder", "mode-change header", "Effect", 60,
         T::CENode | T::ListEdit | T::Deletable, 90, 50, R::OwnKey, B::ModeChange, "", "", W::None, SensorRangeColumns},
    };
}

// The content list's rows of an entry's causes and effects.
std::vector<ItemKeyKind> contentRowKinds()
{
    return {
        {'L', S::ContentList, "action cause: loop point", "sub-device record", "", -1, T::ListEdit, 50, 50,
         R::OwnerKey, B::None, "", ""},
        {'M', S::ContentList, "action cause: I/O channel", "channel record", "", -1, T::ListEdit, 51, 50,
         R::OwnerKey, B::None, "", ""},
        {'O', S::ContentList, "action cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 52, 50,
         R::OwnerKey, B::None, "", ""},
        {'~', S::ContentList, "action cause: its group", "group record", "", -1, 0, 53, 50, R::None, B::None, "", ""},
        {'N', S::ContentList, "action cause: zone", "zone", "", -1, T::ListEdit, 54, 50, R::OwnerKey,
         B::None, "", ""},
        {'9', S::ContentList, "action or disablement cause: start time", "entry record", "", -1, 0, 55, 50, R::None,
         B::None, "", ""},
        {'Q', S::ContentList, "action effect: loop point", "sub-device record", "", -1, T::ListEdit, 56, 50,
         R::OwnerKey, B::None, "", ""},
        {'R', S::ContentList, "action effect: I/O channel", "channel record", "", -1, T::ListEdit, 57, 50,
         R::OwnerKey, B::None, "", ""},
        {'T', S::ContentList, "action effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 58, 50,
         R::OwnerKey, B::None, "", ""},
        {'S', S::ContentList, "action effect: zone", "zone", "", -1, T::ListEdit, 59, 50, R::OwnerKey,
         B::None, "", ""},
        {'V', S::ContentList, "disablement cause: loop point", "sub-device record", "", -1, T::ListEdit, 60, 50,
         R::OwnerKey, B::None, "", ""},
        {'W', S::ContentList, "disablement cause: I/O channel", "channel record", "", -1, T::ListEdit, 61, 50,
         R::OwnerKey, B::None, "", ""},
        {'X', S::ContentList, "disablement cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 62, 50,
         R::OwnerKey, B::None, "", ""},
        {'Z', S::ContentList, "disablement effect: loop input", "sub-device record", "", -1, T::ListEdit, 63, 50,
         R::OwnerKey, B::None, "", ""},
        {'a', S::ContentList, "disablement effect: loop output", "sub-device record", "", -1, T::ListEdit, 64, 50,
         R::OwnerKey, B::None, "", ""},
        {'b', S::ContentList, "disablement effect: I/O input", "channel record", "", -1, T::ListEdit, 65, 50,
         R::OwnerKey, B::None, "", ""},
        {'c', S::ContentList, "disablement effect: I/O output", "channel record", "", -1, T::ListEdit, 66, 50,
         R::OwnerKey, B::None, "", ""},
        {'d', S::ContentList, "disablement effect: loop", "loop record", "", -1, T::ListEdit, 67, 50,
         R::OwnerKey, B::None, "", ""},
        {'e', S::ContentList, "disablement effect: zone", "zone", "", -1, T::ListEdit, 68, 50,
         R::OwnerKey, B::None, "", ""},
        {'f', S::ContentList, "disablement effect: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 69, 50,
         R::OwnerKey, B::None, "", ""},
        {'i', S::ContentList, "test mode cause: loop point", "sub-device record", "", -1, T::ListEdit, 70, 50,
         R::OwnerKey, B::None, "", ""},
        {'j', S::ContentList, "test mode cause: I/O channel", "channel record", "", -1, T::ListEdit, 71, 50,
         R::OwnerKey, B::None, "", ""},
        {'k', S::ContentList, "test mode cause: panel I/O point", "local-I/O record", "", -1, T::ListEdit, 72, 50,
         R::OwnerKey, B::None, "", ""},
        {'m', S::ContentList, "test mode: zone to test", "zone", "", -1, T::ListEdit, 73, 50,
         R::OwnerKey, B::None, "", ""},
        // No list makes it: the test-mode effect page has no second tab. The editor and the
        // delete still answer to it as a key of that page.
        {'n', S::ContentList, "test mode effect: second tab (never made)", "none", "", -1, T::ListEdit, 90, 50,
         R::OwnerKey, B::None, "", ""},
        {'+', S::ContentList, "group input: loop point", "sub-device record", "", -1, 0, 74, 50,
         R::OwnerKey, B::None, "", ""},
        {'-', S::ContentList, "group input: I/O channel", "channel record", "", -1, 0, 75, 50,
         R::OwnerKey, B::None, "", ""},
        {'_', S::ContentList, "group input: panel I/O point", "local-I/O record", "", -1, 0, 76, 50,
         R::OwnerKey, B::None, "", ""},
        {'=', S::ContentList, "group input: zone", "zone", "", -1, 0, 77, 50, R::OwnerKey, B::None, "",
         ""},
        {'*', S::ContentList, "area input", "referenced record", "", -1, 0, 78, 50, R::OwnerKey, B::None,
         "", ""},
        {'^', S::ContentList, "area output", "referenced record", "", -1, 0, 79, 50, R::OwnerKey, B::None,
         "", ""},
        {'4', S::ContentList, "mode change cause: loop point", "sub-device record", "", -1, 0, 80, 50, R::None, B::None,
         "", ""},
        {'5', S::ContentList, "mode change cause: I/O channel", "channel record", "", -1, 0, 81, 50, R::None, B::None, "",
         ""},
        {'7', S::ContentList, "mode change cause: panel I/O point", "local-I/O record", "", -1, 0, 82, 50, R::None,
         B::None, "", ""},
        {'6', S::ContentList, "mode change cause: zone", "zone", "", -1, 0, 83, 50, R::None, B::None, "", ""},
        {'8', S::ContentList, "mode change cause: start time", "header record", "", -1, 0, 84, 50, R::None, B::None, "",
         ""},
    };
}

// The content list's where-used rows.
std::vector<ItemKeyKind> whereUsedRowKinds()
{
    return {
        {'s', S::ContentList, "where used: action", "action record", "", 13,
         T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, 40, 50, R::OwnKey, B::None, "", "",
         W::None, {}, 'G'},
        {'t', S::ContentList, "where used: disablement", "disablement record", "", 14,
         T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, 43, 50, R::OwnKey, B::None, "",
         "", W::None, {}, 'F'},
        {'u', S::ContentList, "where used: test mode", "test record", "", 20,
         T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, 44, 50, R::OwnKey, B::None, "",
         "", W::None, {}, 'g'},
        {'}', S::ContentList, "where used by a loop point: group", "group record", "", 54, T::UsedByLoopPoint, 41, 50,
         R::None, B::None, "", "", W::None, {}, 'y'},
        {'#', S::ContentList, "where used by a loop point: area", "area record", "", 52, T::UsedByLoopPoint, 42, 50,
         R::None, B::None, "", "", W::None, {}, 'x'},
        {'{', S::ContentList, "where used by a loop point: mode change", "header record", "", 59, T::UsedByLoopPoint,
         45, 50, R::None, B::None, "", "", W::None, {}, '1'},
        {'y', S::ContentList, "where used by an I/O point: group", "group record", "", 54, T::UsedByIOPoint, 41, 50,
         R::OwnKey, B::None, "", "", W::None, {}, 'y'},
        {'x', S::ContentList, "where used by an I/O point: area", "area record", "", 52, T::UsedByIOPoint, 42, 50,
         R::OwnKey, B::None, "", "", W::None, {}, 'x'},
        {'1', S::ContentList, "where used by an I/O point: mode change", "header record", "", 59,
         T::ListEdit | T::UsedByIOPoint, 45, 50, R::OwnKey, B::None, "", "", W::None, {}, '1'},
    };
}

} // namespace kindtable

} // namespace

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    static const std::vector<ItemKeyKind> Kinds = [] {
        std::vector<ItemKeyKind> all;
        for (std::vector<ItemKeyKind> part :
             {kindtable::panelNodeKinds(), kindtable::causeEffectNodeKinds(), kindtable::contentRowKinds(),
              kindtable::whereUsedRowKinds()})
            all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        return all;
    }();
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

bool HasTrait(char letter, KeySource source, uint32_t trait)
{
    const ItemKeyKind* kind = letter == '\0' ? nullptr : FindItemKeyKind(letter, source);
    return kind && (kind->Traits & trait) != 0;
}

bool DeleteOffered(char letter, bool rowsSelected)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::Deletable)
           || (rowsSelected && HasTrait(letter, KeySource::Navigator, KindTrait::DeletesRows));
}

std::span<const KindColumn> KindColumns(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Columns : std::span<const KindColumn>();
}

int32_t TreeRank(char letter)
{
    if (letter == '\0')
        return 99;
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->TreeRank : 50;
}

EntryTable EntryTableOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Table : EntryTable::None;
}

std::string_view EntryName(char letter)
{
    const EntryTable table = EntryTableOf(letter);
    if (table == EntryTable::None)
        return {};
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::Navigator && kind.Table == table && (kind.Traits & KindTrait::CEEntry) != 0)
            return kind.EntryName;
    }
    return {};
}

bool IsWhereUsedRowLetter(char letter)
{
    return HasTrait(letter, KeySource::ContentList, KindTrait::UsedByLoopPoint | KindTrait::UsedByIOPoint);
}

ReportSection ReportSectionOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Report : ReportSection::None;
}

int32_t IOModuleImage(int32_t moduleType)
{
    switch (moduleType) {
    case PlainModuleType: return 3;
    case NacModuleType: case Mimic8ModuleType: case Mimic16ModuleType: case ExtinguishantModuleType: return 29;
    case SounderBoardModuleType: return 46;
    case RelayBoardModuleType: return 47;
    case ZoneBoardModuleType: return 49;
    case RepeaterModuleType: return 57;
    case MarquellModuleType: return 76;
    default: return -1;
    }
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

bool IsPanelKey(const std::string& key)
{
    return ItemKeyLetter(key) == 'B';
}

bool IsLoopDeviceKey(const std::string& key)
{
    return ItemKeyLetter(key) == 'D';
}

bool IsSecondTypePanelKey(const std::string& key)
{
    return key.size() > 2 && key.front() == 'B' && key.back() == 'N';
}

bool IsCEEntryLetter(char letter)
{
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

bool IsListEditLetter(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind && (kind->Traits & KindTrait::ListEdit) != 0;
}

RecordSource EditRecordOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter);
    return kind ? kind->EditRecord : RecordSource::None;
}

const ItemKeyKind* FindListKind(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::ContentList);
    return kind ? kind : FindItemKeyKind(letter, KeySource::Navigator);
}

const ItemKeyKind* FindPaletteKind(const std::string& paletteKey)
{
    if (paletteKey.size() < 2 || paletteKey[0] != '!')
        return nullptr;
    return FindItemKeyKind(paletteKey[1], KeySource::Navigator);
}

int32_t KindImageInList(char letter)
{
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->FixedImage : -1;
}

int32_t ListRank(char letter)
{
    if (letter == '\0')
        return 99;
    const ItemKeyKind* kind = FindListKind(letter);
    return kind ? kind->ListRank : 90;
}

bool IsCopyableLetter(char letter)
{
    return HasTrait(letter, KeySource::Navigator, KindTrait::Copyable);
}

char WhereUsedRowLetter(char entryLetter, bool ioPoint)
{
    if (!IsCEEntryLetter(entryLetter))
        return '\0';
    const uint32_t shownFor = ioPoint ? KindTrait::UsedByIOPoint : KindTrait::UsedByLoopPoint;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::ContentList && kind.Entry == entryLetter && (kind.Traits & shownFor) != 0)
            return kind.Letter;
    }
    return '\0';
}

std::string ExploreTargetKey(const std::string& rowKey)
{
    if (rowKey.empty())
        return rowKey;
    std::string target = rowKey;
    const ItemKeyKind* kind = FindItemKeyKind(target.front(), KeySource::ContentList);
    if (kind && (kind->Traits & KindTrait::ExploresToEntry) != 0)
        target.front() = kind->Entry;
    return target;
}

} // namespace corvex
