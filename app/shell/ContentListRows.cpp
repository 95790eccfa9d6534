/*
 * Fills the main window's content list from a content view and keeps the user's selection across
 * refreshes of the same item. Fill rebuilds the columns and rows with signals blocked, widens the
 * columns, lays the gauges over the last column, and then records the shown key in m_shows.
 * SelectionIfShowing reads the selection only while that key still matches, and Reselect restores
 * it by row key after the next Fill. RowItem builds each row, and placeGauges finds a gauge's row
 * by the key that RowItem stores under ItemKeyRole.
 */
#include "app/shell/ContentListRows.h"

#include "app/shell/QrMainInternal.h"
#include "platform/StoredText.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace corvex {

// placeGauges indexes m_gauges by a bar's position, so the gauge array handed in must have exactly
// as many slots as the window has gauges; this is checked at compile time.
static_assert(ContentListRows::GaugeCount == static_cast<std::size_t>(TfrmMain::GaugeCount));

ContentListRows::ContentListRows(QTreeWidget& list, const Gauges& gauges, NavigatorImageList& images)
    : m_list(list), m_gauges(gauges), m_images(images)
{
}

void ContentListRows::Fill(const ContentView& view, bool largeIcons, const std::string& key)
{
    {
        // Signals stay blocked for the whole rebuild, so clearing and refilling fire no selection
        // or current-item handlers on half-built rows; the block ends before placeGauges runs.
        const QSignalBlocker quiet(&m_list);
        m_list.setUpdatesEnabled(false);
        m_list.clear();
        // A view without columns leaves the previous header and widths in place; only the rows are
        // replaced.
        if (view.Columns) {
            QStringList captions;
            for (const ContentColumn& column : *view.Columns)
                captions.append(storedToQString(column.Caption));
            // An empty column list still yields one untitled column (count 1), so column 0 always
            // exists for the row captions.
            if (captions.isEmpty())
                captions.append(QString());
            m_list.setColumnCount(static_cast<int>(captions.size()));
            m_list.setHeaderLabels(captions);
            for (std::size_t i = 0; i < view.Columns->size(); ++i)
                m_list.setColumnWidth(static_cast<int>(i), (*view.Columns)[i].Width);
        }
        // The rows are collected first and inserted with one call rather than one insert each.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(static_cast<qsizetype>(view.Rows.size()));
        for (const ContentRow& row : view.Rows)
            rows.append(RowItem(row, largeIcons));
        m_list.addTopLevelItems(rows);
        // Each column shows its title and its cells' text whole (a device type, a long name):
        // the list scrolls sideways rather than cut them. A column of no width stays hidden.
        m_columns.Widen(m_list);
        m_list.setUpdatesEnabled(true);
    }
    placeGauges(view.Bars);
    // This is set after the fill, so a SelectionIfShowing call before the next Fill compares
    // against the item just shown.
    m_shows = key;
}

QTreeWidgetItem* ContentListRows::RowItem(const ContentRow& row, bool largeIcons) const
{
    const int columns = m_list.columnCount();
    auto* item = new QTreeWidgetItem;
    item->setText(0, storedToQString(row.Caption));
    // Cell i goes to column i+1, and cells beyond the list's columns are dropped: with 3 columns
    // only Cells[0] and Cells[1] show.
    for (std::size_t i = 0; i < row.Cells.size() && static_cast<int>(i) + 1 < columns; ++i)
        item->setText(static_cast<int>(i) + 1, storedToQString(row.Cells[i]));
    if (!largeIcons && row.ImageIndex >= 0)
        item->setIcon(0, m_images.image(row.ImageIndex));
    // The key lets Reselect and placeGauges find the row again; a row with an empty key gets none
    // and can't be reselected or carry a gauge.
    if (!row.Key.empty())
        item->setData(0, TfrmMain::ItemKeyRole, storedToQString(row.Key));
    return item;
}

ContentListRows::Selection ContentListRows::SelectionIfShowing(const std::string& key) const
{
    Selection selection;
    // An empty key, or a different navigator item than the one shown, gives an empty selection, so
    // a selection never carries over to another item's rows.
    if (key.empty() || key != m_shows)
        return selection;
    for (int i = 0; i < m_list.topLevelItemCount(); ++i)
        if (m_list.topLevelItem(i)->isSelected())
            selection.Keys.push_back(mainwindow::keyOf(m_list.topLevelItem(i)));
    selection.Current = mainwindow::keyOf(m_list.currentItem());
    return selection;
}

bool ContentListRows::Reselect(const Selection& selection)
{
    // An empty selection counts as fully restored.
    if (selection.Keys.empty() && selection.Current.empty())
        return true;
    const QSignalBlocker quiet(&m_list);
    std::size_t found = 0;
    for (int i = 0; i < m_list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list.topLevelItem(i);
        const std::string key = mainwindow::keyOf(row);
        if (!selection.Current.empty() && key == selection.Current)
            m_list.setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        if (std::find(selection.Keys.begin(), selection.Keys.end(), key) != selection.Keys.end()) {
            row->setSelected(true);
            ++found;
        }
    }
    // False when fewer listed keys were found than were selected before the refresh.
    return found == selection.Keys.size();
}

int32_t ContentListRows::SelectedRows() const
{
    return static_cast<int32_t>(m_list.selectedItems().size());
}

void ContentListRows::placeGauges(const std::vector<UsageBar>& bars)
{
    // All gauges are hidden first, so only bars of the current view stay visible; with no columns,
    // none show.
    for (QProgressBar* gauge : m_gauges)
        gauge->hide();
    const int last = m_list.columnCount() - 1;
    if (last < 0)
        return;
    for (const UsageBar& bar : bars) {
        if (bar.Position < 0 || bar.Position >= static_cast<int>(GaugeCount))
            continue;
        QTreeWidgetItem* row = nullptr;
        const QString key = storedToQString(bar.RowKey);
        // A linear search by key: the first row whose key matches takes the gauge, and a bar whose
        // row is missing is skipped.
        for (int i = 0; i < m_list.topLevelItemCount() && !row; ++i)
            if (m_list.topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString() == key)
                row = m_list.topLevelItem(i);
        if (!row)
            continue;
        const QRect cell = m_list.visualItemRect(row);
        QProgressBar* gauge = m_gauges[static_cast<std::size_t>(bar.Position)];
        // The gauge covers the last column of the row: a last column at x 300 with width 80 and a
        // row with top 40 and height 18 give the rectangle (300, 40, 80, 18).
        gauge->setGeometry(m_list.columnViewportPosition(last), cell.top(), m_list.columnWidth(last), cell.height());
        // Values outside 0..100 are clamped, so 130 shows as 100 and -5 shows as 0.
        gauge->setValue(std::clamp(bar.Value, 0, 100));
        gauge->setStyleSheet(mainwindow::gaugeStyle(bar.Red));
        gauge->show();
    }
}

} // namespace corvex
