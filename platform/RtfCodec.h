#pragma once
// A small rich-text codec for the project notes: RTF bytes to and from a model of
// paragraphs and styled runs. It reads and writes the subset a desktop editor produces for
// plain formatted notes (fonts, sizes, colours, bold, italic, underline, alignment, tabs,
// line breaks, Windows-1252 and Unicode characters) and skips everything else. No Qt here:
// the notes page converts the model to its document in platform/QtRtf.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvex {

struct RtfColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const RtfColor&) const = default;
};

// Text of one look. Text is UTF-8; '\t' is a tab and '\n' a line break inside the paragraph.
struct RtfRun {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::string FontName;            // empty: the reader's default font
    int32_t HalfPoints = 0;          // font size in half points; 0: the default size
    std::optional<RtfColor> Color;   // none: the automatic (default) colour
    bool SameLook(const RtfRun& other) const
    {
        return Bold == other.Bold && Italic == other.Italic && Underline == other.Underline
               && FontName == other.FontName && HalfPoints == other.HalfPoints && Color == other.Color;
    }
    bool operator==(const RtfRun&) const = default;
};

enum class RtfAlign { Left, Center, Right };

struct RtfParagraph {
    RtfAlign Align = RtfAlign::Left;
    std::vector<RtfRun> Runs;
    bool operator==(const RtfParagraph&) const = default;
};

struct RtfDocument {
    std::vector<RtfParagraph> Paragraphs;
    bool operator==(const RtfDocument&) const = default;
};

// True when the bytes start (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);

// Reads RTF. Nothing when the bytes do not start with "{\rtf" (they are then plain text).
// Damaged input (unbalanced braces, truncation, deep nesting, huge numbers, \bin past the
// end, NUL bytes) never fails: what could be read is returned.
std::optional<RtfDocument> ParseRtf(std::string_view bytes);

// Writes the document as RTF (7-bit bytes). Every paragraph ends with \par, so
// ParseRtf(WriteRtf(d)) == d for a document whose runs are merged by look and non-empty.
std::string WriteRtf(const RtfDocument& document);

// Plain text (UTF-8 when valid, else Windows-1252) as a document of unstyled paragraphs,
// split at line ends (CR LF, LF or CR).
RtfDocument PlainTextDocument(std::string_view bytes);

// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

} // namespace corvex
