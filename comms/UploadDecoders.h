#pragma once
// Decoders of the text replies a panel gives when it is read back: each turns one reply into
// the fields of one model record, checking every position against the reply's length and
// every number against the field it goes to. A decoder that answers nothing means the reply
// is not usable ("Invalid data from panel": a field that is not a number, or a reply too
// short); nothing of it may be stored. A number is a number however the panel pads it
// ("-01", " -1"): one outside what its field takes is put back, with a line
// (ReplyNumber), and the rest of the reply is read. Plain C++.
//
// Positions in the comments count from 1, as the panels document them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comms/WireCodes.h"
#include "model/AssignedPanels.h"
#include "model/RecordField.h"

namespace corvex {

// What a number field of a reply takes, and what stands in for a number outside that. The
// panels send unsigned digits, so a number below 0 (a minus however the field is padded) is
// outside every field unless the field says otherwise.
struct ReplyNumber {
    std::string Caption;
    StoredRange Range;
    int32_t Fallback = 0;
    // What Fallback is, for the line that names a number put back ("3, the value the project
    // held"); empty where the reply's field says nothing of it.
    std::string FallbackIs{};
};
inline constexpr int32_t ReplyInt16Max = std::numeric_limits<int16_t>::max();
// Digits the record stores as they come (the range checks after the decoder judge the highest);
// below 0 put back to `fallback`.
inline ReplyNumber Digits(std::string caption, int32_t fallback = 0)
{
    return {std::move(caption), {0, ReplyInt16Max}, fallback};
}
// Digits that go to `field`, judged as its entry decides (OutsideRange): outside the field's
// range, or below 0, put back to `fallback`; a field that says what the record is takes the
// number as sent, and the record is left out when the field's range does not hold it.
inline ReplyNumber Digits(const RecordField& field, int32_t fallback)
{
    if (LeavesRecordOut(field))
        return {field.Caption, FieldTypeRange(field.Type), fallback};
    return {field.Caption, {std::max(field.Range.Lo, 0), std::min(field.Range.Hi, ReplyInt16Max), field.Range.Only},
            fallback};
}
// The same, put back to the field's default.
inline ReplyNumber Digits(const RecordField& field)
{
    return Digits(field, field.Default);
}

// The one rule for where a number outside `field` goes back in a reply for a record the
// project may already hold: the value `stored` (the record's bytes as the project holds them;
// empty when it holds none) keeps in the field, where the field's range holds that, else the
// field's default; the line says which. A field that says what the record is takes the number
// as sent (Digits).
ReplyNumber HeldOr(const RecordField& field, RecordBytes stored);
// The same where the default depends on more than the field (a point's channel type).
ReplyNumber HeldOr(const RecordField& field, RecordBytes stored, int32_t fallback);

// One line for the transfer's list per number a reply carried that was put back:
// "Zone -1 put back to 0". The read-back writes them after the record's place.
using PutBackNotes = std::vector<std::string>;

// `value`, a number of a reply already read, as `field` takes it (ReplyFields::Take): for a
// field whose use only the record's other fields tell.
int32_t TakeNumber(const ReplyNumber& field, int32_t value, PutBackNotes& notes);

// The fixed-width fields of a reply text.
class ReplyFields {
public:
    explicit ReplyFields(const std::string& text) : m_text(text) {}
    // The number at 1-based position `from`, `width` characters, blanks trimmed; nothing when
    // the field does not lie wholly inside the text or is not a whole number.
    std::optional<int32_t> Number(std::size_t from, std::size_t width) const;
    // Number, or `fallback` when it is not one.
    int32_t NumberOr(std::size_t from, std::size_t width, int32_t fallback) const;
    // The number at `from` as `field` takes it: nothing when the characters are not a number;
    // a number outside field.Range is put back to field.Fallback and `notes` names it. Every
    // number field whose value a record stores is read through here (a field's entry says
    // which: Digits); those that name what a record is or refers to (a sub type as its entry
    // says, a module type, a cause-and-effect entry) are taken as sent and a number outside
    // leaves the record out.
    std::optional<int32_t> Take(std::size_t from, std::size_t width, const ReplyNumber& field,
                                PutBackNotes& notes) const;
    // The text at `from`, cut at the reply's end, blanks trimmed.
    std::string Text(std::size_t from, std::size_t width) const;
    bool Has(std::size_t from, std::size_t width) const;
    std::size_t Size() const { return m_text.size(); }

private:
    const std::string& m_text;
};


// ---- Panel settings (command 5) ---------------------------------------------------------
struct PanelSettingsFields {
    PutBackNotes PutBack;
    std::string Name;
    std::string LocationText;
    // Protocol up to 4.9: per day Sunday..Saturday day start hour, minute, night start hour,
    // minute. Above 4.9: per day three bytes of hour bits.
    bool HourBits = false;
    std::array<int32_t, 28> DayNightTimes{};
    std::array<int32_t, 21> DayNightHourBytes{};
    int32_t CalibrationHour = -1;
    int32_t DefaultVolume = -1; // the panel's code, not yet converted
    int32_t SoundersDelayed = -1;
    int32_t RingingMode = -1;
    int32_t ProtocolCode = -1;
    bool IntrinsicallySafe = false;
    int32_t LoopCount = 0;
    int32_t ProgressCount = 0; // N
    std::string Level2Code;
    std::string Level3Code;
    int32_t CauseEffectCount = 0; // C, as the panel sent it (PanelCERecordCountKnown)
    bool HasTones = false;
    std::array<int32_t, 7> Tones{}; // Fire, Evacuate, Alert, Pre-alarm, Technical alarm, Fault, Security
    bool HasOptionFlags = false;
    bool ModemFitted = false;
    bool GraphicsFitted = false;
    bool AnyTwoBypassDelays = false;
    bool ResoundAlarm = false;
    bool DisplayInvert = false;
    bool DelaysActiveOnInit = false;
    bool HideDelayDisablement = false;
    bool HasGraphicsOnly = false; // protocol 3.5: only the graphics flag
};
// What the project holds for the panel, which a loop count or a protocol code below 0 is put
// back to: a number that names nothing takes away none of the panel's loops and does not
// change what its devices are. `Panel`: the panel's record as the project holds it (empty for
// a panel this read adds), which every other field put back goes back to (HeldOr).
struct StoredPanelSettings {
    int32_t Loops = 0;
    int32_t ProtocolCode = 0;
    RecordBytes Panel{};
};
// Nothing when the reply cannot configure a panel: the record count C, the loop count or the
// progress count is not a number. A number outside its field is put back: C beyond what the
// six kinds can hold together to 0 (no record is read), the loop count and the protocol code
// to `stored`'s, any other field as HeldOr says; a field that is not a number is put back as
// one outside it is, its line naming the characters sent ("Calibration Hour XX is not a
// number, put back to 7, ...").
std::optional<PanelSettingsFields> DecodePanelSettings(const std::string& text, double protocol, bool liteProject,
                                                       bool secondModel, const StoredPanelSettings& stored = {});

// ---- Network-interface masks (command 44) -----------------------------------------------
struct MaskEntry {
    PutBackNotes PutBack;
    int32_t Index = 0;
    std::array<int32_t, 5> Values{}; // in reply order
};
std::optional<MaskEntry> DecodeMaskEntry(const std::string& text);

// ---- Panel texts (command 32): ten texts of 15 characters --------------------------------
std::array<std::string, 10> DecodePanelTexts(const std::string& text);

// ---- Loop-number offset (command 115) ---------------------------------------------------
// The offset from the options text; 0 for none.
int32_t LoopOffsetOfOptions(const std::string& text, char nodeProtocol);

// ---- Class settings (command 10) and panel options (command 115), bytes ------------------
// The class B ends and the alarm verification, one byte each. A number outside its field is
// put back as HeldOr says, `stored` being the panel's record as the project holds it (empty
// for a panel this read adds), with a line.
struct ClassSettingsFields {
    PutBackNotes PutBack;
    int32_t ClassBFirst = 0;
    int32_t ClassBLast = 0;
    int32_t AlarmVerification = 0;
};
ClassSettingsFields DecodeClassSettings(const std::string& bytes, RecordBytes stored = {});

// The loop-number offset (two bytes, a decimal digit each) and, in a reply of six bytes or
// more, the zone indicators' first LED and setting (two bytes each, high byte first). A digit
// above 9 puts the offset back to none, a first LED or a setting the panel record cannot hold
// back as HeldOr says (`stored`: as for DecodeClassSettings), each with a line.
struct PanelOptionsFields {
    PutBackNotes PutBack;
    int32_t LoopOffset = 0;
    bool HasZoneIndicators = false;
    int32_t FirstZoneLed = 0;
    int32_t ZoneIndicatorSetting = 0;
};
PanelOptionsFields DecodePanelOptions(const std::string& bytes, char nodeProtocol, RecordBytes stored = {});

// ---- Assigned panels (command 210) ------------------------------------------------------
// Position k (1..61) holding a code other than 0 and 127: virtual node := that code,
// assigned panel := k.
std::vector<TOEMNodesAssignedPanels> DecodeAssignedPanelTable(const std::string& text);

// ---- Local input (command 9) and local output (command 16) ------------------------------
struct LocalInputFields {
    PutBackNotes PutBack;
    int32_t Zone = 0;
    std::string Text;
    int32_t InputFunction = 0;
    int32_t ActionMessage = 0;
    int32_t InputDelay = 0;
    bool Latching = false;   // byte 56
    bool BypassDelays = false; // byte 57
};
// `actionDefault`: the input action and message the input's channel type puts back
// (LIOInputActionDefault). A number outside its field goes back as HeldOr says, `stored` being
// the point's record as the project holds it (empty where the read adds the panel).
std::optional<LocalInputFields> DecodeLocalInput(const std::string& text, double protocol, int32_t actionDefault = 1,
                                                 RecordBytes stored = {});

struct LocalOutputFields {
    PutBackNotes PutBack;
    int32_t Zone = 0;
    bool HasTimes = false;
    double Delay = 0;    // minutes, or seconds for output type 1
    double Duration = 0;
    bool HasWord67 = false;
    int32_t Word67 = 0;
    int32_t OutputType = 0;
    int32_t Word77 = 0;
    // Bytes 58..65 (index 0 is byte 58); bytes 63..65 only from protocol 3.0 or type 1.
    std::array<bool, 8> Flags{};
    bool HasFlags63to65 = false;
};
// `modeDefault`: the output mode the output's channel type puts back (LIOOutputModeDefault);
// `stored` as for DecodeLocalInput.
std::optional<LocalOutputFields> DecodeLocalOutput(const std::string& text, double protocol, int32_t modeDefault = 0,
                                                   RecordBytes stored = {});

// ---- Loop device sub-address (command 18) -----------------------------------------------
struct SubAddressFields {
    PutBackNotes PutBack;
    int32_t Zone = 0;
    int32_t IOType = 0;
    int32_t InputFunction = 0;
    int32_t ActionMessage = 0;
    int32_t V = 0;
    std::optional<int32_t> D; // as sent: it is stored only where V is a first delay (the read-back)
    int32_t A = 0;
    int32_t B = 0;
    int32_t Word86 = 0;
    int32_t Word88 = 0;
    int32_t Word90 = 0;
    std::array<bool, 8> Options60{}; // bytes 60..67
    int32_t OutputType = 0;
    std::string Text;
    bool HasOptions68 = false;
    std::array<bool, 3> Options68{}; // bytes 68..70
    bool HasVariant = false;
    int32_t Variant = 0;
};
// A number outside its field goes back as HeldOr says, `stored` being the point's record as the
// project held it before the read (empty where the read adds or retypes its device).
std::optional<SubAddressFields> DecodeSubAddress(const std::string& text, double protocol, int32_t subAddress,
                                                 RecordBytes stored = {});

// The two scaled values (offsets 82 and 84) and the word at 86 as the catalog type stores
// them. Nothing when a scaled value does not fit 16 bits.
struct ScaledSubAddressValues {
    bool WriteValues = true;
    int32_t Value82 = 0;
    int32_t Value84 = 0;
    int32_t Word86 = 0;
};
std::optional<ScaledSubAddressValues> ScaleSubAddressValues(int32_t catalogType, const SubAddressFields& fields,
                                                            bool sounderToneCheck);

// ---- I/O modules (command 41) and channels (command 39) ---------------------------------
struct IOModuleFields {
    int32_t Type = 0; // as sent: the read-back leaves out a module of a type it does not know
    std::string Name;
};
std::optional<IOModuleFields> DecodeIOModule(const std::string& text);

struct IOChannelFields {
    PutBackNotes PutBack;
    int32_t Zone = 0;
    bool Output = false;
    std::string Name;
    int32_t InputFunction = 0;
    int32_t ActionMessage = 0;
    int32_t U = 0;
    int32_t V = 0;
    std::optional<int32_t> Word78; // positions 62..63
    // Flags by reply order: bytes 56, 57, 60, 59, 58, 62, 61, then 63, 64, 65.
    std::array<bool, 10> Flags{};
    int32_t OutputType = 0;
};
// A number outside its field goes back as HeldOr says, `stored` being the channel's record as
// the project held it before the read (empty where the read adds or retypes its module).
std::optional<IOChannelFields> DecodeIOChannel(const std::string& text, double protocol, RecordBytes stored = {});

// ---- Cause and effect (commands 36, 37, 38) ---------------------------------------------
struct CERecordFields {
    PutBackNotes PutBack;
    int32_t Kind = 0;
    std::string Name;
    int32_t H1 = 0, H2 = 0, H3 = 0, H4 = 0;
    int32_t T1 = 0, T2 = 0; // minutes
    int32_t Id = 0;
    int32_t FirstCause = 0, LastCause = 0, FirstEffect = 0, LastEffect = 0;
};
std::optional<CERecordFields> DecodeCERecord(const std::string& text, double protocol);

struct CEEntryFields {
    PutBackNotes PutBack;
    // Not empty: a reference the entry names is outside what it can be (below 0), in words;
    // the entry is left out and counted absent.
    std::string LeftOut;
    int32_t Kind = 0;
    std::array<int32_t, 8> F{}; // f1..f8; f5 from protocol 4.9 up, f6..f8 when present
    int32_t FieldCount = 4;
};
std::optional<CEEntryFields> DecodeCEEntry(const std::string& text, double protocol);

// Record kinds and their list sizes.
inline constexpr int32_t CEKindAction = 1;
inline constexpr int32_t CEKindDisablement = 2;
inline constexpr int32_t CEKindTest = 3;
inline constexpr int32_t CEKindGroup = 4;
inline constexpr int32_t CEKindArea = 5;
inline constexpr int32_t CEKindModeChange = 6;
inline constexpr int32_t CEKindGroup2 = 7;
// A record count above this cannot be held by the six kinds together.
inline constexpr int32_t MaxPanelCERecords = 5 * 500 + 100;
// A panel's record count outside 0 to MaxPanelCERecords says nothing of how many records it
// holds: they are read until it answers no more.
inline bool PanelCERecordCountKnown(int32_t count)
{
    return count >= 0 && count <= MaxPanelCERecords;
}

// The panel record identifiers created in one synchronise run, per kind: 500 slots, 100 for
// groups (kinds 4 and 7 share one list).
class CreatedRecordLists {
public:
    CreatedRecordLists() { Reset(); }
    void Reset();
    bool Contains(int32_t kind, int32_t id) const;
    // Takes the first free slot; false when none is free (the identifier is then not kept).
    bool Remember(int32_t kind, int32_t id);

private:
    std::vector<int32_t>* listOf(int32_t kind);
    const std::vector<int32_t>* listOf(int32_t kind) const;
    std::array<std::vector<int32_t>, 6> m_lists;
};

} // namespace corvex
