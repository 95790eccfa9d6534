#include "tools/panelsim/SimFaults.h"

#include <charconv>
#include <utility>

namespace corvex::sim {

namespace {

constexpr std::pair<FaultKind, const char*> Names[] = {
    {FaultKind::Silence, "silence"},
    {FaultKind::LateReply, "late-reply"},
    {FaultKind::BadSum, "bad-sum"},
    {FaultKind::WrongSequence, "wrong-sequence"},
    {FaultKind::RepeatedSequence, "repeated-sequence"},
    {FaultKind::Refusal, "refusal"},
    {FaultKind::Busy, "busy"},
    {FaultKind::GarbageBefore, "garbage-before"},
    {FaultKind::GarbageInside, "garbage-inside"},
    {FaultKind::StrayStart, "stray-start"},
    {FaultKind::TrailingBytes, "trailing-bytes"},
    {FaultKind::ShortReply, "short-reply"},
    {FaultKind::SplitReply, "split-reply"},
    {FaultKind::Unsolicited, "unsolicited"},
    {FaultKind::ForeignAddress, "foreign-address"},
};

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
    for (const auto& [k, name] : Names)
        if (k == kind)
            return name;
    return {};
}

std::optional<SimFault> ParseFault(const std::string& text)
{
    std::size_t at = text.find(':');
    const std::string kindName = text.substr(0, at);
    SimFault fault;
    bool known = false;
    for (const auto& [k, name] : Names)
        if (kindName == name) {
            fault.Kind = k;
            known = true;
        }
    if (!known)
        return std::nullopt;
    while (at != std::string::npos) {
        const std::size_t next = text.find(':', at + 1);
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

} // namespace corvex::sim
