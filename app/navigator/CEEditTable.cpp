#include "app/navigator/CEEditTable.h"

namespace corvex {

CEEditPlace CEEditPlaceOf(EntryTable wizard, char letter)
{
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
    static const Row Pages[] = {
        // action
        {'G', 0, 0}, {'K', 0, 0}, {'L', 0, 0}, {'M', 0, 1}, {'N', 0, 2}, {'O', 0, 3},
        {'P', 1, 0}, {'Q', 1, 0}, {'R', 1, 1}, {'S', 1, 2}, {'T', 1, 3},
        // disablement
        {'F', 0, 0}, {'U', 0, 0}, {'V', 0, 0}, {'W', 0, 1}, {'X', 0, 2}, {'Y', 1, 0}, {'Z', 1, 0},
        {'a', 1, 1}, {'b', 1, 2}, {'c', 1, 3}, {'d', 1, 4}, {'e', 1, 5}, {'f', 1, 6},
        // test mode: the effect page has a single tab, so "n" leaves it on its first
        {'g', 0, 0}, {'h', 0, 0}, {'i', 0, 0}, {'j', 0, 1}, {'k', 0, 2}, {'l', 1, 0}, {'m', 1, 0}, {'n', 1, 1},
        // group
        {'y', 0, 0}, {'z', 0, 0}, {'+', 0, 0}, {'-', 0, 1}, {'=', 0, 2}, {'_', 0, 3},
        // area folders: the page only
        {'*', 0, -1}, {'^', 1, -1},
    };
    for (const Row& row : Pages)
        if (row.letter == letter) {
            place.Page = row.page;
            place.Tab = row.tab;
        }
    switch (wizard) {
    case EntryTable::Action:
    case EntryTable::Disablement:
    case EntryTable::Test:
        place.CheckAbsent = !IsWhereUsedRowLetter(letter);
        break;
    case EntryTable::Group:
    case EntryTable::ModeChange:
        place.CheckAbsent = true;
        break;
    default:
        break;
    }
    return place;
}

} // namespace corvex
