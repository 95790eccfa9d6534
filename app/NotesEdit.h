#pragma once
// The notes editor of the main window's Notes page: a rich-text editor whose dragged
// selection also carries the program's drag key, so that a drop on the navigator writes the
// text into the item dropped on.

#include <QTextEdit>

#include <functional>
#include <string>

namespace corvex {

// The text a dragged selection gives: its first 40 characters, line ends and tabs as blanks.
QString NotesDragText(const QString& selection);

class TNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TNotesEdit(QWidget* parent = nullptr) : QTextEdit(parent) {}
    // Called with the selected text whenever the selection leaves the editor (a drag or a
    // copy); answers the drag key to add in the MIME type below, or nothing.
    std::function<std::string(const QString& selection)> StartDrag;
    QString DragKeyMime;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace corvex
