#include "widgets/ShowModal.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>

namespace corvex {

namespace {

int g_depth = 0;

ModalHook& installedHook()
{
    static ModalHook hook;
    return hook;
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
    if (const ModalHook& hook = installedHook())
        return hook(dialog);
    return dialog.exec();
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
