/*
 * Watches a tool bar and each tool button on it, including buttons added later, for left-button
 * presses, double clicks and releases. It acts only on a button that is greyed and has a default
 * action. All such events are eaten. A release inside the same button the press went down on
 * queues sayWhy with that action for after the current event, and only while the action still
 * exists and is still disabled.
 */
#include "widgets/GreyedToolButtons.h"

#include "widgets/AfterEvent.h"

#include <QAction>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace corvex {

namespace {

class GreyedButtonsFilter : public QObject {
public:
    GreyedButtonsFilter(QToolBar& bar, std::function<void(QAction*)> sayWhy) : QObject(&bar), m_sayWhy(std::move(sayWhy))
    {
        bar.installEventFilter(this);
        for (QToolButton* button : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A ChildAdded on the bar itself hooks each new tool button, so buttons the bar makes
        // after this point are watched too.
        if (event->type() == QEvent::ChildAdded && watched == parent()) {
            if (auto* button = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(event)->child()))
                button->installEventFilter(this);
            return false;
        }
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || button->isEnabled() || !button->defaultAction())
            return false;
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
            && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press or double click only records the button, so a press on one greyed button and a
        // release over another, or outside it, says nothing.
        if (event->type() != QEvent::MouseButtonRelease) {
            m_pressed = button;
            return true;
        }
        const bool clicked = m_pressed == button && button->rect().contains(mouse->position().toPoint());
        m_pressed = nullptr;
        if (clicked)
            AfterCurrentEvent(button, "GreyedToolButtons::sayWhy",
                              [sayWhy = m_sayWhy, item = QPointer<QAction>(button->defaultAction())] {
                                  if (item && !item->isEnabled())
                                      sayWhy(item);
                              });
        return true;
    }

private:
    std::function<void(QAction*)> m_sayWhy;
    // The greyed button the left button went down on.
    QPointer<QToolButton> m_pressed;
};

} // namespace

void ExplainGreyedButtons(QToolBar& bar, std::function<void(QAction*)> sayWhy)
{
    new GreyedButtonsFilter(bar, std::move(sayWhy));
}

} // namespace corvex
