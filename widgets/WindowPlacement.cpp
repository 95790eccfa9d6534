#include "widgets/WindowPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLayout>
#include <QTimer>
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

QRect KeptClientRect(const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum)
{
    if (available.isEmpty())
        return client;
    const QRect fitted = FittedInto(client.marginsAdded(frame), available).marginsRemoved(frame);
    return QRect(fitted.topLeft(), fitted.size().expandedTo(minimum));
}

QRect PlacedClientRect(const QSize& size, const QMargins& frame, const QRect& over, const QRect& available,
                       const QSize& minimum)
{
    // The inside is centred (the title bar above it leaves the contents where the eye expects
    // them), then the whole frame is brought onto the screen.
    const QRect centred = over.isEmpty() ? QRect(QPoint(), size) : CentredIn(size, over);
    return KeptClientRect(centred, frame, available, minimum);
}

namespace {

constexpr const char* PlacedProperty = "corvexPlaced";

QMargins marginsBetween(const QRect& frame, const QRect& client)
{
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

bool framed(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return !(window.windowFlags() & Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::SplashScreen && type != Qt::Desktop;
}

QRect availableAreaOf(const QWidget& window)
{
    // A window placed before: the screen it stands on (a place restored on a second screen).
    // One not placed yet has no place of its own: its parent's screen, where it will open.
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const bool placed = window.property(PlacedProperty).toBool() || window.isVisible() || !parent ||
                        parent->isHidden();
    const QScreen* screen = QGuiApplication::screenAt((placed ? window.frameGeometry() : parent->frameGeometry()).center());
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

// The window's inside moved (and, when larger, shrunk) so that its whole frame, title bar
// included, lies within the available area of its screen.
void keepClientOnScreen(QWidget& window)
{
    if (!window.isVisible() || window.isMaximized() || window.isFullScreen())
        return;
    const QRect area = availableAreaOf(window);
    const QRect kept = KeptClientRect(window.geometry(), FrameMarginsFor(window), area, window.minimumSize());
    if (!area.isEmpty() && kept != window.geometry())
        window.setGeometry(kept);
}

// Brings a window whole onto its screen as it shows, before the window system maps it (a
// place it kept from an earlier drag, or one on a screen since made smaller), once more after
// its own show has filled it and so may have changed its size (a list as long as its records,
// a page chosen for the record), and whenever the screen's available area changes while it
// shows.
class KeepOnScreenAfterShow final : public QObject {
public:
    explicit KeepOnScreenAfterShow(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::Show) {
            keepClientOnScreen(m_window);
            QTimer::singleShot(0, this, [this] { keepClientOnScreen(m_window); });
            watchScreen();
        } else if (event->type() == QEvent::Hide) {
            QObject::disconnect(m_screenWatch);
        }
        return false;
    }

private:
    void watchScreen()
    {
        QObject::disconnect(m_screenWatch);
        if (QScreen* screen = m_window.screen())
            m_screenWatch = connect(screen, &QScreen::availableGeometryChanged, this,
                                    [this] { keepClientOnScreen(m_window); });
    }
    QWidget& m_window;
    QMetaObject::Connection m_screenWatch;
};

// The size the window will show at: its layout settles it (a window of fixed size takes its
// size from its layout only then).
void settleSize(QWidget& window)
{
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
}

} // namespace

void KeepOnScreenWhenShown(QWidget& window)
{
    constexpr const char* KeptProperty = "corvexKeptOnScreen";
    if (window.property(KeptProperty).toBool())
        return;
    window.setProperty(KeptProperty, true);
    window.installEventFilter(new KeepOnScreenAfterShow(window));
}

QMargins FrameMarginsFor(const QWidget& window)
{
    if (!framed(window))
        return QMargins();
    if (window.testAttribute(Qt::WA_WState_Created) && window.isVisible()) {
        const QMargins own = marginsBetween(window.frameGeometry(), window.geometry());
        if (!own.isNull())
            return own;
    }
    if (const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        parent && parent->isVisible()) {
        const QMargins drawn = marginsBetween(parent->frameGeometry(), parent->geometry());
        if (!drawn.isNull())
            return drawn;
    }
    return FrameAllowance;
}

void CentreOnParentOrScreen(QWidget& window)
{
    const QRect screenArea = availableAreaOf(window);
    if (screenArea.isEmpty())
        return;
    const QMargins frame = FrameMarginsFor(window);
    // Shown before: where and as large as it was last closed, within the screen.
    if (window.property(PlacedProperty).toBool()) {
        const QRect kept = KeptClientRect(window.geometry(), frame, screenArea, window.minimumSize());
        if (kept != window.geometry())
            window.setGeometry(kept);
        return;
    }
    settleSize(window);
    KeepOnScreenWhenShown(window);
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QRect over = parent && !parent->isHidden() ? parent->frameGeometry() : screenArea;
    // The inside is placed, not the frame: before the first show the frame is not drawn yet,
    // and a place given for it would be taken as the inside's by some window managers, the
    // title bar then above the screen.
    window.setGeometry(PlacedClientRect(window.size(), frame, over, screenArea, window.minimumSize()));
    window.setProperty(PlacedProperty, true);
}

void PlaceOverOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QRect screenArea = availableAreaOf(window);
    if (!owner || owner->isHidden() || screenArea.isEmpty())
        return;
    settleSize(window);
    window.setGeometry(PlacedClientRect(window.size(), FrameMarginsFor(window), owner->frameGeometry(), screenArea,
                                        window.minimumSize()));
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
