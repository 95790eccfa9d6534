/*
 * Gives a QTreeWidget marked by UseCheckTreeAccessible its own accessible table, made by
 * CheckTreeAccessible on request. CheckTreeFace shows the tree's shown rows times its columns,
 * with the header as an extra first row while the header is visible. Cell objects are made lazily,
 * registered with QAccessible and kept by item pointer and column, so each keeps its identity
 * while rows open or close. A connection to the model's dataChanged announces check changes for
 * cells already handed out, and modelChange drops the cells whose items are gone.
 */
#include "widgets/CheckTreeAccessible.h"
#include "widgets/ChildlessAccessible.h"

#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include <map>
#include <utility>
#include <vector>

namespace corvex {

namespace {

// Dynamic property that marks a tree; CheckTreeAccessible answers only trees where it reads true.
constexpr const char* CheckTreeProperty = "corvexCheckTree";

// The action name readers on the desktop's bus know as the toggle of a check box (the
// toolkit's own "Toggle" is not heard as one).
QString toggleName()
{
    // doAction also accepts the toolkit's own toggleAction name, so either name ticks the cell.
    return QStringLiteral("toggle");
}

// The tree's rows in the order shown, each by its first column: the rows open to view, hidden
// rows left out, as the tree numbers its cells for a reader.
std::vector<QModelIndex> shownRows(const QTreeView& tree)
{
    std::vector<QModelIndex> rows;
    const QAbstractItemModel* model = tree.model();
    if (!model)
        return rows;
    // Depth first: a row's children follow it, before its next sibling.
    std::vector<std::pair<QModelIndex, int>> stack{{tree.rootIndex(), 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= model->rowCount(parent)) {
            stack.pop_back();
            continue;
        }
        // next is advanced before anything is pushed, because a push can move the stack's elements
        // and leave the reference stale.
        const int row = next++;
        // A hidden row is skipped along with its whole subtree.
        if (tree.isRowHidden(row, parent))
            continue;
        const QModelIndex index = model->index(row, 0, parent);
        rows.push_back(index);
        if (tree.isExpanded(index) && model->hasChildren(index))
            stack.emplace_back(index, 0);
    }
    return rows;
}

// The row of an item among the rows shown; -1 when it is not shown.
int shownRowOf(const QTreeView& tree, const QModelIndex& index)
{
    // The whole shown list is rebuilt on each call, so finding one row costs a walk of every shown
    // row.
    const std::vector<QModelIndex> rows = shownRows(tree);
    // shownRows holds first-column indexes only, so any cell of a row is compared by its row's
    // first column.
    const QModelIndex first = index.siblingAtColumn(0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == first)
            return static_cast<int>(i);
    return -1;
}

class CheckTreeFace;

// One cell of the tree, or (no item) the header of one column.
class CheckTreeCell : public ChildlessAccessible,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    CheckTreeCell(QTreeView* tree, const QModelIndex& index)
        : ChildlessAccessible(tree), m_tree(tree), m_index(index), m_column(index.column())
    {
    }
    // Header cells leave m_index invalid, which makes m_item false and IsHeader true.
    CheckTreeCell(QTreeView* tree, int headerColumn) : ChildlessAccessible(tree), m_tree(tree), m_column(headerColumn) {}

    bool IsHeader() const { return !m_item; }
    const QPersistentModelIndex& Index() const { return m_index; }

    bool isValid() const override
    {
        if (!m_tree || !m_tree->model())
            return false;
        // A header stays valid while its column exists under the root; an item stays valid while
        // its persistent index still refers to a live item.
        return IsHeader() ? m_column < m_tree->model()->columnCount(m_tree->rootIndex()) : m_index.isValid();
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QAbstractItemModel& model = *m_tree->model();
        if (IsHeader()) {
            if (t == QAccessible::Name)
                return model.headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString();
            return {};
        }
        if (t == QAccessible::Name) {
            const QString given = m_index.data(Qt::AccessibleTextRole).toString();
            // A text given for accessibility wins; otherwise the displayed text is the name.
            return given.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : given;
        }
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (IsHeader()) {
            const QHeaderView* header = m_tree->header();
            const QRect place(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                              header->height());
            // The section's viewport position is mapped to screen coordinates, as readers expect
            // global rectangles.
            return QRect(header->viewport()->mapToGlobal(place.topLeft()), place.size());
        }
        const QRect place = m_tree->visualRect(m_index);
        return QRect(m_tree->viewport()->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        if (IsHeader())
            return QAccessible::ColumnHeader;
        return m_column == 0 ? QAccessible::TreeItem : QAccessible::Cell;
    }
    QAccessible::State state() const override;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // Headers offer no action interface, so readers see no toggle on them.
        if (type == QAccessible::ActionInterface && !IsHeader())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The place in the table.
    bool isSelected() const override
    {
        return isValid() && !IsHeader() && m_tree->selectionModel() && m_tree->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    // The shown row excludes the header row; indexOfChild adds that row back.
    int rowIndex() const override { return isValid() && !IsHeader() ? shownRowOf(*m_tree, m_index) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // A cell that can be ticked is ticked or cleared as Space does.
    QStringList actionNames() const override
    {
        return checkable() ? QStringList{toggleName()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        // Both the reader's name and the toolkit's name are accepted; disabled trees, disabled
        // items and cells that cannot be ticked are ignored.
        if ((name != toggleName() && name != toggleAction()) || !checkable() || !m_tree->isEnabled() ||
            !(m_index.flags() & Qt::ItemIsEnabled))
            return;
        // Any state other than Checked counts as unchecked: PartiallyChecked becomes Checked and
        // Checked becomes Unchecked.
        const bool checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_tree->model()->setData(m_index, static_cast<int>(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool checkable() const
    {
        // A cell needs both the user-checkable flag and a check state of its own; the flag alone
        // is not enough.
        return isValid() && !IsHeader() && (m_index.flags() & Qt::ItemIsUserCheckable) &&
               m_index.data(Qt::CheckStateRole).isValid();
    }

    QPointer<QTreeView> m_tree;
    QPersistentModelIndex m_index;
    // Set after m_index because it is declared later, and fixed at construction, so a cell whose
    // item has gone stays an item cell that reports invalid.
    bool m_item = m_index.isValid();
    int m_column;
};

QAccessible::State CheckTreeCell::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const QRect shown(m_tree->mapToGlobal(QPoint(0, 0)), m_tree->size());
    // A cell scrolled outside the tree's on-screen rectangle is invisible even while the tree is
    // shown.
    s.invisible = !m_tree->isVisible() || !shown.intersects(rect());
    if (IsHeader())
        return s;
    const Qt::ItemFlags flags = m_index.flags();
    s.disabled = !m_tree->isEnabled() || !(flags & Qt::ItemIsEnabled);
    const QItemSelectionModel* selection = m_tree->selectionModel();
    s.selected = selection && selection->isSelected(m_index);
    // The full index is compared, so only the cell in the current column is focused, not its whole
    // row.
    s.focused = m_tree->currentIndex() == QModelIndex(m_index);
    if (flags & Qt::ItemIsSelectable) {
        s.selectable = true;
        s.focusable = true;
        s.multiSelectable = m_tree->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    if (checkable()) {
        const int check = m_index.data(Qt::CheckStateRole).toInt();
        s.checkable = true;
        s.checked = check == Qt::Checked;
        s.checkStateMixed = check == Qt::PartiallyChecked;
    }
    // A row opens at its first column only; its tick boxes are not the row's opening.
    if (m_column == 0 && m_tree->model()->hasChildren(m_index)) {
        s.expandable = true;
        s.expanded = m_tree->isExpanded(m_index);
        s.collapsed = !s.expanded;
    }
    return s;
}

class CheckTreeFace : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CheckTreeFace(QTreeView* tree) : QAccessibleWidget(tree, QAccessible::Tree)
    {
        if (QAbstractItemModel* model = tree->model())
            m_checks = QObject::connect(model, &QAbstractItemModel::dataChanged, tree,
                                        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                                            tellChecks(from, to, roles);
                                        });
    }
    ~CheckTreeFace() override
    {
        QObject::disconnect(m_checks);
        // The cell and header objects were registered by this face, so it deletes them through
        // their ids.
        for (const auto& [key, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
        for (const auto& [column, id] : m_headers)
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // For example, 3 shown rows, a visible header and 2 columns give (3 + 1) * 2 = 8 children.
    int childCount() const override { return (rowCount() + (headerShown() ? 1 : 0)) * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0)
            return nullptr;
        // With 2 columns and the header shown, index 5 gives row 2 and column 1; after the header
        // row is removed, that is shown row 1, column 1.
        int row = index / columns;
        const int column = index % columns;
        if (headerShown()) {
            if (row == 0)
                return headerCell(column);
            --row;
        }
        return cellAt(row, column);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const CheckTreeCell*>(child);
        // Cells that belong to another tree, or whose items are gone, are not children.
        if (!cell || !cell->isValid() || cell->table() != this)
            return -1;
        if (cell->IsHeader())
            return headerShown() ? cell->columnIndex() : -1;
        const int row = cell->rowIndex();
        return row < 0 ? -1 : (row + (headerShown() ? 1 : 0)) * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        const QHeaderView* header = tree()->header();
        // The header is tested first, because the tree's indexAt only covers its viewport.
        if (headerShown() && header->rect().contains(header->mapFromGlobal(global)))
            return headerCell(header->logicalIndexAt(header->viewport()->mapFromGlobal(global)));
        return cellOf(tree()->indexAt(tree()->viewport()->mapFromGlobal(global)));
    }
    QAccessibleInterface* focusChild() const override { return cellOf(tree()->currentIndex()); }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const std::vector<QModelIndex> rows = shownRows(*tree());
        if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= columnCount())
            return nullptr;
        return cellOf(rows[static_cast<std::size_t>(row)].siblingAtColumn(column));
    }
    int columnCount() const override
    {
        return tree()->model() ? tree()->model()->columnCount(tree()->rootIndex()) : 0;
    }
    int rowCount() const override { return static_cast<int>(shownRows(*tree()).size()); }
    int selectedCellCount() const override { return static_cast<int>(selected().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selected())
            if (QAccessibleInterface* cell = cellOf(index))
                cells << cell;
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return tree()->model() ? tree()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        if (const QItemSelectionModel* selection = tree()->selectionModel())
            for (const QModelIndex& index : selection->selectedColumns())
                columns << index.column();
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const QItemSelectionModel* selection = tree()->selectionModel())
            for (const QModelIndex& index : selection->selectedRows())
                if (const int row = shownRowOf(*tree(), index); row >= 0)
                    rows << row;
        return rows;
    }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override { return selectShownRow(row, QItemSelectionModel::Select); }
    // Only whole rows can be selected through this interface; column requests are refused.
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return selectShownRow(row, QItemSelectionModel::Deselect); }
    bool unselectColumn(int) override { return false; }
    // Rows that went away take their cells' objects with them.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetGoneCells(); }

private:
    QTreeView* tree() const { return static_cast<QTreeView*>(widget()); }
    bool headerShown() const { return tree()->header() && !tree()->header()->isHidden(); }
    QModelIndexList selected() const
    {
        return tree()->selectionModel() ? tree()->selectionModel()->selectedIndexes() : QModelIndexList();
    }
    bool selectShownRow(int row, QItemSelectionModel::SelectionFlags how)
    {
        const std::vector<QModelIndex> rows = shownRows(*tree());
        if (row < 0 || row >= static_cast<int>(rows.size()) || !tree()->selectionModel() ||
            tree()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // The Rows flag extends the selection from the first-column index across the whole row.
        tree()->selectionModel()->select(rows[static_cast<std::size_t>(row)], how | QItemSelectionModel::Rows);
        return true;
    }

    // A cell keeps its object for as long as its item lives (an item is known by its model's
    // pointer, which a tree widget gives each item of its own).
    QAccessibleInterface* cellOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return nullptr;
        const std::pair<const void*, int> key{index.internalPointer(), index.column()};
        const auto known = m_cells.find(key);
        if (known != m_cells.end()) {
            auto* cell = static_cast<CheckTreeCell*>(QAccessible::accessibleInterface(known->second));
            // The persistent index tells a live item apart from a new item that reuses the same
            // pointer.
            if (cell && cell->Index() == index)
                return cell;
            // The item went and another took its place.
            QAccessible::deleteAccessibleInterface(known->second);
            m_cells.erase(known);
        }
        auto* cell = new CheckTreeCell(tree(), index);
        // The id is kept so that this face can find the object again and delete it later.
        m_cells[key] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    QAccessibleInterface* headerCell(int column) const
    {
        if (column < 0 || column >= columnCount())
            return nullptr;
        const auto known = m_headers.find(column);
        if (known != m_headers.end())
            return QAccessible::accessibleInterface(known->second);
        auto* cell = new CheckTreeCell(tree(), column);
        m_headers[column] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    void forgetGoneCells()
    {
        // Only item cells are pruned; header objects stay keyed by column until the face is
        // destroyed.
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            auto* cell = static_cast<CheckTreeCell*>(QAccessible::accessibleInterface(it->second));
            if (cell && cell->isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it->second);
            it = m_cells.erase(it);
        }
    }
    // A tick set or cleared (by a key, the mouse, a menu or the program) is told from the cells
    // a reader has met; the others are read as they are when it meets them.
    void tellChecks(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles)
    {
        // An empty role list means every role changed, so it still counts; nothing is sent while
        // no reader is active.
        if (!QAccessible::isActive() || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)) || !from.isValid())
            return;
        for (int row = from.row(); row <= to.row(); ++row) {
            for (int column = from.column(); column <= to.column(); ++column) {
                const QModelIndex index = from.sibling(row, column);
                // Cells a reader has never been given are skipped; they report their current check
                // when first asked.
                const auto known = m_cells.find({index.internalPointer(), column});
                if (known == m_cells.end())
                    continue;
                auto* cell = static_cast<CheckTreeCell*>(QAccessible::accessibleInterface(known->second));
                if (!cell || cell->Index() != index || !cell->state().checkable)
                    continue;
                QAccessible::State changed;
                changed.checked = true;
                // Both flags are marked as changed, so the reader rereads the whole check state,
                // including a move to or from partly checked.
                changed.checkStateMixed = true;
                QAccessibleStateChangeEvent event(cell, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

    QMetaObject::Connection m_checks;
    mutable std::map<std::pair<const void*, int>, QAccessible::Id> m_cells;
    mutable std::map<int, QAccessible::Id> m_headers;
};

QList<QAccessibleInterface*> CheckTreeCell::columnHeaderCells() const
{
    auto* tree = dynamic_cast<CheckTreeFace*>(parent());
    // While the header is shown, children 0 to columns minus one are the header row, so
    // child(m_column) is this cell's header.
    QAccessibleInterface* header = tree && m_tree->header() && !m_tree->header()->isHidden() ? tree->child(m_column) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

} // namespace

void UseCheckTreeAccessible(QTreeWidget& tree)
{
    // Marks the tree so that the factory answers it with a CheckTreeFace.
    tree.setProperty(CheckTreeProperty, true);
    // While a reader listens, the toolkit made its own interface as the tree was built (for the
    // updates of its model): that one goes, and the next question gets this one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&tree);
    // Deleting the toolkit's interface by id makes the next query for the tree reach the factory.
    if (made && !dynamic_cast<CheckTreeFace*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface* CheckTreeAccessible(const QString&, QObject* object)
{
    // Asked first with the tree's own class, whatever class it is.
    auto* tree = qobject_cast<QTreeWidget*>(object);
    // The class name is ignored; only the cast and the mark decide.
    return tree && tree->property(CheckTreeProperty).toBool() ? new CheckTreeFace(tree) : nullptr;
}

} // namespace corvex
