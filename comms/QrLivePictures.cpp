#include "comms/QrLivePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace corvex {

namespace {

const QColor Lime(0, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Amber(255, 176, 0);

} // namespace

QIcon LiveButtonImage(int32_t index)
{
    if (index < LiveImage::Stopped || index > LiveImage::Running)
        return {};
    QPixmap picture(20, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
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
    return QIcon(picture);
}

QPixmap PhonePicture()
{
    QPixmap picture(28, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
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
    return picture;
}

QPixmap PacketLightPicture()
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 96, 0));
    painter.setBrush(Lime);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawEllipse(QRectF(3, 3, 3, 3));
    return picture;
}

} // namespace corvex
