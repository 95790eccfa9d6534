/*
 * Paints a panel with up to two bevels, a background fill and, while active, a gradient in two
 * stretches: first colour to second over Percent of the length, then second to third over the
 * rest. Paint draws the bevels inward, fills what remains, then DrawGradient places each stretch
 * inside the bevel width through FillGradient, which fills the stripes GradientBands computes.
 * Each setter stores its value and asks for a repaint.
 */
#include "widgets/GPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

namespace corvex {

namespace {

int32_t channelOf(const QColor& colour, int channel)
{
    const QColor rgb = colour.toRgb();
    return channel == 0 ? rgb.red() : channel == 1 ? rgb.green() : rgb.blue();
}

bool addsBevel(TBevelCut cut)
{
    return cut == TBevelCut::bvLowered || cut == TBevelCut::bvRaised;
}

} // namespace

// Splits a stretch into bands of one colour. For black to (10,0,0) over 200 pixels, n is 1000 and
// size is ((10+199)*100)/1000 = 20, so count is 10: ten 20-pixel bands step red by one, and an
// eleventh band of size 0 follows.
std::vector<GradientBand> GradientBands(const QColor& start, const QColor& end, int32_t length)
{
    std::vector<GradientBand> bands;
    if (length <= 0)
        return bands;
    // Per channel, in hundredths, so that a step is not lost to truncation.
    int32_t s[3];
    int32_t d[3];
    int32_t n = 0;
    for (int c = 0; c < 3; ++c) {
        s[c] = channelOf(start, c) * 100;
        d[c] = (channelOf(end, c) - channelOf(start, c)) * 100;
        // n follows the channel that changes most, so that channel sets how many steps the stretch
        // needs.
        n = std::max(n, std::abs(d[c]));
    }
    // Colours that differ only as stored values have no step at all: the stretch is the
    // start colour (the band size below would divide by zero).
    if (n == 0) {
        bands.push_back({0, length, start.toRgb()});
        return bands;
    }
    // When the change in hundredths is at least length times 100, each pixel is a band; otherwise
    // a band spans about length over the steps, rounded up.
    const int32_t size = static_cast<int64_t>(length) * 100 <= n
                             ? 1
                             : static_cast<int32_t>((static_cast<int64_t>(n / 100) + length - 1) * 100 / n);
    const int32_t count = length / size;
    if (count <= 0) {
        bands.push_back({0, length, start.toRgb()});
        return bands;
    }
    bands.reserve(static_cast<std::size_t>(count) + 1);
    for (int32_t i = 0; i <= count; ++i) {
        // The last band takes what is left, which is zero when size divides length; the 64-bit
        // product keeps (i+1)*size from overflowing.
        const int32_t bandSize = (static_cast<int64_t>(i) + 1) * size > length ? length - size * i : size;
        int32_t value[3];
        for (int c = 0; c < 3; ++c)
            value[c] = std::clamp((d[c] / count) * i / 100 + s[c] / 100, 0, 255);
        bands.push_back({size * i, bandSize, QColor(value[0], value[1], value[2])});
    }
    return bands;
}

TGPanel::TGPanel(QWidget* parent) : QWidget(parent)
{
    m_color1 = palette().color(QPalette::Button);
    m_color = palette().color(QPalette::Window);
}

void TGPanel::SetActive(bool active)
{
    m_active = active;
    update();
}

void TGPanel::SetColor_1(const QColor& colour)
{
    m_color1 = colour;
    update();
}

void TGPanel::SetColor_2(const QColor& colour)
{
    m_color2 = colour;
    update();
}

void TGPanel::SetColor_3(const QColor& colour)
{
    m_color3 = colour;
    update();
}

void TGPanel::SetHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
    update();
}

void TGPanel::SetPercent(int32_t percent)
{
    m_percent = std::clamp(percent, 1, 100);
    update();
}

void TGPanel::SetBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    update();
}

void TGPanel::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    update();
}

void TGPanel::SetBevelWidth(int32_t width)
{
    m_bevelWidth = std::max(1, width);
    update();
}

// Only raised and lowered bevels take room, and DrawGradient insets the gradient by this on every
// side.
int32_t TGPanel::BevelSize() const
{
    int32_t size = 0;
    if (addsBevel(m_bevelInner))
        size += m_bevelWidth;
    if (addsBevel(m_bevelOuter))
        size += m_bevelWidth;
    return size;
}

void TGPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void TGPanel::Paint(QPainter& painter)
{
    QRect inside = rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // The outer bevel, then the inner one inside it, each BevelWidth lines deep.
    auto bevel = [&](TBevelCut cut) {
        if (!addsBevel(cut))
            return;
        const QColor topLeft = cut == TBevelCut::bvRaised ? light : shadow;
        const QColor bottomRight = cut == TBevelCut::bvRaised ? shadow : light;
        // Each pass draws one ring, top and left in one colour, bottom and right in the other,
        // then shrinks by a pixel per side; it stops once nothing is left.
        for (int i = 0; i < m_bevelWidth && inside.width() > 0 && inside.height() > 0; ++i) {
            painter.fillRect(QRect(inside.left(), inside.top(), inside.width(), 1), topLeft);
            painter.fillRect(QRect(inside.left(), inside.top(), 1, inside.height()), topLeft);
            painter.fillRect(QRect(inside.left(), inside.bottom(), inside.width(), 1), bottomRight);
            painter.fillRect(QRect(inside.right(), inside.top(), 1, inside.height()), bottomRight);
            inside.adjust(1, 1, -1, -1);
        }
    };
    bevel(m_bevelOuter);
    bevel(m_bevelInner);
    if (inside.width() > 0 && inside.height() > 0)
        painter.fillRect(inside, m_color);
    if (m_active)
        DrawGradient(painter);
}

void TGPanel::DrawGradient(QPainter& painter)
{
    const int32_t b = BevelSize();
    const int32_t w = width() - 2 * b;
    const int32_t h = height() - 2 * b;
    // The first stretch's share of n at Percent, never under one pixel: 30 percent of 200 is 60,
    // and of 2 is 0, which becomes 1.
    auto part = [this](int32_t n) {
        const int32_t p = n * m_percent / 100;
        return p == 0 ? 1 : p;
    };
    if (m_percent == 100) {
        // Equal colours draw nothing, leaving the background Paint filled.
        if (m_color1 != m_color2)
            FillGradient(painter, m_color1, m_color2, b, b, w, h);
        return;
    }
    if (m_color1 != m_color2) {
        if (m_horizontal)
            FillGradient(painter, m_color1, m_color2, b, b, part(w), h);
        else
            FillGradient(painter, m_color1, m_color2, b, b, w, part(h));
    }
    // The second stretch starts where the first ends and takes the rest of the length.
    if (m_color2 != m_color3) {
        if (m_horizontal)
            FillGradient(painter, m_color2, m_color3, b + part(w), b, w - part(w), h);
        else
            FillGradient(painter, m_color2, m_color3, b, b + part(h), w, h - part(h));
    }
}

void TGPanel::FillGradient(QPainter& painter, const QColor& start, const QColor& end, int32_t left, int32_t top,
                           int32_t width, int32_t height)
{
    // Bands run along the width when horizontal and down the height otherwise.
    const int32_t length = m_horizontal ? width : height;
    if (width <= 0 || height <= 0)
        return;
    for (const GradientBand& band : GradientBands(start, end, length)) {
        if (band.Size <= 0)
            continue;
        const QRect area = m_horizontal ? QRect(left + band.Offset, top, band.Size, height)
                                        : QRect(left, top + band.Offset, width, band.Size);
        painter.fillRect(area, band.Colour);
    }
}

void TGPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a left-button release still over the panel counts, so a press dragged off it gives no
    // Click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void TGPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

} // namespace corvex
