#pragma once
// The I/O module editor: name and address of a module, the direction, location text and zone
// of its 16 channels, and the mimic settings of the two mimic module types. The edit of a
// module (editors/IOModuleEdit) prepares it and writes its values back; adding a 16-zone
// mimic shows it on its mimic page so that the user picks the 8-way mimic it extends.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/IOModuleEdit.h"
#include "model/MimicAddressChooser.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace corvex {

class RadioGroup;
class TNetwork;

class TfrmIOModule : public QDialog, public IOModuleEditorView, public MimicAddressChooser {
    Q_OBJECT
public:
    static constexpr int Channels = 16;
    static constexpr int MimicPage = 3;

    explicit TfrmIOModule(QWidget* parent = nullptr);

    // The network whose modules the mimic address step writes.
    void SetNetwork(TNetwork* network) { m_network = network; }

    // ---- Operations for the edit ---------------------------------------------------------
    void Clear();
    void ResetForEdit() override { Clear(); }
    void ArrangeForModuleType(int32_t moduleType) override;
    void SetAddressEnabled(bool enabled) override;
    void SetModuleName(const std::string& name) override;
    std::string ModuleName() const override;
    void SelectAddress(int32_t address, int32_t moduleType) override;
    void RemoveAddress(int32_t address, int32_t moduleType) override;
    int32_t GetAddress() const override;
    void SetChannel(int32_t channel, bool output, const std::string& location, const std::string& zoneText) override;
    void MarkChannelMissing(int32_t channel) override;
    bool IsChannelOutput(int32_t channel) const override;
    std::string ChannelLocation(int32_t channel) const override;
    std::string ChannelZoneText(int32_t channel) const override;
    void SetMimicAddresses(const std::vector<std::string>& addresses, const std::string& selected) override;
    void SetMimicLedChoice(int32_t choice) override;
    int32_t MimicLedChoice() const override;
    void SetEditedModule(TNetwork* network, int32_t module, int32_t moduleType) override;
    bool ShowEditor() override;
    void SaveMimicAddress();

    // ---- MimicAddressChooser ---------------------------------------------------------------
    void ChooseCommonMimicAddress(int32_t moduleRecord, const std::vector<std::string>& addresses, int32_t selected,
                                  int32_t ledChoice) override;

    // ---- Handlers ----------------------------------------------------------------------------
    void FormCreate();
    void radChannelClick(int32_t channel);
    void cmdleftinputClick();
    void cmdleftoutputClick();
    void cmdrightinputClick();
    void cmdrightoutputClick();
    void cmdClear18Click();
    void cmdclear916Click();
    void cmbMimicModeAddrsChange();
    void cmdOKClick();
    void FormClose();

    // The grid and row of a channel (1..16); nullptr outside.
    QTableWidget* gridOf(int32_t channel) const;
    static int rowOf(int32_t channel) { return channel <= 8 ? channel - 1 : channel - 9; }

    QWidget* bevName = nullptr; // the "I/O Module" group: name and address
    QLineEdit* txtName = nullptr;
    QComboBox* cmbAddress = nullptr;
    QFrame* bevChanels = nullptr;
    QTabWidget* pgcIOMod = nullptr;
    // Whether the page (by its place among all pages) applies to the module and is among pgcIOMod's pages.
    bool PageShown(int page) const;
    std::array<QGroupBox*, Channels> grpChannel{};
    std::array<QRadioButton*, Channels> radInputC{};
    std::array<QRadioButton*, Channels> radOutputC{};
    QPushButton* cmdleftinput = nullptr;
    QPushButton* cmdleftoutput = nullptr;
    QPushButton* cmdrightinput = nullptr;
    QPushButton* cmdrightoutput = nullptr;
    QTableWidget* stg18 = nullptr;
    QTableWidget* stg916 = nullptr;
    QPushButton* cmdClear18 = nullptr;
    QPushButton* cmdclear916 = nullptr;
    QGroupBox* grpMimic = nullptr;
    RadioGroup* radMimicLED = nullptr;
    QLabel* lblMimicNote = nullptr;
    QGroupBox* grpMimicAddrs = nullptr;
    QComboBox* cmbMimicModeAddrs = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void done(int result) override;

private:
    // The zones of the edited project (500 while the window has no project).
    int32_t zoneCount() const;
    // Every page by its place, also while withdrawn.
    std::array<QWidget*, MimicPage + 1> m_pages{};
    void buildUi();
    void buildChannelPage();
    void buildMimicPage();
    void setAllDirections(int32_t first, bool output);
    void clearGrid(QTableWidget* grid);
    void setOkOn(bool on);

    TNetwork* m_network = nullptr;
    int32_t m_module = -1;
    int32_t m_moduleType = 0;
    bool m_choosing = false; // shown by the mimic address chooser of a new module
    bool m_closed = false;
    std::array<bool, Channels + 1> m_missing{};
};

} // namespace corvex
