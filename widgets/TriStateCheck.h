#pragma once
// Check cells of the settings grids store their state as text: "True", "False", or empty for
// a cell whose children disagree. These convert between that text and Qt's check states, and
// give a parent cell the summary of its children.

#include <Qt>

#include <string>
#include <vector>

class QTreeWidgetItem;

namespace corvex {

// "True" and "False" in any letter case; anything else (empty included) is partly checked.
Qt::CheckState CheckStateOfText(const std::string& text);
std::string TextOfCheckState(Qt::CheckState state);

// All children checked: checked; all unchecked: unchecked; any mix, or a partly checked
// child: partly checked. No children: unchecked.
Qt::CheckState SummaryOfChildren(const std::vector<Qt::CheckState>& children);

// Sets a cell of the item from its stored text, and reads it back.
void SetCheckCell(QTreeWidgetItem* item, int column, const std::string& text);
std::string CheckCellText(const QTreeWidgetItem* item, int column);
// Sets the parent's cell to the summary of its children's cells in the same column.
void SummariseChildren(QTreeWidgetItem* parent, int column);

} // namespace corvex
