#pragma once
// The live panel tools without a window: the virtual panel's display and LED replies, the
// event log and analogue-value fetches with their record layouts, the sensor rating, the
// clock command and the comma-separated files. The connection window shows what these give.
//
// Every decoder reads only the bytes a reply carries: a short record reads as empty fields,
// a long one is cut to its layout.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class PanelCommands;

namespace LiveCommand {
inline constexpr uint8_t AnalogueBlock = 62;
inline constexpr uint8_t LoopProtocol = 64;
inline constexpr uint8_t KeepAlive = 86;
inline constexpr uint8_t SetTime = 88;
inline constexpr uint8_t LedStates = 247;
inline constexpr uint8_t DisplayText = 249;
inline constexpr uint8_t EventRecord = 250;
inline constexpr uint8_t EventCount = 251;
inline constexpr uint8_t DisplayTextAlt = 252; // a display reply may carry this code too
inline constexpr uint8_t KeyPress = 253;
inline constexpr uint8_t KeyRelease = 254;
} // namespace LiveCommand

inline constexpr int32_t KeyReplyTimeoutMs = 8000;
inline constexpr int32_t DisplayReplyTimeoutMs = 20000;
inline constexpr int32_t LedReplyTimeoutMs = 8000;
inline constexpr int32_t EventCountTimeoutMs = 8000;
inline constexpr int32_t EventCountModemTimeoutMs = 20000;
inline constexpr int32_t EventReplyTimeoutMs = 8000;
inline constexpr int32_t EventAttempts = 3;
inline constexpr int32_t AnalogueReplyTimeoutMs = 8000;
inline constexpr int32_t AnalogueAttempts = 4;
inline constexpr int32_t SetTimeReplyTimeoutMs = 20000;
inline constexpr int32_t KeepAliveReplyTimeoutMs = 8000;

// ---- Virtual panel -----------------------------------------------------------------------

inline constexpr int32_t DisplayLineCount = 8;
inline constexpr int32_t DisplayLineWidth = 40;
using DisplayLines = std::array<std::string, DisplayLineCount>;

struct DisplayReply {
    bool NoDisplay = false; // first byte 255: the panel has nothing to show
    DisplayLines Lines;     // complete lines only; lines past the eighth are dropped
};
// The display stream of a 249/252 reply: 253 pads the line to 40 blanks, 254 is ">".
DisplayReply DecodeDisplayStream(const std::string& data);
// Eight lines of 40 "X": what a panel without a display shows.
DisplayLines NoDisplayLines();

inline constexpr int32_t LedCount = 20;
inline constexpr std::size_t LedReplyBytes = 5;
// 0 off, 1 lit, 2 flashing for LED position p of a 247 reply (two bits per LED, the first
// in the top bits); 3 and positions past the reply read as off.
int32_t LedState(const std::string& states, int32_t position);
// Whether a 247 reply is complete enough to draw (five bytes).
bool LedReplyUsable(const std::string& states);
// Colour code of each position: 0 yellow, 1 red, 2 green; -1 for the positions without a
// shape (12..17).
int32_t LedColourCode(int32_t position);
// The caption on the front beside each LED position ("" for 12..17).
std::string LedCaption(int32_t position);

// ---- Event log ---------------------------------------------------------------------------

namespace EventColumn {
inline constexpr int Event = 0, Type = 1, Node = 2, AddressType = 3, Address = 4, Loop = 5, Zone = 6,
                     ActionText = 7, LocationText = 8, TimeStamp = 9, Status = 10, Count = 11;
}
// What an event record's address names (its "Address Type"); 9 is unused, and a number above
// 10 keeps its row with empty address columns.
namespace EventAddress {
inline constexpr int32_t Device = 0, Unexpected = 1, Common = 2, Panel = 3, Zone = 4, Loop = 5, PanelInput = 6,
                         PanelOutput = 7, IOModule = 8, Disablement = 10;
}
using EventLogRow = std::array<std::string, EventColumn::Count>;
// The captions of the event list (the last, Status, is empty).
const std::array<std::string, EventColumn::Count>& EventColumnCaptions();

struct EventRecordContext {
    double CodeVersion = 0;      // the panel's code version
    // The project is a Zephra project: what a record whose length tells neither layout is
    // read as.
    bool ZephraProject = false;
    bool VireoPanel = false; // panel-output names of a Vireo panel
};
// Whether the record carries a Zephra project's extra character at position 98
// (the address types whose record carries an action text: a device, an unexpected device, a
// panel input and an I/O module). The record says it by its length, whichever type the
// project is: one more than the first type's whole record. A record of neither length (cut
// short, or longer), or from a panel that did not tell its code version, is read by the
// project's type.
bool EventRecordHasExtraCharacter(const std::string& record, int32_t addressType, const EventRecordContext& context);
// One 250 reply's data as a list row; nothing when its address type is not a number.
std::optional<EventLogRow> DecodeEventRecord(const std::string& record, const EventRecordContext& context);
// The event number as command 250 carries it: one byte (its low 8 bits) up to protocol 4.9,
// else two bytes, high byte first.
std::vector<uint8_t> EventNumberPayload(int32_t number, double protocolVersion);
// The number of events that can be fetched from a panel of that protocol (256 for the
// one-byte numbering).
int32_t FetchableEventCount(int32_t count, double protocolVersion);
// The event count of a 251 reply: its data up to the first zero byte as a decimal number;
// nothing when it is not one or above 65,536.
std::optional<int32_t> ParseEventCount(const std::string& data);

enum class EventFetchOutcome {
    NoEvents,     // count 0: one row "No Events"
    Complete,
    CountMissing, // "Timed out waiting for Event Log"
    Incomplete,   // "Failed to retrieve all of Event Log": the rows read so far stay
    Cancelled,    // Cancel (or the port's loss) ended it: the rows read so far stay, no message
};
class EventFetchProgress {
public:
    virtual ~EventFetchProgress() = default;
    virtual void Started(int32_t node, int32_t count) {}
    virtual void Step(int32_t number, int32_t count) {}
};
struct EventFetchResult {
    EventFetchOutcome Outcome = EventFetchOutcome::CountMissing;
    std::vector<EventLogRow> Rows;
};
// Commands 251, the node's protocol version (for the event numbering), then 250 for each
// event, three attempts each; a record is taken only from a reply of the node with code 250.
// A cancelled link (PanelLink::Cancelled) sends nothing further.
EventFetchResult FetchEvents(PanelCommands& commands, int32_t node, const EventRecordContext& context,
                             bool dialUp, EventFetchProgress* progress = nullptr);
// "Event 001 of 120".
std::string EventProgressText(int32_t number, int32_t count);

// ---- Analogue values ---------------------------------------------------------------------

inline constexpr std::size_t AnalogueEntryBytes = 7;
inline constexpr int32_t AnalogueBlocks = 8;
inline constexpr int32_t AnalogueBlockStep = 20;

struct AnalogueRow {
    std::string Caption; // the catalog's long name
    int32_t Node = 0;
    int32_t Loop = 0; // counted from 1
    int32_t Address = 0;
    int32_t Zone = 0;
    int32_t Value = 0;
    int32_t ZeroPoint = 0;
    int32_t FirePoint = 0;
    int32_t CatalogIndex = -1;
};
// The protocol letter of a 64 reply's first data byte (0 'A', 1 'H', 2 'U'); nothing else.
std::optional<char> LoopProtocolOfByte(int32_t value);
// The sensor rows of one 62 reply: length div 7 entries at most, a device code 0 ends it,
// entries of other kinds or unknown codes give no row.
std::vector<AnalogueRow> WalkAnalogueBlock(const std::string& data, char protocol, int32_t node, int32_t loop);
// Commands 64 then 62 for the eight blocks of a loop (0..3); nothing when the fetch failed
// or was cancelled (nothing further is sent then).
std::optional<std::vector<AnalogueRow>> FetchAnalogue(PanelCommands& commands, int32_t node, int32_t loop,
                                                      char& protocol);

enum class HealthColour { Lime, Yellow, Red, Blue, White };
struct SensorRating {
    int32_t Health = 0;     // 0..100
    bool Heat = false;      // a heat sensor: Temperature is meaningful
    int32_t Temperature = 0;
    HealthColour Colour = HealthColour::Red;
    int32_t Picture = 7;    // row picture 5..8
    bool Known = false;     // the catalog index lies within 0..135
};
bool IsHeatSensor(int32_t catalogIndex);
// The rating of a sensor from its fire point byte.
SensorRating RateSensor(int32_t catalogIndex, int32_t value);

// ---- Clock -------------------------------------------------------------------------------

// Command 88's data: year high, year low, month, day, hour, minute, day of week (1 Sunday).
std::vector<uint8_t> SetTimePayload(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                    int32_t dayOfWeek);

// ---- Files -------------------------------------------------------------------------------

// A value as written to a comma-separated file: quoted (quotes doubled) only when it holds
// a comma, a quote or a line break.
std::string CsvField(const std::string& value);
// Header "Event,Type,...,Time Stamp," and one line a row, CR LF line ends.
std::string EventLogCsv(const std::vector<EventLogRow>& rows);
// Header "Sensor Type,Node,...,Fire Point, " and one line a row without the catalog index.
std::string AnalogueCsv(const std::vector<AnalogueRow>& rows);

} // namespace corvex
