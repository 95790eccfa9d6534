/*
 * Converts the stored "True"/"False"/other text to Qt check states and back. It also rolls the
 * states of a column's children up into their parent. SetCheckCell and CheckCellText wrap the two
 * conversions for tree items, and SummariseChildren collects the child states for
 * SummaryOfChildren.
 */
#include "widgets/TriStateCheck.h"

#include "model/TextHelpers.h"

#include <QTreeWidgetItem>

namespace corvex {

Qt::CheckState CheckStateOfText(const std::string& text)
{
    if (LowerAscii(text) == "true")
        return Qt::Checked;
    if (LowerAscii(text) == "false")
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

std::string TextOfCheckState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return "True";
    case Qt::Unchecked:
        return "False";
    default:
        // PartiallyChecked becomes empty text, which CheckStateOfText reads back as partly
        // checked, so the round trip holds.
        return std::string();
    }
}

Qt::CheckState SummaryOfChildren(const std::vector<Qt::CheckState>& children)
{
    if (children.empty())
        return Qt::Unchecked;
    const Qt::CheckState first = children.front();
    for (Qt::CheckState state : children) {
        // For example, {Checked, Unchecked} returns partly checked at the second child; {Partial,
        // Partial} stops at the first child.
        if (state != first || state == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
    }
    return first;
}

void SetCheckCell(QTreeWidgetItem* item, int column, const std::string& text)
{
    if (!item)
        return;
    // The checkable flag is added so the box is shown and can be toggled.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(column, CheckStateOfText(text));
}

std::string CheckCellText(const QTreeWidgetItem* item, int column)
{
    return item ? TextOfCheckState(item->checkState(column)) : std::string();
}

void SummariseChildren(QTreeWidgetItem* parent, int column)
{
    if (!parent || parent->childCount() == 0)
        return;
    std::vector<Qt::CheckState> states;
    for (int i = 0; i < parent->childCount(); ++i)
        states.push_back(parent->child(i)->checkState(column));
    parent->setCheckState(column, SummaryOfChildren(states));
}

} // namespace corvex
