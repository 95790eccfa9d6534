#pragma once
// Lets a window be moved by pressing the left button on any free spot of it, as its title
// bar would: a press that no child control took reaches the window and starts the move.

#include <QObject>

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
};

} // namespace corvex
