#include "widgets/CurrentItem.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QMetaObject>
#include <QTreeView>

namespace corvex {

namespace {

constexpr const char* NodesToldProperty = "corvexNodesTold";

// A tree's rows count as shown: the row of an item is its place among the rows above it that
// are open to view, which is how the tree's accessible interface numbers its cells.
int shownRow(const QTreeView& tree, const QModelIndex& index)
{
    int row = 0;
    for (QModelIndex above = tree.indexAbove(index); above.isValid(); above = tree.indexAbove(above))
        ++row;
    return row;
}

void tellNode(QTreeView* tree, const QPersistentModelIndex& node)
{
    if (!tree->hasFocus() || !QAccessible::isActive() || node != tree->currentIndex().siblingAtColumn(0))
        return;
    const int child = CurrentItemChild(*tree);
    if (child < 0)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(tree, changed);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
    // The desktop's bridge of this toolkit passes no change of the expanded state on, and a
    // reader says nothing of a focus given again to the item it is on: the focus is told on the
    // tree, then on the item again, which a reader says with its new state ("Loop 1 expanded").
    QAccessibleEvent away(tree, QAccessible::Focus);
    QAccessible::updateAccessibility(&away);
    QAccessibleEvent back(tree, QAccessible::Focus);
    back.setChild(child);
    QAccessible::updateAccessibility(&back);
}

} // namespace

int CurrentItemChild(QAbstractItemView& view)
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return -1;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
    if (!table)
        return -1;
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    QAccessibleInterface* cell = table->cellAt(tree ? shownRow(*tree, current) : current.row(), current.column());
    return cell ? face->indexOfChild(cell) : -1;
}

void TellCurrentItemOnFocus(QAbstractItemView& view)
{
    QAbstractItemView* target = &view;
    if (auto* tree = qobject_cast<QTreeView*>(target); tree && !tree->property(NodesToldProperty).toBool()) {
        tree->setProperty(NodesToldProperty, true);
        // After the tree has laid out the rows the node shows or hides.
        const auto tell = [tree](const QModelIndex& node) {
            QMetaObject::invokeMethod(
                tree, [tree, node = QPersistentModelIndex(node)] { tellNode(tree, node); }, Qt::QueuedConnection);
        };
        QObject::connect(tree, &QTreeView::expanded, tree, tell);
        QObject::connect(tree, &QTreeView::collapsed, tree, tell);
    }
    QMetaObject::invokeMethod(
        target,
        [target] {
            if (!target->hasFocus() || !QAccessible::isActive())
                return;
            const int child = CurrentItemChild(*target);
            if (child < 0)
                return;
            QAccessibleEvent focus(target, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

} // namespace corvex
