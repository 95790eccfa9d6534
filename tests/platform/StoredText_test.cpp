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

TEST(StoredText, FirstUnstorableNamesTheWholeCharacter)
{
    EXPECT_EQ(firstUnstorable(QString::fromUtf8("Café € Ÿ — ok")), std::nullopt);
    EXPECT_EQ(firstUnstorable(QString::fromUtf8("aŁb中")), std::optional<char32_t>(0x0141));
    EXPECT_EQ(firstUnstorable(QString::fromUtf8("x🔥")), std::optional<char32_t>(0x1F525));
    // The five bytes Windows-1252 leaves undefined stand for the C1 controls of the same value.
    EXPECT_EQ(firstUnstorable(QString(QChar(0x81))), std::nullopt);
    EXPECT_EQ(firstUnstorable(QString(QChar(0x80))), std::optional<char32_t>(0x80));
}
