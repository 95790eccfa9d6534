#include "app/notes/NotesEdit.h"

#include "widgets/SlotGuard.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace corvex {

namespace {
constexpr int DragTextLength = 40;
}

QString NotesDragText(const QString& selection)
{
    QString text = selection.left(DragTextLength);
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
            || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    return text;
}

TNotesEdit::TNotesEdit(QWidget* parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::selectionChanged, this, Guarded("TfrmMain::txtnotesSelectionChange", [this] {
                if (SelectionChange)
                    SelectionChange();
            }));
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

bool TNotesEdit::selectionContains(const QPoint& at) const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return false;
    const int position = cursorForPosition(at).position();
    return position >= selection.selectionStart() && position <= selection.selectionEnd();
}

void TNotesEdit::mousePressEvent(QMouseEvent* event)
{
    if (MouseDown)
        RunGuarded("TfrmMain::txtnotesMouseDown", [&] { MouseDown(event->button()); });
    m_pressOnSelection = event->button() == Qt::LeftButton && selectionContains(event->position().toPoint());
    QTextEdit::mousePressEvent(event);
}

void TNotesEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A press on the selection drags it out only in automatic mode; in manual mode the move
    // goes nowhere (the selection changed since the press).
    if (m_pressOnSelection && (event->buttons() & Qt::LeftButton) && m_dragMode == DragMode::Manual) {
        event->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
}

void TNotesEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    m_pressOnSelection = false;
    if (MouseUp)
        RunGuarded("TfrmMain::txtnotesMouseUp", [&] { MouseUp(event->button()); });
}

// The editor takes drags of text; the owner may take any other drag as well.
void TNotesEdit::acceptDrag(QDragMoveEvent& event)
{
    bool accept = event.isAccepted();
    if (DragOver)
        RunGuarded("TfrmMain::txtnotesDragOver", [&] { accept = DragOver(event.mimeData()); });
    if (!accept)
        event.ignore();
    else if (!event.isAccepted())
        event.acceptProposedAction();
}

void TNotesEdit::dragEnterEvent(QDragEnterEvent* event)
{
    QTextEdit::dragEnterEvent(event);
    acceptDrag(*event);
}

void TNotesEdit::dragMoveEvent(QDragMoveEvent* event)
{
    QTextEdit::dragMoveEvent(event);
    acceptDrag(*event);
}

void TNotesEdit::dropEvent(QDropEvent* event)
{
    if (DragDrop)
        RunGuarded("TfrmMain::txtnotesDragDrop", [&] { DragDrop(event->mimeData()); });
    // The editor inserts text (moving it when it came from the notes themselves); a drop
    // without text leaves the notes as they are.
    QTextEdit::dropEvent(event);
    if (!event->isAccepted())
        event->acceptProposedAction();
}

} // namespace corvex
