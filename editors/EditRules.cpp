#include "editors/EditRules.h"

namespace corvex {

std::string CutStoredText(const std::string& text, std::size_t capacity)
{
    return text.size() > capacity ? text.substr(0, capacity) : text;
}

int16_t CorrectedLioZone(const std::string& cell)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) {
        negative = cell[i] == '-';
        ++i;
    }
    if (i == cell.size())
        return 0;
    // Digits are added up only while the value can still matter: past the limit the answer
    // is fixed, so no length of text can overflow.
    int32_t value = 0;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c < '0' || c > '9')
            return 0;
        if (value <= LioZoneLimit)
            value = value * 10 + (c - '0');
    }
    if (negative && value != 0)
        return 0;
    return static_cast<int16_t>(value > LioZoneLimit ? LioZoneLimit : value);
}

bool IsValidModemPhone(const std::string& phone)
{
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
