/*
 * Maps fault kind names to their enum values and help texts through one table, and turns the
 * command-line texts for reply faults and field-text faults into SimFault and SimFieldFault.
 * ParseFault takes the kind from before the first colon and then reads colon-separated key=value
 * items. ParseFieldFault first finds ":text=", so that everything after it is the text, and reads
 * the items before it. Every number must fill its whole item. A missing '=', an unknown key or a
 * bad number makes the whole parse return nothing.
 */
#include "tools/panelsim/SimFaults.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace corvex::sim {

namespace {

// One row of the table that the name lookup, the help text and ParseFault all share.
struct KindName {
    FaultKind Kind;
    const char* Name;
    const char* Help;
};

// The help text lists the kinds in this order.
constexpr KindName Names[] = {
    {FaultKind::Silence, "silence", "no reply"},
    {FaultKind::LateReply, "late-reply", "the reply starts ms late"},
    {FaultKind::BadSum, "bad-sum", "the reply's sum byte is off by one"},
    {FaultKind::WrongSequence, "wrong-sequence", "the reply carries the next sequence number"},
    {FaultKind::RepeatedSequence, "repeated-sequence", "the reply is sent twice with the same sequence number"},
    {FaultKind::Refusal, "refusal", "code 0, no data"},
    {FaultKind::Busy, "busy", "code 60 (busy with a fire event), no data"},
    {FaultKind::GarbageBefore, "garbage-before", "garbage bytes before the reply frame"},
    {FaultKind::GarbageInside, "garbage-inside", "garbage bytes after the frame's address byte"},
    {FaultKind::StrayStart, "stray-start", "a raw start byte inside the frame, after its code byte"},
    {FaultKind::TrailingBytes, "trailing-bytes", "garbage bytes right after the frame"},
    {FaultKind::ShortReply, "short-reply", "only len data bytes of the reply"},
    {FaultKind::SplitReply, "split-reply", "the second half of the reply follows ms after the first"},
    {FaultKind::Unsolicited, "unsolicited", "an unsolicited frame before the reply"},
    {FaultKind::ForeignAddress, "foreign-address", "the reply names the next address instead of the one asked"},
};

// The number must use up the whole text. For example "12" gives 12, while "12x", " 12", "" and
// values beyond int32_t give nothing; a leading '-' is accepted, a leading '+' is not.
std::optional<int32_t> integer(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string FaultKindName(FaultKind kind)
{
    // A kind with no row in the table gives an empty string.
    for (const KindName& k : Names)
        if (k.Kind == kind)
            return k.Name;
    return {};
}

std::string FaultKindsHelp()
{
    std::string out;
    for (const KindName& k : Names) {
        std::string name = k.Name;
        // Pads the name to 20 columns so the help texts line up, e.g. "bad-sum" plus 13 blanks; a
        // name longer than 20 characters would be cut.
        name.resize(20, ' ');
        out += "  " + name + k.Help + "\n";
    }
    return out;
}

// Without any colon, at is npos: the whole text is the kind and no items are read. For
// "bad-sum:cmd=5:times=0" the kind is "bad-sum", Command becomes 5 and Times 0, and the other
// fields keep their SimFault defaults. A repeated key keeps its last value, and an empty item (a
// trailing colon) has no '=' and fails.
std::optional<SimFault> ParseFault(const std::string& text)
{
    std::size_t at = text.find(':');
    const std::string kindName = text.substr(0, at);
    SimFault fault;
    bool known = false;
    for (const KindName& k : Names)
        if (kindName == k.Name) {
            fault.Kind = k.Kind;
            known = true;
        }
    if (!known)
        return std::nullopt;
    while (at != std::string::npos) {
        const std::size_t next = text.find(':', at + 1);
        // The length next - at - 1 leaves out both colons around the item.
        const std::string item = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = item.substr(0, eq);
        const std::optional<int32_t> value = integer(item.substr(eq + 1));
        if (!value)
            return std::nullopt;
        if (key == "cmd")
            fault.Command = *value;
        else if (key == "addr")
            fault.Address = *value;
        else if (key == "frame")
            fault.Frame = *value;
        else if (key == "times")
            fault.Times = *value;
        else if (key == "ms")
            fault.DelayMs = *value;
        else if (key == "len")
            fault.Length = *value;
        else
            return std::nullopt;
        at = next;
    }
    return fault;
}

// Only the first ":text=" counts, so TEXT may hold colons. Because the search includes the colon,
// a text that starts with "text=" and has no item before it gives nothing.
std::optional<SimFieldFault> ParseFieldFault(const std::string& text)
{
    constexpr std::string_view TextKey = "text=";
    const std::size_t textAt = text.find(std::string(":") + std::string(TextKey));
    if (textAt == std::string::npos)
        return std::nullopt;
    SimFieldFault fault;
    // The + 1 skips the colon in front of "text=".
    fault.Field.Text = text.substr(textAt + 1 + TextKey.size());
    bool command = false, position = false;
    std::size_t at = 0;
    // The last item ends at textAt. After it, at becomes textAt + 1, which ends the loop.
    while (at < textAt) {
        const std::size_t next = std::min(text.find(':', at), textAt);
        const std::string item = text.substr(at, next - at);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "req") {
            // Because the loop runs while from <= size, an empty value or a trailing comma yields
            // an empty piece, and that fails. For "1,2" the pieces are "1" and "2"; after "2",
            // comma equals size and from passes it.
            for (std::size_t from = 0; from <= value.size();) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                const std::optional<int32_t> byte = integer(value.substr(from, comma - from));
                if (!byte)
                    return std::nullopt;
                fault.Field.Request.push_back(*byte);
                from = comma + 1;
            }
        } else {
            const std::optional<int32_t> number = integer(value);
            if (!number)
                return std::nullopt;
            if (key == "cmd") {
                fault.Field.Command = *number;
                command = true;
            } else if (key == "at" && *number >= 1) {
                fault.Field.Position = static_cast<std::size_t>(*number);
                position = true;
            } else if (key == "addr") {
                fault.Address = *number;
            } else {
                return std::nullopt;
            }
        }
        at = next + 1;
    }
    // cmd and at are required and the text must not be empty; addr may be left out and stays -1.
    if (!command || !position || fault.Field.Text.empty())
        return std::nullopt;
    return fault;
}

} // namespace corvex::sim
