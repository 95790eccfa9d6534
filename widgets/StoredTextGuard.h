#pragma once
// A box of stored text takes only the characters the stored encoding holds (Windows-1252, the
// characters the panels display). A key or a paste that brings any other is refused whole, the
// box keeps the text it had, and a message, queued past the key, names the character and the
// field. Nothing is ever replaced by a stand-in: what the box shows is what is stored.

#include <QString>
#include <QValidator>

#include <optional>
#include <string>

class QComboBox;
class QLineEdit;

namespace corvex {

class StoredTextValidator final : public QValidator {
public:
    // field: the caption the message names ("Panel Name").
    StoredTextValidator(QString field, QObject* parent);
    State validate(QString& input, int& pos) const override;
    const QString& field() const { return m_field; }

private:
    QString m_field;
    mutable bool m_messagePending = false;
};

// The message for a character the stored text cannot hold, typed into field.
QString UnstorableCharacterText(char32_t code, const QString& field);

// Puts the guard on a line edit, or on an editable combo box's line edit. A line edit that
// has a validator of its own (numbers only) keeps it; those hold no such characters anyway.
void GuardStoredText(QLineEdit* box, const QString& field);
void GuardStoredText(QComboBox* box, const QString& field);

// Asks for a stored text through the prompt service's input box; an answer with a character
// the stored text cannot hold is refused with the message and asked for again. Nothing after
// Cancel.
std::optional<QString> InputStoredText(const QString& title, const QString& label, const QString& text);
// The same with stored texts (8-bit) in and out.
std::optional<std::string> InputStoredLine(const std::string& title, const std::string& label,
                                           const std::string& text);

} // namespace corvex
