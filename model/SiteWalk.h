#pragma once
// Walks over the panel-family tables that validation and the maintenance operations share:
// the live panels in table order, the live loops of a panel, and the live devices of every
// loop gathered in one pass over the device table. A full device table holds tens of
// thousands of records, so walking it once per loop would make a whole-site pass quadratic.
//
// Also the slots of the cause-and-effect kinds' loop-point reference lists (each kind's field
// header names its lists), read and written as 64-bit values whatever their slot width.

#include <cstdint>
#include <vector>

#include "model/CERecordTable.h"
#include "model/RecordBuffer.h"

namespace corvex {

class TNetNode;
class TLoop;
class TDevice;
class TSubDevice;
class TLocalIO;
class TIOChannel;

// Record numbers of the live panels, in table order (no cursor moves).
std::vector<int32_t> LivePanelRecords(TNetNode& nodes);
// Record numbers of the live loops of a panel, in table order (no cursor moves).
std::vector<int32_t> LiveLoopRecords(TLoop& loops, int32_t node);
// For every panel record below panelRecords, its live loops in table order (one pass over
// the loop table).
std::vector<std::vector<int32_t>> LiveLoopsByPanel(TLoop& loops, int64_t panelRecords);
// For every panel record below panelRecords, its local-I/O records in table order.
std::vector<std::vector<int32_t>> LocalIOByPanel(TLocalIO& points, int64_t panelRecords);
// For every module record below moduleRecords, its channel records in table order.
std::vector<std::vector<int32_t>> ChannelsByModule(TIOChannel& channels, int64_t moduleRecords);
// For every loop record below loopRecords, the live devices that name it, in table order.
std::vector<std::vector<int32_t>> LiveDevicesByLoop(TDevice& devices, int64_t loopRecords);

// The record number of sub-address `subAddress` of `device` in the sub-device table: the
// record at first + subAddress when it is that sub-address of that device (the usual case),
// otherwise the first live record that is (a full search); -1 when the device has no such live
// sub-address.
int32_t SubAddressRecord(const TSubDevice& subDevices, int32_t device, int32_t first, int32_t subAddress);

// An integer list slot as a 64-bit value (16-, 32- and 64-bit lists); -1 for double lists.
// Inline: the open's checks read every slot of every live list through it.
inline int64_t ReadIntegerSlot(const RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: return bytes.getInt16(at);
    case CESlotType::Int32: return bytes.getInt32(at);
    case CESlotType::Int64: return bytes.getInt64(at);
    case CESlotType::Double: break;
    }
    return -1;
}
// Writes an integer slot; the value must fit the slot's width (callers write -1 or a record
// number they read from the same kind of list).
inline void WriteIntegerSlot(RecordBuffer& bytes, const CEListField& list, int32_t slot, int64_t value)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(value)); break;
    case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(value)); break;
    case CESlotType::Int64: bytes.setInt64(at, value); break;
    case CESlotType::Double: break;
    }
}

} // namespace corvex
