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

// The splitter's lower pane counts as folded at this height or below. At this height
// setAddBarHeight hides the pages, so CollapseAddBar leaves only the title strip.
constexpr int FoldedBarHeight = 21;
// cmdAddBarClick opens a folded bar only when the window is taller than this. In a shorter window
// the click folds the bar again instead.
constexpr int BarOpensAbove = 315;

// Title shown over the bar while page index 1, the Notes page, is current.
const QString NotesBarTitle = QStringLiteral(
    "Drag and Drop Selected Location Text to Network Tree or Right Click for more Note Editor Options");

// Page 0 gets AddBarTitle and page 1 gets the Notes title. Any other index, including -1 when no
// page is current, gets MakerWebSite read as Latin-1.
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
    // Holds a reference to the window, so it must not outlive it. m_units keeps it alongside the
    // page that uses it.
    explicit MainNotesWindow(TfrmMain& window) : m_window(window) {}
    void NotesModified() override { m_window.SetModified(true); }
    std::string NotesFolder() const override { return m_window.GetDefaultFolder(); }
    bool NotesHeldBack() const override { return m_window.Project().NotesHeldBack(); }
    // The page hands its saved form to the project as raw bytes.
    void SetNotesBytes(const std::string& bytes) override { m_window.Project().SetNotesBytes(bytes); }
    // Returns the window's network pointer as it stands, so the page sees null while no network is
    // loaded.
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
    // The adapter is made first because NotesPage keeps a reference to it. Both live in m_units,
    // so the reference stays valid for as long as the page does.
    m_units->notesWindow = std::make_shared<MainNotesWindow>(*this);
    // The page builds its tab under pgcMain and is told the MIME type name that the navigator drag
    // uses.
    m_units->notes = std::make_shared<NotesPage>(*m_units->notesWindow, pgcMain, QString::fromLatin1(DragKeyMime));
    // Registers the tool bar under "tlbnotes" so that lookups of controls by name find it.
    m_controls["tlbnotes"] = Notes().tlbnotes;
    pgcMain->addTab(Notes().tabNotes, QStringLiteral("Notes"));

    // Each editor callback goes through a TfrmMain handler before it reaches the page. StartDrag
    // and DragOver hand their results back to the editor.
    TNotesEdit* notes = Notes().txtnotes;
    notes->StartDrag = [this](const QString& selection) { return txtnotesStartDrag(selection); };
    notes->MouseDown = [this](Qt::MouseButton button) { txtnotesMouseDown(button); };
    notes->MouseUp = [this](Qt::MouseButton button) { txtnotesMouseUp(button); };
    notes->SelectionChange = [this] { txtnotesSelectionChange(); };
    notes->DragOver = [this](const QMimeData* data) { return txtnotesDragOver(data); };
    notes->DragDrop = [this](const QMimeData* data) { txtnotesDragDrop(data); };
    // The guard runs the handler under the given name, as every other connection in this file
    // does.
    connect(notes, &QTextEdit::textChanged, this, Guarded("TfrmMain::txtnotesChange", [this] { txtnotesChange(); }));

    // Each entry pairs a guard name, the page's action and the TfrmMain handler that runs when it
    // is triggered.
    connectCommands(*this, {
        {"TfrmMain::mnuShowtlbNotesClick", Notes().mnuShowtlbNotes, &TfrmMain::mnuShowtlbNotesClick},
        {"mnutxtUndo", Notes().mnutxtUndo, &TfrmMain::mnutxtUndoClick},
        {"mnutxtCut", Notes().mnutxtCut, &TfrmMain::mnutxtCutClick},
        {"mnutxtCopy", Notes().mnutxtCopy, &TfrmMain::mnutxtCopyClick},
        {"mnutxtPaste", Notes().mnutxtPaste, &TfrmMain::mnutxtPasteClick},
        {"mnutxtSelAll", Notes().mnutxtSelAll, &TfrmMain::mnutxtSelAllClick},
        {"mnuPrintNotes", Notes().mnuPrintNotes, &TfrmMain::mnuPrintNotesClick},
        {"mnutxtFont", Notes().mnutxtFont, &TfrmMain::mnutxtFontClick},
        {"mnutxtBold", Notes().mnutxtBold, &TfrmMain::mnutxtBoldClick},
        {"mnutxtItalic", Notes().mnutxtItalic, &TfrmMain::mnutxtItalicClick},
        {"mnutxtUnderl", Notes().mnutxtUnderl, &TfrmMain::mnutxtUnderlClick},
        {"mnuWordWrap", Notes().mnuWordWrap, &TfrmMain::mnuWordWrapClick},
        {"mnutxtLeftJ", Notes().mnutxtLeftJ, &TfrmMain::mnutxtLeftJClick},
        {"mnutxtCentJ", Notes().mnutxtCentJ, &TfrmMain::mnutxtCentJClick},
        {"mnutxtRightJ", Notes().mnutxtRightJ, &TfrmMain::mnutxtRightJClick},
        {"mnuInsertDateandTime", Notes().mnuInsertDateandTime, &TfrmMain::mnuInsertDateandTimeClick},
        {"mnuexport", Notes().mnuexport, &TfrmMain::mnuexportClick},
        {"mnuImportText", Notes().mnuImportText, &TfrmMain::mnuImportTextClick},
    });
    // The close button triggers the main menu's own toolbar item rather than hiding the bar. That
    // item's handler then keeps its mark, the pop-up's mark and the bar in step.
    connect(Notes().cmdclosetlb, &QAction::triggered, this,
            Guarded("TfrmMain::cmdclosetlbClick", [this] { mnuShowNotesToolbar->trigger(); }));
}

// Dereferences without a check, so it is only valid after buildNotesPage has run.
NotesPage& TfrmMain::Notes()
{
    return *m_units->notes;
}

// ---- Notes in and out of the project ---------------------------------------------------------

void TfrmMain::txtnotesChange()
{
    // The page does the work of bringing the notes into the project.
    Notes().TextChanged();
}

// ---- Editor commands -------------------------------------------------------------------------

void TfrmMain::mnutxtUndoClick()
{
    Notes().Undo();
}

void TfrmMain::mnutxtCutClick()
{
    Notes().Cut();
}

void TfrmMain::mnutxtCopyClick()
{
    Notes().Copy();
}

void TfrmMain::mnutxtPasteClick()
{
    Notes().Paste();
}

void TfrmMain::mnutxtSelAllClick()
{
    Notes().SelectAll();
}

void TfrmMain::mnutxtBoldClick()
{
    Notes().ToggleBold();
}

void TfrmMain::mnutxtItalicClick()
{
    Notes().ToggleItalic();
}

void TfrmMain::mnutxtUnderlClick()
{
    Notes().ToggleUnderline();
}

void TfrmMain::mnutxtLeftJClick()
{
    Notes().AlignLeft();
}

void TfrmMain::mnutxtCentJClick()
{
    Notes().AlignCenter();
}

void TfrmMain::mnutxtRightJClick()
{
    Notes().AlignRight();
}

void TfrmMain::mnutxtFontClick()
{
    Notes().ChooseFont();
}

void TfrmMain::mnuWordWrapClick()
{
    Notes().ToggleWordWrap();
}

void TfrmMain::mnuInsertDateandTimeClick()
{
    Notes().InsertDateAndTime();
}

void TfrmMain::mnuPrintNotesClick()
{
    Notes().Print();
}

void TfrmMain::mnuImportTextClick()
{
    Notes().Import();
}

void TfrmMain::mnuexportClick()
{
    Notes().Export();
}

void TfrmMain::mnuShowtlbNotesClick()
{
    // The pop-up item has flipped its own mark; the main menu item follows it.
    const bool shown = Notes().mnuShowtlbNotes->isChecked();
    // QAction::setChecked does not emit triggered. The main menu's handler is therefore called by
    // hand after its mark is set, so its own work runs too.
    Notes().tlbnotes->setVisible(shown);
    mnuShowNotesToolbar->setChecked(shown);
    mnuShowNotesToolbarClick();
}

// ---- Dragging notes text onto the navigator --------------------------------------------------

std::string TfrmMain::txtnotesStartDrag(const QString& selection)
{
    // The key is kept in DragKey so that a drop on the navigator can find it. The same key is also
    // returned to the editor for the drag itself.
    DragKey = Notes().StartDrag(selection);
    return DragKey;
}

void TfrmMain::txtnotesMouseDown(Qt::MouseButton button)
{
    Notes().MouseDown(button);
}

void TfrmMain::txtnotesMouseUp(Qt::MouseButton button)
{
    Notes().MouseUp(button);
}

void TfrmMain::txtnotesSelectionChange()
{
    Notes().SelectionChange();
}

bool TfrmMain::txtnotesDragOver(const QMimeData* data)
{
    return Notes().DragOver(data);
}

void TfrmMain::txtnotesDragDrop(const QMimeData* data)
{
    Notes().DragDrop(data);
}

void TfrmMain::ApplyDroppedText(const std::string& payload, const std::string& targetKey, const std::string& position)
{
    (void)position;
    // The drop position is not used: only the payload and the target key reach the page.
    Notes().ApplyDroppedText(payload, targetKey);
}

// ---- The bottom bar --------------------------------------------------------------------------

int TfrmMain::addBarHeight() const
{
    // The bar is the splitter's second pane. With fewer than two panes its height reads as 0.
    const QList<int> sizes = Splitter1->sizes();
    return sizes.size() < 2 ? 0 : sizes[1];
}

void TfrmMain::setAddBarHeight(int height)
{
    // Folded, the bar is its title strip alone: the pages would not let it be that low.
    pgcMain->setVisible(height > FoldedBarHeight);
    // The panes' sizes are summed to get the space that is shared out again.
    const QList<int> sizes = Splitter1->sizes();
    int total = 0;
    for (const int size : sizes)
        total += size;
    // The top pane must keep at least one pixel. For example, if sizes are {0,0} before the window
    // is shown and height is 21, total becomes max(Splitter1->height(), 22); with a 500-pixel
    // splitter the sizes become {479,21}.
    if (total <= height)
        total = std::max(Splitter1->height(), height + 1);
    Splitter1->setSizes({total - height, height});
}

void TfrmMain::CollapseAddBar()
{
    // Folding sets the height, the up arrow and the folded title together. cmdAddBarClick and
    // pgcMainChange test that title to know the bar is folded.
    setAddBarHeight(FoldedBarHeight);
    cmdAddBar->setArrowType(Qt::UpArrow);
    pnlmainaddbartop->setText(AddBarFoldedTitle);
}

void TfrmMain::cmdAddBarClick()
{
    // The bar counts as folded if either the title or the height says so. A folded bar opens only
    // in a window taller than 315 pixels; in every other case the click folds it.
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
    // While folded, the title stays the folded one whatever page is chosen.
    if (pnlmainaddbartop->text() == AddBarFoldedTitle)
        return;
    pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
}

void TfrmMain::Splitter1Moved()
{
    // A pane dragged to 0 is folded, which puts it back to the 21-pixel strip. After that the
    // folded title makes both branches below false.
    const int height = addBarHeight();
    if (height == 0)
        CollapseAddBar();
    // Dragging an open bar down to 21 pixels or less folds it. Dragging above 21 reopens the pages
    // whether or not the title was folded.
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
    // The arrow turns down even when the window is too short to resize the bar.
    cmdAddBar->setArrowType(Qt::DownArrow);
    // Leaves 146 pixels above the bar; for example, a 600-pixel window gives a 454-pixel bar.
    if (height() > 170)
        setAddBarHeight(height() - 146);
    // Only an open bar gets its page title. The navigator's current item is then replayed so the
    // views show it again.
    if (addBarHeight() > FoldedBarHeight) {
        pnlmainaddbartop->setText(addBarTitleOf(pgcMain->currentIndex()));
        TreeViewChange(TreeView->currentItem());
    }
}

void TfrmMain::btnCloseHelpClick()
{
    // Closing help returns to page 0 and reopens the bar at its default height with page 0's
    // title.
    pgcMain->setCurrentIndex(0);
    setAddBarHeight(AddBarHeight);
    cmdAddBar->setArrowType(Qt::DownArrow);
    pnlmainaddbartop->setText(addBarTitleOf(0));
}

} // namespace corvex
