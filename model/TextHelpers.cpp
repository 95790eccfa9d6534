// The text helpers of model/TextHelpers.h: numbers as a person types them or a file holds
// them, ASCII case, item keys, file extensions and fixed-width fields.

#include "model/TextHelpers.h"

#include "platform/FileExists.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace corvex {

namespace {

// Strips spaces only from both ends, so tabs stay; a text of spaces alone gives an empty string.
std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<int32_t> ParseDecimalInt32(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a leading '-' but not '+', so a '+' is stepped over here and the rest
    // handed to it.
    if (*begin == '+') {
        ++begin;
        // "+-7" is not a number.
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Past the int32 range from_chars reports an error, and ptr != end turns away trailing text
    // such as "12a".
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseTypedNumber(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return ParseDecimalInt32(text);
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int64_t ParseItemKey(const std::string& key)
{
    if (key.empty())
        return -1;
    // A trailing "N" marks a Vireo panel; a leading "N" is the kind letter.
    std::string_view number(key);
    // The first character is always dropped as the kind letter, whatever it is: "E12" and "p12N"
    // give 12, while "E" alone or "Exy" gives -1.
    number.remove_prefix(1);
    if (!number.empty() && number.back() == 'N')
        number.remove_suffix(1);
    const auto value = ParseDecimalInt32(number);
    return value ? static_cast<int64_t>(*value) : -1;
}

std::string LowerFileExt(const std::string& fileName)
{
    const auto slash = fileName.find_last_of("/\\");
    const auto dot = fileName.find_last_of('.');
    // A dot before the last slash or backslash belongs to a directory, so "dir.d/file" has no
    // extension; the extension keeps its dot, and ".TXT" gives ".txt".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool FileExistsOrNetworkPath(const std::string& fileName)
{
    return RegularFileOrNetworkPath(fileName);
}

std::optional<int32_t> DecimalSteps(const std::string& typed, int32_t decimals)
{
    const auto first = typed.find_first_not_of(' ');
    const std::string text =
        first == std::string::npos ? std::string() : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    std::size_t i = 0;
    int64_t whole = 0;
    int digits = 0;
    // Only whole digits are held to 7; fraction digits add to digits just so that a text with no
    // digit at all, such as ".", is refused below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (++digits > 7)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    int64_t fraction = 0;
    int32_t fractionDigits = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (fractionDigits < decimals)
                fraction = fraction * 10 + (text[i] - '0');
            else if (text[i] != '0')
                return std::nullopt;
            ++fractionDigits;
            ++digits;
        }
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    // Pads the fraction to the kept decimals, then adds it to the scaled whole: "2,5" with 2
    // decimals has whole 2 and fraction 5, padded to 50, giving 2 * 100 + 50 = 250.
    for (int32_t d = std::min(fractionDigits, decimals); d < decimals; ++d)
        fraction *= 10;
    int64_t scale = 1;
    for (int32_t d = 0; d < decimals; ++d)
        scale *= 10;
    return static_cast<int32_t>(whole * scale + fraction);
}

std::optional<double> StrToFloatAnySep(const std::string& text)
{
    std::string normal = trimBlanks(text);
    if (normal.empty())
        return std::nullopt;
    // Only one decimal separator is allowed, of either kind.
    if (std::count(normal.begin(), normal.end(), '.') + std::count(normal.begin(), normal.end(), ',') > 1)
        return std::nullopt;
    // from_chars reads only '.', whatever the locale, so a comma becomes one; it takes '-' but not
    // '+'.
    std::replace(normal.begin(), normal.end(), ',', '.');
    const char* begin = normal.data();
    const char* end = begin + normal.size();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double FractionOf(double value)
{
    char text[64];
    // to_chars writes the shortest text that reads back as the same double, so 2.07 shows as
    // "2.07" and its fraction is read from that text as 0.07 rather than taken as the value minus
    // its whole part.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc())
        return value;
    const std::string shown(text, end);
    const auto dot = shown.find('.');
    // A whole number, or a text in exponent form, comes back as the value itself rather than as a
    // fraction.
    if (dot == std::string::npos || shown.find('e') != std::string::npos)
        return value;
    const auto fraction = StrToFloatAnySep("0." + shown.substr(dot + 1));
    return fraction ? *fraction : value;
}

void ReadFixedWidthField(int32_t kind, int32_t width, int32_t& position, FieldValue& value,
                         const std::string& text)
{
    std::string field;
    // position counts from 1; a position before 1 or past the text gives an empty field, yet
    // position still moves on by width to the next field.
    if (position >= 1 && width > 0 && static_cast<std::size_t>(position) <= text.size())
        field = text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(width));
    field = trimBlanks(field);
    position += width;
    // Kind 1 reads an integer, -1 when the field is no number; kind 2 keeps the trimmed text; any
    // other kind leaves value as it was.
    if (kind == 1) {
        const auto number = ParseDecimalInt32(field);
        value = number ? *number : -1;
    } else if (kind == 2) {
        value = field;
    }
}

} // namespace corvex
