// The main window's Notes page (the project's rich-text notes: editing, import, export,
// printing, dragging text onto the navigator) and the bottom bar that holds it.

#include "app/shell/QrMainInternal.h"

#include "app/shell/MakerAddresses.h"
#include "app/shell/NotesEdit.h"
#include "model/CERecordTable.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "platform/QtRtf.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr int FoldedBarHeight = 21;
constexpr int BarOpensAbove = 315;
constexpr int DroppedTextCapacity = 40;

const QString NotesBarTitle = QStringLiteral(
    "Drag and Drop Selected Location Text to Network Tree or Right Click for more Note Editor Options");
const QString ImportQuestion =
    QStringLiteral("This will Clear all text currently in the Notes, and be replaced with file contents - Proceed?");

QString fileText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A dropped text names entry `record` of one kind: unique among the others of that kind by the
// entries' "(n)" rule.
template <class Table>
bool renameEntry(Table& table, int32_t record, const std::string& text,
                 const std::function<int32_t(const std::string&, int32_t)>& findOther)
{
    const int32_t remembered = table.CurrentRecord();
    const std::string name =
        UniqueEntryName(text, [&](const std::string& candidate) { return findOther(candidate, record) >= 0; });
    bool written = false;
    if (table.Read(record)) {
        table.SetName(name);
        written = table.WriteCurrent();
    }
    if (remembered >= 0)
        table.Read(remembered);
    return written;
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

void TfrmMain::buildNotesPage()
{
    auto* notes = static_cast<TNotesEdit*>(txtnotes);
    notes->DragKeyMime = QString::fromLatin1(DragKeyMime);
    notes->StartDrag = [this](const QString& selection) { return txtnotesStartDrag(selection); };
    notes->MouseDown = [this](Qt::MouseButton button) { txtnotesMouseDown(button); };
    notes->MouseUp = [this](Qt::MouseButton button) { txtnotesMouseUp(button); };
    notes->SelectionChange = [this] { txtnotesSelectionChange(); };
    notes->DragOver = [this](const QMimeData* data) { return txtnotesDragOver(data); };
    notes->DragDrop = [this](const QMimeData* data) { txtnotesDragDrop(data); };
    txtnotes->setContextMenuPolicy(Qt::CustomContextMenu);
    txtnotes->setLineWrapMode(QTextEdit::WidgetWidth);

    mnupopText = new QMenu(txtnotes);
    mnupopText->setObjectName(QStringLiteral("mnupopText"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys, void (TfrmMain::*handler)()) {
        QAction* action = mnupopText->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // Shown in the menu; the editor itself runs the keys while it has the focus.
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, Guarded(name, [this, handler] { (this->*handler)(); }));
        return action;
    };
    mnuShowtlbNotes = mnupopText->addAction(QStringLiteral("Show Notes Toolbar"));
    mnuShowtlbNotes->setObjectName(QStringLiteral("mnuShowtlbNotes"));
    mnuShowtlbNotes->setCheckable(true);
    mnuShowtlbNotes->setChecked(!tlbnotes->isHidden());
    connect(mnuShowtlbNotes, &QAction::triggered, this,
            Guarded("TfrmMain::mnuShowtlbNotesClick", [this] { mnuShowtlbNotesClick(); }));
    mnupopText->addSeparator();
    mnutxtUndo = item("mnutxtUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TfrmMain::mnutxtUndoClick);
    mnutxtCut = item("mnutxtCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), &TfrmMain::mnutxtCutClick);
    mnutxtCopy = item("mnutxtCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &TfrmMain::mnutxtCopyClick);
    mnutxtPaste = item("mnutxtPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), &TfrmMain::mnutxtPasteClick);
    mnutxtSelAll = item("mnutxtSelAll", QStringLiteral("Select All"), {}, &TfrmMain::mnutxtSelAllClick);
    mnupopText->addSeparator();
    mnuPrintNotes = item("mnuPrintNotes", QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), &TfrmMain::mnuPrintNotesClick);
    mnutxtFont = item("mnutxtFont", QStringLiteral("Font..."), QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmMain::mnutxtFontClick);
    mnupopText->addSeparator();
    mnutxtBold = item("mnutxtBold", QStringLiteral("Toggle Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), &TfrmMain::mnutxtBoldClick);
    mnutxtItalic = item("mnutxtItalic", QStringLiteral("Toggle Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), &TfrmMain::mnutxtItalicClick);
    mnutxtUnderl = item("mnutxtUnderl", QStringLiteral("Toggle Underline"), QKeySequence(Qt::CTRL | Qt::Key_U), &TfrmMain::mnutxtUnderlClick);
    mnuWordWrap = item("mnuWordWrap", QStringLiteral("Toggle Word Wrap"), QKeySequence(Qt::CTRL | Qt::Key_W), &TfrmMain::mnuWordWrapClick);
    mnupopText->addSeparator();
    mnutxtLeftJ = item("mnutxtLeftJ", QStringLiteral("Left Justify Selection"), {}, &TfrmMain::mnutxtLeftJClick);
    mnutxtCentJ = item("mnutxtCentJ", QStringLiteral("Center Justify Selection"), {}, &TfrmMain::mnutxtCentJClick);
    mnutxtRightJ = item("mnutxtRightJ", QStringLiteral("Right Justify Selection"), {}, &TfrmMain::mnutxtRightJClick);
    mnupopText->addSeparator();
    mnuInsertDateandTime = item("mnuInsertDateandTime", QStringLiteral("Insert Date and Time"), {}, &TfrmMain::mnuInsertDateandTimeClick);
    mnuexport = item("mnuexport", QStringLiteral("Export Text to File..."), {}, &TfrmMain::mnuexportClick);
    mnuImportText = item("mnuImportText", QStringLiteral("Import Text from File..."), {}, &TfrmMain::mnuImportTextClick);
    connect(txtnotes, &QTextEdit::customContextMenuRequested, this,
            Guarded("TfrmMain::txtnotesContextPopup",
                    [this](const QPoint& at) { mnupopText->popup(txtnotes->viewport()->mapToGlobal(at)); }));

    // The tool bar runs the same commands; its buttons carry the names of the design.
    const QStyle* look = style();
    auto button = [this](const char* name, const QString& hint, QAction* runs, const QIcon& icon = {}) {
        QAction* action = tlbnotes->addAction(icon, hint);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, runs, Guarded(name, [runs] { runs->trigger(); }));
        return action;
    };
    button("cmdundo", QStringLiteral("Undo"), mnutxtUndo, look->standardIcon(QStyle::SP_ArrowBack));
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
           look->standardIcon(QStyle::SP_DialogOpenButton));
    button("cmdExport", QStringLiteral("Export Text to a File"), mnuexport, look->standardIcon(QStyle::SP_DialogSaveButton));
    auto* spacer = new QWidget(tlbnotes);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbnotes->addWidget(spacer);
    cmdclosetlb = tlbnotes->addAction(look->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("Close"));
    cmdclosetlb->setObjectName(QStringLiteral("cmdclosetlb"));
    connect(cmdclosetlb, &QAction::triggered, this,
            Guarded("TfrmMain::cmdclosetlbClick", [this] { mnuShowNotesToolbar->trigger(); }));

    connect(txtnotes, &QTextEdit::textChanged, this, Guarded("TfrmMain::txtnotesChange", [this] { txtnotesChange(); }));

    // The bottom bar.
    connect(cmdAddBar, &QToolButton::clicked, this, Guarded("TfrmMain::cmdAddBarClick", [this] { cmdAddBarClick(); }));
    connect(pgcMain, &QTabWidget::currentChanged, this, Guarded("TfrmMain::pgcMainChange", [this] { pgcMainChange(); }));
    connect(Splitter1, &QSplitter::splitterMoved, this, Guarded("TfrmMain::Splitter1Moved", [this] { Splitter1Moved(); }));
}

// ---- Notes in and out of the project ---------------------------------------------------------

void TfrmMain::notesLoaded(const std::string& bytes)
{
    // Loading is no edit: the bytes stay as they were opened until the user changes the notes.
    const QSignalBlocker block(txtnotes);
    QTextDocument& document = *txtnotes->document();
    document.setUndoRedoEnabled(false);
    RtfToDocument(QByteArray::fromStdString(bytes), document);
    document.setUndoRedoEnabled(true);
    m_notesEdited = false;
    txtnotes->setReadOnly(m_project->NotesHeldBack());
}

void TfrmMain::notesHeldBack(const std::string& path)
{
    Prompts().message(MessageKind::Warning,
                      QStringLiteral("The project's notes file is too large or cannot be read; it is kept as it is "
                                     "and the Notes cannot be edited:\r")
                          + fileText(path));
}

void TfrmMain::notesToSave()
{
    if (m_notesEdited)
        m_project->SetNotesBytes(DocumentToRtf(*txtnotes->document()).toStdString());
}

void TfrmMain::clearNotes()
{
    const QSignalBlocker block(txtnotes);
    txtnotes->clear();
    m_notesEdited = false;
}

void TfrmMain::txtnotesChange()
{
    if (!txtnotes->isEnabled())
        return;
    m_notesEdited = true;
    SetModified(true);
}

// ---- Editor commands -------------------------------------------------------------------------

void TfrmMain::mnutxtUndoClick()
{
    txtnotes->undo();
}

void TfrmMain::mnutxtCutClick()
{
    txtnotes->cut();
}

void TfrmMain::mnutxtCopyClick()
{
    txtnotes->copy();
}

void TfrmMain::mnutxtPasteClick()
{
    txtnotes->paste();
}

void TfrmMain::mnutxtSelAllClick()
{
    txtnotes->selectAll();
}

// Bold, italic and underline flip one style of the selection and keep the others.
namespace {
void flipSelection(QTextEdit& editor, const std::function<void(QTextCharFormat& change, const QTextCharFormat& now)>& flip)
{
    const QTextCursor cursor = editor.textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat change;
    flip(change, cursor.charFormat());
    editor.mergeCurrentCharFormat(change);
}
} // namespace

void TfrmMain::mnutxtBoldClick()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        change.setFontWeight(now.fontWeight() > QFont::Medium ? QFont::Normal : QFont::Bold);
    });
}

void TfrmMain::mnutxtItalicClick()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        change.setFontItalic(!now.fontItalic());
    });
}

void TfrmMain::mnutxtUnderlClick()
{
    flipSelection(*txtnotes, [](QTextCharFormat& change, const QTextCharFormat& now) {
        change.setFontUnderline(!now.fontUnderline());
    });
}

void TfrmMain::mnutxtLeftJClick()
{
    txtnotes->setAlignment(Qt::AlignLeft);
}

void TfrmMain::mnutxtCentJClick()
{
    txtnotes->setAlignment(Qt::AlignHCenter);
}

void TfrmMain::mnutxtRightJClick()
{
    txtnotes->setAlignment(Qt::AlignRight);
}

void TfrmMain::mnutxtFontClick()
{
    QFontDialog FontDialog(txtnotes->currentFont(), this);
    FontDialog.setObjectName(QStringLiteral("FontDialog"));
    FontDialog.setOption(QFontDialog::DontUseNativeDialog);
    if (ShowModal(FontDialog) == QDialog::Accepted) {
        if (txtnotes->textCursor().hasSelection()) {
            QTextCharFormat format;
            format.setFont(FontDialog.selectedFont());
            txtnotes->mergeCurrentCharFormat(format);
        } else {
            txtnotes->setCurrentFont(FontDialog.selectedFont());
        }
    }
    txtnotes->setFocus();
}

void TfrmMain::mnuWordWrapClick()
{
    txtnotes->setLineWrapMode(txtnotes->lineWrapMode() == QTextEdit::NoWrap ? QTextEdit::WidgetWidth
                                                                             : QTextEdit::NoWrap);
}

void TfrmMain::mnuInsertDateandTimeClick()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString text =
        locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::ShortFormat);
    QGuiApplication::clipboard()->setText(text);
    txtnotes->paste();
}

void TfrmMain::mnuPrintNotesClick()
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Corvex"));
    QPrintDialog dlgPrintDialog(&printer, this);
    dlgPrintDialog.setObjectName(QStringLiteral("dlgPrintDialog"));
    if (ShowModal(dlgPrintDialog) == QDialog::Accepted)
        txtnotes->print(&printer);
}

void TfrmMain::mnuImportTextClick()
{
    if (txtnotes->isReadOnly())
        return;
    if (!txtnotes->document()->isEmpty()
        && Prompts().ask(MessageKind::Confirmation, ImportQuestion, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    FileDialogRequest dlgOpen;
    dlgOpen.Title = QStringLiteral("Import Text from File");
    dlgOpen.Folder = pathText(GetDefaultFolder());
    dlgOpen.Filter = QStringLiteral("Text Files (*.txt)|*.txt|Rich Text Files (*.rtf)|*.rtf");
    dlgOpen.MustExist = true;
    const std::optional<std::string> chosen = Prompts().openFileName(dlgOpen);
    if (!chosen)
        return;
    const QString path = fileText(*chosen);
    // The notes are replaced only by a file that could be read whole; otherwise they stay.
    QFile file(path);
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
    const QByteArray bytes = file.read(static_cast<qint64>(MaxNotesBytes) + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > static_cast<qsizetype>(MaxNotesBytes)) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to read the file:\r") + path + QStringLiteral("\r") + file.errorString());
        return;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<RtfDocument> document;
    if (path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) {
        document = ParseRtf(view);
        if (!document) {
            Prompts().message(MessageKind::Error, QStringLiteral("The file is not a rich text file:\r") + path);
            return;
        }
    } else {
        document = PlainTextDocument(view);
    }
    ModelToDocument(*document, *txtnotes->document());
}

void TfrmMain::mnuexportClick()
{
    FileDialogRequest dlgSaveAs;
    dlgSaveAs.Title = QStringLiteral("Export Text to File");
    dlgSaveAs.Folder = pathText(GetDefaultFolder());
    dlgSaveAs.Filter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf");
    dlgSaveAs.DefaultExt = QStringLiteral("rtf");
    dlgSaveAs.ConfirmOverwrite = true;
    const std::optional<std::string> chosen = Prompts().saveFileName(dlgSaveAs);
    if (!chosen)
        return;
    const QString path = fileText(*chosen);
    const QByteArray bytes = DocumentToRtf(*txtnotes->document());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to write the file:\r") + path + QStringLiteral("\r") + reason);
    }
}

void TfrmMain::mnuShowtlbNotesClick()
{
    // The pop-up item has flipped its own mark; the main menu item follows it.
    const bool shown = mnuShowtlbNotes->isChecked();
    tlbnotes->setVisible(shown);
    mnuShowNotesToolbar->setChecked(shown);
    mnuShowNotesToolbarClick();
}

// While the notes have the focus, the editing keys act on them, never on the window's
// commands that share them (Ctrl+X deletes items, Ctrl+P prints, Ctrl+W reports).
bool TfrmMain::notesKeyEvent(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::ControlModifier)
        return false;
    static const std::map<int, void (TfrmMain::*)()> Commands = {
        {Qt::Key_P, &TfrmMain::mnuPrintNotesClick}, {Qt::Key_F, &TfrmMain::mnutxtFontClick},
        {Qt::Key_B, &TfrmMain::mnutxtBoldClick},    {Qt::Key_I, &TfrmMain::mnutxtItalicClick},
        {Qt::Key_U, &TfrmMain::mnutxtUnderlClick},  {Qt::Key_W, &TfrmMain::mnuWordWrapClick},
    };
    static const int EditorKeys[] = {Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_Z};
    const auto command = Commands.find(key->key());
    const bool editorKey = std::find(std::begin(EditorKeys), std::end(EditorKeys), key->key()) != std::end(EditorKeys);
    if (command == Commands.end() && !editorKey)
        return false;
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

std::string TfrmMain::txtnotesStartDrag(const QString& selection)
{
    DragKey = "|" + qStringToStored(NotesDragText(selection));
    return DragKey;
}

namespace {

TNotesEdit& notesEditor(QTextEdit* editor)
{
    return *static_cast<TNotesEdit*>(editor);
}

} // namespace

void TfrmMain::txtnotesMouseDown(Qt::MouseButton button)
{
    (void)button;
    notesEditor(txtnotes).setDragMode(txtnotes->textCursor().hasSelection() ? TNotesEdit::DragMode::Automatic
                                                                            : TNotesEdit::DragMode::Manual);
}

void TfrmMain::txtnotesMouseUp(Qt::MouseButton button)
{
    (void)button;
    TNotesEdit& notes = notesEditor(txtnotes);
    notes.setDragMode(TNotesEdit::DragMode::Manual);
    if (txtnotes->textCursor().hasSelection())
        notes.setDragMode(TNotesEdit::DragMode::Automatic);
}

void TfrmMain::txtnotesSelectionChange()
{
    notesEditor(txtnotes).setDragMode(TNotesEdit::DragMode::Manual);
}

bool TfrmMain::txtnotesDragOver(const QMimeData* data)
{
    // Any drag: text dragged inside the notes moves there.
    (void)data;
    return true;
}

void TfrmMain::txtnotesDragDrop(const QMimeData* data)
{
    (void)data;
    notesEditor(txtnotes).setDragMode(TNotesEdit::DragMode::Manual);
}

void TfrmMain::ApplyDroppedText(const std::string& payload, const std::string& targetKey, const std::string& position)
{
    (void)position;
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen() || payload.empty() || targetKey.empty())
        return;
    std::string text = payload.substr(1);
    if (text.size() > DroppedTextCapacity)
        text.resize(DroppedTextCapacity);
    const int64_t number = ParseItemKey(targetKey);
    const int32_t record = number >= 0 && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
    TNetNode& nodes = *Network->Nodes;
    TSubDevice& subDevices = *nodes.Loops->Devices->SubDevices;
    bool rebuild = false;
    auto restoring = [](auto& table, auto&& write) {
        const int32_t remembered = table.CurrentRecord();
        write();
        if (remembered >= 0)
            table.Read(remembered);
    };
    if (record >= 0) {
        switch (targetKey[0]) {
        case 'B':
            restoring(nodes, [&] {
                if (nodes.Read(record)) {
                    nodes.SetLocationText(text);
                    nodes.WriteCurrent();
                }
            });
            break;
        case 'D':
        case 'E':
            restoring(subDevices, [&] {
                if (targetKey[0] == 'D' ? subDevices.Find(record, 0) : subDevices.Read(record)) {
                    subDevices.SetLocationText(text);
                    subDevices.WriteCurrent();
                }
            });
            break;
        case 'I':
            if (nodes.Modules && nodes.Modules->Channels) {
                TIOChannel& channels = *nodes.Modules->Channels;
                restoring(channels, [&] {
                    if (channels.Read(record)) {
                        channels.SetChannelName(text);
                        channels.WriteCurrent();
                    }
                });
            }
            break;
        case 'p':
            if (nodes.LocalIO) {
                TLocalIO& points = *nodes.LocalIO;
                restoring(points, [&] {
                    if (points.Read(record)) {
                        points.SetLioText(text);
                        points.WriteCurrent();
                    }
                });
            }
            break;
        case 'G':
            if (Network->Actions)
                renameEntry(*Network->Actions, record, text, [this](const std::string& name, int32_t own) {
                    return Network->FindOtherActionNamed(name, own);
                });
            rebuild = true;
            break;
        case 'F':
            if (Network->Disablements)
                renameEntry(*Network->Disablements, record, text, [this](const std::string& name, int32_t own) {
                    return Network->FindOtherDisablementNamed(name, own);
                });
            rebuild = true;
            break;
        case 'g':
            if (Network->Tests)
                renameEntry(*Network->Tests, record, text, [this](const std::string& name, int32_t own) {
                    return Network->FindOtherTestNamed(name, own);
                });
            rebuild = true;
            break;
        default:
            break;
        }
    }
    SetModified(true);
    if (rebuild)
        RebuildNavigator();
    RefreshContentView(false);
}

// ---- The bottom bar --------------------------------------------------------------------------

int TfrmMain::addBarHeight() const
{
    const QList<int> sizes = Splitter1->sizes();
    return sizes.size() < 2 ? 0 : sizes[1];
}

void TfrmMain::setAddBarHeight(int height)
{
    // Folded, the bar is its title strip alone: the pages would not let it be that low.
    pgcMain->setVisible(height > FoldedBarHeight);
    const QList<int> sizes = Splitter1->sizes();
    int total = 0;
    for (const int size : sizes)
        total += size;
    if (total <= height)
        total = std::max(Splitter1->height(), height + 1);
    Splitter1->setSizes({total - height, height});
}

QString TfrmMain::addBarTitleOf(int page) const
{
    switch (page) {
    case 0:
        return AddBarTitle;
    case 1:
        return NotesBarTitle;
    default:
        return QString::fromLatin1(MakerWebSite);
    }
}

void TfrmMain::CollapseAddBar()
{
    setAddBarHeight(FoldedBarHeight);
    cmdAddBar->setArrowType(Qt::UpArrow);
    pnlmainaddbartop->setText(AddBarFoldedTitle);
}

void TfrmMain::cmdAddBarClick()
{
    const bool folded = pnlmainaddbartop->text() == AddBarFoldedTitle || addBarHeight() <= FoldedBarHeight;
    if (folded && height() > BarOpensAbove) {
        setAddBarHeight(AddBarHeight);
        cmdAddBar->setArrowType(Qt::DownArrow);
        pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
        return;
    }
    CollapseAddBar();
}

void TfrmMain::pgcMainChange()
{
    if (pnlmainaddbartop->text() == AddBarFoldedTitle)
        return;
    pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
}

void TfrmMain::Splitter1Moved()
{
    const int height = addBarHeight();
    if (height == 0)
        CollapseAddBar();
    if (pnlmainaddbartop->text() != AddBarFoldedTitle && height <= FoldedBarHeight) {
        CollapseAddBar();
    } else if (height > FoldedBarHeight) {
        pgcMain->show();
        cmdAddBar->setArrowType(Qt::DownArrow);
        // The Web page keeps the title it has.
        if (pgcMain->currentIndex() < 2)
            pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
    }
}

void TfrmMain::cmdfullsizeClick()
{
    cmdAddBar->setArrowType(Qt::DownArrow);
    if (height() > 170)
        setAddBarHeight(height() - 146);
    if (addBarHeight() > FoldedBarHeight) {
        pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
        TreeViewChange(TreeView->currentItem());
    }
}

void TfrmMain::btnCloseHelpClick()
{
    pgcMain->setCurrentIndex(0);
    setAddBarHeight(AddBarHeight);
    cmdAddBar->setArrowType(Qt::DownArrow);
    pnlmainaddbartop->setText(addBarTitleOf(0));
}

} // namespace corvex
