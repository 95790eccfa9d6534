#include "widgets/ReadableIcons.h"

#include "widgets/ReadableColour.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace corvex {

namespace {

constexpr const char* OriginalIconProperty = "corvexOriginalIcon";

// The picture's opaque pixels, when they are all of about one colour; empty otherwise.
std::vector<QColor> oneColourPixels(const QImage& image)
{
    std::vector<QColor> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 128)
                continue;
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 48)
                return {};
            pixels.push_back(c);
        }
    return pixels;
}

// The picture in the ink's colour with its own shading kept: its darkest pixels take the ink,
// its lightest a colour half way to the background, so that a picture that fills its box (a
// page, a drive) keeps the lines inside it instead of becoming one flat block. Each shade
// still stands out from the background.
QPixmap inked(const QPixmap& shape, const QColor& ink, const QColor& background)
{
    QImage image = shape.toImage().convertToFormat(QImage::Format_ARGB32);
    int lightest = 0;
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) > 0) {
                lightest = std::max(lightest, qGray(pixel));
                darkest = std::min(darkest, qGray(pixel));
            }
    const int span = lightest - darkest;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            const double towards = span > 0 ? 0.5 * (qGray(pixel) - darkest) / span : 0.0;
            auto mix = [&](int from, int to) { return static_cast<int>(from + (to - from) * towards + 0.5); };
            image.setPixel(x, y, qRgba(mix(ink.red(), background.red()), mix(ink.green(), background.green()),
                                       mix(ink.blue(), background.blue()), qAlpha(pixel)));
        }
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(shape.devicePixelRatio());
    return out;
}

class IconKeeper : public QObject {
public:
    explicit IconKeeper(QToolBar& bar) : QObject(&bar), m_bar(bar)
    {
        setObjectName(Name());
        bar.installEventFilter(this);
    }

    static QString Name() { return QStringLiteral("corvexIconKeeper"); }

    void apply()
    {
        const QColor background = m_bar.palette().color(QPalette::Window);
        const QColor ink = m_bar.palette().color(QPalette::ButtonText);
        for (QAction* action : m_bar.actions()) {
            QVariant original = action->property(OriginalIconProperty);
            if (!original.isValid()) {
                if (action->icon().isNull())
                    continue;
                original = QVariant::fromValue(action->icon());
                action->setProperty(OriginalIconProperty, original);
            }
            action->setIcon(ReadableIcon(original.value<QIcon>(), m_bar.iconSize(), background, ink));
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_bar && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    QToolBar& m_bar;
};

} // namespace

QIcon ReadableIcon(const QIcon& icon, QSize size, const QColor& background, const QColor& ink)
{
    const QPixmap shape = icon.pixmap(size);
    if (shape.isNull())
        return icon;
    const std::vector<QColor> pixels = oneColourPixels(shape.toImage());
    if (pixels.empty())
        return icon;
    // Most of the picture must stand out; a few edge pixels of another shade do not count.
    const auto readable = std::count_if(pixels.begin(), pixels.end(), [&](const QColor& c) {
        return ContrastRatio(c, background) >= ReadableGraphicContrast;
    });
    if (readable * 2 >= static_cast<std::ptrdiff_t>(pixels.size()))
        return icon;
    QIcon out;
    for (const QSize& each : {size, size * 2})
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            out.addPixmap(inked(icon.pixmap(each, mode), ink, background), mode);
    out.addPixmap(icon.pixmap(size, QIcon::Disabled), QIcon::Disabled);
    return out;
}

void KeepToolBarIconsReadable(QToolBar& bar)
{
    auto* keeper = static_cast<IconKeeper*>(bar.findChild<QObject*>(IconKeeper::Name(), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new IconKeeper(bar);
    keeper->apply();
}

} // namespace corvex
