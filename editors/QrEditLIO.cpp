/*
 * Builds the local I/O dialog as two tabbed three-column grids, one for inputs and one for
 * outputs. PrepareGrids names and empties every row and resets the m_filled marks. SetInputRow and
 * SetOutputRow then fill rows and mark them. Each grid's CellEditDelegate sends every keystroke to
 * stg1SetEditText or stg2SetEditText, which cut an over-long location text back to LioTextCapacity
 * in both the open editor and the cell. On OK, open editors are committed first; then CheckZones
 * must pass before LocationText and Zone are read back.
 */
#include "editors/QrEditLIO.h"

#include "editors/EditRules.h"
#include "model/FixedLabels.h"
#include "model/LIOFields.h"
#include "model/MessageKind.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/CellCapacity.h"
#include "widgets/NumberBoxes.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace corvex {

namespace {

// Output grid row 0 is channel 10 for LocalIOChannelName and IsVireoLocalIOChannel, while input
// rows are channels 0 upward, so output row 4 is channel 14.
constexpr int FirstOutputChannel = 10;

// The cell editor of the grids: the Location Text cells take no more than their capacity, and
// every change of the text reaches the window's edit handler.
class CellEditDelegate : public CellEditorDelegate {
public:
    using Handler = std::function<void(int column, int row, const QString& text)>;
    // The handler gets (column, row, text) for each edit; the grid is the parent, so the delegate
    // lives as long as its grid.
    CellEditDelegate(Handler handler, QObject* parent) : CellEditorDelegate(parent), m_handler(std::move(handler)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only a QLineEdit editor is limited and wired; any other editor the base class makes is
        // returned as it is.
        QWidget* editor = CellEditorDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // index is only a reference valid for this call, so the lambda captures plain copies
            // of column and row.
            const int column = index.column();
            const int row = index.row();
            // Only the location text column gets the capacity limit; name cells cannot be edited
            // (see buildPage), and zone cells take any text.
            if (column == TfrmEditLIO::TextColumn)
                LimitCellEditor(line, static_cast<int>(LioTextCapacity()));
            // A zone cell keeps every key as typed, letters, signs and points too: OK names a
            // cell that holds no zone (CheckZones) rather than a dropped key leaving another
            // number to be stored ("12.5" as 125).
            connect(line, &QLineEdit::textEdited, this,
                    Guarded("TfrmEditLIO::SetEditText",
                            [this, column, row](const QString& text) { m_handler(column, row, text); }));
        }
        return editor;
    }

    // The open editor shows text instead of what it holds; the edit goes on. (Closing it here,
    // inside its own edit handler, would hand the keys still coming to a new edit.)
    void keepText(const QString& text)
    {
        // With no editor open, nothing happens.
        if (QLineEdit* editor = openEditor())
            editor->setText(text);
    }

    // Hands what the open editor holds to the grid (OK may be pressed while a cell is edited).
    void commitOpenEditor()
    {
        // commitData writes the editor's text into the cell, so CheckZones and the read-back see
        // what was typed but not yet confirmed.
        if (QLineEdit* editor = openEditor())
            emit commitData(editor);
    }

private:
    Handler m_handler;
};

CellEditDelegate* delegateOf(QTableWidget* table)
{
    // The static_cast relies on the grid's delegate being the CellEditDelegate set in buildPage,
    // as it is for stg1 and stg2.
    return static_cast<CellEditDelegate*>(table->itemDelegate());
}

} // namespace

TfrmEditLIO::TfrmEditLIO(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

// Returns a tab page holding a rows-by-3 grid and hands the grid out through table; the first
// header reads Input or Output.
QWidget* TfrmEditLIO::buildPage(bool output, QTableWidget*& table, int rows)
{
    const QString kind = output ? QStringLiteral("Output") : QStringLiteral("Input");
    auto* page = new QWidget(pgc);
    table = new QTableWidget(rows, 3, page);
    table->setHorizontalHeaderLabels(
        {kind, QString::fromLatin1(LIOField::Text.Caption), QString::fromLatin1(LIOField::Zone.Caption)});
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The three columns fit the grid side by side: wider, the grid scrolls sideways when the
    // zone is typed into and cuts the channel's name off at the left.
    table->setColumnWidth(NameColumn, 170);
    table->setColumnWidth(TextColumn, 270);
    // The zone column takes whatever width is left.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setItemDelegate(new CellEditDelegate(
        [this, output](int column, int row, const QString& text) {
            // output picks the grid's own handler, so one delegate class serves both grids.
            if (output)
                stg2SetEditText(column, row, text);
            else
                stg1SetEditText(column, row, text);
        },
        table));
    // Every cell gets an item up front, because PrepareGrids, setRow and CheckZones use item()
    // without a null check.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* cell = new QTableWidgetItem;
            // Name cells are enabled but neither selectable nor editable, so only the text and
            // zone columns take edits.
            if (column == NameColumn)
                cell->setFlags(Qt::ItemIsEnabled);
            table->setItem(row, column, cell);
        }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(table);
    return page;
}

void TfrmEditLIO::buildUi()
{
    setWindowTitle(QStringLiteral("Configure Local I/O"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeader = MakeHeaderBand(QStringLiteral("Configure Panel Local I/O Settings"), this);
    lblName = new QLabel(QStringLiteral("Panel Name"), this);
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);

    pgc = new QTabWidget(this);
    tbsht1 = buildPage(false, stg1, InputRows);
    tbsht2 = buildPage(true, stg2, OutputRows);
    pgc->addTab(tbsht1, QStringLiteral("  Inputs    "));
    pgc->addTab(tbsht2, QStringLiteral("  Outputs   "));

    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    cmdOK->setToolTip(QStringLiteral("Apply settings"));
    cmdCancel = buttons.Second;
    auto* body = new QVBoxLayout;
    body->addWidget(lblName);
    body->addWidget(pgc, 1);
    FrameEditorDialog(*this, lblHeader, body, buttons);
    setFixedSize(600, 560);

    // A press on any free spot of the dialog moves it.
    ClientAreaDrag::Install(this);
    // The commit must come before CheckZones; without it a zone still in an open editor would not
    // be in the cell being checked.
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmEditLIO::cmdOKClick", [this] {
                delegateOf(stg1)->commitOpenEditor();
                delegateOf(stg2)->commitOpenEditor();
                // A refused zone leaves the dialog open with the offending cell current.
                if (CheckZones())
                    accept();
            }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmEditLIO::cmdCancelClick", [this] { reject(); }));
}

void TfrmEditLIO::PrepareGrids(bool vireoPanel)
{
    for (const bool output : {false, true}) {
        QTableWidget* table = grid(output);
        // Row 0's height is applied to every row so that all rows share one height.
        const int height = table->rowHeight(0);
        for (int row = 0; row < table->rowCount(); ++row) {
            const int channel = output ? row + FirstOutputChannel : row;
            table->setRowHeight(row, height);
            table->item(row, NameColumn)->setText(storedToQString(LocalIOChannelName(channel, vireoPanel)));
            table->item(row, TextColumn)->setText(QString());
            table->item(row, ZoneColumn)->setText(QString());
            // Rows are hidden only for a vireoPanel call and only for channels
            // IsVireoLocalIOChannel rejects; a later non-vireo call shows every row again.
            table->setRowHidden(row, vireoPanel && !IsVireoLocalIOChannel(channel));
        }
        // All marks are cleared here, so only rows set after this call count as filled from a
        // record.
        m_filled[output ? 1 : 0].assign(static_cast<std::size_t>(table->rowCount()), false);
    }
    pgc->setCurrentWidget(tbsht1);
}

void TfrmEditLIO::setRow(QTableWidget* table, int row, int16_t zone, const std::string& text)
{
    // A row outside the grid is ignored.
    if (row < 0 || row >= table->rowCount())
        return;
    table->item(row, TextColumn)->setText(storedToQString(text));
    table->item(row, ZoneColumn)->setText(QString::number(zone));
    // Any grid other than stg2 marks the input list.
    std::vector<bool>& filled = m_filled[table == stg2 ? 1 : 0];
    // Before PrepareGrids has sized the list, the cells are still set but the row stays unmarked.
    if (static_cast<std::size_t>(row) < filled.size())
        filled[static_cast<std::size_t>(row)] = true;
}

void TfrmEditLIO::SetInputRow(int row, int16_t zone, const std::string& text)
{
    setRow(stg1, row, zone, text);
}

void TfrmEditLIO::SetOutputRow(int row, int16_t zone, const std::string& text)
{
    setRow(stg2, row, zone, text);
}

void TfrmEditLIO::setEditText(QTableWidget* table, int column, int row, const QString& text)
{
    // The length is measured in the stored form that qStringToStored produces, which is what
    // LioTextCapacity counts. A text within capacity returns here unchanged; a text one byte over
    // is cut back to exactly the capacity.
    const std::string stored = qStringToStored(text);
    if (stored.size() <= LioTextCapacity())
        return;
    const QString cut = storedToQString(CutStoredText(stored, LioTextCapacity()));
    // Writing back into the editor keeps the edit open, now holding the cut text.
    delegateOf(table)->keepText(cut);
    // The cell is also set, so a read-back sees the cut text even if the editor is never
    // committed.
    if (QTableWidgetItem* cell = table->item(row, column))
        cell->setText(cut);
}

void TfrmEditLIO::stg1SetEditText(int column, int row, const QString& text)
{
    setEditText(stg1, column, row, text);
}

void TfrmEditLIO::stg2SetEditText(int column, int row, const QString& text)
{
    setEditText(stg2, column, row, text);
}

std::string TfrmEditLIO::LocationText(bool output, int row) const
{
    const QTableWidgetItem* cell = grid(output)->item(row, TextColumn);
    // The text is cut again on read-back, so text that reached the cell by any path still comes
    // back within capacity; a missing cell gives an empty string.
    return cell ? CutStoredText(qStringToStored(cell->text()), LioTextCapacity()) : std::string();
}

std::optional<int16_t> TfrmEditLIO::Zone(bool output, int row) const
{
    const QTableWidgetItem* cell = grid(output)->item(row, ZoneColumn);
    // LioZoneOf decides what counts as a zone; a missing cell gives nullopt.
    return cell ? LioZoneOf(qStringToStored(cell->text())) : std::nullopt;
}

bool TfrmEditLIO::CheckZones()
{
    for (const bool output : {false, true}) {
        QTableWidget* table = grid(output);
        const std::vector<bool>& filled = m_filled[output ? 1 : 0];
        for (int row = 0; row < table->rowCount(); ++row) {
            // Hidden rows are never checked.
            if (table->isRowHidden(row))
                continue;
            const QString text = table->item(row, ZoneColumn)->text();
            // A row counts as filled only when PrepareGrids sized the list and setRow then marked
            // that row.
            const bool rowHasRecord = static_cast<std::size_t>(row) < filled.size() && filled[static_cast<std::size_t>(row)];
            // A row passes when its zone parses, or when its zone cell is empty and no record
            // filled the row. For example, a filled row whose zone was cleared has empty text but
            // rowHasRecord true, so it is refused; any text that does not parse is refused too.
            if (Zone(output, row) || (text.isEmpty() && !rowHasRecord))
                continue;
            // The page holding the refused row is shown and its zone cell made current before the
            // message appears.
            pgc->setCurrentWidget(output ? tbsht2 : tbsht1);
            table->setCurrentCell(row, ZoneColumn);
            table->setFocus();
            // OK may have been pressed by Enter in a cell editor: the box waits for that key.
            MessageAfterCurrentEvent(this, MessageKind::Error,
                                     CellRangeMessage(QStringLiteral("Zone"), table->item(row, NameColumn)->text(), 0,
                                                      LioZoneLimit));
            // Only the first refused row is reported; later rows are checked on the next OK.
            return false;
        }
    }
    return true;
}

} // namespace corvex
