/*
 * Installs on a dialog a filter that catches a plain Return or Enter while the given button is
 * greyed and shown. The key is eaten, and after the current event an information message gives the
 * button's tool tip, or, when that is empty, its text without the mnemonic and a fixed sentence.
 * The filter is the dialog's child and goes with it.
 */
#include "widgets/GreyedDefaultButton.h"

#include "model/MessageKind.h"
#include "widgets/AfterEvent.h"
#include "widgets/KeyboardAccess.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace corvex {

namespace {

class GreyedDefaultFilter : public QObject {
public:
    GreyedDefaultFilter(QDialog& dialog, QPushButton& button) : QObject(&dialog), m_button(&button) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_button || m_button->isEnabled() || !m_button->isVisible())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off so that Enter on the number pad counts as unmodified; any
        // other held modifier lets the key pass.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || held != Qt::NoModifier)
            return false;
        QString why = m_button->toolTip();
        if (why.isEmpty())
            why = WithoutMnemonic(m_button->text()) + QStringLiteral(" can not act yet.");
        MessageAfterCurrentEvent(watched, MessageKind::Information, why);
        return true;
    }

private:
    QPointer<QPushButton> m_button;
};

} // namespace

void SayWhyDefaultIsGreyed(QDialog& dialog, QPushButton& button)
{
    dialog.installEventFilter(new GreyedDefaultFilter(dialog, button));
}

} // namespace corvex
