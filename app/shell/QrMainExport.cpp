// The main window's export commands: the network export for the graphics software (versions
// 1 and 2, and version 2 with panel control) and the current panel's loop emulator and loop
// calculator files. The writers in reports/ build the bytes; here the file name is asked,
// the file written in one piece, and what went wrong shown.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/Navigator.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/LoopToolFile.h"
#include "reports/NetworkExport.h"

#include <QSaveFile>

namespace corvex {

using namespace mainwindow;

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

// The save dialog of the exports: it starts in the default project folder and asks before
// replacing a file. Nothing when cancelled.
std::optional<std::string> askExportFileName(const std::string& folder, const QString& filter, const QString& ext)
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Save As");
    request.Folder = pathText(folder);
    request.ConfirmOverwrite = true;
    request.Filter = filter;
    request.DefaultExt = ext;
    std::optional<std::string> chosen = Prompts().saveFileName(request);
    if (chosen && chosen->empty())
        chosen.reset();
    return chosen;
}

} // namespace

void TfrmMain::ExportKavirFile(bool version1)
{
    const std::optional<std::string> chosen =
        version1 ? askExportFileName(m_settings.DefFolder, QStringLiteral("Corvex Export V1 (*.cex)|*.cex"),
                                     QStringLiteral("cex"))
                 : askExportFileName(m_settings.DefFolder, QStringLiteral("Corvex Export (*.cx2)|*.cx2"),
                                     QStringLiteral("cx2"));
    if (!chosen)
        return;

    frmLoad->ShowStep(QStringLiteral("Saving Project, Please Wait..."), QStringLiteral("Please Wait..."));
    const NetworkExportResult result = BuildNetworkExport(*Network, version1, PanelControlExport);
    reselectItemRecord();
    const bool written = writeExportFile(*chosen, result.Bytes);
    frmLoad->hide();
    if (!written || !version1 || result.Unsupported.empty())
        return;
    showLines("The following addresses are Not supported by KAVIR Version 1, so were not exported.",
              result.Unsupported);
    Prompts().message(MessageKind::Information,
                      QStringLiteral("KAVIR Version 1 does not support theses devices. Future versions of KAVIR do.\r"
                                     "Try changing the devices to recognised devices, and then export the CEX file "
                                     "again."));
}

void TfrmMain::CreateLoopEmulatorFile(bool calculator)
{
    // The current panel is the one the selection positioned.
    TNetNode* nodes = Network->Nodes.get();
    LoopFileKind kind = LoopFileKind::None;
    if (nodes && nodes->IsOpen() && !nodes->IsDeleted())
        kind = LoopFileKindFor(nodes->GetProtocol(), nodes->GetPointsInUse(), calculator);
    if (kind == LoopFileKind::None) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(NoLoopDevicesWarning));
        return;
    }
    const int32_t node = nodes->CurrentRecord();
    const LoopFileDialog dialog = LoopFileDialogFor(kind);
    const std::optional<std::string> chosen = askExportFileName(
        m_settings.DefFolder, QString::fromLatin1(dialog.Filter), QString::fromLatin1(dialog.DefaultExt));
    if (!chosen)
        return;

    SystemExportClock systemClock;
    ExportClock& clock = m_exportClock ? *m_exportClock : static_cast<ExportClock&>(systemClock);
    const std::string bytes = BuildLoopToolFile(*Network, node, kind, clock);
    reselectItemRecord();
    writeExportFile(*chosen, bytes);
}

bool TfrmMain::writeExportFile(const std::string& path, const std::string& bytes)
{
    // The whole file goes to a temporary file beside the target and replaces it only when
    // complete: a failure leaves an existing file as it was and no partial file behind.
    // Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s count:
    // a buffered QSaveFile flushes a short write at commit and still reports success.
    QSaveFile file(pathText(path));
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written)
        written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    QString error = file.errorString();
    if (written) {
        written = file.commit();
        error = file.errorString();
    } else {
        file.cancelWriting();
    }
    if (!written) {
        frmLoad->hide();
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to write the file:\r") + pathText(path) +
                                                  QStringLiteral("\r") + error);
    }
    return written;
}

void TfrmMain::reselectItemRecord()
{
    // The writers walk every table; the editors and commands expect the cursors on the
    // selected item (a content-list row before the navigator's item).
    const std::string row = SelectedListKey();
    SelectItemRecord(*Network, row.empty() || m_tree.NodeCount() == 0 ? m_selectedKey : row);
}

} // namespace corvex
