/*
 * Draws the 16-pixel navigator pictures by index. Fixed sets of indexes get the style's standard
 * home, computer, drive, network-drive and folder icons. Indexes 2, 26 and 27 get rings in green,
 * red and grey, and every other index gets a disc whose hue comes from the index. DeviceKindImage
 * maps a device's kind to one of these indexes.
 */
#include "widgets/NavigatorImages.h"

#include "model/VProto.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <initializer_list>

namespace corvex {

namespace {

constexpr int ImageSize = 16;

// Linear search; the sets tested below share no index, so the order of the tests decides nothing.
bool among(int32_t index, std::initializer_list<int32_t> set)
{
    return std::find(set.begin(), set.end(), index) != set.end();
}

// A loop: a ring in the colour of its state.
QIcon ring(const QColor& colour)
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 3));
    // The shape is inset by 2.5 on every side, so an 11-pixel shape and its pen fit inside the
    // 16-pixel image.
    painter.drawEllipse(QRectF(2.5, 2.5, ImageSize - 5, ImageSize - 5));
    return QIcon(pixmap);
}

// Every other item: a disc whose colour tells the pictures apart.
QIcon disc(int32_t index)
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue steps by 47 degrees per index, wrapping at 360: index 5 gives 235, index 8 gives 376
    // mod 360 = 16.
    const QColor fill = QColor::fromHsv(static_cast<int>((index * 47) % 360), 170, 210);
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2.5, 2.5, ImageSize - 5, ImageSize - 5));
    return QIcon(pixmap);
}

QIcon navigatorImagesDraw(int32_t index)
{
    const QStyle* look = QApplication::style();
    if (index == 0)
        return look->standardIcon(QStyle::SP_DirHomeIcon);
    if (among(index, {1, 25, 34, 35, 36, 37, 43, 70}))
        return look->standardIcon(QStyle::SP_ComputerIcon);
    if (index == 2)
        return ring(QColor(0, 128, 0));
    if (index == 26)
        return ring(Qt::red);
    if (index == 27)
        return ring(Qt::gray);
    if (among(index, {3, 29, 46, 47, 49, 57, 76}))
        return look->standardIcon(QStyle::SP_DriveHDIcon);
    if (among(index, {28, 50}))
        return look->standardIcon(QStyle::SP_DriveNetIcon);
    if (among(index, {12, 15, 16, 17, 18, 19, 21, 22, 23, 48, 55, 56, 60, 62}))
        return look->standardIcon(QStyle::SP_DirIcon);
    // Indexes 6 to 9 and 74, the ones DeviceKindImage returns, are in no set and so are drawn as
    // discs.
    return disc(index);
}

} // namespace

QIcon NavigatorImage(int32_t index)
{
    // A negative index returns an empty icon without drawing anything.
    if (index < 0)
        return {};
    return navigatorImagesDraw(index);
}

int32_t DeviceKindImage(int32_t kind, int32_t catalogType)
{
    switch (kind) {
    // Kinds 2 and 4 share one picture. Kind 7 depends on whether catalogType is in the
    // SounderBeacon set. Every other kind gets 6.
    case 2: case 4: return 7;
    case 3: return 8;
    case 7:
        return InTypeSet(TypeSet::SounderBeacon, catalogType) ? 74 : 9;
    default: return 6;
    }
}

} // namespace corvex
