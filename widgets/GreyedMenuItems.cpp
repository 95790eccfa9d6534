#include "widgets/GreyedMenuItems.h"

#include "widgets/AfterEvent.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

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

    // The styles light only an enabled item where the keys are: a greyed one reached by the
    // arrows gets a band of the highlight's colour, lighter than an enabled item's, under its
    // greyed text, so that the eye finds the keys there as well as the status bar does.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || !(item->state & State_Selected) || (item->state & State_Enabled)
            || item->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QColor band = item->palette.color(QPalette::Active, QPalette::Highlight);
        band.setAlpha(90);
        painter->save();
        painter->fillRect(item->rect, band);
        painter->setPen(item->palette.color(QPalette::Active, QPalette::Highlight));
        painter->drawRect(item->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        QStyleOptionMenuItem plain(*item);
        plain.state &= ~State_Selected;
        QProxyStyle::drawControl(element, &plain, painter, widget);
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
        if (event->type() == QEvent::Show) {
            m_chooses = false;
            m_openedAt = QCursor::pos();
        } else if (event->type() == QEvent::MouseButtonPress) {
            m_chooses = true;
        } else if (event->type() == QEvent::MouseMove) {
            // Dragged with the button held from where the menu opened, the release chooses, as
            // the menu itself lets it.
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() != Qt::NoButton
                && (move->globalPosition().toPoint() - m_openedAt).manhattanLength() >= QApplication::startDragDistance())
                m_chooses = true;
        }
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
            // The release of the press that opened the menu (a right click) chooses nothing, greyed
            // or not: the menu stays open, as it does over an enabled item.
            const bool chooses = m_chooses;
            m_chooses = false;
            if (chooses)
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
    // Whether a release now would choose: after a press on the menu, or a drag from where it
    // opened; not the release that ends the press that opened it.
    bool m_chooses = false;
    QPoint m_openedAt;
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
