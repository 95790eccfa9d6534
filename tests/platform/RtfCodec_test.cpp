/*
 * Tests the RTF codec in both directions. Documents built from runs and paragraphs are written by
 * WriteRtf and parsed back by ParseRtf, and must come back equal. A file in a desktop editor's
 * form is read for text, style, font, size, colour and alignment, and damaged input must still
 * parse quickly. PlainTextDocument turns text that is not RTF into paragraphs, and the Qt bridge
 * carries a QTextDocument through RTF and back.
 */
#include <gtest/gtest.h>

#include "platform/QtRtf.h"
#include "platform/RtfCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>

using namespace corvex;

namespace {

// A run that carries only text, with every other field left at its default; the other helpers
// build on it, so each case sets only what it tests.
RtfRun run(std::string text)
{
    RtfRun r;
    r.Text = std::move(text);
    return r;
}

// Alignment defaults to left, so most cases pass only the runs; an empty runs list gives a
// paragraph with no runs.
RtfParagraph paragraph(std::vector<RtfRun> runs, RtfAlign align = RtfAlign::Left)
{
    RtfParagraph p;
    p.Align = align;
    p.Runs = std::move(runs);
    return p;
}

// The three styles are set independently, so a case can switch on any combination of them.
RtfRun styled(std::string text, bool bold, bool italic, bool underline)
{
    RtfRun r = run(std::move(text));
    r.Bold = bold;
    r.Italic = italic;
    r.Underline = underline;
    return r;
}

} // namespace

// Every case must come back unchanged after a write and a read, so the written form has to carry
// every field a run holds, down to an empty document and a paragraph with no runs.
TEST(RtfCodec, RoundTripsEveryLookItWrites)
{
    RtfRun font = run("Arial 11");
    font.FontName = "Arial";
    font.HalfPoints = 22;
    RtfRun courier = run("mono");
    courier.FontName = "Courier New";
    RtfRun hanzi = run("hanzi");
    // A font name in UTF-8 bytes that Windows-1252 cannot hold, so the writer must escape it
    // rather than emit code-page text.
    hanzi.FontName = "\xE5\xAE\x8B\xE4\xBD\x93 Sans";
    RtfRun red = run("red");
    red.Color = RtfColor{255, 0, 0};
    RtfRun teal = run("teal");
    teal.Color = RtfColor{0, 128, 128};
    const struct {
        const char* name;
        RtfDocument doc;
    } cases[] = {
        {"empty", {}},
        {"one empty paragraph", {{paragraph({})}}},
        {"styles",
         {{paragraph({styled("b", true, false, false), styled("i", false, true, false), styled("u", false, false, true),
                      styled("all", true, true, true), run(" plain")})}}},
        {"alignment",
         {{paragraph({run("left")}), paragraph({run("centre")}, RtfAlign::Center),
           paragraph({run("right")}, RtfAlign::Right), paragraph({}, RtfAlign::Right)}}},
        {"fonts and sizes", {{paragraph({font, courier})}}},
        {"font name outside Windows-1252", {{paragraph({hanzi, font})}}},
        {"colours", {{paragraph({red, teal, run("auto")})}}},
        {"non-Latin text", {{paragraph({run("Zone 5 \xE2\x82\xAC caf\xC3\xA9 \xCE\xB1\xCE\xB2 \xE6\xBC\xA2\xE5\xAD\x97 "
                                            "\xF0\x9F\x94\xA5 \xD0\x96")})}}},
        {"tabs and line breaks", {{paragraph({run("a\tb\nc")}), paragraph({run("\td")})}}},
        {"characters RTF escapes", {{paragraph({run("{x} \\y\\ ;")})}}},
        {"leading and double blanks", {{paragraph({styled("  two", true, false, false), run("  ")})}}},
    };
    for (const auto& c : cases) {
        const std::string bytes = WriteRtf(c.doc);
        // Every written byte must be below 0x80: the writer emits plain ASCII and carries all
        // other text through escapes.
        for (const char byte : bytes)
            ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << c.name;
        const std::optional<RtfDocument> back = ParseRtf(bytes);
        ASSERT_TRUE(back) << c.name;
        // On a failure the written bytes are printed, so the mismatch can be read against the RTF
        // text.
        EXPECT_EQ(*back, c.doc) << c.name << "\n" << bytes;
    }
}

// Besides text, the file holds a font table, a colour table, generator and info groups, spacing
// and language controls, and an embedded picture; the parser must take what it models and skip the
// rest.
TEST(RtfCodec, ReadsADesktopEditorsFile)
{
    const std::string bytes =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}{\\info{\\author someone}}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\cf1\\b\\f0\\fs28\\lang9 Caf\\'e9 \\u8364? 5\\b0\\par\r\n"
        "\\pard\\sa200\\cf2\\i\\f1\\fs22 Riser\\tab B\\i0\\line next{\\*\\shppict{\\pict\\pngblip 89504e47}}\\par\r\n"
        "}\r\n";
    const std::optional<RtfDocument> doc = ParseRtf(bytes);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Paragraphs.size(), 2u);
    const RtfParagraph& first = doc->Paragraphs[0];
    EXPECT_EQ(first.Align, RtfAlign::Center);
    ASSERT_EQ(first.Runs.size(), 1u);
    EXPECT_EQ(first.Runs[0].Text, "Caf\xC3\xA9 \xE2\x82\xAC 5");
    EXPECT_TRUE(first.Runs[0].Bold);
    EXPECT_EQ(first.Runs[0].FontName, "Calibri");
    EXPECT_EQ(first.Runs[0].HalfPoints, 28);
    // The colour table starts with an empty entry, so \cf1 picks the first listed colour, and \cf2
    // in the second paragraph picks the second.
    EXPECT_EQ(first.Runs[0].Color, (RtfColor{255, 0, 0}));
    const RtfParagraph& second = doc->Paragraphs[1];
    // \pard resets alignment, so the second paragraph is left-aligned although the first was
    // centred.
    EXPECT_EQ(second.Align, RtfAlign::Left);
    ASSERT_EQ(second.Runs.size(), 2u);
    EXPECT_EQ(second.Runs[0].Text, "Riser\tB");
    EXPECT_TRUE(second.Runs[0].Italic);
    EXPECT_EQ(second.Runs[0].FontName, "Times New Roman");
    EXPECT_EQ(second.Runs[0].Color, (RtfColor{0, 77, 187}));
    // \i0 ends the italic run, and \line starts a new run whose text begins with a newline; the
    // picture group adds no text.
    EXPECT_EQ(second.Runs[1].Text, "\nnext");
    EXPECT_FALSE(second.Runs[1].Italic);
}

// Damaged input must still parse within five seconds and give the expected text of the first
// paragraph. Text that does not begin with an RTF header, and the empty string, are refused.
TEST(RtfCodec, SurvivesHostileInput)
{
    // One hundred thousand open groups that are never closed; the expected text is empty, and the
    // parse must still finish inside the time limit.
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        deep += '{';
    deep += "x";
    // The length is passed so that the string keeps its embedded NUL bytes instead of ending at
    // the first one; the expected "ab" shows they are dropped.
    std::string nuls("{\\rtf1 a\0b\0\\par}", 16);
    const struct {
        const char* name;
        std::string bytes;
        std::string firstText; // of the first paragraph's first run, "" when none
    } cases[] = {
        {"unbalanced open", "{\\rtf1 {\\b bold {text", "bold text"},
        {"extra close ends the document", "{\\rtf1 a}}}} b", "a"},
        {"truncated control word", "{\\rtf1 abc\\", "abc"},
        {"truncated hex", "{\\rtf1 abc\\'4", "abc4"},
        {"bad hex", "{\\rtf1 a\\'zz b}", "azz b"},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999999 big\\cf-99999999999999 \\f88888888888888888 t}", "bigt"},
        {"bin past the end", "{\\rtf1 a\\bin999999999 xyz", "a"},
        {"bin inside", "{\\rtf1 a\\bin3 }}}b}", "ab"},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"deep nesting", deep, ""},
        {"nul bytes", nuls, "ab"},
        {"unicode without fallback room", "{\\rtf1\\uc5 \\u233}", "\xC3\xA9"},
        {"lone surrogate", "{\\rtf1 \\u-10179?x}", "x"},
        {"huge uc", "{\\rtf1\\uc99999999 \\u233 abc}", "\xC3\xA9"},
        {"colour index past the table", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf9 a}", "a"},
        {"font table without close", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
    };
    for (const auto& c : cases) {
        // Each parse is timed on its own, so a case whose work grows far beyond its input fails
        // the time check.
        const auto start = std::chrono::steady_clock::now();
        const std::optional<RtfDocument> doc = ParseRtf(c.bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        ASSERT_TRUE(doc) << c.name;
        // The runs of the first paragraph are joined, since how the text is split into runs is not
        // what these cases check.
        std::string first;
        if (!doc->Paragraphs.empty())
            for (const RtfRun& r : doc->Paragraphs[0].Runs)
                first += r.Text;
        EXPECT_EQ(first, c.firstText) << c.name;
    }
    EXPECT_FALSE(ParseRtf("plain notes {\\rtf1"));
    EXPECT_FALSE(ParseRtf(""));
}

TEST(RtfCodec, PlainTextIsUtf8WhenValidElseWindows1252)
{
    // CR LF, a lone CR and a lone LF each end a paragraph, so this text gives four paragraphs.
    const RtfDocument utf8 = PlainTextDocument("caf\xC3\xA9\r\nline\ttwo\rthree\n");
    ASSERT_EQ(utf8.Paragraphs.size(), 4u);
    EXPECT_EQ(utf8.Paragraphs[0].Runs[0].Text, "caf\xC3\xA9");
    EXPECT_EQ(utf8.Paragraphs[1].Runs[0].Text, "line\ttwo");
    EXPECT_EQ(utf8.Paragraphs[2].Runs[0].Text, "three");
    // The final line end leaves a fourth paragraph with no runs, not one with empty text.
    EXPECT_TRUE(utf8.Paragraphs[3].Runs.empty());
    // These bytes are not valid UTF-8, so they are read as Windows-1252 and stored as UTF-8.
    const RtfDocument ansi = PlainTextDocument("caf\xE9 \x80");
    ASSERT_EQ(ansi.Paragraphs.size(), 1u);
    EXPECT_EQ(ansi.Paragraphs[0].Runs[0].Text, "caf\xC3\xA9 \xE2\x82\xAC");
}

// An editor document with bold, a font family, a point size, a colour, a centred block and a line
// separator must come back through DocumentToRtf and RtfToDocument with the same plain text and
// the same model.
TEST(QtRtf, KeepsTheEditorsDocumentThroughRtf)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("Courier New")});
    bold.setFontPointSize(14);
    bold.setForeground(QColor(0, 0, 255));
    cursor.insertText(QStringLiteral("Panel 1"), bold);
    cursor.insertText(QStringLiteral(" \u20AC\u6F22\tx"), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    cursor.insertText(QStringLiteral("line") + QChar(QChar::LineSeparator) + QStringLiteral("two"), underline);

    QTextDocument back;
    RtfToDocument(DocumentToRtf(doc), back);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(DocumentToModel(back), DocumentToModel(doc));
    // The first fragment's character format is also read directly, to confirm that the Qt
    // properties themselves came back.
    const QTextBlock first = back.begin();
    const QTextCharFormat read = first.begin().fragment().charFormat();
    EXPECT_EQ(read.fontWeight(), QFont::Bold);
    EXPECT_EQ(read.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    EXPECT_EQ(read.fontPointSize(), 14.0);
    EXPECT_EQ(read.foreground().color(), QColor(0, 0, 255));
    // Only the horizontal alignment bits are compared, since the block format may also carry
    // vertical or direction flags.
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    QTextDocument plain;
    // Bytes without an RTF header are taken as plain text: CR LF ends the first line, and the byte
    // that is not valid UTF-8 is read as Windows-1252.
    RtfToDocument(QByteArray("first\r\nsecond \xE9"), plain);
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("first\nsecond \u00E9"));
}
