#pragma once
// Editing one addressable point (a loop device's sub-address, an I/O channel, a panel I/O
// point) in the device editor, the part that needs no window: the field values the editor
// shows and gives back, how they are written into a record, and the small mappings between
// stored codes and list positions.
//
// The write-back rule: a field is written only when the editor now gives a value other than
// the one it showed when the edit opened. A value the editor cannot show (a delay no list
// entry holds, a volume code of no list) reads back the same before and after, so an OK
// without changes leaves every byte of the record as it was, and a control that this edit
// never filled cannot carry a value of an earlier edit into the record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/IOModuleTypes.h"

namespace corvex {

class RecordBuffer;
struct RecordField;

enum class PointFieldWidth { Byte, Int16, Single, Text };

// One field of a record with a value: a byte, an int16, a single-precision real or a text
// of at most Capacity stored bytes.
struct PointField {
    std::size_t Offset = 0;
    PointFieldWidth Width = PointFieldWidth::Int16;
    int32_t Number = 0;
    float Real = 0.0f;
    std::string Text;
    std::size_t Capacity = 0;
};

// The values of a set of fields, in the order they were taken; a later value of the same
// field replaces an earlier one.
class PointFields {
public:
    void byte(std::size_t offset, int32_t value);
    void flag(std::size_t offset, bool value) { byte(offset, value ? 1 : 0); }
    void int16(std::size_t offset, int32_t value);
    void single(std::size_t offset, float value);
    // The value of a byte, int16 or single field, as its description stores it.
    void number(const RecordField& field, int32_t value);
    // The text is cut to capacity bytes.
    void text(std::size_t offset, std::size_t capacity, const std::string& value);

    const std::vector<PointField>& values() const { return m_values; }
    const PointField* find(std::size_t offset) const;
    bool empty() const { return m_values.empty(); }

private:
    void put(PointField value);
    std::vector<PointField> m_values;
};

// True when the two values of a field are the same (reals compared bit for bit).
bool SamePointField(const PointField& a, const PointField& b);

// Writes one value into the record; the bytes change only when the stored value differs
// (a text equal to the stored one keeps the bytes behind its end). Answers whether it wrote.
bool StorePointField(RecordBuffer& record, const PointField& value);

// The write-back: every field of `after` whose value differs from the same field in `before`
// (what the editor showed when it opened) is stored; a field `before` lacks is stored too.
// Answers the number of fields whose bytes changed.
int32_t ApplyChangedFields(RecordBuffer& record, const PointFields& before, const PointFields& after);

// ---- Mappings ------------------------------------------------------------------------------

// Contact monitors show their input modes in the list of model/ContactMonitorModes.h: a stored
// mode's place in it (a mode it lacks shows as the first), and back, the mode stored for a place
// (none for a place the list does not have).
int32_t ContactMonitorModeIndex(int32_t mode);
std::optional<int32_t> ContactMonitorModeCode(int32_t index);
// Contact-monitor types are stored as 0..11 in the LED option.
inline constexpr int32_t ContactMonitorTypeMax = 11;
bool IsContactMonitorCode(int32_t panelDeviceCode);

// The single-panel input action list: stored function 1 -> 0, 2 -> 1, 3 -> 2, 4 -> 5, the
// transparent function -> 3, the disablement function -> 4, anything else -> -1 (none); and
// back (none for an index without an entry).
int32_t SinglePanelActionIndex(int32_t function);
std::optional<int32_t> SinglePanelActionCode(int32_t index);

// " at Address 012.03" after the catalog's long name.
std::string LoopPointDescription(const std::string& longName, int32_t address, int32_t subAddress);

// ---- I/O channels and panel I/O points ---------------------------------------------------

// Relay-note context: 1 for channel 1 used as output, 2 for every other channel (a damaged
// channel number too).
int32_t IOChannelEditContext(int32_t channelNumber, bool output);
// A zone board (module type 5) opens no editor for its channels 2, 4, 7, 8, 10, 12, 14, 16.
bool IOChannelOpens(int32_t moduleType, int32_t channelNumber);
// The editor's description of a channel; none where the module type gives none (a channel
// of a type-3 module other than 1 to 8, 15, 16, a channel number outside 1 to 16, unknown
// module types).
std::optional<std::string> IOChannelDescription(int32_t moduleType, const std::string& moduleName,
                                                const std::string& channelName, int32_t channelNumber,
                                                int32_t moduleAddress);
// The name an empty notification-output channel name is stored as.
inline constexpr const char* EmptyNacChannelName = "NAC Fault";

// Panel I/O output types that carry an LED colour.
bool LocalIOHasLedColour(int32_t channelType);

} // namespace corvex
