#pragma once
// The report page in parts. A page of a large site is tens of megabytes; laid out whole it
// takes minutes and gigabytes, so the window shows and prints it a part at a time. The
// writer marks where each ticked entry's section and the closing begin; the page is cut
// only there, between the rows of the page's outer table and, for the window, between the
// rows of the tables nested in a row: an entry's lists are one row of the page table, and a
// list of thousands of points laid out at once is as slow as a whole page of small rows.
//
// The page's bytes are never changed and every byte of the rows is in exactly one part: a
// part is the page's opening (or, after the first part, the page table's opening alone),
// its run of the page, and the page's closing (or the page table's end tags alone). A part
// that begins inside a row first reopens the elements open there, each table with its
// heading rows (its first row and the last run of heading rows before the cut, such as an
// entry's name and "Effect"), so the reader knows where they are; a part that ends inside a
// row closes the elements open there. Every part is whole HTML with its tags balanced.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvex {

class TReportParts {
public:
    TReportParts();
    ~TReportParts();
    TReportParts(TReportParts&& other) noexcept;
    TReportParts& operator=(TReportParts&& other) noexcept;
    TReportParts(const TReportParts&) = delete;
    TReportParts& operator=(const TReportParts&) = delete;

    // Where a part may end: only between the rows of the page table (printing, whose parts
    // read exactly as the page does), or also between the rows of the tables inside them
    // (the window, whose parts must stay small to show at once).
    enum class Cut { WholeRows, WithinRows };

    // A writer's mark (TReportSettings::SectionStart) with the bytes written before it.
    void Mark(const std::string& key, std::size_t offset);
    // Finds the rows of the page while it is written: `bytes` are the page's bytes from
    // `offset` on, handed over in order, each block right after the one before (marks made
    // before its bytes are written). Assign then scans only what is left, with the same result
    // as a scan of the whole page. Optional: without it Assign scans the whole page.
    void Scan(std::string_view bytes, std::size_t offset);
    // Takes the complete page the marks were made for. A page whose shape does not match the
    // marks (or a page without marks) is kept as one part: it is then shown whole.
    void Assign(std::string page);
    // The same for the page the marks were made for as the file at `path` holds it, mapped
    // read-only rather than read: a page of the largest site is some 800 MB, which the system
    // has just written and still holds. The file must not change while the page is kept (a
    // new page is written beside it and renamed over it, which leaves the mapped one alone).
    // False, with nothing taken, when the file cannot be opened or mapped.
    bool AssignFile(const std::string& path);

    std::string_view Page() const { return m_page; }
    bool Empty() const { return m_page.empty(); }
    // The rows between the opening and the closing.
    std::size_t BodyBegin() const { return m_bodyBegin; }
    std::size_t BodyEnd() const { return m_bodyEnd; }
    // Where the section of a ticked entry begins; none when the page has no section for it.
    std::optional<std::size_t> SectionOf(const std::string& key) const;
    // The key of the section that holds the row at `offset` ("" before the first section).
    std::string KeyAt(std::size_t offset) const;

    // The end of the part that begins at `begin`: as many rows as fit in `budget` bytes, and
    // at least one row however large it is (with WithinRows, one row of the innermost table
    // that may be cut).
    std::size_t PartEnd(std::size_t begin, std::size_t budget, Cut cut = Cut::WholeRows) const;
    // The begin of the part that ends at `end`, by the same rule going back.
    std::size_t PartBegin(std::size_t end, std::size_t budget, Cut cut = Cut::WholeRows) const;
    // The page cut into parts from its first row on, by PartEnd: each part's begin, in order
    // (one part, at BodyBegin, for a page kept whole). The window counts its place by them.
    std::vector<std::size_t> PartStarts(std::size_t budget, Cut cut = Cut::WholeRows) const;
    // The page [begin, end) as a page of its own (see above). Begin and end are cut places.
    std::string PartHtml(std::size_t begin, std::size_t end) const;

private:
    struct OpenElement;
    // The walk over the rows of the body, from `begin`; `at` is where it goes on.
    struct RowScan {
        struct Level {
            int rows = 0;
            bool rowHasCell = false;
            bool rowHeading = false;
        };
        std::vector<Level> levels = std::vector<Level>(1); // the page table, then the tables in its row
        bool balanced = true;
        std::deque<std::size_t> rows;
        std::deque<std::size_t> cuts;
        std::size_t begin = 0;
        std::size_t at = 0;
        // The bytes from `at` not yet read (a tag's first bytes at a block's end), and whether
        // every byte from `begin` on was handed over.
        std::string tail;
        bool whole = true;
    };
    // The bytes after a '<' its tag's kind is read from (rowTag reads up to seven).
    static constexpr std::size_t TagLookahead = 8;
    // Reads the tags from scan.at up to `limit`; `view` holds the page's bytes from `base` on.
    static void scanRows(std::string_view view, std::size_t base, std::size_t limit, RowScan& scan);
    void keepWhole();
    const std::deque<std::size_t>& cuts(Cut cut) const { return cut == Cut::WholeRows ? m_rows : m_cuts; }
    // The elements open at `offset`, outermost first: none at a row of the page table.
    std::vector<OpenElement> openAt(std::size_t offset) const;
    // Where the last walk of openAt stopped (see there).
    struct OpenWalk;
    void reopen(std::string& html, const std::vector<OpenElement>& open) const;

    struct MappedFile;
    void assignPage();

    // The page: its bytes held here, or those of a mapped file (kept alive by m_mapped).
    std::string m_owned;
    std::shared_ptr<const MappedFile> m_mapped;
    std::string_view m_page;
    std::vector<std::pair<std::string, std::size_t>> m_sections;
    std::optional<std::size_t> m_closing;
    // Sorted rows of the page table and the body's end; those and the rows inside them a part
    // may begin at. A large site's page has millions of rows: a deque grows without copying.
    std::deque<std::size_t> m_rows;
    std::deque<std::size_t> m_cuts;
    std::size_t m_bodyBegin = 0;
    std::size_t m_bodyEnd = 0;
    std::size_t m_documentOpenEnd = 0; // end of "<html>...<body>"
    std::size_t m_tableOpen = 0;       // the page table's start tag
    std::size_t m_tableClose = 0;      // the page table's end tag
    std::shared_ptr<RowScan> m_scan;   // the rows found while the page was written
    mutable std::unique_ptr<OpenWalk> m_walk;
};

} // namespace corvex
