#pragma once
// Removing items from the reference lists of cause-and-effect entries (actions,
// disablements, test modes and sensor mode changes).
//
// One rule holds for every removal: an entry never loses its last input or its last output.
// Every removal checks first and changes afterwards: when the rule refuses any part of it,
// nothing at all is written, so an engineer never finds an entry half cleaned or a device
// deleted while some entries still name it.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/CERecordTable.h"
#include "model/RecordBuffer.h"

namespace corvex {

class TNetwork;

enum class CEEntryKind : uint8_t { Action, Disablement, Test, ModeChange };

// One list that a content-list row letter names.
struct CELetterList {
    char Letter;
    CEEntryKind Kind;
    CEListField List;
    bool Output;   // counted by the entry's output count (else its input count)
    bool ZoneList; // rows carry the slot + 1, not a stored value
};

// The row of a list letter (L M N O Q R S T V W X Z a b c d e f i j k m); nullptr for any
// other letter.
const CELetterList* CEListOfLetter(char letter);

enum class CERemoveResult : uint8_t {
    Removed,     // every occurrence went and the counter followed
    Refused,     // the entry would lose its last input or output: nothing changed
    NotFound,    // the list does not hold the value (or the letter names no list)
    WriteFailed, // the record could not be written: nothing changed
};

// Removes the value from the list that the letter names, in entry `record` of that kind's
// table. A zone list's value is a row number (slot + 1): that slot is cleared.
CERemoveResult RemoveCEListEntry(TNetwork& network, int32_t record, char letter, int64_t value);

// The items a deletion takes away: sub-device records (loop points) and I/O channel records.
struct CEItemSet {
    std::unordered_set<int64_t> LoopPoints;
    std::unordered_set<int64_t> Channels;
    bool empty() const { return LoopPoints.empty() && Channels.empty(); }
};

// What removing an item set from every entry would change, found in one pass over the
// entries.
struct CERemovalPlan {
    struct Change {
        CEEntryKind Kind;
        int32_t Record = 0;
        RecordBuffer Before;
        RecordBuffer After;
        std::string Name;
        // It loses its last input or its last output (CELastEntry::Allow only).
        bool NoInputLeft = false;
        bool NoOutputLeft = false;
    };
    bool Found = false;   // some entry names an item
    bool Refused = false; // some entry would lose its last input or output
    std::vector<std::string> RefusedEntries; // names of those entries
    std::vector<Change> Changes;
};

// Whether a removal may take an entry's last input or output. A deletion the engineer asks
// for refuses; items that are gone already (a panel read back without them) must leave no
// reference behind, so that removal allows it and marks the entries it empties.
enum class CELastEntry : uint8_t { Refuse, Allow };

// Actions: cause and effect loop points and I/O channels; disablements: cause, disabled
// output and disabled input loop points and I/O channels; test modes: loop points and I/O
// channels; sensor mode changes: cause loop points and I/O channels. Every entry is read by
// its number; nothing is written.
CERemovalPlan PlanCERemoval(TNetwork& network, const CEItemSet& items,
                            CELastEntry lastEntry = CELastEntry::Refuse);

// Writes every change of a plan that was not refused. When a write fails, the records
// already written get their old bytes back and the answer is false.
bool ApplyCERemoval(TNetwork& network, const CERemovalPlan& plan);
// Puts back the bytes a plan's changes had before (after the deletion that followed failed).
bool UndoCERemoval(TNetwork& network, const CERemovalPlan& plan);

// The loop points of a live device: its own sub-device records (1 or 17), none when the
// device cannot be read or its first record does not belong to it.
std::vector<int32_t> DevicePoints(TNetwork& network, int32_t device);
// The I/O channel records of a live module.
std::vector<int32_t> ModuleChannels(TNetwork& network, int32_t module);

// The list letter a using-entry row ("s" action, "t" disablement, "u" test mode) removes a
// point from: selected is the letter of the selected item (D, E, I or p); input tells
// whether the point is an input (kind 2..5 of a sub-address, direction 0 of a channel or a
// panel I/O point); disablementCause whether its input function is the disablement code.
// '\0' when that entry has no such list.
char UsingEntryListLetter(char rowLetter, char selected, bool input, bool disablementCause);

} // namespace corvex
