/*
 * Tests the quick-configuration helpers, all called directly with no window. The helpers covered
 * are series fill of location texts, first-match replace, VAH partner lookup, row sorting,
 * typed-zone checks, the loop export writer, reader and applier, and print-line layout and paging.
 * The row and sectionOf helpers build device rows and turn them into export sections, so the
 * round-trip tests can write a section list, read it back with a zone limit and apply it to a
 * QConfLoops. Reader failures are checked to leave the output empty, so a following apply changes
 * nothing.
 */
#include <gtest/gtest.h>

#include "editors/QuickConfig.h"

#include <string>
#include <vector>

using namespace corvex;

namespace {

// The sub-device id is address * 100 + sub, so row(4, 1, ...) gets 401 and the two points of one
// address stay distinct. SubType is always "Sensor" and TypeName defaults to "Photo".
RLoopDevice row(int32_t address, int32_t sub, int32_t zone, const std::string& text, const std::string& type = "Photo")
{
    RLoopDevice r;
    r.Address = address;
    r.SubAddress = sub;
    r.Zone = zone;
    r.LocationText = text;
    r.TypeName = type;
    r.SubType = "Sensor";
    r.SubDeviceId = address * 100 + sub;
    return r;
}

// Keeps the rows' order, one entry per row, with the address formatted by LoopAddressText (2, 1
// gives "002.01"). The applier matches by position as well as address, so this order decides which
// rows take values.
CxlSection sectionOf(const std::vector<RLoopDevice>& rows)
{
    CxlSection s;
    for (const auto& r : rows)
        s.push_back({LoopAddressText(r.Address, r.SubAddress), r.Zone, r.LocationText});
    return s;
}

TEST(QuickConfigTest, SeriesFillCountsFromTheTopTwoCells)
{
    // The step is the difference of the top two numbers: 9 - 7 = 2, so five rows run 7, 9, 11, 13,
    // 15.
    EXPECT_EQ(SeriesFillTexts("Room 7", "Room 9", 5),
              (std::vector<std::string>{"Room 7", "Room 9", "Room 11", "Room 13", "Room 15"}));
    // With an empty second cell the step falls back to 1.
    EXPECT_EQ(SeriesFillTexts("Room 7", "", 3), (std::vector<std::string>{"Room 7", "Room 8", "Room 9"}));
    // A second cell with no digit also gives step 1.
    EXPECT_EQ(SeriesFillTexts("Room 7", "Hall", 2), (std::vector<std::string>{"Room 7", "Room 8"}));
    // No digit: every row takes the top text.
    EXPECT_EQ(SeriesFillTexts("Lobby", "Room 3", 3), (std::vector<std::string>{"Lobby", "Lobby", "Lobby"}));
    // 19 digits overflowed: counted as no number.
    const std::string huge = "Bay 1234567890123456789";
    // Nineteen digits overflow the reader, so SeriesNumber returns no value and the fill copies
    // the text unchanged.
    EXPECT_FALSE(SeriesNumber(huge));
    EXPECT_EQ(SeriesFillTexts(huge, "", 2), (std::vector<std::string>{huge, huge}));
    // Eighteen digits still fit and are returned whole.
    EXPECT_EQ(SeriesNumber("Bay 123456789012345678"), 123456789012345678);
    // Digits spread over the text are read together.
    EXPECT_EQ(SeriesNumber("L1 R2"), 12);
    // The first 10 becomes 12, and the leading blanks are gone from the result.
    EXPECT_EQ(ReplaceSeriesNumber("  Flat 10 east", 10, 12), "Flat 12 east");
}

TEST(QuickConfigTest, ReplaceChangesTheFirstOccurrenceCaseSensitive)
{
    std::string text = "Room A1";
    // Only the first match changes: "Room A1" becomes "Room B1".
    EXPECT_TRUE(ReplaceFirst(text, "A", "B"));
    EXPECT_EQ(text, "Room B1");
    text = "AAa";
    // Case-sensitive: in "AAa" only the lowercase a matches, giving "AAx".
    EXPECT_TRUE(ReplaceFirst(text, "a", "x"));
    EXPECT_EQ(text, "AAx");
    EXPECT_FALSE(ReplaceFirst(text, "q", "x"));
    // An empty search text counts as no match and leaves the text as it was.
    EXPECT_FALSE(ReplaceFirst(text, "", "x"));
}

TEST(QuickConfigTest, VahPartnerIsTheOtherPointOfTheDeviceEitherWay)
{
    // Rows 0 and 2 are points 4.0 and 4.1 of one VAH device. Row 3 (5.0) has no 5.1 in the list.
    std::vector<RLoopDevice> rows = {row(4, 0, 1, "", "VAH"), row(3, 0, 1, ""), row(4, 1, 1, "", "VAH"),
                                     row(5, 0, 1, "", "VAH")};
    EXPECT_EQ(VahPartnerRow(rows, 0), 2);
    EXPECT_EQ(VahPartnerRow(rows, 2), 0);
    EXPECT_EQ(VahPartnerRow(rows, 1), -1); // not a VAH row
    EXPECT_EQ(VahPartnerRow(rows, 3), -1); // partner not listed
    // An index past the end gives -1 rather than failing.
    EXPECT_EQ(VahPartnerRow(rows, 9), -1);
}

TEST(QuickConfigTest, SortOrders)
{
    // Zones 10, 2 and 3 test numeric order. Addresses 2.1 and 2.0 test the sub-address tiebreak,
    // and texts "b", "a" and "C" test byte order.
    std::vector<RLoopDevice> rows = {row(10, 0, 10, "b"), row(2, 1, 2, "a"), row(2, 0, 3, "C")};
    SortLoopRows(rows, QConfSort::Zone);
    EXPECT_EQ(rows[0].Zone, 2); // numerically: 2 before 10
    EXPECT_EQ(rows[2].Zone, 10);
    SortLoopRows(rows, QConfSort::Address);
    EXPECT_EQ(LoopAddressText(rows[0].Address, rows[0].SubAddress), "002.00");
    EXPECT_EQ(LoopAddressText(rows[1].Address, rows[1].SubAddress), "002.01");
    SortLoopRows(rows, QConfSort::LocationText);
    // "C" (0x43) sorts before "a" (0x61) because the comparison is by byte, not case-folded.
    EXPECT_EQ(rows[0].LocationText, "C"); // byte order: capitals first
}

TEST(QuickConfigTest, TypedZones)
{
    struct Case {
        const char* text;
        bool single;
        ZoneEntry entry;
        int32_t zone;
        const char* cell;
    };
    // The upper bound is inclusive (500 stores, 501 is too high). A blank-only entry counts as
    // empty. Ten nines overflow int32 and are reported as not numeric rather than too high. In
    // single mode "0" is stored as zone 1 with cell text "1".
    const Case cases[] = {
        {"", false, ZoneEntry::Empty, 0, ""},          {"  ", false, ZoneEntry::Empty, 0, ""},
        {"12", false, ZoneEntry::Store, 12, "12"},     {"500", false, ZoneEntry::Store, 500, "500"},
        {"501", false, ZoneEntry::TooHigh, 0, ""},     {"7a", false, ZoneEntry::NotNumeric, 0, ""},
        {"1.5", false, ZoneEntry::NotNumeric, 0, ""},  {"-3", false, ZoneEntry::Negative, 0, ""},
        {"0", true, ZoneEntry::Store, 1, "1"},         {"17", true, ZoneEntry::TooHigh, 0, ""},
        {"9999999999", false, ZoneEntry::NotNumeric, 0, ""},
    };
    for (const Case& c : cases) {
        // Single mode uses a limit of 16, the others 500.
        const QConfZoneCheck check = CheckQConfZoneText(c.text, c.single ? 16 : 500, c.single);
        EXPECT_EQ(check.Entry, c.entry) << c.text;
        // Zone and CellText are only compared for Store, since other entries carry no value.
        if (c.entry == ZoneEntry::Store) {
            EXPECT_EQ(check.Zone, c.zone) << c.text;
            EXPECT_EQ(check.CellText, c.cell) << c.text;
        }
    }
}

TEST(QuickConfigTest, WriterBytesForOneTwoAndThreeLoops)
{
    // The second location holds CR LF. The writer emits it as two spaces so it cannot break the
    // line-per-field format.
    const CxlSection one = {{"001.00", 1, "Hall"}, {"002.00", 12, "Line\r\nbreak"}};
    // The section count rounds up to an even number: 1 gives 2, 3 gives 4, 0 stays 0.
    EXPECT_EQ(LoopExportSectionCount(0), 0);
    EXPECT_EQ(LoopExportSectionCount(1), 2);
    EXPECT_EQ(LoopExportSectionCount(2), 2);
    EXPECT_EQ(LoopExportSectionCount(3), 4);
    EXPECT_EQ(LoopExportSectionCount(4), 4);
    // Each section is "[LOOP]", then a row count R equal to entries + 1 (two entries give 3), then
    // address, zone and text per entry. The missing second section is padded as "[LOOP]" with R =
    // 1.
    EXPECT_EQ(WriteLoopExport({one}, 2), "[CORVEX LOOP EXPORT]\r\n2\r\n"
                                         "[LOOP]\r\n3\r\n001.00\r\n1\r\nHall\r\n002.00\r\n12\r\nLine  break\r\n"
                                         "[LOOP]\r\n1\r\n");
    EXPECT_EQ(WriteLoopExport({{}, one}, 2), "[CORVEX LOOP EXPORT]\r\n2\r\n[LOOP]\r\n1\r\n"
                                             "[LOOP]\r\n3\r\n001.00\r\n1\r\nHall\r\n002.00\r\n12\r\nLine  break\r\n");
    // Three sections with a count of 4: the fourth is padded empty. A zone of 0 and an empty text
    // are written as "0" and an empty line.
    EXPECT_EQ(WriteLoopExport({{}, {}, {{"003.01", 0, ""}}}, 4),
              "[CORVEX LOOP EXPORT]\r\n4\r\n[LOOP]\r\n1\r\n[LOOP]\r\n1\r\n[LOOP]\r\n2\r\n003.01\r\n0\r\n\r\n"
              "[LOOP]\r\n1\r\n");
    // With no loops only the header and count 0 are written.
    EXPECT_EQ(WriteLoopExport({}, 0), "[CORVEX LOOP EXPORT]\r\n0\r\n");
    // Stored bytes go out as they are.
    EXPECT_NE(WriteLoopExport({{{"001.00", 1, "Caf\xE9"}}}, 2).find("Caf\xE9\r\n"), std::string::npos);
}

TEST(QuickConfigTest, ExportThenImportChangesNothingAndOtherOrdersOnlyLineUp)
{
    QConfLoops loops;
    loops[0] = {row(1, 0, 1, "Hall"), row(2, 0, 2, "Stairs"), row(3, 0, 3, "Office")};
    loops[1] = {row(7, 0, 4, "Plant")};
    const QConfLoops before = loops;
    std::vector<CxlSection> read;
    // 500 is the zone limit the reader checks each zone against.
    ASSERT_EQ(ReadLoopExport(WriteLoopExport({sectionOf(loops[0]), sectionOf(loops[1])}, 2), 500, read),
              CxlRead::Ok);
    // The return value counts the rows updated: 3 in loop 0 plus 1 in loop 1 gives 4.
    EXPECT_EQ(ApplyLoopExport(loops, read), 4);
    for (int l = 0; l < 2; ++l)
        for (std::size_t i = 0; i < loops[l].size(); ++i) {
            EXPECT_EQ(loops[l][i].Zone, before[l][i].Zone);
            EXPECT_EQ(loops[l][i].LocationText, before[l][i].LocationText);
        }

    // A file written sorted by zone descending: only the row whose position and address agree
    // (address 2 stays in the middle) takes its values.
    std::vector<RLoopDevice> other = {row(3, 0, 30, "X"), row(2, 0, 20, "Y"), row(1, 0, 10, "Z")};
    ASSERT_EQ(ReadLoopExport(WriteLoopExport({sectionOf(other)}, 2), 500, read), CxlRead::Ok);
    // Addresses 3, 2, 1 line up with the loop's 1, 2, 3 only at position 1, so one row is updated
    // and the rest keep their values.
    EXPECT_EQ(ApplyLoopExport(loops, read), 1);
    EXPECT_EQ(loops[0][0].LocationText, "Hall");
    EXPECT_EQ(loops[0][1].LocationText, "Y");
    EXPECT_EQ(loops[0][1].Zone, 20);
    EXPECT_EQ(loops[0][2].LocationText, "Office");
}

TEST(QuickConfigTest, SectionsBeyondTheFourthGoToTheFourthLoop)
{
    QConfLoops loops;
    loops[3] = {row(1, 0, 1, "Old")};
    // LF-only line ends, with five sections against four loops.
    std::string file = "[CORVEX LOOP EXPORT]\n5\n";
    for (int k = 0; k < 4; ++k)
        file += "[LOOP]\n1\n";
    // Sections past the fourth all apply to loops[3].
    file += "[LOOP]\n2\n001.00\n9\nNew text that is much longer than forty characters\n";
    std::vector<CxlSection> read;
    ASSERT_EQ(ReadLoopExport(file, 500, read), CxlRead::Ok); // LF-only line ends
    EXPECT_EQ(ApplyLoopExport(loops, read), 1);
    EXPECT_EQ(loops[3][0].Zone, 9);
    // Location text is cut to its first 40 characters on apply.
    EXPECT_EQ(loops[3][0].LocationText, "New text that is much longer than forty ");
}

TEST(QuickConfigTest, DamagedFilesAreRefusedWhole)
{
    const std::string good = "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n3\r\n001.00\r\n5\r\nA\r\n002.00\r\n6\r\nB\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        CxlRead result;
    };
    // "Rows beyond the end" declares R = 4 (three entries) but supplies one. "R zero" is refused
    // because R counts at least 1. "Sections missing" declares three sections but gives one.
    const Case cases[] = {
        {"wrong first line", "[OTHER]\r\n2\r\n", CxlRead::NotLoopExport},
        {"empty file", "", CxlRead::NotLoopExport},
        {"count not a number", "[CORVEX LOOP EXPORT]\r\nx\r\n", CxlRead::Damaged},
        {"negative count", "[CORVEX LOOP EXPORT]\r\n-1\r\n", CxlRead::Damaged},
        {"rows beyond the end", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n4\r\n001.00\r\n5\r\nA\r\n", CxlRead::Damaged},
        {"huge rows", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n999999999\r\n", CxlRead::Damaged},
        {"zone 7a", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n2\r\n001.00\r\n7a\r\nA\r\n", CxlRead::Damaged},
        {"zone 501", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n2\r\n001.00\r\n501\r\nA\r\n", CxlRead::Damaged},
        {"zone -1", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n2\r\n001.00\r\n-1\r\nA\r\n", CxlRead::Damaged},
        {"sections missing", "[CORVEX LOOP EXPORT]\r\n3\r\n[LOOP]\r\n1\r\n", CxlRead::Damaged},
        {"R zero", "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n0\r\n", CxlRead::Damaged},
    };
    for (const Case& c : cases) {
        QConfLoops loops;
        loops[0] = {row(1, 0, 1, "Hall"), row(2, 0, 2, "Stairs")};
        // Read starts with stale content so the test proves a refused file clears it rather than
        // leaving old entries to apply.
        std::vector<CxlSection> read = {{{"001.00", 9, "stale"}}};
        EXPECT_EQ(ReadLoopExport(c.bytes, 500, read), c.result) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
        EXPECT_EQ(ApplyLoopExport(loops, read), 0) << c.name;
        EXPECT_EQ(loops[0][0].LocationText, "Hall") << c.name;
    }
    std::vector<CxlSection> read;
    EXPECT_EQ(ReadLoopExport(good, 500, read), CxlRead::Ok);
    // The same file fails with a zone limit of 4, because its zone 5 is over the limit.
    EXPECT_EQ(ReadLoopExport(good, 4, read), CxlRead::Damaged); // zone 5 above a zone count of 4
}

TEST(QuickConfigTest, PrintLinesArePaddedAndPaged)
{
    // Columns are padded to widths 10, 33, 12, 6 and 40. The heading line ends in "Checked" and a
    // data line in "[]".
    EXPECT_EQ(LoopPrintLine({"Address", "Device Type", "Sub type", "Zone", "Location Text"}, true),
              "Address   Device Type                      Sub type    Zone  Location Text                           "
              "Checked");
    const std::string line = LoopPrintLine({"001.00", "Photo", "Sensor", "12", std::string(45, 'x')}, false);
    // 10 + 33 + 12 + 6 = 61 characters come before the location column, which is cut from 45 to
    // 40.
    EXPECT_EQ(line.size(), 10u + 33 + 12 + 6 + 40 + 2);
    EXPECT_EQ(line.substr(61, 40), std::string(40, 'x'));
    EXPECT_EQ(line.substr(101), "[]");
    // A long cell is never cut (only the location text is).
    EXPECT_EQ(LoopPrintLine({std::string(12, 'a'), "", "", "", ""}, false).substr(0, 12), std::string(12, 'a'));

    struct Case {
        int lines;
        int pages;
    };
    // Each case gives a total line count (heading included) and the expected number of pages. 51
    // lines all fit on page 0 at Y 500 or below, yet still produce a second page; 102 lines give
    // three.
    for (const Case c : {Case{1, 1}, Case{51, 2}, Case{52, 2}, Case{102, 3}, Case{120, 3}}) {
        std::vector<std::string> lines = {"heading"};
        for (int i = 1; i < c.lines; ++i)
            lines.push_back("row " + std::to_string(i));
        const auto texts = LayoutLoopPrint("Corvex - 01 - Main", 2, lines, 30);
        EXPECT_EQ(texts.back().Page + 1, c.pages) << c.lines;
        EXPECT_EQ(texts.back().Text, "[ " + std::to_string(c.pages) + "]");
        // The final page number is placed at Y 210.
        EXPECT_EQ(texts.back().Y, 210);
        int rowsOnFirst = 0;
        for (const auto& t : texts)
            if (t.Page == 0 && t.Y >= 500)
                ++rowsOnFirst;
        EXPECT_EQ(rowsOnFirst, std::min(c.lines, 51)) << c.lines;
    }
    std::vector<std::string> lines(60, "r");
    lines[0] = "heading";
    const auto texts = LayoutLoopPrint("T", 3, lines, 30);
    EXPECT_EQ(texts[0].Text, "T");
    EXPECT_EQ(texts[1].Text, "Loop 3");
    // Rows start at Y 500 and step by 50.
    EXPECT_EQ(texts[2].Y, 500);
    EXPECT_EQ(texts[3].Y, 550);
    // First page number at (2000, 400); the second page repeats the loop and the heading.
    const auto first = std::find_if(texts.begin(), texts.end(), [](const PrintText& t) { return t.X == 2000; });
    ASSERT_NE(first, texts.end());
    EXPECT_EQ(first->Y, 400);
    EXPECT_EQ(first->Text, "[ 1]");
    EXPECT_EQ((first + 1)->Text, "Loop 3");
    EXPECT_EQ((first + 1)->Y, 210);
    EXPECT_EQ((first + 2)->Text, "heading");
    EXPECT_EQ((first + 2)->Y, 400);
    EXPECT_EQ((first + 3)->Y, 500);
}

} // namespace
