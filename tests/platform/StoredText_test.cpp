#include <gtest/gtest.h>

#include "platform/StoredText.h"

using namespace corvex;

TEST(StoredText, Windows1252RoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(qStringToStored(storedToQString(all)), all);
    EXPECT_EQ(storedToQString("\x80 \xe9\x9f"), QString::fromUtf8("€ éŸ"));
    EXPECT_EQ(qStringToStored(QString::fromUtf8("Zone ≥ 5 — ok")), "Zone ? 5 \x97 ok");
}
