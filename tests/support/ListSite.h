#pragma once
// Builders for the content-list and where-used tests: entries with a few chosen list slots
// (the small site's entries fill every slot), I/O modules of any type with their template,
// and Vireo panels.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/CERecordTable.h"
#include "model/RecordBuffer.h"

namespace corvex {
class TNetwork;
}

namespace corvex::testing {

// Empties the list (every slot, the spare one too) and writes the values from slot 0 on.
void SetListSlots(RecordBuffer& bytes, const CEListField& list, std::initializer_list<double> values);

// Reads entry `record` of a cause-and-effect table by number, lets `edit` change a copy of
// its bytes and stores it whole. False when the entry cannot be read or written.
template <class Table, class Edit>
bool EditEntry(Table& table, int32_t record, Edit edit)
{
    auto entry = table.at(record);
    if (!entry)
        return false;
    RecordBuffer bytes = entry->Bytes();
    edit(bytes);
    return entry->SetBytes(bytes) && table.Write(record, *entry);
}

// Adds a live entry of each kind with a name and nothing in its lists; answers its record
// (header for a mode change), -1 on failure.
int32_t AddEmptyAction(TNetwork& network, const std::string& name);
int32_t AddEmptyDisablement(TNetwork& network, const std::string& name);
int32_t AddEmptyTest(TNetwork& network, const std::string& name);
int32_t AddEmptyGroup(TNetwork& network, const std::string& name);
int32_t AddEmptyArea(TNetwork& network, const std::string& name);
int32_t AddEmptyModeChange(TNetwork& network, const std::string& name);
// Lets the cause list of I/O channels of action `action` (of group `group`) hold only that
// channel record. False when the entry cannot be read or written.
bool ListChannelInAction(TNetwork& network, int32_t action, int32_t channelRecord);
bool ListChannelInGroup(TNetwork& network, int32_t group, int32_t channelRecord);
// Empties the four input lists of mode-change header `header` (its ranges kept) and writes
// it, so that the project's totals leave room for new entries. False when the header cannot
// be found or written.
bool EmptyModeChangeLists(TNetwork& network, int32_t header);
// Makes the small site's cause-and-effect entries fit for editing through the windows: the
// mode change's lists emptied and the first action kept to its loop points, so the project's
// totals leave room to finish the wizards; the first test mode given a zone, so the open's
// check keeps it. The action's absent count becomes `absentActions`.
void LeaveRoomForEntries(TNetwork& network, int16_t absentActions = 0);
// Adds a sensor range to a mode change; answers its record, -1 on failure.
int32_t AddSensorRange(TNetwork& network, int32_t header, int32_t panelAddress, int32_t loop, int32_t first,
                       int32_t last, int32_t dayMode = 0, int32_t dayValue = 0, int32_t nightMode = 0,
                       int32_t nightValue = 0);

// Adds an I/O module of the type to the panel and sets its channels from the type's
// template; answers the module's record, -1 on failure.
int32_t AddModule(TNetwork& network, int32_t panel, int32_t moduleType, int32_t ioAddress,
                  const std::string& name = "Module");
// The record of the module's channel with that number, -1 when there is none.
int32_t ChannelRecord(TNetwork& network, int32_t module, int32_t channel);
// The record of the panel's local-I/O point of that channel type, -1 when there is none.
int32_t LocalIORecordNumber(TNetwork& network, int32_t panel, int32_t channelType);

// Marks a panel as a Vireo panel and stores it.
bool MarkVireoPanel(TNetwork& network, int32_t panel);

} // namespace corvex::testing
