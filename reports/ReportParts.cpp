#include "reports/ReportParts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

struct TReportParts::MappedFile {
    MappedFile(const void* data, std::size_t size) : Data(data), Size(size) {}
    ~MappedFile() { ::munmap(const_cast<void*>(Data), Size); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const void* Data;
    std::size_t Size;
};


namespace {

// The tags the page's rows are found by. Every '<' of the page is markup: the writer escapes
// every text taken from the project.
enum class RowTag { Other, Table, Row, Cell, HeadingCell };

bool asciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The kind of the tag that starts at `at` (a '<'), and whether it is an end tag. Read without
// the locale: the walk goes over every tag of a page of hundreds of megabytes.
RowTag rowTag(std::string_view page, std::size_t at, bool& end)
{
    std::size_t i = at + 1;
    end = i < page.size() && page[i] == '/';
    if (end)
        ++i;
    const auto lower = [&](std::size_t k) { return k < page.size() ? static_cast<char>(page[k] | 0x20) : '\0'; };
    const auto ends = [&](std::size_t k) { return k >= page.size() || !asciiAlnum(page[k]); };
    if (lower(i) != 't')
        return RowTag::Other;
    switch (lower(i + 1)) {
    case 'r': return ends(i + 2) ? RowTag::Row : RowTag::Other;
    case 'd': return ends(i + 2) ? RowTag::Cell : RowTag::Other;
    case 'h': return ends(i + 2) ? RowTag::HeadingCell : RowTag::Other;
    case 'a':
        return lower(i + 2) == 'b' && lower(i + 3) == 'l' && lower(i + 4) == 'e' && ends(i + 5) ? RowTag::Table
                                                                                                  : RowTag::Other;
    default: return RowTag::Other;
    }
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Elements without an end tag.
bool isVoid(std::string_view name)
{
    for (const std::string_view v : {"br", "meta", "hr", "img", "input", "col", "link", "base", "area", "wbr"})
        if (sameName(name, v))
            return true;
    return false;
}

// The tag that starts at `at` (a '<'): its name, whether it ends an element, and the place
// just past its '>'. A '<' followed by no name (a comment or a declaration) has no name.
struct TagView {
    std::string_view name;
    bool end = false;
    bool selfClosing = false;
    std::size_t close = 0;
};

TagView readTag(std::string_view page, std::size_t at)
{
    TagView tag;
    std::size_t i = at + 1;
    tag.end = i < page.size() && page[i] == '/';
    if (tag.end)
        ++i;
    const std::size_t name = i;
    while (i < page.size() && std::isalnum(static_cast<unsigned char>(page[i])))
        ++i;
    tag.name = page.substr(name, i - name);
    const std::size_t close = page.find('>', i);
    tag.close = close == std::string_view::npos ? page.size() : close + 1;
    tag.selfClosing = close != std::string_view::npos && close > at && page[close - 1] == '/';
    return tag;
}

} // namespace

// An element open at a cut, with what reopening it takes: its start tag and, for a table,
// the heading rows read so far.
struct TReportParts::OpenElement {
    std::string_view name;
    std::size_t tagBegin = 0;
    std::size_t tagEnd = 0;
    bool table = false;
    bool row = false;
    // A table's first row when it is a heading row (an entry's name, a loop's title), and the
    // last run of heading rows ("Effect", a loop's column heads): [begin, end) of the page.
    std::size_t firstBegin = 0;
    std::size_t firstEnd = 0;
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;
    // The table's row being read: where it began, whether its first cell is a heading cell.
    std::size_t rowBegin = 0;
    int rows = 0;
    bool rowHasCell = false;
    bool rowHeading = false;
    bool lastRowHeading = false;

    void endRow(std::size_t rowEnd)
    {
        if (!rowHeading) {
            lastRowHeading = false;
            return;
        }
        if (rows == 1) {
            firstBegin = rowBegin;
            firstEnd = rowEnd;
        }
        if (!lastRowHeading)
            runBegin = rowBegin;
        runEnd = rowEnd;
        lastRowHeading = true;
    }
};

struct TReportParts::OpenWalk {
    std::size_t rowStart = 0; // the page table's row the walk began at
    std::size_t offset = 0;   // what it was asked for
    std::size_t at = 0;       // where it reads next
    std::vector<OpenElement> open;
};

TReportParts::TReportParts() = default;
TReportParts::~TReportParts() = default;

TReportParts::TReportParts(TReportParts&& other) noexcept
{
    *this = std::move(other);
}

TReportParts& TReportParts::operator=(TReportParts&& other) noexcept
{
    if (this == &other)
        return *this;
    // A view of a short page held here would point into the other's string buffer.
    const bool owned = !other.m_mapped;
    m_owned = std::move(other.m_owned);
    m_mapped = std::move(other.m_mapped);
    m_page = owned ? std::string_view(m_owned) : other.m_page;
    other.m_owned.clear();
    other.m_page = std::string_view(other.m_owned);
    m_sections = std::move(other.m_sections);
    m_closing = other.m_closing;
    m_rows = std::move(other.m_rows);
    m_cuts = std::move(other.m_cuts);
    m_bodyBegin = other.m_bodyBegin;
    m_bodyEnd = other.m_bodyEnd;
    m_documentOpenEnd = other.m_documentOpenEnd;
    m_tableOpen = other.m_tableOpen;
    m_tableClose = other.m_tableClose;
    m_scan = std::move(other.m_scan);
    // A walk's element names are views of the page that was held.
    m_walk.reset();
    other.m_walk.reset();
    return *this;
}

void TReportParts::Mark(const std::string& key, std::size_t offset)
{
    if (key.empty())
        m_closing = offset;
    else
        m_sections.emplace_back(key, offset);
}

// A part may begin at each row of the page table, and in a table inside one at each row but
// the first: not right after a heading row, which stays with the row it heads.
void TReportParts::scanRows(std::string_view view, std::size_t base, std::size_t limit, RowScan& scan)
{
    std::vector<RowScan::Level>& levels = scan.levels;
    while (scan.at < limit) {
        const void* found = std::memchr(view.data() + (scan.at - base), '<', limit - scan.at);
        if (!found) {
            scan.at = limit;
            break;
        }
        const std::size_t in = static_cast<std::size_t>(static_cast<const char*>(found) - view.data());
        const std::size_t at = base + in;
        bool end = false;
        const RowTag tag = rowTag(view, in, end);
        switch (tag) {
        case RowTag::Table:
            if (!end)
                levels.emplace_back();
            else if (levels.size() > 1)
                levels.pop_back();
            else
                scan.balanced = false;
            break;
        case RowTag::Row:
            if (!end) {
                RowScan::Level& level = levels.back();
                if (levels.size() == 1)
                    scan.rows.push_back(at);
                if (levels.size() == 1 || (level.rows > 0 && !level.rowHeading))
                    scan.cuts.push_back(at);
                ++level.rows;
                level.rowHasCell = false;
                level.rowHeading = false;
            }
            break;
        case RowTag::Cell:
        case RowTag::HeadingCell:
            if (!end && levels.size() > 1 && !levels.back().rowHasCell) {
                levels.back().rowHasCell = true;
                levels.back().rowHeading = tag == RowTag::HeadingCell;
            }
            break;
        case RowTag::Other: break;
        }
        scan.at = at + 1;
    }
}

void TReportParts::Scan(std::string_view bytes, std::size_t offset)
{
    if (m_sections.empty())
        return;
    if (!m_scan) {
        m_scan = std::make_shared<RowScan>();
        m_scan->begin = m_scan->at = m_sections.front().second;
    }
    RowScan& scan = *m_scan;
    const std::size_t end = offset + bytes.size();
    if (!scan.whole || scan.at >= end)
        return;
    // The bytes from scan.at on: the tail kept from the blocks before, then this block.
    const std::size_t from = scan.at;
    if (from < offset && from + scan.tail.size() != offset) {
        scan.whole = false;
        return;
    }
    // A tag is read only once all of it is there: its kind shows within TagLookahead bytes.
    std::size_t limit = end >= TagLookahead ? end - TagLookahead : 0;
    if (m_closing)
        limit = std::min(limit, *m_closing);
    if (from < offset) {
        // Tags that begin in the tail: read in the tail joined to this block's first bytes.
        std::string joined = scan.tail;
        joined.append(bytes.substr(0, std::min(bytes.size(), TagLookahead)));
        scanRows(joined, from, std::min(limit, offset), scan);
        if (scan.at < offset) {
            // This block too short to read the tail's tags: keep it all for the next.
            scan.tail = joined.substr(scan.at - from);
            scan.tail.append(bytes.substr(std::min(bytes.size(), TagLookahead)));
            return;
        }
    }
    scanRows(bytes, offset, limit, scan);
    scan.tail.assign(bytes.substr(std::min(bytes.size(), scan.at - offset)));
}

void TReportParts::keepWhole()
{
    m_sections.clear();
    m_bodyBegin = 0;
    m_bodyEnd = m_page.size();
    m_rows = {0, m_page.size()};
    m_cuts = m_rows;
}

void TReportParts::Assign(std::string page)
{
    m_mapped.reset();
    m_owned = std::move(page);
    m_page = m_owned;
    assignPage();
}

bool TReportParts::AssignFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        ::close(fd);
        Assign(std::string());
        return true;
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return false;
    m_owned.clear();
    m_mapped = std::make_shared<const MappedFile>(data, size);
    m_page = std::string_view(static_cast<const char*>(data), size);
    assignPage();
    return true;
}

void TReportParts::assignPage()
{
    m_walk.reset();
    const std::shared_ptr<RowScan> scanned = std::move(m_scan);
    m_rows.clear();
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

    // The rows found while the page was written, when they were found from this body's begin
    // and not past its end; otherwise the page is scanned now.
    RowScan scan;
    if (scanned && scanned->whole && scanned->begin == m_bodyBegin && scanned->at <= m_bodyEnd)
        scan = std::move(*scanned);
    else
        scan.begin = scan.at = m_bodyBegin;
    scanRows(m_page, 0, m_bodyEnd, scan);
    const std::deque<std::size_t>& rows = scan.rows;
    const bool balanced = scan.balanced;
    const auto& levels = scan.levels;
    // Every section begins a row of the page table (or, when it wrote nothing, where the next
    // begins), and the rows close before the closing; otherwise the page is not cut at all.
    const auto atRow = [&](std::size_t offset) {
        return offset == m_bodyEnd || std::binary_search(rows.begin(), rows.end(), offset);
    };
    if (!balanced || levels.size() != 1 ||
        !std::all_of(m_sections.begin(), m_sections.end(), [&](const auto& s) { return atRow(s.second); })) {
        keepWhole();
        return;
    }
    m_rows = std::move(scan.rows);
    m_rows.push_back(m_bodyEnd);
    m_cuts = std::move(scan.cuts);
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

std::size_t TReportParts::PartEnd(std::size_t begin, std::size_t budget, Cut cut) const
{
    const std::deque<std::size_t>& places = cuts(cut);
    const auto next = std::upper_bound(places.begin(), places.end(), begin);
    if (next == places.end())
        return m_bodyEnd;
    const std::size_t limit = budget > m_page.size() - begin ? m_page.size() : begin + budget;
    const auto fits = std::upper_bound(next, places.end(), limit);
    return fits == next ? *next : *(fits - 1);
}

std::size_t TReportParts::PartBegin(std::size_t end, std::size_t budget, Cut cut) const
{
    const std::deque<std::size_t>& places = cuts(cut);
    const auto at = std::lower_bound(places.begin(), places.end(), end);
    if (at == places.begin())
        return m_bodyBegin;
    const auto previous = at - 1;
    const std::size_t limit = budget > end ? 0 : end - budget;
    const auto fits = std::lower_bound(places.begin(), previous, limit);
    return *fits;
}

std::vector<std::size_t> TReportParts::PartStarts(std::size_t budget, Cut cut) const
{
    std::vector<std::size_t> starts;
    for (std::size_t begin = m_bodyBegin; begin < m_bodyEnd;) {
        starts.push_back(begin);
        const std::size_t end = PartEnd(begin, budget, cut);
        if (end <= begin)
            break;
        begin = end;
    }
    if (starts.empty())
        starts.push_back(m_bodyBegin);
    return starts;
}

std::vector<TReportParts::OpenElement> TReportParts::openAt(std::size_t offset) const
{
    std::vector<OpenElement> open;
    if (offset <= m_bodyBegin || offset >= m_bodyEnd)
        return open;
    const auto row = std::upper_bound(m_rows.begin(), m_rows.end(), offset);
    if (row == m_rows.begin())
        return open;
    // The window and the printer ask for parts in order, one part's end the next one's begin,
    // so a walk goes on from where the last one in the same row stopped instead of reading
    // the row again from its start: a row cut into k parts is read once, not k times. The
    // walk's state (where it reads next, what is open) after the tags before `offset` is the
    // same whichever offset it was asked for first.
    const std::size_t rowStart = *(row - 1);
    std::size_t at = rowStart;
    if (m_walk && m_walk->rowStart == rowStart && m_walk->offset <= offset) {
        at = m_walk->at;
        open = m_walk->open;
    }
    const std::string_view page(m_page);
    while (at < offset) {
        const void* found = std::memchr(page.data() + at, '<', offset - at);
        if (!found)
            break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - page.data());
        const TagView tag = readTag(page, at);
        if (tag.name.empty()) {
            ++at;
            continue;
        }
        if (tag.end) {
            const auto match = std::find_if(open.rbegin(), open.rend(),
                                            [&](const OpenElement& e) { return sameName(e.name, tag.name); });
            if (match != open.rend()) {
                const bool row = match->row;
                open.erase(std::prev(match.base()), open.end());
                if (row && !open.empty() && open.back().table)
                    open.back().endRow(tag.close);
            }
        } else if (!tag.selfClosing && !isVoid(tag.name)) {
            OpenElement element;
            element.name = tag.name;
            element.tagBegin = at;
            element.tagEnd = tag.close;
            element.table = sameName(tag.name, "table");
            element.row = sameName(tag.name, "tr");
            if (element.row && !open.empty() && open.back().table) {
                OpenElement& table = open.back();
                table.rowBegin = at;
                ++table.rows;
                table.rowHasCell = false;
                table.rowHeading = false;
            } else if ((sameName(tag.name, "td") || sameName(tag.name, "th")) && open.size() >= 2 && open.back().row &&
                       open[open.size() - 2].table && !open[open.size() - 2].rowHasCell) {
                OpenElement& table = open[open.size() - 2];
                table.rowHasCell = true;
                table.rowHeading = sameName(tag.name, "th");
            }
            open.push_back(element);
        }
        at = std::max(tag.close, at + 1);
    }
    if (!m_walk)
        m_walk = std::make_unique<OpenWalk>();
    *m_walk = OpenWalk{rowStart, offset, at, open};
    return open;
}

void TReportParts::reopen(std::string& html, const std::vector<OpenElement>& open) const
{
    for (const OpenElement& element : open) {
        html.append(m_page, element.tagBegin, element.tagEnd - element.tagBegin);
        if (!element.table)
            continue;
        if (element.firstEnd > element.firstBegin && element.runBegin != element.firstBegin)
            html.append(m_page, element.firstBegin, element.firstEnd - element.firstBegin);
        if (element.runEnd > element.runBegin)
            html.append(m_page, element.runBegin, element.runEnd - element.runBegin);
    }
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
    reopen(html, openAt(begin));
    html.append(m_page, begin, end - begin);
    const std::vector<OpenElement> closed = openAt(end);
    for (auto element = closed.rbegin(); element != closed.rend(); ++element) {
        html += "</";
        html += element->name;
        html += '>';
    }
    html.append(m_page, end >= m_bodyEnd ? m_bodyEnd : m_tableClose, std::string::npos);
    return html;
}

} // namespace corvex
