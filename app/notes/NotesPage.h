#pragma once
// The main window's Notes page: the project's rich-text notes in their editor, the editor's
// tool bar and pop-up menu, import from and export to files, printing, and the drag of
// selected text onto the navigator, whose item takes the text as its location text or name.
// The page owns its widgets and actions; the window puts the page on its bottom bar and
// connects the actions and the editor's events to its handlers of the design's names, which
// call the functions here.

#include <QObject>
#include <QString>

#include <string>

class QAction;
class QEvent;
class QMenu;
class QMimeData;
class QToolBar;
class QWidget;

namespace corvex {

class TNetwork;
class TNotesEdit;

// What the Notes page needs of the window that holds it.
class NotesWindow {
public:
    virtual ~NotesWindow() = default;
    // An edit of the enabled editor, or a text dropped on an item, marks the project modified.
    virtual void NotesModified() = 0;
    // The folder the import and export dialogs start in (the default project folder).
    virtual std::string NotesFolder() const = 0;
    // Whether the project's notes file was held back (too large or unreadable): the notes
    // cannot be edited then.
    virtual bool NotesHeldBack() const = 0;
    // Edited notes, as rich text, for the project to save.
    virtual void SetNotesBytes(const std::string& bytes) = 0;
    // A dropped text: the open site, and the views kept in step afterwards.
    virtual TNetwork* NotesNetwork() = 0;
    virtual void NotesRebuildNavigator() = 0;
    virtual void NotesRefreshContentView() = 0;
};

class NotesPage : public QObject {
public:
    // Builds the page (not yet on any tab) with its editor, tool bar and pop-up menu; the
    // tool bar's buttons run the pop-up's items. dragKeyMime is the window's own format of
    // drag keys.
    NotesPage(NotesWindow& window, QWidget* parent, const QString& dragKeyMime);

    // ---- The project's notes ----------------------------------------------------------
    // Loading is no edit: the bytes stay as they were opened until the user changes the notes.
    void Load(const std::string& bytes);
    // The warning that the project's notes file is kept as it is and cannot be edited.
    void WarnHeldBack(const std::string& path);
    // Hands edited notes to the project; unedited notes keep their bytes.
    void Save();
    void Clear();
    // Whether the notes were edited since they were loaded (only then are they written).
    bool NotesEdited() const { return m_edited; }
    // An edit of the enabled editor marks the project modified.
    void TextChanged();

    // ---- Editor commands; each acts on txtnotes -----------------------------------------
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    // Bold, italic and underline flip the selection's style; nothing without a selection.
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void ChooseFont();
    void ToggleWordWrap();
    // Date and time in the locale's short formats, through the clipboard.
    void InsertDateAndTime();
    void Print();
    // Replaces the notes with a .txt or .rtf file; a failed import keeps the notes.
    void Import();
    // Writes the notes to an .rtf file (atomically); a failure is reported.
    void Export();
    // Shows or hides the tool bar, the pop-up item's mark in step.
    void ShowToolbar(bool shown);
    // While the notes have the focus, the editing keys act on them, never on the window's
    // commands that share them (Ctrl+X deletes items, Ctrl+P prints, Ctrl+W reports). True
    // when the event was taken here.
    bool KeyEvent(QEvent* event);

    // ---- Dragging notes text onto the navigator ---------------------------------------
    // The drag key of a selection dragged out of the notes: "|" + its text.
    std::string StartDrag(const QString& selection);
    // The notes' drag mode: a press with text selected makes dragging automatic, a release
    // leaves it automatic only while text is still selected, a selection change or a drop on
    // the notes makes it manual. Any drag over the notes is accepted.
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);
    void SelectionChange();
    bool DragOver(const QMimeData* data);
    void DragDrop(const QMimeData* data);
    // Writes the text of a notes drag key ("|" + text) into the item of the tree key.
    void ApplyDroppedText(const std::string& payload, const std::string& targetKey);

    QWidget* tabNotes = nullptr;
    QToolBar* tlbnotes = nullptr;
    TNotesEdit* txtnotes = nullptr;
    QMenu* mnupopText = nullptr;
    QAction* mnuShowtlbNotes = nullptr;
    QAction* mnutxtUndo = nullptr;
    QAction* mnutxtCut = nullptr;
    QAction* mnutxtCopy = nullptr;
    QAction* mnutxtPaste = nullptr;
    QAction* mnutxtSelAll = nullptr;
    QAction* mnuPrintNotes = nullptr;
    QAction* mnutxtFont = nullptr;
    QAction* mnutxtBold = nullptr;
    QAction* mnutxtItalic = nullptr;
    QAction* mnutxtUnderl = nullptr;
    QAction* mnuWordWrap = nullptr;
    QAction* mnutxtLeftJ = nullptr;
    QAction* mnutxtCentJ = nullptr;
    QAction* mnutxtRightJ = nullptr;
    QAction* mnuInsertDateandTime = nullptr;
    QAction* mnuexport = nullptr;
    QAction* mnuImportText = nullptr;
    QAction* cmdclosetlb = nullptr;

private:
    void buildMenu();
    void buildToolBar();

    NotesWindow& m_window;
    bool m_edited = false;
    // Why the text being dragged out of the notes cannot be dropped on an item; empty when it can.
    QString m_dragRefusal;
};

} // namespace corvex
