#include "app/shell/NavigatorTreeView.h"

#include "model/ItemKinds.h"
#include "app/shell/QrMainInternal.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/NavigatorImages.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace corvex {

using namespace mainwindow;

NavigatorTreeView::NavigatorTreeView(QTreeWidget& view, const NavigatorTree& tree, NavigatorImageList& images,
                                     std::function<void()> selectionGone)
    : m_view(view), m_tree(tree), m_images(images), m_selectionGone(std::move(selectionGone))
{
}

NavigatorNode* NavigatorTreeView::NodeOf(QTreeWidgetItem* item) const
{
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : found->second;
}

QTreeWidgetItem* NavigatorTreeView::ItemOf(const NavigatorNode& node)
{
    if (const auto found = m_items.find(&node); found != m_items.end())
        return found->second;
    if (!node.Parent)
        return nullptr; // every top-level node has its item
    QTreeWidgetItem* parent = ItemOf(*node.Parent);
    if (!parent)
        return nullptr;
    MakeChildItems(parent);
    const auto found = m_items.find(&node);
    return found == m_items.end() ? nullptr : found->second;
}

// The view holds an item for every node whose parent was expanded or reached, not for all
// nodes: a large site has tens of thousands, and making them all would cost more than
// building the navigator. A node with children that have no items yet shows the expand
// indicator; expanding it (or asking for an item below it) makes its children's items.
QTreeWidgetItem* NavigatorTreeView::makeTreeItem(const NavigatorNode& node, int rank)
{
    auto* item = new NavigatorItem;
    item->Rank = rank;
    item->setText(0, storedToQString(node.Caption));
    item->setData(0, TfrmMain::ItemKeyRole, storedToQString(node.Key));
    item->setIcon(0, m_images.image(node.ImageIndex));
    item->ChildrenMade = node.Children.empty();
    if (!item->ChildrenMade)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_items[&node] = item;
    m_nodes[item] = const_cast<NavigatorNode*>(&node);
    return item;
}

QList<QTreeWidgetItem*> NavigatorTreeView::makeTreeItems(const std::vector<std::unique_ptr<NavigatorNode>>& nodes)
{
    QList<QTreeWidgetItem*> level;
    level.reserve(static_cast<qsizetype>(nodes.size()));
    int rank = 0;
    for (const auto& node : nodes)
        level.append(makeTreeItem(*node, rank++));
    return level;
}

void NavigatorTreeView::MakeChildItems(QTreeWidgetItem* item)
{
    auto* parent = dynamic_cast<NavigatorItem*>(item);
    if (!parent || parent->ChildrenMade)
        return;
    parent->ChildrenMade = true;
    parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (const NavigatorNode* node = NodeOf(parent))
        parent->addChildren(makeTreeItems(node->Children)); // the whole level at once
}

void NavigatorTreeView::MakeAllItemsBelow(QTreeWidgetItem* item)
{
    std::vector<QTreeWidgetItem*> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem* at = pending.back();
        pending.pop_back();
        MakeChildItems(at);
        for (int i = 0; i < at->childCount(); ++i)
            pending.push_back(at->child(i));
    }
}

void NavigatorTreeView::FitColumn()
{
    m_view.header()->resizeSection(0, m_fit.ContentsWidth(m_view, 0));
}

void NavigatorTreeView::fitColumnAfterEvent()
{
    // Many nodes come and go in one command (a loop of devices added): one fit after it.
    if (m_fitPending)
        return;
    m_fitPending = true;
    AfterCurrentEvent(&m_view, "NavigatorTreeView::FitColumn", [this] {
        m_fitPending = false;
        FitColumn();
    });
}

void NavigatorTreeView::NavigatorReset()
{
    const QSignalBlocker quiet(&m_view);
    m_view.setUpdatesEnabled(false);
    m_view.clear();
    m_items.clear();
    m_nodes.clear();
    // The site root is shown open: its children's items are made before the top level goes
    // into the view, so that the view takes the whole in one insert.
    const QList<QTreeWidgetItem*> top = makeTreeItems(m_tree.TopLevel());
    QTreeWidgetItem* root = nullptr;
    for (QTreeWidgetItem* item : top)
        if (const NavigatorNode* node = NodeOf(item); node && node->Key == SiteRootKey)
            root = item;
    if (root)
        MakeChildItems(root);
    m_view.addTopLevelItems(top);
    if (root)
        root->setExpanded(true);
    FitColumn();
    m_view.setUpdatesEnabled(true);
    if (!m_keepEnabled || m_view.topLevelItemCount() > 0)
        m_view.setEnabled(m_view.topLevelItemCount() > 0);
}

void NavigatorTreeView::NodeAdded(const NavigatorNode& node)
{
    QTreeWidgetItem* parent = nullptr;
    if (node.Parent) {
        const auto found = m_items.find(node.Parent);
        if (found == m_items.end())
            return;
        parent = found->second;
        auto* navigatorParent = dynamic_cast<NavigatorItem*>(parent);
        if (navigatorParent && !navigatorParent->ChildrenMade) {
            // Made with its siblings when the parent is expanded.
            navigatorParent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            return;
        }
    }
    QTreeWidgetItem* item = makeTreeItem(node, parent ? parent->childCount() : m_view.topLevelItemCount());
    if (parent)
        parent->addChild(item);
    else
        m_view.addTopLevelItem(item);
    fitColumnAfterEvent();
}

void NavigatorTreeView::NodeChanged(const NavigatorNode& node)
{
    const auto found = m_items.find(&node);
    if (found == m_items.end())
        return;
    found->second->setText(0, storedToQString(node.Caption));
    found->second->setIcon(0, m_images.image(node.ImageIndex));
    fitColumnAfterEvent();
}

void NavigatorTreeView::NodeRemoving(const NavigatorNode& node)
{
    const auto found = m_items.find(&node);
    if (found == m_items.end()) {
        // A node without an item: its parent's expand indicator goes with its last child.
        if (node.Parent && node.Parent->Children.size() == 1)
            if (const auto parent = m_items.find(node.Parent); parent != m_items.end())
                parent->second->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    QTreeWidgetItem* item = found->second;
    std::vector<const NavigatorNode*> pending{&node};
    while (!pending.empty()) {
        const NavigatorNode* gone = pending.back();
        pending.pop_back();
        if (const auto it = m_items.find(gone); it != m_items.end()) {
            m_nodes.erase(it->second);
            m_items.erase(it);
        }
        for (const auto& child : gone->Children)
            pending.push_back(child.get());
    }
    bool selectionGone = false;
    for (QTreeWidgetItem* at = m_view.currentItem(); at && !selectionGone; at = at->parent())
        selectionGone = at == item;
    {
        // The node is still in the navigator tree here: the selection handler waits until the
        // removal is over.
        const QSignalBlocker quiet(&m_view);
        delete item;
    }
    fitColumnAfterEvent();
    if (selectionGone)
        m_selectionGone();
}

void NavigatorTreeView::NavigatorSorted()
{
    // Each item takes its node's place among its siblings, and one sort puts them there.
    std::vector<const std::vector<std::unique_ptr<NavigatorNode>>*> levels{&m_tree.TopLevel()};
    while (!levels.empty()) {
        const auto* level = levels.back();
        levels.pop_back();
        int rank = 0;
        for (const auto& node : *level) {
            if (const auto it = m_items.find(node.get()); it != m_items.end())
                if (auto* item = dynamic_cast<NavigatorItem*>(it->second))
                    item->Rank = rank;
            ++rank;
            if (!node->Children.empty())
                levels.push_back(&node->Children);
        }
    }
    const QSignalBlocker quiet(&m_view);
    m_view.sortItems(0, Qt::AscendingOrder);
}

} // namespace corvex
