#include "widgets/ReadableColour.h"

#include <QPalette>

#include <cmath>

namespace corvex {

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    const QColor f = from.toRgb();
    const QColor t = to.toRgb();
    return QColor(channel(f.red(), t.red()), channel(f.green(), t.green()), channel(f.blue(), t.blue()));
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& design, const QColor& themed, const QColor& background)
{
    // Towards whichever of white and black stands further from the background; the end of
    // that way always reads.
    const QColor end =
        ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
    // A style draws some grounds a shade off the palette's colour (a group box, a tab page, a
    // panel): the text must read on that shade too.
    const QColor shaded = mixed(background, end, 0.1);
    auto reads = [&](const QColor& text) {
        return ContrastRatio(text, background) >= ReadableContrast && ContrastRatio(text, shaded) >= ReadableContrast;
    };
    if (reads(design))
        return design;
    if (reads(themed))
        return themed;
    for (int step = 1; step < 20; ++step) {
        const QColor shade = mixed(themed, end, step / 20.0);
        if (reads(shade))
            return shade;
    }
    return end;
}

QColor ReadableLinkColour(const QColor& design, const QPalette& palette, const QColor& background)
{
    return ReadableTextColour(design, palette.color(QPalette::Link), background);
}

} // namespace corvex
