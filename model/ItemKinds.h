#pragma once
// Item keys: the short texts that name a model item for the navigator, the content list, the
// command state and every command that acts on a selection. A key is one kind letter and the
// decimal record number of the item ("D17"); a folder carries its owner's number or 0, and a
// Vireo panel carries a trailing "N" ("B3N").

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvex {

// Every kind letter by name. The kinds table (ItemKeyKinds) writes its rows with these names,
// and the rooms make and compare keys with them, so a letter is typed once, here.
namespace KindLetter {
// The tree's kinds.
inline constexpr char Site = 'A';
inline constexpr char Panel = 'B';
inline constexpr char Loop = 'C';
inline constexpr char Device = 'D';
inline constexpr char SubDevice = 'E';
inline constexpr char PanelIOFolder = 'o';
inline constexpr char PanelIOPoint = 'p';
inline constexpr char Modem = 'q';
inline constexpr char Dialer = 'v';
inline constexpr char IOModule = 'H';
inline constexpr char IOChannel = 'I';
inline constexpr char Repeater = 'r';
inline constexpr char CEFolder = 'J';
inline constexpr char Action = 'G';
inline constexpr char ActionCause = 'K';
inline constexpr char ActionEffect = 'P';
inline constexpr char Disablement = 'F';
inline constexpr char DisablementCause = 'U';
inline constexpr char DisablementEffect = 'Y';
inline constexpr char TestMode = 'g';
inline constexpr char TestCause = 'h';
inline constexpr char TestEffect = 'l';
inline constexpr char Group = 'y';
inline constexpr char GroupInputs = 'z';
inline constexpr char Area = 'x';
inline constexpr char AreaInputs = '*';
inline constexpr char AreaOutputs = '^';
inline constexpr char ModeChange = '1';
inline constexpr char ModeChangeCause = '2';
inline constexpr char ModeChangeEffect = '3';
// The content list's rows of an action's causes and effects.
inline constexpr char ActionInLoopPoint = 'L';
inline constexpr char ActionInIOChannel = 'M';
inline constexpr char ActionInPanelIO = 'O';
inline constexpr char ActionInGroup = '~';
inline constexpr char ActionInZone = 'N';
inline constexpr char StartTime = '9';
inline constexpr char ActionOutLoopPoint = 'Q';
inline constexpr char ActionOutIOChannel = 'R';
inline constexpr char ActionOutPanelIO = 'T';
inline constexpr char ActionOutZone = 'S';
// The rows of a disablement's, a test mode's, a group's, an area's and a mode change's lists.
inline constexpr char DisableInLoopPoint = 'V';
inline constexpr char DisableInIOChannel = 'W';
inline constexpr char DisableInPanelIO = 'X';
inline constexpr char DisableLoopInput = 'Z';
inline constexpr char DisableLoopOutput = 'a';
inline constexpr char DisableIOInput = 'b';
inline constexpr char DisableIOOutput = 'c';
inline constexpr char DisableLoop = 'd';
inline constexpr char DisableZone = 'e';
inline constexpr char DisablePanelIO = 'f';
inline constexpr char TestInLoopPoint = 'i';
inline constexpr char TestInIOChannel = 'j';
inline constexpr char TestInPanelIO = 'k';
inline constexpr char TestZone = 'm';
inline constexpr char TestSecondTab = 'n';
inline constexpr char GroupInLoopPoint = '+';
inline constexpr char GroupInIOChannel = '-';
inline constexpr char GroupInPanelIO = '_';
inline constexpr char GroupInZone = '=';
inline constexpr char AreaInput = AreaInputs; // the row takes the tree's letter
inline constexpr char AreaOutput = AreaOutputs;
inline constexpr char ModeInLoopPoint = '4';
inline constexpr char ModeInIOChannel = '5';
inline constexpr char ModeInPanelIO = '7';
inline constexpr char ModeInZone = '6';
inline constexpr char ModeStartTime = '8';
// Where-used rows: the entries that use a loop point or an I/O point.
inline constexpr char UsedByAction = 's';
inline constexpr char UsedByDisablement = 't';
inline constexpr char UsedByTest = 'u';
inline constexpr char LoopPointInGroup = '}';
inline constexpr char LoopPointInArea = '#';
inline constexpr char LoopPointInModeChange = '{';
inline constexpr char IOPointInGroup = Group; // these rows take the tree's letters
inline constexpr char IOPointInArea = Area;
inline constexpr char IOPointInModeChange = ModeChange;
// A Vireo panel's key ends in this after its record number ("B3N").
inline constexpr char VireoSuffix = 'N';
} // namespace KindLetter

// Longest key a node or row keeps (the buffer size every holder reserves).
inline constexpr std::size_t ItemKeyCapacity = 260;

// Where keys of a letter are made.
enum class KeySource : uint8_t {
    Navigator,   // nodes of the tree (and rows of the content list that name the same items)
    ContentList, // rows of the cause-and-effect lists and the where-used rows
};

// Where the editor of a kind (the Edit of its operations) takes its record number from.
enum class RecordSource : uint8_t {
    None,       // the editor needs no number (or finds its panel itself)
    OwnKey,     // the item's own key
    OwnerKey,   // the key of the tree node that stands for the item's owner
};


// The section of the configuration report a key of the kind ticks in the report's checklist
// (the writer of each section is the report's own code).
enum class ReportSection : uint8_t {
    None,
    PanelSettings, // B
    Loop,          // C
    LocalIO,       // o
    IOModule,      // H
    Actions,       // G
    Disablements,  // F
    TestModes,     // g
};

// The cause-and-effect table whose record a key's number names (the entry, its folders).
enum class EntryTable : uint8_t { None, Action, Disablement, Test, Group, Area, ModeChange };

// The record of a panel's tables a key's number names, from which the records the item stands
// under are found (model/ItemOwners.h); None for a kind kept in no panel's tables (or in them
// under a number of another kind, as a loop-point row of a cause-and-effect list).
enum class PanelRecord : uint8_t { None, Panel, Loop, Device, SubDevice, Module, Channel, LocalIO };

// A column the content list shows for a selected node of a kind.
struct KindColumn {
    std::string_view Caption;
    int32_t Width;
};

// What a kind is and how the rooms treat it; a kind's traits are the bits of these it has.
namespace KindTrait {
inline constexpr uint32_t CEEntry = 1u << 0;  // an entry of cause and effect (its node)
inline constexpr uint32_t CENode = 1u << 1;   // an entry's node or one of its folders
inline constexpr uint32_t TreeEdit = 1u << 2; // a double click on the node opens an editor
inline constexpr uint32_t ListEdit = 1u << 3; // a double click on the row opens an editor
inline constexpr uint32_t Copyable = 1u << 4; // Copy Cause and Effect offered on the node
inline constexpr uint32_t Deletable = 1u << 5; // Delete offered on the node
inline constexpr uint32_t DeletesRows = 1u << 6; // Delete offered on the rows selected in its list
// Where-used rows (the content list's): shown for a loop point, for an I/O point, and rows a
// double click explores to the entry's node.
inline constexpr uint32_t UsedByLoopPoint = 1u << 7;
inline constexpr uint32_t UsedByIOPoint = 1u << 8;
inline constexpr uint32_t ExploresToEntry = 1u << 9;
inline constexpr uint32_t WhereUsed = 1u << 10;       // Where Used offered on the node
inline constexpr uint32_t OnPanel = 1u << 11;         // the item is kept in a panel's tables
// How the content list orders rows of one rank: by the first cell rather than the caption,
// by record number first.
inline constexpr uint32_t SortByFirstCell = 1u << 12;
inline constexpr uint32_t SortByRecord = 1u << 13;
// When the content list makes its columns again for a newly selected node: on every selection
// of the kind, or when the record's detail (device kind, point kind, channel direction)
// differs from the node before; other kinds only when the kind changes.
inline constexpr uint32_t ColumnsEverySelection = 1u << 14;
inline constexpr uint32_t ColumnsByDetail = 1u << 15;
// A whole loop device, its sub-addresses listed below it; one sub-address of a device (its list
// shows the point's own where-used rows).
inline constexpr uint32_t WholeDevice = 1u << 16;
inline constexpr uint32_t DevicePoint = 1u << 17;
} // namespace KindTrait

// One kind letter of the navigator or of the content list.
// A row of the kinds table is written with its members' names (designated initializers); a
// member left out has the value given here.
struct ItemKeyKind {
    char Letter;
    KeySource Source;
    std::string_view Item;      // what the key names
    std::string_view Numbered;  // what its record number is
    // The caption a node of this kind always has ("" when it is made from the record).
    std::string_view FixedCaption = {};
    // The image a node of this kind always has; -1 when it is chosen from the record.
    int32_t FixedImage;
    uint32_t Traits = 0;
    // Where rows of this kind stand in the content list when it sorts by kind (rows of one rank
    // then by caption); 90 for kinds with no place of their own.
    int32_t ListRank;
    // Where nodes of this kind stand among their siblings in the tree (nodes of one rank then by
    // caption); 50 for kinds with no place of their own.
    int32_t TreeRank;
    // Where the editor a double click or Edit Settings opens takes its record number from (the
    // editor itself is the kind's Edit operation).
    RecordSource EditRecord;
    EntryTable Table;
    // A palette entry that adds an item of this kind ("!" + letter ...): the letters of the
    // tree nodes it may be dropped on, and the type lines of its hint.
    std::string_view DropParents = {};
    std::string_view PaletteHint = {};
    ReportSection Report = ReportSection::None;
    // The content list's columns while a node of the kind is selected, where they are the same
    // for every record (empty: the list makes them from the record).
    std::span<const KindColumn> Columns = {};
    // A where-used row: the tree letter of the cause-and-effect entry it names.
    char Entry = '\0';
    // A cause-and-effect entry: the name of its kind in lists, paths and the report.
    std::string_view EntryName = {};
    // A kind whose Delete always refuses: the words the user is told instead.
    std::string_view DeleteRefusal = {};
    // A tree kind kept in a panel's tables: the record its number names.
    PanelRecord Record = PanelRecord::None;
};

// Every letter the tree makes, then every letter the content list makes for rows of its own
// (a letter may appear in both parts where the list names the same kind of item: the area
// folders and the where-used rows of I/O points share their letters with the tree).
const std::vector<ItemKeyKind>& ItemKeyKinds();
// The tree's entry of a letter, else the content list's; nullptr for an unknown letter.
const ItemKeyKind* FindItemKeyKind(char letter);
// The entry of a letter made by that source; nullptr when the source makes no such letter.
const ItemKeyKind* FindItemKeyKind(char letter, KeySource source);
// Whether Delete is offered on a selected node of the letter's kind, with or without rows of
// the content list selected.
bool DeleteOffered(char letter, bool rowsSelected);
// The fixed columns of the content list for a node of the letter's kind (empty: none).
std::span<const KindColumn> KindColumns(char letter);
// The tree rank of a node's letter (ItemKeyKind::TreeRank); 99 for a node without a key.
int32_t TreeRank(char letter);
// The cause-and-effect table a key of the letter names a record of (None for other kinds).
EntryTable EntryTableOf(char letter);
// The name of the entry kind a key of the letter belongs to ("Action" for an action and its
// folders); "" for a letter of no entry.
std::string_view EntryName(char letter);
// Whether a row's letter is a where-used row (an entry that uses the listed point).
bool IsWhereUsedRowLetter(char letter);
// The report section a key's letter stands for (None for a letter with no section).
ReportSection ReportSectionOf(char letter);
// The picture of an I/O module's node and report entry by its module type; -1 for a type
// without one.
int32_t IOModuleImage(int32_t moduleType);
// The picture of a loop's node and row: with devices, without, or with its sounders drawing
// more than the loop gives (overloaded, whatever its devices).
inline constexpr int32_t LoopWithDevicesImage = 2;
inline constexpr int32_t EmptyLoopImage = 27;
inline constexpr int32_t OverloadedLoopImage = 26;
int32_t LoopImage(bool hasDevices, bool overloaded);
// The record of a panel's tables a tree key of the letter names (ItemKeyKind::Record); None for a
// letter of no such kind.
PanelRecord KindRecordOf(char letter);
// The fixed caption and image of a tree kind, for its node and for the content-list row that
// names the same item ("" and -1 when the kind has none or the letter is unknown).
std::string KindCaption(char letter);
int32_t KindImage(char letter);

// Root, cause-and-effect folder and the start value of "nothing selected".
inline constexpr const char* SiteRootKey = "A0";
inline constexpr const char* CEFolderKey = "J0";
inline constexpr const char* NoSelectionKey = "0";

// letter + record number, + "N" for a Vireo panel.
std::string MakeItemKey(char letter, int64_t record, bool vireoPanel = false);
// A palette entry's key: the mark, the kind letter of what it adds, then what that kind needs to
// make one (a panel's protocol letter and loop count, a module's type, a device's protocol
// letter and catalog row; nothing for a cause-and-effect entry).
inline constexpr char PaletteKeyMark = '!';
std::string PaletteKey(char letter, std::string_view rest = {});
// Whether the key is a palette entry that adds an item of the letter's kind.
bool IsPaletteKeyOf(const std::string& key, char letter);
// The kind letter ('\0' for an empty key).
char ItemKeyLetter(const std::string& key);
// The record number (ParseItemKey): -1 when the key carries none.
int64_t ItemKeyRecord(const std::string& key);
// Whether the key names a Vireo panel ("B3N").
bool IsVireoPanelKey(const std::string& key);
// Whether the key names a panel ("B3", "B3N").
bool IsPanelKey(const std::string& key);
// Whether the key names a loop ("C4"): its record is a loop's (ItemKeyKind::Record).
bool IsLoopKey(const std::string& key);
// Whether the key names a device on a loop ("D12"), the item the loop commands act on.
bool IsLoopDeviceKey(const std::string& key);

// Whether the letter's kind of that source has the trait (a KindTrait bit).
bool HasTrait(char letter, KeySource source, uint32_t trait);
// Tree kinds: cause-and-effect entries, their nodes and folders, nodes that open an editor on
// a double click, and entries Copy duplicates.
bool IsCEEntryLetter(char letter);
bool IsCENodeLetter(char letter);
bool IsTreeEditLetter(char letter);
bool IsCopyableLetter(char letter);
// Content-list rows that open an editor on a double click (the others explore to the row's
// navigator node); a letter both lists make means the content list's kind here.
bool IsListEditLetter(char letter);
// The content list's kind of a letter where it has one, else the tree's; nullptr if unknown.
const ItemKeyKind* FindListKind(char letter);
// The tree kind a palette entry's key adds ("!D..." a device); nullptr for another key.
const ItemKeyKind* FindPaletteKind(const std::string& paletteKey);
// The fixed image of a row's letter as the content list means it; -1 when it has none.
int32_t KindImageInList(char letter);
// Where the editor of a kind letter takes its record number from (the tree's entry where both
// lists make it; both entries say the same); None for an unknown letter.
RecordSource EditRecordOf(char letter);
// The list rank of a row's letter (ItemKeyKind::ListRank); 99 for a row without a key.
int32_t ListRank(char letter);
// Rows of the start page's recent files carry the pound sign (character 163) as their letter.
inline constexpr char RecentFileLetter = static_cast<char>(163);

// The letter of the where-used row that names a cause-and-effect entry of the letter's kind in
// the list of a loop point or of an I/O point; '\0' for a letter that names no entry.
char WhereUsedRowLetter(char entryLetter, bool ioPoint);
// The key a double click in the content list explores to: a where-used row of an action,
// disablement or test mode ('s', 't', 'u') names that entry's node ('G', 'F', 'g'); any other
// key is its own target.
std::string ExploreTargetKey(const std::string& rowKey);

} // namespace corvex
