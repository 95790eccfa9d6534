// A plain-text RTF writer and reader: the document's text with RTF escapes, one paragraph a
// line, characters outside ASCII as \u escapes. Formatting is not kept.

#include "platform/QtRtf.h"

#include <QTextDocument>

#include <cctype>

namespace corvex {

// Writes a fixed header, then the text character by character, and ends the output with a final
// \par and the closing brace.
QByteArray DocumentToRtf(const QTextDocument& document)
{
    // The font table sits in a nested group, and RtfToDocument keeps only text at depth 1, so none
    // of it comes back as text.
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 ";
    const QString text = document.toPlainText();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\n') {
            out += "\\par\r\n";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // Other control characters below 0x20, '\r' among them, are dropped.
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + "?";
        }
    }
    // The last line gets \par too; RtfToDocument chops that final newline off again.
    out += "\\par\r\n}";
    return out;
}

void RtfToDocument(const QByteArray& rtf, QTextDocument& document)
{
    QString text;
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (depth == 1)
                    text += QLatin1Char(next);
                ++i;
                continue;
            }
            // A control word is its letters, then an optional signed number, then at most one
            // space, which belongs to the word.
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            while (k < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[k])) || rtf[k] == '-'))
                ++k;
            const int value = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (depth == 1) {
                if (word == "par")
                    text += QLatin1Char('\n');
                else if (word == "tab")
                    text += QLatin1Char('\t');
                else if (word == "u") {
                    text += QChar(static_cast<char16_t>(static_cast<uint16_t>(value)));
                    // Only a single '?' is taken as the fallback, as DocumentToRtf writes it.
                    if (k < rtf.size() && rtf[k] == '?')
                        ++k;
                }
            }
            // The loop's ++i then lands on k.
            i = k - 1;
        } else if (depth == 1 && c != '\r' && c != '\n') {
            text += QLatin1Char(c);
        }
    }
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    document.setPlainText(text);
}

} // namespace corvex
