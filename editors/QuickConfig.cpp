/*
 * Helpers for the quick configuration of a loop: sorting device rows, formatting addresses,
 * filling numbered series of texts, checking typed zones, and reading and writing the text
 * exchange file of a panel's loops. WriteLoopExport and ReadLoopExport share one line layout: a
 * header, a section count, then for each section a "[LOOP]" line, a count one above its rows, and
 * three lines per row. ApplyLoopExport takes sections read back into the loop rows by position and
 * address. LayoutLoopPrint places lines already formatted by LoopPrintLine on numbered pages.
 */
#include "editors/QuickConfig.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace corvex {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string cutText(const std::string& text)
{
    // Longer texts are cut to their first QConfTextCapacity bytes; shorter ones pass unchanged.
    return text.size() > QConfTextCapacity ? text.substr(0, QConfTextCapacity) : text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of only blanks, tabs and line ends trims to empty.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Splits a text file into lines; CR LF and LF both end a line, a last line needs no end.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // A final LF adds no empty last line: "a\nb\n" gives "a" and "b", while "a\n\nb" keeps the
        // empty middle line.
        start = end + 1;
    }
    return lines;
}

} // namespace

void SortLoopRows(std::vector<RLoopDevice>& rows, QConfSort order)
{
    // stable_sort keeps the earlier order among rows with equal keys, so sorting by zone after
    // sorting by address leaves each zone's rows in address order.
    auto by = [&](auto less) { std::stable_sort(rows.begin(), rows.end(), less); };
    switch (order) {
    case QConfSort::Address:
        by([](const RLoopDevice& a, const RLoopDevice& b) {
            // The sub-address breaks ties within an address, so sub-address 0 comes before 1.
            return a.Address != b.Address ? a.Address < b.Address : a.SubAddress < b.SubAddress;
        });
        break;
    case QConfSort::Type:
        by([](const RLoopDevice& a, const RLoopDevice& b) { return a.TypeName < b.TypeName; });
        break;
    case QConfSort::SubType:
        by([](const RLoopDevice& a, const RLoopDevice& b) { return a.SubType < b.SubType; });
        break;
    case QConfSort::Zone:
        by([](const RLoopDevice& a, const RLoopDevice& b) { return a.Zone < b.Zone; });
        break;
    case QConfSort::LocationText:
        // std::string compares as unsigned bytes: the byte order of the stored texts.
        by([](const RLoopDevice& a, const RLoopDevice& b) { return a.LocationText < b.LocationText; });
        break;
    }
}

std::string LoopAddressText(int32_t address, int32_t subAddress)
{
    char text[32];
    // The precision pads with zeros to a minimum number of digits: address 5 and sub-address 1
    // give "005.01"; wider numbers are not cut.
    std::snprintf(text, sizeof text, "%.3d.%.2d", address, subAddress);
    return text;
}

int32_t VahPartnerRow(const std::vector<RLoopDevice>& rows, int32_t row)
{
    // Only a VAH row has a partner; other rows and rows out of range give -1.
    if (row < 0 || row >= static_cast<int32_t>(rows.size()) || rows[row].TypeName != "VAH")
        return -1;
    // Sub-address 0 looks for sub-address 1; any other sub-address looks for 0.
    const int32_t wanted = rows[row].SubAddress == 0 ? 1 : 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<int32_t>(i) != row && rows[i].Address == rows[row].Address && rows[i].SubAddress == wanted)
            return static_cast<int32_t>(i);
    return -1;
}

std::optional<int64_t> SeriesNumber(const std::string& text)
{
    // Digits anywhere in the text are joined into one number: "Room 1a2" gives 12. A text with no
    // digit has no number.
    const auto first = std::find_if(text.begin(), text.end(), isDigit);
    if (first == text.end())
        return std::nullopt;
    int64_t value = 0;
    int digits = 0;
    for (auto it = first; it != text.end(); ++it) {
        if (!isDigit(*it))
            continue;
        // More than 18 digits could overflow int64_t, so such texts count as having no number.
        if (++digits > 18)
            return std::nullopt;
        value = value * 10 + (*it - '0');
    }
    return value;
}

std::string ReplaceSeriesNumber(const std::string& text, int64_t number, int64_t replacement)
{
    const std::string form = std::to_string(number);
    // Finds the first place where the number's decimal form appears; in "Room 10", 10 is found at
    // 5.
    const auto at = text.find(form);
    std::string before;
    std::string after;
    if (at != std::string::npos) {
        before = text.substr(0, at);
        // Spaces before the number's text are dropped: " Room 10" with 10 replaced by 12 gives
        // "Room 12".
        before.erase(0, before.find_first_not_of(' ') == std::string::npos ? before.size()
                                                                           : before.find_first_not_of(' '));
        after = text.substr(at + form.size());
    } else {
        // The number is spread over the text ("1a2"): the tail is kept from the position the
        // number's length names, counted from 1.
        const std::size_t from = form.size() - 1;
        // For example, "1a2" with 12 replaced by 13: "12" is not found, from is 1, and the result
        // is "13" followed by "a2".
        after = from < text.size() ? text.substr(from) : std::string();
    }
    return before + std::to_string(replacement) + after;
}

std::vector<std::string> SeriesFillTexts(const std::string& top, const std::string& second, int32_t count)
{
    std::vector<std::string> texts;
    const auto start = SeriesNumber(top);
    int64_t step = 1;
    if (start) {
        if (const auto next = SeriesNumber(second))
            step = *next - *start;
    }
    for (int32_t i = 0; i < count; ++i) {
        int64_t offset = 0;
        int64_t value = 0;
        // When the top text has no number, or the i-th value would overflow, that entry is the top
        // text unchanged.
        if (!start || __builtin_mul_overflow(step, static_cast<int64_t>(i), &offset)
            || __builtin_add_overflow(*start, offset, &value)) {
            texts.push_back(top);
            continue;
        }
        texts.push_back(ReplaceSeriesNumber(top, *start, value));
    }
    return texts;
}

bool ReplaceFirst(std::string& text, const std::string& find, const std::string& replacement)
{
    // An empty search text never matches, so nothing is inserted at the front.
    if (find.empty())
        return false;
    const auto at = text.find(find);
    if (at == std::string::npos)
        return false;
    text.replace(at, find.size(), replacement);
    return true;
}

std::optional<int32_t> WholeNumber(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // At most 9 digits after the sign keeps the value within int32_t; a lone sign or an empty text
    // is no number.
    if (i == text.size() || text.size() - i > 9)
        return std::nullopt;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    // For example, "-042" gives -42, and "4 2" fails at the space.
    return negative ? -value : value;
}

QConfZoneCheck CheckQConfZoneText(const std::string& text, int32_t zoneCount, bool singlePanel)
{
    QConfZoneCheck check;
    const auto zone = ParseTypedNumber(text);
    // An empty or blank cell returns the check as constructed, with no entry set here.
    if (!zone && trimmed(text).empty())
        return check;
    if (!zone) {
        check.Entry = ZoneEntry::NotNumeric;
        return check;
    }
    if (*zone < 0) {
        check.Entry = ZoneEntry::Negative;
        return check;
    }
    // zoneCount itself is allowed, so the range is 0 to zoneCount.
    if (*zone > zoneCount) {
        check.Entry = ZoneEntry::TooHigh;
        return check;
    }
    check.Entry = ZoneEntry::Store;
    // On a single panel, zone 0 is raised to 1 and the cell shows "1"; otherwise the typed text is
    // kept as it was.
    check.Zone = singlePanel && *zone < 1 ? 1 : *zone;
    check.CellText = singlePanel && *zone < 1 ? std::string("1") : text;
    return check;
}

int32_t LoopExportSectionCount(int32_t loopsShown)
{
    // The file holds the loops of a whole panel, and a panel has two loops or four: a third
    // loop shown means a four-loop panel.
    constexpr int32_t TwoLoopPanel = 2;
    constexpr int32_t FourLoopPanel = 4;
    if (loopsShown <= 0)
        return 0;
    // For example, 1 or 2 loops shown give 2 sections, and 3 or 4 give 4.
    return loopsShown > TwoLoopPanel ? FourLoopPanel : TwoLoopPanel;
}

std::string WriteLoopExport(const std::vector<CxlSection>& sections, int32_t sectionCount)
{
    const std::string end = "\r\n";
    std::string out = std::string(LoopExportHeader) + end + std::to_string(sectionCount) + end;
    for (int32_t k = 0; k < sectionCount; ++k) {
        static const CxlSection none;
        // Sections past those given are written empty, with the row-count line "1".
        const CxlSection& rows = k < static_cast<int32_t>(sections.size()) ? sections[k] : none;
        // The count line is one more than the number of rows; ReadLoopExport reads rows 1 to
        // count-1 to match.
        out += "[LOOP]" + end + std::to_string(rows.size() + 1) + end;
        for (const CxlRow& row : rows) {
            std::string text = row.LocationText;
            // Line ends in a location text become spaces, so each row stays exactly three lines.
            std::replace(text.begin(), text.end(), '\r', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
            out += row.AddressText + end + std::to_string(row.Zone) + end + text + end;
        }
    }
    return out;
}

CxlRead ReadLoopExport(const std::string& bytes, int32_t zoneCount, std::vector<CxlSection>& sections)
{
    // Cleared first, so any failure leaves the caller with no sections; the sections read replace
    // it only on Ok.
    sections.clear();
    const std::vector<std::string> lines = splitLines(bytes);
    if (lines.empty() || lines[0] != LoopExportHeader)
        return CxlRead::NotLoopExport;
    std::size_t next = 1;
    auto take = [&](std::string& line) {
        if (next >= lines.size())
            return false;
        line = lines[next++];
        return true;
    };
    std::string line;
    if (!take(line))
        return CxlRead::Damaged;
    const auto count = WholeNumber(line);
    // A section with one row reads, for example, "[LOOP]", "2", "001.00", "5", "Hall" after the
    // header and the section count.
    if (!count || *count < 0)
        return CxlRead::Damaged;
    std::vector<CxlSection> read;
    for (int32_t k = 0; k < *count; ++k) {
        std::string marker;
        // The marker line is read, but its text is not checked.
        if (!take(marker) || !take(line))
            return CxlRead::Damaged;
        const auto rows = WholeNumber(line);
        if (!rows || *rows < 1)
            return CxlRead::Damaged;
        CxlSection section;
        for (int32_t r = 1; r < *rows; ++r) {
            CxlRow row;
            std::string zone;
            if (!take(row.AddressText) || !take(zone) || !take(row.LocationText))
                return CxlRead::Damaged;
            const auto value = WholeNumber(zone);
            // A zone outside 0..zoneCount makes the whole file damaged, not just that row.
            if (!value || *value < 0 || *value > zoneCount)
                return CxlRead::Damaged;
            row.Zone = *value;
            row.LocationText = cutText(row.LocationText);
            section.push_back(std::move(row));
        }
        read.push_back(std::move(section));
    }
    sections = std::move(read);
    return CxlRead::Ok;
}

int32_t ApplyLoopExport(QConfLoops& loops, const std::vector<CxlSection>& sections)
{
    int32_t changed = 0;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        // Sections past the last loop all go to the last loop.
        auto& rows = loops[std::min<std::size_t>(k, QConfLoopCount - 1)];
        for (std::size_t i = 0; i < sections[k].size() && i < rows.size(); ++i) {
            const CxlRow& row = sections[k][i];
            // Rows are matched by position and taken only where the address text agrees, so a file
            // from a changed loop updates only the rows that still line up.
            if (LoopAddressText(rows[i].Address, rows[i].SubAddress) != row.AddressText)
                continue;
            rows[i].Zone = row.Zone;
            rows[i].LocationText = row.LocationText;
            ++changed;
        }
    }
    // The count of rows whose zone and location text were taken.
    return changed;
}

std::string LoopPrintLine(const std::array<std::string, 5>& cells, bool heading)
{
    static const std::size_t widths[] = {10, 33, 12, 6};
    std::string line;
    for (std::size_t c = 0; c < 4; ++c) {
        std::string cell = cells[c];
        // Short cells are padded with spaces to the column width; longer ones are kept whole and
        // push the later columns along.
        if (cell.size() < widths[c])
            cell.append(widths[c] - cell.size(), ' ');
        line += cell;
    }
    // The fifth cell is cut or padded to exactly 40 characters before the check column.
    std::string text = cells[4].substr(0, std::min<std::size_t>(cells[4].size(), 40));
    text.append(40 - text.size(), ' ');
    return line + text + (heading ? "Checked" : "[]");
}

std::vector<PrintText> LayoutLoopPrint(const std::string& title, int32_t shownLoop,
                                       const std::vector<std::string>& lines, int32_t lineHeight)
{
    std::vector<PrintText> out;
    const std::string loop = "Loop " + std::to_string(shownLoop);
    auto pageNumber = [](int32_t page) { return "[ " + std::to_string(page + 1) + "]"; };
    int32_t page = 0;
    // Entries are page, x, y and text; the title and the loop label sit above the first line at y
    // 500.
    out.push_back({page, 75, 250, title});
    out.push_back({page, 75, 400, loop});
    int32_t y = 500;
    int32_t onPage = 0;
    for (const std::string& line : lines) {
        out.push_back({page, 75, y, line});
        // Each line moves down by the line height plus a gap of 20.
        y += lineHeight + 20;
        if (++onPage == PrintLinesPerPage) {
            // The first page's number is "[ 1]"; it sits at y 400 on the first page and at y 210
            // on later ones.
            out.push_back({page, 2000, page == 0 ? 400 : 210, pageNumber(page)});
            ++page;
            onPage = 0;
            out.push_back({page, 75, 210, loop});
            // Each new page repeats the loop label and the first of the lines at its head.
            if (!lines.empty())
                out.push_back({page, 75, 400, lines.front()});
            y = 500;
        }
    }
    // The last page's number always sits at y 210.
    out.push_back({page, 2000, 210, pageNumber(page)});
    return out;
}

} // namespace corvex
