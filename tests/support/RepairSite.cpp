/*
 * Helpers that reach the device and sub-device tables through the network's node, loop and device
 * chain, add devices through their panel, and edit single records raw. They also write and read
 * cause-and-effect list slots of any slot width, and build large sites. BuildLargestSite adds
 * panels and then a device on every address of each loop. It then adds one entry of each kind per
 * round, filling their lists through fillEntry, which hands each list to fillDistinct and writes
 * the entry back.
 */
#include "support/RepairSite.h"

#include <algorithm>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/SiteBuilder.h"

namespace corvex::testing {

TDevice& DeviceTable(TNetwork& network)
{
    return *network.Nodes->Loops->Devices;
}

TSubDevice& SubDeviceTable(TNetwork& network)
{
    return *network.Nodes->Loops->Devices->SubDevices;
}

int32_t AddLoopDevice(TNetwork& network, int32_t panel, int32_t loop, int32_t type, int32_t address, int32_t zone,
                      const std::string& text)
{
    // A device the node table refuses comes back as an empty optional, which is answered as -1.
    return network.Nodes->AddDevice(panel, loop, type, address, zone, text).value_or(-1);
}

int32_t PointOf(TNetwork& network, int32_t device, int32_t subAddress)
{
    TSubDevice& points = SubDeviceTable(network);
    // Answers IndexOf's result as it stands.
    return points.IndexOf(device, subAddress);
}

void LinkBaseSounder(TNetwork& network, int32_t host, int32_t sounder)
{
    EditDevice(network, host, [&](RecordBuffer& b) {
        b.setByte(DeviceField::HasBaseSounder, 1);
        // The sounder's record number is stored as 16 bits, so a number above 65535 keeps only its
        // low 16 bits.
        b.setUInt16(DeviceField::BaseSounderIndex, static_cast<uint16_t>(sounder));
    });
}

void EditDevice(TNetwork& network, int32_t device, const std::function<void(RecordBuffer&)>& edit)
{
    // Any record, deleted or not, as a damaged file may hold it.
    TDevice& devices = DeviceTable(network);
    // An index outside the table returns without calling `edit`.
    if (device < 0 || device >= devices.RecordCount())
        return;
    const std::vector<uint8_t> all = devices.AllRecords();
    // Record n starts n * DeviceRecordSize bytes into the whole table's bytes; the copy is edited
    // and written back at the same index.
    RecordBuffer bytes(RecordBytes(all.data() + static_cast<std::size_t>(device) * DeviceRecordSize, DeviceRecordSize));
    edit(bytes);
    devices.Write(device, DeviceRecord(std::move(bytes)));
}

void EditPoint(TNetwork& network, int32_t point, const std::function<void(RecordBuffer&)>& edit)
{
    // The sub-device table applies the edit and stores the record itself.
    SubDeviceTable(network).UpdateSubDevice(point, edit);
}

void EditPanel(TNetwork& network, int32_t panel, const std::function<void(RecordBuffer&)>& edit)
{
    network.Nodes->UpdateNode(panel, edit);
}

void EditLoop(TNetwork& network, int32_t loop, const std::function<void(RecordBuffer&)>& edit)
{
    network.Nodes->Loops->UpdateLoop(loop, edit);
}

void SetListValues(RecordBuffer& bytes, const CEListField& list, const std::vector<int64_t>& values)
{
    // Writes min(values.size(), Slots) slots: surplus values are dropped, and Int16 and Int32
    // slots keep only the value's low bits, so 70000 in an Int16 slot reads back as 4464.
    for (std::size_t i = 0; i < values.size() && static_cast<int32_t>(i) < list.Slots; ++i) {
        const std::size_t at = list.SlotOffset(static_cast<int32_t>(i));
        switch (list.Type) {
        case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(values[i])); break;
        case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(values[i])); break;
        case CESlotType::Int64: bytes.setInt64(at, values[i]); break;
        case CESlotType::Double: bytes.setDouble(at, static_cast<double>(values[i])); break;
        }
    }
}

std::vector<int64_t> ListValues(const RecordBuffer& bytes, const CEListField& list, int32_t count)
{
    std::vector<int64_t> values;
    // Reads min(count, Slots) slots, none when count is zero or less; a double slot holding 2.7
    // comes back as 2.
    for (int32_t slot = 0; slot < count && slot < list.Slots; ++slot) {
        const std::size_t at = list.SlotOffset(slot);
        switch (list.Type) {
        case CESlotType::Int16: values.push_back(bytes.getInt16(at)); break;
        case CESlotType::Int32: values.push_back(bytes.getInt32(at)); break;
        case CESlotType::Int64: values.push_back(bytes.getInt64(at)); break;
        case CESlotType::Double: values.push_back(static_cast<int64_t>(bytes.getDouble(at))); break;
        }
    }
    return values;
}

namespace {

// Every usable slot of a list gets a distinct value: loop points from the site's points,
// other lists counting from 1 (zone lists stay within their zones).
void fillDistinct(RecordBuffer& bytes, const CEListField& list, int64_t start, int64_t modulo, int32_t filled)
{
    // A negative `filled` fills every usable slot; any other value is capped at the usable count.
    const int32_t slots = filled < 0 ? list.UsableSlots() : std::min(filled, list.UsableSlots());
    for (int32_t slot = 0; slot < slots; ++slot) {
        // With a modulo, values wrap to the site's point numbers: with start 2000 and 1200 points,
        // slot 0 gets 800 and slot 400 gets 0. Without one they simply count up from start.
        const int64_t value = modulo > 0 ? (start + slot) % modulo : start + slot;
        const std::size_t at = list.SlotOffset(slot);
        switch (list.Type) {
        // Int16 and double slots take 1 + value % 500, in the range 1 to 500, so value 503 is
        // stored as 4 and these lists repeat after 500 slots.
        case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(1 + value % 500)); break;
        case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(value)); break;
        case CESlotType::Int64: bytes.setInt64(at, value); break;
        case CESlotType::Double: bytes.setDouble(at, static_cast<double>(1 + value % 500)); break;
        }
    }
}

template <typename Table>
void fillEntry(Table& table, int32_t record, std::initializer_list<CEListField> loopPoints,
               std::initializer_list<CEListField> others, int64_t start, int64_t points, int32_t filled)
{
    auto entry = table.at(record);
    // A record `at` does not give is left unwritten and unreported.
    if (!entry)
        return;
    RecordBuffer bytes = entry->Bytes();
    for (const CEListField& list : loopPoints)
        fillDistinct(bytes, list, start, points, filled);
    for (const CEListField& list : others)
        fillDistinct(bytes, list, 0, 0, filled);
    entry->SetBytes(bytes);
    table.Write(record, *entry);
}

} // namespace

std::size_t ListPointsInTheFirstAction(TNetwork& network, int64_t most)
{
    std::vector<int64_t> points;
    // Point numbers 0 up to the smaller of the table's record count and `most`, whether or not
    // each record is live.
    for (int64_t point = 0; point < SubDeviceTable(network).RecordCount() && point < most; ++point)
        points.push_back(point);
    const std::vector<int32_t> live = network.Actions->LiveEntries();
    std::optional<ActionRecord> action = live.empty() ? std::nullopt : network.Actions->at(live.front());
    // With no live action there is nothing to fill, and the answer is 0.
    if (!action)
        return 0;
    RecordBuffer record = action->Bytes();
    SetListValues(record, ActionField::InLoopPoints, points);
    SetListValues(record, ActionField::OutLoopPoints, points);
    // A failed SetBytes or Write answers 0 instead of the count.
    if (!action->SetBytes(record) || !network.Actions->Write(live.front(), *action))
        return 0;
    return points.size();
}

LargestSite BuildLargestSite(TNetwork& network, int32_t panels, int32_t entriesPerKind, int32_t filledSlots)
{
    LargestSite site;
    std::vector<int32_t> loops;
    for (int32_t p = 0; p < panels; ++p) {
        const int32_t panel = AddPanel(network, "Panel " + std::to_string(p + 1), "H", 4,
                                       static_cast<int16_t>(p + 1), &loops);
        // The first panel the node table refuses ends the panel loop, and site.panels counts only
        // the panels added.
        if (panel < 0)
            break;
        ++site.panels;
        for (const int32_t loop : loops)
            for (int32_t address = 1; address <= 127; ++address)
                if (AddLoopDevice(network, panel, loop, 11, address, 1 + p, "Corridor") >= 0)
                    ++site.devices;
    }
    site.subDevices = SubDeviceTable(network).RecordCount();
    // At least 1, so that the wrap in fillDistinct always applies: with no sub-devices every
    // loop-point slot gets 0.
    const int64_t points = std::max<int64_t>(site.subDevices, 1);

    for (int32_t e = 0; e < entriesPerKind; ++e) {
        // Each round starts its loop points 2000 further on, so entry 3 starts at 4000, wrapped by
        // the number of points.
        const int64_t start = static_cast<int64_t>(e) * 2000;
        const std::string number = std::to_string(e + 1);
        const std::optional<int32_t> action = network.AddAction("Action " + number);
        const std::optional<int32_t> disablement = network.AddDisablement("Disablement " + number);
        const std::optional<int32_t> test = network.AddTest("Test " + number);
        const std::optional<int32_t> group = network.AddGroup("Group " + number);
        const std::optional<int32_t> area = network.AddArea("Area " + number);
        // The first kind that cannot be added ends the rounds; entries added earlier in that round
        // stay but are not counted.
        if (!action || !disablement || !test || !group || !area)
            break;
        namespace A = ActionField;
        fillEntry(*network.Actions, *action, {A::InLoopPoints, A::OutLoopPoints},
                  {A::InIOChannels, A::InZones, A::InPanelIO, A::OutIOChannels, A::OutZones, A::OutPanelIO}, start,
                  points, filledSlots);
        namespace D = DisableField;
        fillEntry(*network.Disablements, *disablement, {D::InLoopPoints, D::DisLoopInputs, D::DisLoopOutputs},
                  {D::InIOChannels, D::InPanelIO, D::DisIOInputs, D::DisIOOutputs, D::DisLoops, D::DisZones,
                   D::DisPanelIO},
                  start, points, filledSlots);
        namespace T = TestField;
        fillEntry(*network.Tests, *test, {T::InLoopPoints}, {T::InIOChannels, T::InPanelIO, T::TestZones}, start, points,
                  filledSlots);
        namespace G = GroupField;
        fillEntry(*network.Groups, *group, {G::InLoopPoints}, {G::InIOChannels, G::InZones, G::InPanelIO}, start, points,
                  filledSlots);
        namespace R = AreaField;
        fillEntry(*network.Areas, *area, {R::InLoopPoints, R::OutLoopPoints},
                  {R::InIOChannels, R::InGroups, R::InPanelIO, R::OutIOChannels, R::OutPanelIO}, start, points,
                  filledSlots);
        ++site.entriesPerKind;
    }
    return site;
}

} // namespace corvex::testing
