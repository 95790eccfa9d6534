#include "support/gui/ModalScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <stdexcept>
#include <string>

namespace corvex::testing {

ModalScript::ModalScript() : m_hook([this](QDialog& dialog) { return run(dialog); })
{
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalScript::failWrongDialog(QDialog& dialog)
{
    const std::string message =
        std::string("an unexpected dialog was shown: ") + dialog.metaObject()->className() + " \"" +
        dialog.windowTitle().toStdString() + "\"";
    ADD_FAILURE() << message;
    throw std::runtime_error(message);
}

int ModalScript::run(QDialog& dialog)
{
    titles.push_back(dialog.windowTitle());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // What the dialog queued past its show for its own event loop (a session's start, a dial)
    // runs first, as exec() would run it.
    QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
    if (m_steps.empty()) {
        ++unscripted;
        dialog.reject();
        return QDialog::Rejected;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step(dialog);
    const int result = dialog.result();
    if (!dialog.isHidden())
        dialog.hide();
    return result;
}

} // namespace corvex::testing
