#include "widgets/GreyedMenuItems.h"

#include "widgets/AfterEvent.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace corvex {

namespace {

// The window's own style, but a greyed item may be the active one: the menu then stops on it,
// shows its status text and tells a screen reader it is there, as for any other item.
class GreyedItemsReachable : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every menu, made from the application's when first needed and kept with it.
QStyle* reachableStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = base ? new GreyedItemsReachable(base) : new GreyedItemsReachable();
        style->setParent(qApp);
    }
    return style;
}

bool isGreyedItem(const QAction* item)
{
    return item && !item->isEnabled() && !item->isSeparator() && !item->menu() && item->isVisible();
}

class GreyedItemsFilter : public QObject {
public:
    GreyedItemsFilter(QMenu* menu, std::function<void(QAction*)> sayWhy) : QObject(menu), m_sayWhy(std::move(sayWhy)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        QAction* reached = nullptr;
        if (event->type() == QEvent::StatusTip) {
            // A pop-up menu is a window of its own, where an item's status text would stop
            // unseen: it goes on to the window the menu belongs to.
            QWidget* owner = menu->parentWidget();
            while (qobject_cast<QMenu*>(owner))
                owner = owner->parentWidget();
            if (owner)
                QCoreApplication::sendEvent(owner, event);
            return owner != nullptr;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                reached = menu->activeAction();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            reached = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        if (!isGreyedItem(reached))
            return false;
        say(menu, reached);
        return true;
    }

private:
    // Every open menu closes, as after a command chosen; then the window says why.
    void say(QMenu* menu, QAction* item)
    {
        for (int open = 0; open < 16; ++open) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                break;
            popup->close();
            if (popup == QApplication::activePopupWidget())
                break;
        }
        AfterCurrentEvent(menu->parent() ? menu->parent() : qApp, "GreyedMenuItems::sayWhy",
                          [sayWhy = m_sayWhy, item = QPointer<QAction>(item)] {
                              if (item && !item->isEnabled())
                                  sayWhy(item);
                          });
    }

    std::function<void(QAction*)> m_sayWhy;
};

} // namespace

void ExplainGreyedItems(QMenu* menu, std::function<void(QAction*)> sayWhy)
{
    if (!menu)
        return;
    menu->setToolTipsVisible(true);
    menu->setStyle(reachableStyle());
    menu->installEventFilter(new GreyedItemsFilter(menu, sayWhy));
    for (QAction* item : menu->actions())
        if (item->menu())
            ExplainGreyedItems(item->menu(), sayWhy);
}

} // namespace corvex
