#pragma once
// Every modal exec() of the program goes through ShowModal. A test installs a hook that acts
// on the dialog (fills it, presses its buttons) and answers its result at once, so nothing
// blocks. While a modal dialog runs, ModalDialogOpen() is true: timers that must not act
// behind a dialog (auto-save) ask it.

#include <functional>

class QDialog;
class QWidget;

namespace corvex {

// Answers the dialog's result (QDialog::Accepted, QDialog::Rejected or a done() code).
using ModalHook = std::function<int(QDialog&)>;

// Runs the dialog modally: through the installed hook when there is one, else exec().
int ShowModal(QDialog& dialog);

// Puts the focus on the first input of a window or of a part of it (a page), in tab order: a
// box, list or choice, not a button or tab bar, which a first key would press or turn; in a
// choice of radio buttons the one chosen. False when it holds none that can take the focus.
bool FocusFirstInput(QWidget& scope);

// True while ShowModal or a prompt runs, or Qt has any modal window open.
bool ModalDialogOpen();
int ModalDepth();

// Counts one modal dialog for its lifetime (the prompt service's boxes use it).
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Installs a hook for the lifetime of this object, then puts the previous one back.
class ModalHookOverride {
public:
    explicit ModalHookOverride(ModalHook hook);
    ~ModalHookOverride();
    ModalHookOverride(const ModalHookOverride&) = delete;
    ModalHookOverride& operator=(const ModalHookOverride&) = delete;

private:
    ModalHook m_previous;
};

} // namespace corvex
