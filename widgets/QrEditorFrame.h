#pragma once
// The frame the small editor dialogs share: a white band with a bold title across the top,
// the dialog's own controls below it, and its buttons at the bottom right.

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace corvex {

QLabel* MakeHeaderBand(const QString& text, QWidget* parent);

// Two buttons (OK and Cancel unless named otherwise); the first is the default button.
struct DialogButtons {
    QPushButton* First = nullptr;
    QPushButton* Second = nullptr;
};
DialogButtons MakeDialogButtons(QDialog& dialog, const QString& first = QStringLiteral("OK"),
                                const QString& second = QStringLiteral("Cancel"));

// Lays the dialog out: header on top, then content with a margin, then the buttons.
void FrameEditorDialog(QDialog& dialog, QLabel* header, QBoxLayout* content, const DialogButtons& buttons);

} // namespace corvex
