/*
 * Builds the frame the small editor dialogs share: MakeHeaderBand makes the title band,
 * MakeDialogButtons makes two buttons owned by the dialog, and FrameEditorDialog lays out header,
 * content and buttons. The header and buttons must exist before FrameEditorDialog runs. It
 * installs the dialog's top layout, so the dialog must not already have one.
 */
#include "widgets/QrEditorFrame.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace corvex {

QLabel* MakeHeaderBand(const QString& text, QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    QFont bold = band->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    band->setFont(bold);
    // Without auto-fill the label is transparent, so the white Window colour set below would never
    // be painted.
    band->setAutoFillBackground(true);
    QPalette colours = band->palette();
    colours.setColor(QPalette::Window, Qt::white);
    band->setPalette(colours);
    band->setMinimumHeight(40);
    band->setContentsMargins(12, 0, 12, 0);
    return band;
}

DialogButtons MakeDialogButtons(QDialog& dialog, const QString& first, const QString& second)
{
    DialogButtons buttons;
    buttons.First = new QPushButton(first, &dialog);
    buttons.First->setDefault(true);
    buttons.Second = new QPushButton(second, &dialog);
    return buttons;
}

void FrameEditorDialog(QDialog& dialog, QLabel* header, QBoxLayout* content, const DialogButtons& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.First);
    row->addWidget(buttons.Second);
    content->setContentsMargins(12, 8, 12, 12);
    content->addLayout(row);
    auto* layout = new QVBoxLayout(&dialog);
    // The top layout has no margins so the band reaches the dialog's edges; the content gets its
    // margins at its own level instead.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(content, 1);
}

} // namespace corvex
