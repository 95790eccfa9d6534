// Name and reference maintenance of the cause-and-effect entries, the device compaction of the
// repair path and the recount of devices and points.

#include "model/LoopNumber.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/NodeView.h"
#include "model/SubDevFields.h"
#include "model/TestFields.h"
#include "model/TextHelpers.h"
#include "model/VNetwork.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/ModelHost.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// Highest record number a reference list may hold: the largest sub-device table's last record.
constexpr int64_t MaxReferenceValue = 552704;

const char* const DeadReferencesMessage =
    "The Following Cause and Effects could not be repaired, Please edit Cause and Effects";
const char* const UnplacedDevicesMessage = "The following devices could not be kept when the device table was rebuilt:";

int16_t clampToInt16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Catalog points of every type, looked up once (a lookup builds the catalog row's texts).
const std::array<int32_t, DeviceTemplateCount>& catalogPoints()
{
    static const std::array<int32_t, DeviceTemplateCount> points = [] {
        std::array<int32_t, DeviceTemplateCount> p{};
        for (int32_t type = 0; type < DeviceTemplateCount; ++type)
            p[static_cast<std::size_t>(type)] = GetDeviceTemplate(type).Points;
        return p;
    }();
    return points;
}

int32_t vNetworkMaintainPointsOf(int32_t type)
{
    return type >= 0 && type < DeviceTemplateCount ? catalogPoints()[static_cast<std::size_t>(type)] : 0;
}

// The kind a new device of the type gives its sub-address.
int16_t templateKind(int32_t type, int32_t subAddress)
{
    RecordBuffer fresh(SubDevRecordSize);
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(type);
    if (subAddress == 0)
        fresh.setInt16(SubDevField::Kind, static_cast<int16_t>(GetDeviceTemplate(type).Kind));
    if (tmpl && !tmpl->keepsCreatedRecord && static_cast<std::size_t>(subAddress) < tmpl->settings.size())
        ApplySubAddressSetting(tmpl->settings[static_cast<std::size_t>(subAddress)], type, fresh);
    return fresh.getInt16(SubDevField::Kind);
}

// A record's stored bytes seen through the setters an edit uses, changing nothing: it only
// notes whether any setter would have changed a byte. An edit run over it first tells whether
// a record needs the edit at all, so the open's check copies and writes only the records it
// repairs (on a sound site, none) rather than copying and comparing every record.
class RecordProbe {
public:
    explicit RecordProbe(const RecordBuffer& bytes) : m_bytes(bytes) {}
    bool changed() const { return m_changed; }
    const uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

    int16_t getInt16(std::size_t at) const { return m_bytes.getInt16(at); }
    int32_t getInt32(std::size_t at) const { return m_bytes.getInt32(at); }
    int64_t getInt64(std::size_t at) const { return m_bytes.getInt64(at); }
    double getDouble(std::size_t at) const { return m_bytes.getDouble(at); }
    void setInt16(std::size_t at, int16_t value) { note(m_bytes.getInt16(at) != value); }
    void setInt32(std::size_t at, int32_t value) { note(m_bytes.getInt32(at) != value); }
    void setInt64(std::size_t at, int64_t value) { note(m_bytes.getInt64(at) != value); }
    // By bits, as the bytes compare: writing -1.0 over -0.0 or a NaN is a change.
    void setDouble(std::size_t at, double value)
    {
        note(std::bit_cast<uint64_t>(m_bytes.getDouble(at)) != std::bit_cast<uint64_t>(value));
    }

private:
    void note(bool differs) { m_changed = m_changed || differs; }
    const RecordBuffer& m_bytes;
    bool m_changed = false;
};

// A little-endian slot value of the list's width at `at`.
template <class Slot>
int64_t loadSlot(const uint8_t* at)
{
    if constexpr (std::endian::native == std::endian::little) {
        Slot value;
        std::memcpy(&value, at, sizeof value);
        return value;
    } else {
        uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Slot); ++i)
            value |= static_cast<uint64_t>(at[i]) << (8 * i);
        return static_cast<Slot>(static_cast<std::make_unsigned_t<Slot>>(value));
    }
}

// Calls `visit(slot, value)` for every slot of an integer list of the record's bytes (or of a
// probe of them), last to first, the slots' width chosen once for the list rather than once
// a slot: the open's check reads every slot of every live list. A list that does not fit the
// record (never, for a record of its kind) is not visited.
template <class Bytes, class Visit>
void visitIntegerSlots(const Bytes& bytes, const CEListField& list, Visit visit)
{
    if (list.Slots <= 0 || list.End() > bytes.size())
        return;
    const uint8_t* base = bytes.data() + list.Offset;
    const auto walk = [&]<class Slot>(Slot) {
        for (int32_t slot = list.Slots - 1; slot >= 0; --slot)
            visit(slot, loadSlot<Slot>(base + sizeof(Slot) * static_cast<std::size_t>(slot)));
    };
    switch (list.Type) {
    case CESlotType::Int16: walk(int16_t{}); break;
    case CESlotType::Int32: walk(int32_t{}); break;
    case CESlotType::Int64: walk(int64_t{}); break;
    case CESlotType::Double: break;
    }
}

template <class Bytes>
void writeSlot(Bytes& bytes, const CEListField& list, int32_t slot, int64_t value)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(value)); break;
    case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(value)); break;
    case CESlotType::Int64: bytes.setInt64(at, value); break;
    case CESlotType::Double: break;
    }
}

// Walks the live records of a cause-and-effect table in order, each read by its number.
// `visit` may change the record's bytes and answers whether it did; changed records are
// stored whole. False when a live record could not be read or written.
template <class Table, class Visit>
bool walkLiveRecords(Table* table, Visit visit)
{
    if (!table || !table->IsOpen())
        return true;
    bool whole = true;
    for (const int32_t n : table->LiveEntries()) {
        auto entry = table->at(n);
        if (!entry) {
            whole = false;
            continue;
        }
        RecordBuffer bytes = entry->Bytes();
        if (visit(bytes, entry->GetName()))
            whole = entry->SetBytes(bytes) && table->Write(n, *entry) && whole;
    }
    return whole;
}

// The same for an edit that works on either a record's bytes or a probe of them
// (`edit(bytes)`, generic over the two): each live record is probed as read, and only one
// the edit would change is copied, edited and stored; `changed(name)` then hears of it.
// False when a live record could not be read or written.
template <class Table, class Edit, class Changed>
bool editLiveRecords(Table* table, Edit edit, Changed changed)
{
    if (!table || !table->IsOpen())
        return true;
    bool whole = true;
    for (const int32_t n : table->LiveEntries()) {
        auto entry = table->at(n);
        if (!entry) {
            whole = false;
            continue;
        }
        RecordProbe probe(entry->Bytes());
        edit(probe);
        if (!probe.changed())
            continue;
        RecordBuffer bytes = entry->Bytes();
        edit(bytes);
        if (!entry->SetBytes(bytes) || !table->Write(n, *entry)) {
            whole = false;
            continue;
        }
        changed(entry->GetName());
    }
    return whole;
}

template <class Table, class Edit>
bool editLiveRecords(Table* table, Edit edit)
{
    return editLiveRecords(table, edit, [](const std::string&) {});
}

// The same over the sensor mode-change headers.
template <class Visit>
bool walkModeHeaders(TCEMode* modes, Visit visit)
{
    if (!modes || !modes->IsOpen())
        return true;
    bool whole = true;
    for (const int32_t n : modes->LiveHeaders()) {
        std::optional<ModeHeaderRecord> header = modes->HeaderAt(n);
        if (!header) {
            whole = false;
            continue;
        }
        RecordBuffer bytes = header->Bytes();
        if (visit(bytes, header->GetName()))
            whole = header->SetBytes(bytes) && modes->WriteHeader(n, *header) && whole;
    }
    return whole;
}

// ---- Unique names ------------------------------------------------------------------------

// The next name to try for a duplicate: one more "_" while the name has room; a name at its
// 40 characters gets its end replaced by "_1", "_2" ... up to the first that no record
// carries, so the renaming always ends.
std::string nextUniqueCandidate(const std::string& name, const std::unordered_map<std::string, int32_t>& counts)
{
    if (name.size() < CENameCapacity)
        return name + "_";
    for (int64_t n = 1;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        const std::string candidate = name.substr(0, CENameCapacity - suffix.size()) + suffix;
        const auto it = counts.find(UpperAscii(candidate));
        if (it == counts.end() || it->second == 0)
            return candidate;
    }
}

// Every live record whose name another live record of the table carries (letters compared
// without case) gets "_" appended, the first of a pair first, until its name is unique.
// The names are read once and compared in memory; only renamed records are written.
template <class Table>
void makeNamesUnique(Table* table)
{
    if (!table || !table->IsOpen())
        return;
    struct Entry {
        int32_t record;
        std::string name;
        std::string key;
    };
    std::vector<Entry> entries;
    // Only the deleted byte and the name of each record are read.
    const int32_t count = table->RecordCount();
    for (int32_t n = 0; n < count; ++n) {
        if (table->IsLiveAt(n)) {
            std::string name = table->NameAt(n);
            std::string key = UpperAscii(name);
            entries.push_back({n, std::move(name), std::move(key)});
        }
    }
    std::unordered_map<std::string, int32_t> counts;
    counts.reserve(entries.size());
    for (const Entry& entry : entries)
        ++counts[entry.key];
    for (Entry& entry : entries) {
        // A name no other entry carries (the usual case) is left at one look-up.
        if (counts[entry.key] <= 1)
            continue;
        bool renamed = false;
        while (counts[UpperAscii(entry.name)] > 1) {
            --counts[UpperAscii(entry.name)];
            entry.name = nextUniqueCandidate(entry.name, counts);
            ++counts[UpperAscii(entry.name)];
            renamed = true;
        }
        if (!renamed)
            continue;
        if (auto record = table->at(entry.record)) {
            record->SetName(entry.name);
            table->Write(entry.record, *record);
        }
    }
}

template <class Table>
int32_t findOtherNamed(const Table* table, const std::string& name, int32_t ownRecord)
{
    if (!table || !table->IsOpen())
        return -1;
    const std::string key = UpperAscii(name);
    for (const int32_t n : table->LiveEntries())
        if (n != ownRecord && UpperAscii(table->NameAt(n)) == key)
            return n;
    return -1;
}

// ---- Reference cleaning ------------------------------------------------------------------

// A set of the record numbers 0..MaxReferenceValue seen in one list: one stamp per number,
// a new generation per list, so that clearing costs nothing between lists. The stamps grow
// with the largest number seen, so a site pays for the numbers its lists hold rather than
// for every number a list could hold (over two megabytes of stamps, on every open and save).
class ReferenceSet {
public:
    void clear()
    {
        if (++m_generation == 0) {
            std::fill(m_stamps.begin(), m_stamps.end(), 0);
            m_generation = 1;
        }
    }
    // True when the value (0..MaxReferenceValue) was already in the set; adds it otherwise.
    bool seenBefore(int64_t value)
    {
        const auto at = static_cast<std::size_t>(value);
        if (at >= m_stamps.size())
            grow(at);
        uint32_t& stamp = m_stamps[at];
        if (stamp == m_generation)
            return true;
        stamp = m_generation;
        return false;
    }

private:
    static constexpr std::size_t Capacity = static_cast<std::size_t>(MaxReferenceValue) + 1;
    static constexpr std::size_t FirstSize = 4096;

    // New stamps are 0, a generation no list has.
    void grow(std::size_t at)
    {
        m_stamps.resize(std::min(Capacity, std::max({at + 1, m_stamps.size() * 2, FirstSize})), 0);
    }

    std::vector<uint32_t> m_stamps;
    uint32_t m_generation = 1;
};

// Cleans one list: a repeated value keeps only its last occurrence, a value outside
// -1..MaxReferenceValue is emptied; answers the filled slots (every slot, first to last).
template <class Bytes>
int32_t cleanIntegerList(Bytes& bytes, const CEListField& list, ReferenceSet& seen)
{
    seen.clear();
    int32_t filled = 0;
    // From the last slot down, so that the set holds the occurrences after the slot.
    visitIntegerSlots(bytes, list, [&](int32_t slot, int64_t value) {
        if (value == -1)
            return;
        if (value < -1 || value > MaxReferenceValue || seen.seenBefore(value)) {
            writeSlot(bytes, list, slot, -1);
            return;
        }
        ++filled;
    });
    return filled;
}

template <class Bytes>
int32_t cleanDoubleList(Bytes& bytes, const CEListField& list)
{
    // The values kept so far, in order: one allocation for the list rather than one a value
    // (a large site's open cleans a few hundred thousand of them).
    std::vector<double> seen;
    seen.reserve(static_cast<std::size_t>(list.Slots));
    const auto seenBefore = [&seen](double value) {
        const auto at = std::lower_bound(seen.begin(), seen.end(), value);
        if (at != seen.end() && *at == value)
            return true;
        seen.insert(at, value);
        return false;
    };
    int32_t filled = 0;
    for (int32_t slot = list.Slots - 1; slot >= 0; --slot) {
        const std::size_t at = list.SlotOffset(slot);
        const double value = bytes.getDouble(at);
        if (value == -1.0)
            continue;
        // A value that is not a number names no zone.
        if (std::isnan(value) || value < -1.0 || value > static_cast<double>(MaxReferenceValue)
            || seenBefore(value + 0.0)) {
            bytes.setDouble(at, -1.0);
            continue;
        }
        if (value > -1.0)
            ++filled;
    }
    return filled;
}

template <class Bytes>
int32_t cleanList(Bytes& bytes, const CEListField& list, ReferenceSet& seen)
{
    return list.Type == CESlotType::Double ? cleanDoubleList(bytes, list) : cleanIntegerList(bytes, list, seen);
}

template <class Bytes>
int32_t cleanLists(Bytes& bytes, std::initializer_list<CEListField> lists, ReferenceSet& seen)
{
    int32_t filled = 0;
    for (const CEListField& list : lists)
        filled += cleanList(bytes, list, seen);
    return filled;
}

// ---- Loop-point references ---------------------------------------------------------------

// Puts into every filled slot of the lists what `map` answers for the point it names: the
// same or a new record number, or -1 to empty it. Answers whether anything changed.
template <class Bytes, class Map>
bool remapLoopPoints(Bytes& bytes, std::span<const CEListField> lists, Map map)
{
    bool changed = false;
    for (const CEListField& list : lists) {
        visitIntegerSlots(bytes, list, [&](int32_t slot, int64_t value) {
            if (value < 0)
                return;
            const int64_t mapped = map(value);
            if (mapped != value) {
                writeSlot(bytes, list, slot, mapped);
                changed = true;
            }
        });
    }
    return changed;
}

} // namespace

// ---- Names -------------------------------------------------------------------------------

namespace {

// Puts back every live entry's numbers its judged fields' ranges do not hold.
template <class Table>
void putBackCEValues(Table* table, std::span<const CEValueField* const> judged, const char* kind,
                     std::vector<std::string>& lines)
{
    if (!table || !table->IsOpen())
        return;
    for (const int32_t n : table->LiveEntries()) {
        std::optional<typename Table::RecordType> record = table->at(n);
        if (!record)
            continue;
        RecordBuffer bytes = record->Bytes();
        const std::vector<std::string> put = PutBackCEValues(bytes, judged);
        if (put.empty() || !record->SetBytes(bytes))
            continue;
        table->Write(n, *record);
        for (const std::string& line : put)
            lines.push_back(std::string(kind) + " \"" + record->GetName() + "\": " + line);
    }
}

} // namespace

std::vector<std::string> TNetwork::PutBackCEValues()
{
    std::vector<std::string> lines;
    putBackCEValues(Actions.get(), ActionField::Judged, "Action", lines);
    putBackCEValues(Disablements.get(), DisableField::Judged, "Disablement", lines);
    putBackCEValues(Tests.get(), TestField::Judged, "Test mode", lines);
    putBackCEValues(Groups.get(), GroupField::Judged, "Group", lines);
    if (ModeChanges && ModeChanges->IsOpen()) {
        for (const int32_t n : ModeChanges->LiveHeaders()) {
            std::optional<ModeHeaderRecord> header = ModeChanges->HeaderAt(n);
            if (!header)
                continue;
            RecordBuffer bytes = header->Bytes();
            const std::vector<std::string> put = corvex::PutBackCEValues(bytes, ModeHeaderField::Judged);
            if (put.empty() || !header->SetBytes(bytes))
                continue;
            ModeChanges->WriteHeader(n, *header);
            for (const std::string& line : put)
                lines.push_back("Sensor mode change " + std::to_string(n) + ": " + line);
        }
    }
    return lines;
}

void TNetwork::MakeCENamesUnique()
{
    makeNamesUnique(Actions.get());
    makeNamesUnique(Disablements.get());
    makeNamesUnique(Tests.get());
}

int32_t TNetwork::FindOtherActionNamed(const std::string& name, int32_t ownRecord)
{
    return findOtherNamed(Actions.get(), name, ownRecord);
}

int32_t TNetwork::FindOtherDisablementNamed(const std::string& name, int32_t ownRecord)
{
    return findOtherNamed(Disablements.get(), name, ownRecord);
}

int32_t TNetwork::FindOtherTestNamed(const std::string& name, int32_t ownRecord)
{
    return findOtherNamed(Tests.get(), name, ownRecord);
}

// ---- Dead references ---------------------------------------------------------------------

bool TNetwork::ClearDeadPointReferences()
{
    if (!Nodes || !Nodes->Loops || !Nodes->Loops->Devices || !Nodes->Loops->Devices->SubDevices)
        return true;
    TDevice& devices = *Nodes->Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    // Without the device tables nothing can be told dead: clearing then would empty every list.
    if (!devices.IsOpen() || !subDevices.IsOpen())
        return true;

    // Whether each sub-device record belongs to a live device, worked out once.
    const int32_t deviceCount = devices.RecordCount();
    std::vector<uint8_t> deviceLive(static_cast<std::size_t>(deviceCount), 0);
    for (int32_t i = 0; i < deviceCount; ++i)
        deviceLive[static_cast<std::size_t>(i)] = devices.at(i).has_value();
    const int32_t pointCount = subDevices.RecordCount();
    std::vector<uint8_t> pointLive(static_cast<std::size_t>(pointCount), 0);
    for (int32_t i = 0; i < pointCount; ++i) {
        const int32_t owner = subDevices.DeviceIndexAt(i);
        pointLive[static_cast<std::size_t>(i)] = owner >= 0 && owner < deviceCount && deviceLive[static_cast<std::size_t>(owner)];
    }
    const auto keepLive = [&](int64_t point) -> int64_t {
        return point < pointCount && pointLive[static_cast<std::size_t>(point)] ? point : -1;
    };

    std::vector<std::string> lines;
    const auto remap = [&](std::span<const CEListField> lists) {
        return [&, lists](auto& bytes) { remapLoopPoints(bytes, lists, keepLive); };
    };
    const auto listed = [&](const std::string& name) { lines.push_back(name); };
    const bool advanced = editLiveRecords(Actions.get(), remap(ActionLoopPointLists), listed)
                          && editLiveRecords(Disablements.get(), remap(DisableLoopPointLists), listed)
                          && editLiveRecords(Tests.get(), remap(TestLoopPointLists), listed);
    if (!advanced)
        return false;
    if (!lines.empty())
        m_host->showLines(DeadReferencesMessage, lines);
    return true;
}

// ---- Cleaning every list -----------------------------------------------------------------

void TNetwork::CleanCEReferences()
{
    ReferenceSet seen;
    const auto counts = [](auto& bytes, std::size_t inputAt, std::size_t outputAt, int64_t inputs, int64_t outputs) {
        bytes.setInt16(inputAt, clampToInt16(inputs));
        bytes.setInt16(outputAt, clampToInt16(outputs));
    };

    namespace A = ActionField;
    editLiveRecords(Actions.get(), [&](auto& bytes) {
        int64_t inputs = cleanLists(bytes, {A::InLoopPoints, A::InIOChannels, A::InZones, A::InPanelIO}, seen);
        if (bytes.getInt32(A::InZoneFirst) > 0)
            ++inputs;
        if (bytes.getInt32(A::Group) >= 0)
            ++inputs;
        int64_t outputs = cleanLists(bytes, {A::OutLoopPoints, A::OutIOChannels, A::OutZones, A::OutPanelIO}, seen);
        if (bytes.getInt32(A::OutZoneFirst) > 0)
            ++outputs;
        counts(bytes, A::InputCount, A::OutputCount, inputs, outputs);
    });

    namespace D = DisableField;
    editLiveRecords(Disablements.get(), [&](auto& bytes) {
        const int64_t inputs = cleanLists(bytes, {D::InLoopPoints, D::InIOChannels, D::InPanelIO}, seen);
        const int64_t outputs = cleanLists(bytes,
                                           {D::DisLoopInputs, D::DisLoopOutputs, D::DisIOInputs, D::DisIOOutputs,
                                            D::DisLoops, D::DisZones, D::DisPanelIO},
                                           seen);
        counts(bytes, D::InputCount, D::OutputCount, inputs, outputs);
    });

    namespace T = TestField;
    editLiveRecords(Tests.get(), [&](auto& bytes) {
        const int64_t inputs = cleanLists(bytes, {T::InLoopPoints, T::InIOChannels, T::InPanelIO}, seen);
        const int64_t outputs = cleanLists(bytes, {T::TestZones}, seen);
        counts(bytes, T::InputCount, T::OutputCount, inputs, outputs);
    });

    namespace R = AreaField;
    editLiveRecords(Areas.get(), [&](auto& bytes) {
        const int64_t inputs = cleanLists(bytes, {R::InLoopPoints, R::InIOChannels, R::InGroups, R::InPanelIO}, seen);
        const int64_t outputs = cleanLists(bytes, {R::OutLoopPoints, R::OutIOChannels, R::OutPanelIO}, seen);
        counts(bytes, R::InputCount, R::OutputCount, inputs, outputs);
    });

    namespace G = GroupField;
    editLiveRecords(Groups.get(), [&](auto& bytes) {
        const int64_t inputs = cleanLists(bytes, {G::InLoopPoints, G::InIOChannels, G::InZones, G::InPanelIO}, seen);
        counts(bytes, G::InputCount, G::OutputCount, inputs, 0);
    });
}

// ---- Recount -----------------------------------------------------------------------------

void TNetwork::RecountPoints()
{
    if (!Nodes || !Nodes->IsOpen() || !Nodes->Loops || !Nodes->Loops->IsOpen() || !Nodes->Loops->Devices)
        return;
    TNetNode& nodes = *Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const auto byLoop = LiveDevicesByLoop(devices, loops.RecordCount());
    const auto loopsOfPanel = LiveLoopsByPanel(loops, std::max<int64_t>(nodes.RecordCount(), 0));

    for (const int32_t panel : LivePanelRecords(nodes)) {
        int64_t points = 0;
        for (const int32_t loop : loopsOfPanel[static_cast<std::size_t>(panel)]) {
            const auto& onLoop = byLoop[static_cast<std::size_t>(loop)];
            for (const int32_t device : onLoop)
                if (const std::optional<DeviceRef> d = devices.RecordAt(device))
                    points += vNetworkMaintainPointsOf(d->GetCatalogType());
            const int16_t counted = clampToInt16(static_cast<int64_t>(onLoop.size()));
            if (const std::optional<LoopRecord> record = loops.at(loop); record && record->GetDeviceCount() != counted)
                loops.UpdateLoop(loop, [counted](RecordBuffer& bytes) { LoopSetters::SetDeviceCount(bytes, counted); });
        }
        const int16_t counted = clampToInt16(points);
        if (const std::optional<NodeRecord> record = nodes.at(panel); record && record->GetPointsInUse() != counted)
            nodes.UpdateNode(panel, [counted](RecordBuffer& bytes) { NodeSetters::SetPointsInUse(bytes, counted); });
    }
}

// ---- Device-chain repair -----------------------------------------------------------------

void TNetwork::RenumberDevice(int32_t n)
{
    if (!Nodes || !Nodes->Loops || !Nodes->Loops->Devices)
        return;
    TDevice& devices = *Nodes->Loops->Devices;
    if (!devices.IsOpen() || n < 0 || n > std::numeric_limits<uint16_t>::max())
        return;
    std::optional<DeviceRecord> record = CopyOf(devices.RecordAt(n));
    if (!record || record->GetOwnNumber() == n)
        return;
    // A wrong own number is damage to that field only: the device keeps its place, settings
    // and points; the compaction that follows the repair decides what cannot be kept.
    record->Edit().setUInt16(DeviceField::OwnNumber, static_cast<uint16_t>(n));
    devices.Write(n, *record);
}

TNetwork::DeviceChainRepair TNetwork::RepairDeviceChain()
{
    DeviceChainRepair result;
    if (!Nodes || !Nodes->Loops || !Nodes->Loops->Devices || !Nodes->Loops->Devices->SubDevices)
        return result;
    TDevice& devices = *Nodes->Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    if (!devices.IsOpen() || !subDevices.IsOpen())
        return result;

    const int32_t deviceCount = devices.RecordCount();
    for (int32_t i = 0; i < deviceCount; ++i)
        RenumberDevice(i);

    // How many records the device owns from its sub-address 0: its type's run, or a full run
    // of 17 for a device that cannot be read.
    const auto runLength = [&](int32_t device) {
        const std::optional<DeviceRef> d = devices.RecordAt(device);
        if (!d)
            return SubAddressCount;
        const int32_t type = d->GetCatalogType();
        return type >= 0 && type < DeviceTemplateCount ? TemplateRecordCount(type) : SubAddressCount;
    };
    int32_t position = 0;
    int32_t device = -1;
    int32_t run = SubAddressCount;
    const int32_t pointCount = subDevices.RecordCount();
    for (int32_t i = 0; i < pointCount; ++i) {
        std::optional<SubDeviceRecord> point = CopyOf(subDevices.at(i));
        if (!point)
            return result;
        if (point->GetOwnIndex() != i) {
            point->Edit().setInt32(SubDevField::OwnIndex, i);
            subDevices.Write(i, *point);
        }
        const int32_t owner = point->GetDeviceIndex();
        if (position == run)
            position = 0;
        if (position == 0) {
            device = owner;
            run = runLength(owner);
        }
        if (point->GetSubAddress() != position || owner != device) {
            ++result.Breaks;
            device = owner;
            run = runLength(owner);
            position = 0;
        }
        ++position;
    }
    result.Done = true;
    return result;
}

// ---- Compaction --------------------------------------------------------------------------

namespace {

// Loops a device may stay on: live loops of live panels, with each loop's number for messages.
struct LoopFacts {
    std::vector<uint8_t> live;
    std::vector<int16_t> number;
};

LoopFacts liveLoopsOf(TNetNode& nodes, TLoop& loops, int64_t loopCount)
{
    std::vector<uint8_t> panelLive(static_cast<std::size_t>(std::max<int64_t>(nodes.RecordCount(), 0)), 0);
    for (const int32_t panel : LivePanelRecords(nodes))
        panelLive[static_cast<std::size_t>(panel)] = 1;
    LoopFacts facts{std::vector<uint8_t>(static_cast<std::size_t>(loopCount), 0),
                    std::vector<int16_t>(static_cast<std::size_t>(loopCount), 0)};
    for (int64_t loop = 0; loop < loopCount; ++loop) {
        const std::optional<LoopRecord> record = loops.at(static_cast<int32_t>(loop));
        if (!record)
            continue;
        const std::size_t panel = record->GetNodeNumber();
        facts.live[static_cast<std::size_t>(loop)] = !record->IsDeleted() && panel < panelLive.size() && panelLive[panel];
        facts.number[static_cast<std::size_t>(loop)] = record->GetLoopNumber();
    }
    return facts;
}

// Where each device's sub-addresses are: the first live record that names the device and
// the sub-address. A device's own run, from its first sub-device, is preferred by the caller.
std::vector<int32_t> subAddressRecords(const TSubDevice& subDevices, int32_t deviceCount, int32_t pointCount)
{
    std::vector<int32_t> pointOf(static_cast<std::size_t>(deviceCount) * SubAddressCount, -1);
    for (int32_t i = 0; i < pointCount; ++i) {
        const std::optional<SubDeviceRef> point = subDevices.at(i);
        if (!point || point->IsDeleted())
            continue;
        const int32_t owner = point->GetDeviceIndex();
        const int32_t subAddress = point->GetSubAddress();
        if (owner >= deviceCount || subAddress < 0 || subAddress >= SubAddressCount)
            continue;
        int32_t& slot = pointOf[static_cast<std::size_t>(owner) * SubAddressCount + static_cast<std::size_t>(subAddress)];
        if (slot < 0)
            slot = i;
    }
    return pointOf;
}

// The old record of each sub-address: from the device's own run where it is intact,
// else wherever a record names it.
std::array<int32_t, SubAddressCount> oldSubAddressRecords(const TSubDevice& subDevices, const std::vector<int32_t>& pointOf,
                                                          int32_t d, int32_t first, int32_t needed, int32_t pointCount)
{
    std::array<int32_t, SubAddressCount> old{};
    for (int32_t k = 0; k < needed; ++k) {
        const int64_t inRun = static_cast<int64_t>(first) + k;
        old[static_cast<std::size_t>(k)] = pointOf[static_cast<std::size_t>(d) * SubAddressCount + static_cast<std::size_t>(k)];
        const std::optional<SubDeviceRef> point =
            first >= 0 && inRun < pointCount ? subDevices.at(static_cast<int32_t>(inRun)) : std::nullopt;
        if (point && point->GetDeviceIndex() == d && point->GetSubAddress() == k && !point->IsDeleted())
            old[static_cast<std::size_t>(k)] = static_cast<int32_t>(inRun);
    }
    return old;
}

// A sub-address that has no record gets one as a new device of the type would.
void freshSubAddressRecord(RecordBuffer& point, int32_t type, int32_t k, int16_t zone, const SubDeviceTemplate* tmpl)
{
    point.clear();
    point.setBool(SubDevField::FollowsEvacuate, true);
    point.setBool(SubDevField::Silenceable, true);
    point.setInt16(SubDevField::Zone, zone);
    if (k == 0)
        point.setInt16(SubDevField::Kind, static_cast<int16_t>(GetDeviceTemplate(type).Kind));
    if (tmpl && !tmpl->keepsCreatedRecord && static_cast<std::size_t>(k) < tmpl->settings.size())
        ApplySubAddressSetting(tmpl->settings[static_cast<std::size_t>(k)], type, point);
}

// The compacted tables as they are being built, and where each old record went.
struct CompactionPlan {
    CompactionPlan(int32_t deviceCount, int32_t pointCount)
        : deviceMap(static_cast<std::size_t>(deviceCount), -1), pointMap(static_cast<std::size_t>(pointCount), -1)
    {
    }
    std::vector<uint8_t> newDevices;
    std::vector<uint8_t> newPoints;
    std::vector<int32_t> deviceMap;
    std::vector<int32_t> pointMap;
    std::vector<std::string> unplaced;
    int32_t placedDevices = 0;
    int64_t placedPoints = 0;
};

// Copies device d's sub-addresses, in order, to the end of the new sub-device table.
void placeSubAddresses(CompactionPlan& plan, const TSubDevice& subDevices, RecordBuffer& point,
                       const std::array<int32_t, SubAddressCount>& old, int32_t type, int32_t needed, int32_t newDevice)
{
    // A sub-address that has no record gets one as a new device of the type would.
    int16_t zone = 1;
    if (const std::optional<SubDeviceRef> first = old[0] >= 0 ? subDevices.at(old[0]) : std::nullopt)
        zone = first->GetZone();
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(type);
    for (int32_t k = 0; k < needed; ++k) {
        const int32_t from = old[static_cast<std::size_t>(k)];
        if (const std::optional<SubDeviceRef> stored = from >= 0 ? subDevices.at(from) : std::nullopt) {
            point = RecordBuffer(stored->Bytes());
            plan.pointMap[static_cast<std::size_t>(from)] = static_cast<int32_t>(plan.placedPoints);
            // A kind no sub-address can have is damage: the type's own kind replaces it.
            const int16_t kind = point.getInt16(SubDevField::Kind);
            if (kind < 0 || kind >= SubDeviceKindCount)
                point.setInt16(SubDevField::Kind, templateKind(type, k));
        } else {
            freshSubAddressRecord(point, type, k, zone, tmpl);
        }
        point.setInt32(SubDevField::OwnIndex, static_cast<int32_t>(plan.placedPoints));
        point.setUInt16(SubDevField::DeviceIndex, static_cast<uint16_t>(newDevice));
        point.setInt16(SubDevField::SubAddress, static_cast<int16_t>(k));
        point.setByte(SubDevField::Deleted, 0);
        plan.newPoints.insert(plan.newPoints.end(), point.data(), point.data() + SubDevRecordSize);
        ++plan.placedPoints;
    }
}

// Base-sounder links follow their sounders; a link to a device that is gone is cleared.
void relinkBaseSounders(CompactionPlan& plan, int32_t deviceCount)
{
    for (int32_t i = 0; i < plan.placedDevices; ++i) {
        uint8_t* record = plan.newDevices.data() + static_cast<std::size_t>(i) * DeviceRecordSize;
        RecordBuffer device(DeviceRecordSize);
        std::copy(record, record + DeviceRecordSize, device.data());
        if (device.getByte(DeviceField::HasBaseSounder) == 0)
            continue;
        const int32_t link = device.getUInt16(DeviceField::BaseSounderIndex);
        const int32_t mapped = link < deviceCount ? plan.deviceMap[static_cast<std::size_t>(link)] : -1;
        if (mapped < 0) {
            device.setByte(DeviceField::HasBaseSounder, 0);
            device.setUInt16(DeviceField::BaseSounderIndex, 0);
        } else {
            device.setUInt16(DeviceField::BaseSounderIndex, static_cast<uint16_t>(mapped));
        }
        std::copy(device.data(), device.data() + DeviceRecordSize, record);
    }
}

} // namespace

void TNetwork::CompactDevices()
{
    if (!Nodes || !Nodes->IsOpen() || !Nodes->Loops || !Nodes->Loops->IsOpen() || !Nodes->Loops->Devices
        || !Nodes->Loops->Devices->SubDevices)
        return;
    TNetNode& nodes = *Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    if (!devices.IsOpen() || !subDevices.IsOpen())
        return;

    const int32_t deviceCount = devices.RecordCount();
    const int32_t pointCount = subDevices.RecordCount();
    const int64_t loopCount = std::max<int64_t>(loops.RecordCount(), 0);

    const LoopFacts loopFacts = liveLoopsOf(nodes, loops, loopCount);
    const std::vector<int32_t> pointOf = subAddressRecords(subDevices, deviceCount, pointCount);

    CompactionPlan plan(deviceCount, pointCount);
    const int64_t capacity = subDevices.Capacity();

    RecordBuffer point(SubDevRecordSize);
    for (int32_t d = 0; d < deviceCount; ++d) {
        const std::optional<DeviceRef> live = devices.at(d);
        if (!live)
            continue;
        RecordBuffer device(live->Bytes());
        const int32_t type = live->GetCatalogType();
        const int32_t loop = live->GetLoopRecord();
        const int32_t address = live->GetAddress();
        const int32_t first = live->GetFirstSubDevice();
        const auto describe = [&](const std::string& why) {
            std::string line = "Device " + std::to_string(d) + ", address " + std::to_string(address);
            if (loop < loopCount)
                line += ", loop " + std::to_string(DisplayLoopNumber(*this, loop));
            return line + ": " + why;
        };
        if (type < 0 || type >= DeviceTemplateCount) {
            plan.unplaced.push_back(describe("its device type " + std::to_string(type) + " is unknown"));
            continue;
        }
        if (loop >= loopCount || !loopFacts.live[static_cast<std::size_t>(loop)]) {
            plan.unplaced.push_back(describe("its loop no longer exists"));
            continue;
        }
        const int32_t needed = TemplateRecordCount(type);
        if (plan.placedPoints + needed > capacity || plan.placedDevices > MaxSubDeviceOwnerIndex) {
            plan.unplaced.push_back(describe("the sub-device table is full"));
            continue;
        }

        const std::array<int32_t, SubAddressCount> old = oldSubAddressRecords(subDevices, pointOf, d, first, needed, pointCount);
        const int32_t newDevice = plan.placedDevices++;
        const int32_t newFirst = static_cast<int32_t>(plan.placedPoints);
        plan.deviceMap[static_cast<std::size_t>(d)] = newDevice;
        placeSubAddresses(plan, subDevices, point, old, type, needed, newDevice);
        device.setUInt16(DeviceField::OwnNumber, static_cast<uint16_t>(newDevice));
        device.setInt32(DeviceField::FirstSubDevice, newFirst);
        plan.newDevices.insert(plan.newDevices.end(), device.data(), device.data() + DeviceRecordSize);
    }

    relinkBaseSounders(plan, deviceCount);

    if (!subDevices.ReplaceRecords(std::move(plan.newPoints)) || !devices.ReplaceRecords(std::move(plan.newDevices)))
        return;

    // Every loop-point reference of every kind follows its point; one to a point that is
    // gone is emptied.
    const auto follow = [&](int64_t old) -> int64_t {
        return old < pointCount ? plan.pointMap[static_cast<std::size_t>(old)] : -1;
    };
    const auto remap = [&](std::span<const CEListField> lists) {
        return [&, lists](RecordBuffer& bytes, const std::string&) { return remapLoopPoints(bytes, lists, follow); };
    };
    walkLiveRecords(Actions.get(), remap(ActionLoopPointLists));
    walkLiveRecords(Disablements.get(), remap(DisableLoopPointLists));
    walkLiveRecords(Tests.get(), remap(TestLoopPointLists));
    walkLiveRecords(Groups.get(), remap(GroupLoopPointLists));
    walkLiveRecords(Areas.get(), remap(AreaLoopPointLists));
    walkModeHeaders(ModeChanges.get(), remap(ModeHeaderLoopPointLists));

    RecountPoints();
    if (!plan.unplaced.empty())
        m_host->showLines(UnplacedDevicesMessage, plan.unplaced);
}

} // namespace corvex
