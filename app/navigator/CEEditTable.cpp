/*
 * Maps a cause-and-effect item letter to where its wizard opens. CEEditPlaceOf takes the wizard
 * from the caller and the record source from the letter, then finds page and tab in a static
 * letter table. It decides from the wizard's table whether an entry with absent items must be
 * checked.
 */
#include "app/navigator/CEEditTable.h"

namespace corvex {

CEEditPlace CEEditPlaceOf(EntryTable wizard, char letter)
{
    // No wizard gives the default place, with Source None, page and tab -1 and no check, even for
    // letters the table lists.
    if (wizard == EntryTable::None)
        return {};
    CEEditPlace place;
    place.Wizard = wizard;
    place.Source = EditRecordOf(letter);
    struct Row {
        char letter;
        int page;
        int tab;
    };
    // Letters not listed keep page and tab at -1, leaving the wizard where it is. The area folders
    // set only the page and leave the tab as it is.
    static const Row Pages[] = {
        // action
        {KindLetter::Action, 0, 0},
        {KindLetter::ActionCause, 0, 0},
        {KindLetter::ActionInLoopPoint, 0, 0},
        {KindLetter::ActionInIOChannel, 0, 1},
        {KindLetter::ActionInZone, 0, 2},
        {KindLetter::ActionInPanelIO, 0, 3},
        {KindLetter::ActionEffect, 1, 0},
        {KindLetter::ActionOutLoopPoint, 1, 0},
        {KindLetter::ActionOutIOChannel, 1, 1},
        {KindLetter::ActionOutZone, 1, 2},
        {KindLetter::ActionOutPanelIO, 1, 3},
        // disablement
        {KindLetter::Disablement, 0, 0},
        {KindLetter::DisablementCause, 0, 0},
        {KindLetter::DisableInLoopPoint, 0, 0},
        {KindLetter::DisableInIOChannel, 0, 1},
        {KindLetter::DisableInPanelIO, 0, 2},
        {KindLetter::DisablementEffect, 1, 0},
        {KindLetter::DisableLoopInput, 1, 0},
        {KindLetter::DisableLoopOutput, 1, 1},
        {KindLetter::DisableIOInput, 1, 2},
        {KindLetter::DisableIOOutput, 1, 3},
        {KindLetter::DisableLoop, 1, 4},
        {KindLetter::DisableZone, 1, 5},
        {KindLetter::DisablePanelIO, 1, 6},
        // test mode: the effect page has a single tab, so its second tab leaves it on its first
        {KindLetter::TestMode, 0, 0},
        {KindLetter::TestCause, 0, 0},
        {KindLetter::TestInLoopPoint, 0, 0},
        {KindLetter::TestInIOChannel, 0, 1},
        {KindLetter::TestInPanelIO, 0, 2},
        {KindLetter::TestEffect, 1, 0},
        {KindLetter::TestZone, 1, 0},
        {KindLetter::TestSecondTab, 1, 1},
        // group
        {KindLetter::Group, 0, 0},
        {KindLetter::GroupInputs, 0, 0},
        {KindLetter::GroupInLoopPoint, 0, 0},
        {KindLetter::GroupInIOChannel, 0, 1},
        {KindLetter::GroupInZone, 0, 2},
        {KindLetter::GroupInPanelIO, 0, 3},
        // area folders: the page only
        {KindLetter::AreaInputs, 0, -1},
        {KindLetter::AreaOutputs, 1, -1},
    };
    // The loop does not stop at a match, so if several rows carry the letter, the last one wins.
    for (const Row& row : Pages)
        if (row.letter == letter) {
            place.Page = row.page;
            place.Tab = row.tab;
        }
    switch (wizard) {
    case EntryTable::Action:
    case EntryTable::Disablement:
    case EntryTable::Test:
        // The Action, Disablement and Test wizards skip the check only for where-used row letters.
        place.CheckAbsent = !IsWhereUsedRowLetter(letter);
        break;
    case EntryTable::Group:
    case EntryTable::ModeChange:
        // Group and mode-change entries are always checked. Other tables keep CheckAbsent false.
        place.CheckAbsent = true;
        break;
    default:
        break;
    }
    return place;
}

} // namespace corvex
