#pragma once
// The number fields of a panel that the panel settings window shows each in a box of its own,
// bound through the field's description (model/NodeFields.h): the window creates the box from
// the entry (caption, accessible name, range), loads it from the panel's record as it stands,
// refuses a keystroke that takes it out of the range, names at OK a number the user left short
// of it, and saves it into the staged record written whole. A number field shown in the window
// is one entry here.

#include <span>

namespace corvex {

struct RecordField;

// Where the window puts the box: beside the fixed minute of the daily calibration (a two-digit
// time box), a captioned row of the panel data page's details (below the name and address,
// shown for every panel), or a captioned row of the battery page. Boxes of one place stand in
// the order of their entries.
enum class NodeBoxPlace { CalibrationTime, Details, Battery };

struct NodeBoundField {
    const RecordField* Field;
    NodeBoxPlace Place;
    const char* ObjectName; // the box's
};

std::span<const NodeBoundField> NodeWindowFields();

} // namespace corvex
