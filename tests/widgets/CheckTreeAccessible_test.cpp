// A tree of tick boxes made while a screen reader listens: the toolkit makes the tree's
// interface as the tree is built, before the program can say which one it wants.

#include <gtest/gtest.h>

#include "support/gui/ScreenReader.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/TriStateCheck.h"

#include <QAccessible>
#include <QTreeWidget>

namespace corvex {
namespace {

TEST(TickTree, MadeWhileAReaderListensItsTickBoxesAreHeardAsTickBoxes)
{
    testing::ScreenReaderListener reader;
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Panel"), QStringLiteral("Fire")});
    UseCheckTreeAccessible(tree);
    auto* panel = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("01 - Main")});
    for (const char* state : {"True", "False"}) {
        auto* group = new QTreeWidgetItem(panel, QStringList{QStringLiteral("Group")});
        SetCheckCell(group, 1, state);
    }
    SummariseChildren(panel, 1);
    tree.show();

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->tableInterface(), nullptr);
    QAccessibleInterface* row = face->tableInterface()->cellAt(0, 0);
    QAccessibleInterface* box = face->tableInterface()->cellAt(0, 1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(row->state().expandable && row->state().collapsed);
    EXPECT_FALSE(box->state().expandable || box->state().collapsed) << "a tick box told as the row's opening";
    EXPECT_TRUE(box->state().checkable);
    EXPECT_TRUE(box->state().checkStateMixed);
}

} // namespace
} // namespace corvex
