#include "widgets/ShowModal.h"

#include "platform/Pump.h"
#include "widgets/CommandGuard.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace corvex {

namespace {

int g_depth = 0;

ModalHook& installedHook()
{
    static ModalHook hook;
    return hook;
}

// The widget that takes the focus for widget (a tab widget hands it to its tab bar).
const QWidget* focusTarget(const QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Buttons and tab bars move on or choose a page; an input takes what is typed.
bool takesInput(const QWidget* widget)
{
    const QWidget* target = focusTarget(widget);
    return target && !qobject_cast<const QPushButton*>(target) && !qobject_cast<const QToolButton*>(target)
           && !qobject_cast<const QTabBar*>(target);
}

bool canTakeFocus(const QWidget& window, const QWidget* widget)
{
    return widget && widget != &window && window.isAncestorOf(widget) && widget->isEnabled()
           && widget->isVisibleTo(&window) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Where Tab lands in a choice of radio buttons: on the one chosen, when one is.
QWidget* tabLanding(QWidget* widget)
{
    const auto* radio = qobject_cast<const QRadioButton*>(widget);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !widget->parentWidget())
        return widget;
    for (QRadioButton* sibling : widget->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (sibling->isChecked() && sibling->autoExclusive() && sibling->isVisibleTo(widget->window()) &&
            sibling->isEnabled())
            return sibling;
    return widget;
}

// A dialog created once and shown again would keep the focus where its last close left it,
// often on the button that closed it, so the first key typed would press that button. A dialog
// opens with the focus on its first input in tab order, unless its caller has put the focus on
// an input before the show; a window's own show handler may still place it after this.
void focusFirstInput(QDialog& dialog)
{
    QWidget* focus = dialog.focusWidget();
    if (canTakeFocus(dialog, focus) && takesInput(focus))
        return;
    FocusFirstInput(dialog);
}

} // namespace

ModalScope::ModalScope()
{
    ++g_depth;
}

ModalScope::~ModalScope()
{
    --g_depth;
}

bool FocusFirstInput(QWidget& scope)
{
    const QWidget& window = *scope.window();
    for (QWidget* next = scope.nextInFocusChain(); next && next != &scope; next = next->nextInFocusChain())
        if ((&scope == &window || scope.isAncestorOf(next)) && canTakeFocus(window, next) && takesInput(next)) {
            tabLanding(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    return false;
}

namespace {

// The focus goes back to the control that opened the dialog, however the dialog closed: a
// window left with no focus strands the keyboard and leaves a reader silent. A control the
// dialog's own work put the focus on in that window (a node it made) keeps it; when the opener
// went away or can no longer take the focus, the window's first input takes it. A dialog opened
// while nothing had the focus changes nothing.
bool canTakeFocusBack(const QWidget* widget, const QDialog& dialog)
{
    return widget && widget->window() != &dialog && widget->isVisible() && widget->isEnabled();
}

void giveFocusBack(const QPointer<QWidget>& opener, const QPointer<QWidget>& openerWindow, QDialog& dialog)
{
    if (!dialog.isHidden() || !openerWindow)
        return;
    QWidget* window = openerWindow.data();
    if (window == &dialog || !window->isVisible())
        return;
    QWidget* now = window->focusWidget();
    if (now && now != window && now != opener && canTakeFocusBack(now, dialog))
        now->setFocus(Qt::OtherFocusReason);
    else if (canTakeFocusBack(opener, dialog))
        opener->setFocus(Qt::OtherFocusReason);
    else
        FocusFirstInput(*window);
}

} // namespace

int ShowModal(QDialog& dialog)
{
    const ModalScope scope;
    // The dialog takes its input at this depth; what its own commands start runs deeper, and
    // until that returns the dialog refuses its commands.
    GuardWindowCommands(dialog);
    const GuardDepths outer = GuardDepthsOf(dialog);
    SetGuardDepths(dialog, GuardDepths{ModalDepth(), AppPump().PassDepth()});
    const QPointer<QDialog> run = &dialog;
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const QPointer<QWidget> openerWindow = opener ? opener->window() : nullptr;
    CentreOnParentOrScreen(dialog);
    focusFirstInput(dialog);
    int result = 0;
    if (const ModalHook& hook = installedHook())
        result = hook(dialog);
    else
        result = dialog.exec();
    // The focus the dialog was closed with is not where the next show starts: that one opens on
    // its first input, or where its caller puts the focus before showing it.
    if (QWidget* focus = dialog.focusWidget(); focus && dialog.isHidden())
        focus->clearFocus();
    giveFocusBack(opener, openerWindow, dialog);
    if (run)
        SetGuardDepths(dialog, outer);
    return result;
}

int ModalDepth()
{
    return g_depth;
}

bool ModalDialogOpen()
{
    return g_depth > 0 || QApplication::activeModalWidget() != nullptr;
}

ModalHookOverride::ModalHookOverride(ModalHook hook) : m_previous(std::move(installedHook()))
{
    installedHook() = std::move(hook);
}

ModalHookOverride::~ModalHookOverride()
{
    installedHook() = std::move(m_previous);
}

} // namespace corvex
