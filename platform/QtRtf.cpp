#include "platform/QtRtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace corvex {

namespace {

RtfAlign alignOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return RtfAlign::Center;
    if (alignment & Qt::AlignRight)
        return RtfAlign::Right;
    return RtfAlign::Left;
}

Qt::Alignment alignmentOf(RtfAlign align)
{
    switch (align) {
    case RtfAlign::Center:
        return Qt::AlignHCenter;
    case RtfAlign::Right:
        return Qt::AlignRight;
    case RtfAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

RtfRun lookOf(const QTextCharFormat& format)
{
    RtfRun run;
    run.Bold = format.fontWeight() > QFont::Medium;
    run.Italic = format.fontItalic();
    run.Underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            run.FontName = families.front().toStdString();
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        run.HalfPoints = static_cast<int32_t>(std::lround(format.fontPointSize() * 2));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor color = format.foreground().color();
        run.Color = RtfColor{static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                             static_cast<uint8_t>(color.blue())};
    }
    return run;
}

QTextCharFormat formatOf(const RtfRun& run)
{
    QTextCharFormat format;
    format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.Italic);
    format.setFontUnderline(run.Underline);
    if (!run.FontName.empty())
        format.setFontFamilies({QString::fromStdString(run.FontName)});
    if (run.HalfPoints > 0)
        format.setFontPointSize(run.HalfPoints / 2.0);
    if (run.Color)
        format.setForeground(QColor(run.Color->Red, run.Color->Green, run.Color->Blue));
    return format;
}

} // namespace

RtfDocument DocumentToModel(const QTextDocument& document)
{
    RtfDocument model;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RtfParagraph paragraph;
        paragraph.Align = alignOf(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            RtfRun look = lookOf(fragment.charFormat());
            if (!paragraph.Runs.empty() && paragraph.Runs.back().SameLook(look)) {
                paragraph.Runs.back().Text += text.toStdString();
            } else {
                look.Text = text.toStdString();
                paragraph.Runs.push_back(std::move(look));
            }
        }
        model.Paragraphs.push_back(std::move(paragraph));
    }
    return model;
}

void ModelToDocument(const RtfDocument& model, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const RtfParagraph& paragraph : model.Paragraphs) {
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(alignmentOf(paragraph.Align));
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, QTextCharFormat());
        first = false;
        for (const RtfRun& run : paragraph.Runs) {
            QString text = QString::fromStdString(run.Text);
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, formatOf(run));
        }
    }
    cursor.endEditBlock();
}

QByteArray DocumentToRtf(const QTextDocument& document)
{
    const std::string bytes = WriteRtf(DocumentToModel(document));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void RtfToDocument(const QByteArray& bytes, QTextDocument& document)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (std::optional<RtfDocument> model = ParseRtf(view))
        ModelToDocument(*model, document);
    else
        ModelToDocument(PlainTextDocument(view), document);
}

} // namespace corvex
