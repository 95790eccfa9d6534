#pragma once
// Rules of the small item editors (site, modem, panel I/O) that their windows and the main
// window's edit branches share. Texts are the stored 8-bit bytes, so capacities are byte
// counts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/IOPointNumbers.h"

namespace corvex {

// Capacities of the texts these editors edit.
inline constexpr std::size_t SiteNameCapacity = 25;
// The panel I/O window's cells take what their record fields hold.
std::size_t LioTextCapacity();
inline constexpr int32_t LioZoneLimit = IOPointZones.Hi;
static_assert(IOPointZones.Lo == 0, "a zone cell holds no zone below 0");

// The text cut to its first capacity bytes.
std::string CutStoredText(const std::string& text, std::size_t capacity);

// The zone a panel I/O zone cell holds: a typed number (ParseTypedNumber) from 0 to 500.
// Anything else ("", "abc", "-3", "12.5", "750") is no zone, and the window says so rather than
// store another value.
std::optional<int16_t> LioZoneOf(const std::string& cell);

// A modem phone number may hold the digits 0 to 9, commas and blanks only.
bool IsValidModemPhone(const std::string& phone);

// The message of a panel table that could not be read or written.
std::string DatabaseErrorText();

} // namespace corvex
