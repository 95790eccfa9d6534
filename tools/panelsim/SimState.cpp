/*
 * Converts a SimNetwork and its set commands to line-based text and back. Saving writes the magic
 * line and the cable address. Then, for each panel, it writes a "panel" line, indented "Key
 * value..." lines and "end", and finally one "set" line per command, with bytes as hex. Loading
 * walks the lines while tracking the panel currently open. Lines inside a panel go to
 * readPanelLine, which tries the two member-pointer tables before its special keys. Outside a
 * panel, only cable, panel and set are accepted. Any unknown key, malformed value or panel left
 * open rejects the whole text.
 */
#include "tools/panelsim/SimState.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace corvex::sim {

namespace {

// LoadStateText requires this exact first line.
constexpr const char* Magic = "panelsim-state 1";

// Gives two lower-case digits per byte, high nibble first, so {0x0A, 0xFF} gives "0aff". An empty
// value gives "-" so the field is still one whitespace-separated token.
std::string hex(const Bytes& bytes)
{
    if (bytes.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Only lower-case digits are accepted, so "0A" fails, and so does any odd length.
std::optional<Bytes> unhex(const std::string& text)
{
    if (text == "-")
        return Bytes{};
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    Bytes out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

struct TextField {
    const char* Key;
    Bytes SimPanel::*Member;
};
// Saving and loading both walk this list, so the keys written are exactly the keys read.
constexpr TextField TextFields[] = {
    {"Name", &SimPanel::Name},
    {"ConfigStamp", &SimPanel::ConfigStamp},
    {"ProtocolVersion", &SimPanel::ProtocolVersion},
    {"CodeVersion", &SimPanel::CodeVersion},
    {"Settings", &SimPanel::Settings},
    {"ClassSettings", &SimPanel::ClassSettings},
    {"Texts", &SimPanel::Texts},
    {"Options", &SimPanel::Options},
    {"AssignedTable", &SimPanel::AssignedTable},
    {"RepeaterName", &SimPanel::RepeaterName},
    {"RepeaterText", &SimPanel::RepeaterText},
    {"Display", &SimPanel::Display},
    {"Leds", &SimPanel::Leds},
    {"Clock", &SimPanel::Clock},
};

struct TableField {
    const char* Key;
    std::map<int32_t, Bytes> SimPanel::*Member;
};
// Each member here is a map, written one line per entry as key, index and hex bytes.
constexpr TableField TableFields[] = {
    {"LocalInput", &SimPanel::LocalInputs},   {"LocalOutput", &SimPanel::LocalOutputs},
    {"Module", &SimPanel::Modules},           {"CauseEffect", &SimPanel::CauseEffect},
    {"Numbered37", &SimPanel::Numbered37},    {"Numbered38", &SimPanel::Numbered38},
    {"RepeaterBlock", &SimPanel::RepeaterBlocks}, {"ModuleList", &SimPanel::ModuleLists},
    {"LoopStatus", &SimPanel::LoopStatus},    {"EventLog", &SimPanel::EventLog},
};

// Fails on a missing or non-numeric token.
bool readInt(std::istringstream& in, int32_t& value)
{
    return static_cast<bool>(in >> value);
}

// value changes only when the token is valid hex.
bool readBytes(std::istringstream& in, Bytes& value)
{
    std::string text;
    if (!(in >> text))
        return false;
    const std::optional<Bytes> bytes = unhex(text);
    if (!bytes)
        return false;
    value = *bytes;
    return true;
}

// Returns false for an unknown key or a bad value, which rejects the file. Map entries are reached
// through operator[], so a repeated index or key overwrites the earlier one.
bool readPanelLine(SimPanel& p, const std::string& key, std::istringstream& in)
{
    for (const TextField& f : TextFields)
        if (key == f.Key)
            return readBytes(in, p.*f.Member);
    for (const TableField& f : TableFields)
        if (key == f.Key) {
            int32_t index = 0;
            return readInt(in, index) && readBytes(in, (p.*f.Member)[index]);
        }
    int32_t a = 0, b = 0, c = 0;
    if (key == "NodeType")
        return readInt(in, p.NodeType);
    if (key == "Lite" || key == "FireEvent") {
        if (!readInt(in, a))
            return false;
        (key == "Lite" ? p.Lite : p.FireEvent) = a != 0;
        return true;
    }
    if (key == "Channel")
        return readInt(in, a) && readInt(in, b) && readBytes(in, p.Channels[{a, b}]);
    if (key == "Analogue") {
        Bytes k;
        return readBytes(in, k) && readBytes(in, p.AnalogueValues[k]);
    }
    if (key == "Loop") {
        Bytes codes;
        // The codes must number exactly LoopAddresses so that they fill DeviceCodes completely.
        if (!readInt(in, a) || !readBytes(in, codes) || codes.size() != LoopAddresses)
            return false;
        std::copy(codes.begin(), codes.end(), p.Loops[a].DeviceCodes.begin());
        return true;
    }
    if (key == "Point")
        return readInt(in, a) && readInt(in, b) && readInt(in, c) && readBytes(in, p.Loops[a].Points[{b, c}]);
    return false;
}

} // namespace

// Maps are written in their key order.
std::string SaveStateText(const SimNetwork& network, const std::vector<SimRequest>& setCommands)
{
    std::ostringstream out;
    // The loader accepts the cable line anywhere outside a panel; writing it first is only the
    // layout.
    out << Magic << "\ncable " << network.CableAddress << "\n";
    for (const SimPanel& p : network.Panels) {
        out << "panel " << p.Address << "\n";
        out << " NodeType " << p.NodeType << "\n Lite " << (p.Lite ? 1 : 0) << "\n FireEvent " << (p.FireEvent ? 1 : 0)
            << "\n";
        for (const TextField& f : TextFields)
            out << " " << f.Key << " " << hex(p.*f.Member) << "\n";
        for (const TableField& f : TableFields)
            for (const auto& [index, bytes] : p.*f.Member)
                out << " " << f.Key << " " << index << " " << hex(bytes) << "\n";
        for (const auto& [key, bytes] : p.Channels)
            out << " Channel " << key.first << " " << key.second << " " << hex(bytes) << "\n";
        for (const auto& [key, bytes] : p.AnalogueValues)
            out << " Analogue " << hex(key) << " " << hex(bytes) << "\n";
        for (const auto& [number, loop] : p.Loops) {
            // DeviceCodes is copied into Bytes so that hex can encode it.
            out << " Loop " << number << " " << hex(Bytes(loop.DeviceCodes.begin(), loop.DeviceCodes.end())) << "\n";
            for (const auto& [key, bytes] : loop.Points)
                out << " Point " << number << " " << key.first << " " << key.second << " " << hex(bytes) << "\n";
        }
        out << "end\n";
    }
    for (const SimRequest& r : setCommands)
        out << "set " << r.Address << " " << r.Command << " " << hex(r.Data) << "\n";
    return out.str();
}

std::optional<SimState> LoadStateText(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // The match is exact, so a CR left by CRLF line endings makes the first line fail.
    if (!std::getline(lines, line) || line != Magic)
        return std::nullopt;
    SimState state;
    SimPanel* panel = nullptr;
    while (std::getline(lines, line)) {
        // Blank lines are skipped anywhere, inside a panel too.
        if (line.empty())
            continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (panel) {
            // Until "end", every line, including "panel" or "set", is read as a panel field and
            // fails if it is not one.
            if (key == "end")
                panel = nullptr;
            else if (!readPanelLine(*panel, key, in))
                return std::nullopt;
            continue;
        }
        if (key == "cable") {
            if (!readInt(in, state.Network.CableAddress))
                return std::nullopt;
        } else if (key == "panel") {
            // The pointer into Panels stays valid because nothing else is appended until "end"
            // clears it.
            state.Network.Panels.emplace_back();
            panel = &state.Network.Panels.back();
            // The panel keeps only loops read from the file; fields the file omits keep their
            // default values.
            panel->Loops.clear();
            if (!readInt(in, panel->Address))
                return std::nullopt;
        } else if (key == "set") {
            SimRequest r;
            if (!readInt(in, r.Address) || !readInt(in, r.Command) || !readBytes(in, r.Data))
                return std::nullopt;
            state.SetCommands.push_back(r);
        } else {
            return std::nullopt;
        }
    }
    // Text ending inside a panel, with no "end", is rejected.
    if (panel)
        return std::nullopt;
    return state;
}

bool SaveStateFile(const std::string& path, const SimNetwork& network, const std::vector<SimRequest>& setCommands)
{
    // If writing fails, false is returned before the rename, so the file at path is not touched
    // and the temporary file is left.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << SaveStateText(network, setCommands);
        // The check comes after flush so that a failed write of the buffered text is caught; the
        // scope then closes the stream before the rename.
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Returns nothing when the file cannot be opened; otherwise the whole file is read into memory and
// then parsed.
std::optional<SimState> LoadStateFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return LoadStateText(text.str());
}

} // namespace corvex::sim
