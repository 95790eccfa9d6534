/*
 * Decodes the fixed-width text replies a panel sends during an upload into field structures, each
 * field at a 1-based position and width read through ReplyFields, often via a Cursor that steps
 * through consecutive fields. A number outside a field's range is not rejected but put back to a
 * fallback, the value the project held or the field's default as HeldOr decides, and each put-back
 * adds a readable line to the record's PutBack notes. A required field that is not a number at all
 * makes the decoder return none, so the caller drops the whole record. CreatedRecordLists keeps,
 * per entry kind, the record ids already created.
 */
#include "comms/UploadDecoders.h"
#include "comms/ProtocolVersion.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <variant>

#include "model/IOChanFields.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/NodeFields.h"
#include "model/SubDevFields.h"
#include "model/TextHelpers.h"
#include "model/VProto.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// The limit for scaled sensitivity values and for cause-and-effect header numbers.
constexpr int32_t Int16Max = std::numeric_limits<int16_t>::max();
// The widest number field (six digits) and what it can carry.
constexpr int32_t SixDigitsMax = 999999;

// Strips spaces only, from both ends; a text of nothing but spaces becomes empty, which the number
// reader treats as no number.
std::string trimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The value a number goes back to in a line: "3, the value the project held".
std::string putBackTo(const ReplyNumber& field)
{
    // PutBackWords gives the fallback's text; the reason, when the field has one, follows after a
    // comma.
    const std::string words = PutBackWords(field.Range, field.Fallback);
    return field.FallbackIs.empty() ? words : words + ", " + field.FallbackIs;
}

// A number the panel sent as it goes to the list's line.
std::string putBackLine(const ReplyNumber& field, int32_t sent)
{
    // Gives for example "Zone 900 put back to 3, the value the project held".
    return field.Caption + " " + std::to_string(sent) + " put back to " + putBackTo(field);
}

// A field whose characters are no number as it goes to the list's line: "Calibration Hour XX
// is not a number, put back to 7".
std::string notANumberLine(const ReplyNumber& field, const ReplyFields& fields, std::size_t at, std::size_t width)
{
    // A field beyond the reply reads "not sent", one of only spaces "blank", and anything else
    // quotes the trimmed characters.
    const std::string to = ", put back to " + putBackTo(field);
    if (!fields.Has(at, width))
        return field.Caption + " not sent" + to;
    const std::string sent = trimBlanks(fields.Text(at, width));
    if (sent.empty())
        return field.Caption + " blank" + to;
    return field.Caption + " " + sent + " is not a number" + to;
}

// Reads consecutive fields from a running position.
class Cursor {
public:
    // Positions are 1-based as in ReplyFields; every read advances by its width whether or not the
    // field held a number, so one bad field never shifts the fields after it.
    Cursor(const ReplyFields& fields, std::size_t at, PutBackNotes& notes) : m_fields(fields), m_at(at), m_notes(notes)
    {
    }
    // None when the characters are no number, which callers treat as failing the record; a number
    // out of range is put back with a note.
    std::optional<int32_t> Next(std::size_t width, const ReplyNumber& field)
    {
        const std::optional<int32_t> value = m_fields.Take(m_at, width, field, m_notes);
        m_at += width;
        return value;
    }
    // A field that is not a number is put back to its fallback, its line naming what came.
    int32_t NextOr(std::size_t width, const ReplyNumber& field)
    {
        const std::optional<int32_t> value = m_fields.Number(m_at, width);
        const std::size_t at = m_at;
        m_at += width;
        if (value)
            return TakeNumber(field, *value, m_notes);
        m_notes.push_back(notANumberLine(field, m_fields, at, width));
        return field.Fallback;
    }
    // A one-character field, true only when the number after any put-back is above 0.
    bool NextFlag(const char* caption) { return NextOr(1, Digits(caption)) > 0; }
    std::string NextText(std::size_t width)
    {
        std::string text = m_fields.Text(m_at, width);
        m_at += width;
        return text;
    }
    // A number taken as it came, whatever it is (none: not a number).
    std::optional<int32_t> NextNumber(std::size_t width)
    {
        const std::optional<int32_t> value = m_fields.Number(m_at, width);
        m_at += width;
        return value;
    }
    void Skip(std::size_t width) { m_at += width; }
    std::size_t At() const { return m_at; }

private:
    const ReplyFields& m_fields;
    std::size_t m_at;
    PutBackNotes& m_notes;
};

// True when every number of a record was a number (each already judged by Take).
bool allNumbers(std::initializer_list<std::optional<int32_t>> values)
{
    // An empty list counts as all numbers.
    return std::all_of(values.begin(), values.end(), [](const std::optional<int32_t>& v) { return v.has_value(); });
}

// A flag of a reply: true when the number is above 0. One below 0 goes back as HeldOr says.
std::optional<bool> takeFlag(const ReplyFields& fields, std::size_t from, const RecordField& field, PutBackNotes& notes,
                             RecordBytes stored = {})
{
    // Flags are two characters wide; the stored record, when given, supplies the put-back value.
    const std::optional<int32_t> v = fields.Take(from, 2, HeldOr(field, stored), notes);
    if (!v)
        return std::nullopt;
    return *v > 0;
}

// Indexed by i / 3 below: three 8-hour blocks per day, Sunday first.
const char* const DayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

} // namespace

// Uses the field's own default as the fallback when the record holds no usable value.
ReplyNumber HeldOr(const RecordField& field, RecordBytes stored)
{
    return HeldOr(field, stored, field.Default);
}

ReplyNumber HeldOr(const RecordField& field, RecordBytes stored, int32_t fallback)
{
    ReplyNumber number = Digits(field, fallback);
    // A field the record leaves out keeps the given fallback with no reason attached.
    if (LeavesRecordOut(field))
        return number;
    // The sent number is judged as digits (none below 0), the held value by the field itself.
    if (stored.size() >= field.End()) {
        const int32_t held = ReadNumber(stored, field);
        if (field.Range.Holds(held)) {
            number.Fallback = held;
            number.FallbackIs = "the value the project held";
            return number;
        }
    }
    number.FallbackIs = "the default";
    return number;
}

// In range, the value is returned with no note; out of range, one note line is added and the
// fallback returned.
int32_t TakeNumber(const ReplyNumber& field, int32_t value, PutBackNotes& notes)
{
    if (field.Range.Holds(value))
        return value;
    notes.push_back(putBackLine(field, value));
    return field.Fallback;
}

// Written so nothing underflows in unsigned arithmetic: with a 10-character text, from 9 width 2
// fits (8 <= 8) but from 10 width 2 does not (9 > 8), and from 0 never fits.
bool ReplyFields::Has(std::size_t from, std::size_t width) const
{
    return from >= 1 && width <= m_text.size() && from - 1 <= m_text.size() - width;
}

// Accepts spaces around the digits and one leading minus, so " -42 " gives -42. Any other
// character, a lone minus, a blank field, a field past the text or a magnitude above the int32
// maximum gives none.
std::optional<int32_t> ReplyFields::Number(std::size_t from, std::size_t width) const
{
    if (!Has(from, width))
        return std::nullopt;
    const std::string part = trimBlanks(m_text.substr(from - 1, width));
    if (part.empty())
        return std::nullopt;
    std::size_t at = 0;
    const bool negative = part[0] == '-';
    if (negative)
        at = 1;
    if (at == part.size())
        return std::nullopt;
    int64_t value = 0;
    for (; at < part.size(); ++at) {
        const char c = part[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after every digit in 64 bits, so the running value cannot overflow before the
        // test.
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t ReplyFields::NumberOr(std::size_t from, std::size_t width, int32_t fallback) const
{
    return Number(from, width).value_or(fallback);
}

// None only when the text is no number; a number out of range becomes the fallback with a note.
std::optional<int32_t> ReplyFields::Take(std::size_t from, std::size_t width, const ReplyNumber& field,
                                         PutBackNotes& notes) const
{
    const std::optional<int32_t> value = Number(from, width);
    if (!value)
        return std::nullopt;
    return TakeNumber(field, *value, notes);
}

// A start outside the text gives an empty string, and the width passed on is never larger than the
// text.
std::string ReplyFields::Text(std::size_t from, std::size_t width) const
{
    if (from < 1 || from > m_text.size())
        return {};
    int32_t position = static_cast<int32_t>(from);
    FieldValue value;
    ReadFixedWidthField(2, static_cast<int32_t>(std::min(width, m_text.size())), position, value, m_text);
    return std::get<std::string>(value);
}

namespace {

// The day/night times of a panel settings reply from position 56, the cursor left after them.
void readDayNightTimes(Cursor& at, PanelSettingsFields& s, RecordBytes stored)
{
    // Protocols after 4.9 send one byte per 8-hour block, held to 0..255 with 0 as put-back and
    // captioned by day, so i = 4 is "Monday Day Hours 8-15". Older protocols send two-digit times
    // judged against the panel's stored time fields.
    if (s.HourBits) {
        for (std::size_t i = 0; i < s.DayNightHourBytes.size(); ++i) {
            const std::string caption = std::string(DayNames[i / 3]) + " Day Hours " + std::to_string(i % 3 * 8) +
                                        "-" + std::to_string(i % 3 * 8 + 7);
            s.DayNightHourBytes[i] = at.NextOr(3, {caption, {0, 255}, 0});
        }
    } else {
        for (std::size_t i = 0; i < s.DayNightTimes.size(); ++i)
            s.DayNightTimes[i] = at.NextOr(2, HeldOr(NodeField::TimeOfDayAt(i), stored));
    }
}

} // namespace

// Name at 1 (15 characters) and location at 16 (40) are fixed; everything after runs on from 56
// through the cursor, with some blocks present only for some protocols, so the order of the reads
// below is the reply's layout. Only the loop count, the I/O module count and the cause-and-effect
// count are required: if any is not a number the whole reply gives none.
std::optional<PanelSettingsFields> DecodePanelSettings(const std::string& text, double protocol, bool liteProject,
                                                       bool secondModel, const StoredPanelSettings& stored)
{
    const ReplyFields fields(text);
    PanelSettingsFields s;
    s.Name = fields.Text(1, 15);
    s.LocationText = fields.Text(16, 40);
    Cursor at(fields, 56, s.PutBack);
    s.HourBits = ProtocolAfter(protocol, ProtocolV4_9);
    readDayNightTimes(at, s, stored.Panel);
    s.CalibrationHour = at.NextOr(2, HeldOr(NodeField::CalibrationHour, stored.Panel));
    at.Skip(2);
    // The volume is the panel's level code; one below 0 is put back to the code of the
    // stored level's default.
    const int32_t defaultLevel = PcVolumeToPanel(NodeField::DefaultVolume.Default, 255, false);
    // The level code is held to 0..99, with the panel code of the default volume as its fallback.
    s.DefaultVolume = at.NextOr(2, {"Default Sounder Level", {0, 99}, defaultLevel});
    s.SoundersDelayed = at.NextOr(2, HeldOr(NodeField::SoundersDelayed, stored.Panel));
    s.RingingMode = at.NextOr(2, HeldOr(NodeField::RingingMode, stored.Panel));
    // Only a code of a loop protocol names one: any other is put back to the stored panel's,
    // whose loops and devices then read as they are (a code read as "no loops" would cost them).
    s.ProtocolCode =
        at.NextOr(3, {"Loop Protocol Code", LoopProtocolCodeRange, stored.ProtocolCode, "the value the project held"});
    // One character; 1 or more means intrinsically safe.
    s.IntrinsicallySafe = at.NextOr(1, Digits(NodeField::IntrinsicallySafe)) >= 1;
    at.Skip(2);
    const std::optional<int32_t> loops = at.Next(2, {NodeField::LoopCount.Caption, NodeField::LoopCount.Range, stored.Loops, "the value the project held"});
    const std::optional<int32_t> progress = at.Next(2, Digits("I/O Module Count"));
    at.Skip(3); // points used: the model counts its own
    s.Level2Code = at.NextText(4);
    s.Level3Code = at.NextText(4);
    // Taken as sent, with no range, from up to six digits.
    const std::optional<int32_t> count = at.NextNumber(6);
    if (!loops || !progress || !count)
        return std::nullopt;
    s.LoopCount = *loops;
    s.ProgressCount = *progress;
    s.CauseEffectCount = *count;
    at.Skip(12);
    if (ProtocolFrom(protocol, ProtocolV3)) {
        s.HasTones = true;
        for (std::size_t i = 0; i < s.Tones.size(); ++i)
            s.Tones[i] = at.NextOr(2, HeldOr(NodeField::ToneAt(i), stored.Panel));
    }
    if (!liteProject && ProtocolAfter(protocol, ProtocolV3_5)) {
        s.HasOptionFlags = true;
        s.ModemFitted = at.NextFlag(NodeField::ModemFitted.Caption);
        s.GraphicsFitted = at.NextFlag(NodeField::GraphicsFitted.Caption);
        s.AnyTwoBypassDelays = at.NextFlag(NodeField::AnyTwoBypassDelays.Caption);
        s.ResoundAlarm = at.NextFlag(NodeField::ResoundAlarm.Caption);
        // The invert flag is read only for the second model; otherwise nothing is read, so the
        // flags after it come one position earlier.
        s.DisplayInvert = secondModel ? at.NextFlag(NodeField::DisplayInvert.Caption) : false;
        s.DelaysActiveOnInit = at.NextFlag(NodeField::DelaysActiveOnInit.Caption);
        s.HideDelayDisablement = at.NextFlag(NodeField::HideDelayDisablement.Caption);
    } else if (!liteProject && ProtocolIs(protocol, ProtocolV3_5)) {
        // Exactly protocol 3.5 sends only the graphics flag.
        s.HasGraphicsOnly = true;
        s.GraphicsFitted = at.NextFlag(NodeField::GraphicsFitted.Caption);
    }
    return s;
}

std::optional<MaskEntry> DecodeMaskEntry(const std::string& text)
{
    const ReplyFields fields(text);
    MaskEntry entry;
    // The index names the slot; whether it names one the reader judges, and leaves out an
    // entry that names none.
    const std::optional<int32_t> index = fields.Number(1, 4);
    if (!index)
        return std::nullopt;
    entry.Index = *index;
    static const char* const groups[5] = {"Process", "Display", "Log", "Print", "Buzz"};
    for (std::size_t g = 0; g < entry.Values.size(); ++g) {
        const std::optional<int32_t> v =
            fields.Take(5 + 4 * g, 4, {std::string(groups[g]) + " Mask " + std::to_string(*index), {0, 0xFFFF}, 0},
                        entry.PutBack);
        if (!v)
            return std::nullopt;
        entry.Values[g] = *v;
    }
    return entry;
}

// Ten 15-character texts at 1, 16, 31 and so on up to 136; positions past the end of a short reply
// give empty texts.
std::array<std::string, 10> DecodePanelTexts(const std::string& text)
{
    const ReplyFields fields(text);
    std::array<std::string, 10> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = fields.Text(1 + 15 * i, 15);
    return texts;
}

// Nothing when the text is empty or the protocol has no loops; otherwise the first two characters
// as a number, with anything unreadable or below 0 giving 0.
int32_t LoopOffsetOfOptions(const std::string& text, char nodeProtocol)
{
    if (text.empty() || ProtocolHas(nodeProtocol, &PanelProtocol::WithoutLoops))
        return 0;
    const int32_t offset = ReplyFields(text).NumberOr(1, 2, 0);
    return offset > 0 ? offset : 0;
}

// Each of the first three bytes is taken unsigned, 0..255, a missing byte reading 0, and is judged
// against the field's held or default value.
ClassSettingsFields DecodeClassSettings(const std::string& bytes, RecordBytes stored)
{
    ClassSettingsFields f;
    const auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<int32_t>(static_cast<uint8_t>(bytes[i])) : 0; };
    f.ClassBFirst = TakeNumber(HeldOr(NodeField::ClassBFirst, stored), byte(0), f.PutBack);
    f.ClassBLast = TakeNumber(HeldOr(NodeField::ClassBLast, stored), byte(1), f.PutBack);
    f.AlarmVerification = TakeNumber(HeldOr(NodeField::AlarmVerification, stored), byte(2), f.PutBack);
    return f;
}

PanelOptionsFields DecodePanelOptions(const std::string& bytes, char nodeProtocol, RecordBytes stored)
{
    PanelOptionsFields f;
    // Reads bytes[i] directly; each use below keeps i below the reply's size.
    const auto byte = [&](std::size_t i) { return static_cast<int32_t>(static_cast<uint8_t>(bytes[i])); };
    // The offset's digits as the options text carries them, each a digit however the panel sent it.
    std::string digits;
    // Each of up to two bytes must be a digit 0..9, else it is put back to 0, and the digits are
    // joined as text: bytes 1 and 2 give "12" and an offset of 12.
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 2); ++i)
        digits += std::to_string(TakeNumber({"Loop Offset Digit", {0, 9}, 0}, byte(i), f.PutBack));
    f.LoopOffset = LoopOffsetOfOptions(digits, nodeProtocol);
    // Each zone indicator word comes as two bytes, high first, so bytes 1 and 4 give 260; replies
    // shorter than six bytes leave HasZoneIndicators false.
    if (bytes.size() >= 6) {
        f.HasZoneIndicators = true;
        f.FirstZoneLed = TakeNumber(HeldOr(NodeField::FirstZoneLed, stored), byte(2) * 256 + byte(3), f.PutBack);
        f.ZoneIndicatorSetting =
            TakeNumber(HeldOr(NodeField::ZoneIndicatorSetting, stored), byte(4) * 256 + byte(5), f.PutBack);
    }
    return f;
}

// Looks at no more than 61 bytes; each byte that is neither 0 nor 127 yields a pair of its value
// and its 1-based position.
std::vector<TOEMNodesAssignedPanels> DecodeAssignedPanelTable(const std::string& text)
{
    std::vector<TOEMNodesAssignedPanels> pairs;
    const std::size_t positions = std::min<std::size_t>(text.size(), 61);
    for (std::size_t k = 0; k < positions; ++k) {
        const auto code = static_cast<uint8_t>(text[k]);
        if (code != 0 && code != 127)
            pairs.push_back({code, static_cast<int32_t>(k + 1)});
    }
    return pairs;
}

// Zone is 3 wide from protocol 2 on, else 2; the 40-character text follows, then function,
// message, a 3-wide delay and two 2-wide flags, so with the long layout the function starts at 44.
// All six numbers must be readable or the input gives none.
std::optional<LocalInputFields> DecodeLocalInput(const std::string& text, double protocol, int32_t actionDefault,
                                                 RecordBytes stored)
{
    const ReplyFields fields(text);
    LocalInputFields f;
    PutBackNotes& notes = f.PutBack;
    const bool longLayout = ProtocolFrom(protocol, ProtocolV2);
    const std::size_t zoneWidth = longLayout ? 3 : 2;
    const std::size_t after = 1 + zoneWidth + 40; // input function
    namespace L = LIOField;
    const std::optional<int32_t> zone = fields.Take(1, zoneWidth, HeldOr(L::Zone, stored), notes),
                                 function = fields.Take(after, 2, HeldOr(L::InputAction, stored, actionDefault), notes),
                                 message = fields.Take(after + 2, 2, HeldOr(L::ActionMessage, stored, actionDefault), notes),
                                 delay = fields.Take(after + 4, 3, HeldOr(L::InputDelay, stored), notes);
    const std::optional<bool> latch = takeFlag(fields, after + 7, LIOField::Latching, notes),
                              bypass = takeFlag(fields, after + 9, LIOField::BypassOutputDelays, notes);
    if (!allNumbers({zone, function, message, delay}) || !latch || !bypass)
        return std::nullopt;
    f.Zone = *zone;
    f.Text = fields.Text(1 + zoneWidth, 40);
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.InputDelay = *delay;
    f.Latching = *latch;
    f.BypassDelays = *bypass;
    return f;
}

// Fields run on from 1: zone, two 3-wide delays, a 3-wide word sent only by the short layout and
// skipped otherwise, five 2-wide flags with the type among them, three more flags from protocol 3,
// then the mode. Every field read must be a number.
std::optional<LocalOutputFields> DecodeLocalOutput(const std::string& text, double protocol, int32_t modeDefault,
                                                   RecordBytes stored)
{
    const ReplyFields fields(text);
    LocalOutputFields f;
    PutBackNotes& notes = f.PutBack;
    const bool shortLayout = !ProtocolFrom(protocol, ProtocolV2);
    Cursor at(fields, 1, notes);
    const std::optional<int32_t> zone = at.Next(shortLayout ? 2 : 3, HeldOr(LIOField::Zone, stored));
    const std::optional<int32_t> d = at.Next(3, Digits(LIOField::FirstStageDelay)),
                                 e = at.Next(3, Digits(LIOField::SecondStageDelay));
    std::optional<int32_t> word67 = 0;
    if (shortLayout)
        word67 = at.Next(3, Digits("Report Failure Delay"));
    else
        at.Skip(3);
    namespace L = LIOField;
    const std::optional<int32_t> b60 = at.Next(2, Digits(L::Silenceable)), b59 = at.Next(2, Digits(L::FollowsFire)),
                                 type = at.Next(2, HeldOr(L::OutputType, stored)),
                                 b58 = at.Next(2, Digits(L::FollowsEvacuate)), b62 = at.Next(2, Digits(L::FollowsFault)),
                                 b61 = at.Next(2, Digits(L::FollowsPreAlarm));
    // Flags a protocol before 3 does not send count as 0, and so as off.
    std::optional<int32_t> b63 = 0, b64 = 0, b65 = 0;
    const bool long3 = ProtocolFrom(protocol, ProtocolV3);
    if (long3) {
        b63 = at.Next(2, Digits(L::FollowsAlert));
        b64 = at.Next(2, Digits(L::FollowsTechAlarm));
        b65 = at.Next(2, Digits(L::FollowsSecurity));
    }
    const std::optional<int32_t> word77 = at.Next(2, HeldOr(L::OutputMode, stored, modeDefault));
    if (!allNumbers({zone, d, e, word67, b60, b59, type, b58, b62, b61, b63, b64, b65, word77}))
        return std::nullopt;
    f.Zone = *zone;
    f.HasWord67 = shortLayout;
    f.Word67 = *word67;
    f.OutputType = *type;
    f.Word77 = *word77;
    f.HasFlags63to65 = long3;
    // Flags[i] is byte 58 + i.
    bool old[8] = {*b58 > 0, *b59 > 0, *b60 > 0, *b61 > 0, *b62 > 0, *b63 > 0, *b64 > 0, *b65 > 0};
    std::copy(std::begin(old), std::end(old), f.Flags.begin());
    // For the extinguishant type some flags are taken from other places: Flags[1], byte 59, takes
    // what came in the byte-65 place, and Flags[0] what came at 64. Its two delays are kept as
    // sent, while other long-layout outputs divide them by 60, so 90 becomes 1.5; short-layout
    // outputs of other types carry no times.
    if (f.OutputType == ExtinguishantOutputType) {
        f.Flags[59 - 58] = old[65 - 58];
        f.Flags[58 - 58] = old[64 - 58];
        f.Flags[63 - 58] = old[61 - 58];
        f.Flags[61 - 58] = old[58 - 58];
        f.Flags[64 - 58] = old[59 - 58];
        f.HasFlags63to65 = true;
        f.HasTimes = true;
        f.Delay = *d;
        f.Duration = *e;
    } else if (!shortLayout) {
        f.HasTimes = true;
        f.Delay = *d / 60.0;
        f.Duration = *e / 60.0;
    }
    return f;
}

// Fields sit at fixed positions: zone 1, type 4, function 6, message 8, delay 10, a 3-wide value
// at 13, sensitivities at 16 and 19, modes at 22 and 25, an option word at 28, eight flags at 31,
// 33 and on to 45, the output type at 47 and the text at 49.
std::optional<SubAddressFields> DecodeSubAddress(const std::string& text, double protocol, int32_t subAddress,
                                                 RecordBytes stored)
{
    const ReplyFields fields(text);
    SubAddressFields f;
    PutBackNotes& notes = f.PutBack;
    namespace S = SubDevField;
    // The sub type says what every other field means: its entry takes it as sent, and one
    // outside its range leaves the sub-address out (the read-back's check of Kind). The words
    // whose meaning the point's kind and type decide are judged by the read-back once it knows
    // them; here only a number below 0 is put back.
    const std::optional<int32_t> zone = fields.Take(1, 3, HeldOr(S::Zone, stored), notes),
                                 ioType = fields.Take(4, 2, Digits(S::Kind), notes),
                                 function = fields.Take(6, 2, HeldOr(S::InputAction, stored), notes),
                                 message = fields.Take(8, 2, HeldOr(S::ActionMessage, stored), notes),
                                 v = fields.Take(10, 3, Digits("Delay"), notes),
                                 a = fields.Take(16, 3, Digits(S::DaySensitivity), notes),
                                 b = fields.Take(19, 3, Digits(S::NightSensitivity), notes),
                                 w86 = fields.Take(22, 3, Digits(S::DayMode), notes),
                                 w88 = fields.Take(25, 3, Digits(S::NightMode), notes),
                                 w90 = fields.Take(28, 3, HeldOr(S::ExtraOption, stored), notes),
                                 outputType = fields.Take(47, 2, HeldOr(S::OutputType, stored), notes);
    if (!allNumbers({zone, ioType, function, message, v, a, b, w86, w88, w90, outputType}))
        return std::nullopt;
    static constexpr const RecordField* options60[] = {&S::Latching,        &S::BypassOrDelayed, &S::ShowPreAlarm,
                                                       &S::FollowsEvacuate, &S::FollowsFire,     &S::Silenceable,
                                                       &S::FollowsPreAlarm, &S::FollowsFault};
    static_assert(std::size(options60) == std::tuple_size_v<decltype(f.Options60)>);
    for (std::size_t i = 0; i < f.Options60.size(); ++i) {
        const std::optional<bool> flag = takeFlag(fields, 31 + 2 * i, *options60[i], notes, stored);
        if (!flag)
            return std::nullopt;
        f.Options60[i] = *flag;
    }
    f.Zone = *zone;
    f.IOType = *ioType;
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.V = *v;
    // The value at 13 stays optional: its absence does not fail the sub-address.
    f.D = fields.Number(13, 3);
    f.A = *a;
    f.B = *b;
    f.Word86 = *w86;
    f.Word88 = *w88;
    f.Word90 = *w90;
    f.OutputType = *outputType;
    f.Text = fields.Text(49, 40);
    // Three more flags at 90, 92 and 94 from protocol 3 on.
    if (ProtocolFrom(protocol, ProtocolV3)) {
        static constexpr const RecordField* options68[] = {&S::FollowsAlert, &S::FollowsTechAlarm, &S::FollowsSecurity};
        for (std::size_t i = 0; i < f.Options68.size(); ++i) {
            const std::optional<bool> flag = takeFlag(fields, 90 + 2 * i, *options68[i], notes, stored);
            if (!flag)
                return std::nullopt;
            f.Options68[i] = *flag;
        }
        f.HasOptions68 = true;
    }
    // The variant is read only from protocol 4 on, only for sub-address 0, and only when the reply
    // reaches position 96.
    if (ProtocolFrom(protocol, ProtocolV4) && subAddress == 0 && fields.Size() >= 96) {
        const std::optional<int32_t> variant = fields.Take(96, 2, HeldOr(S::DeviceVariant, stored), notes);
        if (!variant)
            return std::nullopt;
        f.HasVariant = true;
        f.Variant = *variant;
    }
    return f;
}

// For sounder types the mode word is a panel level turned into the program's volume, and loop
// sounders take no values. For other types both sensitivities are multiplied, in 64 bits, by the
// scale their mode picks, so 50 at scale 10 gives 500, and a product above 32767 gives none.
std::optional<ScaledSubAddressValues> ScaleSubAddressValues(int32_t catalogType, const SubAddressFields& fields,
                                                            bool sounderToneCheck)
{
    ScaledSubAddressValues out;
    out.Word86 = fields.Word86;
    int64_t a = fields.A, b = fields.B;
    if (ModeWordIsVolume(catalogType)) {
        // A sounder's volume comes back as a panel level; a loop sounder's other values are
        // not taken.
        out.Word86 = PanelVolumeToPc(fields.Word86, catalogType, sounderToneCheck);
        out.WriteValues = !InTypeSet(TypeSet::LoopSounder, catalogType);
    } else {
        a *= SensitivityScale(catalogType, fields.Word86);
        b *= SensitivityScale(catalogType, fields.Word88);
    }
    if (a > Int16Max || b > Int16Max)
        return std::nullopt;
    out.Value82 = static_cast<int32_t>(a);
    out.Value84 = static_cast<int32_t>(b);
    return out;
}

// Type at 1 (3 wide, required) and a 15-character name at 4.
std::optional<IOModuleFields> DecodeIOModule(const std::string& text)
{
    const ReplyFields fields(text);
    const std::optional<int32_t> type = fields.Number(1, 3);
    if (!type)
        return std::nullopt;
    return IOModuleFields{*type, fields.Text(4, 15)};
}

// Fields at fixed positions: zone 1, direction 4, name 12, function 52, message 54, delays 56 and
// 59, mimic mode 62, type 72, and flags from 64 to 84, passing over 72. A direction that is not a
// number counts as input when choosing how the first delay is judged, and the record then fails on
// it below.
std::optional<IOChannelFields> DecodeIOChannel(const std::string& text, double protocol, RecordBytes stored)
{
    const ReplyFields fields(text);
    IOChannelFields f;
    PutBackNotes& notes = f.PutBack;
    namespace C = IOChanField;
    // A zone the project cannot hold is a number out of range, put back with a line, not
    // unreadable data that would end the module's read.
    const std::optional<int32_t> zone = fields.Take(1, 3, HeldOr(C::Zone, stored), notes),
                                 direction = fields.Take(4, 2, Digits(C::Direction), notes);
    // An input's delay is its input delay, held to that field's range; an output's is a stage.
    const bool output = direction.value_or(0) > 0;
    const std::optional<int32_t> function = fields.Take(52, 2, HeldOr(C::InputAction, stored), notes),
                                 message = fields.Take(54, 2, HeldOr(C::ActionMessage, stored), notes),
                                 u = fields.Take(56, 3, output ? Digits("Delay") : HeldOr(C::InputDelay, stored), notes),
                                 v = fields.Take(59, 3, Digits(C::SecondStageDelay), notes),
                                 type = fields.Take(72, 2, HeldOr(C::OutputType, stored), notes);
    if (!allNumbers({zone, direction, function, message, u, v, type}))
        return std::nullopt;
    f.Zone = *zone;
    f.Output = output;
    f.Name = fields.Text(12, 40);
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.U = *u;
    f.V = *v;
    f.OutputType = *type;
    // Kept optional: a mimic mode that cannot be read does not fail the channel.
    f.Word78 = fields.Take(62, 2, Digits(C::MimicLedMode), notes);
    // The flags by reply order (see IOChannelFields::Flags).
    static constexpr std::size_t positions[] = {64, 66, 68, 70, 74, 76, 78, 80, 82, 84};
    static constexpr const RecordField* flagFields[] = {&C::Latching,       &C::BypassOutputDelays, &C::Silenceable,
                                                        &C::FollowsFire,    &C::FollowsEvacuate,    &C::FollowsFault,
                                                        &C::FollowsPreAlarm, &C::FollowsAlert,      &C::FollowsTechAlarm,
                                                        &C::FollowsSecurity};
    // Protocols before 3 send only the first seven flags; the last three are not read.
    const std::size_t flags = ProtocolFrom(protocol, ProtocolV3) ? 10 : 7;
    for (std::size_t i = 0; i < flags; ++i) {
        const std::optional<bool> flag = takeFlag(fields, positions[i], *flagFields[i], notes);
        if (!flag)
            return std::nullopt;
        f.Flags[i] = *flag;
    }
    return f;
}

// Header fields at fixed positions; the duration at 53, delay at 89 and tone at 95 exist only
// after protocol 4.9 and are 0 before it.
std::optional<CERecordFields> DecodeCERecord(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    CERecordFields r;
    PutBackNotes& notes = r.PutBack;
    const bool extended = ProtocolAfter(protocol, ProtocolV4_9);
    const ReplyNumber header16{"", {0, Int16Max}, 0};
    // The logic and the setting are judged by the field of the record's kind they go to
    // (model/CEFields.h), which alone knows what they hold; here they are only numbers.
    const ReplyNumber headerWord{"", {std::numeric_limits<int16_t>::min(), Int16Max}, 0};
    auto named = [](ReplyNumber n, const char* caption) {
        n.Caption = caption;
        return n;
    };
    const ReplyNumber six{"", {0, SixDigitsMax}, 0};
    // A last entry of -1 is an empty list: below that the list is taken as empty.
    const ReplyNumber last{"", {-1, SixDigitsMax}, -1};
    // A kind put back to 0 names no table: the record is passed over, with its line.
    const std::optional<int32_t> kind = fields.Take(1, 2, named(header16, "Kind"), notes),
                                 h1 = fields.Take(43, 2, named(headerWord, "Logic"), notes),
                                 h2 = fields.Take(45, 2, named(headerWord, "Setting"), notes),
                                 h3 = fields.Take(47, 6, named(header16, "Options"), notes),
                                 id = fields.Take(59, 6, named(six, "Record Number"), notes);
    const std::optional<int32_t> fc = fields.Take(65, 6, named(six, "First Cause"), notes);
    // Judged on the raw number before put-back: a first cause sent below 0 is put back to 0 with a
    // note, and the list is then taken as empty with LastCause -1. An unreadable field counts as
    // known here but fails the record below.
    const bool causesKnown = fields.Number(65, 6).value_or(0) >= 0;
    const std::optional<int32_t> lc = fields.Take(71, 6, named(last, "Last Cause"), notes),
                                 fe = fields.Take(77, 6, named(six, "First Effect"), notes);
    const bool effectsKnown = fields.Number(77, 6).value_or(0) >= 0;
    const std::optional<int32_t> le = fields.Take(83, 6, named(last, "Last Effect"), notes);
    const std::optional<int32_t> t1 = extended ? fields.Take(53, 6, named(six, "Duration"), notes) : 0,
                                 t2 = extended ? fields.Take(89, 6, named(six, "Delay"), notes) : 0,
                                 h4 = extended ? fields.Take(95, 2, named(header16, "Tone"), notes) : 0;
    if (!allNumbers({kind, h1, h2, h3, id, fc, lc, fe, le, t1, t2, h4}))
        return std::nullopt;
    r.Kind = *kind;
    r.Name = fields.Text(3, 40);
    r.H1 = *h1;
    r.H2 = *h2;
    r.H3 = *h3;
    r.T1 = *t1;
    r.Id = *id;
    // A list whose first entry was put back is not read: its entries are not known.
    r.FirstCause = *fc;
    r.LastCause = causesKnown ? *lc : -1;
    r.FirstEffect = *fe;
    r.LastEffect = effectsKnown ? *le : -1;
    r.T2 = *t2;
    r.H4 = *h4;
    return r;
}

// Kind at 1, then up to eight 3-wide fields at 4, 7 and on to 25. The first four, five after
// protocol 4.9, are required; reading stops at the first unreadable field after those, and
// FieldCount counts the fields read.
std::optional<CEEntryFields> DecodeCEEntry(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    CEEntryFields e;
    // The kind and the fields name what the entry refers to: a number below 0 cannot be put
    // back to another reference, so the entry is left out, counted absent.
    const std::optional<int32_t> kind = fields.Number(1, 3);
    if (!kind)
        return std::nullopt;
    // A negative kind is still returned, with LeftOut naming it, so the caller can count the entry
    // absent.
    if (*kind < 0)
        e.LeftOut = "the entry kind " + std::to_string(*kind) + " is outside what the project can hold";
    e.Kind = *kind;
    const int32_t required = ProtocolAfter(protocol, ProtocolV4_9) ? 5 : 4;
    for (int32_t i = 0; i < 8; ++i) {
        const std::optional<int32_t> v = fields.Number(4 + 3 * static_cast<std::size_t>(i), 3);
        if (!v) {
            if (i < required)
                return std::nullopt;
            break;
        }
        // Only the first negative value is named, and before protocol 4.9 only among the first
        // four fields.
        if (*v < 0 && e.LeftOut.empty() && (ProtocolAfter(protocol, ProtocolV4_9) || i < 4))
            e.LeftOut = "the field " + std::to_string(i + 1) + " value " + std::to_string(*v) +
                        " is outside what the project can hold";
        e.F[static_cast<std::size_t>(i)] = *v;
        e.FieldCount = i + 1;
    }
    // Older layouts keep four fields at most, the rest zeroed even when sent.
    if (!ProtocolAfter(protocol, ProtocolV4_9)) {
        // f5 and beyond belong to the newer layout only.
        e.FieldCount = std::min(e.FieldCount, 4);
        std::fill(e.F.begin() + 4, e.F.end(), 0);
    }
    return e;
}

// Every list is filled with -1 as free slots; list 3, which kind 4 uses, gets 100 slots and the
// others 500.
void CreatedRecordLists::Reset()
{
    for (std::size_t k = 0; k < m_lists.size(); ++k)
        m_lists[k].assign(k == 3 ? 100 : 500, -1);
}

// Shares the const overload's mapping; the cast only removes the const that the call added.
std::vector<int32_t>* CreatedRecordLists::listOf(int32_t kind)
{
    return const_cast<std::vector<int32_t>*>(static_cast<const CreatedRecordLists*>(this)->listOf(kind));
}

const std::vector<int32_t>* CreatedRecordLists::listOf(int32_t kind) const
{
    // Kinds 1..6 in order; 7 is a group as 4 is.
    if (kind == CEKindGroup2)
        kind = CEKindGroup;
    if (kind < 1 || kind > 6)
        return nullptr;
    return &m_lists[static_cast<std::size_t>(kind - 1)];
}

// A linear search of the kind's list; a kind without a list contains nothing.
bool CreatedRecordLists::Contains(int32_t kind, int32_t id) const
{
    const std::vector<int32_t>* list = listOf(kind);
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

// Fills the first free (-1) slot, giving false for a kind without a list or a full list. It does
// not check whether the id is already there, so the same id can be stored twice.
bool CreatedRecordLists::Remember(int32_t kind, int32_t id)
{
    std::vector<int32_t>* list = listOf(kind);
    if (!list)
        return false;
    const auto slot = std::find(list->begin(), list->end(), -1);
    if (slot == list->end())
        return false;
    *slot = id;
    return true;
}

} // namespace corvex
