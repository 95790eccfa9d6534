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

TEST(StoredText, EveryByteAPanelSendsIsOneCharacterAndBackTheSameByte)
{
    // The five bytes Windows-1252 leaves undefined stand for the C1 controls of the same value,
    // as the common decoders take them, so a panel's text read and sent back is its own.
    for (int b = 0x20; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString text = storedToQString(byte);
        ASSERT_EQ(text.size(), 1) << b;
        EXPECT_EQ(qStringToStored(text), byte) << b;
        EXPECT_EQ(firstUnstorable(text), std::nullopt) << b;
    }
    for (const char16_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(storedToQString(std::string(1, static_cast<char>(undefined))), QString(QChar(undefined)));
        EXPECT_EQ(qStringToStored(QString(QChar(undefined))), std::string(1, static_cast<char>(undefined)));
    }
    EXPECT_EQ(qStringToStored(storedToQString("\x80\x81\x9D\xFF")), "\x80\x81\x9D\xFF");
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
