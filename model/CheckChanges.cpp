/*
 * Describes, in words, what a project check changed and which values a panel send would refuse.
 * ProjectSnapshot keeps a byte copy of each record of twelve tables, indexed by record number.
 * ChangesSince compares that copy with the tables as they are now and names each record by its
 * place through Places. ValuesTheSendRefuses follows ownership links down from one panel: through
 * loops to devices and sub-devices, through modules to channels, and to panel I/O. For each owned
 * record it lists every field value the panel does not take, and it then adds the refused values
 * of the whole site's cause-and-effect entries.
 */
#include "model/CheckChanges.h"

#include <cstdio>
#include <optional>
#include <span>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/FieldJudge.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/VModeCh.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/IOModView.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/IOPointNumbers.h"
#include "model/LoopNumber.h"
#include "model/LoopFields.h"
#include "model/LoopView.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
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
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// The result is aligned with record numbers: an unreadable record still takes its slot as an empty
// buffer. A null or closed table gives an empty vector.
template <class Table>
std::vector<RecordBuffer> recordsOf(const Table* table)
{
    std::vector<RecordBuffer> records;
    if (!table || !table->IsOpen())
        return records;
    const int64_t count = table->RecordCount();
    for (int64_t n = 0; n < count; ++n) {
        const auto record = table->at(static_cast<int32_t>(n));
        records.push_back(record ? RecordBuffer(record->Bytes()) : RecordBuffer());
    }
    return records;
}

// The tables of a network by the snapshot's order; null where the network has none open.
struct Tables {
    // Each pointer is set only when the table above it exists. Without a node table every pointer
    // stays null, so every later lookup falls back to a record-number text.
    explicit Tables(const TNetwork& network)
    {
        nodes = network.Nodes.get();
        if (!nodes)
            return;
        loops = nodes->Loops.get();
        devices = loops ? loops->Devices.get() : nullptr;
        subDevices = devices ? devices->SubDevices.get() : nullptr;
        modules = nodes->Modules.get();
        channels = modules ? modules->Channels.get() : nullptr;
        localIO = nodes->LocalIO.get();
    }
    const TNetNode* nodes = nullptr;
    const TLoop* loops = nullptr;
    const TDevice* devices = nullptr;
    const TSubDevice* subDevices = nullptr;
    const TIOModule* modules = nullptr;
    const TIOChannel* channels = nullptr;
    const TLocalIO* localIO = nullptr;
};

// A field's value in words: a number as it reads, a text in quotes.
std::optional<std::string> valueText(const RecordBuffer& record, const RecordField& field)
{
    // A field that runs past the end of the record, or a raw-bytes field, has no words. fieldLines
    // then reports it only as "changed".
    if (!record.fits(field.Offset, field.Size))
        return std::nullopt;
    switch (field.Type) {
    case FieldType::Text: return "\"" + ReadText(record, field) + "\"";
    case FieldType::Single:
    case FieldType::Double: return NumberText(record, field);
    case FieldType::Bytes: return std::nullopt;
    default: return std::to_string(ReadNumber(record, field));
    }
}

bool sameBytes(const RecordBuffer& a, const RecordBuffer& b, const RecordField& field)
{
    // When either record is too short for the field, the field counts as unchanged only when both
    // records have the same size.
    if (!a.fits(field.Offset, field.Size) || !b.fits(field.Offset, field.Size))
        return a.size() == b.size();
    return a.getBytes(field.Offset, field.Size) == b.getBytes(field.Offset, field.Size);
}

bool isDeleted(const RecordBuffer& record, const RecordField& deleted)
{
    // Any nonzero byte at the flag's offset marks the record deleted. A record too short to hold
    // that byte counts as live.
    return record.fits(deleted.Offset, 1) && record.getByte(deleted.Offset) != 0;
}

// Where a record sits, in words, read from the tables as they are after the check.
class Places {
public:
    // Places reads the network passed in, so after a check it describes records where they now
    // sit, not where the snapshot had them.
    explicit Places(const TNetwork& network) : m_t(network) {}

    std::string panel(int32_t record) const
    {
        const std::optional<NodeRecord> node = m_t.nodes ? m_t.nodes->at(record) : std::nullopt;
        if (!node)
            return "Panel record " + std::to_string(record);
        return "Panel " + std::to_string(node->GetNetworkAddress()) + " (" + node->GetName() + ")";
    }
    std::string loop(int32_t record) const
    {
        const std::optional<LoopRecord> loop = m_t.loops ? m_t.loops->at(record) : std::nullopt;
        if (!loop)
            return "Loop record " + std::to_string(record);
        // A loop is placed through its panel, and its number is shown relative to that panel's
        // first loop number. When the panel cannot be read, 0 is used as the first loop number.
        const int32_t node = ReadNumber(loop->Bytes(), LoopField::NodeRecord);
        const std::optional<NodeRecord> panelRecord = m_t.nodes ? m_t.nodes->at(node) : std::nullopt;
        const int32_t first = panelRecord ? panelRecord->GetFirstLoopNumber() : 0;
        return panel(node) + ", loop " + std::to_string(DisplayLoopNumber(loop->GetLoopNumber(), first));
    }
    std::string device(int32_t record) const
    {
        const std::optional<DeviceRef> device = m_t.devices ? m_t.devices->at(record) : std::nullopt;
        if (!device)
            return "Device record " + std::to_string(record);
        return loop(device->GetLoopRecord()) + ", address " + std::to_string(device->GetAddress());
    }
    // Sub-devices, channels and panel I/O are placed from their own bytes, through the owner
    // record number each one holds.
    std::string subDevice(const RecordBuffer& record) const
    {
        return device(ReadNumber(record, SubDevField::DeviceIndex)) + ", sub-address " +
               std::to_string(ReadNumber(record, SubDevField::SubAddress));
    }
    std::string module(int32_t record) const
    {
        const std::optional<IOModuleRecord> module = m_t.modules ? m_t.modules->at(record) : std::nullopt;
        if (!module)
            return "I/O module record " + std::to_string(record);
        return panel(ReadNumber(module->Bytes(), IOModField::NodeNumber)) + ", I/O module " +
               std::to_string(module->GetIOAddress());
    }
    std::string channel(const RecordBuffer& record) const
    {
        return module(ReadNumber(record, IOChanField::ModuleNumber)) + ", channel " +
               std::to_string(ReadNumber(record, IOChanField::ChannelNumber));
    }
    std::string panelIO(const RecordBuffer& record, int32_t n) const
    {
        return panel(ReadNumber(record, LIOField::NodeNumber)) + ", panel I/O record " + std::to_string(n);
    }

private:
    Tables m_t;
};

struct TableWords {
    std::span<const RecordField* const> fields;
    const RecordField* deleted; // null: the table marks no record deleted
    // When this is false, records that the check created or deleted get no line here. Field
    // changes of such a table are still listed.
    bool listTakenOut;          // false where the check's own removal lines name them
};

void fieldLines(const RecordBuffer& before, const RecordBuffer& after, std::span<const RecordField* const> fields,
                const std::string& where, std::vector<std::string>& lines)
{
    for (const RecordField* field : fields) {
        // The panel's Modified field is never reported, since a check's writes are expected to
        // change it.
        if (field == &NodeField::Modified || sameBytes(before, after, *field))
            continue;
        const std::optional<std::string> old = valueText(before, *field);
        const std::optional<std::string> now = valueText(after, *field);
        if (old && now)
            lines.push_back(where + ": " + field->Caption + " " + *old + " put back to " + *now);
        else
            lines.push_back(where + ": " + field->Caption + " changed");
    }
}

template <class Describe>
void tableLines(const std::vector<RecordBuffer>& before, const std::vector<RecordBuffer>& after,
                const TableWords& words, Describe describe, std::vector<std::string>& lines)
{
    // Only records present after the check are walked, so a table that shrank reports nothing for
    // its lost tail. A new record is reported unless it is already deleted, and a record deleted
    // both before and after is silent even if its bytes differ.
    for (std::size_t n = 0; n < after.size(); ++n) {
        const RecordBuffer& now = after[n];
        const bool deletedNow = words.deleted && isDeleted(now, *words.deleted);
        if (n >= before.size()) {
            if (!deletedNow && words.listTakenOut)
                lines.push_back(describe(now, static_cast<int32_t>(n)) + ": made by the check");
            continue;
        }
        const RecordBuffer& old = before[n];
        if (old == now)
            continue;
        const bool deletedBefore = words.deleted && isDeleted(old, *words.deleted);
        if (deletedNow) {
            if (!deletedBefore && words.listTakenOut)
                lines.push_back(describe(now, static_cast<int32_t>(n)) + ": taken out by the check");
            continue;
        }
        fieldLines(old, now, words.fields, describe(now, static_cast<int32_t>(n)), lines);
    }
}

// The entry's input and output counts, which the check works out from its lists.
struct CECounts {
    // These two members hold the byte offsets of the entry's 16-bit input and output counts, not
    // the counts themselves.
    std::size_t inputs;
    std::size_t outputs;
};

// Works on a copy and zeroes both counts so that comparisons ignore them. When either offset does
// not fit in the record, the bytes are returned unchanged.
RecordBuffer withoutCounts(RecordBuffer bytes, CECounts counts)
{
    if (bytes.fits(counts.inputs, 2) && bytes.fits(counts.outputs, 2)) {
        bytes.setInt16(counts.inputs, 0);
        bytes.setInt16(counts.outputs, 0);
    }
    return bytes;
}

// A cause-and-effect entry the check changed: its name made unique, a number put back, or what
// its lists named that the project does not hold taken out. The counts it works out again are
// not listed.
template <class Table>
void ceLines(const std::vector<RecordBuffer>& before, const Table* table, const char* kind, CECounts counts,
             std::span<const CEValueField* const> judged, std::vector<std::string>& lines)
{
    if (!table || !table->IsOpen())
        return;
    // Only entries present both before and after are compared; entries added by the check get no
    // line.
    for (std::size_t n = 0; n < before.size() && n < static_cast<std::size_t>(table->RecordCount()); ++n) {
        const auto now = table->at(static_cast<int32_t>(n));
        // An entry whose bytes differ only in its two counts is skipped.
        if (!now || withoutCounts(now->Bytes(), counts) == withoutCounts(before[n], counts))
            continue;
        const std::string oldName = before[n].getString(CEEntryRecord::NameOffset, CENameCapacity);
        const std::string where = std::string(kind) + " \"" + oldName + "\"";
        bool named = false;
        if (oldName != now->GetName()) {
            lines.push_back(where + ": Name \"" + oldName + "\" put back to \"" + now->GetName() + "\"");
            named = true;
        }
        // Starts from the new bytes and undoes each change already reported, putting back the old
        // judged values and the old name. Whatever difference remains can only lie in the lists.
        // For example, a renamed entry with no other change matches the old bytes again, so it
        // gets the name line alone.
        RecordBuffer listsOnly = withoutCounts(now->Bytes(), counts);
        for (const CEValueField* field : judged) {
            const int32_t old = ReadCEValue(before[n], *field), put = ReadCEValue(now->Bytes(), *field);
            if (old == put)
                continue;
            lines.push_back(where + ": " + field->Caption + " " + std::to_string(old) + " put back to " +
                            PutBackWords(field->Range, put));
            WriteCEValue(listsOnly, *field, old);
            named = true;
        }
        listsOnly.setString(CEEntryRecord::NameOffset, CENameCapacity, oldName);
        if (!named || !(listsOnly == withoutCounts(before[n], counts)))
            lines.push_back(where + ": what it named that the project does not hold was taken out");
    }
}

} // namespace

// Mode changes are not copied, so ChangesSince reports nothing about them.
ProjectSnapshot::ProjectSnapshot(const TNetwork& network)
{
    const Tables t(network);
    m_tables[Panels] = recordsOf(t.nodes);
    m_tables[Loops] = recordsOf(t.loops);
    m_tables[Devices] = recordsOf(t.devices);
    m_tables[SubDevices] = recordsOf(t.subDevices);
    m_tables[Modules] = recordsOf(t.modules);
    m_tables[Channels] = recordsOf(t.channels);
    m_tables[PanelIO] = recordsOf(t.localIO);
    m_tables[Actions] = recordsOf(network.Actions.get());
    m_tables[Disablements] = recordsOf(network.Disablements.get());
    m_tables[Tests] = recordsOf(network.Tests.get());
    m_tables[Groups] = recordsOf(network.Groups.get());
    m_tables[Areas] = recordsOf(network.Areas.get());
}

std::vector<std::string> ProjectSnapshot::ChangesSince(const TNetwork& network) const
{
    const Tables t(network);
    const Places places(network);
    std::vector<std::string> lines;
    tableLines(m_tables[Panels], recordsOf(t.nodes), {NodeField::All, &NodeField::Deleted, true},
               [&](const RecordBuffer&, int32_t n) { return places.panel(n); }, lines);
    tableLines(m_tables[Loops], recordsOf(t.loops), {LoopField::All, &LoopField::Deleted, true},
               [&](const RecordBuffer&, int32_t n) { return places.loop(n); }, lines);
    // Devices and sub-devices pass false, so their creation or deletion is left to the check's own
    // removal lines.
    tableLines(m_tables[Devices], recordsOf(t.devices), {DeviceField::All, &DeviceField::Deleted, false},
               [&](const RecordBuffer&, int32_t n) { return places.device(n); }, lines);
    tableLines(m_tables[SubDevices], recordsOf(t.subDevices), {SubDevField::All, &SubDevField::Deleted, false},
               [&](const RecordBuffer& r, int32_t) { return places.subDevice(r); }, lines);
    tableLines(m_tables[Modules], recordsOf(t.modules), {IOModField::All, &IOModField::Deleted, true},
               [&](const RecordBuffer&, int32_t n) { return places.module(n); }, lines);
    // Channels and panel I/O have no deleted flag, so every one of their records is compared as a
    // live record.
    tableLines(m_tables[Channels], recordsOf(t.channels), {IOChanField::All, nullptr, true},
               [&](const RecordBuffer& r, int32_t) { return places.channel(r); }, lines);
    tableLines(m_tables[PanelIO], recordsOf(t.localIO), {LIOField::All, nullptr, true},
               [&](const RecordBuffer& r, int32_t n) { return places.panelIO(r, n); }, lines);
    ceLines(m_tables[Actions], network.Actions.get(), "Action", {ActionField::InputCount, ActionField::OutputCount},
            ActionField::Judged, lines);
    ceLines(m_tables[Disablements], network.Disablements.get(), "Disablement",
            {DisableField::InputCount, DisableField::OutputCount}, DisableField::Judged, lines);
    ceLines(m_tables[Tests], network.Tests.get(), "Test mode", {TestField::InputCount, TestField::OutputCount},
            TestField::Judged, lines);
    ceLines(m_tables[Groups], network.Groups.get(), "Group", {GroupField::InputCount, GroupField::OutputCount},
            GroupField::Judged, lines);
    // Areas have no judged fields, so any change to an area beyond its counts and name is reported
    // as lists taken out.
    ceLines(m_tables[Areas], network.Areas.get(), "Area", {AreaField::InputCount, AreaField::OutputCount}, {},
            lines);
    return lines;
}

namespace {

// A live record of the table that belongs to one of `owners` by its `link` field.
bool ownedBy(const RecordBuffer& record, const RecordField& link, const RecordField* deleted,
             const std::vector<bool>& owners)
{
    // An empty buffer (an unreadable record) or a deleted record belongs to no one. An owner
    // number that is negative or outside the owners vector also matches nothing.
    if (record.size() == 0 || (deleted && isDeleted(record, *deleted)))
        return false;
    const int32_t owner = ReadNumber(record, link);
    return owner >= 0 && static_cast<std::size_t>(owner) < owners.size() && owners[static_cast<std::size_t>(owner)];
}

void refusedLines(const std::vector<RefusedValue>& refused, const std::string& where, std::vector<std::string>& lines)
{
    for (const RefusedValue& value : refused)
        lines.push_back(where + ": " + value.Field->Caption + " " + value.Shown + " is outside what the panel takes (" +
                        RangeInWords(value.Judged.Range, *value.Field) + ")");
}

void refusedLines(const RecordBuffer& record, std::span<const RecordField* const> fields, const JudgeContext& context,
                  const std::string& where, std::vector<std::string>& lines)
{
    refusedLines(ValuesRefused(record, fields, context), where, lines);
}

// Walks the table's live records that belong to the marked owners (by their `link` field), one
// record read at a time: `judge(n, record)` judges each. Answers which records were the owners'
// own, for the tables below them.
template <class Table, class Judge>
std::vector<bool> judgeOwned(const Table* table, const RecordField& link, const RecordField* deleted,
                             const std::vector<bool>& owners, Judge judge)
{
    // A null or closed table gives an empty vector. Every table below it then has an empty owners
    // vector and so judges nothing.
    std::vector<bool> mine;
    if (!table || !table->IsOpen())
        return mine;
    const int64_t count = table->RecordCount();
    // Sized to the table's record count, so the record numbers of this table can index it directly
    // when it becomes the owners of the next table down.
    mine.assign(static_cast<std::size_t>(count), false);
    for (int64_t n = 0; n < count; ++n) {
        const auto record = table->at(static_cast<int32_t>(n));
        if (!record)
            continue;
        const RecordBuffer bytes(record->Bytes());
        if (!ownedBy(bytes, link, deleted, owners))
            continue;
        mine[static_cast<std::size_t>(n)] = true;
        judge(static_cast<int32_t>(n), bytes);
    }
    return mine;
}

// Every live entry of a cause-and-effect kind: each judged number its field refuses. (A choice
// still "none chosen" is the wizard's state of an entry not finished: the send leaves that entry
// out with its line and sends the rest.)
void ceRefusedLine(const std::string& where, const RecordBuffer& bytes, std::span<const CEValueField* const> judged,
                   std::vector<std::string>& lines)
{
    // Each judged number is read from the raw bytes and reported only when its field's range does
    // not hold it.
    for (const CEValueField* field : judged)
        if (const int32_t value = ReadCEValue(bytes, *field); !field->Range.Holds(value))
            lines.push_back(where + ": " + field->Caption + " " + std::to_string(value) +
                            " is outside what the panel takes (" + RangeInWords(field->Range) + ")");
}

template <class Table>
void ceTableRefused(const Table* table, const char* kind, std::span<const CEValueField* const> judged,
                    std::vector<std::string>& lines)
{
    if (!table || !table->IsOpen())
        return;
    for (const int32_t n : table->LiveEntries())
        if (const auto entry = table->at(n))
            ceRefusedLine(std::string(kind) + " \"" + entry->GetName() + "\"", RecordBuffer(entry->Bytes()), judged,
                          lines);
}

void ceValuesRefused(const TNetwork& network, std::vector<std::string>& lines)
{
    ceTableRefused(network.Actions.get(), "Action", ActionField::Judged, lines);
    ceTableRefused(network.Disablements.get(), "Disablement", DisableField::Judged, lines);
    ceTableRefused(network.Tests.get(), "Test Mode", TestField::Judged, lines);
    ceTableRefused(network.Groups.get(), "Group", GroupField::Judged, lines);
    // Mode changes are judged by their header records and named by HeaderNameAt, so they follow
    // the same rule as the other kinds.
    if (const TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen())
        for (const int32_t n : modes->LiveHeaders())
            if (const auto header = modes->HeaderAt(n))
                ceRefusedLine("Mode Change \"" + modes->HeaderNameAt(n) + "\"", RecordBuffer(header->Bytes()),
                              ModeHeaderField::Judged, lines);
}

} // namespace

// Each call builds a fresh Places, so it always reads the tables as they are at the moment of the
// call.
std::string PlaceOfPanel(const TNetwork& network, int32_t panel) { return Places(network).panel(panel); }
std::string PlaceOfLoop(const TNetwork& network, int32_t loop) { return Places(network).loop(loop); }
std::string PlaceOfDevice(const TNetwork& network, int32_t device) { return Places(network).device(device); }
std::string PlaceOfSubDevice(const TNetwork& network, const RecordBuffer& record)
{
    return Places(network).subDevice(record);
}
std::string PlaceOfModule(const TNetwork& network, int32_t module) { return Places(network).module(module); }
std::string PlaceOfChannel(const TNetwork& network, const RecordBuffer& record) { return Places(network).channel(record); }
std::string PlaceOfPanelIO(const TNetwork& network, const RecordBuffer& record, int32_t n)
{
    return Places(network).panelIO(record, n);
}

std::vector<std::string> ValuesTheSendRefuses(const TNetwork& network, int32_t panel)
{
    const Tables t(network);
    const Places places(network);
    std::vector<std::string> lines;
    const std::optional<NodeRecord> node = t.nodes ? t.nodes->at(panel) : std::nullopt;
    // A panel record that cannot be read gives an empty list, and nothing below it is judged.
    if (!node)
        return lines;
    const JudgeContext plain{network.SinglePanelProject(), PointUse::Any};
    refusedLines(RecordBuffer(node->Bytes()), NodeField::All, plain, places.panel(panel), lines);
    // The owners vector is true only at the panel's own index, so only records linked to this
    // panel count as owned. For example, panel 2 gives {false, false, true}.
    std::vector<bool> thePanel(static_cast<std::size_t>(panel) + 1, false);
    thePanel[static_cast<std::size_t>(panel)] = true;

    // Builds a judge for judgeOwned. The judge checks the given fields under the plain context and
    // names each record through `where`. byNumber and byBytes adapt a place function to take the
    // record number or the record's bytes.
    const auto judging = [&](std::span<const RecordField* const> fields, auto where) {
        return [&lines, &plain, fields, where](int32_t n, const RecordBuffer& bytes) {
            refusedLines(bytes, fields, plain, where(n, bytes), lines);
        };
    };
    const auto byNumber = [](auto describe) { return [describe](int32_t n, const RecordBuffer&) { return describe(n); }; };
    const auto byBytes = [](auto describe) { return [describe](int32_t, const RecordBuffer& r) { return describe(r); }; };
    const std::vector<bool> loops = judgeOwned(t.loops, LoopField::NodeRecord, &LoopField::Deleted, thePanel,
                                               judging(LoopField::All, byNumber([&](int32_t n) { return places.loop(n); })));
    const std::vector<bool> devices =
        judgeOwned(t.devices, DeviceField::LoopRecord, &DeviceField::Deleted, loops,
                   judging(DeviceField::All, byNumber([&](int32_t n) { return places.device(n); })));
    // A loop point is judged by what it is: its kind, and its device's type.
    judgeOwned(t.subDevices, SubDevField::DeviceIndex, &SubDevField::Deleted, devices,
               [&](int32_t, const RecordBuffer& bytes) {
                   // A sub-device whose device cannot be read is judged with type -1.
                   const auto device = t.devices ? t.devices->at(ReadNumber(bytes, SubDevField::DeviceIndex)) : std::nullopt;
                   const int32_t type = device ? device->GetCatalogType() : -1;
                   refusedLines(LoopPointValuesRefused(bytes, type, plain.SinglePanel), places.subDevice(bytes), lines);
               });
    const std::vector<bool> modules =
        judgeOwned(t.modules, IOModField::NodeNumber, &IOModField::Deleted, thePanel,
                   judging(IOModField::All, byNumber([&](int32_t n) { return places.module(n); })));
    judgeOwned(t.channels, IOChanField::ModuleNumber, nullptr, modules,
               judging(IOChanField::All, byBytes([&](const RecordBuffer& r) { return places.channel(r); })));
    // A local point is judged by what it is: an input's fields on inputs, an output's on outputs.
    judgeOwned(t.localIO, LIOField::NodeNumber, nullptr, thePanel, [&](int32_t n, const RecordBuffer& bytes) {
        // A panel I/O point whose channel type is at or above LIOFirstOutputType is judged with
        // the output fields, and any other point with the input fields.
        const bool output = ReadNumber(bytes, LIOField::ChannelType) >= LIOFirstOutputType;
        refusedLines(bytes, LIOField::All, {plain.SinglePanel, output ? PointUse::Outputs : PointUse::Inputs},
                     places.panelIO(bytes, n), lines);
    });
    // Every panel is sent the site's cause and effect.
    ceValuesRefused(network, lines);
    return lines;
}

} // namespace corvex
