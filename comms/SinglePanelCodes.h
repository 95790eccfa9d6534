#pragma once
// The coded forms a single panel uses for its values, shared by its line protocol and by the
// text configuration files: "~"-separated fields, the device and panel I/O option flag bytes,
// the action type code, the sounder volume code, the input-function code and the panel's
// device code, with their conversions to and from the model's records.

#include <cstdint>
#include <optional>
#include <string>

namespace corvex {

class TNetwork;

// ---- Fields of one "~"-separated line ----------------------------------------------------

// The text before the first "~"; the whole line when it has none.
std::string FirstField(const std::string& line);
// Between the first and the second "~" (to the end without a second); the whole line
// without any "~".
std::string SecondField(const std::string& line);
// After the second "~" up to the next one or the end; with fewer than two "~" the text up
// to the first "~" (or the end).
std::string ThirdField(const std::string& line);
// After the last "~"; the whole line when it has none.
std::string LastField(const std::string& line);

// ---- Codes --------------------------------------------------------------------------------

// What ConvertActionTypeCode answers from a panel code.
inline constexpr int32_t ActionTypeOperator = 0;
inline constexpr int32_t ActionTypeRingPattern = 1;

// From the panel (toPanel false): the operator (what 0) or the ring pattern (what 1) of a
// panel code, 0 for a code not in the table. To the panel: code is the operator; ring flag 1
// gives the operator itself, 0 gives operator + 8; anything else 0.
int32_t ConvertActionTypeCode(int32_t code, int32_t what, int32_t ringFlag, bool toPanel);

// dB(A) of a volume code ("17" is the panel's default, 0); 255 for any other text.
int32_t SounderVolumeFromCode(const std::string& code);
// The code of a dB(A) value; 0 takes the node's default volume, and an unknown value (or a
// default that is itself 0) gives "10" and "17".
std::string SounderVolumeToCode(int32_t dba, int32_t nodeDefault);

// The model's input-function code of the panel's input action 0..5; -1 for another number.
int32_t InputFunctionOfPanelAction(int32_t action);
// The panel's action number of a model input-function code; 0 for a code not in the table.
int32_t PanelActionOfInputFunction(int32_t function);

// A whole field as a number (an optional "+" or "-", then digits only).
std::optional<int32_t> FieldNumber(const std::string& field);

// ---- Conversions on the open project's tables ---------------------------------------------

// Mode 0: a whole record line of a text configuration file, the operation positions its
// record itself. Mode 1: a line-protocol flag field alone, on the record the caller chose.
enum class FieldMode { File = 0, Line = 1 };

// The panel and its loop the conversions work on.
struct SinglePanelPlace {
    TNetwork& Network;
    int32_t Node = -1;
    int32_t Loop = -1;
};

// The panel action number of the device's sub-address (0 when there is none),
// plus 128 when its polling LED flashes.
int32_t EncodeInputFunction(const TNetwork& network, int32_t device, int32_t subAddress);

// The catalog index of a device line's panel device code on a panel of that protocol
// letter: whole, the line is the code; otherwise its second field, where the first "~" must
// lie within the first four characters. -1 when the catalog has no such row; no value when
// the code is not a number (the line is in error).
std::optional<int32_t> ParseDeviceCode(const std::string& line, bool whole, char protocol);

// What ParseDeviceLine did; Ok false means the line was in error and nothing of it was
// written.
struct DeviceLineResult {
    bool Ok = false;
    int32_t AddedBaseSounder = -1; // device record of the base sounder the flags asked for
};

// Applies a sub-address line (mode 0) or a flag byte (mode 1) to sub-address `point`
// (0-based) of device record `device`. A base sounder the point limit refuses leaves the
// sensor without one.
DeviceLineResult ParseDeviceLine(const SinglePanelPlace& place, int32_t device, int32_t point, const std::string& line,
                                 FieldMode mode);

// The flag byte of a device's sub-address (0 when either is missing).
uint8_t EncodeDeviceFlags(TNetwork& network, int32_t deviceRecord, int32_t subAddress);

// Applies a panel I/O line to the node's point of channel type point - 1 and stores it: mode
// 0 sets its zone, flags and text, mode 1 the flag byte. False when the line is in error or
// the node has no such point (nothing written).
bool ParseLocalIOLine(const SinglePanelPlace& place, int32_t point, const std::string& line, FieldMode mode);

// The flag byte of the panel I/O record with that number (0 when it cannot be read).
uint8_t EncodeLocalIOFlags(TNetwork& network, int32_t record);

} // namespace corvex
