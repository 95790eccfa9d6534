#include "reports/ReportParts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace corvex {

namespace {

// Whether the tag that starts at `at` (a '<') is named `name` (lower case), and whether it is
// an end tag. Every '<' of the page is markup: the writer escapes every text taken from the
// project.
bool isTag(std::string_view page, std::size_t at, std::string_view name, bool& end)
{
    std::size_t i = at + 1;
    end = i < page.size() && page[i] == '/';
    if (end)
        ++i;
    for (const char c : name) {
        if (i >= page.size() || std::tolower(static_cast<unsigned char>(page[i])) != c)
            return false;
        ++i;
    }
    return i >= page.size() || !std::isalnum(static_cast<unsigned char>(page[i]));
}

} // namespace

void TReportParts::Mark(const std::string& key, std::size_t offset)
{
    if (key.empty())
        m_closing = offset;
    else
        m_sections.emplace_back(key, offset);
}

void TReportParts::keepWhole()
{
    m_sections.clear();
    m_bodyBegin = 0;
    m_bodyEnd = m_page.size();
    m_cuts = {0, m_page.size()};
}

void TReportParts::Assign(std::string page)
{
    m_page = std::move(page);
    m_cuts.clear();
    if (!m_closing || *m_closing > m_page.size()) {
        keepWhole();
        return;
    }
    m_bodyEnd = *m_closing;
    m_bodyBegin = m_sections.empty() ? m_bodyEnd : m_sections.front().second;
    const bool inOrder = std::is_sorted(m_sections.begin(), m_sections.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    if (!inOrder || (!m_sections.empty() && m_sections.back().second > m_bodyEnd)) {
        keepWhole();
        return;
    }
    const std::size_t body = m_page.find("<body>");
    const std::size_t open = m_page.rfind("<table", m_bodyBegin);
    const std::size_t close = m_page.rfind("</table>");
    if (body == std::string::npos || body >= m_bodyBegin || open == std::string::npos || open < body ||
        close == std::string::npos || close < m_bodyEnd) {
        keepWhole();
        return;
    }
    m_documentOpenEnd = body + std::strlen("<body>");
    m_tableOpen = open;
    m_tableClose = close;

    // A part may begin at each row of the page table.
    std::vector<std::size_t> rows;
    int depth = 0;
    for (std::size_t at = m_bodyBegin;;) {
        const void* found = std::memchr(m_page.data() + at, '<', m_bodyEnd - at);
        if (!found)
            break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - m_page.data());
        bool end = false;
        if (isTag(m_page, at, "table", end))
            depth += end ? -1 : 1;
        else if (depth == 0 && isTag(m_page, at, "tr", end) && !end)
            rows.push_back(at);
        ++at;
    }
    // Every section begins a row of the page table (or, when it wrote nothing, where the next
    // begins), and the rows close before the closing; otherwise the page is not cut at all.
    const auto atRow = [&](std::size_t offset) {
        return offset == m_bodyEnd || std::binary_search(rows.begin(), rows.end(), offset);
    };
    if (depth != 0 || !std::all_of(m_sections.begin(), m_sections.end(), [&](const auto& s) { return atRow(s.second); })) {
        keepWhole();
        return;
    }
    m_cuts = std::move(rows);
    m_cuts.push_back(m_bodyEnd);
}

std::optional<std::size_t> TReportParts::SectionOf(const std::string& key) const
{
    for (const auto& section : m_sections)
        if (section.first == key)
            return section.second;
    return std::nullopt;
}

std::string TReportParts::KeyAt(std::size_t offset) const
{
    std::string key;
    for (const auto& section : m_sections) {
        if (section.second > offset)
            break;
        key = section.first;
    }
    return key;
}

std::size_t TReportParts::PartEnd(std::size_t begin, std::size_t budget) const
{
    const auto next = std::upper_bound(m_cuts.begin(), m_cuts.end(), begin);
    if (next == m_cuts.end())
        return m_bodyEnd;
    const std::size_t limit = budget > m_page.size() - begin ? m_page.size() : begin + budget;
    const auto fits = std::upper_bound(next, m_cuts.end(), limit);
    return fits == next ? *next : *(fits - 1);
}

std::size_t TReportParts::PartBegin(std::size_t end, std::size_t budget) const
{
    const auto at = std::lower_bound(m_cuts.begin(), m_cuts.end(), end);
    if (at == m_cuts.begin())
        return m_bodyBegin;
    const auto previous = at - 1;
    const std::size_t limit = budget > end ? 0 : end - budget;
    const auto fits = std::lower_bound(m_cuts.begin(), previous, limit);
    return *fits;
}

std::vector<std::size_t> TReportParts::PartStarts(std::size_t budget) const
{
    std::vector<std::size_t> starts;
    for (std::size_t begin = m_bodyBegin; begin < m_bodyEnd;) {
        starts.push_back(begin);
        const std::size_t end = PartEnd(begin, budget);
        if (end <= begin)
            break;
        begin = end;
    }
    if (starts.empty())
        starts.push_back(m_bodyBegin);
    return starts;
}

std::string TReportParts::PartHtml(std::size_t begin, std::size_t end) const
{
    std::string html;
    if (begin <= m_bodyBegin) {
        html.append(m_page, 0, m_bodyBegin);
    } else {
        html.append(m_page, 0, m_documentOpenEnd);
        html.append(m_page, m_tableOpen, m_bodyBegin - m_tableOpen);
    }
    html.append(m_page, begin, end - begin);
    html.append(m_page, end >= m_bodyEnd ? m_bodyEnd : m_tableClose, std::string::npos);
    return html;
}

} // namespace corvex
