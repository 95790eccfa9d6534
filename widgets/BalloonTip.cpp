/*
 * Builds a frameless, translucent tool-tip window parented to the control's window. The window
 * paints a rounded box with a pointer rising from its top-left edge, and lays out an icon, a bold
 * title and plain text inside that box. It is then sized to its content and moved so the pointer's
 * apex touches the given screen point. The window is shown without activation and returned to the
 * caller.
 */
#include "widgets/BalloonTip.h"

#include "platform/StoredText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace corvex {

namespace {

// Height of the strip above the box that holds the pointer; the box, the pointer's base and the
// layout's top margin are all offset by it.
constexpr int PointerHeight = 12;
constexpr int Radius = 8;

class BalloonTipWindow final : public QWidget {
public:
    BalloonTipWindow(QWidget* owner, const QColor& back, const QColor& border)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus),
          m_back(back), m_border(border)
    {
        // Keeps everything outside the painted path clear, so the rounded corners and the area
        // beside the pointer show what lies beneath.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel insets keep the one-pixel outline inside the widget, and the top inset
        // leaves the pointer's strip empty.
        const QRectF box = QRectF(rect()).adjusted(0.5, PointerHeight + 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, Radius, Radius);
        QPainterPath pointer;
        // The base at PointerHeight + 1 sits just below the box's top edge at PointerHeight + 0.5,
        // so the union forms one outline with no line across the base; the apex is at x = 14.
        pointer.moveTo(14, PointerHeight + 1);
        pointer.lineTo(14, 0.5);
        pointer.lineTo(30, PointerHeight + 1);
        pointer.closeSubpath();
        path = path.united(pointer);
        // The outline is drawn in the colour passed as m_border, which ShowBalloonTip fills with
        // the text colour.
        painter.setPen(m_border);
        painter.setBrush(m_back);
        painter.drawPath(path);
    }

private:
    QColor m_back;
    QColor m_border;
};

} // namespace

QWidget* ShowBalloonTip(QWidget* control, int icon, const std::string& title, const QString& text,
                        const QColor& backColour, const QColor& textColour, const QPoint& position)
{
    if (!control)
        return nullptr;
    auto* tip = new BalloonTipWindow(control->window(), backColour, textColour);

    auto* iconLabel = new QLabel(tip);
    QStyle::StandardPixmap pixmap = QStyle::SP_CustomBase;
    // Folds any int into 0..3, so -1 gives 3 (error) and 5 gives 1 (information); 0 keeps
    // SP_CustomBase as the marker for no icon.
    switch (((icon % 4) + 4) % 4) {
    case 1:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case 2:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case 3:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    default:
        break;
    }
    // With no icon the label is hidden, so the title starts at the left margin.
    if (pixmap != QStyle::SP_CustomBase)
        iconLabel->setPixmap(tip->style()->standardIcon(pixmap).pixmap(16, 16));
    else
        iconLabel->hide();

    auto* titleLabel = new QLabel(storedToQString(title), tip);
    titleLabel->setObjectName(QStringLiteral("balloonTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto* textLabel = new QLabel(text, tip);
    textLabel->setObjectName(QStringLiteral("balloonText"));
    textLabel->setTextFormat(Qt::PlainText);
    QPalette colours = tip->palette();
    colours.setColor(QPalette::WindowText, textColour);
    titleLabel->setPalette(colours);
    textLabel->setPalette(colours);

    auto* heading = new QHBoxLayout;
    heading->addWidget(iconLabel);
    heading->addWidget(titleLabel, 1);
    auto* layout = new QVBoxLayout(tip);
    layout->setContentsMargins(10, PointerHeight + 6, 10, 8);
    layout->addLayout(heading);
    layout->addWidget(textLabel);
    // The size must be known before the move and show so the window fits its texts.
    tip->adjustSize();
    // The pointer's tip sits at the given point.
    tip->move(position - QPoint(14, 0));
    tip->show();
    tip->raise();
    return tip;
}

} // namespace corvex
