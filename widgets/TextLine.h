#pragma once
// The lines a window writes as it runs (a status, a step, a message): whatever they show, the
// window keeps its size. A label asks its layout for the width of its text, so a long path
// once made a window wider than the screen, with its buttons off it, and kept it so for the
// next opening. These lines take the width their window gives them and ask for none.

#include <QLabel>

namespace corvex {

// One line: a text longer than the line is shown cut in the middle with "…" (both ends of a
// path stay in view), or at its end where it reads from its start (a sentence); its tool tip
// and a screen reader give it whole.
class TextLine : public QLabel {
public:
    explicit TextLine(QWidget* parent = nullptr);
    explicit TextLine(const QString& text, QWidget* parent = nullptr);

    // Where a text too long for the line is cut: Qt::ElideMiddle (a path, the default) or
    // Qt::ElideRight (a sentence).
    void SetElideMode(Qt::TextElideMode mode);

    // The text as the line shows it within its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Qt::TextElideMode m_elide = Qt::ElideMiddle;
};

// A message that wraps within its window's width: a word longer than the window (a path) is
// cut at its edge instead of widening the window.
void WrapWithinWindow(QLabel& label);

} // namespace corvex
