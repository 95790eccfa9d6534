#pragma once
// The short "Added" pop-up: shown beside the mouse, it goes away after one second or at the
// first click elsewhere.

#include <QWidget>

class QLabel;
class QTimer;

namespace corvex {

class TfrmInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMs = 1000;

    explicit TfrmInfo(QWidget* parent = nullptr);

    // Shows the pop-up 25 pixels right of and 6 pixels above the point (the mouse cursor).
    void ShowNear(const QPoint& globalPoint);

    QLabel* lblinfo = nullptr;
    QTimer* tmrShow = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildUi();
    void tmrShowTimer();
};

} // namespace corvex
