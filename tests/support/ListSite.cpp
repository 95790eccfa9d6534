/*
 * Helpers that create empty cause-and-effect entries, set chosen list slots, relax the small
 * site's entries, and add I/O modules from their templates. Each entry edit copies the entry's
 * bytes, changes the copy, puts it back with SetBytes and writes the entry whole through EditEntry
 * or StoreEditedEntry. If the copy were not put back, the edit would be lost. Adders turn the
 * optional record number the network answers into -1 on failure, so tests can compare plain
 * integers.
 */
#include "support/ListSite.h"

#include "model/ActionFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/CEEntries.h"
#include "support/ModeChanges.h"

namespace corvex::testing {

void SetListSlots(RecordBuffer& bytes, const CEListField& list, std::initializer_list<double> values)
{
    // The list is cleared first, so slots past the last given value stay empty. For example, {5,
    // 9} fills slots 0 and 1 and leaves the rest cleared.
    ceClearList(bytes, list);
    int32_t slot = 0;
    for (const double value : values) {
        const std::size_t at = list.SlotOffset(slot++);
        // Each value is converted to the list's slot type. Integer slots truncate, so 3.9 is
        // stored as 3.
        switch (list.Type) {
        case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(value)); break;
        case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(value)); break;
        case CESlotType::Int64: bytes.setInt64(at, static_cast<int64_t>(value)); break;
        case CESlotType::Double: bytes.setDouble(at, value); break;
        }
    }
}

namespace {

// Collapses a failed add to -1.
int32_t addEmpty(std::optional<int32_t> added)
{
    return added ? *added : -1;
}

} // namespace

int32_t AddEmptyAction(TNetwork& network, const std::string& name)
{
    return addEmpty(network.AddAction(name));
}

int32_t AddEmptyDisablement(TNetwork& network, const std::string& name)
{
    return addEmpty(network.AddDisablement(name));
}

int32_t AddEmptyTest(TNetwork& network, const std::string& name)
{
    return addEmpty(network.AddTest(name));
}

int32_t AddEmptyGroup(TNetwork& network, const std::string& name)
{
    return addEmpty(network.AddGroup(name));
}

int32_t AddEmptyArea(TNetwork& network, const std::string& name)
{
    return addEmpty(network.AddArea(name));
}

int32_t AddEmptyModeChange(TNetwork& network, const std::string& name)
{
    return network.AddModeHeader(name).value_or(-1);
}

bool ListChannelInAction(TNetwork& network, int32_t action, int32_t channelRecord)
{
    // Replaces the whole input I/O channel list with this single channel record.
    return EditEntry(*network.Actions, action, [&](RecordBuffer& b) {
        SetListSlots(b, ActionField::InIOChannels, {static_cast<double>(channelRecord)});
    });
}

bool ListChannelInGroup(TNetwork& network, int32_t group, int32_t channelRecord)
{
    return EditEntry(*network.Groups, group, [&](RecordBuffer& b) {
        SetListSlots(b, GroupField::InIOChannels, {static_cast<double>(channelRecord)});
    });
}

bool EmptyModeChangeLists(TNetwork& network, int32_t header)
{
    return StoreEditedHeader(*network.ModeChanges, header, [](ModeHeaderRecord& entry) {
        // Bytes gives a copy, which only reaches the header through SetBytes before
        // StoreEditedHeader writes it.
        RecordBuffer bytes = entry.Bytes();
        for (const CEListField& list : {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels,
                                        ModeHeaderField::InZones, ModeHeaderField::InPanelIO})
            ceClearList(bytes, list);
        entry.SetBytes(bytes);
    });
}

// Works on record 0 of the mode-change, test and action tables. The results of these edits are not
// checked.
void LeaveRoomForEntries(TNetwork& network, int16_t absentActions)
{
    EmptyModeChangeLists(network, 0);
    if (std::optional<TestRecord> test = network.Tests->at(0)) {
        // Puts zone value 1 into slot 0 of the first test's zone list.
        test->SetTestZones(0, 1);
        network.Tests->Write(0, *test);
    }
    StoreEditedEntry(*network.Actions, 0, [&](ActionRecord& entry) {
        RecordBuffer action = entry.Bytes();
        // The six lists other than the loop-point lists are cleared, so the action keeps only its
        // loop-point causes and effects.
        for (const CEListField& list : {ActionField::InIOChannels, ActionField::InZones, ActionField::InPanelIO,
                                        ActionField::OutIOChannels, ActionField::OutZones, ActionField::OutPanelIO})
            ceClearList(action, list);
        entry.SetBytes(action);
        entry.SetAbsentCount(absentActions);
    });
}

int32_t AddSensorRange(TNetwork& network, int32_t header, int32_t panelAddress, int32_t loop, int32_t first,
                       int32_t last, int32_t dayMode, int32_t dayValue, int32_t nightMode, int32_t nightValue)
{
    // Answers -1 when no mode-change table is open.
    TCEMode* modes = network.ModeChanges.get();
    if (!modes)
        return -1;
    return AddFilledRange(*modes, header, [&](SensorRangeRecord& range) {
               range.SetNode(panelAddress);
               range.SetLoop(loop);
               range.SetFirstAddress(first);
               range.SetLastAddress(last);
               range.SetDayMode(dayMode);
               range.SetDayValue(dayValue);
               range.SetNightMode(nightMode);
               range.SetNightValue(nightValue);
           })
        .value_or(-1);
}

int32_t AddModule(TNetwork& network, int32_t panel, int32_t moduleType, int32_t ioAddress, const std::string& name)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> added = nodes.AddIOModule(panel, name, false, moduleType, ioAddress);
    if (!added)
        return -1;
    const int32_t module = *added;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Also answers -1 when the type's template cannot be applied, even though the module has
    // already been added.
    if (!channels.ApplyModuleTemplate(module, moduleType))
        return -1;
    return module;
}

int32_t ChannelRecord(TNetwork& network, int32_t module, int32_t channel)
{
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    // Maps the module and its channel number to the channel's own record.
    return channels.ChannelOf(module, channel).value_or(-1);
}

int32_t LocalIORecordNumber(TNetwork& network, int32_t panel, int32_t channelType)
{
    const std::optional<int32_t> n = network.Nodes->LocalIO->PointOf(panel, channelType);
    return n ? *n : -1;
}

bool MarkVireoPanel(TNetwork& network, int32_t panel)
{
    return network.Nodes->UpdateNode(panel, [](RecordBuffer& b) { NodeIdentitySetters::MarkVireoPanel(b); });
}

} // namespace corvex::testing
