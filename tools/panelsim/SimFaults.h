#pragma once
// Faults the simulated panels can be told to make, each chosen per command, per address or
// for the n-th request frame, once or k times.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/panelsim/SimPanel.h"

namespace corvex::sim {

enum class FaultKind {
    Silence,          // no reply
    LateReply,        // the reply starts DelayMs late
    BadSum,           // the sum byte is off by one
    WrongSequence,    // the reply carries the next sequence number
    RepeatedSequence, // the reply is sent twice with the same sequence number
    Refusal,          // code 0, no data
    Busy,             // code 60, no data
    GarbageBefore,    // Garbage bytes before the frame
    GarbageInside,    // Garbage bytes after the frame's address byte
    StrayStart,       // a raw 0xDB inside the frame, after its code byte
    TrailingBytes,    // Garbage bytes right after the frame (default one 0xDB)
    ShortReply,       // only Length data bytes
    SplitReply,       // the second half follows DelayMs after the first
    Unsolicited,      // an unsolicited frame (code 0xE0) before the reply
    ForeignAddress,   // the reply names another address (the requested one + 1)
};

struct SimFault {
    FaultKind Kind = FaultKind::Silence;
    int32_t Command = -1; // -1: any
    int32_t Address = -1; // -1: any
    int32_t Frame = -1;   // the n-th request frame (1 = first); -1: any
    int32_t Times = 1;    // 0: every time
    int32_t DelayMs = 300;
    int32_t Length = 1;
    std::vector<uint8_t> Garbage;
    int32_t Used = 0;
};

// "kind[:cmd=N][:addr=N][:frame=N][:times=N][:ms=N][:len=N]", kind as written in the enum
// in lower case with dashes ("bad-sum", "late-reply"). Nothing when the text is not one.
std::optional<SimFault> ParseFault(const std::string& text);
std::string FaultKindName(FaultKind kind);
// Every fault kind by name with what it does, one line each, for the program's help.
std::string FaultKindsHelp();

// Characters a panel sends in a read-back reply's field in place of its own (SimFieldText),
// and the panel address that sends them (-1: every panel).
struct SimFieldFault {
    int32_t Address = -1;
    SimFieldText Field;
};
// "cmd=C:at=P[:req=A,B,...][:addr=N]:text=TEXT", TEXT taken as written to the end (it may
// hold blanks and colons): "cmd=39:at=1:req=1,2:text= -1" sends " -1" as the zone of module
// 1's channel 3. Nothing when the text is not one.
std::optional<SimFieldFault> ParseFieldFault(const std::string& text);

} // namespace corvex::sim
