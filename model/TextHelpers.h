#pragma once
// Small helpers for texts the program reads and writes: decimal numbers in either separator,
// ASCII case, item keys, file extensions and fixed-width fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvex {

// ---- Item key and text helpers -------------------------------------------------------
// A whole text as a decimal int32 (an optional sign, digits, nothing else).
std::optional<int32_t> ParseDecimalInt32(std::string_view text);
// What a number the user typed into a box or a grid cell is: the one reading every box and
// cell of the program takes. Blanks (spaces, tabs) before and after are no part of it; then
// an optional sign, "+" or "-", and decimal digits, nothing else: "+7", "07" and " 7 " are 7,
// "-0" is 0. A text of blanks only, letters, a blank inside the digits ("1 2") or a number
// past the int32 range is no number (none); the box's own range is its caller's to check.
std::optional<int32_t> ParseTypedNumber(std::string_view text);
// The text with its ASCII letters in upper or lower case; other bytes stay as they are.
std::string UpperAscii(std::string text);
std::string LowerAscii(std::string text);

int64_t ParseItemKey(const std::string& key);
std::string LowerFileExt(const std::string& fileName);
bool FileExistsOrNetworkPath(const std::string& fileName);

// Reads a decimal number written with '.' or ',' as its separator, whatever the process
// locale; no value when the text is not such a number.
std::optional<double> StrToFloatAnySep(const std::string& text);
double FractionOf(double value);
// A typed decimal as the whole number of steps of 10^-decimals that a panel keeps ("0.29"
// with 2 decimals is 29, "0.290" 29, "2,5" 250): digits with at most one "." or "," and
// blanks around them. Nothing for any other text (a sign, an exponent, letters, more than 7
// whole digits) or for a non-zero decimal past the kept ones ("0.285" with 2): the steps
// could not hold it, and another number would be stored.
std::optional<int32_t> DecimalSteps(const std::string& text, int32_t decimals);

// Either an integer or a text, as a fixed-width field read it.
using FieldValue = std::variant<int32_t, std::string>;
void ReadFixedWidthField(int32_t kind, int32_t width, int32_t& position, FieldValue& value,
                         const std::string& text);

} // namespace corvex
