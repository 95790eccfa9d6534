#pragma once
// The task pane: a small floating panel inside the main window with links to the common
// tasks (open or create a project, add a panel, devices, an I/O module or a cause-and-effect
// entry, save, help). It rolls up, snaps to the window's top right corner and can be dragged
// by any free spot; it always stays inside the main window.

#include <QFrame>
#include <QPointer>
#include <QRect>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace corvex {

class TfrmMain;

class TfrmTaskPane : public QFrame {
    Q_OBJECT
public:
    static constexpr int FullWidth = 210;
    static constexpr int FullHeight = 430;
    static constexpr int RolledWidth = 62;
    static constexpr int RolledHeight = 22;
    static constexpr int TitleHeight = 20;

    explicit TfrmTaskPane(TfrmMain& main, QWidget* parent);

    // Where a pane at `pane` (window co-ordinates) with a title strip `bevelWidth` wide goes
    // in a window of that size: pulled left and up to stay inside, never left of 1 or above 1.
    static QRect KeepInside(QRect pane, int bevelWidth, int windowWidth, int windowHeight);
    void KeepInsideMainWindow();

    // Shows the sections by the flags (the first has no effect); "Add an I/O Module" only in
    // network projects that are not lite, "Create New Primo Config" never.
    void ShowSections(bool flag, bool showNew, bool options, bool tools, bool add);
    // "Add a Panel" only where a panel can be added: not in a single-panel or lite project
    // that has its panel.
    void UpdateAddPanelLink();
    // Asks to save the open project, then for the new file, then creates the project.
    void NewProject(bool lite, bool singlePanel);

    void cmdupClick();   // snap to the top right corner, rolled up
    void cmddownClick(); // roll up, or back to the full shape
    void cmdCloseClick();
    // The full shape, kept inside the main window.
    void Restore();
    bool Snapped() const { return m_snapped != 0; }

    void lblopenqsnClick();
    void lblnewqsnClick() { NewProject(false, false); }
    void lblnewliteClick() { NewProject(true, false); }
    void lblnewprmClick() { NewProject(false, true); }
    void lbladdpnlClick();
    void lbladddevClick();
    void lbladdiomodClick();
    void lblCeClick();
    void lblflashClick();
    void lblSaveClick();
    void lblHelpClick();
    void chkShowClick();

    QWidget* pnlTop = nullptr; // the title strip
    QLabel* lbltasks = nullptr;
    QWidget* pnlUp = nullptr;
    QWidget* pnlDown = nullptr;
    QWidget* pnlClose = nullptr;
    QToolButton* cmdup = nullptr;
    QToolButton* cmddown = nullptr;
    QToolButton* cmdClose = nullptr;
    QWidget* pnlBody = nullptr;
    QLabel* lbltitle = nullptr;
    QLabel* imgcorvex = nullptr;
    QLabel* lblwhat = nullptr;
    QWidget* pnlNew = nullptr;
    QPushButton* lblopenqsn = nullptr;
    QPushButton* lblnewqsn = nullptr;
    QPushButton* lblnewlite = nullptr;
    QPushButton* lblnewprm = nullptr;
    QWidget* pnlAdd = nullptr;
    QPushButton* lbladdpnl = nullptr;
    QPushButton* lbladddev = nullptr;
    QPushButton* lbladdiomod = nullptr;
    QPushButton* lblCe = nullptr;
    QWidget* pnltools = nullptr;
    QPushButton* lblflash = nullptr;
    QWidget* pnlOpt = nullptr;
    QPushButton* lblSave = nullptr;
    QPushButton* lblHelp = nullptr;
    QCheckBox* chkShow = nullptr;
    QToolButton* imgtopclick = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // The pane's sections of links (File, Add, Tools, Options) into its body, and the handlers.
    void buildLinks(QVBoxLayout* body);
    void connectHandlers();
    void rollUp();
    void placeButtons(int up, int down, int close);
    void setSnapped(bool snapped);
    void keepWorkAreaClear();

    TfrmMain& m_main;
    uint8_t m_snapped = 0;
    bool m_dragging = false;
    bool m_docked = false; // open at the right of the work area, which keeps clear of it
    QPointer<QWidget> m_work; // the navigator and content list beside the pane
    QPoint m_grab;
};

} // namespace corvex
