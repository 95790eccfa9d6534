/*
 * Replaces the toolkit's accessible interface for tab bars. TabBarAccessible hands out a
 * TabBarFace for each QTabBar. That face lists the tabs first and then the bar's direct
 * tool-button children. It also makes one TabFace per tab position the first time a reader asks,
 * and registers it so it lasts until the row's face is destroyed. Each TabFace reads its name,
 * tip, place and state live from the bar through a guarded pointer, so a bar that is gone or has
 * fewer tabs leaves the face invalid rather than dangling.
 */
#include "widgets/TabBarAccessible.h"
#include "widgets/ChildlessAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include <map>

namespace corvex {

namespace {

// A tab's caption as it is read: the name given to readers, else the text without the
// mnemonic's marks ("&&" is a plain '&').
QString tabName(const QTabBar& bar, int index)
{
    const QString given = bar.accessibleTabName(index);
    if (!given.isEmpty())
        return given;
    // Each '&' that has a character after it is dropped and that character is kept, so "Save &&
    // &Quit" reads "Save & Quit". A lone trailing '&' stays.
    const QString text = bar.tabText(index);
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        name += text.at(i);
    }
    return name;
}

class TabFace : public ChildlessAccessible, public QAccessibleActionInterface {
public:
    TabFace(QTabBar* bar, int index) : ChildlessAccessible(bar), m_bar(bar), m_index(index) {}

    // A face is tied to a position, not to a tab: after tabs move, it describes whatever tab now
    // sits at its index.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return tabName(*m_bar, m_index);
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect place = m_bar->tabRect(m_index);
        // tabRect is in bar coordinates and readers expect screen coordinates, so the top-left
        // corner is mapped and the size is kept.
        return QRect(m_bar->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Starts from the row's state, so a hidden or disabled row marks its tabs the same way.
        // The fields below then override the row's selection and focus.
        if (QAccessibleInterface* row = parent())
            s = row->state();
        const bool current = m_bar->currentIndex() == m_index;
        s.selectable = true;
        s.selected = current;
        // The current tab is reported as focused only while the row itself holds the keyboard
        // focus.
        s.focused = current && m_bar->hasFocus();
        s.invisible = s.invisible || !m_bar->isTabVisible(m_index);
        s.disabled = s.disabled || !m_bar->isTabEnabled(m_index);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; every other type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing a tab that is disabled or no longer there does nothing.
        if (name == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return m_index; }
    const QTabBar* Bar() const { return m_bar.data(); }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

class TabBarFace : public QAccessibleWidget {
public:
    explicit TabBarFace(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarFace() override
    {
        // The tab faces belong to the accessibility registry by id; deleting them here ends them
        // together with the row's face.
        for (const auto& [index, id] : m_tabs)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Tabs take indices 0 to count-1 and the arrow buttons follow: with 5 tabs and 2 arrows, child
    // 6 is the second arrow.
    int childCount() const override { return bar()->count() + static_cast<int>(arrows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int tabs = bar()->count();
        if (index < 0)
            return nullptr;
        if (index >= tabs) {
            const QList<QToolButton*> buttons = arrows();
            // An arrow button is answered with its own widget interface; an index past the last
            // arrow gets null.
            return index - tabs < buttons.size() ? QAccessible::queryAccessibleInterface(buttons.at(index - tabs))
                                                 : nullptr;
        }
        const auto known = m_tabs.find(index);
        // A face made earlier for this position is reused, so asking twice for one tab gives the
        // same interface.
        if (known != m_tabs.end())
            return QAccessible::accessibleInterface(known->second);
        auto* tab = new TabFace(bar(), index);
        // Registering hands the face to the registry and keeps its id, both for reuse and for
        // deletion in the destructor.
        m_tabs[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->role() == QAccessible::PageTab) {
            const auto* tab = static_cast<const TabFace*>(child);
            // A tab face answers its own position, provided it belongs to this bar and its
            // position is still within the tab count.
            return tab->Bar() == bar() && tab->Index() < bar()->count() ? tab->Index() : -1;
        }
        // Any other child is looked up among the arrow buttons and placed after the tabs.
        const int at = arrows().indexOf(qobject_cast<QToolButton*>(child->object()));
        return at < 0 ? -1 : bar()->count() + at;
    }
    QAccessibleInterface* focusChild() const override
    {
        // There is no focus child while the bar lacks the keyboard focus or has no current tab.
        return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // The row is called by its current page, as the toolkit calls it, unless it was named.
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty())
            return bar()->currentIndex() >= 0 ? tabName(*bar(), bar()->currentIndex()) : QString();
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    QList<QToolButton*> arrows() const { return bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly); }
    // The tabs' interfaces by position, made as a reader first asks for them.
    mutable std::map<int, QAccessible::Id> m_tabs;
};

} // namespace

QAccessibleInterface* TabBarAccessible(const QString& className, QObject* object)
{
    // Any other class name gets null, which leaves the object to other factories.
    if (className != QLatin1String("QTabBar"))
        return nullptr;
    auto* bar = qobject_cast<QTabBar*>(object);
    return bar ? new TabBarFace(bar) : nullptr;
}

} // namespace corvex
