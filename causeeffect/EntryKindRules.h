#pragma once
// What the group, area and sensor mode-change wizards offer and how their records map, without
// a window: each kind's row rules for the one network walk (WalkNetworkRows), its record lists,
// and the kind's own choices (group numbers, the area's groups and list capacities).

#include <cstdint>
#include <string>
#include <vector>

#include "causeeffect/EntryWizardRules.h"

namespace corvex {

class TGroup;
class GroupRecord;
class AreaRecord;
class ModeHeaderRecord;

// ---- Groups ----------------------------------------------------------------------------

enum GroupList : int32_t { GroupLoop, GroupIO, GroupZone, GroupPanel, GroupListCount };
// Inputs only: loop points of kinds 2 to 5, input channels by module type, panel inputs
// (lite projects from channel type 8, panels without loops types 8 and 9); nothing
// programmed "Disablement" or "Test Mode".
CEWalkRules GroupRowRules(bool lite);
const std::vector<CEListBinding>& GroupBindings();
CEEntryState GroupStateFromRecord(const GroupRecord& record);
// Lists, InputCount (OutputCount 0), the operator when one is chosen (1, 2, 4, 8) and the
// group number when there is one; Flags and AbsentCount are kept.
void FillGroupRecord(const CEEntryState& state, GroupRecord& record);

// The group-number box: 1 .. 100 unless another group carries the number, the given number
// itself, and which one is selected (the given number, else the lowest offered; -1 when the
// list is empty).
struct GroupNumberChoice {
    std::vector<int32_t> Numbers;
    int32_t Selected = -1;
};
GroupNumberChoice GroupNumberChoices(const std::vector<int32_t>& numbersInUse, int32_t number);
// The numbers the live groups carry. Moves the group cursor.
std::vector<int32_t> GroupNumbersInUse(const TGroup& groups);
// The group lists of actions and areas: key the group record; number, name, operator ("AND",
// "OR", "Coincidence", "NOT"). Reaches the groups by number: no cursor moves.
std::vector<CEListRow> GroupRows(TGroup& groups);

// ---- Areas -----------------------------------------------------------------------------

enum AreaList : int32_t {
    AreaInLoop,
    AreaInPanel,
    AreaInIO,
    AreaInGroups, // filled from the groups, not by the walk
    AreaOutLoop,
    AreaOutPanel,
    AreaOutIO,
    AreaListCount
};
inline constexpr int32_t AreaCauseListCount = 4;
CEWalkRules AreaRowRules(bool lite, bool singlePanel);
const std::vector<CEListBinding>& AreaBindings();
CEEntryState AreaStateFromRecord(const AreaRecord& record);
// Every list through its spare slot, the counts and the fail-safe option; Operator, Flags and
// AbsentCount are kept.
void FillAreaRecord(const CEEntryState& state, AreaRecord& record);
// The message Finish refuses with when a list holds more keys than its record list can take;
// empty when everything fits.
std::string AreaCapacityMessage(const CEEntryState& state);

// ---- Sensor mode changes -------------------------------------------------------------------

enum ModeList : int32_t { ModeLoop, ModeIO, ModeZone, ModePanel, ModeListCount };
// Causes only: call points, bases and inputs (never sensors) not programmed "Disablement" or
// "Test Mode"; panel and channel inputs with functions up to 10.
CEWalkRules ModeChangeRowRules(bool lite);
const std::vector<CEListBinding>& ModeBindings();
CEEntryState ModeStateFromHeader(const ModeHeaderRecord& header);
// Lists, operator (when chosen: 1, 2, 4), start and duration, InputCount (references only);
// RangeCount, AbsentCount and the name are left to the caller.
void FillModeHeader(const CEEntryState& state, ModeHeaderRecord& header);

} // namespace corvex
