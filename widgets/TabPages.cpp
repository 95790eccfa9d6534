/*
 * Helpers for tab widgets and bare tab bars. HoldSizeAcrossPages visits every visible page to set
 * a minimum size that fits the largest one. SetTabPageShown removes and reinserts pages of a
 * QTabWidget, keeping their captions, icons, tips and enabled state in a PageOrder child that
 * remembers the order in which pages first appeared. The bar functions do the same for a QTabBar
 * by tab number: BarTabs stores each tab's number as its tab data, and keeps its text and tip, so
 * a tab shown again returns in number order.
 */
#include "widgets/TabPages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QSignalBlocker>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace corvex {

void HoldSizeAcrossPages(QTabWidget& tabs)
{
    QWidget* window = tabs.window();
    const int current = tabs.currentIndex();
    // There is nothing to measure while the widget has no current page.
    if (current < 0)
        return;
    // The old minimum is cleared first so it does not inflate the sizes measured below.
    tabs.setMinimumSize(0, 0);
    // A page is laid out as it is when chosen: made current, its pending layout requests
    // handled, the window's layout settled.
    auto settle = [&] {
        // Posted layout requests are handled at once, so the page's size hint reflects its
        // contents before it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* layout = window->layout())
            layout->activate();
    };
    QSize largest;
    {
        // The window's own handlers of a page change are not asked: nothing is chosen here.
        const QSignalBlocker quiet(&tabs);
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabVisible(i))
                continue;
            tabs.setCurrentIndex(i);
            settle();
            // Both the hint and the actual size count, so a page already stretched beyond its hint
            // still sets the minimum.
            largest = largest.expandedTo(tabs.sizeHint()).expandedTo(tabs.size());
        }
        // The first page is restored while signals are still blocked, so no page-change handler
        // ever sees the visits.
        tabs.setCurrentIndex(current);
    }
    tabs.setMinimumSize(largest);
    // Settles again so the window's layout takes the new minimum at once.
    settle();
}

namespace {

// What a withdrawn page needs to come back as it was.
struct PageRecord {
    // The pointer becomes null when the page is deleted, and learn then drops the record.
    QPointer<QWidget> Page;
    QString Text;
    QIcon Icon;
    QString ToolTip;
    QString WhatsThis;
    bool Enabled = true;
};

// Every page the tab widget has held, in their first order; kept by the tab widget itself.
class PageOrder : public QObject {
public:
    // Parented to the tab widget, so it lives and dies with it; Of finds it again by this object
    // name.
    explicit PageOrder(QTabWidget& tabs) : QObject(&tabs) { setObjectName(Name()); }

    static QString Name() { return QStringLiteral("corvexTabPageOrder"); }

    static PageOrder& Of(QTabWidget& tabs)
    {
        auto* order = tabs.findChild<PageOrder*>(Name(), Qt::FindDirectChildrenOnly);
        if (!order)
            order = new PageOrder(tabs);
        // Every lookup first merges in any pages added since the last one.
        order->learn(tabs);
        return *order;
    }

    // Pages added since the last look take their place after the page before them.
    void learn(const QTabWidget& tabs)
    {
        // For example, with records [A, B] and tabs now A, X, B: A sets after to 1, X is inserted
        // there, and B sets after to 3, giving [A, X, B]. A page hidden earlier keeps its record
        // and its place.
        std::erase_if(m_pages, [](const PageRecord& r) { return r.Page.isNull(); });
        std::size_t after = 0;
        for (int i = 0; i < tabs.count(); ++i) {
            QWidget* page = tabs.widget(i);
            const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                            [&](const PageRecord& r) { return r.Page == page; });
            if (found != m_pages.end()) {
                after = static_cast<std::size_t>(found - m_pages.begin()) + 1;
                continue;
            }
            PageRecord record;
            record.Page = page;
            m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(after), std::move(record));
            ++after;
        }
    }

    PageRecord* find(const QWidget* page)
    {
        for (PageRecord& r : m_pages)
            if (r.Page == page)
                return &r;
        return nullptr;
    }

    // Where the page goes back: after every shown page that came before it.
    int placeOf(const QTabWidget& tabs, const QWidget* page) const
    {
        // Counts the recorded pages before this one that are still in the widget: with records [A,
        // B, C], A shown and B hidden, B goes back at index 1.
        int place = 0;
        for (const PageRecord& r : m_pages) {
            if (r.Page == page)
                break;
            if (r.Page && tabs.indexOf(r.Page) >= 0)
                ++place;
        }
        return place;
    }

private:
    std::vector<PageRecord> m_pages;
};

// The text and tip of every tab of a bar by number, taken when the bar first loses a tab.
class BarTabs : public QObject {
public:
    struct Tab {
        QString Text;
        QString ToolTip;
    };

    explicit BarTabs(QTabBar& bar) : QObject(&bar)
    {
        setObjectName(Name());
        for (int i = 0; i < bar.count(); ++i) {
            // Each tab's position at the moment the bar is first numbered becomes its number, kept
            // in the tab data, so numbers survive later removals and insertions.
            bar.setTabData(i, i);
            m_tabs[i] = Tab{bar.tabText(i), bar.tabToolTip(i)};
        }
    }

    static QString Name() { return QStringLiteral("corvexBarTabs"); }

    static BarTabs& Of(QTabBar& bar)
    {
        auto* tabs = bar.findChild<BarTabs*>(Name(), Qt::FindDirectChildrenOnly);
        // Created on the first call, which numbers the tabs the bar holds at that moment.
        return tabs ? *tabs : *new BarTabs(bar);
    }

    const Tab* find(int number) const
    {
        const auto found = m_tabs.find(number);
        return found == m_tabs.end() ? nullptr : &found->second;
    }

private:
    std::map<int, Tab> m_tabs;
};

int indexOfNumber(const QTabBar& bar, int number)
{
    for (int i = 0; i < bar.count(); ++i)
        if (BarTabNumber(bar, i) == number)
            return i;
    return -1;
}

} // namespace

void SetBarTabShown(QTabBar& bar, int number, bool shown)
{
    const BarTabs& tabs = BarTabs::Of(bar);
    const BarTabs::Tab* tab = tabs.find(number);
    // A number not known when the bar was first numbered is ignored.
    if (!tab)
        return;
    const int index = indexOfNumber(bar, number);
    if (!shown && index >= 0) {
        // A tab shown again gets the text and tip taken when the bar was first numbered.
        bar.removeTab(index);
    } else if (shown && index < 0) {
        int place = 0;
        // The tab is inserted before the first shown tab with a higher number: with tabs 0, 1 and
        // 3 shown, number 2 returns at position 2.
        while (place < bar.count() && BarTabNumber(bar, place) < number)
            ++place;
        place = bar.insertTab(place, tab->Text);
        // The index insertTab answers is used for the data and tip, rather than the one asked for.
        bar.setTabData(place, number);
        bar.setTabToolTip(place, tab->ToolTip);
    }
}

bool BarTabShown(const QTabBar& bar, int number)
{
    return indexOfNumber(bar, number) >= 0;
}

int BarTabNumber(const QTabBar& bar, int index)
{
    if (index < 0 || index >= bar.count())
        return -1;
    const QVariant data = bar.tabData(index);
    // A tab with no data, as on a bar never numbered by BarTabs, counts by its position.
    return data.isValid() ? data.toInt() : index;
}

int CurrentBarTab(const QTabBar& bar)
{
    return BarTabNumber(bar, bar.currentIndex());
}

void SelectBarTab(QTabBar& bar, int number)
{
    if (const int index = indexOfNumber(bar, number); index >= 0)
        bar.setCurrentIndex(index);
}

void SetTabPageShown(QTabWidget& tabs, QWidget* page, bool shown)
{
    if (!page)
        return;
    PageOrder& order = PageOrder::Of(tabs);
    PageRecord* record = order.find(page);
    // A page the widget never held has no record and is ignored.
    if (!record)
        return;
    const int index = tabs.indexOf(page);
    if (!shown && index >= 0) {
        // Caption, icon, tips and enabled state are saved at each removal, so changes made while
        // the page was shown come back with it.
        record->Text = tabs.tabText(index);
        record->Icon = tabs.tabIcon(index);
        record->ToolTip = tabs.tabToolTip(index);
        record->WhatsThis = tabs.tabWhatsThis(index);
        record->Enabled = tabs.isTabEnabled(index);
        tabs.removeTab(index);
    } else if (shown && index < 0) {
        // Reinserted after every shown page that came before it in the first order, with its saved
        // caption and icon.
        const int place = tabs.insertTab(order.placeOf(tabs, page), page, record->Icon, record->Text);
        tabs.setTabToolTip(place, record->ToolTip);
        tabs.setTabWhatsThis(place, record->WhatsThis);
        tabs.setTabEnabled(place, record->Enabled);
    }
}

bool TabPageShown(const QTabWidget& tabs, const QWidget* page)
{
    // const_cast is needed only because QTabWidget::indexOf takes a non-const pointer; the page is
    // not changed.
    return page && tabs.indexOf(const_cast<QWidget*>(page)) >= 0;
}

} // namespace corvex
