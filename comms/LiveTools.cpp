/*
 * Decodes panel replies for the live tools (the virtual display, LED states, event-log records and
 * analogue sensor blocks), builds command payloads, and writes the results as CSV. FetchEvents and
 * FetchAnalogue drive the link. Each sends a packet, waits, checks the reply's node and command,
 * then passes DataText to DecodeEventRecord or WalkAnalogueBlock. The record layout follows the
 * panel's code version, and the width of event numbers follows the protocol version asked of that
 * same panel. Cancellation is checked between steps. When a step fails, FetchEvents keeps the rows
 * gathered so far, while FetchAnalogue returns nothing.
 */
#include "comms/LiveTools.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "comms/PanelCommands.h"
#include "comms/ProtocolVersion.h"
#include "model/FixedLabels.h"
#include "model/TextHelpers.h"
#include "model/VProto.h"

namespace corvex {

namespace {

// Characters first..last (counted from 1) of text; positions past the text read as empty.
std::string field(const std::string& text, std::size_t first, std::size_t last)
{
    // Both ends are inclusive and counted from 1, so field("ABCDE", 2, 4) is "BCD". A last past
    // the end is clipped, so field("ABC", 2, 9) is "BC", and a first past the end gives empty.
    if (first < 1 || first > text.size() || last < first)
        return {};
    return text.substr(first - 1, std::min(last, text.size()) - first + 1);
}

std::string trimmedField(const std::string& text, std::size_t first, std::size_t last)
{
    return TrimControls(field(text, first, last));
}

std::optional<int32_t> parseInt(const std::string& text)
{
    const std::string trimmed = TrimControls(text);
    if (trimmed.empty())
        return std::nullopt;
    int32_t value = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // from_chars takes a '-' but not a '+', so one leading '+' is skipped. Trailing characters or
    // an out-of-range value give nullopt: "+12" gives 12, and "12a" gives nothing.
    if (*begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::string numberText(const std::optional<int32_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

} // namespace

// ---- Virtual panel -----------------------------------------------------------------------

DisplayReply DecodeDisplayStream(const std::string& data)
{
    DisplayReply reply;
    if (!data.empty() && static_cast<uint8_t>(data[0]) == 255) {
        reply.NoDisplay = true;
        reply.Lines = NoDisplayLines();
        return reply;
    }
    std::size_t line = 0;
    std::string current;
    // A line is taken once it reaches DisplayLineWidth characters. Lines beyond the reply's count
    // are dropped, and a last line shorter than the width is never taken.
    auto takeLine = [&] {
        if (current.size() < static_cast<std::size_t>(DisplayLineWidth))
            return;
        if (line < reply.Lines.size())
            reply.Lines[line] = current.substr(0, DisplayLineWidth);
        ++line;
        current.clear();
    };
    for (const char c : data) {
        const auto byte = static_cast<uint8_t>(c);
        // 253 pads the current line with spaces to full width, so it ends the line at once; 254
        // shows as '>'.
        if (byte == 253)
            current.resize(DisplayLineWidth, ' ');
        else if (byte == 254)
            current += '>';
        else
            current += c;
        takeLine();
    }
    return reply;
}

DisplayLines NoDisplayLines()
{
    DisplayLines lines;
    lines.fill(std::string(DisplayLineWidth, 'X'));
    return lines;
}

int32_t LedState(const std::string& states, int32_t position)
{
    if (position < 0)
        return 0;
    // Each byte holds four 2-bit states, the first in the high bits, so position 5 reads byte 1
    // with shift 4. A state of 3 reads as 0, as do negative positions and bytes past the reply.
    const auto index = static_cast<std::size_t>(position / 4);
    if (index >= states.size())
        return 0;
    const int shift = 6 - 2 * (position % 4);
    const int32_t value = (static_cast<uint8_t>(states[index]) >> shift) & 3;
    return value == 3 ? 0 : value;
}

bool LedReplyUsable(const std::string& states)
{
    return states.size() >= LedReplyBytes;
}

// Positions 0 and 9 give 1 and position 19 gives 2. Position 18 and the rest of 1..11 give 0, and
// every other position gives -1.
int32_t LedColourCode(int32_t position)
{
    switch (position) {
    case 0:
    case 9: return 1;
    case 19: return 2;
    default: return (position >= 1 && position <= 11) || position == 18 ? 0 : -1;
    }
}

std::string LedCaption(int32_t position)
{
    static const char* const Captions[LedCount] = {
        "Fire",          "Power Fault",     "General Fault", "Sounder Fault", "Routing Fault",
        "System Fault",  "On Test",         "Buzzer Silenced", "More Events", "Fire Routing On",
        "Delay Active",  "Pre-Alarm",       "",              "",              "",
        "",              "",                "",              "General Disablement", "Power On"};
    // Positions 12 to 17 and positions out of range have an empty caption.
    return position >= 0 && position < LedCount ? Captions[position] : std::string();
}

// ---- Event log ---------------------------------------------------------------------------

const std::array<std::string, EventColumn::Count>& EventColumnCaptions()
{
    static const std::array<std::string, EventColumn::Count> captions = {
        "Event", "Type", "Node", "Address Type", "Address", "Loop", "Zone", "Action Text", "Location Text",
        "Time Stamp", ""};
    return captions;
}

bool EventRecordHasExtraCharacter(const std::string& record, int32_t addressType, const EventRecordContext& context)
{
    using namespace EventAddress;
    if (addressType != Device && addressType != Unexpected && addressType != PanelInput && addressType != IOModule)
        return false;
    // A panel that did not tell its code version gives no length to measure against.
    if (context.CodeVersion <= 0)
        return context.ZephraProject;
    // The layout is the panel's, not the project's: a project of one type may fetch from a
    // panel of the other. Zero bytes after the record are no part of it.
    const std::size_t end = record.find_last_not_of('\0');
    // The length ignores trailing NUL bytes, so an all-NUL record has length 0.
    const std::size_t length = end == std::string::npos ? 0 : end + 1;
    // A whole record of the first type: 163 characters, 164 above code version 3.96 (the
    // stamp one place later).
    const std::size_t whole = ProtocolAfter(context.CodeVersion, CodeV3_96) ? 164 : 163;
    // Above code version 3.96, a length of 165 has the extra character and 164 does not. Any other
    // length falls back to the context's project flag.
    if (length == whole + 1)
        return true;
    if (length == whole)
        return false;
    return context.ZephraProject;
}

std::optional<EventLogRow> DecodeEventRecord(const std::string& data, const EventRecordContext& context)
{
    // The address type is read from the unaltered data, characters 83 to 84. A record without it
    // gives no row.
    const std::optional<int32_t> type = parseInt(field(data, 83, 84));
    if (!type)
        return std::nullopt;
    std::string record = data;
    // Dropping character 98 lines up the fields from 98 onward with the layout below. Records
    // shorter than 98 are left as they are.
    if (EventRecordHasExtraCharacter(data, *type, context) && record.size() >= 98)
        record.erase(97, 1);

    EventLogRow row;
    row[EventColumn::Event] = trimmedField(record, 1, 40);
    row[EventColumn::Type] = trimmedField(record, 41, 80);
    row[EventColumn::Node] = trimmedField(record, 81, 82);

    const std::optional<int32_t> number = parseInt(field(record, 85, 87));
    const std::optional<int32_t> sub = parseInt(field(record, 88, 89));
    const std::optional<int32_t> loop = parseInt(field(record, 90, 91));
    const std::string zone = numberText(parseInt(field(record, 92, 94)));
    const std::string action = trimmedField(record, 98, 112);
    const std::string location = trimmedField(record, 112, 151);
    // Built only when both parts parse: 12 and 3 give "12.3".
    const std::string address = number && sub ? std::to_string(*number) + "." + std::to_string(*sub) : std::string();

    static const char* const TypeNames[] = {"Device", "Unexpected", "Common", "Panel", "Zone", "Loop",
                                            "Panel Input", "Panel Output", "I/O Module", "", "Disablement"};
    // Address types above 10 keep their row with empty address columns.
    if (*type >= 0 && *type <= EventAddress::Disablement)
        row[EventColumn::AddressType] = TypeNames[*type];
    switch (*type) {
    case EventAddress::Device:
        row[EventColumn::Address] = address;
        // Device loops are shown one higher than sent, while Unexpected shows the loop number as
        // sent.
        row[EventColumn::Loop] = loop ? std::to_string(*loop + 1) : std::string();
        row[EventColumn::Zone] = zone;
        row[EventColumn::ActionText] = action;
        row[EventColumn::LocationText] = location;
        break;
    case EventAddress::Unexpected:
        row[EventColumn::Address] = address;
        row[EventColumn::Loop] = numberText(loop);
        row[EventColumn::Zone] = zone;
        row[EventColumn::ActionText] = action;
        break;
    case EventAddress::PanelInput:
        row[EventColumn::Address] = number ? PanelInputFunctionName(*number) : std::string();
        row[EventColumn::Zone] = zone;
        // Panels up to code version 3.96 put a panel input's action text one place earlier.
        row[EventColumn::ActionText] = !ProtocolAfter(context.CodeVersion, CodeV3_96) ? trimmedField(record, 97, 111) : action;
        row[EventColumn::LocationText] = location;
        break;
    case EventAddress::PanelOutput:
        row[EventColumn::Address] =
            number ? LocalIOChannelName(*number + 10, context.VireoPanel) : std::string();
        row[EventColumn::Zone] = numberText(parseInt(field(record, 91, 93)));
        break;
    case EventAddress::IOModule:
        row[EventColumn::Address] = address;
        // I/O modules show "-" for the loop.
        row[EventColumn::Loop] = "-";
        row[EventColumn::Zone] = zone;
        row[EventColumn::ActionText] = action;
        row[EventColumn::LocationText] = location;
        break;
    default:
        break;
    }

    // The stamp holds year, month, day, hour and minute in 4+2+2+2+2 characters, shown as
    // day/month/year hour:minute. It stays empty unless the record reaches the minute.
    const std::size_t stamp = ProtocolAfter(context.CodeVersion, CodeV3_96) ? 153 : 152;
    const std::string year = field(record, stamp, stamp + 3);
    const std::string month = field(record, stamp + 4, stamp + 5);
    const std::string day = field(record, stamp + 6, stamp + 7);
    const std::string hour = field(record, stamp + 8, stamp + 9);
    const std::string minute = field(record, stamp + 10, stamp + 11);
    if (!minute.empty())
        row[EventColumn::TimeStamp] = day + "/" + month + "/" + year + " " + hour + ":" + minute;
    return row;
}

std::vector<uint8_t> EventNumberPayload(int32_t number, double protocolVersion)
{
    // Up to ProtocolV4_9 the number is one byte. After it the number takes two bytes, high first,
    // so 300 gives {1, 44}.
    if (!ProtocolAfter(protocolVersion, ProtocolV4_9))
        return {static_cast<uint8_t>(number & 0xFF)};
    return {static_cast<uint8_t>((number >> 8) & 0xFF), static_cast<uint8_t>(number & 0xFF)};
}

int32_t FetchableEventCount(int32_t count, double protocolVersion)
{
    // One-byte numbers reach events 0..255 only; asking further would list old events again.
    return !ProtocolAfter(protocolVersion, ProtocolV4_9) ? std::min(count, 256) : count;
}

std::optional<int32_t> ParseEventCount(const std::string& data)
{
    // Only the text before the first NUL counts. Counts above 65536 are refused, while zero and
    // negatives pass and FetchEvents reports them as no events.
    const std::string text = data.substr(0, data.find('\0'));
    const std::optional<int32_t> count = parseInt(text);
    if (!count || *count > 65536)
        return std::nullopt;
    return count;
}

std::string EventProgressText(int32_t number, int32_t count)
{
    char text[64];
    // %.3d pads to three digits, so 7 of 42 gives "Event 007 of 042".
    std::snprintf(text, sizeof text, "Event %.3d of %.3d", number, count);
    return text;
}

EventFetchResult FetchEvents(PanelCommands& commands, int32_t node, const EventRecordContext& context, bool dialUp,
                             EventFetchProgress* progress)
{
    EventFetchResult result;
    PanelLink& link = commands.Link();
    // Records the Cancelled outcome as a side effect, so every cancellation check also sets the
    // result.
    auto cancelled = [&] {
        if (link.Cancelled)
            result.Outcome = EventFetchOutcome::Cancelled;
        return link.Cancelled;
    };
    if (cancelled())
        return result;
    link.SendPacket(static_cast<uint8_t>(node), LiveCommand::EventCount, 1, {0});
    link.WaitForReply(dialUp ? EventCountModemTimeoutMs : EventCountTimeoutMs);
    // A missing reply, or one from another node or command, returns the outcome as constructed,
    // with no rows.
    if (cancelled() || !link.ReplyIs(node, LiveCommand::EventCount))
        return result;
    const std::optional<int32_t> reported = ParseEventCount(link.DataText());
    if (!reported)
        return result;
    if (*reported < 1) {
        result.Outcome = EventFetchOutcome::NoEvents;
        EventLogRow none;
        none[EventColumn::Event] = "No Events";
        result.Rows.push_back(none);
        return result;
    }
    // The numbering is the asked panel's own: the session's protocol version belongs to the
    // panel scanned last, or is a quick scan's assumed one. A panel that does not tell gets
    // the one-byte numbering, which every panel takes.
    const double protocolVersion =
        StrToFloatAnySep(TrimControls(commands.GetProtocolVersion(node, false))).value_or(0);
    if (cancelled())
        return result;
    const int32_t count = FetchableEventCount(*reported, protocolVersion);
    if (progress)
        progress->Started(node, count);
    // Set before the loop so that a failure part way keeps the rows fetched so far, marked
    // Incomplete.
    result.Outcome = EventFetchOutcome::Incomplete;
    for (int32_t n = 0; n < count; ++n) {
        if (progress)
            progress->Step(n + 1, count);
        const std::vector<uint8_t> payload = EventNumberPayload(n, protocolVersion);
        if (cancelled())
            return result;
        if (!commands.Repeat(EventAttempts, node, LiveCommand::EventRecord, payload, EventReplyTimeoutMs,
                             LiveCommand::EventRecord)) {
            // Called for its side effect: a Repeat that failed because of a Cancel is reported as
            // Cancelled.
            cancelled();
            return result;
        }
        std::optional<EventLogRow> row = DecodeEventRecord(link.DataText(), context);
        // A record without a readable address type ends the fetch as Incomplete.
        if (!row)
            return result;
        result.Rows.push_back(std::move(*row));
    }
    result.Outcome = EventFetchOutcome::Complete;
    return result;
}

// ---- Analogue values ---------------------------------------------------------------------

std::optional<char> LoopProtocolOfByte(int32_t value)
{
    switch (value) {
    case 0: return 'A';
    case 1: return 'H';
    case 2: return 'U';
    default: return std::nullopt;
    }
}

std::vector<AnalogueRow> WalkAnalogueBlock(const std::string& data, char protocol, int32_t node, int32_t loop)
{
    std::vector<AnalogueRow> rows;
    const std::size_t entries = data.size() / AnalogueEntryBytes;
    for (std::size_t e = 0; e < entries; ++e) {
        // Each entry is 7 bytes: panel code, address, value, zero point, fire point, zone high and
        // zone low.
        const auto byte = [&](std::size_t i) { return static_cast<int32_t>(static_cast<uint8_t>(data[e * 7 + i])); };
        // A zero code ends the walk. Unknown codes and templates whose Kind is not 2 are skipped.
        if (byte(0) == 0)
            break;
        const int32_t index = FindTemplateByPanelCode(byte(0), protocol);
        if (index < 0)
            continue;
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(index);
        if (tmpl.Kind != 2)
            continue;
        AnalogueRow row;
        row.Caption = tmpl.Name;
        row.Node = node;
        row.Loop = loop + 1;
        row.Address = byte(1);
        row.Value = byte(2);
        row.ZeroPoint = byte(3);
        row.FirePoint = byte(4);
        // The zone is two bytes, high first, so 1 and 4 give 260.
        row.Zone = byte(5) * 256 + byte(6);
        row.CatalogIndex = index;
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::vector<AnalogueRow>> FetchAnalogue(PanelCommands& commands, int32_t node, int32_t loop,
                                                      char& protocol)
{
    PanelLink& link = commands.Link();
    if (link.Cancelled)
        return std::nullopt;
    link.SendPacket(static_cast<uint8_t>(node), LiveCommand::LoopProtocol, 1, {0});
    link.WaitForReply(AnalogueReplyTimeoutMs);
    if (!link.ReplyIs(node, LiveCommand::LoopProtocol) || link.ReplyLength() < 1)
        return std::nullopt;
    // The protocol byte is the fourth byte of the reply buffer. Its letter is stored in protocol
    // before any block is asked, so it stays set when a later block fails.
    const std::optional<char> letter = LoopProtocolOfByte(link.ReplyBuffer[3]);
    if (!letter)
        return std::nullopt;
    protocol = *letter;

    std::vector<AnalogueRow> rows;
    for (int32_t block = 0; block < AnalogueBlocks; ++block) {
        // Each block is asked from its first address, block × AnalogueBlockStep, cut to one byte.
        const auto first = static_cast<uint8_t>(block * AnalogueBlockStep);
        bool answered = false;
        bool taken = false;
        bool retryShown = false;
        // Retries until a reply carries this command. Attempts from the second on are shown to the
        // observer, which is set back to attempt 1 afterwards.
        for (int32_t attempt = 0; attempt < AnalogueAttempts && !taken; ++attempt) {
            if (link.Cancelled)
                return std::nullopt;
            if (attempt > 0) {
                link.Observer().AttemptStarted(attempt + 1, AnalogueAttempts);
                retryShown = true;
            }
            link.SendPacket(static_cast<uint8_t>(node), LiveCommand::AnalogueBlock, 3,
                            {static_cast<uint8_t>(loop), first, 0});
            answered = link.WaitForReply(AnalogueReplyTimeoutMs) && link.LastWaitSucceeded();
            taken = link.ReplyIs(node, LiveCommand::AnalogueBlock);
        }
        if (retryShown)
            link.Observer().AttemptStarted(1, AnalogueAttempts);
        // answered reflects only the last attempt. A failed last wait fails the whole fetch, while
        // a reply with another command just skips the block.
        if (!answered)
            return std::nullopt;
        if (!taken)
            continue;
        const std::string data = link.DataText();
        if (data.empty() || data[0] == '\0')
            continue;
        // Rows take the node from the reply's address rather than from the node asked.
        for (AnalogueRow& row : WalkAnalogueBlock(data, protocol, link.ReplyAddress(), loop))
            rows.push_back(std::move(row));
    }
    return rows;
}

bool IsHeatSensor(int32_t catalogIndex)
{
    return catalogIndex == 12 || catalogIndex == 80;
}

// An index outside the templates gives the default rating, with Known false. Index 11 with v = 84
// gives (89 − 84) × 10 = 50, which is Yellow. A heat sensor with v = 120 reads temperature 40 and
// health 60, which is White. Another sensor with v = 37 gives 50.
SensorRating RateSensor(int32_t i, int32_t v)
{
    SensorRating rating;
    if (i < 0 || i >= DeviceTemplateCount)
        return rating;
    rating.Known = true;
    int32_t h = 100;
    if (i == 11 || i == 14 || i == 125) {
        if (v >= 79 && v <= 88)
            h = (89 - v) * 10;
        if (v >= 35 && v <= 45)
            h = (v - 35) * 10;
        if (v <= 34)
            h = 0;
    }
    if (IsHeatSensor(i)) {
        rating.Heat = true;
        // Integer division, so v = 121 also gives 40.
        rating.Temperature = v / 2 - 20;
        h = rating.Temperature >= 80 ? 100 : rating.Temperature + 20;
    }
    if (i == 13) {
        if (v >= 103)
            h = 0;
        if (v >= 83 && v <= 102)
            h = (103 - v) * 5;
        if (v <= 15)
            h = 0;
    } else if (i != 11 && i != 14 && i != 125 && !IsHeatSensor(i)) {
        // For these sensors any v from 33 up lowers health, while v from 8 to 32 keeps 100. The
        // clamp below turns the result for any v above 42 into 0.
        if (v > 32)
            h = (42 - v) * 10;
        if (v <= 7)
            h = 0;
    }
    rating.Health = std::clamp(h, 0, 100);
    if (rating.Heat) {
        if (rating.Health < 30) {
            rating.Colour = HealthColour::Blue;
            rating.Picture = 8;
        } else if (rating.Health <= 74) {
            rating.Colour = HealthColour::White;
            rating.Picture = 5;
        } else {
            rating.Colour = HealthColour::Yellow;
            rating.Picture = 6;
        }
    } else if (rating.Health > 66) {
        rating.Colour = HealthColour::Lime;
        rating.Picture = 5;
    } else if (rating.Health >= 35) {
        rating.Colour = HealthColour::Yellow;
        rating.Picture = 6;
    } else {
        // 33 and 34 fall between the bands: they count as needing replacement.
        rating.Colour = HealthColour::Red;
        rating.Picture = 7;
    }
    return rating;
}

// ---- Clock -------------------------------------------------------------------------------

std::vector<uint8_t> SetTimePayload(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                    int32_t dayOfWeek)
{
    // The year goes as two bytes, high first. The other fields are one byte each, cut to their low
    // 8 bits.
    return {static_cast<uint8_t>((year >> 8) & 0xFF), static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(month),
            static_cast<uint8_t>(day),                static_cast<uint8_t>(hour),         static_cast<uint8_t>(minute),
            static_cast<uint8_t>(dayOfWeek)};
}

// ---- Files -------------------------------------------------------------------------------

std::string CsvField(const std::string& value)
{
    // Quoted only when it holds a comma, quote, CR or LF. Inner quotes are doubled, so a"b becomes
    // "a""b".
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string EventLogCsv(const std::vector<EventLogRow>& rows)
{
    const auto& captions = EventColumnCaptions();
    // The last caption is empty, so the header, like each row, ends with a comma and an empty
    // field.
    std::string out = CsvField(captions[0]);
    for (std::size_t c = 1; c < captions.size(); ++c)
        out += "," + CsvField(captions[c]);
    out += "\r\n";
    for (const EventLogRow& row : rows) {
        out += CsvField(row[0]);
        for (std::size_t c = 1; c < row.size(); ++c)
            out += "," + CsvField(row[c]);
        out += "\r\n";
    }
    return out;
}

std::string AnalogueCsv(const std::vector<AnalogueRow>& rows)
{
    // Values follow the header's order, with Zone before Value. The header's last column is a
    // blank caption with no value under it.
    std::string out = "Sensor Type,Node,Loop,Address,Zone,Value,Zero Point,Fire Point, \r\n";
    for (const AnalogueRow& row : rows) {
        out += CsvField(row.Caption);
        for (const int32_t value :
             {row.Node, row.Loop, row.Address, row.Zone, row.Value, row.ZeroPoint, row.FirePoint})
            out += "," + std::to_string(value);
        out += "\r\n";
    }
    return out;
}

} // namespace corvex
