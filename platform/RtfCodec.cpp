/*
 * Reads RTF into paragraphs of formatted runs, writes such documents back as RTF, and turns plain
 * text into the same form. RtfReader walks the bytes once and keeps a stack of GroupState: each
 * '{' pushes a copy of the top, and each '}' pops it. Control words change the top state, send
 * characters to the font or colour table, or end paragraphs. Each character joins the last run of
 * the current paragraph, and a new run starts whenever the look changes. WriteRtf first gathers
 * the distinct font names and colours into tables, then writes each run after \plain with its
 * formatting. Text is UTF-8 on both sides.
 */
#include "platform/RtfCodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>

namespace corvex {

namespace {

// Code points of bytes 0x80 to 0x9F in Windows-1252; 0 marks the five undefined bytes,
// which stand for the C1 control of the same value.
constexpr std::array<char32_t, 32> HighBytes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Limits that keep damaged input cheap: deeper groups are skipped whole, longer numbers
// saturate, and the tables stop growing.
constexpr std::size_t MaxGroupDepth = 128;
// Digits past this value stop adding up, so a long run of digits cannot overflow int64_t.
constexpr int64_t MaxNumber = 1'000'000'000;
constexpr std::size_t MaxTableEntries = 4096;
// Longer control words are still consumed, but cut short, so they match no known word.
constexpr std::size_t MaxControlWord = 32;
constexpr std::size_t MaxFontName = 256;

// Bytes 0x80 to 0x9F with a nonzero entry take the table's code point; every other byte is its own
// code point, e.g. 0xE9 gives U+00E9.
char32_t fromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && HighBytes[byte - 0x80] != 0)
        return HighBytes[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point, or -1.
int toWindows1252(char32_t code)
{
    // ASCII and 0xA0 to 0xFF map to themselves; anything else is found only by searching the
    // table.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (std::size_t i = 0; i < HighBytes.size(); ++i)
        if (HighBytes[i] == code)
            return static_cast<int>(0x80 + i);
    return -1;
}

void appendUtf8(std::string& out, char32_t code)
{
    // Surrogates and values past U+10FFFF become U+FFFD, so the output is always valid UTF-8; for
    // example, U+20AC gives E2 82 AC.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at pos; an invalid one yields U+FFFD and moves one byte on.
char32_t nextUtf8(std::string_view text, std::size_t& pos, bool& valid)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    valid = true;
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    // The lead byte sets the length; a continuation byte or a byte from 0xF8 up leaves the length
    // at 0 and is invalid.
    int length = 0;
    char32_t code = 0;
    if ((byte & 0xE0) == 0xC0) {
        length = 2;
        code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3;
        code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4;
        code = byte & 0x07;
    }
    // A sequence cut off by the end of the text is invalid too.
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        valid = false;
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            valid = false;
            ++pos;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms are rejected: C0 80 decodes to 0, which is below 0x80.
    static constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        valid = false;
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(length);
    return code;
}

enum class Destination { Text, Skip, FontTable, ColorTable };

// A group inherits everything from the group around it, and its '}' restores the outer state.
struct GroupState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int64_t Font = -1;
    int64_t HalfPoints = 0;
    int64_t Color = 0;
    int64_t SkipAfterUnicode = 1; // \ucN
    RtfAlign Align = RtfAlign::Left;
    Destination Dest = Destination::Text;
};

// Destinations whose content never reaches the text; the Skip they set is inherited by their
// nested groups.
bool isSkippedDestination(std::string_view word)
{
    static const std::set<std::string_view> Skipped = {
        "stylesheet", "info",      "pict",       "object",      "header",   "footer",    "headerl",
        "headerr",    "headerf",   "footerl",    "footerr",     "footerf",  "footnote",  "fldinst",
        "listtable",  "listoverridetable",       "rsidtbl",     "generator", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "pntext",      "pntxta",   "pntxtb",    "revtbl",
        "filetbl",    "author",    "operator",   "title",       "subject",  "comment",   "doccomm",
        "keywords",   "company",   "nonshppict", "private",     "userprops", "bkmkstart", "bkmkend",
        "txe",        "xe",        "tc",         "template",    "mmathPr",  "panose",    "falt",
    };
    return Skipped.count(word) != 0;
}

class RtfReader {
public:
    explicit RtfReader(std::string_view bytes) : m_in(bytes) {}

    RtfDocument Read()
    {
        // Reading stops once the outermost group closes; bytes after it are ignored.
        while (m_pos < m_in.size() && !m_done)
            step();
        finishParagraph(false);
        return std::move(m_doc);
    }

private:
    std::string_view m_in;
    std::size_t m_pos = 0;
    bool m_done = false;
    std::vector<GroupState> m_groups;
    // Counting these groups keeps the braces matched, so the deepest kept group is popped only
    // after all of them have closed.
    std::size_t m_overflow = 0; // groups opened beyond the depth limit
    int64_t m_fallbackLeft = 0; // characters still to skip after \uN
    char32_t m_highSurrogate = 0;
    int64_t m_defaultFont = -1;
    std::map<int64_t, std::string> m_fonts;
    // Index N answers \cfN. An entry with no red, green or blue, like the first one in "{\colortbl
    // ;", stays empty, and runs that use it carry no colour.
    std::vector<std::optional<RtfColor>> m_colors;
    int64_t m_tableFont = -1;
    std::string m_tableFontName;
    RtfColor m_tableColor;
    bool m_tableColorSet = false;
    RtfDocument m_doc;
    RtfParagraph m_paragraph;

    GroupState& state() { return m_groups.back(); }
    bool skipping() const { return m_overflow > 0 || m_groups.empty() || m_groups.back().Dest == Destination::Skip; }

    void step()
    {
        const char c = m_in[m_pos++];
        switch (c) {
        case '{':
            m_fallbackLeft = 0;
            // Past MaxGroupDepth, groups are only counted, and character() drops all their text.
            if (m_overflow > 0 || m_groups.size() >= MaxGroupDepth) {
                ++m_overflow;
            } else {
                m_groups.push_back(m_groups.empty() ? GroupState{} : m_groups.back());
            }
            return;
        case '}':
            m_fallbackLeft = 0;
            if (m_overflow > 0) {
                --m_overflow;
                return;
            }
            if (!m_groups.empty()) {
                // A font entry left without its ';' is still stored when its group closes.
                if (m_groups.back().Dest == Destination::FontTable)
                    storeFontName();
                m_groups.pop_back();
            }
            if (m_groups.empty())
                m_done = true;
            return;
        case '\\':
            controlWord();
            return;
        case '\r':
        case '\n':
        case '\0':
            return;
        default:
            // Text before the first group is not part of the document.
            if (m_groups.empty()) // text before the first group is not part of the document
                return;
            if (m_fallbackLeft > 0) {
                --m_fallbackLeft;
                return;
            }
            character(c == '\t' ? U'\t' : fromWindows1252(static_cast<unsigned char>(c)));
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlWord()
    {
        // A backslash at the very end of the input is dropped.
        if (m_pos >= m_in.size())
            return;
        const char first = m_in[m_pos];
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        std::string word;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos])) {
            if (word.size() < MaxControlWord)
                word.push_back(m_in[m_pos]);
            ++m_pos;
        }
        bool hasNumber = false;
        bool negative = false;
        int64_t number = 0;
        // '-' is a sign only when a digit follows it; otherwise it stays for the next step to read
        // as text.
        if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
            hasNumber = true;
            number = number * 10 + (m_in[m_pos] - '0');
            if (number > MaxNumber)
                number = MaxNumber;
            ++m_pos;
        }
        if (negative)
            number = -number;
        // Only one space ends the word; a second space is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        apply(word, hasNumber, number);
    }

    void controlSymbol(char symbol)
    {
        switch (symbol) {
        case '\'': {
            // A \' without two hex digits is ignored, and the characters after it are read as
            // text.
            int value = -1;
            if (m_pos + 1 < m_in.size()) {
                const int high = hexValue(m_in[m_pos]);
                const int low = hexValue(m_in[m_pos + 1]);
                if (high >= 0 && low >= 0) {
                    value = high * 16 + low;
                    m_pos += 2;
                }
            }
            if (value < 0)
                return;
            if (m_fallbackLeft > 0) {
                --m_fallbackLeft;
                return;
            }
            character(fromWindows1252(static_cast<unsigned char>(value)));
            return;
        }
        case '\\':
        case '{':
        case '}':
            if (m_fallbackLeft > 0) {
                --m_fallbackLeft;
                return;
            }
            character(static_cast<char32_t>(symbol));
            return;
        case '~':
            character(0x00A0);
            return;
        case '_':
            character(0x2011);
            return;
        // \* sets Skip; a table word after it (fonttbl, colortbl) still sets its own destination,
        // while any other word leaves the group skipped.
        case '*':
            if (!m_groups.empty())
                state().Dest = Destination::Skip;
            return;
        // A backslash before a raw line break acts like \par.
        case '\r':
        case '\n':
            paragraphEnd();
            return;
        default:
            return; // \- optional hyphen, \: index entries and the rest: nothing to show
        }
    }

    void apply(const std::string& word, bool hasNumber, int64_t number)
    {
        // \binN steps over N raw bytes, at most to the end of the input, before any group or
        // fallback check, so binary data is never read as control words.
        if (word == "bin") {
            // Binary data: skipped whole, however the group continues.
            const auto length = static_cast<std::size_t>(hasNumber && number > 0 ? number : 0);
            m_pos += std::min(length, m_in.size() - m_pos);
            return;
        }
        if (m_groups.empty())
            return;
        if (m_fallbackLeft > 0 && word != "u") {
            --m_fallbackLeft;
            return;
        }
        GroupState& s = state();
        if (word == "fonttbl") {
            s.Dest = Destination::FontTable;
            m_tableFont = -1;
            m_tableFontName.clear();
            return;
        }
        if (word == "colortbl") {
            s.Dest = Destination::ColorTable;
            m_tableColor = {};
            m_tableColorSet = false;
            return;
        }
        if (isSkippedDestination(word)) {
            s.Dest = Destination::Skip;
            return;
        }
        // Words inside groups past the depth limit change no formatting.
        if (m_overflow > 0)
            return;
        if (applyToTable(s, word, number))
            return;
        applyToText(s, word, hasNumber, number);
    }

    // A word inside the font or colour table; false outside them.
    bool applyToTable(GroupState& s, const std::string& word, int64_t number)
    {
        if (s.Dest == Destination::FontTable) {
            if (word == "f") {
                m_tableFont = number;
                m_tableFontName.clear();
            } else if (word == "uc") {
                s.SkipAfterUnicode = std::clamp<int64_t>(number, 0, 16);
            } else if (word == "u") {
                unicode(number); // font names outside Windows-1252
            }
            return true;
        }
        if (s.Dest == Destination::ColorTable) {
            // Components are clamped, so \red300 gives 255.
            const auto component = static_cast<uint8_t>(std::clamp<int64_t>(number, 0, 255));
            if (word == "red")
                m_tableColor.Red = component;
            else if (word == "green")
                m_tableColor.Green = component;
            else if (word == "blue")
                m_tableColor.Blue = component;
            else
                return true;
            m_tableColorSet = true;
            return true;
        }
        return false;
    }

    // A word of the text: its paragraphs, formatting and the characters named by a word.
    void applyToText(GroupState& s, const std::string& word, bool hasNumber, int64_t number)
    {
        // A toggle without a number, or with a nonzero one, switches on: \b turns bold on and \b0
        // turns it off.
        const bool on = !hasNumber || number != 0;
        if (word == "deff")
            m_defaultFont = number;
        else if (word == "uc")
            s.SkipAfterUnicode = std::clamp<int64_t>(number, 0, 16);
        else if (word == "u")
            unicode(number);
        else if (s.Dest == Destination::Skip)
            return;
        else if (word == "par" || word == "row")
            paragraphEnd();
        else if (word == "pard")
            s.Align = RtfAlign::Left;
        else if (word == "ql" || word == "qj" || word == "qd")
            s.Align = RtfAlign::Left;
        else if (word == "qc")
            s.Align = RtfAlign::Center;
        else if (word == "qr")
            s.Align = RtfAlign::Right;
        else if (word == "plain") {
            // HalfPoints 0 means no size, for which WriteRtf writes no \fs.
            s.Bold = s.Italic = s.Underline = false;
            s.Font = m_defaultFont;
            s.HalfPoints = 0;
            s.Color = 0;
        } else if (word == "b")
            s.Bold = on;
        else if (word == "i")
            s.Italic = on;
        else if (word == "ul")
            s.Underline = on;
        else if (word == "ulnone")
            s.Underline = false;
        else if (word == "f")
            s.Font = number;
        else if (word == "fs")
            s.HalfPoints = hasNumber && number > 0 ? number : 0;
        else if (word == "cf")
            s.Color = number;
        else if (word == "tab" || word == "cell")
            character(U'\t');
        else if (word == "line")
            character(U'\n');
        else if (word == "emdash")
            character(0x2014);
        else if (word == "endash")
            character(0x2013);
        else if (word == "lquote")
            character(0x2018);
        else if (word == "rquote")
            character(0x2019);
        else if (word == "ldblquote")
            character(0x201C);
        else if (word == "rdblquote")
            character(0x201D);
        else if (word == "bullet")
            character(0x2022);
    }

    void unicode(int64_t number)
    {
        if (number < 0)
            number += 65536;
        const int64_t skip = state().SkipAfterUnicode;
        if (number < 0 || number > 0xFFFF) {
            // An out-of-range number gives no character, but its fallback is still skipped.
            m_fallbackLeft = skip;
            return;
        }
        const auto code = static_cast<char32_t>(number);
        // A high surrogate waits for its low one: D83D followed by DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600; a low surrogate arriving alone is dropped.
        if (code >= 0xD800 && code <= 0xDBFF) {
            m_highSurrogate = code;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            if (m_highSurrogate != 0)
                character(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (code - 0xDC00));
            m_highSurrogate = 0;
        } else {
            character(code);
        }
        m_fallbackLeft = skip;
    }

    void character(char32_t code)
    {
        if (m_groups.empty() || m_overflow > 0)
            return;
        // Any other character clears a pending high surrogate, so it cannot pair with a later low
        // one.
        if (code != 0 && !(code >= 0xDC00 && code <= 0xDFFF) && m_highSurrogate != 0 && code != m_highSurrogate)
            m_highSurrogate = 0;
        GroupState& s = state();
        switch (s.Dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (code == U';')
                storeFontName();
            else if (m_tableFontName.size() < MaxFontName)
                appendUtf8(m_tableFontName, code);
            return;
        case Destination::ColorTable:
            // Each ';' adds an entry; the leading ';' gives the empty entry at index 0.
            if (code == U';') {
                if (m_colors.size() < MaxTableEntries)
                    m_colors.push_back(m_tableColorSet ? std::optional<RtfColor>(m_tableColor) : std::nullopt);
                m_tableColor = {};
                m_tableColorSet = false;
            }
            return;
        case Destination::Text:
            break;
        }
        // Control characters other than tab and newline are dropped from the text.
        if (code == 0 || (code < 0x20 && code != U'\t' && code != U'\n'))
            return;
        RtfRun look;
        look.Bold = s.Bold;
        look.Italic = s.Italic;
        look.Underline = s.Underline;
        // The font name is looked up as each character arrives, so a font table read later does
        // not rename text already read.
        const int64_t font = s.Font >= 0 ? s.Font : m_defaultFont;
        if (const auto it = m_fonts.find(font); it != m_fonts.end())
            look.FontName = it->second;
        look.HalfPoints = static_cast<int32_t>(std::min<int64_t>(s.HalfPoints, 3276));
        // A negative or out-of-table \cf leaves the run without a colour.
        if (s.Color >= 0 && static_cast<std::size_t>(s.Color) < m_colors.size())
            look.Color = m_colors[static_cast<std::size_t>(s.Color)];
        // Characters with the same look as the last run join it instead of starting a new run.
        if (m_paragraph.Runs.empty() || !m_paragraph.Runs.back().SameLook(look))
            m_paragraph.Runs.push_back(std::move(look));
        appendUtf8(m_paragraph.Runs.back().Text, code);
    }

    void storeFontName()
    {
        // The name is trimmed of spaces. An entry without an \f number, or with an empty name,
        // stores nothing, and a repeated number replaces the earlier name.
        if (m_tableFont >= 0 && m_fonts.size() < MaxTableEntries) {
            std::string name = m_tableFontName;
            while (!name.empty() && name.front() == ' ')
                name.erase(name.begin());
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            if (!name.empty())
                m_fonts[m_tableFont] = name;
        }
        m_tableFont = -1;
        m_tableFontName.clear();
    }

    void paragraphEnd()
    {
        if (m_groups.empty() || m_overflow > 0 || state().Dest != Destination::Text)
            return;
        finishParagraph(true);
    }

    // A paragraph ends with \par; the text after the last \par counts only when there is some.
    void finishParagraph(bool explicitEnd)
    {
        // Text after the last \par becomes a paragraph only when it is not empty, so a trailing
        // \par adds no empty paragraph.
        if (!explicitEnd && m_paragraph.Runs.empty())
            return;
        // Alignment is taken from the group where the paragraph ends, so \qc anywhere before \par
        // centres the whole paragraph.
        m_paragraph.Align = m_groups.empty() ? m_paragraph.Align : state().Align;
        m_doc.Paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = {};
    }
};

// No delimiter is written after the number; the caller must put a space or another control word
// before any text.
void writeNumber(std::string& out, const char* word, int64_t number)
{
    out += '\\';
    out += word;
    out += std::to_string(number);
}

void writeText(std::string& out, std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        bool valid = true;
        const char32_t code = nextUtf8(text, pos, valid);
        if (code == U'\t') {
            out += "\\tab ";
        } else if (code == U'\n') {
            // A newline inside a run becomes \line, so it stays inside the paragraph; the reader
            // turns \line back into '\n'.
            out += "\\line ";
        } else if (code == U'\\' || code == U'{' || code == U'}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x20) {
            continue;
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (const int byte = toWindows1252(code); byte >= 0) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\'";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else if (code <= 0xFFFF) {
            writeNumber(out, "u", code >= 0x8000 ? static_cast<int64_t>(code) - 65536 : code);
            out += '?';
        } else {
            const char32_t v = code - 0x10000;
            const char32_t high = 0xD800 + (v >> 10);
            const char32_t low = 0xDC00 + (v & 0x3FF);
            writeNumber(out, "u", static_cast<int64_t>(high) - 65536);
            out += '?';
            writeNumber(out, "u", static_cast<int64_t>(low) - 65536);
            out += '?';
        }
    }
}

} // namespace

bool LooksLikeRtf(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\r' || bytes[pos] == '\n' || bytes[pos] == '\t'))
        ++pos;
    // substr returns a shorter view at the end, so short input simply fails the comparison.
    return bytes.substr(pos, 5) == "{\\rtf";
}

std::optional<RtfDocument> ParseRtf(std::string_view bytes)
{
    if (!LooksLikeRtf(bytes))
        return std::nullopt;
    // Input that passes the check always yields a document; damaged input gives whatever text
    // could be read.
    return RtfReader(bytes).Read();
}

std::string WriteRtf(const RtfDocument& document)
{
    std::vector<std::string> fonts;
    std::vector<RtfColor> colors;
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs) {
            // Fonts and colours keep the order of first use. A font's index is its \f number;
            // colours are written one higher, because the table starts with an empty entry.
            if (!run.FontName.empty() && std::find(fonts.begin(), fonts.end(), run.FontName) == fonts.end())
                fonts.push_back(run.FontName);
            if (run.Color && std::find(colors.begin(), colors.end(), *run.Color) == colors.end())
                colors.push_back(*run.Color);
        }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
    if (!fonts.empty()) {
        out += "{\\fonttbl";
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            out += "{";
            writeNumber(out, "f", static_cast<int64_t>(i));
            out += "\\fnil\\fcharset0 ";
            std::string name;
            // ';' ends a font table entry, so it is removed from names.
            for (const char c : fonts[i])
                if (c != ';')
                    name += c;
            writeText(out, name);
            out += ";}";
        }
        out += "}";
    }
    if (!colors.empty()) {
        out += "\n{\\colortbl ;";
        for (const RtfColor& color : colors) {
            writeNumber(out, "red", color.Red);
            writeNumber(out, "green", color.Green);
            writeNumber(out, "blue", color.Blue);
            out += ';';
        }
        out += "}";
    }
    out += "\n";
    for (const RtfParagraph& paragraph : document.Paragraphs) {
        out += "\\pard";
        if (paragraph.Align == RtfAlign::Center)
            out += "\\qc";
        else if (paragraph.Align == RtfAlign::Right)
            out += "\\qr";
        for (const RtfRun& run : paragraph.Runs) {
            // \plain clears the previous run's formatting, so each run writes only what it sets.
            out += "\\plain";
            if (!run.FontName.empty())
                writeNumber(out, "f",
                            std::find(fonts.begin(), fonts.end(), run.FontName) - fonts.begin());
            if (run.HalfPoints > 0)
                writeNumber(out, "fs", run.HalfPoints);
            if (run.Color)
                writeNumber(out, "cf", std::find(colors.begin(), colors.end(), *run.Color) - colors.begin() + 1);
            if (run.Bold)
                out += "\\b";
            if (run.Italic)
                out += "\\i";
            if (run.Underline)
                out += "\\ul";
            // The space ends the last control word, so text starting with a letter or a digit is
            // not read as part of it.
            out += ' ';
            writeText(out, run.Text);
        }
        // Every paragraph, even an empty one, ends with \par, and the reader adds none after the
        // last \par, so the paragraph count survives a round trip.
        out += "\\par\n";
    }
    out += "}";
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        bool valid = true;
        nextUtf8(bytes, pos, valid);
        if (!valid)
            return false;
    }
    // Empty input counts as valid.
    return true;
}

RtfDocument PlainTextDocument(std::string_view bytes)
{
    // The whole input is read as UTF-8 when all of it is valid, and otherwise byte by byte as
    // Windows-1252.
    const bool utf8 = IsValidUtf8(bytes);
    RtfDocument doc;
    RtfParagraph paragraph;
    std::string text;
    auto endParagraph = [&] {
        if (!text.empty()) {
            RtfRun run;
            run.Text = std::move(text);
            paragraph.Runs.push_back(std::move(run));
        }
        text.clear();
        // An empty line still becomes an empty paragraph.
        doc.Paragraphs.push_back(std::move(paragraph));
        paragraph = {};
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t code = 0;
        if (utf8) {
            bool valid = true;
            code = nextUtf8(bytes, pos, valid);
        } else {
            code = fromWindows1252(static_cast<unsigned char>(bytes[pos++]));
        }
        if (code == U'\r') {
            // CR LF ends one paragraph, not two.
            if (pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
            endParagraph();
        } else if (code == U'\n') {
            endParagraph();
        } else if (code == U'\t' || code >= 0x20) {
            appendUtf8(text, code);
        }
    }
    // The last paragraph is always added, so "a\n" gives two paragraphs, the second one empty, and
    // empty input gives one empty paragraph.
    endParagraph();
    return doc;
}

} // namespace corvex
