/*
 * Converts between stored single-byte text and QString in both directions. Bytes outside 0x80–0x9F
 * map to the code point of the same value. Bytes inside that range go through HighControls, and an
 * entry of 0 keeps its own value, so every byte survives a round trip. Writing searches the table
 * in reverse and turns anything it cannot find into '?'. firstUnstorable applies the same test to
 * find the first such character.
 */
#include "platform/StoredText.h"

namespace corvex {

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes Windows-1252 leaves undefined,
// which map to the C1 control of the same value so they survive a round trip.
constexpr char16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QString storedToQString(const std::string& stored)
{
    QString text;
    text.reserve(static_cast<qsizetype>(stored.size()));
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x41 becomes U+0041 and byte 0xE9 becomes U+00E9; a table entry of 0 falls to the
        // else branch, so byte 0x81 becomes U+0081.
        if (byte >= 0x80 && byte <= 0x9F && HighControls[byte - 0x80] != 0)
            text.append(QChar(HighControls[byte - 0x80]));
        else
            text.append(QChar(static_cast<char16_t>(byte)));
    }
    return text;
}

namespace {

bool storable(char16_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return true;
    for (int i = 0; i < 32; ++i)
        if ((HighControls[i] != 0 ? HighControls[i] : static_cast<char16_t>(0x80 + i)) == code)
            return true;
    return false;
}

} // namespace

std::optional<char32_t> firstUnstorable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A valid surrogate pair lies above U+FFFF, so it can never be stored and is returned
        // whole; a lone surrogate falls through to storable() and is returned as itself.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(ch, text.at(i + 1));
        if (!storable(ch.unicode()))
            return ch.unicode();
    }
    return std::nullopt;
}

std::string qStringToStored(const QString& text)
{
    std::string stored;
    stored.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            stored.push_back(static_cast<char>(code));
            continue;
        }
        // Each UTF-16 unit is converted on its own, so a character outside the Basic Multilingual
        // Plane becomes two '?' bytes.
        char out = '?';
        for (int i = 0; i < 32; ++i) {
            // The same substitution as storable(): an undefined slot matches only its own C1 code
            // point, which gives back the original byte.
            const char16_t mapped = HighControls[i] != 0 ? HighControls[i] : static_cast<char16_t>(0x80 + i);
            if (mapped == code) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        stored.push_back(out);
    }
    return stored;
}

} // namespace corvex
