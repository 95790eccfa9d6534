/*
 * Appends a panel's local I/O points with per-type defaults and reads or writes them whole by
 * record number; the file and the lookup by panel are inherited from ChildRecordTable. AddDefault
 * builds a record from the channel type: a single-panel configuration (networkType 1) gets one
 * fixed pattern, and any other network type gets the type's own input or output defaults from
 * applyNetworkDefaults. PointOf finds a panel's point of a given channel type.
 */
#include "model/VLocalIO.h"

#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/RecordFile.h"

namespace corvex {

namespace {

// Input actions (numbers of the input function list) the defaults use.
constexpr int16_t ActionNone = 0;
constexpr int16_t ActionFault = 2;
constexpr int16_t ActionEvacuate = 5;
constexpr int16_t ActionAlert = 6;
constexpr int16_t ActionSilence = 8;
constexpr int16_t ActionReset = 9;
constexpr int16_t ActionTransparent = 10;

// Only the action and its message are set; the direction byte is left as it was.
void setInput(RecordBuffer& rec, int16_t action, int16_t message)
{
    rec.setInt16(LIOField::InputAction, action);
    rec.setInt16(LIOField::ActionMessage, message);
}

// Direction 1 marks an output. The input action is reset to none, replacing the transparent action
// AddDefault set first.
void setOutput(RecordBuffer& rec, bool fire, bool evacuate, bool alert, bool silenceable)
{
    rec.setByte(LIOField::Direction, 1);
    rec.setInt16(LIOField::InputAction, ActionNone);
    rec.setBool(LIOField::FollowsFire, fire);
    rec.setBool(LIOField::FollowsEvacuate, evacuate);
    rec.setBool(LIOField::FollowsAlert, alert);
    rec.setBool(LIOField::Silenceable, silenceable);
}

// Fills a cleared record with the defaults of a network panel's point of this type.
void applyNetworkDefaults(RecordBuffer& rec, int16_t channelType, bool vireo)
{
    // For types 0 to 3 the message number equals the action number. Silence and the transparent
    // types carry message 0.
    switch (channelType) {
    case 0: setInput(rec, ActionFault, 2); break;
    case 1: setInput(rec, ActionReset, 9); break;
    case 2: setInput(rec, ActionAlert, 6); break;
    case 3: setInput(rec, ActionEvacuate, 5); break;
    case 4: setInput(rec, ActionSilence, 0); break;
    case 5: case 6: case 7: case 9: setInput(rec, ActionTransparent, 0); break;
    case 8:
        // The vireo flag turns type 8 into a latching evacuate input that also follows evacuate;
        // without the flag it is transparent.
        if (vireo) {
            setInput(rec, ActionEvacuate, 5);
            rec.setByte(LIOField::Latching, 1);
            rec.setByte(LIOField::FollowsEvacuate, 1);
        } else {
            setInput(rec, ActionTransparent, 0);
        }
        break;
    case 10: case 11: case 12: case 13: case 17: setOutput(rec, true, true, true, true); break;
    case 14: case 15: setOutput(rec, false, false, false, false); break;
    case 16: case 18: setOutput(rec, true, true, false, false); break;
    // Only the direction is set, so the follow flags stay cleared and ActionTransparent, written
    // earlier by AddDefault, stays.
    case 19:
        // The extinguishant output keeps the transparent input action.
        rec.setByte(LIOField::Direction, 1);
        break;
    case 20: case 21:
        setOutput(rec, false, false, false, false);
        rec.setByte(LIOField::FollowsFault, 1);
        break;
    case 22: case 23: case 24:
        setOutput(rec, false, false, false, false);
        rec.setInt16(LIOField::OutputMode, 1);
        break;
    default: break;
    }
}

} // namespace

// The node field is handed to ChildRecordTable as the parent key, which OfParent uses to find a
// panel's points.
TLocalIO::TLocalIO() : ChildRecordTable(LIORecordSize, LIOField::NodeNumber) {}

bool TLocalIO::AddDefault(int32_t channelType, int32_t node, uint8_t networkType, bool vireo, bool option)
{
    (void)option;
    // Each check comes before any write, so a refused call leaves the file unchanged.
    if (!m_file->isOpen() || channelType < 0 || channelType >= LIOChannelTypeCount || !FitsRecordNumber16(node))
        return false;
    // The current record count becomes the new point's record number and its own number.
    const int64_t n = m_file->count();
    if (n < 0 || !FitsRecordNumber16(n))
        return false;

    // Every new point starts from a cleared record, so nothing of the record read last
    // (zone indicators, resettable, text) leaks into it.
    RecordBuffer rec(LIORecordSize);
    rec.setUInt16(LIOField::OwnNumber, static_cast<uint16_t>(n));
    rec.setUInt16(LIOField::NodeNumber, static_cast<uint16_t>(node));
    rec.setInt16(LIOField::ChannelType, static_cast<int16_t>(channelType));
    // The transparent action is written before the type defaults, so any type that does not
    // overwrite it keeps it.
    rec.setInt16(LIOField::InputAction, ActionTransparent);
    if (networkType == 1) {
        // A single panel's points are all resettable outputs in zone 1.
        rec.setByte(LIOField::Direction, 1);
        rec.setInt16(LIOField::Zone, 1);
        rec.setByte(LIOField::Resettable, 1);
    } else {
        applyNetworkDefaults(rec, static_cast<int16_t>(channelType), vireo);
    }

    // A write that fails partway may leave a partial record, so the file is cut back to n records.
    if (!writeRecord(n, rec)) {
        truncateRecords(n);
        return false;
    }
    return true;
}

// Points have no deleted byte, so every record of the panel is considered. The first one with a
// matching channel type wins.
std::optional<int32_t> TLocalIO::PointOf(int32_t node, int32_t channelType)
{
    for (const int32_t n : OfNode(node))
        if (const std::optional<LocalIORecord> point = at(n); point && point->GetLioChannelType() == channelType)
            return n;
    return std::nullopt;
}

std::optional<LocalIORecord> TLocalIO::PointRecordOf(int32_t node, int32_t channelType)
{
    const std::optional<int32_t> n = PointOf(node, channelType);
    return n ? at(*n) : std::nullopt;
}

// The buffer is filled by readAt; when readAt fails, none is returned.
std::optional<LocalIORecord> TLocalIO::at(int32_t n) const
{
    RecordBuffer bytes;
    if (!readAt(n, bytes))
        return std::nullopt;
    return LocalIORecord(std::move(bytes));
}

bool TLocalIO::Write(int32_t n, const LocalIORecord& record)
{
    return writeAt(n, record.Bytes());
}

} // namespace corvex
