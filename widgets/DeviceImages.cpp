/*
 * Draws device pictures on demand as transparent 32-pixel icons; DeviceImage turns a negative
 * number away with an empty icon and hands every other number to draw.
 */
#include "widgets/DeviceImages.h"

#include <QPainter>
#include <QPixmap>

namespace corvex {

namespace {

constexpr int PanelImage = 57;
constexpr int DisplayPanelImage = 58;

// A drawn stand-in: panels are boxes, every other device a round head whose colour and
// number tell the pictures apart.
QIcon draw(int32_t index)
{
    QPixmap pixmap(DeviceImageSize, DeviceImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hue moves 37 degrees per number and wraps at 360, so 3 gives 111 and 10 gives 10; saturation
    // and value stay fixed.
    const QColor fill = QColor::fromHsv(static_cast<int>((index * 37) % 360), 150, 220);
    painter.setPen(QPen(fill.darker(170), 1.5));
    painter.setBrush(fill);
    // Only the two panel numbers are drawn as boxes, and their inset is red for 57 and blue for
    // 58.
    if (index == PanelImage || index == DisplayPanelImage) {
        painter.drawRoundedRect(QRectF(4.5, 3.5, 23, 25), 3, 3);
        painter.setBrush(index == PanelImage ? QColor(200, 30, 30) : QColor(40, 90, 200));
        painter.drawRect(QRectF(9.5, 8.5, 13, 7));
    } else {
        painter.drawEllipse(QRectF(3.5, 3.5, 25, 25));
        painter.setPen(fill.darker(220));
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, DeviceImageSize, DeviceImageSize), Qt::AlignCenter, QString::number(index));
    }
    return QIcon(pixmap);
}

} // namespace

QIcon DeviceImage(int32_t index)
{
    if (index < 0)
        return {};
    return draw(index);
}

} // namespace corvex
