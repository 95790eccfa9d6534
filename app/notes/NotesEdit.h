#pragma once
// The notes editor of the main window's Notes page: a rich-text editor whose dragged
// selection also carries the program's drag key, so that a drop on the navigator writes the
// text into the item dropped on.

#include <QTextEdit>

#include <functional>
#include <string>

class QMimeData;

namespace corvex {

// The text a dragged selection gives: its first 40 characters, line ends and tabs as blanks.
QString NotesDragText(const QString& selection);

class TNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    // Automatic: a press on the selection followed by a move drags the selection out.
    // Manual: it does not (the owner switches the mode from its mouse and selection handlers).
    enum class DragMode { Manual, Automatic };

    explicit TNotesEdit(QWidget* parent = nullptr);

    DragMode dragMode() const { return m_dragMode; }
    void setDragMode(DragMode mode) { m_dragMode = mode; }
    // What a drag of the current selection carries (the caller owns it).
    QMimeData* DragData() const { return createMimeDataFromSelection(); }

    // Called with the selected text whenever the selection leaves the editor (a drag or a
    // copy); answers the drag key to add in the MIME type below, or nothing.
    std::function<std::string(const QString& selection)> StartDrag;
    QString DragKeyMime;
    // The owner's handlers. MouseDown runs before the editor takes the press, MouseUp after
    // it took the release; DragOver answers whether a drag over the editor is accepted;
    // DragDrop runs before the editor inserts what is dropped on it.
    std::function<void(Qt::MouseButton button)> MouseDown;
    std::function<void(Qt::MouseButton button)> MouseUp;
    std::function<void()> SelectionChange;
    std::function<bool(const QMimeData* data)> DragOver;
    std::function<void(const QMimeData* data)> DragDrop;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool selectionContains(const QPoint& at) const;
    void acceptDrag(QDragMoveEvent& event);

    DragMode m_dragMode = DragMode::Manual;
    bool m_pressOnSelection = false;
};

} // namespace corvex
