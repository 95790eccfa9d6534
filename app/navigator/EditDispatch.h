#pragma once
// Which editor an item key opens, and where the record it edits comes from. Plain lookup,
// without the main window, so the whole letter table can be checked in one place.

#include <cstdint>
#include <string>

namespace corvex {

// The editor behind a kind letter.
enum class EditBranch : uint8_t {
    None,         // the letter opens nothing
    Site,         // A: the site dialog
    Panel,        // B: the panel settings window
    PanelIO,      // o: the panel I/O window
    Modem,        // q: the modem dialog
    Repeater,     // r: the panel settings window on its repeaters page
    IOModule,     // H: the I/O module editor
    IOChannel,    // I: the device editor for an I/O channel
    PanelIOPoint, // p: the device editor for a panel I/O point
    LoopDevice,   // D: the device editor for a loop device
    SubDevice,    // E: the device editor for a sub-device
    Area,         // x * ^
    Group,        // y z + - = _
    Action,       // G K P, L M N O Q R S T, s
    Disablement,  // F U Y, V W X Z a b c d e f, t
    TestMode,     // g h l, i j k m n, u
    ModeChange,   // 1 2 3
    CESummary,    // J: the cause-and-effect summary
};

// Where the branch takes its record number from.
enum class RecordSource : uint8_t {
    None,       // the branch needs no number (or finds its panel itself)
    OwnKey,     // the item's own key
    NodeCursor, // the panel under the model's node cursor
    OwnerKey,   // the key of the tree node that stands for the item's owner
};

struct EditRoute {
    EditBranch Branch = EditBranch::None;
    RecordSource Source = RecordSource::None;
    bool operator==(const EditRoute&) const = default;
};

// The route of a kind letter; {None, None} for every letter that opens nothing.
EditRoute EditRouteOf(char letter);

// True for the branches of cause-and-effect entries (Area to CESummary).
bool IsCEEditBranch(EditBranch branch);

// What one edit request comes to: the branch, the record number it edits (-1 when the branch
// needs none or the key named none), and whether the key marks a panel of the second type.
struct EditTarget {
    EditBranch Branch = EditBranch::None;
    RecordSource Source = RecordSource::None;
    int32_t Record = -1;
    bool SecondTypePanel = false;
    // False when the branch needs a record number from a key that carries no valid one: the
    // request then opens nothing.
    bool Runnable = false;
};

// Plans the edit of key; ownerKey is the key of the tree node standing for the item's owner
// (empty for none). The node-cursor record is filled in by the caller.
EditTarget PlanEdit(const std::string& key, const std::string& ownerKey);

} // namespace corvex
