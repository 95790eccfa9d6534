// The texts the design sets in fixed colours (the task pane's title and links, the start
// dialog's title and hovered choice, the "What's new" title), rendered as a person sees them:
// in the design's own colours on a light palette, and readable (a contrast of at least 4.5:1)
// on a dark one.

#include <gtest/gtest.h>

#include "app/project/QrNew.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrTask.h"
#include "app/shell/QrWhatNew.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/QrPrint.h"
#include "support/TempDir.h"
#include "support/NavigatorSite.h"
#include "support/gui/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// WCAG 2 relative luminance and contrast.
double luminance(QRgb rgb)
{
    auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme as a person sets one up with the Fusion style.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(45, 45, 48));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::LinkVisited, QColor(160, 110, 220));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return p;
}

// A text's colours as rendered: the ground is the colour most of its area shows, the text the
// colour standing out most from it (the inside of the strokes).
struct Rendered {
    QRgb Ground = 0;
    QRgb Text = 0;
};

Rendered renderedText(QWidget& window, const QWidget& w, QRect area = {})
{
    if (area.isNull())
        area = w.rect();
    const QImage image = window.grab(QRect(w.mapTo(&window, area.topLeft()), area.size())).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    Rendered r;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            r.Ground = colour;
        }
    double best = 0;
    for (const auto& [colour, count] : counts)
        if (const double c = contrast(colour, r.Ground); c > best) {
            best = c;
            r.Text = colour;
        }
    return r;
}

// The texts to look at in each window, by the name the failure gives, with the design's colour.
struct Sample {
    std::string Name;
    QWidget* Widget;
    QRect Area; // null: the whole widget
    QRgb Design;
};

const QRgb Navy = qRgb(0, 0, 128);
const QRgb Blue = qRgb(0, 0, 255);

using Check = std::function<void(QWidget& window, const Sample&)>;

// Renders every sample of the three windows, made while the given palette is the application's.
void renderEveryWindow(const QPalette& palette, const Check& check)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    {
        MainWindowBench bench;
        TfrmMain& main = bench.openShown("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        if (!main.mnuTaskPane->isChecked())
            main.mnuTaskPane->trigger();
        QCoreApplication::processEvents();
        TfrmTaskPane& pane = *main.frmTask;
        ASSERT_TRUE(pane.isVisible());
        check(main, {"task pane title", pane.lbltitle, {}, Navy});
        for (QPushButton* link : pane.findChildren<QPushButton*>())
            if (link->isVisible())
                check(main, {"task pane link \"" + link->text().toStdString() + "\"", link, {}, Blue});

        TfrmNew start;
        start.show();
        QCoreApplication::processEvents();
        check(start, {"start dialog title", start.lblTitle, {}, Navy});
        // A choice the mouse is over.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(start.radBlankConfig, &enter);
        QCoreApplication::processEvents();
        QStyleOptionButton option;
        option.initFrom(start.radBlankConfig);
        const QRect words = start.radBlankConfig->style()->subElementRect(QStyle::SE_RadioButtonContents, &option,
                                                                          start.radBlankConfig);
        check(start, {"start dialog hovered choice", start.radBlankConfig, words, Blue});
        start.hide();

        TfrmWhatNew whatNew;
        whatNew.show();
        QCoreApplication::processEvents();
        check(whatNew, {"\"What's new\" title", whatNew.lblTitle, {}, Navy});
        whatNew.hide();
    }
    QApplication::setPalette(before);
}

TEST(DarkTheme, FixedColourTextsReadOnADarkPalette)
{
    int checked = 0;
    renderEveryWindow(darkPalette(), [&](QWidget& window, const Sample& s) {
        const Rendered r = renderedText(window, *s.Widget, s.Area);
        EXPECT_GE(contrast(r.Text, r.Ground), 4.5)
            << s.Name << ": " << QColor(r.Text).name().toStdString() << " on " << QColor(r.Ground).name().toStdString();
        ++checked;
    });
    EXPECT_GE(checked, 4);
}

TEST(DarkTheme, FixedColourTextsKeepTheDesignOnALightPalette)
{
    QPalette light = QApplication::style()->standardPalette();
    int checked = 0;
    renderEveryWindow(light, [&](QWidget& window, const Sample& s) {
        const Rendered r = renderedText(window, *s.Widget, s.Area);
        EXPECT_EQ(QColor(r.Text).name(), QColor(s.Design).name()) << s.Name;
        ++checked;
    });
    EXPECT_GE(checked, 4);
}

// The report reads as paper on a dark desktop: the page sets its header cells grey and leaves
// their text to the viewer, which draws it black as on paper, not in the desktop's light text.
TEST(DarkTheme, TheReportReadsAsPaper)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    {
        MainWindowBench bench;
        TfrmMain& main = bench.openShown("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        TNetwork& network = main.GetNetwork();
        TempDir files;
        TfrmPrint print;
        print.SetReportFolder(files.file("report"));
        print.PrepareNodeReport(network, network.Nodes->NumberOfAddress(1));
        print.CheckLastEntries(3);
        ASSERT_TRUE(print.BuildReport());
        print.show();
        QCoreApplication::processEvents();
        QTextBrowser& page = *print.WebBrowser;
        int headers = 0;
        for (QTextBlock block = page.document()->begin(); block.isValid() && headers < 3; block = block.next()) {
            QTextCursor cursor(block);
            QTextTable* table = cursor.currentTable();
            if (!table || block.text().trimmed().isEmpty())
                continue;
            const QTextTableCell cell = table->cellAt(cursor);
            if (cell.format().background().color() != QColor(0xC0, 0xC0, 0xC0))
                continue;
            page.setTextCursor(cursor);
            page.ensureCursorVisible();
            QCoreApplication::processEvents();
            const QRect line = page.cursorRect(cursor);
            const QRect area(line.topLeft(), QSize(page.fontMetrics().horizontalAdvance(block.text()), line.height()));
            const Rendered r = renderedText(print, *page.viewport(), area);
            EXPECT_GE(contrast(r.Text, r.Ground), 4.5)
                << "header \"" << block.text().toStdString() << "\": " << QColor(r.Text).name().toStdString()
                << " on " << QColor(r.Ground).name().toStdString();
            ++headers;
        }
        EXPECT_GT(headers, 0) << "no header cell found in the report";
    }
    QApplication::setPalette(before);
}

// The tool bar's one-colour pictures (the Dial triangle) stand out from a dark bar; on a light
// bar every picture is the style's own.
TEST(DarkTheme, ToolBarPicturesStandOutFromTheBar)
{
    const QPalette before = QApplication::palette();
    for (const bool dark : {true, false}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        MainWindowBench bench;
        TfrmMain& main = bench.openShown("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        QToolBar& bar = *main.tlbMain;
        const QSize size = bar.iconSize();
        const QImage dial = main.cmdDialUp->icon().pixmap(size).toImage();
        const QColor ground = bar.palette().color(QPalette::Window);
        int shown = 0, standing = 0;
        for (int y = 0; y < dial.height(); ++y)
            for (int x = 0; x < dial.width(); ++x)
                if (const QColor c = QColor::fromRgba(dial.pixel(x, y)); c.alpha() >= 128) {
                    ++shown;
                    standing += contrast(c.rgb(), ground.rgb()) >= 3.0;
                }
        ASSERT_GT(shown, 0);
        EXPECT_GE(standing * 2, shown) << (dark ? "dark" : "light") << " bar: the Dial picture hardly shows";
        if (!dark) {
            EXPECT_EQ(dial, main.style()->standardIcon(QStyle::SP_MediaPlay).pixmap(size).toImage());
        }
    }
    QApplication::setPalette(before);
}

} // namespace
