#pragma once
// The Options dialog: COM and modem ports, default project folder, memory size, splash,
// auto-save and three behaviour switches. The main window fills it from its settings, shows
// it and, on OK, takes the choices back (Fill / ApplyTo); the rules of taking them back are
// plain functions.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace corvex {

struct ProgramSettings;

// The splash settings after OK: a ".jpg" picture (letter case ignored) is kept in
// SplashPath2, any other in SplashPath, and the other one is emptied. "Use custom splash"
// with no picture switches the custom splash off and forgets both paths.
void ApplySplashOptions(bool useCustom, const std::string& path, ProgramSettings& settings);

// A picture offered for the splash may take up to 2000 whole kilobytes.
inline constexpr int64_t MaxSplashKilobytes = 2000;
// Refused: a folder, a pipe, a device or a pseudo-file (platform/ChosenFile.h), never read.
enum class SplashFileCheck { Empty, Missing, Refused, TooBig, Usable };
SplashFileCheck CheckSplashFile(const std::string& path);

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int PortCount = 8;

    explicit TfrmOptions(QWidget* parent = nullptr);

    // The dialog's controls from the settings (the memory size shown is MemSize).
    void Fill(const ProgramSettings& settings);
    // The open project is a single-panel project, which dials no modem: the modem settings
    // are not shown.
    void SetSinglePanelProject(bool single) { m_singlePanel = single; }
    // The choices into the settings: splash, folder, ports, switches, memory size, interval.
    // A port group with no button checked (a stored port beyond COM 8) keeps the stored
    // port.
    void ApplyTo(ProgramSettings& settings) const;

    void FormShow();
    void FormActivate();
    void cmdOKClick();
    void cmdFindProjectClick();
    void cmdBrowseClick();
    void chkShowsplashClick();
    void chkUseCustomClick();
    void cmdPreviewClick();
    void chkAutoClick();
    // The folder chosen in the folder browser, or current unchanged when cancelled.
    std::string BrowseForFolder(const std::string& current);

    QTabWidget* pgcOptions = nullptr;
    QGroupBox* grpPorts = nullptr;
    QButtonGroup* rgpPorts = nullptr;
    // The serial device each COM button stands for (COM 1 first): a port the system lists
    // or a typed path. An empty box keeps the stored device.
    std::array<QComboBox*, PortCount> cmbComDevice{};
    QGroupBox* grpModem = nullptr;
    QButtonGroup* rgpModem = nullptr;
    QLabel* lblModem = nullptr;
    QLineEdit* txtDefFolder = nullptr;
    QPushButton* cmdFindProject = nullptr;
    QSlider* trkMemory = nullptr;
    QCheckBox* chkShowsplash = nullptr;
    QCheckBox* chkUseCustom = nullptr;
    QGroupBox* grpSplash = nullptr;
    QLineEdit* txtSplashPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdPreview = nullptr;
    QCheckBox* chkFastCE = nullptr;
    QCheckBox* chkAuto = nullptr;
    QComboBox* cmbInterval = nullptr;
    QCheckBox* chkAutoConn = nullptr;
    QCheckBox* chkAutoCompl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_singlePanel = false;

    void buildUi();
    void buildPortPage();
    void buildMiscPage();
    void buildSplashPage();
    void buildOtherPage();
    void buildButtons();

    int32_t m_memorySize = 1;
};

} // namespace corvex
