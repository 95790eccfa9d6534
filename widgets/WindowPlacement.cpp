#include "widgets/WindowPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvex {

QRect FirstStartWindowRect(const QRect& available)
{
    const double side = std::sqrt(0.75);
    const QSize size(static_cast<int>(std::lround(available.width() * side)),
                     static_cast<int>(std::lround(available.height() * side)));
    return CentredIn(size, available);
}

QRect FittedInto(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    const int left = std::clamp(wanted.left(), available.left(), available.left() + available.width() - size.width());
    const int top = std::clamp(wanted.top(), available.top(), available.top() + available.height() - size.height());
    return QRect(QPoint(left, top), size);
}

QRect CentredIn(const QSize& size, const QRect& area)
{
    return QRect(QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2),
                 size);
}

namespace {

constexpr const char* PlacedProperty = "corvexPlaced";

QRect availableAreaOf(const QWidget& window)
{
    // The screen the window stands on (a place restored on a second screen), else its parent's.
    const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!screen)
        screen = parent && !parent->isHidden() ? parent->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's frame moved (and, when larger, shrunk) into area.
void keepWithin(QWidget& window, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QRect frame = window.frameGeometry();
    const QSize border = frame.size() - window.size();
    const QRect fitted = FittedInto(frame, area);
    const QSize size = (fitted.size() - border).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

} // namespace

void CentreOnParentOrScreen(QWidget& window)
{
    const QRect screenArea = availableAreaOf(window);
    // Shown before: where and as large as it was last closed, within the screen.
    if (window.property(PlacedProperty).toBool()) {
        keepWithin(window, screenArea);
        return;
    }
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QRect area = parent && !parent->isHidden() ? parent->frameGeometry() : screenArea;
    if (area.isEmpty())
        return;
    window.move(CentredIn(window.frameGeometry().size(), area).topLeft());
    keepWithin(window, screenArea);
    window.setProperty(PlacedProperty, true);
}

void KeepWithinScreen(QWidget& window)
{
    keepWithin(window, availableAreaOf(window));
}

int ScreenHeightFor(const QWidget& window, int titleAllowance)
{
    const QRect area = availableAreaOf(window);
    return area.isEmpty() ? window.height() : area.height() - titleAllowance;
}

QString WindowTitleFor(const QString& caption, const QString& displayName)
{
    if (displayName.isEmpty() || !caption.startsWith(displayName))
        return caption;
    const QString rest = caption.mid(displayName.size());
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = rest.indexOf(separator);
    if (at < 0)
        return caption; // no project: the title is the program's name itself
    const QString kind = rest.left(at).trimmed();
    const QString path = rest.mid(at + separator.size());
    return kind.isEmpty() ? path : path + separator + kind;
}

int TitleBarWidth(const QWidget& window)
{
    // Window managers draw the title bold and larger than the window's own text, centred
    // between the window menu on one side and the minimise, maximise and close buttons on the
    // other: the title needs room for three buttons and a margin on either side of it.
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    constexpr int ButtonsAndMargin = 3 * 30 + 16;
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 2 * ButtonsAndMargin;
}

} // namespace corvex
