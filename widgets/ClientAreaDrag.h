#pragma once
// Lets a window be moved by dragging the left button from any free spot of it, as its title
// bar would: a press that no child control took reaches the window; once the button is held
// and the pointer has moved past the platform's drag distance, the system move starts. A
// quick tap (press and release in place) moves nothing: a window manager that is handed a
// move after the button is already up keeps moving the window until the next click.

#include <QObject>
#include <QPointF>

#include <functional>

class QWidget;
class QWindow;

namespace corvex {

class ClientAreaDrag : public QObject {
    Q_OBJECT
public:
    // Installs the drag on the window; it lives as the window's child.
    static ClientAreaDrag* Install(QWidget* window);

    // What starts the move; the platform's own system move unless replaced (tests record it).
    using Mover = std::function<bool(QWindow*)>;
    static void SetMover(Mover mover);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClientAreaDrag(QWidget* window);
    QWidget* m_window;
    // Armed by a left press on a free spot, at that global position; a release, a move
    // without the button, or the start of the move disarms it.
    bool m_armed = false;
    QPointF m_pressAt;
};

} // namespace corvex
