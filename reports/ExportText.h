#pragma once
// The lines of the plain-text export files: every line ends with CR LF (the last one too),
// texts are the stored Windows-1252 bytes, numbers are decimal without padding, Booleans are
// "TRUE" or "FALSE". The whole file is built in memory and handed to the caller as bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvex {

// A stored text made safe for one line of an export file: CR, LF and every other control
// character become blanks, so a text can neither split its line nor start a marker line.
std::string ExportLineText(std::string_view stored);

// A panel stamp (a day count) in the 23-character scientific form of the network export: a
// blank or a minus sign, one digit, a point, 14 digits, "E", the exponent's sign and four
// exponent digits (" 1.00000000000000E+0000" for 1). A value that is not a finite number is
// written as 0.
std::string PanelStampText(double dayCount);

class ExportLines {
public:
    // A line of the writer's own text, written as given.
    void line(std::string_view text);
    // A stored text (name, location), cleaned by ExportLineText.
    void text(std::string_view stored);
    void number(int64_t value);
    void boolean(bool value);
    // An empty line.
    void blank() { line({}); }
    // Appends the lines of another writer (a block collected before its count was known).
    void append(const ExportLines& other) { m_bytes += other.m_bytes; }

    const std::string& bytes() const { return m_bytes; }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

} // namespace corvex
