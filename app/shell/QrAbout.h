#pragma once
// The About box: version and date, the machine's memory and the operating system, and the
// maker's name that opens its web page.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace corvex {

class TGPanel;

struct MemoryStatus {
    bool Known = false;
    int64_t TotalBytes = 0;
    // Share of the memory in use, 0..100.
    int32_t LoadPercent = 0;
};
// From the text of /proc/meminfo: MemTotal, and the share not available (MemAvailable, or
// MemFree + Buffers + Cached where that line is missing). Unknown for anything unreadable.
MemoryStatus ParseMemInfo(const std::string& text);
MemoryStatus ReadMemoryStatus();
// "16,000 MB": whole megabytes with thousands separators.
QString PhysicalMemoryText(int64_t totalBytes);
// "37 %".
QString MemoryLoadText(int32_t percent);

// The maker's web page.
QString MakerWebAddress();

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    // Opens an address through the main window (its error box included).
    std::function<void(const QString&)> OpenAddress;

    void FormCreate();
    void FormShow();
    void lblVelmoraClick();
    void imgVelmoraMouseDown();
    void cmdOKClick();

    TGPanel* pnlTitle = nullptr;
    QLabel* imgVelmora = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblPhysMem = nullptr;
    QLabel* lblMemLoad = nullptr;
    QLabel* lblOSVersion = nullptr;
    QPushButton* lblVelmora = nullptr;
    QLabel* lblCopyright = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
