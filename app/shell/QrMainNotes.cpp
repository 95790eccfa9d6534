// The main window's Notes page and the bottom bar that holds it. The page (app/notes) owns
// the editor, its tool bar and pop-up menu and does the work; here its actions and the
// editor's events run the handlers of the design's names, and the window lends the page the
// project, the site and the views it keeps in step.

#include "app/shell/QrMainInternal.h"

#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/MakerAddresses.h"

namespace corvex {

using namespace mainwindow;

namespace {

constexpr int FoldedBarHeight = 21;
constexpr int BarOpensAbove = 315;

const QString NotesBarTitle = QStringLiteral(
    "Drag and Drop Selected Location Text to Network Tree or Right Click for more Note Editor Options");

QString addBarTitleOf(int page)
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

// The window as the Notes page sees it.
class MainNotesWindow final : public NotesWindow {
public:
    explicit MainNotesWindow(TfrmMain& window) : m_window(window) {}
    void NotesModified() override { m_window.SetModified(true); }
    std::string NotesFolder() const override { return m_window.GetDefaultFolder(); }
    bool NotesHeldBack() const override { return m_window.Project().NotesHeldBack(); }
    void SetNotesBytes(const std::string& bytes) override { m_window.Project().SetNotesBytes(bytes); }
    TNetwork* NotesNetwork() override { return m_window.Network.get(); }
    void NotesRebuildNavigator() override { m_window.RebuildNavigator(); }
    void NotesRefreshContentView() override { m_window.RefreshContentView(false); }

private:
    TfrmMain& m_window;
};

} // namespace

// ---- Building --------------------------------------------------------------------------------

void TfrmMain::buildNotesPage()
{
    m_units->notesWindow = std::make_shared<MainNotesWindow>(*this);
    m_units->notes = std::make_shared<NotesPage>(*m_units->notesWindow, pgcMain, QString::fromLatin1(DragKeyMime));
    m_controls["tlbnotes"] = m_units->notes->tlbnotes;
    pgcMain->addTab(m_units->notes->tabNotes, QStringLiteral("Notes"));

    TNotesEdit* notes = m_units->notes->txtnotes;
    notes->StartDrag = [this](const QString& selection) { return txtnotesStartDrag(selection); };
    notes->MouseDown = [this](Qt::MouseButton button) { txtnotesMouseDown(button); };
    notes->MouseUp = [this](Qt::MouseButton button) { txtnotesMouseUp(button); };
    notes->SelectionChange = [this] { txtnotesSelectionChange(); };
    notes->DragOver = [this](const QMimeData* data) { return txtnotesDragOver(data); };
    notes->DragDrop = [this](const QMimeData* data) { txtnotesDragDrop(data); };
    connect(notes, &QTextEdit::textChanged, this, Guarded("TfrmMain::txtnotesChange", [this] { txtnotesChange(); }));

    connectCommands(*this, {
        {"TfrmMain::mnuShowtlbNotesClick", m_units->notes->mnuShowtlbNotes, &TfrmMain::mnuShowtlbNotesClick},
        {"mnutxtUndo", m_units->notes->mnutxtUndo, &TfrmMain::mnutxtUndoClick},
        {"mnutxtCut", m_units->notes->mnutxtCut, &TfrmMain::mnutxtCutClick},
        {"mnutxtCopy", m_units->notes->mnutxtCopy, &TfrmMain::mnutxtCopyClick},
        {"mnutxtPaste", m_units->notes->mnutxtPaste, &TfrmMain::mnutxtPasteClick},
        {"mnutxtSelAll", m_units->notes->mnutxtSelAll, &TfrmMain::mnutxtSelAllClick},
        {"mnuPrintNotes", m_units->notes->mnuPrintNotes, &TfrmMain::mnuPrintNotesClick},
        {"mnutxtFont", m_units->notes->mnutxtFont, &TfrmMain::mnutxtFontClick},
        {"mnutxtBold", m_units->notes->mnutxtBold, &TfrmMain::mnutxtBoldClick},
        {"mnutxtItalic", m_units->notes->mnutxtItalic, &TfrmMain::mnutxtItalicClick},
        {"mnutxtUnderl", m_units->notes->mnutxtUnderl, &TfrmMain::mnutxtUnderlClick},
        {"mnuWordWrap", m_units->notes->mnuWordWrap, &TfrmMain::mnuWordWrapClick},
        {"mnutxtLeftJ", m_units->notes->mnutxtLeftJ, &TfrmMain::mnutxtLeftJClick},
        {"mnutxtCentJ", m_units->notes->mnutxtCentJ, &TfrmMain::mnutxtCentJClick},
        {"mnutxtRightJ", m_units->notes->mnutxtRightJ, &TfrmMain::mnutxtRightJClick},
        {"mnuInsertDateandTime", m_units->notes->mnuInsertDateandTime, &TfrmMain::mnuInsertDateandTimeClick},
        {"mnuexport", m_units->notes->mnuexport, &TfrmMain::mnuexportClick},
        {"mnuImportText", m_units->notes->mnuImportText, &TfrmMain::mnuImportTextClick},
    });
    connect(m_units->notes->cmdclosetlb, &QAction::triggered, this,
            Guarded("TfrmMain::cmdclosetlbClick", [this] { mnuShowNotesToolbar->trigger(); }));
}

NotesPage& TfrmMain::Notes()
{
    return *m_units->notes;
}

// ---- Notes in and out of the project ---------------------------------------------------------

void TfrmMain::txtnotesChange()
{
    m_units->notes->TextChanged();
}

// ---- Editor commands -------------------------------------------------------------------------

void TfrmMain::mnutxtUndoClick()
{
    m_units->notes->Undo();
}

void TfrmMain::mnutxtCutClick()
{
    m_units->notes->Cut();
}

void TfrmMain::mnutxtCopyClick()
{
    m_units->notes->Copy();
}

void TfrmMain::mnutxtPasteClick()
{
    m_units->notes->Paste();
}

void TfrmMain::mnutxtSelAllClick()
{
    m_units->notes->SelectAll();
}

void TfrmMain::mnutxtBoldClick()
{
    m_units->notes->ToggleBold();
}

void TfrmMain::mnutxtItalicClick()
{
    m_units->notes->ToggleItalic();
}

void TfrmMain::mnutxtUnderlClick()
{
    m_units->notes->ToggleUnderline();
}

void TfrmMain::mnutxtLeftJClick()
{
    m_units->notes->AlignLeft();
}

void TfrmMain::mnutxtCentJClick()
{
    m_units->notes->AlignCenter();
}

void TfrmMain::mnutxtRightJClick()
{
    m_units->notes->AlignRight();
}

void TfrmMain::mnutxtFontClick()
{
    m_units->notes->ChooseFont();
}

void TfrmMain::mnuWordWrapClick()
{
    m_units->notes->ToggleWordWrap();
}

void TfrmMain::mnuInsertDateandTimeClick()
{
    m_units->notes->InsertDateAndTime();
}

void TfrmMain::mnuPrintNotesClick()
{
    m_units->notes->Print();
}

void TfrmMain::mnuImportTextClick()
{
    m_units->notes->Import();
}

void TfrmMain::mnuexportClick()
{
    m_units->notes->Export();
}

void TfrmMain::mnuShowtlbNotesClick()
{
    // The pop-up item has flipped its own mark; the main menu item follows it.
    const bool shown = m_units->notes->mnuShowtlbNotes->isChecked();
    m_units->notes->tlbnotes->setVisible(shown);
    mnuShowNotesToolbar->setChecked(shown);
    mnuShowNotesToolbarClick();
}

// ---- Dragging notes text onto the navigator --------------------------------------------------

std::string TfrmMain::txtnotesStartDrag(const QString& selection)
{
    DragKey = m_units->notes->StartDrag(selection);
    return DragKey;
}

void TfrmMain::txtnotesMouseDown(Qt::MouseButton button)
{
    m_units->notes->MouseDown(button);
}

void TfrmMain::txtnotesMouseUp(Qt::MouseButton button)
{
    m_units->notes->MouseUp(button);
}

void TfrmMain::txtnotesSelectionChange()
{
    m_units->notes->SelectionChange();
}

bool TfrmMain::txtnotesDragOver(const QMimeData* data)
{
    return m_units->notes->DragOver(data);
}

void TfrmMain::txtnotesDragDrop(const QMimeData* data)
{
    m_units->notes->DragDrop(data);
}

void TfrmMain::ApplyDroppedText(const std::string& payload, const std::string& targetKey, const std::string& position)
{
    (void)position;
    m_units->notes->ApplyDroppedText(payload, targetKey);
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
