#include "widgets/ShowModal.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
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

bool canTakeFocus(const QDialog& dialog, const QWidget* widget)
{
    return widget && widget != &dialog && dialog.isAncestorOf(widget) && widget->isEnabled()
           && widget->isVisibleTo(&dialog) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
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
    for (QWidget* next = dialog.nextInFocusChain(); next && next != &dialog; next = next->nextInFocusChain()) {
        if (canTakeFocus(dialog, next) && takesInput(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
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

int ShowModal(QDialog& dialog)
{
    const ModalScope scope;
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
