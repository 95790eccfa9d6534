/*
 * Pins three editor text rules: how a panel I/O cell reads as a zone, which modem numbers pass,
 * and how texts are cut to a stored byte capacity.
 */
#include <gtest/gtest.h>

#include "editors/EditRules.h"

#include <optional>
#include <string>

using namespace corvex;

namespace {

TEST(EditRulesTest, PanelIOZonesAreTypedNumbersFrom0To500AndNothingElse)
{
    struct Case {
        std::string cell;
        std::optional<int16_t> zone;
    };
    const std::optional<int16_t> none;
    // Surrounding blanks are trimmed, one sign is allowed ("-0" gives 0, "+-7" fails) and leading
    // zeros are read. Inner blanks, decimals, values over 500 and over-large digit strings give no
    // zone.
    const Case cases[] = {
        {"12", 12},     {"0", 0},       {"500", 500},  {"007", 7},   {"abc", none},
        {"750", none},  {"501", none},  {"-3", none},  {"-0", 0},    {"+7", 7},
        {"12.5", none}, {"", none},     {"-", none},   {"1a", none}, {" 12\t", 12},
        {"   ", none},  {"1 2", none},  {"+-7", none},
        {"99999999999", none}, {"99999999999999999999999999", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LioZoneOf(c.cell), c.zone) << '"' << c.cell << '"';
}

TEST(EditRulesTest, ModemNumbersTakeDigitsCommasAndBlanksOnly)
{
    // Only digits, commas and spaces pass, and empty text passes; a dash, plus sign, letter or tab
    // fails.
    for (const std::string phone : {"", "0123 456,789", ",,, 9"})
        EXPECT_TRUE(IsValidModemPhone(phone)) << phone;
    for (const std::string phone : {"0123-456", "+44 1", "12a", "12\t3"})
        EXPECT_FALSE(IsValidModemPhone(phone)) << phone;
}

TEST(EditRulesTest, TextsAreCutByStoredBytes)
{
    // The capacity cuts 45 bytes to 40, and shorter text is left unchanged.
    EXPECT_EQ(CutStoredText(std::string(45, 'x'), LioTextCapacity()), std::string(40, 'x'));
    EXPECT_EQ(CutStoredText("short", LioTextCapacity()), "short");
    // A Windows-1252 byte counts as one.
    const std::string accented(41, '\xE9');
    EXPECT_EQ(CutStoredText(accented, LioTextCapacity()).size(), 40u);
}

} // namespace
