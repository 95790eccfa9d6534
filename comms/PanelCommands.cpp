/*
 * Carries out the panel commands over a PanelLink: each getter sends one command and reads its
 * answer from the link's reply buffer, whose data starts at byte 3. Query, Repeat and Once are the
 * retry loops that most getters share, and RetryShown reports any repeated attempt to the link's
 * observer. Loop device types are read a whole block at a time into LoopBlockCache, which
 * CachedLoop, LoopBlockStale and the m_cache fields keep tied to one panel, loop and first
 * address. ParseConfigStamp turns a configuration stamp's digits into a day count for
 * encodeDayCount. Errors and notes are collected only while ErrorList is attached.
 */
#include "comms/PanelCommands.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "model/DayTime.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

using RetryAttempts::LoopBlockCycles;
using RetryAttempts::LoopBlockSendsPerCycle;
using RetryAttempts::QueryCycles;
using RetryAttempts::QuerySendsPerCycle;
constexpr int32_t StampChars = 13;
constexpr int32_t AssignedTableChars = 61;
constexpr std::size_t RepeaterNameChars = 16;
constexpr std::size_t RepeaterTextChars = 41;

// Keeps only the low 8 bits of each value, so {index >> 8, index} with index 300 gives the two
// bytes 1 and 44.
std::vector<uint8_t> bytes(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        out.push_back(static_cast<uint8_t>(v & 0xFF));
    return out;
}

// Shows the attempt of a command that had to be sent or awaited again, and takes the line
// away when the command is done: a command answered at once reaches the window not at all.
class RetryShown {
public:
    // m_attempts is the total shown beside each attempt number, such as cycles times sends per
    // cycle for Query.
    RetryShown(LinkObserver& observer, int32_t attempts) : m_observer(observer), m_attempts(attempts) {}
    ~RetryShown()
    {
        // Once a retry has been reported, the count is set back to attempt 1 when the command
        // ends.
        if (m_shown)
            m_observer.AttemptStarted(1, m_attempts);
    }
    RetryShown(const RetryShown&) = delete;
    RetryShown& operator=(const RetryShown&) = delete;
    // index counts from 0.
    void at(int32_t index)
    {
        if (index == 0)
            return;
        m_observer.AttemptStarted(index + 1, m_attempts);
        m_shown = true;
    }

private:
    LinkObserver& m_observer;
    int32_t m_attempts;
    bool m_shown = false;
};

// Reads up to count decimal characters from position from, assuming digits; a run cut short yields
// a shorter number ("20240" read at 4 for 2 gives 0), and only a start past the end gives nothing.
std::optional<int32_t> number(const std::string& digits, std::size_t from, std::size_t count)
{
    if (from >= digits.size())
        return std::nullopt;
    const std::string part = digits.substr(from, count);
    int32_t value = 0;
    for (char c : part)
        value = value * 10 + (c - '0');
    return value;
}

bool validDate(int32_t year, int32_t month, int32_t day)
{
    static constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // Gregorian rule: 2000-02-29 is valid, 1900-02-29 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int32_t last = days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

// The stamp's digits, or nothing when there are none or all are zero.
std::optional<std::string> stampDigits(const std::string& text)
{
    // Only the first 13 characters are read; leading blanks are skipped and the digit run ends at
    // the first other character.
    const std::string head = text.substr(0, StampChars);
    std::size_t at = 0;
    while (at < head.size() && head[at] == ' ')
        ++at;
    std::string digits;
    while (at < head.size() && std::isdigit(static_cast<unsigned char>(head[at])))
        digits += head[at++];
    if (digits.empty() || digits.find_first_not_of('0') == std::string::npos)
        return std::nullopt;
    return digits;
}

} // namespace

double ParseConfigStamp(const std::string& text)
{
    const std::optional<std::string> digits = stampDigits(text);
    if (!digits)
        return 0;
    // Year, month, day, hour and minute sit at fixed offsets: "202403151230" gives 2024-03-15
    // 12:30. At least 11 digits are needed, or minute is missing and the stamp reads as 0.
    const auto year = number(*digits, 0, 4), month = number(*digits, 4, 2), day = number(*digits, 6, 2),
               hour = number(*digits, 8, 2), minute = number(*digits, 10, 2);
    if (!year || !month || !day || !hour || !minute)
        return 0;
    // An impossible date or time inside a well-formed stamp counts as no stamp.
    if (*hour > 23 || *minute > 59)
        return 0;
    CalendarTime time;
    time.hour = *hour;
    time.minute = *minute;
    // A zero year, month or day leaves the date fields unset and encodes only the time of day.
    if (*year > 0 && *month > 0 && *day > 0) {
        if (!validDate(*year, *month, *day))
            return 0;
        time.year = *year;
        time.month = *month;
        time.day = *day;
    }
    return encodeDayCount(time);
}

// m_assigned points at the object NodeRecordAssignedPanels returns; LoadAssignedPanels asks it for
// the current Network's entries.
PanelCommands::PanelCommands(PanelLink& link) : m_link(link), m_assigned(&NodeRecordAssignedPanels())
{
}

void PanelCommands::AddSyncError(const std::string& text)
{
    if (ErrorList)
        ErrorList->push_back(text);
}

void PanelCommands::AddLossFirst(std::size_t firstLine, const std::string& text)
{
    if (!ErrorList)
        return;
    // firstLine past the list's end is clamped, so the text is then appended.
    const std::size_t at = std::min(firstLine, ErrorList->size());
    ErrorList->insert(ErrorList->begin() + static_cast<std::ptrdiff_t>(at), text);
}

void PanelCommands::AddSyncNote(const std::string& text)
{
    // Notes are kept only while an error list is attached.
    if (ErrorList)
        NoteList.push_back(text);
}

std::vector<TOEMNodesAssignedPanels> PanelCommands::LoadAssignedPanels()
{
    return m_assigned->LoadAssignedPanels(Network);
}

bool PanelCommands::send(int32_t address, uint8_t command, const std::vector<uint8_t>& payload)
{
    // The address is cut to one byte and the payload's size goes out as the packet length.
    return m_link.SendPacket(static_cast<uint8_t>(address), command, static_cast<int32_t>(payload.size()), payload);
}

bool PanelCommands::Query(int32_t address, uint8_t command, const std::vector<uint8_t>& payload, int32_t timeoutMs)
{
    // The first send always goes out, even on a link already cancelled; only later attempts check
    // Cancel and Stop Search.
    bool first = true;
    RetryShown retry(m_link.Observer(), QueryCycles * QuerySendsPerCycle);
    for (int32_t cycle = 0; cycle < QueryCycles; ++cycle) {
        bool endCycles = false;
        for (int32_t attempt = 0; attempt < QuerySendsPerCycle && !endCycles; ++attempt) {
            // Cancel, or Stop Search of a scan: no further attempt.
            if (!first && (m_link.Cancelled || m_link.Observer().StopRequested()))
                return false;
            first = false;
            retry.at(cycle * QuerySendsPerCycle + attempt);
            send(address, command, payload);
            // A timed-out or failed wait leaves endCycles false, so the command is sent again. A
            // refusal from this node, or any reply with the command's code, ends every cycle.
            if (m_link.WaitForReply(timeoutMs) && m_link.LastWaitSucceeded())
                endCycles = m_link.ReplyIs(address, ReplyCode::Refused) || m_link.ReplyCodeByte() == command;
        }
        if (endCycles)
            break;
    }
    // Only a reply from this node with the command's own code counts; a refusal ends the retries
    // but still gives false.
    return m_link.ReplyIs(address, command);
}

// Unlike Query, a refusal does not end the attempts early: every attempt runs until a reply from
// the node carries successCode.
bool PanelCommands::Repeat(int32_t attempts, int32_t address, uint8_t command, const std::vector<uint8_t>& payload,
                           int32_t timeoutMs, int32_t successCode)
{
    RetryShown retry(m_link.Observer(), attempts);
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0 && (m_link.Cancelled || m_link.Observer().StopRequested()))
            return false;
        retry.at(attempt);
        send(address, command, payload);
        m_link.WaitForReply(timeoutMs);
        if (m_link.ReplyIs(address, successCode))
            return true;
    }
    return false;
}

bool PanelCommands::Once(int32_t address, uint8_t command, const std::vector<uint8_t>& payload, int32_t timeoutMs,
                         int32_t successCode)
{
    return Repeat(1, address, command, payload, timeoutMs, successCode);
}

bool PanelCommands::GetNodeType(int32_t address, bool showProgress)
{
    LinkObserver& observer = m_link.Observer();
    if (showProgress)
        observer.NodeTypeSearchStarted(address);
    // Sent once, without retries; when Stop Search is already requested the reply is not awaited.
    send(address, PanelCommand::NodeType, bytes({0}));
    bool found = false;
    if (!observer.StopRequested()) {
        m_link.WaitForReply(LongReplyTimeoutMs);
        if (m_link.ReplyIs(address, ReplyCode::Done) && m_link.ReplyLength() >= 2) {
            // The node type is the first two data bytes, high byte first: 1 and 2 give 258.
            NodeType = m_link.ReplyBuffer[3] * 256 + m_link.ReplyBuffer[4];
            found = true;
        }
    }
    if (showProgress)
        observer.NodeTypeSearchEnded();
    return found;
}

bool PanelCommands::EnterProgramMode(int32_t address)
{
    // Cleared first so that PanelBusy reports only this call's answer.
    PanelBusy = false;
    RetryShown retry(m_link.Observer(), RetryAttempts::ProgramMode);
    for (int32_t attempt = 0; attempt < RetryAttempts::ProgramMode; ++attempt) {
        if (attempt > 0 && (m_link.Cancelled || m_link.Observer().StopRequested()))
            return false;
        retry.at(attempt);
        send(address, PanelCommand::ProgramMode, bytes({ConfigCommsVersionByte}));
        m_link.WaitForReply(LongReplyTimeoutMs);
        if (m_link.ReplyIs(address, ReplyCode::Done))
            return true;
        // A busy panel ends the attempts at once and is told apart from a timeout through
        // PanelBusy.
        if (m_link.ReplyIs(address, ReplyCode::Busy)) {
            PanelBusy = true;
            return false;
        }
    }
    return false;
}

bool PanelCommands::RestartPanel(int32_t address)
{
    const std::vector<TOEMNodesAssignedPanels> assigned = LoadAssignedPanels();
    // The assigned panel table goes to the panel before the restart command; with no assigned
    // panels only the restart is sent.
    if (!assigned.empty()) {
        const std::vector<uint8_t> table = AssignedPanelTable(assigned);
        const std::string text(table.begin(), table.end());
        bool done = false;
        bool answered = false;
        RetryShown retry(m_link.Observer(), RetryAttempts::AssignedPanelTable);
        for (int32_t attempt = 0; attempt < RetryAttempts::AssignedPanelTable && !done; ++attempt) {
            // Only Cancel ends this loop early; Stop Search is not checked here.
            if (attempt > 0 && m_link.Cancelled)
                break;
            retry.at(attempt);
            m_link.SendTextPacket(static_cast<uint8_t>(address), PanelCommand::AssignedPanelTable, text, 0, {});
            // answered records whether the last attempt got any reply at all, which picks the
            // error text below: a reply that was not Done reads as "Unable", silence as "Time
            // out".
            answered = m_link.WaitForReply(ReplyTimeoutMs) && m_link.LastWaitSucceeded();
            done = m_link.ReplyIs(address, ReplyCode::Done);
        }
        if (!done) {
            AddSyncError("Node " + std::to_string(address) + " " +
                         (answered ? "Unable to program panel data " : "Time out programming panel data "));
            return false;
        }
    }
    return Repeat(RetryAttempts::Restart, address, PanelCommand::Restart, bytes({0}), ReplyTimeoutMs, ReplyCode::Done);
}

std::string PanelCommands::GetPanelSettings(int32_t address)
{
    return Query(address, PanelCommand::PanelSettings, bytes({0}), ReplyTimeoutMs) ? m_link.DataText() : std::string();
}

std::string PanelCommands::GetClassSettings(int32_t address)
{
    return Query(address, PanelCommand::ClassSettings, bytes({0}), ReplyTimeoutMs) ? m_link.DataText() : std::string();
}

std::string PanelCommands::GetPanelName(int32_t address)
{
    // The second byte has no settled meaning; panels accept 0.
    if (!Query(address, PanelCommand::PanelName, bytes({ConfigCommsVersionByte, 0}), PanelNameTimeoutMs))
        return {};
    return TrimControls(m_link.BufferText());
}

double PanelCommands::GetConfigStamp(int32_t address)
{
    if (!Query(address, PanelCommand::ConfigStamp, bytes({0}), ReplyTimeoutMs))
        return 0;
    const std::string text = m_link.BufferText();
    // A reply without non-zero stamp digits returns 0 and leaves CachedLoop untouched.
    if (!stampDigits(text))
        return 0;
    // Resetting CachedLoop makes the next loop-device lookup on any other loop fetch a new block.
    CachedLoop = 0;
    return ParseConfigStamp(text);
}

std::string PanelCommands::GetLocalInput(int32_t address, int32_t index)
{
    return Repeat(RetryAttempts::LocalInput, address, PanelCommand::LocalInput, bytes({index}), ReplyTimeoutMs,
                  PanelCommand::LocalInput)
               ? m_link.DataText()
               : std::string();
}

std::string PanelCommands::GetLocalOutput(int32_t address, int32_t index)
{
    return Repeat(RetryAttempts::LocalOutput, address, PanelCommand::LocalOutput, bytes({index}), ReplyTimeoutMs,
                  PanelCommand::LocalOutput)
               ? m_link.BufferText()
               : std::string();
}

bool PanelCommands::fetchLoopBlock(int32_t address, int32_t loop, int32_t deviceAddress)
{
    bool first = true;
    bool stop = false;
    // The same cycle structure as Query, but only Cancel stops it; Stop Search is not checked.
    RetryShown retry(m_link.Observer(), LoopBlockCycles * LoopBlockSendsPerCycle);
    for (int32_t cycle = 0; cycle < LoopBlockCycles && !stop; ++cycle) {
        for (int32_t attempt = 0; attempt < LoopBlockSendsPerCycle && !stop; ++attempt) {
            if (!first && m_link.Cancelled) {
                stop = true;
                break;
            }
            first = false;
            retry.at(cycle * LoopBlockSendsPerCycle + attempt);
            send(address, PanelCommand::LoopDeviceTypes, bytes({loop, deviceAddress}));
            if (m_link.WaitForReply(ReplyTimeoutMs) && m_link.LastWaitSucceeded())
                stop = m_link.ReplyIs(address, ReplyCode::Refused) ||
                       m_link.ReplyCodeByte() == PanelCommand::LoopDeviceTypes;
        }
    }
    m_cacheAddress = address;
    m_cacheFirst = deviceAddress;
    // The cache records whose block it is: the panel address and the device address the block
    // starts at.
    m_cacheValid = m_link.ReplyIs(address, PanelCommand::LoopDeviceTypes);
    // A refused or failed fetch leaves nothing usable, never an earlier block.
    LoopBlockCache.fill(0);
    if (m_cacheValid)
        std::copy_n(m_link.ReplyBuffer.begin(), LoopBlockCacheSize, LoopBlockCache.begin());
    return m_cacheValid;
}

LoopDeviceAnswer PanelCommands::QueryLoopDeviceType(int32_t address, int32_t loop, int32_t deviceAddress)
{
    auto answer = [](uint8_t code) {
        // The no-device code maps to type -1; any other byte is the device type itself.
        return code == NoDeviceCode ? LoopDeviceAnswer{LoopDeviceKind::NoDevice, -1, false}
                                    : LoopDeviceAnswer{LoopDeviceKind::Device, code, false};
    };
    // Panels on the old protocol are asked one address at a time, with a single send and no retry.
    if (OldPanelProtocol) {
        send(address, PanelCommand::LoopDeviceTypes, bytes({loop, deviceAddress}));
        m_link.WaitForReply(ReplyTimeoutMs);
        if (!m_link.ReplyIs(address, PanelCommand::LoopDeviceTypes) || m_link.ReplyLength() < 1)
            return {LoopDeviceKind::Failed, -1, true};
        LoopDeviceAnswer sent = answer(m_link.ReplyBuffer[3]);
        sent.Sent = true;
        return sent;
    }
    if (loop != CachedLoop) {
        CachedLoop = loop;
        LoopBlockStale = true;
    }
    // The cache holds one panel's block: another panel's address needs its own.
    if (address != m_cacheAddress)
        LoopBlockStale = true;
    // Sent tells the caller whether this lookup put a command on the line.
    const bool sent = LoopBlockStale;
    if (LoopBlockStale)
        fetchLoopBlock(address, loop, deviceAddress);
    LoopBlockStale = false;
    // The next address fetches the block that starts at 141.
    if (deviceAddress == LoopBlockSplitAddress)
        LoopBlockStale = true;
    LoopDeviceAnswer result;
    // With a block starting at 1, address 5 gives index 4 and reads cache byte 7; the index must
    // lie below both the reply's length and the cache's room.
    const int32_t index = deviceAddress - m_cacheFirst;
    const int32_t length = std::min<int32_t>(LoopBlockCache[2], static_cast<int32_t>(LoopBlockCacheSize) - 3);
    // An entry is read only from a valid block of the same panel; otherwise the answer keeps
    // LoopDeviceAnswer's defaults.
    if (m_cacheValid && LoopBlockCache[0] == address && index >= 0 && index < length)
        result = answer(LoopBlockCache[static_cast<std::size_t>(3 + index)]);
    result.Sent = sent;
    return result;
}

int32_t PanelCommands::GetLoopDeviceType(int32_t address, int32_t loop, int32_t deviceAddress)
{
    const LoopDeviceAnswer answer = QueryLoopDeviceType(address, loop, deviceAddress);
    // Any answer but a device, including a failed fetch, gives -1.
    return answer.Kind == LoopDeviceKind::Device ? answer.Type : -1;
}

std::string PanelCommands::GetSubAddress(int32_t address, int32_t loop, int32_t deviceAddress, int32_t subAddress)
{
    return Query(address, PanelCommand::SubAddress, bytes({loop, deviceAddress, subAddress}), ReplyTimeoutMs)
               ? m_link.DataText()
               : std::string();
}

bool PanelCommands::IsLitePanel(int32_t address)
{
    // Only a matching reply with exactly three data bytes marks a lite panel.
    return Once(address, PanelCommand::LitePanel, bytes({0}), ReplyTimeoutMs, PanelCommand::LitePanel) &&
           m_link.ReplyLength() == 3;
}

std::string PanelCommands::GetPanelTexts(int32_t address)
{
    const bool ok = Query(address, PanelCommand::PanelTexts, bytes({0}), ReplyTimeoutMs);
    // Marked stale whether or not the query succeeded, so the next loop-device lookup fetches
    // afresh.
    LoopBlockStale = true;
    return ok ? m_link.DataText() : std::string();
}

std::string PanelCommands::GetCauseEffectRecord(int32_t address, int32_t index)
{
    // Sent once only: the loop below waits again for the reply without resending. The index goes
    // as two bytes, high first.
    send(address, PanelCommand::CauseEffectRecord, bytes({index >> 8, index}));
    RetryShown retry(m_link.Observer(), QueryCycles * QuerySendsPerCycle);
    for (int32_t wait = 0; wait < QueryCycles * QuerySendsPerCycle; ++wait) {
        if (wait > 0 && m_link.Cancelled)
            break;
        retry.at(wait);
        if (m_link.WaitForReply(ReplyTimeoutMs) && m_link.LastWaitSucceeded() &&
            (m_link.ReplyIs(address, ReplyCode::Refused) || m_link.ReplyCodeByte() == PanelCommand::CauseEffectRecord))
            break;
    }
    // A further settle wait follows; the result comes from whatever reply the link holds after it.
    m_link.WaitForReply(CauseEffectSettleMs);
    return m_link.ReplyIs(address, PanelCommand::CauseEffectRecord) ? m_link.DataText() : std::string();
}

std::string PanelCommands::QueryNumberedRecord(int32_t address, int32_t number, int32_t command)
{
    const auto code = static_cast<uint8_t>(command);
    // The command code doubles as the expected reply code; the number goes as two bytes, high byte
    // first.
    return Repeat(RetryAttempts::NumberedRecord, address, code, bytes({number >> 8, number}), ReplyTimeoutMs, code)
               ? m_link.DataText()
               : std::string();
}

std::string PanelCommands::GetIOChannel(int32_t address, int32_t module, int32_t index)
{
    return Query(address, PanelCommand::IOChannel, bytes({module, index}), ReplyTimeoutMs)
               ? TrimControlsAtEnd(m_link.BufferText())
               : std::string();
}

std::string PanelCommands::GetIOModule(int32_t address, int32_t index)
{
    return Repeat(RetryAttempts::IOModule, address, PanelCommand::IOModule, bytes({index}), ReplyTimeoutMs,
                  PanelCommand::IOModule)
               ? TrimControlsAtEnd(m_link.BufferText())
               : std::string();
}

std::string PanelCommands::GetRepeaterBlock(int32_t address, int32_t index)
{
    return Query(address, PanelCommand::RepeaterBlock, bytes({index}), ReplyTimeoutMs) ? m_link.DataText()
                                                                                         : std::string();
}

std::string PanelCommands::GetNextRepeaterBlock(int32_t address, int32_t index)
{
    return GetRepeaterBlock(address, index);
}

std::string PanelCommands::GetPanelCodeVersion(int32_t address)
{
    return Query(address, PanelCommand::CodeVersion, {}, ReplyTimeoutMs) ? m_link.DataText() : std::string();
}

std::string PanelCommands::GetProtocolVersion(int32_t address, bool quick)
{
    // quick asks once with a short timeout, for probing; otherwise the full Query cycles run with
    // the long timeout.
    const bool ok = quick ? Once(address, PanelCommand::ProtocolVersion, {}, QuickProbeTimeoutMs,
                                 PanelCommand::ProtocolVersion)
                          : Query(address, PanelCommand::ProtocolVersion, {}, LongReplyTimeoutMs);
    return ok ? m_link.DataText() : std::string();
}

PanelOptions PanelCommands::GetPanelOptions(int32_t address)
{
    PanelOptions options;
    if (!Query(address, PanelCommand::PanelOptions, bytes({0}), ReplyTimeoutMs))
        return options;
    const std::size_t length = m_link.ReplyLength();
    for (std::size_t i = 0; i < length; ++i) {
        // Text joins each byte's decimal value without separators (bytes 1 and 12 give "112"); Raw
        // keeps the bytes as characters.
        options.Text += std::to_string(m_link.ReplyBuffer[3 + i]);
        options.Raw += static_cast<char>(m_link.ReplyBuffer[3 + i]);
    }
    // With at least six data bytes, data bytes 2–3 give the first zone LED and 4–5 the zone
    // indicator setting, each high byte first: 1 and 0 give 256.
    if (length >= 6) {
        const auto& b = m_link.ReplyBuffer;
        options.HasZoneIndicators = true;
        options.FirstZoneLed = static_cast<uint16_t>(b[5] * 256 + b[6]);
        options.ZoneIndicatorSetting = static_cast<uint16_t>(b[7] * 256 + b[8]);
    }
    return options;
}

std::string PanelCommands::GetAssignedPanelTable(int32_t address)
{
    if (!Once(address, PanelCommand::ReadAssignedPanelTable, bytes({0}), ReplyTimeoutMs,
              PanelCommand::ReadAssignedPanelTable))
        return {};
    // Bytes past the reply's length are the zeros of the cleared buffer: no entry.
    return std::string(reinterpret_cast<const char*>(m_link.ReplyBuffer.data()) + 3, AssignedTableChars);
}

std::string PanelCommands::textUpToZero(std::size_t maxChars) const
{
    std::string text;
    // Stops at the first zero byte or after maxChars, whichever comes first.
    for (std::size_t i = 0; i < maxChars && m_link.ReplyBuffer[3 + i] != 0; ++i)
        text += static_cast<char>(m_link.ReplyBuffer[3 + i]);
    return TrimControls(text);
}

std::string PanelCommands::GetRepeaterName(int32_t address)
{
    return Query(address, PanelCommand::RepeaterName, bytes({0}), ReplyTimeoutMs) ? textUpToZero(RepeaterNameChars)
                                                                                   : std::string();
}

std::string PanelCommands::GetRepeaterText(int32_t address)
{
    return Query(address, PanelCommand::RepeaterText, bytes({0}), ReplyTimeoutMs) ? textUpToZero(RepeaterTextChars)
                                                                                   : std::string();
}

} // namespace corvex
