/*
 * Builds one table of every kind of item key, the letter at the front of a tree node's or
 * content-list row's key, and answers questions about a letter from it. The table is assembled
 * once, on the first call of ItemKeyKinds, from five lists: site and panel tree nodes,
 * cause-and-effect tree nodes, action rows, other entries' rows and where-used rows. A letter may
 * have both a navigator kind and a content-list kind, so each lookup chooses a source: the tree
 * helpers ask for the navigator kind, the list helpers try the content list first. The rest builds
 * and takes apart keys: a letter, a record number and, for some panels, a suffix; or a palette
 * mark and a letter.
 */
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"

#include "model/TextHelpers.h"

#include <iterator>
#include <vector>

namespace corvex {

namespace {

// The content list's fixed column sets.
constexpr KindColumn LoopColumns[] = {{"Address", 75}, {"Device Type", 180}, {"Zone", 50}, {"Location Text", 300}};
// Each column is a caption and a width; a kind points at one of these arrays through its Columns
// field.
constexpr KindColumn ModemColumns[] = {{"Details", 100}, {"Site Phone Number", 200}};
constexpr KindColumn DialerColumns[] = {{"Details", 100},         {"Phone Number 1", 200}, {"Phone Number 2", 200},
                                        {"Phone Number 3", 200}, {"Phone Number 4", 200}};
constexpr KindColumn RepeaterColumns[] = {{"Repeater", 200}};
constexpr KindColumn CEFolderColumns[] = {{"Type", 150}, {"Name", 300}};
// Several kinds share one set: the action, disablement and group entries all use EntryColumns, and
// the test mode adds a call points column to the same three.
constexpr KindColumn EntryColumns[] = {{"C & E", 80}, {"Type", 100}, {"Description", 300}};
constexpr KindColumn TestModeColumns[] = {{"C & E", 80}, {"Type", 100}, {"Description", 300}, {"Call Points", 250}};
constexpr KindColumn AreaColumns[] = {{"Area Name", 150}, {"Type", 300}};
constexpr KindColumn ModeChangeColumns[] = {{"Item", 140}, {"Total Inputs ", 120}, {"Duration", 120}};
// A cause list; an action's widens the operator column for the two-in-zone operators.
constexpr KindColumn CauseColumns[] = {{"Input", 200}, {"Panel", 150}, {"Text", 200}, {"Operator", 100}};
// Same as the cause list except that the last column is the output type; AreaOutputColumns below
// keeps the cause list's four columns unchanged.
constexpr KindColumn ActionEffectColumns[] = {{"Output", 200}, {"Panel", 150}, {"Text", 200}, {"Output Type", 100}};
constexpr KindColumn DisablementEffectColumns[] = {{"Item", 140}, {"Panel", 150}, {"Text", 200}, {"Effect", 100}};
constexpr KindColumn TestEffectColumns[] = {{"Item", 140}, {"Panel", 150}, {"Test Type", 100}};
// Used only by the mode change's effect folder; its eight widths add up to 645 (185 + 100 + 50 +
// 50 + 60 + 60 + 70 + 70).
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
using P = PanelRecord;

// Each entry of the parts below in the order of ItemKeyKind's fields: letter, source, item,
// number, fixed caption and image, traits, list rank, tree rank, edit record source, entry
// table, palette drop parents and hint; then, where the kind has them, report section, list
// columns and the entry a where-used row names.

// The tree's nodes of the site, its panels and what they hold.
std::vector<ItemKeyKind> panelNodeKinds()
{
    // A FixedImage of -1 marks a kind with no fixed image, for which KindImage and KindImageInList
    // also answer -1, the same as for an unknown letter. The loop kind is not Deletable but
    // DeletesRows, so DeleteOffered offers delete on a loop only while rows are selected. The
    // panel folder, modem and dialer all number a panel record, so a key of any of them carries
    // the panel's record number under its own letter.
    return {
        {.Letter = KindLetter::Site, .Source = S::Navigator, .Item = "site (root)", .Numbered = "0", .FixedImage = 0,
         .ListRank = 90, .TreeRank = 50, .EditRecord = R::None, .Table = B::None},
        {.Letter = KindLetter::Panel, .Source = S::Navigator, .Item = "panel", .Numbered = "panel record", .FixedImage = -1,
         .Traits = T::Deletable | T::OnPanel | T::SortByFirstCell, .ListRank = 1, .TreeRank = 1,
         .EditRecord = R::OwnKey, .Table = B::None, .DropParents = "A",
         .PaletteHint = " Type: Fire Alarm Panel\r Adds To: Network", .Report = W::PanelSettings, .Record = P::Panel},
        {.Letter = KindLetter::Loop, .Source = S::Navigator, .Item = "loop", .Numbered = "loop record", .FixedImage = -1,
         .Traits = T::DeletesRows | T::OnPanel | T::ColumnsEverySelection, .ListRank = 10, .TreeRank = 10,
         .EditRecord = R::None, .Table = B::None, .Report = W::Loop, .Columns = LoopColumns,
         .DeleteRefusal = "Loops can not be deleted. Change the number of Loops via panel settings.",
         .Record = P::Loop},
        {.Letter = KindLetter::Device, .Source = S::Navigator, .Item = "loop device", .Numbered = "device record", .FixedImage = -1,
         .Traits = T::TreeEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail | T::WholeDevice,
         .ListRank = 20, .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .DropParents = "CD",
         .PaletteHint = " Type: Device\r Adds To: Loop", .Record = P::Device},
        {.Letter = KindLetter::SubDevice, .Source = S::Navigator, .Item = "sub-address of a device", .Numbered = "sub-device record",
         .FixedImage = -1,
         .Traits =
             T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail | T::DevicePoint,
         .ListRank = 21, .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None,
         .DeleteRefusal = "Individual Sub Devices can not be deleted.", .Record = P::SubDevice},
        {.Letter = KindLetter::PanelIOFolder, .Source = S::Navigator, .Item = "panel I/O folder", .Numbered = "panel record",
         .FixedImage = 23, .Traits = T::OnPanel, .ListRank = 13, .TreeRank = 11, .EditRecord = R::OwnKey,
         .Table = B::None, .Report = W::LocalIO, .Record = P::Panel},
        {.Letter = KindLetter::PanelIOPoint, .Source = S::Navigator, .Item = "panel I/O point", .Numbered = "local-I/O record",
         .FixedImage = -1,
         .Traits = T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::SortByRecord,
         .ListRank = 23, .TreeRank = 30, .EditRecord = R::OwnKey, .Table = B::None, .Record = P::LocalIO},
        {.Letter = KindLetter::Modem, .Source = S::Navigator, .Item = "modem of a panel", .Numbered = "panel record",
         .FixedCaption = "Modem", .FixedImage = 28, .Traits = T::TreeEdit | T::ListEdit | T::Deletable | T::OnPanel,
         .ListRank = 11, .TreeRank = 12, .EditRecord = R::OwnKey, .Table = B::None, .DropParents = "B",
         .PaletteHint = " Type: Panel Modem\r Adds To: Panel", .Columns = ModemColumns, .Record = P::Panel},
        {.Letter = KindLetter::Dialer, .Source = S::Navigator, .Item = "dialer of a panel", .Numbered = "panel record",
         .FixedCaption = "Dialer", .FixedImage = 50, .Traits = T::TreeEdit | T::ListEdit | T::Deletable | T::OnPanel,
         .ListRank = 12, .TreeRank = 14, .EditRecord = R::None, .Table = B::None, .Columns = DialerColumns,
         .Record = P::Panel},
        {.Letter = KindLetter::IOModule, .Source = S::Navigator, .Item = "I/O module", .Numbered = "module record", .FixedImage = -1,
         .Traits = T::Deletable | T::WhereUsed | T::OnPanel, .ListRank = 14, .TreeRank = 13, .EditRecord = R::OwnKey,
         .Table = B::None, .DropParents = "B", .PaletteHint = " Type: Input/Output Module\r Adds To: Panel",
         .Report = W::IOModule, .Record = P::Module},
        {.Letter = KindLetter::IOChannel, .Source = S::Navigator, .Item = "I/O channel", .Numbered = "channel record", .FixedImage = -1,
         .Traits = T::TreeEdit | T::ListEdit | T::Deletable | T::WhereUsed | T::OnPanel | T::ColumnsByDetail,
         .ListRank = 22, .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .Record = P::Channel},
        {.Letter = KindLetter::Repeater, .Source = S::Navigator, .Item = "repeater channel", .Numbered = "channel record",
         .FixedImage = 25, .Traits = T::Deletable, .ListRank = 15, .TreeRank = 13, .EditRecord = R::None,
         .Table = B::None, .PaletteHint = " Type: Repeater\r Adds To: Panel", .Columns = RepeaterColumns,
         .Record = P::Channel},
    };
}

// The tree's cause-and-effect nodes.
std::vector<ItemKeyKind> causeEffectNodeKinds()
{
    // Each entry kind with CEEntry (action, disablement, test mode, group, area, mode change)
    // gives its Table and EntryName; its folders share the Table but lack CEEntry, which lets
    // EntryName find the entry's name from any folder letter. The area's input and output folders
    // take the owner key as their edit record while every other folder here takes its own key, and
    // the mode change folders are ListEdit rather than TreeEdit.
    return {
        {.Letter = KindLetter::CEFolder, .Source = S::Navigator, .Item = "cause-and-effect folder", .Numbered = "0",
         .FixedCaption = "Cause & Effect", .FixedImage = 12, .Traits = T::Deletable, .ListRank = 2, .TreeRank = 2,
         .EditRecord = R::None, .Table = B::None, .Columns = CEFolderColumns},
        {.Letter = KindLetter::Action, .Source = S::Navigator, .Item = "action", .Numbered = "action record", .FixedImage = 13,
         .Traits = T::CEEntry | T::CENode | T::Copyable | T::Deletable | T::SortByFirstCell, .ListRank = 30,
         .TreeRank = 20, .EditRecord = R::OwnKey, .Table = B::Action, .DropParents = "J",
         .PaletteHint = " Type: Cause And Effect Action\r Adds To: Cause And Effects", .Report = W::Actions,
         .Columns = EntryColumns, .EntryName = "Action"},
        {.Letter = KindLetter::ActionCause, .Source = S::Navigator, .Item = "action's Cause folder", .Numbered = "action record",
         .FixedCaption = "Cause", .FixedImage = -1, .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::Action, .Columns = CauseColumns},
        {.Letter = KindLetter::ActionEffect, .Source = S::Navigator, .Item = "action's Effect folder", .Numbered = "action record",
         .FixedCaption = "Effect", .FixedImage = -1, .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::Action, .Columns = ActionEffectColumns},
        {.Letter = KindLetter::Disablement, .Source = S::Navigator, .Item = "disablement", .Numbered = "disablement record",
         .FixedImage = 14, .Traits = T::CEEntry | T::CENode | T::Copyable | T::Deletable | T::SortByFirstCell,
         .ListRank = 31, .TreeRank = 21, .EditRecord = R::OwnKey, .Table = B::Disablement, .DropParents = "J",
         .PaletteHint = " Type: Cause And Effect Disablement\r Adds To: Cause And Effects", .Report = W::Disablements,
         .Columns = EntryColumns, .EntryName = "Disablement"},
        {.Letter = KindLetter::DisablementCause, .Source = S::Navigator, .Item = "disablement's Cause folder",
         .Numbered = "disablement record", .FixedCaption = "Cause", .FixedImage = -1,
         .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnKey,
         .Table = B::Disablement, .Columns = CauseColumns},
        {.Letter = KindLetter::DisablementEffect, .Source = S::Navigator, .Item = "disablement's Effect folder",
         .Numbered = "disablement record", .FixedCaption = "Effect", .FixedImage = 14,
         .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnKey,
         .Table = B::Disablement, .Columns = DisablementEffectColumns},
        {.Letter = KindLetter::TestMode, .Source = S::Navigator, .Item = "test mode", .Numbered = "test record", .FixedImage = 20,
         .Traits = T::CEEntry | T::CENode | T::Copyable | T::Deletable, .ListRank = 32, .TreeRank = 22,
         .EditRecord = R::OwnKey, .Table = B::Test, .DropParents = "J",
         .PaletteHint = " Type: Cause And Effect Test Mode\r Adds To: Cause And Effects", .Report = W::TestModes,
         .Columns = TestModeColumns, .EntryName = "Test Mode"},
        {.Letter = KindLetter::TestCause, .Source = S::Navigator, .Item = "test mode's Cause folder", .Numbered = "test record",
         .FixedCaption = "Cause", .FixedImage = -1, .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::Test, .Columns = CauseColumns},
        {.Letter = KindLetter::TestEffect, .Source = S::Navigator, .Item = "test mode's Effect folder", .Numbered = "test record",
         .FixedCaption = "Effect", .FixedImage = -1, .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::Test, .Columns = TestEffectColumns},
        {.Letter = KindLetter::Group, .Source = S::Navigator, .Item = "group", .Numbered = "group record", .FixedImage = 54,
         .Traits = T::CEEntry | T::CENode | T::Copyable | T::Deletable, .ListRank = 90, .TreeRank = 24,
         .EditRecord = R::OwnKey, .Table = B::Group, .Columns = EntryColumns, .EntryName = "Group"},
        {.Letter = KindLetter::GroupInputs, .Source = S::Navigator, .Item = "group's inputs", .Numbered = "group record",
         .FixedCaption = "Cause", .FixedImage = -1, .Traits = T::CENode | T::TreeEdit | T::Deletable, .ListRank = 90,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::Group, .Columns = CauseColumns},
        {.Letter = KindLetter::Area, .Source = S::Navigator, .Item = "area", .Numbered = "area record", .FixedImage = 52,
         .Traits = T::CEEntry | T::CENode | T::Deletable, .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnKey,
         .Table = B::Area, .Columns = AreaColumns, .EntryName = "Area"},
        {.Letter = KindLetter::AreaInputs, .Source = S::Navigator, .Item = "area's inputs", .Numbered = "area record",
         .FixedCaption = "Area Inputs", .FixedImage = 55, .Traits = T::CENode | T::TreeEdit | T::Deletable,
         .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::Area, .Columns = CauseColumns},
        {.Letter = KindLetter::AreaOutputs, .Source = S::Navigator, .Item = "area's outputs", .Numbered = "area record",
         .FixedCaption = "Area Outputs", .FixedImage = 56, .Traits = T::CENode | T::TreeEdit | T::Deletable,
         .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::Area, .Columns = AreaOutputColumns},
        {.Letter = KindLetter::ModeChange, .Source = S::Navigator, .Item = "sensor mode change", .Numbered = "mode-change header",
         .FixedImage = 59, .Traits = T::CEEntry | T::CENode | T::Copyable | T::Deletable, .ListRank = 90,
         .TreeRank = 23, .EditRecord = R::OwnKey, .Table = B::ModeChange, .Columns = ModeChangeColumns,
         .EntryName = "Mode"},
        {.Letter = KindLetter::ModeChangeCause, .Source = S::Navigator, .Item = "mode change's Cause folder",
         .Numbered = "mode-change header", .FixedCaption = "Cause", .FixedImage = -1,
         .Traits = T::CENode | T::ListEdit | T::Deletable, .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnKey,
         .Table = B::ModeChange, .Columns = CauseColumns},
        {.Letter = KindLetter::ModeChangeEffect, .Source = S::Navigator, .Item = "mode change's Effect folder",
         .Numbered = "mode-change header", .FixedCaption = "Effect", .FixedImage = 60,
         .Traits = T::CENode | T::ListEdit | T::Deletable, .ListRank = 90, .TreeRank = 50, .EditRecord = R::OwnKey,
         .Table = B::ModeChange, .Columns = SensorRangeColumns},
    };
}

// The content list's rows of an action's causes and effects.
std::vector<ItemKeyKind> actionRowKinds()
{
    // These rows have Source ContentList, so the lookups that ask for the navigator source never
    // return them even where a letter is shared. List ranks 50 to 59 sort causes before effects.
    // The group cause and start time rows carry no ListEdit and no edit record, so they cannot be
    // edited from the list.
    return {
        {.Letter = KindLetter::ActionInLoopPoint, .Source = S::ContentList, .Item = "action cause: loop point", .Numbered = "sub-device record",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 50, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::ActionInIOChannel, .Source = S::ContentList, .Item = "action cause: I/O channel", .Numbered = "channel record",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 51, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::ActionInPanelIO, .Source = S::ContentList, .Item = "action cause: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 52, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::ActionInGroup, .Source = S::ContentList, .Item = "action cause: its group", .Numbered = "group record",
         .FixedImage = -1, .ListRank = 53, .TreeRank = 50, .EditRecord = R::None, .Table = B::None},
        {.Letter = KindLetter::ActionInZone, .Source = S::ContentList, .Item = "action cause: zone", .Numbered = "zone", .FixedImage = -1,
         .Traits = T::ListEdit, .ListRank = 54, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::StartTime, .Source = S::ContentList, .Item = "action or disablement cause: start time",
         .Numbered = "entry record", .FixedImage = -1, .ListRank = 55, .TreeRank = 50, .EditRecord = R::None,
         .Table = B::None},
        {.Letter = KindLetter::ActionOutLoopPoint, .Source = S::ContentList, .Item = "action effect: loop point",
         .Numbered = "sub-device record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 56, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::ActionOutIOChannel, .Source = S::ContentList, .Item = "action effect: I/O channel", .Numbered = "channel record",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 57, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::ActionOutPanelIO, .Source = S::ContentList, .Item = "action effect: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 58, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::ActionOutZone, .Source = S::ContentList, .Item = "action effect: zone", .Numbered = "zone", .FixedImage = -1,
         .Traits = T::ListEdit, .ListRank = 59, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
    };
}

// The content list's rows of the other entries' causes and effects.
std::vector<ItemKeyKind> entryRowKinds()
{
    // ListRank runs from 60 to 84 through these rows in table order, except the test mode's second
    // tab at 90, the same rank ListRank answers for a letter with no kind. The group, area and
    // mode change rows carry no ListEdit, so IsListEditLetter is false for them; the mode change
    // rows also have no edit record.
    return {
        {.Letter = KindLetter::DisableInLoopPoint, .Source = S::ContentList, .Item = "disablement cause: loop point",
         .Numbered = "sub-device record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 60, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableInIOChannel, .Source = S::ContentList, .Item = "disablement cause: I/O channel",
         .Numbered = "channel record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 61, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableInPanelIO, .Source = S::ContentList, .Item = "disablement cause: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 62, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableLoopInput, .Source = S::ContentList, .Item = "disablement effect: loop input",
         .Numbered = "sub-device record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 63, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableLoopOutput, .Source = S::ContentList, .Item = "disablement effect: loop output",
         .Numbered = "sub-device record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 64, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableIOInput, .Source = S::ContentList, .Item = "disablement effect: I/O input",
         .Numbered = "channel record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 65, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableIOOutput, .Source = S::ContentList, .Item = "disablement effect: I/O output",
         .Numbered = "channel record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 66, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::DisableLoop, .Source = S::ContentList, .Item = "disablement effect: loop", .Numbered = "loop record",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 67, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::DisableZone, .Source = S::ContentList, .Item = "disablement effect: zone", .Numbered = "zone",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 68, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::DisablePanelIO, .Source = S::ContentList, .Item = "disablement effect: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 69, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::TestInLoopPoint, .Source = S::ContentList, .Item = "test mode cause: loop point",
         .Numbered = "sub-device record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 70, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::TestInIOChannel, .Source = S::ContentList, .Item = "test mode cause: I/O channel",
         .Numbered = "channel record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 71, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::TestInPanelIO, .Source = S::ContentList, .Item = "test mode cause: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 72, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::TestZone, .Source = S::ContentList, .Item = "test mode: zone to test", .Numbered = "zone",
         .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 73, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::TestSecondTab, .Source = S::ContentList, .Item = "test mode effect: second tab (never made)",
         .Numbered = "none", .FixedImage = -1, .Traits = T::ListEdit, .ListRank = 90, .TreeRank = 50,
         .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::GroupInLoopPoint, .Source = S::ContentList, .Item = "group input: loop point", .Numbered = "sub-device record",
         .FixedImage = -1, .ListRank = 74, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::GroupInIOChannel, .Source = S::ContentList, .Item = "group input: I/O channel", .Numbered = "channel record",
         .FixedImage = -1, .ListRank = 75, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::GroupInPanelIO, .Source = S::ContentList, .Item = "group input: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .ListRank = 76, .TreeRank = 50, .EditRecord = R::OwnerKey,
         .Table = B::None},
        {.Letter = KindLetter::GroupInZone, .Source = S::ContentList, .Item = "group input: zone", .Numbered = "zone", .FixedImage = -1,
         .ListRank = 77, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::AreaInput, .Source = S::ContentList, .Item = "area input", .Numbered = "referenced record",
         .FixedImage = -1, .ListRank = 78, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::AreaOutput, .Source = S::ContentList, .Item = "area output", .Numbered = "referenced record",
         .FixedImage = -1, .ListRank = 79, .TreeRank = 50, .EditRecord = R::OwnerKey, .Table = B::None},
        {.Letter = KindLetter::ModeInLoopPoint, .Source = S::ContentList, .Item = "mode change cause: loop point",
         .Numbered = "sub-device record", .FixedImage = -1, .ListRank = 80, .TreeRank = 50, .EditRecord = R::None,
         .Table = B::None},
        {.Letter = KindLetter::ModeInIOChannel, .Source = S::ContentList, .Item = "mode change cause: I/O channel",
         .Numbered = "channel record", .FixedImage = -1, .ListRank = 81, .TreeRank = 50, .EditRecord = R::None,
         .Table = B::None},
        {.Letter = KindLetter::ModeInPanelIO, .Source = S::ContentList, .Item = "mode change cause: panel I/O point",
         .Numbered = "local-I/O record", .FixedImage = -1, .ListRank = 82, .TreeRank = 50, .EditRecord = R::None,
         .Table = B::None},
        {.Letter = KindLetter::ModeInZone, .Source = S::ContentList, .Item = "mode change cause: zone", .Numbered = "zone",
         .FixedImage = -1, .ListRank = 83, .TreeRank = 50, .EditRecord = R::None, .Table = B::None},
        {.Letter = KindLetter::ModeStartTime, .Source = S::ContentList, .Item = "mode change cause: start time",
         .Numbered = "header record", .FixedImage = -1, .ListRank = 84, .TreeRank = 50, .EditRecord = R::None,
         .Table = B::None},
    };
}

// The content list's where-used rows.
std::vector<ItemKeyKind> whereUsedRowKinds()
{
    // Entry names the cause-and-effect kind a row stands for: WhereUsedRowLetter finds rows by it
    // and ExploreTargetKey puts it in place of the row's letter. The action, disablement and test
    // rows serve both loop and I/O points and are the only ones with ExploresToEntry; group, area
    // and mode change each have one row for loop points and one for I/O points, with the same
    // Entry and ListRank but different letters.
    return {
        {.Letter = KindLetter::UsedByAction, .Source = S::ContentList, .Item = "where used: action", .Numbered = "action record",
         .FixedImage = 13, .Traits = T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, .ListRank = 40,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::Action},
        {.Letter = KindLetter::UsedByDisablement, .Source = S::ContentList, .Item = "where used: disablement", .Numbered = "disablement record",
         .FixedImage = 14, .Traits = T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, .ListRank = 43,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::Disablement},
        {.Letter = KindLetter::UsedByTest, .Source = S::ContentList, .Item = "where used: test mode", .Numbered = "test record",
         .FixedImage = 20, .Traits = T::UsedByLoopPoint | T::UsedByIOPoint | T::ExploresToEntry, .ListRank = 44,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::TestMode},
        {.Letter = KindLetter::LoopPointInGroup, .Source = S::ContentList, .Item = "where used by a loop point: group",
         .Numbered = "group record", .FixedImage = 54, .Traits = T::UsedByLoopPoint, .ListRank = 41, .TreeRank = 50,
         .EditRecord = R::None, .Table = B::None, .Entry = KindLetter::Group},
        {.Letter = KindLetter::LoopPointInArea, .Source = S::ContentList, .Item = "where used by a loop point: area",
         .Numbered = "area record", .FixedImage = 52, .Traits = T::UsedByLoopPoint, .ListRank = 42, .TreeRank = 50,
         .EditRecord = R::None, .Table = B::None, .Entry = KindLetter::Area},
        {.Letter = KindLetter::LoopPointInModeChange, .Source = S::ContentList, .Item = "where used by a loop point: mode change",
         .Numbered = "header record", .FixedImage = 59, .Traits = T::UsedByLoopPoint, .ListRank = 45, .TreeRank = 50,
         .EditRecord = R::None, .Table = B::None, .Entry = KindLetter::ModeChange},
        {.Letter = KindLetter::IOPointInGroup, .Source = S::ContentList, .Item = "where used by an I/O point: group",
         .Numbered = "group record", .FixedImage = 54, .Traits = T::UsedByIOPoint, .ListRank = 41, .TreeRank = 50,
         .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::Group},
        {.Letter = KindLetter::IOPointInArea, .Source = S::ContentList, .Item = "where used by an I/O point: area",
         .Numbered = "area record", .FixedImage = 52, .Traits = T::UsedByIOPoint, .ListRank = 42, .TreeRank = 50,
         .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::Area},
        {.Letter = KindLetter::IOPointInModeChange, .Source = S::ContentList, .Item = "where used by an I/O point: mode change",
         .Numbered = "header record", .FixedImage = 59, .Traits = T::ListEdit | T::UsedByIOPoint, .ListRank = 45,
         .TreeRank = 50, .EditRecord = R::OwnKey, .Table = B::None, .Entry = KindLetter::ModeChange},
    };
}

} // namespace kindtable

} // namespace

const std::vector<ItemKeyKind>& ItemKeyKinds()
{
    // Built on the first call and kept for the rest of the run; a function-local static is
    // initialised once even when several threads call, and the reference returned stays valid.
    // Part order matters: the lookups scan front to back and keep the first match, so an earlier
    // part wins where a letter and source appear twice.
    static const std::vector<ItemKeyKind> Kinds = [] {
        std::vector<ItemKeyKind> all;
        // Each part is copied out of the initializer list, whose elements cannot be moved from,
        // and the copy's entries are then moved onto the end of all.
        for (std::vector<ItemKeyKind> part :
             {kindtable::panelNodeKinds(), kindtable::causeEffectNodeKinds(), kindtable::actionRowKinds(),
              kindtable::entryRowKinds(), kindtable::whereUsedRowKinds()})
            all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        return all;
    }();
    return Kinds;
}

const ItemKeyKind* FindItemKeyKind(char letter)
{
    // Prefers the letter's navigator kind; failing that it returns the first content-list kind
    // seen, or null when no kind has the letter. A letter that has only a row kind therefore gets
    // that row's kind.
    const ItemKeyKind* found = nullptr;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Letter != letter)
            continue;
        // A navigator match ends the search at once; a content-list match is only remembered,
        // since a navigator kind later in the table must still win.
        if (kind.Source == KeySource::Navigator)
            return &kind;
        if (!found)
            found = &kind;
    }
    return found;
}

const ItemKeyKind* FindItemKeyKind(char letter, KeySource source)
{
    // Exact match on both letter and source, first in table order, null when none matches.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Letter == letter && kind.Source == source)
            return &kind;
    }
    return nullptr;
}

bool HasTrait(char letter, KeySource source, uint32_t trait)
{
    // A '\0' letter, which ItemKeyLetter gives for an empty key, has no kind and so no trait.
    const ItemKeyKind* kind = letter == '\0' ? nullptr : FindItemKeyKind(letter, source);
    // True when any bit of trait is set, so two traits ORed together ask for either of them, as
    // IsWhereUsedRowLetter does.
    return kind && (kind->Traits & trait) != 0;
}

bool DeleteOffered(char letter, bool rowsSelected)
{
    // A Deletable kind is always offered delete; a DeletesRows kind, the loop in this table, only
    // while rows are selected.
    return HasTrait(letter, KeySource::Navigator, KindTrait::Deletable)
           || (rowsSelected && HasTrait(letter, KeySource::Navigator, KindTrait::DeletesRows));
}

std::span<const KindColumn> KindColumns(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    // A letter without a navigator kind gets an empty span, so no columns.
    return kind ? kind->Columns : std::span<const KindColumn>();
}

int32_t TreeRank(char letter)
{
    // No letter sorts after every kind: 99 is above every TreeRank in the table, whose highest is
    // 50, and an unknown letter takes that 50.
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
    // Works from the letter's entry table rather than the letter itself: the action's Effect
    // folder has table Action, so it yields the action kind's name "Action". Letters whose table
    // is None, such as panel nodes and all content-list rows, give an empty name.
    const EntryTable table = EntryTableOf(letter);
    if (table == EntryTable::None)
        return {};
    // Scans the whole table for the one navigator kind that is the CEEntry of that table, so the
    // entry kind need not come before its folders.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::Navigator && kind.Table == table && (kind.Traits & KindTrait::CEEntry) != 0)
            return kind.EntryName;
    }
    return {};
}

bool IsWhereUsedRowLetter(char letter)
{
    // True for any content-list row carrying either used-by trait, which in this table is every
    // where-used row.
    return HasTrait(letter, KeySource::ContentList, KindTrait::UsedByLoopPoint | KindTrait::UsedByIOPoint);
}

ReportSection ReportSectionOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Report : ReportSection::None;
}

int32_t LoopImage(bool hasDevices, bool overloaded)
{
    // Overloaded wins over hasDevices: an overloaded loop takes OverloadedLoopImage whether it has
    // devices or not.
    if (overloaded)
        return OverloadedLoopImage;
    return hasDevices ? LoopWithDevicesImage : EmptyLoopImage;
}

PanelRecord KindRecordOf(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->Record : PanelRecord::None;
}

int32_t IOModuleImage(int32_t moduleType)
{
    // Types with no case here, such as no module (0), the types 10 to 31 and anything out of
    // range, answer -1, as KindImage does for a kind with no fixed image.
    switch (moduleType) {
    case PlainModuleType: return 3;
    // The NAC, both mimic types and the extinguishant module share one image number.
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
    // Only kinds with a FixedCaption, such as the Cause and Effect folders, get text; every other
    // known kind and any unknown letter give an empty string.
    return kind ? std::string(kind->FixedCaption) : std::string();
}

int32_t KindImage(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    return kind ? kind->FixedImage : -1;
}

std::string MakeItemKey(char letter, int64_t record, bool vireoPanel)
{
    // The key is the letter followed by the record number in decimal, so the panel letter with
    // record 7 gives that letter then "7"; a negative record keeps its minus sign.
    std::string key(1, letter);
    key += std::to_string(record);
    // Only the panel letter ever takes the suffix; for any other letter vireoPanel is ignored.
    // IsVireoPanelKey reads the suffix back from the key's last character.
    if (vireoPanel && letter == KindLetter::Panel)
        key += KindLetter::VireoSuffix;
    return key;
}

std::string PaletteKey(char letter, std::string_view rest)
{
    // The mark, then the letter, then rest unchanged; IsPaletteKeyOf and FindPaletteKind read
    // these two leading characters back.
    std::string key{PaletteKeyMark, letter};
    key += rest;
    return key;
}

bool IsPaletteKeyOf(const std::string& key, char letter)
{
    // Needs at least the two leading characters, so a key of the mark alone never matches.
    return key.size() >= 2 && key[0] == PaletteKeyMark && key[1] == letter;
}

char ItemKeyLetter(const std::string& key)
{
    // An empty key gives '\0', which the lookups above treat as no kind.
    return key.empty() ? '\0' : key.front();
}

int64_t ItemKeyRecord(const std::string& key)
{
    return ParseItemKey(key);
}

bool IsPanelKey(const std::string& key)
{
    // Also true for a key that carries the suffix, since only the first character is compared.
    return ItemKeyLetter(key) == KindLetter::Panel;
}

bool IsLoopKey(const std::string& key)
{
    // True for any letter whose navigator kind numbers a loop record, not for one fixed letter.
    return KindRecordOf(ItemKeyLetter(key)) == PanelRecord::Loop;
}

bool IsLoopDeviceKey(const std::string& key)
{
    return ItemKeyLetter(key) == KindLetter::Device;
}

bool IsVireoPanelKey(const std::string& key)
{
    // Needs more than two characters, so something must stand between the panel letter and the
    // trailing suffix; a key of only the letter and the suffix does not count.
    return key.size() > 2 && key.front() == KindLetter::Panel && key.back() == KindLetter::VireoSuffix;
}

bool IsCEEntryLetter(char letter)
{
    // Asks the navigator kind only, so a content-list row letter is never a cause-and-effect entry
    // here.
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
    // Looks in the content list first, so a row kind's traits decide for a letter that is both a
    // row and a tree node.
    const ItemKeyKind* kind = FindListKind(letter);
    return kind && (kind->Traits & KindTrait::ListEdit) != 0;
}

RecordSource EditRecordOf(char letter)
{
    // Uses the one-argument lookup, so the navigator kind's edit record wins where a letter has
    // both kinds, and a letter with only a row kind falls back to that row.
    const ItemKeyKind* kind = FindItemKeyKind(letter);
    return kind ? kind->EditRecord : RecordSource::None;
}

const ItemKeyKind* FindListKind(char letter)
{
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::ContentList);
    // Falls back to the navigator kind, so a tree node's letter still has an image, rank and
    // traits when it is shown in the list.
    return kind ? kind : FindItemKeyKind(letter, KeySource::Navigator);
}

const ItemKeyKind* FindPaletteKind(const std::string& paletteKey)
{
    // Rejects a key without the palette mark or with no letter after it, before any lookup.
    if (paletteKey.size() < 2 || paletteKey[0] != PaletteKeyMark)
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
    // Same 99 for no letter as TreeRank; an unknown letter takes 90, the rank many folders and the
    // site also carry.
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
    // Only a cause-and-effect entry letter has where-used rows; any other letter answers '\0'.
    if (!IsCEEntryLetter(entryLetter))
        return '\0';
    // Chooses which used-by trait the row must carry: a group with ioPoint true gives the
    // IOPointInGroup letter and with false the LoopPointInGroup letter, while an action gives
    // UsedByAction's letter either way, since that row carries both traits.
    const uint32_t shownFor = ioPoint ? KindTrait::UsedByIOPoint : KindTrait::UsedByLoopPoint;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source == KeySource::ContentList && kind.Entry == entryLetter && (kind.Traits & shownFor) != 0)
            return kind.Letter;
    }
    return '\0';
}

std::string ExploreTargetKey(const std::string& rowKey)
{
    // An empty key comes back unchanged.
    if (rowKey.empty())
        return rowKey;
    std::string target = rowKey;
    const ItemKeyKind* kind = FindItemKeyKind(target.front(), KeySource::ContentList);
    // Only rows marked ExploresToEntry swap their letter for the entry's, keeping the record
    // number after it; a UsedByAction row key thus becomes the action's own key with the same
    // number, and every other key passes through unchanged.
    if (kind && (kind->Traits & KindTrait::ExploresToEntry) != 0)
        target.front() = kind->Entry;
    return target;
}

} // namespace corvex
