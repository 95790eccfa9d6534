#pragma once
// Widening a tree or list column to its title and its cells without laying out every cell's
// text on every fill. QTreeView::resizeColumnToContents asks the item delegate for each cell
// (the style lays its text out, some 2 us a cell), which a list refilled on every navigator
// click paid for every row and column. A plain text cell's width depends only on its text and
// the view's item options, so each text is measured once through the delegate and kept; the
// widths come out as resizeColumnToContents gives them.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>

class QAbstractItemDelegate;
class QStyle;
class QTreeWidget;

namespace corvex {

class ColumnFit {
public:
    // iconsOfOneSize: every picture the view's cells show has the decoration size, so a cell
    // with a picture is as wide as its text with any picture, and its width is kept too (the
    // navigator's images).
    explicit ColumnFit(bool iconsOfOneSize = false) : m_iconsOfOneSize(iconsOfOneSize) {}

    // The width resizeColumnToContents gives the column: the widest of its title (while the
    // header shows) and of its cells in the rows shown (top-level rows and the children of
    // expanded ones, at their indentation in the tree's column).
    int ContentsWidth(const QTreeWidget& view, int column);

    // Widens every column of a non-zero width to ContentsWidth; none is made narrower, and a
    // column of no width stays hidden.
    void Widen(QTreeWidget& view);

private:
    // Plain texts' widths through the view's delegate, for the font, style, delegate and
    // picture size they were measured with; a change of any of them starts the store afresh.
    // (A delegate set for single rows is not looked for.)
    QHash<QString, int> m_widths;
    QHash<QString, int> m_widthsWithIcon;
    bool m_iconsOfOneSize = false;
    QFont m_font;
    const QStyle* m_style = nullptr;
    const QAbstractItemDelegate* m_delegate = nullptr;
    QSize m_decoration;
};

} // namespace corvex
