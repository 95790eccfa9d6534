#pragma once
// Answers the program's modal dialogs in turn, as a person would: each dialog is shown (so
// its show handlers run, then what it queued for its own event loop), the next scripted step
// acts on it (ticks boxes, presses buttons)
// and the dialog's result is what the program gets. A dialog nobody scripted is rejected and
// counted, so a test can insist there was none. Nothing ever blocks.

#include "widgets/ShowModal.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace corvex::testing {

class ModalScript {
public:
    // Acts on the dialog; the program gets the dialog's result() afterwards (a step that
    // leaves the dialog open gives Rejected).
    using Step = std::function<void(QDialog&)>;

    ModalScript();
    ~ModalScript();

    ModalScript& then(Step step);
    // A step for a dialog of type T; a dialog of another type fails the test.
    template <typename T>
    ModalScript& then(std::function<void(T&)> step)
    {
        return then([step = std::move(step)](QDialog& dialog) { step(expect<T>(dialog)); });
    }

    // Titles (window captions) of the dialogs shown, in order.
    std::vector<QString> titles;
    int unscripted = 0;

private:
    template <typename T>
    static T& expect(QDialog& dialog)
    {
        T* typed = qobject_cast<T*>(&dialog);
        if (!typed)
            failWrongDialog(dialog);
        return *typed;
    }
    [[noreturn]] static void failWrongDialog(QDialog& dialog);
    int run(QDialog& dialog);

    std::deque<Step> m_steps;
    ModalHookOverride m_hook;
};

} // namespace corvex::testing
