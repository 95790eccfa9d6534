#include <gtest/gtest.h>

#include "editors/EditRules.h"

#include <string>

using namespace corvex;

namespace {

TEST(EditRulesTest, PanelIOZonesAreWholeNumbersFrom0To500)
{
    struct Case {
        std::string cell;
        int16_t zone;
    };
    const Case cases[] = {
        {"abc", 0},          {"750", 500}, {"-3", 0},     {"12", 12},   {"12.5", 0},
        {"", 0},             {"500", 500}, {"501", 500},  {"0", 0},     {"+7", 7},
        {"-0", 0},           {"-", 0},     {"1a", 0},     {" 12", 0},   {"007", 7},
        {"99999999999", 500}, {"-99999999999", 0}, {"99999999999999999999999999", 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectedLioZone(c.cell), c.zone) << '"' << c.cell << '"';
}

TEST(EditRulesTest, ModemNumbersTakeDigitsCommasAndBlanksOnly)
{
    for (const std::string phone : {"", "0123 456,789", ",,, 9"})
        EXPECT_TRUE(IsValidModemPhone(phone)) << phone;
    for (const std::string phone : {"0123-456", "+44 1", "12a", "12\t3"})
        EXPECT_FALSE(IsValidModemPhone(phone)) << phone;
}

TEST(EditRulesTest, TextsAreCutByStoredBytes)
{
    EXPECT_EQ(CutStoredText(std::string(45, 'x'), LioTextCapacity), std::string(40, 'x'));
    EXPECT_EQ(CutStoredText("short", LioTextCapacity), "short");
    // A Windows-1252 byte counts as one.
    const std::string accented(41, '\xE9');
    EXPECT_EQ(CutStoredText(accented, LioTextCapacity).size(), 40u);
}

} // namespace
