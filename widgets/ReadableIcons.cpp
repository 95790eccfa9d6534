#include "widgets/ReadableIcons.h"

#include "widgets/ReadableColour.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPainter>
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

QPixmap inked(const QPixmap& shape, const QColor& ink)
{
    QPixmap out(shape.size());
    out.setDevicePixelRatio(shape.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), shape.size()), ink);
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
            out.addPixmap(inked(icon.pixmap(each, mode), ink), mode);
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
