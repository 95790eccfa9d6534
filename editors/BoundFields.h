#pragma once
// The device editor's controls bound to record fields through the fields' descriptions
// (model/SubDevFields.h). A number field shown in a spin box of its own is a BoundField: the
// editor creates the box from the entry (caption, range, step, unit), loads it from the
// record, holds what is typed to the field's range at OK, and saves it into the record when
// the point it shows is one the entry is for. A flag shown in a check box is a BoundFlag: the editor creates
// the box from the entry (its text, which is also its accessible name), loads it from the
// byte the edited record keeps it in, and saves the box's state into that byte. A control
// bound so is one entry here; the editor's other controls are still loaded and saved by hand.
//
// The editor edits three kinds of record (a loop device's sub-address, an I/O channel, a panel
// I/O point), and one control often edits the same setting in each: a binding names the
// field in every kind it edits, so the point's edit asks the entry, not a list of its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace corvex {

struct RecordField;

// The kinds of record the device editor edits.
enum class EditedRecord : uint8_t { SubDevice, Channel, LocalIO };

// Where a bound control's value sits in each kind of record it edits: the field's entry in
// that record's description; none where the control does not edit that kind of record.
struct BoundTargets {
    const RecordField* SubDevice = nullptr;
    const RecordField* Channel = nullptr;
    const RecordField* LocalIO = nullptr;

    const RecordField* In(EditedRecord record) const;
    // The offset of the field in the record kind; none where the control does not edit it.
    std::optional<std::size_t> OffsetIn(EditedRecord record) const;
};

// The editor page that holds a bound number box.
enum class BoundPage { Output };

struct BoundField {
    const RecordField* Field;
    BoundPage Page;
    // Whether a point of the catalog type and sub-address kind has the field.
    bool (*Shown)(int32_t catalogType, int32_t kind);
    int32_t Step;
    const char* Unit;
    const char* ObjectName; // the spin box's
};

std::span<const BoundField> DeviceEditorFields();

// The sets of check boxes the point's edit loads and saves together, each at the step that
// shows its page: the network output page's options, the input page's delay bypass, the sensor
// page's pre-alarm, and the single-panel output and sensor settings.
enum class FlagSet : uint8_t { OutputOptions, InputBypass, SensorPreAlarm, SinglePanelOutput, SinglePanelSensor };

// The group of the editor a bound check box stands in. The editor builds each group's boxes
// from the entries, in the order of their rows.
enum class FlagGroup : uint8_t {
    OutputOptions,      // the network output page's "Options"
    AcknowledgeAlarm,   // the network output page's "Acknowledge Alarm"
    OutputDelay,        // the input page's "Output Delay"
    PreAlarm,           // the sensor page's "Pre Alarm"
    SensitivityOptions, // below the sensor page's sensitivity, for a single panel
    SinglePanelOutput,  // the single-panel page's "Output"
    SinglePanelOptions, // the single-panel page's "Output Options"
};

struct BoundFlag {
    const char* ObjectName; // the check box's
    // The box's text, which a screen reader reads as its name. The editor's own words for the
    // setting: the field's caption names the field in messages and reports.
    const char* Text;
    FlagSet Set;
    BoundTargets Targets;
    FlagGroup Group;
    // Its row in the group: the group's other controls stand on the rows no box takes.
    int Row;
    const char* ToolTip = nullptr;
};

// Every bound check box of the device editor. Within a set, in the order the edit loads them:
// a box's handler may act on boxes loaded before it (an alert output clears the outputs it
// stands for), so the order is part of what the editor shows.
std::span<const BoundFlag> DeviceEditorFlags();
// The entry of the check box of that object name; nullptr for a box not bound.
const BoundFlag* FindBoundFlag(std::string_view objectName);
// The entry's place in DeviceEditorFlags().
std::size_t BoundFlagIndex(const BoundFlag& flag);

} // namespace corvex
