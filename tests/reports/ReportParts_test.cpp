#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/ReportParts.h"
#include "reports/ReportWriter.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "ReportPartsChecks.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Counts what the writer writes, as the report window does.
struct CountingSink final : ReportSink {
    void Write(std::string_view bytes) override { Text.append(bytes); }
    std::string Text;
};

class ReportPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false));
        BuildSmallSite(network);
        settings.Now = [] { return CalendarTime{2026, 3, 4, 9, 5}; };
        for (const TReportEntry& entry : ReportEntries(network, -1, settings.Captions))
            settings.Keys.push_back(entry.Key);
    }
    void TearDown() override { ResetEditionBlock(); }

    // The page written with every entry ticked, and its parts.
    std::string write(TReportParts& parts, bool withMarks = true)
    {
        CountingSink sink;
        TReportSettings s = settings;
        if (withMarks)
            s.SectionStart = [&](const std::string& key) { parts.Mark(key, sink.Text.size()); };
        TReportWriter(network, sink, s).Write();
        parts.Assign(sink.Text);
        return sink.Text;
    }

    // Checks that the rows found while the page is written, in blocks of every size, are the
    // rows a scan of the whole page finds: the same body, rows, cuts inside rows and sections.
    void expectTheRowsScannedWhileWrittenAreTheWholePagesRows(const std::vector<std::size_t>& blocks);

    TempDir dir;
    TNetwork network;
    TReportSettings settings;
};

TEST_F(ReportPartsTest, MarksDoNotChangeThePage)
{
    TReportParts marked;
    TReportParts unmarked;
    EXPECT_EQ(write(marked), write(unmarked, false));
}

// Walking the parts forward and back with any budget covers the page's rows exactly once,
// and every part is a page of its own with balanced tables.
TEST_F(ReportPartsTest, PartsCoverThePageInWholeRows)
{
    TReportParts parts;
    const std::string page = write(parts);
    ASSERT_LT(parts.BodyBegin(), parts.BodyEnd());
    for (const std::size_t budget : {std::size_t{1}, std::size_t{700}, std::size_t{5000}, page.size()}) {
        SCOPED_TRACE(budget);
        std::string rows;
        int partCount = 0;
        for (std::size_t begin = parts.BodyBegin(); begin < parts.BodyEnd(); ++partCount) {
            const std::size_t end = parts.PartEnd(begin, budget);
            ASSERT_GT(end, begin);
            if (end - begin > budget) {
                EXPECT_EQ(end, parts.PartEnd(begin, 1)) << "more than one row over the budget";
            }
            const std::string html = parts.PartHtml(begin, end);
            EXPECT_EQ(count(html, "<table"), count(html, "</table>"));
            EXPECT_EQ(count(html, "<tr"), count(html, "</tr>"));
            EXPECT_EQ(html.rfind("<html>", 0), 0u);
            EXPECT_EQ(html.substr(html.size() - 16), "</body></html>\r\n");
            EXPECT_EQ(html.find("NETWORK CONFIGURATION") != std::string::npos, begin == parts.BodyBegin());
            EXPECT_EQ(html.find("M = Def. Ring") != std::string::npos, end == parts.BodyEnd());
            rows += page.substr(begin, end - begin);
            begin = end;
        }
        EXPECT_EQ(rows, page.substr(parts.BodyBegin(), parts.BodyEnd() - parts.BodyBegin()));
        EXPECT_EQ(partCount == 1, budget == page.size());
        if (budget == page.size()) {
            EXPECT_EQ(parts.PartHtml(parts.BodyBegin(), parts.BodyEnd()), page);
        }

        std::size_t backParts = 0;
        for (std::size_t end = parts.BodyEnd(); end > parts.BodyBegin(); ++backParts) {
            const std::size_t begin = parts.PartBegin(end, budget);
            ASSERT_LT(begin, end);
            ASSERT_GE(begin, parts.BodyBegin());
            end = begin;
        }
        EXPECT_GE(backParts, 1u);
    }
}

TEST_F(ReportPartsTest, EachTickedSectionIsFoundAtARow)
{
    TReportParts parts;
    const std::string page = write(parts);
    std::size_t previous = 0;
    for (const std::string& key : settings.Keys) {
        SCOPED_TRACE(key);
        const auto section = parts.SectionOf(key);
        ASSERT_TRUE(section.has_value());
        EXPECT_GE(*section, previous);
        previous = *section;
        if (*section < parts.BodyEnd()) {
            EXPECT_EQ(page.compare(*section, 3, "<tr"), 0);
        }
    }
    EXPECT_FALSE(parts.SectionOf("Z99").has_value());
    EXPECT_EQ(parts.KeyAt(0), "");
    EXPECT_EQ(parts.KeyAt(parts.BodyEnd()), settings.Keys.back());
}

// The parts the window counts: each stays in its budget unless it is one row, and together
// they are the page's rows in order, as Next Part walks them from the first.
TEST_F(ReportPartsTest, ThePartsTheWindowCountsWalkThePageAsNextPartDoes)
{
    TReportParts parts;
    write(parts);
    for (const std::size_t budget : {std::size_t{1}, std::size_t{700}, std::size_t{1} << 30}) {
        SCOPED_TRACE(budget);
        const std::vector<std::size_t> starts = parts.PartStarts(budget);
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.front(), parts.BodyBegin());
        EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
        EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : parts.BodyEnd();
            EXPECT_EQ(end, parts.PartEnd(starts[i], budget));
        }
        EXPECT_EQ(starts.size() == 1, budget > parts.BodyEnd());
    }
    // A page kept whole is one part.
    TReportParts whole;
    whole.Assign("<html><body>no marks</body></html>");
    EXPECT_EQ(whole.PartStarts(10), std::vector<std::size_t>{0});
}

// The window takes the page from the file it was just written to, mapped rather than read:
// the parts are those of the page held in memory, the mapped page stays as it was when a new
// page is renamed over the file, and a page moved to another holder (a short one held in the
// string's own buffer too) is still the same page.
TEST_F(ReportPartsTest, APageTakenFromItsFileIsThePageHeldInMemory)
{
    TReportParts held;
    const std::string page = write(held);
    TReportParts mapped;
    CountingSink sink;
    TReportSettings s = settings;
    s.SectionStart = [&](const std::string& key) { mapped.Mark(key, sink.Text.size()); };
    TReportWriter(network, sink, s).Write();
    ASSERT_EQ(sink.Text, page);
    const std::string file = dir.file("Report.htm");
    WriteFileBytes(file, page);
    ASSERT_TRUE(mapped.AssignFile(file));
    EXPECT_EQ(mapped.Page(), page);
    EXPECT_EQ(mapped.BodyBegin(), held.BodyBegin());
    EXPECT_EQ(mapped.BodyEnd(), held.BodyEnd());
    for (const auto cut : {TReportParts::Cut::WholeRows, TReportParts::Cut::WithinRows}) {
        const std::vector<std::size_t> starts = held.PartStarts(700, cut);
        ASSERT_EQ(mapped.PartStarts(700, cut), starts);
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            EXPECT_EQ(mapped.PartHtml(starts[i], starts[i + 1]), held.PartHtml(starts[i], starts[i + 1]));
    }

    // A new page written beside the file and renamed over it leaves the mapped one alone.
    WriteFileBytes(dir.file("Report.htm.tmp"), "<html><body>another page</body></html>");
    ASSERT_EQ(std::rename(dir.file("Report.htm.tmp").c_str(), file.c_str()), 0);
    EXPECT_EQ(mapped.Page(), page);
    TReportParts moved = std::move(mapped);
    EXPECT_EQ(moved.Page(), page);
    EXPECT_EQ(moved.PartStarts(700), held.PartStarts(700));

    TReportParts small;
    small.Assign("<p>short</p>");
    TReportParts smallMoved = std::move(small);
    EXPECT_EQ(smallMoved.Page(), "<p>short</p>");
    small = std::move(smallMoved);
    EXPECT_EQ(small.Page(), "<p>short</p>");

    // An empty file is an empty page; a missing one is refused and nothing is taken.
    WriteFileBytes(dir.file("Empty.htm"), "");
    TReportParts empty;
    EXPECT_TRUE(empty.AssignFile(dir.file("Empty.htm")));
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(moved.AssignFile(dir.file("Missing.htm")));
    EXPECT_EQ(moved.Page(), page);
}

// A panel with a loop of 30 units and an action whose cause and effect lists name 60
// points: the action is one row of the page several times a small budget, and the loop one
// of 30 rows under its two heading rows.
class ReportPartsWithinRowsTest : public ReportPartsTest {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false));
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, "Main", "H", 1, 1, &loops);
        for (int32_t address = 1; address <= 30; ++address)
            ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 11, address, 1, "Corridor"));
        ASSERT_TRUE(network.AddAction("Alarm"));
        ASSERT_EQ(ListPointsInTheFirstAction(network, 60), 60u);
        settings.Now = [] { return CalendarTime{2026, 3, 4, 9, 5}; };
        for (const TReportEntry& entry : ReportEntries(network, -1, settings.Captions))
            if (entry.Key[0] == 'C' || entry.Key[0] == 'G')
                settings.Keys.push_back(entry.Key);
        ASSERT_EQ(settings.Keys.size(), 2u);
    }
};

// Cut within rows, the action's lists and the loop's table spread over several parts.
// Whatever the budget, the parts cover the page's bytes once, each is balanced HTML, and one
// that begins inside a table first repeats its headings (the action's name and the heading
// of the list it goes on with) and no point.
TEST_F(ReportPartsWithinRowsTest, PartsCutInsideRowsReopenTheirTablesWithTheirHeadings)
{
    TReportParts parts;
    const std::string page = write(parts);
    const std::size_t action = *parts.SectionOf(settings.Keys[1]);
    const std::size_t effect = page.find("Effect (", action);
    ASSERT_LT(effect, parts.BodyEnd());
    ASSERT_GT(parts.BodyEnd() - action, 5000u);
    // Printed parts keep the action whole.
    EXPECT_EQ(parts.PartEnd(action, 1), page.rfind("<tr><td><br></td></tr>", parts.BodyEnd()));
    const std::vector<std::size_t> pageRows = parts.PartStarts(1);

    const auto within = TReportParts::Cut::WithinRows;
    for (const std::size_t budget : {std::size_t{1}, std::size_t{700}, std::size_t{3000}}) {
        SCOPED_TRACE(budget);
        std::string rows;
        int actionParts = 0;
        int loopParts = 0;
        std::vector<std::pair<std::size_t, std::string>> forward;
        for (std::size_t begin = parts.BodyBegin(); begin < parts.BodyEnd();) {
            const std::size_t end = parts.PartEnd(begin, budget, within);
            ASSERT_GT(end, begin);
            if (end - begin > budget) {
                EXPECT_EQ(end, parts.PartEnd(begin, 1, within)) << "more than one row over the budget";
            }
            const std::string own = page.substr(begin, end - begin);
            const std::string html = parts.PartHtml(begin, end);
            forward.emplace_back(begin, html);
            SCOPED_TRACE(html);
            EXPECT_TRUE(BalancedTags(html));
            EXPECT_EQ(html.rfind("<html>", 0), 0u);
            EXPECT_EQ(html.substr(html.size() - 16), "</body></html>\r\n");
            // A heading stays with the row it heads.
            EXPECT_NE(own.substr(own.size() - std::min<std::size_t>(own.size(), 12)), "</th></tr>\r\n");
            const std::size_t ownAt = html.find(own);
            ASSERT_NE(ownAt, std::string::npos);
            const std::string before = html.substr(0, ownAt);
            // Only headings are repeated: no point is shown twice.
            EXPECT_EQ(count(html, " Address "), count(own, " Address "));
            if (std::binary_search(pageRows.begin(), pageRows.end(), begin)) {
                // At a row of the page table nothing is reopened.
                EXPECT_EQ(count(before, "<tr"), begin == parts.BodyBegin() ? count(page.substr(0, begin), "<tr") : 0);
            } else if (begin > action) {
                ++actionParts;
                EXPECT_EQ(count(before, "Action : Alarm"), 1);
                EXPECT_EQ(count(before, "Effect ("), begin > effect ? 1 : 0);
                EXPECT_EQ(count(before, "Cause ("), begin > effect ? 0 : 1);
            } else {
                ++loopParts;
                EXPECT_EQ(count(before, " - Loop 1 (30 Devices)"), 1);
                EXPECT_EQ(count(before, ">Address<"), 1);
            }
            rows += own;
            begin = end;
        }
        EXPECT_EQ(rows, page.substr(parts.BodyBegin(), parts.BodyEnd() - parts.BodyBegin()));
        EXPECT_GE(actionParts, budget == 1 ? 100 : 2);
        EXPECT_GE(loopParts, budget == 1 ? 29 : 2);

        // Back from the end by the same rule: every begin is a place a balanced part starts.
        for (std::size_t end = parts.BodyEnd(); end > parts.BodyBegin();) {
            const std::size_t begin = parts.PartBegin(end, budget, within);
            ASSERT_LT(begin, end);
            ASSERT_GE(begin, parts.BodyBegin());
            EXPECT_TRUE(BalancedTags(parts.PartHtml(begin, end))) << begin;
            end = begin;
        }

        // A part reads the same whatever was asked for before it: the parts taken last to first
        // from a page that has shown none (each walk of a row from its start) are those taken in
        // order (each walk going on from the one before).
        TReportParts fresh;
        write(fresh);
        for (std::size_t i = forward.size(); i-- > 0;) {
            const std::size_t end = i + 1 < forward.size() ? forward[i + 1].first : parts.BodyEnd();
            EXPECT_EQ(fresh.PartHtml(forward[i].first, end), forward[i].second) << forward[i].first;
        }
    }
}

void ReportPartsTest::expectTheRowsScannedWhileWrittenAreTheWholePagesRows(const std::vector<std::size_t>& blocks)
{
    CountingSink sink;
    std::vector<std::pair<std::string, std::size_t>> marks;
    TReportSettings s = settings;
    s.SectionStart = [&](const std::string& key) { marks.emplace_back(key, sink.Text.size()); };
    TReportWriter(network, sink, s).Write();
    const std::string& page = sink.Text;
    TReportParts whole;
    for (const auto& [key, offset] : marks)
        whole.Mark(key, offset);
    whole.Assign(page);
    ASSERT_LT(whole.BodyBegin(), whole.BodyEnd());
    const auto within = TReportParts::Cut::WithinRows;
    std::vector<std::size_t> sizes = blocks;
    sizes.push_back(page.size());
    for (const std::size_t block : sizes) {
        SCOPED_TRACE(block);
        TReportParts scanned;
        std::size_t marked = 0;
        for (std::size_t begin = 0; begin < page.size(); begin += block) {
            const std::size_t end = std::min(page.size(), begin + block);
            // A mark is made when the bytes before it are written, before the next ones are.
            for (; marked < marks.size() && marks[marked].second < end; ++marked)
                scanned.Mark(marks[marked].first, marks[marked].second);
            scanned.Scan(std::string_view(page).substr(begin, end - begin), begin);
        }
        for (; marked < marks.size(); ++marked)
            scanned.Mark(marks[marked].first, marks[marked].second);
        scanned.Assign(page);
        EXPECT_EQ(scanned.BodyBegin(), whole.BodyBegin());
        EXPECT_EQ(scanned.BodyEnd(), whole.BodyEnd());
        EXPECT_EQ(scanned.PartStarts(1), whole.PartStarts(1));
        EXPECT_EQ(scanned.PartStarts(1, within), whole.PartStarts(1, within));
        for (const std::string& key : settings.Keys)
            EXPECT_EQ(scanned.SectionOf(key), whole.SectionOf(key)) << key;
    }
}

TEST_F(ReportPartsTest, RowsFoundWhileThePageIsWrittenAreTheRowsOfTheWholePage)
{
    expectTheRowsScannedWhileWrittenAreTheWholePagesRows({61, 4096});
}

// Blocks of 1 to 9 bytes split every tag at every place.
TEST_F(ReportPartsWithinRowsTest, RowsFoundWhileThePageIsWrittenAreTheRowsOfTheWholePage)
{
    expectTheRowsScannedWhileWrittenAreTheWholePagesRows({1, 2, 5, 7, 8, 9, 61, 4096});
}

// A scan made while the page was written never cuts a page that does not fit its marks, and one
// that missed some of the page's bytes is not used.
TEST_F(ReportPartsTest, AScanMadeWhileWrittenKeepsAPageThatDoesNotFitItsMarksWhole)
{
    TReportParts reference;
    const std::string page = write(reference);
    TReportParts parts;
    parts.Mark("B1", reference.BodyEnd());
    parts.Mark("C2", reference.BodyBegin());
    parts.Mark("", reference.BodyEnd());
    parts.Scan(page, 0);
    parts.Assign(page);
    EXPECT_EQ(parts.PartEnd(parts.BodyBegin(), 1), parts.BodyEnd());
    EXPECT_EQ(parts.PartHtml(parts.BodyBegin(), parts.BodyEnd()), page);

    TReportParts gap;
    gap.Mark("B1", reference.BodyBegin());
    gap.Scan(std::string_view(page).substr(0, reference.BodyBegin() + 100), 0);
    // A block handed over twice and one skipped.
    gap.Scan(std::string_view(page).substr(reference.BodyBegin() + 50, 100), reference.BodyBegin() + 50);
    gap.Scan(std::string_view(page).substr(reference.BodyBegin() + 400, 100), reference.BodyBegin() + 400);
    gap.Mark("", reference.BodyEnd());
    gap.Assign(page);
    EXPECT_EQ(gap.PartStarts(1), reference.PartStarts(1));
    EXPECT_EQ(gap.PartStarts(1, TReportParts::Cut::WithinRows),
              reference.PartStarts(1, TReportParts::Cut::WithinRows));
}

// A page whose marks do not fit its shape is never cut: it is shown and printed whole.
TEST_F(ReportPartsTest, PagesThatDoNotFitTheMarksStayWhole)
{
    TReportParts reference;
    const std::string page = write(reference);
    const std::size_t inside = page.find("<td", *reference.SectionOf(settings.Keys.at(1)));
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::size_t>> marks;
    };
    const std::vector<Case> cases = {
        {"no marks", {}},
        {"no closing", {{"B1", reference.BodyBegin()}}},
        {"closing beyond the page", {{"B1", reference.BodyBegin()}, {"", page.size() + 1}}},
        {"section inside a table", {{"B1", reference.BodyBegin()}, {"C2", inside}, {"", reference.BodyEnd()}}},
        {"sections out of order", {{"B1", reference.BodyEnd()}, {"C2", reference.BodyBegin()}, {"", reference.BodyEnd()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReportParts parts;
        for (const auto& [key, offset] : c.marks)
            parts.Mark(key, offset);
        parts.Assign(page);
        EXPECT_EQ(parts.PartEnd(parts.BodyBegin(), 1), parts.BodyEnd());
        EXPECT_EQ(parts.PartEnd(parts.BodyBegin(), 1, TReportParts::Cut::WithinRows), parts.BodyEnd());
        EXPECT_EQ(parts.PartHtml(parts.BodyBegin(), parts.BodyEnd()), page);
        EXPECT_FALSE(parts.SectionOf("B1").has_value());
    }
}

} // namespace
