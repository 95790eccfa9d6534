/*
 * Builds the dialogs' title label: bold, two points above its inherited font, on white, at least
 * 40 pixels tall with 12-pixel side margins.
 */
#include "editors/QrHeaderBand.h"

#include <QLabel>

namespace corvex {

QLabel* MakeHeaderBand(const QString& text, QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    QFont bold = band->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    band->setFont(bold);
    // Without auto-fill the label paints no background, so the white Window colour set below would
    // not show.
    band->setAutoFillBackground(true);
    QPalette colours = band->palette();
    colours.setColor(QPalette::Window, Qt::white);
    band->setPalette(colours);
    band->setMinimumHeight(40);
    band->setContentsMargins(12, 0, 12, 0);
    return band;
}

} // namespace corvex
