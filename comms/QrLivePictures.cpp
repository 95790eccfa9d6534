#include "comms/QrLivePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace corvex {

namespace {

const QColor Lime(0, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Amber(255, 176, 0);

// A transparent picture of that size, drawn by draw with smooth edges.
template <typename Draw>
QPixmap drawn(int width, int height, Draw draw)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

} // namespace

QIcon LiveButtonImage(int32_t index)
{
    if (index < LiveImage::Stopped || index > LiveImage::Running)
        return {};
    const QPixmap picture = drawn(20, 16, [&](QPainter& painter) {
        // The panel's case.
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 15), 2, 2);
        // Its display: dark while stopped, lit while the tool runs.
        painter.setPen(Qt::NoPen);
        painter.setBrush(index == LiveImage::Stopped ? Olive.darker(150) : Lime);
        painter.drawRect(QRectF(3, 3, 14, 6));
        // The lamp below it.
        QColor lamp(Qt::black);
        if (index == LiveImage::Reading)
            lamp = Amber;
        else if (index == LiveImage::Running)
            lamp = Lime.darker(120);
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(lamp);
        painter.drawEllipse(QRectF(13, 10.5, 4, 4));
    });
    return QIcon(picture);
}

QPixmap PhonePicture()
{
    return drawn(28, 20, [](QPainter& painter) {
        painter.setPen(QPen(QColor(Qt::black), 1));
        painter.setBrush(QColor(60, 60, 60));
        // The set: a base that widens to the desk, with the dial on its face.
        QPainterPath base;
        base.moveTo(7, 9);
        base.lineTo(21, 9);
        base.lineTo(26, 19);
        base.lineTo(2, 19);
        base.closeSubpath();
        painter.drawPath(base);
        painter.setBrush(QColor(Qt::white));
        painter.drawEllipse(QRectF(11, 11, 6, 6));
        // The handset resting on top.
        painter.setBrush(QColor(60, 60, 60));
        QPainterPath handset;
        handset.moveTo(1, 8);
        handset.cubicTo(4, 0, 24, 0, 27, 8);
        handset.lineTo(21, 8);
        handset.cubicTo(18, 4, 10, 4, 7, 8);
        handset.closeSubpath();
        painter.drawPath(handset);
    });
}

QPixmap PacketLightPicture()
{
    return drawn(12, 12, [](QPainter& painter) {
        painter.setPen(QColor(0, 96, 0));
        painter.setBrush(Lime);
        painter.drawEllipse(QRectF(1, 1, 10, 10));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 160));
        painter.drawEllipse(QRectF(3, 3, 3, 3));
    });
}

QPixmap PanelPicture()
{
    return drawn(32, 40, [](QPainter& painter) {
        // A wall-mounted panel: red case, a lit display and two rows of keys.
        painter.setPen(QColor(96, 0, 0));
        painter.setBrush(QColor(200, 30, 30));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 37), 3, 3);
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(Lime);
        painter.drawRect(QRectF(6, 6, 20, 9));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 230, 230));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                painter.drawRect(QRectF(6 + column * 5.5, 21 + row * 6, 4, 4));
    });
}

QPixmap ComputerPicture()
{
    return drawn(40, 40, [](QPainter& painter) {
        // A monitor on its stand and a keyboard.
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(QColor(210, 210, 210));
        painter.drawRoundedRect(QRectF(4.5, 2.5, 31, 23), 2, 2);
        painter.setBrush(QColor(40, 70, 150));
        painter.drawRect(QRectF(7.5, 5.5, 25, 17));
        painter.setBrush(QColor(210, 210, 210));
        painter.drawRect(QRectF(17.5, 25.5, 5, 4));
        painter.drawRect(QRectF(12.5, 29.5, 15, 2));
        painter.drawRoundedRect(QRectF(3.5, 33.5, 33, 5), 1, 1);
    });
}

} // namespace corvex
