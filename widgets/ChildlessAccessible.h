#pragma once
// What every accessible item of the program's own without children of its own answers alike
// (a tab of a tab bar, a cell of a tick tree): no object of its own, its owner's window, no
// relations, no children and no focus child, and its owning widget's interface as its parent.

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace corvex {

class ChildlessAccessible : public QAccessibleInterface {
public:
    explicit ChildlessAccessible(QWidget* owner) : m_owner(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    QPointer<QWidget> m_owner;
};

} // namespace corvex
