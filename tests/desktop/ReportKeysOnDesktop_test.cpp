// The report read on the desktop as a screen reader reads it: the keys go through the X server
// and the accessibility bridge, each caret move is told over the accessibility bus, and the
// reader asks back over the bus for the line at the caret. Every key that moves by lines (Ctrl+
// Home, Ctrl+End, Down, Up) is answered by the whole line, never one character of it (Ctrl+Home
// was read as "Z", the title's first letter), and the line is the one the page shows there.

#include "desktop/XDesktop.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/QrPrint.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTextBrowser>
#include <QTextCursor>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class ReportKeysOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false));
        window.SetReportFolder(dir.file("report"));
        std::vector<int32_t> loops;
        const int32_t main = AddPanel(network, "Main", "H", 1, 1, &loops);
        ASSERT_TRUE(network.Nodes->AddDevice(main, loops.at(0), 11, 1, 1, "Tank"));
        window.PrepareNodeReport(network, main);
    }
    void TearDown() override { ResetEditionBlock(); }

    // The line the page's own interface gives at the caret, as the program holds it.
    QString lineAtCaret() const
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.WebBrowser);
        QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
        if (!text)
            return {};
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    }

    TempDir dir;
    TNetwork network;
    ScriptedPrompts prompts;
    TfrmPrint window;
};

TEST_F(ReportKeysOnDesktop, EveryLineKeyIsReadAsTheWholeLineAtTheCaret)
{
    if (!OnX())
        GTEST_SKIP() << "needs the X server of tests/desktop/on-xvfb.sh";
    ASSERT_TRUE(window.BuildReport());
    window.resize(1000, 700);
    ASSERT_TRUE(ShowActive(window));
    window.WebBrowser->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return window.WebBrowser->hasFocus(); }));
    CaretReader reader;
    ASSERT_TRUE(reader.Listening());
    // The program's own caret moves, until the reader hears one; the keys then start from the top.
    ASSERT_TRUE(reader.HearsMovesMadeBy([&] {
        QTextCursor cursor = window.WebBrowser->textCursor();
        cursor.setPosition(cursor.position() == 0 ? 1 : 0);
        window.WebBrowser->setTextCursor(cursor);
    }));
    QTextCursor top = window.WebBrowser->textCursor();
    top.setPosition(0);
    window.WebBrowser->setTextCursor(top);
    reader.Clear();

    const QString title = QStringLiteral("ZARVON NETWORK CONFIGURATION");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* line; // the line expected, or null: the page's own line at the caret
    } keys[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, nullptr},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "ZARVON NETWORK CONFIGURATION"},
        {"Down", Qt::Key_Down, Qt::NoModifier, nullptr},
        {"Up", Qt::Key_Up, Qt::NoModifier, "ZARVON NETWORK CONFIGURATION"},
        {"Ctrl+End again", Qt::Key_End, Qt::ControlModifier, nullptr},
        {"Up from the end", Qt::Key_Up, Qt::NoModifier, nullptr},
        {"Ctrl+Home again", Qt::Key_Home, Qt::ControlModifier, "ZARVON NETWORK CONFIGURATION"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        reader.Clear();
        const int before = window.WebBrowser->textCursor().position();
        XKeyClick(k.key, k.modifiers);
        ASSERT_TRUE(WaitUntil([&] { return window.WebBrowser->textCursor().position() != before; }))
            << "the caret did not move";
        CaretReading read;
        ASSERT_TRUE(reader.Next(read, window.WebBrowser->textCursor().position()));
        const QString heard = read.Line.trimmed();
        EXPECT_GT(heard.size(), 1) << "read as one character: \"" << read.Line.toStdString() << "\"";
        EXPECT_EQ(heard, lineAtCaret().trimmed());
        if (k.line)
            EXPECT_EQ(heard, QString::fromLatin1(k.line));
        else
            EXPECT_NE(heard, title);
    }
}

} // namespace
