/*
 * Keeps text to what the stored encoding holds. The validator refuses any edit whose text contains
 * a character that firstUnstorable reports, and queues a single warning to run after the current
 * event. InputStoredText keeps reopening the prompt service's input box until the answer passes
 * the same check or is cancelled. InputStoredLine wraps it for 8-bit stored strings.
 */
#include "widgets/StoredTextGuard.h"

#include "model/MessageKind.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/PromptService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace corvex {

StoredTextValidator::StoredTextValidator(QString field, QObject* parent) : QValidator(parent), m_field(std::move(field))
{
}

QValidator::State StoredTextValidator::validate(QString& input, int&) const
{
    const std::optional<char32_t> refused = firstUnstorable(input);
    if (!refused)
        return Acceptable;
    // One message for a burst of refused keys; the application carries it, so a cell editor
    // closed meanwhile does not swallow it.
    if (!m_messagePending) {
        // The flag is set before queuing, so further refused keys add no message until the queued
        // call clears it.
        m_messagePending = true;
        const QString text = UnstorableCharacterText(*refused, m_field);
        // validate is const, hence the const_cast. The QPointer lets the queued call clear the
        // flag only if the validator still exists, while the message, queued on the application,
        // is shown either way.
        AfterCurrentEvent(QCoreApplication::instance(), "StoredTextValidator", [guard = QPointer<StoredTextValidator>(const_cast<StoredTextValidator*>(this)), text] {
            if (guard)
                guard->m_messagePending = false;
            Prompts().message(MessageKind::Warning, text);
        });
    }
    // Invalid makes the line edit drop the whole edit, so it keeps the text it had before the key
    // or paste.
    return Invalid;
}

QString UnstorableCharacterText(char32_t code, const QString& field)
{
    // The code is written as at least four upper-case hex digits with zero padding: 0x3A9 gives
    // "U+03A9" and 0x1F600 gives "U+1F600".
    const QString character = QString::fromUcs4(&code, 1);
    return QStringLiteral("The character \"%1\" (U+%2) cannot be stored in %3: the panels show only the "
                          "characters of the Western European code page (Windows-1252).")
        .arg(character, QStringLiteral("%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper(),
             field.isEmpty() ? QStringLiteral("this field") : field);
}

void GuardStoredText(QLineEdit* box, const QString& field)
{
    // A box that already has a validator keeps it. The new validator is parented to the box, which
    // owns it.
    if (box && !box->validator())
        box->setValidator(new StoredTextValidator(field, box));
}

void GuardStoredText(QComboBox* box, const QString& field)
{
    // QComboBox::lineEdit is null for a non-editable box, and the overload above ignores a null.
    if (box)
        GuardStoredText(box->lineEdit(), field);
}

std::optional<QString> InputStoredText(const QString& title, const QString& label, const QString& text)
{
    QString shown = text;
    for (;;) {
        std::optional<QString> typed = Prompts().inputText(title, label, shown);
        if (!typed)
            return std::nullopt;
        const std::optional<char32_t> refused = firstUnstorable(*typed);
        if (!refused)
            return typed;
        Prompts().message(MessageKind::Warning, UnstorableCharacterText(*refused, label));
        // The refused answer is shown again, so the user can correct it instead of typing it anew.
        shown = *typed;
    }
}

std::optional<std::string> InputStoredLine(const std::string& title, const std::string& label,
                                           const std::string& text)
{
    // The texts are converted to QString for the dialog, and the accepted answer is converted back
    // to the stored form.
    const std::optional<QString> typed = InputStoredText(storedToQString(title), storedToQString(label),
                                                         storedToQString(text));
    if (!typed)
        return std::nullopt;
    return qStringToStored(*typed);
}

} // namespace corvex
