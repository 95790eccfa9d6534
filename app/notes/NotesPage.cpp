/*
 * Holds the Notes page's editor, tool bar and pop-up menu, and the commands the window routes to
 * them. Load turns the project's rich-text bytes into the editor's document with signals blocked,
 * so only a later user edit reaches TextChanged and sets m_edited; Save converts the document back
 * only when that flag is set. The tool bar's buttons trigger the menu's actions, so the holder
 * connects each command once. A drag out of the notes runs StartDrag, which builds the drag key
 * and records in m_dragRefusal whether the text can be stored; ApplyDroppedText reads that refusal
 * when the drop lands on a navigator item.
 */
#include "app/notes/NotesPage.h"

#include "app/notes/NotesEdit.h"
#include "app/navigator/KindOperations.h"
#include "app/project/ProjectFiles.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/ChosenFile.h"
#include "platform/FileSave.h"
#include "platform/QtRtf.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/PasteGuard.h"
#include "widgets/PromptService.h"
#include "widgets/StoredTextGuard.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/StandardIcons.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace corvex {

namespace {

// The most chars of the stored text an item takes from a drop; ApplyDroppedText cuts longer text
// to this length.
constexpr int DroppedTextCapacity = 40;

// Asked only when the notes are not empty; Import checks that before asking.
const QString ImportQuestion =
    QStringLiteral("This will Clear all text currently in the Notes, and be replaced with file contents - Proceed?");

// Turns a path held as std::string into a QString through Qt's file-name decoding, for dialogs and
// messages.
QString fileText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

NotesPage::NotesPage(NotesWindow& window, QWidget* parent, const QString& dragKeyMime) : m_window(window)
{
    // The tool bar is made and hidden before buildMenu runs, because the menu's check mark copies
    // its hidden state.
    tabNotes = new QWidget(parent);
    tlbnotes = new QToolBar(QStringLiteral("Notes"), tabNotes);
    tlbnotes->setObjectName(QStringLiteral("tlbnotes"));
    tlbnotes->setIconSize(QSize(16, 16));
    tlbnotes->hide();
    txtnotes = new TNotesEdit(tabNotes);
    txtnotes->setObjectName(QStringLiteral("txtnotes"));
    txtnotes->setAcceptRichText(true);
    txtnotes->setTabChangesFocus(false);
    // The editor starts disabled, and TextChanged ignores changes while it is disabled, so text
    // filled in before it is enabled is never counted as an edit.
    txtnotes->setEnabled(false);
    auto* notesLayout = new QVBoxLayout(tabNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    notesLayout->addWidget(tlbnotes);
    // A stretch of 1 gives the editor all the height the tool bar leaves.
    notesLayout->addWidget(txtnotes, 1);

    // The editor places the drag key under this MIME type when a selection leaves it.
    txtnotes->DragKeyMime = dragKeyMime;
    // With a custom policy the editor emits customContextMenuRequested, which buildMenu connects
    // to the pop-up.
    txtnotes->setContextMenuPolicy(Qt::CustomContextMenu);
    txtnotes->setLineWrapMode(QTextEdit::WidgetWidth);
    // The menu must exist before the tool bar, whose buttons each hold a pointer to a menu action
    // they trigger.
    buildMenu();
    buildToolBar();
}

void NotesPage::buildMenu()
{
    mnupopText = new QMenu(txtnotes);
    mnupopText->setObjectName(QStringLiteral("mnupopText"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys) {
        QAction* action = mnupopText->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // Shown in the menu; the editor itself runs the keys while it has the focus.
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    mnuShowtlbNotes = mnupopText->addAction(QStringLiteral("Show Notes Toolbar"));
    mnuShowtlbNotes->setObjectName(QStringLiteral("mnuShowtlbNotes"));
    mnuShowtlbNotes->setCheckable(true);
    // Unchecked at construction, because the tool bar was just hidden; ShowToolbar keeps the two
    // in step afterwards.
    mnuShowtlbNotes->setChecked(!tlbnotes->isHidden());
    mnupopText->addSeparator();
    mnutxtUndo = item("mnutxtUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnutxtCut = item("mnutxtCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnutxtCopy = item("mnutxtCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnutxtPaste = item("mnutxtPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // An empty key sequence leaves the item with no shortcut.
    mnutxtSelAll = item("mnutxtSelAll", QStringLiteral("Select All"), {});
    mnupopText->addSeparator();
    mnuPrintNotes = item("mnuPrintNotes", QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnutxtFont = item("mnutxtFont", QStringLiteral("Font..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnupopText->addSeparator();
    mnutxtBold = item("mnutxtBold", QStringLiteral("Toggle Bold"), QKeySequence(Qt::CTRL | Qt::Key_B));
    mnutxtItalic = item("mnutxtItalic", QStringLiteral("Toggle Italic"), QKeySequence(Qt::CTRL | Qt::Key_I));
    mnutxtUnderl = item("mnutxtUnderl", QStringLiteral("Toggle Underline"), QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuWordWrap = item("mnuWordWrap", QStringLiteral("Toggle Word Wrap"), QKeySequence(Qt::CTRL | Qt::Key_W));
    mnupopText->addSeparator();
    mnutxtLeftJ = item("mnutxtLeftJ", QStringLiteral("Left Justify Selection"), {});
    mnutxtCentJ = item("mnutxtCentJ", QStringLiteral("Center Justify Selection"), {});
    mnutxtRightJ = item("mnutxtRightJ", QStringLiteral("Right Justify Selection"), {});
    mnupopText->addSeparator();
    mnuInsertDateandTime = item("mnuInsertDateandTime", QStringLiteral("Insert Date and Time"), {});
    mnuexport = item("mnuexport", QStringLiteral("Export Text to File..."), {});
    mnuImportText = item("mnuImportText", QStringLiteral("Import Text from File..."), {});
    // For a scroll area the request's point is in viewport coordinates, so it is mapped from the
    // viewport, not from the editor, to place the menu under the mouse.
    connect(txtnotes, &QTextEdit::customContextMenuRequested, this,
            Guarded("TfrmMain::txtnotesContextPopup",
                    [this](const QPoint& at) { mnupopText->popup(txtnotes->viewport()->mapToGlobal(at)); }));
}

void NotesPage::buildToolBar()
{
    // The tool bar runs the same commands; its buttons carry the names of the design.
    const QStyle* look = tlbnotes->style();
    // Each button triggers its menu action, so a handler connected to the menu action serves both;
    // the menu action is the connection's context, so the link ends when that action is destroyed.
    auto button = [this](const char* name, const QString& hint, QAction* runs, const QIcon& icon = {}) {
        QAction* action = tlbnotes->addAction(icon, hint);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, runs, Guarded(name, [runs] { runs->trigger(); }));
        return action;
    };
    // Only undo, import, export and close get standard icons; the other buttons have an empty
    // icon.
    button("cmdundo", QStringLiteral("Undo"), mnutxtUndo, StandardIcon(*look, QStyle::SP_ArrowBack));
    button("cmdcut", QStringLiteral("Cut"), mnutxtCut);
    button("cmdcopy", QStringLiteral("Copy"), mnutxtCopy);
    button("cmdpaste", QStringLiteral("Paste"), mnutxtPaste);
    button("cmdselall", QStringLiteral("Select All"), mnutxtSelAll);
    tlbnotes->addSeparator();
    button("cmdprintxt", QStringLiteral("Print"), mnuPrintNotes);
    button("cmdfont", QStringLiteral("Font"), mnutxtFont);
    tlbnotes->addSeparator();
    button("cmdbold", QStringLiteral("Toggle Bold"), mnutxtBold);
    button("cmditalic", QStringLiteral("Toggle Italic"), mnutxtItalic);
    button("cmdunderl", QStringLiteral("Toggle Underline"), mnutxtUnderl);
    button("cmdowrdw", QStringLiteral("Toggle Word Wrap"), mnuWordWrap);
    tlbnotes->addSeparator();
    button("cmdleftj", QStringLiteral("Left Justify"), mnutxtLeftJ);
    button("cmdcenterj", QStringLiteral("Center Justify"), mnutxtCentJ);
    button("cmdrightj", QStringLiteral("Right Justify"), mnutxtRightJ);
    tlbnotes->addSeparator();
    button("cmddatetime", QStringLiteral("Insert Date and Time"), mnuInsertDateandTime);
    button("cmdimporttxt", QStringLiteral("Import Text from a File"), mnuImportText,
           StandardIcon(*look, QStyle::SP_DialogOpenButton));
    button("cmdExport", QStringLiteral("Export Text to a File"), mnuexport, StandardIcon(*look, QStyle::SP_DialogSaveButton));
    // The expanding spacer takes the free width, which pushes the close button to the far end of
    // the bar.
    auto* spacer = new QWidget(tlbnotes);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbnotes->addWidget(spacer);
    // The close button is not connected here; the holder connects it with the other actions.
    cmdclosetlb = tlbnotes->addAction(StandardIcon(*look, QStyle::SP_TitleBarCloseButton), QStringLiteral("Close"));
    cmdclosetlb->setObjectName(QStringLiteral("cmdclosetlb"));
}

// ---- Notes in and out of the project ---------------------------------------------------------

void NotesPage::Load(const std::string& bytes)
{
    // Loading is no edit: the bytes stay as they were opened until the user changes the notes.
    const QSignalBlocker block(txtnotes);
    QTextDocument& document = *txtnotes->document();
    // Turning undo off while the file loads keeps the load out of the undo history, so Undo cannot
    // step back into the notes that were there before.
    document.setUndoRedoEnabled(false);
    RtfToDocument(QByteArray::fromStdString(bytes), document);
    document.setUndoRedoEnabled(true);
    // Set after the load as well as by the blocker, so a load after edits also starts unedited.
    m_edited = false;
    // A held-back notes file is shown but cannot be edited, which also keeps Import from replacing
    // it.
    txtnotes->setReadOnly(m_window.NotesHeldBack());
}

void NotesPage::WarnHeldBack(const std::string& path)
{
    Prompts().message(MessageKind::Warning,
                      QStringLiteral("The project's notes file is too large or cannot be read; it is kept as it is "
                                     "and the Notes cannot be edited:\r")
                          + fileText(path));
}

void NotesPage::Save()
{
    // Without an edit the bytes from Load are kept as they are, so a round trip through the
    // document never rewrites them.
    if (m_edited)
        m_window.SetNotesBytes(DocumentToRtf(*txtnotes->document()).toStdString());
}

void NotesPage::Clear()
{
    // Blocking signals keeps the clearing from reaching TextChanged, so an emptied page is not an
    // edit.
    const QSignalBlocker block(txtnotes);
    txtnotes->clear();
    m_edited = false;
}

void NotesPage::TextChanged()
{
    // Changes while the editor is disabled neither mark the notes edited nor the project modified.
    if (!txtnotes->isEnabled())
        return;
    m_edited = true;
    m_window.NotesModified();
}

// ---- Editor commands -------------------------------------------------------------------------

void NotesPage::Undo()
{
    txtnotes->undo();
}

void NotesPage::Cut()
{
    txtnotes->cut();
}

void NotesPage::Copy()
{
    txtnotes->copy();
}

void NotesPage::Paste()
{
    PasteInto(*txtnotes);
}

void NotesPage::SelectAll()
{
    txtnotes->selectAll();
}

// Bold, italic and underline flip one style of the selection and keep the others.
namespace {
// Decides from the format of the character before the cursor's position and applies one result to
// the whole selection; mergeCurrentCharFormat sets only the properties the callback filled in, so
// the other styles of each character stay.
void flipSelection(QTextEdit& editor, const std::function<void(QTextCharFormat& change, const QTextCharFormat& now)>& flip)
{
    const QTextCursor cursor = editor.textCursor();
    // Without a selection nothing changes, not even the format for the text typed next.
    if (!cursor.hasSelection())
        return;
    QTextCharFormat change;
    flip(change, cursor.charFormat());
    editor.mergeCurrentCharFormat(change);
}
} // namespace

void NotesPage::ToggleBold()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        // Any weight heavier than Medium, such as DemiBold, counts as bold and becomes Normal;
        // every lighter weight becomes Bold.
        change.setFontWeight(now.fontWeight() > QFont::Medium ? QFont::Normal : QFont::Bold);
    });
}

void NotesPage::ToggleItalic()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        change.setFontItalic(!now.fontItalic());
    });
}

void NotesPage::ToggleUnderline()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        change.setFontUnderline(!now.fontUnderline());
    });
}

void NotesPage::AlignLeft()
{
    // The alignment goes to each paragraph the selection touches, or to the cursor's paragraph
    // when nothing is selected.
    txtnotes->setAlignment(Qt::AlignLeft);
}

void NotesPage::AlignCenter()
{
    txtnotes->setAlignment(Qt::AlignHCenter);
}

void NotesPage::AlignRight()
{
    txtnotes->setAlignment(Qt::AlignRight);
}

void NotesPage::ChooseFont()
{
    // The dialog starts from the font at the cursor.
    QFontDialog FontDialog(txtnotes->currentFont(), txtnotes->window());
    FontDialog.setObjectName(QStringLiteral("FontDialog"));
    FontDialog.setOption(QFontDialog::DontUseNativeDialog);
    if (ShowModal(FontDialog) == QDialog::Accepted) {
        // With a selection the chosen font goes onto the selected text; without one it becomes the
        // font for text typed next.
        if (txtnotes->textCursor().hasSelection()) {
            QTextCharFormat format;
            format.setFont(FontDialog.selectedFont());
            txtnotes->mergeCurrentCharFormat(format);
        } else {
            txtnotes->setCurrentFont(FontDialog.selectedFont());
        }
    }
    // Focus returns to the editor whether the dialog was accepted or not.
    txtnotes->setFocus();
}

void NotesPage::ToggleWordWrap()
{
    // Switches between no wrap and wrapping at the widget's width; any other wrap mode counts as
    // wrapping and becomes no wrap.
    txtnotes->setLineWrapMode(txtnotes->lineWrapMode() == QTextEdit::NoWrap ? QTextEdit::WidgetWidth
                                                                             : QTextEdit::NoWrap);
}

void NotesPage::InsertDateAndTime()
{
    // A default-constructed QLocale is the application's default locale, so the short date and
    // time formats follow it.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString text =
        locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::ShortFormat);
    // The text goes through the clipboard so that paste puts it in place of any selection, as one
    // undo step; the clipboard keeps the date text afterwards.
    QGuiApplication::clipboard()->setText(text);
    txtnotes->paste();
}

void NotesPage::Print()
{
    QPrinter printer;
    // The name the print job carries.
    printer.setDocName(QStringLiteral("Corvex"));
    QPrintDialog dlgPrintDialog(&printer, txtnotes->window());
    dlgPrintDialog.setObjectName(QStringLiteral("dlgPrintDialog"));
    if (ShowModal(dlgPrintDialog) == QDialog::Accepted)
        txtnotes->print(&printer);
}

void NotesPage::Import()
{
    // Held-back notes refuse an import without a message.
    if (txtnotes->isReadOnly())
        return;
    // An empty document is replaced without asking; any other needs a Yes.
    if (!txtnotes->document()->isEmpty()
        && Prompts().ask(MessageKind::Confirmation, ImportQuestion, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    FileDialogRequest dlgOpen;
    dlgOpen.Title = QStringLiteral("Import Text from File");
    dlgOpen.Folder = fileText(m_window.NotesFolder());
    dlgOpen.Filter = QStringLiteral("Text Files (*.txt)|*.txt|Rich Text Files (*.rtf)|*.rtf");
    dlgOpen.MustExist = true;
    const std::optional<std::string> chosen = Prompts().openFileName(dlgOpen);
    if (!chosen)
        return;
    const QString path = fileText(*chosen);
    // Looked at before it is opened: a pipe or a pseudo-file would block the open or the read.
    if (const std::string refused = ChosenFileRefusal(*chosen); !refused.empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to read the file:\r") + path + QStringLiteral("\r") +
                                                  QString::fromStdString(refused));
        return;
    }
    // The notes are replaced only by a file that could be read whole; otherwise they stay.
    QFile file(path);
    // The size is checked before the file is opened, so an oversized file is refused without
    // reading it.
    if (QFileInfo(path).size() > static_cast<qint64>(MaxNotesBytes)) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The file is too large to import into the Notes:\r") + path);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to read the file:\r") + path + QStringLiteral("\r") + file.errorString());
        return;
    }
    // Reading one byte past the limit catches a file that grew after the size check: with a limit
    // of N, N+1 bytes read means too large, and the notes stay.
    const QByteArray bytes = file.read(static_cast<qint64>(MaxNotesBytes) + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > static_cast<qsizetype>(MaxNotesBytes)) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to read the file:\r") + path + QStringLiteral("\r") + file.errorString());
        return;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<RtfDocument> document;
    // The extension alone picks the parser, without regard to case: "Plan.RTF" is parsed as rich
    // text, and every other name as plain text.
    if (path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) {
        document = ParseRtf(view);
        if (!document) {
            Prompts().message(MessageKind::Error, QStringLiteral("The file is not a rich text file:\r") + path);
            return;
        }
    } else {
        document = PlainTextDocument(view);
    }
    // No signals are blocked here, unlike Load, so whatever change this makes to the document is
    // reported to TextChanged like any edit.
    ModelToDocument(*document, *txtnotes->document());
}

void NotesPage::Export()
{
    FileDialogRequest dlgSaveAs;
    dlgSaveAs.Title = QStringLiteral("Export Text to File");
    dlgSaveAs.Folder = fileText(m_window.NotesFolder());
    dlgSaveAs.Filter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf");
    dlgSaveAs.DefaultExt = QStringLiteral("rtf");
    dlgSaveAs.ConfirmOverwrite = true;
    const std::optional<std::string> chosen = Prompts().saveFileName(dlgSaveAs);
    if (!chosen)
        return;
    const QString path = fileText(*chosen);
    // The current document is exported whether or not it was edited.
    const QByteArray bytes = DocumentToRtf(*txtnotes->document());
    QString reason;
    // On failure SaveWholeFile fills reason, which the message shows under the path.
    if (!SaveWholeFile(path, bytes.constData(), bytes.size(), reason))
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to write the file:\r") + path + QStringLiteral("\r") + reason);
}

void NotesPage::ShowToolbar(bool shown)
{
    tlbnotes->setVisible(shown);
    // The menu item is checkable and toggles itself when triggered; setting it here keeps it right
    // when the bar is shown or hidden some other way.
    mnuShowtlbNotes->setChecked(shown);
}

bool NotesPage::KeyEvent(QEvent* event)
{
    // Qt first offers a key to the focus widget as ShortcutOverride, and only if that is accepted
    // sends it on as KeyPress instead of running a window shortcut; both passes come here.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Exactly Ctrl among Ctrl, Alt and Meta; Shift is not tested, so Ctrl+Shift+B counts as
    // Ctrl+B, while Ctrl+Alt+B is left alone.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::ControlModifier)
        return false;
    static const std::map<int, void (NotesPage::*)()> Commands = {
        {Qt::Key_P, &NotesPage::Print},      {Qt::Key_F, &NotesPage::ChooseFont},
        {Qt::Key_B, &NotesPage::ToggleBold}, {Qt::Key_I, &NotesPage::ToggleItalic},
        {Qt::Key_U, &NotesPage::ToggleUnderline}, {Qt::Key_W, &NotesPage::ToggleWordWrap},
    };
    // Keys the editor handles itself; they are claimed from the window's shortcuts but not run
    // here.
    static const int EditorKeys[] = {Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_Z};
    const auto command = Commands.find(key->key());
    const bool editorKey = std::find(std::begin(EditorKeys), std::end(EditorKeys), key->key()) != std::end(EditorKeys);
    if (command == Commands.end() && !editorKey)
        return false;
    // Ctrl+P, for one: the override is accepted here, then its KeyPress runs Print and returns
    // true. Ctrl+C: the override is accepted, its KeyPress returns false, and the editor copies.
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken here, the key is not a shortcut of the window: it reaches the editor.
        event->accept();
        return true;
    }
    if (editorKey)
        return false; // the editor's own cut, copy, paste and undo
    (this->*command->second)();
    return true;
}

// ---- Dragging notes text onto the navigator --------------------------------------------------

std::string NotesPage::StartDrag(const QString& selection)
{
    // A record's text holds only what the stored encoding can; a selection with any other
    // character is refused where it lands, never stored with a stand-in.
    const QString text = NotesDragText(selection);
    // The check runs when the drag starts, and its answer waits in m_dragRefusal until
    // ApplyDroppedText reads it at the drop.
    const std::optional<char32_t> refused = firstUnstorable(text);
    m_dragRefusal = refused ? UnstorableCharacterText(*refused, QStringLiteral("the text of an item")) : QString();
    // The key is built even for refused text; the leading "|" marks a notes drag key, and
    // ApplyDroppedText strips it.
    return "|" + qStringToStored(text);
}

void NotesPage::MouseDown(Qt::MouseButton button)
{
    (void)button;
    // The button is not looked at: any press with text selected allows a drag, any press without a
    // selection forbids it.
    txtnotes->setDragMode(txtnotes->textCursor().hasSelection() ? TNotesEdit::DragMode::Automatic
                                                                : TNotesEdit::DragMode::Manual);
}

void NotesPage::MouseUp(Qt::MouseButton button)
{
    (void)button;
    // A mouse selection runs: press with nothing selected (manual), selection changes while
    // dragging out the range (manual), release with text selected (automatic); the next press on
    // that text then drags it.
    txtnotes->setDragMode(TNotesEdit::DragMode::Manual);
    if (txtnotes->textCursor().hasSelection())
        txtnotes->setDragMode(TNotesEdit::DragMode::Automatic);
}

void NotesPage::SelectionChange()
{
    // Each change of the selection, from the mouse or the keys, forbids dragging until a release
    // or press finds a selection.
    txtnotes->setDragMode(TNotesEdit::DragMode::Manual);
}

bool NotesPage::DragOver(const QMimeData* data)
{
    // Any drag: text dragged inside the notes moves there.
    (void)data;
    // Accepting every drag lets text dragged inside the notes move to where it is dropped.
    return true;
}

void NotesPage::DragDrop(const QMimeData* data)
{
    (void)data;
    // A drop on the notes ends the drag, so dragging goes back to manual.
    txtnotes->setDragMode(TNotesEdit::DragMode::Manual);
}

void NotesPage::ApplyDroppedText(const std::string& payload, const std::string& targetKey)
{
    TNetwork* network = m_window.NotesNetwork();
    // Without an open site, a drag key or a target key, the drop does nothing.
    if (!network || !network->Nodes || !network->Nodes->IsOpen() || payload.empty() || targetKey.empty())
        return;
    if (!m_dragRefusal.isEmpty()) {
        // The refusal set by StartDrag is shown once the current event is finished, not inside the
        // drop, and nothing is written.
        MessageAfterCurrentEvent(txtnotes, MessageKind::Warning, m_dragRefusal);
        return;
    }
    TNetwork& site = *network;
    // substr(1) drops the "|" of the key; a payload of "|" plus 60 chars leaves 60, cut to 40
    // below.
    std::string text = payload.substr(1);
    if (text.size() > DroppedTextCapacity)
        text.resize(DroppedTextCapacity);
    const int64_t number = ParseItemKey(targetKey);
    // A key number outside 0..INT32_MAX, such as 3000000000, becomes -1, and no record is written.
    const int32_t record = number >= 0 && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
    bool rebuild = false;
    // The kind of the node keeps the text: it reads the record by number and writes it whole.
    const KindOperations* operations = OperationsOf(ItemKeyLetter(targetKey), KeySource::Navigator);
    // Only a kind with a TakeNotesText operation takes the text; its answer says whether the
    // navigator must be rebuilt.
    if (record >= 0 && operations && operations->TakeNotesText)
        rebuild = operations->TakeNotesText(site, record, text);
    m_window.NotesModified();
    // The navigator is rebuilt only when the kind asked for it; the content view is refreshed
    // after every drop that got this far.
    if (rebuild)
        m_window.NotesRebuildNavigator();
    m_window.NotesRefreshContentView();
}

} // namespace corvex
