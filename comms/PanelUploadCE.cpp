// Reading a panel's cause and effect back: records by index with their cause and effect
// entries, resolved against the project's panels, loops, devices, local I/O and channels.

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/PanelUploadInternal.h"
#include "comms/ProtocolVersion.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/CEFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/IOPointNumbers.h"
#include "model/ModeChFields.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/TestFields.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// Zone numbers a zone entry may name run from 1 to this limit; storeCEZone does not store an entry
// that names one outside it.
constexpr int32_t ZoneLimit = 500;
// The node of a zone entry is accepted from 0 to this limit; above it the entry is not stored.
constexpr int32_t NodeLimit = 64;
// The largest value a 16-bit field holds: header words, zone codes and 16-bit absent counts are
// bounded by it before being narrowed to int16_t.
constexpr int32_t Int16Limit = 32767;

// One kind's table, behind one face.
class CETable {
public:
    // tableOf hands each adapter out as a std::unique_ptr<CETable>, so deletion goes through this
    // virtual destructor.
    virtual ~CETable() = default;
    // Compares names without ASCII case and answers the first match, or -1 when there is none.
    virtual int32_t FindByName(const std::string& name) = 0;
    // The live record's bytes by its number; none when there is no such record.
    virtual std::optional<RecordBuffer> BytesAt(int32_t record) = 0;
    // Replaces the bytes of a live record and writes it back; false when there is no such record
    // or either step refuses.
    virtual bool Store(int32_t record, const RecordBuffer& bytes) = 0;
    // The new record's number, or -1 when the kind is full or the file refuses.
    virtual int32_t Add(const std::string& name) = 0;
};

// Adapts a model table that offers LiveEntries, at and Write, together with the TNetwork member
// that adds a named record of that kind. A null table makes every operation answer -1, none or
// false.
template <class Table>
class UploadedEntries final : public CETable {
public:
    using AddFn = std::optional<int32_t> (TNetwork::*)(const std::string&);
    // Only references are held. tableOf builds a fresh adapter on each call, so the network and
    // its tables must outlive only that one use.
    UploadedEntries(TNetwork& network, Table* table, AddFn add) : m_network(network), m_table(table), m_add(add) {}
    int32_t FindByName(const std::string& name) override
    {
        if (!m_table)
            return -1;
        // The key is uppercased once and each live name is uppercased for the comparison, so "Exit
        // Doors" finds "EXIT DOORS". The first live entry in LiveEntries order wins.
        const std::string key = UpperAscii(name);
        for (const int32_t n : m_table->LiveEntries())
            if (const auto entry = m_table->at(n); entry && UpperAscii(entry->GetName()) == key)
                return n;
        return -1;
    }
    std::optional<RecordBuffer> BytesAt(int32_t record) override
    {
        // The record's bytes are copied into the answer, so a caller can change them freely and
        // write them back through Store.
        const auto entry = m_table ? m_table->at(record) : std::nullopt;
        return entry ? std::optional<RecordBuffer>(entry->Bytes()) : std::nullopt;
    }
    bool Store(int32_t record, const RecordBuffer& bytes) override
    {
        auto entry = m_table ? m_table->at(record) : std::nullopt;
        // The calls short-circuit: a SetBytes refusal means Write is never called.
        return entry && entry->SetBytes(bytes) && m_table->Write(record, *entry);
    }
    int32_t Add(const std::string& name) override
    {
        // A null table answers -1 without calling the network's add.
        if (!m_table)
            return -1;
        // The add runs through the pointer to member on the network, so the network creates the
        // record and picks its number.
        const std::optional<int32_t> added = (m_network.*m_add)(name);
        return added ? *added : -1;
    }

private:
    TNetwork& m_network;
    Table* m_table;
    AddFn m_add;
};

// Mode changes are kept as header records in TCEMode, not as a table of entries; this gives them
// the same face as the other kinds.
class ModeTable final : public CETable {
public:
    explicit ModeTable(TCEMode* modes) : m_modes(modes) {}
    int32_t FindByName(const std::string& name) override
    {
        if (!m_modes)
            return -1;
        const std::string key = UpperAscii(name);
        // Headers are walked by position from 0 to HeaderRecordCount, and the answer is the
        // header's own GetNumber, not its position.
        for (int32_t n = 0; n < m_modes->HeaderRecordCount(); ++n)
            if (const auto header = m_modes->HeaderAt(n); header && UpperAscii(header->GetName()) == key)
                return header->GetNumber();
        return -1;
    }
    std::optional<RecordBuffer> BytesAt(int32_t record) override
    {
        const auto header = m_modes ? m_modes->HeaderAt(record) : std::nullopt;
        return header ? std::optional<RecordBuffer>(header->Bytes()) : std::nullopt;
    }
    bool Store(int32_t record, const RecordBuffer& bytes) override
    {
        if (!m_modes)
            return false;
        std::optional<ModeHeaderRecord> header = m_modes->HeaderAt(record);
        // A header is rewritten only after it is found and it accepts the bytes.
        return header && header->SetBytes(bytes) && m_modes->WriteHeader(record, *header);
    }
    int32_t Add(const std::string& name) override
    {
        // AppendHeader's number becomes the new record; it answers none when there are no modes or
        // the append fails, which gives -1.
        const std::optional<int32_t> added = m_modes ? m_modes->AppendHeader(name) : std::nullopt;
        return added ? *added : -1;
    }

private:
    TCEMode* m_modes;
};

// Maps a cause-and-effect kind to its adapter; both group kinds share the Groups table. Any other
// kind yields nullptr, which UploadCauseEffect treats as a record this program does not keep.
std::unique_ptr<CETable> tableOf(TNetwork& network, int32_t kind)
{
    switch (kind) {
    case CEKindAction:
        return std::make_unique<UploadedEntries<TVAction>>(network, network.Actions.get(), &TNetwork::AddAction);
    case CEKindDisablement:
        return std::make_unique<UploadedEntries<TDisable>>(network, network.Disablements.get(), &TNetwork::AddDisablement);
    case CEKindTest:
        return std::make_unique<UploadedEntries<TTest>>(network, network.Tests.get(), &TNetwork::AddTest);
    case CEKindGroup:
    case CEKindGroup2:
        return std::make_unique<UploadedEntries<TGroup>>(network, network.Groups.get(), &TNetwork::AddGroup);
    case CEKindArea:
        return std::make_unique<UploadedEntries<TArea>>(network, network.Areas.get(), &TNetwork::AddArea);
    case CEKindModeChange:
        return std::make_unique<ModeTable>(network.ModeChanges.get());
    default:
        return nullptr;
    }
}

// Splits a total of minutes with integer division: 135 gives hours 2 and minutes 15. A negative
// total truncates toward zero, so -75 gives -1 and -15.
void setHoursMinutes(RecordBuffer& r, std::size_t hours, std::size_t minutes, int32_t total)
{
    r.setInt32(hours, total / 60);
    r.setInt32(minutes, total % 60);
}

// Stores a reference in a list: the slot that holds it already, or the first empty one.
bool storeReference(RecordBuffer& r, const CEListField& list, double value)
{
    // Only the list's usable slots are walked, in slot order. The first slot that already holds
    // the value or is empty (negative) takes it, so an entry repeated in a list is not stored
    // twice when its slot comes first.
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot) {
        const std::size_t at = list.SlotOffset(slot);
        // -1 is the empty marker, and it is also what a slot of a type not listed below reads as.
        double held = -1;
        switch (list.Type) {
        case CESlotType::Int16: held = r.getInt16(at); break;
        case CESlotType::Int32: held = r.getInt32(at); break;
        // 64-bit and double slots are compared as doubles, the same as the value passed in.
        case CESlotType::Int64: held = static_cast<double>(r.getInt64(at)); break;
        case CESlotType::Double: held = r.getDouble(at); break;
        }
        // For slots [12, 7, -1], the value 7 matches slot 1 and is rewritten unchanged; the value
        // 9 passes both filled slots and takes slot 2.
        if (held == value || held < 0) {
            switch (list.Type) {
            case CESlotType::Int16: r.setInt16(at, static_cast<int16_t>(value)); break;
            case CESlotType::Int32: r.setInt32(at, static_cast<int32_t>(value)); break;
            case CESlotType::Int64: r.setInt64(at, static_cast<int64_t>(value)); break;
            case CESlotType::Double: r.setDouble(at, value); break;
            }
            return true;
        }
    }
    // Every usable slot holds another value, so the list is full. The caller counts the entry as
    // not stored, and it ends up in the record's absent count.
    return false;
}

// The usable slots of every list a kind keeps on one side: a longer entry range cannot be a
// record of that kind.
int32_t sideCapacity(int32_t kind, bool cause)
{
    // Adds the usable slots of the given lists, plus the 8 named below.
    auto sum = [](std::initializer_list<CEListField> lists) {
        int32_t total = 0;
        for (const CEListField& l : lists)
            total += l.UsableSlots();
        return total + 8; // group and time causes
    };
    using namespace ActionField;
    switch (kind) {
    case CEKindAction:
        return cause ? sum({InLoopPoints, InIOChannels, InZones, InPanelIO})
                     : sum({OutLoopPoints, OutIOChannels, OutZones, OutPanelIO});
    case CEKindDisablement:
        return cause ? sum({DisableField::InLoopPoints, DisableField::InIOChannels, DisableField::InPanelIO,
                            DisableField::DisZones})
                     : sum({DisableField::DisLoopInputs, DisableField::DisLoopOutputs, DisableField::DisIOInputs,
                            DisableField::DisIOOutputs, DisableField::DisLoops, DisableField::DisZones,
                            DisableField::DisPanelIO});
    case CEKindTest:
        return sum({TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO, TestField::TestZones});
    case CEKindGroup:
    case CEKindGroup2:
        // A group keeps no effects: those the panel lists are asked and counted absent, and
        // are bounded by what its causes could hold.
        return sum({GroupField::InLoopPoints, GroupField::InIOChannels, GroupField::InPanelIO, GroupField::InZones});
    case CEKindArea:
        return cause ? sum({AreaField::InLoopPoints, AreaField::InPanelIO, AreaField::InIOChannels, AreaField::InGroups})
                     : sum({AreaField::OutLoopPoints, AreaField::OutPanelIO, AreaField::OutIOChannels});
    // A mode change's bound also adds 2000 to its lists' slots and the 8.
    case CEKindModeChange:
        return sum({ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels, ModeHeaderField::InZones,
                    ModeHeaderField::InPanelIO}) +
               2000;
    // Kinds without a table get 0, although UploadCauseEffect leaves such records before any entry
    // is asked.
    default:
        return 0;
    }
}

// Whether a decoded record's header words fit their fields. Its cause and effect ranges are
// judged side by side (entriesToRead): a range that is none costs that side's entries alone.
bool ceHeaderSound(const CERecordFields& f)
{
    // Only upper bounds are tested. judgeHeaderWords has already put H1 and H2 into their fields'
    // ranges by now, so in practice this rejects an H3 above 32767, which fails the whole record.
    return f.H1 <= Int16Limit && f.H2 <= Int16Limit && f.H3 <= Int16Limit;
}

// The numbers of a kind's record that only their own field's range judges.
std::span<const CEValueField* const> judgedFieldsOf(int32_t kind)
{
    // Areas and unknown kinds give an empty span, so PutBackCEValues judges no field of theirs.
    switch (kind) {
    case CEKindAction: return ActionField::Judged;
    case CEKindDisablement: return DisableField::Judged;
    case CEKindTest: return TestField::Judged;
    case CEKindGroup:
    case CEKindGroup2: return GroupField::Judged;
    case CEKindModeChange: return ModeHeaderField::Judged;
    default: return {};
    }
}

// The logic and the setting as the fields of the record's kind they go to take them, with a
// line naming what the panel sent; judged here whether the project keeps the record's own header
// or takes the panel's. A setting no range judges is a number 0 or above, as it always was. A
// number put back goes to the value `held` (the record of the name as the project holds it; empty
// for none) keeps where the field's range holds it, else to the default.
void judgeHeaderWords(CERecordFields& f, const RecordBuffer& held)
{
    // CEHeldOrDefault picks the value a number outside the field's range goes back to: the held
    // record's value if the range holds it, else the field's default. TakeNumber then replaces the
    // value and adds its note to f.PutBack.
    const auto judge = [&](const CEValueField& field, int32_t& value) {
        const CEValueBack back = CEHeldOrDefault(field, held);
        value = TakeNumber({field.Caption, field.Range, back.To, back.Why}, value, f.PutBack);
    };
    switch (f.Kind) {
    case CEKindAction: judge(ActionField::Operator, f.H1); break;
    case CEKindDisablement: judge(DisableField::Operator, f.H1); break;
    case CEKindTest: judge(TestField::Operator, f.H1); break;
    case CEKindGroup:
    case CEKindGroup2: judge(GroupField::Operator, f.H1); break;
    case CEKindModeChange: judge(ModeHeaderField::Operator, f.H1); break;
    default: break;
    }
    // Only an action's second word has its own field (OutputType). For every other kind the word
    // is judged against 0..32767 with default 0, so a test's -3 becomes 0 with a note.
    if (f.Kind == CEKindAction)
        judge(ActionField::OutputType, f.H2);
    else
        f.H2 = TakeNumber({"Setting", {0, Int16Limit}, 0}, f.H2, f.PutBack);
}

// How many of a side's entries, first to last, are read: as many as the kind's lists hold on
// that side. The rest could only be counted absent, as a full list counts an entry it cannot
// store, so they are not asked; Line names the last entry and where the read stops. A first
// entry after the last (a last of -1 is an empty list) names no entries: none is read, and Line
// says so with the range sent.
struct SideRead {
    // Entries to ask, starting at the first.
    int32_t Read = 0;
    // Entries past the kind's capacity: they are never asked and are counted absent.
    int32_t NotRead = 0;
    // Empty when the range was read in full or was an empty list.
    std::string Line;
};
// First 1, Last 30, capacity 20: 30 listed, Read 20, NotRead 10, and the line says Last 30 was put
// back to 20 with 10 entries after it. First 5, Last -1: 0 listed, nothing read and no line. First
// 5, Last 3: the first branch.
SideRead entriesToRead(const char* side, int32_t first, int32_t last, int32_t capacity)
{
    // A Last of -1 is let through as an empty list, so it makes no line.
    if (last != -1 && first > last)
        return {0, 0,
                std::string("First ") + side + " " + std::to_string(first) + " comes after Last " + side + " " +
                    std::to_string(last) + ": no " + side + " entries read, the record kept without them"};
    // Counted in 64 bits, so Last − First + 1 cannot overflow for extreme 32-bit values; a
    // negative count becomes 0.
    const int64_t listed = std::max<int64_t>(0, static_cast<int64_t>(last) - first + 1);
    if (listed <= capacity)
        return {static_cast<int32_t>(listed), 0, {}};
    const auto left = static_cast<int32_t>(listed - capacity);
    return {capacity, left,
            std::string("Last ") + side + " " + std::to_string(last) + " put back to " +
                std::to_string(first + capacity - 1) + ", the most its lists hold; " + std::to_string(left) +
                (left == 1 ? " entry" : " entries") + " after it not read, counted absent"};
}

// A new entry's header fields from the panel's record (an entry the project has keeps its own),
// and where the entry's kind keeps its absent count (a 32-bit count for a mode change). False
// for a kind without a table.
bool setCEHeader(RecordBuffer& r, const CERecordFields& f, bool existing, std::size_t& absentOffset, bool& absent32)
{
    // The absent offset is set for every kept kind, existing or new, so UploadCauseEffect always
    // rewrites the absent count. The header words themselves are written only into a record the
    // read added.
    switch (f.Kind) {
    case CEKindAction:
        absentOffset = ActionField::AbsentCount;
        if (!existing) {
            // Narrowing to int16_t relies on judging and ceHeaderSound having bounded H1 to H3 to
            // at most 32767.
            r.setInt16(ActionField::Operator, static_cast<int16_t>(f.H1));
            r.setInt16(ActionField::OutputType, static_cast<int16_t>(f.H2));
            r.setInt16(ActionField::Flags, static_cast<int16_t>(f.H3));
            // T1 is the duration in minutes and T2 the delay in minutes; each is split into its
            // hours and minutes fields.
            setHoursMinutes(r, ActionField::DurationHours, ActionField::DurationMinutes, f.T1);
            setHoursMinutes(r, ActionField::DelayHours, ActionField::DelayMinutes, f.T2);
            r.setInt32(ActionField::Tone, f.H4);
        }
        break;
    case CEKindDisablement:
        absentOffset = DisableField::AbsentCount;
        if (!existing) {
            r.setInt16(DisableField::Operator, static_cast<int16_t>(f.H1));
            r.setInt16(DisableField::PanelOption, static_cast<int16_t>(f.H2));
            r.setInt16(DisableField::Flags, static_cast<int16_t>(f.H3));
            setHoursMinutes(r, DisableField::DurationHours, DisableField::DurationMinutes, f.T1);
            setHoursMinutes(r, DisableField::DelayHours, DisableField::DelayMinutes, f.T2);
        }
        break;
    case CEKindTest:
        absentOffset = TestField::AbsentCount;
        if (!existing) {
            r.setInt16(TestField::Operator, static_cast<int16_t>(f.H1));
            r.setInt16(TestField::Audible, static_cast<int16_t>(f.H2));
            r.setInt16(TestField::Flags, static_cast<int16_t>(f.H3));
            setHoursMinutes(r, TestField::DurationHours, TestField::DurationMinutes, f.T1);
            setHoursMinutes(r, TestField::DelayHours, TestField::DelayMinutes, f.T2);
        }
        break;
    case CEKindGroup:
    case CEKindGroup2:
        absentOffset = GroupField::AbsentCount;
        if (!existing) {
            r.setInt16(GroupField::Operator, static_cast<int16_t>(f.H1));
            r.setInt16(GroupField::GroupNumber, static_cast<int16_t>(f.H2));
            r.setInt16(GroupField::Flags, static_cast<int16_t>(f.H3));
        }
        break;
    case CEKindArea:
        absentOffset = AreaField::AbsentCount;
        if (!existing) {
            // An area's operator is always written as 2; the panel's H1 is not stored for an area.
            r.setInt16(AreaField::Operator, 2);
            r.setInt16(AreaField::HoldInputFailSafe, static_cast<int16_t>(f.H2));
            r.setInt16(AreaField::Flags, static_cast<int16_t>(f.H3));
        }
        break;
    case CEKindModeChange:
        absentOffset = ModeHeaderField::AbsentCount;
        // A mode change keeps its absent count in 32 bits, so it is capped at the int32_t maximum
        // instead of 32767.
        absent32 = true;
        if (!existing) {
            r.setInt32(ModeHeaderField::Operator, f.H1);
            setHoursMinutes(r, ModeHeaderField::DurationHours, ModeHeaderField::DurationMinutes, f.T1);
            // A new mode change starts at day, hour and minute 0; a start-time entry (item kind
            // 58) read later overwrites them through storeCETimes.
            r.setInt32(ModeHeaderField::StartDay, 0);
            r.setInt32(ModeHeaderField::StartHour, 0);
            r.setInt32(ModeHeaderField::StartMinute, 0);
        }
        break;
    default:
        // Reached only for kinds without a table, which UploadCauseEffect has already passed over.
        return false;
    }
    return true;
}

} // namespace

// The record being filled while its entries are read.
struct PanelUpload::CEFill {
    // The record's kind, which picks the lists and the header fields that entries go to.
    int32_t Kind = 0;
    // Stays -1 until the record is found by name or added.
    int32_t Record = -1;
    // True when the project held the record before this read. Its header is then kept, and a zone
    // entry counts as stored.
    bool Existing = false;
    // A placeholder: it is replaced by the record's held bytes, which serve as the working copy
    // written back once after every entry.
    RecordBuffer Bytes{1};
};

// Each finder answers -1 without a network and otherwise builds a fresh adapter for one lookup.
int32_t PanelUpload::FindActionByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindAction)->FindByName(name) : -1;
}
int32_t PanelUpload::FindDisablementByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindDisablement)->FindByName(name) : -1;
}
int32_t PanelUpload::FindTestByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindTest)->FindByName(name) : -1;
}
int32_t PanelUpload::FindGroupByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindGroup)->FindByName(name) : -1;
}
int32_t PanelUpload::FindModeChangeByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindModeChange)->FindByName(name) : -1;
}
int32_t PanelUpload::FindAreaByName(const std::string& name)
{
    return m_commands.Network ? tableOf(*m_commands.Network, CEKindArea)->FindByName(name) : -1;
}

// Answers false only when the panel sent nothing for the index. Every other outcome answers true,
// including those told in a line, so the caller goes on to the next index.
bool PanelUpload::UploadCauseEffect(int32_t address, int32_t index, double protocol)
{
    TNetwork* network = m_commands.Network;
    if (!network)
        return true;
    const std::string where = "Node " + std::to_string(address);
    // noteReply follows every query, so silent queries add up toward LinkLost.
    const std::string text = m_commands.GetCauseEffectRecord(address, index);
    noteReply();
    if (text.empty())
        return false;
    // A reply that does not decode leaves f empty; it is told below as invalid data.
    std::optional<CERecordFields> f = DecodeCERecord(text, protocol);
    std::unique_ptr<CETable> table = f ? tableOf(*network, f->Kind) : nullptr;
    // The record of the name as the project holds it, which a number put back goes to.
    const int32_t heldRecord = table ? table->FindByName(f->Name) : -1;
    RecordBuffer heldHeader;
    if (heldRecord >= 0)
        heldHeader = table->BytesAt(heldRecord).value_or(RecordBuffer());
    if (f)
        judgeHeaderWords(*f, heldHeader);
    if (f)
        linesPutBack(where + " " + "Cause & Effect" + " " + std::to_string(index) + ". " + f->Name + ":", f->PutBack);
    // A record whose kind has no table is passed over before the soundness test, so its header
    // words are never checked.
    if (f && !table) {
        // A kind this program does not keep: the record is passed over. The kind says what the
        // record is, so no other can stand in; one above every kind is said (0 is an empty slot).
        if (f->Kind > CEKindGroup2)
            line(where + " " + "Cause & Effect" + " " + std::to_string(index) + ". left out: " +
                 readback::outside("the kind", f->Kind));
        m_host.ProgressMessage("C&E : " + f->Name);
        return true;
    }
    // A reply that did not decode or whose header does not fit ends the transfer window and is
    // told in a line; the read itself goes on.
    if (!f || !ceHeaderSound(*f)) {
        m_commands.EndTransferUi();
        line(where + " " + "Cause & Effect" + " " + std::to_string(index) + ". " + "Invalid data from panel");
        return true;
    }
    m_host.ProgressMessage("C&E : " + f->Name);

    CEFill fill;
    fill.Kind = f->Kind;
    // Found by name without case, so the panel's record fills the project's record of the same
    // name.
    fill.Record = table->FindByName(f->Name);
    fill.Existing = fill.Record >= 0;
    if (!fill.Existing) {
        // A record of this kind and Id that this synchronise run has already created is not added
        // or filled a second time.
        if (Created.Contains(f->Kind, f->Id))
            return true;
        // Add answers -1 when the kind is full or the file refuses; the record is then told and
        // skipped.
        const int32_t record = table->Add(f->Name);
        if (record < 0) {
            line(where + " " + "Cause & Effect" + " " + std::to_string(index) + ". " + f->Name +
                 ": the project holds the most records of this kind; it was not read");
            return true;
        }
        // Remembered only once the add has succeeded, so a refused add can be tried again later in
        // the run.
        Created.Remember(f->Kind, f->Id);
        fill.Record = record;
    }
    // The record is read back after any add, so a new record starts from the bytes the add gave
    // it.
    std::optional<RecordBuffer> held = table->BytesAt(fill.Record);
    if (!held) {
        line(where + " " + "Cause & Effect" + " " + std::to_string(index) + ". " + f->Name + ": the record could not be read");
        return true;
    }
    fill.Bytes = std::move(*held);
    RecordBuffer& r = fill.Bytes;
    // Where the entry counts the items it names that this project lacks.
    std::size_t absentOffset = 0;
    bool absent32 = false;
    // False only for kinds without a table, which were passed over above.
    if (!setCEHeader(r, *f, fill.Existing, absentOffset, absent32))
        return true;
    // m_fill lets UploadCEEntry and the store functions write into this local record. It is
    // cleared right after both sides, because fill does not outlive this call.
    m_fill = &fill;
    const std::string record = where + " " + "Cause & Effect" + " " + std::to_string(index) + ". " + f->Name;
    // Both sides are bounded before either is read, so their put-back lines come before any entry
    // line.
    const SideRead causeSide = entriesToRead("Cause", f->FirstCause, f->LastCause, sideCapacity(f->Kind, true));
    const SideRead effectSide = entriesToRead("Effect", f->FirstEffect, f->LastEffect, sideCapacity(f->Kind, false));
    for (const SideRead* side : {&causeSide, &effectSide})
        if (!side->Line.empty())
            line(record + ": " + side->Line);
    CESideCount count;
    // Starts with the entries past each side's capacity, which are never asked.
    count.NotRead = static_cast<int64_t>(causeSide.NotRead) + effectSide.NotRead;
    readCESide(address, protocol, true, f->FirstCause, causeSide.Read, record, count);
    readCESide(address, protocol, false, f->FirstEffect, effectSide.Read, record, count);
    m_fill = nullptr;
    // When the read has stopped, nothing of this record is stored.
    if (stopped())
        return true;
    // The numbers the kind's fields judge, as the open's full check judges them.
    for (const std::string& judged : PutBackCEValues(r, judgedFieldsOf(f->Kind), heldHeader))
        line(record + ": " + judged);
    // The entries not read are absent like those a full list could not store.
    const int64_t absent = count.Tried - count.Stored + count.NotRead;
    // Capped so that the narrowing cannot wrap: 40000 absent in a 16-bit count is stored as 32767.
    if (absent32)
        r.setInt32(absentOffset, static_cast<int32_t>(std::min<int64_t>(absent, std::numeric_limits<int32_t>::max())));
    else
        r.setInt16(absentOffset, static_cast<int16_t>(std::min<int64_t>(absent, Int16Limit)));
    // Only this single write puts the record back into the table, header and entries together.
    table->Store(fill.Record, r);
    return true;
}

// Asks the side's entries one by one from first, stopping early when the read stops or an entry
// goes unanswered.
void PanelUpload::readCESide(int32_t address, double protocol, bool cause, int32_t first, int32_t count,
                             const std::string& record, CESideCount& tally)
{
    const char* side = cause ? "Cause" : "Effect";
    for (int32_t n = first; n < first + count && !stopped(); ++n) {
        ++tally.Tried;
        const CEEntryRead read = UploadCEEntry(address, m_fill->Kind, m_fill->Existing, protocol, cause, n);
        if (read == CEEntryRead::Stored)
            ++tally.Stored;
        // Stored and NotStored entries both go on to the next number; only an unanswered one ends
        // the side.
        if (read != CEEntryRead::Unanswered)
            continue;
        // The panel has no entry where the range said: the range ran past what it holds, so the
        // entries after it are not asked either (each would be asked again and again for
        // nothing), and are counted absent.
        const int32_t left = first + count - 1 - n;
        tally.NotRead += left;
        std::string text = record + ": no data sent from panel for " + side + " " + std::to_string(n);
        if (left > 0)
            text += "; " + std::to_string(left) + (left == 1 ? " entry" : " entries") + " after it, to " + side +
                    " " + std::to_string(first + count - 1) + ", not asked, counted absent";
        line(text);
        return;
    }
}

// Asks query 37 for a cause entry and 38 for an effect. Answers NotStored without a network or a
// record being filled, and Unanswered only for an empty reply.
PanelUpload::CEEntryRead PanelUpload::UploadCEEntry(int32_t address, int32_t kind, bool existing, double protocol,
                                                    bool cause, int32_t entry)
{
    TNetwork* network = m_commands.Network;
    if (!network || !m_fill)
        return CEEntryRead::NotStored;
    const std::string text = m_commands.QueryNumberedRecord(address, entry, cause ? 37 : 38);
    noteReply();
    // An empty reply ends the transfer window and tells readCESide to stop asking this side.
    if (text.empty()) {
        m_commands.EndTransferUi();
        return CEEntryRead::Unanswered;
    }
    const std::optional<CEEntryFields> e = DecodeCEEntry(text, protocol);
    if (!e) {
        m_commands.EndTransferUi();
        line("Invalid CE Address data sent from panel.");
        return CEEntryRead::NotStored;
    }
    // The decoder gave a reason to leave the entry out; it is told with the entry's place and
    // counts as not stored.
    if (!e->LeftOut.empty()) {
        line("Node " + std::to_string(address) + " " + (cause ? "Cause" : "Effect") + " " + std::to_string(entry) +
             " left out: " + e->LeftOut);
        return CEEntryRead::NotStored;
    }
    return storeCEEntry(*e, kind, existing, protocol, cause) ? CEEntryRead::Stored : CEEntryRead::NotStored;
}

// Dispatches on the kind of item the entry names: 0 a loop device point, 4 a zone, 5 a loop, 6 and
// 7 a panel input or output, 8 an I/O channel, 57 and 59 a group reference, 58 a start time. Any
// other kind is not stored.
bool PanelUpload::storeCEEntry(const CEEntryFields& e, int32_t kind, bool existing, double protocol, bool cause)
{
    // Group marks either group kind, so the store functions can share one default branch for both.
    const CEItemPlace place{kind, cause, kind == CEKindGroup || kind == CEKindGroup2};
    switch (e.Kind) {
    case 0: return storeCEDevicePoint(e, place);
    case 4: return storeCEZone(e, place, protocol, existing);
    case 5: return storeCELoop(e, place);
    case 6:
    case 7: return storeCEPanelIO(e, place);
    case 8: return storeCEChannel(e, place);
    case 57:
    case 59:
        if (kind != CEKindAction)
            return false;
        // The panel's group number is stored as it came; the record is noted so that
        // ResolveActionGroups can later turn the number into a group record number.
        m_fill->Bytes.setInt32(ActionField::Group, e.F[0]);
        m_groupReferences.push_back(m_fill->Record);
        return true;
    case 58: return storeCETimes(e, kind);
    default: return false;
    }
}

namespace {

// Fields are numbered from 1: FieldOf(e, 1) is F[0].
int32_t FieldOf(const CEEntryFields& e, int32_t i)
{
    return e.F[static_cast<std::size_t>(i - 1)];
}

} // namespace

// Resolves field 1 (node address), field 2 (loop), field 3 (device address) and field 4
// (sub-address) to a sub-device record, and stores that record's number. Any step that finds
// nothing answers false.
bool PanelUpload::storeCEDevicePoint(const CEEntryFields& e, const CEItemPlace& place)
{
    RecordBuffer& r = m_fill->Bytes;
    TNetNode& nodes = *m_commands.Network->Nodes;
    const int32_t nodeRecord = nodes.PanelOfAddress(FieldOf(e, 1));
    const std::optional<NodeIdentityRecord> panel = nodeRecord >= 0 ? nodes.IdentityAt(nodeRecord) : std::nullopt;
    if (!panel)
        return false;
    TLoop& loops = *nodes.Loops;
    const std::optional<int32_t> foundLoop = loops.LoopOf(nodeRecord, FieldOf(e, 2));
    if (!foundLoop)
        return false;
    const int32_t loopRecord = *foundLoop;
    // A mode change's ranges carry eight fields; a plain point among its causes goes to its list
    // of loop points like any other cause.
    if (place.Kind == CEKindModeChange && (e.FieldCount >= 8 || !place.Cause))
        return storeSensorRange(e, panel->GetProtocol());
    TDevice& devices = *loops.Devices;
    const std::optional<int32_t> device = devices.DeviceAt(loopRecord, FieldOf(e, 3));
    if (!device)
        return false;
    const TSubDevice& subs = *devices.SubDevices;
    const int32_t record = subs.IndexOf(*device, FieldOf(e, 4));
    const std::optional<SubDeviceRef> stored = record >= 0 ? subs.at(record) : std::nullopt;
    if (!stored)
        return false;
    // The reference is the sub-device's record number, held as a double for storeReference.
    const double point = record;
    const bool cause = place.Cause;
    switch (place.Kind) {
    case CEKindAction:
        return storeReference(r, cause ? ActionField::InLoopPoints : ActionField::OutLoopPoints, point);
    case CEKindDisablement:
        if (cause)
            return storeReference(r, DisableField::InLoopPoints, point);
        // A disablement's effects go to separate lists for output and input points, chosen by the
        // sub-device's kind.
        return storeReference(r, IsOutputKind(stored->GetKind()) ? DisableField::DisLoopOutputs : DisableField::DisLoopInputs,
                              point);
    case CEKindTest:
        // A test keeps loop points as causes only; an effect point answers false.
        return cause && storeReference(r, TestField::InLoopPoints, point);
    case CEKindArea:
        return storeReference(r, cause ? AreaField::InLoopPoints : AreaField::OutLoopPoints, point);
    case CEKindModeChange:
        return storeReference(r, ModeHeaderField::InLoopPoints, point);
    default:
        // Groups land in this default branch and keep causes only.
        return place.Group && cause && storeReference(r, GroupField::InLoopPoints, point);
    }
}

// From protocol V2 on, zone is F1 × 256 + F2 and the node is F3: F1=1, F2=44, F3=3 gives zone 300
// on node 3. Before V2, the node is F1 and the zone F2, and the node must be a panel in the
// project.
bool PanelUpload::storeCEZone(const CEEntryFields& e, const CEItemPlace& place, double protocol, bool existing)
{
    RecordBuffer& r = m_fill->Bytes;
    int32_t node = FieldOf(e, 3), zone = FieldOf(e, 1) * 256 + FieldOf(e, 2);
    if (!ProtocolFrom(protocol, ProtocolV2)) {
        node = FieldOf(e, 1);
        zone = FieldOf(e, 2);
        if (m_commands.Network->Nodes->PanelOfAddress(node) < 0)
            return false;
    }
    // Node 0..64 and zone 1..500; anything else is not stored.
    if (node < 0 || node > NodeLimit || zone < 1 || zone > ZoneLimit)
        return false;
    const bool cause = place.Cause;
    bool done = false;
    switch (place.Kind) {
    case CEKindAction: {
        // Node and zone are combined into one code for an action's zone lists; a code above 32767
        // cannot be stored, and the entry answers false.
        const int32_t code = ZoneCodeOf(node, zone);
        if (code > Int16Limit)
            return false;
        done = storeReference(r, cause ? ActionField::InZones : ActionField::OutZones, code);
        // For protocols after V4.9, a zone cause also sets the action's input device type from F5.
        if (done && cause && ProtocolAfter(protocol, ProtocolV4_9))
            r.setInt32(ActionField::InDeviceType, FieldOf(e, 5));
        break;
    }
    // Disablements, tests and mode changes store the zone number alone, without its node.
    case CEKindDisablement: done = storeReference(r, DisableField::DisZones, zone); break;
    case CEKindTest: done = storeReference(r, TestField::TestZones, zone); break;
    case CEKindModeChange: done = cause && storeReference(r, ModeHeaderField::InZones, zone); break;
    default: done = place.Group && cause && storeReference(r, GroupField::InZones, zone); break;
    }
    // A record the project held already counts a zone as stored.
    return existing || done;
}

// Only disablements keep loops; field 1 names the node and field 2 the loop.
bool PanelUpload::storeCELoop(const CEEntryFields& e, const CEItemPlace& place)
{
    TNetNode& nodes = *m_commands.Network->Nodes;
    const int32_t panel = nodes.PanelOfAddress(FieldOf(e, 1));
    if (place.Kind != CEKindDisablement || panel < 0)
        return false;
    const std::optional<int32_t> loop = nodes.Loops->LoopOf(panel, FieldOf(e, 2));
    if (!loop)
        return false;
    return storeReference(m_fill->Bytes, DisableField::DisLoops, *loop);
}

bool PanelUpload::storeCEPanelIO(const CEEntryFields& e, const CEItemPlace& place)
{
    RecordBuffer& r = m_fill->Bytes;
    TNetNode& nodes = *m_commands.Network->Nodes;
    const int32_t panel = nodes.PanelOfAddress(FieldOf(e, 1));
    if (panel < 0)
        return false;
    // Item kind 6 is an input and 7 an output. Outputs are looked up as F2 + LIOFirstOutputType,
    // so F2 counts from 0 on either side.
    const bool input = e.Kind == 6;
    const int32_t channel = input ? FieldOf(e, 2) : FieldOf(e, 2) + LIOFirstOutputType;
    const std::optional<int32_t> point = nodes.LocalIO->PointOf(panel, channel);
    if (!point)
        return false;
    const double io = *point;
    switch (place.Kind) {
    case CEKindAction: return storeReference(r, input ? ActionField::InPanelIO : ActionField::OutPanelIO, io);
    case CEKindDisablement:
        // A disablement puts an input among its causes into InPanelIO; an output, or an input
        // among its effects, goes to DisPanelIO.
        return storeReference(r, input && place.Cause ? DisableField::InPanelIO : DisableField::DisPanelIO, io);
    case CEKindTest: return input && storeReference(r, TestField::InPanelIO, io);
    case CEKindArea: return storeReference(r, input ? AreaField::InPanelIO : AreaField::OutPanelIO, io);
    case CEKindModeChange: return input && storeReference(r, ModeHeaderField::InPanelIO, io);
    default: return place.Group && input && storeReference(r, GroupField::InPanelIO, io);
    }
}

// Resolves field 1 (node), field 2 (module) and field 3 (channel) to a channel record number; any
// step that finds nothing answers false.
bool PanelUpload::storeCEChannel(const CEEntryFields& e, const CEItemPlace& place)
{
    RecordBuffer& r = m_fill->Bytes;
    TNetNode& nodes = *m_commands.Network->Nodes;
    const int32_t panel = nodes.PanelOfAddress(FieldOf(e, 1));
    const std::optional<int32_t> module = panel >= 0 ? nodes.Modules->ModuleAt(panel, FieldOf(e, 2)) : std::nullopt;
    if (!module)
        return false;
    TIOChannel& channels = *nodes.Modules->Channels;
    const std::optional<int32_t> found = channels.ChannelOf(*module, FieldOf(e, 3));
    const std::optional<IOChannelRecord> record = found ? channels.at(*found) : std::nullopt;
    if (!record)
        return false;
    const double ch = *found;
    // Any nonzero direction counts as an output, which only a disablement's effects use to pick
    // their list.
    const bool output = record->GetDirection() != 0;
    const bool cause = place.Cause;
    switch (place.Kind) {
    case CEKindAction: return storeReference(r, cause ? ActionField::InIOChannels : ActionField::OutIOChannels, ch);
    case CEKindDisablement:
        if (cause)
            return storeReference(r, DisableField::InIOChannels, ch);
        return storeReference(r, output ? DisableField::DisIOOutputs : DisableField::DisIOInputs, ch);
    case CEKindTest: return storeReference(r, TestField::InIOChannels, ch);
    case CEKindArea: return storeReference(r, cause ? AreaField::InIOChannels : AreaField::OutIOChannels, ch);
    case CEKindModeChange: return cause && storeReference(r, ModeHeaderField::InIOChannels, ch);
    default: return place.Group && cause && storeReference(r, GroupField::InIOChannels, ch);
    }
}

// Writes F1, F2 and F3 as the start's day code, hour and minute for kinds that keep a start;
// groups and areas have none, so the entry answers false.
bool PanelUpload::storeCETimes(const CEEntryFields& e, int32_t kind)
{
    // The entry's start: its day code, hour and minute.
    struct Start {
        std::size_t Day, Hour, Minute;
    };
    Start at{};
    switch (kind) {
    case CEKindAction: at = {ActionField::StartDay, ActionField::StartHour, ActionField::StartMinute}; break;
    case CEKindDisablement: at = {DisableField::StartDay, DisableField::StartHour, DisableField::StartMinute}; break;
    case CEKindTest: at = {TestField::StartDay, TestField::StartHour, TestField::StartMinute}; break;
    case CEKindModeChange:
        at = {ModeHeaderField::StartDay, ModeHeaderField::StartHour, ModeHeaderField::StartMinute};
        break;
    default: return false;
    }
    RecordBuffer& r = m_fill->Bytes;
    r.setInt32(at.Day, FieldOf(e, 1));
    r.setInt32(at.Hour, FieldOf(e, 2));
    r.setInt32(at.Minute, FieldOf(e, 3));
    return true;
}

bool PanelUpload::storeSensorRange(const CEEntryFields& e, char nodeProtocol)
{
    TCEMode* modes = m_commands.Network ? m_commands.Network->ModeChanges.get() : nullptr;
    if (!modes || !m_fill || e.FieldCount < 8)
        return false;
    const auto f = [&](int32_t i) { return e.F[static_cast<std::size_t>(i - 1)]; };
    const int32_t header = m_fill->Record;
    // A range this header already holds with the same node, loop, first and last address counts as
    // stored and is left unchanged.
    if (modes->SensorRangeOf(header, f(1), f(2), f(3), f(4)))
        return true;
    const std::optional<int32_t> added = modes->AppendSensorRange(header);
    std::optional<SensorRangeRecord> range = added ? modes->RangeAt(*added) : std::nullopt;
    if (!range)
        return false;
    range->SetNode(f(1));
    range->SetLoop(f(2));
    range->SetFirstAddress(f(3));
    range->SetLastAddress(f(4));
    const int32_t dayMode = f(7), nightMode = f(8);
    // A value is scaled by 10, or by 100 when the node's protocol is 'H' and that side's mode is
    // 2: F5=3 with day mode 2 on an 'H' node gives 300, else 30.
    range->SetDayValue(f(5) * (nodeProtocol == 'H' && dayMode == 2 ? 100 : 10));
    range->SetNightValue(f(6) * (nodeProtocol == 'H' && nightMode == 2 ? 100 : 10));
    range->SetDayMode(dayMode);
    range->SetNightMode(nightMode);
    // A range that could not be written is no range read back.
    return modes->WriteRange(*added, *range);
}

// Turns the group numbers this read-back stored in actions into group record numbers; each
// referenced action is changed once.
bool PanelUpload::ResolveActionGroups()
{
    TNetwork* network = m_commands.Network;
    if (!network || !network->Actions || !network->Groups)
        return false;
    TVAction& actions = *network->Actions;
    TGroup& groups = *network->Groups;
    // Only references this read-back set are group numbers; older ones are record numbers.
    std::sort(m_groupReferences.begin(), m_groupReferences.end());
    // Duplicates are removed because an action referenced twice would otherwise have its record
    // number taken for a group number on the second pass.
    m_groupReferences.erase(std::unique(m_groupReferences.begin(), m_groupReferences.end()), m_groupReferences.end());
    for (int32_t record : m_groupReferences) {
        std::optional<ActionRecord> action = actions.at(record);
        // Actions without a positive group number are left as they are.
        if (!action || action->GetGroup() <= 0)
            continue;
        const int32_t number = action->GetGroup();
        int32_t found = -1;
        for (const int32_t n : groups.LiveEntries())
            if (const std::optional<GroupRecord> group = groups.at(n); group && group->GetGroupNumber() == number) {
                found = n;
                break;
            }
        // With no group in the project at all the reference names no group either.
        if (found < 0)
            line("Action " + action->GetName() + ": group " + std::to_string(number) +
                 " is not in the project; the action refers to no group");
        // With no matching group the action is written with -1.
        action->SetGroup(found);
        actions.Write(record, *action);
    }
    // Cleared so that the next read-back starts with no references.
    m_groupReferences.clear();
    return false;
}

} // namespace corvex
