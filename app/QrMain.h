#pragma once

#include <QMainWindow>

namespace corvex {

// The main window. It grows with the project commands; for now it is the empty frame.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};

} // namespace corvex
