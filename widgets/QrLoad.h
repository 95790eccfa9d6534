#pragma once
// The please-wait window shown while a project is opened or saved and during other long
// steps: a large title and a detail line, repainted between steps.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvex {

class TfrmLoad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoad(QWidget* parent = nullptr);

    // Shows the window modelessly with a title and a detail line and paints it at once.
    void ShowStep(const QString& title, const QString& detail);

    QLabel* lblload = nullptr;
    QLabel* lbl = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* pgbThin = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
