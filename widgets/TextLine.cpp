/*
 * Draws a one-line label that takes only the width its layout gives it and paints a cut-short copy
 * of its text. ShownText works out that copy, and paintEvent and the tool tip handling both use
 * it, so the tip appears exactly when the painted text differs from the stored one.
 */
#include "widgets/TextLine.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace corvex {

namespace {

void askNoWidth(QLabel& label)
{
    QSizePolicy policy = label.sizePolicy();
    // Ignored makes the layout disregard the label's own width hint, so a long text cannot widen
    // the window; the vertical policy stays as it was.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label.setSizePolicy(policy);
}

} // namespace

TextLine::TextLine(QWidget* parent) : TextLine(QString(), parent)
{
}

TextLine::TextLine(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text means elidedText measures the same characters that get painted, with no markup in
    // them.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    askNoWidth(*this);
}

void TextLine::SetElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

QString TextLine::ShownText() const
{
    // The margin is taken off on both sides, which matches the area paintEvent draws into.
    return fontMetrics().elidedText(text(), m_elide, contentsRect().width() - 2 * margin());
}

void TextLine::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The text is drawn here rather than by QLabel::paintEvent so that the shortened string is
    // painted; visualAlignment swaps left and right for right-to-left layouts.
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

bool TextLine::event(QEvent* event)
{
    // A line cut short shows its whole text as its tool tip, unless it has one of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (ShownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void WrapWithinWindow(QLabel& label)
{
    label.setWordWrap(true);
    askNoWidth(label);
}

} // namespace corvex
