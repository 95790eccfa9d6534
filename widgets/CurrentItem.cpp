#include "widgets/CurrentItem.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMetaObject>
#include <QTreeView>

#include <utility>

namespace {

// The application an event of the desktop's accessibility bus comes from: its bus name and its
// root object.
struct ReaderAppReference {
    QString Service;
    QDBusObjectPath Path;
};

QDBusArgument& operator<<(QDBusArgument& out, const ReaderAppReference& reference)
{
    out.beginStructure();
    out << reference.Service << reference.Path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ReaderAppReference& reference)
{
    in.beginStructure();
    in >> reference.Service >> reference.Path;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(ReaderAppReference)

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

// The connection to the desktop's accessibility bus that the toolkit's bridge opened when a
// reader asked for updates (by the name the bridge gives it); not connected otherwise.
constexpr const char* ReaderBusConnection = "a11y";

std::function<void(const QDBusMessage&)>& busSender()
{
    static std::function<void(const QDBusMessage&)> send = [](const QDBusMessage& message) {
        QDBusConnection bus(QString::fromLatin1(ReaderBusConnection));
        if (bus.isConnected())
            bus.send(message);
    };
    return send;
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
    // reader says nothing of a focus given again to the item it is on (it takes an item of the
    // same name and place for the same item). The focus is told on the tree and on the item
    // again, so that the reader holds the item's object as it stands now (the tree makes its
    // items anew as rows open), then the change is sent on the bus from that object as the
    // bridge would send it, and a reader says the item with its new state ("Loop 1 expanded").
    QAccessibleEvent away(tree, QAccessible::Focus);
    QAccessible::updateAccessibility(&away);
    QAccessibleEvent back(tree, QAccessible::Focus);
    back.setChild(child);
    QAccessible::updateAccessibility(&back);
    QAccessibleInterface* cell = back.accessibleInterface();
    if (!cell)
        return;
    QDBusConnection bus(QString::fromLatin1(ReaderBusConnection));
    busSender()(ExpandedChangeSignal(*cell, tree->isExpanded(node), bus.isConnected() ? bus.baseService() : QString()));
}

} // namespace

QDBusMessage ExpandedChangeSignal(QAccessibleInterface& item, bool expanded, const QString& sender)
{
    static const int registered = [] {
        qDBusRegisterMetaType<ReaderAppReference>();
        return 0;
    }();
    (void)registered;
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    QDBusMessage signal = QDBusMessage::createSignal(prefix + QString::number(QAccessible::uniqueId(&item)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    const ReaderAppReference application{sender, QDBusObjectPath(prefix + QStringLiteral("root"))};
    signal << QStringLiteral("expanded") << int(expanded ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(QVariant(0)))
           << QVariant::fromValue(application);
    return signal;
}

void SendExpandedChangesTo(std::function<void(const QDBusMessage&)> send)
{
    static const std::function<void(const QDBusMessage&)> toTheBus = busSender();
    busSender() = send ? std::move(send) : toTheBus;
}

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
