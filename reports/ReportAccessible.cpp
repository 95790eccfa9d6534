#include "reports/ReportAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <iterator>
#include <climits>
#include <vector>

namespace corvex {

namespace {

constexpr const char* ReportProperty = "corvexReport";

// ---- The page's structure: its tables as tables, the words between them as paragraphs ----------

class ReportAccessible;

// The words of a stretch of the page as a listener hears them: paragraph ends as line ends,
// without the marks the layout keeps around table cells, and without the padding at either end.
QString heardText(QTextDocument* document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, to), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.remove(QChar(0xfdd0));
    text.remove(QChar(0xfdd1));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.trimmed();
}

QString cellText(const QTextTableCell& cell)
{
    return heardText(cell.firstCursorPosition().document(), cell.firstCursorPosition().position(),
                     cell.lastCursorPosition().position());
}

// The page marks its header cells by their grey fill; no data cell is filled.
bool isHeaderCell(const QTextTableCell& cell)
{
    return cell.isValid() && cell.format().background().style() != Qt::NoBrush;
}

// A table a listener meets as a table: one that holds no table of its own and has headers or
// more than one column. The page's wrappers (the page table around the sections, the title
// block) only place what they hold, and are read as what they hold.
bool isDataTable(const QTextTable& table)
{
    for (QTextFrame* child : table.childFrames())
        if (qobject_cast<QTextTable*>(child))
            return false;
    if (table.columns() > 1)
        return true;
    for (int row = 0; row < table.rows(); ++row)
        if (isHeaderCell(table.cellAt(row, 0)))
            return true;
    return false;
}

// ---- The page's text as a listener hears it, and its lines ---------------------------------------

// One character for each position of the page, so offsets stay the page's own: the marks around
// and between table cells and the paragraph ends read as line ends, except between the cells of
// one row, which read as a blank. The lines: a paragraph between the tables (to its forced line
// breaks), and a row of a table whole. A line is [first, last], last being the position of its
// end (its line end, or the page's end); a position in no line (a mark at a table's edge) is a
// line of nothing. Made from the page's structure alone, never from its layout, which a long
// page makes a part at a time: a line there never depends on how far the layout got.
struct HeardPage {
    QString Text;
    std::vector<std::pair<int, int>> Lines; // in page order
};

void hearBlock(const QTextBlock& block, HeardPage& page)
{
    const QString words = block.text();
    const int first = block.position();
    qsizetype from = 0;
    for (;;) {
        const qsizetype next = words.indexOf(QChar::LineSeparator, from);
        const qsizetype to = next < 0 ? words.size() : next;
        page.Lines.emplace_back(first + static_cast<int>(from), first + static_cast<int>(to));
        if (next < 0)
            return;
        from = next + 1;
    }
}

void hearRows(const QTextTable& table, HeardPage& page)
{
    for (int row = 0; row < table.rows(); ++row) {
        int first = -1;
        int last = -1;
        std::vector<int> ends;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column)
                continue;
            first = first < 0 ? cell.firstPosition() : std::min(first, cell.firstPosition());
            last = std::max(last, cell.lastPosition());
            ends.push_back(cell.lastPosition());
        }
        if (first < 0)
            continue;
        // The mark after each cell but the row's last reads as the blank between two words.
        for (const int end : ends)
            if (end < last && end < page.Text.size())
                page.Text[end] = QLatin1Char(' ');
        page.Lines.emplace_back(first, last);
    }
}

void hearFrame(QTextFrame::iterator it, HeardPage& page)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table)
                hearFrame(frame->begin(), page);
            else if (isDataTable(*table))
                hearRows(*table, page);
            else
                for (int row = 0; row < table->rows(); ++row)
                    for (int column = 0; column < table->columns(); ++column)
                        if (const QTextTableCell cell = table->cellAt(row, column);
                            cell.row() == row && cell.column() == column)
                            hearFrame(cell.begin(), page);
        } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            hearBlock(block, page);
        }
    }
}

HeardPage hearPage(QTextDocument& document)
{
    HeardPage page;
    page.Text = document.toPlainText();
    hearFrame(document.rootFrame()->begin(), page);
    std::sort(page.Lines.begin(), page.Lines.end());
    return page;
}

// The page of a browser as heard, made again when first asked for after the page changed; and
// the line moves a listener makes: Down and Up go to the next line heard, a row of a table at a
// time, passing the empty lines at tables' edges, so each move reads one line, never "blank".
class ReportReading : public QObject {
public:
    explicit ReportReading(QTextBrowser& browser) : QObject(&browser), m_browser(browser)
    {
        setObjectName(QString::fromLatin1(Name));
        browser.installEventFilter(this);
    }

    static constexpr const char* Name = "corvexReportReading";
    static ReportReading* of(const QTextBrowser& browser)
    {
        return browser.findChild<ReportReading*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
    }

    const HeardPage& page()
    {
        QTextDocument* document = m_browser.document();
        if (document != m_document) {
            QObject::disconnect(m_watch);
            m_document = document;
            m_stale = true;
            m_watch = connect(document, &QTextDocument::contentsChanged, this, [this] { m_stale = true; });
        }
        if (m_stale) {
            m_page = hearPage(*document);
            m_stale = false;
        }
        return m_page;
    }

    // The line around a position: [first, last] of its line, or the position alone.
    std::pair<int, int> lineAround(int offset)
    {
        const std::vector<std::pair<int, int>>& lines = page().Lines;
        auto after = std::upper_bound(lines.begin(), lines.end(), std::pair<int, int>(offset, INT_MAX));
        if (after != lines.begin() && offset <= std::prev(after)->second)
            return *std::prev(after);
        return {offset, offset};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_browser || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if (held == Qt::ControlModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))
            return moveToEnd(key->key() == Qt::Key_Home);
        if (held != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Down)
            return moveByLine(QTextCursor::Down);
        if (key->key() == Qt::Key_Up)
            return moveByLine(QTextCursor::Up);
        return false;
    }

private:
    bool heardLine(std::pair<int, int> line)
    {
        return !page().Text.mid(line.first, line.second - line.first).trimmed().isEmpty();
    }
    // Ctrl+Home and Ctrl+End: the caret to the start of the page's first line heard, or of its
    // last; the page's very start and end are empty lines at its tables' edges, read "blank".
    bool moveToEnd(bool first)
    {
        const std::vector<std::pair<int, int>>& lines = page().Lines;
        const auto heard = [this](const std::pair<int, int>& line) { return heardLine(line); };
        const auto line = first ? std::find_if(lines.begin(), lines.end(), heard)
                                : std::find_if(lines.rbegin(), lines.rend(), heard).base();
        if (first ? line == lines.end() : line == lines.begin())
            return false;
        QTextCursor cursor = m_browser.textCursor();
        cursor.setPosition(first ? line->first : std::prev(line)->first);
        m_browser.setTextCursor(cursor);
        m_browser.ensureCursorVisible();
        return true;
    }
    // The caret to the next line heard that way; where there is none it stays.
    bool moveByLine(QTextCursor::MoveOperation move)
    {
        QTextCursor cursor = m_browser.textCursor();
        if (cursor.hasSelection())
            return false;
        const std::pair<int, int> from = lineAround(cursor.position());
        for (;;) {
            const int before = cursor.position();
            if (!cursor.movePosition(move) || cursor.position() == before)
                return true;
            const std::pair<int, int> line = lineAround(cursor.position());
            if (line != from && heardLine(line))
                break;
        }
        m_browser.setTextCursor(cursor);
        m_browser.ensureCursorVisible();
        return true;
    }

    QTextBrowser& m_browser;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_watch;
    HeardPage m_page;
    bool m_stale = true;
};

// Something of the page that is no widget: a paragraph, a table or one of its cells. Its owner,
// the report's interface, keeps it registered and deletes it when the page changes.
class PagePart : public QAccessibleInterface {
public:
    explicit PagePart(ReportAccessible& report) : m_report(report) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override;
    QRect rect() const override;

protected:
    QTextBrowser* browser() const;
    QTextDocument* document() const;
    // Where a rectangle of the page lies on the screen, as the browser shows it now.
    QRect onScreen(const QRectF& pageRect) const;
    ReportAccessible& m_report;
};

// Words outside any table read as a table: a heading, the project's name, a table's wrapper's
// lines.
class PageParagraph : public PagePart {
public:
    PageParagraph(ReportAccessible& report, const QTextBlock& block) : PagePart(report), m_block(block) {}

    QAccessible::Role role() const override { return QAccessible::Paragraph; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return {};
        return heardText(document(), m_block.position(), m_block.position() + m_block.length() - 1);
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QRect rect() const override
    {
        return onScreen(document()->documentLayout()->blockBoundingRect(m_block));
    }

private:
    QTextBlock m_block;
};

class PageTable;

// One cell of a table as the page shows it; a cell spanning several columns is one cell.
class PageCell : public PagePart, public QAccessibleTableCellInterface {
public:
    PageCell(ReportAccessible& report, PageTable& table, int row, int column)
        : PagePart(report), m_table(table), m_row(row), m_column(column)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return {};
        return cellText(cell());
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QRect rect() const override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return cell().columnSpan(); }
    int rowExtent() const override { return cell().rowSpan(); }
    QAccessibleInterface* table() const override;

private:
    QTextTableCell cell() const;
    PageTable& m_table;
    int m_row;
    int m_column;
};

// A table of the page: its rows and columns as shown, its header cells as column headers, and
// the title a section's table opens with (a header cell alone in the first row) as its caption.
// Cells are made when they are first asked for.
class PageTable : public PagePart, public QAccessibleTableInterface {
public:
    PageTable(ReportAccessible& report, QTextTable* table) : PagePart(report), m_table(table)
    {
        const int columns = m_table->columns();
        // A title: one header cell with words in the first row, nothing else in it (a section
        // with nothing to list is its title alone).
        if (columns > 1 && m_table->rows() > 0 && isHeaderCell(m_table->cellAt(0, 0))) {
            bool alone = true;
            for (int column = m_table->cellAt(0, 0).columnSpan(); column < columns && alone; ++column)
                alone = cellText(m_table->cellAt(0, column)).isEmpty();
            m_titled = alone;
        }
        // Column headers: the first row (after the title) made only of header cells.
        const int row = m_titled ? 1 : 0;
        if (row < m_table->rows()) {
            bool headers = true;
            for (int column = 0; column < columns && headers; ++column)
                headers = isHeaderCell(m_table->cellAt(row, column));
            if (headers)
                m_headerRow = row;
        }
    }
    ~PageTable() override
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_titled)
            return cellText(m_table->cellAt(0, 0));
        return {};
    }
    QAccessibleInterface* parent() const override;
    QRect rect() const override { return onScreen(document()->documentLayout()->frameBoundingRect(m_table)); }

    // Children: each cell once, row by row.
    int childCount() const override
    {
        countCells();
        return m_rowStarts.empty() ? 0 : m_rowStarts.back();
    }
    QAccessibleInterface* child(int index) const override
    {
        countCells();
        if (index < 0 || m_rowStarts.empty() || index >= m_rowStarts.back())
            return nullptr;
        const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end(), index);
        const int row = static_cast<int>(after - m_rowStarts.begin()) - 1;
        int left = index - m_rowStarts[static_cast<std::size_t>(row)];
        for (int column = 0; column < m_table->columns(); ++column)
            if (isCellOrigin(row, column) && left-- == 0)
                return cellAt(row, column);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!cell || cell->table() != this)
            return -1;
        countCells();
        int index = m_rowStarts[static_cast<std::size_t>(cell->rowIndex())];
        for (int column = 0; column < cell->columnIndex(); ++column)
            index += isCellOrigin(cell->rowIndex(), column) ? 1 : 0;
        return index;
    }

    // ---- The table ----
    QAccessibleInterface* caption() const override { return m_titled ? cellAt(0, 0) : nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QTextTableCell cell = m_table->cellAt(row, column);
        if (!cell.isValid())
            return nullptr;
        const int key = cell.row() * m_table->columns() + cell.column();
        if (const auto known = m_cells.constFind(key); known != m_cells.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* made = new PageCell(m_report, *const_cast<PageTable*>(this), cell.row(), cell.column());
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        if (m_headerRow < 0 || column < 0 || column >= m_table->columns())
            return {};
        return cellText(m_table->cellAt(m_headerRow, column));
    }
    // A row of the body is named by its first cell (a device by its address, a day by its name).
    QString rowDescription(int row) const override
    {
        if (m_headerRow < 0 || row <= m_headerRow || row >= m_table->rows())
            return {};
        return cellText(m_table->cellAt(row, 0));
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return m_table->columns(); }
    int rowCount() const override { return m_table->rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QTextTable* textTable() const { return m_table; }
    int headerRow() const { return m_headerRow; }

private:
    // A position of the grid where a cell begins (not one a spanning cell covers).
    bool isCellOrigin(int row, int column) const
    {
        const QTextTableCell cell = m_table->cellAt(row, column);
        return cell.isValid() && cell.row() == row && cell.column() == column;
    }
    // How many cells the rows before each row hold; counted once, when a child is first asked.
    void countCells() const
    {
        if (!m_rowStarts.empty())
            return;
        m_rowStarts.reserve(static_cast<std::size_t>(m_table->rows()) + 1);
        int count = 0;
        for (int row = 0; row < m_table->rows(); ++row) {
            m_rowStarts.push_back(count);
            for (int column = 0; column < m_table->columns(); ++column)
                count += isCellOrigin(row, column) ? 1 : 0;
        }
        m_rowStarts.push_back(count);
    }

    QTextTable* m_table;
    bool m_titled = false;
    int m_headerRow = -1;
    mutable QHash<int, QAccessible::Id> m_cells;
    mutable std::vector<int> m_rowStarts;
};

// ---- The report ----------------------------------------------------------------------------------

class ReportAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportAccessible(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::EditableText)
    {
        watch(browser->document());
    }
    ~ReportAccessible() override
    {
        QObject::disconnect(m_watch);
        dropParts();
    }

    // ---- Children: the page's parts, then the browser's own (its scroll bars) ----
    int childCount() const override { return static_cast<int>(parts().size()) + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QAccessible::Id>& page = parts();
        const int count = static_cast<int>(page.size());
        if (index >= 0 && index < count)
            return QAccessible::accessibleInterface(page[static_cast<std::size_t>(index)]);
        return index < 0 ? nullptr : QAccessibleWidget::child(index - count);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessible::Id>& page = parts();
        const QAccessible::Id id = child ? QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) : 0;
        if (const auto at = std::find(page.begin(), page.end(), id); at != page.end())
            return static_cast<int>(at - page.begin());
        const int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : own + static_cast<int>(page.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return plain();
        return QAccessibleWidget::text(t);
    }

    // ---- The text, one character of it for each position of the page ----
    QString text(int startOffset, int endOffset) const override
    {
        const QString& all = plain();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(plain().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = browser()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(clamped(position));
        browser()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(offset));
        const QRect rect = browser()->cursorRect(cursor);
        const QPoint global = browser()->viewport()->mapToGlobal(rect.topLeft());
        return {global, rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        if (!browser()->viewport()->rect().contains(local))
            return -1;
        return browser()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(endIndex));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
        cursor.setPosition(clamped(startIndex));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
    }
    // The page's words have no attributes a reader tells: one run over the whole text. (A run
    // ending where it starts made a reader rebuilding a line from the runs drop its last letter.)
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- What a reader says as the caret moves: the character, word or line at an offset ----
    // A line is a paragraph's (to its forced line breaks) or a table's row whole (the toolkit's
    // default takes the whole text for a line, the layout's line of a cell the first cell
    // alone). -2 stands for the caret.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return around(at(offset), boundary, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        int start = 0;
        int end = 0;
        around(at(offset), boundary, &start, &end);
        if (start <= 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return around(start - 1, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        int start = 0;
        int end = 0;
        around(at(offset), boundary, &start, &end);
        if (end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        // A line's end is its own line end; an item ending where the next begins (a character, a
        // word before its blank) steps on by one, so the next is never the same one again.
        const bool line = boundary == QAccessible::LineBoundary;
        return around(end > start && !line ? end : end + 1, boundary, startOffset, endOffset);
    }

    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }

private:
    // The parts as they stand now: listed from the document when first asked for after a change
    // (the sections' tables and the paragraphs between them, not the tables' rows).
    const std::vector<QAccessible::Id>& parts() const
    {
        if (m_document != browser()->document())
            const_cast<ReportAccessible*>(this)->watch(browser()->document());
        if (!m_listed) {
            m_listed = true;
            auto* self = const_cast<ReportAccessible*>(this);
            self->list(browser()->document()->rootFrame()->begin());
        }
        return m_parts;
    }
    void list(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                auto* table = qobject_cast<QTextTable*>(frame);
                if (!table)
                    list(frame->begin());
                else if (isDataTable(*table))
                    add(new PageTable(*this, table));
                else
                    for (int row = 0; row < table->rows(); ++row)
                        for (int column = 0; column < table->columns(); ++column)
                            if (const QTextTableCell cell = table->cellAt(row, column);
                                cell.row() == row && cell.column() == column)
                                list(cell.begin());
            } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                if (!heardText(browser()->document(), block.position(), block.position() + block.length() - 1).isEmpty())
                    add(new PageParagraph(*this, block));
            }
        }
    }
    void add(QAccessibleInterface* part) { m_parts.push_back(QAccessible::registerAccessibleInterface(part)); }
    void dropParts()
    {
        const std::vector<QAccessible::Id> gone = std::move(m_parts);
        m_parts.clear();
        m_listed = false;
        for (const QAccessible::Id id : gone)
            QAccessible::deleteAccessibleInterface(id);
    }
    // A changed page (a new report, another part of it) is listed again when next asked for.
    void watch(QTextDocument* document)
    {
        QObject::disconnect(m_watch);
        dropParts();
        m_document = document;
        m_watch = QObject::connect(document, &QTextDocument::contentsChanged, browser(), [this] {
            if (!m_listed)
                return;
            dropParts();
            QAccessibleEvent changed(browser(), QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&changed);
        });
    }

    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset == -1 ? characterCount() : offset; }
    // The item of the page's layout around a position, in the page's own offsets.
    QString around(int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        if (offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        QPair<int, int> item;
        if (boundary == QAccessible::LineBoundary) {
            item = lineAround(offset);
        } else {
            QTextCursor cursor(browser()->document());
            cursor.setPosition(offset);
            item = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
        }
        *startOffset = clamped(item.first);
        *endOffset = std::max(*startOffset, clamped(item.second));
        return text(*startOffset, *endOffset);
    }
    // The page as heard (HeardPage), made once for each version of the page.
    ReportReading& reading() const { return *ReportReading::of(*browser()); }
    const QString& plain() const { return reading().page().Text; }
    QPair<int, int> lineAround(int offset) const
    {
        const auto [first, last] = reading().lineAround(offset);
        return {first, last};
    }

    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_watch;
    mutable std::vector<QAccessible::Id> m_parts;
    mutable bool m_listed = false;
};

// ---- The parts' ties to the report ----

bool PagePart::isValid() const
{
    return m_report.isValid();
}

QWindow* PagePart::window() const
{
    return m_report.window();
}

QAccessibleInterface* PagePart::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
            return c;
    return nullptr;
}

QAccessible::State PagePart::state() const
{
    QAccessible::State s;
    s.readOnly = true;
    const QAccessible::State report = m_report.state();
    s.invisible = report.invisible;
    s.disabled = report.disabled;
    if (!s.invisible) {
        const QRect viewport(browser()->viewport()->mapToGlobal(QPoint(0, 0)), browser()->viewport()->size());
        s.offscreen = !viewport.intersects(rect());
    }
    return s;
}

QRect PagePart::rect() const
{
    return {};
}

QTextBrowser* PagePart::browser() const
{
    return m_report.browser();
}

QTextDocument* PagePart::document() const
{
    return browser()->document();
}

QRect PagePart::onScreen(const QRectF& pageRect) const
{
    const QPoint scrolled(browser()->horizontalScrollBar()->value(), browser()->verticalScrollBar()->value());
    const QRect local = pageRect.toAlignedRect().translated(-scrolled);
    return {browser()->viewport()->mapToGlobal(local.topLeft()), local.size()};
}

QAccessibleInterface* PageParagraph::parent() const
{
    return &m_report;
}

QAccessibleInterface* PageTable::parent() const
{
    return &m_report;
}

QTextTableCell PageCell::cell() const
{
    return m_table.textTable()->cellAt(m_row, m_column);
}

QAccessible::Role PageCell::role() const
{
    return isHeaderCell(cell()) ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessibleInterface* PageCell::parent() const
{
    return &m_table;
}

QAccessibleInterface* PageCell::table() const
{
    return &m_table;
}

QRect PageCell::rect() const
{
    const QTextTableCell shown = cell();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QRectF first = layout->blockBoundingRect(shown.firstCursorPosition().block());
    const QRectF last = layout->blockBoundingRect(shown.lastCursorPosition().block());
    return onScreen(first.united(last));
}

QList<QAccessibleInterface*> PageCell::columnHeaderCells() const
{
    const int header = m_table.headerRow();
    if (header < 0 || m_row <= header)
        return {};
    QAccessibleInterface* above = m_table.cellAt(header, m_column);
    return above ? QList<QAccessibleInterface*>{above} : QList<QAccessibleInterface*>{};
}

// The cells after a body row's first cell have that cell as their row's header, so a reader
// says "Address 3" with a cell as it says the column's header.
QList<QAccessibleInterface*> PageCell::rowHeaderCells() const
{
    const int header = m_table.headerRow();
    if (header < 0 || m_row <= header || m_column == 0)
        return {};
    QAccessibleInterface* first = m_table.cellAt(m_row, 0);
    if (!first || first == this || first->text(QAccessible::Name).trimmed().isEmpty())
        return {};
    return {first};
}

QAccessibleInterface* reportFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTextBrowser") && object && object->property(ReportProperty).toBool())
        return new ReportAccessible(static_cast<QTextBrowser*>(object));
    return nullptr;
}

} // namespace

void ReadAsReport(QTextBrowser& browser)
{
    static const bool installed = [] {
        QAccessible::installFactory(reportFactory);
        return true;
    }();
    (void)installed;
    browser.setProperty(ReportProperty, true);
    if (!ReportReading::of(browser))
        new ReportReading(browser);
}

} // namespace corvex
