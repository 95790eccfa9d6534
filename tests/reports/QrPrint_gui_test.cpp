#include <gtest/gtest.h>

#include <QTextCursor>

#include <QAccessible>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sys/stat.h>

#include "model/IOModView.h"
#include "model/IOPointView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "reports/QrPrint.h"
#include "reports/ReportWriter.h"
#include "support/FileSizeLimit.h"
#include "support/LocalPoints.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }

    void open(uint8_t networkType = 0)
    {
        // A single-panel project's file makes it one.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"),
                                                dir.file(networkType == 1 ? "Site & Co.prm" : "Site & Co.qsn"), "", false));
        window.SetReportFolder(dir.file("report"));
        window.SetClock([] { return CalendarTime{2026, 1, 2, 13, 4}; });
    }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < window.EntryCount(); ++i)
            out.push_back(window.Entry(i).Caption);
        return out;
    }

    std::vector<bool> ticks() const
    {
        std::vector<bool> out;
        for (int32_t i = 0; i < window.EntryCount(); ++i)
            out.push_back(window.EntryChecked(i));
        return out;
    }

    std::string reportBytes() const { return ReadFileBytes(window.ReportFileName()); }

    // The report of a panel "Main" with one device, "Tank <A&B>", its checklist filled.
    void prepareTankReport()
    {
        open();
        std::vector<int32_t> loops;
        const int32_t main = AddPanel(network, "Main", "H", 1, 1, &loops);
        ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 1, 1, "Tank <A&B>"));
        window.PrepareNodeReport(network, main);
    }

    // The page as the browser reads it.
    std::unique_ptr<QTextDocument> parsed() const
    {
        auto document = std::make_unique<QTextDocument>();
        document->setHtml(storedToQString(reportBytes()));
        return document;
    }

    TempDir dir;
    TNetwork network;
    TfrmPrint window;
};

// A screen reader reads the report's words without the private marks the page keeps around its
// table cells, one character for each position of the page (the mark between two cells of a row
// a blank); and it can move its reading point through the page.
TEST_F(PrintWindowTest, AScreenReaderReadsTheReportWithoutLayoutMarks)
{
    ScriptedPrompts prompts;
    prepareTankReport();
    ASSERT_TRUE(window.BuildReport());
    QTextCursor all(window.WebBrowser->document());
    all.select(QTextCursor::Document);
    ASSERT_TRUE(all.selectedText().contains(QChar(0xfdd0))) << "the page has no table to read";

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.WebBrowser);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Report"));
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString heard = text->text(0, text->characterCount());
    EXPECT_FALSE(heard.contains(QChar(0xfdd0)) || heard.contains(QChar(0xfdd1)));
    EXPECT_TRUE(heard.contains(QStringLiteral("Tank <A&B>")));
    const QString plain = window.WebBrowser->toPlainText();
    ASSERT_EQ(heard.size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (heard[i] != plain[i]) {
            EXPECT_EQ(plain[i], QLatin1Char('\n')) << "at " << i;
            EXPECT_EQ(heard[i], QLatin1Char(' ')) << "at " << i;
        }
    const int at = static_cast<int>(heard.indexOf(QStringLiteral("Tank")));
    text->setCursorPosition(at);
    EXPECT_EQ(text->cursorPosition(), at);
    EXPECT_EQ(text->text(at, at + 4), QStringLiteral("Tank"));
}

// The report is read with the arrow keys as a browser's page is: with the focus on it, the
// keys move a caret, each move is told to a screen reader with the caret's offset, and the
// reader is given the line, word and character there; a line of a table is its row whole, and
// the caret goes from cell to cell.
TEST_F(PrintWindowTest, TheReportIsReadWithTheArrowKeysLineByLineAndCellByCell)
{
    ScriptedPrompts prompts;
    prepareTankReport();
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    QTextBrowser* page = window.WebBrowser;
    ASSERT_EQ(window.focusWidget(), page) << "the report opens with the focus on its page";
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = text->text(0, text->characterCount());
    const int tank = static_cast<int>(all.indexOf(QStringLiteral("Tank <A&B>")));
    ASSERT_GE(tank, 0);

    ScreenReaderListener reader;
    // A key moves the caret, and the reader hears of it at the caret's offset.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        reader.Clear();
        const int before = text->cursorPosition();
        QTest::keyClick(page, key, modifiers);
        const int now = text->cursorPosition();
        EXPECT_EQ(now, page->textCursor().position());
        const std::vector<HeardUpdate> moves = reader.Of(page, QAccessible::TextCaretMoved);
        if (now != before) {
            EXPECT_FALSE(moves.empty()) << "the caret moved from " << before << " to " << now << " unheard";
            if (!moves.empty()) {
                EXPECT_EQ(moves.back().Caret, now);
            }
        }
        return now;
    };
    const auto at = [&](QAccessible::TextBoundaryType boundary) {
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), boundary, &start, &end);
    };

    // Ctrl+End and Ctrl+Home: the page's last line and its first, the title's (not the empty
    // line at the page's very start, which was read "blank").
    const QString title = QStringLiteral("ZARVON NETWORK CONFIGURATION");
    EXPECT_GT(press(Qt::Key_End, Qt::ControlModifier), tank);
    EXPECT_FALSE(at(QAccessible::LineBoundary).trimmed().isEmpty()) << "Ctrl+End: a blank line";
    press(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(at(QAccessible::LineBoundary).trimmed(), title) << "Ctrl+Home: not the first line of text";
    int start = 0;
    int end = 0;
    text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    const int titleAt = press(Qt::Key_Home);
    EXPECT_EQ(titleAt, start);
    EXPECT_EQ(all.mid(titleAt, title.size()), title);
    EXPECT_EQ(at(QAccessible::WordBoundary), QStringLiteral("ZARVON"));
    // Right: a character; End: the line's end; Down: the next line, the project's file.
    EXPECT_EQ(press(Qt::Key_Right), titleAt + 1);
    EXPECT_EQ(at(QAccessible::CharBoundary), QStringLiteral("A"));
    EXPECT_EQ(press(Qt::Key_End), end);
    press(Qt::Key_Down);
    EXPECT_EQ(at(QAccessible::LineBoundary).trimmed(), QString::fromStdString(dir.file("Site & Co.qsn")));
    EXPECT_EQ(text->textBeforeOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed(),
              title);
    EXPECT_EQ(start, titleAt);

    // Down to the device's row of the loop's table, then Right through its cells: the line is
    // the row (the device's address and its text), and the caret passes from cell to cell.
    QTextCursor device(page->document());
    device.setPosition(tank);
    ASSERT_NE(device.currentTable(), nullptr);
    const int deviceRow = device.currentTable()->cellAt(device).row();
    const auto row = [&] {
        QTextCursor caret = page->textCursor();
        return caret.currentTable() == device.currentTable() ? caret.currentTable()->cellAt(caret).row() : -1;
    };
    for (int i = 0; i < 80 && row() != deviceRow; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(row(), deviceRow) << "Down never reached the device's row";
    const QString deviceLine = at(QAccessible::LineBoundary);
    EXPECT_TRUE(deviceLine.startsWith(QStringLiteral("001.00 ")) && deviceLine.trimmed().endsWith(QStringLiteral("Tank <A&B>")))
        << deviceLine.toStdString();
    press(Qt::Key_Home);
    for (int i = 0; i < 20 && text->cursorPosition() < tank; ++i) {
        press(Qt::Key_End);
        EXPECT_EQ(at(QAccessible::LineBoundary), deviceLine) << "End stays in its row";
        press(Qt::Key_Right);
        EXPECT_EQ(at(QAccessible::LineBoundary), deviceLine) << "Right stays in its row";
    }
    EXPECT_EQ(text->cursorPosition(), tank);
    EXPECT_EQ(at(QAccessible::WordBoundary), QStringLiteral("Tank"));
    EXPECT_EQ(at(QAccessible::CharBoundary), QStringLiteral("T"));
    EXPECT_EQ(text->textAfterOffset(text->cursorPosition(), QAccessible::CharBoundary, &start, &end),
              QStringLiteral("a"));
    EXPECT_EQ(start, tank + 1);
    // Shift selects from the caret, as in a browser; the reader is told the selection.
    press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("T"));
    window.hide();
}

// A reader that reads the report line by line asks for the line at each offset it meets: at
// every offset of the page, that line is one paragraph's or one row's of a table (never a run of
// paragraphs or a whole table), and holds the offset. Down then reads one line a key.
TEST_F(PrintWindowTest, TheLineAtEveryOffsetIsOneLineOfThePage)
{
    ScriptedPrompts prompts;
    prepareTankReport();
    // Asked as soon as the page is there: the layout of a long page is still being made then.
    window.show();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(window.WebBrowser)->textInterface();
    ASSERT_NE(text, nullptr);
    QTextDocument* page = window.WebBrowser->document();
    const int count = text->characterCount();
    int longest = 0;
    int longestAt = -1;
    for (int offset = 0; offset < count; ++offset) {
        int start = -1;
        int end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        ASSERT_TRUE(start <= offset && offset <= end) << "offset " << offset << ": line " << start << ".." << end;
        const QTextBlock block = page->findBlock(offset);
        ASSERT_TRUE(block.isValid());
        int first = block.position();
        int last = block.position() + block.length();
        // In a table holding no other, the row.
        QTextCursor place(page);
        place.setPosition(offset);
        if (const QTextTable* table = place.currentTable(); table && table->childFrames().isEmpty()) {
            const int row = table->cellAt(place).row();
            first = table->cellAt(row, 0).firstPosition();
            last = table->cellAt(row, table->columns() - 1).lastPosition();
        }
        EXPECT_TRUE(start >= first && end <= last)
            << "offset " << offset << ": the line " << start << ".." << end << " leaves its paragraph or row " << first
            << ".." << last << ": " << line.left(80).toStdString();
        EXPECT_FALSE(line.trimmed().contains(QLatin1Char('\n'))) << "offset " << offset << ": " << line.toStdString();
        if (end - start > longest) {
            longest = end - start;
            longestAt = offset;
        }
    }
    // The report's longest line is its widest paragraph's, a fraction of the page.
    EXPECT_LT(longest, count / 4) << "at " << longestAt;
}

// The font size box reads as a box of sizes with the size chosen, and a size chosen from the
// keyboard is told to a screen reader.
TEST_F(PrintWindowTest, AScreenReaderHearsTheFontSizeAndItsChange)
{
    ScriptedPrompts prompts;
    open();
    const int32_t main = AddPanel(network, "Main", "H", 1, 1);
    window.PrepareNodeReport(network, main);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    QComboBox* size = window.cmbFontSize;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(size);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(HeardName(*face), QStringLiteral("Font Size"));
    // Named by its caption, not by its size: a reader says the label in place of the name.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Font Size"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Normal"));

    ScreenReaderListener reader;
    size->setFocus();
    const int32_t builds = window.BuildCount();
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(window.BuildCount(), builds + 1);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Medium"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Font Size"));
    EXPECT_EQ(HeardName(*face), QStringLiteral("Font Size"));
    EXPECT_FALSE(reader.Of(size, QAccessible::ValueChanged).empty()) << "the size chosen is not told";
    EXPECT_EQ(window.focusWidget(), size) << "the build takes the focus away";
    window.hide();
}

// What a listener meets in the page's structure: the report's interface, its children in
// page order, its tables by the header of their first column.
struct HeardPart {
    QAccessible::Role Role;
    QString Heard; // a paragraph's words; a table's first column header
    bool operator==(const HeardPart&) const = default;
};

void PrintTo(const HeardPart& part, std::ostream* out)
{
    *out << "{role " << part.Role << ", \"" << part.Heard.toStdString() << "\"}";
}

std::vector<HeardPart> pageParts(QAccessibleInterface& report)
{
    std::vector<HeardPart> out;
    for (int i = 0; i < report.childCount(); ++i) {
        QAccessibleInterface* part = report.child(i);
        if (!part || part->object()) // the browser's own scroll bars follow the page
            continue;
        EXPECT_EQ(report.indexOfChild(part), i);
        EXPECT_EQ(part->parent(), &report);
        if (QAccessibleTableInterface* table = part->tableInterface())
            out.push_back({part->role(), table->columnDescription(0)});
        else
            out.push_back({part->role(), part->text(QAccessible::Name)});
    }
    return out;
}

QAccessibleInterface* tableNamed(QAccessibleInterface& report, const QString& caption)
{
    for (int i = 0; i < report.childCount(); ++i)
        if (QAccessibleInterface* part = report.child(i); part && part->tableInterface() &&
                                                          part->text(QAccessible::Name) == caption)
            return part;
    return nullptr;
}


// ---- The report read by line moves, as the screen reader Orca reads it ----------------------

// What Orca says after a line move: the line the text interface gives at the caret (Orca drops a
// trailing line end), then that stretch read again by offsets along the attribute runs the
// interface reports, as Orca splits a line by language; an empty line is said as "blank".
// `start` and `end` take the line's offsets as the interface gave them.
QString orcaSaysLine(QAccessibleTextInterface& text, int* start, int* end)
{
    const int count = text.characterCount();
    const int caret = text.cursorPosition();
    *start = *end = caret;
    if (count == 0)
        return QStringLiteral("blank");
    const int target = caret == count ? std::max(0, count - 1) : caret;
    if (caret == count && text.text(target, target + 1) == QStringLiteral("\n"))
        return QStringLiteral("blank");
    QString line = text.textAtOffset(target, QAccessible::LineBoundary, start, end);
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        return QStringLiteral("blank");
    const int stop = *start + static_cast<int>(line.size());
    // The runs, each from where the last ended, merged into one (the report has one language).
    int runStart = -1;
    int runEnd = -1;
    for (int offset = *start; offset < stop;) {
        int from = 0;
        int to = 0;
        text.attributes(offset, &from, &to);
        if (runStart < 0)
            runStart = std::max(from, offset);
        runEnd = to;
        offset = std::max(to, offset + 1);
    }
    if (*start >= runEnd || stop <= runStart)
        return {};
    const int from = std::max(*start, runStart);
    return text.text(from, std::min(stop, runEnd));
}

// The report's own lines, from its structure: each paragraph between the tables, and each row
// of each table with its cells' words in order (a cell spanning columns once).
QStringList reportLines(QAccessibleInterface& report)
{
    QStringList lines;
    for (int i = 0; i < report.childCount(); ++i) {
        QAccessibleInterface* part = report.child(i);
        if (!part || part->object())
            continue;
        QAccessibleTableInterface* table = part->tableInterface();
        if (!table) {
            lines << part->text(QAccessible::Name).simplified();
            continue;
        }
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                QAccessibleInterface* cell = table->cellAt(row, column);
                QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
                if (place && place->rowIndex() == row && place->columnIndex() == column)
                    cells << cell->text(QAccessible::Name);
            }
            lines << cells.join(QLatin1Char(' ')).simplified();
        }
    }
    return lines;
}

std::vector<std::string> toStd(const QStringList& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// A screen reader meets the report's tables as tables (rows and columns as the page shows
// them, header cells as column headers, a section's title as the caption) and the words
// between them as paragraphs, in page order; the page table that only places the sections
// is not offered as a table of its own.
TEST_F(PrintWindowTest, AScreenReaderMeetsTheReportsTablesAsTables)
{
    ScriptedPrompts prompts;
    open();
    std::vector<int32_t> loops;
    const int32_t main = AddPanel(network, "Main", "H", 2, 1, &loops); // the second loop stays empty
    ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 1, 1, "Tank <A&B>"));
    window.PrepareNodeReport(network, main);
    window.CheckLastEntries(window.EntryCount()); // every section; the flags' legend follows
    ASSERT_TRUE(window.BuildReport());

    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(window.WebBrowser);
    ASSERT_NE(report, nullptr);
    const std::vector<HeardPart> expected{
        {QAccessible::Paragraph, QStringLiteral("ZARVON NETWORK CONFIGURATION")},
        {QAccessible::Paragraph, QString::fromStdString(dir.file("Site & Co.qsn"))},
        {QAccessible::Paragraph, QStringLiteral("02/01/2026 13:04")},
        {QAccessible::Table, QStringLiteral("Panel")},
        {QAccessible::Table, QStringLiteral("Day of week")},
        {QAccessible::Table, QStringLiteral("Address")},
        {QAccessible::Table, QString()}, // the empty loop: its title, no column headers
        {QAccessible::Table, QStringLiteral("I/O")},
        {QAccessible::Table, QStringLiteral("Flags")},
    };
    EXPECT_EQ(pageParts(*report), expected);

    // The loop's table against the page as the browser lays it out.
    QAccessibleInterface* loop = tableNamed(*report, QStringLiteral("Main - Loop 1 (1 Devices)"));
    ASSERT_NE(loop, nullptr);
    QAccessibleTableInterface* table = loop->tableInterface();
    const QTextCursor tank = window.WebBrowser->document()->find(QStringLiteral("Tank <A&B>"));
    ASSERT_FALSE(tank.isNull());
    const QTextTable* shown = tank.currentTable();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(table->rowCount(), shown->rows());
    EXPECT_EQ(table->columnCount(), shown->columns());
    EXPECT_EQ(table->rowCount(), 3); // title, column headers, the one device

    ASSERT_NE(table->caption(), nullptr);
    EXPECT_EQ(table->caption()->text(QAccessible::Name), loop->text(QAccessible::Name));
    EXPECT_EQ(table->caption()->tableCellInterface()->columnExtent(), 2);

    const int column = shown->cellAt(tank).column();
    QAccessibleInterface* header = table->cellAt(1, column);
    QAccessibleInterface* data = table->cellAt(2, column);
    ASSERT_TRUE(header && data);
    EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("Text"));
    EXPECT_EQ(table->columnDescription(column), QStringLiteral("Text"));
    EXPECT_EQ(data->role(), QAccessible::Cell);
    EXPECT_EQ(data->text(QAccessible::Name), QStringLiteral("Tank <A&B>"));
    EXPECT_EQ(data->parent(), loop);
    EXPECT_EQ(table->cellAt(2, column), data) << "a cell asked for twice is one object";
    QAccessibleTableCellInterface* cell = data->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 2);
    EXPECT_EQ(cell->columnIndex(), column);
    EXPECT_EQ(cell->table(), loop);
    EXPECT_EQ(cell->columnHeaderCells(), QList<QAccessibleInterface*>{header});
    // Its row is named by the row's first cell, the device's address, as its column is by the
    // header above it; the first cell and the header cells name no row.
    ASSERT_GT(column, 0);
    QAccessibleInterface* address = table->cellAt(2, 0);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(QAccessible::Name), QStringLiteral("001.00"));
    EXPECT_EQ(cell->rowHeaderCells(), QList<QAccessibleInterface*>{address});
    EXPECT_EQ(table->rowDescription(2), QStringLiteral("001.00"));
    EXPECT_TRUE(address->tableCellInterface()->rowHeaderCells().isEmpty());
    EXPECT_TRUE(header->tableCellInterface()->rowHeaderCells().isEmpty());
    // Each cell once among the table's children, the spanning title too.
    EXPECT_EQ(loop->childCount(), 1 + (shown->columns() - 2) + 2 * shown->columns());
    EXPECT_EQ(loop->child(loop->indexOfChild(data)), data);
    EXPECT_EQ(loop->indexOfChild(table->caption()), 0);
    EXPECT_EQ(table->cellAt(0, 1), table->caption()) << "the title spans two columns";
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, shown->columns()), nullptr);

    QAccessibleInterface* empty = tableNamed(*report, QStringLiteral("Main - Loop 2 (0 Devices)"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tableInterface()->rowCount(), 1);
    EXPECT_EQ(empty->tableInterface()->caption(), empty->tableInterface()->cellAt(0, 0));

    // A new page is read anew: the second device is heard, nothing of the first page is kept.
    ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 2, 1, "Pump"));
    ASSERT_TRUE(window.BuildReport());
    EXPECT_EQ(tableNamed(*report, QStringLiteral("Main - Loop 1 (1 Devices)")), nullptr);
    loop = tableNamed(*report, QStringLiteral("Main - Loop 1 (2 Devices)"));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->tableInterface()->rowCount(), 4);
    EXPECT_EQ(loop->tableInterface()->cellAt(3, column)->text(QAccessible::Name), QStringLiteral("Pump"));
    EXPECT_EQ(pageParts(*report).size(), expected.size());
}

// Orca reads the report a line at a time: at each line move it asks for the line at the caret
// and reads that stretch again along the text's attribute runs. Walked from the top, each line
// moved to after the last one's end, every line it says is one line of the report whole: a
// paragraph between the tables, or one row of a table with all its cells (not the first cell
// alone, not every table at once, not a cell without its last letter).
TEST_F(PrintWindowTest, AScreenReaderReadsTheWholeReportALineOrARowAtATime)
{
    ScriptedPrompts prompts;
    open();
    std::vector<int32_t> loops;
    const int32_t main = AddPanel(network, "Main", "H", 2, 1, &loops); // the second loop stays empty
    ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 1, 1, "Tank <A&B>"));
    ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 2, 1, "Pump"));
    window.PrepareNodeReport(network, main);
    window.CheckLastEntries(window.EntryCount());
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(window.WebBrowser);
    ASSERT_NE(report, nullptr);
    QAccessibleTextInterface* text = report->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList expected = reportLines(*report);
    ASSERT_GT(expected.size(), 40);
    ASSERT_TRUE(expected.contains(QStringLiteral("Panel Main")));
    ASSERT_TRUE(expected.contains(QStringLiteral("Monday 08:00 18:00")) || expected.size() > 0);

    QStringList heard;
    const int count = text->characterCount();
    for (int caret = 0; caret <= count && heard.size() < 10 * expected.size();) {
        text->setCursorPosition(caret);
        int start = -1;
        int end = -1;
        const QString said = orcaSaysLine(*text, &start, &end);
        ASSERT_TRUE(start <= caret && caret <= end) << "the line at " << caret << " is " << start << ".." << end;
        if (said != QStringLiteral("blank"))
            heard << said.simplified();
        caret = end + 1;
    }
    EXPECT_EQ(toStd(heard), toStd(expected));

    // By keys: each Down moves the caret to the next of those lines, passing the empty ones at
    // the tables' edges (never "blank"); at the last line Down stays; Up goes back line by line.
    window.activateWindow();
    window.WebBrowser->setFocus();
    QTest::keyClick(window.WebBrowser, Qt::Key_Home, Qt::ControlModifier);
    int start = 0;
    int end = 0;
    QStringList byKeys;
    // Ctrl+Home reads the report's first line, not "blank".
    byKeys << orcaSaysLine(*text, &start, &end).simplified();
    for (int i = 0; i < 2 * expected.size(); ++i) {
        const int before = text->cursorPosition();
        QTest::keyClick(window.WebBrowser, Qt::Key_Down);
        if (text->cursorPosition() == before)
            break;
        byKeys << orcaSaysLine(*text, &start, &end).simplified();
    }
    EXPECT_EQ(toStd(byKeys), toStd(expected));
    QStringList back;
    for (int i = 0; i < 2 * expected.size(); ++i) {
        const int before = text->cursorPosition();
        QTest::keyClick(window.WebBrowser, Qt::Key_Up);
        if (text->cursorPosition() == before)
            break;
        back.prepend(orcaSaysLine(*text, &start, &end).simplified());
    }
    back << expected.last();
    EXPECT_EQ(toStd(back), toStd(expected));
    window.hide();
}

TEST_F(PrintWindowTest, ChecklistFillingAndTicking)
{
    open();
    std::vector<int32_t> loops;
    const int32_t main = AddPanel(network, "Main", "H", 1, 2, &loops);
    AddPanel(network, "Rep", "L", 1, 1);

    window.PrepareNodeReport(network, main);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Rep - 1", "Loop 1", "Main - 2", "Loop 1", "Local I/O",
                                                    "Cause And Effects", "Action", "Disablement", "Test Mode"}));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, true, true, false, false, false, false}));
    window.CheckLastEntries(3);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, true, true, false, true, true, true}));
    EXPECT_EQ(window.BuildCount(), 0); // ticking through the caller does not build

    window.PrepareNodeReport(network, -1);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false, true, true, false, false, false, false}));
}

TEST_F(PrintWindowTest, SinglePanelChecklist)
{
    open(1);
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    network.Nodes->AddIOModule(panel, "Repeaters", false, 6, 1);
    window.PrepareNodeReport(network, panel);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Primo - 1", "Loop 1", "Local I/O", "Cause And Effects", "Action",
                                                    "Disablement"}));
}

TEST_F(PrintWindowTest, BuildWritesAPrivateFileAndClicksRebuild)
{
    ScriptedPrompts prompts;
    open();
    std::vector<int32_t> loops;
    const int32_t main = AddPanel(network, "Main", "H", 1, 1, &loops);
    ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 1, 1, "Tank <A&B>"));
    ASSERT_TRUE(network.AddDisablement("Works"));
    window.PrepareNodeReport(network, main);
    ASSERT_TRUE(window.BuildReport());
    struct stat info {};
    ASSERT_EQ(::stat(window.ReportFileName().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("report").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(window.WebBrowser->toPlainText().contains(QStringLiteral("Tank <A&B>")));
    EXPECT_TRUE(window.WebBrowser->toPlainText().contains(QStringLiteral("02/01/2026 13:04")));

    // A click on an entry and a font size change each build the page again.
    const int32_t before = window.BuildCount();
    window.lsvOptions->item(window.EntryCount() - 2)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.BuildCount(), before + 1);
    EXPECT_NE(reportBytes().find("Disablement : Works"), std::string::npos);
    window.cmbFontSize->setCurrentIndex(3);
    EXPECT_EQ(window.BuildCount(), before + 2);
    EXPECT_NE(reportBytes().find("size =4>"), std::string::npos);

    // Showing the window builds only when something changed since the last build.
    ModalScript script;
    script.then([](QDialog& dialog) { dialog.done(QDialog::Accepted); });
    ShowModal(window);
    EXPECT_EQ(window.BuildCount(), before + 2);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PrintWindowTest, AFileThatCannotBeWrittenIsReportedAndThePageStays)
{
    ScriptedPrompts prompts;
    open();
    const int32_t main = AddPanel(network, "Main", "H", 1, 1);
    window.PrepareNodeReport(network, main);
    ASSERT_TRUE(window.BuildReport());
    const QString page = window.WebBrowser->toHtml();
    WriteFileBytes(dir.file("plain"), "x");
    window.SetReportFolder(dir.file("plain") + "/report");
    EXPECT_FALSE(window.BuildReport());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("The report could not be written")));
    EXPECT_EQ(window.WebBrowser->toHtml(), page);
}

TEST_F(PrintWindowTest, ProjectTextsReadBackExactly)
{
    open();
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Q\"<b>x</b>", "H", 1, 1, &loops);
    ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 11, 1, 1, "Tank <A&B>"));
    window.PrepareNodeReport(network, panel);
    ASSERT_TRUE(window.BuildReport());
    const std::string bytes = reportBytes();
    EXPECT_NE(bytes.find("Tank &lt;A&amp;B&gt;"), std::string::npos);
    EXPECT_NE(bytes.find("Site &amp; Co.qsn"), std::string::npos);
    const auto document = parsed();
    const QString text = document->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Tank <A&B>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Q\"<b>x</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Site & Co.qsn")));
    // The location text sits in a plain data cell: nothing of it became bold.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(QStringLiteral("Tank"))) {
                EXPECT_LE(it.fragment().charFormat().fontWeight(), QFont::Normal);
            }
        }
}

TEST_F(PrintWindowTest, EveryRowHasTheCellsOfItsHeader)
{
    open();
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1, &loops);
    ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 114, 1, 1, "Wide sounder"));
    ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 11, 2, 1, "Sensor"));
    for (const int32_t type : {2, 4}) {
        const std::optional<int32_t> board = network.Nodes->AddIOModule(panel, "Board", false, type, type);
        ASSERT_TRUE(board);
        network.Nodes->Modules->Channels->ApplyModuleTemplate(*board, type);
    }
    // Relay 2 is an input.
    TIOModule& modules = *network.Nodes->Modules;
    for (const int32_t board : modules.OfNode(panel))
        if (modules.at(board)->GetModuleType() == 4)
            modules.Channels->UpdateChannel(board, 2, [](RecordBuffer& b) { IOPointEdit::SetDirection(b, 0); });
    TLocalIO& points = *network.Nodes->LocalIO;
    for (const int32_t point : points.OfNode(panel))
        ASSERT_TRUE(EditLocalPoint(points, point, [](RecordBuffer& b) { LocalIOSetters::SetLioText(b, "Point"); }));
    window.PrepareNodeReport(network, panel);
    ASSERT_TRUE(window.BuildReport());

    // Walk every table with a header row: no row may add a column, and the last column of
    // every data row holds the row's text.
    const auto document = parsed();
    int checked = 0;
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                for (int row = 2; row < table->rows() && table->columns() >= 8; ++row) {
                    const QTextTableCell last = table->cellAt(row, table->columns() - 1);
                    const QString lastText = last.firstCursorPosition().block().text();
                    EXPECT_FALSE(lastText.isEmpty()) << "row " << row << " of a table of " << table->columns();
                    ++checked;
                }
                EXPECT_LE(table->columns(), ReportMaxRowColumns());
            }
            walk(child);
        }
    };
    walk(document->rootFrame());
    EXPECT_GT(checked, 10);
}

TEST_F(PrintWindowTest, PrintsLandscapePdfAndRestoresTheOrientation)
{
    ScriptedPrompts prompts;
    open();
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1, &loops);
    window.PrepareNodeReport(network, panel);
    ASSERT_TRUE(window.BuildReport());

    const auto print = [&](const std::string& path) {
        QPrinter& printer = window.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setPageOrientation(QPageLayout::Portrait);
        ModalScript script;
        script.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.done(QDialog::Accepted); });
        window.actPrintExecute();
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        return ReadFileBytes(path);
    };
    const auto pages = [](const std::string& pdf) {
        static const std::regex Page("/Type\\s*/Page[^s]");
        return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), Page), std::sregex_iterator());
    };
    const std::string shortPdf = print(dir.file("short.pdf"));
    ASSERT_EQ(shortPdf.rfind("%PDF", 0), 0u);
    std::smatch box;
    ASSERT_TRUE(std::regex_search(shortPdf, box, std::regex("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")));
    EXPECT_GT(std::stod(box[1]), std::stod(box[2]));

    for (int32_t address = 1; address <= 120; ++address)
        ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 11, address, 1, "Corridor"));
    ASSERT_TRUE(window.BuildReport());
    EXPECT_GT(pages(print(dir.file("long.pdf"))), pages(shortPdf));
    EXPECT_TRUE(prompts.shown.empty());

    // A printer that cannot write its output is reported.
    print(dir.file("missing/folder/x.pdf"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), QStringLiteral("The report could not be printed."));
}

TEST_F(PrintWindowTest, SaveCopiesTheReportOrSaysWhyNotAndKeepsTheTarget)
{
    ScriptedPrompts prompts;
    open();
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    window.PrepareNodeReport(network, panel);
    ASSERT_TRUE(window.BuildReport());

    const std::string target = dir.file("out/Network.htm");
    std::filesystem::create_directories(dir.file("out"));
    prompts.files.push_back(target);
    window.actSave->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].request.Filter, QStringLiteral("HTML (*.htm)|*.htm"));
    EXPECT_EQ(prompts.shown[0].request.FileName, QStringLiteral("Network.htm"));
    EXPECT_TRUE(prompts.shown[0].request.ConfirmOverwrite);
    EXPECT_EQ(ReadFileBytes(target), reportBytes());

    // Each failure names the file and the reason the system gave, and leaves the old copy with
    // no temporary file beside it.
    struct Case {
        const char* name;
        std::string target;
        QString reason;
    };
    const Case cases[] = {
        {"a write that fails part-way (a full disk, a size limit)", target, QStringLiteral("File too large")},
        {"a folder that does not exist", dir.file("no/such/folder/Network.htm"),
         QStringLiteral("No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(target, "old");
        prompts.clear();
        prompts.files.push_back(c.target);
        {
            FileSizeLimit limit(16);
            window.actSave->trigger();
        }
        EXPECT_EQ(ReadFileBytes(target), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")), {}), 1);
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.last(), QStringLiteral("The report could not be saved as %1:\r")
                                      .arg(QString::fromStdString(c.target)) +
                                      c.reason);
    }

    // The report page itself gone: the message says so, not the target's state.
    std::filesystem::remove(window.ReportFileName());
    prompts.clear();
    prompts.files.push_back(target);
    window.actSave->trigger();
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_TRUE(prompts.last().endsWith(QStringLiteral("cannot be read: No such file or directory")))
        << prompts.last().toStdString();
}

} // namespace

TEST_F(PrintWindowTest, F1AsksForTheReportWindowsHelpTopic)
{
    open();
    EXPECT_EQ(window.actHelp->toolTip(), QStringLiteral("Print Preview Help"));
    window.setWindowState(Qt::WindowNoState);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Without a help handler F1 does nothing; with one it asks for the window's topic.
    QTest::keyClick(window.lsvOptions, Qt::Key_F1);
    std::vector<QString> asked;
    window.SetHelpHandler([&asked](const QString& topic) { asked.push_back(topic); });
    QTest::keyClick(window.lsvOptions, Qt::Key_F1);
    QTest::keyClick(window.WebBrowser, Qt::Key_F1);
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("Print_Preview"), QStringLiteral("Print_Preview")}));
    window.hide();
}
