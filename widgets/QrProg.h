#pragma once
// The progress window: a message over a percentage bar, shown modelessly by long operations.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace corvex {

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    void SetMessage(const QString& text);
    // max 0 does nothing; max equal to min becomes min + 1; the position goes to min.
    void SetRange(int32_t max, int32_t min);
    void SetPosition(int32_t position);
    void StepIt();

    QLabel* lblMsg = nullptr;
    QProgressBar* pgbProgress = nullptr;

private:
    void buildUi();
    void setProgress(int32_t position);
};

} // namespace corvex
