/*
 * Builds what a selection of the notes editor gives when it is dragged or copied: the editor's
 * usual MIME data, plus a drag key when a callback and a MIME type are both set.
 */
#include "app/NotesEdit.h"

#include <QMimeData>

namespace corvex {

namespace {
constexpr int DragTextLength = 40;
}

QString NotesDragText(const QString& selection)
{
    QString text = selection.left(DragTextLength);
    // QTextCursor::selectedText ends paragraphs with U+2029, hence the separator cases beside the
    // line ends.
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
            || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    return text;
}

QMimeData* TNotesEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    if (data && StartDrag && !DragKeyMime.isEmpty()) {
        const std::string key = StartDrag(textCursor().selectedText());
        if (!key.empty())
            data->setData(DragKeyMime, QByteArray::fromStdString(key));
    }
    return data;
}

} // namespace corvex
