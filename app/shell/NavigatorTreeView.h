#pragma once
// The navigator's tree view kept in step with the navigator tree: an item for each node the
// user has reached, made when its parent is first unfolded, and the node of each item.

#include <QList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/navigator/Navigator.h"
#include "widgets/ColumnFit.h"
#include "widgets/NavigatorImages.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class NavigatorTreeView final : public NavigatorObserver {
public:
    // selectionGone runs when a removal took the view's current item (or an item above it)
    // away; the selection handler must then run, after the removal.
    NavigatorTreeView(QTreeWidget& view, const NavigatorTree& tree, NavigatorImageList& images,
                      std::function<void()> selectionGone);

    // The node of an item; nullptr for an item of no node.
    NavigatorNode* NodeOf(QTreeWidgetItem* item) const;
    // The node's item, made (with its ancestors' children) when it has none yet.
    QTreeWidgetItem* ItemOf(const NavigatorNode& node);
    // Makes the items of the node's children when the view has none yet.
    void MakeChildItems(QTreeWidgetItem* item);
    void MakeAllItemsBelow(QTreeWidgetItem* item);
    // Sizes the tree's column to its shown captions, so that a deep node's caption reads whole
    // and the tree scrolls sideways rather than cut it. Done at once on a rebuild, an expand
    // and a collapse; after items are added, renamed or removed, once after the current event.
    void FitColumn();

    // While one project gives way to the next, an emptied tree is not turned off (to be
    // turned on again moments later): see ProjectView::holdWindowState.
    void KeepEnabled(bool keep) { m_keepEnabled = keep; }

    void NavigatorReset() override;
    void NodeAdded(const NavigatorNode& node) override;
    void NodeChanged(const NavigatorNode& node) override;
    void NodeRemoving(const NavigatorNode& node) override;
    void NavigatorSorted() override;

private:
    QTreeWidgetItem* makeTreeItem(const NavigatorNode& node, int rank);
    QList<QTreeWidgetItem*> makeTreeItems(const std::vector<std::unique_ptr<NavigatorNode>>& nodes);

    void fitColumnAfterEvent();

    QTreeWidget& m_view;
    const NavigatorTree& m_tree;
    NavigatorImageList& m_images;
    std::function<void()> m_selectionGone;
    std::unordered_map<const NavigatorNode*, QTreeWidgetItem*> m_items;
    std::unordered_map<const QTreeWidgetItem*, NavigatorNode*> m_nodes;
    // Each caption measured once (the navigator's images are all of one size).
    ColumnFit m_fit{true};
    bool m_fitPending = false;
    bool m_keepEnabled = false;
};

} // namespace corvex
