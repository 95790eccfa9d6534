#pragma once
// A simulated panel network: what each panel holds, in the panel's own terms (texts and
// bytes as the panel sends them). The tests build networks in code (tests/support); the
// panelsim program keeps one in its state file.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/panelsim/SimConfig.h"

namespace corvex::sim {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text);

inline constexpr int32_t LoopAddresses = 254;
inline constexpr uint8_t NoDevice = 255;

struct SimLoop {
    // Device code per address 1..254 (index address - 1); 255 = no device.
    std::array<uint8_t, LoopAddresses> DeviceCodes;
    // Point texts by (device address, sub-address).
    std::map<std::pair<int32_t, int32_t>, Bytes> Points;
    SimLoop() { DeviceCodes.fill(NoDevice); }
};

// Characters a read-back reply carries in place of its own at one field: a value the
// configuration cannot hold as a number ("-01", " -1", a number wider than the field holds),
// as a panel whose memory holds it sends it.
struct SimFieldText {
    int32_t Command = -1;        // the query whose reply carries it
    std::vector<int32_t> Request; // the request's first data bytes it answers (empty: every one)
    std::size_t Position = 1;    // 1-based, as the replies' layouts count
    std::string Text;            // put over the reply's characters from Position on
};

struct SimPanel {
    int32_t Address = 1;
    int32_t NodeType = 1;     // 1 panel, 3 LCD repeater, 4 annunciator, 8 Vireo panel
    bool Lite = false;        // answers the lite query with three data bytes
    bool FireEvent = false;   // refuses program mode as busy (code 60)
    bool InProgramMode = false;
    Bytes Name;               // panel name, blank-filled
    Bytes ConfigStamp;        // "yyyymmddhhmm"
    Bytes ProtocolVersion;    // e.g. "4.9"
    Bytes CodeVersion;        // e.g. "5.21"
    Bytes Settings;           // panel settings text (with the event masks)
    Bytes ClassSettings;      // wiring class
    Bytes Texts;              // panel texts
    Bytes Options;            // panel option bytes
    Bytes AssignedTable = Bytes(64, 0); // byte (assigned panel - 1) = virtual node
    Bytes RepeaterName;
    Bytes RepeaterText;
    Bytes Display;            // display stream (command 249)
    int32_t DisplayCode = 249; // the code of its reply: 249 or 252
    Bytes Leds;               // LED states (command 247)
    bool EndsLink = false;    // answers the keep-alive with code 60 and data: it hangs up
    Bytes EventCountText;     // the 251 reply when not empty; else the number of EventLog entries
    Bytes Clock;              // 7 bytes as last set
    std::map<int32_t, Bytes> LocalInputs;
    std::map<int32_t, Bytes> LocalOutputs;
    std::map<int32_t, Bytes> Modules;        // by module address
    std::map<std::pair<int32_t, int32_t>, Bytes> Channels; // by (module, channel)
    std::map<int32_t, Bytes> CauseEffect;    // by record index
    std::map<int32_t, Bytes> Numbered37;
    std::map<int32_t, Bytes> Numbered38;
    std::map<int32_t, Bytes> RepeaterBlocks;
    std::map<int32_t, Bytes> ModuleLists;    // command 79 by its byte
    std::map<int32_t, Bytes> LoopStatus;     // command 64 by its byte
    std::map<Bytes, Bytes> AnalogueValues;   // command 62 by its three bytes
    std::map<int32_t, Bytes> EventLog;       // command 250 by event number
    std::map<int32_t, SimLoop> Loops;        // by loop number as the panel counts it
    // What the set commands configured, decoded field by field.
    SimConfig Config;
    // The read-back queries answer from Config rather than from the texts above.
    bool AnswersFromConfig = false;
    // Fields of the replies built from Config sent as these characters instead.
    std::vector<SimFieldText> FieldTexts;
    // Config is a sample the panel started with: the first program-mode entry clears it, so
    // that a send replaces it rather than adding to it.
    bool ConfigIsSample = false;
};

struct SimNetwork {
    // The panel on the serial cable: it answers address 65 and relays the others.
    int32_t CableAddress = 1;
    std::vector<SimPanel> Panels;

    SimPanel* Find(int32_t address);
    const SimPanel* Find(int32_t address) const;
};

} // namespace corvex::sim
