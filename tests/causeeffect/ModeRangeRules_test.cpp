// Sensitivities in hundredths: shown with their decimals and read back unchanged.

#include <gtest/gtest.h>

#include "causeeffect/ModeRangeRules.h"

using namespace corvex;

namespace {

TEST(SensitivityValues, ShownAndReadBackUnchanged)
{
    // Each case pairs a value in hundredths with its text: 6000 shows as 60 and 550 as 5.5, so
    // trailing zeros are dropped, while 29 shows as 0.29 with its leading zero.
    struct Case {
        int32_t hundredths;
        const char* text;
    } cases[] = {{550, "5.5"}, {410, "4.1"}, {230, "2.3"}, {29, "0.29"}, {6000, "60"}, {0, "0"}, {105, "1.05"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SensitivityText(c.hundredths), c.text);
        EXPECT_EQ(SensitivityHundredths(c.text), c.hundredths) << c.text;
    }
    // A comma is read as the decimal point, and empty, unreadable and overflowing text all read
    // back as 0.
    EXPECT_EQ(SensitivityHundredths("5,5"), 550);
    EXPECT_EQ(SensitivityHundredths(""), 0);
    EXPECT_EQ(SensitivityHundredths("x"), 0);
    EXPECT_EQ(SensitivityHundredths("1e300"), 0);
}

} // namespace
