#pragma once
// The update wizard of the Tools menu. It checks nothing on the network: Next leads to the
// search page, which shows that it is connecting, and only Cancel leaves it.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace corvex {

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdate(QWidget* parent = nullptr);

    // The start page, with Next enabled and captioned "Next".
    void FormActivate();
    // From the start page to the search page: the animation runs, Next is disabled and the
    // progress text reads "Connecting...".
    void cmdNextClick();

    QLabel* lblHeader = nullptr;
    QStackedWidget* pgcUpdate = nullptr;
    QWidget* tabStart = nullptr;
    QWidget* tabSearch = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* aniSearch = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
