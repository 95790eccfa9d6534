#pragma once
// The please-wait window shown while a project is opened or saved and during other long
// steps: a large title and a detail line, repainted between steps. The work takes the window's
// input at its steps (WaitStop): Escape or the close box stops a wait that can stop, and over
// one that cannot, the window says why and how long it still takes.

#include <QDialog>

#include <cstdint>

#include "widgets/WaitStop.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvex {

class TfrmLoad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoad(QWidget* parent = nullptr);

    // Begins a wait and shows the window modelessly with a title and a detail line, painted at
    // once. cannotStopWhy empty: the work stops when asked; otherwise the sentence that says
    // why stopping now is unsafe ("Stopping could leave ...").
    void ShowWait(const QString& title, const QString& detail, const QString& cannotStopWhy = {});
    // New words for the wait shown; shown from hidden, it begins a wait that stops when asked.
    void ShowStep(const QString& title, const QString& detail);
    // A step of the work, done of total when the work can measure itself: the window takes its
    // input when due, and the time left it tells follows the pace so far.
    void Step(int64_t done = 0, int64_t total = 0);
    // Escape or the close box was given to a wait that can stop: the work ends at its step,
    // leaving things as they were before it began.
    bool StopAsked() const { return m_stop.StopAsked(); }
    // A step of a work with no measure of itself: Step(), then whether the work goes on.
    bool GoesOn()
    {
        Step();
        return !StopAsked();
    }

    QLabel* lblload = nullptr;
    QLabel* lbl = nullptr;
    // Over a wait that cannot stop, once asked: why not, and the time left.
    QLabel* lblStop = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* pgbThin = nullptr;

    // Escape: the wait stops, or the window says why it cannot.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void askStop();
    void showRefusal();
    void fitHeight();
    WaitStop m_stop;
};

} // namespace corvex
