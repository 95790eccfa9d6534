#include "editors/QrQConf.h"
#include "model/TextHelpers.h"

#include "model/MessageKind.h"
#include "model/VNetNode.h"
#include "platform/ChosenFile.h"
#include "platform/FileSave.h"
#include "platform/StoredText.h"
#include "widgets/GridTab.h"
#include "widgets/AfterEvent.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/CellCapacity.h"
#include "widgets/NumberBoxes.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"
#include "widgets/TabPages.h"
#include "widgets/StoredTextGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace corvex {

namespace {

// Kept for the whole run, whichever dialog shows them.
QConfSort g_sortOrder = QConfSort::Address;
bool g_pairing = true;

// The longest loop export file read (a full panel is some 60 kB).
constexpr qint64 MaxImportBytes = 16 * 1024 * 1024;

// The cell editor: the window sees every change of its text and the text it opened with.
class QConfDelegate : public CellEditorDelegate {
public:
    QConfDelegate(TfrmQConf* window, int32_t loop, QObject* parent)
        : CellEditorDelegate(parent), m_window(window), m_loop(loop)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = CellEditorDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_open = line;
            const int row = index.row();
            const int column = index.column();
            if (column == TfrmQConf::TextColumn)
                LimitCellEditor(line, static_cast<int>(QConfTextCapacity));
            m_window->stgActiveGetEditText(m_loop, row, column);
            connect(line, &QLineEdit::textEdited, this,
                    Guarded("TfrmQConf::stgActiveSetEditText", [this, row, column](const QString& text) {
                        m_window->stgActiveSetEditText(m_loop, row, column, text);
                    }));
        }
        return editor;
    }

    // The open editor (when there is one) shows text without a new edit.
    void showInEditor(int row, int column, const QString& text)
    {
        // Editors carry no index: the grid's current cell is the one being edited. An editor
        // that shows the text already keeps its cursor where the typing is.
        if (QLineEdit* line = m_open)
            if (auto* grid = qobject_cast<QTableWidget*>(parent()); grid && grid->currentRow() == row
                                                                    && grid->currentColumn() == column
                                                                    && line->text() != text)
                line->setText(text);
    }

    QLineEdit* openEditor() const { return m_open; }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == m_open)
            m_open = nullptr;
        CellEditorDelegate::destroyEditor(editor, index);
    }

    void commitOpen()
    {
        if (QLineEdit* line = m_open)
            emit commitData(line);
    }

    // Ends the open edit as leaving the cell would: the text is taken, the editor closed.
    void closeOpen()
    {
        if (QLineEdit* line = m_open) {
            emit commitData(line);
            emit closeEditor(line, QAbstractItemDelegate::NoHint);
        }
    }

private:
    TfrmQConf* m_window;
    int32_t m_loop;
    mutable QPointer<QLineEdit> m_open;
};

// A grid whose Tab from the Location Text column goes to the next row's Zone column, whose
// key presses drive the pairing switch, and whose mouse and cursor moves reach the window's
// handlers: only the Zone and Location Text cells take the cursor, and a cell reached opens
// its editor (by a click once the mouse is released, so that dragging still selects a range).
class QConfGrid : public QTableWidget {
public:
    QConfGrid(TfrmQConf* window, int32_t loop, std::function<void(QKeyEvent*)> keyHook, QWidget* parent)
        : QTableWidget(parent), m_window(window), m_loop(loop), m_keyHook(std::move(keyHook))
    {
        // The heading row only moves the cursor: it selects no column.
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (watched == horizontalHeader()->viewport() && (press || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (press) {
                m_headingDown = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            } else {
                const int down = m_headingDown;
                m_headingDown = -1;
                const int up = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
                if (down >= 0)
                    Guarded("TfrmQConf::stgActiveMouseUp", [this, down, up] {
                        m_window->stgActiveMouseUp(m_loop, TfrmQConf::HeadingRow, down, TfrmQConf::HeadingRow, up);
                    })();
            }
        }
        return QTableWidget::eventFilter(watched, event);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The editor that opens on the cell is the cell for a reader: the grid's own word of
        // its new cell would be a stop of its own before the editor's.
        std::optional<FocusUpdateHold> hold;
        if (current.isValid() && !m_mouseHeld && TfrmQConf::CanSelectCell(current.column()))
            hold.emplace(*this);
        QTableWidget::currentChanged(current, previous);
        // A cell reached by the keyboard or by the program opens its editor; one reached by
        // the mouse waits for the button's release.
        if (current.isValid() && !m_mouseHeld)
            Guarded("TfrmQConf::stgActiveSelectCell", [this, current] {
                m_window->stgActiveSelectCell(m_loop, current.row(), current.column());
            })();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton) {
            QTableWidget::mousePressEvent(event);
            return;
        }
        m_mouseHeld = true;
        m_downRow = index.isValid() ? index.row() : -2;
        m_downColumn = index.isValid() ? index.column() : -2;
        // The other columns take no cursor: a press there selects nothing and starts no drag.
        if (index.isValid() && !TfrmQConf::CanSelectCell(index.column())) {
            event->accept();
            return;
        }
        QTableWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool held = m_mouseHeld && event->button() == Qt::LeftButton;
        if (held)
            m_mouseHeld = false;
        QTableWidget::mouseReleaseEvent(event);
        if (!held || m_downRow < 0)
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        const int row = index.isValid() ? index.row() : -2;
        const int column = index.isValid() ? index.column() : -2;
        Guarded("TfrmQConf::stgActiveMouseUp", [this, row, column] {
            m_window->stgActiveMouseUp(m_loop, m_downRow, m_downColumn, row, column);
        })();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index.isValid() && TfrmQConf::CanSelectCell(index.column())) {
            Guarded("TfrmQConf::stgActiveDblClick", [this, index] {
                m_window->stgActiveDblClick(m_loop, index.row(), index.column());
            })();
            event->accept();
            return;
        }
        // Elsewhere a double click is one more press.
        mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        QTableWidget::mouseMoveEvent(event);
        Guarded("TfrmQConf::stgActiveMouseMove", [this] { m_window->UpdateFillCommands(); })();
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        QTableWidget::keyReleaseEvent(event);
        Guarded("TfrmQConf::stgActiveKeyUp", [this] { m_window->UpdateFillCommands(); })();
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        if (action == MoveNext && current.isValid() && current.column() == TfrmQConf::TextColumn) {
            const int row = current.row() + 1 < rowCount() ? current.row() + 1 : current.row();
            return model()->index(row, TfrmQConf::ZoneColumn);
        }
        const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
        if (next.isValid() && next.column() < TfrmQConf::ZoneColumn)
            return model()->index(next.row(), TfrmQConf::ZoneColumn);
        return next;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        m_keyHook(event);
        // A key that moves the cursor takes the focus back from the editor on its way to the
        // next cell's editor, which is what a reader hears.
        const FocusUpdateHold hold(*this);
        QTableWidget::keyPressEvent(event);
    }

    // Tab and Backtab in a cell editor end the edit and move the cursor; the cell reached opens
    // its editor through currentChanged. The view's own handling would then ask for a second
    // editor on the same cell, which fails ("edit: editing failed").
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The focus passes through the grid only on the way to the next cell's editor.
        const FocusUpdateHold hold(*this);
        if (hint == QAbstractItemDelegate::RevertModelCache) {
            // Escape: the cell's editor is always open, so with nothing typed to take back the
            // key is the window's, as anywhere else in it (queued: the editor is still in use).
            auto* line = qobject_cast<QLineEdit*>(editor);
            const bool untouched = !line || line->text() == currentIndex().data(Qt::EditRole).toString();
            QTableWidget::closeEditor(editor, hint);
            if (untouched)
                QMetaObject::invokeMethod(m_window, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
            QTableWidget::closeEditor(editor, hint);
            return;
        }
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The next cell that takes the cursor, either way: the view's own step back from a Zone
        // cell landed on the Sub type beside it, which takes no cursor, and the cursor stayed.
        const bool forward = hint == QAbstractItemDelegate::EditNextItem;
        const QModelIndex next = CellTabReaches(*this, currentIndex(), forward);
        if (!next.isValid()) {
            LeaveGrid(*this, forward);
            return;
        }
        if (next != currentIndex())
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        else // the cursor stays: the cell opens its editor again
            Guarded("TfrmQConf::stgActiveSelectCell", [this, next] {
                m_window->stgActiveSelectCell(m_loop, next.row(), next.column());
            })();
    }

private:
    TfrmQConf* m_window;
    int32_t m_loop;
    std::function<void(QKeyEvent*)> m_keyHook;
    bool m_mouseHeld = false;
    int m_downRow = -2;
    int m_downColumn = -2;
    int m_headingDown = -1;
};

QConfDelegate* qrQConfDelegateOf(QTableWidget* grid)
{
    return static_cast<QConfDelegate*>(grid->itemDelegate());
}

std::string cut40(const std::string& text)
{
    return text.size() > QConfTextCapacity ? text.substr(0, QConfTextCapacity) : text;
}

} // namespace

TfrmQConfReplace::TfrmQConfReplace(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Replace"));
    // Wide enough for the title bar to show the whole title.
    setMinimumWidth(TitleBarWidth(*this));
    txtFind = new QLineEdit(this);
    txtReplace = new QLineEdit(this);
    GuardStoredText(txtFind, QStringLiteral("Find What"));
    GuardStoredText(txtReplace, QStringLiteral("Replace With"));
    cmdFindNext = new QPushButton(QStringLiteral("Find Next"), this);
    cmdReplace = new QPushButton(QStringLiteral("Replace"), this);
    cmdReplaceAll = new QPushButton(QStringLiteral("Replace All"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Find what:"), this));
    fields->addWidget(txtFind);
    fields->addWidget(new QLabel(QStringLiteral("Replace with:"), this));
    fields->addWidget(txtReplace);
    fields->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdFindNext, cmdReplace, cmdReplaceAll, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    auto replace = Guarded("TfrmQConf::ReplaceReplace", [this] {
        if (OnReplace)
            OnReplace();
    });
    connect(cmdReplace, &QPushButton::clicked, this, replace);
    connect(cmdReplaceAll, &QPushButton::clicked, this, replace);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmQConf::TfrmQConf(QWidget* parent) : QDialog(parent)
{
    buildUi();
    ClearGrids();
}

QWidget* TfrmQConf::buildTab(int32_t loop)
{
    auto* page = new QWidget(pgcQConf);
    page->setObjectName(QStringLiteral("tabLoop%1").arg(loop + 1));
    auto* grid = new QConfGrid(
        this, loop,
        [this, loop](QKeyEvent* event) {
            g_pairing = true;
            QTableWidget* g = m_grids[static_cast<std::size_t>(loop)];
            const int row = g->currentRow();
            if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && g->currentColumn() == ZoneColumn
                && VahPartnerRow(m_loops[static_cast<std::size_t>(loop)], row) < 0
                && !(row >= 0 && row < static_cast<int>(m_loops[static_cast<std::size_t>(loop)].size())
                     && m_loops[static_cast<std::size_t>(loop)][static_cast<std::size_t>(row)].TypeName == "VAH"))
                g_pairing = false;
        },
        page);
    grid->setObjectName(QStringLiteral("stgLoop%1").arg(loop + 1));
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Address"), QStringLiteral("Device Type"), QStringLiteral("Sub type"),
                                     QStringLiteral("Zone"), QStringLiteral("Location Text")});
    // The columns fit the grid side by side (the window is made wide enough for them): a grid
    // that scrolls sideways while the user types hides the address of the row typed into.
    const int widths[] = {64, 215, 72, 59, 296};
    for (int c = 0; c < 5; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Clicks and double clicks open and close editors through the window's mouse handlers.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setTabKeyNavigation(true);
    grid->setItemDelegate(new QConfDelegate(this, loop, grid));
    grid->setMouseTracking(true);
    connect(grid, &QTableWidget::itemSelectionChanged, this,
            Guarded("TfrmQConf::stgActiveSelectCell", [this, grid] {
                UpdateFillCommands();
                const int row = grid->currentRow();
                if (row >= 0 && grid->item(row, AddressColumn))
                    stbPanels[2]->setText(grid->item(row, AddressColumn)->text());
            }));
    m_grids[static_cast<std::size_t>(loop)] = grid;
    lblNoDevices[static_cast<std::size_t>(loop)] = new QLabel(QStringLiteral("No Devices Fitted"), page);
    lblNoDevices[static_cast<std::size_t>(loop)]->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblNoDevices[static_cast<std::size_t>(loop)]);
    layout->addWidget(grid, 1);
    return page;
}

void TfrmQConf::buildUi()
{
    setWindowTitle(QStringLiteral("Quick Loop Configuration"));
    QMenuBar* menus = buildMenus();

    buildToolBar();

    lblTitle = new QLabel(QStringLiteral("Configure Zone and Location Text"), this);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblPanel = new QLabel(QStringLiteral("Panel:"), this);
    cmbPanel = new QComboBox(this);
    cmbPanel->setObjectName(QStringLiteral("cmbPanel"));
    pnlcharsleft = new QLabel(QStringLiteral("40 Characters Left"), this);
    pnlcharsleft->setFont(bold);

    pgcQConf = new QTabWidget(this);
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop) {
        tabLoops[static_cast<std::size_t>(loop)] = buildTab(loop);
        pgcQConf->addTab(tabLoops[static_cast<std::size_t>(loop)], QStringLiteral("Loop %1").arg(loop + 1));
    }

    stbQConf = new QStatusBar(this);
    stbQConf->setSizeGripEnabled(false);
    const int panelWidths[] = {150, 70, 70, 50};
    for (std::size_t i = 0; i < stbPanels.size(); ++i) {
        stbPanels[i] = new QLabel(stbQConf);
        stbPanels[i]->setMinimumWidth(panelWidths[i]);
        stbQConf->addWidget(stbPanels[i]);
    }

    Replace = new TfrmQConfReplace(this);
    Replace->OnReplace = [this] {
        ReplaceReplace(qStringToStored(Replace->txtFind->text()), qStringToStored(Replace->txtReplace->text()));
    };

    auto* top = new QHBoxLayout;
    top->addWidget(lblTitle, 1);
    top->addWidget(lblPanel);
    top->addWidget(cmbPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(tlbQConf);
    layout->addLayout(top);
    layout->addWidget(pnlcharsleft);
    layout->addWidget(pgcQConf, 1);
    layout->addWidget(stbQConf);
    // As tall as the screen allows: every row more that shows is a scroll less.
    resize(790, ScreenHeightFor(*this));

    connectHandlers();
}

QMenuBar* TfrmQConf::buildMenus()
{
    auto* menus = new QMenuBar(this);
    auto* file = menus->addMenu(QStringLiteral("&File"));
    auto* edit = menus->addMenu(QStringLiteral("&Edit"));
    auto* sort = menus->addMenu(QStringLiteral("&Sort"));
    auto action = [this](QMenu* menu, const char* name, const QString& caption, const QString& hint) {
        auto* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setStatusTip(hint);
        item->setToolTip(hint.isEmpty() ? caption : hint);
        return item;
    };
    actPrint = action(file, "actPrint", QStringLiteral("Print"), QStringLiteral("Print the current loop"));
    actPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    mnuImportLoops = action(file, "mnuImportLoops", QStringLiteral("Import Loops for Panel..."), {});
    mnuExportLoops = action(file, "mnuExportLoops", QStringLiteral("Export Loops for Panel..."), {});
    mnuClose = action(file, "mnuClose", QStringLiteral("Back"), {});
    actCopy = action(edit, "actCopy", QStringLiteral("Copy"), {});
    actCut = action(edit, "actCut", QStringLiteral("Cut"), {});
    actPaste = action(edit, "actPaste", QStringLiteral("Paste"), {});
    mnuFill = action(edit, "mnuFill", QStringLiteral("Fill"), QStringLiteral("Fill Rows"));
    mnuFill->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    mnuiFill = action(edit, "mnuiFill", QStringLiteral("Series Fill"), QStringLiteral("Fill Location Text with Number Series"));
    cmdRep = action(edit, "cmdRep", QStringLiteral("Replace..."), {});
    const char* sortNames[] = {"mnuSortbyAddress", "mnuSortbyType", "mnuSortbySubType", "mnuSortbyZone",
                               "mnuSortbyLocationText"};
    const QString sortCaptions[] = {QStringLiteral("Sort by Address"), QStringLiteral("Sort by Type"),
                                    QStringLiteral("Sort by Sub Type"), QStringLiteral("Sort by Zone"),
                                    QStringLiteral("Sort by Location Text")};
    for (int i = 0; i < 5; ++i) {
        mnuSort[static_cast<std::size_t>(i)] = action(sort, sortNames[i], sortCaptions[i], {});
        mnuSort[static_cast<std::size_t>(i)]->setCheckable(true);
    }
    connect(sort, &QMenu::aboutToShow, this, Guarded("TfrmQConf::mnuSortClick", [this] { mnuSortClick(); }));
    return menus;
}

void TfrmQConf::buildToolBar()
{
    // The toolbar's buttons: those that have handlers of their own are actions of their own.
    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setStatusTip(hint);
        item->setToolTip(hint.isEmpty() ? caption : hint);
        return item;
    };
    cmdImp = button("cmdImp", QStringLiteral("Import Panel"), QStringLiteral("Import Loops for Panel..."));
    cmdExp = button("cmdExp", QStringLiteral("Export Panel"), QStringLiteral("Export Loops for Panel..."));
    cmdBack = button("cmdBack", QStringLiteral("Back"), {});
    cmdFill = button("cmdFill", QStringLiteral("Fill"), QStringLiteral("Fill Rows"));
    cmdiFill = button("cmdiFill", QStringLiteral("Series Fill"), QStringLiteral("Fill Location Text with Number Series"));
    for (QAction* item : {mnuFill, mnuiFill, cmdFill, cmdiFill})
        item->setEnabled(false);

    tlbQConf = new QToolBar(this);
    for (auto [item, caption] : {std::pair{actPrint, "Print List"}, {cmdImp, "Import Panel"}, {cmdExp, "Export Panel"},
                                 {cmdBack, "Back"}, {actCopy, "Copy"}, {actCut, "Cut"}, {actPaste, "Paste"},
                                 {cmdFill, "Fill"}, {cmdiFill, "Series Fill"}, {cmdRep, "Replace"}}) {
        tlbQConf->addAction(item);
        item->setIconText(QString::fromLatin1(caption));
    }
    tlbQConf->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TfrmQConf::connectHandlers()
{
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actPrint, "TfrmQConf::actPrintExecute", [this] { actPrintExecute(); });
    on(mnuImportLoops, "TfrmQConf::mnuImportLoopsClick", [this] { mnuImportLoopsClick(); });
    on(cmdImp, "TfrmQConf::cmdImpClick", [this] { cmdImpClick(); });
    on(mnuExportLoops, "TfrmQConf::mnuExportLoopsClick", [this] { mnuExportLoopsClick(); });
    on(cmdExp, "TfrmQConf::cmdExpClick", [this] { cmdExpClick(); });
    on(mnuClose, "TfrmQConf::mnuCloseClick", [this] { mnuCloseClick(); });
    on(cmdBack, "TfrmQConf::cmdBackClick", [this] { cmdBackClick(); });
    on(actCopy, "TfrmQConf::actCopyExecute", [this] { actCopyExecute(); });
    on(actCut, "TfrmQConf::actCutExecute", [this] { actCutExecute(); });
    on(actPaste, "TfrmQConf::actPasteExecute", [this] { actPasteExecute(); });
    on(mnuFill, "TfrmQConf::mnuFillClick", [this] { mnuFillClick(); });
    on(cmdFill, "TfrmQConf::cmdFillClick", [this] { cmdFillClick(); });
    on(mnuiFill, "TfrmQConf::mnuiFillClick", [this] { mnuiFillClick(); });
    on(cmdiFill, "TfrmQConf::cmdiFillClick", [this] { cmdiFillClick(); });
    on(cmdRep, "TfrmQConf::cmdRepClick", [this] { cmdRepClick(); });
    on(mnuSort[0], "TfrmQConf::mnuSortbyAddressClick", [this] { mnuSortbyAddressClick(); });
    on(mnuSort[1], "TfrmQConf::mnuSortbyTypeClick", [this] { mnuSortbyTypeClick(); });
    on(mnuSort[2], "TfrmQConf::mnuSortbySubTypeClick", [this] { mnuSortbySubTypeClick(); });
    on(mnuSort[3], "TfrmQConf::mnuSortbyZoneClick", [this] { mnuSortbyZoneClick(); });
    on(mnuSort[4], "TfrmQConf::mnuSortbyLocationTextClick", [this] { mnuSortbyLocationTextClick(); });
    connect(pgcQConf, &QTabWidget::currentChanged, this, Guarded("TfrmQConf::pgcQConfChange", [this] { pgcQConfChange(); }));
    connect(cmbPanel, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmQConf::cmbPanelChange", [this] { cmbPanelChange(); }));
}

// ---- Filling -----------------------------------------------------------------------------

void TfrmQConf::ClearGrids()
{
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop) {
        QTableWidget* grid = Grid(loop);
        grid->setRowCount(0);
        grid->hide();
        lblNoDevices[static_cast<std::size_t>(loop)]->show();
        m_loops[static_cast<std::size_t>(loop)].clear();
    }
    for (QLabel* panel : stbPanels)
        panel->clear();
    m_modified = false;
    g_sortOrder = QConfSort::Address;
    const QSignalBlocker block(pgcQConf);
    pgcQConf->setCurrentIndex(0);
    pgcQConfChange();
}

void TfrmQConf::SetPanel(const std::string& panelName, int32_t loops, const ProjectKind& kind)
{
    m_kind = kind;
    setWindowTitle(QStringLiteral("Quick Loop Configuration - ") + storedToQString(panelName));
    stbPanels[0]->setText(storedToQString(panelName));
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        SetTabPageShown(*pgcQConf, GetLoopTab(loop), loops > loop);
}

void TfrmQConf::AddLoopDevice(int32_t loop, int32_t address, int32_t subAddress, int32_t zone,
                              const std::string& typeName, const std::string& subType,
                              const std::string& locationText, int32_t subDeviceId)
{
    if (loop < 0 || loop >= QConfLoopCount)
        return;
    RLoopDevice row;
    row.Address = address;
    row.SubAddress = subAddress;
    row.TypeName = typeName;
    row.SubType = subType;
    row.Zone = zone;
    row.LocationText = locationText;
    row.SubDeviceId = subDeviceId;
    m_loops[static_cast<std::size_t>(loop)].push_back(std::move(row));
}

QWidget* TfrmQConf::GetLoopTab(int32_t loop) const
{
    return loop >= 0 && loop < QConfLoopCount ? tabLoops[static_cast<std::size_t>(loop)] : nullptr;
}

void TfrmQConf::SetLoopTabCaption(int32_t loop, const QString& caption)
{
    // Loops are shown from the first, so a shown loop's tab stands at its own number.
    if (TabShown(loop))
        pgcQConf->setTabText(loop, caption);
}

bool TfrmQConf::TabShown(int32_t loop) const
{
    return TabPageShown(*pgcQConf, GetLoopTab(loop));
}

int32_t TfrmQConf::GetRowZone(int32_t loop, int32_t subDeviceId) const
{
    if (loop < 0 || loop >= QConfLoopCount)
        return 0;
    for (const RLoopDevice& row : m_loops[static_cast<std::size_t>(loop)])
        if (row.SubDeviceId == subDeviceId)
            return m_kind.SinglePanel && row.Zone == 0 ? 1 : row.Zone;
    return 0;
}

std::string TfrmQConf::GetRowLocationText(int32_t loop, int32_t subDeviceId) const
{
    if (loop < 0 || loop >= QConfLoopCount)
        return {};
    for (const RLoopDevice& row : m_loops[static_cast<std::size_t>(loop)])
        if (row.SubDeviceId == subDeviceId)
            return row.LocationText;
    return {};
}

bool TfrmQConf::HasRow(int32_t loop, int32_t subDeviceId) const
{
    if (loop < 0 || loop >= QConfLoopCount)
        return false;
    for (const RLoopDevice& row : m_loops[static_cast<std::size_t>(loop)])
        if (row.SubDeviceId == subDeviceId)
            return true;
    return false;
}

void TfrmQConf::FillGrid(int32_t loop)
{
    if (loop < 0 || loop >= QConfLoopCount || !TabShown(loop) || m_loops[static_cast<std::size_t>(loop)].empty())
        return;
    SortLoopRows(m_loops[static_cast<std::size_t>(loop)], g_sortOrder);
    renderGrid(loop);
}

void TfrmQConf::renderGrid(int32_t loop)
{
    QTableWidget* grid = Grid(loop);
    qrQConfDelegateOf(grid)->commitOpen();
    grid->setCurrentItem(nullptr);
    const auto& rows = m_loops[static_cast<std::size_t>(loop)];
    const QSignalBlocker block(grid);
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const RLoopDevice& row = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {QString::fromStdString(LoopAddressText(row.Address, row.SubAddress)),
                                 storedToQString(row.TypeName), storedToQString(row.SubType),
                                 QString::number(row.Zone), storedToQString(row.LocationText)};
        for (int c = 0; c < 5; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            cell->setFlags(c >= ZoneColumn ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                           : Qt::ItemIsEnabled);
            grid->setItem(r, c, cell);
        }
    }
    grid->show();
    lblNoDevices[static_cast<std::size_t>(loop)]->hide();
}

void TfrmQConf::setCell(int32_t loop, int row, int column, const QString& text)
{
    QTableWidget* grid = Grid(loop);
    if (QTableWidgetItem* cell = grid->item(row, column)) {
        const QSignalBlocker block(grid);
        cell->setText(text);
    }
    qrQConfDelegateOf(grid)->showInEditor(row, column, text);
}

QString TfrmQConf::cellText(int32_t loop, int row, int column) const
{
    const QTableWidgetItem* cell = Grid(loop)->item(row, column);
    return cell ? cell->text() : QString();
}

void TfrmQConf::SetRowZone(int32_t loop, int32_t row, int32_t zone)
{
    auto& rows = m_loops[static_cast<std::size_t>(loop)];
    if (row < 1 || row > static_cast<int32_t>(rows.size()))
        return;
    rows[static_cast<std::size_t>(row - 1)].Zone = zone;
    if (!g_pairing)
        return;
    const int32_t partner = VahPartnerRow(rows, row - 1);
    if (partner < 0)
        return;
    g_pairing = false;
    rows[static_cast<std::size_t>(partner)].Zone = zone;
    setCell(loop, partner, ZoneColumn, QString::number(zone));
}

void TfrmQConf::SetRowText(int32_t loop, int32_t row, const std::string& text)
{
    auto& rows = m_loops[static_cast<std::size_t>(loop)];
    if (row >= 1 && row <= static_cast<int32_t>(rows.size()))
        rows[static_cast<std::size_t>(row - 1)].LocationText = text;
}

void TfrmQConf::MarkModified()
{
    m_modified = true;
    stbPanels[3]->setText(QStringLiteral("Modified"));
}

QConfSort TfrmQConf::SortOrder()
{
    return g_sortOrder;
}

QTableWidget* TfrmQConf::ActiveGrid() const
{
    return Grid(ActiveLoop());
}

int32_t TfrmQConf::ActiveLoop() const
{
    const int index = pgcQConf->currentIndex();
    return index >= 0 && index < QConfLoopCount ? index : 0;
}

// ---- Editing -----------------------------------------------------------------------------

void TfrmQConf::stgActiveGetEditText(int32_t loop, int row, int column)
{
    m_editStartText = cellText(loop, row, column);
    const auto& rows = m_loops[static_cast<std::size_t>(loop)];
    const bool listed = row >= 0 && row < static_cast<int>(rows.size());
    m_editStartZone = listed ? rows[static_cast<std::size_t>(row)].Zone : 0;
    // The VAH partner as it was, in case this edit's keystrokes pair a zone into it and the
    // edit is then refused.
    m_editStartPartner = listed ? VahPartnerRow(rows, row) : -1;
    m_editStartPartnerZone = m_editStartPartner >= 0 ? rows[static_cast<std::size_t>(m_editStartPartner)].Zone : 0;
    m_editStartPartnerText = m_editStartPartner >= 0 ? cellText(loop, m_editStartPartner, ZoneColumn) : QString();
}

void TfrmQConf::revertZoneCell(int32_t loop, int row, const QString& cellShows)
{
    // Earlier keystrokes of this edit may have stored a zone: the row and its VAH partner each
    // go back to what they had when the editor opened (the partner's own zone, which need not
    // be this row's), so every cell and its row agree.
    setCell(loop, row, ZoneColumn, cellShows);
    auto& rows = m_loops[static_cast<std::size_t>(loop)];
    if (row >= 0 && row < static_cast<int>(rows.size()))
        rows[static_cast<std::size_t>(row)].Zone = m_editStartZone;
    if (m_editStartPartner >= 0 && m_editStartPartner < static_cast<int32_t>(rows.size())
        && m_editStartPartner == VahPartnerRow(rows, row)) {
        rows[static_cast<std::size_t>(m_editStartPartner)].Zone = m_editStartPartnerZone;
        setCell(loop, m_editStartPartner, ZoneColumn, m_editStartPartnerText);
    }
    g_pairing = true;
}

void TfrmQConf::storeZoneCell(int32_t loop, int row, int zone, const QString& text)
{
    setCell(loop, row, ZoneColumn, text);
    SetRowZone(loop, row + 1, zone);
    MarkModified();
}

void TfrmQConf::stgActiveSetEditText(int32_t loop, int row, int column, const QString& text)
{
    if (text == m_editStartText && cellText(loop, row, column) == text)
        return;
    // Every keystroke in a cell editor turns the pairing of "VAH" points on again.
    g_pairing = true;
    if (column == ZoneColumn) {
        pnlcharsleft->clear();
        const QConfZoneCheck check = CheckQConfZoneText(qStringToStored(text), m_kind.ZoneCount(), m_kind.SinglePanel);
        if (check.Entry == ZoneEntry::Empty) {
            // An emptied cell stores no zone: the row keeps the zone it had before this edit,
            // not one its earlier keystrokes made ("1" on the way from "12" to nothing).
            revertZoneCell(loop, row, text);
            MarkModified();
            return;
        }
        if (check.Entry == ZoneEntry::Store && check.CellText == qStringToStored(text)) {
            storeZoneCell(loop, row, check.Zone, text);
            return;
        }
        // Anything else stays in the cell as typed while the row keeps the zone it had
        // before this edit (its earlier keystrokes may have stored one: "50" on the way to
        // "501"); Back and the window's close name the cell with its range. The words stand
        // where the typing is, with no box over the editor's own key.
        revertZoneCell(loop, row, text);
        pnlcharsleft->setText(zoneRangeWords() + QStringLiteral("  "));
        return;
    }
    if (column != TextColumn)
        return;
    std::string stored = qStringToStored(text);
    if (stored.size() > QConfTextCapacity) {
        stored = cut40(stored);
        setCell(loop, row, column, storedToQString(stored));
    } else {
        setCell(loop, row, column, text);
    }
    pnlcharsleft->setText(QStringLiteral("%1 Characters Left  ").arg(40 - static_cast<int>(stored.size())));
    SetRowText(loop, row + 1, stored);
    MarkModified();
}

// ---- Grid cursor and mouse -----------------------------------------------------------------

bool TfrmQConf::CanSelectCell(int column)
{
    return column == ZoneColumn || column == TextColumn;
}

bool TfrmQConf::CellEditorOpen(int32_t loop, int row, int column) const
{
    QTableWidget* grid = Grid(loop);
    return grid->indexWidget(grid->model()->index(row, column)) != nullptr;
}

void TfrmQConf::openCellEditor(int32_t loop, int row, int column)
{
    QTableWidget* grid = Grid(loop);
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell || !CanSelectCell(column) || !grid->isVisible())
        return;
    if (grid->currentRow() != row || grid->currentColumn() != column)
        grid->setCurrentCell(row, column);
    if (!CellEditorOpen(loop, row, column))
        grid->editItem(cell);
}

void TfrmQConf::stgActiveSelectCell(int32_t loop, int row, int column)
{
    QTableWidget* grid = Grid(loop);
    if (row < 0 || row >= grid->rowCount() || !CanSelectCell(column))
        return;
    if (const QTableWidgetItem* address = grid->item(row, AddressColumn))
        stbPanels[2]->setText(address->text());
    openCellEditor(loop, row, column);
}

void TfrmQConf::stgActiveMouseUp(int32_t loop, int downRow, int downColumn, int upRow, int upColumn)
{
    QTableWidget* grid = Grid(loop);
    if (downRow != upRow || downColumn != upColumn) {
        // A drag: the range stays selected without an editor over it.
        qrQConfDelegateOf(grid)->closeOpen();
        if (grid->currentRow() >= 0 && !CanSelectCell(grid->currentColumn()))
            grid->selectionModel()->setCurrentIndex(grid->model()->index(grid->currentRow(), ZoneColumn),
                                                    QItemSelectionModel::NoUpdate);
        return;
    }
    if (upRow == HeadingRow || upColumn == AddressColumn) {
        // The address or the heading: to the Zone cell of that row, or of the row the cursor is on.
        const int row = upRow >= 0 ? upRow : std::max(grid->currentRow(), 0);
        if (row < grid->rowCount())
            openCellEditor(loop, row, ZoneColumn);
        return;
    }
    if (upRow >= 0 && CanSelectCell(upColumn))
        openCellEditor(loop, upRow, upColumn);
}

void TfrmQConf::stgActiveDblClick(int32_t loop, int row, int column)
{
    if (!CanSelectCell(column) || row < 0 || row >= Grid(loop)->rowCount())
        return;
    if (CellEditorOpen(loop, row, column))
        qrQConfDelegateOf(Grid(loop))->closeOpen();
    else
        openCellEditor(loop, row, column);
}

void TfrmQConf::UpdateFillCommands()
{
    const auto ranges = ActiveGrid()->selectedRanges();
    const bool column = ranges.size() == 1 && ranges[0].columnCount() == 1 && ranges[0].rowCount() > 1;
    const int which = column ? ranges[0].leftColumn() : -1;
    mnuFill->setEnabled(which == ZoneColumn || which == TextColumn);
    mnuiFill->setEnabled(which == TextColumn);
    cmdFill->setEnabled(mnuFill->isEnabled());
    cmdiFill->setEnabled(mnuiFill->isEnabled());
}

void TfrmQConf::mnuFillClick()
{
    FillSelection(false);
}

void TfrmQConf::cmdFillClick()
{
    FillSelection(false);
}

void TfrmQConf::mnuiFillClick()
{
    FillSelection(true);
}

void TfrmQConf::cmdiFillClick()
{
    FillSelection(true);
}

void TfrmQConf::FillSelection(bool series)
{
    UpdateFillCommands();
    if (!(series ? mnuiFill : mnuFill)->isEnabled())
        return;
    const int32_t loop = ActiveLoop();
    QTableWidget* grid = Grid(loop);
    const QTableWidgetSelectionRange range = grid->selectedRanges().at(0);
    const int column = range.leftColumn();
    const int top = range.topRow();
    const QString topText = cellText(loop, top, column);
    if (column == ZoneColumn) {
        const QConfZoneCheck check = CheckQConfZoneText(qStringToStored(topText), m_kind.ZoneCount(), m_kind.SinglePanel);
        if (check.Entry != ZoneEntry::Store)
            return; // an empty or unusable top cell fills nothing
        g_pairing = true;
        for (int r = top; r <= range.bottomRow(); ++r) {
            g_pairing = true;
            storeZoneCell(loop, r, check.Zone, QString::fromStdString(check.CellText));
        }
        return;
    }
    std::vector<std::string> texts;
    if (series)
        texts = SeriesFillTexts(qStringToStored(topText), qStringToStored(cellText(loop, top + 1, column)),
                                range.rowCount());
    else
        texts.assign(static_cast<std::size_t>(range.rowCount()), qStringToStored(topText));
    for (int i = 0; i < range.rowCount(); ++i) {
        const std::string text = cut40(texts[static_cast<std::size_t>(i)]);
        setCell(loop, top + i, column, storedToQString(text));
        SetRowText(loop, top + i + 1, text);
    }
    MarkModified();
}

void TfrmQConf::cmdRepClick()
{
    ShowModal(*Replace);
    // Reached from the menu by keys, the menu bar held the focus and got it back, where Escape
    // only leaves the menu: the keys go back to the grid, whose cell they were in.
    if (QTableWidget* grid = ActiveGrid())
        grid->setFocus(Qt::OtherFocusReason);
}

void TfrmQConf::ReplaceReplace(const std::string& find, const std::string& replacement)
{
    const int32_t loop = ActiveLoop();
    auto& rows = m_loops[static_cast<std::size_t>(loop)];
    for (int r = 0; r < Grid(loop)->rowCount() && r < static_cast<int>(rows.size()); ++r) {
        std::string text = qStringToStored(cellText(loop, r, TextColumn));
        if (!ReplaceFirst(text, find, replacement))
            continue;
        setCell(loop, r, TextColumn, storedToQString(text));
        rows[static_cast<std::size_t>(r)].LocationText = text;
    }
    MarkModified();
}

void TfrmQConf::actCopyExecute()
{
    QTableWidget* grid = ActiveGrid();
    const auto ranges = grid->selectedRanges();
    if (ranges.isEmpty() || grid->currentRow() < 0)
        return;
    m_clipboard.clear();
    m_clipboard.push_back(cellText(ActiveLoop(), grid->currentRow(), ranges[0].leftColumn()));
}

void TfrmQConf::actCutExecute()
{
    actCopyExecute();
    if (QLineEdit* editor = qrQConfDelegateOf(ActiveGrid())->openEditor())
        editor->cut();
    MarkModified();
}

void TfrmQConf::pasteInto(int32_t loop, int row, int column, const QString& text)
{
    if (column == ZoneColumn) {
        const QConfZoneCheck check = CheckQConfZoneText(qStringToStored(text), m_kind.ZoneCount(), m_kind.SinglePanel);
        if (check.Entry != ZoneEntry::Store)
            return; // the row keeps its zone and the cell its text
        storeZoneCell(loop, row, check.Zone, QString::fromStdString(check.CellText));
        return;
    }
    if (column == TextColumn) {
        const std::string stored = cut40(qStringToStored(text));
        setCell(loop, row, column, storedToQString(stored));
        SetRowText(loop, row + 1, stored);
        MarkModified();
    }
}

void TfrmQConf::actPasteExecute()
{
    if (m_clipboard.empty())
        return;
    const int32_t loop = ActiveLoop();
    const auto ranges = Grid(loop)->selectedRanges();
    if (ranges.isEmpty() || ranges[0].topRow() >= Grid(loop)->rowCount())
        return;
    pasteInto(loop, ranges[0].topRow(), ranges[0].leftColumn(), m_clipboard.front());
}

void TfrmQConf::SortBy(QConfSort order)
{
    // The grid is refilled from its rows: a Zone cell whose text is no zone is named first
    // rather than lost under the sorted rows.
    if (!zoneCellsTaken(false))
        return;
    g_sortOrder = order;
    FillGrid(ActiveLoop());
}

void TfrmQConf::mnuSortbyAddressClick()
{
    SortBy(QConfSort::Address);
}

void TfrmQConf::mnuSortbyTypeClick()
{
    SortBy(QConfSort::Type);
}

void TfrmQConf::mnuSortbySubTypeClick()
{
    SortBy(QConfSort::SubType);
}

void TfrmQConf::mnuSortbyZoneClick()
{
    SortBy(QConfSort::Zone);
}

void TfrmQConf::mnuSortbyLocationTextClick()
{
    SortBy(QConfSort::LocationText);
}

void TfrmQConf::mnuSortClick()
{
    for (std::size_t i = 0; i < mnuSort.size(); ++i)
        mnuSort[i]->setChecked(static_cast<std::size_t>(g_sortOrder) == i);
}

// ---- Tabs, panels, showing and closing -----------------------------------------------------

void TfrmQConf::focusFirstZone()
{
    if (!TabShown(0))
        return;
    QTableWidget* grid = ActiveGrid();
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, ZoneColumn);
}

void TfrmQConf::pgcQConfChange()
{
    stbPanels[1]->setText(pgcQConf->tabText(pgcQConf->currentIndex()));
    stbPanels[2]->clear();
    if (TabShown(0)) {
        focusFirstZone();
        cmdRep->setEnabled(ActiveGrid()->rowCount() > 0);
    }
    UpdateFillCommands();
}

void TfrmQConf::cmbPanelChange()
{
    if (!m_host)
        return;
    // The rows are applied and the grids refilled: a Zone cell whose text is no zone would be
    // lost without a word. It is named, and the panel shown stays chosen.
    if (!zoneCellsTaken(false)) {
        const QSignalBlocker block(cmbPanel);
        cmbPanel->setCurrentIndex(m_shownPanel);
        return;
    }
    m_shownPanel = cmbPanel->currentIndex();
    m_host->ApplyQuickConfig(false);
    const auto number = WholeNumber(qStringToStored(cmbPanel->currentText().left(2)));
    ClearGrids();
    m_host->FillQuickConfig(number.value_or(-1));
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        FillGrid(loop);
    pgcQConfChange();
}

void TfrmQConf::FormShow()
{
    g_pairing = true;
    m_shownPanel = cmbPanel->currentIndex();
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        FillGrid(loop);
    const bool single = m_kind.SinglePanel;
    cmbPanel->setHidden(single);
    lblPanel->setHidden(single);
    pgcQConfChange();
}

void TfrmQConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmQConf::closeEvent(QCloseEvent* event)
{
    // The close box skips Back's check of empty cells (an empty Zone cell keeps its row's
    // zone); a cell whose text is no zone is named by reject(), which keeps the window open.
    QDialog::closeEvent(event);
}

QString TfrmQConf::zoneRangeWords() const
{
    return QStringLiteral("Zone must be a number from %1 to %2").arg(m_kind.SinglePanel ? 1 : 0).arg(m_kind.ZoneCount());
}

bool TfrmQConf::zoneCellsTaken(bool emptyRefused)
{
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop) {
        if (!TabShown(loop) || Grid(loop)->isHidden())
            continue;
        QTableWidget* grid = Grid(loop);
        qrQConfDelegateOf(grid)->commitOpen();
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString text = cellText(loop, r, ZoneColumn);
            const QConfZoneCheck check = CheckQConfZoneText(qStringToStored(text), m_kind.ZoneCount(), m_kind.SinglePanel);
            QString words;
            if (check.Entry == ZoneEntry::Empty) {
                if (!emptyRefused)
                    continue;
                words = QStringLiteral("Please enter a Zone number or 0 for none");
            } else if (check.Entry == ZoneEntry::Store && check.CellText == qStringToStored(text)) {
                continue;
            } else {
                words = CellRangeMessage(QStringLiteral("Zone"), cellText(loop, r, AddressColumn),
                                         m_kind.SinglePanel ? 1 : 0, m_kind.ZoneCount());
            }
            pgcQConf->setCurrentWidget(GetLoopTab(loop));
            // The cell keeps what was typed (a single panel's 0 too) until the user mends it.
            openCellEditor(loop, r, ZoneColumn);
            MessageAfterCurrentEvent(this, MessageKind::Error, words);
            return false;
        }
    }
    return true;
}

void TfrmQConf::mnuCloseClick()
{
    if (zoneCellsTaken(true))
        accept();
}

void TfrmQConf::reject()
{
    // The rows are applied however the window closes: a Zone cell whose text was not taken
    // is named rather than left for the user to think it stored. An empty cell keeps its
    // row's zone, as the close box always let it.
    if (zoneCellsTaken(false))
        QDialog::reject();
}

void TfrmQConf::cmdBackClick()
{
    mnuCloseClick();
}

// ---- Loop export file ----------------------------------------------------------------------

std::vector<CxlSection> TfrmQConf::exportSections() const
{
    std::vector<CxlSection> sections;
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop) {
        CxlSection section;
        const auto& rows = m_loops[static_cast<std::size_t>(loop)];
        if (TabShown(loop) && !Grid(loop)->isHidden())
            for (int r = 0; r < Grid(loop)->rowCount() && r < static_cast<int>(rows.size()); ++r) {
                CxlRow row;
                row.AddressText = qStringToStored(cellText(loop, r, AddressColumn));
                // An empty Zone cell stands for the zone its row keeps.
                row.Zone = ParseTypedNumber(qStringToStored(cellText(loop, r, ZoneColumn))).value_or(rows[static_cast<std::size_t>(r)].Zone);
                row.LocationText = qStringToStored(cellText(loop, r, TextColumn));
                section.push_back(std::move(row));
            }
        sections.push_back(std::move(section));
    }
    return sections;
}

void TfrmQConf::mnuExportLoopsClick()
{
    // The file carries what the cells show: a Zone cell whose text is no zone is named first.
    if (!zoneCellsTaken(false))
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Export Loops for Panel");
    request.Filter = QStringLiteral("Corvex Loops|*.cxl");
    request.DefaultExt = QStringLiteral("cxl");
    request.ConfirmOverwrite = true;
    const auto path = Prompts().saveFileName(request);
    if (!path)
        return;
    int32_t shown = 0;
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        if (TabShown(loop))
            shown = loop + 1;
    const std::string bytes = WriteLoopExport(exportSections(), LoopExportSectionCount(shown));
    // Written whole through the one writer of a file the user chose, which replaces no
    // read-only file.
    QString reason;
    if (!SaveWholeFile(QFile::decodeName(QByteArray::fromStdString(*path)), bytes.data(),
                       static_cast<qint64>(bytes.size()), reason))
        Prompts().message(MessageKind::Error, QStringLiteral("Error Exporting Loops\r") +
                                                  QFile::decodeName(QByteArray::fromStdString(*path)) +
                                                  QStringLiteral("\r") + reason);
}

void TfrmQConf::cmdExpClick()
{
    mnuExportLoopsClick();
}

void TfrmQConf::cmdImpClick()
{
    mnuImportLoopsClick();
}

void TfrmQConf::mnuImportLoopsClick()
{
    // The grids are refilled from their rows: a Zone cell whose text is no zone is named first.
    if (!zoneCellsTaken(false))
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Import Loops for Panel");
    request.Filter = QStringLiteral("Corvex Loops|*.cxl");
    request.DefaultExt = QStringLiteral("cxl");
    request.MustExist = true;
    const auto path = Prompts().openFileName(request);
    if (!path)
        return;
    // Looked at before it is opened: a pipe or a pseudo-file would block the open or the read.
    if (const std::string refused = ChosenFileRefusal(*path); !refused.empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("Error Importing Loops\r") +
                                                  QFile::decodeName(QByteArray::fromStdString(*path)) +
                                                  QStringLiteral("\r") + QString::fromStdString(refused));
        return;
    }
    QFile file(QFile::decodeName(QByteArray::fromStdString(*path)));
    std::vector<CxlSection> sections;
    CxlRead result = CxlRead::Damaged;
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaxImportBytes) {
        const QByteArray bytes = file.read(MaxImportBytes + 1);
        if (bytes.size() <= MaxImportBytes)
            result = ReadLoopExport(bytes.toStdString(), m_kind.ZoneCount(), sections);
    }
    if (result == CxlRead::NotLoopExport)
        return;
    if (result == CxlRead::Damaged) {
        Prompts().message(MessageKind::Error, QStringLiteral("Error Importing Loops"));
        return;
    }
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        if (!Grid(loop)->isHidden())
            qrQConfDelegateOf(Grid(loop))->commitOpen();
    ApplyLoopExport(m_loops, sections);
    for (int32_t loop = 0; loop < QConfLoopCount; ++loop)
        if (!Grid(loop)->isHidden())
            renderGrid(loop);
    MarkModified();
}

// ---- Printing ------------------------------------------------------------------------------

void TfrmQConf::actPrintExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    PrintActiveGrid(printer);
}

void TfrmQConf::PrintActiveGrid(QPrinter& printer)
{
    QFont font(QStringLiteral("Courier New"), 8);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(8);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    painter.setFont(font);
    const int lineHeight = QFontMetrics(font, &printer).height();
    const int32_t loop = ActiveLoop();
    QTableWidget* grid = Grid(loop);
    std::vector<std::string> lines;
    std::array<std::string, 5> heading;
    for (int c = 0; c < 5; ++c)
        heading[static_cast<std::size_t>(c)] = qStringToStored(grid->horizontalHeaderItem(c)->text());
    lines.push_back(LoopPrintLine(heading, true));
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::array<std::string, 5> cells;
        for (int c = 0; c < 5; ++c)
            cells[static_cast<std::size_t>(c)] = qStringToStored(cellText(loop, r, c));
        lines.push_back(LoopPrintLine(cells, false));
    }
    const std::string title = qStringToStored(QApplication::applicationDisplayName()) + " - "
                              + qStringToStored(cmbPanel->currentText());
    int32_t page = 0;
    // The loop as its tab names it (DisplayLoopNumber, given with the tab's caption).
    const int32_t shownLoop = pgcQConf->tabText(pgcQConf->currentIndex()).section(QLatin1Char(' '), 1, 1).toInt();
    for (const PrintText& text : LayoutLoopPrint(title, shownLoop, lines, lineHeight)) {
        for (; page < text.Page; ++page)
            printer.newPage();
        // Printer units: the text's top-left corner, as the layout gives it.
        painter.drawText(QRect(text.X, text.Y, printer.width(), lineHeight * 2), Qt::AlignLeft | Qt::AlignTop,
                         storedToQString(text.Text));
    }
    painter.end();
}

} // namespace corvex
