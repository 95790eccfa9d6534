#pragma once
// Rules of the small item editors (site, modem, panel I/O) that their windows and the main
// window's edit branches share. Texts are the stored 8-bit bytes, so capacities are byte
// counts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvex {

// Capacities of the texts these editors edit.
inline constexpr std::size_t SiteNameCapacity = 25;
inline constexpr std::size_t LioTextCapacity = 40;
inline constexpr int32_t LioZoneLimit = 500;

// The text cut to its first capacity bytes.
std::string CutStoredText(const std::string& text, std::size_t capacity);

// The zone a panel I/O zone cell stands for: a text that is not a whole number (an optional
// sign and digits only; "12.5", "abc" and "" are not) is 0; a number above 500 is 500 and one
// below 0 is 0, however many digits it has.
int16_t CorrectedLioZone(const std::string& cell);

// A modem phone number may hold the digits 0 to 9, commas and blanks only.
bool IsValidModemPhone(const std::string& phone);

// The message of a panel table that could not be read or written.
std::string DatabaseErrorText();

} // namespace corvex
