/*
 * Holds the text helpers behind the plain-text exports: control bytes are blanked, the panel stamp
 * is reshaped from printf's scientific form, and ExportLines appends each value as one CR LF
 * terminated line to its in-memory buffer.
 */
#include "reports/ExportText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvex {

std::string ExportLineText(std::string_view stored)
{
    std::string text(stored);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so Windows-1252 letters pass through unchanged.
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return text;
}

std::string PanelStampText(double dayCount)
{
    if (!std::isfinite(dayCount))
        dayCount = 0.0;
    // printf gives the 15 significant digits and the rounding; only its exponent (at least
    // two digits, lower-case "e") differs from the four-digit form the file needs.
    char mantissa[64];
    // For 1.0 this gives "1.00000000000000e+00". Digits become "1.00000000000000", the sign is
    // '+', and atoi reads 0, which is printed as "+0000". The value's own sign is added separately
    // because fabs drops it, and negative zero gets a blank.
    std::snprintf(mantissa, sizeof mantissa, "%.14e", std::fabs(dayCount));
    const std::string_view formatted(mantissa);
    const std::size_t e = formatted.find('e');
    const std::string_view digits = formatted.substr(0, e);
    const char exponentSign = formatted[e + 1];
    const int exponent = std::atoi(mantissa + e + 2);
    char result[64];
    std::snprintf(result, sizeof result, "%c%.*sE%c%04d", std::signbit(dayCount) && dayCount != 0.0 ? '-' : ' ',
                  static_cast<int>(digits.size()), digits.data(), exponentSign, exponent);
    return result;
}

void ExportLines::line(std::string_view text)
{
    m_bytes.append(text);
    m_bytes.append("\r\n");
}

void ExportLines::text(std::string_view stored)
{
    line(ExportLineText(stored));
}

void ExportLines::number(int64_t value)
{
    line(std::to_string(value));
}

void ExportLines::boolean(bool value)
{
    line(value ? "TRUE" : "FALSE");
}

} // namespace corvex
