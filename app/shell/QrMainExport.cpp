// The main window's export commands: its menu items run ExportCommands, which asks for the
// file, writes it and reports; the window gives it the network, the folder and the selection.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/Navigator.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/ExportCommands.h"
#include "widgets/QrLoad.h"

namespace corvex {

using namespace mainwindow;

// mnuCreateLoopCalculation and mnuCreateLoopCalculationFile both run the same calculation handler.
void TfrmMain::connectExportHandlers()
{
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(mnuKAVIRVersion1, "TfrmMain::mnuKAVIRVersion1Click", [this] { mnuKAVIRVersion1Click(); });
    on(mnuKAVIRVersion2, "TfrmMain::mnuKAVIRVersion2Click", [this] { mnuKAVIRVersion2Click(); });
    on(mnuKavirControl, "TfrmMain::mnuKavirControlClick", [this] { mnuKavirControlClick(); });
    on(mnuCreateEmulator, "TfrmMain::mnuCreateEmulatorClick", [this] { mnuCreateEmulatorClick(); });
    on(mnuPLEFile, "TfrmMain::mnuPLEFileClick", [this] { mnuPLEFileClick(); });
    on(mnuCreateLoopCalculation, "TfrmMain::mnuCreateLoopCalculationClick", [this] { mnuCreateLoopCalculationClick(); });
    on(mnuCreateLoopCalculationFile, "TfrmMain::mnuCreateLoopCalculationClick",
       [this] { mnuCreateLoopCalculationClick(); });
}

// PanelControlExport must be set before ExportKavirFile reads it. The control item uses the
// version-2 form with the flag set, and both version items clear the flag.
void TfrmMain::mnuKAVIRVersion1Click()
{
    PanelControlExport = false;
    ExportKavirFile(true);
}

void TfrmMain::mnuKAVIRVersion2Click()
{
    PanelControlExport = false;
    ExportKavirFile(false);
}

void TfrmMain::mnuKavirControlClick()
{
    PanelControlExport = true;
    ExportKavirFile(false);
}

// Same as the PLE file item: an emulator file, not a calculation.
void TfrmMain::mnuCreateEmulatorClick()
{
    mnuPLEFileClick();
}

void TfrmMain::mnuPLEFileClick()
{
    CreateLoopEmulatorFile(false);
}

void TfrmMain::mnuCreateLoopCalculationClick()
{
    CreateLoopEmulatorFile(true);
}

namespace {

// The window as the export commands see it.
class MainExportWindow final : public ExportWindow {
public:
    explicit MainExportWindow(TfrmMain& window) : m_window(window) {}
    TNetwork& ExportNetwork() override { return m_window.GetNetwork(); }
    std::string ExportFolder() const override { return m_window.GetDefaultFolder(); }
    // true shows the wait dialog and false hides it, so each export brackets its work with a pair
    // of calls.
    void ShowExportBusy(bool on) override
    {
        if (on)
            m_window.frmLoad->ShowWait(QStringLiteral("Saving Project, Please Wait..."),
                                       QStringLiteral("Please Wait..."));
        else
            m_window.frmLoad->hide();
    }
    // A stop is asked once the load dialog reports that it no longer goes on.
    bool ExportStopAsked() override { return !m_window.frmLoad->GoesOn(); }
    void ShowExportLines(const std::string& header, const std::vector<std::string>& lines) override
    {
        m_window.showLines(header, lines);
    }

private:
    TfrmMain& m_window;
};

} // namespace

// Uses the list's command row when there is one and the tree has nodes, and the selected key
// otherwise. With an empty tree, a row key is ignored.
std::string TfrmMain::commandItemKey() const
{
    const std::string row = CommandRowKey();
    return row.empty() || m_tree.NodeCount() == 0 ? m_selectedKey : row;
}

ExportCommands& TfrmMain::Exports()
{
    if (!m_units->exports) {
        m_units->exportWindow = std::make_shared<MainExportWindow>(*this);
        m_units->exports = std::make_shared<ExportCommands>(*m_units->exportWindow);
    }
    return *m_units->exports;
}

void TfrmMain::ExportKavirFile(bool version1)
{
    Exports().ExportKavirFile(version1, PanelControlExport);
}

// The panel stays -1 when the key's record is negative, too large for int32, or has no owners.
void TfrmMain::CreateLoopEmulatorFile(bool calculator)
{
    // The panel the selected item stands on.
    int32_t panel = -1;
    // Uses the selected key, not the list's command row.
    const int64_t record = ItemKeyRecord(m_selectedKey);
    if (Network && Network->Nodes && record >= 0 && record <= INT32_MAX)
        if (const std::optional<ItemOwners> owners =
                OwnersOfItem(*Network->Nodes, ItemKeyLetter(m_selectedKey), static_cast<int32_t>(record)))
            panel = owners->Panel;
    Exports().CreateLoopEmulatorFile(panel, calculator);
}

// Forwards the clock to the lazily built export commands.
void TfrmMain::SetExportClock(std::shared_ptr<ExportClock> clock)
{
    Exports().SetExportClock(std::move(clock));
}

} // namespace corvex
