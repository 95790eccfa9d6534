#include "widgets/ColumnFit.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>

namespace corvex {

namespace {

// The view's own item option, as its sizeHintForColumn starts from.
struct ItemOptionOf : QTreeWidget {
    static QStyleOptionViewItem of(const QTreeWidget& view)
    {
        QStyleOptionViewItem option;
        (view.*(&ItemOptionOf::initViewItemOption))(&option);
        return option;
    }
};

// A cell whose width is its text's (and its picture's) alone: no font, check box or size of its own.
bool plainCell(const QTreeWidgetItem& item, int column)
{
    return !item.data(column, Qt::FontRole).isValid() && !item.data(column, Qt::CheckStateRole).isValid() &&
           !item.data(column, Qt::SizeHintRole).isValid();
}

// Entries kept before the store starts afresh: a few loops' worth of texts.
constexpr qsizetype MaxKeptWidths = 8192;

} // namespace

int ColumnFit::ContentsWidth(const QTreeWidget& view, int column)
{
    view.ensurePolished();
    const QHeaderView* header = view.header();
    int width = header->isHidden() ? 0 : header->sectionSizeHint(column);

    const QStyleOptionViewItem option = ItemOptionOf::of(view);
    if (option.font != m_font || view.style() != m_style || view.itemDelegate() != m_delegate ||
        option.decorationSize != m_decoration || m_widths.size() + m_widthsWithIcon.size() > MaxKeptWidths) {
        m_widths.clear();
        m_widthsWithIcon.clear();
        m_font = option.font;
        m_style = view.style();
        m_delegate = view.itemDelegate();
        m_decoration = option.decorationSize;
    }
    // A column with a delegate of its own is measured cell by cell.
    const bool keep = !view.itemDelegateForColumn(column);
    const bool treeColumn = header->logicalIndex(0) == column;
    const int indent = view.indentation();
    const int rootLevel = view.rootIsDecorated() ? 1 : 0;

    auto visit = [&](auto& self, const QTreeWidgetItem& parent, int level) -> void {
        for (int i = 0; i < parent.childCount(); ++i) {
            const QTreeWidgetItem* item = parent.child(i);
            if (item->isHidden())
                continue;
            const QModelIndex index = view.indexFromItem(item, column);
            int cell = 0;
            if (view.QTreeView::isFirstColumnSpanned(index.row(), index.parent())) {
                // The view gives a row across every column no width of its own.
            } else if (const bool icon = item->data(column, Qt::DecorationRole).isValid();
                       keep && plainCell(*item, column) && (!icon || m_iconsOfOneSize)) {
                QHash<QString, int>& widths = icon ? m_widthsWithIcon : m_widths;
                const QString text = item->text(column);
                auto kept = widths.constFind(text);
                if (kept == widths.constEnd())
                    kept = widths.insert(text, view.itemDelegateForIndex(index)->sizeHint(option, index).width());
                cell = *kept;
            } else {
                cell = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
            }
            if (treeColumn)
                cell += indent * (level + rootLevel);
            width = std::max(width, cell);
            if (item->isExpanded())
                self(self, *item, level + 1);
        }
    };
    if (const QTreeWidgetItem* root = view.invisibleRootItem())
        visit(visit, *root, 0);
    // As the header sizes a section.
    const int least = header->minimumSectionSize();
    return std::clamp(width, least, std::max(least, header->maximumSectionSize()));
}

void ColumnFit::Widen(QTreeWidget& view)
{
    for (int c = 0; c < view.columnCount(); ++c) {
        const int given = view.columnWidth(c);
        if (given <= 0)
            continue;
        const int needed = ContentsWidth(view, c);
        if (needed > given)
            view.setColumnWidth(c, needed);
    }
}

} // namespace corvex
