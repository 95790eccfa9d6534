// The report window on a page larger than a part: what the user sees, clicks and gets out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>

#include <QRegularExpression>

#include <filesystem>
#include <regex>

#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "platform/StoredText.h"
#include "reports/QrPrint.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "ReportPartsChecks.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

long pdfPages(const std::string& pdf)
{
    static const std::regex Page("/Type\\s*/Page[^s]");
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), Page), std::sregex_iterator());
}

// The lines of a text that name a loop point, as a cause-and-effect list shows them.
QStringList pointLines(const QString& text)
{
    static const QRegularExpression Point(QStringLiteral("^\\S+ - Loop \\d+ Address \\d{3}\\.\\d{2}$"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (Point.match(line.trimmed()).hasMatch())
            lines += line.trimmed();
    return lines;
}

class PrintPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false));
        // Three panels of two loops of 15 devices and one entry of each cause-and-effect kind:
        // a page of some 15 parts of 10,000 bytes (a part may end inside a row).
        int16_t address = 0;
        for (const char* name : {"Main", "North", "South"}) {
            std::vector<int32_t> loops;
            const int32_t panel = AddPanel(network, name, "H", 2, ++address, &loops);
            for (const int32_t loop : loops)
                for (int32_t address = 1; address <= 15; ++address)
                    ASSERT_TRUE(network.Nodes->AddDevice(panel, loop, 11, address, 1, "Corridor"));
        }
        ASSERT_TRUE(network.AddAction("Alarm"));
        ASSERT_TRUE(network.AddDisablement("Works"));
        ASSERT_TRUE(network.AddTest("Weekly"));
        window.SetReportFolder(dir.file("report"));
        window.SetClock([] { return CalendarTime{2026, 1, 2, 13, 4}; });
        window.SetPartBytes(10000, 12000);
        window.setWindowState(Qt::WindowNoState);
        window.resize(1000, 700);
        window.PrepareNodeReport(network, -1);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        window.hide();
        ResetEditionBlock();
    }

    // Ticks every entry as the user does: the first two with the space bar, the rest through
    // the checklist's Check All.
    void tickEverything()
    {
        window.lsvOptions->setFocus();
        for (int row : {0, 1}) {
            window.lsvOptions->setCurrentRow(row);
            if (!window.EntryChecked(row))
                QTest::keyClick(window.lsvOptions, Qt::Key_Space);
            ASSERT_TRUE(window.EntryChecked(row));
        }
        ASSERT_TRUE(window.lsvOptions->actions().contains(window.actCheckAll));
        window.actCheckAll->trigger();
        for (int32_t i = 0; i < window.EntryCount(); ++i)
            ASSERT_TRUE(window.EntryChecked(i)) << i;
    }
    int32_t row(const std::string& caption) const
    {
        for (int32_t i = 0; i < window.EntryCount(); ++i)
            if (window.Entry(i).Caption == caption)
                return i;
        return -1;
    }

    // The page as the writer writes it for the window's checklist, read independently.
    std::string writerPage()
    {
        TReportSettings settings;
        settings.Now = [] { return CalendarTime{2026, 1, 2, 13, 4}; };
        for (const TReportEntry& entry : ReportEntries(network, -1, settings.Captions))
            settings.Keys.push_back(entry.Key);
        StringReportSink sink;
        TReportWriter(network, sink, settings).Write();
        return sink.Text;
    }

    QWidget* button(QAction* action) { return window.findChild<QToolBar*>()->widgetForAction(action); }
    bool reachable(QAction* action)
    {
        QWidget* b = button(action);
        return b && !b->isHidden() && b->isEnabled();
    }
    void click(QAction* action)
    {
        ASSERT_TRUE(reachable(action)) << action->text().toStdString();
        QTest::mouseClick(button(action), Qt::LeftButton);
    }
    void clickEntry(const std::string& caption)
    {
        for (int32_t i = 0; i < window.EntryCount(); ++i)
            if (window.Entry(i).Caption == caption) {
                QListWidgetItem* item = window.lsvOptions->item(i);
                window.lsvOptions->scrollToItem(item);
                QTest::mouseClick(window.lsvOptions->viewport(), Qt::LeftButton, {},
                                  window.lsvOptions->visualItemRect(item).center() + QPoint(30, 0));
                return;
            }
        FAIL() << "no entry " << caption;
    }
    QString shown() const { return window.WebBrowser->toPlainText(); }

    TempDir dir;
    TNetwork network;
    TfrmPrint window;
};

TEST_F(PrintPartsTest, TheFirstPartShowsAndTheChecklistAndButtonsMoveThroughThePage)
{
    // The caller ticks everything and builds; the window shows the first part.
    window.CheckLastEntries(window.EntryCount());
    ASSERT_TRUE(window.BuildReport());
    const std::string page(window.Parts().Page());
    ASSERT_EQ(page, writerPage());
    ASSERT_GT(page.size(), 5 * 3000u);

    // The first part shows at once, with the page's title; the rest waits.
    EXPECT_EQ(window.ShownBegin(), window.Parts().BodyBegin());
    EXPECT_TRUE(shown().contains(QStringLiteral("ZARVON NETWORK CONFIGURATION")));
    EXPECT_FALSE(shown().contains(QStringLiteral("M = Def. Ring")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Action : ")));
    EXPECT_FALSE(reachable(window.actPreviousPart));
    ASSERT_TRUE(reachable(window.actNextPart));

    // A click on an entry shows the part that begins with its section, and the checklist keeps it.
    clickEntry("Action");
    EXPECT_TRUE(shown().contains(QStringLiteral("Action : Alarm"))) << shown().left(300).toStdString();
    EXPECT_EQ(window.ShownBegin(), window.Parts().SectionOf(window.Entry(window.lsvOptions->currentRow()).Key));
    EXPECT_EQ(window.Entry(window.lsvOptions->currentRow()).Caption, "Action");
    EXPECT_TRUE(reachable(window.actPreviousPart));

    // Back to the first entry, then Next Part to the end: every row of the page is shown
    // once, in order, and the legend comes with the last part.
    clickEntry(window.Entry(0).Caption);
    EXPECT_EQ(window.ShownBegin(), window.Parts().BodyBegin());
    EXPECT_TRUE(window.lblPart->text().trimmed().startsWith(QStringLiteral("Part 1 of ")));
    std::string rows;
    int parts = 1;
    rows += page.substr(window.ShownBegin(), window.ShownEnd() - window.ShownBegin());
    while (reachable(window.actNextPart)) {
        const std::size_t end = window.ShownEnd();
        click(window.actNextPart);
        ASSERT_EQ(window.ShownBegin(), end);
        rows += page.substr(window.ShownBegin(), window.ShownEnd() - window.ShownBegin());
        ++parts;
        // The checklist follows the part shown.
        EXPECT_EQ(window.Entry(window.lsvOptions->currentRow()).Key, window.Parts().KeyAt(window.ShownBegin()));
    }
    EXPECT_EQ(rows, page.substr(window.Parts().BodyBegin(), window.Parts().BodyEnd() - window.Parts().BodyBegin()));
    EXPECT_GT(parts, 3);
    // The user sees where they are: the last part says so, and every part was counted.
    EXPECT_TRUE(window.lblPart->isVisible());
    EXPECT_EQ(window.lblPart->text().trimmed(), QStringLiteral("Part %1 of %1").arg(parts));
    EXPECT_TRUE(shown().contains(QStringLiteral("M = Def. Ring")));
    EXPECT_FALSE(reachable(window.actNextPart));
    click(window.actPreviousPart);
    EXPECT_LT(window.ShownEnd(), window.Parts().BodyEnd());
    EXPECT_TRUE(reachable(window.actNextPart));

    // Ticking an entry off builds again and shows where its section was (at the next ticked
    // entry); ticking it on again shows it, and the selection stays on it throughout.
    clickEntry("Disablement");
    const int32_t disablement = row("Disablement");
    ASSERT_EQ(window.lsvOptions->currentRow(), disablement);
    EXPECT_TRUE(shown().contains(QStringLiteral("Disablement : Works")));
    const int32_t builds = window.BuildCount();
    QTest::keyClick(window.lsvOptions, Qt::Key_Space);
    EXPECT_FALSE(window.EntryChecked(disablement));
    EXPECT_EQ(window.BuildCount(), builds + 1);
    EXPECT_FALSE(window.Parts().SectionOf(window.Entry(disablement).Key).has_value());
    EXPECT_EQ(window.ShownBegin(), window.Parts().SectionOf(window.Entry(row("Test Mode")).Key));
    EXPECT_FALSE(shown().contains(QStringLiteral("Disablement : Works")));
    EXPECT_EQ(window.lsvOptions->currentRow(), disablement);
    QTest::keyClick(window.lsvOptions, Qt::Key_Space);
    EXPECT_TRUE(window.EntryChecked(disablement));
    EXPECT_EQ(window.ShownBegin(), window.Parts().SectionOf(window.Entry(disablement).Key));
    EXPECT_TRUE(shown().contains(QStringLiteral("Disablement : Works")));
}

TEST_F(PrintPartsTest, SaveAndPrintGiveTheWholePage)
{
    ScriptedPrompts prompts;
    tickEverything();
    ASSERT_TRUE(reachable(window.actNextPart));

    const std::string target = dir.file("Network.htm");
    prompts.files.push_back(target);
    click(window.actSave);
    EXPECT_EQ(ReadFileBytes(target), writerPage());

    const auto print = [&](const std::string& path) {
        QPrinter& printer = window.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        ModalScript script;
        script.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.done(QDialog::Accepted); });
        click(window.actPrint);
        return ReadFileBytes(path);
    };
    // Printed a part after another (a part starts a page), the pages hold the whole page:
    // as many as the page printed in one piece, plus at most one per further part.
    const long inParts = pdfPages(print(dir.file("parts.pdf")));
    int printedParts = 0;
    for (std::size_t b = window.Parts().BodyBegin(); b < window.Parts().BodyEnd(); ++printedParts)
        b = window.Parts().PartEnd(b, 12000);
    ASSERT_GT(printedParts, 1);
    window.SetPartBytes(3000, SIZE_MAX);
    const long whole = pdfPages(print(dir.file("whole.pdf")));
    EXPECT_GE(inParts, whole);
    EXPECT_LE(inParts, whole + printedParts - 1);

    // In one piece it prints as the page's own document prints.
    QTextDocument document;
    document.setDefaultFont(window.WebBrowser->document()->defaultFont());
    document.setHtml(storedToQString(std::string(window.Parts().Page())));
    QPrinter& printer = window.Printer();
    printer.setOutputFileName(QString::fromStdString(dir.file("document.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    document.print(&printer);
    EXPECT_EQ(pdfPages(ReadFileBytes(dir.file("document.pdf"))), whole);
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty());
}

// An action whose lists name 120 points is one row of the page, many parts long: Next Part goes through it a part at a time, each part headed by the action's name and
// the heading of the list it goes on with, every point shown once and in order, the place
// counted, and Previous then Next coming back to the same part.
TEST_F(PrintPartsTest, AnEntryManyPartsLongIsShownInPartsHeadedByItsName)
{
    const std::size_t points = ListPointsInTheFirstAction(network, 120);
    ASSERT_EQ(points, 120u);
    window.SetPartBytes(3000, 12000);
    // The caller ticks the action alone and builds.
    const int32_t actionRow = row("Action");
    for (int32_t i = 0; i < window.EntryCount(); ++i)
        window.SetEntryChecked(i, i == actionRow);
    ASSERT_TRUE(window.BuildReport());
    ASSERT_TRUE(reachable(window.actNextPart));

    // What the whole page shows of the action's lists, laid out at once.
    QTextDocument whole;
    whole.setHtml(storedToQString(std::string(window.Parts().Page())));
    const QStringList expected = pointLines(whole.toPlainText());
    ASSERT_EQ(expected.size(), 2 * static_cast<qsizetype>(points));
    const std::size_t effect = window.Parts().Page().find("Effect (");

    const QString count = window.lblPart->text().trimmed().section(QLatin1Char(' '), 3);
    QStringList seen;
    int part = 1;
    for (;; ++part) {
        SCOPED_TRACE(part);
        EXPECT_EQ(window.lblPart->text().trimmed(), QStringLiteral("Part %1 of %2").arg(part).arg(count));
        EXPECT_TRUE(BalancedTags(window.Parts().PartHtml(window.ShownBegin(), window.ShownEnd())));
        const QString text = shown();
        const QStringList shownPoints = pointLines(text);
        seen += shownPoints;
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        if (part > 1) {
            EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Action : Alarm"));
            EXPECT_TRUE(lines[1].trimmed().startsWith(window.ShownBegin() > effect ? "Effect (" : "Cause ("))
                << lines[1].toStdString();
        }
        // Find looks through the part shown: the last point it shows is found.
        if (!shownPoints.isEmpty()) {
            window.WebBrowser->moveCursor(QTextCursor::Start);
            EXPECT_TRUE(window.WebBrowser->find(shownPoints.back()));
        }
        if (part == 3) {
            const std::size_t begin = window.ShownBegin();
            const std::size_t end = window.ShownEnd();
            click(window.actPreviousPart);
            EXPECT_EQ(window.ShownEnd(), begin);
            EXPECT_EQ(window.lblPart->text().trimmed(), QStringLiteral("Part 2 of %1").arg(count));
            click(window.actNextPart);
            EXPECT_EQ(window.ShownBegin(), begin);
            EXPECT_EQ(window.ShownEnd(), end);
            EXPECT_EQ(window.lblPart->text().trimmed(), QStringLiteral("Part 3 of %1").arg(count));
        }
        if (!reachable(window.actNextPart))
            break;
        click(window.actNextPart);
    }
    EXPECT_EQ(QString::number(part), count);
    EXPECT_GE(part, 5);
    EXPECT_EQ(seen, expected);
}

TEST_F(PrintPartsTest, FindAndScrollWorkInThePartShown)
{
    window.SetPartBytes(60000, 60000);
    tickEverything();
    window.WebBrowser->setFocus();
    QScrollBar* bar = window.WebBrowser->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 5000));
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(window.WebBrowser, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(window.WebBrowser, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);

    // Find looks through the part shown; a text of a later part is found once it is shown.
    EXPECT_TRUE(window.WebBrowser->find(QStringLiteral("Corridor")));
    EXPECT_FALSE(window.WebBrowser->textCursor().selectedText().isEmpty());
    window.WebBrowser->moveCursor(QTextCursor::Start);
    EXPECT_FALSE(window.WebBrowser->find(QStringLiteral("Test Mode : Weekly")));
    clickEntry("Test Mode");
    window.WebBrowser->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(window.WebBrowser->find(QStringLiteral("Test Mode : Weekly")));
}

} // namespace
