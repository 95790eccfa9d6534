/*
 * Removes references to loop-point and I/O channel records from cause-and-effect entries (actions,
 * disablements, tests and mode-change headers), keeping each entry's input and output counters in
 * step. A bulk removal has two phases. PlanCERemoval reads every live entry and records, for each
 * touched record, its bytes before and after, writing nothing. ApplyCERemoval then writes the
 * after bytes in plan order and puts back the before bytes on a failure, and UndoCERemoval writes
 * every before image back. RemoveCEListEntry takes one item out of one list chosen by a kind
 * letter, and UsingEntryListLetter maps a used-by row to that letter.
 */
#include "model/CERemoval.h"

#include "model/ActionFields.h"
#include "model/CERecordTable.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/ItemKinds.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

#include <algorithm>
#include <array>

namespace corvex {

namespace {

using K = CEEntryKind;

// One row per list letter: the letter, the entry kind, the list field, whether its removals lower
// the output counter rather than the input counter, and whether it is a zone list. A zone list is
// cleared by position rather than by value. No row names a mode change.
const std::array<CELetterList, 22> ListRows{{
    {KindLetter::ActionInLoopPoint, K::Action, ActionField::InLoopPoints, false, false},
    {KindLetter::ActionInIOChannel, K::Action, ActionField::InIOChannels, false, false},
    {KindLetter::ActionInZone, K::Action, ActionField::InZones, false, true},
    {KindLetter::ActionInPanelIO, K::Action, ActionField::InPanelIO, false, false},
    {KindLetter::ActionOutLoopPoint, K::Action, ActionField::OutLoopPoints, true, false},
    {KindLetter::ActionOutIOChannel, K::Action, ActionField::OutIOChannels, true, false},
    {KindLetter::ActionOutZone, K::Action, ActionField::OutZones, true, true},
    {KindLetter::ActionOutPanelIO, K::Action, ActionField::OutPanelIO, true, false},
    {KindLetter::DisableInLoopPoint, K::Disablement, DisableField::InLoopPoints, false, false},
    {KindLetter::DisableInIOChannel, K::Disablement, DisableField::InIOChannels, false, false},
    {KindLetter::DisableInPanelIO, K::Disablement, DisableField::InPanelIO, false, false},
    {KindLetter::DisableLoopInput, K::Disablement, DisableField::DisLoopInputs, true, false},
    {KindLetter::DisableLoopOutput, K::Disablement, DisableField::DisLoopOutputs, true, false},
    {KindLetter::DisableIOInput, K::Disablement, DisableField::DisIOInputs, true, false},
    {KindLetter::DisableIOOutput, K::Disablement, DisableField::DisIOOutputs, true, false},
    {KindLetter::DisableLoop, K::Disablement, DisableField::DisLoops, true, false},
    {KindLetter::DisableZone, K::Disablement, DisableField::DisZones, true, true},
    {KindLetter::DisablePanelIO, K::Disablement, DisableField::DisPanelIO, true, false},
    {KindLetter::TestInLoopPoint, K::Test, TestField::InLoopPoints, false, false},
    {KindLetter::TestInIOChannel, K::Test, TestField::InIOChannels, false, false},
    {KindLetter::TestInPanelIO, K::Test, TestField::InPanelIO, false, false},
    {KindLetter::TestZone, K::Test, TestField::TestZones, true, true},
}};

// Where an entry kind keeps its two counters (the mode change's input count is 32-bit and
// it has no output count).
struct Counters {
    std::size_t Input;
    std::size_t Output;
    // Wide: the counter is an int32 rather than an int16.
    bool Wide;
};

// A mode change answers its input counter for both offsets. cleanRecord never reads an output
// counter for a mode change, and every list cleaned for one counts as an input.
Counters countersOf(CEEntryKind kind)
{
    switch (kind) {
    case K::Action: return {ActionField::InputCount, ActionField::OutputCount, false};
    case K::Disablement: return {DisableField::InputCount, DisableField::OutputCount, false};
    case K::Test: return {TestField::InputCount, TestField::OutputCount, false};
    case K::ModeChange: return {ModeHeaderField::InputCount, ModeHeaderField::InputCount, true};
    }
    return {0, 0, false};
}

// Reads the input or output counter at the kind's width and widens it to int32.
int32_t readCounter(const RecordBuffer& bytes, CEEntryKind kind, bool output)
{
    const Counters c = countersOf(kind);
    const std::size_t at = output ? c.Output : c.Input;
    return c.Wide ? bytes.getInt32(at) : bytes.getInt16(at);
}

void writeCounter(RecordBuffer& bytes, CEEntryKind kind, bool output, int32_t value)
{
    const Counters c = countersOf(kind);
    const std::size_t at = output ? c.Output : c.Input;
    // Counters never go below 0, and a 16-bit counter is also capped, so 40000 is stored as 32767.
    value = std::max(value, 0);
    if (c.Wide)
        bytes.setInt32(at, value);
    else
        bytes.setInt16(at, static_cast<int16_t>(std::min<int32_t>(value, INT16_MAX)));
}

// A slot's value as int64, for matching against item record numbers. Double lists answer -1, so
// they never match.
int64_t slotValue(const RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: return bytes.getInt16(at);
    case CESlotType::Int32: return bytes.getInt32(at);
    case CESlotType::Int64: return bytes.getInt64(at);
    case CESlotType::Double: return -1; // zone lists are cleared by slot
    }
    return -1;
}

// Clears every slot of the list that holds an item of the set; the number cleared.
int32_t clearMatching(RecordBuffer& bytes, const CEListField& list, const std::unordered_set<int64_t>& items)
{
    int32_t cleared = 0;
    // Walks every slot, the spare one included. A value held in two slots clears both and counts
    // 2.
    for (int32_t slot = 0; slot < list.Slots; ++slot) {
        const int64_t value = slotValue(bytes, list, slot);
        if (value >= 0 && items.count(value)) {
            ceClearSlot(bytes, list, slot);
            ++cleared;
        }
    }
    return cleared;
}

// The lists of one kind that a deletion cleans, with the counter each belongs to.
struct CleanedList {
    CEListField List;
    bool Output;
    bool Channels; // holds I/O channel records (else loop points)
};

// No kind's set holds a zone or panel I/O list, so a bulk removal leaves those untouched. A
// disablement's disable-input lists count toward its output counter. An unknown kind gets the
// mode-change set.
const std::vector<CleanedList>& cleanedLists(CEEntryKind kind)
{
    static const std::vector<CleanedList> Actions{
        {ActionField::InLoopPoints, false, false}, {ActionField::OutLoopPoints, true, false},
        {ActionField::InIOChannels, false, true},  {ActionField::OutIOChannels, true, true}};
    static const std::vector<CleanedList> Disablements{
        {DisableField::InLoopPoints, false, false}, {DisableField::DisLoopOutputs, true, false},
        {DisableField::DisLoopInputs, true, false}, {DisableField::InIOChannels, false, true},
        {DisableField::DisIOOutputs, true, true},   {DisableField::DisIOInputs, true, true}};
    static const std::vector<CleanedList> Tests{{TestField::InLoopPoints, false, false},
                                                {TestField::InIOChannels, false, true}};
    static const std::vector<CleanedList> Modes{{ModeHeaderField::InLoopPoints, false, false},
                                                {ModeHeaderField::InIOChannels, false, true}};
    switch (kind) {
    case K::Action: return Actions;
    case K::Disablement: return Disablements;
    case K::Test: return Tests;
    case K::ModeChange: return Modes;
    }
    return Modes;
}

// Applies the set to one record's bytes. False when nothing matched.
bool cleanRecord(CEEntryKind kind, const RecordBuffer& before, const CEItemSet& items, CERemovalPlan& plan,
                 int32_t record, const std::string& name, CELastEntry lastEntry)
{
    // Most entries name none of the items: look before copying the record.
    bool any = false;
    for (const CleanedList& cleaned : cleanedLists(kind)) {
        const auto& set = cleaned.Channels ? items.Channels : items.LoopPoints;
        for (int32_t slot = 0; !any && !set.empty() && slot < cleaned.List.Slots; ++slot) {
            const int64_t value = slotValue(before, cleaned.List, slot);
            any = value >= 0 && set.count(value) > 0;
        }
        if (any)
            break;
    }
    if (!any)
        return false;
    RecordBuffer after = before;
    int32_t removedIn = 0;
    int32_t removedOut = 0;
    for (const CleanedList& cleaned : cleanedLists(kind)) {
        const auto& set = cleaned.Channels ? items.Channels : items.LoopPoints;
        if (set.empty())
            continue;
        const int32_t n = clearMatching(after, cleaned.List, set);
        (cleaned.Output ? removedOut : removedIn) += n;
    }
    if (removedIn == 0 && removedOut == 0)
        return false;
    plan.Found = true;
    // Counters come from the unchanged bytes. For example, 2 inputs with 2 removed leaves 0, which
    // is below 1, so noInput is set; 3 inputs with 2 removed leaves 1 and passes.
    const int32_t inputs = readCounter(before, kind, false);
    const int32_t outputs = kind == K::ModeChange ? 0 : readCounter(before, kind, true);
    // The last-entry rule: no removal may leave an entry without inputs or outputs.
    const bool noInput = removedIn > 0 && inputs - removedIn < 1;
    const bool noOutput = removedOut > 0 && outputs - removedOut < 1;
    // Under Refuse the entry is only named in RefusedEntries and adds no change. Planning goes on,
    // so every refused entry is listed, and ApplyCERemoval then writes nothing.
    if ((noInput || noOutput) && lastEntry == CELastEntry::Refuse) {
        plan.Refused = true;
        plan.RefusedEntries.push_back(name);
        return true;
    }
    // Under any other policy the change is kept with its counters lowered, down to 0 when the rule
    // is broken. noInput and noOutput travel with the change to report that.
    if (removedIn > 0)
        writeCounter(after, kind, false, std::max(inputs - removedIn, 0));
    if (removedOut > 0)
        writeCounter(after, kind, true, std::max(outputs - removedOut, 0));
    plan.Changes.push_back({kind, record, before, std::move(after), name, noInput, noOutput});
    return true;
}

// Plans every live entry of one table in file order. A missing or closed table adds nothing.
template <class Table>
void planTable(Table* table, CEEntryKind kind, const CEItemSet& items, CERemovalPlan& plan, CELastEntry lastEntry)
{
    if (!table || !table->IsOpen())
        return;
    for (const int32_t record : table->LiveEntries())
        if (const auto entry = table->at(record))
            cleanRecord(kind, entry->Bytes(), items, plan, record, entry->GetName(), lastEntry);
}

// Stores a byte image over live record `record`. Reading the live copy first makes the write fail
// when the entry is no longer live. SetBytes keeps the record's own number and refuses bytes of
// another size.
template <class Table>
bool writeBytes(Table* table, int32_t record, const RecordBuffer& bytes)
{
    if (!table)
        return false;
    auto entry = table->at(record);
    return entry && entry->SetBytes(bytes) && table->Write(record, *entry);
}

// Sends a byte image to the kind's table; mode changes go through the mode table's header records.
// False when the table is missing or the write fails.
bool writeChange(TNetwork& network, CEEntryKind kind, int32_t record, const RecordBuffer& bytes)
{
    switch (kind) {
    case K::Action: return writeBytes(network.Actions.get(), record, bytes);
    case K::Disablement: return writeBytes(network.Disablements.get(), record, bytes);
    case K::Test: return writeBytes(network.Tests.get(), record, bytes);
    case K::ModeChange: {
        TCEMode* modes = network.ModeChanges.get();
        if (!modes)
            return false;
        std::optional<ModeHeaderRecord> header = modes->HeaderAt(record);
        return header && header->SetBytes(bytes) && modes->WriteHeader(record, *header);
    }
    }
    return false;
}

// The bytes of live entry `record` of the kind's table, read by number; false when there is
// none.
template <class Table>
bool liveBytes(const Table* table, int32_t record, RecordBuffer& bytes)
{
    if (!table)
        return false;
    const auto entry = table->at(record);
    if (!entry)
        return false;
    bytes = entry->Bytes();
    return true;
}

bool entryBytes(const TNetwork& network, CEEntryKind kind, int32_t record, RecordBuffer& bytes)
{
    switch (kind) {
    case K::Action: return liveBytes(network.Actions.get(), record, bytes);
    case K::Disablement: return liveBytes(network.Disablements.get(), record, bytes);
    case K::Test: return liveBytes(network.Tests.get(), record, bytes);
    // Mode changes answer false, so RemoveCEListEntry reports NotFound for them.
    case K::ModeChange: return false;
    }
    return false;
}

} // namespace

// Linear search of ListRows; nullptr for a letter that no row carries.
const CELetterList* CEListOfLetter(char letter)
{
    for (const CELetterList& row : ListRows)
        if (row.Letter == letter)
            return &row;
    return nullptr;
}

// Takes one item out of one list of one entry and lowers that list's counter. Unlike a planned
// removal, the last input or output is always refused here, before anything is written.
CERemoveResult RemoveCEListEntry(TNetwork& network, int32_t record, char letter, int64_t value)
{
    const CELetterList* row = CEListOfLetter(letter);
    if (!row || value < 0)
        return CERemoveResult::NotFound;
    // The one-byte buffer is replaced by the entry's bytes when entryBytes succeeds.
    RecordBuffer bytes(1);
    if (!entryBytes(network, row->Kind, record, bytes))
        return CERemoveResult::NotFound;
    RecordBuffer after = bytes;
    int32_t removed = 0;
    if (row->ZoneList) {
        // A zone row names its slot; the slot is cleared whatever zone it holds.
        const int64_t slot = value - 1;
        // For a zone row, value 3 clears slot 2 if that slot is filled. A value of 0, or one past
        // the list, finds nothing.
        if (slot >= 0 && slot < row->List.Slots && ceSlotFilled(after, row->List, static_cast<int32_t>(slot))) {
            ceClearSlot(after, row->List, static_cast<int32_t>(slot));
            removed = 1;
        }
    } else {
        // Every slot holding the value is cleared and counted, the spare slot included.
        removed = clearMatching(after, row->List, {value});
    }
    if (removed == 0)
        return CERemoveResult::NotFound;
    const int32_t counter = readCounter(bytes, row->Kind, row->Output);
    // For example, a counter of 1 with one slot cleared leaves 0, so the entry is refused and
    // stays unchanged.
    if (counter - removed < 1)
        return CERemoveResult::Refused;
    writeCounter(after, row->Kind, row->Output, counter - removed);
    // After a failed write the original bytes are written back, and that restore's own result is
    // not checked.
    if (!writeChange(network, row->Kind, record, after)) {
        writeChange(network, row->Kind, record, bytes);
        return CERemoveResult::WriteFailed;
    }
    return CERemoveResult::Removed;
}

// Tables are planned in a fixed order: actions, disablements, tests, then mode-change headers, and
// Changes follows that order. An empty item set returns before any table is read.
CERemovalPlan PlanCERemoval(TNetwork& network, const CEItemSet& items, CELastEntry lastEntry)
{
    CERemovalPlan plan;
    if (items.empty())
        return plan;
    planTable(network.Actions.get(), K::Action, items, plan, lastEntry);
    planTable(network.Disablements.get(), K::Disablement, items, plan, lastEntry);
    planTable(network.Tests.get(), K::Test, items, plan, lastEntry);
    if (TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen()) {
        for (const int32_t header : modes->LiveHeaders())
            if (const std::optional<ModeHeaderRecord> entry = modes->HeaderAt(header))
                cleanRecord(K::ModeChange, entry->Bytes(), items, plan, header, entry->GetName(), lastEntry);
    }
    return plan;
}

bool ApplyCERemoval(TNetwork& network, const CERemovalPlan& plan)
{
    if (plan.Refused)
        return false;
    // Changes are written in plan order. At the first failure, the Before images of changes 0
    // through i are written back with their results unchecked; a failure at the third change, for
    // example, rewrites the first three.
    for (std::size_t i = 0; i < plan.Changes.size(); ++i) {
        const auto& change = plan.Changes[i];
        if (writeChange(network, change.Kind, change.Record, change.After))
            continue;
        // Put back what was written so far, this record included.
        for (std::size_t k = 0; k <= i; ++k)
            writeChange(network, plan.Changes[k].Kind, plan.Changes[k].Record, plan.Changes[k].Before);
        return false;
    }
    return true;
}

bool UndoCERemoval(TNetwork& network, const CERemovalPlan& plan)
{
    bool all = true;
    // writeChange comes before `&& all`, so one failed write never skips the records after it. The
    // answer is true only when every write succeeded.
    for (const auto& change : plan.Changes)
        all = writeChange(network, change.Kind, change.Record, change.Before) && all;
    return all;
}

// Sub-device record numbers of a device: a run from its first sub-device, as long as the smaller
// of OwnedRecordCount and the template's point count clamped to 1..17. For example, a 20-point
// template with 3 owned records gives first, first+1 and first+2. Empty when a table on the path
// is missing or devices.at answers none.
std::vector<int32_t> DevicePoints(TNetwork& network, int32_t device)
{
    std::vector<int32_t> points;
    if (!network.Nodes || !network.Nodes->Loops || !network.Nodes->Loops->Devices)
        return points;
    const TDevice& devices = *network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> d = devices.at(device);
    if (!d)
        return points;
    const int32_t first = d->GetFirstSubDevice();
    const int32_t owned = devices.SubDevices->OwnedRecordCount(first, device);
    const int32_t wanted = std::clamp(GetDeviceTemplate(d->GetCatalogType()).Points, 1, 17);
    for (int32_t j = 0; j < std::min(owned, wanted); ++j)
        points.push_back(first + j);
    return points;
}

// Channels of one module as the channel table's OfModule gives them; empty when a table on the
// path is missing.
std::vector<int32_t> ModuleChannels(TNetwork& network, int32_t module)
{
    if (!network.Nodes || !network.Nodes->Modules || !network.Nodes->Modules->Channels)
        return {};
    return network.Nodes->Modules->Channels->OfModule(module);
}

// Maps a used-by row letter, the selected item's kind and the direction to the list letter that
// RemoveCEListEntry takes. Answers '\0' for any other selected kind or row letter.
char UsingEntryListLetter(char rowLetter, char selected, bool input, bool disablementCause)
{
    namespace L = KindLetter;
    const bool point = selected == L::Device || selected == L::SubDevice;
    const bool channel = selected == L::IOChannel;
    const bool panelIO = selected == L::PanelIOPoint;
    if (!point && !channel && !panelIO)
        return '\0';
    switch (rowLetter) {
    case L::UsedByAction:
        if (point)
            return input ? L::ActionInLoopPoint : L::ActionOutLoopPoint;
        if (channel)
            return input ? L::ActionInIOChannel : L::ActionOutIOChannel;
        return input ? L::ActionInPanelIO : L::ActionOutPanelIO;
    case L::UsedByDisablement:
        // A disablement input is a cause list only when disablementCause is set. Otherwise it is
        // the disable-input list, whose ListRows row counts as an output.
        if (point)
            return input ? (disablementCause ? L::DisableInLoopPoint : L::DisableLoopInput) : L::DisableLoopOutput;
        if (channel)
            return input ? (disablementCause ? L::DisableInIOChannel : L::DisableIOInput) : L::DisableIOOutput;
        // Panel I/O has one disable list for both directions; only a cause input maps to the
        // in-list.
        return input && disablementCause ? L::DisableInPanelIO : L::DisablePanelIO;
    case L::UsedByTest:
        // Tests hold input lists only, so an output direction maps to no list.
        if (!input)
            return '\0';
        return point ? L::TestInLoopPoint : channel ? L::TestInIOChannel : L::TestInPanelIO;
    default: return '\0';
    }
}

} // namespace corvex
