#pragma once
// The content list's rows as a refresh shows them: the rows and columns of a content view,
// each column widened to its title and cells, the usage gauges laid over the last column, and
// the rows the user selected kept across a refresh of the item the list shows. The main
// window's list and gauges are handed in; its handlers run this.

#include <QProgressBar>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/navigator/ContentList.h"
#include "widgets/ColumnFit.h"
#include "widgets/NavigatorImages.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class ContentListRows {
public:
    static constexpr std::size_t GaugeCount = 4;
    using Gauges = std::array<QProgressBar*, GaugeCount>;

    // The rows selected in the list, by key, and its current row.
    struct Selection {
        std::vector<std::string> Keys;
        std::string Current;
    };

    ContentListRows(QTreeWidget& list, const Gauges& gauges, NavigatorImageList& images);

    // Puts the view's rows (and its columns, when it has them) in the list and its gauges over
    // it; largeIcons: the large-icon style, whose rows have no pictures of their own. The list
    // then shows the item of key.
    void Fill(const ContentView& view, bool largeIcons, const std::string& key);
    // The list row of a content row, as a refresh shows it.
    QTreeWidgetItem* RowItem(const ContentRow& row, bool largeIcons) const;
    // The list's selection when it shows the contents of key (else none).
    Selection SelectionIfShowing(const std::string& key) const;
    // Selects again the rows of the selection that the list still shows, the current row too;
    // false when a row selected before is gone.
    bool Reselect(const Selection& selection);
    int32_t SelectedRows() const;

private:
    void placeGauges(const std::vector<UsageBar>& bars);

    QTreeWidget& m_list;
    const Gauges& m_gauges;
    NavigatorImageList& m_images;
    // The columns' widths, widened to their title and cells on each fill.
    ColumnFit m_columns;
    // The navigator item whose contents the list shows: a refresh of the same item keeps the
    // rows the user selected.
    std::string m_shows;
};

} // namespace corvex
