/*
 * Small checks shared by the item editors: stored texts are cut to a byte capacity, a panel I/O
 * zone cell is read as a number from 0 to LioZoneLimit, and a modem number is checked one
 * character at a time.
 */
#include "editors/EditRules.h"

#include "model/LIOView.h"
#include "model/TextHelpers.h"

namespace corvex {

std::size_t LioTextCapacity() { return LocalIOSetters::TextCapacity(); }

std::string CutStoredText(const std::string& text, std::size_t capacity)
{
    return text.size() > capacity ? text.substr(0, capacity) : text;
}

std::optional<int16_t> LioZoneOf(const std::string& cell)
{
    const std::optional<int32_t> value = ParseTypedNumber(cell);
    if (!value || *value < 0 || *value > LioZoneLimit)
        return std::nullopt;
    return static_cast<int16_t>(*value);
}

bool IsValidModemPhone(const std::string& phone)
{
    // An empty number has no character to reject, so it passes.
    for (const char c : phone)
        if (!((c >= '0' && c <= '9') || c == ',' || c == ' '))
            return false;
    return true;
}

std::string DatabaseErrorText()
{
    return "Error accessing database file\n\rThe disk may be full or write protected";
}

} // namespace corvex
