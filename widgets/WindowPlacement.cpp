#include "widgets/WindowPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

void CentreOnParentOrScreen(QWidget& window)
{
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (parent && !parent->isHidden()) {
        area = parent->frameGeometry();
    } else {
        const QScreen* screen = parent ? parent->screen() : window.screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    window.move(CentredIn(window.frameGeometry().size(), area).topLeft());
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
