#pragma once
// The add or change device dialog: a loop device type from the catalog of the loop's
// protocol family, with address, zone, quantity and location text. The add-device and
// change-device-type commands prepare it, show it and read the choices back; the dialog
// itself writes nothing into the model.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/DeviceDialogRules.h"
#include "model/ProjectKind.h"
#include "widgets/DeviceImages.h"

class QGroupBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace corvex {

class SpinEdit;
class TDevice;

class TfrmDevice : public QDialog {
    Q_OBJECT
public:
    // The catalog index (as decimal text) a row carries.
    static constexpr int KeyRole = Qt::UserRole;

    explicit TfrmDevice(QWidget* parent = nullptr);

    // What decides the pages, entries and zones offered besides the loop's letter: the
    // project's kind, a Vireo panel.
    void SetProjectKind(const ProjectKind& project, bool vireoPanel);
    void SetBoldFonts(bool bold) { m_bold = bold; }

    // Add mode names no device; SetSubject names the one a change acts on (its place and
    // type, shown in the header band and read with the window's title).
    void SetAddMode(bool add);
    void SetSubject(const QString& subject);
    QString Subject() const;
    void SetProtocol(char letter);
    void SetAddressList(const std::vector<std::string>& addresses);
    void SetLocationList(const std::vector<std::string>& texts);
    // Change mode: presets location, zone, address and type from device record `device` and
    // its sub-address 0, read by number (no sub-address 0: no text, zone 0; no such device:
    // nothing but those).
    void LoadDevice(const TDevice& devices, int32_t device);
    int32_t GetSelectedDeviceType() const;
    // The zone, -1 when it is negative or not a number.
    int32_t GetZone() const;
    std::string GetLocationText() const;

    void RefreshOkButton();
    // Checks the zone field (correcting a negative zone or one above the zone count); true
    // when it holds a valid zone.
    bool ValidateZone(bool emptyAllowed);

    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    void speZoneChange();
    void speZoneExit();
    void cmbLocationKeyUp(int key);
    void cmdListClick();
    void cmdDetailClick();

    // The list of a page, and the page's tab.
    QTreeWidget* listOf(DevicePage page) const { return m_lists[static_cast<std::size_t>(page)]; }
    QWidget* pageOf(DevicePage page) const { return m_pages[static_cast<std::size_t>(page)]; }
    bool PageShown(DevicePage page) const;
    char Protocol() const { return m_letter; }
    int32_t RememberedZone() const { return m_rememberedZone; }

    QTabWidget* pgcDevType = nullptr;
    QWidget* tabOstara = nullptr;
    QWidget* tabApolloDisco = nullptr;
    QWidget* tabApolloXP95 = nullptr;
    QWidget* tabApolloS90 = nullptr;
    QWidget* tabXPlorer = nullptr;
    QWidget* tabargus = nullptr;
    QWidget* tsZephraRadio = nullptr;
    QWidget* tsApolloRadio = nullptr;
    QTreeWidget* lstOstaraDevices = nullptr;
    QTreeWidget* lstApolloDevicesDisco = nullptr;
    QTreeWidget* lstApolloDevicesXP95 = nullptr;
    QTreeWidget* lstApolloDevicesS90 = nullptr;
    QTreeWidget* lstApolloXplorer = nullptr;
    QTreeWidget* lstRorez = nullptr;
    QTreeWidget* lstRorezRadio = nullptr;
    QTreeWidget* lstApolloRadio = nullptr;
    QComboBox* cmbAddress = nullptr;
    SpinEdit* speZone = nullptr;
    QComboBox* cmbQty = nullptr;
    // What a grey Add (or Change) still needs.
    QLabel* lblOkNeeds = nullptr;
    QComboBox* cmbLocation = nullptr;
    QPushButton* cmdList = nullptr;
    QPushButton* cmdDetail = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    DeviceImageList imgDevices;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QGroupBox* buildTypeGroup();
    void fillLists();
    void selectPreset();
    // offeredOnly: not when its page is withdrawn for this loop.
    void selectType(int32_t type, bool offeredOnly);
    int32_t selectedIn(const QTreeWidget* list) const;
    bool selectRow(QTreeWidget* list, int32_t catalogIndex);
    std::vector<DevicePage> pagesOfLetter() const;
    DeviceProjectKind projectKind() const;
    std::string zoneText() const;
    void setZoneText(const std::string& text);
    void focusZone();

    std::array<QTreeWidget*, DevicePageCount> m_lists{};
    std::array<QWidget*, DevicePageCount> m_pages{};
    // The page shown, as a DevicePage number; -1 when none.
    int currentPageIndex() const;
    DeviceProjectKind m_kind;
    int32_t m_zoneCount = ProjectKind{}.ZoneCount();
    char m_letter = ' ';
    bool m_addMode = true;
    bool m_bold = false;
    int32_t m_rememberedZone = 1;
    int32_t m_rememberedAddress = -1;
    QString m_rememberedLocation;
    int32_t m_presetType = -1;
    // The type of the last device added: the next Add offers it again, as several of one type
    // are added one after another.
    int32_t m_lastAddedType = -1;
    QLabel* m_header = nullptr;
    bool m_refreshing = false;
    // While the zone is typed, an emptied box stays empty.
    bool m_typingZone = false;
};

} // namespace corvex
