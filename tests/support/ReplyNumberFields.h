#pragma once
// Every number field of every reply a read-back and Get Loop read (the layouts of the panel
// settings, local inputs and outputs, I/O modules and channels, loop sub-addresses and cause
// and effect, as the panels send them), with the record of the readable sample panel
// (ReadableSimPanel) each row sends its value in, and the characters a panel whose memory
// holds a value outside the field sends there. The reply-number tests and the read-back fuzz
// put these over the simulated panel's replies (sim::SimFieldText).

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/NodeFields.h"
#include "model/RecordField.h"
#include "model/SubDevFields.h"
#include "tools/panelsim/SimPanel.h"

namespace corvex::testing {

struct ReplyNumberField {
    const char* Reply;            // the reply's name, for traces
    int32_t Command = 0;
    std::vector<int32_t> Request; // the request that asks the row's record
    std::size_t Position = 1;     // 1-based
    std::size_t Width = 2;
    const char* Caption;          // a line naming the value holds this (any case)
    int32_t Lowest = 0;           // the lowest number the field takes
    int32_t Highest = -1;         // the highest it takes where below what its digits carry; -1 none
    const char* Protocol = "4.9"; // the panel's protocol version for the row's layout
    bool LoopPoint = false;       // Get Loop reads it too
    bool Binary = false;          // Width bytes of a number, high byte first, not digits
    // The field of the panel's record the number goes to as it came, where the project may
    // hold the record before the read: a number outside goes back to the held value where its
    // range holds that, else to the field's default.
    const RecordField* Held = nullptr;

    // The field says what its record is (a module's type, a point's sub type, a cause-and-effect
    // record's kind, an entry's references or a mask entry's index): a number outside may leave
    // the record out. Any
    // other field's number is put back and the record kept.
    bool NamesTheRecord() const
    {
        const std::string caption = Caption;
        return caption == "module type" || caption == "Sub Type" || (Command == 36 && Position == 1) || Command == 37 ||
               (Command == 44 && Position == 1);
    }

    sim::SimFieldText As(const std::string& text) const { return {Command, Request, Position, text}; }
};

inline void PrintTo(const ReplyNumberField& field, std::ostream* out)
{
    *out << field.Reply << " " << field.Caption << " at " << field.Position << " (protocol " << field.Protocol << ")";
}

// The characters of `value` in a field of `width`: zero-padded ("-01") or blank-padded (" -1").
inline std::string ReplyNumberText(int32_t value, std::size_t width, bool blanks)
{
    char text[32];
    std::snprintf(text, sizeof text, blanks ? "%*d" : "%0*d", static_cast<int>(width), value);
    return text;
}

// The bytes of `value` in a binary field of `width` bytes, high byte first.
inline std::string ReplyNumberBytes(uint32_t value, std::size_t width)
{
    std::string bytes(width, '\0');
    for (std::size_t i = 0; i < width; ++i)
        bytes[width - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The number a row's characters carry, as a line names it.
inline int32_t ReplyNumberValue(const ReplyNumberField& field, const std::string& text)
{
    if (!field.Binary)
        return std::stoi(text);
    int32_t value = 0;
    for (const char c : text)
        value = value * 256 + static_cast<uint8_t>(c);
    return value;
}

// What a row sends: the lowest number less one zero-padded and blank-padded, -99 and the
// highest plus one (every row whose characters carry a number above what its field takes has
// its highest), each where the field's characters can carry it (a two-character field
// carries no blank before "-1"; one character no minus at all).
inline std::vector<std::string> ReplyNumberTexts(const ReplyNumberField& field)
{
    std::vector<std::string> texts;
    // A binary field carries no minus: a panel holding -1 sends every bit set, and one holding
    // the highest plus one sends that.
    if (field.Binary) {
        if (field.Lowest > 0)
            texts.push_back(ReplyNumberBytes(static_cast<uint32_t>(field.Lowest - 1), field.Width));
        if (field.Highest >= 0)
            texts.push_back(ReplyNumberBytes(static_cast<uint32_t>(field.Highest + 1), field.Width));
        texts.push_back(std::string(field.Width, '\xFF'));
        return texts;
    }
    auto add = [&](int32_t value, bool blanks) {
        const std::string text = ReplyNumberText(value, field.Width, blanks);
        if (text.size() != field.Width)
            return;
        for (const std::string& held : texts)
            if (held == text)
                return;
        texts.push_back(text);
    };
    add(field.Lowest - 1, false);
    add(field.Lowest - 1, true);
    if (-99 < field.Lowest)
        add(-99, true);
    if (field.Highest >= 0)
        add(field.Highest + 1, false);
    return texts;
}

// The field of the panel's record, or of its local input 3 or output 4, or of I/O module 1's
// channel 3, or of loop 1's sensor at address 1, a row's number goes to as it came (see
// ReplyNumberField::Held). The sensor's input action and message are not among them: the open's
// check gives a sensor's first point the fire's whatever it held.
inline const RecordField* HeldPanelFieldOf(const ReplyNumberField& row)
{
    const std::string protocol = row.Protocol;
    if (row.Command == 5 && protocol == "4.9" && row.Position >= 56 && row.Position < 112)
        return &NodeField::DayTimes[(row.Position - 56) / 2];
    if (row.Command == 5 && row.Position >= 161 && row.Position <= 173)
        return &NodeField::Tones[(row.Position - 161) / 2];
    struct At {
        int32_t Command;
        std::size_t Position;
        const RecordField* Field;
    };
    static const At fields[] = {
        {5, 112, &NodeField::CalibrationHour},     {5, 118, &NodeField::SoundersDelayed},
        {5, 120, &NodeField::RingingMode},         {10, 1, &NodeField::ClassBFirst},
        {10, 2, &NodeField::ClassBLast},           {10, 3, &NodeField::AlarmVerification},
        {115, 3, &NodeField::FirstZoneLed},        {115, 5, &NodeField::ZoneIndicatorSetting},
        {9, 1, &LIOField::Zone},                   {9, 44, &LIOField::InputAction},
        {9, 46, &LIOField::ActionMessage},         {9, 48, &LIOField::InputDelay},
        {16, 1, &LIOField::Zone},                  {16, 17, &LIOField::OutputType},
        {16, 31, &LIOField::OutputMode},
        {39, 1, &IOChanField::Zone},               {39, 52, &IOChanField::InputAction},
        {39, 54, &IOChanField::ActionMessage},     {39, 56, &IOChanField::InputDelay},
        {39, 72, &IOChanField::OutputType},
        {18, 1, &SubDevField::Zone},               {18, 10, &SubDevField::InputDelay},
        {18, 28, &SubDevField::ExtraOption},       {18, 47, &SubDevField::OutputType},
    };
    for (const At& at : fields)
        if (at.Command == row.Command && at.Position == row.Position)
            return at.Field;
    return nullptr;
}

// The rows, by reply. The readable panel's records the rows name: local input 3, local output
// 4, I/O module 1 and its channel 3, loop 1's sensor at address 1 (sub-address 0; the sounder
// at 130 for the duration), the action (cause-and-effect record 0) and its first cause entry.
inline std::vector<ReplyNumberField> EveryReplyNumberField()
{
    std::vector<ReplyNumberField> rows;
    // Panel settings, two-digit times (protocol 4.9).
    static const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const parts[4] = {"Day Start Hour", "Day Start Minute", "Night Start Hour",
                                         "Night Start Minute"};
    static std::vector<std::string> captions;
    if (captions.empty()) {
        for (int i = 0; i < 28; ++i)
            captions.push_back(std::string(days[i / 4]) + " " + parts[i % 4]);
        for (int i = 0; i < 21; ++i)
            captions.push_back(std::string(days[i / 3]) + " Day Hours " + std::to_string(i % 3 * 8));
    }
    for (std::size_t i = 0; i < 28; ++i)
        rows.push_back({"settings", 5, {}, 56 + 2 * i, 2, captions[i].c_str(), 0, i % 2 == 0 ? 23 : 59});
    const std::vector<ReplyNumberField> settings = {
        {"settings", 5, {}, 112, 2, "Calibration Hour", 0, 23},
        {"settings", 5, {}, 116, 2, "Default", 0, -1},
        {"settings", 5, {}, 118, 2, "Panel Sounders Delayed"},
        {"settings", 5, {}, 120, 2, "Default Ringing Mode", 0, 3},
        {"settings", 5, {}, 122, 3, "Loop Protocol Code", 0, 768},
        {"settings", 5, {}, 128, 2, "Number Of Loops"},
        {"settings", 5, {}, 130, 2, "I/O Module Count"},
        {"settings", 5, {}, 143, 6, "Cause & Effect Records", 0, 2600},
        // The seven tones: the tone list holds 51.
        {"settings", 5, {}, 161, 2, "Fire (Def. Ring)", 0, 51},
        {"settings", 5, {}, 163, 2, "Evacuate", 0, 51},
        {"settings", 5, {}, 165, 2, "Alert", 0, 51},
        {"settings", 5, {}, 167, 2, "Pre Alarm", 0, 51},
        {"settings", 5, {}, 169, 2, "Technical Alarm", 0, 51},
        {"settings", 5, {}, 171, 2, "Fault", 0, 51},
        {"settings", 5, {}, 173, 2, "Security", 0, 51},
    };
    rows.insert(rows.end(), settings.begin(), settings.end());
    // Hour-bit times (above protocol 4.9).
    for (std::size_t i = 0; i < 21; ++i)
        rows.push_back({"settings", 5, {}, 56 + 3 * i, 3, captions[28 + i].c_str(), 0, 255, "5.0"});
    const std::vector<ReplyNumberField> records = {
        // Local input 3 (protocol 2.0 and above).
        {"local input", 9, {2}, 1, 3, "Zone", 0, 500},
        {"local input", 9, {2}, 44, 2, "Input Action", 0, 25},
        {"local input", 9, {2}, 46, 2, "Action Message", 0, 20},
        {"local input", 9, {2}, 48, 3, "Input Delay", 0, 120},
        {"local input", 9, {2}, 51, 2, "Latching"},
        {"local input", 9, {2}, 53, 2, "Bypass Output Delays"},
        // Local output 4 (protocol 3.0 and above).
        {"local output", 16, {3}, 1, 3, "Zone", 0, 500},
        {"local output", 16, {3}, 4, 3, "1st Delay"},
        {"local output", 16, {3}, 7, 3, "2nd Delay"},
        {"local output", 16, {3}, 13, 2, "Silenceable"},
        {"local output", 16, {3}, 15, 2, "Fire"},
        {"local output", 16, {3}, 17, 2, "Output Type", 0, 1},
        {"local output", 16, {3}, 19, 2, "Evacuate"},
        {"local output", 16, {3}, 21, 2, "Fault"},
        {"local output", 16, {3}, 23, 2, "Pre-Alarm Output"},
        {"local output", 16, {3}, 25, 2, "Alert"},
        {"local output", 16, {3}, 27, 2, "Technical Alarm"},
        {"local output", 16, {3}, 29, 2, "Security"},
        {"local output", 16, {3}, 31, 2, "Output Mode", 0, 3},
        // I/O module 1 and its channel 3.
        {"I/O module", 41, {1}, 1, 3, "module type", 0, 32},
        {"I/O channel", 39, {1, 2}, 1, 3, "Zone", 0, 500},
        {"I/O channel", 39, {1, 2}, 4, 2, "Direction"},
        {"I/O channel", 39, {1, 2}, 52, 2, "Input Action", 0, 25},
        {"I/O channel", 39, {1, 2}, 54, 2, "Action Message", 0, 20},
        // Channel 3 is an input: its delay is an input delay.
        {"I/O channel", 39, {1, 2}, 56, 3, "Delay", 0, 120},
        {"I/O channel", 39, {1, 2}, 59, 3, "2nd Delay"},
        {"I/O channel", 39, {1, 2}, 62, 2, "Mimic LED Mode"},
        {"I/O channel", 39, {1, 2}, 64, 2, "Latching"},
        {"I/O channel", 39, {1, 2}, 66, 2, "Bypass Output Delays"},
        {"I/O channel", 39, {1, 2}, 68, 2, "Silenceable"},
        {"I/O channel", 39, {1, 2}, 70, 2, "Fire"},
        {"I/O channel", 39, {1, 2}, 72, 2, "Output Type", 0, 1},
        {"I/O channel", 39, {1, 2}, 74, 2, "Evacuate"},
        {"I/O channel", 39, {1, 2}, 76, 2, "Fault"},
        {"I/O channel", 39, {1, 2}, 78, 2, "Pre-Alarm Output"},
        {"I/O channel", 39, {1, 2}, 80, 2, "Alert"},
        {"I/O channel", 39, {1, 2}, 82, 2, "Technical Alarm"},
        {"I/O channel", 39, {1, 2}, 84, 2, "Security"},
        // Loop 1, the sensor at address 1, sub-address 0.
        {"sub-address", 18, {0, 1, 0}, 1, 3, "Zone", 0, 500, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 4, 2, "Sub Type", 0, 7, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 6, 2, "Input Action", 0, 25, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 8, 2, "Action Message", 0, 25, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 10, 3, "Delay", 0, 120, "4.9", true},
        // The duration is read where the first number is a first delay: an output's.
        {"sub-address", 18, {0, 130, 0}, 13, 3, "2nd Delay", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 16, 3, "Day Sensitivity", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 19, 3, "Night Sensitivity", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 22, 3, "Day Mode", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 25, 3, "Night Mode", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 28, 3, "Option", 0, 16, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 31, 2, "Latching", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 33, 2, "Bypass or Delayed", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 35, 2, "Pre-Alarm", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 37, 2, "Evacuate", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 39, 2, "Fire", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 41, 2, "Silenceable", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 43, 2, "Pre-Alarm Output", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 45, 2, "Fault", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 47, 2, "Output Type", 0, 1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 90, 2, "Alert", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 92, 2, "Technical Alarm", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 94, 2, "Security", 0, -1, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 96, 2, "Variant", 0, 2, "4.9", true},
        // The class settings and the panel options: bytes, not digits. The panel texts (command
        // 32) carry no number.
        {"class settings", 10, {}, 1, 1, "First Node", 0, 64, "4.9", false, true},
        {"class settings", 10, {}, 2, 1, "Last Node", 0, 64, "4.9", false, true},
        {"class settings", 10, {}, 3, 1, "Alarm Verification", 5, 60, "4.9", false, true},
        {"panel options", 115, {}, 1, 1, "Loop Offset Digit", 0, 9, "4.9", false, true},
        {"panel options", 115, {}, 2, 1, "Loop Offset Digit", 0, 9, "4.9", false, true},
        {"panel options", 115, {}, 3, 2, "Zone of first LED indicator", 0, 96, "4.9", false, true},
        {"panel options", 115, {}, 5, 2, "Zone Indicators", 0, 496, "4.9", false, true},
        // The network-interface masks: the first entry's index (0 to 63, panels 1 to 64), and
        // every entry's masks, four digits each.
        {"masks", 44, {0}, 1, 4, "Net Interface Index", 0, 63},
        {"masks", 44, {}, 5, 4, "Process Mask"},
        {"masks", 44, {}, 9, 4, "Display Mask"},
        {"masks", 44, {}, 13, 4, "Log Mask"},
        {"masks", 44, {}, 17, 4, "Print Mask"},
        {"masks", 44, {}, 21, 4, "Buzz Mask"},
        // The action (record 0), its header and its lists; the newer layout's times and tone.
        {"cause and effect", 36, {0, 0}, 1, 2, "Kind", 0, 7},
        // The action's logic and output type: -1 is none chosen.
        {"cause and effect", 36, {0, 0}, 43, 2, "Logic", -1, 48},
        {"cause and effect", 36, {0, 0}, 45, 2, "Output Type", -1, 3},
        {"cause and effect", 36, {0, 0}, 47, 6, "Options", 0, 32767},
        {"cause and effect", 36, {0, 0}, 59, 6, "Record Number"},
        {"cause and effect", 36, {0, 0}, 65, 6, "First Cause"},
        {"cause and effect", 36, {0, 0}, 71, 6, "Last Cause", -1},
        {"cause and effect", 36, {0, 0}, 77, 6, "First Effect"},
        {"cause and effect", 36, {0, 0}, 83, 6, "Last Effect", -1},
        {"cause and effect", 36, {0, 0}, 53, 6, "Duration", 0, -1, "5.0"},
        {"cause and effect", 36, {0, 0}, 89, 6, "Delay", 0, -1, "5.0"},
        {"cause and effect", 36, {0, 0}, 95, 2, "Tone", 0, -1, "5.0"},
        // The action's first cause entry (a zone).
        {"cause entry", 37, {0, 0}, 1, 3, "entry kind"},
        {"cause entry", 37, {0, 0}, 4, 3, "field 1"},
        {"cause entry", 37, {0, 0}, 7, 3, "field 2"},
        {"cause entry", 37, {0, 0}, 10, 3, "field 3"},
        {"cause entry", 37, {0, 0}, 13, 3, "field 4"},
        {"cause entry", 37, {0, 0}, 16, 3, "field 5", 0, -1, "5.0"},
    };
    rows.insert(rows.end(), records.begin(), records.end());
    for (ReplyNumberField& row : rows)
        row.Held = HeldPanelFieldOf(row);
    return rows;
}

} // namespace corvex::testing
