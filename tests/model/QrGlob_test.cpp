/*
 * Checks free helpers that read, name and size a project's data: item keys, decimal texts,
 * fixed-width fields, name lists, local I/O channel availability, memory-driven capacity, edition
 * values and file helpers. The decimal tests run once per locale through LocaleTest, a
 * value-parameterized fixture that switches the process's C locale in SetUp and restores the saved
 * one in TearDown. The remaining tests are independent, apart from the edition block reset before
 * the edition checks and a temporary file the file-helper test creates and removes.
 */
#include <gtest/gtest.h>

#include "model/Edition.h"
#include "model/FixedLabels.h"
#include "model/ProjectKind.h"
#include "model/ProjectSettings.h"
#include "model/QrGlob.h"
#include "model/TextHelpers.h"

#include <clocale>
#include <string>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace corvex;

TEST(QrGlob, ParseItemKey)
{
    // The number is -1 for a key that yields none. "D2147483648" is one past the largest int32_t,
    // so it gives -1 even though the result type is int64_t.
    struct Case {
        const char* key;
        int64_t number;
    } cases[] = {
        {"B12N", 12}, {"B3N", 3}, {"C7", 7}, {"E12", 12}, {"C", -1}, {"Cx", -1}, {"", -1},
        {"N12", 12}, // a leading N is the kind letter, not the Vireo mark
        {"E-5", -5}, {"D2147483647", 2147483647}, {"D2147483648", -1}, {"D12x", -1}, {"BN", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseItemKey(c.key), c.number) << c.key;
}

// Decimal texts in headers and panel data must read the same whatever the user's locale,
// one with a decimal comma included (scripts/dev test generates it where it is missing).
class LocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // A null locale only queries the current one; it is copied because the returned text can
        // be overwritten by the next setlocale call.
        m_saved = std::setlocale(LC_ALL, nullptr);
        // A fatal failure here stops the test body from running, so a missing locale is reported
        // instead of passing silently.
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
            << "the locale " << GetParam() << " is missing: run scripts/dev test, which generates it";
        // This proves the German case really exercises a comma separator.
        if (std::string(GetParam()).starts_with("de_DE")) {
            ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        }
    }
    // Putting the saved locale back keeps every later test in the locale it started with.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }
    std::string m_saved;
};

TEST_P(LocaleTest, StrToFloatAnySepAcceptsEitherSeparator)
{
    EXPECT_EQ(StrToFloatAnySep("3.10"), 3.1);
    EXPECT_EQ(StrToFloatAnySep("3,10"), 3.1);
    EXPECT_EQ(StrToFloatAnySep(" -0.5 "), -0.5);
    EXPECT_EQ(StrToFloatAnySep("12"), 12.0);
    // Two separators, trailing text and inf or nan all give an empty optional, not a partial
    // number.
    for (const char* bad : {"", "abc", "3.1.0", "3,1.0", "3.1x", "inf", "nan"})
        EXPECT_FALSE(StrToFloatAnySep(bad).has_value()) << bad;
}

// A typed decimal as the panel's whole steps: only a text whose every decimal the steps hold,
// so no typed number is stored as another.
TEST_P(LocaleTest, DecimalStepsTakesOnlyWhatTheStepsHold)
{
    // The steps are the value times 10^decimals as a whole number. For example, "2.5" at 2
    // decimals is 250, and "0.290" is 29 because the extra digit is zero. "0.285" has a nonzero
    // third digit, so it has no steps.
    struct Case {
        const char* text;
        int32_t decimals;
        std::optional<int32_t> steps;
    };
    const Case cases[] = {
        {"0.29", 2, 29},      {"0,29", 2, 29},      {"0.290", 2, 29},   {" 5 ", 2, 500},   {"2.5", 2, 250},
        {".5", 1, 5},         {"2.3", 1, 23},       {"2.30", 1, 23},    {"0.285", 2, {}},  {"2.35", 1, {}},
        {"+1", 2, {}},        {"-1", 2, {}},        {"1e1", 2, {}},     {"", 2, {}},       {".", 2, {}},
        {"1.2.3", 2, {}},     {"12345678", 2, {}},  {"1 2", 2, {}},     {"ab", 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalSteps(c.text, c.decimals), c.steps) << c.text << " in steps of 10^-" << c.decimals;
}

TEST_P(LocaleTest, FractionOf)
{
    // A whole value comes back unchanged (5.0 gives 5.0). EXPECT_DOUBLE_EQ allows for 4.1 minus 4
    // not being exactly 0.1.
    EXPECT_DOUBLE_EQ(FractionOf(4.1), 0.1);
    EXPECT_DOUBLE_EQ(FractionOf(5.0), 5.0);
    EXPECT_DOUBLE_EQ(FractionOf(0.25), 0.25);
    EXPECT_DOUBLE_EQ(FractionOf(12.75), 0.75);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::Values("C", "C.UTF-8", "de_DE.UTF-8"));

TEST(QrGlob, ReadFixedWidthField)
{
    // Positions are 1-based, and the first argument picks the kind: 1 reads a number, 2 reads
    // trimmed text. Each read advances by its width even when nothing is stored: 1+4=5, 5+13=18,
    // 18+4=22, then 26, then 28.
    const std::string text = "  12Fire Panel   xx";
    int32_t position = 1;
    FieldValue value;
    ReadFixedWidthField(1, 4, position, value, text);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(std::get<int32_t>(value), 12);
    ReadFixedWidthField(2, 13, position, value, text);
    EXPECT_EQ(position, 18);
    EXPECT_EQ(std::get<std::string>(value), "Fire Panel");
    ReadFixedWidthField(1, 4, position, value, text); // "xx": fewer characters, not a number
    EXPECT_EQ(position, 22);
    EXPECT_EQ(std::get<int32_t>(value), -1);
    ReadFixedWidthField(1, 4, position, value, text); // past the end: empty, not a number
    EXPECT_EQ(std::get<int32_t>(value), -1);
    value = std::string("kept");
    ReadFixedWidthField(3, 2, position, value, text); // other kinds store nothing
    EXPECT_EQ(std::get<std::string>(value), "kept");
    EXPECT_EQ(position, 28);
}

TEST(QrGlob, NameListsAtTheirEnds)
{
    // Indices below zero or past either list's end give an empty name.
    EXPECT_EQ(DayName(0), "Off");
    EXPECT_EQ(DayName(8), "Every Day");
    EXPECT_EQ(DayName(9), "");
    EXPECT_EQ(DayName(-1), "");
    EXPECT_EQ(LocalIOChannelName(0, false), "Fault Input (FLT)");
    EXPECT_EQ(LocalIOChannelName(8, false), "Function 1");
    // The flag picks the other naming of the same channel.
    EXPECT_EQ(LocalIOChannelName(8, true), "Evacuate");
    EXPECT_EQ(LocalIOChannelName(9, true), "Function");
    EXPECT_EQ(LocalIOChannelName(29, false), "Silence");
    EXPECT_EQ(LocalIOChannelName(30, false), "");
    EXPECT_EQ(LocalIOChannelName(-1, true), "");
    EXPECT_EQ(SinglePanelIONames(0), "Output 01");
    EXPECT_EQ(SinglePanelIONames(23), "Output 24");
    EXPECT_EQ(SinglePanelIONames(24), "");
}

TEST(QrGlob, LocalIOAvailabilityByPanelKind)
{
    std::string vireo, lite, repeater;
    // One character per channel 0 to 29 lets each panel kind's availability compare as a single
    // string.
    for (int c = 0; c < 30; ++c) {
        vireo += IsVireoLocalIOChannel(c) ? '1' : '0';
        lite += IsLiteLocalIOChannel(c) ? '1' : '0';
        repeater += IsRepeaterLocalIOChannel(c) ? '1' : '0';
    }
    EXPECT_EQ(vireo, "111110001111000011001000011111");
    EXPECT_EQ(lite, "000000001111000011011000000000");
    EXPECT_EQ(repeater, "000000001100001101001011100000");
    EXPECT_TRUE(IsVireoLocalIOChannel(30));
}

TEST(QrGlob, MemorySizeDrivesCapacity)
{
    EXPECT_EQ(ProjectSettings{}.MemorySize, 1);
    EXPECT_EQ(ProjectSettings{}.SubDeviceCapacity(), 103632);
    struct Case {
        int32_t stored;
        int64_t capacity;
    } cases[] = {{0, 58519}, {1, 103632}, {2, 552704}, {7, 552704}, {-3, 58519}};
    for (const auto& c : cases)
        EXPECT_EQ(ProjectSettings::WithMemorySize(c.stored).SubDeviceCapacity(), c.capacity) << c.stored;
}

TEST(QrGlob, EditionValues)
{
    // The reset keeps edition settings from another test out of these checks.
    ResetEditionBlock();
    // The edition block holds no project kind: a project's kind is that project's own.
    EXPECT_FALSE(IsUsaEdition() || IsItalianEdition() || IsClassTransferSkipped());
    EXPECT_EQ(LiteEditionName(), "Corvex Lite");
    EXPECT_EQ(SinglePanelEditionName(), "Corvex Primo");
    EXPECT_EQ(ProgramVersion(), "4.90");
    EXPECT_EQ(ReleaseDate(), "19/03/2008");
}

TEST(QrGlob, FileHelpers)
{
    EXPECT_EQ(LowerFileExt("Site.QSV"), ".qsv");
    EXPECT_EQ(LowerFileExt("/a.b/site"), "");
    EXPECT_EQ(LowerFileExt("noext"), "");
    EXPECT_FALSE(FileExistsOrNetworkPath(""));
    // A path starting with a double backslash counts as present without being reached.
    EXPECT_TRUE(FileExistsOrNetworkPath("\\\\unreachable\\share\\x.qsn"));
    // The process id keeps concurrent runs from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("corvex-glob-" + std::to_string(::getpid()));
    EXPECT_FALSE(FileExistsOrNetworkPath(path.string()));
    std::ofstream(path) << "x";
    EXPECT_TRUE(FileExistsOrNetworkPath(path.string()));
    std::filesystem::remove(path);
}
